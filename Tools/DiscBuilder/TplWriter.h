// Texture palette files (".tpl") as the console's texture library reads them: big-endian
// headers and the texels of every level in the graphics processor's tiled layout.
#pragma once

#include "gx/gx.h"

#include <cstdint>
#include <vector>

namespace DiscBuilder
{
// One texture of a file. `levels` holds the linear texels of each mipmap level, the full size
// first and each next level half as wide and high (at least 1): one byte per texel for 4- and
// 8-bit formats, two for 16-bit ones, four (alpha, red, green, blue) for RGBA8.
struct TplImage
{
    GXTexFmt format;
    uint16_t width;
    uint16_t height;
    std::vector<std::vector<uint8_t>> levels;
};

// A whole file holding the images in order (texture i is image i). Texels of each image start on
// a 32-byte boundary, as the processor samples them in place. Throws std::runtime_error for an
// image that cannot be written (no levels, a level of the wrong size, a format the tiler refuses).
std::vector<uint8_t> MakeTpl(const std::vector<TplImage>& images);

// A pointer image: one 64 x 64 RGBA8 texture of an arrow pointing to the top left corner, opaque
// in the given colour inside and transparent outside.
std::vector<uint8_t> MakeCursorTpl(uint8_t r, uint8_t g, uint8_t b);

// A 16-bit RGB5A3 texel: opaque colours as 1RRRRRGGGGGBBBBB, others as 0AAARRRRGGGGBBBB.
uint16_t ToRGB5A3(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
} // namespace DiscBuilder
