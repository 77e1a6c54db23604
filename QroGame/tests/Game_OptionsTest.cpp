// Options: the constructed show and save record, the record's byte layout, round trip and
// refusal of short or out-of-range records, the show operations and the tuning handler.
#include "Game_Options.h"

#include "Sys_DebugControl.h"
#include "Sys_ExternalVariable.h"

#include "os/os_control.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
using Game::Options;

// Joins four bytes, most significant first, so the tests check the stored order whatever the
// host's own byte order is. The caller must keep offset + 3 inside the vector, since operator[]
// makes no check.
u32 ReadU32(const std::vector<u8>& bytes, size_t offset)
{
    // Each byte is widened to u32 before the shift. A plain u8 would promote to int, and 0xFF <<
    // 24 does not fit a signed 32-bit int.
    return (u32(bytes[offset]) << 24) | (u32(bytes[offset + 1]) << 16) | (u32(bytes[offset + 2]) << 8) |
           u32(bytes[offset + 3]);
}

// The inverse of ReadU32, used to damage one field of an otherwise good record. With value
// 0x3F800001 the shifts 24, 16, 8 and 0 store 3F 80 00 01.
void PutU32(std::vector<u8>& bytes, size_t offset, u32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<u8>(value >> (24 - 8 * i));
}

std::vector<u8> Written(const Options::SaveData& data)
{
    // The buffer starts as 0xEE rather than zero, so a field that Write leaves out reads as
    // 0xEEEEEEEE instead of passing for a stored 0.
    std::vector<u8> bytes(Options::SaveData::SIZE, 0xEE);
    data.Write(bytes.data());
    return bytes;
}

class OptionsTest : public ::testing::Test
{
protected:
    void SetUp() override { OSControlReset(); }
    // Declared before m_options, so it is constructed first and destroyed last: the recorder is in
    // place for the whole life of the options object.
    Sys::DebugControl::ScopedAssertionRecorder m_reports;
    Options m_options;
};

TEST_F(OptionsTest, AFreshStartHasTheDefaultsAndTheLockedItems)
{
    const Options::SaveData& data = m_options.GetSaveData();
    EXPECT_EQ(data.magic, 5u);
    EXPECT_EQ(data.money, 0u);
    EXPECT_EQ(data.jackpot, 500000u);
    EXPECT_EQ(data.flags, 0u);
    EXPECT_FLOAT_EQ(data.volumeGroups[Options::VG_MUSIC], 0.5f);
    EXPECT_FLOAT_EQ(data.volumeGroups[Options::VG_EFFECT], 0.9f);
    EXPECT_FLOAT_EQ(data.volumeGroups[Options::VG_AMBIENT], 0.8f);
    EXPECT_FLOAT_EQ(data.volumeGroups[Options::VG_VOICE], 1.0f);
    // The index is a position in the unlock table. Positions 9 and 14 start locked, and streaming
    // i into the check names the position that fails.
    for (unsigned int i = 0; i < Options::AVAILABLE_MINIGAMES; ++i)
        EXPECT_EQ(data.unlockData.miniGames[i] != 0, i != 9 && i != 14) << i;
    const std::set<unsigned int> lockedCharacters = {2, 4, 7};
    for (unsigned int i = 0; i <= 8; ++i)
        EXPECT_EQ(data.unlockData.characters[i] != 0, lockedCharacters.count(i) == 0) << i;
    EXPECT_NE(data.unlockData.difficulty[Game::D_EASY], 0);
    EXPECT_NE(data.unlockData.difficulty[Game::D_NORMAL], 0);
    EXPECT_EQ(data.unlockData.difficulty[Game::D_HARD], 0);

    EXPECT_EQ(m_options.GetNumPlayer(), 3u);
    EXPECT_EQ(m_options.GetControlMode(), Game::CM_MULTIPLE_CONTROLS);
    EXPECT_EQ(m_options.GetGameMode(), Game::GM_ARENA);
    EXPECT_EQ(m_options.GetDifficulty(), Game::D_EASY);
    EXPECT_FALSE(m_options.IsMiniGameTestMode());
    EXPECT_EQ(m_options.GetNumVictoryPoints(), 7u);
}

