/*
 * Keeps 16-bit indices in 32-byte aligned memory that the CPU writes through its cache. A write
 * goes through lockImpl, which waits for the last draw and marks the buffer changed, and then
 * unlockImpl, which flushes it to memory. Reads by readData copy directly.
 */
#include "OgreGXHardwareIndexBuffer.h"
#include "OgreGXHardwareBufferLock.h"
#include "OgreGXSecondArena.h"

#include "gx/gx.h"

#include <OgreException.h>

#include <cstring>

namespace Ogre
{
namespace
{
// Called in the initialiser list, so a wrong type throws before the base is built or memory is
// taken.
HardwareIndexBuffer::IndexType Only16Bit(HardwareIndexBuffer::IndexType type)
{
    if (type != HardwareIndexBuffer::IT_16BIT)
        OGRE_EXCEPT(
            Exception::ERR_INVALIDPARAMS,
            "32-bit index buffers cannot be drawn on the console: export the mesh with 16-bit indices",
            "GXHardwareIndexBuffer::GXHardwareIndexBuffer");
    return type;
}
} // namespace

GXHardwareIndexBuffer::GXHardwareIndexBuffer(HardwareBufferManagerBase* manager, IndexType type,
                                             size_t numIndexes, HardwareBuffer::Usage usage)
    : HardwareIndexBuffer(manager, Only16Bit(type), numIndexes, usage, false, false), mpData(nullptr),
      mLastToken(0), mTouched(0), mHasChanged(1)
{
    // Rounded up to whole cache lines, so flushing the last one touches no other allocation: 5
    // indices are 10 bytes and take 32.
    mpData = static_cast<uint8*>(GXAllocFromSecondArena((mSizeInBytes + 31) & ~size_t(31), 32));
    if (!mpData)
        OGRE_EXCEPT(Exception::ERR_RENDERINGAPI_ERROR, "Out of memory for an index buffer",
                    "GXHardwareIndexBuffer::GXHardwareIndexBuffer");
}

GXHardwareIndexBuffer::~GXHardwareIndexBuffer()
{
    GXFreeToSecondArena(mpData);
}

void* GXHardwareIndexBuffer::lockImpl(size_t offset, size_t length, LockOptions options)
{
    GXPrepareBufferLock(mpData + offset, length, options, mTouched, mLastToken,
                        "Locking of index buffer took more than 10ms!\n");
    // A read-only lock leaves the flag alone, so reading does not cause display lists to be
    // rebuilt.
    if (options != HBL_READ_ONLY)
        mHasChanged = 1;
    return mpData + offset;
}

void GXHardwareIndexBuffer::unlockImpl()
{
    // The processor reads memory, not the CPU's cache. The whole buffer is flushed, whatever range
    // was locked.
    DCFlushRange(mpData, static_cast<u32>(mSizeInBytes));
}

void GXHardwareIndexBuffer::readData(size_t offset, size_t length, void* dest)
{
    // No lock or wait is needed, as the processor only reads this data too.
    std::memcpy(dest, mpData + offset, length);
}

void GXHardwareIndexBuffer::writeData(size_t offset, size_t length, const void* source,
                                      bool discardWholeBuffer)
{
    void* dst = lock(offset, length, discardWholeBuffer ? HBL_DISCARD : HBL_NORMAL);
    std::memcpy(dst, source, length);
    unlock();
}
} // namespace Ogre
