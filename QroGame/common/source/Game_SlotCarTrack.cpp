/*
 * Builds the cars' path from a scene node's mesh and answers which path points are starts. The
 * constructor does the work in a fixed order: find the entity, load the path, then look up the
 * starts on it. Afterwards the queries only read the start indices stored then.
 */
#include "Game_SlotCarTrack.h"

#include "Game_MiniGameServices.h"

#include "Sys_Debug.h"

#include "OgreEntity.h"
#include "OgreException.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <cstdio>

namespace Game
{
SlotcarTrack::SlotcarTrack(const char* namePath, Ogre::SceneManager* sceneManager) : m_startNodes()
{
    if (!sceneManager)
        sceneManager = MiniGameServices::Get().GetSceneManager();
    Ogre::SceneNode* node = sceneManager->getSceneNode(namePath);
    Ogre::Entity* entity = node->numAttachedObjects() > 0 ? dynamic_cast<Ogre::Entity*>(node->getAttachedObject(0))
                                                          : nullptr;
    // A bare node and a first object that is not an entity both give null and end here.
    if (!entity)
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND, std::string("NO ENTITY FOUND: ") + namePath,
                    "Game::SlotcarTrack");
    if (!entity->getMesh())
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND, std::string("INVALID MESH: ") + namePath,
                    "Game::SlotcarTrack");
    m_trackPath.Load(namePath, entity->getMesh(), node->getPosition());
    InitStartNodes(sceneManager);
}

void SlotcarTrack::InitStartNodes(Ogre::SceneManager* sceneManager)
{
    // Scene names count from 1, the array from 0: miniflitzer_auto_player_1 fills entry 0.
    for (unsigned int n = 1; n <= NUM_START_NODES; ++n)
    {
        char name[64];
        std::snprintf(name, sizeof name, "miniflitzer_auto_player_%u", n);
        m_startNodes[n - 1] = static_cast<unsigned int>(
            m_trackPath.GetNearestIndex(sceneManager->getSceneNode(name)->getPosition()));
    }
}

unsigned int SlotcarTrack::GetStartNode(unsigned int carIndex) const
{
    SYS_ASSERT_TEXT(carIndex < NUM_START_NODES, "_carIndex < 4", "INVALID INDEX");
    // Should the assertion let a bad index through, the first start stands in, so nothing reads
    // past the array.
    return m_startNodes[carIndex < NUM_START_NODES ? carIndex : 0];
}

bool SlotcarTrack::IsRoundNode(unsigned int node) const
{
    for (unsigned int start : m_startNodes)
    {
        if (start == node)
            return true;
    }
    return false;
}
} // namespace Game
