/*
 * Moves one curling rock: a throw follows a curve to the aimed point, then the rock slides freely
 * with the curl it had at the end, until friction brings it to rest. Hitting a wall or another
 * rock also switches it to free sliding. Update keeps the previous position before it moves the
 * rock, and DoesIntersect and BounceElastic work on the path between the two, so both rocks of a
 * pair must be updated before they are tested. Scene objects outlive the rock and are taken up
 * again by name. A rock that is not renderable runs the same physics without scene objects or
 * sounds.
 */
#include "Game_CurlingRock.h"

#include "Game_CharacterCandidate.h"
#include "Game_Core.h"
#include "Game_Curling.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"

#include "Base_Sound.h"

#include "Sys_Debug.h"
#include "Sys_TunedValue.h"

#include "OgreEntity.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <cmath>
#include <cstdio>

namespace Game
{
namespace
{
constexpr float CURLING_ROCK_TWO_PI = 2.0f * static_cast<float>(M_PI);
// The curve's parameter stays below 2 so that the last segment is P2..P4.
constexpr float CURLING_ROCK_SPLINE_U_MAX = 1.9999990463256836f;
// The curve's length is summed over steps of this size in its parameter.
constexpr float CURLING_ROCK_LENGTH_STEP = 0.01f;
// How far the spin pushes the curve's side points.
constexpr float CURLING_ROCK_SPIN_OFFSET = 2.4f;
// One sheet unit is this many world units.
constexpr float CURLING_ROCK_WORLD_SCALE = 100.0f;
// The sliding sound plays above this speed, at this share of the full volume and around this
// playback speed.
constexpr float CURLING_ROCK_SLIDE_SPEED = 0.05f;
constexpr float CURLING_ROCK_SLIDE_VOLUME = 0.3f;
constexpr float CURLING_ROCK_SLIDE_BASE_SPEED = 0.6f;
constexpr float CURLING_ROCK_SLIDE_SPEED_RANGE = 0.2f;
// The bounds of the tuned physics: every throw reaches the release line, slows down, stops and
// loses speed at the walls, so a throw always ends.
constexpr float CURLING_ROCK_MIN_SPEED = 0.1f;
constexpr float CURLING_ROCK_MAX_SPEED = 100.0f;
constexpr float CURLING_ROCK_MIN_FRICTION = 0.01f;
constexpr float CURLING_ROCK_MAX_FRICTION = 1000.0f;
// Must stay above 0: friction holds the speed at exactly 0, and TransitionStopped asks for a speed
// strictly below the threshold.
constexpr float CURLING_ROCK_MIN_THRESHOLD = 0.001f;
constexpr float CURLING_ROCK_MAX_SLOWDOWN = 0.99f;

// The unique id comes before the sequence id here, unlike in Init and DestroySceneObjects. Unique
// id 3, sequence id 1 and rock 0 give "rockEntity030100".
std::string RockName(const char* prefix, unsigned int uniqueId, unsigned int sequenceId, unsigned int rockId)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s%02i%02i%02i", prefix, static_cast<int>(uniqueId),
                  static_cast<int>(sequenceId), static_cast<int>(rockId));
    return name;
}
} // namespace

// Indexed by the candidate number, so the order matters. A candidate past the end gets the first
// row.
const char* const g_curlingMaterialNames[CURLING_NUM_ROCK_MATERIALS] = {
    "spiel_curling_stein_orange", "spiel_curling_stein_dunkelblau", "spiel_curling_stein_braun",
    "spiel_curling_stein_schwarz", "spiel_curling_stein_tuerkies", "spiel_curling_stein_dunkelgruen",
    "spiel_curling_stein_rot",     "spiel_curling_stein_lila",      "spiel_curling_stein_weiss"};

