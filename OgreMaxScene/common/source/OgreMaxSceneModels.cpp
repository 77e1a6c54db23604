// Models placed by scene nodes, and the instance callback through which the scene records what they
// create and passes it on to its observer.
#include "OgreMaxScene.h"

#include "OgreMaxModel.h"
#include "OgreMaxSceneCallback.h"

#include <OgreAnimation.h>
#include <OgreAnimationState.h>
#include <OgreAnimationTrack.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreParticleSystem.h>
#include <OgreSceneNode.h>

namespace OgreMax
{
namespace
{
// Installed for every model instance: records each object, animation and plane mesh with the scene
// (so that Destroy removes them and Update advances them), and forwards to the scene's observer.
class SceneModelInstanceCallback : public OgreMaxModelInstanceCallback
{
public:
    // Neither pointer is owned. The scene must not be null, while the observer may be, so each
    // forwarding call tests it first.
    SceneModelInstanceCallback(OgreMaxScene* owner, OgreMaxSceneCallback* observer)
        : scene(owner), sceneCallback(observer)
    {
    }

    // Typed callbacks share one pattern: tell the observer about the specific type, then go
    // through CreatedMovableObject, which records the object and sends the general notification.
    // An observer therefore gets two calls for one light, the specific one first.
    void CreatedLight(const OgreMaxModel* model, Ogre::Light* light) override
    {
        if (sceneCallback != nullptr)
            sceneCallback->CreatedLight(scene, light);
        CreatedMovableObject(model, light);
    }
    void CreatedCamera(const OgreMaxModel* model, Ogre::Camera* camera) override
    {
        if (sceneCallback != nullptr)
            sceneCallback->CreatedCamera(scene, camera);
        CreatedMovableObject(model, camera);
    }
    // Only forwards. A mesh reported here is not recorded with the scene, unlike the mesh of a
    // plane.
    void CreatedMesh(const OgreMaxModel*, Ogre::Mesh* mesh) override
    {
        if (sceneCallback != nullptr)
            sceneCallback->CreatedMesh(scene, mesh);
    }
    void CreatedEntity(const OgreMaxModel* model, Ogre::Entity* entity) override
    {
        if (sceneCallback != nullptr)
            sceneCallback->CreatedEntity(scene, entity);
        CreatedMovableObject(model, entity);
    }
    void CreatedParticleSystem(const OgreMaxModel* model, Ogre::ParticleSystem* particleSystem) override
    {
        if (sceneCallback != nullptr)
            sceneCallback->CreatedParticleSystem(scene, particleSystem);
        CreatedMovableObject(model, particleSystem);
    }
    void CreatedBillboardSet(const OgreMaxModel* model, Ogre::BillboardSet* billboardSet) override
    {
        if (sceneCallback != nullptr)
            sceneCallback->CreatedBillboardSet(scene, billboardSet);
        CreatedMovableObject(model, billboardSet);
    }
    void CreatedPlane(const OgreMaxModel* model, const Ogre::Plane& plane, Ogre::Entity* entity) override
    {
        // The mesh is reached through the entity and recorded by name and group before the
        // observer hears of the plane.
        const Ogre::MeshPtr& mesh = entity->getMesh();
        scene->RecordModelMesh(mesh->getName(), mesh->getGroup());
        if (sceneCallback != nullptr)
            sceneCallback->CreatedPlane(scene, plane, entity);
        CreatedMovableObject(model, entity);
    }
    // The single place where objects are recorded. Typed callbacks must not record too, or the
    // same object would be entered twice.
    void CreatedMovableObject(const OgreMaxModel*, Ogre::MovableObject* object) override
    {
        scene->RecordModelObject(object);
        if (sceneCallback != nullptr)
            sceneCallback->CreatedMovableObject(scene, object);
    }
    void CreatedNodeAnimationTrack(const OgreMaxModel*, Ogre::SceneNode* node, Ogre::AnimationTrack* track,
                                   bool enable, bool looping) override
    {
        // The animation is known through its track, but no state is available at this point, so
        // null is passed. CreatedNodeAnimationState supplies the state under the animation's name.
        scene->RecordModelAnimation(track->getParent()->getName(), nullptr);
        if (sceneCallback != nullptr)
            sceneCallback->CreatedNodeAnimationTrack(scene, node, track, enable, looping);
    }
    void CreatedNodeAnimationState(const OgreMaxModel*, Ogre::SceneNode* node, Ogre::AnimationState* state) override
    {
        scene->RecordModelAnimation(state->getAnimationName(), state);
        if (sceneCallback != nullptr)
            sceneCallback->CreatedNodeAnimationState(scene, node, state);
    }
    void StartedCreatingNode(const OgreMaxModel*, Ogre::SceneNode* node) override
    {
        // The false leaves yaw free instead of fixing it to the axis. Any up axis other than Y is
        // treated as Z. This comes before the observer's call, so the observer can still change
        // it.
        node->setFixedYawAxis(false, scene->GetUpAxis() == Types::UP_AXIS_Y ? Ogre::Vector3::UNIT_Y
                                                                            : Ogre::Vector3::UNIT_Z);
        if (sceneCallback != nullptr)
            sceneCallback->StartedCreatingNode(scene, node);
    }
    void FinishedCreatingNode(const OgreMaxModel*, Ogre::SceneNode* node) override
    {
        if (sceneCallback != nullptr)
            sceneCallback->FinishedCreatingNode(scene, node);
    }
    // Goes to the scene alone; the observer is not called from here.
    void HandleObjectExtraData(Types::ObjectExtraDataPtr objectExtraData) override
    {
        scene->HandleNewObjectExtraData(objectExtraData);
    }

private:
    OgreMaxScene* scene;
    OgreMaxSceneCallback* sceneCallback;
};
} // namespace

// Places a model on an existing node. The callback object lives on the stack, so the model may use
// it only while CreateInstance runs. The guard is created before the model is fetched and is
// released when the method ends, also by an exception.
void OgreMaxScene::LoadModelInstance(const std::string& modelName, Ogre::SceneNode* node)
{
    ModelInstanceGuard guard(*this, modelName);
    OgreMaxModel* model = GetModel(modelName);
    SceneModelInstanceCallback bridge(this, callback);
    // The node already has its own transform from the scene, so the instance is told to leave out
    // the model's root transform.
    int options = OgreMaxModel::INSTANCE_NO_ROOT_TRANSFORM;
    if ((loadOptions & LOAD_NO_ANIMATION_STATES) != 0)
        options |= OgreMaxModel::INSTANCE_NO_ANIMATION_STATES;
    model->CreateInstance(sceneManager, node->getName(), &bridge, options, node->getParentSceneNode(),
                          defaultResourceGroupName, node, this);
}

void OgreMaxScene::RecordModelMesh(const std::string& name, const std::string& group)
{
    // Name and group are stored instead of a pointer, and duplicates are not filtered out.
    createdMeshes.emplace_back(name, group);
}
} // namespace OgreMax
