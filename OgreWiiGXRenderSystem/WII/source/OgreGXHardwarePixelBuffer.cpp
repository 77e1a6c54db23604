/*
 * Lets the engine work with linear pixels over a surface stored in tiles. lockImpl untiles the
 * surface into a temporary buffer and returns a box inside it; unlockImpl tiles that buffer back
 * and frees it. Both blits are a lock, a CopyBox and an unlock. The surface itself is neither
 * allocated nor freed here, while a render target's texture is created with the buffer and
 * destroyed through the render system.
 */
#include "OgreGXHardwarePixelBuffer.h"
#include "OgreGXDrawSyncWait.h"
#include "OgreGXMappings.h"
#include "OgreGXRenderTexture.h"
#include "Swizzler.h"

#include "gx/gx.h"
#include "os/os.h"

#include <OgreException.h>
#include <OgreImage.h>
#include <OgreRenderSystem.h>
#include <OgreRoot.h>
#include <OgreStringConverter.h>

#include <cstring>
#include <memory>

namespace Ogre
{
namespace
{
// Converts between boxes, scaling when their sizes differ.
void CopyBox(const PixelBox& src, const PixelBox& dst)
{
    // The bulk conversion changes only the pixel format and needs boxes of equal size; 8 by 8 into
    // 4 by 4 has to be scaled.
    if (src.getWidth() != dst.getWidth() || src.getHeight() != dst.getHeight() ||
        src.getDepth() != dst.getDepth())
        Image::scale(src, dst);
    else
        PixelUtil::bulkPixelConversion(src, dst);
}
} // namespace

GXHardwarePixelBuffer::GXHardwarePixelBuffer(const String& name, uint8* buffer, bool isRenderTarget,
                                             uint32 gxFormat, uint32 width, uint32 height, uint32 depth)
    : HardwarePixelBuffer(width, height, depth, GXMappings::getOgreFormat(static_cast<_GXTexFmt>(gxFormat)),
                          HBU_DYNAMIC, false, false),
      mpBuffer(buffer), mGXFormat(gxFormat), mpRenderTexture(nullptr), mpTmpBuffer(nullptr), mLastToken(0),
      mTouched(0), mChanged(1)
{
    // This is the size of the linear pixels; surfaceBytes gives that of the tiled surface, which
    // can be larger because tiles are padded.
    mSizeInBytes = PixelUtil::getMemorySize(width, height, depth, mFormat);
    if (!isRenderTarget)
        return;
    // The address keeps names apart when several surfaces share one texture name; the destructor
    // destroys the target by this name.
    mpRenderTexture = new GXRenderTexture(
        "rtt/" + name + "/" + StringConverter::toString(reinterpret_cast<size_t>(this)), this);
    mpRenderTexture->setActive(true);
    mpRenderTexture->setAutoUpdated(true);
    Root::getSingleton().getRenderSystem()->attachRenderTarget(*mpRenderTexture);
}

GXHardwarePixelBuffer::~GXHardwarePixelBuffer()
{
    if (mpRenderTexture)
    {
        // The render system deletes what it detaches by name.
        Root* root = Root::getSingletonPtr();
        // At shutdown the root or its render system may already be gone, and then there is nothing
        // to ask.
        if (RenderSystem* rs = root ? root->getRenderSystem() : nullptr)
            rs->destroyRenderTarget(mpRenderTexture->getName());
        mpRenderTexture = nullptr;
    }
    delete[] mpTmpBuffer;
}

void GXHardwarePixelBuffer::_clearSliceRTT(size_t)
{
    // Forgets the render texture without deleting it; from then on getRenderTarget throws and the
    // destructor skips the render system.
    mpRenderTexture = nullptr;
}

RenderTexture* GXHardwarePixelBuffer::getRenderTarget(size_t)
{
    if (!mpRenderTexture)
        OGRE_EXCEPT(Exception::ERR_RENDERINGAPI_ERROR, "this pixel buffer is no render target",
                    "GXHardwarePixelBuffer::getRenderTarget");
    return mpRenderTexture;
}

uint32 GXHardwarePixelBuffer::surfaceBytes() const
{
    // One level without mipmaps, with width and height padded to whole tiles.
    return GXGetTexBufferSize(static_cast<u16>(mWidth), static_cast<u16>(mHeight), mGXFormat, GX_FALSE, 0);
}

bool GXHardwarePixelBuffer::canTile() const
{
    // A format for which no bits per pixel are known is refused along with the compressed one.
    return mGXFormat != GX_TF_CMPR && GetGXBitsPerPixel(static_cast<GXTexFmt>(mGXFormat)) != 0;
}

uint8* GXHardwarePixelBuffer::gxLock(LockOptions options)
{
    if (options != HBL_READ_ONLY && !GXWaitForDrawSync(mTouched != 0, mLastToken))
    {
#ifdef QRO_DEBUG
        OSReport("Locking of pixel buffer took more than 10ms!\n");
#endif
    }
    mTouched = 0;
    // The low bit is set in the discarding and no-overwrite options, which do not need the old
    // texels. For other locks the cached lines are dropped, since the processor draws into this
    // memory behind the cache.
    if (mpRenderTexture && !(options & 1))
        DCInvalidateRange(mpBuffer, surfaceBytes());
    return mpBuffer;
}

void GXHardwarePixelBuffer::gxUnlock()
{
    if (mChanged)
    {
        mChanged = 0;
        DCFlushRange(mpBuffer, surfaceBytes());
    }
}

PixelBox GXHardwarePixelBuffer::lockImpl(const Box& lockBox, LockOptions options)
{
    if (options != HBL_READ_ONLY)
        mChanged = 1;
    // The whole surface is untiled so that a box anywhere in it reads its own texels.
    const size_t bytes = PixelUtil::getMemorySize(mWidth, mHeight, mDepth, mFormat);
    delete[] mpTmpBuffer;
    mpTmpBuffer = new uint8[bytes];
    const PixelBox whole(mWidth, mHeight, mDepth, mFormat, mpTmpBuffer);
    uint8* surface = gxLock(HBL_READ_ONLY);
    DeSwizzleTexture(mpTmpBuffer, surface, static_cast<u16>(mWidth), static_cast<u16>(mHeight),
                     static_cast<GXTexFmt>(mGXFormat));
    gxUnlock();
    mTmpLockBox = lockBox;
    // The box keeps the row pitch of the whole surface, so readers must step by pitch and not by
    // box width. In a surface 16 texels wide, a box starting at x 4, y 8 begins at texel 8 * 16 +
    // 4 = 132.
    mTmpPixelBox = whole.getSubVolume(lockBox, true);
    return mTmpPixelBox;
}

void GXHardwarePixelBuffer::unlockImpl()
{
    if (!mpTmpBuffer)
        return;
    // A compressed surface is left as it is: nothing tiles into that format.
    if (canTile())
    {
        uint8* surface = gxLock(HBL_DISCARD);
        // The copy covers the whole surface, so texels outside the locked box get back the values
        // read at the lock.
        SwizzleTexture(surface, mpTmpBuffer, static_cast<u16>(mWidth), static_cast<u16>(mHeight),
                       static_cast<GXTexFmt>(mGXFormat));
        gxUnlock();
    }
    delete[] mpTmpBuffer;
    // Cleared so that another unlock does nothing. Boxes handed out by the lock are invalid from
    // here on.
    mpTmpBuffer = nullptr;
}

void GXHardwarePixelBuffer::blitFromMemory(const PixelBox& src, const Box& dstBox)
{
    // Tested before the lock, which would otherwise untile the surface for nothing.
    if (!canTile())
        return;
    const PixelBox& locked = lock(dstBox, HBL_NORMAL);
    CopyBox(src, locked);
    unlock();
}

void GXHardwarePixelBuffer::blitToMemory(const Box& srcBox, const PixelBox& dst)
{
    const PixelBox& locked = lock(srcBox, HBL_READ_ONLY);
    // Must come before the unlock, which frees the memory the locked box points into.
    CopyBox(locked, dst);
    unlock();
}
} // namespace Ogre