CurlingRock::CurlingRock(WeakPtr<Curling> minigame, int renderable)
    : m_minigame(minigame), m_pEntity(nullptr), m_pSceneNode(nullptr), m_pRockNode(nullptr),
      m_startPos(Ogre::Vector3::ZERO), m_pAutoCameraNode(nullptr), m_playerSequenceId(0), m_playerUniqueId(0),
      m_rockId(0), m_isVisible(0), m_renderable(renderable), m_posX(0.0f), m_posY(0.0f), m_oldPosX(0.0f),
      m_oldPosY(0.0f), m_velocity(0.0f), m_rotation(0.0f), m_direction(0.0f), m_points(), m_splineLength(0.0f),
      m_splineT(0.0f), m_sfxSlideHandle(-1)
{
    InitStatemachine(S_FREE_MOVEMENT);
}

// Leaves the scene objects in place; DestroySceneObjects removes them.
CurlingRock::~CurlingRock()
{
    Quit();
}

const CurlingRock::Definition& CurlingRock::GetStatemachineDefinition()
{
    // The rows follow the numbers of the states. Idle has no transition: a rock at rest moves
    // again only when something sets another state, such as a hit in BounceElastic.
    static const Definition definition = {
        "Game::CurlingRock",
        {{&CurlingRock::StateFreeMovement, {{&CurlingRock::TransitionStopped, S_IDLE}}},
         {&CurlingRock::StateSplineMovement,
          {{&CurlingRock::TransitionSplineDone, S_FREE_MOVEMENT}, {&CurlingRock::TransitionStopped, S_IDLE}}},
         {&CurlingRock::StateIdle, {}}}};
    return definition;
}

const char* CurlingRock::GetMaterialName(unsigned int candidate)
{
    SYS_ASSERT_TEXT(candidate < CharacterManager::MAX_CHARACTER, "_candidateID < CharacterManager::MAX_CHARACTER",
                    "INVALID PLAYER ID");
    // The moderator and the sidekick never play: their numbers have no row of their own.
    return g_curlingMaterialNames[candidate < CURLING_NUM_ROCK_MATERIALS ? candidate : 0];
}

void CurlingRock::Init(unsigned int sequenceId, unsigned int uniqueId, unsigned int rockId, float x, float y)
{
    m_playerSequenceId = sequenceId;
    m_playerUniqueId = uniqueId;
    m_rockId = rockId;
    // With old and new position equal, a rock that has not been updated yet counts as unmoved in
    // DoesIntersect.
    m_posX = m_oldPosX = x;
    m_posY = m_oldPosY = y;
    m_velocity = 0.0f;
    m_rotation = 0.0f;
    m_direction = 0.0f;
    m_splineLength = 0.0f;
    if (m_renderable)
        InitSceneObjects();
    m_isVisible = 0;
    InitStatemachine(S_FREE_MOVEMENT);
}

