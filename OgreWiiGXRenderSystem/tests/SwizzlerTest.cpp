/*
 * Checks the byte layouts that SwizzleTexture and DeSwizzleTexture produce, their return values
 * and the limits of what they write. The layout tests fill a linear or tiled buffer with values
 * derived from position, convert it and compare bytes at hand-computed offsets. The remaining
 * tests put known filler around or inside the destination, so a stray write shows up as a changed
 * byte. TiledSize gives the buffer size for two of them, and FormatTable pins the format queries
 * it relies on.
 */
#include "Swizzler.h"

#include "os/os_control.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace
{
// Rounds both sides up to whole tiles, since a partly covered tile still takes its full space. 13
// x 7 in GX_TF_I8 gives 2 x 2 tiles of 8 x 4 texels, so 128 bytes. GX_TF_CMPR reports 1 bit but is
// counted as 4 bits a texel, or 32 bytes per 8 x 8 tile. The format must have a tile size other
// than zero, because the sides are divided by it.
std::size_t TiledSize(u16 width, u16 height, GXTexFmt format)
{
    const u32 tw = GetGXTileWidth(format), th = GetGXTileHeight(format);
    const std::size_t tiles = std::size_t((width + tw - 1) / tw) * ((height + th - 1) / th);
    const u32 bits = GetGXBitsPerPixel(format);
    return tiles * tw * th * (bits == 1 ? 4 : bits) / 8;
}

// GX_TF_CMPR is expected to report 1 as its bit count, which TiledSize depends on, and the two
// palette formats report zero for all three queries.
TEST(SwizzlerTest, FormatTable)
{
    struct
    {
        GXTexFmt format;
        u32 bits, tileW, tileH;
    } cases[] = {
        {GX_TF_I4, 4, 8, 8},      {GX_CTF_R4, 4, 8, 8},     {GX_CTF_Z4, 4, 8, 8},    {GX_TF_I8, 8, 8, 4},
        {GX_TF_IA4, 8, 8, 4},     {GX_TF_Z8, 8, 8, 4},      {GX_CTF_Z8L, 8, 8, 4},   {GX_TF_IA8, 16, 4, 4},
        {GX_TF_RGB565, 16, 4, 4}, {GX_TF_RGB5A3, 16, 4, 4}, {GX_CTF_Z16L, 16, 4, 4}, {GX_TF_RGBA8, 32, 4, 4},
        {GX_TF_Z24X8, 32, 4, 4},  {GX_CTF_YUVA8, 32, 4, 4}, {GX_TF_CMPR, 1, 8, 8},   {GX_TF_C8, 0, 0, 0},
        {GX_TF_C14X2, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.bits, GetGXBitsPerPixel(c.format)) << std::hex << c.format;
        EXPECT_EQ(c.tileW, GetGXTileWidth(c.format)) << std::hex << c.format;
        EXPECT_EQ(c.tileH, GetGXTileHeight(c.format)) << std::hex << c.format;
    }
}

// A 64-byte tile keeps the first two bytes of its 16 texels in the upper 32 bytes and the last two
// in the lower 32.
TEST(SwizzlerTest, Rgba8TexelSplitsIntoAlphaRedAndGreenBlueHalves)
{
    // 8 x 4 texels: two tiles of 64 bytes; texel (x, y) holds bytes x, y, 0x33, 0x44 + x.
    std::vector<u8> linear(8 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            u8* t = &linear[(y * 8 + x) * 4];
            t[0] = u8(0x10 + x);
            t[1] = u8(0x20 + y);
            t[2] = 0x33;
            t[3] = u8(0x44 + x);
        }
    std::vector<u8> tiled(TiledSize(8, 4, GX_TF_RGBA8));
    ASSERT_EQ(1, SwizzleTexture(tiled.data(), linear.data(), 8, 4, GX_TF_RGBA8));
    // The upper offset is tile * 64 + (y * 4 + x % 4) * 2, and the lower one lies 32 further on.
    // Texel (7, 3) is in tile 1: 64 + 15 * 2 = 94, and 126 for the other half.
    struct
    {
        std::size_t upper, lower;
        u8 x, y;
    } places[] = {{0, 32, 0, 0},  {2, 34, 1, 0},  {8, 40, 0, 1},
                  {30, 62, 3, 3}, {64, 96, 4, 0}, {94, 126, 7, 3}};
    for (const auto& p : places)
    {
        EXPECT_EQ(0x10 + p.x, tiled[p.upper]) << int(p.x) << "," << int(p.y);
        EXPECT_EQ(0x20 + p.y, tiled[p.upper + 1]);
        EXPECT_EQ(0x33, tiled[p.lower]);
        EXPECT_EQ(0x44 + p.x, tiled[p.lower + 1]);
    }
}

TEST(SwizzlerTest, Rgb565ImageOfTwoTilesKeepsTileOrder)
{
    std::vector<u8> linear(8 * 4 * 2);
    for (int i = 0; i < 32; ++i)
        linear[2 * i + 1] = u8(i); // texel (x, y) = y * 8 + x
    std::vector<u8> tiled(64);
    ASSERT_EQ(1, SwizzleTexture(tiled.data(), linear.data(), 8, 4, GX_TF_RGB565));
    for (int i = 0; i < 32; ++i)
    {
        // For i = 21 the tile is 1 and k is 5, which is row 1, column 1 of that tile: 8 + 4 + 1 =
        // 13, the linear number of texel (5, 1).
        const int tile = i / 16, k = i % 16;
        EXPECT_EQ(u8((k / 4) * 8 + tile * 4 + k % 4), tiled[2 * i + 1]) << i;
    }
}

TEST(SwizzlerTest, PartialTilePlacesOutsideTheImageAreLeftAlone)
{
    // Ten texels of width need two 8 x 4 tiles, and the second, from byte 32 on, has just its
    // first two columns inside the image. The other six columns must keep 0xEE.
    std::vector<u8> linear(10 * 4, 0x55);
    std::vector<u8> tiled(64, 0xEE);
    ASSERT_EQ(1, SwizzleTexture(tiled.data(), linear.data(), 10, 4, GX_TF_I8));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 8; ++col)
            EXPECT_EQ(col < 2 ? 0x55 : 0xEE, tiled[32 + row * 8 + col]) << row << "," << col;
}

