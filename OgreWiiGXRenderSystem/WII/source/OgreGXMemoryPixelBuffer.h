// A pixel buffer held in main memory in the engine's linear layout. It serves textures
// and render textures until the console's tiled pixel buffers take over.
#pragma once

#include <OgreHardwarePixelBuffer.h>

#include <vector>

namespace Ogre
{
class GXMemoryPixelBuffer : public HardwarePixelBuffer
{
public:
    // `name` names the render textures of a buffer with render-target usage.
    GXMemoryPixelBuffer(const String& name, uint32 width, uint32 height, uint32 depth, PixelFormat format,
                        HardwareBuffer::Usage usage, bool renderTarget);
    ~GXMemoryPixelBuffer();

    void blitFromMemory(const PixelBox& src, const Box& dstBox) override;
    void blitToMemory(const Box& srcBox, const PixelBox& dst) override;

    uint8* getData() { return mData.data(); }
    RenderTexture* getRenderTarget(size_t slice = 0) override;

protected:
    PixelBox lockImpl(const Box& lockBox, LockOptions options) override;
    void unlockImpl() override {} // memory needs no write-back
    void _clearSliceRTT(size_t zoffset) override;

private:
    PixelBox whole();

    std::vector<uint8> mData;
    std::vector<RenderTexture*> mSlices; // one render texture per slice, or none
};
} // namespace Ogre
