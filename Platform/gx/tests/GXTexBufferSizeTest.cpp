#include "gx/gx.h"

#include <gtest/gtest.h>

namespace
{
struct SizeCase
{
    u16 width;
    u16 height;
    u32 format;
    GXBool mipmap;
    u8 levels;
    u32 bytes;
};

// Whole tiles per level: 8 x 8 for 4-bit, 8 x 4 for 8-bit, 4 x 4 for 16- and 32-bit texels.
const SizeCase kCases[] = {
    {192, 64, GX_TF_RGB5A3, GX_FALSE, 0, 0x6000},
    {48, 48, GX_TF_RGB5A3, GX_FALSE, 0, 0x1200},
    {16, 2, GX_TF_I8, GX_FALSE, 0, 64},    // raised to 16 x 4
    {2, 2, GX_TF_RGBA8, GX_FALSE, 0, 64},  // one 4 x 4 tile of 64 bytes
    {9, 9, GX_TF_I4, GX_FALSE, 0, 4 * 32}, // 2 x 2 tiles
    {8, 8, GX_TF_CMPR, GX_FALSE, 0, 32},
    {256, 256, GX_TF_RGB565, GX_TRUE, 3, (256 * 256 + 128 * 128 + 64 * 64) * 2},
    {4, 4, GX_TF_RGBA8, GX_TRUE, 6, 64 * 3}, // 4, 2, 1: stops at one texel
    {256, 256, GX_TF_C8, GX_FALSE, 0, 256 * 256},
    {16, 16, 0x7, GX_FALSE, 0, 0}, // no such format
};

TEST(GXTexBufferSize, CountsWholeTilesOfEveryLevel)
{
    for (const SizeCase& c : kCases)
        EXPECT_EQ(c.bytes, GXGetTexBufferSize(c.width, c.height, c.format, c.mipmap, c.levels))
            << c.width << "x" << c.height << " format " << c.format;
}
} // namespace
