// Poses the one 3D camera through exchangeable behaviours. A behaviour writes a position and an
// orientation every frame; the camera follows its source behaviour and, while a change runs,
// eases from the source to a target behaviour along a sine curve (zero seconds cut at once).
//
// The engine camera is posed through its parent scene node when it has one (the game core
// attaches "ViewerCamera" to a node of its own), else through the camera itself.
//
// Threads: main thread only.
#pragma once

#include "Sys_WeakPtr.h"

#include "OgreQuaternion.h"
#include "OgreVector.h"

namespace Ogre
{
class Camera;
}

namespace Base
{
class Camera
{
public:
    class Behavior
    {
    public:
        Behavior() {}
        // Owners stop their behaviours before destroying them.
        virtual ~Behavior();
        Behavior(const Behavior&) = delete;
        Behavior& operator=(const Behavior&) = delete;

        // The behaviour becomes attached to a camera.
        virtual void Start() {}
        // The behaviour is let go by its camera.
        virtual void Stop() {}
        // Writes this frame's pose.
        virtual void Update(float dt, Ogre::Vector3& position, Ogre::Quaternion& orientation) = 0;

        void SetParent(WeakPtr<const Camera> parent) { m_parent = parent; }
        WeakPtr<const Camera> GetParent() const { return m_parent; }

    protected:
        WeakPtr<const Camera> m_parent;
    };

    // A fixed pose.
    class BehaviorStatic : public Behavior
    {
    public:
        BehaviorStatic() : m_rot(Ogre::Quaternion::IDENTITY) {}
        ~BehaviorStatic() override {}
        void Set(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
        {
            m_pos = position;
            m_rot = orientation;
        }
        void Update(float dt, Ogre::Vector3& position, Ogre::Quaternion& orientation) override;

    protected:
        Ogre::Vector3 m_pos = Ogre::Vector3::ZERO;
        Ogre::Quaternion m_rot;
    };

    // Keeps the camera and sets its near clip distance to 1.
    explicit Camera(Ogre::Camera* camera);
    ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    Ogre::Camera* GetOgreCamera();
    const Ogre::Camera* GetOgreCamera() const;

    // Blends from the current pose to `behaviour` over `seconds`; the first behaviour ever
    // started and a change of 0 seconds take over at once. While a change runs, its source or
    // target started again blends in anew from the pose of that moment; the source of a resting
    // camera started again stays as it is.
    void Start(Behavior& behaviour, float seconds);
    // Lets go of the target (the camera stays on its source) or freezes the camera at the
    // source's last pose. The camera's own transition behaviour cannot be stopped.
    void Stop(const Behavior& behaviour);
    void StopAll();
    // Poses the engine camera: the source, blended with the target while a change runs.
    void Update(float dt);
    bool IsInTransition() const { return m_target != nullptr; }

    // The pose last given to the engine camera (as Update sets it).
    Ogre::Vector3 GetPosition() const;
    Ogre::Quaternion GetOrientation() const;
    // The camera's view direction (-Z) and right vector (+X) of that pose.
    Ogre::Vector3 GetDirection() const;
    Ogre::Vector3 GetRight() const;

    WeakPtr<Behavior> GetSource() const { return m_source; }
    WeakPtr<Behavior> GetTarget() const { return m_target; }
    const BehaviorStatic& GetTransitionBehavior() const { return m_transition; }

private:
    void StopTarget();
    void StopSource();
    void Detach(Behavior& behaviour);
    void SetPose(const Ogre::Vector3& position, const Ogre::Quaternion& orientation);

    Ogre::Camera* m_camera;
    BehaviorStatic m_transition;
    WeakPtr<Behavior> m_source;
    WeakPtr<Behavior> m_target;
    float m_duration;
    float m_time;
};
} // namespace Base
