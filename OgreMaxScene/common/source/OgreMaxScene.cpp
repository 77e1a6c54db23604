/*
 * Loads a scene XML document into an Ogre scene manager, keeps track of what it created, and takes
 * it all out again. The Load overloads narrow down to the one taking an element, which stores the
 * arguments as members and runs LoadScene; that fills a detached root node, and only a successful
 * load attaches it to the parent. References by node name are queued during reading and resolved
 * at the end, when the nodes exist. The tables filled on the way, such as loadedObjects and
 * createdAnimations, are what Destroy works from, so an object missing from them outlives the
 * scene. A new load first empties a scene that still has a scene manager.
 */
#include "OgreMaxScene.h"

#include "OgreMaxException.h"
#include "OgreMaxModel.h"
#include "OgreMaxSceneCallback.h"
#include "OgreMaxUtilities.h"
#include "OgreWiiEngineLock.h"

#include <OgreAnimationState.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreLogManager.h>
#include <OgreMeshManager.h>
#include <OgreMovablePlane.h>
#include <OgrePrerequisites.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreShadowCameraSetup.h>
#include <OgreStaticGeometry.h>

#include <tinyxml.h>

#include <algorithm>
#include <memory>

// The installed engine marks the object-space camera transforms deprecated; scene files still set them.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace OgreMax
{
OgreMaxScene::LoadSceneProgressCalculator::LoadSceneProgressCalculator()
{
    // The returned calculators are kept as members so that LoadNodes and LoadExternals can set
    // their ranges separately, while GetProgress on this object gives the figure passed to the
    // callback.
    nodes = AddCalculator("nodes");
    externals = AddCalculator("externals");
}

OgreMaxScene::OgreMaxScene()
    : loadOptions(0), renderWindows(nullptr), sceneManager(nullptr), rootNode(nullptr),
      actualRootNode(nullptr), callback(nullptr), loadedFromFileSystem(false), upAxis(Types::UP_AXIS_Y),
      unitsPerMeter(0), backgroundColor(Ogre::ColourValue::Black), environmentNear(0), environmentFar(10000),
      shadowOptimalPlane(nullptr), planeOptimalSetup(nullptr), currentRenderTextureIndex(0)
{
    // Room for 32 entries up front, so the container does not have to grow while a scene with that
    // many render textures is loading.
    loadedRenderTextures.reserve(32);
}

OgreMaxScene::~OgreMaxScene()
{
    Destroy();
}

void OgreMaxScene::Load(const std::string& fileNameOrContent, Ogre::RenderWindow* renderWindow, int options,
                        Ogre::SceneManager* manager, Ogre::SceneNode* parentNode,
                        OgreMaxSceneCallback* observer, const std::string& resourceGroupName)
{
    // This iterator lives on the stack. The load stores its address in renderWindows and resets
    // that to null when it finishes or LoadScene throws, so the pointer must not be used after
    // loading. A null window makes Start return false, which means no windows to visit.
    OgreMaxOneRenderWindow windows(renderWindow);
    Load(fileNameOrContent, windows, options, manager, parentNode, observer, resourceGroupName);
}

void OgreMaxScene::Load(const std::string& fileNameOrContent, OgreMaxRenderWindowIterator& windows,
                        int options, Ogre::SceneManager* manager, Ogre::SceneNode* parentNode,
                        OgreMaxSceneCallback* observer, const std::string& resourceGroupName)
{
    // A scene that still holds a load (also a failed one) is emptied first.
    if (sceneManager != nullptr)
        Destroy();

    // With XML text there is no file name: fileName stays empty, no directory is split off, and
    // both sceneFileName and the observer get the empty name.
    const bool isText = (options & LOAD_XML_TEXT) != 0;
    std::string fileName;
    if (!isText)
    {
        std::string directory;
        Ogre::StringUtil::splitFilename(fileNameOrContent, fileName, directory);
        // A name without a directory keeps the base location set earlier through
        // SetBaseResourceLocation. "levels/a.scene" gives fileName "a.scene" and a base taken from
        // the "levels" part. This has to follow the Destroy above, which clears the base location.
        if (!directory.empty())
            SetBaseResourceLocation(directory);
    }

    sceneFileName = fileName;
    // A local copy, because the parameter is const. Whatever it holds after the observer call is
    // used both for reading the document and as the scene's default resource group.
    std::string groupName = resourceGroupName;
    if (observer != nullptr)
        observer->LoadingSceneFile(this, fileName, groupName);

    TiXmlDocument document;
    if (isText)
    {
        document.Parse(fileNameOrContent.c_str());
        if (document.Error() || document.RootElement() == nullptr)
            OGREMAX_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                           std::string("There was an error parsing the scene XML content: ") +
                               (document.Error() ? document.ErrorDesc() : "Error document empty"),
                           "OgreMaxScene::Load");
    }
    else if ((options & LOAD_FROM_RESOURCE_GROUP) != 0)
    {
        OgreMaxUtilities::LoadXmlDocument(fileName, document, groupName);
    }
    else
    {
        const std::string path = OgreMaxUtilities::JoinPath(baseResourceLocation, fileName);
        if (!document.LoadFile(path) || document.RootElement() == nullptr)
            OGREMAX_EXCEPT(Ogre::Exception::ERR_INVALID_STATE, "Unable to load OgreMax scene file: " + path,
                           "OgreMaxScene::Load");
        // Set only on this path. LoadScene then adds the base directory as a resource location, so
        // files lying beside the scene file can be found.
        loadedFromFileSystem = true;
    }
    // The text and file branches have already checked for a root element; this catches an empty
    // document from the resource group branch before the pointer is passed on.
    if (document.RootElement() == nullptr)
        OGREMAX_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                       "There was an error parsing the scene XML content: Error document empty",
                       "OgreMaxScene::Load");

    Load(document.RootElement(), windows, options, manager, parentNode, observer, groupName);
}

