/*
 * Keeps the game's record in a NAND file, with a state machine that leads the player through
 * loading, creating and saving. Entering a working state calls StartJob; Update then queues the
 * job, and the loader thread comes back through operationCompletedInThread, which runs the same
 * state's handler with PS_USER. The handler passes its result to FinishJob, and the transitions
 * wait until that result is no longer pending. Work buffer, job flags and loaded record are shared
 * by both threads, so the main thread must leave them alone while a job is pending.
 */
#include "Game_WiiSaveGame.h"

#include "Game_Popups.h"

#include "Base_EngineYield.h"
#include "Base_WiiMemory.h"
#include "Sys_CRC32.h"
#include "Sys_Debug.h"

#include "OgreDataStream.h"
#include "OgreResourceGroupManager.h"

#include "nand/nand.h"
#include "os/os.h"
#include "tpl/tpl.h"
#include "vi/vi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Game
{
namespace
{
// NAND transfers need buffers aligned to 32 bytes and lengths that are multiples of 32, so the
// allocations and the size check in WriteNewFile share this value.
constexpr u32 kAlignment = 32;
// Rounded up, because a file that runs one byte into a further block occupies that whole block.
constexpr u32 kFsBlocksSave = (WiiSaveGame::SAVE_FILE_SIZE + NAND_FS_BLOCK_SIZE - 1) / NAND_FS_BLOCK_SIZE;
constexpr u32 kFsBlocksBanner = (NAND_BANNER_SIZE + NAND_FS_BLOCK_SIZE - 1) / NAND_FS_BLOCK_SIZE;
constexpr const char* kBannerGroup = "Banner";
constexpr const char* kBannerTexture = "banner.tpl";
constexpr const char* kIconTexture = "icon.tpl";
// The banner's title, as the data management screen lists the save.
const u16 kBannerTitle[] = {'T', 'a', 'k', 't', 'o', 'r', 'u', 'm', 0};

// Reads big-endian byte by byte, so neither the alignment of p nor the machine's byte order
// matters: 12 34 56 78 (hex) gives 0x12345678.
u32 Get32(const u8* p)
{
    return static_cast<u32>(p[0]) << 24 | static_cast<u32>(p[1]) << 16 | static_cast<u32>(p[2]) << 8 | p[3];
}

// Counterpart of Get32; both must keep the same byte order or the stored checksum no longer
// matches.
void Put32(u8* p, u32 v)
{
    p[0] = static_cast<u8>(v >> 24);
    p[1] = static_cast<u8>(v >> 16);
    p[2] = static_cast<u8>(v >> 8);
    p[3] = static_cast<u8>(v);
}

// Gives the next multiple of `to`: with 32, 33 becomes 64 while 32 and 0 stay as they are. `to`
// must not be 0, and v + to - 1 must fit into 32 bits.
u32 RoundUp(u32 v, u32 to)
{
    return (v + to - 1) / to * to;
}

u8* AllocMem1(u32 size)
{
    return static_cast<u8*>(Base::WiiMemory::AllocFromHeap(Base::WiiMemory::HEAP_MEM1, size, kAlignment));
}

// These results end in S_HALT. CheckAndLoadFile also returns at once on them, without a further
// NAND call for the file.
bool IsUnrecoverable(s32 r)
{
    return r == NAND_RESULT_ALLOC_FAILED || r == NAND_RESULT_BUSY || r == NAND_RESULT_CORRUPT ||
           r == NAND_RESULT_UNKNOWN || r == NAND_RESULT_FATAL_ERROR;
}

// These results lead to the popup that offers to go on without saving. A failure in neither list,
// such as NAND_RESULT_NOTEMPTY, is caught by ResultOther and halts.
bool IsRecoverable(s32 r)
{
    switch (r)
    {
    case NAND_RESULT_ACCESS:
    case NAND_RESULT_ECC_CRIT:
    case NAND_RESULT_EXISTS:
    case NAND_RESULT_INVALID:
    case NAND_RESULT_MAXBLOCKS:
    case NAND_RESULT_MAXFD:
    case NAND_RESULT_MAXFILES:
    case NAND_RESULT_NOEXISTS:
    case NAND_RESULT_OPENFD:
    case NAND_RESULT_AUTHENTICATION:
    case NAND_RESULT_MAXDEPTH:
    case WiiSaveGame::RESULT_FILE_CORRUPT:
        return true;
    default:
        return false;
    }
}
} // namespace

WiiSaveGame::WiiSaveGame(Services& services)
    : m_services(services), m_workBuffer(nullptr), m_heldSnapshot(nullptr), m_flags(0), m_jobFlags(0), m_nandResult(0), m_timer(0.0f),
      m_bgTicket(0), m_bgJobQueued(0), m_statusDisplay(SD_NONE), m_loadedRecord(), m_recordLoaded(false)
{
    m_homeDir[0] = 0;
    m_blockDisplayString[0] = 0;
    // State_WaitForCommand unlocks the HOME menu on entry and locks it on leaving, so the lock has
    // to be taken before the machine starts for the calls to pair up.
    m_services.LockHOMEMenu();
    InitStatemachine(S_WAITFORCOMMAND);
    UpdateStatemachine();
}

WiiSaveGame::~WiiSaveGame()
{
    if (!IsFinished())
    {
        SYS_ASSERT_TEXT(false, "IsFinished()", "save game destroyed while busy");
        // A popup waiting for the player would never end the wait: the quit request leaves it.
        m_flags.SetBit(FLAG_QUIT);
        while (!IsFinished())
        {
            Update();
            // Lets the loader thread (or, threadless, the owner) serve the job.
            Base::EngineYield(nullptr);
        }
    }
    // By now no job is running, so the buffers below can be freed without the loader thread still
    // reading or writing them.
    QuitStatemachine();
    ReleaseWorkBuffer();
    if (m_heldSnapshot)
        Base::WiiMemory::FreeToHeap(Base::WiiMemory::HEAP_MEM1, m_heldSnapshot);
    m_services.UnlockHOMEMenu();
}

// Advances the timer, then the machine, then hands over a job. The timer stops at 0: with 0.01 s
// left and a step of 0.016 s it becomes 0, not negative.
void WiiSaveGame::Update()
{
    if (m_timer > 0.0f)
        m_timer = std::max(0.0f, m_timer - m_services.GetUpdateTime());
    UpdateStatemachine();
    // Queued only after UpdateStatemachine has returned, so the callback finds the state that
    // asked for the job as the current one. Clearing the flag keeps the job from being queued
    // twice.
    if (m_bgJobQueued)
    {
        m_bgTicket = Ogre::Wii::ResourceBackgroundQueue::getSingleton().listenThread(*this);
        m_bgJobQueued = 0;
    }
}

// Only leaves a request; StartupRequested picks it up the next time the machine is updated in
// S_WAITFORCOMMAND.
void WiiSaveGame::BeginInit()
{
    m_flags.SetBit(FLAG_STARTUP);
}

// The record is serialised at the call, so later changes to it do not reach this save. While the
// machine is busy the snapshot goes to m_heldSnapshot instead of the work buffer.
void WiiSaveGame::BeginSave()
{
    if (!IsFinished())
    {
        // The running job may be reading or writing the work buffer: the request waits with
        // its own snapshot until the machine is back in state 0.
        if (!m_heldSnapshot)
            m_heldSnapshot = AllocMem1(SAVE_FILE_SIZE);
        // A further request during the same job overwrites the held snapshot, so several requests
        // end in one save with the newest data.
        MakeSaveFile(m_services.GetSaveData(), m_heldSnapshot);
        return;
    }
    TakeSnapshot();
    m_flags.SetBit(FLAG_SAVE);
}

// Replaces the work buffer, so it must not be called while a job may be using it: BeginSave checks
// IsFinished first, and State_Init_CreateFiles calls it before StartJob.
void WiiSaveGame::TakeSnapshot()
{
    ReleaseWorkBuffer();
    m_workBuffer = AllocMem1(SAVE_FILE_SIZE);
    MakeSaveFile(m_services.GetSaveData(), m_workBuffer);
}

// True in the states where no job runs and no popup waits. A request that is set but not yet
// picked up still counts as finished, which is why Quit also asks SaveRequested.
bool WiiSaveGame::IsFinished()
{
    const u32 state = GetCurrentState();
    return state == S_WAITFORCOMMAND || state == S_DATAMANAGER || state == S_HALT;
}

// Blocks until the machine rests. A waiting save passes through S_SAVE_WAIT without its delay, and
// State_Save clears FLAG_SAVE, which lets the loop end; in no-save mode SaveRequested is false and
// the flag cannot hold it up.
void WiiSaveGame::Quit()
{
    m_flags.SetBit(FLAG_QUIT);
    // A save asked for but not yet begun is carried out before the program ends.
    while (!IsFinished() || (GetCurrentState() == S_WAITFORCOMMAND && SaveRequested()))
    {
        Update();
        Base::EngineYield(nullptr);
        VIWaitForRetrace();
    }
}

// Runs the job on the thread that serves the queue. The machine stays in this state meanwhile,
// because a working state's transitions need a result that is no longer pending.
void WiiSaveGame::operationCompletedInThread(Ogre::Wii::BackgroundProcessTicket)
{
    if (GetCurrentState() != Sys::STATE_NONE)
        RunStatemachine(GetCurrentState(), Sys::PS_USER);
}

// The id comes with a length and need not end in a zero, hence the length test before memcmp. The
// text handed out for a known id points into this object and changes when CreateFiles computes a
// new block count.
void WiiSaveGame::GetToken(const char* id, int idLength, const char** text, int* textLength)
{
    static const char kBlocks[] = "blocks_needed";
    static const char kMissing[] = "missing_text";
    if (idLength == static_cast<int>(sizeof kBlocks - 1) && std::memcmp(id, kBlocks, sizeof kBlocks - 1) == 0)
    {
        *text = m_blockDisplayString;
        *textLength = static_cast<int>(std::strlen(m_blockDisplayString));
        return;
    }
    *text = kMissing;
    *textLength = static_cast<int>(sizeof kMissing - 1);
}

// Names come without the NAND_RESULT_ prefix, which State_Popup_Recoverable puts in front itself.
const char* WiiSaveGame::GetResultName(s32 result)
{
    switch (result)
    {
    case NAND_RESULT_OK: return "OK";
    case NAND_RESULT_ACCESS: return "ACCESS";
    case NAND_RESULT_ALLOC_FAILED: return "ALLOC_FAILED";
    case NAND_RESULT_BUSY: return "BUSY";
    case NAND_RESULT_CORRUPT: return "CORRUPT";
    case NAND_RESULT_ECC_CRIT: return "ECC_CRIT";
    case NAND_RESULT_EXISTS: return "EXISTS";
    case NAND_RESULT_INVALID: return "INVALID";
    case NAND_RESULT_MAXBLOCKS: return "MAXBLOCKS";
    case NAND_RESULT_MAXFD: return "MAXFD";
    case NAND_RESULT_MAXFILES: return "MAXFILES";
    case NAND_RESULT_NOEXISTS: return "NOEXISTS";
    case NAND_RESULT_NOTEMPTY: return "NOTEMPTY";
    case NAND_RESULT_OPENFD: return "OPENFD";
    case NAND_RESULT_AUTHENTICATION: return "AUTHENTICATION";
    case NAND_RESULT_MAXDEPTH: return "MAXDEPTH";
    case NAND_RESULT_UNKNOWN: return "UNKNOWN";
    case NAND_RESULT_FATAL_ERROR: return "FATAL_ERROR";
    case RESULT_PENDING: return "PENDING";
    case RESULT_FILE_CORRUPT: return "FILE_CORRUPT";
    case RESULT_INSSPACE: return "INSSPACE";
    case RESULT_INSINODE: return "INSINODE";
    default: return "???";
    }
}

// The mode bits are tried in order: a player text made for this result, then the bare name, then
// the general player text. With both bits set, as in State_Halt, CORRUPT gives "nand_08" while
// NOTEMPTY gives its name; with the player bit alone NOTEMPTY gives "nand_12".
const char* WiiSaveGame::GetErrorText(s32 result, int mode)
{
    if (mode & ERRORTEXT_PLAYER)
    {
        if (result == NAND_RESULT_BUSY || result == NAND_RESULT_ALLOC_FAILED)
            return m_services.GetErrorText("nand_11");
        if (result == NAND_RESULT_CORRUPT)
            return m_services.GetErrorText("nand_08");
        if (result == NAND_RESULT_UNKNOWN)
            return m_services.GetErrorText("nand_12");
    }
    if (mode & ERRORTEXT_NAMES)
        return GetResultName(result);
    if (mode & ERRORTEXT_PLAYER)
        return m_services.GetErrorText("nand_12");
    return "";
}

// The buffer must hold SAVE_FILE_SIZE bytes. Clearing it first gives the bytes that the record
// does not fill a fixed value instead of old heap contents.
void WiiSaveGame::MakeSaveFile(const Options::SaveData& record, u8* out)
{
    std::memset(out, 0, SAVE_FILE_SIZE);
    record.Write(out);
    // Computed after the record is written and over its SIZE bytes only. ReadSaveFile must use the
    // same range and start value, or it refuses each file written here.
    Put32(out + SAVE_CRC_OFFSET,
          Sys::CRC32::Encode(0, reinterpret_cast<const char*>(out), Options::SaveData::SIZE));
}

// Tests go from cheap to thorough: size and magic, then the checksum, then the record's own
// reading. The size test comes first because the later ones read at fixed offsets. On false the
// caller must not use the record.
bool WiiSaveGame::ReadSaveFile(const u8* file, u32 size, Options::SaveData& record)
{
    if (size != SAVE_FILE_SIZE || Get32(file) != Options::SaveData::MAGIC)
        return false;
    if (Get32(file + SAVE_CRC_OFFSET) !=
        Sys::CRC32::Encode(0, reinterpret_cast<const char*>(file), Options::SaveData::SIZE))
        return false;
    std::string error;
    if (!record.Read(file, Options::SaveData::SIZE, &error))
    {
        SYS_TRACE(Sys::Debug::CHANNEL_SAVEGAME, "Save file refused: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Switches the popup without buttons that tells the player about loading or saving.
void WiiSaveGame::SetStatusDisplay(StatusDisplay display)
{
    Popups* popups = m_services.GetPopups();
    // Consecutive states ask for the same display, for instance SD_LOADING from S_INIT to
    // S_INIT_CHECKFILES; returning early keeps the popup up instead of hiding and showing it
    // again.
    if (!popups || !popups->IsLoaded() || display == m_statusDisplay)
    {
        m_statusDisplay = display;
        return;
    }
    if (m_statusDisplay != SD_NONE)
        popups->HideSmallNoButtonPopup();
    if (display == SD_LOADING)
        popups->ShowSmallNoButtonPopup("#text#txt_save_load#");
    else if (display == SD_SAVING)
        popups->ShowSmallNoButtonPopup("#text#txt_save_saving#");
    m_statusDisplay = display;
}

void WiiSaveGame::StartJob()
{
    // Reset before the job is queued, so the transitions cannot take the previous job's result,
    // perhaps an OK, for this one's.
    m_nandResult.store(RESULT_PENDING, std::memory_order_release);
    m_bgJobQueued = 1;
}

void WiiSaveGame::ReleaseWorkBuffer()
{
    if (m_workBuffer)
        Base::WiiMemory::FreeToHeap(Base::WiiMemory::HEAP_MEM1, m_workBuffer);
    // Set to null so that a repeated call, as from TakeSnapshot after State_WaitForCommand, does
    // not free the block twice.
    m_workBuffer = nullptr;
}

// ---- Jobs (loader thread) ----

s32 WiiSaveGame::CheckAndLoadFile(const char* name, u32 size)
{
    NANDFileInfo info;
    s32 r = NANDOpen(name, &info, NAND_ACCESS_RW);
    if (r != NAND_RESULT_OK)
        return r;
    // Damage is kept apart from r, so a damaged file still takes the normal path through NANDClose
    // before it is reported.
    bool damaged = false;
    u32 length = 0;
    r = NANDGetLength(&info, &length);
    if (r == NAND_RESULT_OK)
    {
        if (length != size)
            damaged = true;
        else
        {
            // Banner and save share the one work buffer. CheckFiles loads the save last, so that
            // is what the buffer holds when the record is read from it.
            ReleaseWorkBuffer();
            m_workBuffer = AllocMem1(size);
            const s32 read = NANDRead(&info, m_workBuffer, size);
            // These two errors say that the contents are bad, so they count as damage and the file
            // can be created anew; as plain errors they would end in the recoverable popup.
            if (read == NAND_RESULT_ECC_CRIT || read == NAND_RESULT_AUTHENTICATION)
                damaged = true;
            else if (read < 0)
                r = read;
            else if (static_cast<u32>(read) != size)
                damaged = true;
        }
    }
    if (r != NAND_RESULT_OK)
    {
        if (IsUnrecoverable(r))
            return r;
        const s32 closed = NANDClose(&info);
        // An unrecoverable failure to close outranks the first error, because it has to lead to
        // the halt state.
        return IsUnrecoverable(closed) ? closed : r;
    }
    const s32 closed = NANDClose(&info);
    if (closed != NAND_RESULT_OK)
        return closed;
    return damaged ? RESULT_FILE_CORRUPT : NAND_RESULT_OK;
}

// A missing or damaged file is not a failed job: it is recorded in the job flags and the result
// stays OK. With the banner missing and the save intact, only JOB_CREATE_BANNER is set and
// m_recordLoaded is true.
s32 WiiSaveGame::CheckFiles()
{
    m_jobFlags = 0;
    m_recordLoaded = false;
    s32 r = CheckAndLoadFile(BANNER_FILE, NAND_BANNER_SIZE);
    if (r == RESULT_FILE_CORRUPT)
        m_jobFlags.SetBit(JOB_BANNER_DAMAGED).SetBit(JOB_CREATE_BANNER);
    else if (r == NAND_RESULT_NOEXISTS)
        m_jobFlags.SetBit(JOB_CREATE_BANNER);
    else if (r != NAND_RESULT_OK)
        return r;

    r = CheckAndLoadFile(SAVE_FILE, SAVE_FILE_SIZE);
    if (r == NAND_RESULT_OK)
    {
        // The record is applied on the main thread once the job has ended.
        m_loadedRecord = Options::SaveData();
        // A file of the right length can still fail its magic, checksum or record test; it is then
        // treated like one that could not be read whole.
        if (ReadSaveFile(m_workBuffer, SAVE_FILE_SIZE, m_loadedRecord))
            m_recordLoaded = true;
        else
            r = RESULT_FILE_CORRUPT;
    }
    // The last step that can set these flags; after it the job returns OK, so JOB_SAVE_DAMAGED
    // implies a successful check.
    if (r == RESULT_FILE_CORRUPT)
        m_jobFlags.SetBit(JOB_SAVE_DAMAGED).SetBit(JOB_CREATE_SAVE);
    else if (r == NAND_RESULT_NOEXISTS)
        m_jobFlags.SetBit(JOB_CREATE_SAVE);
    else if (r != NAND_RESULT_OK)
        return r;
    return NAND_RESULT_OK;
}

// Creates, opens, writes and closes in turn and returns the first error. The file must not exist
// yet, which is why CreateFiles deletes a damaged one beforehand.
s32 WiiSaveGame::WriteNewFile(const char* name, const void* data, u32 size)
{
    SYS_ASSERT(size != 0 && size % kAlignment == 0, "write size %u is not a multiple of 32", size);
    s32 r = NANDCreate(name, FILE_PERMISSION, 0);
    if (r != NAND_RESULT_OK)
        return r;
    NANDFileInfo info;
    r = NANDOpen(name, &info, NAND_ACCESS_WRITE);
    if (r != NAND_RESULT_OK)
        return r;
    const s32 written = NANDWrite(&info, data, size);
    if (written < 0)
        return written;
    return NANDClose(&info);
}

// Reads the whole file into a temporary block and copies texture i to dest + i * textureSize. dest
// must have room for maxTextures images. On false some images may already be copied and counted,
// so the caller has to clear them.
bool WiiSaveGame::CopyTextures(const char* file, u8* dest, u32 textureSize, u32 maxTextures, u32& copied)
{
    copied = 0;
    Ogre::DataStreamPtr stream;
    try
    {
        stream = Ogre::ResourceGroupManager::getSingleton().openResource(file, kBannerGroup, nullptr, false);
    }
    catch (const Ogre::Exception& e)
    {
        SYS_TRACE(Sys::Debug::CHANNEL_SAVEGAME, "%s: %s\n", file, e.getDescription().c_str());
        return false;
    }
    const u32 size = static_cast<u32>(stream->size());
    // An empty file still gets a block of 32 bytes, and 100 bytes get 128.
    const u32 blockSize = RoundUp(std::max<u32>(size, 1), kAlignment);
    u8* block = static_cast<u8*>(Base::WiiMemory::AllocFromHeap(Base::WiiMemory::HEAP_MEM2, blockSize, kAlignment));
    const u32 read = static_cast<u32>(stream->read(block, size));
    stream->close();
    TPLPalette palette;
    TPLBindError error{};
    // TPLBind runs only on a file that was read completely. After a short read `error` stays
    // zeroed, hence the replacement texts in the report.
    bool ok = read == size && TPLBind(&palette, block, size, &error);
    if (!ok)
        OSReport("%s: %s at byte %u: %s\n", file, error.field ? error.field : "length", error.offset,
                 error.problem ? error.problem : "read short");
    // Textures beyond maxTextures are ignored, and fewer are no error; `copied` tells the caller
    // how many there were.
    for (u32 i = 0; ok && i < palette.numDescriptors && i < maxTextures; ++i)
    {
        TPLDescriptor d;
        TPLGet(&palette, i, &d);
        // A texture that is too small would make the copy read past its data. From a larger one
        // only the first textureSize bytes are taken.
        if (d.texelSize < textureSize)
        {
            OSReport("%s: texture %u: data at byte %u holds %u bytes, not %u\n", file, i, d.textureHeader.data,
                     d.texelSize, textureSize);
            ok = false;
            break;
        }
        std::memcpy(dest + i * textureSize, d.texels, textureSize);
        ++copied;
    }
    Base::WiiMemory::FreeToHeap(Base::WiiMemory::HEAP_MEM2, block);
    return ok;
}

void WiiSaveGame::BuildBanner(u8* block)
{
    NANDBanner* banner = reinterpret_cast<NANDBanner*>(block);
    // Initialised first, since the textures and icon speeds are then filled into the same block,
    // which must hold a whole NANDBanner.
    NANDInitBanner(banner, 0, kBannerTitle, nullptr);
    u32 copied = 0;
    // A file that fails its checks leaves its images blank; the save goes on.
    if (!CopyTextures(kBannerTexture, banner->bannerTexture, NAND_BANNER_TEXTURE_SIZE, 1, copied))
        std::memset(banner->bannerTexture, 0, sizeof banner->bannerTexture);
    if (!CopyTextures(kIconTexture, &banner->iconTexture[0][0], NAND_BANNER_ICON_SIZE, NAND_BANNER_ICON_MAX, copied))
    {
        std::memset(banner->iconTexture, 0, sizeof banner->iconTexture);
        // CopyTextures may have counted frames before it failed; without the reset the cleared
        // images would still get a playing speed.
        copied = 0;
    }
    // Frames play at the slow speed; the speed after the last frame stays 0 and ends the loop.
    for (u32 i = 0; i < copied; ++i)
        NANDSetIconSpeed(banner, i, NAND_BANNER_SPEED_SLOW);
}

// Deletes what is damaged, checks the room for what is to be created, then writes. Deleting first
// lets the freed blocks and inodes count in NANDCheck, and nothing is written unless the check
// passes for both files together.
s32 WiiSaveGame::CreateFiles()
{
    const bool createSave = m_jobFlags.GetBit(JOB_CREATE_SAVE) != 0;
    const bool createBanner = m_jobFlags.GetBit(JOB_CREATE_BANNER) != 0;
    u32 fsBlocks = 0;
    u32 inodes = 0;
    if (createSave)
    {
        if (m_jobFlags.GetBit(JOB_SAVE_DAMAGED))
        {
            const s32 r = NANDDelete(SAVE_FILE);
            if (r != NAND_RESULT_OK)
                return r;
        }
        fsBlocks += kFsBlocksSave;
        ++inodes;
    }
    if (createBanner)
    {
        if (m_jobFlags.GetBit(JOB_BANNER_DAMAGED))
        {
            const s32 r = NANDDelete(BANNER_FILE);
            if (r != NAND_RESULT_OK)
                return r;
        }
        fsBlocks += kFsBlocksBanner;
        ++inodes;
    }
    // Converts to the larger blocks that the player is shown, rounded up: if 8 file-system blocks
    // made one user block, 9 would be shown as 2.
    const u32 userBlocks = (fsBlocks * NAND_FS_BLOCK_SIZE + NAND_USER_BLOCK_SIZE - 1) / NAND_USER_BLOCK_SIZE;
    // Filled in before NANDCheck, so the number is ready for GetToken when the check reports too
    // little space.
    std::snprintf(m_blockDisplayString, sizeof m_blockDisplayString, "%u", userBlocks);

    u32 answer = 0;
    s32 r = NANDCheck(fsBlocks, inodes, &answer);
    if (r != NAND_RESULT_OK)
        return r;
    // The answer is a set of bits and several can be set at once; missing space is reported ahead
    // of missing inodes. Bits not handled here come back as NAND_RESULT_INVALID, a recoverable
    // result.
    if (answer & (NAND_CHECK_HOME_NOSPACE | NAND_CHECK_SYS_NOSPACE))
        return RESULT_INSSPACE;
    if (answer & (NAND_CHECK_HOME_NOINODE | NAND_CHECK_SYS_NOINODE))
        return RESULT_INSINODE;
    if (answer)
        return NAND_RESULT_INVALID;

    if (createSave)
    {
        // The snapshot was taken on the main thread when the state was entered.
        r = WriteNewFile(SAVE_FILE, m_workBuffer, SAVE_FILE_SIZE);
        // Released whether or not the write succeeded. If it failed, the banner is not attempted.
        ReleaseWorkBuffer();
        if (r != NAND_RESULT_OK)
            return r;
    }
    if (createBanner)
    {
        u8* banner = AllocMem1(NAND_BANNER_SIZE);
        BuildBanner(banner);
        r = WriteNewFile(BANNER_FILE, banner, NAND_BANNER_SIZE);
        Base::WiiMemory::FreeToHeap(Base::WiiMemory::HEAP_MEM1, banner);
        if (r != NAND_RESULT_OK)
            return r;
    }
    return NAND_RESULT_OK;
}

// Overwrites the existing file from its start. The snapshot has the file's fixed size, so no bytes
// of the older save remain. A file that has gone missing is not created here: NANDOpen's error
// leads to the recoverable popup.
s32 WiiSaveGame::Save()
{
    NANDFileInfo info;
    s32 r = NANDOpen(SAVE_FILE, &info, NAND_ACCESS_WRITE);
    if (r != NAND_RESULT_OK)
        return r;
    const s32 written = NANDWrite(&info, m_workBuffer, SAVE_FILE_SIZE);
    if (written < 0)
        return written;
    return NANDClose(&info);
}

// ---- States ----

void WiiSaveGame::State_WaitForCommand(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        SetStatusDisplay(SD_NONE);
        m_services.UnlockHOMEMenu();
        // Frees what the last job left behind, before a held snapshot takes its place; the other
        // way round the waiting save would be lost.
        ReleaseWorkBuffer();
        if (m_heldSnapshot)
        {
            m_workBuffer = m_heldSnapshot;
            // Ownership moves to m_workBuffer. Without the null, the destructor would free the
            // block a second time.
            m_heldSnapshot = nullptr;
            m_flags.SetBit(FLAG_SAVE);
        }
    }
    else if (ps == Sys::PS_LEAVE)
        m_services.LockHOMEMenu();
}

void WiiSaveGame::State_DataManager(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        SetStatusDisplay(SD_NONE);
        m_services.ReturnToDataManager();
    }
}

// The text is put up on entry and Halt is called on an update, so the error screen has been
// requested before the program stops.
void WiiSaveGame::State_Halt(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_errorText = GetErrorText(GetResult(), ERRORTEXT_PLAYER | ERRORTEXT_NAMES);
        m_services.ShowErrorScreen(m_errorText.c_str());
        m_services.StopRemotes();
    }
    else if (ps == Sys::PS_UPDATE)
        m_services.Halt();
}

// The state moves on unconditionally to no-save mode, so resuming in the debugger continues the
// game without saving.
void WiiSaveGame::State_BreakPoint(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        SYS_USERBREAK("Lotcheck relevant NAND error");
}

void WiiSaveGame::State_Init(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        SetStatusDisplay(SD_LOADING);
        // Cleared as the request is taken up, otherwise the return to S_WAITFORCOMMAND would start
        // the whole check again.
        m_flags.ClearBit(FLAG_STARTUP);
        // The loading popup stands for this time before the NAND work begins, so it does not
        // merely flash by.
        m_timer = LOAD_DISPLAY_TIME;
    }
}

