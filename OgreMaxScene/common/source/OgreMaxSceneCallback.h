// Optional observer of a scene load. Every operation has an empty default; the scene calls it only
// when one is installed. The program itself never installs one; tools and tests do.
#pragma once

#include "OgreMaxScene.h"

#include <string>

namespace Ogre
{
class AnimationTrack;
class BillboardSet;
class Mesh;
class ParticleSystem;
class Plane;
class SceneManager;
} // namespace Ogre

namespace OgreMax
{
class OgreMaxSceneCallback
{
public:
    virtual ~OgreMaxSceneCallback() {}

    virtual void StartedLoad(const OgreMaxScene*) {}
    // Only when the loader created the scene manager itself.
    virtual void CreatedSceneManager(const OgreMaxScene*, Ogre::SceneManager*) {}
    virtual void CreatedExternal(const OgreMaxScene*, const Types::ExternalItem&) {}
    virtual void LoadingResourceLocations(const OgreMaxScene*) {}
    virtual void AddedResourceLocations(const OgreMaxScene*, const OgreMaxScene::ResourceLocations&) {}
    virtual void LoadingRenderTexture(const OgreMaxScene*, Types::RenderTextureParameters&) {}
    // May change the file name and resource group the load goes on with.
    virtual void LoadingSceneFile(const OgreMaxScene*, std::string& /*fileName*/,
                                  std::string& /*resourceGroupName*/)
    {
    }
    virtual void LoadingSkyBox(const OgreMaxScene*, Types::SkyBoxParameters&) {}
    virtual void LoadingSkyDome(const OgreMaxScene*, Types::SkyDomeParameters&) {}
    virtual void LoadingSkyPlane(const OgreMaxScene*, Types::SkyPlaneParameters&) {}
    // May change the record before the entity is built from it.
    virtual void LoadingEntity(const OgreMaxScene*, Types::EntityParameters&) {}
    virtual void LoadingPlane(const OgreMaxScene*, Types::PlaneParameters&) {}
    // May change the record (name, length, modes) before the animation is created.
    virtual void LoadingNodeAnimation(const OgreMaxScene*, Types::NodeAnimationParameters&) {}
    virtual void CreatedLight(const OgreMaxScene*, Ogre::Light*) {}
    virtual void CreatedCamera(const OgreMaxScene*, Ogre::Camera*) {}
    virtual void CreatedMesh(const OgreMaxScene*, Ogre::Mesh*) {}
    virtual void CreatedEntity(const OgreMaxScene*, Ogre::Entity*) {}
    virtual void CreatedParticleSystem(const OgreMaxScene*, Ogre::ParticleSystem*) {}
    virtual void CreatedBillboardSet(const OgreMaxScene*, Ogre::BillboardSet*) {}
    virtual void CreatedPlane(const OgreMaxScene*, const Ogre::Plane&, Ogre::Entity*) {}
    // Sent only for objects of model instances.
    virtual void CreatedMovableObject(const OgreMaxScene*, Ogre::MovableObject*) {}
    virtual void CreatedNodeAnimation(const OgreMaxScene*, Ogre::SceneNode*, Ogre::Animation*) {}
    virtual void CreatedNodeAnimationTrack(const OgreMaxScene*, Ogre::SceneNode*, Ogre::AnimationTrack*,
                                           bool /*enable*/, bool /*looping*/)
    {
    }
    virtual void CreatedNodeAnimationState(const OgreMaxScene*, Ogre::SceneNode*, Ogre::AnimationState*) {}
    virtual Ogre::Camera* GetRenderTextureCamera(const OgreMaxScene*, Types::LoadedRenderTexture*)
    {
        return nullptr;
    }
    virtual void FinishedRenderTexture(const OgreMaxScene*, const Types::LoadedRenderTexture*) {}
    virtual void StartedCreatingNode(const OgreMaxScene*, Ogre::SceneNode*) {}
    virtual void FinishedCreatingNode(const OgreMaxScene*, Ogre::SceneNode*) {}
    virtual void CreatedTerrain(const OgreMaxScene*, const std::string& /*dataFile*/) {}
    virtual void HandleObjectExtraData(Types::ObjectExtraDataPtr) {}
    virtual void UpdatedLoadProgress(const OgreMaxScene*, float /*progress*/) {}
    // Also on failure, with false.
    virtual void FinishedLoad(const OgreMaxScene*, bool /*success*/) {}
    virtual void LoadingShadows(const OgreMaxScene*, Types::ShadowParameters&) {}
};
} // namespace OgreMax
