// Cow milking played headless through the game program: a human who never pulls against a
// computer on its exact rhythm, and a human milking in a rhythm against two computers on the
// sample values.
#include "Game_RunGame.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{
constexpr int COWMILKING_ID = 19;

// Remote 1 from `from`: A pressed every `cycle` frames (it confirms the popups between turns);
// with `milk` the remote is tilted to the right teat and to the left in turns of 30 frames.
std::string CowMilkingHuman(long from, long frames, bool milk, long cycle = 120)
{
    std::ostringstream script;
    for (long start = from; start < from + frames; start += cycle)
    {
        script << start << " remote 1 buttons A\n" << start + 5 << " remote 1 buttons none\n";
        if (milk)
            script << start << " remote 1 accel 0 0 -0.3\n"
                   << start + 30 << " remote 1 accel 0 0 0.3\n"
                   << start + 60 << " remote 1 accel 0 0 -0.3\n"
                   << start + 90 << " remote 1 accel 0 0 0.3\n";
    }
    return script.str();
}

// The computer's millilitres over a turn of `seconds` on the exact rhythm at 60 updates a second:
// the right teat for 0.445 s, then a side change every 0.89 s. Each change first moves the hand
// to the new side's start: 6 updates from the sitting pose to the right start in the first phase
// (0.375 animation seconds at 4 per second), 1 update later (the stroke ends just past the other
// side's start). Every other update pulls 4.6875 (1.5 x 0.25 x 100 / 8) until the udder, full at
// the change, is empty after 100.
int CowMilkingComputerMillilitres(float seconds)
{
    const float dt = 1.0f / 60.0f;
    float timer = seconds;
    float phase = 0.445f;
    int travel = 6;
    float udder = 100.0f;
    float milk = 0.0f;
    while (timer > 0.0f)
    {
        timer -= dt;
        phase -= dt;
        if (phase <= 0.0f)
        {
            phase = 0.89f;
            travel = 1;
            udder = 100.0f;
        }
        if (travel > 0)
        {
            --travel;
            continue;
        }
        const float taken = udder < 4.6875f ? udder : 4.6875f;
        udder -= taken;
        milk += taken;
    }
    return static_cast<int>(milk);
}

TEST(CowMilkingRunTest, AComputerOnItsExactRhythmBeatsAHumanWhoNeverPulls)
{
    QroGameRun::RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = 19"},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = 2"},
                   {"global_variables.ini", "OPTIONS_NUMPLAYERS = 2"},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", "OPTIONS_DIFFICULTY = 0"},
                   {"minigames_easy.ini", "CowMilking_CpuMinTimer = 0"},
                   {"minigames_easy.ini", "CowMilking_CpuMaxTimer = 0"}};
    spec.gameLines = CowMilkingHuman(QroGameRun::PRELUDE_INTRO_FRAME + 60, 13500, false);
    spec.arguments = "--frames 15500 --end-screen-frames 30";
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
    QroGameRun::EndScreen end;
    ASSERT_TRUE(QroGameRun::ReadEndScreen(run, COWMILKING_ID, end)) << run.output;
    EXPECT_EQ(1, end.winner);
    const int expected = CowMilkingComputerMillilitres(90.0f);
    EXPECT_EQ(10093, expected);
    EXPECT_EQ((std::vector<std::string>{"0 ml", std::to_string(expected) + " ml"}), end.scores);
}

TEST(CowMilkingRunTest, OnTheSampleValuesAHumanAndTwoComputersMilkToASingleWinner)
{
    QroGameRun::RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = 19"},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = 2"},
                   {"global_variables.ini", "OPTIONS_NUMPLAYERS = 3"},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", "OPTIONS_DIFFICULTY = 1"}};
    spec.gameLines = CowMilkingHuman(QroGameRun::PRELUDE_INTRO_FRAME + 60, 20500, true);
    spec.arguments = "--frames 22500 --end-screen-frames 30";
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
    QroGameRun::EndScreen end;
    ASSERT_TRUE(QroGameRun::ReadEndScreen(run, COWMILKING_ID, end)) << run.output;
    EXPECT_GE(end.winner, 0);
    EXPECT_EQ(3u, end.scores.size());
}
} // namespace
