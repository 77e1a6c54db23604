/*
 * Builds palette files in memory byte by byte and checks how binding accepts, measures and refuses
 * them. MakeFile turns a list of textures into a complete file; the tests bind it whole, cut it
 * short at every length, or overwrite one word with Set32 and compare the reported field and
 * offset. The shared two-texture list has one texture without a palette and one with, so both
 * branches of the descriptor check run.
 */
#include "gx/gx.h"
#include "tpl/tpl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Appends the low 16 bits, high byte first as the file stores them: 0x0140 becomes 01 40.
void Put16(std::vector<u8>& out, u32 v)
{
    out.push_back(static_cast<u8>(v >> 8));
    out.push_back(static_cast<u8>(v));
}

void Put32(std::vector<u8>& out, u32 v)
{
    Put16(out, v >> 16);
    Put16(out, v & 0xFFFF);
}

// Overwrites four existing bytes in big-endian order without growing the file, so at + 4 must not
// exceed its size.
void Set32(std::vector<u8>& file, u32 at, u32 v)
{
    for (int i = 0; i < 4; ++i)
        file[at + i] = static_cast<u8>(v >> (24 - 8 * i));
}

struct Texture
{
    u16 width;
    u16 height;
    u32 format;
    u8 maxLOD;
    u16 clutEntries; // 0: no palette
};

// Layout: file header, descriptors, texture headers, palette headers, then texels and
// palettes, each texture's bytes filled with its index + 1.
std::vector<u8> MakeFile(const std::vector<Texture>& textures)
{
    // The headers point forward to data, so all offsets are settled before they are written. With
    // two textures the texture headers start at 12 + 2 * 8 = 28, the palette headers at 28 + 2 *
    // 36 = 100 and the data at 100 + 2 * 12 = 124.
    const u32 n = static_cast<u32>(textures.size());
    const u32 headers = TPL_PALETTE_SIZE + n * TPL_DESCRIPTOR_SIZE;
    const u32 clutHeaders = headers + n * TPL_HEADER_SIZE;
    u32 data = clutHeaders + n * TPL_CLUT_HEADER_SIZE;
    std::vector<u8> file;
    Put32(file, TPL_VERSION);
    Put32(file, n);
    Put32(file, TPL_PALETTE_SIZE);
    for (u32 i = 0; i < n; ++i)
    {
        Put32(file, headers + i * TPL_HEADER_SIZE);
        // Every texture gets a palette header slot, but one without entries stores offset 0, which
        // the binder takes as no palette.
        Put32(file, textures[i].clutEntries ? clutHeaders + i * TPL_CLUT_HEADER_SIZE : 0);
    }
    std::vector<u32> texelAt;
    std::vector<u32> clutAt;
    for (const Texture& t : textures)
    {
        // A palette follows its own texels directly. In the two-texture file, texture 0 takes 192
        // * 64 * 2 = 24576 bytes from 124, so texture 1 starts at 24700, its palette at 24956, and
        // the file ends at 25468.
        texelAt.push_back(data);
        data += GXGetTexBufferSize(t.width, t.height, t.format, t.maxLOD > 0, static_cast<u8>(t.maxLOD + 1));
        clutAt.push_back(data);
        data += t.clutEntries * 2u;
    }
    for (u32 i = 0; i < n; ++i)
    {
        const Texture& t = textures[i];
        Put16(file, t.height);
        Put16(file, t.width);
        Put32(file, t.format);
        Put32(file, texelAt[i]);
        for (int k = 0; k < 5; ++k)
            Put32(file, 0); // wraps, filters, bias
        // These four bytes are edgeLODEnable, minLOD, maxLOD and unpacked. With minLOD 0 the level
        // count is maxLOD + 1, the same count the size above was computed with.
        file.push_back(0);
        file.push_back(0);
        file.push_back(t.maxLOD);
        file.push_back(0);
    }
    for (u32 i = 0; i < n; ++i)
    {
        Put16(file, textures[i].clutEntries);
        Put16(file, 0);
        Put32(file, TPL_CLUT_RGB5A3);
        Put32(file, clutAt[i]);
    }
    // resize fills only the bytes it adds, so each pass extends the file from the end of the
    // previous texture to the end of this one, palette included.
    for (u32 i = 0; i < n; ++i)
        file.resize(i + 1 < n ? texelAt[i + 1] : data, static_cast<u8>(i + 1));
    return file;
}

const std::vector<Texture> kTwoTextures = {{192, 64, GX_TF_RGB5A3, 0, 0}, {16, 16, GX_TF_C8, 0, 256}};

