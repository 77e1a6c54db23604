/*
 * Drives one slot car along the closed path held by the track, as a state machine: Idle, Move,
 * Slide, Rotate (a spin), Collision (the knock-off flight) and RaceComplete. Configure puts the
 * car on its start segment, and ConfigureCar sets the limits it drives by. Each call of Move takes
 * a speed from the player, the CPU logic or the spin, advances the car on the path and derives the
 * sliding and spin flags from the curve force. Update runs the state machine, whose states handle
 * sounds, particles, the spin and the flight. The path keeps a single current position, so its
 * GetCurrent... values belong to the latest MoveTo.
 */
#include "Game_SlotCarCar.h"

#include "Game_MiniGameServices.h"
#include "Game_Player.h"
#include "Game_SlotCar.h"
#include "Game_SlotCarTrack.h"

#include "Base_Sound.h"

#include "Sys_Debug.h"

#include "os/os.h"

#include "OgreEntity.h"
#include "OgreException.h"
#include "OgreMath.h"
#include "OgreParticleEmitter.h"
#include "OgreParticleSystem.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"
#include "OgreSubEntity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Game
{
namespace SlotCarCarLocal
{
// The driving character's type picks the car's colour; -1 keeps the mesh's material.
constexpr int MATERIAL_OF_TYPE[] = {3, 1, 0, 7, 8, 2, 5, 4, 9};
// Curve force limits that hold until ConfigureCar replaces them. The force at full speed is 10000
// divided by the curve rating, so on a rating of 1 the car slides from about 55 percent of its top
// speed and reaches the upper limit at about 63 percent.
constexpr float INITIAL_LIMIT_WARNING = 3000.0f;
constexpr float INITIAL_LIMIT_ROTATE = 4000.0f;
constexpr float MODEL_STEP = 0.1f;
// The heading follows the path by this share of a degree per frame.
constexpr float HEADING_INTERVAL = 0.05f;
// In degrees. Below this difference the heading is taken straight from the path instead of being
// turned step by step.
constexpr float HEADING_DEAD_BAND = 1.0f;
// A curve: points rated below this.
constexpr float CURVE_RATING = 1.99f;
// The spin: 180 degrees per second per unit of speed, slowing by 10 per second to at least 45.
constexpr float SPIN_RATE_PER_SPEED = 180.0f;
constexpr float SPIN_SLOWING = 10.0f;
constexpr float SPIN_LEAST_RATE = 45.0f;
// A spin rate of 6 degrees per second gives a volume of 0.25, and 12 or more gives full volume.
constexpr float SKID_VOLUME_DIVISOR = 12.0f;
// The knock-off flight: a 270-degree arc from 10 units out, growing to 90, rolling 8 a frame.
constexpr float FLIGHT_OUT = 10.0f;
constexpr float FLIGHT_ARC = 270.0f;
// Degrees per second for the arc, and also units per second for its radius: the arc takes 270 /
// 120 = 2.25 seconds, while the radius grows from 10 to 90 in the first 0.67 seconds.
constexpr float FLIGHT_RATE = 120.0f;
constexpr float FLIGHT_RADIUS = 90.0f;
constexpr float FLIGHT_ROLL = 8.0f;
// The same value as SlotCar::NO_TIME.
constexpr float KNOCKED_OFF_TIME = 9999.9f;
constexpr float SLIDE_SKID_SPEED = 0.7f;
constexpr float SLIDE_SKID_VOLUME = 0.5f;
} // namespace SlotCarCarLocal

// The order matters, because MATERIAL_OF_TYPE holds indices into this table: type 0 maps to index
// 3, the material ending in gelb. Index 6 does not occur in that map.
const char* const SlotCarCar::g_SlotCarMaterials[NUM_MATERIALS] = {
    "spiel_miniflitzer_wagen_braun", "spiel_miniflitzer_wagen_dunkelblau", "spiel_miniflitzer_wagen_dunkelgruen",
    "spiel_miniflitzer_wagen_gelb",  "spiel_miniflitzer_wagen_lila",       "spiel_miniflitzer_wagen_orange",
    "spiel_miniflitzer_wagen_rot",   "spiel_miniflitzer_wagen_schwarz",    "spiel_miniflitzer_wagen_tuerkies",
    "spiel_miniflitzer_wagen_weiss"};

// The node and the entity must share referenceName, and the entity must hang on that very node;
// otherwise the constructor throws. The car stays hidden until Configure shows it.
SlotCarCar::SlotCarCar(const char* referenceName, SlotcarTrack* track, SlotCar* owner)
    : m_easy(1), m_collisionComplete(0), m_owner(owner), m_pSceneNode(nullptr), m_pEntity(nullptr),
      m_pTrack(track), m_currentPathNode(0), m_pPlayer(nullptr), m_isVisible(0), m_isGhost(0), m_raceComplete(0),
      m_maxSpeed(4.0f), m_pathDistance(0.0f), m_totalDistance(0.0f), m_currentSpeed(0.0f), m_targetSpeed(0.0f),
      m_initDir(Ogre::Vector3::NEGATIVE_UNIT_Z), m_initialized(0), m_lastIndex(0), m_startIndex(0),
      m_rotationSum(360.0f), m_rotationTarget(0.0f), m_rotationValue(0.0f), m_centrifugalForce(0.0f),
      m_limitWarning(SlotCarCarLocal::INITIAL_LIMIT_WARNING), m_limitRotate(SlotCarCarLocal::INITIAL_LIMIT_ROTATE),
      m_acceleration(0.0f), m_break(0.0f), m_rotationMaxTime(0.0f), m_rotationTimer(0.0f), m_previousRotation(0.0f),
      m_crashRot(0.0f), m_crashRotSum(0.0f), m_lastPathNode(0), m_currentRound(0),
      m_collisionPos(Ogre::Vector3::ZERO), m_totalTime(0.0f), m_ghostTime(0.0f), m_stepLength(0.0f),
      m_stepSpeed(0.0f), m_lastBreakNode(0), m_cpuBreakDistMul(0.0f), m_startCounting(0), m_sliding(0), m_rotate(0),
      m_colliding(0), m_collisionAngle(0.0f), m_collisionRadius(0.0f), m_collisionRotation(0.0f),
      m_sfxEngineHandle(-1), m_sfxSlidingHandle(-1), m_emitterRate(0.0f), m_particleSystem(nullptr),
      m_lastRotPathNode(0), m_startEngine(1), m_startGhost(0), m_initialOrientation(Ogre::Quaternion::IDENTITY)
{
    InitStatemachine(CarState::Idle);
    Ogre::SceneManager* scene = MiniGameServices::Get().GetSceneManager();
    m_pSceneNode = scene->getSceneNode(referenceName);
    m_pEntity = scene->hasEntity(referenceName) ? scene->getEntity(referenceName) : nullptr;
    if (!m_pEntity || m_pEntity->getParentSceneNode() != m_pSceneNode)
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND, std::string("NO ENTITY FOUND: ") + referenceName,
                    "Game::SlotCarCar");
    m_pMesh = m_pEntity->getMesh();
    // Taken before anything turns the node, so that StateCollision can undo the rolling of the
    // flight with it.
    m_initialOrientation = m_pSceneNode->getOrientation();
    SetVisible(0);
    InitParticleSystem(referenceName);
}

