/*
 * Copies a node's world pose; without a node the caller's values stay.
 */
#include "Base_CameraBehaviorNode.h"

#include "Sys_Debug.h"

#include "OgreNode.h"

namespace Base
{
void CameraBehaviorNode::Update(float, Ogre::Vector3& position, Ogre::Quaternion& orientation)
{
    SYS_ASSERT_TEXT(m_node, "m_node", "%s", "Invalid node!");
    if (m_node.IsNull())
        return;
    // Marks the derived transform stale, so the getters recompute it.
    m_node->needUpdate(false);
    position = m_node->_getDerivedPosition();
    orientation = m_node->_getDerivedOrientation();
}
} // namespace Base
