// Movable objects (entities, lights, cameras, bone attachments), external items, resource
// locations and flag aliases.
#include "OgreMaxScene.h"

#include "OgreMaxException.h"
#include "OgreMaxSceneCallback.h"
#include "OgreMaxUtilities.h"
#include "OgreWiiEngineLock.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreLogManager.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>
#include <OgreSubEntity.h>

#include <tinyxml.h>

// The installed engine marks the object-space light and camera transforms deprecated; scene files still set
// them.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace OgreMax
{
// Turns object elements into Ogre entities, lights and cameras, and reads external items, resource
// locations and flag aliases into the scene's own lists. An object loader reads these shared
// attributes, creates and registers the object, applies the attributes, attaches it to its owner,
// hands over its extra data and then tells the callback. The caller must allocate
// parameters.extraData first, because the id is written through it. Entities can carry further
// objects on their bones, which leads back into the same loaders. Resource locations are gathered
// in a set first and given to the engine in a separate commit.
void OgreMaxScene::ReadCommonObjectAttributes(const TiXmlElement* objectElement,
                                              Types::ObjectParameters& parameters)
{
    parameters.name = OgreMaxUtilities::GetStringAttribute(objectElement, "name");
    parameters.queryFlags = OgreMaxUtilities::GetUIntAttribute(objectElement, "queryFlags", 0);
    parameters.visibilityFlags = OgreMaxUtilities::GetUIntAttribute(objectElement, "visibilityFlags", 0);
    parameters.visibility = OgreMaxUtilities::GetObjectVisibilityAttribute(objectElement, "visible");
    parameters.extraData->id = OgreMaxUtilities::GetStringAttribute(objectElement, "id");
}

// Second half of ReadCommonObjectAttributes, run once the engine object exists. A flag value of 0
// in the file reads the same as a missing attribute, so a scene cannot clear an object's flags
// this way: queryFlags="0" leaves the engine's default in place.
void OgreMaxScene::ApplyCommonObjectAttributes(Ogre::MovableObject* object, const Types::ObjectParameters& parameters)
{
    // 0 means that no flags were given: the engine's defaults stay.
    if (parameters.queryFlags != 0)
        object->setQueryFlags(parameters.queryFlags);
    if (parameters.visibilityFlags != 0)
        object->setVisibilityFlags(parameters.visibilityFlags);
    // Visibility is set in every case, unlike the two flag masks, and separately from them.
    OgreMaxUtilities::SetObjectVisibility(object, parameters.visibility);
}

// Takes the child elements that entities, lights and cameras have in common. Those loaders call it
// last, for tags they do not know themselves. The result says whether the tag was used; an unknown
// tag returns false and leaves the extra data unchanged.
bool OgreMaxScene::LoadObjectExtraDataChild(const TiXmlElement* childElement,
                                            Types::ObjectExtraData& extraData)
{
    const std::string& tag = childElement->ValueStr();
    if (tag == "userDataReference")
        OgreMaxUtilities::LoadUserDataReference(childElement, extraData.userDataReference);
    else if (tag == "userData")
        OgreMaxUtilities::GetChildText(childElement, extraData.userData);
    else if (tag == "noteTracks")
    {
        // The list is made only when the element is present, so objects without note tracks carry
        // none. A second noteTracks element would replace the first list instead of adding to it.
        extraData.noteTracks = std::make_shared<Types::NoteTracks>();
        OgreMaxUtilities::LoadNoteTracks(childElement, *extraData.noteTracks);
    }
    else
        return false;
    return true;
}

// Files the object under its full name, as given by GetNewObjectName. A second object registered
// under the same name takes over the entry.
void OgreMaxScene::RegisterObject(const std::string& fullName, Ogre::MovableObject* object)
{
    loadedObjects[fullName] = object;
}

// Last step before the created callback. The object pointer is filled in before the record is
// handed on, and the loaders call this after reading the child elements, so user data and note
// tracks are complete by then.
void OgreMaxScene::FinishObject(Ogre::MovableObject* object, const Types::ObjectExtraDataPtr& extraData)
{
    extraData->object = object;
    HandleNewObjectExtraData(extraData);
}

// Loads in two phases: attributes and children go into a parameters structure first, then the mesh
// and entity are made from it. The mesh load needs the buffer settings, and those come from child
// elements, so the entity cannot be created before the loop has ended.
void OgreMaxScene::LoadEntity(const TiXmlElement* objectElement, const Types::MovableObjectOwner& owner)
{
    const std::string fullName = GetNewObjectName(objectElement, owner.node);
    Types::EntityParameters parameters;
    // Must come before ReadCommonObjectAttributes, which writes the id into it.
    parameters.extraData = std::make_shared<Types::ObjectExtraData>();
    ReadCommonObjectAttributes(objectElement, parameters);
    parameters.meshFile = OgreMaxUtilities::GetStringAttribute(objectElement, "meshFile");
    parameters.materialFile = OgreMaxUtilities::GetStringAttribute(objectElement, "materialFile");
    parameters.castShadows = OgreMaxUtilities::GetBoolAttribute(objectElement, "castShadows", true);
    parameters.renderQueue = OgreMaxUtilities::ParseRenderQueue(
        OgreMaxUtilities::GetStringAttribute(objectElement, "renderQueue"));
    parameters.renderingDistance = OgreMaxUtilities::GetRealAttribute(objectElement, "renderingDistance", 0);
    // Ogre sets shadow receiving on materials, not on entities, so the wish is kept with the extra
    // data instead of being applied to the entity.
    parameters.extraData->receiveShadows =
        OgreMaxUtilities::GetBoolAttribute(objectElement, "receiveShadows", true);

    // Only remembered during the loop, because attachments need an entity to hang on and none
    // exists yet. If the element occurs twice, the later one is used.
    const TiXmlElement* boneAttachments = nullptr;
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
    {
        const std::string& tag = child->ValueStr();
        if (tag == "vertexBuffer")
            OgreMaxUtilities::LoadBufferUsage(child, parameters.vertexBufferUsage,
                                              parameters.vertexBufferShadowed);
        else if (tag == "indexBuffer")
            OgreMaxUtilities::LoadBufferUsage(child, parameters.indexBufferUsage,
                                              parameters.indexBufferShadowed);
        else if (tag == "customParameters")
            OgreMaxUtilities::LoadCustomParameters(child, parameters.customParameters);
        else if (tag == "subentities")
            OgreMaxUtilities::LoadSubentities(child, parameters.subentities);
        else if (tag == "boneAttachments")
            boneAttachments = child;
        else
            LoadObjectExtraDataChild(child, *parameters.extraData);
    }
    parameters.resourceGroupName = defaultResourceGroupName;

    // Comes after the parameters are complete, default resource group included, and before the
    // mesh is looked up, so the callback is told of the entity while nothing has been created for
    // it.
    if (callback != nullptr)
        callback->LoadingEntity(this, parameters);

    // Resource groups are strict in the installed engine: a mesh whose file lives in another
    // group is loaded from that group.
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    const std::string group =
        OgreMaxUtilities::FindResourceGroup(parameters.meshFile, parameters.resourceGroupName);
    // Has to be asked before the load, which itself makes the resource known. With two entities
    // sharing one mesh file, the first finds it unknown and reports CreatedMesh, while the second
    // finds it and stays silent.
    const bool meshKnown = meshes.resourceExists(parameters.meshFile, group);
    // Buffer usage and shadowing take effect when the mesh is really loaded. A mesh that is
    // already in memory is returned as it is, so a later entity's buffer settings do not change
    // it.
    Ogre::MeshPtr mesh =
        meshes.load(parameters.meshFile, group, parameters.vertexBufferUsage, parameters.indexBufferUsage,
                    parameters.vertexBufferShadowed, parameters.indexBufferShadowed);
    if (!meshKnown && callback != nullptr)
        callback->CreatedMesh(this, mesh.get());

    Ogre::Entity* entity = sceneManager->createEntity(fullName, mesh);
    RegisterObject(fullName, entity);
    ApplyCommonObjectAttributes(entity, parameters);
    entity->setCastShadows(parameters.castShadows);
    entity->setRenderQueueGroup(parameters.renderQueue);
    entity->setRenderingDistance(parameters.renderingDistance);
    OgreMaxUtilities::SetCustomParameters(entity, parameters.customParameters);
    // Must stay before the sub-entity loop: naming a material on the entity sets it on every
    // sub-entity, and would wipe out the individual choices made below if it came later.
    if (!parameters.materialFile.empty())
        entity->setMaterialName(parameters.materialFile);
    // Limits the loop to what both sides have. With three sub-entities in the mesh and two entries
    // in the file, the third keeps the material it has; surplus entries in the file are ignored.
    const size_t subentityCount = std::min(entity->getNumSubEntities(), parameters.subentities.size());
    for (size_t i = 0; i < subentityCount; ++i)
    {
        // An empty entry keeps the mesh's own material.
        if (!parameters.subentities[i].materialName.empty())
            entity->getSubEntity(i)->setMaterialName(parameters.subentities[i].materialName);
    }

    // The entity gets its place in the scene first, and then the objects on its bones are loaded.
    // Those objects run through their own loaders completely, so their created callbacks come
    // before the one for this entity.
    owner.Attach(entity);
    if (boneAttachments != nullptr)
        LoadBoneAttachments(boneAttachments, entity);
    FinishObject(entity, parameters.extraData);
    if (callback != nullptr)
        callback->CreatedEntity(this, entity);
}

// Creates the light first and lets the child elements set it directly, instead of gathering them
// in the parameters as LoadEntity does. This works because a light needs nothing from its children
// in order to be created.
void OgreMaxScene::LoadLight(const TiXmlElement* objectElement, const Types::MovableObjectOwner& owner)
{
    // The option skips only lights whose owner has no node; a light under a scene node is created
    // regardless. Returning here also leaves LOAD_DEFAULT_LIGHTING untouched, since a skipped
    // light lights nothing.
    if (owner.node == nullptr && (loadOptions & LOAD_NO_SCENE_LIGHTS) != 0)
        return;

    const std::string fullName = GetNewObjectName(objectElement, owner.node);
    Types::LightParameters parameters;
    parameters.extraData = std::make_shared<Types::ObjectExtraData>();
    ReadCommonObjectAttributes(objectElement, parameters);
    parameters.lightType = OgreMaxUtilities::ParseLightType(
        OgreMaxUtilities::GetStringAttribute(objectElement, "type", "point"));
    parameters.castShadows = OgreMaxUtilities::GetBoolAttribute(objectElement, "castShadows", true);
    parameters.power = OgreMaxUtilities::GetRealAttribute(objectElement, "power", 1);

    // Light creation holds the engine lock throughout, callbacks included.
    Ogre::Wii::EngineLock::Scope lock;
    Ogre::Light* light = sceneManager->createLight(fullName);
    RegisterObject(fullName, light);
    ApplyCommonObjectAttributes(light, parameters);
    // The type must be set before the children are read, because LoadLightRange checks it and
    // ignores its element for anything but a spotlight.
    light->setType(parameters.lightType);
    light->setCastShadows(parameters.castShadows);
    light->setPowerScale(parameters.power);

    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
    {
        const std::string& tag = child->ValueStr();
        if (tag == "colourDiffuse")
            light->setDiffuseColour(OgreMaxUtilities::LoadColor(child));
        else if (tag == "colourSpecular")
            light->setSpecularColour(OgreMaxUtilities::LoadColor(child));
        else if (tag == "lightRange")
            LoadLightRange(child, light);
        else if (tag == "lightAttenuation")
            LoadLightAttenuation(child, light);
        else if (tag == "position")
            light->setPosition(OgreMaxUtilities::LoadXYZ(child));
        else if (tag == "normal")
            light->setDirection(OgreMaxUtilities::LoadXYZ(child));
        else
            LoadObjectExtraDataChild(child, *parameters.extraData);
    }

    // Position and direction are set on the light itself by now, so they act relative to the owner
    // it is attached to.
    owner.Attach(light);
    FinishObject(light, parameters.extraData);
    if (callback != nullptr)
        callback->CreatedLight(this, light);
    // Once the scene has created a light of its own, default lighting is no longer asked for. The
    // bit is cleared in the member, so it stays off for whatever reads the options afterwards.
    loadOptions &= ~LOAD_DEFAULT_LIGHTING;
}

// Cone angles and falloff have a meaning for spotlights alone, so other light types return at
// once. The attributes are read as text to tell a missing one, which keeps the light's present
// value, from one that is 0.
void OgreMaxScene::LoadLightRange(const TiXmlElement* objectElement, Ogre::Light* light)
{
    if (light->getType() != Ogre::Light::LT_SPOTLIGHT)
        return;
    const std::string inner = OgreMaxUtilities::GetStringAttribute(objectElement, "inner");
    const std::string outer = OgreMaxUtilities::GetStringAttribute(objectElement, "outer");
    const std::string falloff = OgreMaxUtilities::GetStringAttribute(objectElement, "falloff");
    // Angles are taken as radians: an inner value of 0.7854 is a cone of about 45 degrees.
    if (!inner.empty())
        light->setSpotlightInnerAngle(Ogre::Radian(Ogre::StringConverter::parseReal(inner)));
    if (!outer.empty())
        light->setSpotlightOuterAngle(Ogre::Radian(Ogre::StringConverter::parseReal(outer)));
    if (!falloff.empty())
        light->setSpotlightFalloff(Ogre::StringConverter::parseReal(falloff));
}

// Each missing attribute falls back to the light's present value, so an element may name just one
// of them. With range="50" alone, the range becomes 50 and the constant, linear and quadric terms
// are written back unchanged. The fallbacks are needed because Ogre's setter takes the four values
// together.
void OgreMaxScene::LoadLightAttenuation(const TiXmlElement* objectElement, Ogre::Light* light)
{
    const float range =
        OgreMaxUtilities::GetRealAttribute(objectElement, "range", light->getAttenuationRange());
    const float constant =
        OgreMaxUtilities::GetRealAttribute(objectElement, "constant", light->getAttenuationConstant());
    const float linear =
        OgreMaxUtilities::GetRealAttribute(objectElement, "linear", light->getAttenuationLinear());
    const float quadric =
        OgreMaxUtilities::GetRealAttribute(objectElement, "quadric", light->getAttenuationQuadric());
    light->setAttenuation(range, constant, linear, quadric);
}

// Follows the pattern of LoadLight: create, register, apply the attributes, let the children
// adjust the camera, then attach and report it.
void OgreMaxScene::LoadCamera(const TiXmlElement* objectElement, const Types::MovableObjectOwner& owner)
{
    // As with lights, the option leaves out only cameras whose owner has no node.
    if (owner.node == nullptr && (loadOptions & LOAD_NO_SCENE_CAMERAS) != 0)
        return;

    const std::string fullName = GetNewObjectName(objectElement, owner.node);
    Types::CameraParameters parameters;
    parameters.extraData = std::make_shared<Types::ObjectExtraData>();
    ReadCommonObjectAttributes(objectElement, parameters);
    // The vertical field of view in radians. Without the attribute it is half of pi, which is 90
    // degrees.
    parameters.fov =
        Ogre::Radian(OgreMaxUtilities::GetRealAttribute(objectElement, "fov", Ogre::Math::HALF_PI));
    parameters.aspectRatio = OgreMaxUtilities::GetRealAttribute(objectElement, "aspectRatio", 1.33f);
    parameters.projectionType = OgreMaxUtilities::ParseProjectionType(
        OgreMaxUtilities::GetStringAttribute(objectElement, "type", "perspective"));

    Ogre::Camera* camera = sceneManager->createCamera(fullName);
    RegisterObject(fullName, camera);
    ApplyCommonObjectAttributes(camera, parameters);
    camera->setFOVy(parameters.fov);
    camera->setAspectRatio(parameters.aspectRatio);
    camera->setProjectionType(parameters.projectionType);

    // The rotation and normal elements both set the camera's orientation, so when a file holds
    // both, the later one decides. Look and track targets are stored with the camera and a null
    // node, and do not turn it here.
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
    {
        const std::string& tag = child->ValueStr();
        if (tag == "clipping")
        {
            float nearClip, farClip;
            OgreMaxUtilities::LoadClipping(child, nearClip, farClip);
            // Both distances come from the one clipping element; a camera without it keeps Ogre's
            // own clip distances.
            camera->setNearClipDistance(nearClip);
            camera->setFarClipDistance(farClip);
        }
        else if (tag == "position")
            camera->setPosition(OgreMaxUtilities::LoadXYZ(child));
        else if (tag == "rotation")
            camera->setOrientation(OgreMaxUtilities::LoadRotation(child));
        else if (tag == "normal")
            camera->setDirection(OgreMaxUtilities::LoadXYZ(child));
        else if (tag == "lookTarget")
            LoadLookTarget(child, nullptr, camera);
        else if (tag == "trackTarget")
            LoadTrackTarget(child, nullptr, camera);
        else
            LoadObjectExtraDataChild(child, *parameters.extraData);
    }

    owner.Attach(camera);
    FinishObject(camera, parameters.extraData);
    if (callback != nullptr)
        callback->CreatedCamera(this, camera);
}

// Does not look at tag names: every child element is taken as one attachment.
void OgreMaxScene::LoadBoneAttachments(const TiXmlElement* objectElement, Ogre::Entity* entity)
{
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
        LoadBoneAttachment(child, entity);
}

// Loads the objects that hang on one bone. The owner describes the bone and the offset from it,
// and the usual object loaders receive it in place of a scene node. An entity loaded here may have
// bone attachments itself, so the recursion goes as deep as the file does.
void OgreMaxScene::LoadBoneAttachment(const TiXmlElement* objectElement, Ogre::Entity* entity)
{
    // Starts with no offset, no rotation and unit scale, which remain in force for transform
    // elements the file leaves out.
    Types::MovableObjectOwner owner(entity, "", Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_SCALE,
                                    Ogre::Quaternion::IDENTITY);
    const std::string name = OgreMaxUtilities::GetStringAttribute(objectElement, "name");
    owner.boneName = OgreMaxUtilities::GetStringAttribute(objectElement, "bone");

    bool attached = false;
    // Children act in file order, and an object is loaded with the transform read up to that
    // point. For a scale of (2,2,2) to reach an entity, the scale element has to stand before the
    // entity element.
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
    {
        const std::string& tag = child->ValueStr();
        if (tag == "position")
            owner.attachPosition = OgreMaxUtilities::LoadXYZ(child);
        else if (tag == "rotation")
            owner.attachRotation = OgreMaxUtilities::LoadRotation(child);
        else if (tag == "scale")
            owner.attachScale = OgreMaxUtilities::LoadXYZ(child);
        else if (tag == "entity")
            LoadEntity(child, owner), attached = true;
        else if (tag == "light")
            LoadLight(child, owner), attached = true;
        else if (tag == "camera")
            LoadCamera(child, owner), attached = true;
        else if (tag == "particleSystem")
            LoadParticleSystem(child, owner), attached = true;
        else if (tag == "billboardSet")
            LoadBillboardSet(child, owner), attached = true;
        else if (tag == "plane")
            LoadPlane(child, owner), attached = true;
    }
    // Without an object child nothing has used the owner yet, so the attachment is handed over by
    // its name alone. This is the only use of the attachment's name.
    if (!attached)
        owner.AttachEmpty(name);
}

// Records an item that the scene describes but does not build: no engine object is created here.
void OgreMaxScene::LoadExternalItem(const TiXmlElement* objectElement)
{
    Types::ExternalItem item;
    item.name = OgreMaxUtilities::GetStringAttribute(objectElement, "name");
    item.type = OgreMaxUtilities::GetStringAttribute(objectElement, "type");
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
    {
        const std::string& tag = child->ValueStr();
        if (tag == "file")
            item.file = OgreMaxUtilities::GetStringAttribute(child, "name");
        else if (tag == "position")
            item.position = OgreMaxUtilities::LoadXYZ(child);
        else if (tag == "rotation")
            item.rotation = OgreMaxUtilities::LoadRotation(child);
        else if (tag == "scale")
            item.scale = OgreMaxUtilities::LoadXYZ(child);
        else if (tag == "boundingVolume")
            OgreMaxUtilities::LoadBoundingVolume(child, item.boundingVolume);
        else if (tag == "userDataReference")
            OgreMaxUtilities::LoadUserDataReference(child, item.userDataReference);
        else if (tag == "userData")
            OgreMaxUtilities::GetChildText(child, item.userData);
        else if (tag == "noteTracks")
            OgreMaxUtilities::LoadNoteTracks(child, item.noteTracks);
    }
    // The callback runs before the discard option is checked. An application can therefore handle
    // items as they arrive and set LOAD_DISCARD_EXTERNAL_ITEMS to keep the scene from storing
    // them. Progress advances in both cases.
    if (callback != nullptr)
        callback->CreatedExternal(this, item);
    if ((loadOptions & LOAD_DISCARD_EXTERNAL_ITEMS) == 0)
        externalItems.push_back(item);
    UpdateLoadProgress(loadProgress.externals, 1);
}

// Adds the listed locations to the scene's set and returns true if at least one of them was new. A
// scene that did not come from the file system ignores the element. The engine learns of the
// locations only in CommitResourceLocations.
bool OgreMaxScene::LoadResourceLocations(const TiXmlElement* objectElement)
{
    if (!loadedFromFileSystem)
        return false;
    size_t added = 0;
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
    {
        if (child->ValueStr() != "resourceLocation")
            continue;
        std::string name = OgreMaxUtilities::GetStringAttribute(child, "name");
        // Names in the file are relative to the base location. With no base set they are used as
        // written.
        if (!baseResourceLocation.empty())
            name = OgreMaxUtilities::JoinPath(baseResourceLocation, name);
        const ResourceLocation location(name, OgreMaxUtilities::GetStringAttribute(child, "type"),
                                        OgreMaxUtilities::GetBoolAttribute(child, "recursive", false));
        // Counts new entries only: a file that lists the same folder twice adds one.
        if (AddResourceLocation(location))
            ++added;
    }
    return added != 0;
}

// Returns false when the set already holds an equal location; that entry then stays as it was, its
// initialized mark included.
bool OgreMaxScene::AddResourceLocation(const ResourceLocation& resourceLocation)
{
    ResourceLocation location(resourceLocation);
    // Must happen before the insert, so that the set compares full paths and not the different
    // ways in which one folder can be written. It works on a copy because the argument is const.
    OgreMaxUtilities::MakeFullPath(location.name);
    return resourceLocations.insert(location).second;
}

// Can be called again after more locations were added: entries handed over earlier are marked and
// skipped. With five locations of which two are new, it makes two additions and then one
// initialise call.
void OgreMaxScene::CommitResourceLocations()
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    size_t added = 0;
    for (const ResourceLocation& location : resourceLocations)
    {
        if (location.initialized)
            continue;
        groups.addResourceLocation(location.name, location.type, defaultResourceGroupName,
                                   location.recursive);
        // Changes an element while it sits in the set, so this mark must not take part in how the
        // set orders or compares locations.
        location.initialized = true;
        ++added;
    }
    // Initialising comes once, after the loop, because Ogre looks for scripts in the locations a
    // group has at that moment. When nothing was added the call is left out.
    if (added != 0)
        groups.initialiseAllResourceGroups();
}