SlotCarCar::~SlotCarCar() {}

// A spin is reached only through Slide, since Move has no transition to Rotate. Rotate in turn has
// none to RaceComplete, so a car that finishes while spinning first goes back to Move. Collision
// and RaceComplete have no transitions at all and are left only when the state is set from outside
// the table.
const SlotCarCar::Definition& SlotCarCar::GetStatemachineDefinition()
{
    typedef SlotCarCar C;
    static const Definition definition = {
        "Game::SlotCarCar",
        {{&C::StateIdle,
          {{&C::TransitionFinished, CarState::RaceComplete}, {&C::TransitionStartEngine, CarState::Move}, {&C::TransitionHit, CarState::Collision}}},
         {&C::StateMove,
          {{&C::TransitionFinished, CarState::RaceComplete}, {&C::TransitionSliding, CarState::Slide}, {&C::TransitionHit, CarState::Collision}}},
         {&C::StateSlide,
          {{&C::TransitionFinished, CarState::RaceComplete},
           {&C::TransitionNotSliding, CarState::Move},
           {&C::TransitionRotate, CarState::Rotate},
           {&C::TransitionHit, CarState::Collision}}},
         {&C::StateRotate, {{&C::TransitionSpinDone, CarState::Move}, {&C::TransitionHit, CarState::Collision}}},
         {&C::StateCollision, {}},
         {&C::StateRaceComplete, {}}}};
    return definition;
}

