// The plunger throw played headless through the game program: a human alone whose every throw
// sticks in the ten-point band, and a human with two computers on the sample values.
#include "Game_RunGame.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

namespace
{
// Remote 1 from `from` for `frames` frames: A held with a swing giving a power of 0.5 (the middle
// of every target's interval), let go after 40 frames; once every `cycle` frames. A also
// confirms the popups between turns.
std::string Thrower(long from, long frames, long cycle = 300)
{
    std::ostringstream script;
    for (long start = from; start < from + frames; start += cycle)
    {
        script << start << " remote 1 buttons A\n" << start << " remote 1 accel 2.72 0 0\n";
        script << start + 40 << " remote 1 buttons none\n" << start + 60 << " remote 1 accel 0 1 0\n";
    }
    return script.str();
}

TEST(PlumberRunTest, AHumanAloneSticksEveryThrowInTheTenPointBand)
{
    QroGameRun::RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = 21"},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = 2"},
                   {"global_variables.ini", "OPTIONS_NUMPLAYERS = 1"},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", "OPTIONS_DIFFICULTY = 0"},
                   // The game reads its interval strings when it is made, before the difficulty's
                   // file is applied: the program's own tuning file sets them.
                   {"global_variables.ini", "GAME_PLUMBER_ROTATION_INTERVALLS = 0, 1, 0, 1, 0, 1"},
                   {"minigames_easy.ini", "GAME_PLUMBER_MOVESPEED = 3000"},
                   // Without the meter's dead band the power follows the swing to its level
                   // whatever the last throw left, so every throw is the same.
                   {"minigames_easy.ini", "Plumber_InputShakeThreshold = 0"}};
    spec.gameLines = Thrower(QroGameRun::PRELUDE_INTRO_FRAME + 60, 9000);
    spec.arguments = "--frames 11000 --end-screen-frames 30";
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
    QroGameRun::EndScreen end;
    ASSERT_TRUE(QroGameRun::ReadEndScreen(run, 21, end)) << run.output;
    const std::vector<std::string>& scores = end.scores;
    EXPECT_EQ(0, end.winner);
    // On failure, the throws' points as the display showed them.
    std::string shown;
    std::istringstream log(run.movieLog);
    for (std::string line; std::getline(log, line);)
    {
        if (line.find("_root.setScore") != std::string::npos || line.find("_root.hidePlunger") != std::string::npos)
            shown += line + "\n";
    }
    EXPECT_EQ(std::vector<std::string>{"90"}, scores) << shown;
}

TEST(PlumberRunTest, OnTheSampleValuesAHumanAndTwoComputersPlayToASingleWinner)
{
    QroGameRun::RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = 21"},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = 2"},
                   {"global_variables.ini", "OPTIONS_NUMPLAYERS = 3"},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", "OPTIONS_DIFFICULTY = 1"}};
    spec.gameLines = Thrower(QroGameRun::PRELUDE_INTRO_FRAME + 60, 24000);
    spec.arguments = "--frames 26000 --end-screen-frames 30";
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
    QroGameRun::EndScreen end;
    ASSERT_TRUE(QroGameRun::ReadEndScreen(run, 21, end)) << run.output;
    const std::vector<std::string>& scores = end.scores;
    ASSERT_GE(end.winner, 0);
    EXPECT_EQ(3u, scores.size());
}
} // namespace