void CurlingRock::InitSceneObjects()
{
    Ogre::SceneManager* scene = MiniGameServices::Get().GetSceneManager();
    const std::string entityName = RockName("rockEntity", m_playerUniqueId, m_playerSequenceId, m_rockId);
    const std::string sceneNodeName = RockName("rockSceneNode", m_playerUniqueId, m_playerSequenceId, m_rockId);
    const std::string rockNodeName = RockName("rockNode", m_playerUniqueId, m_playerSequenceId, m_rockId);
    const std::string cameraNodeName = RockName("autocamera", m_playerUniqueId, m_playerSequenceId, m_rockId);
    Ogre::SceneNode* sheet = scene->getSceneNode("bahn_pos");
    m_startPos = sheet->getPosition();
    // The entity stands for the whole set: if it exists, the three nodes are taken to exist too.
    // DestroySceneObjects keeps this true by removing all four together.
    if (scene->hasEntity(entityName))
    {
        // An earlier end made them.
        m_pEntity = scene->getEntity(entityName);
        m_pSceneNode = scene->getSceneNode(sceneNodeName);
        m_pRockNode = scene->getSceneNode(rockNodeName);
        m_pAutoCameraNode = scene->getSceneNode(cameraNodeName);
    }
    else
    {
        m_pEntity = scene->getEntity("curling_stein")->clone(entityName);
        unsigned int candidate = 0;
        if (CharacterCandidate* character = MiniGameServices::Get().GetPlayer(m_playerUniqueId).GetCharacter())
            candidate = static_cast<unsigned int>(character->GetCandidate());
        m_pEntity->setMaterialName(GetMaterialName(candidate));
        // The rock's node is a sibling of the sheet's node, so the sheet's scale, position and
        // orientation are copied to it below. The entity and the camera node hang under it and
        // move along.
        m_pSceneNode = sheet->getParentSceneNode()->createChildSceneNode(sceneNodeName);
        m_pSceneNode->setVisible(false, true);
        m_pRockNode = m_pSceneNode->createChildSceneNode(rockNodeName);
        m_pRockNode->attachObject(m_pEntity);
        m_pAutoCameraNode = m_pSceneNode->createChildSceneNode(cameraNodeName);
    }
    m_pEntity->setVisible(false);
    m_pSceneNode->setScale(sheet->getScale());
    m_pSceneNode->setPosition(sheet->getPosition());
    m_pSceneNode->setOrientation(sheet->getOrientation());
}

// Works from the ids alone, without a rock object. The entity goes first, then the two child nodes
// before their parent. A rock that still points to these objects must not use them afterwards.
void CurlingRock::DestroySceneObjects(unsigned int sequenceId, unsigned int uniqueId, unsigned int rockId)
{
    Ogre::SceneManager* scene = MiniGameServices::Get().GetSceneManager();
    if (!scene)
        return;
    const std::string entityName = RockName("rockEntity", uniqueId, sequenceId, rockId);
    if (scene->hasEntity(entityName))
        scene->destroyEntity(entityName);
    for (const char* prefix : {"autocamera", "rockNode", "rockSceneNode"})
    {
        const std::string name = RockName(prefix, uniqueId, sequenceId, rockId);
        if (scene->hasSceneNode(name))
            scene->destroySceneNode(name);
    }
}

void CurlingRock::Quit()
{
    if (m_sfxSlideHandle != -1 && m_minigame)
        m_minigame->GetSfxCurlingSlide00().Stop(&m_sfxSlideHandle);
    // Cleared even when the game is already gone, so that the destructor's call after an earlier
    // Quit has no sound left to stop.
    m_sfxSlideHandle = -1;
    QuitStatemachine();
}

void CurlingRock::Update()
{
    // Has to come before the state machine moves the rock, since the difference is this frame's
    // path.
    m_oldPosX = m_posX;
    m_oldPosY = m_posY;
    UpdateStatemachine();
    Render();
    HandleAudio();
}

void CurlingRock::Show()
{
    m_isVisible = 1;
    if (m_renderable && m_pSceneNode)
        m_pSceneNode->setVisible(false, true);
}

void CurlingRock::Hide()
{
    m_isVisible = 0;
    if (!m_renderable || !m_pSceneNode)
        return;
    m_pSceneNode->setVisible(false, true);
    m_pRockNode->setVisible(false, true);
    m_pRockNode->resetToInitialState();
}

float CurlingRock::GetVelocityFromPower(float power)
{
    // A throw that never reaches the release line, or a rock too fast to stop, would not end.
    const float minimum = Sys::TunedClamp(Curling::m_curlingPowerMinVelocity, CURLING_ROCK_MIN_SPEED, CURLING_ROCK_MAX_SPEED);
    const float maximum = Sys::TunedClamp(Curling::m_curlingPowerMaxVelocity, CURLING_ROCK_MIN_SPEED, CURLING_ROCK_MAX_SPEED);
    // Linear between the two speeds: with a minimum of 2 and a maximum of 6, power 0.25 gives 3.
    // The power itself is not limited here, so callers keep it within 0 to 1.
    return minimum + power * (maximum - minimum);
}

