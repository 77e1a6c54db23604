// The true-or-false quiz played headless through the game program in the arena's test mode: a
// human pressing A (true) for every statement against a computer that is never wrong, and a
// human with two computers on the sample values.
#include "Game_KnowledgeRunSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace QroGameRun;

constexpr long RIGHT_GAME_FROM = PRELUDE_INTRO_FRAME + 60;
constexpr int RIGHT_ID = 2;

RunSpec RightSpec(int players, int difficulty)
{
    RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = " + std::to_string(RIGHT_ID)},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = 2"},
                   {"global_variables.ini", "OPTIONS_NUMPLAYERS = " + std::to_string(players)},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", "OPTIONS_DIFFICULTY = " + std::to_string(difficulty)}};
    return spec;
}

TEST(RightRunTest, AComputerNeverWrongWinsWhenTheHumanCollectsHisFourthCross)
{
    RunSpec spec = RightSpec(2, 0);
    spec.tuning.push_back({"minigames_easy.ini", "Right_AI_RightAnswerChance = 100"});
    spec.tuning.push_back({"minigames_easy.ini", "Right_AI_TimeToAnswer = 0.2"});
    spec.tuning.push_back({"minigames_easy.ini", "Right_ResultWaitTime = 0.2"});
    // A answers "true" and goes on after each result.
    spec.gameLines = EveryCycle(RIGHT_GAME_FROM, 14000, "");
    spec.arguments = "--frames 16000 --end-screen-frames 30";
    const GameRun run = RunGame(spec);
    EndScreen end;
    ASSERT_TRUE(ReadEndScreen(run, RIGHT_ID, end)) << run.output;
    EXPECT_EQ(1, end.winner);
    // The computer is never wrong: the game ends the moment the human has his fourth cross.
    const std::vector<std::string> crosses = EndScreenCrosses(run, RIGHT_ID);
    ASSERT_EQ(2u, crosses.size());
    EXPECT_EQ("4", crosses[0]);
    // None was ever shown for the computer ("-").
    EXPECT_TRUE(crosses[1] == "0" || crosses[1] == "-") << crosses[1];
}

TEST(RightRunTest, OnTheSampleValuesAHumanAndTwoComputersPlayToOnePlayerLeft)
{
    RunSpec spec = RightSpec(3, 1);
    spec.tuning.push_back({"minigames_normal.ini", "Right_ResultWaitTime = 0.2"});
    spec.gameLines = EveryCycle(RIGHT_GAME_FROM, 20000, "");
    spec.arguments = "--frames 22000 --end-screen-frames 30";
    const GameRun run = RunGame(spec);
    EndScreen end;
    ASSERT_TRUE(ReadEndScreen(run, RIGHT_ID, end)) << run.output;
    ASSERT_GE(end.winner, 0);
    // One player left: everyone else went out with four crosses.
    const std::vector<std::string> crosses = EndScreenCrosses(run, RIGHT_ID);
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