void WiiSaveGame::State_Init_GetAndSetHomeDir(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        SetStatusDisplay(SD_LOADING);
        StartJob();
    }
    else if (ps == Sys::PS_USER)
    {
        s32 r = NANDGetHomeDir(m_homeDir);
        // The directory is changed only if its name could be read; the first error of the two is
        // the job's result.
        if (r == NAND_RESULT_OK)
            r = NANDChangeDir(m_homeDir);
        FinishJob(r);
    }
}

// The loader thread fills m_loadedRecord and m_recordLoaded, so the update step must ask IsPending
// before it looks at them.
void WiiSaveGame::State_Init_CheckFiles(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        SetStatusDisplay(SD_LOADING);
        StartJob();
    }
    else if (ps == Sys::PS_USER)
        FinishJob(CheckFiles());
    else if (ps == Sys::PS_UPDATE && !IsPending() && m_recordLoaded)
        m_services.GetSaveData() = m_loadedRecord; // once: every result leaves the state
}

// Shows the saving popup for a minimum time; a quit in this state returns without creating the
// files.
void WiiSaveGame::State_Init_CreateFiles_Wait(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        SetStatusDisplay(SD_SAVING);
        m_timer = CREATE_DISPLAY_TIME;
    }
}

// The snapshot is taken before StartJob because the job writes the work buffer to the file. A
// missing banner alone needs none, as CreateFiles builds the banner itself.
void WiiSaveGame::State_Init_CreateFiles(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // The new save file holds the record as it is now (the defaults, on a first start).
        if (m_jobFlags.GetBit(JOB_CREATE_SAVE))
            TakeSnapshot();
        StartJob();
    }
    else if (ps == Sys::PS_USER)
        FinishJob(CreateFiles());
}

