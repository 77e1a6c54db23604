// The blackjack game's folder "Data/BlackJack": the scene with the card table, the card that is
// dealt ("blackjack_karte_00") and its twenty slots, the players' places and the cameras; the
// meshes, the four card materials with their textures (five columns by three rows of titles per
// colour) and a material script. Its sounds, movie and controller files are rows of the audio,
// movie and input writers.
#include "DiscBuilder.h"
#include "DiscSceneText.h"
#include "TplWriter.h"

#include <string>

namespace
{
using namespace DiscBuilder;

const char* const BLACKJACK_FOLDER = "/Data/BlackJack";
const char* const BLACKJACK_CARD_MESH = "blackjack_karte.mesh";
const char* const BLACKJACK_TABLE_MESH = "blackjack_tisch.mesh";
const char* const BLACKJACK_MARKER_MESH = "blackjack_marker.mesh";
// The colours in the game's order with their material and texture names.
const char* const BLACKJACK_COLORS[4] = {"karo", "herz", "pik", "kreuz"};
// A texture's cells: 5 x 3 titles of 16 x 16 texels.
constexpr uint16_t BLACKJACK_CELL = 16;
constexpr float BLACKJACK_TABLE_HEIGHT = 80.0f;

std::string BlackJackScene()
{
    std::string text = "<scene formatVersion=\"2.0\" minOgreVersion=\"1.7.0\" upAxis=\"y\">\n    <nodes>\n";
    text += EntityNode("blackjack_tisch", BLACKJACK_TABLE_MESH, 0, 0, 0);
    // The shoe at the croupier's side; the slots in two rows of ten across the table.
    text += EntityNode("blackjack_karte_00", BLACKJACK_CARD_MESH, 0, BLACKJACK_TABLE_HEIGHT + 1, -60);
    for (int k = 1; k <= 20; ++k)
        text += EntityNode(Numbered("blackjack_karte_%02i", k), BLACKJACK_CARD_MESH,
                           -90.0f + 20.0f * static_cast<float>((k - 1) % 10), BLACKJACK_TABLE_HEIGHT + 1,
                           k <= 10 ? 0.0f : 30.0f);
    // The croupier's place behind the shoe, where the show puts its moderator.
    text += EmptyNode("char_pos_quizmaster", 0, 0, -110);
    text += EmptyNode("minigame_cam_02", 0, 250, 150);
    for (int h = 1; h <= 5; ++h)
        text += EmptyNode(Numbered("minigame_cam_05_%i", h), -150.0f + 60.0f * static_cast<float>(h), 160,
                          h == 5 ? -250.0f : 250.0f);
    text += FrameworkCameras(BLACKJACK_MARKER_MESH, 300, 250, 400);
    text += PlayerMarkers(BLACKJACK_MARKER_MESH, -90, 60, 0, 120);
    return text + "    </nodes>\n</scene>\n";
}

// A colour's card texture: each title's cell in its own shade, the colour's tint across all.
std::vector<uint8_t> CardTexture(int color)
{
    const uint16_t width = 5 * BLACKJACK_CELL;
    const uint16_t height = 3 * BLACKJACK_CELL;
    TplImage image{GX_TF_RGBA8, width, height, {{}}};
    std::vector<uint8_t>& texels = image.levels[0];
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint32_t cell = (y / BLACKJACK_CELL) * 5 + x / BLACKJACK_CELL;
            texels.push_back(255); // alpha, red, green, blue
            texels.push_back(static_cast<uint8_t>(color < 2 ? 200 : 40));
            texels.push_back(static_cast<uint8_t>(cell * 16));
            texels.push_back(static_cast<uint8_t>(60 * color));
        }
    return MakeTpl({image});
}

std::string CardMaterials()
{
    std::string text;
    for (const char* color : BLACKJACK_COLORS)
        text += std::string("material spiel_blackjack_karten_") + color +
                "\n{\n    technique\n    {\n        pass\n        {\n            texture_unit\n            {\n"
                "                texture blackjack_karten_" + color + ".tpl\n            }\n        }\n    }\n}\n\n";
    return text;
}

void WriteBlackJack(const std::string& discRoot)
{
    const std::string path = discRoot + BLACKJACK_FOLDER;
    HeadlessEngine engine;
    WriteBox(path, BLACKJACK_CARD_MESH, Ogre::Vector3::ZERO, Ogre::Vector3(7, 0.5f, 10), "spiel_blackjack_karten_karo");
    WriteBox(path, BLACKJACK_TABLE_MESH, Ogre::Vector3(0, BLACKJACK_TABLE_HEIGHT / 2, 0),
             Ogre::Vector3(120, BLACKJACK_TABLE_HEIGHT / 2, 80), "BlackJack/Tisch");
    WriteBox(path, BLACKJACK_MARKER_MESH, Ogre::Vector3(0, 1, 0), Ogre::Vector3(10, 1, 10), "BlackJack/Tisch");
    for (int c = 0; c < 4; ++c)
        WriteBytes(path + "/blackjack_karten_" + BLACKJACK_COLORS[c] + ".tpl", CardTexture(c));
    WriteText(path + "/BlackJack.material",
              CardMaterials() + PlainMaterials({{"BlackJack/Tisch", 0.1f, 0.45f, 0.2f}}));
    WriteText(path + "/spiel_blackjack.scene", BlackJackScene());
}
} // namespace

QRO_DISC_WRITER("BlackJack", WriteBlackJack);
