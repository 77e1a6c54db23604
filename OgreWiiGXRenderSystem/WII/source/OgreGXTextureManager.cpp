/*
 * Ties the console's textures into the engine: the manager stays registered under its resource
 * type for as long as it lives and answers creation requests with GXTexture objects.
 */
#include "OgreGXTextureManager.h"
#include "OgreGXMappings.h"
#include "OgreGXTexture.h"

#include <OgreResourceGroupManager.h>

namespace Ogre
{
GXTextureManager::GXTextureManager()
{
    ResourceGroupManager::getSingleton()._registerResourceManager(mResourceType, this);
}

GXTextureManager::~GXTextureManager()
{
    // The group manager may already be gone at shutdown, so this asks for a pointer that can be
    // null.
    if (ResourceGroupManager* groups = ResourceGroupManager::getSingletonPtr())
        groups->_unregisterResourceManager(mResourceType);
}

PixelFormat GXTextureManager::getNativeFormat(TextureType ttype, PixelFormat format, int)
{
    // Other texture types, cube maps included, give PF_UNKNOWN even when the format itself has a
    // GX counterpart.
    return ttype == TEX_TYPE_2D && GXMappings::getGXFormat(format) != GXMappings::NO_GX_FORMAT ? format
                                                                                               : PF_UNKNOWN;
}

Resource* GXTextureManager::createImpl(const String& name, ResourceHandle handle, const String& group,
                                       bool isManual, ManualResourceLoader* loader, const NameValuePairList*)
{
    return new GXTexture(this, name, handle, group, isManual, loader);
}
} // namespace Ogre
