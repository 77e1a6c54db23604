/*
 * Creates scene resources for the engine and gives access to the one manager that does so. The
 * constructor registers the type "MaxScene", after which the engine's resource groups can reach
 * this manager; the destructor takes the registration back. A call to load finds or creates the
 * resource, and creation goes through the engine's createResource to createImpl, which reads the
 * optional parameters.
 */
#include "Base_MaxSceneFileManager.h"

#include "Sys_Debug.h"

#include "OgreResourceGroupManager.h"

namespace Base
{
MaxSceneFileManager* MaxSceneFileManager::ms_singleton = nullptr;

namespace
{
// Returns the fallback both when there is no list at all and when the list lacks the key.
std::string Parameter(const Ogre::NameValuePairList* params, const char* key, const std::string& fallback)
{
    if (params == nullptr)
        return fallback;
    const auto found = params->find(key);
    return found != params->end() ? found->second : fallback;
}
} // namespace

MaxSceneFileManager::MaxSceneFileManager()
{
    mResourceType = "MaxScene";
    // Lower load orders load first when a whole group is loaded.
    mLoadOrder = 30.0f;
    Ogre::ResourceGroupManager::getSingleton()._registerResourceManager(mResourceType, this);
    SYS_ASSERT(!ms_singleton, "ms_Singleton");
    ms_singleton = this;
}

MaxSceneFileManager::~MaxSceneFileManager()
{
    Ogre::ResourceGroupManager::getSingleton()._unregisterResourceManager(mResourceType);
    ms_singleton = nullptr;
}

MaxScenePtr MaxSceneFileManager::load(const Ogre::String& name, const Ogre::String& group)
{
    // A scene declared earlier with its own file name, prefix or parent node is found here and
    // keeps them.
    Ogre::ResourcePtr resource = getResourceByName(name, group);
    if (!resource)
        resource = createResource(name, group);
    // Returns at once when the scene is loaded already.
    resource->load();
    return MaxScenePtr(resource);
}

MaxSceneFileManager& MaxSceneFileManager::getSingleton()
{
    SYS_ASSERT(ms_singleton, "ms_Singleton");
    return *ms_singleton;
}

MaxSceneFileManager* MaxSceneFileManager::getSingletonPtr()
{
    return ms_singleton;
}

Ogre::Resource* MaxSceneFileManager::createImpl(const Ogre::String& name, Ogre::ResourceHandle handle,
                                                const Ogre::String& group, bool isManual,
                                                Ogre::ManualResourceLoader* loader,
                                                const Ogre::NameValuePairList* createParams)
{
    // Without parameters the resource name doubles as the file name, so a scene "a.scene" reads
    // the file "a.scene", with no prefix and no parent node.
    return OGRE_NEW MaxScene(this, name, handle, group, isManual, loader,
                             Parameter(createParams, "FileName", name), Parameter(createParams, "Prefix", ""),
                             Parameter(createParams, "SceneNode", ""));
}
} // namespace Base