void OgreMaxScene::Load(TiXmlElement* objectElement, OgreMaxRenderWindowIterator& windows, int options,
                        Ogre::SceneManager* manager, Ogre::SceneNode* parentNode,
                        OgreMaxSceneCallback* observer, const std::string& resourceGroupName)
{
    // Needed for callers that start with an element. Coming from the file name overload,
    // sceneManager is already null, so Destroy does not run again and the base location and
    // loadedFromFileSystem set there survive.
    if (sceneManager != nullptr)
        Destroy();

    // LoadScene and its helpers take these from members rather than parameters, so they must be in
    // place before it runs. A null manager or parent node is allowed here; LoadScene supplies
    // both.
    renderWindows = &windows;
    loadOptions = options;
    sceneManager = manager;
    actualRootNode = parentNode;
    callback = observer;
    defaultResourceGroupName = resourceGroupName;

    if (callback != nullptr)
        callback->StartedLoad(this);

    // On failure the listener is told and the same exception goes on to the caller. The root node
    // is not attached, and what was built so far stays recorded until Destroy or the next load
    // removes it.
    try
    {
        LoadScene(objectElement);
    }
    catch (...)
    {
        renderWindows = nullptr;
        if (callback != nullptr)
            callback->FinishedLoad(this, false);
        throw;
    }

    if (rootNode != nullptr)
    {
        // The only write to the rendered scene graph.
        Ogre::Wii::EngineLock::Scope lock;
        actualRootNode->addChild(rootNode);
    }
    renderWindows = nullptr;
    if (callback != nullptr)
        callback->FinishedLoad(this, true);
}

// Disabled states keep their time position. In Ogre a looping state wraps and another stops at its
// end: with length 2 and position 1.5, adding 1 gives 0.5 when looping and 2 otherwise.
void OgreMaxScene::Update(float elapsedTime)
{
    for (const auto& entry : animationStates)
        if (entry.second->getEnabled())
            entry.second->addTime(elapsedTime);
}