namespace
{
// Called for each process state but acts only on entry and leaving. Without popups nothing is
// shown and neither choice can come true, so the state can then be left only by quitting.
void SmallPopup(WiiSaveGame::Services& services, Sys::ProcessState ps, const char* text)
{
    Popups* popups = services.GetPopups();
    if (!popups)
        return;
    if (ps == Sys::PS_ENTER)
        popups->ShowSmallButtonPopup(text, "#text#txt_save_yes#", "#text#txt_save_cancel#");
    else if (ps == Sys::PS_LEAVE)
        popups->HideSmallButtonPopup();
}

void BigPopup(WiiSaveGame::Services& services, Sys::ProcessState ps, const char* text, const char* first,
              const char* second)
{
    Popups* popups = services.GetPopups();
    if (!popups)
        return;
    if (ps == Sys::PS_ENTER)
        popups->ShowBigButtonPopup(text, first, second);
    else if (ps == Sys::PS_LEAVE)
        popups->HideBigButtonPopup();
}
} // namespace

void WiiSaveGame::State_Init_Popup_Create(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        SetStatusDisplay(SD_NONE);
    SmallPopup(m_services, ps, "#text#txt_save_createfile#");
}

// Shared by four states that differ only in their second choice, which returns to the popup the
// player came from.
void WiiSaveGame::State_Popup_ConfirmNoSave(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        SetStatusDisplay(SD_NONE);
    SmallPopup(m_services, ps, "#text#txt_save_dontcreatefile#");
}

