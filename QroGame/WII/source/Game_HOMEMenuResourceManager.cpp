/*
 * Creates HOMEMenuResource objects for the engine, which finds this manager by its resource type
 * from construction until destruction.
 */
#include "Game_HOMEMenuResourceManager.h"

#include "Game_HOMEMenuResource.h"

#include "OgreResourceGroupManager.h"

namespace Game
{
HOMEMenuResourceManager::HOMEMenuResourceManager()
{
    mResourceType = RESOURCE_TYPE;
    mLoadOrder = LOADING_ORDER;
    // The type must be set before this call, since it is the key of the registration.
    Ogre::ResourceGroupManager::getSingleton()._registerResourceManager(mResourceType, this);
}

HOMEMenuResourceManager::~HOMEMenuResourceManager()
{
    // The resources go while their manager is still whole and registered.
    removeAll();
    Ogre::ResourceGroupManager::getSingleton()._unregisterResourceManager(mResourceType);
}

Ogre::Resource* HOMEMenuResourceManager::createImpl(const Ogre::String& name, Ogre::ResourceHandle handle,
                                                    const Ogre::String& group, bool isManual,
                                                    Ogre::ManualResourceLoader* loader, const Ogre::NameValuePairList*)
{
    return new HOMEMenuResource(this, name, handle, group, isManual, loader);
}
} // namespace Game
