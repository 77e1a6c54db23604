// Stand-in for the console's NAND flash-memory library: the calls the save game makes on the
// title's home directory. Test and option control lives in nand_control.h.
#pragma once

#include "os/os_types.h"

constexpr s32 NAND_RESULT_OK = 0;
constexpr s32 NAND_RESULT_ACCESS = -1;
constexpr s32 NAND_RESULT_ALLOC_FAILED = -2;
constexpr s32 NAND_RESULT_BUSY = -3;
constexpr s32 NAND_RESULT_CORRUPT = -4;
constexpr s32 NAND_RESULT_ECC_CRIT = -5;
constexpr s32 NAND_RESULT_EXISTS = -6;
constexpr s32 NAND_RESULT_INVALID = -8;
constexpr s32 NAND_RESULT_MAXBLOCKS = -9;
constexpr s32 NAND_RESULT_MAXFD = -10;
constexpr s32 NAND_RESULT_MAXFILES = -11;
constexpr s32 NAND_RESULT_NOEXISTS = -12;
constexpr s32 NAND_RESULT_NOTEMPTY = -13;
constexpr s32 NAND_RESULT_OPENFD = -14;
constexpr s32 NAND_RESULT_AUTHENTICATION = -15;
constexpr s32 NAND_RESULT_MAXDEPTH = -16;
constexpr s32 NAND_RESULT_UNKNOWN = -64;
constexpr s32 NAND_RESULT_FATAL_ERROR = -128;

constexpr u8 NAND_ACCESS_READ = 1;
constexpr u8 NAND_ACCESS_WRITE = 2;
constexpr u8 NAND_ACCESS_RW = 3;

// Permission bits: owner read/write 0x30, group 0x0c, other 0x03.
constexpr u8 NAND_PERM_OWNER_READ = 0x10;
constexpr u8 NAND_PERM_OWNER_WRITE = 0x20;
constexpr u8 NAND_PERM_GROUP_READ = 0x04;
constexpr u8 NAND_PERM_GROUP_WRITE = 0x08;

// NANDCheck's answer bits: what does not fit.
constexpr u32 NAND_CHECK_HOME_NOSPACE = 0x1;
constexpr u32 NAND_CHECK_HOME_NOINODE = 0x2;
constexpr u32 NAND_CHECK_SYS_NOSPACE = 0x4;
constexpr u32 NAND_CHECK_SYS_NOINODE = 0x8;

// A file-system block of the flash memory, and the block the console's menus count in.
constexpr u32 NAND_FS_BLOCK_SIZE = 16 * 1024;
constexpr u32 NAND_USER_BLOCK_SIZE = 128 * 1024;

constexpr u32 NAND_MAX_PATH = 64;

// An open file. Filled by NANDOpen, emptied by NANDClose.
struct NANDFileInfo
{
    char path[NAND_MAX_PATH]; // absolute path inside the flash memory
    u8 mode;
    u8 open;
    u32 position;
};

// The save banner record, as the console's data management screen reads "banner.bin": a
// big-endian header, the 192 x 64 banner and eight 48 x 48 icon frames (RGB5A3, tiled).
constexpr u32 NAND_BANNER_TEXTURE_SIZE = 0x6000;
constexpr u32 NAND_BANNER_ICON_SIZE = 0x1200;
constexpr u32 NAND_BANNER_ICON_MAX = 8;
constexpr u32 NAND_BANNER_COMMENT_CHARS = 32;
constexpr u32 NAND_BANNER_SIGNATURE = 0x5749424E;
constexpr u32 NAND_BANNER_SPEED_SLOW = 3; // icon frame speeds, 2 bits per frame
struct NANDBanner
{
    u8 signature[4];
    u8 flag[4];
    u8 iconSpeed[2];
    u8 reserved[22];
    u8 comment[2][NAND_BANNER_COMMENT_CHARS * 2]; // title and comment, UTF-16 big-endian
    u8 bannerTexture[NAND_BANNER_TEXTURE_SIZE];
    u8 iconTexture[NAND_BANNER_ICON_MAX][NAND_BANNER_ICON_SIZE];
};
constexpr u32 NAND_BANNER_SIZE = 61600;
static_assert(sizeof(NANDBanner) == NAND_BANNER_SIZE, "the banner record is 61,600 bytes");

s32 NANDInit();
// The title's home directory ("/title/.../data"), created when missing; `path` holds 64 bytes.
s32 NANDGetHomeDir(char* path);
s32 NANDChangeDir(const char* path);
// Paths are absolute (from "/") or relative to the current directory; a name part is at most
// 12 characters, "." and ".." are refused.
s32 NANDCreate(const char* path, u8 permission, u8 attribute);
s32 NANDDelete(const char* path);
s32 NANDOpen(const char* path, NANDFileInfo* info, u8 mode);
s32 NANDClose(NANDFileInfo* info);
// Bytes read or written, or a negative result. Each write reaches the flash memory whole or
// not at all.
s32 NANDRead(NANDFileInfo* info, void* buffer, u32 length);
s32 NANDWrite(NANDFileInfo* info, const void* buffer, u32 length);
s32 NANDGetLength(NANDFileInfo* info, u32* length);
// Whether `fsBlocks` more file-system blocks and `inodes` more file entries fit: 0, or the
// NAND_CHECK_* bits of what does not.
s32 NANDCheck(u32 fsBlocks, u32 inodes, u32* answer);

// Fills the banner's header: signature, flag, the title and comment (UTF-16, at most 31
// characters each, zero-terminated; null: empty), icon speeds 0; the images are zeroed.
void NANDInitBanner(NANDBanner* banner, u32 flag, const u16* title, const u16* comment);
// Frame `frame` of the icon animation gets `speed` (0 ends the animation there).
void NANDSetIconSpeed(NANDBanner* banner, u32 frame, u32 speed);
u16 NANDGetIconSpeed(const NANDBanner* banner);
