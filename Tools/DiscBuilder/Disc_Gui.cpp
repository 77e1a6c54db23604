// The shared screens of the sample disc: the popup movie (a movie stand-in file made by the
// movie kit stand-in's writer) in "Data/Scaleform", and the players' pointer material with its
// ten cursor textures in "Data/Common" (the default resource group).
#include "DiscBuilder.h"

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

constexpr uint32_t CURSOR_SIZE = 64;

// An arrow pointing to the top left corner: opaque inside, transparent outside.
bool InsideArrow(uint32_t x, uint32_t y)
{
    return x <= y && x + y < CURSOR_SIZE + CURSOR_SIZE / 4;
}

// An uncompressed 8-bit RGBA image in the layered image format the engine's image codec reads:
// header, empty colour-mode, resource and layer sections, then the planar channels.
std::vector<uint8_t> MakeCursorImage(const Cursor& cursor)
{
    const char signature[] = "8BPS";
    std::vector<uint8_t> out(signature, signature + 4);
    DiscBuilder::PutU16(out, 1);           // version
    out.insert(out.end(), 6, 0);           // reserved
    DiscBuilder::PutU16(out, 4);           // channels
    DiscBuilder::PutU32(out, CURSOR_SIZE); // height
    DiscBuilder::PutU32(out, CURSOR_SIZE); // width
    DiscBuilder::PutU16(out, 8);           // bits per channel
    DiscBuilder::PutU16(out, 3);           // RGB colour mode
    DiscBuilder::PutU32(out, 0);           // colour-mode data
    DiscBuilder::PutU32(out, 0);           // image resources
    DiscBuilder::PutU32(out, 0);           // layers and masks
    DiscBuilder::PutU16(out, 0);           // raw image data
    const uint8_t colour[3] = {cursor.r, cursor.g, cursor.b};
    for (int channel = 0; channel < 4; ++channel)
        for (uint32_t y = 0; y < CURSOR_SIZE; ++y)
            for (uint32_t x = 0; x < CURSOR_SIZE; ++x)
            {
                const bool inside = InsideArrow(x, y);
                if (channel == 3)
                    out.push_back(inside ? 255 : 0);
                else
                    out.push_back(inside ? colour[channel] : 0);
            }
    return out;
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
