// The developer overlays of the sample disc ("Debug/Console", "Debug/Overlay", "Viewer/Overlay")
// with a small image font, and the HOME-menu files in the menu stand-in's format.
#include "DiscBuilder.h"
#include "TplWriter.h"

#include "hbm/hbm_control.h"

#include <cstdio>
#include <string>

namespace
{
// The font sheet: the printable ASCII characters 32..127 in 16 columns and 6 rows of 8x8 cells.
constexpr unsigned CELL = 8;
constexpr unsigned COLUMNS = 16;
constexpr unsigned ROWS = 6;
constexpr unsigned FIRST_CODE = 32;
constexpr unsigned LAST_CODE = 127;

// The sheet as a texture palette (the console's texture files), white glyphs on transparency.
std::vector<uint8_t> MakeFontSheet()
{
    DiscBuilder::TplImage image;
    image.format = GX_TF_RGBA8;
    image.width = COLUMNS * CELL;
    image.height = ROWS * CELL;
    std::vector<uint8_t> texels;
    for (unsigned y = 0; y < image.height; ++y)
    {
        for (unsigned x = 0; x < image.width; ++x)
        {
            // Each glyph shows its code's seven bits as a column of dots inside a frame, so
            // every character is told apart on screen.
            const unsigned code = FIRST_CODE + (y / CELL) * COLUMNS + x / CELL;
            const unsigned cx = x % CELL, cy = y % CELL;
            bool on = false;
            if (code != ' ' && cx < CELL - 1 && cy < CELL - 1)
                on = cx == 0 || cy == 0 || cx == CELL - 2 || cy == CELL - 2 ||
                     (cx == 3 && cy >= 1 && cy <= 6 && ((code >> (cy - 1)) & 1u));
            const uint8_t v = on ? 255 : 0;
            texels.insert(texels.end(), {v, 255, 255, 255}); // alpha, red, green, blue
        }
    }
    image.levels.push_back(texels);
    return DiscBuilder::MakeTpl({image});
}

std::string FontDefinition()
{
    std::string text = "font DebugFont\n{\n    type image\n    source DebugFont.tpl\n";
    char line[96];
    for (unsigned code = FIRST_CODE; code <= LAST_CODE; ++code)
    {
        const unsigned column = (code - FIRST_CODE) % COLUMNS, row = (code - FIRST_CODE) / COLUMNS;
        const float u = 1.0f / COLUMNS, v = 1.0f / ROWS;
        std::snprintf(line, sizeof(line), "    glyph u%u %g %g %g %g\n", code, column * u, row * v, (column + 1) * u,
                      (row + 1) * v);
        text += line;
    }
    return text + "}\n";
}

// One overlay: a panel holding one text area.
std::string Overlay(const char* name, const char* panel, const char* text, int zorder, int left, int top,
                    int width, int height)
{
    char out[1024];
    std::snprintf(out, sizeof(out),
                  "overlay %s\n{\n    zorder %d\n    overlay_element %s Panel\n    {\n        metrics_mode pixels\n"
                  "        left %d\n        top %d\n        width %d\n        height %d\n"
                  "        overlay_element %s TextArea\n        {\n            metrics_mode pixels\n"
                  "            left 4\n            top 4\n            width %d\n            height %d\n"
                  "            font_name DebugFont\n            char_height 10\n            colour 1 1 1\n"
                  "        }\n    }\n}\n",
                  name, zorder, panel, left, top, width, height, text, width - 8, height - 8);
    return out;
}

void WriteDebug(const std::string& discRoot)
{
    const std::string common = discRoot + "/Data/Common/";
    DiscBuilder::WriteBytes(common + "DebugFont.tpl", MakeFontSheet());
    DiscBuilder::WriteText(common + "DebugFont.fontdef", FontDefinition());
    DiscBuilder::WriteText(common + "Debug.overlay",
                           Overlay("Debug/Console", "Debug/Console/Panel", "Debug/Console/Text", 600, 8, 200, 620,
                                   240) +
                               Overlay("Debug/Overlay", "Debug/StatPanel", "Debug/StatPanel/Text", 610, 8, 8, 220,
                                       120) +
                               Overlay("Viewer/Overlay", "Viewer/StatePanel", "Viewer/StatePanel/Text", 620, 440,
                                       8, 190, 24));

    // The HOME menu's files: one layout per language postfix, the sounds, messages and set-up.
    const std::string startup = discRoot + "/Data/Startup/";
    const char* const postfixes[] = {"", "_ENG", "_GER", "_FRA", "_SPA", "_ITA", "_NED", "_CHN", "_KOR"};
    for (const char* postfix : postfixes)
        DiscBuilder::WriteBytes(startup + "homeBtn" + postfix + ".arc",
                                HBMControlMakeFile(HBM_FILE_LAYOUT, std::string("layout") + postfix + "\n"));
    DiscBuilder::WriteBytes(startup + "SpeakerSe.arc", HBMControlMakeFile(HBM_FILE_SPEAKER_SOUND, "speaker\n"));
    DiscBuilder::WriteBytes(startup + "HomeButtonSe.arc", HBMControlMakeFile(HBM_FILE_MENU_SOUND, "sounds\n"));
    DiscBuilder::WriteBytes(startup + "home_nosave.csv",
                            HBMControlMakeFile(HBM_FILE_MESSAGES, "id,text\nnosave,Progress is not saved.\n"));
    DiscBuilder::WriteBytes(startup + "config.txt", HBMControlMakeFile(HBM_FILE_CONFIG, "buttons=3\n"));
    // For the tests: a layout file the menu library refuses.
    DiscBuilder::WriteText(discRoot + "/Data/Samples/HOMEDamaged/homeBtn_ENG.arc", "not a menu layout\n");
}
} // namespace

QRO_DISC_WRITER("Debug", WriteDebug);
