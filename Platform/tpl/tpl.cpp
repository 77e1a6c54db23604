/*
 * Reads big-endian texture palette files in place and refuses those whose records or data reach
 * past the end. TPLBind checks the file header, then runs DecodeDescriptor over every texture, and
 * fills the caller's palette only when all pass. TPLGet runs the same decoding again for one
 * texture, so nothing decoded is cached and the file's bytes must outlive the palette. Failures go
 * through Checker, which records the first bad field if the caller asked for it.
 */
#include "tpl/tpl.h"

#include "gx/gx.h"

#include <cstring>

namespace
{
u16 Get16(const u8* p)
{
    return static_cast<u16>(p[0] << 8 | p[1]);
}

u32 Get32(const u8* p)
{
    // The bytes are widened to u32 before shifting, because a byte of 0x80 or more shifted by 24
    // would not fit a signed int.
    return static_cast<u32>(p[0]) << 24 | static_cast<u32>(p[1]) << 16 | static_cast<u32>(p[2]) << 8 | p[3];
}

// A record of `size` bytes at `offset` lies inside the file (64-bit sums: no wrap-around).
bool Fits(u64 offset, u64 size, u32 length)
{
    // The offset is tested first, so the subtraction cannot go below zero. A record of size 0 at
    // the very end still fits, as an empty palette may.
    return offset <= length && size <= length - offset;
}

bool IsPaletteFormat(u32 format)
{
    return format == GX_TF_C4 || format == GX_TF_C8 || format == GX_TF_C14X2;
}

// The formats a texture file may hold: the processor's sampled formats (no copy or depth ones).
bool IsTextureFormat(u32 format)
{
    switch (format)
    {
    case GX_TF_I4:
    case GX_TF_I8:
    case GX_TF_IA4:
    case GX_TF_IA8:
    case GX_TF_RGB565:
    case GX_TF_RGB5A3:
    case GX_TF_RGBA8:
    case GX_TF_CMPR:
    case GX_TF_C4:
    case GX_TF_C8:
    case GX_TF_C14X2:
        return true;
    default:
        return false;
    }
}

// Reads 36 bytes from p without a length check; the caller must have tested them with Fits.
void DecodeHeader(const u8* p, TPLHeader& h)
{
    h.height = Get16(p);
    h.width = Get16(p + 2);
    h.format = Get32(p + 4);
    h.data = Get32(p + 8);
    h.wrapS = Get32(p + 12);
    h.wrapT = Get32(p + 16);
    h.minFilter = Get32(p + 20);
    h.magFilter = Get32(p + 24);
    // The bias is a float stored big-endian: its bits are assembled as an integer in host order,
    // then copied unchanged, since a plain assignment would convert the value.
    const u32 bias = Get32(p + 28);
    std::memcpy(&h.LODBias, &bias, sizeof bias);
    h.edgeLODEnable = p[32];
    h.minLOD = p[33];
    h.maxLOD = p[34];
    h.unpacked = p[35];
}

void DecodeClutHeader(const u8* p, TPLClutHeader& c)
{
    c.numEntries = Get16(p);
    c.unpacked = p[2];
    c.pad8 = p[3];
    c.format = Get32(p + 4);
    c.data = Get32(p + 8);
}

// Carries the optional error record through the checks. Fail always returns false, so a check can
// report and leave in one statement.
struct Checker
{
    TPLBindError* error;
    bool Fail(const char* field, u32 offset, const char* problem)
    {
        if (error)
            *error = {field, offset, problem};
        return false;
    }
};

// Decodes descriptor `id` and checks it; the file header is already known to be sound.
bool DecodeDescriptor(const TPLPalette& pal, u32 id, TPLDescriptor& d, Checker& check)
{
    // Clearing first leaves the palette pointer, size and header zero when a texture without a
    // palette returns early.
    std::memset(&d, 0, sizeof d);
    // Cannot wrap for an id below numDescriptors, because TPLBind has shown that the whole array
    // lies inside the file.
    const u32 at = pal.descriptorArray + id * TPL_DESCRIPTOR_SIZE;
    d.textureHeaderOffset = Get32(pal.file + at);
    d.CLUTHeaderOffset = Get32(pal.file + at + 4);

    if (!Fits(d.textureHeaderOffset, TPL_HEADER_SIZE, pal.length))
        return check.Fail("textureHeader", at, "texture header lies outside the file");
    const u32 h = d.textureHeaderOffset;
    TPLHeader& header = d.textureHeader;
    DecodeHeader(pal.file + h, header);
    if (header.height == 0 || header.height > TPL_MAX_EXTENT)
        return check.Fail("height", h, "height is 0 or above 1024");
    if (header.width == 0 || header.width > TPL_MAX_EXTENT)
        return check.Fail("width", h + 2, "width is 0 or above 1024");
    if (!IsTextureFormat(header.format))
        return check.Fail("format", h + 4, "not a texture format");
    // Has to come before the level count, which answers 1 for a reversed range and would hide the
    // fault.
    if (header.maxLOD < header.minLOD)
        return check.Fail("maxLOD", h + 34, "maxLOD below minLOD");
    const u32 levels = TPLGetLevelCount(header);
    d.texelSize = GXGetTexBufferSize(header.width, header.height, header.format, levels > 1 ? GX_TRUE : GX_FALSE,
                                     static_cast<u8>(levels));
    if (!Fits(header.data, d.texelSize, pal.length))
        return check.Fail("data", h + 8, "texels of all levels lie outside the file");
    d.texels = pal.file + header.data;

    // Offset 0 means no palette, which is an error only for formats whose texels are palette
    // indices. A palette given with another format is still checked below.
    if (d.CLUTHeaderOffset == 0)
    {
        if (IsPaletteFormat(header.format))
            return check.Fail("CLUTHeader", at + 4, "palette format without a palette");
        return true;
    }
    if (!Fits(d.CLUTHeaderOffset, TPL_CLUT_HEADER_SIZE, pal.length))
        return check.Fail("CLUTHeader", at + 4, "palette header lies outside the file");
    const u32 c = d.CLUTHeaderOffset;
    DecodeClutHeader(pal.file + c, d.CLUTHeader);
    if (d.CLUTHeader.format > TPL_CLUT_RGB5A3)
        return check.Fail("format", c + 4, "not a palette colour format");
    // Each entry is a 16-bit colour, so 256 entries take 512 bytes.
    d.CLUTSize = d.CLUTHeader.numEntries * 2u;
    if (!Fits(d.CLUTHeader.data, d.CLUTSize, pal.length))
        return check.Fail("data", c + 8, "palette entries lie outside the file");
    d.CLUTData = pal.file + d.CLUTHeader.data;
    return true;
}
} // namespace