void WiiSaveGame::State_Init_Popup_InsSpace(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        SetStatusDisplay(SD_NONE);
    BigPopup(m_services, ps, "#text#txt_save_notenoughspace1#", "#text#txt_save_continuewithout2#",
             "#text#txt_save_gotodatascreen#");
}

void WiiSaveGame::State_Init_Popup_InsINode(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        SetStatusDisplay(SD_NONE);
    BigPopup(m_services, ps, "#text#txt_save_notenoughspace2#", "#text#txt_save_continuewithout2#",
             "#text#txt_save_gotodatascreen#");
}

void WiiSaveGame::State_Init_Popup_Corrupt(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        SetStatusDisplay(SD_NONE);
    BigPopup(m_services, ps, "#text#txt_save_corrupted#", "#text#txt_save_erasecorrupt#",
             "#text#txt_save_continuewithout1#");
}

void WiiSaveGame::State_Popup_Recoverable(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        SetStatusDisplay(SD_NONE);
        // Built only on entry and kept in a member, so the text outlives this call. For
        // NAND_RESULT_MAXFD it ends in "(NAND_RESULT_MAXFD)".
        m_errorText = std::string("WARNING: Lotcheck relevant NAND Error detected! (NAND_RESULT_") +
                      GetResultName(GetResult()) + ")";
    }
    BigPopup(m_services, ps, m_errorText.c_str(), "Ignore (NoSave Mode)", "Trigger Breakpoint in Debugger");
}