// Shows that the two conversions undo each other; the exact layout is pinned by the tests with
// fixed offsets.
TEST(SwizzlerTest, RoundTripsEveryBitDepthAndOddSizes)
{
    const GXTexFmt formats[] = {GX_TF_I4, GX_TF_I8, GX_TF_IA8, GX_TF_RGBA8};
    const u16 sizes[][2] = {{8, 8}, {13, 7}, {1, 1}, {32, 4}, {5, 9}};
    for (GXTexFmt format : formats)
        for (const auto& size : sizes)
        {
            const u16 w = size[0], h = size[1];
            const u32 bits = GetGXBitsPerPixel(format);
            // Linear GX_TF_I4 data takes a whole byte per texel with the value in the low four
            // bits, so the pattern below is masked to what the tiled form can hold.
            const std::size_t bytes = std::size_t(w) * h * (bits == 4 ? 1 : bits / 8);
            std::vector<u8> linear(bytes);
            for (std::size_t i = 0; i < bytes; ++i)
                linear[i] = u8(bits == 4 ? (i * 7 + 3) & 0x0F : i * 37 + 11);
            // Sixteen extra bytes behind both destinations catch writes past the end.
            std::vector<u8> tiled(TiledSize(w, h, format) + 16, 0xA5);
            std::vector<u8> back(bytes + 16, 0x5A);
            ASSERT_EQ(1, SwizzleTexture(tiled.data(), linear.data(), w, h, format));
            ASSERT_EQ(1, DeSwizzleTexture(back.data(), tiled.data(), w, h, format));
            EXPECT_EQ(linear, std::vector<u8>(back.begin(), back.begin() + bytes))
                << "format " << format << " " << w << "x" << h;
            EXPECT_EQ(std::vector<u8>(16, 0xA5), std::vector<u8>(tiled.end() - 16, tiled.end()));
            EXPECT_EQ(std::vector<u8>(16, 0x5A), std::vector<u8>(back.end() - 16, back.end()));
        }
}

