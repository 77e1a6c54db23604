// Stand-in for the console's texture palette library. A palette file stays in memory exactly as
// read (big-endian): binding checks it and keeps its offsets instead of rewriting them into
// addresses, so a 64-bit address never has to fit a 32-bit field and a bad file is refused
// before anything reads through it.
#pragma once

#include "os/os_types.h"

// The version word of every palette file.
constexpr u32 TPL_VERSION = 2142000;

// Record sizes in the file.
constexpr u32 TPL_PALETTE_SIZE = 12;    // version, descriptor count, descriptor array offset
constexpr u32 TPL_DESCRIPTOR_SIZE = 8;  // texture header offset, palette header offset
constexpr u32 TPL_HEADER_SIZE = 36;     // TPLHeader as laid out below
constexpr u32 TPL_CLUT_HEADER_SIZE = 12; // TPLClutHeader as laid out below

// The processor samples at most 1024 x 1024 texels.
constexpr u32 TPL_MAX_EXTENT = 1024;

// Palette colour formats.
constexpr u32 TPL_CLUT_IA8 = 0;
constexpr u32 TPL_CLUT_RGB565 = 1;
constexpr u32 TPL_CLUT_RGB5A3 = 2;

// A texture header, decoded. `data` is the offset of the texels (every mipmap level back to
// back, tiled) from the start of the file.
struct TPLHeader
{
    u16 height;
    u16 width;
    u32 format;
    u32 data;
    u32 wrapS;
    u32 wrapT;
    u32 minFilter;
    u32 magFilter;
    f32 LODBias;
    u8 edgeLODEnable;
    u8 minLOD;
    u8 maxLOD;
    u8 unpacked;
};

// A palette (colour look-up table) header, decoded; `data` is an offset from the file's start.
struct TPLClutHeader
{
    u16 numEntries;
    u8 unpacked;
    u8 pad8;
    u32 format;
    u32 data;
};

// One texture of a bound file as TPLGet hands it out. The offsets are the file's; the pointers
// point into the bound file and are valid as long as its bytes are.
struct TPLDescriptor
{
    u32 textureHeaderOffset;
    u32 CLUTHeaderOffset; // 0 when the texture has no palette
    TPLHeader textureHeader;
    TPLClutHeader CLUTHeader; // zero when the texture has no palette
    const u8* texels;
    u32 texelSize; // bytes of all levels, as the processor lays them out
    const u8* CLUTData;
    u32 CLUTSize;
};

// A bound palette file: where its bytes are, how many there are, and its file header.
struct TPLPalette
{
    const u8* file;
    u32 length;
    u32 versionNumber;
    u32 numDescriptors;
    u32 descriptorArray;
};

// Why a file was refused: the field, the byte offset where it was expected, and the fault.
struct TPLBindError
{
    const char* field;
    u32 offset;
    const char* problem;
};

// Checks the file of `length` bytes at `file` (headers, every descriptor, every texture's texels
// of all levels and its palette against the length, formats, sizes) and binds it to `pal`.
// Returns false and fills `error` (when given) for the first field that fails; `pal` is then
// left unbound (null file). Any thread.
bool TPLBind(TPLPalette* pal, const void* file, u32 length, TPLBindError* error = nullptr);

// Texture `id` of a bound file. False when the palette is not bound or id is out of range.
bool TPLGet(const TPLPalette* pal, u32 id, TPLDescriptor* descriptor);

// Number of mipmap levels the texels of a header hold (maxLOD - minLOD + 1).
u32 TPLGetLevelCount(const TPLHeader& header);