// Replaces the alias list with the one in the file. The list is sized first and then filled by
// index, which stays in range because the count and the loop select the same tag: three queryFlag
// elements give indices 0 to 2. With the option set, the present list is left alone.
void OgreMaxScene::LoadQueryFlagAliases(const TiXmlElement* objectElement)
{
    if ((loadOptions & LOAD_NO_QUERY_FLAG_ALIASES) != 0)
        return;
    queryFlags.resize(OgreMaxUtilities::GetChildElementCount(objectElement, "queryFlag"));
    size_t index = 0;
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
    {
        // Other tags must not advance the index, since they were not counted in the size either.
        if (child->ValueStr() != "queryFlag")
            continue;
        queryFlags[index].name = OgreMaxUtilities::GetStringAttribute(child, "name");
        queryFlags[index].bit = OgreMaxUtilities::GetIntAttribute(child, "bit", 0);
        ++index;
    }
}

// Does for visibility flags what LoadQueryFlagAliases does for query flags, under its own option
// bit. If the tag changes, it has to change in both the count and the loop, or the index no longer
// matches the size.
void OgreMaxScene::LoadVisibilityFlagAliases(const TiXmlElement* objectElement)
{
    if ((loadOptions & LOAD_NO_VISIBILITY_FLAG_ALIASES) != 0)
        return;
    visibilityFlags.resize(OgreMaxUtilities::GetChildElementCount(objectElement, "visibilityFlag"));
    size_t index = 0;
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
    {
        if (child->ValueStr() != "visibilityFlag")
            continue;
        visibilityFlags[index].name = OgreMaxUtilities::GetStringAttribute(child, "name");
        // A missing bit attribute gives bit 0, and the entry still takes its place in the list.
        visibilityFlags[index].bit = OgreMaxUtilities::GetIntAttribute(child, "bit", 0);
        ++index;
    }
}

void OgreMaxScene::LoadOctree(const TiXmlElement*)
{
    // Octree settings have no effect, with or without LOAD_NO_OCTREE.
}

void OgreMaxScene::LoadPortalConnectedZones(const TiXmlElement*)
{
    // Accepted and without effect.
}

// Throws without looking at the element, so even an empty one raises the exception.
void OgreMaxScene::LoadInstancedGeometries(const TiXmlElement*)
{
    // The console's render system has no vertex programs, and the installed engine has no
    // instanced geometry: every such element is refused.
    OGREMAX_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                   "Instanced geometry is not supported by the current render system and/or video card",
                   "OgreMaxScene::LoadInstancedGeometry");
}
} // namespace OgreMax
