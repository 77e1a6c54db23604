// Plays one animation at a time on an animated entity (or on a scene manager's node animations)
// and changes to another either at once or by cross-fading the two states' weights.
// Main thread only; the animation states are the engine's and are not owned.
#pragma once

#include <string>

namespace Ogre
{
class AnimationState;
class Entity;
class SceneManager;
} // namespace Ogre

namespace Base
{
class AnimationBlender
{
public:
    enum BlendMode
    {
        BM_SWITCH = 0,                // change at once
        BM_BLEND_WHILE_ANIMATING = 1, // cross-fade while the new animation already runs
        BM_BLEND_THEN_ANIMATE = 2     // cross-fade with the new one held at its start; it runs afterwards
    };

    AnimationBlender();

    // Disables every state of the entity (or the scene manager's state of that name when the
    // entity is null or has no states) with weight and time 0, then makes `animation` the
    // playing source with weight 1. An empty name leaves no source.
    void Init(Ogre::Entity* entity, const std::string& animation, int loop, Ogre::SceneManager* sceneManager);

    // Changes to `animation`. BM_SWITCH (or no source yet) switches at once and restarts it;
    // otherwise a fade of `duration` seconds starts, or a running fade is redirected: blending
    // back to the source reverses it, a third animation replaces one side of it.
    void Blend(const std::string& animation, BlendMode mode, float duration, int loop,
               Ogre::SceneManager* sceneManager);

    // Advances the fade and the playing states by dt seconds; once per frame.
    void Update(float dt);

    // Forgets entity, source and target and zeroes the fade; the states are left as they are.
    void Quit();

    Ogre::AnimationState* GetSource() const { return m_source; }
    Ogre::AnimationState* GetTarget() const { return m_target; }
    // The target while a fade runs, else the source.
    Ogre::AnimationState* GetLatest() const { return m_target ? m_target : m_source; }

    BlendMode GetTransition() const { return m_transition; }
    float GetTimeLeft() const { return m_timeleft; }
    float GetDuration() const { return m_duration; }
    // True when the source had reached its end before the last Update advanced it.
    bool IsComplete() const { return m_complete != 0; }
    int GetSourceLoop() const { return m_sourceLoop; }
    // Changes the loop setting that Update applies to the source from now on.
    void SetSourceLoop(int loop) { m_sourceLoop = loop; }

private:
    // The entity's state when the entity has states, else the scene manager's; null (and an
    // assertion) when there is no state of that name.
    Ogre::AnimationState* FindState(const std::string& animation, Ogre::SceneManager* sceneManager) const;
    bool EntityHasStates() const;

    Ogre::Entity* m_entity;
    Ogre::AnimationState* m_source;
    Ogre::AnimationState* m_target;
    BlendMode m_transition;
    float m_timeleft;
    float m_duration;
    int m_complete;
    int m_sourceLoop;
    int m_targetLoop;
};
} // namespace Base
