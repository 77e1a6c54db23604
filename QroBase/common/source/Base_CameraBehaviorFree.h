// A free-flying camera pose that the developer viewers steer: it starts where the camera is and
// turns and moves on request.
#pragma once

#include "Base_Camera.h"

namespace Base
{
class CameraBehaviorFree : public Camera::Behavior
{
public:
    CameraBehaviorFree() : m_position(Ogre::Vector3::ZERO), m_orientation(Ogre::Quaternion::IDENTITY) {}
    ~CameraBehaviorFree() override {}

    void Set(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
    {
        m_position = position;
        m_orientation = orientation;
    }
    // Takes over the camera's current pose.
    void Start() override;
    void Update(float dt, Ogre::Vector3& position, Ogre::Quaternion& orientation) override;

    // Turns by -yaw about the world's Y axis, then by pitch about the camera's own X axis (radians).
    void LookAround(float yaw, float pitch);
    // Moves along the camera's view direction and its right vector flattened onto the ground.
    void Move(float forward, float sideways);

    const Ogre::Vector3& GetPosition() const { return m_position; }
    const Ogre::Quaternion& GetOrientation() const { return m_orientation; }

private:
    Ogre::Vector3 m_position;
    Ogre::Quaternion m_orientation;
};
} // namespace Base
