// A contestant for scripted runs: input-script lines for one remote over a range of frames,
// drawn from a seed, in the format the remote and movie stand-ins read ("<frame> remote ...",
// "<frame> tap <movie> <call> ..."). The same spec always gives the same lines.
//
// Busy: plays like a restless human. The remote points at the screen's centre; in turn, with
// short pauses, it clicks A, presses B, holds A, swings the remote in bursts with A or B held or
// neither, and tilts it from side to side; every second or two it taps whatever button a screen
// shows (the answers, the dial, the map's confirmation, "start", "WeiterSelected",
// "proceedSelected" ...). Taps reach only a screen that shows, as a player's press would.
// Idle: only the taps that carry a screen on without a player (start, go on, proceed, the
// popup's first button), every couple of seconds; no button, no motion.
// Absent: the remote connects and nothing else happens.
#pragma once

#include <string>
#include <vector>

namespace QroContestant
{
enum class Style
{
    Busy,
    Idle,
    Absent
};

struct Spec
{
    unsigned long long seed = 1;
    long firstFrame = 0; // the first line's frame
    long lastFrame = 0;  // no line after it; the remote is at rest there
    int remote = 1;      // 1 to 4
    Style style = Style::Busy;
};

// A button of a screen the contestant taps.
struct Tap
{
    enum Arguments
    {
        NONE,
        START,  // the controller choice: one remote
        ANSWER, // an answer 1 to 4 and the remote's index
        DIAL    // a dial value
    };
    const char* movie;
    const char* call;
    Arguments arguments;
    bool needed; // a screen waits for it to go on: the idle contestant taps it too
};

const std::vector<Tap>& Taps();

// The lines, in frame order, each ending in a line feed.
std::string Script(const Spec& spec);

// The style named "busy", "idle" or "absent"; false for another name.
bool ParseStyle(const std::string& name, Style& style);
} // namespace QroContestant
