// What the knowledge games' program runs share: the script of a player who acts every cycle and
// goes on after each result, and the end screen's line read back.
#pragma once

#include "Game_RunGame.h"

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

struct EndScreen
{
    int winner = -2; // -1: none
    std::vector<int> points;
};

// The end screen of minigame `id`: its winner and each player's points.
inline bool ReadEndScreen(const GameRun& run, int id, EndScreen& end)
{
    const std::regex line("minigame " + std::to_string(id) + R"( end screen: winner (\d+|none)(.*))");
    const std::regex player(R"(player \d+: score [^,]*, points (-?\d+))");
    for (const std::string& text : run.hostLines)
    {
        std::smatch m;
        if (!std::regex_search(text, m, line))
            continue;
        end.winner = m[1] == "none" ? -1 : std::stoi(m[1]);
        const std::string rest = m[2];
        for (auto it = std::sregex_iterator(rest.begin(), rest.end(), player); it != std::sregex_iterator(); ++it)
            end.points.push_back(std::stoi((*it)[1]));
        return true;
    }
    return false;
}
} // namespace QroGameRun