// Removes in order of dependence: objects before the meshes they use, the shadow setup before its
// plane, and nodes last. Without a scene manager the engine part is skipped and just the tables
// are reset.
void OgreMaxScene::Destroy()
{
    // Before the scene's nodes and cameras go: the records point at them.
    DestroyRenderTextures();
    allObjectExtraData.clear();
    allNodeObjectExtraData.clear();
    for (const auto& entry : modelMap)
        delete entry.second;
    modelMap.clear();
    modelsBeingBuilt.clear();

    if (sceneManager != nullptr)
    {
        // Animations the scene created, with or without a state.
        for (const std::string& name : createdAnimations)
        {
            // The tests are needed because createdAnimations also holds names recorded without a
            // state. The state goes first, since it refers to the animation by name.
            if (sceneManager->hasAnimationState(name))
                sceneManager->destroyAnimationState(name);
            if (sceneManager->hasAnimation(name))
                sceneManager->destroyAnimation(name);
        }

        // Held to the end of this block, so the objects, static geometry, shadow setup and nodes
        // are removed under one lock.
        Ogre::Wii::EngineLock::Scope lock;
        for (const auto& entry : loadedObjects)
        {
            // Cameras have no factory in the installed engine.
            if (Ogre::Camera* camera = dynamic_cast<Ogre::Camera*>(entry.second))
                sceneManager->destroyCamera(camera);
            else
                sceneManager->destroyMovableObject(entry.second);
        }
        loadedObjects.clear();
        for (const std::string& name : staticGeometries)
            if (sceneManager->hasStaticGeometry(name))
                sceneManager->destroyStaticGeometry(name);
        staticGeometries.clear();
        for (const auto& mesh : createdMeshes)
            Ogre::MeshManager::getSingleton().remove(mesh.first, mesh.second);
        createdMeshes.clear();
        // The scene manager owns the setup through its shared pointer; planeOptimalSetup only
        // identifies it. The default is put back before the plane is deleted because the setup
        // refers to that plane. If someone has installed another setup since, it is left alone.
        if (planeOptimalSetup != nullptr && sceneManager->getShadowCameraSetup().get() == planeOptimalSetup)
            sceneManager->setShadowCameraSetup(Ogre::ShadowCameraSetupPtr(new Ogre::DefaultShadowCameraSetup()));
        planeOptimalSetup = nullptr;
        delete shadowOptimalPlane;
        shadowOptimalPlane = nullptr;
        for (const auto& entry : movablePlanes)
            delete entry.second;
        movablePlanes.clear();
        if (rootNode != nullptr)
        {
            // After a failed load the root node was never attached, so it may have no parent.
            if (Ogre::SceneNode* parent = rootNode->getParentSceneNode())
                parent->removeChild(rootNode);
            // Destroying a node in Ogre only detaches its children. They have to be destroyed
            // first, or they would stay in the scene manager and keep their names taken.
            rootNode->removeAndDestroyAllChildren();
            sceneManager->destroySceneNode(rootNode);
        }
    }

    createdAnimations.clear();
    lookTargets.clear();
    trackTargets.clear();
    externalItems.clear();
    animationStates.clear();
    renderTargets.clear();
    queryFlags.clear();
    visibilityFlags.clear();
    resourceLocations.clear();
    currentRenderTextureIndex = 0;
    baseResourceLocation.clear();
    loadedFromFileSystem = false;
    sceneFileName.clear();
    rootNode = nullptr;
    sceneManager = nullptr;
}

// One call can set several prefixes, as the argument is a bit mask. Set them before loading: names
// are built during the load, while GetSceneNode adds the current node prefix at lookup, so a later
// change makes lookups by short name miss.
void OgreMaxScene::SetNamePrefix(const std::string& name, int prefixes)
{
    if ((prefixes & OBJECT_NAME_PREFIX) != 0)
        objectNamePrefix = name;
    if ((prefixes & NODE_NAME_PREFIX) != 0)
        nodeNamePrefix = name;
    if ((prefixes & NODE_ANIMATION_NAME_PREFIX) != 0)
        nodeAnimationNamePrefix = name;
}

void OgreMaxScene::SetBaseResourceLocation(const std::string& directory)
{
    baseResourceLocation = directory;
}

const Ogre::Vector3& OgreMaxScene::GetUpVector() const
{
    return upAxis == Types::UP_AXIS_Y ? Ogre::Vector3::UNIT_Y : Ogre::Vector3::UNIT_Z;
}

// Needs a loaded scene, as sceneManager is used unchecked. With prefix "a_" the name "Box" is
// looked up as "a_Box", unless the caller says the prefix is already included. In Ogre an unknown
// name throws by default instead of giving null.
Ogre::SceneNode* OgreMaxScene::GetSceneNode(const std::string& name, bool nameIncludesPrefix)
{
    return sceneManager->getSceneNode(nameIncludesPrefix ? name : nodeNamePrefix + name);
}

// Finds only animations recorded with a state; one recorded without gives null, just like an
// unknown name.
Ogre::AnimationState* OgreMaxScene::GetAnimationState(const std::string& animationName)
{
    const auto found = animationStates.find(animationName);
    return found != animationStates.end() ? found->second : nullptr;
}

