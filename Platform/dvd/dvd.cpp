/*
 * Serves a console disc from a folder on the host. DVDControlSetDiscRoot scans the folder into a
 * flat table whose indices are the entry numbers, and path lookups, opens and folder listings work
 * on that table. DVDReadAsyncPrio only queues a read; the bytes are copied and the callback run
 * when DVDGetCommandBlockStatus is polled, which DVDReadPrio does in a loop. One mutex guards the
 * shared state, and misuse such as opening before DVDInit or reading into an unaligned buffer ends
 * in OSFatal.
 */
#include "dvd/dvd.h"
#include "dvd/dvd_control.h"
#include "os/os.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <strings.h>

namespace
{
namespace fs = std::filesystem;

// Where the first file lies on the disc: the disc header and file table come before it.
// A guess; only the fact that positions are stable and distinct matters.
constexpr u64 kFirstFilePosition = 0x20000;
// Files start on 32-byte boundaries, as the mastering tool lays them out (a guess).
constexpr u64 kFileAlignment = 32;
// startAddr counts 4-byte units in 32 bits.
constexpr u64 kDiscCapacity = u64(0xFFFFFFFFu) * 4;
// The transfer log keeps the first transfers only, so long runs do not grow it without end.
constexpr size_t kReadLogLimit = 4096;

// A file or folder on the disc. Children are held as table indices, not pointers, because the
// table moves in memory as it grows.
struct Entry
{
    std::string name;
    fs::path hostPath;
    bool isDir = false;
    std::vector<s32> children; // folders only, in the disc's order
    u64 discPos = 0;           // files only
    u32 length = 0;
};

// All mutable state of the stand-in, reset by DVDControlReset.
struct DVDState
{
    // Not recursive: a function that holds it must not call another public function here, nor a
    // caller's callback.
    std::mutex guard;
    bool initialised = false;
    bool hasDisc = false;
    std::vector<Entry> entries; // entry 0 is the root folder
    // DVD_STATE_END stands for "nothing injected"; any other value overrides the real status.
    s32 injectedStatus = DVD_STATE_END;
    bool paused = false;
    std::vector<DVDControlRead> reads;
    // Goes on counting after the log above is full.
    u32 readCount = 0;
    s32 openFiles = 0;
    s32 openDirs = 0;
};

// Created on first use, so it is ready even for calls made while other static objects are being
// constructed.
DVDState& State()
{
    static DVDState state;
    return state;
}

[[noreturn]] void Fail(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The text is cut at 511 characters. Callers still hold the state mutex here, and the [[noreturn]]
// promise rests on OSFatal not coming back.
void Fail(const char* fmt, ...)
{
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    OSFatal(GXColor{255, 255, 255, 255}, GXColor{0, 0, 0, 255}, text);
}

void RequireInit(const DVDState& s, const char* function)
{
    if (!s.initialised)
        Fail("%s: DVDInit was not called", function);
}

// Names equal but for case are ordered by their bytes, so "README" sorts before "readme" whatever
// order the host lists them in. IndexFolder needs such names side by side to find duplicates.
bool LessNoCase(const std::string& a, const std::string& b)
{
    const int c = strcasecmp(a.c_str(), b.c_str());
    return c != 0 ? c < 0 : a < b;
}

// Adds the children of folder `parent` (already in the table), depth first in disc order.
bool IndexFolder(std::vector<Entry>& entries, s32 parent, u64& nextPos)
{
    std::error_code error;
    std::vector<fs::directory_entry> found;
    // The error_code forms report failure without throwing; a failure ends the loop and is told
    // from the normal end by the check below.
    for (fs::directory_iterator it(entries[parent].hostPath, error), end; !error && it != end;
         it.increment(error))
        found.push_back(*it);
    if (error)
        return false;
    // The host lists a folder in no fixed order. Sorting gives the same tree the same entry
    // numbers and disc positions on each scan.
    std::sort(found.begin(), found.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b)
              { return LessNoCase(a.path().filename().string(), b.path().filename().string()); });

    std::string previous;
    for (const fs::directory_entry& host : found)
    {
        const std::string name = host.path().filename().string();
        // Linked folders are left out: they could loop or lead off the disc.
        const bool linkedDir = host.is_symlink(error) && host.is_directory(error);
        const bool isDir = !linkedDir && host.is_directory(error);
        // Follows links, so a linked file is indexed like a plain one, while a dangling link or a
        // device is neither folder nor file and is skipped.
        const bool isFile = host.is_regular_file(error);
        if (linkedDir || (!isDir && !isFile))
            continue;
        // Lookup ignores case, so a second such name could not be reached by path. Comparing with
        // the last accepted name is enough because the list is sorted.
        if (!previous.empty() && strcasecmp(previous.c_str(), name.c_str()) == 0)
        {
            OSReport("DVD: \"%s\" differs from \"%s\" only in case; only the first is on the disc\n",
                     host.path().c_str(), previous.c_str());
            continue;
        }
        previous = name;

        Entry entry;
        entry.name = name;
        entry.hostPath = host.path();
        entry.isDir = isDir;
        if (isFile)
        {
            const std::uintmax_t size = host.file_size(error);
            // A larger size would not fit the 32-bit length, and a file past the capacity could
            // have a start that does not fit startAddr. Either one fails the whole scan.
            if (error || size > 0xFFFFFFFFu || nextPos + size > kDiscCapacity)
                return false;
            entry.length = static_cast<u32>(size);
            entry.discPos = nextPos;
            // Rounds up to the next boundary: a 100-byte file at 0x20000 ends at 0x20064, so the
            // next one starts at 0x20080.
            nextPos = (nextPos + size + kFileAlignment - 1) / kFileAlignment * kFileAlignment;
        }
        const s32 index = static_cast<s32>(entries.size());
        entries.push_back(std::move(entry));
        // The parent is looked up by index each time; a reference kept across push_back or the
        // recursion could dangle.
        entries[parent].children.push_back(index);
        // A folder's whole subtree is numbered before its next sibling: folder a holding x,
        // followed by file b, gives a = 1, x = 2, b = 3.
        if (isDir && !IndexFolder(entries, index, nextPos))
            return false;
    }
    return true;
}

// Walks from the root one path part at a time, ignoring case, and answers the entry number or -1.
// Empty parts and "." are skipped, so "/a//b" equals "a/b", and both "" and "/" give the root, 0.
// The caller holds the mutex.
s32 Lookup(const DVDState& s, const char* path)
{
    if (!s.hasDisc || !path)
        return -1;
    s32 current = 0;
    const char* p = path;
    while (*p)
    {
        const char* slash = std::strchr(p, '/');
        const std::string part(p, slash ? slash - p : std::strlen(p));
        p = slash ? slash + 1 : p + part.size();
        if (part.empty() || part == ".")
            continue;
        // Refused outright; entries do not record their parent.
        if (part == "..")
            return -1;
        const Entry& folder = s.entries[current];
        if (!folder.isDir)
            return -1;
        const auto child =
            std::find_if(folder.children.begin(), folder.children.end(),
                         [&](s32 c) { return strcasecmp(s.entries[c].name.c_str(), part.c_str()) == 0; });
        if (child == folder.children.end())
            return -1;
        current = *child;
    }
    return current;
}

// The order decides: an injected status hides a missing disc, and a missing disc hides a pause.
// The caller holds the mutex.
s32 DriveStatus(const DVDState& s)
{
    if (s.injectedStatus != DVD_STATE_END)
        return s.injectedStatus;
    if (!s.hasDisc)
        return DVD_STATE_NO_DISK;
    return s.paused ? DVD_STATE_PAUSING : DVD_STATE_END;
}

// Carries out a queued transfer. Bytes past the file's end get the fill pattern.
bool Transfer(DVDState& s, DVDCommandBlock& block)
{
    const s32 entryNum = block.fileInfo->entryNum;
    const Entry& entry = s.entries[entryNum];
    // The subtraction cannot wrap, since DVDReadAsyncPrio refused offsets past the file's end. For
    // a 100-byte file read with length 128 at offset 0, 100 bytes come from the file and 28 are
    // fill.
    const u32 inFile = std::min<u32>(block.length, entry.length - block.offset);
    u8* dest = static_cast<u8*>(block.addr);
    std::ifstream in(entry.hostPath, std::ios::binary);
    in.seekg(block.offset);
    in.read(reinterpret_cast<char*>(dest), inFile);
    // A host file that has shrunk or vanished since the scan ends up here, and the caller turns
    // that into a fatal error. Such a transfer is neither logged nor counted.
    if (!in || static_cast<u32>(in.gcount()) != inFile)
        return false;
    std::memset(dest + inFile, DVD_CONTROL_PAST_END_FILL, block.length - inFile);
    if (s.reads.size() < kReadLogLimit)
        s.reads.push_back(DVDControlRead{entryNum, block.offset, block.length});
    ++s.readCount;
    return true;
}
} // namespace