float CurlingRock::GetVelocityX() const
{
    // Directions are measured from the y axis towards positive x, so the sine belongs to x and the
    // cosine to y. Direction 0 runs straight along the sheet.
    return m_velocity * std::sin(m_direction);
}

float CurlingRock::GetVelocityY() const
{
    return m_velocity * std::cos(m_direction);
}

float CurlingRock::GetAngle(float dx, float dy)
{
    // Turns the usual angle from the x axis into this measure: (0, 1) gives 0 and (1, 0) gives
    // half of pi. Results run from -pi/2 to 3pi/2.
    return static_cast<float>(M_PI) / 2.0f - std::atan2(dy, dx);
}

void CurlingRock::SetStateSplineMovement(float power, float spin, float x, float y)
{
    const float px = m_posX;
    const float py = m_posY;
    const float dx = x - px;
    const float dy = y - py;
    const float side = CURLING_ROCK_SPIN_OFFSET * spin;
    // The curve passes through points 1, 2 and 3, which are the start, the pushed middle and the
    // target; points 0 and 4 only shape its ends. From (0, 5) to (0, 25) with spin 0.5 the side
    // push is 1.2, so the points are (-1.2, -5), (0, 5), (1.2, 15), (0, 25) and (-1.2, 35).
    m_points[0] = {px - 0.5f * dx - side, py - 0.5f * dy};
    m_points[1] = {px, py};
    m_points[2] = {px + 0.5f * dx + side, py + 0.5f * dy};
    m_points[3] = {x, y};
    m_points[4] = {x - 0.5f * dx - side, y + 0.5f * dy};

    // Adds up short straight pieces; the first adds nothing, as it starts and ends at t = 0. The
    // sum must come out above 0, so start and target have to differ, because StateSplineMovement
    // divides by it.
    m_splineLength = 0.0f;
    Point previous = GetSplinePosition(0.0f);
    for (float t = 0.0f; t <= 1.0f; t += CURLING_ROCK_LENGTH_STEP)
    {
        const Point point = GetSplinePosition(t);
        m_splineLength += std::sqrt((point.x - previous.x) * (point.x - previous.x) +
                                    (point.y - previous.y) * (point.y - previous.y));
        previous = point;
    }
    m_velocity = GetVelocityFromPower(power);
    m_splineT = 0.0f;
    SetState(S_SPLINE_MOVEMENT);
}

// A Catmull-Rom curve of two segments over t from 0 to 1. In the example of
// SetStateSplineMovement, t = 0.75 gives u = 1.5, so segment 1 at its half: the weights -0.0625,
// 0.5625, 0.5625 and -0.0625 on points 1 to 4 yield (0.75, 20).
CurlingRock::Point CurlingRock::GetSplinePosition(float t) const
{
    float u = 2.0f * t;
    // Without the upper limit t = 1 would give k = 2, and q[3] would read past the fifth point.
    u = u < 0.0f ? 0.0f : (u > CURLING_ROCK_SPLINE_U_MAX ? CURLING_ROCK_SPLINE_U_MAX : u);
    const int k = static_cast<int>(u);
    const float f = u - static_cast<float>(k);
    const Point* q = &m_points[k];
    auto axis = [f](float q0, float q1, float q2, float q3)
    {
        return 0.5f * (2.0f * q1 + f * (-q0 + q2) + f * f * (2.0f * q0 - 5.0f * q1 + 4.0f * q2 - q3) +
                       f * f * f * (-q0 + 3.0f * q1 - 3.0f * q2 + q3));
    };
    return {axis(q[0].x, q[1].x, q[2].x, q[3].x), axis(q[0].y, q[1].y, q[2].y, q[3].y)};
}