void OgreMaxScene::LoadScene(const TiXmlElement* objectElement)
{
    sceneExtraData.id = OgreMaxUtilities::GetStringAttribute(objectElement, "id");
    formatVersion = Version(OgreMaxUtilities::GetStringAttribute(objectElement, "formatVersion"));
    minOgreVersion = Version(OgreMaxUtilities::GetStringAttribute(objectElement, "minOgreVersion"));
    author = OgreMaxUtilities::GetStringAttribute(objectElement, "author");
    const std::string upAxisText = OgreMaxUtilities::GetStringAttribute(objectElement, "upAxis");
    if (!upAxisText.empty())
        upAxis = OgreMaxUtilities::ParseUpAxis(upAxisText);
    unitsPerMeter = OgreMaxUtilities::GetRealAttribute(objectElement, "unitsPerMeter", 0);
    unitType = OgreMaxUtilities::GetStringAttribute(objectElement, "unitType");

    // The engine the program is built with: a file is refused only for what this engine lacks.
    static const Version CURRENT_OGRE_VERSION(OGRE_VERSION_MAJOR, OGRE_VERSION_MINOR, OGRE_VERSION_PATCH);
    static const std::string CURRENT_OGRE_VERSION_STRING = CURRENT_OGRE_VERSION.ToString();
    // Tested before a scene manager is created, so a refused file adds none to the engine. A file
    // asking for exactly the current version passes, because only a greater one is refused.
    if (minOgreVersion > CURRENT_OGRE_VERSION)
        OGREMAX_EXCEPT(Ogre::Exception::ERR_NOT_IMPLEMENTED,
                       "The scene file's required Ogre version (" + minOgreVersion.ToString() +
                           ") is not supported by the Ogre version this viewer uses ( " +
                           CURRENT_OGRE_VERSION_STRING + ")",
                       "OgreMaxScene::LoadScene");

    if (sceneManager == nullptr)
    {
        const std::string typeName =
            OgreMaxUtilities::GetStringAttribute(objectElement, "sceneManager", "generic");
        // A type name that is not recognised is passed to Ogre as a factory name, so a plugin's
        // scene manager can be requested by the file. The scene's id becomes the instance name.
        Ogre::SceneType sceneType;
        // Every recognised scene type is served by the engine's default factory.
        if (OgreMaxUtilities::ParseSceneManager(typeName, sceneType))
            sceneManager = Ogre::Root::getSingleton().createSceneManager(
                Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME, sceneExtraData.id);
        else
            sceneManager = Ogre::Root::getSingleton().createSceneManager(typeName, sceneExtraData.id);
        if (callback != nullptr)
            callback->CreatedSceneManager(this, sceneManager);
    }

    if (actualRootNode == nullptr)
        actualRootNode = sceneManager->getRootSceneNode();
    // Created without a parent, so nothing built below it is rendered during the load; the element
    // overload of Load attaches it at the very end.
    if (rootNode == nullptr)
        rootNode = sceneManager->createSceneNode();

    // Runs before anything that names a mesh, material or texture, since Ogre finds those through
    // the registered locations. The listener is called before and after even if the file lists no
    // locations.
    if ((loadOptions & LOAD_NO_RESOURCE_LOCATIONS) == 0)
    {
        if (callback != nullptr)
            callback->LoadingResourceLocations(this);
        if (const TiXmlElement* locations = objectElement->FirstChildElement("resourceLocations"))
            LoadResourceLocations(locations);
        if (loadedFromFileSystem)
            AddResourceLocation(ResourceLocation(baseResourceLocation.empty() ? "./" : baseResourceLocation,
                                                 "FileSystem", false));
        CommitResourceLocations();
        if (callback != nullptr)
            callback->AddedResourceLocations(this, resourceLocations);
    }

    // Environment and render textures are looked up by tag, so they are read before the nodes
    // wherever they stand in the file. If a tag occurs twice, the first one counts.
    if (const TiXmlElement* environment = objectElement->FirstChildElement("environment"))
        LoadEnvironment(environment);
    if (const TiXmlElement* renderTextures = objectElement->FirstChildElement("renderTextures"))
        LoadRenderTextures(renderTextures);

    // These three are only remembered in the loop and built after it, so their place in the file
    // does not matter. If a tag is repeated the last one wins. The local staticGeometries hides
    // the member of that name, which Destroy uses.
    const TiXmlElement* instancedGeometries = nullptr;
    const TiXmlElement* staticGeometries = nullptr;
    const TiXmlElement* portalConnectedZones = nullptr;
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
    {
        const std::string& tag = child->ValueStr();
        if (tag == "nodes")
            LoadNodes(child);
        else if (tag == "externals")
            LoadExternals(child);
        else if (tag == "terrain")
            LoadTerrain(child);
        else if (tag == "octree")
            LoadOctree(child);
        else if (tag == "light")
            LoadLight(child, Types::MovableObjectOwner());
        else if (tag == "camera")
            LoadCamera(child, Types::MovableObjectOwner());
        else if (tag == "userDataReference")
            OgreMaxUtilities::LoadUserDataReference(child, sceneExtraData.userDataReference);
        else if (tag == "userData")
            OgreMaxUtilities::GetChildText(child, sceneExtraData.userData);
        else if (tag == "queryFlags")
            LoadQueryFlagAliases(child);
        else if (tag == "visibilityFlags")
            LoadVisibilityFlagAliases(child);
        else if (tag == "instancedGeometries")
            instancedGeometries = child;
        else if (tag == "staticGeometries")
            staticGeometries = child;
        else if (tag == "portalConnectedZones")
            portalConnectedZones = child;
    }

    if ((loadOptions & LOAD_DEFAULT_LIGHTING) != 0)
        OgreMaxUtilities::SetDefaultLighting(sceneManager, upAxis);

    if (instancedGeometries != nullptr)
        LoadInstancedGeometries(instancedGeometries);
    if (staticGeometries != nullptr)
        LoadStaticGeometries(staticGeometries);
    if (portalConnectedZones != nullptr)
        LoadPortalConnectedZones(portalConnectedZones);

    // Runs after the loop because a node may look at or track one that comes later in the file.
    // Render textures are finished last, when the cameras and nodes exist and have been aimed.
    FinishLoadingLookAndTrackTargets();
    FinishLoadingRenderTextures();
}