u32 TPLGetLevelCount(const TPLHeader& header)
{
    // Both ends count: minLOD 0 and maxLOD 2 give 3 levels.
    return header.maxLOD >= header.minLOD ? header.maxLOD - header.minLOD + 1u : 1u;
}

bool TPLBind(TPLPalette* pal, const void* file, u32 length, TPLBindError* error)
{
    Checker check{error};
    // Cleared before the first check, so every refusal leaves a null file pointer, which TPLGet
    // tests for.
    std::memset(pal, 0, sizeof *pal);
    if (!file || length < TPL_PALETTE_SIZE)
        return check.Fail("versionNumber", 0, "file shorter than its header");
    // Filled locally and copied to the caller only after every descriptor has passed.
    TPLPalette bound;
    bound.file = static_cast<const u8*>(file);
    bound.length = length;
    bound.versionNumber = Get32(bound.file);
    bound.numDescriptors = Get32(bound.file + 4);
    bound.descriptorArray = Get32(bound.file + 8);
    if (bound.versionNumber != TPL_VERSION)
        return check.Fail("versionNumber", 0, "not a texture palette file");
    if (bound.numDescriptors == 0)
        return check.Fail("numDescriptors", 4, "no textures");
    // The product is taken in 64 bits: 0x20000000 descriptors of 8 bytes make 2^32, which would
    // become 0 in 32 bits and pass.
    if (!Fits(bound.descriptorArray, static_cast<u64>(bound.numDescriptors) * TPL_DESCRIPTOR_SIZE, length))
        return check.Fail("descriptorArray", 8, "descriptors lie outside the file");
    for (u32 id = 0; id < bound.numDescriptors; ++id)
    {
        // The decoded texture is thrown away; only the verdict counts here.
        TPLDescriptor d;
        if (!DecodeDescriptor(bound, id, d, check))
            return false;
    }
    *pal = bound;
    return true;
}

bool TPLGet(const TPLPalette* pal, u32 id, TPLDescriptor* descriptor)
{
    if (!pal || !pal->file || id >= pal->numDescriptors)
        return false;
    // With no error record, a refusal here gives only false, without a reason.
    Checker quiet{nullptr};
    return DecodeDescriptor(*pal, id, *descriptor, quiet);
}