float SlotCarCar::FrameTime() const
{
    return MiniGameServices::Get().GetUpdateTime();
}

// Looks for a particle system named after the car, for example "car1particlesystem" for "car1".
// Without one the pointer stays null and SetEmitterRate does nothing, so the effect is optional.
void SlotCarCar::InitParticleSystem(const char* name)
{
    char systemName[128];
    std::snprintf(systemName, sizeof systemName, "%sparticlesystem", name);
    Ogre::SceneManager* scene = MiniGameServices::Get().GetSceneManager();
    if (!scene->hasParticleSystem(systemName))
        return;
    m_particleSystem = scene->getParticleSystem(systemName);
    if (!m_particleSystem->isAttached())
        m_pSceneNode->attachObject(m_particleSystem);
    if (m_particleSystem->getNumEmitters() > 0)
    {
        // The scene's own rate is kept before it is set to zero; Slide and Rotate put it back
        // while they last. Read after the zeroing, it would be lost and the skid would show no
        // particles.
        m_emitterRate = m_particleSystem->getEmitter(0)->getEmissionRate();
        m_particleSystem->getEmitter(0)->setEmissionRate(0.0f);
    }
}

void SlotCarCar::SetEmitterRate(float rate)
{
    if (m_particleSystem && m_particleSystem->getNumEmitters() > 0)
        m_particleSystem->getEmitter(0)->setEmissionRate(rate);
}

// maxSpeed must be above zero, because the curve force and the engine's volume and pitch divide by
// it.
void SlotCarCar::ConfigureCar(float acceleration, float brake, float maxSpeed, float limitWarning,
                              float limitRotate, float rotationMaxTime, float rotationRounds)
{
    m_acceleration = acceleration;
    m_break = brake;
    m_maxSpeed = maxSpeed;
    m_limitWarning = limitWarning;
    m_limitRotate = limitRotate;
    m_rotationMaxTime = rotationMaxTime;
    m_rotationSum = rotationRounds;
    m_stepLength = m_stepSpeed = SlotCarCarLocal::MODEL_STEP;
}

// Clears the progress of a run but leaves the state machine, the player, the ghost flag and the
// values from ConfigureCar alone. The total distance is cleared by Configure, not here.
void SlotCarCar::Reset()
{
    m_currentSpeed = m_targetSpeed = 0.0f;
    m_currentPathNode = m_lastIndex = 0;
    m_pathDistance = 0.0f;
    m_rotationTarget = m_rotationValue = 0.0f;
    m_lastBreakNode = 0;
    m_cpuBreakDistMul = 0.0f;
    m_startCounting = 0;
    m_startEngine = 0;
    m_centrifugalForce = 0.0f;
    m_sliding = m_rotate = 0;
    m_rotationTimer = m_previousRotation = m_crashRot = m_crashRotSum = 0.0f;
    m_lastRotPathNode = 0;
    m_lastPathNode = 0;
    m_isVisible = 0;
    m_colliding = 0;
    m_collisionAngle = m_collisionRadius = m_collisionRotation = 0.0f;
    m_raceComplete = 0;
    m_currentRound = 0;
    m_collisionComplete = 0;
}

