/*
 * Keeps the console's flash memory as a folder tree on the host and answers the NAND file calls
 * from it. Each file call takes the one guard and passes through Enter, which counts and logs it
 * and may answer in its place with a power cut or an injected result; only then are the arguments
 * checked and the host files touched. An open file is just a path, a mode and a position in the
 * caller's record, so each read and write loads the host file anew. The control functions at the
 * end arm failures and set the free space in the same shared state. A root must be set first, or
 * the file calls fail with NAND_RESULT_FATAL_ERROR.
 */
#include "nand/nand.h"
#include "nand/nand_control.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The title's home directory; the console derives it from the title id.
const char* const HOME_DIR = "/title/00010000/54514b54/data";
constexpr u32 MAX_NAME = 12;  // characters of one path part
// Calls past this number still raise callCount; they are just not logged.
constexpr u32 MAX_LOG = 4096; // calls kept in the log
constexpr u32 PLENTY = 0x10000;

// One armed answer for one kind of call. It is erased when it fires, so it answers a single call.
struct Injection
{
    NANDCall call;
    u32 remaining; // calls of that kind until it fires
    s32 result;
};

struct NANDState
{
    std::mutex guard;
    std::string root;
    std::string currentDir = "/";
    // These counters are set apart from what the host disk really has free. Creating and deleting
    // move the home inodes and growing writes take home blocks; the system pair changes only
    // through the control functions.
    u32 freeHomeBlocks = PLENTY, freeHomeInodes = PLENTY, freeSysBlocks = PLENTY, freeSysInodes = PLENTY;
    std::vector<Injection> injections;
    bool powerCut = false;
    u32 bytesUntilCut = 0; // 0: no cut armed
    // Tells a cut armed at 0 bytes from no cut at all: when this is set and bytesUntilCut is 0,
    // the next write of one byte or more cuts the power.
    bool cutByBytes = false;
    u32 callsUntilCut = 0; // 0: no cut armed
    u32 tearIn = 0;        // writes until the torn one (0: none)
    u32 tearBytes = 0;
    std::vector<NANDCall> log;
    u32 callCount = 0;
};

// Built on first use, so a call made during static initialisation already finds a complete state.
NANDState& S()
{
    static NANDState state;
    return state;
}

// Logs the call and answers an armed power cut or injection (a result other than OK means:
// return it and do nothing). Caller holds the guard.
s32 Enter(NANDCall call)
{
    NANDState& s = S();
    ++s.callCount;
    if (s.log.size() < MAX_LOG)
        s.log.push_back(call);
    // The countdown runs before the power test, so the chosen call itself is refused: armed with
    // 1, the next call brings it to 0 and fails.
    if (s.callsUntilCut && --s.callsUntilCut == 0)
        s.powerCut = true;
    // A call refused here does not count towards any injection.
    if (s.powerCut || s.root.empty())
        return NAND_RESULT_FATAL_ERROR;
    // Only entries for this kind of call count down. The return follows the erase at once, because
    // the erase makes the iterator invalid.
    for (auto it = s.injections.begin(); it != s.injections.end(); ++it)
        if (it->call == call && --it->remaining == 0)
        {
            // Copied out first, since the erase destroys the entry.
            const s32 result = it->result;
            s.injections.erase(it);
            return result;
        }
    return NAND_RESULT_OK;
}

// Resolves a flash-memory path against the current directory into an absolute one; false for
// a malformed path.
bool Resolve(const char* path, std::string& out)
{
    if (!path || !*path || std::strlen(path) >= NAND_MAX_PATH)
        return false;
    // The separator is left out in the root directory, where it would make an empty part: "a.dat"
    // becomes "/a.dat" in "/" and "/title/a.dat" in "/title".
    std::string full = path[0] == '/' ? std::string(path) : S().currentDir + (S().currentDir == "/" ? "" : "/") + path;
    std::string part;
    // Starts after the leading slash and runs one step past the end, so that the last part meets
    // the same checks as one closed by a slash.
    for (size_t i = 1; i <= full.size(); ++i)
    {
        if (i == full.size() || full[i] == '/')
        {
            // An empty part is refused in the middle ("a//b") but allowed at the end, which lets
            // "/" and "/title/" through.
            if (part.empty() && i != full.size())
                return false;
            // Without ".." a resolved path cannot climb out of the root folder when Host appends
            // it.
            if (part == "." || part == ".." || part.size() > MAX_NAME)
                return false;
            part.clear();
        }
        else if (full[i] == '\\' || static_cast<unsigned char>(full[i]) < 0x20)
            return false;
        else
            part += full[i];
    }
    // Tested again because joining the current directory can lengthen the path. Staying below the
    // limit leaves room for the terminator in NANDFileInfo's path.
    if (full.size() >= NAND_MAX_PATH)
        return false;
    out = full;
    return true;
}

