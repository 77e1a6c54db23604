// What the knowledge games' program runs share: the script of a player who acts every cycle and
// goes on after each result, and the crosses an end screen shows.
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
