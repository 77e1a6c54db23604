// The game program headless, for the tests of the boot and of every minigame: RunGame copies
// the sample disc, appends lines to its tuning files, makes a fresh flash-memory folder and runs
// the program on the virtual clock with the loader queue served on the main thread, so the same
// script reaches every state at the same frame on any host.
//
//   QroGameRun::RunSpec spec;
//   spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = 17"}};
//   spec.gameLines = "1500 remote 1 buttons A\n1505 remote 1 buttons none\n";
//   spec.arguments = "--studio-frames 3000";
//   const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
//   // run.hostLines: the program's "[host]" lines; run.movieLog: every movie call, both ways.
//
// With `prelude` set, the input script starts with the road into a minigame of the test mode
// ("OPTIONS_MINIGAME"): remote 1 connects, A is held through the advice, the save file is
// created ("button1" of "GUI_Popups.gfx"), A confirms the information popup, the pregame screen
// gets "start" and A confirms the intro at `introFrame`. The game's own lines (absolute frames,
// after PRELUDE_POPUP_FRAME) are merged in frame order.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace QroGameRun
{
// Frames of the prelude on the sample disc (the studio is reached at frame 1100).
constexpr long PRELUDE_ADVICE_FRAME = 60;  // A held until frame 150
constexpr long PRELUDE_SAVE_FRAME = 1170;  // "button1" on the create-file popup
constexpr long PRELUDE_POPUP_FRAME = 1250; // A on the information popup (released 5 later)
constexpr long PRELUDE_START_FRAME = 1260; // "start" reaches the pregame screen once it shows
constexpr long PRELUDE_INTRO_FRAME = 1400; // default: A confirms the intro

struct RunSpec
{
    // (file in Data/Common, line appended to it).
    std::vector<std::pair<std::string, std::string>> tuning;
    // Files of the disc left out of the copy ("Data/Common/minigames_easy.ini").
    std::vector<std::string> removed;
    // Called with the copy's folder once it is made: damage, renames.
    std::function<void(const std::string& disc)> changeDisc;
    // Called with the fresh flash-memory folder before the run: a save file to start from.
    std::function<void(const std::string& nand)> changeNand;
    bool prelude = true;
    long introFrame = PRELUDE_INTRO_FRAME;
    // Input-script lines of the game, "<frame> <kind> ..." each ending in a line feed.
    std::string gameLines;
    // Further program options; without a frame limit the run ends 3000 frames after the studio.
    std::string arguments;
    // NAME=value pairs put before the program.
    std::string environment;
};

struct GameRun
{
    int status = -1;    // the program's exit status (-1: it did not exit)
    std::string output; // everything it printed
    std::vector<std::string> hostLines;
    std::string movieLog;
    long studioFrame = -1; // the frame the studio was reached, -1 when never
    long lastFrame = -1;   // the last frame of the render loop
    std::string nand;      // the flash-memory folder the run left behind
};

// A copy of the sample disc for this test program, with lines appended to tuning files and
// some files removed; `name` keeps copies of one program apart. Returns its folder.
std::string CopyDisc(const std::string& name, const std::vector<std::pair<std::string, std::string>>& tuning,
                     const std::vector<std::string>& removed = {});

// Runs the program (see above). A folder of this test program holds the disc copy, the
// script, the flash memory and the movie log.
GameRun RunGame(const RunSpec& spec);

// The frame of the first "[host]" line that contains `what`, or -1.
long FrameOf(const GameRun& run, const std::string& what);

// The line "minigame <id> end screen: winner <W|none>; player 0: score S, points P, crosses C; ..."
// read back: the winner (-1 for none) and, per player in order, the score text (without quotes)
// and the points (0 where the game shows none).
struct EndScreen
{
    int winner = -2; // -2: no end screen, -1: no winner
    std::vector<std::string> scores;
    std::vector<int> points;
};

// False when minigame `id` never reached its end screen.
bool ReadEndScreen(const GameRun& run, int id, EndScreen& end);

// Script lines from the boot to the arena list with minigame `id` chosen (a fresh flash memory:
// the save file is created): remote 1 connects, A through the advice, "StartScreenArena", one
// player, the pointer on the middle of the row. The character still has to be clicked.
std::string ArenaRoad(unsigned long id);
} // namespace QroGameRun
