// The engine resource manager of movie files, resource type "Base_GFx_MovieDef".
#pragma once

#include "Sys_Singleton.h"

#include "OgreResourceManager.h"

namespace Base
{
namespace GFx
{
class MovieDefManager : public Ogre::ResourceManager, public Sys::Singleton<MovieDefManager>
{
public:
    static constexpr const char* RESOURCE_TYPE = "Base_GFx_MovieDef";

    MovieDefManager();
    ~MovieDefManager() override;

protected:
    Ogre::Resource* createImpl(const Ogre::String& name, Ogre::ResourceHandle handle,
                               const Ogre::String& group, bool isManual, Ogre::ManualResourceLoader* loader,
                               const Ogre::NameValuePairList* createParams) override;
};
} // namespace GFx
} // namespace Base
