// The slot-car race played headless through the game program, really parallel (a human and the
// computer): the human's remote held level, and a human at half tilt against two computers on
// the sample values, the first car home winning.
#include "Game_RunGame.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int SLOTCAR_ID = 18;

// Remote 1 from `from`: tilted forward by `tilt`, a share of full deflection (the script gives g,
// of which the remote reads up to 3.4), A pressed every `cycle` frames (it confirms the popups).
std::string SlotCarDriver(long from, long frames, float tilt, long cycle = 120)
{
    std::ostringstream script;
    script << from << " remote 1 accel 0 " << 3.4f * tilt << " 0\n";
    for (long start = from; start < from + frames; start += cycle)
        script << start << " remote 1 buttons A\n" << start + 5 << " remote 1 buttons none\n";
    return script.str();
}

TEST(SlotCarRunTest, TheComputerKnocksOffAHumanWhoNeverLeavesTheStartAndWins)
{
    QroGameRun::RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = 18"},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = 2"},
                   {"global_variables.ini", "OPTIONS_NUMPLAYERS = 2"},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", "OPTIONS_DIFFICULTY = 1"}};
    spec.gameLines = SlotCarDriver(QroGameRun::PRELUDE_INTRO_FRAME + 60, 5000, 0.0f);
    spec.arguments = "--frames 7000 --end-screen-frames 30";
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
    QroGameRun::EndScreen end;
    ASSERT_TRUE(QroGameRun::ReadEndScreen(run, SLOTCAR_ID, end)) << run.output;
    // The computer comes round to the standing car within its first circuit and knocks it off;
    // with one car left the race ends, the farther car winning, nobody having finished.
    EXPECT_EQ(1, end.winner);
    EXPECT_EQ((std::vector<std::string>{"---", "---"}), end.scores);
}

TEST(SlotCarRunTest, OnTheSampleValuesAHumanAtHalfTiltAndTwoComputersRaceToASingleWinner)
{
    QroGameRun::RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = 18"},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = 2"},
                   {"global_variables.ini", "OPTIONS_NUMPLAYERS = 3"},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", "OPTIONS_DIFFICULTY = 1"}};
    spec.gameLines = SlotCarDriver(QroGameRun::PRELUDE_INTRO_FRAME + 60, 6000, -0.195f);
    spec.arguments = "--frames 8000 --end-screen-frames 30";
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
    QroGameRun::EndScreen end;
    ASSERT_TRUE(QroGameRun::ReadEndScreen(run, SLOTCAR_ID, end)) << run.output;
    ASSERT_GE(end.winner, 0);
    ASSERT_EQ(3u, end.scores.size());
    // The first car home wins: the smallest of the times shown; a car still out shows "---".
    const std::string& first = end.scores[static_cast<size_t>(end.winner)];
    ASSERT_NE("---", first);
    for (const std::string& score : end.scores)
    {
        if (score != "---")
        {
            EXPECT_LE(std::stof(first), std::stof(score)) << score;
        }
    }
}
} // namespace
