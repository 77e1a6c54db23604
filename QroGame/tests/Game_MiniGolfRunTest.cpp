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
std::string RunPutter(long from, long frames, long cycle = 300)
{
    std::ostringstream script;
    for (long start = from; start < from + frames; start += cycle)
    {
        script << start << " remote 1 buttons A\n" << start << " remote 1 accel 2.72 0 0\n";
        script << start + 40 << " remote 1 buttons none\n" << start + 60 << " remote 1 accel 0 1 0\n";
    }
    return script.str();
}

// "minigame 14 end screen: winner W; player 0: score S, ..." as the winner and the scores.
bool ReadMiniGolfEndScreen(const QroGameRun::GameRun& run, std::string& winner,
                           std::vector<std::string>& scores)
{
    static const std::regex end(R"(minigame 14 end screen: winner (\d+|none)(.*))");
    static const std::regex score(R"re(player \d+: score "?([^,"]*)"?,)re");
    for (const std::string& line : run.hostLines)
    {
        std::smatch m;
        if (!std::regex_search(line, m, end))
            continue;
        winner = m[1];
        const std::string rest = m[2];
        for (std::sregex_iterator it(rest.begin(), rest.end(), score), last; it != last; ++it)
            scores.push_back((*it)[1]);
        return true;
    }
    return false;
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
    spec.gameLines = RunPutter(QroGameRun::PRELUDE_INTRO_FRAME + 60, 9000);
    spec.arguments = "--frames 11000 --end-screen-frames 30";
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
    std::string winner;
    std::vector<std::string> scores;
    ASSERT_TRUE(ReadMiniGolfEndScreen(run, winner, scores)) << run.output;
    EXPECT_EQ("0", winner);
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
    spec.gameLines = RunPutter(QroGameRun::PRELUDE_INTRO_FRAME + 60, 30000);
    spec.arguments = "--frames 32000 --end-screen-frames 30";
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
    std::string winner;
    std::vector<std::string> scores;
    ASSERT_TRUE(ReadMiniGolfEndScreen(run, winner, scores)) << run.output;
    EXPECT_NE("none", winner);
    EXPECT_EQ(3u, scores.size());
}
} // namespace