// Takes an absolute path. The leading slash must go, because std::filesystem lets an absolute
// right-hand side replace the root instead of extending it.
fs::path Host(const std::string& nandPath)
{
    return fs::path(S().root) / nandPath.substr(1);
}

bool ReadHost(const fs::path& p, std::vector<u8>& bytes)
{
    // Opened at the end, so that tellg gives the size. An empty file reads as zero bytes and still
    // counts as success.
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    bytes.resize(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(in);
}

// The whole new content goes to a temporary file beside the old one, which the rename then
// replaces in one step: a crash leaves the old file or the new one.
bool ReplaceHost(const fs::path& p, const std::vector<u8>& bytes)
{
    const fs::path temp = p.string() + ".tmp";
    {
        // The inner scope closes the stream before the rename needs the finished file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushed before the test, so that a failure to write out the buffer shows here and the
        // old file is not replaced.
        out.flush();
        if (!out)
            return false;
    }
    std::error_code ec;
    fs::rename(temp, p, ec);
    return !ec;
}

bool IsOpen(const NANDFileInfo* info)
{
    return info && info->open;
}
} // namespace

// Does not pass through Enter: it is neither counted nor logged and succeeds even after a power
// cut.
s32 NANDInit()
{
    return NAND_RESULT_OK;
}

s32 NANDGetHomeDir(char* path)
{
    std::lock_guard<std::mutex> lock(S().guard);
    if (const s32 r = Enter(NAND_CALL_GETHOMEDIR))
        return r;
    std::error_code ec;
    // A directory that is already there is no error, so the call can be repeated.
    fs::create_directories(Host(HOME_DIR), ec);
    if (ec)
        return NAND_RESULT_UNKNOWN;
    std::snprintf(path, NAND_MAX_PATH, "%s", HOME_DIR);
    return NAND_RESULT_OK;
}

s32 NANDChangeDir(const char* path)
{
    std::lock_guard<std::mutex> lock(S().guard);
    if (const s32 r = Enter(NAND_CALL_CHANGEDIR))
        return r;
    std::string full;
    if (!Resolve(path, full))
        return NAND_RESULT_INVALID;
    if (!fs::is_directory(Host(full)))
        return NAND_RESULT_NOEXISTS;
    // A trailing slash is dropped, as Resolve adds its own: "/title/" is stored as "/title", while
    // "/" alone stays.
    S().currentDir = full.size() > 1 && full.back() == '/' ? full.substr(0, full.size() - 1) : full;
    return NAND_RESULT_OK;
}

// Permission and attribute are ignored. The file starts empty, and its inode is taken only once
// the host file exists.
s32 NANDCreate(const char* path, u8, u8)
{
    std::lock_guard<std::mutex> lock(S().guard);
    if (const s32 r = Enter(NAND_CALL_CREATE))
        return r;
    std::string full;
    if (!Resolve(path, full))
        return NAND_RESULT_INVALID;
    const fs::path host = Host(full);
    if (fs::exists(host))
        return NAND_RESULT_EXISTS;
    // Parent directories are not made on the way; the caller gets NAND_RESULT_NOEXISTS.
    if (!fs::is_directory(host.parent_path()))
        return NAND_RESULT_NOEXISTS;
    if (S().freeHomeInodes == 0)
        return NAND_RESULT_MAXFILES;
    if (!ReplaceHost(host, {}))
        return NAND_RESULT_UNKNOWN;
    --S().freeHomeInodes;
    return NAND_RESULT_OK;
}

