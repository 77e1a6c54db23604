// A reusable node subtree read once from a ".model" file into plain records, and built any number
// of times into a scene manager under a base name.
#pragma once

#include "OgreMaxTypes.h"

#include <memory>
#include <string>

// Declared rather than included, so users of this header need not pull in TinyXML; the element
// readers below take the element by pointer only.
class TiXmlElement;

namespace Ogre
{
// These engine types appear below only as pointers and references, for which a declaration is
// enough. Code that calls into one of them has to include its engine header itself.
class AnimationState;
class AnimationTrack;
class BillboardSet;
class Camera;
class Entity;
class Light;
class Mesh;
class MovableObject;
class ParticleSystem;
class Plane;
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace OgreMax
{
class OgreMaxModel;
class OgreMaxScene;

// Told of everything a model instance creates. Never deleted through this interface.
class OgreMaxModelInstanceCallback
{
public:
    // None of these hooks is pure, so a listener overrides just the ones it needs. Those with an
    // empty body here do nothing by default.
    virtual void CreatedLight(const OgreMaxModel* model, Ogre::Light* light);
    virtual void CreatedCamera(const OgreMaxModel* model, Ogre::Camera* camera);
    virtual void CreatedMesh(const OgreMaxModel*, Ogre::Mesh*) {}
    virtual void CreatedEntity(const OgreMaxModel* model, Ogre::Entity* entity);
    virtual void CreatedParticleSystem(const OgreMaxModel* model, Ogre::ParticleSystem* particleSystem);
    virtual void CreatedBillboardSet(const OgreMaxModel* model, Ogre::BillboardSet* billboardSet);
    virtual void CreatedPlane(const OgreMaxModel* model, const Ogre::Plane& plane, Ogre::Entity* entity);
    virtual void CreatedMovableObject(const OgreMaxModel*, Ogre::MovableObject*) {}
    // The two flags travel beside the track because an Ogre animation track has no enabled or
    // looping setting of its own; in the engine both belong to the AnimationState.
    virtual void CreatedNodeAnimationTrack(const OgreMaxModel*, Ogre::SceneNode*, Ogre::AnimationTrack*,
                                           bool /*enable*/, bool /*looping*/)
    {
    }
    // The state belongs to the scene manager. A pointer kept by the listener goes stale once the
    // state is destroyed by name, which OgreMaxScene::Destroy does for the animations it has
    // recorded.
    virtual void CreatedNodeAnimationState(const OgreMaxModel*, Ogre::SceneNode*, Ogre::AnimationState*) {}
    virtual void StartedCreatingNode(const OgreMaxModel*, Ogre::SceneNode*) {}
    virtual void FinishedCreatingNode(const OgreMaxModel*, Ogre::SceneNode*) {}
    virtual void HandleObjectExtraData(Types::ObjectExtraDataPtr) {}

protected:
    // Protected and non-virtual, so deleting through a pointer to this interface does not compile.
    // Whoever creates a listener destroys it through its own type.
    ~OgreMaxModelInstanceCallback() = default;
};

// Works in two steps: the element readers turn XML into records below rootNode, then the const
// CreateInstance calls turn those records into engine objects. Instances are kept apart by their
// base name, since Ogre refuses a second object of the same type and name in one scene manager.
class OgreMaxModel
{
public:
    // Bit values, joined with | and passed as a plain int: 0x1 | 0x2 gives 0x3, which asks for
    // both. A new option needs the next free bit, 0x4.
    enum ModelInstanceOptions
    {
        INSTANCE_NO_ANIMATION_STATES = 0x1,
        INSTANCE_NO_ROOT_TRANSFORM = 0x2 // only the top node of one call
    };

    OgreMaxModel() = default;
    // A model is shared by address. OgreMaxScene keeps one per file name and hands out that
    // pointer, so copying one by accident is made a compile error.
    OgreMaxModel(const OgreMaxModel&) = delete;
    OgreMaxModel& operator=(const OgreMaxModel&) = delete;
    // Virtual so that a derived model can be deleted through an OgreMaxModel pointer, the type by
    // which OgreMaxScene::Destroy deletes the models it holds.
    virtual ~OgreMaxModel() = default;

    // Comes before any CreateInstance call, because until then rootNode is a default record.
    // OgreMaxScene::GetModel enters a model in its map only after this returns, so a load that
    // throws leaves no half-read model to be found later.
    void Load(const std::string& fileName, const std::string& resourceGroupName);

    // Refers to the model's own record rather than a copy, so it is valid only while the model
    // lives. For a model obtained from OgreMaxScene that ends with the scene's Destroy.
    const Types::NodeParameters& GetRootNode() const { return rootNode; }

    // The whole model; a null parent node is the scene manager's root node. Returns the top node.
    Ogre::SceneNode* CreateInstance(Ogre::SceneManager* sceneManager, const std::string& baseName,
                                    OgreMaxModelInstanceCallback* callback, int options,
                                    Ogre::SceneNode* parentNode, const std::string& defaultResourceGroupName,
                                    Ogre::SceneNode* node, OgreMaxScene* scene) const;
    // One node record and its children; built into `node` when given, else into a new child of the parent.
    Ogre::SceneNode* CreateInstance(Ogre::SceneManager* sceneManager, const std::string& baseName,
                                    OgreMaxModelInstanceCallback* callback, int options,
                                    const Types::NodeParameters& nodeParams, Ogre::SceneNode* parentNode,
                                    const std::string& defaultResourceGroupName, Ogre::SceneNode* node,
                                    OgreMaxScene* scene) const;

    // This and the creators below are const or static: they read the records and leave rootNode as
    // loaded, which is what lets one model serve many instances.
    void CreateMovableObject(Ogre::SceneManager* sceneManager, const std::string& baseName,
                             const Types::ObjectParameters& objectParams, const Types::MovableObjectOwner& owner,
                             OgreMaxModelInstanceCallback* callback,
                             const std::string& defaultResourceGroupName) const;
    // Only this and CreatePlane take the base name and default resource group besides the object
    // name; the light, camera, particle system and billboard set creators get by with the object
    // name alone.
    void CreateEntity(Ogre::SceneManager* sceneManager, const std::string& baseName, const std::string& objectName,
                      const Types::EntityParameters& parameters, const Types::MovableObjectOwner& owner,
                      Types::ObjectExtraDataPtr objectExtraData, OgreMaxModelInstanceCallback* callback,
                      const std::string& defaultResourceGroupName) const;
    void CreateLight(Ogre::SceneManager* sceneManager, const std::string& objectName,
                     const Types::LightParameters& parameters, const Types::MovableObjectOwner& owner,
                     Types::ObjectExtraDataPtr objectExtraData, OgreMaxModelInstanceCallback* callback) const;
    void CreateCamera(Ogre::SceneManager* sceneManager, const std::string& objectName,
                      const Types::CameraParameters& parameters, const Types::MovableObjectOwner& owner,
                      Types::ObjectExtraDataPtr objectExtraData, OgreMaxModelInstanceCallback* callback) const;
    void CreateParticleSystem(Ogre::SceneManager* sceneManager, const std::string& objectName,
                              const Types::ParticleSystemParameters& parameters,
                              const Types::MovableObjectOwner& owner, Types::ObjectExtraDataPtr objectExtraData,
                              OgreMaxModelInstanceCallback* callback) const;
    void CreateBillboardSet(Ogre::SceneManager* sceneManager, const std::string& objectName,
                            const Types::BillboardSetParameters& parameters, const Types::MovableObjectOwner& owner,
                            Types::ObjectExtraDataPtr objectExtraData, OgreMaxModelInstanceCallback* callback) const;
    void CreatePlane(Ogre::SceneManager* sceneManager, const std::string& baseName, const std::string& objectName,
                     const Types::PlaneParameters& parameters, const Types::MovableObjectOwner& owner,
                     Types::ObjectExtraDataPtr objectExtraData, OgreMaxModelInstanceCallback* callback,
                     const std::string& defaultResourceGroupName) const;
    // One billboard with the record's rules (own size, rotation and texture rectangle only when set).
    static void CreateBillboard(Ogre::BillboardSet* billboardSet,
                                const Types::BillboardSetParameters::Billboard& parameters);
    // Static, so it has no access to the model. The listener must be passed in, and nothing about
    // the extra data can be stored in the model here.
    static void HandleNewObjectExtraData(OgreMaxModelInstanceCallback* callback,
                                         Types::ObjectExtraDataPtr objectExtraData);

    // Element readers; each new record belongs to the caller.
    void LoadNode(const TiXmlElement* objectElement, Types::NodeParameters& node);
    // The result is a raw owning pointer. Hand it to an owner before doing anything that may
    // throw, or the record is lost.
    Types::EntityParameters* LoadEntity(const TiXmlElement* objectElement);
    // The readers that return void fill a record the caller already has, so they leave nothing to
    // free.
    void LoadBoneAttachments(const TiXmlElement* objectElement, Types::EntityParameters& entity);
    void LoadBoneAttachment(const TiXmlElement* objectElement, Types::EntityParameters::BoneAttachment& attachment);
    Types::LightParameters* LoadLight(const TiXmlElement* objectElement);
    // A static reader sees only the element and the record it is given. The non-static ones can
    // also reach rootNode and the virtual side of the model.
    static void LoadLightRange(const TiXmlElement* objectElement, Types::LightParameters& light);
    static void LoadLightAttenuation(const TiXmlElement* objectElement, Types::LightParameters& light);
    static Types::CameraParameters* LoadCamera(const TiXmlElement* objectElement);
    static Types::ParticleSystemParameters* LoadParticleSystem(const TiXmlElement* objectElement);
    Types::BillboardSetParameters* LoadBillboardSet(const TiXmlElement* objectElement);
    static void LoadBillboard(const TiXmlElement* objectElement, Types::BillboardSetParameters::Billboard& billboard);
    static Types::PlaneParameters* LoadPlane(const TiXmlElement* objectElement);
    void LoadNodeAnimations(const TiXmlElement* objectElement, Types::NodeParameters& node);
    void LoadNodeAnimation(const TiXmlElement* objectElement, Types::NodeAnimationParameters& animation);
    static void LoadNodeAnimationKeyFrame(const TiXmlElement* objectElement,
                                          Types::NodeAnimationParameters::KeyFrame& keyFrame);

protected:
    // One of the six object elements, or null for any other tag.
    Types::ObjectParameters* LoadObject(const TiXmlElement* objectElement);

    // Outside code gets read access only, through GetRootNode. Changing the tree after instances
    // exist affects later CreateInstance calls, as the const creators do not write back to it.
    Types::NodeParameters rootNode;
};
} // namespace OgreMax
