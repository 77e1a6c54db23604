// The engine's manager of the HOME menu's data (resource type "HOMEMenu", loaded after most
// other types), registered with the resource-group manager while it exists. Created on the
// loader thread by the menu's BeginLoad.
#pragma once

#include "OgreResourceManager.h"

namespace Game
{
class HOMEMenuResourceManager : public Ogre::ResourceManager
{
public:
    static constexpr const char* RESOURCE_TYPE = "HOMEMenu";
    static constexpr float LOADING_ORDER = 150.0f;

    HOMEMenuResourceManager();
    ~HOMEMenuResourceManager() override;

protected:
    Ogre::Resource* createImpl(const Ogre::String& name, Ogre::ResourceHandle handle, const Ogre::String& group,
                               bool isManual, Ogre::ManualResourceLoader* loader,
                               const Ogre::NameValuePairList* createParams) override;
};
} // namespace Game