void OgreMaxScene::LoadNodes(const TiXmlElement* objectElement)
{
    // Returning here also skips the position, rotation and scale below, so the root node keeps its
    // identity transform.
    if ((loadOptions & LOAD_NO_NODES) != 0)
        return;
    loadProgress.nodes->SetRange(
        static_cast<float>(OgreMaxUtilities::GetElementCount(objectElement, "node")));
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
    {
        const std::string& tag = child->ValueStr();
        if (tag == "node" || tag == "modelInstance")
            LoadNode(child, rootNode);
        else if (tag == "position")
            rootNode->setPosition(OgreMaxUtilities::LoadXYZ(child));
        else if (tag == "rotation")
            rootNode->setOrientation(OgreMaxUtilities::LoadRotation(child));
        else if (tag == "scale")
            rootNode->setScale(OgreMaxUtilities::LoadXYZ(child));
    }
    // Makes the transform just read the base pose. Ogre returns nodes to their initial state
    // before applying node animation, so without this an animated root node would start from
    // identity.
    rootNode->setInitialState();
}

void OgreMaxScene::LoadExternals(const TiXmlElement* objectElement)
{
    if ((loadOptions & LOAD_NO_EXTERNALS) != 0)
        return;
    loadProgress.externals->SetRange(
        static_cast<float>(OgreMaxUtilities::GetChildElementCount(objectElement, "item")));
    for (const TiXmlElement* child = OgreMaxUtilities::IterateChildElements(objectElement, nullptr);
         child != nullptr; child = OgreMaxUtilities::IterateChildElements(objectElement, child))
        if (child->ValueStr() == "item")
            LoadExternalItem(child);
}

// An object without a name takes its node's name as it stands: prefix "a_" and node "Box" give
// "a_Box". The check against loadedObjects matters because that table is keyed by full name, and
// two objects under one key could not both be tracked.
std::string OgreMaxScene::GetNewObjectName(const TiXmlElement* objectElement, Ogre::SceneNode* node)
{
    std::string name = OgreMaxUtilities::GetStringAttribute(objectElement, "name");
    if (name.empty() && node != nullptr)
        name = node->getName();
    const std::string fullName = objectNamePrefix + name;
    if (loadedObjects.count(fullName) != 0)
        OGREMAX_EXCEPT(Ogre::Exception::ERR_DUPLICATE_ITEM, "Duplicate object name: " + fullName,
                       "OgreMaxScene::GetNewObjectName");
    return fullName;
}

