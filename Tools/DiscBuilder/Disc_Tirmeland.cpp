// The sidekick's buzzer quiz's folder "Data/Tml": the spoken questions its database names, sound
// banks of one to two seconds, so that reading a question takes a while. The database is a source
// of the quiz writer, the movie and music rows of the movie and audio writers.
#include "DiscBuilder.h"

#include "audio/audio_control.h"

namespace
{
constexpr u32 TML_RATE = 32000;

void WriteTirmeland(const std::string& discRoot)
{
    const std::string folder = discRoot + "/Data/Tml/";
    for (int i = 0; i < 3; ++i)
    {
        const std::vector<u8> bank = AudioControlMakeBank(
            {AudioControlMakeTone(TML_RATE, 1.0f + 0.5f * static_cast<float>(i), 180.0f + 30.0f * i, 12000, false)});
        DiscBuilder::WriteBytes(folder + "tml_frage_0" + std::to_string(i) + ".fsb",
                                std::vector<uint8_t>(bank.begin(), bank.end()));
    }
}
} // namespace

QRO_DISC_WRITER("Tirmeland", WriteTirmeland);