// Removes a file or an empty directory, and gives one inode back only after the host has removed
// it.
s32 NANDDelete(const char* path)
{
    std::lock_guard<std::mutex> lock(S().guard);
    if (const s32 r = Enter(NAND_CALL_DELETE))
        return r;
    std::string full;
    if (!Resolve(path, full))
        return NAND_RESULT_INVALID;
    const fs::path host = Host(full);
    if (!fs::exists(host))
        return NAND_RESULT_NOEXISTS;
    std::error_code ec;
    if (fs::is_directory(host) && !fs::is_empty(host))
        return NAND_RESULT_NOTEMPTY;
    fs::remove(host, ec);
    if (ec)
        return NAND_RESULT_UNKNOWN;
    ++S().freeHomeInodes;
    return NAND_RESULT_OK;
}

// Nothing is registered for an open file, so one file can be open in several records, each with
// its own position.
s32 NANDOpen(const char* path, NANDFileInfo* info, u8 mode)
{
    std::lock_guard<std::mutex> lock(S().guard);
    if (const s32 r = Enter(NAND_CALL_OPEN))
        return r;
    std::string full;
    if (!info || mode < NAND_ACCESS_READ || mode > NAND_ACCESS_RW || !Resolve(path, full))
        return NAND_RESULT_INVALID;
    if (!fs::is_regular_file(Host(full)))
        return NAND_RESULT_NOEXISTS;
    // Also puts the position at the start of the file.
    std::memset(info, 0, sizeof *info);
    // Resolve has kept the path below NAND_MAX_PATH, so it is not cut off here.
    std::snprintf(info->path, sizeof info->path, "%s", full.c_str());
    info->mode = mode;
    info->open = 1;
    return NAND_RESULT_OK;
}

// There is no host handle to close and nothing to flush, as each write has already replaced the
// file. A call refused by Enter leaves the record open.
s32 NANDClose(NANDFileInfo* info)
{
    std::lock_guard<std::mutex> lock(S().guard);
    if (const s32 r = Enter(NAND_CALL_CLOSE))
        return r;
    if (!IsOpen(info))
        return NAND_RESULT_INVALID;
    info->open = 0;
    return NAND_RESULT_OK;
}

// Asks the host each time, so growth made through another record is seen too.
s32 NANDGetLength(NANDFileInfo* info, u32* length)
{
    std::lock_guard<std::mutex> lock(S().guard);
    if (const s32 r = Enter(NAND_CALL_GETLENGTH))
        return r;
    if (!IsOpen(info) || !length)
        return NAND_RESULT_INVALID;
    std::error_code ec;
    const auto size = fs::file_size(Host(info->path), ec);
    if (ec)
        return NAND_RESULT_NOEXISTS;
    *length = static_cast<u32>(size);
    return NAND_RESULT_OK;
}

s32 NANDRead(NANDFileInfo* info, void* buffer, u32 length)
{
    std::lock_guard<std::mutex> lock(S().guard);
    if (const s32 r = Enter(NAND_CALL_READ))
        return r;
    if (!IsOpen(info) || !(info->mode & NAND_ACCESS_READ) || (!buffer && length))
        return NAND_RESULT_INVALID;
    std::vector<u8> bytes;
    if (!ReadHost(Host(info->path), bytes))
        return NAND_RESULT_NOEXISTS;
    // A position at or past the end leaves 0 instead of an unsigned wrap. For 800 bytes, a first
    // read of 1000 gets 800 and the next gets 0.
    const u32 available = info->position < bytes.size() ? static_cast<u32>(bytes.size()) - info->position : 0;
    const u32 n = std::min(length, available);
    if (n)
        std::memcpy(buffer, bytes.data() + info->position, n);
    info->position += n;
    return static_cast<s32>(n);
}

