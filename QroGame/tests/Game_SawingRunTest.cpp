// The sawing game played headless through the game program: a human stroking at the quickest
// rhythm against a computer that only spoils or crawls, and a human against two computers on the
// sample values. The human's strokes are timed from the frame the try starts, read from a short
// first run of the same script.
#include "Game_RunGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int SAWING_ID = 16;
constexpr long SAWING_FPS = 60;
// The sample disc's character animations last 1.0, 1.5 or 2.0 s by their slot (slot % 3).
long SawingAnimationFrames(int slot)
{
    return SAWING_FPS + SAWING_FPS / 2 * (slot % 3);
}
constexpr int SAWING_SLOT_PLACE = 16;
constexpr int SAWING_SLOT_REPLACE = 18;
constexpr int SAWING_SLOT_FIRST_FORWARD = 19;
// A stroke is made on the frame the remote's second direction is seen a third time; the next is
// started this many frames after a stroke animation ends, well inside the quickest band (0.25 s),
// and this many after the saw is placed, so the whole movement falls into the sawing.
constexpr long SAWING_AFTER_STROKE = 7;
constexpr long SAWING_AFTER_PLACING = 11;

struct SawingStroke
{
    long frame;
    bool forward;
};

// The 5 x 33 quick strokes of a log from the try's first frame: 3.0 deep each, the 32nd (backward
// from 93) finishing the slice, the 33rd (forward from 103) ending at once and taking it off, then
// the character's 1.0 s to replace the saw.
std::vector<SawingStroke> SawingSchedule(long tryStart)
{
    std::vector<SawingStroke> strokes;
    long frame = tryStart + SawingAnimationFrames(SAWING_SLOT_PLACE) + SAWING_AFTER_PLACING;
    for (int slice = 0; slice < 5; ++slice)
    {
        for (int k = 1; k <= 33; ++k)
        {
            const bool forward = k % 2 == 1;
            strokes.push_back({frame, forward});
            if (k == 33)
            {
                frame += 1 + SawingAnimationFrames(SAWING_SLOT_REPLACE) + SAWING_AFTER_PLACING;
                break;
            }
            const int depth = k == 32 ? 93 : 3 * (k - 1);
            const int stage = depth / 18 < 5 ? depth / 18 : 5;
            const int slot = SAWING_SLOT_FIRST_FORWARD + 2 * stage + (forward ? 0 : 1);
            frame += SawingAnimationFrames(slot) + SAWING_AFTER_STROKE;
        }
    }
    return strokes;
}

// Remote 1: A pressed every 120 frames from `from` (it confirms the popups), and each stroke as
// four frames one way and three the other (forward: back first), then still.
std::string SawingHuman(long from, long frames, const std::vector<SawingStroke>& strokes)
{
    std::vector<std::pair<long, std::string>> lines;
    for (long start = from; start < from + frames; start += 120)
    {
        lines.push_back({start, "remote 1 buttons A"});
        lines.push_back({start + 5, "remote 1 buttons none"});
    }
    for (const SawingStroke& s : strokes)
    {
        lines.push_back({s.frame - 6, std::string("remote 1 accel ") + (s.forward ? "-1" : "1") + " 0 0"});
        lines.push_back({s.frame - 2, std::string("remote 1 accel ") + (s.forward ? "1" : "-1") + " 0 0"});
        lines.push_back({s.frame + 1, "remote 1 accel 0 0 0"});
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const std::pair<long, std::string>& a, const std::pair<long, std::string>& b) {
                         return a.first < b.first;
                     });
    std::ostringstream script;
    for (const auto& line : lines)
        script << line.first << " " << line.second << "\n";
    return script.str();
}

// The clock of a player number (1...) as the display shows it: (frame, seconds) of every call.
std::vector<std::pair<long, double>> SawingClock(const std::string& movieLog, int number)
{
    static const std::regex clock(R"re(^(\d+) game -> GUI_Saegen\.gfx _root\.setScore\((\d), ([-0-9.e+]+)\))re");
    std::vector<std::pair<long, double>> shown;
    std::istringstream in(movieLog);
    for (std::string line; std::getline(in, line);)
    {
        std::smatch m;
        if (std::regex_search(line, m, clock) && std::stoi(m[2]) == number)
            shown.push_back({std::stol(m[1]), std::stod(m[3])});
    }
    return shown;
}

// The bands of the strokes of a player number, in order.
std::vector<int> SawingBands(const std::string& movieLog, int number)
{
    static const std::regex message(R"re(GUI_Saegen\.gfx _root\.showMessage\((\d), (\d)\))re");
    std::vector<int> bands;
    std::istringstream in(movieLog);
    for (std::string line; std::getline(in, line);)
    {
        std::smatch m;
        if (std::regex_search(line, m, message) && std::stoi(m[1]) == number)
            bands.push_back(std::stoi(m[2]));
    }
    return bands;
}