void WiiSaveGame::State_Init_EnterNoSaveMode(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        SetStatusDisplay(SD_NONE);
        // With this flag StartupRequested and SaveRequested are both false, so the machine stays
        // in S_WAITFORCOMMAND and later BeginSave calls write nothing.
        m_flags.SetBit(FLAG_NOSAVE);
    }
}

void WiiSaveGame::State_Save_Wait(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        SetStatusDisplay(SD_SAVING);
        m_timer = SAVE_DISPLAY_TIME;
    }
}

void WiiSaveGame::State_Save(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        SetStatusDisplay(SD_SAVING);
        // Cleared when the save begins, so S_WAITFORCOMMAND does not repeat it. A BeginSave during
        // the job sets no flag but leaves a held snapshot, so it is not wiped out here.
        m_flags.ClearBit(FLAG_SAVE);
        StartJob();
    }
    else if (ps == Sys::PS_USER)
        FinishJob(Save());
}

// ---- Transitions ----

bool WiiSaveGame::StartupRequested()
{
    // Quitting blocks a new startup, which could otherwise run into popups that nobody answers.
    return m_flags.GetBit(FLAG_STARTUP) && !m_flags.GetBit(FLAG_NOSAVE) && !Quitting();
}

bool WiiSaveGame::SaveRequested()
{
    // Unlike startup, a save is still accepted while quitting; Quit relies on this to write a
    // waiting one.
    return m_flags.GetBit(FLAG_SAVE) && !m_flags.GetBit(FLAG_NOSAVE);
}

