// The where-is-what game's folder "Data/WoLiegtWas": the world map texture and the game's ten
// pointer textures, texture palette files under their ".psd" names as on the console's disc.
// Its question database and recording are rows of the quiz writer, its movie, sounds and
// controller files rows of the movie, audio and input writers.
#include "DiscBuilder.h"
#include "TplWriter.h"

namespace
{
// The whole 1440 x 800 reference map of the question file on a small texture (power-of-two
// sides, as the console's textures have): 11.25 x 12.5 reference pixels a texel.
constexpr uint16_t WLW_MAP_WIDTH = 128;
constexpr uint16_t WLW_MAP_HEIGHT = 64;
constexpr uint16_t WLW_CURSOR_SIZE = 32;

struct WlwCursor
{
    const char* file;
    uint8_t r, g, b;
};

// In the order of the characters' colour index 0 to 9.
const WlwCursor WLW_CURSORS[] = {
    {"WlW_cursor_grau.psd", 128, 128, 128},    {"WlW_cursor_gruen.psd", 40, 180, 60},
    {"WlW_cursor_lila.psd", 140, 60, 180},     {"WlW_cursor_blau.psd", 30, 60, 170},
    {"WlW_cursor_tuerkies.psd", 60, 200, 220}, {"WlW_cursor_gelb.psd", 240, 220, 40},
    {"WlW_cursor_orange.psd", 250, 140, 30},   {"WlW_cursor_braun.psd", 120, 80, 40},
    {"WlW_cursor_schwarz.psd", 20, 20, 20},    {"WlW_cursor_weiss.psd", 250, 250, 250},
};

// Sea with a grid and two land bands, so the map's edges and
// centre are recognisable on a saved frame.
std::vector<uint8_t> WorldMap()
{
    DiscBuilder::TplImage image{GX_TF_RGB5A3, WLW_MAP_WIDTH, WLW_MAP_HEIGHT, {{}}};
    for (int y = 0; y < WLW_MAP_HEIGHT; ++y)
        for (int x = 0; x < WLW_MAP_WIDTH; ++x)
        {
            const bool grid = x % 16 == 0 || y % 16 == 0;
            const bool land = (y > 12 && y < 24 && x > 18 && x < 54) || (y > 32 && y < 52 && x > 70 && x < 106);
            const uint16_t texel = grid   ? DiscBuilder::ToRGB5A3(0xE0, 0xE0, 0xE0, 0xFF)
                                   : land ? DiscBuilder::ToRGB5A3(0x40, 0xA0, 0x40, 0xFF)
                                          : DiscBuilder::ToRGB5A3(0x20, 0x50, 0xC0, 0xFF);
            DiscBuilder::PutU16(image.levels[0], texel);
        }
    return DiscBuilder::MakeTpl({image});
}

// A ring with a dot in the middle, the pointing position at the centre: opaque in the cursor's
// colour, transparent outside.
std::vector<uint8_t> WlwCursorImage(const WlwCursor& cursor)
{
    DiscBuilder::TplImage image{GX_TF_RGBA8, WLW_CURSOR_SIZE, WLW_CURSOR_SIZE, {{}}};
    std::vector<uint8_t>& texels = image.levels[0];
    const int centre = WLW_CURSOR_SIZE / 2;
    for (int y = 0; y < WLW_CURSOR_SIZE; ++y)
        for (int x = 0; x < WLW_CURSOR_SIZE; ++x)
        {
            const int d2 = (x - centre) * (x - centre) + (y - centre) * (y - centre);
            const bool inside = d2 < 9 || (d2 > 144 && d2 < 225);
            texels.push_back(inside ? 255 : 0); // alpha, red, green, blue
            texels.push_back(inside ? cursor.r : 0);
            texels.push_back(inside ? cursor.g : 0);
            texels.push_back(inside ? cursor.b : 0);
        }
    return DiscBuilder::MakeTpl({image});
}

void WriteWoLiegtWas(const std::string& discRoot)
{
    const std::string folder = discRoot + "/Data/WoLiegtWas/";
    DiscBuilder::WriteBytes(folder + "WlW_Weltkarte.psd", WorldMap());
    for (const WlwCursor& cursor : WLW_CURSORS)
        DiscBuilder::WriteBytes(folder + cursor.file, WlwCursorImage(cursor));
}
} // namespace

QRO_DISC_WRITER("WoLiegtWas", WriteWoLiegtWas);
