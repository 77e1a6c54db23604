// What the knowledge games' program runs share: the script of a player who acts every cycle and
// goes on after each result, and the crosses an end screen shows.
#pragma once

#include "Game_RunGame.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace QroGameRun
{
// From `from` for `frames` frames, every `cycle` frames: the lines of `act` (a line without its
// frame, or several separated by line feeds), then A pressed for five frames to go on.
inline std::string EveryCycle(long from, long frames, const std::string& act, long cycle = 30)
{
    std::ostringstream script;
    for (long frame = from; frame < from + frames; frame += cycle)
    {
        std::istringstream lines(act);
        std::string line;
        while (std::getline(lines, line))
            script << frame << " " << line << "\n";
        script << frame + 10 << " remote 1 buttons A\n";
        script << frame + 15 << " remote 1 buttons none\n";
    }
    return script.str();
}

// Minigame `id` in the test mode of a show: game mode (0 duel, 1 party, 2 arena), players (the
// first human, the others computers) and difficulty (0 easy to 2 hard).
inline RunSpec KnowledgeSpec(int id, int mode, int players, int difficulty)
{
    RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = " + std::to_string(id)},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = " + std::to_string(mode)},
                   {"global_variables.ini", "OPTIONS_NUMPLAYERS = " + std::to_string(players)},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", "OPTIONS_DIFFICULTY = " + std::to_string(difficulty)}};
    return spec;
}

// The end of a game that shows scores, not points (a time trial, a buzzer game outside the
// duel): one winner among `players` (not the human, player 0), at `target` or above and ahead of
// everyone by the scores shown.
inline void ExpectOneWinnerByScore(const GameRun& run, int id, int players, int target = 0)
{
    EndScreen end;
    ASSERT_TRUE(ReadEndScreen(run, id, end)) << run.output;
    ASSERT_GE(end.winner, 1);
    ASSERT_EQ(static_cast<size_t>(players), end.scores.size());
    EXPECT_GE(std::stoi(end.scores[end.winner]), target);
    for (int i = 0; i < players; ++i)
    {
        if (i != end.winner)
        {
            EXPECT_LT(std::stoi(end.scores[i]), std::stoi(end.scores[end.winner])) << "player " << i;
        }
    }
}

// The crosses the end screen of minigame `id` shows, per player in order, as the line writes them
// (ReadEndScreen gives the rest of the line); empty when there is no end screen.
inline std::vector<std::string> EndScreenCrosses(const GameRun& run, int id)
{
    const std::string start = "minigame " + std::to_string(id) + " end screen:";
    static const std::regex crosses(R"re(crosses "?([^;"]*)"?)re");
    std::vector<std::string> shown;
    for (const std::string& text : run.hostLines)
    {
        if (text.find(start) == std::string::npos)
            continue;
        for (std::sregex_iterator it(text.begin(), text.end(), crosses), last; it != last; ++it)
            shown.push_back((*it)[1]);
        break;
    }
    return shown;
}
} // namespace QroGameRun
