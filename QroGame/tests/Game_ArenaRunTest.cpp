// The arena through the game program: every game the arena list offers, each in a run of its
// own from the boot through the main menu and the list, played by the busy contestant to its end
// screen and back to the list.
#include "Game_RunGame.h"

#include "Contestant.h"
#include "Game_MiniGame.h"
#include "Game_Options.h"
#include "Game_WiiSaveGame.h"

#include "nand/nand_control.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The contestant takes the remote once the character stands and the game is chosen.
constexpr long ARENA_CONTESTANT_FROM = 2400;
constexpr long ARENA_FRAME_LIMIT = 60000;
// Frames after the end screen for the standings and the way back to the list.
constexpr long ARENA_BACK_FRAMES = 900;

// Waits that decide nothing, shortened, and computers that answer right whenever they answer,
// so a game ends soon whatever the contestant does (the easy file: one player is easy).
const std::vector<std::string>& ArenaTuning()
{
    static const std::vector<std::string> lines = {
        "MiniGame_PopupLifetime = 0.5",
        "Tml_AI_CorrectSelectionChance = 1",
        "Right_AI_RightAnswerChance = 100",
        "WhatsThat_AI_CorrectSelectionChance = 1",
        "Flags_AI_CorrectSelectionChance = 1",
        "Impressions_AI_CorrectSelectionChance = 1",
        "Term_AI_CorrectSelectionChance = 1",
        "MoreOrLess_AI_RightAnswerChance = 100",
        "Arithmetic_AI_ForceCorrectChance = 100",
        "Arithmetic_AI_CrazyAnswerChance = 0",
        "Letters_AI_ForceCorrectChance = 100",
        "Letters_AI_CrazyAnswerChance = 0",
        // The picture of the memory quiz shown shorter, its computer quicker to buzz.
        "Impressions_ImpressionTime = 3",
        "Impressions_AI_MinBuzzTime = 0.5",
        "Impressions_AI_MaxBuzzTime = 1",
        // The time trials' turns: a quick player answers many questions in one.
        "Arithmetic_Arena_TurnTime = 20",
        "Letters_Arena_TurnTime = 20",
    };
    return lines;
}

