/*
 * Creates textures held in memory, and stays registered for its resource type from construction to
 * destruction.
 */
#include "OgreGXMemoryTextureManager.h"
#include "OgreGXMemoryTexture.h"

#include <OgreResourceGroupManager.h>

namespace Ogre
{
GXMemoryTextureManager::GXMemoryTextureManager()
{
    ResourceGroupManager::getSingleton()._registerResourceManager(mResourceType, this);
}

GXMemoryTextureManager::~GXMemoryTextureManager()
{
    // The group manager may be gone before this object, so it is looked up by pointer first.
    if (ResourceGroupManager* groups = ResourceGroupManager::getSingletonPtr())
        groups->_unregisterResourceManager(mResourceType);
}

PixelFormat GXMemoryTextureManager::getNativeFormat(TextureType, PixelFormat format, int)
{
    // An unknown format gets the same default that GXMemoryTexture chooses when it creates its
    // surfaces.
    return format == PF_UNKNOWN ? PF_A8R8G8B8 : format;
}

Resource* GXMemoryTextureManager::createImpl(const String& name, ResourceHandle handle, const String& group,
                                             bool isManual, ManualResourceLoader* loader,
                                             const NameValuePairList*)
{
    return new GXMemoryTexture(this, name, handle, group, isManual, loader);
}
} // namespace Ogre
