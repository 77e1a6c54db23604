// The more-or-less game's pictures in "Data/MehrOderWeniger": for every picture its thirteen
// category sources (texts/quiz/<category>.txt, made into databases by Disc_Quiz.cpp) name, a
// texture palette of a filled disc in a colour of its own, square, wide or narrow by its place
// in the source, so the pictures of a round are told apart and fitted both ways.
#include "DiscBuilder.h"
#include "TplWriter.h"

#include "QuestionDb.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace
{
const char* const MOW_CATEGORIES[] = {"Gewicht_Baelle",  "Gewicht_Tiere",    "Kalorien",    "Laengen_Fahrzeuge",
                                      "Laengen_Felder",  "Hoehen_Bauwerke",  "Hoehen_Fahrzeuge", "Leistung",
                                      "Lautstaerke",     "Flaechen_Felder",  "Fett",        "Menschenmenge",
                                      "Autobahnen"};

// The field "image", third in the file's field order.
constexpr int MOW_IMAGE_FIELD = 2;

std::string MowReadSource(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Square, wide and narrow in turn.
std::vector<uint8_t> MowPicture(unsigned int category, unsigned int item)
{
    const uint16_t sizes[3][2] = {{64, 64}, {96, 48}, {48, 96}};
    const uint16_t width = sizes[item % 3][0];
    const uint16_t height = sizes[item % 3][1];
    const uint8_t r = static_cast<uint8_t>(40 + category * 16);
    const uint8_t g = static_cast<uint8_t>(200 - item * 60);
    const uint8_t b = static_cast<uint8_t>(80 + item * 70);
    DiscBuilder::TplImage image{GX_TF_RGB5A3, width, height, {{}}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const float dx = (x + 0.5f) / width - 0.5f;
            const float dy = (y + 0.5f) / height - 0.5f;
            const bool inside = dx * dx + dy * dy < 0.2f;
            DiscBuilder::PutU16(image.levels[0], inside ? DiscBuilder::ToRGB5A3(r, g, b, 0xFF)
                                                        : DiscBuilder::ToRGB5A3(0, 0, 0, 0));
        }
    return DiscBuilder::MakeTpl({image});
}

void WriteMehrOderWeniger(const std::string& root)
{
    std::set<std::string> written;
    for (unsigned int c = 0; c < sizeof MOW_CATEGORIES / sizeof MOW_CATEGORIES[0]; ++c)
    {
        const std::string source = std::string(QRO_DISC_TEXTS_DIR "/quiz/") + MOW_CATEGORIES[c] + ".txt";
        const std::vector<QuestionDb::Record> records = QuestionDb::ParseSource(MowReadSource(source), source);
        for (unsigned int i = 0; i < records.size(); ++i)
        {
            const std::string& picture = records[i].field[MOW_IMAGE_FIELD];
            if (picture.empty() || !written.insert(picture).second)
                continue;
            DiscBuilder::WriteBytes(root + "/Data/MehrOderWeniger/" + picture, MowPicture(c, i));
        }
    }
}
} // namespace

QRO_DISC_WRITER("MehrOderWeniger", WriteMehrOderWeniger);
