// The engine's texture manager on the console: creates GXTexture objects; formats the
// processor samples are native, others unsupported.
#pragma once

#include <OgreTextureManager.h>

namespace Ogre
{
class GXTextureManager : public TextureManager
{
public:
    GXTextureManager();
    ~GXTextureManager();

    // `format` for 2D textures with a GX format, else PF_UNKNOWN.
    PixelFormat getNativeFormat(TextureType ttype, PixelFormat format, int usage) override;
    bool isHardwareFilteringSupported(TextureType, PixelFormat, int, bool) override { return true; }

protected:
    Resource* createImpl(const String& name, ResourceHandle handle, const String& group, bool isManual,
                         ManualResourceLoader* loader, const NameValuePairList* createParams) override;
};
} // namespace Ogre
