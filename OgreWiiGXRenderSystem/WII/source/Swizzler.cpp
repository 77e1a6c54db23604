/*
 * Copies texels between linear rows and the graphics processor's tiles. Both public entry points
 * go through Convert, which picks a routine by the format's bits per texel and hands it the
 * direction. The routines walk the tiled side in memory order and compute the matching linear
 * offset, so the same loop can serve both directions; the compressed routine only untiles. No
 * state is kept between calls and no buffer size is checked, so the caller must size the tiled
 * side for whole tiles.
 */
#include "Swizzler.h"
#include "OgreGXAssert.h"

#include <cstring>

namespace
{
// No format here has one bit per texel, so this value can share a return with real bit counts. It
// must not be used as a size: compressed data takes 4 bits per texel (8 bytes for 16 texels).
constexpr u32 kCompressedMarker = 1;
constexpr u32 kBlockTexels = 4; // a DXT1 block is 4 x 4 texels in 8 bytes
constexpr u32 kBlockBytes = 8;

enum class Direction
{
    Tile,
    Untile
};

// 8- and 16-bit formats: whole texels move between the two layouts.
void ConvertTexels(u8* dst, const u8* src, u32 width, u32 height, u32 bytesPerTexel, u32 tileW, u32 tileH,
                   Direction dir)
{
    // Advances in the loop header, so a skipped texel still uses up its place in the tile. In a
    // 10-wide 8-bit image with 8 x 4 tiles, texel (9,2) sits in the second tile at 32 + 2 * 8 + 1
    // = 49 and linearly at 2 * 10 + 9 = 29.
    std::size_t tiled = 0;
    for (u32 ty = 0; ty < height; ty += tileH)
        for (u32 tx = 0; tx < width; tx += tileW)
            for (u32 y = ty; y < ty + tileH; ++y)
                for (u32 x = tx; x < tx + tileW; ++x, tiled += bytesPerTexel)
                {
                    if (x >= width || y >= height)
                        continue;
                    const std::size_t linear = (static_cast<std::size_t>(y) * width + x) * bytesPerTexel;
                    if (dir == Direction::Tile)
                        std::memcpy(dst + tiled, src + linear, bytesPerTexel);
                    else
                        std::memcpy(dst + linear, src + tiled, bytesPerTexel);
                }
}

// 32-bit formats: each 4 x 4 tile holds the 16 upper halves (alpha-red), then the 16 lower
// halves (green-blue).
void Convert32(u8* dst, const u8* src, u32 width, u32 height, Direction dir)
{
    // Steps by 64, the size of a tile of 16 four-byte texels. In an 8-wide image, texel (5,1) has
    // tile base 64 and k = 5, so its halves lie at 74 and 106, while its linear offset is (8 + 5)
    // * 4 = 52.
    std::size_t tileBase = 0;
    for (u32 ty = 0; ty < height; ty += 4)
        for (u32 tx = 0; tx < width; tx += 4, tileBase += 64)
            for (u32 k = 0; k < 16; ++k)
            {
                const u32 x = tx + k % 4;
                const u32 y = ty + k / 4;
                if (x >= width || y >= height)
                    continue;
                const std::size_t linear = (static_cast<std::size_t>(y) * width + x) * 4;
                const std::size_t upper = tileBase + 2 * k;
                const std::size_t lower = tileBase + 32 + 2 * k;
                if (dir == Direction::Tile)
                {
                    std::memcpy(dst + upper, src + linear, 2);
                    std::memcpy(dst + lower, src + linear + 2, 2);
                }
                else
                {
                    std::memcpy(dst + linear, src + upper, 2);
                    std::memcpy(dst + linear + 2, src + lower, 2);
                }
            }
}

// 4-bit formats: the linear side holds one texel per byte, the tiled side two per byte
// (the first in the high nibble). A partner texel outside the image counts as 0.
void Convert4(u8* dst, const u8* src, u32 width, u32 height, Direction dir)
{
    std::size_t tiled = 0;
    for (u32 ty = 0; ty < height; ty += 8)
        for (u32 tx = 0; tx < width; tx += 8)
            for (u32 y = ty; y < ty + 8; ++y)
                for (u32 x = tx; x < tx + 8; x += 2, ++tiled)
                {
                    // Tiles start at multiples of 8 and x steps by 2, so x is the even texel of
                    // its pair. If it lies outside the image its partner does too, and the whole
                    // byte can be skipped.
                    if (x >= width || y >= height)
                        continue;
                    const std::size_t linear = static_cast<std::size_t>(y) * width + x;
                    const bool partner = x + 1 < width;
                    // Only the low four bits of a linear byte survive: the cast cuts off what the
                    // shift pushes out, and the mask does the same for the partner. Texels 0x3 and
                    // 0xA become 0x3A.
                    if (dir == Direction::Tile)
                        dst[tiled] =
                            static_cast<u8>((src[linear] << 4) | (partner ? (src[linear + 1] & 0x0F) : 0));
                    else
                    {
                        dst[linear] = static_cast<u8>(src[tiled] >> 4);
                        if (partner)
                            dst[linear + 1] = static_cast<u8>(src[tiled] & 0x0F);
                    }
                }
}

// Mirrors the four 2-bit indices of one block row, because the processor keeps the leftmost texel
// in the highest bits and DXT1 keeps it in the lowest. Indices 0, 1, 2, 3 turn from 0x1B into
// 0xE4.
u8 ReverseIndexPairs(u8 b)
{
    return static_cast<u8>(((b & 0x03) << 6) | ((b & 0x0C) << 2) | ((b & 0x30) >> 2) | ((b & 0xC0) >> 6));
}

// CMPR: 8 x 8 tiles of four DXT1 blocks (top-left, top-right, bottom-left, bottom-right).
// Blocks of partial tiles outside the image are skipped, so the linear side is never
// written past its (block-rounded) size.
void UntileCompressed(u8* dst, const u8* src, u32 width, u32 height)
{
    // Rounds up, so a partly filled block counts as whole: a 10-wide image has 3 blocks per row.
    const u32 blocksW = (width + kBlockTexels - 1) / kBlockTexels;
    const u32 blocksH = (height + kBlockTexels - 1) / kBlockTexels;
    std::size_t tiled = 0;
    for (u32 by = 0; by < blocksH; by += 2)
        for (u32 bx = 0; bx < blocksW; bx += 2)
            for (u32 sub = 0; sub < 4; ++sub, tiled += kBlockBytes)
            {
                const u32 row = by + sub / 2;
                const u32 col = bx + sub % 2;
                // With 3 blocks per row, the second tile's right-hand blocks would be column 3.
                // They are passed over, yet the source still advances 8 bytes for each.
                if (row >= blocksH || col >= blocksW)
                    continue;
                std::memcpy(dst + (static_cast<std::size_t>(row) * blocksW + col) * kBlockBytes, src + tiled,
                            kBlockBytes);
            }
    // The blocks now stand in linear order, so a second pass over the destination alone can fix
    // their bytes. The two 16-bit end colours go from big-endian to little-endian, and the four
    // index rows are mirrored.
    const std::size_t blocks = static_cast<std::size_t>(blocksW) * blocksH;
    for (std::size_t i = 0; i < blocks; ++i)
    {
        u8* block = dst + i * kBlockBytes;
        std::swap(block[0], block[1]);
        std::swap(block[2], block[3]);
        for (int j = 4; j < 8; ++j)
            block[j] = ReverseIndexPairs(block[j]);
    }
}

int Convert(u8* dst, const u8* src, u16 width, u16 height, GXTexFmt format, Direction dir)
{
    QRO_GX_ASSERT(dst != NULL, "p_pDstTexBuffer != NULL");
    QRO_GX_ASSERT(src != NULL, "p_pSrcTexBuffer != NULL");
    // Tested again after the asserts, so a null buffer yields 0 if they return.
    if (!dst || !src)
        return 0;
    switch (GetGXBitsPerPixel(format))
    {
    case 4:
        Convert4(dst, src, width, height, dir);
        return 1;
    case 8:
        // The tile sizes are written out here and must agree with GetGXTileWidth and
        // GetGXTileHeight.
        ConvertTexels(dst, src, width, height, 1, 8, 4, dir);
        return 1;
    case 16:
        ConvertTexels(dst, src, width, height, 2, 4, 4, dir);
        return 1;
    case 32:
        Convert32(dst, src, width, height, dir);
        return 1;
    case kCompressedMarker:
        // Tiling is refused before anything is written, so the destination keeps its contents.
        if (dir == Direction::Tile)
        {
            QRO_GX_ASSERT(0, "0");
            return 0;
        }
        UntileCompressed(dst, src, width, height);
        return 1;
    default:
        return 0;
    }
}
} // namespace

