/*
 * Keeps vertices in 32-byte aligned memory, from the heap for dynamic buffers and from the second
 * arena for others. Writers go through lockImpl, which waits for the last draw that used the
 * buffer, and unlockImpl, which flushes the data to memory. Reads copy directly without a lock.
 */
#include "OgreGXHardwareVertexBuffer.h"
#include "OgreGXHardwareBufferLock.h"
#include "OgreGXSecondArena.h"

#include "gx/gx.h"

#include <OgreException.h>

#include <cstdlib>
#include <cstring>

namespace Ogre
{
namespace
{
// Gives 32 for 1 and for 32, and 64 for 33.
size_t RoundUpSize32(size_t n)
{
    return (n + 31) & ~size_t(31);
}
} // namespace

GXHardwareVertexBuffer::GXHardwareVertexBuffer(HardwareBufferManagerBase* manager, size_t vertexSize,
                                               size_t numVertices, HardwareBuffer::Usage usage)
    : HardwareVertexBuffer(manager, vertexSize, numVertices, usage, false, false), mpData(nullptr),
      mpAligned(nullptr), mDynamic((usage & HBU_DYNAMIC) != 0), mLastToken(0), mTouched(0)
{
    // Any usage with the dynamic bit comes here, such as dynamic write-only. The slack is added
    // before rounding because aligned_alloc wants a size that is a multiple of the alignment.
    if (mDynamic)
        mpData = static_cast<uint8*>(std::aligned_alloc(32, RoundUpSize32(mSizeInBytes + SLACK)));
    else
        mpData = static_cast<uint8*>(GXAllocFromSecondArena(RoundUpSize32(mSizeInBytes) + SLACK, 32));
    if (!mpData)
        OGRE_EXCEPT(Exception::ERR_RENDERINGAPI_ERROR, "Out of memory for a vertex buffer",
                    "GXHardwareVertexBuffer::GXHardwareVertexBuffer");
    mpAligned = mpData; // both allocators align to 32 already
}

GXHardwareVertexBuffer::~GXHardwareVertexBuffer()
{
    // Has to match the constructor's choice: each block goes back to the allocator it came from.
    if (mDynamic)
        std::free(mpData);
    else
        GXFreeToSecondArena(mpData);
}

void* GXHardwareVertexBuffer::lockImpl(size_t offset, size_t length, LockOptions options)
{
    GXPrepareBufferLock(mpAligned + offset, length, options, mTouched, mLastToken,
                        "Locking of vertex buffer took more than 10ms!\n");
    return mpAligned + offset;
}

void GXHardwareVertexBuffer::unlockImpl()
{
    // Flushes all vertices, even after a lock of a small range.
    DCFlushRange(mpAligned, static_cast<u32>(mSizeInBytes));
}

void GXHardwareVertexBuffer::readData(size_t offset, size_t length, void* dest)
{
    std::memcpy(dest, mpAligned + offset, length);
}

void GXHardwareVertexBuffer::writeData(size_t offset, size_t length, const void* source,
                                       bool discardWholeBuffer)
{
    // Going through lock and unlock gives the copy its wait and its flush; a discarding write also
    // avoids reading the old lines from memory.
    void* dst = lock(offset, length, discardWholeBuffer ? HBL_DISCARD : HBL_NORMAL);
    std::memcpy(dst, source, length);
    unlock();
}
} // namespace Ogre
