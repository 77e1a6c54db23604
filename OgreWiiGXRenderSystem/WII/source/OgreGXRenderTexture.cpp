/*
 * Wraps one hardware pixel buffer as a render target, taking size and colour depth from that
 * buffer.
 */
#include "OgreGXRenderTexture.h"
#include "OgreGXHardwarePixelBuffer.h"

namespace Ogre
{
GXRenderTexture::GXRenderTexture(const String& name, GXHardwarePixelBuffer* buffer) : RenderTexture(buffer, 0)
{
    mName = name;
    mWidth = buffer->getWidth();
    mHeight = buffer->getHeight();
    mColourDepth = static_cast<unsigned int>(PixelUtil::getNumElemBits(buffer->getFormat()));
}

void GXRenderTexture::getCustomAttribute(const String& name, void* pData)
{
    if (name == "isWindow")
        *static_cast<bool*>(pData) = false;
    else if (name == "BUFFER")
        *static_cast<HardwarePixelBuffer**>(pData) = mBuffer;
}

GXHardwarePixelBuffer* GXRenderTexture::getGXHardwarePixelBuffer() const
{
    // The downcast holds because the constructor accepts only a GXHardwarePixelBuffer and passes
    // it to the base class.
    return static_cast<GXHardwarePixelBuffer*>(mBuffer);
}
} // namespace Ogre
