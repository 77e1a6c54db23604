/*
 * Holds a source state and, during a fade, a target state, and shifts weight from one to the
 * other. Init chooses the source, Blend switches it or sets a target, and Update counts m_timeleft
 * down and makes the target the new source when none is left. In between, the source weighs
 * m_timeleft / m_duration and the target the rest, so the two add up to 1.
 */
#include "Base_AnimationBlender.h"

#include "Sys_Debug.h"

#include "OgreAnimationState.h"
#include "OgreEntity.h"
#include "OgreSceneManager.h"

namespace Base
{
namespace
{
void Stop(Ogre::AnimationState* state)
{
    state->setEnabled(false);
    state->setWeight(0.0f);
    state->setTimePosition(0.0f);
}

void Start(Ogre::AnimationState* state, float weight)
{
    state->setEnabled(true);
    state->setWeight(weight);
    state->setTimePosition(0.0f);
}
} // namespace

AnimationBlender::AnimationBlender()
    : m_entity(nullptr), m_source(nullptr), m_target(nullptr), m_transition(BM_BLEND_WHILE_ANIMATING),
      m_timeleft(0.0f), m_duration(0.0f), m_complete(0), m_sourceLoop(0), m_targetLoop(0)
{
}

bool AnimationBlender::EntityHasStates() const
{
    return m_entity && m_entity->getAllAnimationStates() != nullptr;
}

Ogre::AnimationState* AnimationBlender::FindState(const std::string& animation,
                                                  Ogre::SceneManager* sceneManager) const
{
    // An entity with states hides the scene manager: a name the entity lacks is not looked up
    // there.
    if (EntityHasStates())
    {
        if (m_entity->hasAnimationState(animation))
            return m_entity->getAnimationState(animation);
    }
    else if (sceneManager && sceneManager->hasAnimationState(animation))
    {
        return sceneManager->getAnimationState(animation);
    }
    SYS_ASSERT(false, "No animation state '%s'", animation.c_str());
    return nullptr;
}

void AnimationBlender::Init(Ogre::Entity* entity, const std::string& animation, int loop,
                            Ogre::SceneManager* sceneManager)
{
    m_entity = entity;
    if (EntityHasStates())
    {
        for (const auto& entry : m_entity->getAllAnimationStates()->getAnimationStates())
            Stop(entry.second);
    }
    else if (!animation.empty() && sceneManager && sceneManager->hasAnimationState(animation))
    {
        Stop(sceneManager->getAnimationState(animation));
    }

    m_source = nullptr;
    if (!animation.empty())
    {
        m_source = FindState(animation, sceneManager);
        if (m_source)
        {
            // The time needs no reset, because the Stop calls above already put this state at 0.
            m_source->setEnabled(true);
            m_source->setWeight(1.0f);
        }
    }
    m_timeleft = 0.0f;
    m_duration = 1.0f;
    m_target = nullptr;
    m_complete = 0;
    m_sourceLoop = loop;
}

void AnimationBlender::Blend(const std::string& animation, BlendMode mode, float duration, int loop,
                             Ogre::SceneManager* sceneManager)
{
    // Looked up before anything changes, so an unknown name leaves a running fade as it was.
    Ogre::AnimationState* state = FindState(animation, sceneManager);
    if (!state)
        return;

    if (mode == BM_SWITCH || !m_source)
    {
        // The old states are disabled before Start, because the requested state may be one of them
        // and must end up enabled.
        if (m_source)
            m_source->setEnabled(false);
        if (m_target)
        {
            m_target->setEnabled(false);
            m_target = nullptr;
        }
        m_source = state;
        Start(m_source, 1.0f);
        m_sourceLoop = loop;
        m_timeleft = 0.0f;
        return;
    }

    if (m_timeleft > 0.0f)
    {
        if (state == m_target)
        {
            // The fade goes on towards the same animation.
        }
        else if (state == m_source)
        {
            // Reverse from where the fade is.
            std::swap(m_source, m_target);
            std::swap(m_sourceLoop, m_targetLoop);
            m_targetLoop = loop;
            // With 0.25 s of a 1 s fade left, the old source weighs 0.25. After the swap it is the
            // target and 0.75 s is left, so it still weighs 0.25 and nothing jumps.
            m_timeleft = m_duration - m_timeleft;
        }
        else
        {
            if (m_timeleft < m_duration * 0.5f)
            {
                m_target->setEnabled(false);
                m_target->setWeight(0.0f);
            }
            else
            {
                m_source->setEnabled(false);
                m_source->setWeight(0.0f);
                m_source = m_target;
                m_sourceLoop = m_targetLoop;
            }
            m_target = state;
            m_targetLoop = loop;
            m_target->setEnabled(true);
            const float sourceWeight = m_timeleft / m_duration;
            m_source->setWeight(sourceWeight);
            m_target->setWeight(1.0f - sourceWeight);
            m_target->setTimePosition(0.0f);
            return;
        }
        // Keep the fraction left and rescale the fade to the new duration.
        m_timeleft = m_timeleft / m_duration * duration;
        // Overwritten only after the division above has used the old value. For example, 0.75 s
        // left of 1 s becomes 1.5 s of 2 s, and both weights stay the same.
        m_duration = duration;
        return;
    }

    // Asking for the animation that is already playing does not restart it.
    if (state == m_source)
        return;
    // A zero-length fade leaves its target until the next Update; it must not stay enabled.
    if (m_target && m_target != state)
        m_target->setEnabled(false);
    m_target = state;
    Start(m_target, 0.0f);
    m_transition = mode;
    // With a duration of 0, the next Update finds no time left and completes the fade without
    // reaching its division.
    m_timeleft = duration;
    m_duration = duration;
    m_targetLoop = loop;
}

void AnimationBlender::Update(float dt)
{
    if (!m_source)
        return;

    // The target, not m_timeleft, marks a pending fade, so a zero-length one is completed too.
    if (m_target)
    {
        m_timeleft -= dt;
        if (m_timeleft <= 0.0f)
        {
            m_source->setEnabled(false);
            m_source->setWeight(0.0f);
            // The promoted state is advanced by the code at the end of this same call, which is
            // also where a target held at its start begins to move.
            m_source = m_target;
            m_sourceLoop = m_targetLoop;
            m_source->setEnabled(true);
            m_source->setWeight(1.0f);
            m_target = nullptr;
            m_timeleft = 0.0f;
        }
        else
        {
            const float sourceWeight = m_timeleft / m_duration;
            m_source->setWeight(sourceWeight);
            m_target->setWeight(1.0f - sourceWeight);
            if (m_transition == BM_BLEND_WHILE_ANIMATING)
            {
                m_target->setLoop(m_targetLoop != 0);
                m_target->addTime(dt);
            }
        }
    }

    // Tested before the time is added, so a state that reaches its end in this call is reported
    // complete by the next one.
    m_complete = m_source->getTimePosition() >= m_source->getLength() ? 1 : 0;
    // Set before addTime, which wraps or clamps the position according to this flag.
    m_source->setLoop(m_sourceLoop != 0);
    m_source->addTime(dt);
}

// Without a source, Update does nothing until Init or Blend sets one again.
void AnimationBlender::Quit()
{
    m_entity = nullptr;
    m_source = nullptr;
    m_target = nullptr;
    m_timeleft = 0.0f;
    m_duration = 0.0f;
}
} // namespace Base
