// The minigolf played headless through the game program: a human alone striking every ball with
// a good swing, on a green where every resting place scores ten, and a human with two computers on
// the sample values.
#include "Game_RunGame.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

namespace
{
// Remote 1 from `from` for `frames` frames: A (the stroke button) held with a sideways swing
// giving a power of 0.5, let go after 40 frames; once every `cycle` frames. A also confirms the
// popups between turns.
std::string Putter(long from, long frames, long cycle = 300)
{
    std::ostringstream script;
    for (long start = from; start < from + frames; start += cycle)
    {
        script << start << " remote 1 buttons A\n" << start << " remote 1 accel 2.72 0 0\n";
        script << start + 40 << " remote 1 buttons none\n" << start + 60 << " remote 1 accel 0 1 0\n";
    }
    return script.str();
}

TEST(MiniGolfRunTest, AHumanAloneScoresTenWithEveryBall)
{
    QroGameRun::RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = 14"},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = 2"},
                   {"global_variables.ini", "OPTIONS_NUMPLAYERS = 1"},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", "OPTIONS_DIFFICULTY = 0"},
                   {"minigames_easy.ini", "MiniGolf_DistanceScore10 = 3000"}};
    spec.gameLines = Putter(QroGameRun::PRELUDE_INTRO_FRAME + 60, 9000);
    spec.arguments = "--frames 11000 --end-screen-frames 30";
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
    QroGameRun::EndScreen end;
    ASSERT_TRUE(QroGameRun::ReadEndScreen(run, 14, end)) << run.output;
    const std::vector<std::string>& scores = end.scores;
    EXPECT_EQ(0, end.winner);
    EXPECT_EQ(std::vector<std::string>{"90"}, scores);
}

TEST(MiniGolfRunTest, OnTheSampleValuesAHumanAndTwoComputersPlayToASingleWinner)
{
    QroGameRun::RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = 14"},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = 2"},
                   {"global_variables.ini", "OPTIONS_NUMPLAYERS = 3"},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", "OPTIONS_DIFFICULTY = 1"}};
    spec.gameLines = Putter(QroGameRun::PRELUDE_INTRO_FRAME + 60, 30000);
    spec.arguments = "--frames 32000 --end-screen-frames 30";
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
    QroGameRun::EndScreen end;
    ASSERT_TRUE(QroGameRun::ReadEndScreen(run, 14, end)) << run.output;
    const std::vector<std::string>& scores = end.scores;
    ASSERT_GE(end.winner, 0);
    EXPECT_EQ(3u, scores.size());
}
} // namespace
