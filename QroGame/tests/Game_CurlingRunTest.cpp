// The curling game played headless through the game program in the minigame test mode: a
// scripted human against the computer to the end screen, each end's points recomputed from the
// rock positions the game traces at the end's close, the end screen's sums and winner, and the
// same run twice giving the same positions; then a human and two computers to a single winner.
#include "Game_RunGame.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Remote 1 in cycles from `from` for `frames` frames, each a whole throw of the human: the
// pointer rests on the screen's centre (the aim camera's view of the house centre); A clicks
// (the aim), the movie's OK confirms it, B is held while the remote swings to half power and let
// go with the remote level (no spin), and A clicks again (the throw).
std::string CurlingThrower(long from, long frames, long cycle = 120)
{
    std::ostringstream script;
    script << from << " remote 1 pointer 0 0\n";
    for (long start = from; start < from + frames; start += cycle)
    {
        script << start << " remote 1 buttons A\n";
        script << start + 5 << " remote 1 buttons none\n";
        script << start + 10 << " movie GUI_Curling.gfx OK\n";
        script << start + 20 << " remote 1 buttons B\n";
        script << start + 20 << " remote 1 accel 0 2.72 0\n";
        script << start + 50 << " remote 1 buttons none\n";
        script << start + 50 << " remote 1 accel 0 1 0\n";
        script << start + 60 << " remote 1 buttons A\n";
        script << start + 65 << " remote 1 buttons none\n";
    }
    return script.str();
}

// Faster rocks that stop sooner on the same paths (speed twice, friction four times), so that
// a throw takes half the time.
const std::vector<std::string> FAST_ICE = {"CURLING_POWER_MIN_VELOCITY = 2.5", "CURLING_POWER_MAX_VELOCITY = 3.5",
                                           "CURLING_ROCK_VELOCITY_FRICTION = 0.4", "CURLING_PLAYER_FRICTION = 8.0"};

struct TracedRock
{
    unsigned int player;
    float x, y;
};

struct TracedEnd
{
    std::vector<TracedRock> rocks;
    int owner = -1; // -1: no points
    unsigned int points = 0;
};

std::map<int, TracedEnd> ReadEnds(const std::string& output)
{
    std::map<int, TracedEnd> ends;
    static const std::regex rock(R"(curling end (\d+): rock \d+ of player (\d+) at (\S+) (\S+))");
    static const std::regex points(R"(curling end (\d+): (\d+) points to player (\d+))");
    static const std::regex none(R"(curling end (\d+): no points)");
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
    {
        std::smatch m;
        if (std::regex_search(line, m, rock))
            ends[std::stoi(m[1])].rocks.push_back(
                {static_cast<unsigned int>(std::stoul(m[2])), std::stof(m[3]), std::stof(m[4])});
        else if (std::regex_search(line, m, points))
        {
            ends[std::stoi(m[1])].points = static_cast<unsigned int>(std::stoul(m[2]));
            ends[std::stoi(m[1])].owner = std::stoi(m[3]);
        }
        else if (std::regex_search(line, m, none))
            ends[std::stoi(m[1])];
    }
    return ends;
}

float DistanceSquared(const TracedRock& rock)
{
    const float dy = 17.75f - rock.y;
    return rock.x * rock.x + dy * dy;
}

// The end-scoring rule: the nearest rock inside the inner house wins its owner one point for
// each of its rocks inside the house that is no farther than the other players' nearest.
void Score(const TracedEnd& end, int& owner, unsigned int& points)
{
    const float house = 1.4f * 1.4f;
    const float inner = 1.585f;
    int winner = -1;
    for (size_t i = 0; i < end.rocks.size(); ++i)
    {
        const float d = DistanceSquared(end.rocks[i]);
        if (d < inner && (winner < 0 || d < DistanceSquared(end.rocks[winner])))
            winner = static_cast<int>(i);
    }
    owner = winner < 0 ? -1 : static_cast<int>(end.rocks[winner].player);
    points = 0;
    if (winner < 0)
        return;
    float limit = house;
    for (const TracedRock& rock : end.rocks)
    {
        const float d = DistanceSquared(rock);
        if (static_cast<int>(rock.player) != owner && d < inner && d < limit)
            limit = d;
    }
    for (const TracedRock& rock : end.rocks)
    {
        const float d = DistanceSquared(rock);
        if (static_cast<int>(rock.player) == owner && d < house && d <= limit)
            ++points;
    }
}

