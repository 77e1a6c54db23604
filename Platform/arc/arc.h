// Stand-in for the console's archive-file library: an archive image lies whole in memory and
// its members are found by path and read in place. Names match case-insensitively. Test and
// tool control lives in arc_control.h.
#pragma once

#include "os/os_types.h"

// Everything the calls need to walk one image; set up by ARCInitHandle, no ownership.
struct ARCHandle
{
    const u8* image = nullptr;
    u32 length = 0; // bytes the calls may read
    u32 nodeCount = 0;
    u32 namesOffset = 0; // first byte of the name table
    u32 namesLength = 0;
};

struct ARCFileInfo
{
    const ARCHandle* handle = nullptr;
    u32 startOffset = 0; // from the image start
    u32 length = 0;
    BOOL open = FALSE;
};

struct ARCDir
{
    const ARCHandle* handle = nullptr;
    u32 entryNum = 0; // the folder being read
    u32 location = 0; // node of the next entry
    u32 next = 0;     // one past the folder's last descendant
};

struct ARCDirEntry
{
    const ARCHandle* handle = nullptr;
    u32 entryNum = 0;
    BOOL isDir = FALSE;
    const char* name = nullptr; // inside the image
};

// Sets up `handle` on an image whose header says how long it is, trusting that length as the
// console's call does. FALSE when the image is not an archive or is inconsistent.
BOOL ARCInitHandle(void* arcStart, ARCHandle* handle);
// The same, with the image's real length: every name, offset and length of the image is
// checked against it before the handle is set up, so no later call reads outside it.
BOOL ARCInitHandleSized(void* arcStart, u32 length, ARCHandle* handle);

// Paths are relative to the archive's root; a leading "/" is the root as well. Empty and "."
// parts are skipped; ".." is refused.
s32 ARCConvertPathToEntrynum(const ARCHandle* handle, const char* path); // -1 when absent
// FALSE when there is no such member or it is a folder.
BOOL ARCOpen(const ARCHandle* handle, const char* fileName, ARCFileInfo* af);
u32 ARCGetStartOffset(const ARCFileInfo* af);
u32 ARCGetLength(const ARCFileInfo* af);
void* ARCGetStartAddrInMem(const ARCFileInfo* af);
// FALSE when the file was not open.
BOOL ARCClose(ARCFileInfo* af);

// FALSE when there is no such folder.
BOOL ARCOpenDir(const ARCHandle* handle, const char* dirName, ARCDir* dir);
// Fills the next entry of the folder, in the archive's order; FALSE after the last.
BOOL ARCReadDir(ARCDir* dir, ARCDirEntry* entry);
BOOL ARCCloseDir(ARCDir* dir);
