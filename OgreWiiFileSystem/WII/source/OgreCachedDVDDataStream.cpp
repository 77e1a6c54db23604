#include "OgreCachedDVDDataStream.h"

#include "OgreWiiEngineLock.h"
#include "OgreWiiResourceBackgroundQueue.h"
#include "OgreWiiScopedLock.h"

#include "OgreException.h"
#include "OgreStringConverter.h"

#include <algorithm>
#include <cstring>

namespace Ogre
{
alignas(DVD_BUFFER_ALIGNMENT) u8 CachedDVDDataStream::msCache[CACHE_SIZE];
u64 CachedDVDDataStream::msCachePos = 0;
u32 CachedDVDDataStream::msCacheSize = 0;
Mutex CachedDVDDataStream::msMutex;
std::atomic<CachedDVDDataStream::LoaderThreadQuery> CachedDVDDataStream::msLoaderThreadQuery{nullptr};

namespace
{
// Time the refill sleeps between polls of the drive, leaving the processor to other threads.
constexpr s64 kPollSleepMicroseconds = 10;

bool QueueSaysLoaderThread()
{
    const Wii::ResourceBackgroundQueue* queue = Wii::ResourceBackgroundQueue::getSingletonPtr();
    return queue && queue->isInBackgroundThread();
}

bool ServingWithoutThread()
{
    const Wii::ResourceBackgroundQueue* queue = Wii::ResourceBackgroundQueue::getSingletonPtr();
    return queue && queue->isServingThreadless();
}
} // namespace

CachedDVDDataStream::CachedDVDDataStream(const String& path) : DataStream(path)
{
    if (!DVDOpen(path.c_str(), &mFile))
        OGRE_EXCEPT(Exception::ERR_FILE_NOT_FOUND, "File not found: " + path, "OgreWiiFileSystem");
    mOpen = true;
    mSize = mFile.length;
}

CachedDVDDataStream::~CachedDVDDataStream()
{
    close();
}

size_t CachedDVDDataStream::read(void* buf, size_t count)
{
    const LoaderThreadQuery query = msLoaderThreadQuery.load();
    const bool onLoaderThread = query ? query() : QueueSaysLoaderThread();
    if (!onLoaderThread)
        OSReport("***********************Synchronous File-IO!\n");

    // Computed in 64 bits: neither a huge count nor a position past the end can wrap.
    const u64 end = std::min<u64>(mPos + std::min<u64>(count, mSize), mSize);
    u8* const out = static_cast<u8*>(buf);
    size_t copied = 0;
    for (;;)
    {
        {
            ScopedLock lock(msMutex);
            copied += copyFromCache(out + copied, end);
            if (mPos >= end)
                return copied;
            if (!onLoaderThread)
            {
                // Off the loader thread the caller may be in the middle of engine work: it
                // keeps every lock it holds while the drive works.
                readCache(static_cast<u32>(mPos & ~u64(DVD_OFFSET_ALIGNMENT - 1)));
                continue;
            }
        }
        // The loader thread lets the main thread run frames while the drive works. The window
        // is refilled under its mutex alone, and the engine lock is taken back only after that
        // mutex is released (`lock` ends before `released`), so no thread ever waits for the
        // engine lock while holding the window. What this read builds stays in its loading
        // state meanwhile; the bytes go to the caller with the engine lock held again.
        Wii::EngineLock::Released released;
        ScopedLock lock(msMutex);
        readCache(static_cast<u32>(mPos & ~u64(DVD_OFFSET_ALIGNMENT - 1)));
    }
}

size_t CachedDVDDataStream::copyFromCache(u8* out, u64 end)
{
    size_t copied = 0;
    while (mPos < end)
    {
        const s64 offset = static_cast<s64>(discStart() + mPos) - static_cast<s64>(msCachePos);
        if (offset < 0 || offset >= static_cast<s64>(msCacheSize))
            break;
        const u64 n = std::min<u64>(msCacheSize - offset, end - mPos);
        std::memcpy(out + copied, msCache + offset, n);
        mPos += n;
        copied += n;
    }
    return copied;
}

void CachedDVDDataStream::readCache(u32 offset)
{
    msCachePos = discStart() + offset;
    msCacheSize = std::min<u32>(CACHE_SIZE, mFile.length - offset);
    const u32 length = (msCacheSize + DVD_BUFFER_ALIGNMENT - 1) & ~(DVD_BUFFER_ALIGNMENT - 1);
    DVDReadAsyncPrio(&mFile, msCache, static_cast<s32>(length), static_cast<s32>(offset), nullptr,
                     READ_PRIORITY);
    for (;;)
    {
        const s32 state = DVDGetCommandBlockStatus(&mFile.cb);
        if (state == DVD_STATE_END)
            return;
        if (state == DVD_STATE_FATAL_ERROR || state == DVD_STATE_CANCELED)
        {
            // The drive gave up: nothing valid is cached, and the read cannot go on. The
            // command is ended first, so that the stream can close its file afterwards.
            msCacheSize = 0;
            DVDCancel(&mFile.cb);
            OGRE_EXCEPT(Exception::ERR_INTERNAL_ERROR,
                        "Disc read failed (drive state " + StringConverter::toString(state) + ") in " + mName,
                        "CachedDVDDataStream::read");
        }
        // Busy, or waiting for the disc to come back: the disc-error screen handles that.
        // Served without a thread, the request waits for the drive across frames instead.
        if (ServingWithoutThread())
        {
            msCacheSize = 0;
            DVDCancel(&mFile.cb);
            throw Wii::ResourceBackgroundQueue::DriveWait();
        }
        OSSleepTicks(OSMicrosecondsToTicks(kPollSleepMicroseconds));
    }
}

void CachedDVDDataStream::skip(long count)
{
    mPos += static_cast<u64>(static_cast<s64>(count));
}

void CachedDVDDataStream::seek(size_t pos)
{
    mPos = pos;
}

size_t CachedDVDDataStream::tell() const
{
    return static_cast<size_t>(mPos);
}

bool CachedDVDDataStream::eof() const
{
    return mPos >= mSize;
}

void CachedDVDDataStream::close()
{
    if (mOpen)
    {
        // A read that did not finish (its reader gave up) ends before the file closes.
        if (mFile.cb.state == DVD_STATE_BUSY)
            DVDCancel(&mFile.cb);
        DVDClose(&mFile);
        mOpen = false;
    }
}

void CachedDVDDataStream::setLoaderThreadQuery(LoaderThreadQuery query)
{
    msLoaderThreadQuery = query;
}

void CachedDVDDataStream::invalidateCache()
{
    ScopedLock lock(msMutex);
    msCacheSize = 0;
}
} // namespace Ogre
