// What the game reads while it boots: the tuning files, the boot screens' images (the advice
// in each language with an image, five logos) and the content folders the start-up registers
// that no other area fills yet.
#include "DiscBuilder.h"
#include "TplWriter.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const char* const GLOBAL_VARIABLES = "# Tuning of the whole game, applied during start-up.\n"
                                     "GAMECORE_TIMESTEPSCALE = 1.0\n"
                                     "GAMECORE_DEBUG_ENABLESTATISTICS = 0\n"
                                     "OPTIONS_DefaultVolumeSpeech = 1.0\n";

// Applied before each minigame by difficulty; the minigames' own tunables join with them.
struct DifficultyFile
{
    const char* name;
    const char* text;
};
// The dice game's computer throws on with a chance of at least M after a good throw, more when
// it trails the best bank (weighted by 1 - M - N) and less the longer it thinks (weighted by N):
// easy throws on more often (it takes needless risks), hard banks more and only catches up.
const DifficultyFile DIFFICULTY_FILES[] = {
    {"minigames_easy.ini", "# Minigame tuning for the easy difficulty.\n"
                           "GAME_DICE_VAR_M = 0.3\n"
                           "GAME_DICE_VAR_N = 0.1\n"},
    {"minigames_normal.ini", "# Minigame tuning for the normal difficulty.\n"
                             "GAME_DICE_VAR_M = 0.2\n"
                             "GAME_DICE_VAR_N = 0.1\n"},
    {"minigames_hard.ini", "# Minigame tuning for the hard difficulty.\n"
                           "GAME_DICE_VAR_M = 0.1\n"
                           "GAME_DICE_VAR_N = 0.1\n"},
};

// The languages with an advice image, as the console core names them.
const char* const STRAP_LANGUAGES[] = {"English", "German", "French", "Spanish", "Italian", "Dutch"};
const char* const LOGOS[] = {"logo_publisher.bmp", "logo_developer.bmp", "logo_engine.bmp", "logo_movies.bmp",
                             "logo_audio.bmp"};

// Registered by the start-up; nothing in them yet.
const char* const EMPTY_FOLDERS[] = {"Data/Quiz"};

// A texture palette file of one RGBA8 image (power-of-two sizes, which the console samples
// unscaled): a diagonal band of `colour` over white, so each image is told apart. The file
// keeps the name the boot code asks for, as on the console's disc.
std::vector<uint8_t> MakeBootImage(uint16_t width, uint16_t height, const uint8_t colour[3])
{
    DiscBuilder::TplImage image{GX_TF_RGBA8, width, height, {{}}};
    std::vector<uint8_t>& texels = image.levels[0];
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            const bool band = (x + y) % 16 < 6;
            texels.push_back(255); // alpha, red, green, blue
            texels.push_back(band ? colour[0] : 255);
            texels.push_back(band ? colour[1] : 255);
            texels.push_back(band ? colour[2] : 255);
        }
    return DiscBuilder::MakeTpl({image});
}

void WriteBoot(const std::string& discRoot)
{
    DiscBuilder::WriteText(discRoot + "/Data/Common/global_variables.ini", GLOBAL_VARIABLES);
    for (const DifficultyFile& file : DIFFICULTY_FILES)
        DiscBuilder::WriteText(discRoot + "/Data/Common/" + file.name, file.text);

    const std::string startup = discRoot + "/Data/Startup/";
    const uint8_t adviceColour[3] = {40, 90, 200};
    for (const char* language : STRAP_LANGUAGES)
        DiscBuilder::WriteBytes(startup + "strapA_" + language + ".bmp",
                                MakeBootImage(128, 64, adviceColour));
    for (unsigned int i = 0; i < sizeof(LOGOS) / sizeof(LOGOS[0]); ++i)
    {
        const uint8_t colour[3] = {static_cast<uint8_t>(50 * i), static_cast<uint8_t>(200 - 30 * i), 120};
        DiscBuilder::WriteBytes(startup + LOGOS[i], MakeBootImage(64, 64, colour));
    }

    for (const char* folder : EMPTY_FOLDERS)
        std::filesystem::create_directories(discRoot + "/" + folder);
}
} // namespace

QRO_DISC_WRITER("Boot", WriteBoot);
