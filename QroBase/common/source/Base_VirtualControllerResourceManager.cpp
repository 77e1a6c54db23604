/*
 * Registers itself with the engine's resource group manager, makes controller resources on request
 * and holds an extra reference to each one added. The destructor drops those references before it
 * empties the engine's own tables. A group is loaded by listing its names, then creating and
 * loading one resource per name.
 */
#include "Base_VirtualControllerResourceManager.h"

#include "OgreResourceGroupManager.h"

namespace Base
{
namespace
{
const char* const RESOURCE_TYPE = "VirtualController";
// After scripts and before meshes, among the engine's own load orders.
const Ogre::Real CONTROLLER_LOAD_ORDER = 150.0f;
} // namespace

VirtualControllerResourceManager::VirtualControllerResourceManager()
{
    // Set before registering, since the type is the key used here and again when the destructor
    // unregisters.
    mResourceType = RESOURCE_TYPE;
    mLoadOrder = CONTROLLER_LOAD_ORDER;
    Ogre::ResourceGroupManager::getSingleton()._registerResourceManager(mResourceType, this);
}

VirtualControllerResourceManager::~VirtualControllerResourceManager()
{
    Ogre::ResourceGroupManager::getSingleton()._unregisterResourceManager(mResourceType);
    // the kept references go before the engine's pools, so every resource unloads here
    m_keptResources.clear();
    removeAll();
}

Ogre::Resource* VirtualControllerResourceManager::createImpl(const Ogre::String& name,
                                                             Ogre::ResourceHandle handle,
                                                             const Ogre::String& group, bool isManual,
                                                             Ogre::ManualResourceLoader* loader,
                                                             const Ogre::NameValuePairList*)
{
    return new VirtualControllerResource(this, name, handle, group, isManual, loader);
}

void VirtualControllerResourceManager::addImpl(Ogre::ResourcePtr& res)
{
    m_keptResources.push_back(res);
    Ogre::ResourceManager::addImpl(res);
}

void VirtualControllerResourceManager::loadResourceGroup(const char* _name)
{
    Ogre::StringVectorPtr names = Ogre::ResourceGroupManager::getSingleton().listResourceNames(_name, false);
    for (const Ogre::String& name : *names)
    {
        // Creation passes through addImpl, so the resource is already kept when load runs.
        Ogre::ResourcePtr resource = createResource(name, _name);
        resource->load();
    }
}

VirtualControllerResourcePtr VirtualControllerResourceManager::getByName(const Ogre::String& name,
                                                                         const Ogre::String& group)
{
    // The cast is unchecked and relies on createImpl making no other type. An unknown name gives
    // an empty pointer.
    return Ogre::static_pointer_cast<VirtualControllerResource>(getResourceByName(name, group));
}
} // namespace Base
