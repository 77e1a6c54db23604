// The show's own 3D content around the minigames: the teaser that announces each game (its
// scene, plaque material and textures) in "Data/TeaserSpiel" and the finale scene in
// "Data/ShowFinale". The teaser's jingle is a row of the audio writer.
#include "DiscBuilder.h"
#include "TplWriter.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::string ShowNumbered(const char* format, int n)
{
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A node with a box entity of the same name, optionally with more inside.
std::string BoxNode(const std::string& name, float x, float y, const std::string& inner = "",
                    const std::string& material = "")
{
    std::string entity = "<entity name=\"" + name + "\" meshFile=\"studio_box.mesh\"";
    if (!material.empty())
        entity += " materialFile=\"" + material + "\"";
    return "        <node name=\"" + name + "\"><position x=\"" + Number(x) + "\" y=\"" + Number(y) +
           "\" z=\"0\" />" + entity + " />" + inner + "</node>\n";
}

// A node animation of `length` seconds that lifts its node by `lift` and brings it back.
std::string LiftAnimation(const std::string& name, float length, float x, float lift, bool loop)
{
    const std::string at = "<translation x=\"" + Number(x) + "\" y=\"";
    return "<animations><animation name=\"" + name + "\" length=\"" + Number(length) +
           "\" interpolationMode=\"linear\" loop=\"" + (loop ? "true" : "false") + "\">"
           "<keyframe time=\"0\">" + at + "0\" z=\"0\" /></keyframe>"
           "<keyframe time=\"" + Number(length / 2) + "\">" + at + Number(lift) + "\" z=\"0\" /></keyframe>"
           "<keyframe time=\"" + Number(length) + "\">" + at + "0\" z=\"0\" /></keyframe></animation></animations>";
}

// ---- the teaser ---------------------------------------------------------------------------------

// Seconds the plaque turns: the game is revealed at 4 s, so it runs past that and ends.
constexpr float PLAQUE_LENGTH = 6.0f;

// One parent node carries the whole teaser (it is placed at the camera): the plaque text, the
// plaque, its frame, its text and the two laurel sprigs, each with its own animation.
std::string TeaserScene()
{
    std::string text = "<scene formatVersion=\"2.0\" minOgreVersion=\"1.7.0\" upAxis=\"y\">\n    <nodes>\n"
                       "        <node name=\"teaser_spiel\">\n";
    text += BoxNode("text_naechstesSpiel", 0.0f, 0.0f, "", "text_naechstes_spiel");
    struct Part
    {
        const char* node;
        const char* animation;
        float length;
        float x;
    };
    const Part parts[] = {{"plakette", "anim_plakette", PLAQUE_LENGTH, 0.0f},
                          {"rahmen", "anim_rahmen", 5.0f, 0.0f},
                          {"text", "anim_text", 5.0f, 0.0f},
                          {"lohrbeer_l", "anim_lohrbeer_l", 4.5f, -1.0f},
                          {"lohrbeer_r", "anim_lohrbeer_r", 4.5f, 1.0f}};
    for (const Part& part : parts)
        text += BoxNode(part.node, part.x, 0.0f, LiftAnimation(part.animation, part.length, part.x, 0.2f, false));
    return text + "        </node>\n    </nodes>\n</scene>\n";
}

// The plaque's material: its first texture unit shows the game's number, later its sticker.
const char* const TEASER_MATERIAL = R"(material text_naechstes_spiel
{
    technique
    {
        pass
        {
            lighting off
            scene_blend alpha_blend
            texture_unit
            {
                texture text.psd
            }
        }
    }
}
)";

// The sticker codes of the games that have one (identifiers 1 to 23 without 5 and 20).
const char* const STICKERS[] = {"tml", "sti", "wid", "fla", "sch", "kop", "buc", "ein", "wlw", "mow", "fac",
                                "the", "put", "rea", "sae", "wue", "min", "kuh", "poe", "bjk", "cur"};
// A show's order has 29 positions: a number plaque for each.
constexpr int NUM_GAME_NUMBERS = 29;
constexpr uint16_t PLAQUE_WIDTH = 32;
constexpr uint16_t PLAQUE_HEIGHT = 16;

