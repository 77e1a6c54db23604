/*
 * Builds a texture palette file in memory. MakeTpl first tiles each image through TileImage and
 * fixes where its texels will start, then writes file header, descriptor table, image headers and
 * texels front to back. The offsets in the headers stay right only while the second pass writes
 * the same sizes and padding that the first pass counted. MakeCursorTpl draws an arrow and sends
 * it down the same path.
 */
#include "TplWriter.h"

#include "DiscBuilder.h"
#include "Swizzler.h"

#include <stdexcept>
#include <string>

namespace DiscBuilder
{
namespace
{
constexpr uint32_t kVersion = 2142000;  // the version word the texture library expects
constexpr uint32_t kFileHeaderSize = 12;
constexpr uint32_t kDescriptorSize = 8;
constexpr uint32_t kHeaderSize = 36;
constexpr uint32_t kTexelAlignment = 32;

// Rounds up to a multiple of 32 and leaves multiples alone: 56 becomes 64, 64 stays 64. The mask
// needs the alignment to be a power of two.
uint32_t Align(uint32_t v) { return (v + kTexelAlignment - 1) & ~(kTexelAlignment - 1); }

uint16_t LevelExtent(uint16_t extent, size_t level)
{
    const uint32_t e = extent >> level;
    return static_cast<uint16_t>(e ? e : 1);
}

// The tiled texels of all levels of one image.
std::vector<uint8_t> TileImage(const TplImage& image, size_t index)
{
    const std::string which = "texture " + std::to_string(index);
    if (image.levels.empty() || image.width == 0 || image.height == 0)
        throw std::runtime_error("tpl: " + which + " has no texels");
    const uint32_t bits = GetGXBitsPerPixel(image.format);
    const uint32_t linearBytes = bits >= 16 ? bits / 8 : 1;
    std::vector<uint8_t> out;
    for (size_t level = 0; level < image.levels.size(); ++level)
    {
        const uint16_t w = LevelExtent(image.width, level);
        const uint16_t h = LevelExtent(image.height, level);
        // The tiler gets a bare pointer to the texels, so this check keeps it from reading past a
        // level that is too short.
        if (image.levels[level].size() != static_cast<size_t>(w) * h * linearBytes)
            throw std::runtime_error("tpl: " + which + " level " + std::to_string(level) + " has the wrong size");
        // Sized for this one level, with mipmaps off; bytes the tiler does not write stay zero.
        std::vector<uint8_t> tiled(GXGetTexBufferSize(w, h, image.format, GX_FALSE, 0), 0);
        if (tiled.empty() || !SwizzleTexture(tiled.data(), image.levels[level].data(), w, h, image.format))
            throw std::runtime_error("tpl: " + which + " has a format that cannot be tiled");
        out.insert(out.end(), tiled.begin(), tiled.end());
    }
    return out;
}
} // namespace

std::vector<uint8_t> MakeTpl(const std::vector<TplImage>& images)
{
    const uint32_t count = static_cast<uint32_t>(images.size());
    const uint32_t headersAt = kFileHeaderSize + count * kDescriptorSize;
    std::vector<std::vector<uint8_t>> texels;
    std::vector<uint32_t> texelsAt;
    // With one image the headers end at 20 + 36 = 56, so its texels start at 64.
    uint32_t end = Align(headersAt + count * kHeaderSize);
    for (size_t i = 0; i < images.size(); ++i)
    {
        texels.push_back(TileImage(images[i], i));
        texelsAt.push_back(end);
        end = Align(end + static_cast<uint32_t>(texels.back().size()));
    }

    std::vector<uint8_t> out;
    PutU32(out, kVersion);
    PutU32(out, count);
    PutU32(out, kFileHeaderSize);
    for (uint32_t i = 0; i < count; ++i)
    {
        PutU32(out, headersAt + i * kHeaderSize);
        PutU32(out, 0); // no palette
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        // The fields below add up to the 36 bytes of kHeaderSize. A field added without changing
        // that constant would make the offsets wrong. Height comes before width.
        const TplImage& image = images[i];
        PutU16(out, image.height);
        PutU16(out, image.width);
        PutU32(out, image.format);
        PutU32(out, texelsAt[i]);
        PutU32(out, GX_CLAMP); // wrap S
        PutU32(out, GX_CLAMP); // wrap T
        PutU32(out, 1);        // minification: linear
        PutU32(out, 1);        // magnification: linear
        PutF32(out, 0.0f);     // level-of-detail bias
        PutU8(out, 0);         // edge level of detail off
        PutU8(out, 0);         // min level
        // The highest level's index. TileImage has already refused an image without levels, so
        // this cannot wrap below zero.
        PutU8(out, static_cast<uint8_t>(image.levels.size() - 1));
        PutU8(out, 0); // packed
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        // Fills the gap up to the offset already written in the image's header.
        out.resize(texelsAt[i], 0);
        out.insert(out.end(), texels[i].begin(), texels[i].end());
    }
    out.resize(end, 0);
    return out;
}

uint16_t ToRGB5A3(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    // From 0xE0 up the three-bit alpha would be 7, its highest value, so the opaque form loses no
    // alpha and keeps five bits a colour: 0x40, 0xA0, 0x40 gives 0xA288.
    if (a >= 0xE0)
        return static_cast<uint16_t>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
    return static_cast<uint16_t>((a >> 5) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
}
std::vector<uint8_t> MakeCursorTpl(uint8_t r, uint8_t g, uint8_t b)
{
    constexpr uint16_t size = 64;
    TplImage image{GX_TF_RGBA8, size, size, {{}}};
    std::vector<uint8_t>& texels = image.levels[0];
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
        {
            // The first test cuts along the diagonal from the top left corner, the second along
            // the opposite one: row 0 has 1 texel inside, row 39 has 40 and row 63 has 17.
            const bool inside = x <= y && x + y < size + size / 4u;
            texels.push_back(inside ? 255 : 0); // alpha, red, green, blue
            texels.push_back(inside ? r : 0);
            texels.push_back(inside ? g : 0);
            texels.push_back(inside ? b : 0);
        }
    return MakeTpl({image});
}
} // namespace DiscBuilder
