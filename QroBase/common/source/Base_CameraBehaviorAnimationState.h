// Follows the node that a node track of a scene animation drives (a camera flight of a scene):
// writes the node's local pose, then advances the animation by the frame time.
#pragma once

#include "Base_Camera.h"

#include <cstdint>

namespace Ogre
{
class AnimationState;
}

namespace Base
{
class CameraBehaviorAnimationState : public Camera::Behavior
{
public:
    explicit CameraBehaviorAnimationState(Ogre::AnimationState* state = nullptr, std::uint16_t track = 0)
        : m_animState(state), m_animationEnabled(1), m_trackHandle(track), m_lastAnimState(0)
    {
    }
    ~CameraBehaviorAnimationState() override {}

    void SetAnimationState(Ogre::AnimationState* state, std::uint16_t track)
    {
        m_animState = state;
        m_trackHandle = track;
    }
    Ogre::AnimationState* GetAnimationState() const { return &*m_animState; }
    // Switches the advance of the animation's time on or off.
    void EnableAnimation(int enabled) { m_animationEnabled = enabled; }

    // Rewinds the animation and enables it; Stop gives it back its former enabled state.
    void Start() override;
    void Stop() override;
    // The pose written is that of the time before this frame's advance.
    void Update(float dt, Ogre::Vector3& position, Ogre::Quaternion& orientation) override;

private:
    WeakPtr<Ogre::AnimationState> m_animState;
    int m_animationEnabled;
    std::uint16_t m_trackHandle;
    int m_lastAnimState;
};
} // namespace Base
