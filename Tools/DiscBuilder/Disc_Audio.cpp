// Sound banks and the voice-over selection file of the sample disc. Banks hold short synthetic
// PCM (tones for music, jingles and speech, noise for ambience) in the audio stand-in's bank
// container; "VoiceOver.asm" is compiled from the readable table below.
#include "DiscBuilder.h"

#include "audio/audio_control.h"

#include <cstring>
#include <sstream>
#include <stdexcept>

namespace
{
constexpr u32 AUDIO_RATE = 32000;

struct BankSpec
{
    const char* path; // below the disc root
    float seconds;
    float tone; // Hz; 0 = noise
    bool loop;
};

// Music and ambience loop; jingles, effects and speech play once (the host waits for the end
// of the minigame-done jingle).
const BankSpec BANKS[] = {
    {"Data/Studio/mus_tra_00.fsb", 2.0f, 220.0f, true},
    {"Data/Common/mus_jin_01.fsb", 1.0f, 330.0f, false},
    {"Data/Common/mus_jin_00.fsb", 1.0f, 294.0f, true}, // the options screen's music sample
    {"Data/Studio/amb_tra_04.fsb", 1.5f, 0.0f, true},
    {"Data/Common/amb_eff_00.fsb", 0.4f, 0.0f, false},
    {"Data/Common/amb_eff_01.fsb", 0.6f, 0.0f, false},
    {"Data/Common/amb_jin_01.fsb", 0.8f, 0.0f, false},
    {"Data/Common/sfx_buttonpress_00.fsb", 0.1f, 880.0f, false},
    {"Data/Common/sfx_buttonrollover_00.fsb", 0.1f, 770.0f, false},
    {"Data/Common/sfx_arrows_00.fsb", 0.1f, 550.0f, false},
    {"Data/Common/sfx_arrows_01.fsb", 0.1f, 600.0f, false},
    {"Data/Common/sfx_resultscreenpoints_00.fsb", 0.2f, 1100.0f, false},
    {"Data/Common/sfx_resultscreenpoints_01.fsb", 0.2f, 1200.0f, false},
    {"Data/Common/sfx_rollovercharacter_00.fsb", 0.1f, 660.0f, false},
    {"Data/Common/sfx_startgame_00.fsb", 0.3f, 990.0f, false},
    {"Data/Common/sfx_rightanswer_01.fsb", 0.3f, 1320.0f, false},
    {"Data/Common/mus_tra_04.fsb", 2.0f, 262.0f, true}, // the dice game's and the terms quiz's music
    {"Data/Common/mus_tra_06.fsb", 2.0f, 277.0f, true}, // the number-guessing quiz's and the minigolf's music
    {"Data/Common/mus_tra_07.fsb", 2.0f, 294.0f, true}, // the picture, mental-arithmetic and impressions quizzes' music
    {"Data/Common/mus_tra_10.fsb", 2.0f, 311.0f, true}, // the where-is-what quiz's music
    {"Data/Common/mus_tra_08.fsb", 2.0f, 349.0f, true}, // the true-or-false and sidekick's buzzer quizzes' and the reaction wall's music
    {"Data/Common/sfx_wlwmark_00.fsb", 0.2f, 1400.0f, false}, // a pin set or revealed on the map
    // The dice game's cup.
    {"Data/Wuerfeln/sfx_wuerfelntakecup_00.fsb", 0.2f, 0.0f, false},
    {"Data/Wuerfeln/sfx_wuerfelnputcupaway_00.fsb", 0.2f, 0.0f, false},
    {"Data/Wuerfeln/sfx_wuerfelnshakecup_00.fsb", 0.3f, 0.0f, false},
    {"Data/Wuerfeln/sfx_wuerfelnrolldice_00.fsb", 0.4f, 0.0f, false},
    {"Data/Wuerfeln/sfx_wuerfelnliftcup_00.fsb", 0.2f, 0.0f, false},
    {"Data/Wuerfeln/sfx_wuerfelndiceincup_00.fsb", 0.2f, 0.0f, false},
    // The curling game's music and effects.
    {"Data/Common/mus_tra_02.fsb", 2.0f, 247.0f, true},
    {"Data/Curling/sfx_curlingaim_00.fsb", 0.1f, 990.0f, false},
    {"Data/Curling/sfx_curlingrotatewii_00.fsb", 0.1f, 0.0f, false},
    {"Data/Curling/sfx_curlingrotatepc_00.fsb", 0.1f, 0.0f, false},
    {"Data/Curling/sfx_curlingstartslide_00.fsb", 0.2f, 0.0f, false},
    {"Data/Curling/sfx_curlingslide_00.fsb", 0.5f, 0.0f, true},
    {"Data/Curling/sfx_curlingstone_00.fsb", 0.2f, 180.0f, false},
    {"Data/Curling/sfx_curlingwall_00.fsb", 0.2f, 120.0f, false},
    // The bar-counter slide: take, push, pull, slide and break (its music is curling's above).
    {"Data/Theke/sfx_theketake_00.fsb", 0.2f, 0.0f, false},
    {"Data/Theke/sfx_thekepush_00.fsb", 0.2f, 0.0f, false},
    {"Data/Theke/sfx_thekepull_00.fsb", 0.2f, 0.0f, false},
    {"Data/Theke/sfx_thekeslide_00.fsb", 1.0f, 0.0f, true},
    {"Data/Theke/sfx_thekebreak_00.fsb", 0.3f, 0.0f, false},
    // The reaction wall: a single lamp and the whole wall lighting, a hit, a miss (its music is above).
    {"Data/Reaktion/sfx_reaktionlight_00.fsb", 0.1f, 880.0f, false},
    {"Data/Reaktion/sfx_reaktionlight_01.fsb", 0.3f, 660.0f, false},
    {"Data/Reaktion/sfx_reaktionhit_00.fsb", 0.1f, 0.0f, false},
    {"Data/Reaktion/sfx_reaktionmiss_00.fsb", 0.2f, 150.0f, false},
    // The plunger throw: the throw, its flight, a miss, a hit, the six score jingles, its music.
    {"Data/Common/mus_tra_05.fsb", 2.0f, 247.0f, true},
    {"Data/Poempel/sfx_poempelthrow_00.fsb", 0.3f, 0.0f, false},
    {"Data/Poempel/sfx_poempelthrow_01.fsb", 1.0f, 0.0f, true},
    {"Data/Poempel/sfx_poempelmiss_00.fsb", 0.3f, 180.0f, false},
    {"Data/Poempel/sfx_poempelhit_00.fsb", 0.2f, 0.0f, false},
    {"Data/Poempel/sfx_poempelscore_00.fsb", 0.3f, 600.0f, false},
    {"Data/Poempel/sfx_poempelscore_01.fsb", 0.3f, 650.0f, false},
    {"Data/Poempel/sfx_poempelscore_02.fsb", 0.3f, 700.0f, false},
    {"Data/Poempel/sfx_poempelscore_03.fsb", 0.3f, 750.0f, false},
    {"Data/Poempel/sfx_poempelscore_04.fsb", 0.4f, 800.0f, false},
    {"Data/Poempel/sfx_poempelscore_05.fsb", 0.3f, 200.0f, false},
    // The sawing game: a forward and a backward stroke, a slice coming off (its music is mus_tra_09).
    {"Data/Saegen/sfx_saegenforwards_00.fsb", 0.3f, 0.0f, false},
    {"Data/Saegen/sfx_saegenbackwards_00.fsb", 0.3f, 0.0f, false},
    {"Data/Saegen/sfx_saegenwood_00.fsb", 0.4f, 140.0f, false},
    // Blackjack: a 21, the card laid down and the card dealt (its music is the dice game's).
    {"Data/BlackJack/sfx_blackjack21_00.fsb", 0.4f, 990.0f, false},
    {"Data/BlackJack/sfx_blackjackanim_00.fsb", 0.1f, 0.0f, false},
    {"Data/BlackJack/sfx_blackjackanim_01.fsb", 0.2f, 0.0f, false},
    // The minigolf: turning the aim, the swing, the stroke, the rolling ball (its music is above).
    {"Data/Putten/sfx_puttencamera_00.fsb", 0.5f, 0.0f, true},
    {"Data/Putten/sfx_puttenswing_00.fsb", 0.5f, 0.0f, true},
    {"Data/Putten/sfx_puttenhit_00.fsb", 0.2f, 0.0f, false},
    {"Data/Putten/sfx_puttenroll_00.fsb", 1.0f, 0.0f, true},
    // The slot-car race's start beeps, engine and skid loops, knock-off and finish sounds.
    {"Data/Miniflitzer/sfx_miniflitzercountdown_00.fsb", 0.2f, 880.0f, false},
    {"Data/Miniflitzer/sfx_miniflitzercountdown_01.fsb", 0.4f, 1320.0f, false},
    {"Data/Miniflitzer/sfx_miniflitzermotor_00_High.fsb", 0.5f, 120.0f, true},
    {"Data/Miniflitzer/sfx_miniflitzerslip_00.fsb", 0.5f, 0.0f, true},
    {"Data/Miniflitzer/sfx_miniflitzerretire_00.fsb", 0.4f, 0.0f, false},
    {"Data/Miniflitzer/sfx_miniflitzerfinish_00.fsb", 0.4f, 990.0f, false},
    {"Data/Miniflitzer/sfx_miniflitzerfinish_01.fsb", 0.4f, 880.0f, false},
    {"Data/Miniflitzer/sfx_miniflitzerfinish_02.fsb", 0.4f, 770.0f, false},
    {"Data/Miniflitzer/sfx_miniflitzerfinish_03.fsb", 0.4f, 660.0f, false},
    // The cow milking's and the sawing game's music, the two layers of the milking sound and the angry cow.
    {"Data/Common/mus_tra_09.fsb", 2.0f, 233.0f, true},
    {"Data/Kuhmelken/sfx_kuhmelkenmilk_00.fsb", 0.3f, 0.0f, false},
    {"Data/Kuhmelken/sfx_kuhmelkenmilk_01.fsb", 0.3f, 0.0f, false},
    {"Data/Kuhmelken/sfx_kuhmelkencow_00.fsb", 0.6f, 140.0f, false},
    // The quiz effects: question, buzzer, answers, resolution, points and the timer's beeps.
    {"Data/Common/sfx_question_00.fsb", 0.3f, 700.0f, false},
    {"Data/Common/sfx_buzzer_00.fsb", 0.2f, 220.0f, false},
    {"Data/Common/sfx_wronganswer_00.fsb", 0.3f, 250.0f, false},
    {"Data/Common/sfx_wronganswer_01.fsb", 0.3f, 280.0f, false},
    {"Data/Common/sfx_quizresolve_00.fsb", 0.4f, 900.0f, false},
    {"Data/Common/sfx_quizpoint_00.fsb", 0.2f, 1000.0f, false},
    {"Data/Common/sfx_quizpoint_01.fsb", 0.2f, 1050.0f, false},
    {"Data/Common/sfx_quizpoint_02.fsb", 0.2f, 1100.0f, false},
    {"Data/Common/sfx_quizpoint_03.fsb", 0.2f, 1150.0f, false},
    {"Data/Common/sfx_countdown_00.fsb", 0.1f, 1500.0f, false},
    {"Data/Common/sfx_countdown_01.fsb", 0.2f, 1600.0f, false},
    {"Data/Common/sfx_rightanswer_00.fsb", 0.3f, 1250.0f, false}, // the options screen's effect sample
    {"Data/TeaserSpiel/mus_jin_00.fsb", 1.5f, 440.0f, false},
    // The quiz master's eight welcome lines of the character selection.
    {"Data/ModeratorAudio/com_all_310_00.fsb", 0.5f, 150.0f, false},
    {"Data/ModeratorAudio/com_all_310_01.fsb", 0.5f, 155.0f, false},
    {"Data/ModeratorAudio/com_all_310_02.fsb", 0.5f, 160.0f, false},
    {"Data/ModeratorAudio/com_all_310_03.fsb", 0.5f, 165.0f, false},
    {"Data/ModeratorAudio/com_all_310_04.fsb", 0.5f, 170.0f, false},
    {"Data/ModeratorAudio/com_all_310_05.fsb", 0.5f, 175.0f, false},
    {"Data/ModeratorAudio/com_all_310_06.fsb", 0.5f, 180.0f, false},
    {"Data/ModeratorAudio/com_all_310_07.fsb", 0.5f, 185.0f, false},
    {"Data/ModeratorAudio/com_all_401_00.fsb", 0.8f, 180.0f, false},
    {"Data/ModeratorAudio/com_all_401_01.fsb", 0.8f, 190.0f, false},
    {"Data/ModeratorAudio/com_all_401_02.fsb", 0.8f, 200.0f, false},
};

// One entry per line: positive signals | negative signals | probability | variations.
// Signals by number (the comment manager's table): 32 S_NUM_PLAYERS_2, 35 S_GAME_RIGHT_ANSWER,
// 36 S_GAME_WRONG_ANSWER, 41 S_STATE_TRY_RESULT, 44 S_STATE_TURN_RESULT, 47 S_STATE_ROUND_START,
// 48 S_STATE_ROUND_RESULT, 52 S_STATE_GAME_RESULT, 53 S_STATE_SHOW_RESULT, 58 S_STATE_TIME_UP,
// 61 S_STATE_CHARACTER_SELECTION, 62 S_STATE_GAME_INTRO, 65 S_GAME_RANK_FIRST, 105 S_SHOW_IS_WON,
// 170 S_WLW_20_SEC_NO_OK. Every variation is written as a bank. Each entry raises at least two
// signals except the few general comments that may follow one (com_all_045, 199 and 200).
const char* const VOICE_OVER = R"(
61 62 | -     | 100 | com_all_300_00 com_all_300_01 com_all_300_02
35 47 | 36    | 100 | com_all_035_00 com_all_035_01
36 47 | 35    | 60  | com_all_036_00 com_all_036_01 com_all_036_02 com_all_036_03
52 58 | 32    | 100 | com_all_052_00
52 58 32 | -  | 50  | com_all_053_00 com_all_053_01
48 65 | -     | 100 | com_all_048_00 com_all_048_01
53 105 | -    | 100 | com_all_105_00
41 170 | -    | 100 | com_all_170_00
44    | -     | 40  | com_all_045_00 com_all_045_01
62    | 61    | 30  | com_all_199_00 com_all_199_01
53    | 105   | 100 | com_all_200_00
)";

