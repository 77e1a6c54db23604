// The texture manager that serves until the console's texture Part takes over: textures
// keep their texels in memory in the engine's own formats.
#pragma once

#include <OgreTextureManager.h>

namespace Ogre
{
class GXMemoryTextureManager : public TextureManager
{
public:
    GXMemoryTextureManager();
    ~GXMemoryTextureManager();

    PixelFormat getNativeFormat(TextureType ttype, PixelFormat format, int usage) override;
    bool isHardwareFilteringSupported(TextureType, PixelFormat, int, bool) override { return true; }

protected:
    Resource* createImpl(const String& name, ResourceHandle handle, const String& group, bool isManual,
                         ManualResourceLoader* loader, const NameValuePairList* createParams) override;
};
} // namespace Ogre
