// The question databases of the sample disc: every readable source texts/quiz/<name>.txt
// becomes "Data/Quiz/<name>.qdb" (source format and file layout in QuestionDb.h and in each
// source's header), with the pictures and recordings the sample database names.
#include "DiscBuilder.h"
#include "TplWriter.h"

#include "QuestionDb.h"

#include "audio/audio_control.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace
{
const char* const SOURCES = QRO_DISC_TEXTS_DIR "/quiz";
constexpr u32 QUIZ_RATE = 32000;
constexpr uint16_t PICTURE_SIZE = 64;

const char* const RECORDINGS[] = {
    "Data/Quiz/beispiel_frage_00.fsb",
    "Data/Stimmts/stimmts_frage_00.fsb",
    "Data/Fachwoerter/fac_frage_00.fsb",
    "Data/Schaetzen/schaetzen_frage_00.fsb",
    "Data/WoLiegtWas/wlw_frage_00.fsb",
    "Data/Buchstaben/buc_wort_00.fsb",
    "Data/Buchstaben/buc_wort_01.fsb",
    "Data/Buchstaben/buc_wort_02.fsb",
    "Data/Buchstaben/buc_wort_03.fsb",
    "Data/Buchstaben/buc_wort_04.fsb",
    "Data/Buchstaben/buc_wort_05.fsb",
};

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A picture of concentric rings, so a shown question picture is recognisable.
std::vector<uint8_t> Picture()
{
    DiscBuilder::TplImage image{GX_TF_RGB5A3, PICTURE_SIZE, PICTURE_SIZE, {{}}};
    for (int y = 0; y < PICTURE_SIZE; ++y)
        for (int x = 0; x < PICTURE_SIZE; ++x)
        {
            const int dx = x - PICTURE_SIZE / 2;
            const int dy = y - PICTURE_SIZE / 2;
            const bool ring = (dx * dx + dy * dy) / 64 % 2 == 0;
            DiscBuilder::PutU16(image.levels[0], ring ? DiscBuilder::ToRGB5A3(0xC0, 0x60, 0x20, 0xFF)
                                                      : DiscBuilder::ToRGB5A3(0xF0, 0xF0, 0xE0, 0xFF));
        }
    return DiscBuilder::MakeTpl({image});
}

std::vector<uint8_t> Recording()
{
    const std::vector<u8> bank =
        AudioControlMakeBank({AudioControlMakeTone(QUIZ_RATE, 0.6f, 240.0f, 12000, false)});
    return std::vector<uint8_t>(bank.begin(), bank.end());
}

void WriteQuiz(const std::string& root)
{
    std::vector<std::filesystem::path> sources;
    for (const auto& entry : std::filesystem::directory_iterator(SOURCES))
        if (entry.path().extension() == ".txt")
            sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    for (const std::filesystem::path& source : sources)
    {
        const std::vector<QuestionDb::Record> records =
            QuestionDb::ParseSource(ReadWhole(source.string()), source.string());
        DiscBuilder::WriteBytes(root + "/Data/Quiz/" + source.stem().string() + ".qdb",
                                QuestionDb::Build(records));
    }
    // What the sample database's first question names.
    DiscBuilder::WriteBytes(root + "/Data/Quiz/beispiel_bild_00.tpl", Picture());
    // The recordings the knowledge games' databases name, in each game's own group.
    for (const char* recording : RECORDINGS)
        DiscBuilder::WriteBytes(root + "/" + recording, Recording());
}
} // namespace

QRO_DISC_WRITER("Quiz", WriteQuiz);
