/*
 * Runs two behaviour slots. Start fills the source slot if it is empty, else the target slot; each
 * Update asks both for a pose, blends them by elapsed time and writes the result to the engine
 * camera, and once the time is up the target moves into the source slot. m_transition, the
 * camera's own fixed pose, stands in for a source that was stopped or interrupted, so a camera
 * once started keeps a source from then on.
 */
#include "Base_Camera.h"

#include "Sys_Debug.h"
#include "Sys_ExternalVariable.h"

#include "OgreCamera.h"
#include "OgreSceneNode.h"

#include <cmath>

namespace Base
{
namespace
{
Sys::TypedExternalVariable<bool> g_cameraVerbose("BASE_CAMERA_VERBOSE",
                                                 "Switches debug messages regarding Base::Camera on/off",
                                                 false, Sys::Range<bool>(true, false));

// The engine marks a camera's own pose calls deprecated; a camera without a node still needs them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void SetOwnPose(Ogre::Camera* camera, const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    camera->setPosition(position);
    camera->setOrientation(orientation);
}

Ogre::Vector3 GetOwnPosition(const Ogre::Camera* camera)
{
    return camera->getPosition();
}

Ogre::Quaternion GetOwnOrientation(const Ogre::Camera* camera)
{
    return camera->getOrientation();
}
#pragma GCC diagnostic pop
} // namespace

// Detach clears m_parent, so a parent still set here means a camera may go on using this
// behaviour.
Camera::Behavior::~Behavior()
{
    SYS_ASSERT_TEXT(((const Base::Camera*)m_parent) == 0, "((const Base::Camera*)m_parent)==0", "%s",
                    "Behavior still attached!");
}

void Camera::BehaviorStatic::Update(float, Ogre::Vector3& position, Ogre::Quaternion& orientation)
{
    position = m_pos;
    orientation = m_rot;
}

Camera::Camera(Ogre::Camera* camera) : m_camera(camera), m_duration(0.0f), m_time(0.0f)
{
    if (m_camera)
        m_camera->setNearClipDistance(1.0f);
}

Camera::~Camera()
{
    // Whatever is still held is let go, so no behaviour outlives the camera attached to it.
    if (m_target)
        Detach(*m_target);
    if (m_source)
        Detach(*m_source);
    // The member is destroyed after this body, and its destructor asserts that it has no parent.
    m_transition.SetParent(nullptr);
}

Ogre::Camera* Camera::GetOgreCamera()
{
    SYS_ASSERT_TEXT(m_camera, "m_camera", "%s", "Ogre-Camera not initialized");
    return m_camera;
}

const Ogre::Camera* Camera::GetOgreCamera() const
{
    SYS_ASSERT_TEXT(m_camera, "m_camera", "%s", "Ogre-Camera not initialized");
    return m_camera;
}

void Camera::Detach(Behavior& behaviour)
{
    // Called while the parent is still set, so an override can still reach the camera.
    behaviour.Stop();
    behaviour.SetParent(nullptr);
}

void Camera::Start(Behavior& behaviour, float seconds)
{
    // The resting camera's own source stays as it is: taken as the target too, it would be
    // stopped and detached as the source when the change ends.
    if (m_source == &behaviour && !m_target)
        return;
    if (m_source && m_target)
    {
        // Continue from the pose of this moment, frozen in the transition behaviour; a behaviour
        // the change already holds is let go and blended in again from there.
        Update(0.0f);
        // Update has just written the current blend to the engine camera, so the pose read below
        // no longer needs the source.
        Detach(*m_source);
        m_transition.Set(GetPosition(), GetOrientation());
        // Needed even if m_transition was the old source, as Detach has then cleared its parent.
        m_transition.SetParent(this);
        m_source = &m_transition;
        // Update ends a change whose time was already up; the old target has then become the
        // source and was detached above.
        if (m_target)
            Detach(*m_target);
        m_target = &behaviour;
    }
    else if (m_source)
        m_target = &behaviour;
    else
        m_source = &behaviour;

    if (g_cameraVerbose.GetValue())
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "BaseCamera: Explicitly starting new Behaviour 0x%08x, duration %d",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(&behaviour)), static_cast<int>(seconds));
    // The parent comes first because a behaviour's Start may read the camera's pose through it, as
    // CameraBehaviorFree does.
    behaviour.SetParent(this);
    behaviour.Start();
    m_duration = seconds;
    m_time = 0.0f;
}