QroGameRun::RunSpec SawingSpec(const char* players, const char* difficulty)
{
    QroGameRun::RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = 16"},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = 2"},
                   {"global_variables.ini", players},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", difficulty}};
    return spec;
}

// The frame of the try's first clock and the seconds it shows, from a short run without strokes.
std::pair<long, double> SawingTryStart(QroGameRun::RunSpec spec)
{
    spec.gameLines = SawingHuman(QroGameRun::PRELUDE_INTRO_FRAME + 60, 4000, {});
    spec.arguments = "--frames " + std::to_string(QroGameRun::PRELUDE_INTRO_FRAME + 4000);
    const QroGameRun::GameRun probe = QroGameRun::RunGame(spec);
    const std::vector<std::pair<long, double>> clock = SawingClock(probe.movieLog, 1);
    for (const auto& shown : clock)
    {
        if (shown.second < 0.5)
            return shown;
    }
    ADD_FAILURE() << "the try never started\n" << probe.output;
    return {-1, 0.0};
}

TEST(SawingRunTest, AHumanStrokingQuicklyBeatsAComputerThatOnlySpoilsOrCrawls)
{
    QroGameRun::RunSpec spec = SawingSpec("OPTIONS_NUMPLAYERS = 2", "OPTIONS_DIFFICULTY = 0");
    spec.tuning.push_back({"minigames_easy.ini", "GAME_SAWING_AIDESCPROB = 0.0, 1.0"});
    // A slow stroke cuts 5.0 instead of 1.0, so the crawling computer ends within the run; the
    // human's quick strokes cut their 3.0.
    spec.tuning.push_back({"minigames_easy.ini", "GAME_SAWING_ADVANCE = 0.0, 3.0, 2.5, 2.0, 1.5, 5.0"});
    const std::pair<long, double> start = SawingTryStart(spec);
    ASSERT_GE(start.first, 0);
    const std::vector<SawingStroke> strokes = SawingSchedule(start.first);
    spec.gameLines = SawingHuman(QroGameRun::PRELUDE_INTRO_FRAME + 60, 40000, strokes);
    spec.arguments = "--frames 42000 --end-screen-frames 30";
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
    QroGameRun::EndScreen end;
    ASSERT_TRUE(QroGameRun::ReadEndScreen(run, SAWING_ID, end)) << run.output;
    EXPECT_EQ(0, end.winner);
    ASSERT_EQ(2u, end.scores.size());

    // Every one of the 165 strokes was quick.
    EXPECT_EQ(std::vector<int>(165, 1), SawingBands(run.movieLog, 1));
    // The last slice comes off in the frame after the last stroke; the clock stops there.
    const double expected =
        start.second + static_cast<double>(strokes.back().frame + 1 - start.first) / SAWING_FPS;
    const std::vector<std::pair<long, double>> human = SawingClock(run.movieLog, 1);
    const std::vector<std::pair<long, double>> computer = SawingClock(run.movieLog, 2);
    ASSERT_FALSE(human.empty());
    ASSERT_FALSE(computer.empty());
    EXPECT_EQ(strokes.back().frame + 1, human.back().first);
    // The game's clock adds up the frames' steps in single precision: within a thousandth.
    EXPECT_NEAR(expected, human.back().second, expected / 1000.0);
    EXPECT_GT(computer.back().second, human.back().second + 1.0);
    for (int band : SawingBands(run.movieLog, 2))
        EXPECT_TRUE(band == 0 || band == 5) << band;
}

TEST(SawingRunTest, OnTheSampleValuesAHumanAndTwoComputersSawToASingleWinner)
{
    QroGameRun::RunSpec spec = SawingSpec("OPTIONS_NUMPLAYERS = 3", "OPTIONS_DIFFICULTY = 1");
    const std::pair<long, double> start = SawingTryStart(spec);
    ASSERT_GE(start.first, 0);
    spec.gameLines = SawingHuman(QroGameRun::PRELUDE_INTRO_FRAME + 60, 30000, SawingSchedule(start.first));
    spec.arguments = "--frames 32000 --end-screen-frames 30";
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
    QroGameRun::EndScreen end;
    ASSERT_TRUE(QroGameRun::ReadEndScreen(run, SAWING_ID, end)) << run.output;
    EXPECT_GE(end.winner, 0);
    EXPECT_LT(end.winner, 3);
    EXPECT_EQ(3u, end.scores.size());
}
} // namespace
