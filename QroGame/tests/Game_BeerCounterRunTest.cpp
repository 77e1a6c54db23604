// The bar-counter slide played headless through the game program: a human pushing the mug onto
// the counter every turn against a computer that always pushes it off the end, and a human with
// two computers on the sample values.
#include "Game_RunGame.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

namespace
{
// Remote 1 from `from` for `frames` frames: button 1 (B) held with a swing giving a power of 0.5
// for a second and a half, let go, then A to confirm whatever popup is up.
std::string Slider(long from, long frames, long cycle = 240)
{
    std::ostringstream script;
    for (long start = from; start < from + frames; start += cycle)
    {
        script << start << " remote 1 buttons B\n" << start << " remote 1 accel 2.72 0 0\n";
        script << start + 90 << " remote 1 buttons none\n" << start + 120 << " remote 1 accel 0 1 0\n";
        script << start + 150 << " remote 1 buttons A\n" << start + 160 << " remote 1 buttons none\n";
    }
    return script.str();
}

TEST(BeerCounterRunTest, AHumanOnTheCounterBeatsAComputerThatAlwaysFallsOff)
{
    QroGameRun::RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = 13"},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = 2"},
                   {"global_variables.ini", "OPTIONS_NUMPLAYERS = 2"},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", "OPTIONS_DIFFICULTY = 0"},
                   {"minigames_easy.ini", "BeerCounter_CpuGoal = -1"},
                   {"minigames_easy.ini", "BeerCounter_CpuFall = 100"}};
    spec.gameLines = Slider(QroGameRun::PRELUDE_INTRO_FRAME + 60, 12000);
    spec.arguments = "--frames 14000 --end-screen-frames 30";
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
    QroGameRun::EndScreen end;
    ASSERT_TRUE(QroGameRun::ReadEndScreen(run, 13, end)) << run.output;
    const std::vector<std::string>& scores = end.scores;
    EXPECT_EQ(0, end.winner);
    ASSERT_EQ(2u, scores.size());
    EXPECT_TRUE(std::regex_match(scores[0], std::regex(R"(\d+ cm)"))) << scores[0];
    EXPECT_EQ("--- cm", scores[1]);
}

TEST(BeerCounterRunTest, OnTheSampleValuesAHumanAndTwoComputersPlayToASingleWinner)
{
    QroGameRun::RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = 13"},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = 2"},
                   {"global_variables.ini", "OPTIONS_NUMPLAYERS = 3"},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", "OPTIONS_DIFFICULTY = 1"}};
    spec.gameLines = Slider(QroGameRun::PRELUDE_INTRO_FRAME + 60, 20000);
    spec.arguments = "--frames 22000 --end-screen-frames 30";
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
    QroGameRun::EndScreen end;
    ASSERT_TRUE(QroGameRun::ReadEndScreen(run, 13, end)) << run.output;
    const std::vector<std::string>& scores = end.scores;
    ASSERT_GE(end.winner, 0);
    ASSERT_EQ(3u, scores.size());
    EXPECT_TRUE(std::regex_match(scores[end.winner], std::regex(R"(\d+ cm)")));
}
} // namespace