bool WiiSaveGame::ResultRecoverable()
{
    return !IsPending() && IsRecoverable(GetResult());
}

bool WiiSaveGame::ResultUnrecoverable()
{
    return !IsPending() && IsUnrecoverable(GetResult());
}

bool WiiSaveGame::ResultOther()
{
    // Matches any finished result, success included, so it has to stand after all the more
    // specific conditions.
    return !IsPending();
}

bool WiiSaveGame::SaveDamagedAndToCreate()
{
    // Does not ask for ResultOK: CheckFiles sets the damage flag only on a path that ends in OK.
    return !IsPending() && m_jobFlags.GetBit(JOB_SAVE_DAMAGED) && m_jobFlags.GetBit(JOB_CREATE_SAVE);
}

bool WiiSaveGame::SaveToCreate()
{
    // Also true for a damaged save, which sets JOB_CREATE_SAVE too. SaveDamagedAndToCreate must
    // therefore be listed first, or the player would see the wrong popup.
    return ResultOK() && m_jobFlags.GetBit(JOB_CREATE_SAVE);
}

bool WiiSaveGame::BannerToCreate()
{
    return ResultOK() && m_jobFlags.GetBit(JOB_CREATE_BANNER);
}

bool WiiSaveGame::FirstChoice()
{
    Popups* popups = m_services.GetPopups();
    return popups && popups->IsFirstChoiceSelected();
}

