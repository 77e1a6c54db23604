// The reaction wall played headless through the game program: a human who never hits a lamp
// against a computer of a fixed reaction time, and a human with two computers on the sample
// values.
#include "Game_RunGame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace
{
constexpr int REACTION_ID = 15;
constexpr double FRAMES_PER_SECOND = 60.0;

// Remote 1 from `from` for `frames` frames: A pressed and let go once a second, with the pointer
// off the screen. A is the only confirm of a player's popup; in his turn it shoots beside the
// wall, a miss every time.
std::string Confirmer(long from, long frames)
{
    std::ostringstream script;
    for (long start = from; start < from + frames; start += 60)
        script << start << " remote 1 buttons A\n" << start + 5 << " remote 1 buttons none\n";
    return script.str();
}

// "mm:ss:hh" in seconds; -1 for anything else.
double Seconds(const std::string& text)
{
    int minutes = 0, seconds = 0, hundredths = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%d:%d:%d%c", &minutes, &seconds, &hundredths, &rest) != 3)
        return -1.0;
    return 60.0 * minutes + seconds + hundredths / 100.0;
}

// The computer's turn at a reaction time of 1.0 s in frames of 1/60 s. Every wait ends in the
// frame in which its timer drops below 0: 0.2 s of respawn take 13 frames, 1.0 s take 61 and a
// third of it 21 (one frame fewer each where the clock's rounding lands just past the boundary).
// The first lamp is hit as it lights (the computer's timer starts at 0); every further lamp of
// the 50 waits for its respawn and then the reaction time, which runs from the frame the lamp
// lights. The 50th hit's reaction time runs into the full wall; each of the 35 further fields
// takes a third of it. A failed attempt costs one frame more.
struct Frames
{
    long fewest;
    long most;
};

Frames ComputerTurn()
{
    const long respawn[2] = {12, 13};
    const long reaction[2] = {60, 61};
    const long third[2] = {20, 21};
    Frames f{};
    for (int k = 0; k < 2; ++k)
    {
        const long frames = respawn[k] + 49 * (respawn[k] + reaction[k] - 1) + reaction[k] + 35 * third[k];
        (k == 0 ? f.fewest : f.most) = frames;
    }
    return f;
}

TEST(ReactionRunTest, AHumanWhoNeverHitsLosesToTheComputersTimeForEightySixHits)
{
    QroGameRun::RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = 15"},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = 2"},
                   {"global_variables.ini", "OPTIONS_NUMPLAYERS = 2"},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", "OPTIONS_DIFFICULTY = 0"},
                   {"minigames_easy.ini", "Reaction_AIMinTime = 1.0"},
                   {"minigames_easy.ini", "Reaction_AIMaxTime = 1.0"},
                   // The human's clock: long enough for the computer, short enough for the run.
                   {"global_variables.ini", "Reaction_DefaultBestTime = 80"}};
    spec.gameLines = Confirmer(QroGameRun::PRELUDE_INTRO_FRAME + 60, 12000);
    spec.arguments = "--frames 13000 --end-screen-frames 30";
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
    QroGameRun::EndScreen end;
    ASSERT_TRUE(QroGameRun::ReadEndScreen(run, REACTION_ID, end)) << run.output;
    EXPECT_EQ(1, end.winner);
    ASSERT_EQ(2u, end.scores.size());
    EXPECT_EQ("---", end.scores[0]);
    const Frames turn = ComputerTurn();
    const double time = Seconds(end.scores[1]);
    // About one attempt in four fails, a frame each: well under two seconds' worth in 86 hits.
    const long failedAttemptsAtMost = 120;
    EXPECT_GE(time, turn.fewest / FRAMES_PER_SECOND - 0.01) << end.scores[1];
    EXPECT_LE(time, (turn.most + failedAttemptsAtMost) / FRAMES_PER_SECOND) << end.scores[1];
}

TEST(ReactionRunTest, OnTheSampleValuesAHumanAndTwoComputersPlayToASingleWinner)
{
    QroGameRun::RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = 15"},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = 2"},
                   {"global_variables.ini", "OPTIONS_NUMPLAYERS = 3"},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", "OPTIONS_DIFFICULTY = 1"},
                   // Only the human's clock is shortened; the computers play on the sample values.
                   {"global_variables.ini", "Reaction_DefaultBestTime = 90"}};
    spec.gameLines = Confirmer(QroGameRun::PRELUDE_INTRO_FRAME + 60, 16000);
    spec.arguments = "--frames 17000 --end-screen-frames 30";
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
    QroGameRun::EndScreen end;
    ASSERT_TRUE(QroGameRun::ReadEndScreen(run, REACTION_ID, end)) << run.output;
    EXPECT_GE(end.winner, 1);
    EXPECT_LT(end.winner, 3);
    ASSERT_EQ(3u, end.scores.size());
    EXPECT_EQ("---", end.scores[0]);
}
} // namespace
