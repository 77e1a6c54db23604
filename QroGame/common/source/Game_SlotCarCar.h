// One car of the slot-car race: it runs along the track's path at a speed that a human sets by
// tilting the remote or that the computer driver chooses, slides and spins when it takes a curve
// too fast, flies off the track when another car runs into it, counts its laps and drives its
// engine and skid sounds and its sparks. Its state machine: Idle, Move, Slide, Rotate (spinning
// out), Collision (knocked off), RaceComplete. The remote input lives in Game_Wii32SlotCar.cpp.
//
// Units: path units along the track; speeds in path units per 1/60 s; angles in degrees; times in
// seconds of the core's scaled frame time. Main thread only.
#pragma once

#include "Game_SlotCarGhost.h"

#include "Sys_StatemachineOwner.h"

#include "OgreMesh.h"
#include "OgreQuaternion.h"
#include "OgreVector.h"

namespace Ogre
{
class Entity;
class ParticleSystem;
class SceneNode;
} // namespace Ogre

namespace Game
{
class Player;
class SlotCar;
class SlotcarTrack;

class SlotCarCar : public Sys::StatemachineOwner<SlotCarCar>
{
    friend class Sys::StatemachineOwner<SlotCarCar>;

public:
    // The states, in a scope of their own beside the drive operations of the same names.
    struct CarState
    {
        enum
        {
            Idle = 0,
            Move = 1,
            Slide = 2,
            Rotate = 3,
            Collision = 4,
            RaceComplete = 5
        };
    };

    static constexpr unsigned int NUM_MATERIALS = 10;
    static const char* const g_SlotCarMaterials[NUM_MATERIALS];
    // The 32-bit floats just below 60 and 6: frames per second and the spin's braking.
    static constexpr float FRAMES_PER_SECOND = 59.999996f;
    static constexpr float SPIN_BRAKE = 5.9999995f;
    // Tilt of the remote (share of full deflection, negative) for no and for full throttle.
    static constexpr float TILT_NO_THROTTLE = 0.1f;
    static constexpr float TILT_FULL_THROTTLE = 0.29f;

    SlotCarCar(const char* referenceName, SlotcarTrack* track, SlotCar* owner);
    virtual ~SlotCarCar();
    SlotCarCar(const SlotCarCar&) = delete;
    SlotCarCar& operator=(const SlotCarCar&) = delete;

    void ConfigureCar(float acceleration, float brake, float maxSpeed, float limitWarning, float limitRotate,
                      float rotationMaxTime, float rotationRounds);
    // Puts the car at its start point with its driver's colour; true when it is not the ghost.
    bool Configure(unsigned int textureIndex, Player* player, unsigned int pathStartIndex);
    void Reset();
    // One step of the car's state machine.
    void Update();
    // The drive step of a race frame; true when a lap was counted.
    bool Move();
    // Moves `speed` path units on (from the start point for a ghost).
    void Move(float speed, int ghost);
    void MovePlayer();
    void MoveCPU(int easy);
    void Quit();
    void SetVisible(int visible);
    void StartEngine() { m_startEngine = 1; }
    void SetRaceComplete() { m_raceComplete = 1; }
    void SetCollision() { m_colliding = 1; }
    void SetGhost(int isGhost) { m_isGhost = isGhost; }
    void SetDifficulty(int cpuEasy) { m_easy = cpuEasy; }
    void SetState(uint32_t state) { Sys::StatemachineOwner<SlotCarCar>::SetState(state); }

    int IsVisible() const { return m_isVisible; }
    int GetCollisionState() const { return m_colliding; }
    int CollisionComplete() const { return m_collisionComplete; }
    int Rotating() const { return m_rotate; }
    int Sliding() const { return m_sliding; }
    int IsRaceComplete() const { return m_raceComplete; }
    int IsGhost() const { return m_isGhost; }
    float GetTotalDistance() const { return m_totalDistance; }
    float GetTotalTime() const { return m_totalTime; }
    unsigned int GetCurrentRound() const { return m_currentRound; }
    float GetPathDistance() const { return m_pathDistance; }
    unsigned int GetCurrentPathNode() const { return m_currentPathNode; }
    Player* GetPlayer() const { return m_pPlayer; }
    Ogre::SceneNode* GetSceneNode() const { return m_pSceneNode; }
    SlotCarGhost* GetGhostPtr() { return &m_ghost; }
    float GetSpeed() const { return m_currentSpeed; }
    void SetSpeed(float speed) { m_currentSpeed = speed; }
    float GetCentrifugalForce() const { return m_centrifugalForce; }
    float GetCrashRotSum() const { return m_crashRotSum; }
    float GetCrashRot() const { return m_crashRot; }
    float GetCollisionRadius() const { return m_collisionRadius; }
    float GetCpuBreakDistMul() const { return m_cpuBreakDistMul; }
    int GetSkidHandle() const { return m_sfxSlidingHandle; }