bool WiiSaveGame::SecondChoice()
{
    Popups* popups = m_services.GetPopups();
    return popups && popups->IsSecondChoiceSelected();
}

// Built once, on the first call, and shared by all objects of the class. The lists depend on their
// order: special conditions come first, general ones last.
const WiiSaveGame::Definition& WiiSaveGame::GetStatemachineDefinition()
{
    typedef WiiSaveGame W;
    static const Definition definition = []
    {
        Definition d{"Game::WiiSaveGame", {}};
        // S_SAVE has to remain the highest state number; a state numbered above it would be
        // written past the end of the table.
        d.states.resize(S_SAVE + 1);
        // After a job: the result is tested for PENDING before anything else it published.
        const std::vector<Sys::StatemachineTransition<W>> afterJob = {{&W::ResultRecoverable, S_POPUP_RECOVERABLE},
                                                                      {&W::ResultUnrecoverable, S_HALT},
                                                                      {&W::ResultOther, S_HALT}};
        // Puts the state's own transitions ahead of the common error handling, so that an expected
        // result is not caught by ResultOther.
        auto job = [&](std::vector<Sys::StatemachineTransition<W>> first)
        {
            first.insert(first.end(), afterJob.begin(), afterJob.end());
            return first;
        };
        d.states[S_WAITFORCOMMAND] = {&W::State_WaitForCommand,
                                      {{&W::StartupRequested, S_INIT}, {&W::SaveRequested, S_SAVE_WAIT}}};
        // This state and S_HALT have no transitions: once entered, the machine does not leave them
        // by itself.
        d.states[S_DATAMANAGER] = {&W::State_DataManager, {}};
        d.states[S_HALT] = {&W::State_Halt, {}};
        d.states[S_BREAKPOINT] = {&W::State_BreakPoint, {{&W::Always, S_INIT_ENTERNOSAVEMODE}}};
        d.states[S_INIT] = {&W::State_Init, {{&W::Quitting, S_WAITFORCOMMAND}, {&W::TimerExpired, S_INIT_GETANDSETHOMEDIR}}};
        d.states[S_INIT_GETANDSETHOMEDIR] = {&W::State_Init_GetAndSetHomeDir,
                                             job({{&W::ResultOK, S_INIT_CHECKFILES}})};
        // A damaged save asks the player to erase it, a missing one asks to create it, and a
        // missing or damaged banner alone is created without a question. With nothing to do the
        // machine returns to rest.
        d.states[S_INIT_CHECKFILES] = {&W::State_Init_CheckFiles,
                                       job({{&W::SaveDamagedAndToCreate, S_INIT_POPUP_CORRUPT},
                                            {&W::SaveToCreate, S_INIT_POPUP_CREATE},
                                            {&W::BannerToCreate, S_INIT_CREATEFILES},
                                            {&W::ResultOK, S_WAITFORCOMMAND}})};
        d.states[S_INIT_CREATEFILES_WAIT] = {&W::State_Init_CreateFiles_Wait,
                                             {{&W::Quitting, S_WAITFORCOMMAND}, {&W::TimerExpired, S_INIT_CREATEFILES}}};
        d.states[S_INIT_CREATEFILES] = {&W::State_Init_CreateFiles,
                                        job({{&W::ResultInsSpace, S_INIT_POPUP_INSSPACE},
                                             {&W::ResultInsINode, S_INIT_POPUP_INSINODE},
                                             {&W::ResultOK, S_WAITFORCOMMAND}})};
        // Quitting stands first, so a popup that waits for the player cannot hold up the end of
        // the program.
        auto popup = [](void (W::*handler)(Sys::ProcessState), uint32_t first, uint32_t second)
        {
            return Sys::StatemachineState<W>{
                handler, {{&W::Quitting, S_WAITFORCOMMAND}, {&W::FirstChoice, first}, {&W::SecondChoice, second}}};
        };
        d.states[S_INIT_POPUP_CREATE] = popup(&W::State_Init_Popup_Create, S_INIT_CREATEFILES_WAIT,
                                              S_POPUP_CONFIRMNOSAVE_CREATE);
        // Declining here returns to the creation popup, so the player can go back and forth until
        // one of the two is accepted.
        d.states[S_POPUP_CONFIRMNOSAVE_CREATE] = popup(&W::State_Popup_ConfirmNoSave, S_INIT_ENTERNOSAVEMODE,
                                                       S_INIT_POPUP_CREATE);
        d.states[S_INIT_POPUP_INSSPACE] = popup(&W::State_Init_Popup_InsSpace, S_POPUP_CONFIRMNOSAVE_INSSPACE,
                                                S_DATAMANAGER);
        d.states[S_POPUP_CONFIRMNOSAVE_INSSPACE] = popup(&W::State_Popup_ConfirmNoSave, S_INIT_ENTERNOSAVEMODE,
                                                         S_INIT_POPUP_INSSPACE);
        d.states[S_INIT_POPUP_INSINODE] = popup(&W::State_Init_Popup_InsINode, S_POPUP_CONFIRMNOSAVE_INSINODE,
                                                S_DATAMANAGER);
        d.states[S_POPUP_CONFIRMNOSAVE_INSINODE] = popup(&W::State_Popup_ConfirmNoSave, S_INIT_ENTERNOSAVEMODE,
                                                         S_INIT_POPUP_INSINODE);
        d.states[S_INIT_POPUP_CORRUPT] = popup(&W::State_Init_Popup_Corrupt, S_INIT_CREATEFILES_WAIT,
                                               S_POPUP_CONFIRMNOSAVE_CORRUPT);
        d.states[S_POPUP_CONFIRMNOSAVE_CORRUPT] = popup(&W::State_Popup_ConfirmNoSave, S_INIT_ENTERNOSAVEMODE,
                                                        S_INIT_POPUP_CORRUPT);
        d.states[S_POPUP_RECOVERABLE] = popup(&W::State_Popup_Recoverable, S_INIT_ENTERNOSAVEMODE, S_BREAKPOINT);
        d.states[S_INIT_ENTERNOSAVEMODE] = {&W::State_Init_EnterNoSaveMode, {{&W::Always, S_WAITFORCOMMAND}}};
        // A quit while the save waits out its display time writes it at once.
        d.states[S_SAVE_WAIT] = {&W::State_Save_Wait, {{&W::QuittingOrTimerExpired, S_SAVE}}};
        // Only success returns directly to rest; a failed save goes through the common handling,
        // to the recoverable popup or the halt.
        d.states[S_SAVE] = {&W::State_Save, job({{&W::ResultOK, S_WAITFORCOMMAND}})};
        return d;
    }();
    return definition;
}
} // namespace Game
