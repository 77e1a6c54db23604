// What the game reads while it boots: the tuning files, the boot screens' images (the advice
// in each language with an image, five logos) and the content folders the start-up registers
// that no other area fills yet.
#include "DiscBuilder.h"
#include "TplWriter.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
const char* const GLOBAL_VARIABLES = "# Tuning of the whole game, applied during start-up.\n"
                                     "GAMECORE_TIMESTEPSCALE = 1.0\n"
                                     "GAMECORE_DEBUG_ENABLESTATISTICS = 0\n"
                                     "OPTIONS_DefaultVolumeSpeech = 1.0\n"
                                     "# The studio is built in metres: a close-up looks at the middle\n"
                                     "# of a character (1.6 tall), level with the overview.\n"
                                     "CHARACTERSELECTION_FOCUSOFFSETYAXIS = 0.8\n";

// Applied before each minigame by difficulty: readable sources in tuning/, copied as they are.
const char* const DIFFICULTY_FILES[] = {"minigames_easy.ini", "minigames_normal.ini", "minigames_hard.ini"};

std::string ReadTuningSource(const std::string& name)
{
    const std::string path = std::string(QRO_DISC_TUNING_DIR) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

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
    for (const char* file : DIFFICULTY_FILES)
        DiscBuilder::WriteText(discRoot + "/Data/Common/" + file, ReadTuningSource(file));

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
