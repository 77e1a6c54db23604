// Texture sizes in the processor's tiled layout; pure arithmetic, nothing is recorded.
#include "gx/gx.h"

namespace
{
// Every tile is 32 bytes (32-bit formats: two 32-byte halves of a 4 x 4 tile); the tile's
// width and height follow from the texel size.
struct TileShape
{
    u32 width;
    u32 height;
    u32 bytes;
};

bool ShapeOf(u32 format, TileShape& shape)
{
    switch (format)
    {
    case GX_TF_I4:
    case GX_TF_C4:
    case GX_TF_CMPR:
    case GX_CTF_R4:
    case GX_CTF_Z4:
        shape = {8, 8, 32};
        return true;
    case GX_TF_I8:
    case GX_TF_IA4:
    case GX_TF_C8:
    case GX_TF_Z8:
    case GX_CTF_RA4:
    case GX_CTF_A8:
    case GX_CTF_R8:
    case GX_CTF_G8:
    case GX_CTF_B8:
    case GX_CTF_Z8M:
    case GX_CTF_Z8L:
        shape = {8, 4, 32};
        return true;
    case GX_TF_IA8:
    case GX_TF_RGB565:
    case GX_TF_RGB5A3:
    case GX_TF_C14X2:
    case GX_TF_Z16:
    case GX_CTF_RA8:
    case GX_CTF_RG8:
    case GX_CTF_GB8:
    case GX_CTF_Z16L:
        shape = {4, 4, 32};
        return true;
    case GX_TF_RGBA8:
    case GX_TF_Z24X8:
    case GX_CTF_YUVA8:
        shape = {4, 4, 64};
        return true;
    default:
        return false;
    }
}
} // namespace

u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool mipmap, u8 maxLod)
{
    TileShape shape;
    if (!ShapeOf(format, shape))
        return 0;
    const u32 levels = mipmap ? maxLod : 1;
    u32 w = width;
    u32 h = height;
    u32 total = 0;
    for (u32 level = 0; level < levels; ++level)
    {
        const u32 tilesX = (w + shape.width - 1) / shape.width;
        const u32 tilesY = (h + shape.height - 1) / shape.height;
        total += tilesX * tilesY * shape.bytes;
        if (w == 1 && h == 1)
            break;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return total;
}
