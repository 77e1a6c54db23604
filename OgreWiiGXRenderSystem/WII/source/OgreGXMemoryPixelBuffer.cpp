/*
 * Keeps all pixels in one contiguous vector and gives out views into it, so a lock copies nothing.
 * Blits take the same kind of view and convert or scale between it and the caller's box. With
 * render-target use, the constructor also creates one render texture per depth slice and attaches
 * it to the render system, through which the destructor destroys it again.
 */
#include "OgreGXMemoryPixelBuffer.h"
#include "OgreGXMemoryRenderTexture.h"

#include <OgreException.h>
#include <OgreImage.h>
#include <OgreRenderSystem.h>
#include <OgreRoot.h>
#include <OgreStringConverter.h>

#include <cstring>

namespace Ogre
{
// The storage is sized once for the tightly packed image: 64 x 32 x 1 in PF_A8R8G8B8 takes 8192
// bytes.
GXMemoryPixelBuffer::GXMemoryPixelBuffer(const String& name, uint32 width, uint32 height, uint32 depth,
                                         PixelFormat format, HardwareBuffer::Usage usage, bool renderTarget)
    : HardwarePixelBuffer(width, height, depth, format, usage, true, false),
      mData(PixelUtil::getMemorySize(width, height, depth, format))
{
    if (!renderTarget)
        return;
    RenderSystem* rs = Root::getSingleton().getRenderSystem();
    for (uint32 z = 0; z < depth; ++z)
    {
        // The render system finds targets by name, so the buffer's address and the slice number
        // keep buffers of one texture apart.
        RenderTexture* target =
            new GXMemoryRenderTexture("rtt/" + StringConverter::toString(reinterpret_cast<size_t>(this)) +
                                          "/" + StringConverter::toString(z) + "/" + name,
                                      this, z);
        mSlices.push_back(target);
        rs->attachRenderTarget(*target);
    }
}

GXMemoryPixelBuffer::~GXMemoryPixelBuffer()
{
    // A render texture the render system already deleted has cleared its slot.
    RenderSystem* rs = Root::getSingletonPtr() ? Root::getSingleton().getRenderSystem() : nullptr;
    for (RenderTexture* target : mSlices)
        if (target && rs)
            rs->destroyRenderTarget(target->getName());
}

RenderTexture* GXMemoryPixelBuffer::getRenderTarget(size_t slice)
{
    if (slice >= mSlices.size() || !mSlices[slice])
        OGRE_EXCEPT(Exception::ERR_RENDERINGAPI_ERROR, "this pixel buffer is no render target",
                    "GXMemoryPixelBuffer::getRenderTarget");
    return mSlices[slice];
}

void GXMemoryPixelBuffer::_clearSliceRTT(size_t zoffset)
{
    // The slot is nulled and not erased, so the other slices keep their indices and the
    // destructor's loop stays valid.
    if (zoffset < mSlices.size())
        mSlices[zoffset] = nullptr;
}

PixelBox GXMemoryPixelBuffer::whole()
{
    return PixelBox(mWidth, mHeight, mDepth, mFormat, mData.data());
}

PixelBox GXMemoryPixelBuffer::lockImpl(const Box& lockBox, LockOptions)
{
    // The `true` moves the view's origin, so its first pixel is the corner of lockBox. Row and
    // slice pitches stay those of the whole buffer.
    return whole().getSubVolume(lockBox, true);
}

namespace
{
// Converts between boxes, scaling when their sizes differ.
void CopyBox(const PixelBox& src, const PixelBox& dst)
{
    if (src.getWidth() != dst.getWidth() || src.getHeight() != dst.getHeight() ||
        src.getDepth() != dst.getDepth())
        Image::scale(src, dst);
    else
        PixelUtil::bulkPixelConversion(src, dst);
}
} // namespace

void GXMemoryPixelBuffer::blitFromMemory(const PixelBox& src, const Box& dstBox)
{
    CopyBox(src, whole().getSubVolume(dstBox, true));
}

void GXMemoryPixelBuffer::blitToMemory(const Box& srcBox, const PixelBox& dst)
{
    CopyBox(whole().getSubVolume(srcBox, true), dst);
}
} // namespace Ogre
