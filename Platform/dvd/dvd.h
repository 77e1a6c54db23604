// Stand-in for the console's DVD library: the game disc is a host folder, indexed once into
// a file table with stable disc positions. Names match case-insensitively, as on the
// console. Test and tool control lives in dvd_control.h.
#pragma once

#include "os/os_types.h"

// Drive and command-block states. Commands wait (report the drive's state) while the drive
// reports an error; the disc-error screen reads the drive status on the main thread.
constexpr s32 DVD_STATE_FATAL_ERROR = -1;
constexpr s32 DVD_STATE_END = 0; // idle, or the command finished
constexpr s32 DVD_STATE_BUSY = 1;
constexpr s32 DVD_STATE_NO_DISK = 4;
constexpr s32 DVD_STATE_COVER_OPEN = 5;
constexpr s32 DVD_STATE_WRONG_DISK = 6;
constexpr s32 DVD_STATE_PAUSING = 8;
constexpr s32 DVD_STATE_CANCELED = 10;
constexpr s32 DVD_STATE_RETRY = 11;

// Transfers go straight into memory the drive writes: the buffer is 32-byte aligned, the
// length a multiple of 32 and the file offset a multiple of 4.
constexpr u32 DVD_BUFFER_ALIGNMENT = 32;
constexpr u32 DVD_OFFSET_ALIGNMENT = 4;

struct DVDFileInfo;
typedef void (*DVDCallback)(s32 result, DVDFileInfo* fileInfo);

struct DVDCommandBlock
{
    volatile s32 state = DVD_STATE_END;
    // The queued transfer, kept until the drive carries it out.
    DVDFileInfo* fileInfo = nullptr;
    DVDCallback callback = nullptr;
    void* addr = nullptr;
    u32 length = 0;
    u32 offset = 0;
    s32 transferred = 0;
};

struct DVDFileInfo
{
    DVDCommandBlock cb;
    u32 startAddr = 0; // position on the disc in units of 4 bytes
    u32 length = 0;    // bytes
    s32 entryNum = -1; // the file's entry in the disc's file table
};

struct DVDDir
{
    s32 entryNum = -1; // the folder being read
    u32 next = 0;      // index of the next child to return
};

struct DVDDirEntry
{
    s32 entryNum = -1;
    BOOL isDir = FALSE;
    const char* name = nullptr; // stays valid while the disc is in the drive
};

void DVDInit();

// Paths use "/"; a leading "/" starts at the disc root, anything else at the root as well
// (the program never changes the current folder). Empty and "." components are skipped;
// ".." is refused, so no path leaves the disc.
s32 DVDConvertPathToEntrynum(const char* path); // -1 when there is no such file or folder
BOOL DVDOpen(const char* path, DVDFileInfo* fileInfo);
BOOL DVDClose(DVDFileInfo* fileInfo);

// Queues a read; the drive carries it out while the caller polls the command block, and
// then calls the callback, if any, on the polling thread.
BOOL DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, DVDCallback callback,
                      s32 prio);
// Blocks until the read is done; returns the bytes read, or a negative state on failure.
s32 DVDReadPrio(DVDFileInfo* fileInfo, void* addr, s32 length, s32 offset, s32 prio);
// The block's state: DVD_STATE_END when its command finished, the drive's error state while
// the command waits for the disc, DVD_STATE_FATAL_ERROR when it failed for good.
s32 DVDGetCommandBlockStatus(DVDCommandBlock* block);

// Ends the block's command at once: a queued transfer is dropped (its callback is not
// called) and the block reports DVD_STATE_CANCELED. A block without a running command keeps
// its state. Returns 0.
s32 DVDCancel(DVDCommandBlock* block);
// What the drive does now: DVD_STATE_END when idle, DVD_STATE_PAUSING while paused, or
// the error a test injected.
s32 DVDGetDriveStatus();
// While paused the drive starts no command; commands queued meanwhile wait.
void DVDPause();
void DVDResume();

BOOL DVDOpenDir(const char* path, DVDDir* dir);
// Fills the next entry, in the disc's order; FALSE after the last.
BOOL DVDReadDir(DVDDir* dir, DVDDirEntry* entry);
BOOL DVDCloseDir(DVDDir* dir);
