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

void WriteGui(const std::string& discRoot)
{
    DiscBuilder::WriteBytes(discRoot + "/Data/Scaleform/GUI_Popups.gfx", MovieControlMakeFile("GFX"));

    const std::string common = discRoot + "/Data/Common/";
    DiscBuilder::WriteText(common + "Pointer.material", POINTER_MATERIAL);
    for (const Cursor& cursor : CURSORS)
        DiscBuilder::WriteBytes(common + cursor.file, DiscBuilder::MakeCursorTpl(cursor.r, cursor.g, cursor.b));
}
} // namespace

QRO_DISC_WRITER("Gui", WriteGui);
