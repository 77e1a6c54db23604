// What the knowledge games' program runs share: the script of a player who acts every cycle and
// goes on after each result.
#pragma once

#include "Game_RunGame.h"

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
} // namespace QroGameRun