// Groups formats by storage size, which also decides the tile shape and the routine in Convert. A
// format added here is therefore converted like the others of its size, without further changes.
u32 GetGXBitsPerPixel(GXTexFmt format)
{
    switch (format)
    {
    case GX_TF_I4:
    case GX_CTF_R4:
    case GX_CTF_Z4:
        return 4;
    case GX_TF_I8:
    case GX_TF_IA4:
    case GX_TF_Z8:
    case GX_CTF_RA4:
    case GX_CTF_A8:
    case GX_CTF_R8:
    case GX_CTF_G8:
    case GX_CTF_B8:
    case GX_CTF_Z8M:
    case GX_CTF_Z8L:
        return 8;
    case GX_TF_IA8:
    case GX_TF_RGB565:
    case GX_TF_RGB5A3:
    case GX_TF_Z16:
    case GX_CTF_RA8:
    case GX_CTF_RG8:
    case GX_CTF_GB8:
    case GX_CTF_Z16L:
        return 16;
    case GX_TF_RGBA8:
    case GX_TF_Z24X8:
    case GX_CTF_YUVA8:
        return 32;
    case GX_TF_CMPR:
        return kCompressedMarker;
    default:
        return 0;
    }
}

// Together with the height this gives 32-byte tiles for every supported size but one: 8 x 8 at 4
// bits, 8 x 4 at 8 bits and 4 x 4 at 16 bits. The 32-bit tile is 4 x 4 and takes 64 bytes.
u32 GetGXTileWidth(GXTexFmt format)
{
    switch (GetGXBitsPerPixel(format))
    {
    case 4:
    case 8:
    case kCompressedMarker:
        return 8;
    case 16:
    case 32:
        return 4;
    default:
        return 0;
    }
}

// The 8-bit formats part from the 4-bit ones here: both are 8 texels wide, but an 8-bit tile is
// just 4 high.
u32 GetGXTileHeight(GXTexFmt format)
{
    switch (GetGXBitsPerPixel(format))
    {
    case 4:
    case kCompressedMarker:
        return 8;
    case 8:
    case 16:
    case 32:
        return 4;
    default:
        return 0;
    }
}

int SwizzleTexture(u8* p_pDstTexBuffer, const u8* p_pSrcTexBuffer, u16 width, u16 height, GXTexFmt format)
{
    return Convert(p_pDstTexBuffer, p_pSrcTexBuffer, width, height, format, Direction::Tile);
}

int DeSwizzleTexture(u8* p_pDstTexBuffer, const u8* p_pSrcTexBuffer, u16 width, u16 height, GXTexFmt format)
{
    return Convert(p_pDstTexBuffer, p_pSrcTexBuffer, width, height, format, Direction::Untile);
}