// A plaque texture: a band whose shade tells the textures apart.
std::vector<uint8_t> PlaqueTexture(uint8_t red, uint8_t green)
{
    DiscBuilder::TplImage image{GX_TF_RGBA8, PLAQUE_WIDTH, PLAQUE_HEIGHT, {{}}};
    std::vector<uint8_t>& texels = image.levels[0];
    for (uint32_t y = 0; y < PLAQUE_HEIGHT; ++y)
        for (uint32_t x = 0; x < PLAQUE_WIDTH; ++x)
        {
            texels.push_back(255); // alpha, red, green, blue
            texels.push_back(red);
            texels.push_back(green);
            texels.push_back(static_cast<uint8_t>(x * 8));
        }
    return DiscBuilder::MakeTpl({image});
}

void WriteTeaser(const std::string& folder)
{
    DiscBuilder::WriteText(folder + "/teaser_spiel.scene", TeaserScene());
    DiscBuilder::WriteText(folder + "/TeaserSpiel.material", TEASER_MATERIAL);
    uint8_t shade = 0;
    for (const char* code : STICKERS)
        DiscBuilder::WriteBytes(folder + "/text_" + code + ".psd", PlaqueTexture(shade += 11, 200));
    for (int n = 1; n <= NUM_GAME_NUMBERS; ++n)
        DiscBuilder::WriteBytes(folder + ShowNumbered("/text_spiel_%02i.psd", n),
                                PlaqueTexture(200, static_cast<uint8_t>(n * 8)));
    DiscBuilder::WriteBytes(folder + "/text.psd", PlaqueTexture(255, 255));
}

// ---- the finale ---------------------------------------------------------------------------------

constexpr int NUM_MONEY_CASES = 30;
constexpr int NUM_GLITTER = 4;

// The winner's and losers' places, the sidekick's and the moderator's, the camera's flight and
// its path marker, four glitter effects and thirty money cases.
std::string FinaleScene()
{
    std::string text = "<scene formatVersion=\"2.0\" minOgreVersion=\"1.7.0\" upAxis=\"y\">\n    <nodes>\n";
    float x = 0.0f;
    for (const char* place : {"char_pos_winner", "char_pos_loser_1", "char_pos_loser_2", "char_pos_loser_3",
                              "char_pos_ulvig", "char_pos_quizmaster"})
        text += BoxNode(place, x += 1.5f, 0.0f);
    text += BoxNode("show_finale_cam_01_pfad", 0.0f, 2.0f);
    text += "        <node name=\"show_finale_cam_01\"><position x=\"0\" y=\"2\" z=\"10\" />" +
            LiftAnimation("anim_show_finale_cam_01", 8.0f, 0.0f, 1.0f, true) + "</node>\n";
    for (int i = 1; i <= NUM_GLITTER; ++i)
    {
        const std::string glitter = ShowNumbered("show_finale_glitter_%02i", i);
        text += BoxNode(glitter, 2.0f * i - 5.0f, 4.0f,
                        LiftAnimation("anim_" + glitter, 1.0f + 0.25f * i, 2.0f * i - 5.0f, 0.5f, true));
    }
    for (int i = 1; i <= NUM_MONEY_CASES; ++i)
        text += BoxNode(ShowNumbered("show_finale_koffer_%02i", i), 0.3f * (i - 1) - 4.5f, -0.5f);
    return text + "    </nodes>\n</scene>\n";
}

// Every content folder of the show keeps its own copy of the box the markers use.
void CopyBox(const std::string& discRoot, const std::string& folder)
{
    std::ifstream box(discRoot + "/Data/Studio/studio_box.mesh", std::ios::binary);
    DiscBuilder::WriteBytes(discRoot + "/" + folder + "/studio_box.mesh",
                            std::vector<uint8_t>(std::istreambuf_iterator<char>(box), {}));
}

void WriteShow(const std::string& discRoot)
{
    WriteTeaser(discRoot + "/Data/TeaserSpiel");
    CopyBox(discRoot, "Data/TeaserSpiel");
    DiscBuilder::WriteText(discRoot + "/Data/ShowFinale/Show_Finale.scene", FinaleScene());
    CopyBox(discRoot, "Data/ShowFinale");
}
} // namespace

// After the models: the box is copied from the studio's folder.
QRO_DISC_WRITER("Show", WriteShow);
