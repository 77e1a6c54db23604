// One texture surface (a face's mipmap level) in the graphics processor's tiled layout. The
// texture owns the memory; a lock hands out a linear copy and tiles it back on unlock. A
// surface that is a render target carries its render texture.
#pragma once

#include <OgreHardwarePixelBuffer.h>

namespace Ogre
{
class GXRenderTexture;

class GXHardwarePixelBuffer : public HardwarePixelBuffer
{
public:
    // `buffer` is the tiled surface (owned by the texture); `name` names the render texture
    // of a render target: "rtt/" + name + "/" + this buffer's address in decimal.
    GXHardwarePixelBuffer(const String& name, uint8* buffer, bool isRenderTarget, uint32 gxFormat,
                          uint32 width, uint32 height, uint32 depth);
    ~GXHardwarePixelBuffer();

    // Both convert between the linear pixels and the box of the surface they name (the whole
    // surface is untiled and retiled around a box smaller than it). Nothing tiles into the
    // compressed format: writing into such a surface changes nothing.
    using HardwarePixelBuffer::blitFromMemory;
    using HardwarePixelBuffer::blitToMemory;
    void blitFromMemory(const PixelBox& src, const Box& dstBox) override;
    void blitToMemory(const Box& srcBox, const PixelBox& dst) override;
    RenderTexture* getRenderTarget(size_t slice = 0) override;

    // Direct access to the tiled surface: waits for the processor unless read-only; a render
    // target read back drops stale cache lines first. gxUnlock flushes a changed surface.
    uint8* gxLock(LockOptions options);
    void gxUnlock();

    uint32 getGXFormat() const { return mGXFormat; }
    uint8* getSurface() const { return mpBuffer; }
    bool isChanged() const { return mChanged != 0; }
    void touch(uint16 token)
    {
        mLastToken = token;
        mTouched = 1;
    }

protected:
    PixelBox lockImpl(const Box& lockBox, LockOptions options) override;
    void unlockImpl() override;
    void _clearSliceRTT(size_t zoffset) override;

private:
    uint32 surfaceBytes() const;
    bool canTile() const;

    uint8* mpBuffer;
    uint32 mGXFormat;
    GXRenderTexture* mpRenderTexture;
    uint8* mpTmpBuffer;
    PixelBox mTmpPixelBox;
    Box mTmpLockBox;
    uint16 mLastToken;
    int mTouched;
    int mChanged;
};
} // namespace Ogre