// The derivative of the polynomial in GetSplinePosition, so the two must be changed together. The
// factor 2 from u = 2t is left out because it does not alter the angle. At t = 0 the example curve
// heads along (2.4, 20), about 0.12 radians towards positive x.
float CurlingRock::GetSplineTangent(float t) const
{
    float u = 2.0f * t;
    u = u < 0.0f ? 0.0f : (u > CURLING_ROCK_SPLINE_U_MAX ? CURLING_ROCK_SPLINE_U_MAX : u);
    const int k = static_cast<int>(u);
    const float f = u - static_cast<float>(k);
    const Point* q = &m_points[k];
    auto axis = [f](float q0, float q1, float q2, float q3)
    {
        return 0.5f * ((-q0 + q2) + 2.0f * f * (2.0f * q0 - 5.0f * q1 + 4.0f * q2 - q3) +
                       3.0f * f * f * (-q0 + 3.0f * q1 - 3.0f * q2 + q3));
    };
    return GetAngle(axis(q[0].x, q[1].x, q[2].x, q[3].x), axis(q[0].y, q[1].y, q[2].y, q[3].y));
}

void CurlingRock::ApplyFriction()
{
    // Without friction a rock would slide for ever.
    m_velocity -= Sys::TunedClamp(Curling::m_curlingRockVelocityFfriction, CURLING_ROCK_MIN_FRICTION, CURLING_ROCK_MAX_FRICTION) *
                  g_timestep;
    // Friction takes off a fixed amount per second, so the last step could go below 0 and push the
    // rock backwards.
    if (m_velocity < 0.0f)
        m_velocity = 0.0f;
}

bool CurlingRock::TransitionStopped()
{
    return m_velocity < Sys::TunedClamp(Curling::m_curlingMovementThreshold, CURLING_ROCK_MIN_THRESHOLD,
                                        CURLING_ROCK_MAX_SPEED);
}

void CurlingRock::StateFreeMovement(Sys::ProcessState ps)
{
    if (ps != Sys::PS_UPDATE)
        return;
    const float dt = g_timestep;
    // The full turn is added because fmod keeps the sign of a negative value: direction 0.1 with a
    // turn of -0.3 becomes about 6.08 instead of -0.2. After a curve m_rotation still holds its
    // last turning rate, so the rock goes on curling.
    m_direction = std::fmod(m_direction + m_rotation * dt + CURLING_ROCK_TWO_PI, CURLING_ROCK_TWO_PI);
    ApplyFriction();
    // The displacement follows the frame time, also while the computer steps a copy at its own
    // time step.
    const float frameTime = MiniGameServices::Get().GetUpdateTime();
    m_posX += m_velocity * std::sin(m_direction) * frameTime;
    m_posY += m_velocity * std::cos(m_direction) * frameTime;
    HandleSideCollisions();
}

void CurlingRock::StateSplineMovement(Sys::ProcessState ps)
{
    if (ps != Sys::PS_UPDATE)
        return;
    const float dt = g_timestep;
    ApplyFriction();
    // Distance travelled as a share of the curve's length: speed 3 over 0.1 seconds on a length of
    // 20 advances t by 0.015. As t does not run evenly with the length, the rock's real speed
    // along the curve matches m_velocity only on average.
    m_splineT += m_velocity * dt / m_splineLength;
    const Point point = GetSplinePosition(m_splineT);
    m_posX = point.x;
    m_posY = point.y;
    const float direction = GetSplineTangent(m_splineT);
    // A frame without time leaves the curl as it was instead of dividing by nothing.
    if (dt > 0.0f)
        m_rotation = (direction - m_direction) / dt;
    m_direction = direction;
    // Comes last, because a bounce replaces the direction just taken from the curve and ends the
    // curve.
    HandleSideCollisions();
}

void CurlingRock::StateIdle(Sys::ProcessState ps)
{
    if (ps != Sys::PS_ENTER)
        return;
    // Removes the small speed left below the threshold, so a resting rock enters a later collision
    // with none.
    m_velocity = 0.0f;
    m_rotation = 0.0f;
}

