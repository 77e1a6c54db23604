// Builds one scene description document (".scene" XML) into a scene manager: nodes, entities,
// lights, cameras, node animations and their states, look and track targets, bone attachments,
// external items, resource locations and flag aliases. Everything is built under a detached root
// node that is attached under the engine lock only when the whole document has been read, so a
// load may run on the loader thread while the main thread renders. Keeps track of what it created
// so that Destroy removes it again, and advances the node animations it created.
#pragma once

#include "OgreMaxRenderWindowIterator.h"
#include "OgreMaxTypes.h"
#include "ProgressCalculator.h"
#include "Version.h"

#include <OgrePlane.h>
#include <OgreRenderTargetListener.h>
#include <OgreResourceGroupManager.h>

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

class TiXmlElement;

namespace Ogre
{
class AnimationState;
class BillboardSet;
class Camera;
class Entity;
class Light;
class MovablePlane;
class NodeAnimationTrack;
class ShadowCameraSetup;
class StaticGeometry;
class RenderTarget;
class RenderWindow;
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace OgreMax
{
class OgreMaxSceneCallback;
class OgreMaxModel;

// Bits of the load options; those that skip a part of the document are tested by its reader.
enum SceneLoadOptions
{
    LOAD_NO_ENVIRONMENT = 0x1,
    LOAD_NO_SHADOWS = 0x2,
    LOAD_NO_SKIES = 0x4,
    LOAD_NO_NODES = 0x8,
    LOAD_NO_EXTERNALS = 0x10,
    LOAD_NO_TERRAIN = 0x20,
    LOAD_NO_OCTREE = 0x40,
    LOAD_NO_SCENE_LIGHTS = 0x80,   // lights that belong to no node (scene level, bone attachments)
    LOAD_NO_SCENE_CAMERAS = 0x100, // the same for cameras
    LOAD_NO_QUERY_FLAG_ALIASES = 0x200,
    LOAD_NO_VISIBILITY_FLAG_ALIASES = 0x400,
    LOAD_NO_RESOURCE_LOCATIONS = 0x800,
    LOAD_NO_ANIMATION_STATES = 0x1000,
    LOAD_DISCARD_EXTERNAL_ITEMS = 0x2000, // still read and reported, not kept
    LOAD_FROM_RESOURCE_GROUP = 0x4000,    // a file name is opened through the resource group
    LOAD_DEFAULT_LIGHTING = 0x8000,       // a default light unless a light element made one
    LOAD_XML_TEXT = 0x10000               // the first argument of Load is the XML text itself
};

class OgreMaxScene : public Ogre::RenderTargetListener
{
public:
    // A directory or archive the scene's resources come from; ordered and deduplicated by name.
    struct ResourceLocation
    {
        ResourceLocation() : recursive(false), initialized(false) {}
        ResourceLocation(const std::string& locationName, const std::string& locationType, bool isRecursive)
            : name(locationName), type(locationType), recursive(isRecursive), initialized(false)
        {
        }
        bool operator<(const ResourceLocation& other) const { return name < other.name; }

        std::string name;
        std::string type;
        bool recursive;
        mutable bool initialized; // already handed to the engine
    };
    typedef std::set<ResourceLocation> ResourceLocations;

    typedef std::map<std::string, Ogre::MovableObject*> MovableObjectMap;
    typedef std::map<std::string, Ogre::AnimationState*> AnimationStates;
    typedef std::list<Types::ExternalItem> ExternalItemList;

    // Name prefix bits of SetNamePrefix.
    enum WhichNamePrefix
    {
        OBJECT_NAME_PREFIX = 0x1,
        NODE_NAME_PREFIX = 0x2,
        NODE_ANIMATION_NAME_PREFIX = 0x4,
        ALL_NAME_PREFIXES = 0x7
    };

    OgreMaxScene();
    ~OgreMaxScene() override;

    // Loads a file (or, with LOAD_XML_TEXT, the text itself). The caller calls Destroy between two
    // loads. Every failure is an engine exception; what was created before it stays recorded,
    // unattached, until Destroy. May run on the loader thread; attaches under the engine lock.
    void Load(const std::string& fileNameOrContent, Ogre::RenderWindow* renderWindow = nullptr,
              int loadOptions = 0, Ogre::SceneManager* sceneManager = nullptr,
              Ogre::SceneNode* rootNode = nullptr, OgreMaxSceneCallback* callback = nullptr,
              const std::string& defaultResourceGroupName =
                  Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    void Load(const std::string& fileNameOrContent, OgreMaxRenderWindowIterator& renderWindows,
              int loadOptions, Ogre::SceneManager* sceneManager, Ogre::SceneNode* rootNode,
              OgreMaxSceneCallback* callback, const std::string& defaultResourceGroupName);
    // objectElement is the document's scene element.
    void Load(TiXmlElement* objectElement, OgreMaxRenderWindowIterator& renderWindows, int loadOptions,
              Ogre::SceneManager* sceneManager, Ogre::SceneNode* rootNode, OgreMaxSceneCallback* callback,
              const std::string& defaultResourceGroupName);

    // Advances every enabled animation state the scene created. Main thread.
    void Update(float elapsedTime);

    // Removes everything the scene created; harmless on an empty scene. Keeps the prefixes.
    void Destroy();

    // Before Load: prefixes put in front of created object, node and node-animation names.
    void SetNamePrefix(const std::string& name, int prefixes = ALL_NAME_PREFIXES);
    void SetBaseResourceLocation(const std::string& directory);

    Ogre::SceneManager* GetSceneManager() { return sceneManager; }
    // The scene's own root node (null when empty).
    Ogre::SceneNode* GetRootNode() { return rootNode; }
    Types::UpAxis GetUpAxis() const { return upAxis; }
    const Ogre::Vector3& GetUpVector() const;
    // A missing node is the scene manager's item-not-found exception.
    Ogre::SceneNode* GetSceneNode(const std::string& name, bool nameIncludesPrefix);
    Ogre::AnimationState* GetAnimationState(const std::string& animationName);

    const AnimationStates& GetAnimationStates() const { return animationStates; }
    const MovableObjectMap& GetLoadedObjects() const { return loadedObjects; }
    const ExternalItemList& GetExternalItems() const { return externalItems; }
    const Types::FlagAliases& GetQueryFlagAliases() const { return queryFlags; }
    const Types::FlagAliases& GetVisibilityFlagAliases() const { return visibilityFlags; }
    const ResourceLocations& GetResourceLocations() const { return resourceLocations; }
    const Types::ObjectExtraData& GetSceneExtraData() const { return sceneExtraData; }
    const Version& GetFormatVersion() const { return formatVersion; }
    const Version& GetMinOgreVersion() const { return minOgreVersion; }
    const std::string& GetAuthor() const { return author; }
    float GetUnitsPerMeter() const { return unitsPerMeter; }
    const std::string& GetUnitType() const { return unitType; }
    const Ogre::ColourValue& GetBackgroundColor() const { return backgroundColor; }
    const Types::FogParameters& GetFogParameters() const { return fogParameters; }
    float GetEnvironmentNear() const { return environmentNear; }
    float GetEnvironmentFar() const { return environmentFar; }
    const Types::ObjectExtraData& GetTerrainExtraData() const { return terrainExtraData; }
    const std::vector<std::string>& GetStaticGeometries() const { return staticGeometries; }
    const Types::ObjectExtraData& GetSkyBoxExtraData() const { return skyBoxExtraData; }
    const Types::ObjectExtraData& GetSkyDomeExtraData() const { return skyDomeExtraData; }
    const Types::ObjectExtraData& GetSkyPlaneExtraData() const { return skyPlaneExtraData; }
    // The whole load's progress, 0 to 1.
    float GetLoadProgress() { return loadProgress.GetProgress(); }

    // Around each update of a render texture's target: scheme, hidden and exclusive nodes, face cameras.
    void preRenderTargetUpdate(const Ogre::RenderTargetEvent& evt) override;
    void postRenderTargetUpdate(const Ogre::RenderTargetEvent& evt) override;

    // Used by the element readers.
    void LoadScene(const TiXmlElement* objectElement);
    std::string GetNewObjectName(const TiXmlElement* objectElement, Ogre::SceneNode* node);
    // The model of a ".model" file, read on first use and kept until Destroy.
    OgreMaxModel* GetModel(const std::string& fileName);

    // Marks a model as being built while it lives; a model already being built (one that contains
    // itself, directly or through others) is refused.
    class ModelInstanceGuard
    {
    public:
        ModelInstanceGuard(OgreMaxScene& scene, const std::string& fileName);
        ~ModelInstanceGuard();
        ModelInstanceGuard(const ModelInstanceGuard&) = delete;
        ModelInstanceGuard& operator=(const ModelInstanceGuard&) = delete;

    private:
        OgreMaxScene& scene;
    };

    // What model instances create, reported by the scene's instance callback.
    void RecordModelObject(Ogre::MovableObject* object);
    void RecordModelAnimation(const std::string& animationName, Ogre::AnimationState* state);
    void RecordModelMesh(const std::string& name, const std::string& group);
    void HandleNewObjectExtraData(Types::ObjectExtraDataPtr objectExtraData);
    void UpdateLoadProgress(ProgressCalculator* calculator, float amount);
    void FinishLoadingLookAndTrackTargets();
    void FinishLoadingRenderTextures();
    // A new setup the caller owns; an unknown name is refused.
    Ogre::ShadowCameraSetup* ParseShadowCameraSetup(const std::string& name, Ogre::Plane optimalPlane);

protected:
    class LoadSceneProgressCalculator : public ProgressCalculator
    {
    public:
        LoadSceneProgressCalculator();
        ProgressCalculator* nodes;     // borrowed
        ProgressCalculator* externals; // borrowed
    };

    // Resource locations and flag aliases.
    bool LoadResourceLocations(const TiXmlElement* objectElement);
    bool AddResourceLocation(const ResourceLocation& resourceLocation);
    void CommitResourceLocations();
    void LoadQueryFlagAliases(const TiXmlElement* objectElement);
    void LoadVisibilityFlagAliases(const TiXmlElement* objectElement);

    // Nodes, objects, targets, animations, external items.
    void LoadNodes(const TiXmlElement* objectElement);
    void LoadExternals(const TiXmlElement* objectElement);
    void LoadNode(const TiXmlElement* objectElement, Ogre::SceneNode* parentNode);
    void LoadEntity(const TiXmlElement* objectElement, const Types::MovableObjectOwner& owner);
    void LoadLight(const TiXmlElement* objectElement, const Types::MovableObjectOwner& owner);
    void LoadCamera(const TiXmlElement* objectElement, const Types::MovableObjectOwner& owner);
    void LoadLightRange(const TiXmlElement* objectElement, Ogre::Light* light);
    void LoadLightAttenuation(const TiXmlElement* objectElement, Ogre::Light* light);
    void LoadLookTarget(const TiXmlElement* objectElement, Ogre::SceneNode* node, Ogre::Camera* camera);
    void LoadTrackTarget(const TiXmlElement* objectElement, Ogre::SceneNode* node, Ogre::Camera* camera);
    void LoadBoneAttachments(const TiXmlElement* objectElement, Ogre::Entity* entity);
    void LoadBoneAttachment(const TiXmlElement* objectElement, Ogre::Entity* entity);
    void LoadNodeAnimations(const TiXmlElement* objectElement, Ogre::SceneNode* node);
    void LoadNodeAnimation(const TiXmlElement* objectElement, Ogre::SceneNode* node);
    void LoadNodeAnimationKeyFrame(const TiXmlElement* objectElement, Ogre::NodeAnimationTrack* track);
    void LoadExternalItem(const TiXmlElement* objectElement);
    // Shared children of the six object elements ("userDataReference", "userData", "noteTracks");
    // false for any other child.
    bool LoadObjectExtraDataChild(const TiXmlElement* childElement, Types::ObjectExtraData& extraData);
    // Records a new object at once, so that Destroy removes it even when reading it fails.
    void RegisterObject(const std::string& fullName, Ogre::MovableObject* object);
    // Query flags, visibility flags and visibility of a new object.
    void ApplyCommonObjectAttributes(Ogre::MovableObject* object, const Types::ObjectParameters& parameters);
    // Shared finishing step: the extra data names the object and is registered.
    void FinishObject(Ogre::MovableObject* object, const Types::ObjectExtraDataPtr& extraData);
    // Query flags, visibility flags and visibility, as every object element gives them.
    void ReadCommonObjectAttributes(const TiXmlElement* objectElement, Types::ObjectParameters& parameters);

    // Render textures.
    void LoadRenderTextures(const TiXmlElement* objectElement);
    void GetRenderTextureObjects(Types::LoadedRenderTexture* loadedRenderTexture);
    void DestroyRenderTextures();

    // World geometry and static geometry batches.
    void LoadTerrain(const TiXmlElement* objectElement);
    void LoadStaticGeometries(const TiXmlElement* objectElement);
    void LoadStaticGeometry(const TiXmlElement* objectElement);
    void LoadStaticGeometryEntity(const TiXmlElement* objectElement, Ogre::StaticGeometry* geometry);

    // Particle systems, billboard sets, planes.
    void LoadParticleSystem(const TiXmlElement* objectElement, const Types::MovableObjectOwner& owner);
    void LoadBillboardSet(const TiXmlElement* objectElement, const Types::MovableObjectOwner& owner);
    void LoadBillboard(const TiXmlElement* objectElement, Ogre::BillboardSet* billboardSet);
    void LoadPlane(const TiXmlElement* objectElement, const Types::MovableObjectOwner& owner);

    // Environment: fog, skies, shadows.
    void LoadEnvironment(const TiXmlElement* objectElement);
    void LoadFog(const TiXmlElement* objectElement);
    void LoadSkyBox(const TiXmlElement* objectElement);
    void LoadSkyDome(const TiXmlElement* objectElement);
    void LoadSkyPlane(const TiXmlElement* objectElement);
    void LoadShadows(const TiXmlElement* objectElement);

    // Builds the model of a ".model" file into a scene node, named after the node.
    void LoadModelInstance(const std::string& modelName, Ogre::SceneNode* node);

    // Accepted without effect (octree, portal zones) or refused (instanced geometry).
    void LoadOctree(const TiXmlElement* objectElement);
    void LoadPortalConnectedZones(const TiXmlElement* objectElement);
    void LoadInstancedGeometries(const TiXmlElement* objectElement);

    int loadOptions;
    OgreMaxRenderWindowIterator* renderWindows;
    Ogre::SceneManager* sceneManager;
    Ogre::SceneNode* rootNode;
    Ogre::SceneNode* actualRootNode;
    OgreMaxSceneCallback* callback;
    std::string defaultResourceGroupName;
    std::string baseResourceLocation;
    bool loadedFromFileSystem;
    // The file being loaded, for messages; empty for scene text.
    std::string sceneFileName;
    Types::ObjectExtraData sceneExtraData;
    Version formatVersion;
    Version minOgreVersion;
    std::string author;
    Types::UpAxis upAxis;
    float unitsPerMeter;
    std::string unitType;
    Types::ObjectExtraData terrainExtraData;
    Types::ObjectExtraData skyBoxExtraData;
    Types::ObjectExtraData skyDomeExtraData;
    Types::ObjectExtraData skyPlaneExtraData;
    ExternalItemList externalItems;
    Ogre::ColourValue backgroundColor;
    float environmentNear;
    float environmentFar;
    Types::FogParameters fogParameters;
    Ogre::MovablePlane* shadowOptimalPlane;
    const Ogre::ShadowCameraSetup* planeOptimalSetup; // the scene's own, while installed
    std::map<std::string, Ogre::MovablePlane*> movablePlanes;
    MovableObjectMap loadedObjects;
    // Meshes the scene made (plane meshes), with their groups; removed by Destroy.
    std::vector<std::pair<std::string, std::string>> createdMeshes;
    std::vector<std::string> staticGeometries; // full names
    LoadSceneProgressCalculator loadProgress;
    std::list<Types::LookTarget> lookTargets;
    std::list<Types::TrackTarget> trackTargets;
    AnimationStates animationStates;
    // Every animation the scene created, with or without a state, so that Destroy removes it.
    std::set<std::string> createdAnimations;
    std::map<const Ogre::MovableObject*, Types::ObjectExtraDataPtr> allObjectExtraData;
    std::map<const Ogre::Node*, Types::ObjectExtraDataPtr> allNodeObjectExtraData;
    std::map<std::string, OgreMaxModel*> modelMap;
    std::vector<std::string> modelsBeingBuilt;
    unsigned long currentRenderTextureIndex;
    std::vector<Types::LoadedRenderTexture*> loadedRenderTextures;
    std::map<Ogre::RenderTarget*, Types::LoadedRenderTexture*> renderTargets;
    Types::FlagAliases queryFlags;
    Types::FlagAliases visibilityFlags;
    std::string previousActiveScheme;
    std::string objectNamePrefix;
    std::string nodeNamePrefix;
    std::string nodeAnimationNamePrefix;
    ResourceLocations resourceLocations;
};
} // namespace OgreMax
