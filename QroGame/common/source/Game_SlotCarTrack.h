// The slot-car track: the closed path the cars follow, built from the guide mesh of a scene
// node, and the four start points, the path points nearest to the cars' places in the scene.
// Main thread only.
#pragma once

#include "Base_VertexPath.h"

#include <string>

namespace Ogre
{
class SceneManager;
}

namespace Game
{
class SlotcarTrack
{
public:
    static constexpr unsigned int NUM_START_NODES = 4;

    // The path from the mesh of the first entity on the scene node `namePath` of the scene
    // manager (the services' when null), moved by the node's position; then the start points.
    explicit SlotcarTrack(const char* namePath, Ogre::SceneManager* sceneManager = nullptr);
    virtual ~SlotcarTrack() {}
    SlotcarTrack(const SlotcarTrack&) = delete;
    SlotcarTrack& operator=(const SlotcarTrack&) = delete;

    Base::VertexPath& GetTrack() { return m_trackPath; }
    // The start point of car `carIndex` (below 4).
    unsigned int GetStartNode(unsigned int carIndex) const;
    // True when `node` is one of the four start points.
    bool IsRoundNode(unsigned int node) const;

private:
    void InitStartNodes(Ogre::SceneManager* sceneManager);

    Base::VertexPath m_trackPath;
    unsigned int m_startNodes[NUM_START_NODES];
};
} // namespace Game
