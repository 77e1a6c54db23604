/*
 * Connects the engine's load and unload calls to a controller and the manager that fills it:
 * loading initialises both, ties them together and loads the configuration named by the resource,
 * and unloading quits them in the opposite order.
 */
#include "Base_VirtualControllerResource.h"

namespace Base
{
VirtualControllerResource::VirtualControllerResource(Ogre::ResourceManager* creator, const Ogre::String& name,
                                                     Ogre::ResourceHandle handle, const Ogre::String& group,
                                                     bool isManual, Ogre::ManualResourceLoader* loader)
    : Ogre::Resource(creator, name, handle, group, isManual, loader)
{
}

// The engine's base destructor cannot reach unloadImpl any more.
VirtualControllerResource::~VirtualControllerResource()
{
    unload();
}

void VirtualControllerResource::loadImpl()
{
    m_virtualController.Init();
    m_vcManager.Init();
    // The controller and the group are set before the load, because LoadConfiguration is given
    // nothing but the file name.
    m_vcManager.SetNewVirtualController(&m_virtualController);
    m_vcManager.SetResourceGroup(mGroup.c_str());
    m_vcManager.LoadConfiguration(mName.c_str());
}

void VirtualControllerResource::unloadImpl()
{
    m_vcManager.Quit(false);
    m_virtualController.Quit();
}

size_t VirtualControllerResource::calculateSize() const
{
    return size_t(const_cast<VCManager&>(m_vcManager).GetConfigurationFileSize(mName.c_str()));
}
} // namespace Base