// Prepares the car for a new run at the given path segment. Returns false for a ghost and true for
// a car that is driven.
bool SlotCarCar::Configure(unsigned int textureIndex, Player* player, unsigned int pathStartIndex)
{
    Reset();
    m_pPlayer = player;
    // The index is unsigned, so -1 arrives as a huge number, fails this bound and leaves the
    // material unchanged.
    if (textureIndex < sizeof SlotCarCarLocal::MATERIAL_OF_TYPE / sizeof SlotCarCarLocal::MATERIAL_OF_TYPE[0] &&
        m_pEntity->getNumSubEntities() > 0)
        m_pEntity->getSubEntity(0)->setMaterialName(g_SlotCarMaterials[SlotCarCarLocal::MATERIAL_OF_TYPE[textureIndex]],
                                                    Ogre::RGN_AUTODETECT);
    m_startIndex = pathStartIndex;
    Base::VertexPath& path = m_pTrack->GetTrack();
    path.MoveTo(pathStartIndex, 0.0f);
    m_pSceneNode->setPosition(path.GetCurrentPosition());
    m_currentPathNode = static_cast<unsigned int>(path.GetCurrentIndex());
    m_pathDistance = m_totalDistance = 0.0f;
    // The start direction is worked out on the first call only, and later calls reuse it. Dropping
    // y keeps the car level where the path climbs.
    if (!m_initialized)
    {
        Ogre::Vector3 direction = path.GetCurrentDirection();
        direction.y = 0.0f;
        m_initDir = direction.normalisedCopy();
        m_initialized = 1;
    }
    FaceDirection(m_initDir);
    Move(0.1f, 0);
    SetVisible(1);
    // The small move above may already have crossed into the next segment and set this flag. It is
    // cleared so that laps count only after the car has left the start segment in the run itself.
    m_startCounting = 0;
    return !m_isGhost;
}

