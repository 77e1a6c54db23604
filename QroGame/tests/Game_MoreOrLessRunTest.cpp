// The more-or-less quiz played headless through the game program in the arena's test mode, its
// presentations driven by the sample movie's reports: a human pressing A for every question
// against a computer that is never wrong, and a human with two computers on the sample values.
#include "Game_KnowledgeRunSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace QroGameRun;

constexpr long MOREORLESS_GAME_FROM = PRELUDE_INTRO_FRAME + 60;
constexpr int MOREORLESS_ID = 11;

RunSpec MoreOrLessSpec(int players, int difficulty)
{
    RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = " + std::to_string(MOREORLESS_ID)},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = 2"},
                   {"global_variables.ini", "OPTIONS_NUMPLAYERS = " + std::to_string(players)},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", "OPTIONS_DIFFICULTY = " + std::to_string(difficulty)}};
    return spec;
}

// How often the game called `call` on its movie.
int MoreOrLessCalls(const GameRun& run, const std::string& call)
{
    int n = 0;
    for (size_t at = run.movieLog.find("-> " + call); at != std::string::npos;
         at = run.movieLog.find("-> " + call, at + 1))
        ++n;
    return n;
}

TEST(MoreOrLessRunTest, AComputerNeverWrongWinsWhenTheHumanCollectsHisFourthCross)
{
    RunSpec spec = MoreOrLessSpec(2, 0);
    spec.tuning.push_back({"minigames_easy.ini", "MoreOrLess_AI_RightAnswerChance = 100"});
    spec.tuning.push_back({"minigames_easy.ini", "MoreOrLess_AI_MinAnswerTime = 0.1"});
    spec.tuning.push_back({"minigames_easy.ini", "MoreOrLess_AI_MaxAnswerTime = 0.2"});
    spec.tuning.push_back({"minigames_easy.ini", "MoreOrLess_ResultWaitTime = 0.2"});
    spec.gameLines = EveryCycle(MOREORLESS_GAME_FROM, 22000, "");
    spec.arguments = "--frames 24000 --end-screen-frames 30";
    const GameRun run = RunGame(spec);
    EndScreen end;
    ASSERT_TRUE(ReadEndScreen(run, MOREORLESS_ID, end)) << run.output;
    EXPECT_EQ(1, end.winner);
    // The computer is never wrong: the game ends the moment the human has his fourth cross.
    const std::vector<std::string> crosses = EndScreenCrosses(run, MOREORLESS_ID);
    ASSERT_EQ(2u, crosses.size());
    EXPECT_EQ("4", crosses[0]);
    // None was ever shown for the computer ("-").
    EXPECT_TRUE(crosses[1] == "0" || crosses[1] == "-") << crosses[1];
    // Each round opened and closed the box twice, on the movie's reports.
    const int boxes = MoreOrLessCalls(run, "GUI_Mehroderweniger.gfx _root.showQuizBox(true)");
    EXPECT_GE(boxes, 8);
    EXPECT_EQ(boxes, MoreOrLessCalls(run, "GUI_Mehroderweniger.gfx _root.showQuizBox(false)"));
}

TEST(MoreOrLessRunTest, OnTheSampleValuesAHumanAndTwoComputersPlayToOnePlayerLeft)
{
    RunSpec spec = MoreOrLessSpec(3, 1);
    spec.tuning.push_back({"minigames_normal.ini", "MoreOrLess_ResultWaitTime = 0.2"});
    spec.gameLines = EveryCycle(MOREORLESS_GAME_FROM, 30000, "");
    spec.arguments = "--frames 32000 --end-screen-frames 30";
    const GameRun run = RunGame(spec);
    EndScreen end;
    ASSERT_TRUE(ReadEndScreen(run, MOREORLESS_ID, end)) << run.output;
    ASSERT_GE(end.winner, 0);
    // One player left: everyone else went out with four crosses.
    const std::vector<std::string> crosses = EndScreenCrosses(run, MOREORLESS_ID);
    ASSERT_EQ(3u, crosses.size());
    for (int i = 0; i < 3; ++i)
    {
        if (i != end.winner)
        {
            EXPECT_EQ("4", crosses[i]) << "player " << i;
        }
    }
}
} // namespace
