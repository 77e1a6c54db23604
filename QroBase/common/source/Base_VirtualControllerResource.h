// A controller configuration file as an engine resource of type "VirtualController": its
// name is the file name, its group the resource group; loading reads the file into the
// resource's own virtual controller.
#pragma once

#include "Base_VCManager.h"
#include "VC_VirtualController.h"

#include "OgreResource.h"

namespace Base
{
class VirtualControllerResource : public Ogre::Resource
{
public:
    VirtualControllerResource(Ogre::ResourceManager* creator, const Ogre::String& name,
                              Ogre::ResourceHandle handle, const Ogre::String& group, bool isManual = false,
                              Ogre::ManualResourceLoader* loader = nullptr);
    ~VirtualControllerResource() override;

    // Loaded, the controller has its configuration but no hardware controller and is idle: the
    // user adds the hardware controller and activates it (again after every reload).
    VirtualController& getVirtualController() { return m_virtualController; }

protected:
    void loadImpl() override;
    void unloadImpl() override;
    size_t calculateSize() const override;

private:
    VCManager m_vcManager;
    VirtualController m_virtualController;
};

typedef Ogre::SharedPtr<VirtualControllerResource> VirtualControllerResourcePtr;
} // namespace Base