TEST_F(OptionsTest, TheRecordIsWrittenBigEndianAtItsOffsets)
{
    // The values have four different bytes where order matters: 0x01020304 must come out as 1, 2,
    // 3, 4, while a little-endian write would give 4, 3, 2, 1.
    Options::SaveData& data = m_options.GetSaveData();
    data.money = 0x01020304;
    data.partyGame.currentGame = 0x0A0B0C0D;
    data.partyGame.config.gameMode = Game::GM_PARTY;
    data.duellGame.gameOrder[28] = 20;
    data.unlockData.difficulty[2] = -1;
    const std::vector<u8> bytes = Written(data);
    EXPECT_EQ(ReadU32(bytes, 0), 5u);
    EXPECT_EQ(std::vector<u8>(bytes.begin() + 4, bytes.begin() + 8), (std::vector<u8>{1, 2, 3, 4}));
    EXPECT_EQ(ReadU32(bytes, 8), 500000u);
    EXPECT_EQ(ReadU32(bytes, 16), 0x3F000000u); // 0.5f, music
    EXPECT_EQ(ReadU32(bytes, 28), 0x3F800000u); // 1.0f, speech
    // The duel show starts at byte 32 and its order is an array of 32-bit words, so entry 28 lies
    // at 32 + 112 = 144.
    EXPECT_EQ(ReadU32(bytes, 32 + 28 * 4), 20u);
    // The party show starts at 336, which is 32 plus the 304 bytes of the duel show. Both shows
    // share one layout, so the same inner offsets serve for either.
    EXPECT_EQ(ReadU32(bytes, 336 + 276), 0x0A0B0C0Du);
    EXPECT_EQ(ReadU32(bytes, 336 + 300), 1u);
    EXPECT_EQ(ReadU32(bytes, 640), 1u);          // first minigame unlocked
    EXPECT_EQ(ReadU32(bytes, 640 + 84 + 8), 0u); // character 2 locked
    // The negative difficulty value is stored as a full 32-bit two's complement word, hence all
    // bits set.
    EXPECT_EQ(ReadU32(bytes, 776), 0xFFFFFFFFu);
}

TEST_F(OptionsTest, ASavedShowRoundTripsThroughTheRecord)
{
    m_options.SetGameMode(Game::GM_PARTY);
    // 0x1F0 sets bits 4 to 8. Mode and selection have to be in place before ResetGame, because the
    // draw depends on both.
    m_options.SetSelectedMiniGames(Sys::Bitfield<unsigned long>(0x1F0));
    m_options.ResetGame();
    m_options.SetMiniGameResult(0, 2);
    m_options.SetMiniGameResult(1, Options::NO_WINNER);
    // The show is left part way through: games 0 and 1 have results and game 2 is next. The points
    // and players also differ from the fresh 7 and 3, so values that were never restored would
    // show.
    m_options.SetCurrentMiniGame(2);
    m_options.SetVictoryPoints(5);
    m_options.SetNumPlayer(4);
    m_options.SetCandidate(3, Game::CharacterManager::CHARACTER_FEMALE_CANDIDATE2);
    m_options.SaveCurrentGame(Game::GM_PARTY, nullptr);
    EXPECT_EQ(m_options.GetSaveData().flags, Options::SaveData::FLAG_PARTY_SAVED);

    const std::vector<u8> bytes = Written(m_options.GetSaveData());
    Options restored;
    ASSERT_TRUE(restored.GetSaveData().Read(bytes.data(), bytes.size()));
    // Comparing the rewritten bytes covers every field that Write stores, including those the
    // getters below do not look at.
    EXPECT_EQ(Written(restored.GetSaveData()), bytes);

    // A fresh Options is in arena mode and HasSavedGame answers for the current mode, so party
    // mode must be chosen before the saved show can be found and loaded.
    restored.SetGameMode(Game::GM_PARTY);
    EXPECT_TRUE(restored.HasSavedGame());
    restored.LoadSavedGame();
    for (u32 k = 0; k < Options::NUM_ORDER_SLOTS; ++k)
        EXPECT_EQ(restored.GetMiniGameByOrder(k), m_options.GetMiniGameByOrder(k));
    EXPECT_EQ(restored.GetMiniGameResult(0), 2u);
    EXPECT_EQ(restored.GetMiniGameResult(1), Options::NO_WINNER);
    EXPECT_EQ(restored.GetCurrentMiniGame(), 2u);
    EXPECT_EQ(restored.GetNumVictoryPoints(), 5u);
    EXPECT_EQ(restored.GetNumPlayer(), 4u);
    EXPECT_EQ(restored.GetCandidate(3), Game::CharacterManager::CHARACTER_FEMALE_CANDIDATE2);
}