void DVDInit()
{
    std::lock_guard<std::mutex> lock(State().guard);
    // Touches nothing else, so the disc folder may be set before or after this call, and calling
    // it twice does no harm.
    State().initialised = true;
}

s32 DVDConvertPathToEntrynum(const char* path)
{
    DVDState& s = State();
    std::lock_guard<std::mutex> lock(s.guard);
    RequireInit(s, "DVDConvertPathToEntrynum");
    return Lookup(s, path);
}

BOOL DVDOpen(const char* path, DVDFileInfo* fileInfo)
{
    DVDState& s = State();
    std::lock_guard<std::mutex> lock(s.guard);
    RequireInit(s, "DVDOpen");
    const s32 entryNum = Lookup(s, path);
    // Failure leaves fileInfo as it was and the open count unchanged.
    if (entryNum < 0 || s.entries[entryNum].isDir)
        return FALSE;
    *fileInfo = DVDFileInfo{};
    fileInfo->entryNum = entryNum;
    // Files start on 32-byte boundaries, so the division is exact: position 0x20000 becomes
    // 0x8000.
    fileInfo->startAddr = static_cast<u32>(s.entries[entryNum].discPos / 4);
    fileInfo->length = s.entries[entryNum].length;
    ++s.openFiles;
    return TRUE;
}