constexpr size_t HEADER_SIZE = 52;
constexpr size_t NAME_FIELD = 16;
constexpr unsigned int NUM_SIGNALS = 192;
constexpr size_t MAX_VARIATIONS = 20;

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

void SetSignals(const std::string& text, uint8_t* mask, int line)
{
    std::stringstream in(text);
    std::string word;
    while (in >> word)
    {
        if (word == "-")
            continue;
        const unsigned long n = std::stoul(word);
        if (n >= NUM_SIGNALS)
            throw std::runtime_error("VoiceOver line " + std::to_string(line) + ": signal " + word +
                                     " out of range");
        mask[n / 8] |= static_cast<uint8_t>(1u << (n % 8));
    }
}

// Returns the selection file and adds every variation's name to `names`.
std::vector<uint8_t> CompileVoiceOver(const char* source, std::vector<std::string>* names)
{
    std::vector<uint8_t> out;
    int lineNumber = 0;
    for (const std::string& line : Split(source, '\n'))
    {
        ++lineNumber;
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        const std::vector<std::string> fields = Split(line, '|');
        if (fields.size() != 4)
            throw std::runtime_error("VoiceOver line " + std::to_string(lineNumber) +
                                     ": four fields expected");
        uint8_t header[HEADER_SIZE] = {};
        SetSignals(fields[0], header, lineNumber);
        SetSignals(fields[1], header + 24, lineNumber);
        std::vector<std::string> variations;
        std::stringstream in(fields[3]);
        for (std::string name; in >> name;)
        {
            if (name.size() >= NAME_FIELD)
                throw std::runtime_error("VoiceOver line " + std::to_string(lineNumber) + ": name too long");
            variations.push_back(name);
        }
        if (variations.empty() || variations.size() > MAX_VARIATIONS)
            throw std::runtime_error("VoiceOver line " + std::to_string(lineNumber) + ": 1 to 20 variations");
        header[48] = static_cast<uint8_t>(variations.size());
        header[49] = static_cast<uint8_t>(std::stoul(fields[2]));
        out.insert(out.end(), header, header + HEADER_SIZE);
        for (const std::string& name : variations)
        {
            uint8_t field[NAME_FIELD] = {};
            std::memcpy(field, name.data(), name.size());
            out.insert(out.end(), field, field + NAME_FIELD);
            names->push_back(name);
        }
    }
    out.insert(out.end(), HEADER_SIZE, 0); // the terminating entry
    return out;
}

std::vector<uint8_t> Bank(float seconds, float tone, bool loop)
{
    const std::vector<u8> bank =
        AudioControlMakeBank({AudioControlMakeTone(AUDIO_RATE, seconds, tone, 12000, loop)});
    return std::vector<uint8_t>(bank.begin(), bank.end());
}

void WriteAudio(const std::string& discRoot)
{
    for (const BankSpec& b : BANKS)
        DiscBuilder::WriteBytes(discRoot + "/" + b.path, Bank(b.seconds, b.tone, b.loop));
    std::vector<std::string> names;
    DiscBuilder::WriteBytes(discRoot + "/Data/Common/VoiceOver.asm", CompileVoiceOver(VOICE_OVER, &names));
    float tone = 150.0f;
    for (const std::string& name : names)
    {
        DiscBuilder::WriteBytes(discRoot + "/Data/ModeratorAudio/" + name + ".fsb", Bank(0.6f, tone, false));
        tone += 5.0f;
    }
}
} // namespace

QRO_DISC_WRITER("Audio", WriteAudio);
