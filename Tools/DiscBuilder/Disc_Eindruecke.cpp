// The impressions game's folder "Data/Eindruecke": the pictures its question database names
// (texture palette files under their ".psd" names, as on the console's disc) and the spoken
// questions as sound banks. The database is a source of the quiz writer, the movie, music and
// text rows of the movie, audio and text writers.
#include "DiscBuilder.h"
#include "TplWriter.h"

#include "audio/audio_control.h"

namespace
{
constexpr uint16_t EIN_PICTURE_SIZE = 64;
constexpr u32 EIN_RATE = 32000;

struct EinPicture
{
    const char* file;
    int stripes; // bands across the picture; 0 = rings
    uint8_t r, g, b;
};

// Picture A (rings), B and C (stripes), each recognisable on a saved frame.
const EinPicture EIN_PICTURES[] = {
    {"Ein_Bild_A.psd", 0, 0xC0, 0x60, 0x20},
    {"Ein_Bild_B.psd", 4, 0x20, 0x80, 0xC0},
    {"Ein_Bild_C.psd", 2, 0x40, 0xA0, 0x40},
};

std::vector<uint8_t> EinPictureImage(const EinPicture& picture)
{
    DiscBuilder::TplImage image{GX_TF_RGB5A3, EIN_PICTURE_SIZE, EIN_PICTURE_SIZE, {{}}};
    for (int y = 0; y < EIN_PICTURE_SIZE; ++y)
        for (int x = 0; x < EIN_PICTURE_SIZE; ++x)
        {
            const int dx = x - EIN_PICTURE_SIZE / 2;
            const int dy = y - EIN_PICTURE_SIZE / 2;
            const bool marked = picture.stripes == 0 ? (dx * dx + dy * dy) / 64 % 2 == 0
                                                     : y * picture.stripes * 2 / EIN_PICTURE_SIZE % 2 == 0;
            DiscBuilder::PutU16(image.levels[0], marked ? DiscBuilder::ToRGB5A3(picture.r, picture.g, picture.b, 0xFF)
                                                        : DiscBuilder::ToRGB5A3(0xF0, 0xF0, 0xE0, 0xFF));
        }
    return DiscBuilder::MakeTpl({image});
}

void WriteEindruecke(const std::string& discRoot)
{
    const std::string folder = discRoot + "/Data/Eindruecke/";
    for (const EinPicture& picture : EIN_PICTURES)
        DiscBuilder::WriteBytes(folder + picture.file, EinPictureImage(picture));
    // One recording a record of the database, each a little longer and higher than the one before.
    for (int i = 0; i < 5; ++i)
    {
        const std::vector<u8> bank = AudioControlMakeBank(
            {AudioControlMakeTone(EIN_RATE, 0.5f + 0.1f * static_cast<float>(i), 200.0f + 20.0f * i, 12000, false)});
        DiscBuilder::WriteBytes(folder + "ein_frage_0" + std::to_string(i) + ".fsb",
                                std::vector<uint8_t>(bank.begin(), bank.end()));
    }
}
} // namespace

QRO_DISC_WRITER("Eindruecke", WriteEindruecke);