// A zero vector gives no heading, so the car keeps the one it has. The front of the model points
// along negative z.
void SlotCarCar::FaceDirection(const Ogre::Vector3& direction)
{
    if (direction.isZeroLength())
        return;
    m_pSceneNode->setDirection(direction, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
}

void SlotCarCar::Update()
{
    UpdateStatemachine();
}

void SlotCarCar::Quit()
{
    // Entering RaceComplete is what stops the engine and skid sounds, whatever state the car was
    // in.
    SetState(CarState::RaceComplete);
    if (m_particleSystem && m_particleSystem->isAttached())
        m_particleSystem->detachFromParent();
}

void SlotCarCar::SetVisible(int visible)
{
    SYS_ASSERT_TEXT(m_pSceneNode != nullptr, "m_pSceneNode", "NO SCENE NODE SET");
    m_isVisible = visible;
    if (m_pSceneNode)
        m_pSceneNode->setVisible(visible != 0, true);
}

// Driving

float SlotCarCar::TargetSpeedFromTilt(float tilt, float maxSpeed)
{
    // Throttle is a negative tilt; a positive tilt or one too slight gives a target of zero.
    if (tilt > -TILT_NO_THROTTLE)
        return 0.0f;
    if (tilt < -TILT_FULL_THROTTLE)
        return maxSpeed;
    // Linear between the two limits: a tilt halfway between them gives half of maxSpeed.
    return (std::fabs(tilt) - TILT_NO_THROTTLE) * maxSpeed / (TILT_FULL_THROTTLE - TILT_NO_THROTTLE);
}

// Gains at most 0.65 of maxSpeed per second and loses at most 0.8 of it, so standstill to full
// takes about 1.5 seconds and full to standstill 1.25. The min and max against target stop the
// speed from overshooting and swinging around it.
float SlotCarCar::FollowTarget(float speed, float target, float maxSpeed, float dt)
{
    if (target > speed)
        speed = std::min(target, speed + 0.5f * maxSpeed * 1.3f * dt);
    else if (target < speed)
        speed = std::max(target, speed - 0.5f * maxSpeed * 1.6f * dt);
    return std::max(0.0f, std::min(maxSpeed, speed));
}

// Takes the speed as a percentage of the top speed, squares it and divides by the rating, so a
// lower rating means a tighter curve. Half speed on a rating of 1 gives 50 * 50 / 1 = 2500; full
// speed on a rating of 2 gives 5000. Neither maxSpeed nor rating may be zero.
float SlotCarCar::CurveForce(float speed, float maxSpeed, float rating)
{
    const float v = 100.0f * speed / maxSpeed;
    return v * v / rating;
}

bool SlotCarCar::SlidesAt(float force, float rating, float limitWarning)
{
    // The force alone is not enough: full speed on a rating of 2 gives 5000, above a limit of
    // 3000, yet the car does not slide because the point is no curve.
    return force >= limitWarning && rating < SlotCarCarLocal::CURVE_RATING;
}

float SlotCarCar::SkidVolume(float crashRot)
{
    const float volume = (crashRot / SlotCarCarLocal::SKID_VOLUME_DIVISOR) * (crashRot / SlotCarCarLocal::SKID_VOLUME_DIVISOR);
    // The rate squared reaches thousands; the sound takes 0 to 1.
    return std::max(0.0f, std::min(1.0f, volume));
}

// Ratings map to a share of the top speed, with 2 meaning full speed. Once the rest of the segment
// is shorter than speed * breakMul, the next segment's rating r1 is averaged in. With maxSpeed 4,
// r0 2, r1 1.2, speed 4 and breakMul 0.5, the target is 4 until 2 units remain, then 4 * (1 + 0.2)
// / 2 = 2.4. It never falls below half of maxSpeed.
float SlotCarCar::CpuTargetSpeed(float r0, float r1, float rest, float speed, float breakMul, float maxSpeed)
{
    float factor = r0 - 1.0f;
    if (rest < speed * breakMul)
        factor = ((r0 - 1.0f) + (r1 - 1.0f)) / 2.0f;
    return std::max(maxSpeed * factor, 0.5f * maxSpeed);
}

void SlotCarCar::MoveCPU(int easy)
{
    // Drawn once per segment, so the braking point does not jitter from frame to frame. Easy gives
    // 0 to about 0.92, otherwise 0.2 to about 1.13; a larger value makes the car react to the next
    // segment earlier.
    if (m_lastBreakNode != m_currentPathNode)
    {
        m_lastBreakNode = m_currentPathNode;
        m_cpuBreakDistMul = easy ? static_cast<float>(OSRand() % 12) / 12.0f
                                 : 0.2f + static_cast<float>(OSRand() % 15) / 15.0f;
    }
    const uint32_t state = GetCurrentState();
    if (state == CarState::Move || state == CarState::Slide)
    {
        Base::VertexPath& path = m_pTrack->GetTrack();
        const unsigned long n = path.GetNumElements();
        // The track is closed, so the last segment is followed by segment 0.
        const unsigned long next = m_currentPathNode + 1 < n ? m_currentPathNode + 1 : 0;
        const float rest = path.GetLength(m_currentPathNode) - m_pathDistance;
        m_targetSpeed = CpuTargetSpeed(path.GetCurveRating(m_currentPathNode), path.GetCurveRating(next), rest,
                                       m_currentSpeed, m_cpuBreakDistMul, m_maxSpeed);
    }
    // The CPU car gains speed at the same rate as FollowTarget but drops to a lower target at
    // once.
    if (m_targetSpeed > m_currentSpeed)
        m_currentSpeed = std::min(m_targetSpeed, m_currentSpeed + 1.3f * 0.5f * m_maxSpeed * FrameTime());
    else
        m_currentSpeed = m_targetSpeed;
    m_currentSpeed = std::max(0.0f, std::min(m_maxSpeed, m_currentSpeed));
}

bool SlotCarCar::Move()
{
    const float dt = FrameTime();
    // A ghost gets no speed, clock or curve force here; only its laps are counted.
    if (m_isGhost)
        return CheckFinishLine();
    const uint32_t state = GetCurrentState();
    if (state == CarState::Move || state == CarState::Slide)
    {
        if (m_pPlayer && m_pPlayer->GetCpuPlayer())
            MoveCPU(m_easy);
        else
            MovePlayer();
    }
    else if (state == CarState::Rotate)
    {
        m_currentSpeed = std::max(0.0f, m_currentSpeed - SPIN_BRAKE * dt);
    }
    else
    {
        m_currentSpeed = 0.0f;
    }
    // A finished car's clock stops at its finish: its time is its own, not the countdown's end.
    if (!m_raceComplete)
        m_totalTime += dt;
    // Speeds are in path units per nominal frame. Scaling by the frame time keeps the distance per
    // second the same at any frame rate.
    Move(m_currentSpeed * FRAMES_PER_SECOND * dt, 0);
    // A spinning car keeps its flags as they were. The sliding flag is worked out anew on each
    // pass, while the spin flag is only ever set here and holds until StateRotate is left or Reset
    // clears it.
    if (state != CarState::Idle && state != CarState::Rotate)
    {
        const float rating = m_pTrack->GetTrack().GetCurveRating(m_currentPathNode);
        m_centrifugalForce = CurveForce(m_currentSpeed, m_maxSpeed, rating);
        m_sliding = SlidesAt(m_centrifugalForce, rating, m_limitWarning) ? 1 : 0;
        if (SpinsAt(m_centrifugalForce, m_limitRotate))
            m_rotate = 1;
    }
    return CheckFinishLine();
}

bool SlotCarCar::CheckFinishLine()
{
    // m_startCounting keeps a car that is still on its start segment from scoring a lap. The
    // result is true only in the call that counts one.
    if (m_startCounting && m_pTrack->IsRoundNode(m_currentPathNode) && m_currentPathNode != m_lastPathNode)
    {
        m_lastPathNode = m_currentPathNode;
        ++m_currentRound;
        return true;
    }
    return false;
}

// For a driven car, speed is a step added to its distance within the current segment. For a ghost
// it is the whole distance measured from the start segment, so repeated calls do not add up.
void SlotCarCar::Move(float speed, int ghost)
{
    Base::VertexPath& path = m_pTrack->GetTrack();
    const unsigned int segment = static_cast<unsigned int>(
        ghost == 0 ? path.MoveTo(m_currentPathNode, m_pathDistance + speed) : path.MoveTo(m_startIndex, speed));
    m_currentPathNode = segment;
    const uint32_t state = GetCurrentState();
    // In a collision StateCollision places the node itself; setting it here would pull the car
    // back onto the track.
    if (state != CarState::Collision)
        m_pSceneNode->setPosition(path.GetCurrentPosition());
    if (state != CarState::Rotate)
    {
        if (segment != m_lastIndex)
        {
            // Adds the distance reached in the segment just left, so it has to run before
            // m_pathDistance is overwritten at the end.
            m_totalDistance += m_pathDistance;
            if (segment != m_startIndex)
                m_startCounting = 1;
            m_rotationValue += path.GetAngle(segment);
            m_lastIndex = segment;
        }
        UpdateCarRotation(SlotCarCarLocal::HEADING_INTERVAL);
    }
    m_pathDistance = path.GetCurrentDistance();
}

// m_rotationValue sums the path angles the car should have turned, and m_rotationTarget what it
// has turned so far. The car yaws by the difference in limited steps: with sums of 10 and 4, up to
// 6 degrees are still to go.
void SlotCarCar::UpdateCarRotation(float interval)
{
    const uint32_t state = GetCurrentState();
    if (state == CarState::Rotate || state == CarState::Collision)
        return;
    const float step = FRAMES_PER_SECOND * interval * FrameTime();
    const float difference = m_rotationValue - m_rotationTarget;
    if (std::fabs(difference) > SlotCarCarLocal::HEADING_DEAD_BAND)
    {
        // Limited to the remaining difference, so a long frame cannot turn the car past the path's
        // heading.
        const float turn = difference > 0.0f ? std::min(step, difference) : std::max(-step, difference);
        m_pSceneNode->yaw(Ogre::Degree(turn), Ogre::Node::TS_WORLD);
        m_rotationTarget += turn;
    }
    else
    {
        Ogre::Vector3 direction = m_pTrack->GetTrack().GetDirection(m_currentPathNode);
        direction.y = 0.0f;
        FaceDirection(direction.normalisedCopy());
    }
}

// The car's states

void SlotCarCar::StateIdle(Sys::ProcessState ps)
{
    Base::Sound& engine = m_owner->GetSfxMiniflitzermotor00High();
    if (ps == Sys::PS_ENTER)
    {
        m_startEngine = 0;
        if (m_sfxEngineHandle != -1)
            engine.Stop(&m_sfxEngineHandle);
    }
    else if (ps == Sys::PS_LEAVE)
    {
        m_sfxEngineHandle = engine.Play(1);
        engine.SetVolume(m_sfxEngineHandle, m_currentSpeed / m_maxSpeed);
        // Pitch runs from 0.5 at standstill to 1 at top speed, so half speed gives 0.75. Volume
        // and pitch are set before Resume, so that the engine starts with the right values.
        engine.SetSpeed(m_sfxEngineHandle, 0.5f + 0.5f * m_currentSpeed / m_maxSpeed);
        engine.Resume(m_sfxEngineHandle);
        // A ghost begins its replay from zero at the moment it leaves Idle, whatever distance
        // Configure's small move had given it.
        if (m_isGhost)
        {
            m_pathDistance = m_totalDistance = 0.0f;
            m_startGhost = 1;
            m_ghostTime = 0.0f;
            m_ghost.Stop();
        }
    }
}

void SlotCarCar::StateMove(Sys::ProcessState ps)
{
    // Engine volume and pitch follow the speed in this state only; during a slide or spin they
    // keep their last values.
    if (ps != Sys::PS_UPDATE || m_sfxEngineHandle == -1)
        return;
    Base::Sound& engine = m_owner->GetSfxMiniflitzermotor00High();
    engine.SetVolume(m_sfxEngineHandle, m_currentSpeed / m_maxSpeed);
    engine.SetSpeed(m_sfxEngineHandle, 0.5f + 0.5f * m_currentSpeed / m_maxSpeed);
}

void SlotCarCar::StateSlide(Sys::ProcessState ps)
{
    Base::Sound& skid = m_owner->GetSfxMiniflitzerslip00();
    if (ps == Sys::PS_ENTER)
    {
        SetEmitterRate(m_emitterRate);
        m_sfxSlidingHandle = skid.Play(1);
        skid.SetSpeed(m_sfxSlidingHandle, SlotCarCarLocal::SLIDE_SKID_SPEED);
        skid.SetVolume(m_sfxSlidingHandle, SlotCarCarLocal::SLIDE_SKID_VOLUME);
        skid.Resume(m_sfxSlidingHandle);
    }
    else if (ps == Sys::PS_LEAVE)
    {
        SetEmitterRate(0.0f);
        // Slide and Rotate share this handle, so each stops its own skid on leaving, before the
        // other stores a new one.
        if (m_sfxSlidingHandle != -1)
            skid.Stop(&m_sfxSlidingHandle);
    }
}

void SlotCarCar::StateRotate(Sys::ProcessState ps)
{
    Base::Sound& skid = m_owner->GetSfxMiniflitzerslip00();
    if (ps == Sys::PS_ENTER)
    {
        SetEmitterRate(m_emitterRate);
        m_previousRotation = m_rotationValue;
        m_rotationTimer = 0.0f;
        // A speed of 2 starts the spin at 360 degrees per second.
        m_crashRot = SlotCarCarLocal::SPIN_RATE_PER_SPEED * m_currentSpeed;
        m_crashRotSum = 0.0f;
        m_lastRotPathNode = m_currentPathNode;
        m_sfxSlidingHandle = skid.Play();
    }
    else if (ps == Sys::PS_UPDATE)
    {
        const float dt = FrameTime();
        m_rotationTimer += dt;
        const float angle = m_pTrack->GetTrack().GetAngle(m_currentPathNode);
        // The bend of a segment counts once, when the car enters it, and not on every frame spent
        // there.
        if (m_currentPathNode != m_lastRotPathNode)
        {
            m_crashRotSum += angle;
            m_lastRotPathNode = m_currentPathNode;
        }
        // The floor matters for slow cars: a speed of 0.2 would start at 36 degrees per second and
        // is raised to 45, so the spin keeps advancing.
        m_crashRot = std::max(SlotCarCarLocal::SPIN_LEAST_RATE, m_crashRot - SlotCarCarLocal::SPIN_SLOWING * dt);
        const float step = m_crashRot * dt;
        m_crashRotSum += std::fabs(step);
        // The car spins towards the side the path bends to; an angle of zero counts as negative.
        m_pSceneNode->yaw(Ogre::Degree(angle > 0.0f ? step : -step), Ogre::Node::TS_WORLD);
        if (m_sfxSlidingHandle != -1)
            skid.SetVolume(m_sfxSlidingHandle, SkidVolume(m_crashRot));
    }
    else if (ps == Sys::PS_LEAVE)
    {
        SetEmitterRate(0.0f);
        // Left set, this would ask for another spin as soon as the car slides again.
        m_rotate = 0;
        // With both sums equal, no turn from before the spin is still owed, and UpdateCarRotation
        // can line the car up with the path again.
        m_rotationValue = m_rotationTarget = 0.0f;
        if (m_sfxSlidingHandle != -1)
            skid.Stop(&m_sfxSlidingHandle);
    }
}

void SlotCarCar::StateCollision(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_totalTime = SlotCarCarLocal::KNOCKED_OFF_TIME;
        m_collisionAngle = 0.0f;
        m_collisionRadius = SlotCarCarLocal::FLIGHT_OUT;
        m_collisionRotation = 0.0f;
        m_rotationTimer = 0.0f;
        m_owner->GetSfxMiniflitzerretire00().Play();
        Ogre::Vector3 direction = m_pTrack->GetTrack().GetDirection(m_currentPathNode);
        direction.y = 0.0f;
        // The centre of the arc lies 10 units ahead of the car along the level path direction.
        m_collisionPos = m_pSceneNode->getPosition() + SlotCarCarLocal::FLIGHT_OUT * direction.normalisedCopy();
        m_pSceneNode->setPosition(m_collisionPos);
    }
    else if (ps == Sys::PS_UPDATE && !m_collisionComplete)
    {
        const float dt = FrameTime();
        if (m_collisionAngle < SlotCarCarLocal::FLIGHT_ARC)
        {
            m_collisionAngle += SlotCarCarLocal::FLIGHT_RATE * dt;
            if (m_collisionRadius < SlotCarCarLocal::FLIGHT_RADIUS)
                m_collisionRadius += SlotCarCarLocal::FLIGHT_RATE * dt;
            m_collisionRotation = SlotCarCarLocal::FLIGHT_ROLL;
            m_pSceneNode->pitch(Ogre::Degree(m_collisionRotation), Ogre::Node::TS_LOCAL);
            const float radians = Ogre::Degree(m_collisionAngle).valueRadians();
            // The arc lies in the y-z plane and x stays fixed. After 0.75 seconds the angle is 90
            // and the radius about 90, so the car is about 90 units above the centre; past 180
            // degrees it sinks below it.
            m_pSceneNode->setPosition(m_collisionPos.x, m_collisionPos.y + m_collisionRadius * std::sin(radians),
                                      m_collisionPos.z + m_collisionRadius * std::cos(radians));
        }
        else
        {
            // Takes back the pitch built up during the flight. The complete flag then stops
            // further updates until Reset clears it.
            m_pSceneNode->setOrientation(m_initialOrientation);
            m_pSceneNode->setVisible(false, true);
            m_isVisible = 0;
            m_collisionComplete = 1;
        }
    }
}

void SlotCarCar::StateRaceComplete(Sys::ProcessState ps)
{
    if (ps != Sys::PS_ENTER)
        return;
    // Quit can force this state from any other, so either sound may or may not be running; -1
    // marks one that is not.
    if (m_sfxEngineHandle != -1)
        m_owner->GetSfxMiniflitzermotor00High().Stop(&m_sfxEngineHandle);
    if (m_sfxSlidingHandle != -1)
        m_owner->GetSfxMiniflitzerslip00().Stop(&m_sfxSlidingHandle);
}
} // namespace Game
