/*
 * Moves a group of one or two scene nodes between looping idle and action animations. Init binds
 * the nodes, Start sets up the state machine, and each Update stores its time step and runs the
 * machine, whose states choose an animation with SetCurrentAnimtaion and advance it with
 * PlayCurrentAnimtaion. m_currentTime records the position reached; the transitions read it for
 * node 0 alone, so that node sets the pace for both.
 */
#include "Game_Morlock.h"

#include "Game_Core.h"

#include "os/os.h"

#include "OgreAnimationState.h"
#include "OgreEntity.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <cmath>
#include <cstdio>

namespace Game
{
namespace
{
const size_t NAME_LENGTH = 128;

Ogre::AnimationState* BindState(Ogre::SceneManager* sceneManager, int tribune, const char* node, const char* kind,
                                bool loop)
{
    char name[NAME_LENGTH];
    // Tribune 3, node "X" and kind "idle" give "morlock3X_idle".
    std::snprintf(name, sizeof(name), "morlock%i%s_%s", tribune, node, kind);
    Ogre::AnimationState* state = sceneManager->getAnimationState(name);
    // Disabled until SetCurrentAnimtaion picks it, so that it does not blend into the pose.
    state->setEnabled(false);
    state->setLoop(loop);
    return state;
}
} // namespace

Morlock::Morlock()
    : m_fasching(0), m_currentLength(0.0f), m_updateTime(0.0f), m_timeOffset(0.0f)
{
    for (int node = 0; node < NUM_NODES; ++node)
    {
        for (int kind = 0; kind < NUM_ANIMATION_KINDS; ++kind)
            m_animationStates[node][kind] = nullptr;
        m_currentAnimation[node] = nullptr;
        m_currentTime[node] = 0.0f;
    }
    // No state at all until Start: an update before it does nothing.
    InitStatemachine(Sys::STATE_NONE);
}

void Morlock::Init(int _tribuneIndex, int _nodeIndex, const char* _nodeName, int hasTransition,
                   Ogre::SceneManager* sceneManager)
{
    if (!sceneManager)
        sceneManager = Core::GetSingleton().GetSceneManager();
    char name[NAME_LENGTH];
    std::snprintf(name, sizeof(name), "morlock%i%s", _tribuneIndex, _nodeName);
    Ogre::SceneNode* node = sceneManager->getSceneNode(name);
    // Tribunes count from 0 and the anchors from 1: tribune 0 goes under "spectator_01".
    std::snprintf(name, sizeof(name), "spectator_%02i", _tribuneIndex + 1);
    Ogre::SceneNode* anchor = sceneManager->getSceneNode(name);
    // OGRE refuses a child that still has a parent, so the node is detached first.
    if (Ogre::Node* parent = node->getParent())
        parent->removeChild(node);
    anchor->addChild(node);

    Ogre::AnimationState** states = m_animationStates[_nodeIndex];
    states[ANIMATION_ACTION] = BindState(sceneManager, _tribuneIndex, _nodeName, "action", true);
    states[ANIMATION_IDLE] = BindState(sceneManager, _tribuneIndex, _nodeName, "idle", true);

    std::snprintf(name, sizeof(name), "morlock%ispectators_group", _tribuneIndex);
    sceneManager->getEntity(name)->setVisible(false);

    // Not looping, because OGRE wraps the position of a looping state: set to its full length it
    // would land at 0, but StateFromAction has to start at the full length. Without this animation
    // the entry stays null, which is what HasTransition tests on node 0.
    if (hasTransition)
        states[ANIMATION_TRANSITION] = BindState(sceneManager, _tribuneIndex, _nodeName, "transition", false);
}

void Morlock::Start()
{
    InitStatemachine(S_IDLE);
}

void Morlock::Update(float _updateTime)
{
    m_updateTime = _updateTime;
    UpdateStatemachine();
}

void Morlock::Quit()
{
    QuitStatemachine();
}

void Morlock::SetCurrentAnimtaion(int _animation, int _atStart)
{
    for (int node = 0; node < NUM_NODES; ++node)
    {
        Ogre::AnimationState* state = m_animationStates[node][_animation];
        // A node without this kind keeps its current animation.
        if (!state)
            continue;
        // The old state goes off before the new one comes on, so choosing the same animation again
        // leaves it enabled.
        if (m_currentAnimation[node])
            m_currentAnimation[node]->setEnabled(false);
        m_currentAnimation[node] = state;
        m_currentTime[node] = _atStart ? 0.0f : state->getLength();
        state->setTimePosition(m_currentTime[node]);
        state->setEnabled(true);
    }
}

void Morlock::PlayCurrentAnimtaion(int _forward, int _loop)
{
    for (int node = 0; node < NUM_NODES; ++node)
    {
        Ogre::AnimationState* current = m_currentAnimation[node];
        if (!m_animationStates[node][ANIMATION_ACTION] || !current)
            continue;
        float t = current->getTimePosition();
        const float length = current->getLength();
        if (_forward)
        {
            m_currentLength = length;
            t += m_updateTime;
            // With length 2.0, position 1.9 and a step of 0.3, t is 2.2 and wraps to 0.2, or stops
            // at 2.0 without looping. A step so long that t is still beyond the length after
            // wrapping restarts at 0.
            if (t >= length)
            {
                if (_loop)
                {
                    t -= length;
                    if (t > length)
                        t = 0.0f;
                }
                else
                    t = length;
            }
        }
        else
        {
            t -= m_updateTime;
            if (t <= 0.0f)
            {
                m_currentLength = length;
                if (_loop)
                {
                    // Here t is 0 or negative: with length 2.0, -0.2 becomes 1.8.
                    t = length - std::fabs(t);
                    if (t <= 0.0f)
                        t = 0.0f;
                    else if (t > length)
                        t = length;
                }
                else
                    t = 0.0f;
            }
        }
        current->setTimePosition(t);
        // Kept apart from OGRE's own position, which reads 0 for a looping state set to its full
        // length; TransitionToIdle would then miss the end of the action.
        m_currentTime[node] = t;
    }
}

void Morlock::CountDown()
{
    if (m_timeOffset > 0.0f)
    {
        m_timeOffset -= m_updateTime;
        if (m_timeOffset < 0.0f)
            m_timeOffset = 0.0f;
    }
}

bool Morlock::TransitionPlayAction()
{
    if (!HasTransition())
        return m_fasching != 0;
    // The transition has to reach its end first; PlayCurrentAnimtaion stops it exactly at its
    // length, which meets this test.
    return m_fasching && m_currentTime[0] >= m_animationStates[0][ANIMATION_TRANSITION]->getLength();
}

bool Morlock::TransitionToIdle()
{
    // In the table this leads to S_FROM_ACTION, not directly to S_IDLE.
    return m_currentAnimation[0] && m_currentTime[0] >= m_currentAnimation[0]->getLength();
}

bool Morlock::TransitionPlayIdle()
{
    if (!HasTransition())
        return !m_fasching;
    // In S_FROM_ACTION, 0 means that the transition has run backward to its start.
    return m_currentTime[0] <= 0.0f;
}

void Morlock::StateIdle(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        SetCurrentAnimtaion(ANIMATION_IDLE, 1);
    else if (ps == Sys::PS_UPDATE)
        PlayCurrentAnimtaion(1, 1);
}

void Morlock::StateEndIdle(Sys::ProcessState ps)
{
    // Up to 0.9 s: a draw of 37 gives 0.7. Groups switched to carnival mode together can so leave
    // their idle at different moments.
    if (ps == Sys::PS_ENTER)
        m_timeOffset = static_cast<float>(OSRand() % 10) / 10.0f;
    else if (ps == Sys::PS_UPDATE)
    {
        PlayCurrentAnimtaion(1, 1);
        CountDown();
    }
}

void Morlock::StateToAction(Sys::ProcessState ps)
{
    // There is nothing to play without a transition; the idle pose holds until
    // TransitionPlayAction lets the group on.
    if (!HasTransition())
        return;
    if (ps == Sys::PS_ENTER)
        SetCurrentAnimtaion(ANIMATION_TRANSITION, 1);
    else if (ps == Sys::PS_UPDATE)
        PlayCurrentAnimtaion(1, 0);
}

void Morlock::StateAction(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        SetCurrentAnimtaion(ANIMATION_ACTION, 1);
    else if (ps == Sys::PS_UPDATE)
        PlayCurrentAnimtaion(1, 1);
}

void Morlock::StateEndActionTimer(Sys::ProcessState ps)
{
    // A tenth of the delay before the action: a draw of 37 gives 0.07 s.
    if (ps == Sys::PS_ENTER)
        m_timeOffset = static_cast<float>(OSRand() % 10) / 100.0f;
    else if (ps == Sys::PS_UPDATE)
    {
        PlayCurrentAnimtaion(1, 1);
        CountDown();
    }
}

void Morlock::StateEndAction(Sys::ProcessState ps)
{
    // No animation is chosen on entry: the action runs on from where it is to its end, where the
    // backward transition takes over.
    if (ps == Sys::PS_UPDATE)
        PlayCurrentAnimtaion(1, 0);
}

void Morlock::StateFromAction(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        SetCurrentAnimtaion(ANIMATION_TRANSITION, 0);
    else if (ps == Sys::PS_UPDATE)
        PlayCurrentAnimtaion(0, 0);
}

const Morlock::Definition& Morlock::GetStatemachineDefinition()
{
    // Rows stand in the order of the State enum. From S_END_ACTION_TIMER a group without a
    // transition goes straight to S_IDLE, as TransitionStopAction is false for it; S_END_ACTION
    // and S_FROM_ACTION are for groups that have one.
    static const Definition definition = {
        "Game::Morlock",
        {{&Morlock::StateIdle,
          {{&Morlock::TransitionStartAction, S_END_IDLE}, {&Morlock::TransitionPlayAction, S_END_IDLE}}},
         {&Morlock::StateEndIdle,
          {{&Morlock::TransitionStartActionAfterTimer, S_TO_ACTION},
           {&Morlock::TransitionPlayActionAfterTimer, S_ACTION}}},
         {&Morlock::StateToAction, {{&Morlock::TransitionPlayAction, S_ACTION}}},
         {&Morlock::StateAction,
          {{&Morlock::TransitionStopAction, S_END_ACTION_TIMER}, {&Morlock::TransitionPlayIdle, S_END_ACTION_TIMER}}},
         {&Morlock::StateEndActionTimer,
          {{&Morlock::TransitionStopActionAfterTimer, S_END_ACTION},
           {&Morlock::TransitionPlayIdleAfterTimer, S_IDLE}}},
         {&Morlock::StateEndAction, {{&Morlock::TransitionToIdle, S_FROM_ACTION}}},
         {&Morlock::StateFromAction, {{&Morlock::TransitionPlayIdle, S_IDLE}}}}};
    return definition;
}
} // namespace Game
