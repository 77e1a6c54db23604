/*
 * Turns look, zoom and movement input into poses of the viewer camera's scene node. The free
 * behavior applies each input to the node at once, while the orbiting one only collects angles,
 * distance and centre until its Update places the node. Both get their camera through SetCamera
 * and ignore movement without one.
 */
#include "Game_ViewerCameraBehaviors.h"

#include "OgreCamera.h"
#include "OgreMath.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <algorithm>
#include <cmath>

namespace Game
{
namespace
{
const float HALF_PI = Ogre::Math::HALF_PI;

// Drops the vertical part and restores unit length, so that speed over the ground does not depend
// on the tilt of the view. A purely vertical vector ends up zero and gives no movement.
Ogre::Vector3 Level(Ogre::Vector3 v)
{
    v.y = 0.0f;
    v.normalise();
    return v;
}
} // namespace

Ogre::SceneNode* ViewerCameraNode(Ogre::Camera* camera)
{
    Ogre::SceneNode* node = camera->getParentSceneNode();
    if (!node)
    {
        node = camera->getSceneManager()->getRootSceneNode()->createChildSceneNode();
        node->attachObject(camera);
    }
    return node;
}

void FreeCameraBehavior::SetCamera(Ogre::Camera* camera)
{
    m_camera = camera;
    m_anglePitch = 0.0f;
    if (!camera)
        return;
    Ogre::SceneNode* node = ViewerCameraNode(camera);
    node->setFixedYawAxis(true);
    node->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
}

void FreeCameraBehavior::LookAround(float yaw, float pitch)
{
    if (!m_camera)
        return;
    Ogre::SceneNode* node = ViewerCameraNode(m_camera);
    node->yaw(Ogre::Radian(-yaw), Ogre::Node::TS_WORLD);
    // The node is turned by differences, so the total is clamped first: at 1.5 an input of -0.2
    // aims for 1.7, is held at about 1.571, and the node turns by only 0.071.
    const float newPitch = std::min(std::max(m_anglePitch - pitch, -HALF_PI), HALF_PI);
    node->pitch(Ogre::Radian(newPitch - m_anglePitch), Ogre::Node::TS_LOCAL);
    m_anglePitch = newPitch;
}

void FreeCameraBehavior::Move(float forward, float right)
{
    if (!m_camera)
        return;
    const Ogre::Vector3 step =
        m_camera->getDerivedDirection() * forward + Level(m_camera->getDerivedRight()) * right;
    ViewerCameraNode(m_camera)->translate(step, Ogre::Node::TS_WORLD);
}

void LookAtCameraBehavior::SetCamera(Ogre::Camera* camera)
{
    m_camera = camera;
    if (!camera)
        return;
    Ogre::SceneNode* node = ViewerCameraNode(camera);
    node->setFixedYawAxis(true);
    node->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
    m_origin = camera->getDerivedPosition();
}

void LookAtCameraBehavior::LookAround(float yaw, float pitch)
{
    // Sine and cosine repeat after a full turn, so wrapping causes no jump and keeps the float
    // precise.
    m_angleYaw = std::fmod(m_angleYaw + yaw, Ogre::Math::TWO_PI);
    m_anglePitch = std::min(std::max(m_anglePitch + pitch, -HALF_PI), HALF_PI);
}

void LookAtCameraBehavior::Zoom(float delta)
{
    if (!m_camera)
        return;
    m_depth = std::max(m_camera->getNearClipDistance(), m_depth + delta);
}

void LookAtCameraBehavior::Move(float forward, float right)
{
    if (!m_camera)
        return;
    m_origin += Level(m_camera->getDerivedDirection()) * forward + Level(m_camera->getDerivedRight()) * right;
}

void LookAtCameraBehavior::Update()
{
    if (!m_camera)
        return;
    // Short of straight up or down, where the look-at would lose its up direction.
    const float limit = HALF_PI - 0.00001f;
    const float p = std::min(std::max(m_anglePitch, -limit), limit);
    // A horizontal length of 1 and a height of tan(p) give an elevation of exactly p. Yaw 0 and 45
    // degrees give (1, 1, 0), which at depth 10 puts the camera about 7.07 out and 7.07 up.
    Ogre::Vector3 offset(std::cos(m_angleYaw), std::tan(p), std::sin(m_angleYaw));
    offset.normalise();
    Ogre::SceneNode* node = ViewerCameraNode(m_camera);
    node->_setDerivedPosition(m_origin + offset * m_depth);
    node->lookAt(m_origin, Ogre::Node::TS_WORLD);
}
} // namespace Game