QroGameRun::RunSpec CurlingSpec(int players, int difficulty, long frames)
{
    static const char* const FILES[] = {"minigames_easy.ini", "minigames_normal.ini", "minigames_hard.ini"};
    QroGameRun::RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = 23"},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = 2"},
                   {"global_variables.ini", "OPTIONS_NUMPLAYERS = " + std::to_string(players)},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", "OPTIONS_DIFFICULTY = " + std::to_string(difficulty)}};
    for (const std::string& line : FAST_ICE)
        spec.tuning.push_back({FILES[difficulty], line});
    spec.gameLines = CurlingThrower(QroGameRun::PRELUDE_INTRO_FRAME + 60, frames);
    spec.arguments = "--frames " + std::to_string(frames) + " --end-screen-frames 30";
    return spec;
}

// Every traced end scores as the rule says, the end screen shows each player's sum and names
// the one with most; returns the ends.
std::map<int, TracedEnd> ExpectEndsAddUpToTheEndScreen(const QroGameRun::GameRun& run, int players)
{
    QroGameRun::EndScreen screen;
    EXPECT_TRUE(QroGameRun::ReadEndScreen(run, 23, screen)) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
    const std::map<int, TracedEnd> ends = ReadEnds(run.output);
    std::vector<int> sums(players, 0);
    for (const auto& entry : ends)
    {
        int owner = -1;
        unsigned int points = 0;
        Score(entry.second, owner, points);
        EXPECT_EQ(entry.second.owner, owner) << "end " << entry.first;
        EXPECT_EQ(entry.second.points, points) << "end " << entry.first;
        if (owner >= 0 && owner < players)
            sums[owner] += static_cast<int>(points);
    }
    std::vector<int> shown; // "---" for a player without a scoring end
    for (const std::string& score : screen.scores)
        shown.push_back(score == "---" ? 0 : std::stoi(score));
    EXPECT_EQ(sums, shown);
    int best = 0;
    for (int i = 1; i < players; ++i)
        if (sums[i] > sums[best])
            best = i;
    EXPECT_EQ(best, screen.winner);
    for (int i = 0; i < players; ++i)
    {
        if (i != best)
        {
            EXPECT_LT(sums[i], sums[best]) << "player " << i;
        }
    }
    return ends;
}

TEST(CurlingRunTest, AHumanAimingAtTheHouseAgainstTheComputerPlaysTwoEndsToTheEndScreen)
{
    const QroGameRun::RunSpec spec = CurlingSpec(2, 0, 30000);
    const QroGameRun::GameRun first = QroGameRun::RunGame(spec);
    const std::map<int, TracedEnd> ends = ExpectEndsAddUpToTheEndScreen(first, 2);
    ASSERT_GE(ends.size(), 2u);
    // Two ends, or more in sudden death after a tie.
    if (ends.size() > 2)
    {
        std::vector<int> sums(2, 0);
        for (int end = 1; end <= 2; ++end)
            if (ends.at(end).owner >= 0)
                sums[ends.at(end).owner] += static_cast<int>(ends.at(end).points);
        EXPECT_EQ(sums[0], sums[1]);
    }
    const QroGameRun::GameRun second = QroGameRun::RunGame(spec);
    const std::map<int, TracedEnd> again = ReadEnds(second.output);
    ASSERT_EQ(ends.size(), again.size());
    for (const auto& entry : ends)
    {
        const TracedEnd& other = again.at(entry.first);
        ASSERT_EQ(entry.second.rocks.size(), other.rocks.size()) << "end " << entry.first;
        for (size_t i = 0; i < other.rocks.size(); ++i)
        {
            EXPECT_EQ(entry.second.rocks[i].x, other.rocks[i].x);
            EXPECT_EQ(entry.second.rocks[i].y, other.rocks[i].y);
        }
    }
}

TEST(CurlingRunTest, OnNormalAHumanAndTwoComputersPlayToASingleWinner)
{
    const QroGameRun::GameRun run = QroGameRun::RunGame(CurlingSpec(3, 1, 40000));
    ExpectEndsAddUpToTheEndScreen(run, 3);
}
} // namespace
