// Follows the derived (world) pose of a scene node.
#pragma once

#include "Base_Camera.h"

namespace Ogre
{
class Node;
}

namespace Base
{
class CameraBehaviorNode : public Camera::Behavior
{
public:
    explicit CameraBehaviorNode(Ogre::Node* node = nullptr) : m_node(node) {}
    ~CameraBehaviorNode() override {}

    void SetNode(Ogre::Node* node) { m_node = node; }
    Ogre::Node* GetNode() const { return &*m_node; }
    // Brings the node's transform up to date and writes its world pose.
    void Update(float dt, Ogre::Vector3& position, Ogre::Quaternion& orientation) override;

private:
    WeakPtr<Ogre::Node> m_node;
};
} // namespace Base
