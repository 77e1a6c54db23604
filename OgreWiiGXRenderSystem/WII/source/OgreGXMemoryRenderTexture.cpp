/*
 * Takes its size and colour depth from the pixel buffer it renders to, and hands that buffer out
 * by attribute; `pData` must then point to a HardwarePixelBuffer pointer.
 */
#include "OgreGXMemoryRenderTexture.h"

#include <OgreHardwarePixelBuffer.h>

namespace Ogre
{
GXMemoryRenderTexture::GXMemoryRenderTexture(const String& name, HardwarePixelBuffer* buffer, uint32 zoffset)
    : RenderTexture(buffer, zoffset)
{
    mName = name;
    mWidth = buffer->getWidth();
    mHeight = buffer->getHeight();
    mColourDepth = static_cast<unsigned int>(PixelUtil::getNumElemBits(buffer->getFormat()));
}

void GXMemoryRenderTexture::getCustomAttribute(const String& name, void* pData)
{
    if (name == "BUFFER")
        *static_cast<HardwarePixelBuffer**>(pData) = mBuffer;
}
} // namespace Ogre
