/*
 * Records a draw's GX commands into a display list in second-arena memory and replays it while the
 * index range, index data, format and polygon mode stay the same. A caller tries callDisplayList
 * first; on false it calls startDisplayList, issues the draw, then calls endDisplayList, which
 * also draws it.
 */
#include "OgreGXRenderSystemData.h"
#include "OgreGXDrawSyncWait.h"
#include "OgreGXSecondArena.h"

#include "gx/gx.h"
#include "os/os.h"

namespace Ogre
{
GXRenderSystemData::~GXRenderSystemData()
{
    GXFreeToSecondArena(mpDisplayList);
}

uint32 GXRenderSystemData::listSize(uint32 first, uint32 end, uint32 format, PolygonMode polyMode)
{
    uint32 attributes = 1; // position
    for (int bit = 0; bit <= 10; ++bit)
        attributes += (format >> bit) & 1;
    // Two bytes per attribute and index, doubled for wireframe. With 100 indices and two format
    // bits set, 3 attributes give 600 + 97 = 697, cut to 672, a multiple of 32.
    const uint32 size = (polyMode == PM_WIREFRAME ? 2 : 1) * 2 * attributes * (end - first) + 97;
    return size & ~uint32(31);
}

bool GXRenderSystemData::callDisplayList(uint32 first, uint32 end, const IndexData* indexData, uint32 format,
                                         PolygonMode polyMode)
{
    if (mIsOutOfDate)
        return false;
    if (first != mCurrentStart || end != mCurrentEnd || indexData != mpCurrentIndexData ||
        format != mCurrentFormat || polyMode != mCurrentPolyMode)
    {
        // Marking the list stale here also meets the assertion in startDisplayList.
        mIsOutOfDate = 1;
        return false;
    }
    GXCallDisplayList(mpDisplayList, mDisplayListSize);
    return true;
}

void GXRenderSystemData::startDisplayList(uint32 first, uint32 end, const IndexData* indexData, uint32 format,
                                          PolygonMode polyMode)
{
#ifdef QRO_DEBUG
    if (!mIsOutOfDate)
        OSPanic(__FILE__, __LINE__, "Failed assertion mIsOutOfDate\n");
#endif
    mCurrentStart = first;
    mCurrentEnd = end;
    mpCurrentIndexData = indexData;
    mCurrentFormat = format;
    mCurrentPolyMode = polyMode;
    const uint32 size = listSize(first, end, format, polyMode);
    // The processor may still read the old list; a wait that runs out rebuilds it anyway.
    GXWaitForDrawSync(mTouched != 0, mLastToken);
    mTouched = 0;
    // The buffer only grows; a smaller list reuses it.
    if (size > mBufferSize)
    {
        GXFreeToSecondArena(mpDisplayList);
        mpDisplayList = static_cast<uint8*>(GXAllocFromSecondArena(size, 32));
        mBufferSize = mpDisplayList ? size : 0;
    }
    mIsOutOfDate = 0;
    // Drops cached lines so that a later write-back cannot overwrite the commands written to
    // memory.
    DCInvalidateRange(mpDisplayList, mBufferSize);
    GXBeginDisplayList(mpDisplayList, mBufferSize);
}

void GXRenderSystemData::endDisplayList()
{
    mDisplayListSize = GXEndDisplayList();
    if (mDisplayListSize == 0)
        mIsOutOfDate = 1; // it did not fit: draw directly next time too
    else
        GXCallDisplayList(mpDisplayList, mDisplayListSize);
}
} // namespace Ogre
