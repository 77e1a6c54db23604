/*
 * Keeps a pose of its own, which LookAround and Move change and Update hands to the camera.
 */
#include "Base_CameraBehaviorFree.h"

namespace Base
{
void CameraBehaviorFree::Start()
{
    if (m_parent.IsNull())
        return;
    m_position = m_parent->GetPosition();
    m_orientation = m_parent->GetOrientation();
}

void CameraBehaviorFree::Update(float, Ogre::Vector3& position, Ogre::Quaternion& orientation)
{
    position = m_position;
    orientation = m_orientation;
}

void CameraBehaviorFree::LookAround(float yaw, float pitch)
{
    m_orientation = Ogre::Quaternion(Ogre::Radian(-yaw), Ogre::Vector3::UNIT_Y) * m_orientation;
    // Taken after the yaw, so the pitch turns about the new right vector.
    const Ogre::Vector3 axis = m_orientation * Ogre::Vector3::UNIT_X;
    m_orientation = Ogre::Quaternion(Ogre::Radian(pitch), axis) * m_orientation;
}

void CameraBehaviorFree::Move(float forward, float sideways)
{
    if (m_parent.IsNull())
        return;
    // These come from the posed camera, not from m_orientation, so a turn by LookAround counts
    // here only after the camera's next Update.
    const Ogre::Vector3 direction = m_parent->GetDirection();
    Ogre::Vector3 right = m_parent->GetRight();
    right.y = 0.0f;
    right.normalise();
    m_position += direction * forward + right * sideways;
}
} // namespace Base