// Each wall passes the direction pointing from it into the sheet: 1.5 pi is towards negative x,
// 0.5 pi towards positive x, pi back towards the thrower and 0 away from the thrower. The rock is
// set exactly onto the wall, where the strict comparisons no longer count it as outside. In a
// corner both an x and a y wall can act in one step, and the slowdown then applies twice.
bool CurlingRock::HandleSideCollisions()
{
    bool bounced = false;
    if (m_posX > SIDE_WALL)
    {
        m_posX = SIDE_WALL;
        BounceOff(1.5f * static_cast<float>(M_PI));
        bounced = true;
    }
    if (m_posX < -SIDE_WALL)
    {
        m_posX = -SIDE_WALL;
        BounceOff(0.5f * static_cast<float>(M_PI));
        bounced = true;
    }
    if (m_posY > BACK_WALL)
    {
        m_posY = BACK_WALL;
        BounceOff(static_cast<float>(M_PI));
        bounced = true;
    }
    if (m_posY < FRONT_WALL)
    {
        m_posY = FRONT_WALL;
        BounceOff(0.0f);
        bounced = true;
    }
    return bounced;
}

void CurlingRock::BounceOff(float angle)
{
    // A wall that gave back all the speed or more would keep a rock bouncing.
    const float slowdown = Sys::TunedClamp(Curling::m_curlingCollisionSlowdown, 0.0f, CURLING_ROCK_MAX_SLOWDOWN);
    m_velocity *= slowdown;
    m_rotation *= slowdown;
    // Mirrors the direction at the wall. At the wall on the positive x side (1.5 pi), a rock
    // heading 0.25 pi leaves at 5.75 pi, which is 1.75 pi: still along the sheet, but now towards
    // negative x. The leading full turn keeps the value positive for fmod.
    m_direction = std::fmod(CURLING_ROCK_TWO_PI + 2.0f * angle - m_direction + static_cast<float>(M_PI),
                            CURLING_ROCK_TWO_PI);
    SetStateFreeMovement();
    if (m_renderable && m_minigame)
        m_minigame->GetSfxCurlingWall00().Play();
}

// Treats the pair as one moving and one resting circle by taking the difference of their paths,
// and finds the share of the step after which the centres are two radii apart. With r = 0.5, a
// relative path of 2 and the other rock 1.3 ahead and 0.3 aside, d is 1.3, f is 0.09 and t is
// 0.16, so contact comes after 0.9 and fraction is 0.45.
bool CurlingRock::DoesIntersect(const CurlingRock& other, float& fraction) const
{
    const float r = 2.0f * RADIUS;
    const Ogre::Vector2 a(m_posX - m_oldPosX, m_posY - m_oldPosY);
    const Ogre::Vector2 b(other.m_posX - other.m_oldPosX, other.m_posY - other.m_oldPosY);
    const Ogre::Vector2 m = a - b;
    const float moved = m.length();
    const float gap = (GetPos() - other.GetPos()).length() - r;
    // The relative movement cannot close the gap.
    if (moved < gap)
        return false;
    const Ogre::Vector2 n = m.normalisedCopy();
    const Ogre::Vector2 c(other.m_oldPosX - m_oldPosX, other.m_oldPosY - m_oldPosY);
    const float d = n.dotProduct(c);
    // The other rock is not ahead, so the two are not closing in. A pair without relative movement
    // ends here too, as its direction stays a zero vector, and the division by moved below is
    // never reached with 0.
    if (d <= 0.0f)
        return false;
    const float f = c.squaredLength() - d * d;
    // Even at the closest point of the path the centres stay at least two radii apart.
    if (f >= r * r)
        return false;
    const float t = r * r - f;
    if (t < 0.0f)
        return false;
    // Negative if the rocks already overlapped at the start of the step; BounceElastic then moves
    // them back along their paths until they touch.
    const float distance = d - std::sqrt(t);
    if (moved < distance)
        return false;
    fraction = distance / moved;
    return true;
}