BOOL DVDClose(DVDFileInfo* fileInfo)
{
    DVDState& s = State();
    std::lock_guard<std::mutex> lock(s.guard);
    RequireInit(s, "DVDClose");
    if (fileInfo->entryNum < 0)
        return FALSE;
    // Closing does not cancel a read: the caller must first poll it to its end or call DVDCancel.
    if (fileInfo->cb.state == DVD_STATE_BUSY)
        Fail("DVDClose: a read on this file has not finished");
    // Marks the file closed, so a second DVDClose answers FALSE and the count drops once per open.
    fileInfo->entryNum = -1;
    --s.openFiles;
    return TRUE;
}

// Checks the request and fills in the command block without touching the host file. The buffer and
// fileInfo must stay alive until the block is no longer busy, as a later poll writes through both.
// The priority is ignored.
BOOL DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, DVDCallback callback, s32)
{
    DVDState& s = State();
    std::lock_guard<std::mutex> lock(s.guard);
    RequireInit(s, "DVDReadAsyncPrio");
    if (fileInfo->entryNum < 0 || static_cast<size_t>(fileInfo->entryNum) >= s.entries.size())
        Fail("DVDReadAsyncPrio: the file is not open");
    if (fileInfo->cb.state == DVD_STATE_BUSY)
        Fail("DVDReadAsyncPrio: the command block is still busy");
    if (reinterpret_cast<uintptr_t>(addr) % DVD_BUFFER_ALIGNMENT != 0)
        Fail("DVDReadAsyncPrio: buffer %p is not 32-byte aligned", addr);
    if (length <= 0 || length % DVD_BUFFER_ALIGNMENT != 0)
        Fail("DVDReadAsyncPrio: length %d is not a positive multiple of 32", length);
    if (offset < 0 || offset % DVD_OFFSET_ALIGNMENT != 0)
        Fail("DVDReadAsyncPrio: offset %d is not a multiple of 4", offset);
    // The rounding of the length may reach up to 31 bytes past the file's end, no further.
    const u64 fileLength = s.entries[fileInfo->entryNum].length;
    // For a 100-byte file at offset 0, length 128 passes (128 < 132) and 160 does not. At least
    // one real byte is always asked for, so an empty file cannot be read at all.
    if (u64(offset) > fileLength || u64(offset) + u64(length) >= fileLength + DVD_BUFFER_ALIGNMENT)
        Fail("DVDReadAsyncPrio: %d bytes at offset %d lie outside the file (%llu bytes)", length, offset,
             static_cast<unsigned long long>(fileLength));

    DVDCommandBlock& block = fileInfo->cb;
    block.fileInfo = fileInfo;
    block.callback = callback;
    block.addr = addr;
    block.length = static_cast<u32>(length);
    block.offset = static_cast<u32>(offset);
    block.transferred = 0;
    block.state = DVD_STATE_BUSY;
    return TRUE;
}

