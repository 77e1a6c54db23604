// A render texture on one tiled surface; the render system copies each rendered frame into the
// surface at the end of the frame.
#pragma once

#include <OgreRenderTexture.h>

namespace Ogre
{
class GXHardwarePixelBuffer;

class GXRenderTexture : public RenderTexture
{
public:
    GXRenderTexture(const String& name, GXHardwarePixelBuffer* buffer);

    // "isWindow" gives false; "BUFFER" gives the pixel buffer.
    void getCustomAttribute(const String& name, void* pData) override;
    bool requiresTextureFlipping() const override { return false; }
    GXHardwarePixelBuffer* getGXHardwarePixelBuffer() const;
};
} // namespace Ogre
