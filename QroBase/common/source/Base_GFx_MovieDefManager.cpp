/*
 * Creates a MovieDef for each movie resource the engine's manager base asks for, and lets go of
 * them all on destruction.
 */
#include "Base_GFx_MovieDefManager.h"

#include "Base_GFx_MovieDef.h"

namespace Base
{
namespace GFx
{
MovieDefManager::MovieDefManager()
{
    mResourceType = RESOURCE_TYPE;
}

MovieDefManager::~MovieDefManager()
{
    // Runs before the base destructor, while this manager is still complete.
    removeAll();
}

Ogre::Resource* MovieDefManager::createImpl(const Ogre::String& name, Ogre::ResourceHandle handle,
                                            const Ogre::String& group, bool isManual,
                                            Ogre::ManualResourceLoader* loader,
                                            const Ogre::NameValuePairList*)
{
    return new MovieDef(this, name, handle, group, isManual, loader);
}
} // namespace GFx
} // namespace Base
