// The two camera controllers of the developer scene viewer. Both steer the scene node the
// camera hangs from; the camera itself keeps its local pose.
#pragma once

#include "Sys_WeakPtr.h"

#include "OgreVector.h"

namespace Ogre
{
class Camera;
class SceneNode;
} // namespace Ogre

namespace Game
{
// Flies: turns about the world's vertical and its own horizontal axis, moves along its view.
class FreeCameraBehavior
{
public:
    FreeCameraBehavior() : m_camera(nullptr), m_anglePitch(0.0f) {}

    // Points the camera at the origin and starts level; null detaches.
    void SetCamera(Ogre::Camera* camera);
    // Radians. The pitch stays within a quarter turn up or down.
    void LookAround(float yaw, float pitch);
    // Along the view direction, and sideways along the right vector kept level.
    void Move(float forward, float right);

    float GetPitch() const { return m_anglePitch; }

private:
    Ogre::Camera* m_camera;
    float m_anglePitch;
};

// Orbits a point on the ground at a distance that never falls below the near clip distance.
class LookAtCameraBehavior
{
public:
    LookAtCameraBehavior()
        : m_origin(Ogre::Vector3::ZERO), m_angleYaw(0.0f), m_anglePitch(0.0f), m_depth(1.0f), m_camera(nullptr)
    {
    }

    // Points the camera at the world origin and orbits where the camera stands.
    void SetCamera(Ogre::Camera* camera);
    void LookAround(float yaw, float pitch);
    void Zoom(float delta);
    // Moves the orbited point level with the ground.
    void Move(float forward, float right);
    // Places the camera on its orbit, looking at the point.
    void Update();

    const Ogre::Vector3& GetOrigin() const { return m_origin; }
    float GetYaw() const { return m_angleYaw; }
    float GetPitch() const { return m_anglePitch; }
    float GetDepth() const { return m_depth; }

private:
    Ogre::Vector3 m_origin;
    float m_angleYaw;
    float m_anglePitch;
    float m_depth;
    WeakPtr<Ogre::Camera> m_camera;
};

// The scene node a viewer camera is steered by (created under the root when it has none).
Ogre::SceneNode* ViewerCameraNode(Ogre::Camera* camera);
} // namespace Game
