// One animated group of spectators on a tribune: one or two scene nodes, each with an idle, an
// action and (arms only) a transition animation of the spectator scene. The group idles, and
// while carnival mode is on it plays its action, passing through its transition on the way in and
// backward on the way out. Time positions are set by hand; the scene's own advance is not used.
//
// Threads: main thread only, inside the studio's update.
#pragma once

#include "Sys_StatemachineOwner.h"

namespace Ogre
{
class AnimationState;
class SceneManager;
} // namespace Ogre

namespace Game
{
class Morlock : public Sys::StatemachineOwner<Morlock>
{
    friend class Sys::StatemachineOwner<Morlock>;

public:
    enum AnimationKind
    {
        ANIMATION_ACTION = 0,
        ANIMATION_IDLE = 1,
        ANIMATION_TRANSITION = 2,
        NUM_ANIMATION_KINDS = 3
    };

    enum State
    {
        S_IDLE = 0,
        S_END_IDLE = 1,
        S_TO_ACTION = 2,
        S_ACTION = 3,
        S_END_ACTION_TIMER = 4,
        S_END_ACTION = 5,
        S_FROM_ACTION = 6
    };

    static constexpr int NUM_NODES = 2;

    Morlock();

    // Binds node `_nodeIndex` of the group to the scene node "morlock<tribune><name>" (moved
    // under "spectator_<tribune + 1, two digits>") and its animation states; hides the tribune's
    // whole-group figure. Lookups go to the given scene manager (the game core's when null); a
    // missing name fails with the engine's item-not-found exception naming it.
    void Init(int _tribuneIndex, int _nodeIndex, const char* _nodeName, int hasTransition,
              Ogre::SceneManager* sceneManager = nullptr);
    // The next Update enters the idle state. Before Start an Update does nothing.
    void Start();
    void Update(float _updateTime);
    void Quit();
    void StartFasching() { m_fasching = 1; }
    void StopFasching() { m_fasching = 0; }

    void SetCurrentAnimtaion(int _animation, int _atStart);
    void PlayCurrentAnimtaion(int _forward, int _loop);

    Ogre::AnimationState* GetAnimationState(int node, int kind) const { return m_animationStates[node][kind]; }
    Ogre::AnimationState* GetCurrentAnimation(int node) const { return m_currentAnimation[node]; }
    float GetCurrentTime(int node) const { return m_currentTime[node]; }
    float GetTimeOffset() const { return m_timeOffset; }
    bool IsFasching() const { return m_fasching != 0; }

private:
    void StateIdle(Sys::ProcessState ps);
    void StateEndIdle(Sys::ProcessState ps);
    void StateToAction(Sys::ProcessState ps);
    void StateAction(Sys::ProcessState ps);
    void StateEndActionTimer(Sys::ProcessState ps);
    void StateEndAction(Sys::ProcessState ps);
    void StateFromAction(Sys::ProcessState ps);

    bool HasTransition() const { return m_animationStates[0][ANIMATION_TRANSITION] != nullptr; }
    bool TransitionTimer() { return m_timeOffset <= 0.0f; }
    bool TransitionStartAction() { return m_fasching != 0; }
    bool TransitionPlayAction();
    bool TransitionStopAction() { return !m_fasching && HasTransition(); }
    bool TransitionToIdle();
    bool TransitionPlayIdle();
    bool TransitionStartActionAfterTimer() { return TransitionStartAction() && TransitionTimer(); }
    bool TransitionPlayActionAfterTimer() { return TransitionPlayAction() && TransitionTimer(); }
    bool TransitionStopActionAfterTimer() { return TransitionStopAction() && TransitionTimer(); }
    bool TransitionPlayIdleAfterTimer() { return TransitionPlayIdle() && TransitionTimer(); }

    // Counts the random delay of the two waiting states down by this update's time.
    void CountDown();

    // The state machine's switches are not traced, and before Start nothing happens.
    bool IsStatemachineTraceEnabled() const { return false; }
    void OnUninitializedState() {}
    static const Definition& GetStatemachineDefinition();

    Ogre::AnimationState* m_animationStates[NUM_NODES][NUM_ANIMATION_KINDS];
    float m_currentTime[NUM_NODES];
    Ogre::AnimationState* m_currentAnimation[NUM_NODES];
    int m_fasching;
    float m_currentLength;
    float m_updateTime;
    float m_timeOffset;
};
} // namespace Game
