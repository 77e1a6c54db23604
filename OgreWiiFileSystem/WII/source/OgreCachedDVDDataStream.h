// A file of the game disc as an engine data stream, read through one read window shared by
// every stream.
#pragma once

#include "OgreWiiMutex.h"
#include "dvd/dvd.h"

#include "OgreDataStream.h"

#include <atomic>

namespace Ogre
{
// The window is keyed by absolute disc position, so it serves any stream whose bytes lie in
// it, and it only ever holds bytes of the file that filled it. Sequential reading costs one
// drive command per window.
//
// Threads: one stream is used by one thread at a time; the window is shared under its
// mutex. Reads belong on the loader thread; elsewhere each read prints a warning and
// proceeds. On the loader thread a read that waits for the drive gives up every level of
// the engine lock it holds for the wait, so frames go on meanwhile, and takes them back
// before it returns; the engine lock is never taken while the window's mutex is held.
class CachedDVDDataStream : public DataStream
{
public:
    // Size of the read window: one drive command's worth.
    static constexpr u32 CACHE_SIZE = 131072;
    // Priority of the window's drive commands (the console's scale, 0 most urgent).
    static constexpr s32 READ_PRIORITY = 2;

    // Opens the disc file at `path` (relative to the disc root); its length is the stream's
    // size. Throws the engine's FileNotFoundException when the disc has no such file.
    explicit CachedDVDDataStream(const String& path);
    ~CachedDVDDataStream() override;

    // Copies up to `count` bytes from the current position; at or past the end it copies
    // nothing and touches no drive. A drive that fails for good or cancels the read throws
    // the engine's internal-error exception; the drive command is over by then.
    size_t read(void* buf, size_t count) override;
    // Neither skip nor seek clamps: a position past the end makes eof() true and reads
    // return 0.
    void skip(long count) override;
    void seek(size_t pos) override;
    size_t tell() const override;
    bool eof() const override;
    void close() override;

    // Answers whether the caller runs on the loader thread. The default asks the
    // background queue; tests install their own. Null restores the default.
    typedef bool (*LoaderThreadQuery)();
    static void setLoaderThreadQuery(LoaderThreadQuery query);

    // Forgets the window, for when the disc in the drive was changed.
    static void invalidateCache();

private:
    // Copies what the window holds from the current position on, up to `end`.
    // Called with msMutex held.
    size_t copyFromCache(u8* out, u64 end);
    // Fills the window from `offset` (a multiple of 4) of this file; waits while the drive
    // reports a disc problem. Called with msMutex held.
    void readCache(u32 offset);
    u64 discStart() const { return u64(mFile.startAddr) * 4; }

    DVDFileInfo mFile;
    bool mOpen = false;
    // 64-bit so that no seek can wrap back into the file.
    u64 mPos = 0;

    // The drive writes straight into it.
    alignas(DVD_BUFFER_ALIGNMENT) static u8 msCache[CACHE_SIZE];
    static u64 msCachePos;  // absolute disc position of the first cached byte
    static u32 msCacheSize; // valid bytes; 0 when empty
    static Mutex msMutex;
    static std::atomic<LoaderThreadQuery> msLoaderThreadQuery;
};
} // namespace Ogre