TEST_F(OptionsTest, ShortRecordsAreRefusedAtEveryFieldAndLeaveTheRecordAlone)
{
    const std::vector<u8> bytes = Written(m_options.GetSaveData());
    Options target;
    // 77 is a marker. The source record holds money 0, so a Read that copied fields before finding
    // the record too short would overwrite it.
    target.GetSaveData().money = 77;
    // Fields are four bytes wide, so a record cut at a multiple of four lacks exactly the field
    // starting there. With size 12 the magic, money and jackpot are present and the error must
    // name byte 12, the flags.
    for (size_t size = 0; size < Options::SaveData::SIZE; size += 4)
    {
        std::string error;
        EXPECT_FALSE(target.GetSaveData().Read(bytes.data(), size, &error)) << size;
        EXPECT_NE(error.find("at byte " + std::to_string(size)), std::string::npos) << error;
    }
    // One byte short leaves the last field partly present, which must fail just like a field that
    // is missing altogether. The null pointer is refused even though the stated size is right.
    EXPECT_FALSE(target.GetSaveData().Read(bytes.data(), Options::SaveData::SIZE - 1));
    EXPECT_FALSE(target.GetSaveData().Read(nullptr, Options::SaveData::SIZE));
    EXPECT_EQ(target.GetSaveData().money, 77u);
}

// A saved show's fields are checked when its flag is set; the unsaved show is never read.
struct BadField
{
    // Text that the error message must contain. The offset is counted from the start of the whole
    // record, and the value is the raw 32-bit word, so volumes are given as float bit patterns.
    const char* name;
    size_t offset;
    u32 value;
};

class OptionsBadRecordTest : public OptionsTest, public ::testing::WithParamInterface<BadField>
{
};

TEST_P(OptionsBadRecordTest, IsRefusedWithTheFieldNamed)
{
    // Saving the duel show sets its flag. Without it the duel fields would go unchecked, and the
    // cases at offsets from 32 on would be accepted.
    m_options.SaveCurrentGame(Game::GM_DUELL, nullptr);
    std::vector<u8> bytes = Written(m_options.GetSaveData());
    PutU32(bytes, GetParam().offset, GetParam().value);
    std::string error;
    Options target;
    EXPECT_FALSE(target.GetSaveData().Read(bytes.data(), bytes.size(), &error));
    EXPECT_NE(error.find(GetParam().name), std::string::npos) << error;
    EXPECT_NE(error.find("at byte " + std::to_string(GetParam().offset)), std::string::npos) << error;
    // The bytes carry the duel flag, so flags still at 0 show that nothing was copied, even when
    // the bad field comes long after the flags.
    EXPECT_EQ(target.GetSaveData().flags, 0u);
}

// Most cases sit just past a limit: 0x3F800001 is the next float above 1.0, and players 0 and 5
// bracket the range 1 to 4. 0x7FC00000 is a NaN, which ordinary comparisons with the limits would
// not catch. In a show the order takes 29 words, so the winners start at 116 and the candidates at
// 232; adding 12 reaches the fourth candidate.
INSTANTIATE_TEST_SUITE_P(
    Fields, OptionsBadRecordTest,
    ::testing::Values(BadField{"magic", 0, 4}, BadField{"flags", 12, 4},
                      BadField{"volumeGroups", 20, 0x3F800001}, BadField{"volumeGroups", 24, 0x7FC00000},
                      BadField{"gameOrder", 32 + 4, 21}, BadField{"gameWinners", 32 + 116, 4},
                      BadField{"candidates", 32 + 232 + 12, 11}, BadField{"currentGame", 32 + 276, 30},
                      BadField{"config.controlMode", 32 + 284, 2}, BadField{"config.playerMode", 32 + 288, 2},
                      BadField{"config.difficulty", 32 + 292, 3}, BadField{"config.numPlayers", 32 + 296, 0},
                      BadField{"config.numPlayers", 32 + 296, 5}, BadField{"config.gameMode", 32 + 300, 3}));