TEST(SwizzlerTest, CompressedTilesUntileIntoDxt1BlocksInTheirByteOrder)
{
    // 16 x 8 texels: two tiles of four blocks; block n starts with bytes n, 0x80 + n.
    std::vector<u8> tiled(128);
    for (int n = 0; n < 16; ++n)
    {
        u8* b = &tiled[n * 8];
        b[0] = u8(n);
        b[1] = u8(0x80 + n);
        b[2] = 0x12;
        b[3] = 0x34;
        b[4] = 0x1B; // indices 0, 1, 2, 3
        b[5] = b[6] = b[7] = 0x00;
    }
    // 64 bytes for eight blocks, so the expected values come from source blocks 0 to 7.
    std::vector<u8> linear(16 * 8 / 2);
    ASSERT_EQ(1, DeSwizzleTexture(linear.data(), tiled.data(), 16, 8, GX_TF_CMPR));
    // Linear block (row, column) came from tile column / 2, quarter (row, column % 2).
    const int from[8] = {0, 1, 4, 5, 2, 3, 6, 7};
    for (int i = 0; i < 8; ++i)
    {
        const u8* b = &linear[i * 8];
        EXPECT_EQ(0x80 + from[i], b[0]) << "block " << i;
        EXPECT_EQ(from[i], b[1]);
        EXPECT_EQ(0x34, b[2]);
        EXPECT_EQ(0x12, b[3]);
        EXPECT_EQ(0xE4, b[4]) << "index pairs reversed";
    }
}

TEST(SwizzlerTest, CompressedImageOfPartialTilesStaysInsideItsBuffer)
{
    // 12 x 12 texels: 3 x 3 blocks (72 bytes) from 2 x 2 tiles.
    std::vector<u8> tiled(4 * 32, 0x11);
    std::vector<u8> linear(72 + 32, 0xCC);
    ASSERT_EQ(1, DeSwizzleTexture(linear.data(), tiled.data(), 12, 12, GX_TF_CMPR));
    EXPECT_EQ(std::vector<u8>(32, 0xCC), std::vector<u8>(linear.begin() + 72, linear.end()));
}

// Thrown by the fatal hook so that a stop unwinds into the test, where its message can be checked.
struct FatalStop : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

TEST(SwizzlerTest, RefusedConversionsReturnZeroAndLeaveTheDestination)
{
    OSControlReset();
    OSControlSetFatalHook([](const char* msg) { throw FatalStop(msg); });
    std::vector<u8> src(64, 1), dst(64, 9);
    auto expectRefused = [&](u8* d, const u8* s, GXTexFmt format, bool tile, const char* assertion)
    {
        // Neither result of a conversion, so the check below cannot pass unless the call returned
        // or a debug stop was caught.
        int result = -1;
        try
        {
            result = tile ? SwizzleTexture(d, s, 8, 8, format) : DeSwizzleTexture(d, s, 8, 8, format);
        }
        catch (const FatalStop& e)
        {
#ifdef QRO_DEBUG
            EXPECT_NE(std::string::npos, std::string(e.what()).find(assertion)) << e.what();
            result = 0;
#else
            ADD_FAILURE() << "release stops for nothing: " << e.what();
#endif
        }
        EXPECT_EQ(0, result) << assertion;
        EXPECT_EQ(std::vector<u8>(64, 9), dst) << assertion;
    };
    expectRefused(dst.data(), src.data(), GX_TF_CMPR, true, "Failed assertion 0");
    expectRefused(nullptr, src.data(), GX_TF_I8, true, "Failed assertion p_pDstTexBuffer != NULL");
    expectRefused(dst.data(), nullptr, GX_TF_I8, false, "Failed assertion p_pSrcTexBuffer != NULL");
    // Called outside the helper because this format is expected to return 0 without a fatal stop
    // in either configuration.
    EXPECT_EQ(0, SwizzleTexture(dst.data(), src.data(), 8, 8, GX_TF_C8));
    EXPECT_EQ(std::vector<u8>(64, 9), dst);
    // The hook is global, so it is taken out again before other tests run.
    OSControlSetFatalHook(nullptr);
}
} // namespace
