// Test and tool control of the DVD stand-in. Game and engine code never include this; the
// program's host entry calls DVDControlSetDiscRoot with its --disc option.
#pragma once

#include "dvd/dvd.h"

#include <string>
#include <vector>

// No disc, drive idle and not paused, no library initialised, counters and log cleared.
void DVDControlReset();

// Puts the host folder in the drive: its tree is indexed now (files added later are not on
// the disc). Entries are sorted case-insensitively, each file gets its own disc position.
// Returns false when the folder cannot be read; the drive then holds no disc.
bool DVDControlSetDiscRoot(const std::string& hostFolder);

// Injects a drive state (DVD_STATE_NO_DISK, DVD_STATE_COVER_OPEN, DVD_STATE_WRONG_DISK,
// DVD_STATE_RETRY, DVD_STATE_FATAL_ERROR, ...); DVD_STATE_END clears it.
void DVDControlSetDriveStatus(s32 status);

struct DVDControlRead
{
    s32 entryNum;
    u32 offset;
    u32 length;
};

// The transfers the drive carried out since the reset, in order (the first 4096).
std::vector<DVDControlRead> DVDControlGetReads();
// Number of transfers the drive carried out since the reset.
u32 DVDControlGetReadCount();
// Files opened with DVDOpen and not yet closed.
s32 DVDControlGetOpenFileCount();
// Folders opened with DVDOpenDir and not yet closed.
s32 DVDControlGetOpenDirCount();

// Bytes a transfer writes past a file's end (the rounding to 32 reaches into whatever
// follows on the disc).
constexpr u8 DVD_CONTROL_PAST_END_FILL = 0xDD;
