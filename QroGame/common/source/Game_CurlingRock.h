// One curling rock. After the release it follows a five-point curve to the aimed point, then
// slides freely: friction slows it, it keeps turning at the rate it had at the curve's end,
// bounces off the four walls and off other rocks (equal masses, moving circles), and stops
// below the movement threshold. A rock of the drawn simulation has its scene objects and plays
// its sliding, wall and rock sounds; the computer's copies have neither.
//
// Sheet coordinates: x across the sheet (walls at -1.35 and 1.35), y along it from the hack (0)
// to the back wall (19.8). Directions in radians: 0 towards +y, pi/2 towards +x.
// Main thread only.
#pragma once

#include "Sys_StatemachineOwner.h"
#include "Sys_WeakPtr.h"

#include "OgreVector.h"

namespace Ogre
{
class Entity;
class Node;
class SceneNode;
} // namespace Ogre

namespace Game
{
class Curling;

// The rock materials by the owner's character candidate (0..8).
constexpr unsigned int CURLING_NUM_ROCK_MATERIALS = 9;
extern const char* const g_curlingMaterialNames[CURLING_NUM_ROCK_MATERIALS];

class CurlingRock : public Sys::StatemachineOwner<CurlingRock>
{
    friend class Sys::StatemachineOwner<CurlingRock>;

public:
    enum State
    {
        S_FREE_MOVEMENT = 0,
        S_SPLINE_MOVEMENT = 1,
        S_IDLE = 2
    };

    struct Point
    {
        float x;
        float y;
    };

    static constexpr float RADIUS = 0.15f;
    static constexpr float SIDE_WALL = 1.35f;
    static constexpr float FRONT_WALL = 0.0f;
    static constexpr float BACK_WALL = 19.8f;
    static constexpr unsigned int NUM_SPLINE_POINTS = 5;

    CurlingRock(WeakPtr<Curling> minigame, int renderable);
    ~CurlingRock();

    CurlingRock(const CurlingRock&) = delete;
    CurlingRock& operator=(const CurlingRock&) = delete;

    // At (x, y), at rest, off the sheet. A drawn rock finds or makes its scene objects, named
    // from the three ids so that later ends reuse them.
    void Init(unsigned int sequenceId, unsigned int uniqueId, unsigned int rockId, float x, float y);
    // Stops the sliding sound and leaves the current state.
    void Quit();
    // One step: the state's movement, then the scene node and the sliding sound.
    void Update();

    // On the sheet; a drawn rock keeps its node hidden until the game lets go of it.
    void Show();
    // Off the sheet: node hidden, spin display turned back.
    void Hide();
    void SetPosition(float x, float y)
    {
        m_posX = x;
        m_posY = y;
    }
    // The delivery from the current position to the aim (x, y) at the speed of `power`;
    // `spin` bends the first half of the curve sideways.
    void SetStateSplineMovement(float power, float spin, float x, float y);
    void SetStateFreeMovement() { SetState(S_FREE_MOVEMENT); }
    bool IsIdle() const { return GetCurrentState() == S_IDLE; }

    // "CURLING_POWER_MIN_VELOCITY" at power 0 up to "CURLING_POWER_MAX_VELOCITY" at power 1.
    static float GetVelocityFromPower(float power);
    // The swept-circle test of this step's movements; `fraction` is the part of the step at
    // which the rocks touch.
    bool DoesIntersect(const CurlingRock& other, float& fraction) const;
    // Puts both rocks back to the moment of contact and exchanges the speed along the line of
    // centres (equal masses); both slide freely afterwards.
    void BounceElastic(CurlingRock& other, float fraction);
    // Mirrors the direction at a wall of the given angle; speed and curl lose
    // "CURLING_COLLISION_SLOWDOWN".
    void BounceOff(float angle);
    // Keeps the rock inside the walls, bouncing off each one it crossed; true when it bounced.
    bool HandleSideCollisions();
    void ApplyFriction();

    // The curve's point and tangent angle at t in 0..1.
    Point GetSplinePosition(float t) const;
    float GetSplineTangent(float t) const;
    // pi/2 - atan2(dy, dx): the direction of a vector.
    static float GetAngle(float dx, float dy);

    Ogre::Vector2 GetPos() const { return Ogre::Vector2(m_posX, m_posY); }
    float GetPosX() const { return m_posX; }
    float GetPosY() const { return m_posY; }
    float GetVelocity() const { return m_velocity; }
    Ogre::Vector2 GetVelocityVec() const { return Ogre::Vector2(GetVelocityX(), GetVelocityY()); }
    float GetVelocityX() const;
    float GetVelocityY() const;
    float GetDirection() const { return m_direction; }
    float GetRotation() const { return m_rotation; }
    float GetSplineLength() const { return m_splineLength; }
    float GetSplineT() const { return m_splineT; }
    const Point& GetSplinePoint(unsigned int i) const { return m_points[i]; }
    Ogre::Entity* GetEntity() const { return m_pEntity; }
    Ogre::SceneNode* GetSceneNode() const { return m_pSceneNode; }
    Ogre::SceneNode* GetRockNode() const { return m_pRockNode; }
    Ogre::Node* GetAutoCameraNode() const { return m_pAutoCameraNode; }
    unsigned int GetPlayerSequenceId() const { return m_playerSequenceId; }
    unsigned int GetRockId() const { return m_rockId; }
    bool IsVisible() const { return m_isVisible != 0; }
    bool IsSliding() const { return m_sfxSlideHandle != -1; }

    // Destroys the scene objects a drawn rock of these ids made, if they exist; they outlive the
    // ends but not the game's scene.
    static void DestroySceneObjects(unsigned int sequenceId, unsigned int uniqueId, unsigned int rockId);
    // The material of a character candidate's rocks; a number past the table reports and
    // gives the first row.
    static const char* GetMaterialName(unsigned int candidate);

    // For tests: a moving rock in free movement.
    void SetMotion(float velocity, float direction, float rotation)
    {
        m_velocity = velocity;
        m_direction = direction;
        m_rotation = rotation;
    }

private:
    void StateFreeMovement(Sys::ProcessState ps);
    void StateSplineMovement(Sys::ProcessState ps);
    void StateIdle(Sys::ProcessState ps);
    bool TransitionSplineDone() { return m_splineT >= 1.0f; }
    bool TransitionStopped();
    static const Definition& GetStatemachineDefinition();

    void InitSceneObjects();
    void Render();
    void HandleAudio();

    WeakPtr<Curling> m_minigame;
    Ogre::Entity* m_pEntity;
    Ogre::SceneNode* m_pSceneNode;
    Ogre::SceneNode* m_pRockNode;
    Ogre::Vector3 m_startPos;
    Ogre::Node* m_pAutoCameraNode;
    unsigned int m_playerSequenceId;
    unsigned int m_playerUniqueId;
    unsigned int m_rockId;
    int m_isVisible;
    int m_renderable;
    float m_posX;
    float m_posY;
    float m_oldPosX;
    float m_oldPosY;
    float m_velocity;
    float m_rotation;
    float m_direction;
    Point m_points[NUM_SPLINE_POINTS];
    float m_splineLength;
    float m_splineT;
    int m_sfxSlideHandle;
};
} // namespace Game