// A save file with every game unlocked, so the list offers them all.
void ArenaUnlockedSave(const std::string& nand)
{
    Game::Options options;
    Game::Options::SaveData& save = options.GetSaveData();
    for (s32& unlocked : save.unlockData.miniGames)
        unlocked = 1;
    std::vector<u8> file(Game::WiiSaveGame::SAVE_FILE_SIZE);
    Game::WiiSaveGame::MakeSaveFile(save, file.data());
    const std::string home = nand + NANDControlHomeDir();
    ASSERT_EQ(0, std::system(("mkdir -p '" + home + "'").c_str()));
    std::ofstream(home + "/savegame.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

// From the boot to the arena list with game `id` chosen, and a character clicked with the
// pointer on the middle of the row and confirmed.
std::string ArenaRoadWithCharacter(unsigned long id)
{
    std::ostringstream script;
    script << QroGameRun::ArenaRoad(id);
    for (long t = 1300; t + 10 < ARENA_CONTESTANT_FROM; t += 40)
        script << t << " remote 1 buttons A\n"
               << t + 3 << " remote 1 buttons none\n"
               << t + 10 << " tap GUI_Spielcharacter_waehlen.gfx WeiterSelected\n";
    return script.str();
}

std::string ArenaHostLines(const QroGameRun::GameRun& run)
{
    std::string lines;
    for (const std::string& line : run.hostLines)
        lines += line + "\n";
    return lines;
}

double ArenaPeak(const std::string& output, const char* heap)
{
    std::smatch m;
    const std::regex peak(std::string(heap) + " ([0-9.]+) of");
    return std::regex_search(output, m, peak) ? std::stod(m[1]) : -1.0;
}

// The end screen's winner against its scores: at least as many points as anyone where points
// count (a sudden death's decider may show points capped at the target), the fewest crosses
// where crosses count; no winner only where the best points are level.
void ArenaExpectWinnerConsistentWithScores(const QroGameRun::GameRun& run, int id)
{
    QroGameRun::EndScreen end;
    ASSERT_TRUE(QroGameRun::ReadEndScreen(run, id, end)) << ArenaHostLines(run);
    std::string line;
    for (const std::string& text : run.hostLines)
    {
        if (text.find("minigame " + std::to_string(id) + " end screen") != std::string::npos)
            line = text;
    }
    static const std::regex player(
        R"re(player \d+: score ("[^"]*"|-), points (-?[0-9]+|-), crosses ([0-9]+|-))re");
    std::vector<std::string> scores;
    std::vector<long> points, crosses; // -1: not shown
    for (std::sregex_iterator it(line.begin(), line.end(), player), last; it != last; ++it)
    {
        scores.push_back((*it)[1]);
        points.push_back((*it)[2] == "-" ? -1 : std::stol((*it)[2]));
        crosses.push_back((*it)[3] == "-" ? -1 : std::stol((*it)[3]));
    }
    ASSERT_GE(scores.size(), 1u) << line;
    ASSERT_GE(end.winner, -1) << line;
    ASSERT_LT(end.winner, static_cast<int>(scores.size())) << line;
    const size_t players = scores.size();
    if (end.winner < 0)
    {
        // Nobody won: the best points are shared.
        long best = -1;
        int atBest = 0;
        for (long p : points)
        {
            if (p > best)
                best = p, atBest = 1;
            else if (p == best)
                ++atBest;
        }
        EXPECT_TRUE(best < 0 || atBest > 1) << line;
        return;
    }
    const size_t w = static_cast<size_t>(end.winner);
    for (size_t i = 0; i < players; ++i)
    {
        if (i == w)
            continue;
        if (points[w] >= 0 && points[i] >= 0)
        {
            EXPECT_GE(points[w], points[i]) << line;
        }
        if (crosses[w] >= 0 && crosses[i] >= 0)
        {
            EXPECT_LE(crosses[w], crosses[i]) << line;
        }
    }
}

// The frame of the last "[host]" line with `what`, or -1.
long ArenaLastFrameOf(const QroGameRun::GameRun& run, const std::string& what)
{
    long frame = -1;
    for (const std::string& line : run.hostLines)
    {
        if (line.find(what) != std::string::npos)
            frame = std::strtol(line.c_str() + 13, nullptr, 10);
    }
    return frame;
}
} // namespace

// One run per place of the list: a place whose game is not registered yet is skipped.
class ArenaRunTest : public ::testing::TestWithParam<unsigned int>
{
};

TEST_P(ArenaRunTest, TheGameChosenFromTheListPlaysToItsEndScreenAndBackToTheList)
{
    const Game::Options::MiniGames id = Game::Options::GetAvailableMiniGame(GetParam());
    if (!Game::MiniGame::Descriptor::GetByID(id))
        GTEST_SKIP() << "minigame " << id << " is not registered";
    QroGameRun::RunSpec spec;
    spec.prelude = false;
    spec.changeNand = ArenaUnlockedSave;
    for (const std::string& line : ArenaTuning())
        spec.tuning.push_back({"minigames_easy.ini", line});
    QroContestant::Spec contestant;
    contestant.seed = 43 + static_cast<unsigned long long>(id);
    contestant.firstFrame = ARENA_CONTESTANT_FROM;
    contestant.lastFrame = ARENA_FRAME_LIMIT;
    std::string contestantLines = QroContestant::Script(contestant);
    contestantLines.erase(0, contestantLines.find('\n') + 1); // the remote is connected already
    spec.gameLines = ArenaRoadWithCharacter(static_cast<unsigned long>(id)) + contestantLines;
    spec.arguments = "--frames " + std::to_string(ARENA_FRAME_LIMIT) + " --end-screen-frames " +
                     std::to_string(ARENA_BACK_FRAMES);
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);

    ArenaExpectWinnerConsistentWithScores(run, static_cast<int>(id));
    // Back in the list after the end screen.
    EXPECT_GT(ArenaLastFrameOf(run, "studio: state 10"), QroGameRun::FrameOf(run, "end screen"))
        << ArenaHostLines(run);
    EXPECT_EQ(std::string::npos, run.output.find("*** FATAL ***")) << ArenaHostLines(run);
    EXPECT_EQ(std::string::npos, run.output.find("\nCallstack")) << ArenaHostLines(run);
    const double mem1 = ArenaPeak(run.output, "MEM1");
    const double mem2 = ArenaPeak(run.output, "MEM2");
    EXPECT_GE(mem1, 0.0) << ArenaHostLines(run);
    EXPECT_LE(mem1, 24.0);
    EXPECT_GE(mem2, 0.0);
    EXPECT_LE(mem2, 64.0);
}

INSTANTIATE_TEST_SUITE_P(List, ArenaRunTest,
                         ::testing::Range(0u, static_cast<unsigned int>(Game::Options::AVAILABLE_MINIGAMES)),
                         [](const ::testing::TestParamInfo<unsigned int>& info) {
                             return "Minigame" +
                                    std::to_string(Game::Options::GetAvailableMiniGame(info.param));
                         });