void Camera::Stop(const Behavior& behaviour)
{
    SYS_ASSERT_TEXT(&behaviour != &m_transition, "&_newBehavior != &m_transition", "%s",
                    "Transition-Behavior can not be unlinked!");
    if (&behaviour == &m_transition)
        return;
    if (g_cameraVerbose.GetValue())
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "BaseCamera: Explicitly stopping Behaviour 0x%08x",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(&behaviour)));
    if (m_target == &behaviour)
        StopTarget();
    else if (m_source == &behaviour)
        StopSource();
}

void Camera::StopTarget()
{
    SYS_ASSERT_TEXT(m_target->GetParent() == this, "m_target->GetParent() == this", "%s", "Target state is invalid");
    Detach(*m_target);
    m_target = nullptr;
}

// A running change goes on from the frozen pose with its time untouched. That pose is the source's
// own, not the blend last shown.
void Camera::StopSource()
{
    SYS_ASSERT_TEXT(m_source->GetParent() == this, "m_source->GetParent() == this", "%s", "Source state is invalid");
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    // Asked before Detach, because a behaviour may need its parent to produce a pose; zero time
    // keeps an animation from advancing.
    m_source->Update(0.0f, position, orientation);
    m_transition.Set(position, orientation);
    if (m_source != &m_transition)
        Detach(*m_source);
    m_transition.SetParent(this);
    m_source = &m_transition;
}

void Camera::StopAll()
{
    if (m_target)
        StopTarget();
    if (m_source)
        StopSource();
}

void Camera::Update(float dt)
{
    SYS_ASSERT_TEXT(m_source, "m_source", "%s", "No Source specified!");
    if (!m_source)
        return;
    // A behaviour may return without writing, for example when its node is null; these defaults
    // then count as its pose.
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    m_source->Update(dt, position, orientation);
    if (m_target)
    {
        Ogre::Vector3 targetPosition = Ogre::Vector3::ZERO;
        Ogre::Quaternion targetOrientation = Ogre::Quaternion::IDENTITY;
        m_target->Update(dt, targetPosition, targetOrientation);
        float p;
        // The time is advanced after use, so a change starts exactly at the source. With a
        // duration of 1 and steps of 0.5, p is 0, then sin(pi/4) = 0.71, then 1 on the third call,
        // which ends the change. A duration of 0 goes straight to the else branch and never
        // reaches the division.
        if (m_time < m_duration)
        {
            float ratio = m_time / m_duration;
            ratio = ratio < 0.0f ? 0.0f : (ratio > 1.0f ? 1.0f : ratio);
            p = std::sin(static_cast<float>(M_PI) / 2.0f * ratio);
            m_time += dt;
        }
        else
        {
            Detach(*m_source);
            m_source = m_target;
            m_target = nullptr;
            p = 1.0f;
        }
        position = targetPosition * p + position * (1.0f - p);
        // The last argument picks the shorter arc, since a quaternion and its negative are the
        // same rotation.
        orientation = Ogre::Quaternion::Slerp(p, orientation, targetOrientation, true);
    }
    SetPose(position, orientation);
}

// Posing the node carries the camera along; the camera's own pose, which is relative to that node,
// is left alone.
void Camera::SetPose(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    if (!m_camera)
        return;
    if (Ogre::SceneNode* node = m_camera->getParentSceneNode())
    {
        node->setPosition(position);
        node->setOrientation(orientation);
    }
    else
        SetOwnPose(m_camera, position, orientation);
}

// Reads from the same place SetPose writes to, so with a parent node this is the node's local
// position, not its world position.
Ogre::Vector3 Camera::GetPosition() const
{
    if (!m_camera)
        return Ogre::Vector3::ZERO;
    if (const Ogre::SceneNode* node = m_camera->getParentSceneNode())
        return node->getPosition();
    return GetOwnPosition(m_camera);
}

Ogre::Quaternion Camera::GetOrientation() const
{
    if (!m_camera)
        return Ogre::Quaternion::IDENTITY;
    if (const Ogre::SceneNode* node = m_camera->getParentSceneNode())
        return node->getOrientation();
    return GetOwnOrientation(m_camera);
}

Ogre::Vector3 Camera::GetDirection() const
{
    return GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
}

Ogre::Vector3 Camera::GetRight() const
{
    return GetOrientation() * Ogre::Vector3::UNIT_X;
}
} // namespace Base
