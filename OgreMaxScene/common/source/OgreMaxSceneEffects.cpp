// Particle systems, billboard sets with their billboards, and planes with their movable planes.
#include "OgreMaxScene.h"

#include "OgreMaxException.h"
#include "OgreMaxModel.h"
#include "OgreMaxSceneCallback.h"
#include "OgreMaxUtilities.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreMeshManager.h>
#include <OgreMovablePlane.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>

#include <tinyxml.h>

namespace OgreMax
{
// The attributes are read into a record before the engine object exists, so a value that fails to
// parse there leaves nothing behind. After creation the order is register, configure, read the
// children, attach, finish, notify. LoadBillboardSet below follows the same order, while LoadPlane
// has to read its children first.
void OgreMaxScene::LoadParticleSystem(const TiXmlElement* objectElement, const Types::MovableObjectOwner& owner)
{
    const std::string fullName = GetNewObjectName(objectElement, owner.node);
    Types::ParticleSystemParameters parameters;
    // Allocated up front because the child loop writes through this pointer. It is shared, so the
    // data can outlive the local record once FinishObject has registered it.
    parameters.extraData = std::make_shared<Types::ObjectExtraData>();
    ReadCommonObjectAttributes(objectElement, parameters);
    parameters.file = OgreMaxUtilities::GetStringAttribute(objectElement, "file");
    parameters.renderQueue =
        OgreMaxUtilities::ParseRenderQueue(OgreMaxUtilities::GetStringAttribute(objectElement, "renderQueue"));
    // Zero means no distance limit to the engine, so an element without the attribute is drawn
    // however far away the camera is.
    parameters.renderingDistance = OgreMaxUtilities::GetRealAttribute(objectElement, "renderingDistance", 0);

    // The "file" value is passed as the name of a particle template, not opened as a file here.
    // The engine throws if no such template has been loaded or if the object name is already
    // taken, and in both cases nothing has been registered yet.
    Ogre::ParticleSystem* particleSystem = sceneManager->createParticleSystem(fullName, parameters.file);
    // Must come straight after creation: the settings and child elements that follow can still
    // throw, and Destroy finds the object through this record.
    RegisterObject(fullName, particleSystem);
    ApplyCommonObjectAttributes(particleSystem, parameters);
    particleSystem->setRenderQueueGroup(parameters.renderQueue);
    particleSystem->setRenderingDistance(parameters.renderingDistance);
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
        LoadObjectExtraDataChild(child, *parameters.extraData);

    // Attached only after the children have been read, so a failure among them leaves a registered
    // object that hangs on no node.
    owner.Attach(particleSystem);
    FinishObject(particleSystem, parameters.extraData);
    if (callback != nullptr)
        callback->CreatedParticleSystem(this, particleSystem);
}

// Settings of the whole set are applied before the child loop, because that loop creates the
// billboards inside the set and they draw on its pool.
void OgreMaxScene::LoadBillboardSet(const TiXmlElement* objectElement, const Types::MovableObjectOwner& owner)
{
    const std::string fullName = GetNewObjectName(objectElement, owner.node);
    Types::BillboardSetParameters parameters;
    parameters.extraData = std::make_shared<Types::ObjectExtraData>();
    ReadCommonObjectAttributes(objectElement, parameters);
    parameters.material = OgreMaxUtilities::GetStringAttribute(objectElement, "material");
    // Width and height are the size of those billboards that carry no dimensions of their own.
    parameters.width = OgreMaxUtilities::GetRealAttribute(objectElement, "width", 10);
    parameters.height = OgreMaxUtilities::GetRealAttribute(objectElement, "height", 10);
    parameters.billboardType =
        OgreMaxUtilities::ParseBillboardType(OgreMaxUtilities::GetStringAttribute(objectElement, "type", "point"));
    parameters.origin = OgreMaxUtilities::ParseBillboardOrigin(
        OgreMaxUtilities::GetStringAttribute(objectElement, "origin", "center"));
    parameters.rotationType = OgreMaxUtilities::ParseBillboardRotationType(
        OgreMaxUtilities::GetStringAttribute(objectElement, "rotationType", "vertex"));
    // Zero stands for "not given" and leaves the size chosen at creation; see the test further
    // down.
    parameters.poolSize = OgreMaxUtilities::GetUIntAttribute(objectElement, "poolSize", 0);
    parameters.autoExtendPool = OgreMaxUtilities::GetBoolAttribute(objectElement, "autoExtendPool", true);
    parameters.cullIndividual = OgreMaxUtilities::GetBoolAttribute(objectElement, "cullIndividual", false);
    parameters.sort = OgreMaxUtilities::GetBoolAttribute(objectElement, "sort", false);
    parameters.accurateFacing = OgreMaxUtilities::GetBoolAttribute(objectElement, "accurateFacing", false);
    parameters.renderQueue =
        OgreMaxUtilities::ParseRenderQueue(OgreMaxUtilities::GetStringAttribute(objectElement, "renderQueue"));
    parameters.renderingDistance = OgreMaxUtilities::GetRealAttribute(objectElement, "renderingDistance", 0);

    // The set starts with room for 20 billboards. With automatic extension on, the engine doubles
    // a full pool, so the 21st billboard raises it to 40; with it off, the engine creates no
    // further billboard once the pool is used up.
    Ogre::BillboardSet* billboardSet = sceneManager->createBillboardSet(fullName, 20);
    RegisterObject(fullName, billboardSet);
    ApplyCommonObjectAttributes(billboardSet, parameters);
    billboardSet->setRenderQueueGroup(parameters.renderQueue);
    billboardSet->setRenderingDistance(parameters.renderingDistance);
    // The engine refuses an empty material name; a set without one keeps the engine's default material.
    if (!parameters.material.empty())
        billboardSet->setMaterialName(parameters.material, defaultResourceGroupName);
    billboardSet->setDefaultWidth(parameters.width);
    billboardSet->setDefaultHeight(parameters.height);
    billboardSet->setBillboardType(parameters.billboardType);
    billboardSet->setBillboardOrigin(parameters.origin);
    billboardSet->setBillboardRotationType(parameters.rotationType);
    // The engine only grows a pool: a value of 64 gives 64 places, while 5 leaves the initial 20.
    // Doing this before the children are read spares repeated growth and, without automatic
    // extension, decides how many billboards fit.
    if (parameters.poolSize != 0)
        billboardSet->setPoolSize(parameters.poolSize);
    billboardSet->setAutoextend(parameters.autoExtendPool);
    billboardSet->setCullIndividually(parameters.cullIndividual);
    billboardSet->setSortingEnabled(parameters.sort);
    billboardSet->setUseAccurateFacing(parameters.accurateFacing);

    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
    {
        // Billboards and the two common vectors take effect as they are met, whereas custom
        // parameters are collected and applied after the loop. The result of the last branch is
        // ignored, so an unknown element is skipped without an error.
        const std::string& tag = child->ValueStr();
        if (tag == "billboard")
            LoadBillboard(child, billboardSet);
        else if (tag == "commonDirection")
            billboardSet->setCommonDirection(OgreMaxUtilities::LoadXYZ(child));
        else if (tag == "commonUpVector")
            billboardSet->setCommonUpVector(OgreMaxUtilities::LoadXYZ(child));
        else if (tag == "customParameters")
            OgreMaxUtilities::LoadCustomParameters(child, parameters.customParameters);
        else
            LoadObjectExtraDataChild(child, *parameters.extraData);
    }
    // A billboard set is both a movable object and a renderable; the cast selects the renderable
    // side, which holds the custom shader parameters.
    OgreMaxUtilities::SetCustomParameters(static_cast<Ogre::Renderable*>(billboardSet), parameters.customParameters);

    owner.Attach(billboardSet);
    FinishObject(billboardSet, parameters.extraData);
    if (callback != nullptr)
        callback->CreatedBillboardSet(this, billboardSet);
}

// Reading and creation are both delegated to OgreMaxModel, so a change to its billboard functions
// also changes billboards in scenes. The record is only needed for the duration of the call.
void OgreMaxScene::LoadBillboard(const TiXmlElement* objectElement, Ogre::BillboardSet* billboardSet)
{
    Types::BillboardSetParameters::Billboard parameters;
    OgreMaxModel::LoadBillboard(objectElement, parameters);
    OgreMaxModel::CreateBillboard(billboardSet, parameters);
}

// Builds a plane as a generated mesh plus an entity showing it, and optionally a movable plane for
// calculations. The children are read before anything is created, since the mesh needs the normal
// and up vector. From the callback on, only the record counts, not the element's attributes.
void OgreMaxScene::LoadPlane(const TiXmlElement* objectElement, const Types::MovableObjectOwner& owner)
{
    const std::string fullName = GetNewObjectName(objectElement, owner.node);
    Types::PlaneParameters parameters;
    parameters.extraData = std::make_shared<Types::ObjectExtraData>();
    ReadCommonObjectAttributes(objectElement, parameters);
    // Entity and mesh may share a name because the engine keeps them in separate collections. The
    // callback can change either one; the movable plane's name follows planeName.
    parameters.name = fullName;
    parameters.planeName = fullName;
    parameters.distance = OgreMaxUtilities::GetRealAttribute(objectElement, "distance", 0);
    parameters.width = OgreMaxUtilities::GetRealAttribute(objectElement, "width", 10);
    parameters.height = OgreMaxUtilities::GetRealAttribute(objectElement, "height", 10);
    // Segments subdivide the mesh: 1 by 1 gives 4 vertices and 2 triangles, 4 by 2 gives 5 * 3 =
    // 15 vertices and 4 * 2 * 2 = 16 triangles.
    parameters.xSegments = OgreMaxUtilities::GetIntAttribute(objectElement, "xSegments", 1);
    parameters.ySegments = OgreMaxUtilities::GetIntAttribute(objectElement, "ySegments", 1);
    parameters.numTexCoordSets = OgreMaxUtilities::GetIntAttribute(objectElement, "numTexCoordSets", 1);
    parameters.uTile = OgreMaxUtilities::GetRealAttribute(objectElement, "uTile", 1);
    parameters.vTile = OgreMaxUtilities::GetRealAttribute(objectElement, "vTile", 1);
    parameters.material = OgreMaxUtilities::GetStringAttribute(objectElement, "material");
    parameters.normals = OgreMaxUtilities::GetBoolAttribute(objectElement, "normals", true);
    parameters.createMovablePlane = OgreMaxUtilities::GetBoolAttribute(objectElement, "movablePlane", true);
    parameters.castShadows = OgreMaxUtilities::GetBoolAttribute(objectElement, "castShadows", true);
    parameters.renderQueue =
        OgreMaxUtilities::ParseRenderQueue(OgreMaxUtilities::GetStringAttribute(objectElement, "renderQueue"));
    parameters.renderingDistance = OgreMaxUtilities::GetRealAttribute(objectElement, "renderingDistance", 0);
    // Kept with the extra data instead of being set on the entity, because in the engine receiving
    // shadows is a property of the material; casting them is set on the entity below.
    parameters.extraData->receiveShadows = OgreMaxUtilities::GetBoolAttribute(objectElement, "receiveShadows", true);
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
    {
        const std::string& tag = child->ValueStr();
        if (tag == "normal")
            parameters.normal = OgreMaxUtilities::LoadXYZ(child);
        else if (tag == "upVector")
            parameters.upVector = OgreMaxUtilities::LoadXYZ(child);
        else if (tag == "vertexBuffer")
            OgreMaxUtilities::LoadBufferUsage(child, parameters.vertexBufferUsage, parameters.vertexBufferShadowed);
        else if (tag == "indexBuffer")
            OgreMaxUtilities::LoadBufferUsage(child, parameters.indexBufferUsage, parameters.indexBufferShadowed);
        else if (tag == "customParameters")
            OgreMaxUtilities::LoadCustomParameters(child, parameters.customParameters);
        else
            LoadObjectExtraDataChild(child, *parameters.extraData);
    }
    // Filled in before the callback so that an observer can redirect the group, which then applies
    // to the mesh, the entity lookup and the material alike. The normal is checked after the
    // callback, so an observer may also supply a missing one.
    parameters.resourceGroupName = defaultResourceGroupName;

    if (callback != nullptr)
        callback->LoadingPlane(this, parameters);

    // The installed engine cannot build a plane mesh without a normal.
    if (parameters.normal.isZeroLength())
        OGREMAX_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "Plane '" + parameters.name + "' has no normal",
                       "OgreMaxScene::LoadPlane");