void CurlingRock::BounceElastic(CurlingRock& other, float fraction)
{
    // Puts both rocks where they touched, so the normal is taken at the contact. The rest of this
    // step's movement is dropped.
    for (CurlingRock* rock : {this, &other})
    {
        rock->m_posX = rock->m_oldPosX + (rock->m_posX - rock->m_oldPosX) * fraction;
        rock->m_posY = rock->m_oldPosY + (rock->m_posY - rock->m_oldPosY) * fraction;
    }
    const Ogre::Vector2 n = (GetPos() - other.GetPos()).normalisedCopy();
    const Ogre::Vector2 v1 = GetVelocityVec();
    const Ogre::Vector2 v2 = other.GetVelocityVec();
    const float a1 = v1.dotProduct(n);
    const float a2 = other.GetVelocityVec().dotProduct(n);
    // The rocks have equal mass, so the 2 and the 0.5 cancel and the two swap their speeds along
    // the normal, while the parts across it stay. A rock moving at (0, 2) into a resting one
    // straight ahead has n = (0, -1) and p = -2: it stops, and the other leaves with (0, 2).
    const float p = static_cast<float>(2.0 * (static_cast<double>(a1) - static_cast<double>(a2)) * 0.5);
    const Ogre::Vector2 w1 = v1 - p * n;
    const Ogre::Vector2 w2 = v2 + p * n;
    m_direction = GetAngle(w1.x, w1.y);
    m_velocity = w1.length();
    other.m_direction = GetAngle(w2.x, w2.y);
    other.m_velocity = w2.length();
    // Ends a curve that either rock was following and wakes a rock that was at rest.
    SetStateFreeMovement();
    other.SetStateFreeMovement();
    if (m_renderable && m_minigame)
        m_minigame->GetSfxCurlingStone00().Play();
}

void CurlingRock::Render()
{
    if (!m_renderable || !m_isVisible || !m_pSceneNode)
        return;
    // The sheet's y runs along the world's x and its x along the world's z: sheet position (0.5,
    // 3) lies 300 in x and 50 in z from the start position.
    m_pSceneNode->setPosition(m_startPos +
                              Ogre::Vector3(CURLING_ROCK_WORLD_SCALE * m_posY, 0.0f, CURLING_ROCK_WORLD_SCALE * m_posX));
}

void CurlingRock::HandleAudio()
{
    if (!m_renderable || !m_isVisible || !m_minigame)
        return;
    Base::Sound& slide = m_minigame->GetSfxCurlingSlide00();
    if (m_velocity > CURLING_ROCK_SLIDE_SPEED)
    {
        if (m_sfxSlideHandle == -1)
            m_sfxSlideHandle = slide.Play(1);
        // Tested again because Play may leave the handle at -1, which means no sound.
        if (m_sfxSlideHandle != -1)
            slide.Resume(m_sfxSlideHandle);
    }
    else if (m_sfxSlideHandle != -1)
    {
        slide.Stop(&m_sfxSlideHandle);
    }
    if (m_sfxSlideHandle != -1)
    {
        // The lower bound on the maximum speed also keeps this division away from 0. At full speed
        // the volume is 0.3 and the playback speed 0.8; at half speed they are 0.15 and 0.7.
        const float share =
            m_velocity / Sys::TunedClamp(Curling::m_curlingPowerMaxVelocity, CURLING_ROCK_MIN_SPEED, CURLING_ROCK_MAX_SPEED);
        slide.SetVolume(m_sfxSlideHandle, CURLING_ROCK_SLIDE_VOLUME * share);
        slide.SetSpeed(m_sfxSlideHandle, CURLING_ROCK_SLIDE_BASE_SPEED + CURLING_ROCK_SLIDE_SPEED_RANGE * share);
    }
}
} // namespace Game
