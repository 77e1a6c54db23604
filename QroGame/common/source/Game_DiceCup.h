// The dice game's shaker cup, the die that falls into it and the result die on the table. It
// plays one throw: the camera moves to the cup, the die falls in, the player lifts, shakes and
// throws; the face is drawn when the shaking ends and shown two thirds into the throw. The game
// feeds in two values only: the pick state (the cup is held) and shake impulses.
// Main thread only, inside the game's update.
#pragma once

#include "Base_CameraBehaviorAnimationState.h"

#include "Sys_StatemachineOwner.h"
#include "Sys_WeakPtr.h"

namespace Ogre
{
class AnimationState;
class Entity;
} // namespace Ogre

namespace Base
{
class Sound;
}

namespace Game
{
class Dice;

class DiceCup : public Sys::StatemachineOwner<DiceCup>
{
    friend class Sys::StatemachineOwner<DiceCup>;

public:
    enum State
    {
        S_SYNC = 0,
        S_FALLINGDICE = 1,
        S_READY = 2,
        S_RELEASE = 3,
        S_LIFT = 4,
        S_PICKED = 5,
        S_SHAKING = 6,
        S_THROWING = 7
    };

    // Seconds of shaking one impulse keeps alive.
    static constexpr float SHAKE_IMPULSE = 1.0f;
    // Every camera move blends over this time.
    static constexpr float CAMERA_BLEND = 1.0f;
    // From this throw of a turn on (counted from 0) the face is always a six.
    static constexpr int LAST_FREE_THROW = 20;
    static constexpr int NUM_FACES = 6;

    explicit DiceCup(WeakPtr<Dice> owner);
    // Lets go of the camera flights first.
    ~DiceCup();

    DiceCup(const DiceCup&) = delete;
    DiceCup& operator=(const DiceCup&) = delete;

    // After the scene has loaded: finds the entities, the cup's animations, the scene's die
    // and camera animations (the engine's item-not-found exception names a missing one), hides
    // both dice and binds the four camera behaviours.
    void Init();
    // The game camera stops following any of the four flights, so none outlives the cup while
    // the camera holds it; the game calls it when it unloads.
    void StopCameras();
    // Prepares a new throw: back to Sync, no face, cup put down in its rest pose, dice hidden.
    void Reset();
    // One step of the machine (animations advance by the previous frame's time), then the
    // shake countdown by this frame's time.
    void Update(float frameTime);

    int GetResult() const { return m_result; }
    bool CupIsThrown() const { return m_cupIsThrown; }
    bool IsShaking() const { return GetCurrentState() == S_SHAKING && m_shakeImpulse > 0.0f; }
    void SetPickState(bool picked) { m_pickState = picked; }
    void SetShakeImpulse() { m_shakeImpulse = SHAKE_IMPULSE; }
    void ResetThrows() { m_currentThrow = 0; }
    void IncThrows() { ++m_currentThrow; }
    int GetCurrentThrow() const { return m_currentThrow; }
    bool GetPickState() const { return m_pickState; }
    float GetShakeImpulse() const { return m_shakeImpulse; }
    Ogre::Entity* GetResultDice() const { return m_entityResultDice; }
    Ogre::Entity* GetFallingDice() const { return m_entityFallingDice; }
    Ogre::Entity* GetCup() const { return m_entityCup; }

private:
    enum CupAnimation
    {
        ANIM_LIFT = 0, // "anheben"
        ANIM_IDLE = 1,
        ANIM_SHAKE = 2,
        ANIM_THROW = 3, // "werfen"
        NUM_CUP_ANIMATIONS = 4
    };

    void StateSync(Sys::ProcessState ps);
    void StateFallingDice(Sys::ProcessState ps);
    void StateReady(Sys::ProcessState ps);
    void StateRelease(Sys::ProcessState ps);
    void StateLift(Sys::ProcessState ps);
    void StatePicked(Sys::ProcessState ps);
    void StateShaking(Sys::ProcessState ps);
    void StateThrowing(Sys::ProcessState ps);
    bool TransitionCamAnimEnded();
    bool TransitionDiceLanded();
    bool TransitionIsPicked() { return m_pickState; }
    bool TransitionCupAnimEnded();
    bool TransitionIsShaken() { return m_shakeState; }
    bool TransitionIsReleased() { return !m_pickState; }
    bool TransitionIsThrown() { return m_shakeState && !m_pickState; }
    bool TransitionIsNotShaken() { return !m_shakeState; }
    static const Definition& GetStatemachineDefinition();

    bool CameraInBlend() const;
    void MoveCamera(Base::CameraBehaviorAnimationState& behaviour);
    // Enabled at time position 0.0 with the loop flag.
    static void Start(Ogre::AnimationState* state, bool loop);
    void DrawFace();

    WeakPtr<Dice> m_owner;
    int m_result;
    Ogre::Entity* m_entityFallingDice;
    Ogre::Entity* m_entityResultDice;
    Ogre::Entity* m_entityCup;
    Ogre::AnimationState* m_cupAnimations[NUM_CUP_ANIMATIONS];
    Ogre::AnimationState* m_fallingAnimation;
    Ogre::AnimationState* m_faceAnimations[NUM_FACES];
    bool m_pickState;
    bool m_shakeState;
    float m_shakeImpulse;
    bool m_cupIsThrown;
    int m_currentThrow;
    float m_updateTime;
    Base::CameraBehaviorAnimationState m_animationStateCamera1;
    Base::CameraBehaviorAnimationState m_animationStateCamera2;
    Base::CameraBehaviorAnimationState m_animationStateCamera3;
    Base::CameraBehaviorAnimationState m_animationStateCamera4;
};
} // namespace Game