TEST_F(OptionsTest, AnUnsavedShowIsNotChecked)
{
    std::vector<u8> bytes = Written(m_options.GetSaveData());
    PutU32(bytes, 336 + 4, 999); // party order, party not saved
    EXPECT_TRUE(m_options.GetSaveData().Read(bytes.data(), bytes.size()));
}

TEST_F(OptionsTest, SavedGamesCountOnlyInTheirOwnMode)
{
    m_options.SaveCurrentGame(Game::GM_PARTY, nullptr);
    m_options.SaveCurrentGame(Game::GM_DUELL, nullptr);
    // The two saved flags are separate bits, so saving the duel keeps the party's bit and together
    // they give 3. Arena mode has no saved show even then.
    EXPECT_EQ(m_options.GetSaveData().flags, 3u);
    m_options.SetGameMode(Game::GM_ARENA);
    EXPECT_FALSE(m_options.HasSavedGame());
    m_options.SetGameMode(Game::GM_DUELL);
    EXPECT_TRUE(m_options.HasSavedGame());
}

TEST_F(OptionsTest, AShowDrawsOnlyAmongTheSelectedMiniGames)
{
    // These bits are table positions, not MiniGames identifiers: position 20 may be selected here,
    // while identifier 20 must not be drawn below.
    const unsigned long selected = (1ul << 0) | (1ul << 3) | (1ul << 9) | (1ul << 14) | (1ul << 20);
    m_options.SetSelectedMiniGames(Sys::Bitfield<unsigned long>(selected));
    m_options.SetGameMode(Game::GM_PARTY);
    m_options.ResetGame();
    const std::set<Options::MiniGames> allowed = {Options::MINIGAME_TML, Options::MINIGAME_FLAGS,
                                                  Options::MINIGAME_MOREORLESS, Options::MINIGAME_SAWING,
                                                  Options::MINIGAME_CURLING};
    for (u32 k = 0; k < Options::NUM_ORDER_SLOTS; ++k)
        EXPECT_EQ(allowed.count(m_options.GetMiniGameByOrder(k)), 1u) << k;

    m_options.SetGameMode(Game::GM_DUELL);
    m_options.ResetGame();
    std::set<Options::MiniGames> drawn;
    for (u32 k = 0; k < Options::NUM_ORDER_SLOTS; ++k)
    {
        const Options::MiniGames id = m_options.GetMiniGameByOrder(k);
        EXPECT_TRUE(id != 5 && id != 20 && id != Options::MINIGAME_NONE) << id;
        drawn.insert(id);
    }
    // The five-game selection is still set, yet the duel draws 21 different games across its
    // slots, so the selection does not limit this mode.
    EXPECT_EQ(drawn.size(), 21u);
}

TEST_F(OptionsTest, OutOfRangePositionsAreRefused)
{
    // NUM_ORDER_SLOTS is the first index past the end. The getters answer with their "none" values
    // and the setter drops the result; each of the three calls makes one report where reports are
    // enabled.
    EXPECT_EQ(m_options.GetMiniGameByOrder(Options::NUM_ORDER_SLOTS), Options::MINIGAME_NONE);
    EXPECT_EQ(m_options.GetMiniGameResult(Options::NUM_ORDER_SLOTS), Options::NO_WINNER);
    m_options.SetMiniGameResult(Options::NUM_ORDER_SLOTS, 1);
    if (Sys::DebugControl::kReportsEnabled)
    {
        EXPECT_EQ(m_reports.Count(), 3u);
    }
}