// A file is read once per scene and then served from modelMap, which owns the models until
// Destroy. The unique_ptr frees the model if Load throws, and the name stays absent, so a later
// call tries again.
OgreMaxModel* OgreMaxScene::GetModel(const std::string& fileName)
{
    const auto found = modelMap.find(fileName);
    if (found != modelMap.end())
        return found->second;
    std::unique_ptr<OgreMaxModel> model(new OgreMaxModel());
    model->Load(fileName, defaultResourceGroupName);
    return modelMap[fileName] = model.release();
}

// Stops endless recursion between models. If a.model holds b.model, which holds a.model again, the
// list is [a, b] when a is asked for, and this throws. Using one model twice side by side is fine,
// as the first guard has removed its entry by then.
OgreMaxScene::ModelInstanceGuard::ModelInstanceGuard(OgreMaxScene& owner, const std::string& fileName)
    : scene(owner)
{
    if (std::find(scene.modelsBeingBuilt.begin(), scene.modelsBeingBuilt.end(), fileName) !=
        scene.modelsBeingBuilt.end())
        OGREMAX_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "Model refers to itself: " + fileName,
                       "OgreMaxScene::GetModel");
    scene.modelsBeingBuilt.push_back(fileName);
}

OgreMaxScene::ModelInstanceGuard::~ModelInstanceGuard()
{
    // Removes the last entry without comparing names, so guards must end in reverse order of
    // creation, as local variables do. A constructor that threw added nothing, and its destructor
    // does not run.
    scene.modelsBeingBuilt.pop_back();
}

void OgreMaxScene::RecordModelObject(Ogre::MovableObject* object)
{
    RegisterObject(object->getName(), object);
}

// The name is kept even when there is no state, so Destroy still removes the animation; Update and
// GetAnimationState see only those with one.
void OgreMaxScene::RecordModelAnimation(const std::string& animationName, Ogre::AnimationState* state)
{
    createdAnimations.insert(animationName);
    if (state != nullptr)
        animationStates[animationName] = state;
}

// The listener is told before the data is filed. With both an object and a node set, it is stored
// under the object only, so a search by node will not find it; with neither, nothing happens.
void OgreMaxScene::HandleNewObjectExtraData(Types::ObjectExtraDataPtr objectExtraData)
{
    if ((objectExtraData->object != nullptr || objectExtraData->node != nullptr) && callback != nullptr)
        callback->HandleObjectExtraData(objectExtraData);
    if (objectExtraData->object != nullptr)
        allObjectExtraData[objectExtraData->object] = objectExtraData;
    else if (objectExtraData->node != nullptr)
        allNodeObjectExtraData[objectExtraData->node] = objectExtraData;
}

void OgreMaxScene::UpdateLoadProgress(ProgressCalculator* calculator, float amount)
{
    calculator->Update(amount);
    if (callback != nullptr)
        callback->UpdatedLoadProgress(this, loadProgress.GetProgress());
}

// A target without a fixed position aims at the named node's derived position, which is why the
// reference space is switched to world. The queues are emptied once used, so a second call would
// do nothing.
void OgreMaxScene::FinishLoadingLookAndTrackTargets()
{
    for (Types::LookTarget& target : lookTargets)
    {
        Ogre::SceneNode* targetNode = GetSceneNode(target.nodeName, false);
        Ogre::Vector3 point = target.position;
        if (!target.isPositionSet)
        {
            target.relativeTo = Ogre::Node::TS_WORLD;
            point = targetNode->_getDerivedPosition();
        }
        if (target.sourceNode != nullptr)
            target.sourceNode->lookAt(point, target.relativeTo, target.localDirection);
        else if (target.sourceCamera != nullptr)
            target.sourceCamera->lookAt(point);
    }
    lookTargets.clear();

    for (const Types::TrackTarget& target : trackTargets)
    {
        Ogre::SceneNode* targetNode = GetSceneNode(target.nodeName, false);
        // Unlike the look targets, which turn their source once, auto tracking makes Ogre keep it
        // turned towards the target node as that moves.
        if (target.sourceNode != nullptr)
            target.sourceNode->setAutoTracking(true, targetNode, target.localDirection, target.offset);
        else if (target.sourceCamera != nullptr)
            target.sourceCamera->setAutoTracking(true, targetNode, target.offset);
    }
    trackTargets.clear();
}
} // namespace OgreMax
