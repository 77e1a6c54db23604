// The render target of a memory pixel buffer; the render system copies the embedded frame
// buffer into the buffer's memory at the end of each of its frames.
#pragma once

#include <OgreRenderTexture.h>

namespace Ogre
{
class GXMemoryRenderTexture : public RenderTexture
{
public:
    GXMemoryRenderTexture(const String& name, HardwarePixelBuffer* buffer, uint32 zoffset);

    bool requiresTextureFlipping() const override { return false; }
    // "BUFFER" gives the pixel buffer; other names leave `pData` unchanged.
    void getCustomAttribute(const String& name, void* pData) override;
};
} // namespace Ogre