// The steps that can refuse come before the replacement of the file, and position and free blocks
// move only after it, so a refused write changes neither file nor position.
s32 NANDWrite(NANDFileInfo* info, const void* buffer, u32 length)
{
    NANDState& s = S();
    std::lock_guard<std::mutex> lock(s.guard);
    if (const s32 r = Enter(NAND_CALL_WRITE))
        return r;
    if (!IsOpen(info) || !(info->mode & NAND_ACCESS_WRITE) || (!buffer && length))
        return NAND_RESULT_INVALID;
    if (s.cutByBytes)
    {
        // The write that would cross the mark is refused whole: with 799 bytes left, 800 cut the
        // power, while a write of exactly 799 passes and leaves 0.
        if (length > s.bytesUntilCut)
        {
            s.powerCut = true;
            return NAND_RESULT_FATAL_ERROR;
        }
        s.bytesUntilCut -= length;
    }
    const fs::path host = Host(info->path);
    std::vector<u8> bytes;
    if (!ReadHost(host, bytes))
        return NAND_RESULT_NOEXISTS;
    const u32 end = info->position + length;
    // Both counts round up to whole blocks of 16384 bytes. A file of 16000 bytes holds 1; writing
    // 1000 more at its end reaches 17000, which needs 2, so 1 is charged.
    const u32 oldBlocks = static_cast<u32>((bytes.size() + NAND_FS_BLOCK_SIZE - 1) / NAND_FS_BLOCK_SIZE);
    const u32 newBlocks = (std::max<u32>(end, static_cast<u32>(bytes.size())) + NAND_FS_BLOCK_SIZE - 1) /
                          NAND_FS_BLOCK_SIZE;
    // Overwriting inside the blocks already held needs no free space.
    if (newBlocks > oldBlocks && newBlocks - oldBlocks > s.freeHomeBlocks)
        return NAND_RESULT_MAXBLOCKS;
    u32 reach = length;
    bool torn = false;
    // Only writes that got past the checks above count down to the torn one.
    if (s.tearIn && --s.tearIn == 0)
    {
        reach = std::min(length, s.tearBytes);
        torn = true;
    }
    // The file grows to the full range even for a torn write; the part that is not copied stays
    // zero beyond the old end.
    if (bytes.size() < end)
        bytes.resize(end, 0);
    // With nothing to copy the buffer may be null, which memcpy must not be given.
    if (reach)
        std::memcpy(bytes.data() + info->position, buffer, reach);
    if (!ReplaceHost(host, bytes))
        return NAND_RESULT_UNKNOWN;
    if (newBlocks > oldBlocks)
        s.freeHomeBlocks -= newBlocks - oldBlocks;
    info->position = end;
    // Set last, so that the torn write still reports its full length and the next call is the
    // first to fail.
    if (torn)
        s.powerCut = true;
    return static_cast<s32>(length);
}

// Reserves nothing. A request equal to the free amount fits, and a lack of space shows in the
// answer bits while the result stays NAND_RESULT_OK.
s32 NANDCheck(u32 fsBlocks, u32 inodes, u32* answer)
{
    NANDState& s = S();
    std::lock_guard<std::mutex> lock(s.guard);
    if (const s32 r = Enter(NAND_CALL_CHECK))
        return r;
    if (!answer)
        return NAND_RESULT_INVALID;
    *answer = 0;
    if (fsBlocks > s.freeHomeBlocks)
        *answer |= NAND_CHECK_HOME_NOSPACE;
    if (inodes > s.freeHomeInodes)
        *answer |= NAND_CHECK_HOME_NOINODE;
    if (fsBlocks > s.freeSysBlocks)
        *answer |= NAND_CHECK_SYS_NOSPACE;
    if (inodes > s.freeSysInodes)
        *answer |= NAND_CHECK_SYS_NOINODE;
    return NAND_RESULT_OK;
}

void NANDInitBanner(NANDBanner* banner, u32 flag, const u16* title, const u16* comment)
{
    std::memset(banner, 0, sizeof *banner);
    const u32 words[2] = {NAND_BANNER_SIGNATURE, flag};
    u8* fields[2] = {banner->signature, banner->flag};
    // Shifts of 24, 16, 8 and 0 store the highest byte first, whatever the byte order of the host.
    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < 4; ++i)
            fields[f][i] = static_cast<u8>(words[f] >> (24 - 8 * i));
    const u16* texts[2] = {title, comment};
    // Stops after 31 characters, so the last place keeps the zero from the memset. Each character
    // goes high byte first: 0x0061 is stored as 0x00, 0x61.
    for (int t = 0; t < 2; ++t)
        for (u32 i = 0; texts[t] && texts[t][i] && i + 1 < NAND_BANNER_COMMENT_CHARS; ++i)
        {
            banner->comment[t][2 * i] = static_cast<u8>(texts[t][i] >> 8);
            banner->comment[t][2 * i + 1] = static_cast<u8>(texts[t][i]);
        }
}