    // The throttle a tilt (deflection over full, negative tilts forward) asks for.
    static float TargetSpeedFromTilt(float tilt, float maxSpeed);
    // The human's speed one step of `dt` towards `target`: up at 0.65, down at 0.8 of top speed
    // per second, within 0 and top speed.
    static float FollowTarget(float speed, float target, float maxSpeed, float dt);
    // The curve force of a speed on a point of curve rating `rating`, and whether it slides
    // (from the warning limit, in a curve) and spins (above the rotate limit).
    static float CurveForce(float speed, float maxSpeed, float rating);
    static bool SlidesAt(float force, float rating, float limitWarning);
    static bool SpinsAt(float force, float limitRotate) { return force > limitRotate; }
    // The skid loop's volume at a spin rate, within the sound's range of 0 to 1.
    static float SkidVolume(float crashRot);
    // The computer's target speed on a point of rating r0 before one of r1, `rest` path units
    // before the next point.
    static float CpuTargetSpeed(float r0, float r1, float rest, float speed, float breakMul, float maxSpeed);

private:
    void StateIdle(Sys::ProcessState ps);
    void StateMove(Sys::ProcessState ps);
    void StateSlide(Sys::ProcessState ps);
    void StateRotate(Sys::ProcessState ps);
    void StateCollision(Sys::ProcessState ps);
    void StateRaceComplete(Sys::ProcessState ps);
    bool TransitionFinished() { return m_raceComplete != 0; }
    bool TransitionStartEngine() { return m_startEngine != 0; }
    bool TransitionHit() { return m_colliding != 0; }
    bool TransitionSliding() { return m_sliding != 0; }
    bool TransitionNotSliding() { return m_sliding == 0; }
    bool TransitionRotate() { return m_rotate != 0; }
    bool TransitionSpinDone() { return m_crashRotSum >= m_rotationSum; }
    static const Definition& GetStatemachineDefinition();

    void InitParticleSystem(const char* name);
    void SetEmitterRate(float rate);
    void UpdateCarRotation(float interval);
    void FaceDirection(const Ogre::Vector3& direction);
    bool CheckFinishLine();
    float FrameTime() const;

    int m_easy;
    int m_collisionComplete;
    SlotCar* m_owner;
    Ogre::MeshPtr m_pMesh;
    Ogre::SceneNode* m_pSceneNode;
    Ogre::Entity* m_pEntity;
    SlotcarTrack* m_pTrack;
    unsigned int m_currentPathNode;
    Player* m_pPlayer;
    int m_isVisible;
    int m_isGhost;
    int m_raceComplete;
    float m_maxSpeed;
    float m_pathDistance;
    float m_totalDistance;
    float m_currentSpeed;
    float m_targetSpeed;
    Ogre::Vector3 m_initDir;
    int m_initialized;
    unsigned int m_lastIndex;
    unsigned int m_startIndex;
    float m_rotationSum;
    float m_rotationTarget;
    float m_rotationValue;
    float m_centrifugalForce;
    float m_limitWarning;
    float m_limitRotate;
    float m_acceleration;
    float m_break;
    float m_rotationMaxTime;
    float m_rotationTimer;
    float m_previousRotation;
    float m_crashRot;
    float m_crashRotSum;
    unsigned int m_lastPathNode;
    unsigned int m_currentRound;
    Ogre::Vector3 m_collisionPos;
    float m_totalTime;
    float m_ghostTime;
    float m_stepLength;
    float m_stepSpeed;
    unsigned int m_lastBreakNode;
    float m_cpuBreakDistMul;
    int m_startCounting;
    int m_sliding;
    int m_rotate;
    int m_colliding;
    float m_collisionAngle;
    float m_collisionRadius;
    float m_collisionRotation;
    int m_sfxEngineHandle;
    int m_sfxSlidingHandle;
    float m_emitterRate;
    Ogre::ParticleSystem* m_particleSystem;
    SlotCarGhost m_ghost;
    unsigned int m_lastRotPathNode;
    int m_startEngine;
    int m_startGhost;
    Ogre::Quaternion m_initialOrientation;
};
} // namespace Game
