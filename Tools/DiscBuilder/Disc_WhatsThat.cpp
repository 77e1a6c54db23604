// The picture quiz's folder "Data/WhatsThat": the three 512 x 256 pictures that "Wid.qdb" names,
// texture palette files under ".psd" names as on the console's disc, each a figure of its own on
// a background, and the developer test's picture "04_WiD_Tucan.png" (a texture palette too).
// The database is a row of the quiz writer, the movie and music rows of the movie
// and audio writers.
#include "DiscBuilder.h"
#include "TplWriter.h"

#include <string>

namespace
{
using namespace DiscBuilder;

constexpr uint16_t WID_PICTURE_WIDTH = 512;
constexpr uint16_t WID_PICTURE_HEIGHT = 256;
constexpr int WID_TEST_WIDTH = 128;
constexpr int WID_TEST_HEIGHT = 64;

enum WidShape
{
    WID_DISC,
    WID_CROSS,
    WID_STRIPES
};

struct WidPicture
{
    const char* file;
    WidShape shape;
    uint8_t figure[3];
    uint8_t background[3];
};

const WidPicture WID_PICTURES[] = {
    {"wid_bild_00.psd", WID_DISC, {0xF0, 0xA0, 0x20}, {0x30, 0x60, 0xC0}},
    {"wid_bild_01.psd", WID_CROSS, {0xD0, 0x20, 0x20}, {0xF0, 0xF0, 0xF0}},
    {"wid_bild_02.psd", WID_STRIPES, {0x20, 0x80, 0x30}, {0xF0, 0xE0, 0x90}},
};

// Whether the pixel (x, y) of a w x h picture belongs to the figure.
bool WidInFigure(WidShape shape, int x, int y, int w, int h)
{
    const int dx = x - w / 2;
    const int dy = y - h / 2;
    switch (shape)
    {
    case WID_DISC:
        return dx * dx + dy * dy < (h * 3 / 8) * (h * 3 / 8);
    case WID_CROSS:
        return (dx > -h / 10 && dx < h / 10) || (dy > -h / 10 && dy < h / 10);
    case WID_STRIPES:
        return (x + y) / (h / 8) % 2 == 0;
    }
    return false;
}

std::vector<uint8_t> WidImage(const WidPicture& picture)
{
    TplImage image{GX_TF_RGB5A3, WID_PICTURE_WIDTH, WID_PICTURE_HEIGHT, {{}}};
    for (int y = 0; y < WID_PICTURE_HEIGHT; ++y)
        for (int x = 0; x < WID_PICTURE_WIDTH; ++x)
        {
            const uint8_t* c = WidInFigure(picture.shape, x, y, WID_PICTURE_WIDTH, WID_PICTURE_HEIGHT)
                                   ? picture.figure
                                   : picture.background;
            PutU16(image.levels[0], ToRGB5A3(c[0], c[1], c[2], 0xFF));
        }
    return MakeTpl({image});
}

// A bird-like test figure: a dark body, an orange beak, on green. The console's textures are
// all texture palettes, whatever their name says.
std::vector<uint8_t> WidTestPicture()
{
    TplImage image{GX_TF_RGB5A3, static_cast<uint16_t>(WID_TEST_WIDTH), static_cast<uint16_t>(WID_TEST_HEIGHT), {{}}};
    for (int y = 0; y < WID_TEST_HEIGHT; ++y)
        for (int x = 0; x < WID_TEST_WIDTH; ++x)
        {
            const int dx = x - 48;
            const int dy = y - 32;
            const bool body = dx * dx / 4 + dy * dy < 400;
            const bool beak = x >= 70 && x < 110 && y >= 22 && y < 22 + (110 - x) / 3;
            const uint16_t texel = beak   ? ToRGB5A3(0xF0, 0x90, 0x10, 0xFF)
                                   : body ? ToRGB5A3(0x20, 0x20, 0x20, 0xFF)
                                          : ToRGB5A3(0x40, 0xA0, 0x50, 0xFF);
            PutU16(image.levels[0], texel);
        }
    return MakeTpl({image});
}

void WriteWhatsThat(const std::string& discRoot)
{
    const std::string folder = discRoot + "/Data/WhatsThat/";
    for (const WidPicture& picture : WID_PICTURES)
        WriteBytes(folder + picture.file, WidImage(picture));
    WriteBytes(folder + "04_WiD_Tucan.png", WidTestPicture());
}
} // namespace

QRO_DISC_WRITER("WhatsThat", WriteWhatsThat);
