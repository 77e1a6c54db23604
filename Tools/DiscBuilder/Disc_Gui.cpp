// The shared screens of the sample disc: the popup movie (a movie stand-in file made by the
// movie kit stand-in's writer) in "Data/Scaleform", and the players' pointer material with its
// ten cursor textures in "Data/Common" (the default resource group).
#include "DiscBuilder.h"
#include "TplWriter.h"

#include "movie/movie_control.h"

#include <cstdint>
#include <string>

namespace
{
const char* const POINTER_MATERIAL =
    R"(// Every pointer draws a copy of this material with its cursor texture.
material Game/Pointer/Material
{
    technique
    {
        pass
        {
            lighting off
            depth_check off
            depth_write off
            scene_blend alpha_blend
            texture_unit
            {
                tex_address_mode clamp
            }
        }
    }
}
)";

struct Cursor
{
    const char* file;
    uint8_t r, g, b;
};

// One per character colour, in colour order.
const Cursor CURSORS[] = {
    {"cursor_grau.psd", 128, 128, 128},    {"cursor_gruen.psd", 40, 180, 60},
    {"cursor_lila.psd", 140, 60, 180},     {"cursor_blau.psd", 30, 60, 170},
    {"cursor_tuerkies.psd", 60, 200, 220}, {"cursor_gelb.psd", 240, 220, 40},
    {"cursor_orange.psd", 250, 140, 30},   {"cursor_braun.psd", 120, 80, 40},
    {"cursor_schwarz.psd", 20, 20, 20},    {"cursor_weiss.psd", 250, 250, 250},
};

constexpr uint16_t CURSOR_SIZE = 64;

// An arrow pointing to the top left corner: opaque inside, transparent outside.
bool InsideArrow(uint32_t x, uint32_t y)
{
    return x <= y && x + y < CURSOR_SIZE + CURSOR_SIZE / 4;
}

// A texture palette file of one RGBA8 image under the cursor's ".psd" name, as on the console's
// disc: the arrow opaque in the cursor's colour, transparent outside.
std::vector<uint8_t> MakeCursorImage(const Cursor& cursor)
{
    DiscBuilder::TplImage image{GX_TF_RGBA8, CURSOR_SIZE, CURSOR_SIZE, {{}}};
    std::vector<uint8_t>& texels = image.levels[0];
    for (uint32_t y = 0; y < CURSOR_SIZE; ++y)
        for (uint32_t x = 0; x < CURSOR_SIZE; ++x)
        {
            const bool inside = InsideArrow(x, y);
            texels.push_back(inside ? 255 : 0); // alpha, red, green, blue
            texels.push_back(inside ? cursor.r : 0);
            texels.push_back(inside ? cursor.g : 0);
            texels.push_back(inside ? cursor.b : 0);
        }
    return DiscBuilder::MakeTpl({image});
}

void WriteGui(const std::string& discRoot)
{
    DiscBuilder::WriteBytes(discRoot + "/Data/Scaleform/GUI_Popups.gfx", MovieControlMakeFile("GFX"));

    const std::string common = discRoot + "/Data/Common/";
    DiscBuilder::WriteText(common + "Pointer.material", POINTER_MATERIAL);
    for (const Cursor& cursor : CURSORS)
        DiscBuilder::WriteBytes(common + cursor.file, MakeCursorImage(cursor));
}
} // namespace

QRO_DISC_WRITER("Gui", WriteGui);
