// World geometry (terrain) and static geometry batches.
#include "OgreMaxScene.h"

#include "OgreMaxSceneCallback.h"
#include "OgreMaxUtilities.h"

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStaticGeometry.h>

#include <tinyxml.h>

namespace OgreMax
{
// Loads the two kinds of scenery that belong to the scene rather than to a node. Terrain goes
// directly to the scene manager as world geometry, and its user data is kept in the scene. Static
// geometry passes through three levels: the list, one batch, and each entity in the batch.
// Entities exist only briefly, as a source for the batch, which is built once they have all been
// added.
void OgreMaxScene::LoadTerrain(const TiXmlElement* objectElement)
{
    if ((loadOptions & LOAD_NO_TERRAIN) != 0)
        return;
    const std::string renderQueue = OgreMaxUtilities::GetStringAttribute(objectElement, "renderQueue");
    const std::string dataFile = OgreMaxUtilities::GetStringAttribute(objectElement, "dataFile");
    if (!dataFile.empty())
    {
        // The generic scene manager of the installed engine refuses world geometry; its exception ends the load.
        sceneManager->setWorldGeometry(dataFile);
        // Runs after the world geometry has been set, and only when the file names a queue, so the
        // engine's default otherwise remains.
        if (!renderQueue.empty())
            sceneManager->setWorldGeometryRenderQueue(OgreMaxUtilities::ParseRenderQueue(renderQueue));
    }
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
    {
        const std::string& tag = child->ValueStr();
        // Needs a scene node called "Terrain" to exist by now, since OGRE's getSceneNode throws
        // for an unknown name.
        if (tag == "rotation")
            sceneManager->getSceneNode("Terrain")->setOrientation(OgreMaxUtilities::LoadRotation(child));
        else if (tag == "userDataReference")
            OgreMaxUtilities::LoadUserDataReference(child, terrainExtraData.userDataReference);
        else if (tag == "userData")
            OgreMaxUtilities::GetChildText(child, terrainExtraData.userData);
    }
    // The observer is called even when no data file was given; dataFile is then empty.
    if (callback != nullptr)
        callback->CreatedTerrain(this, dataFile);
}

void OgreMaxScene::LoadStaticGeometries(const TiXmlElement* objectElement)
{
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
        if (child->ValueStr() == "staticGeometry")
            LoadStaticGeometry(child);
}

// Collects the settings and the entities element first, so that the order of the child elements in
// the file does not matter. The batch is then created, configured, filled and built in that order.
void OgreMaxScene::LoadStaticGeometry(const TiXmlElement* objectElement)
{
    // The object prefix lets one scene load twice side by side; Destroy removes the geometry.
    const std::string name = objectNamePrefix + OgreMaxUtilities::GetStringAttribute(objectElement, "name");
    const bool castShadows = OgreMaxUtilities::GetBoolAttribute(objectElement, "castShadows", true);
    const Types::ObjectVisibility visibility = OgreMaxUtilities::GetObjectVisibilityAttribute(objectElement, "visible");
    const std::string renderQueue = OgreMaxUtilities::GetStringAttribute(objectElement, "renderQueue");
    const float renderingDistance = OgreMaxUtilities::GetRealAttribute(objectElement, "renderingDistance", 0);

    Ogre::Vector3 origin = Ogre::Vector3::ZERO;
    // With regions this large, the engine splits a scene into very few of them unless the file
    // gives smaller dimensions.
    Ogre::Vector3 dimensions(1000000, 1000000, 1000000);
    const TiXmlElement* entities = nullptr;
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
    {
        const std::string& tag = child->ValueStr();
        if (tag == "origin")
            origin = OgreMaxUtilities::LoadXYZ(child);
        else if (tag == "dimensions")
            dimensions = OgreMaxUtilities::LoadXYZ(child);
        else if (tag == "entities")
            entities = child;
    }

    Ogre::StaticGeometry* geometry = sceneManager->createStaticGeometry(name);
    // Recorded right after creation, so that Destroy can still find the geometry if a later step,
    // such as a missing mesh, throws.
    staticGeometries.push_back(name);
    geometry->setCastShadows(castShadows);
    OgreMaxUtilities::SetObjectVisibility(geometry, visibility);
    geometry->setOrigin(origin);
    geometry->setRegionDimensions(dimensions);
    if (!renderQueue.empty())
        geometry->setRenderQueueGroup(OgreMaxUtilities::ParseRenderQueue(renderQueue));
    // Zero, the default, means in OGRE that the geometry is drawn at any distance.
    geometry->setRenderingDistance(renderingDistance);
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(entities, nullptr); child != nullptr;
         child = OgreMaxUtilities::IterateChildElements(entities, child))
        if (child->ValueStr() == "entity")
            LoadStaticGeometryEntity(child, geometry);
    // Adding entities only queues them; build produces the batches that are drawn. It therefore
    // has to come after the last entity and after origin and region size are set.
    geometry->build();
}

// Creates a temporary entity, lets the batch take its geometry with the given transform, and
// destroys it again. The entity is never attached to a scene node, so its placement comes only
// from the values passed to addEntity.
void OgreMaxScene::LoadStaticGeometryEntity(const TiXmlElement* objectElement, Ogre::StaticGeometry* geometry)
{
    // One fixed name is enough because each entity is destroyed before the next is created. Two
    // alive at once would clash, as OGRE requires unique entity names.
    static const std::string TEMP_ENTITY_NAME = "__staticGeometryEntity";
    const std::string meshFile = OgreMaxUtilities::GetStringAttribute(objectElement, "meshFile");
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion rotation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 scale = Ogre::Vector3::UNIT_SCALE;
    std::vector<Types::EntityParameters::Subentity> subentities;
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
    {
        const std::string& tag = child->ValueStr();
        if (tag == "position")
            position = OgreMaxUtilities::LoadXYZ(child);
        else if (tag == "rotation")
            rotation = OgreMaxUtilities::LoadRotation(child);
        else if (tag == "scale")
            scale = OgreMaxUtilities::LoadXYZ(child);
        else if (tag == "subentities")
            OgreMaxUtilities::LoadSubentities(child, subentities);
    }
    // An entity without a mesh file is skipped silently and the rest of the batch still loads.
    if (meshFile.empty())
        return;

    Ogre::Entity* entity = OgreMaxUtilities::CreateEntity(sceneManager, TEMP_ENTITY_NAME, meshFile, subentities);
    try
    {
        geometry->addEntity(entity, position, rotation, scale);
    }
    catch (...)
    {
        // Without this the entity would outlive the failure and keep the fixed name taken, so a
        // later load with this scene manager would fail on it. The exception is passed on
        // afterwards.
        sceneManager->destroyEntity(entity);
        throw;
    }
    sceneManager->destroyEntity(entity);
}
} // namespace OgreMax
