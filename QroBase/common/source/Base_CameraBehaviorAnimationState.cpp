/*
 * Reaches the animation by its state's name through the camera's scene manager, and from it the
 * node that the track moves. The engine moves that node only while the state is enabled, hence the
 * switching in Start and Stop.
 */
#include "Base_CameraBehaviorAnimationState.h"

#include "Sys_Debug.h"

#include "OgreAnimation.h"
#include "OgreAnimationState.h"
#include "OgreAnimationTrack.h"
#include "OgreCamera.h"
#include "OgreNode.h"
#include "OgreSceneManager.h"

namespace Base
{
void CameraBehaviorAnimationState::Start()
{
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "%s", "Start");
    if (m_animState.IsNull())
        return;
    m_animState->setTimePosition(0.0f);
    m_lastAnimState = m_animState->getEnabled() ? 1 : 0;
    m_animState->setEnabled(true);
}

void CameraBehaviorAnimationState::Stop()
{
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "%s", "Stop");
    if (m_animState.IsNull())
        return;
    m_animState->setEnabled(m_lastAnimState != 0);
}

void CameraBehaviorAnimationState::Update(float dt, Ogre::Vector3& position, Ogre::Quaternion& orientation)
{
    SYS_ASSERT_TEXT(m_animState, "m_animState", "%s", "Invalid animation state!");
    // On this and the other paths that find no node, the caller's position and orientation stay as
    // they were.
    if (m_animState.IsNull() || m_parent.IsNull())
        return;
    const Ogre::Camera* camera = m_parent->GetOgreCamera();
    Ogre::SceneManager* sceneManager = camera ? camera->getSceneManager() : nullptr;
    if (sceneManager)
    {
        Ogre::Animation* animation = sceneManager->getAnimation(m_animState->getAnimationName());
        // Asked first because getNodeTrack raises an exception for a handle the animation does not
        // have.
        if (animation->hasNodeTrack(m_trackHandle))
        {
            if (Ogre::Node* node = animation->getNodeTrack(m_trackHandle)->getAssociatedNode())
            {
                position = node->getPosition();
                orientation = node->getOrientation();
            }
        }
    }
    // Runs even if no node was found above.
    if (m_animationEnabled)
        m_animState->addTime(dt);
}
} // namespace Base
