// The engine resource manager of controller configurations (resource type "VirtualController").
// One instance, created and owned by the game core.
#pragma once

#include "Base_VirtualControllerResource.h"
#include "Sys_Singleton.h"

#include "OgreResourceManager.h"

#include <vector>

namespace Base
{
class VirtualControllerResourceManager : public Ogre::ResourceManager,
                                         public Sys::Singleton<VirtualControllerResourceManager>
{
public:
    // Registers with the engine's resource group manager.
    VirtualControllerResourceManager();
    ~VirtualControllerResourceManager() override;

    // Creates and loads a resource for every file of the group, in the order the group lists
    // them. Runs on the loader thread at start-up.
    void loadResourceGroup(const char* _name);

    // The configuration of that name; the engine's lookups need the group.
    VirtualControllerResourcePtr getByName(const Ogre::String& name, const Ogre::String& group = "Input");

protected:
    Ogre::Resource* createImpl(const Ogre::String& name, Ogre::ResourceHandle handle,
                               const Ogre::String& group, bool isManual, Ogre::ManualResourceLoader* loader,
                               const Ogre::NameValuePairList* createParams) override;
    // Keeps one reference of every resource for good: a controller resource once created stays
    // loaded until the program ends.
    void addImpl(Ogre::ResourcePtr& res) override;

private:
    std::vector<Ogre::ResourcePtr> m_keptResources;
};
} // namespace Base
