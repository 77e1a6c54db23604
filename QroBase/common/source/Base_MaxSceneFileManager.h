// The engine resource manager of scene files: resource type "MaxScene", load order 30, created
// from the creation parameters "FileName", "Prefix" and "SceneNode". One instance, created and
// owned by the game core (or a test).
#pragma once

#include "Base_MaxScene.h"

#include "OgreResourceManager.h"

namespace Base
{
// The one instance is registered in the constructor's body, once the object is complete (the
// engine's singleton template registers a not yet constructed object).
class MaxSceneFileManager : public Ogre::ResourceManager
{
public:
    // Registers with the engine's resource group manager; the destructor unregisters.
    MaxSceneFileManager();
    ~MaxSceneFileManager() override;

    // Looks the scene up by name, creates it in the group without parameters when absent, and
    // loads it on the calling thread.
    MaxScenePtr load(const Ogre::String& name, const Ogre::String& group);

    // Asserts that the manager exists.
    static MaxSceneFileManager& getSingleton();
    static MaxSceneFileManager* getSingletonPtr();

protected:
    Ogre::Resource* createImpl(const Ogre::String& name, Ogre::ResourceHandle handle,
                               const Ogre::String& group, bool isManual, Ogre::ManualResourceLoader* loader,
                               const Ogre::NameValuePairList* createParams) override;

private:
    static MaxSceneFileManager* ms_singleton;
};
} // namespace Base