    // The constructor negates the distance: normal (0, 1, 0) with distance 5 stores d = -5, which
    // is the plane y = 5 in the owner's space.
    const Ogre::Plane plane(parameters.normal, parameters.distance);
    Ogre::MovablePlane* movablePlane = nullptr;
    if (parameters.createMovablePlane)
    {
        const std::string movablePlaneName = parameters.planeName + "_movable";
        // A name already in the map keeps its existing plane. The local pointer then stays null,
        // so nothing is attached a second time and the recorded pointer is not overwritten.
        if (movablePlanes.count(movablePlaneName) == 0)
        {
            movablePlane = new Ogre::MovablePlane(movablePlaneName);
            movablePlanes[movablePlaneName] = movablePlane;
            // The same plane as the mesh's: d is minus the distance, as the engine's planes store it.
            *static_cast<Ogre::Plane*>(movablePlane) = plane;
        }
    }

    // The engine throws when the up vector is parallel to the normal, as it could not orient the
    // mesh, or when the mesh name is already used in the group.
    Ogre::MeshManager::getSingleton().createPlane(
        parameters.planeName, parameters.resourceGroupName, plane, parameters.width, parameters.height,
        parameters.xSegments, parameters.ySegments, parameters.normals,
        static_cast<unsigned short>(parameters.numTexCoordSets), parameters.uTile, parameters.vTile,
        parameters.upVector, parameters.vertexBufferUsage, parameters.indexBufferUsage,
        parameters.vertexBufferShadowed, parameters.indexBufferShadowed);
    // Recorded before the entity is created, so the mesh can still be removed if that step throws.
    // The group is kept because the name alone may not identify the mesh.
    createdMeshes.emplace_back(parameters.planeName, parameters.resourceGroupName);

    // Finds the mesh just built by name and group, so it has to follow createPlane.
    Ogre::Entity* entity = sceneManager->createEntity(parameters.name, parameters.planeName,
                                                      parameters.resourceGroupName);
    RegisterObject(parameters.name, entity);
    ApplyCommonObjectAttributes(entity, parameters);
    entity->setCastShadows(parameters.castShadows);
    entity->setRenderQueueGroup(parameters.renderQueue);
    entity->setRenderingDistance(parameters.renderingDistance);
    OgreMaxUtilities::SetCustomParameters(entity, parameters.customParameters);
    if (!parameters.material.empty())
        entity->setMaterialName(parameters.material, parameters.resourceGroupName);

    parameters.extraData->object = entity;
    owner.Attach(entity);
    // Sharing the owner makes the movable plane follow the same transform as the visible one. The
    // pointer is null when the option is off or the name was already recorded.
    if (movablePlane != nullptr)
        owner.Attach(movablePlane);
    HandleNewObjectExtraData(parameters.extraData);
    // The plane passed here is a local value in the owner's space; an observer that needs it later
    // has to copy it.
    if (callback != nullptr)
        callback->CreatedPlane(this, plane, entity);
}
} // namespace OgreMax