// Moves a queued read forward: the poll that finds the drive ready does the whole transfer and
// then runs the callback on the polling thread. A block that is not busy just reports its state,
// so the callback runs once per read.
s32 DVDGetCommandBlockStatus(DVDCommandBlock* block)
{
    DVDState& s = State();
    DVDCallback callback = nullptr;
    s32 result = 0;
    s32 state;
    {
        std::lock_guard<std::mutex> lock(s.guard);
        if (block->state != DVD_STATE_BUSY)
            return block->state;
        const s32 drive = DriveStatus(s);
        // A pause looks like a read still under way; the block stays queued and a poll after
        // DVDResume carries it out.
        if (drive == DVD_STATE_PAUSING)
            return DVD_STATE_BUSY;
        if (drive == DVD_STATE_FATAL_ERROR)
            block->state = DVD_STATE_FATAL_ERROR;
        else if (drive != DVD_STATE_END)
            return drive; // waits for the disc
        else if (Transfer(s, *block))
        {
            block->transferred = static_cast<s32>(block->length);
            block->state = DVD_STATE_END;
        }
        else
            block->state = DVD_STATE_FATAL_ERROR;
        callback = block->callback;
        // Copied before the callback, which may queue the next read on this same block; the caller
        // still gets the state of the read that finished.
        state = block->state;
        result = state == DVD_STATE_END ? block->transferred : DVD_STATE_FATAL_ERROR;
    }
    // Runs after the mutex is released, so the callback can call DVD functions without deadlock.
    // It receives the byte count, fill included, or DVD_STATE_FATAL_ERROR.
    if (callback)
        callback(result, block->fileInfo);
    return state;
}

s32 DVDCancel(DVDCommandBlock* block)
{
    std::lock_guard<std::mutex> lock(State().guard);
    // Transfers run whole under the mutex, so a block still busy here has had nothing copied. The
    // callback is not run for a cancelled read.
    if (block->state == DVD_STATE_BUSY)
        block->state = DVD_STATE_CANCELED;
    return 0;
}

// Queues the read and drives it with its own polls. With a ready drive the first poll finishes it;
// while the drive is paused or has no disc it keeps waiting. The count returned is the requested
// length, so a 100-byte file read with length 128 gives 128.
s32 DVDReadPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, s32 prio)
{
    DVDReadAsyncPrio(fileInfo, addr, length, offset, nullptr, prio);
    for (;;)
    {
        const s32 state = DVDGetCommandBlockStatus(&fileInfo->cb);
        if (state == DVD_STATE_END)
            return fileInfo->cb.transferred;
        if (state == DVD_STATE_FATAL_ERROR || state == DVD_STATE_CANCELED)
            return state;
        OSSleepMicroseconds(10);
    }
}

s32 DVDGetDriveStatus()
{
    DVDState& s = State();
    std::lock_guard<std::mutex> lock(s.guard);
    return DriveStatus(s);
}

void DVDPause()
{
    std::lock_guard<std::mutex> lock(State().guard);
    // Takes effect at the next poll, for reads already queued as well as new ones.
    State().paused = true;
}