TEST_F(OptionsTest, DefaultVolumeTunablesReachTheRecordAndTheJackpotStaysLive)
{
    Options::ms_defaultVolumeSpeech.SetValue("0.25");
    // The handler returns 1 for a volume default, which it copies into the record, and 0 for the
    // jackpot, which GetJackpot reads from the tunable while the record keeps its 500000.
    EXPECT_EQ(m_options.OnExternalVariablesChanged(&Options::ms_defaultVolumeSpeech), 1);
    EXPECT_FLOAT_EQ(m_options.GetSaveData().volumeGroups[Options::VG_VOICE], 0.25f);
    Options::ms_jackpot.SetValue("1234");
    EXPECT_EQ(m_options.OnExternalVariablesChanged(&Options::ms_jackpot), 0);
    EXPECT_EQ(m_options.GetJackpot(), 1234u);
    EXPECT_EQ(m_options.GetSaveData().jackpot, 500000u);
    // These tunables are static and outlive the fixture, so later tests would start from the
    // changed values. The checks above are EXPECT, not ASSERT, so a failure still reaches this
    // reset.
    Options::ms_defaultVolumeSpeech.SetValue("1.0");
    Options::ms_jackpot.SetValue("500000");
}
} // namespace

namespace
{
// A tuning file may set any text (an empty value reads as 0): the options answer within their
// ranges, and the save record written after it reads back.
struct TunedValue
{
    const char* name;
    const char* text;
    // Turns the tuned setting into a float, so one table can hold counts, enumerations and
    // volumes. The integers involved are small enough to be exact.
    std::function<float(const Options&)> read;
    float expected;
};

class OptionsTuningTest : public OptionsTest, public ::testing::WithParamInterface<TunedValue>
{
};

TEST_P(OptionsTuningTest, StaysInRangeAndTheRecordReadsBack)
{
    const TunedValue& c = GetParam();
    Sys::ExternalVariableBase* variable = Sys::ExternalVariableBase::GetByName(c.name);
    ASSERT_NE(variable, nullptr);
    variable->SetValue(c.text);
    m_options.OnExternalVariablesChanged(variable);
    EXPECT_FLOAT_EQ(c.read(m_options), c.expected);

    // Both shows are saved so that both flags are set. Read checks only flagged shows, so an
    // out-of-range setting would otherwise slip through unnoticed.
    m_options.SaveCurrentGame(Game::GM_DUELL, nullptr);
    m_options.SaveCurrentGame(Game::GM_PARTY, nullptr);
    const std::vector<u8> bytes = Written(m_options.GetSaveData());
    Options target;
    std::string error;
    EXPECT_TRUE(target.GetSaveData().Read(bytes.data(), bytes.size(), &error)) << error;

    // The volume defaults are shared by every Options: put them back.
    Options::ms_defaultVolumeSpeech.SetValue("1.0");
    Options::ms_defaultVolumeMusicJingles.SetValue("0.5");
}

float Players(const Options& o)
{
    return float(o.GetNumPlayer());
}
float Control(const Options& o)
{
    return float(o.GetControlMode());
}
float PlayerMode(const Options& o)
{
    return float(o.GetPlayerMode());
}
float Difficulty(const Options& o)
{
    return float(o.GetDifficulty());
}
float GameMode(const Options& o)
{
    return float(o.GetGameMode());
}
// Reads the record itself, so the case passes only if the change handler has stored the limited
// volume there.
float Voice(const Options& o)
{
    return o.GetSaveData().volumeGroups[Options::VG_VOICE];
}
float Music(const Options& o)
{
    return o.GetSaveData().volumeGroups[Options::VG_MUSIC];
}

// Numbers outside a range go to its nearer end. 3000000000 must give 2: wrapped into a signed
// 32-bit int it would be negative and end at 0, so the limit has to apply before narrowing. For
// "nan" the expected 1.0 is both the speech default and the upper end.
INSTANTIATE_TEST_SUITE_P(Values, OptionsTuningTest,
                         ::testing::Values(TunedValue{"OPTIONS_NUMPLAYERS", "", Players, 1},
                                           TunedValue{"OPTIONS_NUMPLAYERS", "x", Players, 1},
                                           TunedValue{"OPTIONS_NUMPLAYERS", "0", Players, 1},
                                           TunedValue{"OPTIONS_NUMPLAYERS", "9", Players, 4},
                                           TunedValue{"OPTIONS_NUMPLAYERS", "-5", Players, 1},
                                           TunedValue{"OPTIONS_CONTROLMODE", "7", Control, 1},
                                           TunedValue{"OPTIONS_CONTROLMODE", "-1", Control, 0},
                                           TunedValue{"OPTIONS_PLAYERMODE", "5", PlayerMode, 1},
                                           TunedValue{"OPTIONS_DIFFICULTY", "99", Difficulty, 2},
                                           TunedValue{"OPTIONS_GAMEMODE", "-3", GameMode, 0},
                                           TunedValue{"OPTIONS_GAMEMODE", "3000000000", GameMode, 2},
                                           TunedValue{"OPTIONS_DefaultVolumeSpeech", "1.5", Voice, 1.0f},
                                           TunedValue{"OPTIONS_DefaultVolumeSpeech", "-2", Voice, 0.0f},
                                           TunedValue{"OPTIONS_DefaultVolumeSpeech", "nan", Voice, 1.0f},
                                           TunedValue{"OPTIONS_DefaultVolumeMusicJingles", "1e30", Music,
                                                      1.0f}));

// The test mode's game from a tuning file: a number that is no identifier is refused by name
// before it becomes one, and the host then finds no game under MINIGAME_NONE.
TEST_F(OptionsTest, ATestModeGameThatIsNoIdentifierIsRefusedNamingTheTunable)
{
    Sys::ExternalVariableBase* variable = Sys::ExternalVariableBase::GetByName("OPTIONS_MINIGAME");
    ASSERT_NE(variable, nullptr);
    for (const char* text : {"99", "-1", "1000"})
    {
        variable->SetValue(text);
        // Only the GetMiniGameID call is captured, since the refusal is printed while the
        // identifier is being read. Each capture must be ended before the next pass starts
        // another.
        testing::internal::CaptureStdout();
        EXPECT_EQ(m_options.GetMiniGameID(), unsigned(Options::MINIGAME_NONE)) << text;
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find(std::string("tuned value OPTIONS_MINIGAME: ") + text + " is outside 0 to 31; refused"),
                  std::string::npos)
            << output;
        // A refused number still counts as test mode being on; only the identifier falls back to
        // MINIGAME_NONE.
        EXPECT_TRUE(m_options.IsMiniGameTestMode());
    }
    // Both ends of the range, 0 and 31, are accepted and returned unchanged.
    for (const char* text : {"17", "31", "0"})
    {
        variable->SetValue(text);
        EXPECT_EQ(m_options.GetMiniGameID(), unsigned(std::atoi(text)));
    }
}

// An unsaved show is not checked, but its values are cast into the enumerations only when they
// are values of them.
TEST_F(OptionsTest, AnUnsavedShowsSettingsOutOfRangeReadAsTheFirstValues)
{
    // No show has been saved, so the flags are 0 and Read accepts the record. Unlike tuning, where
    // difficulty 99 goes to the last value 2, a stored 9 here falls back to the first, D_EASY.
    std::vector<u8> bytes = Written(m_options.GetSaveData());
    const size_t party = 336;
    PutU32(bytes, party + 284, 9);  // control mode
    PutU32(bytes, party + 288, 9);  // player mode
    PutU32(bytes, party + 292, 9);  // difficulty
    PutU32(bytes, party + 300, 99); // game mode
    Options target;
    ASSERT_TRUE(target.GetSaveData().Read(bytes.data(), bytes.size()));
    const Game::MiniGameConfig& config = target.GetSaveData().partyGame.config;
    EXPECT_EQ(config.controlMode, Game::CM_SINGLE_CONTROL);
    EXPECT_EQ(config.playerMode, Game::PM_SINGLEPLAYER);
    EXPECT_EQ(config.difficulty, Game::D_EASY);
    EXPECT_EQ(config.gameMode, Game::GM_DUELL);
}
} // namespace