TEST(Tpl, BindsAndHandsOutEveryTextureWithItsTexelsAndPalette)
{
    const std::vector<u8> file = MakeFile(kTwoTextures);
    TPLPalette pal;
    TPLBindError error{};
    ASSERT_TRUE(TPLBind(&pal, file.data(), static_cast<u32>(file.size()), &error)) << error.field;
    EXPECT_EQ(2u, pal.numDescriptors);

    TPLDescriptor d;
    ASSERT_TRUE(TPLGet(&pal, 0, &d));
    EXPECT_EQ(192, d.textureHeader.width);
    EXPECT_EQ(64, d.textureHeader.height);
    EXPECT_EQ(static_cast<u32>(GX_TF_RGB5A3), d.textureHeader.format);
    EXPECT_EQ(0x6000u, d.texelSize);
    // The texels are handed out as a pointer into the file's own bytes, not as a copy.
    EXPECT_EQ(file.data() + d.textureHeader.data, d.texels);
    EXPECT_EQ(1, d.texels[0]);
    EXPECT_EQ(nullptr, d.CLUTData);

    ASSERT_TRUE(TPLGet(&pal, 1, &d));
    EXPECT_EQ(256u, d.texelSize);
    EXPECT_EQ(2, d.texels[0]);
    EXPECT_EQ(256, d.CLUTHeader.numEntries);
    EXPECT_EQ(512u, d.CLUTSize);
    EXPECT_EQ(file.data() + d.CLUTHeader.data, d.CLUTData);

    EXPECT_FALSE(TPLGet(&pal, 2, &d));
    TPLPalette unbound{};
    EXPECT_FALSE(TPLGet(&unbound, 0, &d));
}

TEST(Tpl, MipmapLevelsCountTowardsTheTexels)
{
    const std::vector<u8> file = MakeFile({{256, 256, GX_TF_RGB565, 2, 0}});
    TPLPalette pal;
    ASSERT_TRUE(TPLBind(&pal, file.data(), static_cast<u32>(file.size())));
    TPLDescriptor d;
    ASSERT_TRUE(TPLGet(&pal, 0, &d));
    EXPECT_EQ(3u, TPLGetLevelCount(d.textureHeader));
    EXPECT_EQ((256u * 256 + 128 * 128 + 64 * 64) * 2, d.texelSize);
}

TEST(Tpl, EveryShorterFileIsRefusedWithTheFieldThatNoLongerFits)
{
    // The file ends with the palette of texture 1, so even a file one byte short has to be
    // refused.
    const std::vector<u8> file = MakeFile(kTwoTextures);
    for (u32 length = 0; length < file.size(); ++length)
    {
        // pal starts uninitialised, so the null file pointer expected below can only come from
        // TPLBind.
        TPLPalette pal;
        TPLBindError error{};
        ASSERT_FALSE(TPLBind(&pal, file.data(), length, &error)) << length;
        ASSERT_NE(nullptr, error.field) << length;
        EXPECT_LE(error.offset, file.size()) << length;
        EXPECT_EQ(nullptr, pal.file) << length;
    }
}

// One overwritten word and the refusal it must cause. The two positions can differ because a word
// may hold several fields: height and width share the word at 28, so a bad width is written at 28
// but reported at 30.
struct Damage
{
    const char* what;
    u32 at;
    u32 value;
    const char* field;
    u32 offset;
};

// Offsets of the two-texture file: descriptors at 12, headers at 28 and 64, palette headers at
// 100 and 112, texels from 124.
const Damage kDamages[] = {
    {"version", 0, 2142001, "versionNumber", 0},
    {"no textures", 4, 0, "numDescriptors", 4},
    {"descriptor count wraps", 4, 0x20000000, "descriptorArray", 8},
    {"descriptor array past the end", 8, 0xFFFFFFF8, "descriptorArray", 8},
    {"texture header past the end", 12, 0xFFFFFFF0, "textureHeader", 12},
    {"height 0", 28, 0x00000040, "height", 28},
    {"width above 1024", 28, 0x00400800, "width", 30},
    {"copy format", 32, GX_CTF_R8, "format", 32},
    {"texels past the end", 36, 0xFFFFFF00, "data", 36},
    {"maxLOD below minLOD", 60, 0x00010000, "maxLOD", 62},
    {"palette format without palette", 24, 0, "CLUTHeader", 24},
    {"palette header past the end", 24, 0x7FFFFFFF, "CLUTHeader", 24},
    {"palette colour format", 116, 3, "format", 116},
    {"palette entries past the end", 120, 0xFFFFFFFE, "data", 120},
};

TEST(Tpl, DamagedFieldsAreRefusedWithFieldAndOffset)
{
    const std::vector<u8> good = MakeFile(kTwoTextures);
    for (const Damage& d : kDamages)
    {
        // A fresh copy for each case keeps one damage from hiding the next, as binding stops at
        // the first fault.
        std::vector<u8> file = good;
        Set32(file, d.at, d.value);
        TPLPalette pal;
        TPLBindError error{};
        ASSERT_FALSE(TPLBind(&pal, file.data(), static_cast<u32>(file.size()), &error)) << d.what;
        EXPECT_STREQ(d.field, error.field) << d.what;
        EXPECT_EQ(d.offset, error.offset) << d.what;
        EXPECT_NE(nullptr, error.problem) << d.what;
    }
}
} // namespace