void DVDResume()
{
    std::lock_guard<std::mutex> lock(State().guard);
    State().paused = false;
}

BOOL DVDOpenDir(const char* path, DVDDir* dir)
{
    DVDState& s = State();
    std::lock_guard<std::mutex> lock(s.guard);
    RequireInit(s, "DVDOpenDir");
    const s32 entryNum = Lookup(s, path);
    if (entryNum < 0 || !s.entries[entryNum].isDir)
        return FALSE;
    dir->entryNum = entryNum;
    // The position lives in the caller's DVDDir, so several walks of one folder do not disturb
    // each other.
    dir->next = 0;
    ++s.openDirs;
    return TRUE;
}

BOOL DVDReadDir(DVDDir* dir, DVDDirEntry* entry)
{
    DVDState& s = State();
    std::lock_guard<std::mutex> lock(s.guard);
    RequireInit(s, "DVDReadDir");
    if (dir->entryNum < 0 || static_cast<size_t>(dir->entryNum) >= s.entries.size())
        Fail("DVDReadDir: the folder is not open");
    const std::vector<s32>& children = s.entries[dir->entryNum].children;
    if (dir->next >= children.size())
        return FALSE;
    const s32 child = children[dir->next++];
    entry->entryNum = child;
    entry->isDir = s.entries[child].isDir ? TRUE : FALSE;
    // Points into the entry table: the name is good until DVDControlReset or DVDControlSetDiscRoot
    // replaces that table.
    entry->name = s.entries[child].name.c_str();
    return TRUE;
}

BOOL DVDCloseDir(DVDDir* dir)
{
    std::lock_guard<std::mutex> lock(State().guard);
    // A second close finds -1 and leaves the count alone.
    if (dir->entryNum >= 0)
        --State().openDirs;
    dir->entryNum = -1;
    return TRUE;
}

// ---- control --------------------------------------------------------------------------

void DVDControlReset()
{
    // Command blocks belong to their callers and keep their state, so reads should be finished or
    // cancelled before the reset.
    DVDState& s = State();
    std::lock_guard<std::mutex> lock(s.guard);
    s.initialised = false;
    s.hasDisc = false;
    s.entries.clear();
    s.injectedStatus = DVD_STATE_END;
    s.paused = false;
    s.reads.clear();
    s.readCount = 0;
    s.openFiles = 0;
    s.openDirs = 0;
}

bool DVDControlSetDiscRoot(const std::string& hostFolder)
{
    // The table is built before the mutex is taken, so other threads see the old disc or the new
    // one, not a half-filled table.
    std::vector<Entry> entries(1);
    entries[0].isDir = true;
    entries[0].hostPath = hostFolder;
    u64 nextPos = kFirstFilePosition;
    const bool ok = fs::is_directory(hostFolder) && IndexFolder(entries, 0, nextPos);

    DVDState& s = State();
    std::lock_guard<std::mutex> lock(s.guard);
    // A failed scan leaves the drive empty; the former disc is not kept.
    s.hasDisc = ok;
    s.entries = ok ? std::move(entries) : std::vector<Entry>();
    return ok;
}

void DVDControlSetDriveStatus(s32 status)
{
    std::lock_guard<std::mutex> lock(State().guard);
    // DVD_STATE_END returns the drive to its real status, and reads left queued can then finish.
    State().injectedStatus = status;
}

std::vector<DVDControlRead> DVDControlGetReads()
{
    // The log is copied under the mutex, so the caller's list does not change with later reads.
    std::lock_guard<std::mutex> lock(State().guard);
    return State().reads;
}

u32 DVDControlGetReadCount()
{
    std::lock_guard<std::mutex> lock(State().guard);
    return State().readCount;
}

s32 DVDControlGetOpenFileCount()
{
    std::lock_guard<std::mutex> lock(State().guard);
    // Successful opens less closes; anything above zero at the end of a run means a file was left
    // open.
    return State().openFiles;
}

s32 DVDControlGetOpenDirCount()
{
    std::lock_guard<std::mutex> lock(State().guard);
    return State().openDirs;
}