u16 NANDGetIconSpeed(const NANDBanner* banner)
{
    return static_cast<u16>(banner->iconSpeed[0] << 8 | banner->iconSpeed[1]);
}

void NANDSetIconSpeed(NANDBanner* banner, u32 frame, u32 speed)
{
    if (frame >= NAND_BANNER_ICON_MAX)
        return;
    u16 speeds = NANDGetIconSpeed(banner);
    // Clears the frame's two bits, then sets them, leaving the other frames alone. Frame 3 with
    // speed 3 sets 0xC0; eight frames fill the 16 bits exactly.
    speeds = static_cast<u16>((speeds & ~(3u << (2 * frame))) | (speed & 3u) << (2 * frame));
    banner->iconSpeed[0] = static_cast<u8>(speeds >> 8);
    banner->iconSpeed[1] = static_cast<u8>(speeds);
}

void NANDControlReset()
{
    NANDState& s = S();
    std::lock_guard<std::mutex> lock(s.guard);
    s.freeHomeBlocks = s.freeHomeInodes = s.freeSysBlocks = s.freeSysInodes = PLENTY;
    s.injections.clear();
    s.powerCut = false;
    s.cutByBytes = false;
    s.bytesUntilCut = 0;
    s.callsUntilCut = 0;
    s.tearIn = 0;
    s.tearBytes = 0;
    s.log.clear();
    s.callCount = 0;
}

bool NANDControlSetRoot(const std::string& hostFolder)
{
    NANDState& s = S();
    std::lock_guard<std::mutex> lock(s.guard);
    // Cleared before any test, so that each early return leaves the root unset.
    s.root.clear();
    std::error_code ec;
    fs::create_directories(hostFolder, ec);
    if (ec || !fs::is_directory(hostFolder))
        return false;
    // Writable: a probe file can be made and removed.
    const fs::path probe = fs::path(hostFolder) / ".nand-probe";
    {
        // The scope closes the probe before it is removed, as some hosts refuse to delete an open
        // file.
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
    }
    fs::remove(probe, ec);
    s.root = hostFolder;
    // The old current directory may not exist under the new root.
    s.currentDir = "/";
    return true;
}

// Gives a reference to the shared string, so a later NANDControlSetRoot changes what the caller
// sees.
const std::string& NANDControlGetRoot()
{
    return S().root;
}

std::string NANDControlHostPath(const std::string& nandPath)
{
    return Host(nandPath).string();
}

const char* NANDControlHomeDir()
{
    return HOME_DIR;
}

void NANDControlSetFree(u32 homeBlocks, u32 homeInodes, u32 sysBlocks, u32 sysInodes)
{
    NANDState& s = S();
    std::lock_guard<std::mutex> lock(s.guard);
    s.freeHomeBlocks = homeBlocks;
    s.freeHomeInodes = homeInodes;
    s.freeSysBlocks = sysBlocks;
    s.freeSysInodes = sysInodes;
}

void NANDControlInjectResult(NANDCall call, u32 occurrence, s32 result)
{
    std::lock_guard<std::mutex> lock(S().guard);
    // An occurrence of 0 is dropped, because the countdown in Enter would wrap around instead of
    // reaching 0.
    if (occurrence)
        S().injections.push_back({call, occurrence, result});
}

void NANDControlCutPowerAfterBytes(u32 bytes)
{
    std::lock_guard<std::mutex> lock(S().guard);
    S().cutByBytes = true;
    S().bytesUntilCut = bytes;
}

// With 0 the power is cut at once, without waiting for another call.
void NANDControlCutPowerAtCall(u32 n)
{
    std::lock_guard<std::mutex> lock(S().guard);
    S().callsUntilCut = n;
    if (n == 0)
        S().powerCut = true;
}

void NANDControlTearWrite(u32 occurrence, u32 bytes)
{
    std::lock_guard<std::mutex> lock(S().guard);
    S().tearIn = occurrence;
    S().tearBytes = bytes;
}

bool NANDControlIsPowerCut()
{
    std::lock_guard<std::mutex> lock(S().guard);
    return S().powerCut;
}

std::vector<NANDCall> NANDControlGetCalls()
{
    std::lock_guard<std::mutex> lock(S().guard);
    return S().log;
}

u32 NANDControlGetCallCount()
{
    std::lock_guard<std::mutex> lock(S().guard);
    return S().callCount;
}
