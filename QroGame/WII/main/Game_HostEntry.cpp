/*
 * Turns the command line into settings for the console libraries, watches the running game frame
 * by frame, and prints a summary when the loop is over. HostSetUp comes first and fills the shared
 * options; HostAttach then needs the core and a live Ogre::Root, because it hooks a frame listener
 * in; HostReport comes last and reads what the listener and the lock observer gathered. The
 * listener prints state changes and, once a frame limit is met, asks the game to quit by the
 * chosen route. Score values reach its end-screen line through a map that the movie call observer
 * fills.
 */
#include "Game_HostEntry.h"

#include "Game_MiniGame.h"
#include "Game_MiniGameState.h"
#include "Game_Startup.h"
#include "Game_WiiCore.h"

#include "Base_WiiMemory.h"
#include "Sys_DebugControl.h"

#include "OgreFrameListener.h"
#include "OgreRoot.h"
#include "OgreWiiEngineLock.h"
#include "OgreWiiResourceBackgroundQueue.h"

#include "audio/audio_control.h"
#include "dvd/dvd_control.h"
#include "hbm/hbm_control.h"
#include "kpad/kpad_control.h"
#include "movie/movie_control.h"
#include "nand/nand_control.h"
#include "os/os_control.h"
#include "sc/sc_control.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include <cxxabi.h>
#include <sys/resource.h>
#include <thread>
#include <typeinfo>
#include <unistd.h>

namespace Game
{
namespace
{
const char* const USAGE =
    "usage: qrogame --disc DIR [options]\n"
    "  --disc DIR          the game disc (a folder made by QroMakeDisc)\n"
    "  --input FILE        input script of the remotes (no remote without one)\n"
    "  --nand DIR          flash-memory folder of the save file (default: a temporary one,\n"
    "                      removed at exit)\n"
    "  --frames N          end the run after N frames\n"
    "  --studio-frames N   end the run N frames after the studio is reached\n"
    "  --end-screen-frames N end the run N frames after a minigame's end screen is reached\n"
    "  --quit HOW          how a frame limit ends the run: power (the power button, default),\n"
    "                      reset (the reset button), menu (return to the system menu),\n"
    "                      datamanager (return to data management), exit (the show's own exit)\n"
    "  --language NAME     console language: English, German, French, Spanish, Italian, Dutch\n"
    "  --aspect 4:3|16:9   console aspect setting (16:9 by default)\n"
    "  --real-clock        run on the host's clock (default: virtual clock, one field a frame)\n"
    "  --lock-waits        report the main thread's longest wait for the engine lock\n"
    "  --drive-status WHAT the drive reports a problem from the start: nodisk, coveropen,\n"
    "                      wrongdisk, retry or busy\n"
    "  --drive-ready N     the drive's problem clears after frame N\n"
    "  --wav FILE          mix the audio into a WAV file\n"
    "  --trace FILE        write traces and reports to FILE instead of the console output\n"
    "  --movie-log FILE    write every call between the game and its movies, both ways, with\n"
    "                      the frame of the input script's clock\n"
    "  --threadless-loader serve the loader queue on the main thread at the end of each frame,\n"
    "                      so a scripted run reaches each state at the same frame on any host\n"
    "  --arena-scale N     enlarge both memory arenas N times (peak use is reported)\n";

// The order must match the NAMES table of --quit in HostSetUp, which casts the table index to this
// type: "menu" is at index 2 and gives QUIT_MENU.
enum QuitHow
{
    QUIT_POWER,
    QUIT_RESET,
    QUIT_MENU,
    QUIT_DATAMANAGER,
    QUIT_EXIT
};

// For the three frame limits -1 means no limit, while 0 is a real one. ParseCount refuses negative
// numbers, so the command line cannot set -1.
struct HostOptions
{
    QuitHow quit = QUIT_POWER;
    long frames = -1;
    long studioFrames = -1;
    long endScreenFrames = -1;
    long driveReadyFrame = -1;
};

// What the heads-up displays were last told per player slot, by movie.
struct SlotValues
{
    std::string score = "-";
    std::string points = "-";
    std::string crosses = "-";
};
// Keyed by movie name, then by the slot number the game passed as the first argument. A later call
// overwrites the earlier value, so the map holds the latest ones.
std::map<std::string, std::map<int, SlotValues>> g_slotValues;
std::FILE* g_movieLog = nullptr;

// Strings get quotes so that the text "3" and the number 3 differ in the log. %g drops trailing
// zeros and keeps six significant digits: 50.0 becomes 50, and 1234567 becomes 1.23457e+06.
std::string ValueText(const MovieValue& value)
{
    char text[64];
    switch (value.type)
    {
    case GFxValue::VT_String:
        return "\"" + value.string + "\"";
    case GFxValue::VT_Number:
        std::snprintf(text, sizeof(text), "%g", value.number);
        return text;
    case GFxValue::VT_Boolean:
        return value.boolean ? "true" : "false";
    default:
        return "undefined";
    }
}

void ObserveMovieCall(bool toMovie, const std::string& movie, const std::string& path,
                      const std::vector<MovieValue>& args, void*)
{
    // Only player slots are recorded: a number a game computed may be anything, NaN included.
    if (toMovie && !args.empty() && args[0].type == GFxValue::VT_Number && args.size() >= 2 &&
        args[0].number >= 0.0 && args[0].number < static_cast<double>(MiniGameState::MAX_PLAYERS))
    {
        // The range test above must come before this cast, since converting NaN or a number out of
        // int's range is undefined. NaN fails both comparisons. The [] operators create the record
        // on the first call for a slot.
        SlotValues& slot = g_slotValues[movie][static_cast<int>(args[0].number)];
        if (path == "_root.setScore")
            slot.score = ValueText(args[1]);
        else if (path == "_root.setPoints")
            slot.points = ValueText(args[1]);
        else if (path == "_root.addCross")
            slot.crosses = ValueText(args[1]);
    }
    if (!g_movieLog)
        return;
    // A call setScore with slot 1 and value 50 at frame 120 gives "120 game -> NAME
    // _root.setScore(1, 50)", with the movie's name for NAME.
    std::string line = std::to_string(KPADControlGetFrame()) + (toMovie ? " game -> " : " game <- ") + movie +
                       " " + path + "(";
    for (size_t i = 0; i < args.size(); ++i)
        line += (i ? ", " : "") + ValueText(args[i]);
    line += ")\n";
    std::fputs(line.c_str(), g_movieLog);
    // Flushed after each line, so the log is complete up to the last call even when the process
    // ends abruptly.
    std::fflush(g_movieLog);
}

// The one set of options: HostSetUp writes it and the listener reads it on each frame.
HostOptions& HostConfig()
{
    static HostOptions options;
    return options;
}

// Takes a whole non-negative decimal number. For "12x" strtol stops at the x, so *end is not zero
// and the text is refused; the text[0] test refuses the empty string, which would otherwise read
// as 0. On failure *out keeps its old value.
bool ParseCount(const char* text, long* out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!text[0] || *end || value < 0)
        return false;
    *out = value;
    return true;
}

// The position in the table is the language code, so "German" gives 2 and the order must not
// change. The comparison is case sensitive, and *code is left alone when no name matches.
bool LanguageCode(const std::string& name, u8* code)
{
    static const char* const NAMES[] = {"Japanese", "English", "German", "French",
                                        "Spanish",  "Italian", "Dutch"};
    for (u8 i = 0; i < sizeof(NAMES) / sizeof(NAMES[0]); ++i)
    {
        if (name == NAMES[i])
        {
            *code = i;
            return true;
        }
    }
    return false;
}

// Reports the core's and the boot screens' state changes and ends the run at the limits.
class ProgressListener : public Ogre::FrameListener
{
public:
    explicit ProgressListener(WiiCore& core) : m_core(core) {}

    // The frame is counted first, so the first frame is number 1. The result is true even when a
    // limit is met: the run ends through the request made in Quit, and frames go on while the game
    // shuts down.
    bool frameEnded(const Ogre::FrameEvent&) override
    {
        ++m_frame;
        const HostOptions& options = HostConfig();
        if (m_frame == options.driveReadyFrame)
        {
            Print("the drive is ready");
            DVDControlSetDriveStatus(DVD_STATE_END);
        }
        const unsigned int coreState = m_core.GetCurrentState();
        const unsigned int startupState = m_core.GetStartupState().GetCurrentState();
        // The boot screens' state is reported only while the core is still in its startup state;
        // later changes are neither printed nor stored.
        if (startupState != m_startupState && coreState == Core::S_STARTUP)
        {
            Print("boot screens: state %d", static_cast<int>(startupState));
            m_startupState = startupState;
        }
        if (coreState != m_coreState)
        {
            Print("game core: state %d%s", static_cast<int>(coreState),
                  coreState == Core::S_STUDIO ? " (studio)" : "");
            // Entering the studio also restarts the count for --studio-frames: with a limit of 100
            // and entry at frame 250, the limit is met at frame 350.
            m_coreState = coreState;
            if (coreState == Core::S_STUDIO)
                m_studioFrame = m_frame;
        }
        // Must run before the limits are tested, because it sets m_endScreenFrame: with
        // --end-screen-frames 0 the run then quits in the very frame that reports the end screen.
        if (coreState == Core::S_STUDIO)
            ReportShow();
        // The limits use >= and not ==, so one that is met while canQuit is false still takes
        // effect in a later frame.
        const bool frameLimit = options.frames >= 0 && m_frame >= options.frames;
        const bool studioLimit = options.studioFrames >= 0 && m_studioFrame >= 0 &&
                                 m_frame - m_studioFrame >= options.studioFrames;
        const bool endScreenLimit = options.endScreenFrames >= 0 && m_endScreenFrame >= 0 &&
                                    m_frame - m_endScreenFrame >= options.endScreenFrames;
        // The show's own end comes from its main menu, which exists once the studio runs.
        const bool canQuit = options.quit != QUIT_EXIT || coreState == Core::S_STUDIO;
        if ((frameLimit || studioLimit || endScreenLimit) && !m_quitting && canQuit)
        {
            // The limit stays met in the following frames; this flag keeps the quit request from
            // being made again.
            m_quitting = true;
            Quit(options.quit);
        }
        return true;
    }

    long GetFrame() const { return m_frame; }

private:
    // The show's and the minigame host's state changes, and the end screen of each game.
    void ReportShow()
    {
        StudioState& studio = m_core.GetStudioState();
        const unsigned int studioState = studio.GetCurrentState();
        if (studioState != m_studioState)
        {
            Print("studio: state %d", static_cast<int>(studioState));
            // The numbering of the standings lines starts anew with each return to the main menu.
            if (studioState == StudioState::S_MAINMENU)
                m_standings = 0;
            // Back in the main menu after a show: what the save game holds now.
            if (m_studioState == StudioState::S_MINIGAME && studioState == StudioState::S_MAINMENU)
            {
                // This test needs the previous state, so m_studioState may be updated only after
                // it.
                const Options::SaveData& save = m_core.GetOptions().GetSaveData();
                Print("main menu after the show: money %u, show saved %s", save.money,
                      save.flags & (Options::SaveData::FLAG_DUELL_SAVED | Options::SaveData::FLAG_PARTY_SAVED)
                          ? "yes"
                          : "no");
            }
            m_studioState = studioState;
        }
        MiniGameState& host = *studio.GetMinigameState();
        // Outside the minigame state the host counts as having no state. When the show enters it
        // again, even an unchanged host state is then reported as new.
        const unsigned int hostState =
            studioState == StudioState::S_MINIGAME ? host.GetCurrentState() : 0xFFFFFFFFu;
        if (hostState == m_hostState)
            return;
        // Stored before the early return, so that leaving the minigame state is remembered
        // although nothing is printed for it.
        m_hostState = hostState;
        if (hostState == 0xFFFFFFFFu)
            return;
        Print("minigame host: state %d", static_cast<int>(hostState));
        if (hostState == MiniGameState::S_RESULT || hostState == MiniGameState::S_SHOW_COMPLETE)
            ReportStandings(host, hostState == MiniGameState::S_SHOW_COMPLETE);
        // The pointer may be null, so both uses below test it first.
        MiniGame* game = host.GetCurrentMiniGame();
        if (hostState == MiniGameState::S_INTRO_LOOP && game)
        {
            // The lookup may find no descriptor, and a descriptor may have no group name; the line
            // then shows "?".
            const MiniGame::Descriptor* descriptor =
                MiniGame::Descriptor::GetByID(static_cast<Options::MiniGames>(host.GetMinigameID()));
            Print("minigame %u (%s) begins", host.GetMinigameID(),
                  descriptor && descriptor->GetResourceGroupName() ? descriptor->GetResourceGroupName() : "?");
        }
        if (hostState != MiniGameState::S_ENDSCREEN || !game)
            return;
        // Only the first end screen of the run starts the count for --end-screen-frames; later
        // ones still print their line.
        if (m_endScreenFrame < 0)
            m_endScreenFrame = m_frame;
        const unsigned int winner = game->GetGameWinner();
        // An index outside the player range stands for a game without a winner and prints as
        // "none".
        std::string text =
            "minigame " + std::to_string(host.GetMinigameID()) + " end screen: winner " +
            (winner < MiniGameState::MAX_PLAYERS ? std::to_string(winner) : std::string("none"));
        // A movie that never got a slot call gains an empty map here, so the lookups below simply
        // find nothing.
        const std::map<int, SlotValues>& slots = g_slotValues[game->GetGui()->GetName()];
        for (u32 i = 0; i < host.GetMiniGameConfig().numPlayers && i < MiniGameState::MAX_PLAYERS; ++i)
        {
            const auto found = slots.find(static_cast<int>(i) + 1);
            // A player without a record gets the default one, so the line shows "-" for all three
            // values.
            const SlotValues values = found == slots.end() ? SlotValues() : found->second;
            text += "; player " + std::to_string(i) + ": score " + values.score + ", points " +
                    values.points + ", crosses " + values.crosses;
        }
        Print("%s", text.c_str());
    }

    // "standings after game N: winners ...; player 0: games won W, show points P; ..." on the
    // standings screen (the show points rank the duel and the standings screen; the arena has
    // none); at the finale "show complete: winner P|none, jackpot J".
    void ReportStandings(const MiniGameState& host, bool complete)
    {
        const u32 players = host.GetMiniGameConfig().numPlayers;
        if (complete)
        {
            // The show winner counts from 1: a value of 1 prints as player 0, and 0 or less prints
            // as none. The temporary string behind c_str() lives until the end of the whole Print
            // call.
            const int winner = host.GetShowWinner();
            Print("show complete: winner %s, jackpot %u",
                  winner > 0 ? ("player " + std::to_string(winner - 1)).c_str() : "none",
                  m_core.GetOptions().GetJackpot());
            return;
        }
        // A show's standings are the winners of its games so far; the arena counts its wins.
        const Options& options = m_core.GetOptions();
        const bool arena = host.GetMiniGameConfig().gameMode == GM_ARENA;
        // The position is capped so that the loop below asks for no result past the last order
        // slot.
        const u32 games = std::min<u32>(host.GetCurrentMinigamePosition(), Options::NUM_ORDER_SLOTS);
        u32 wins[MiniGameState::MAX_PLAYERS] = {};
        std::string text = "standings after game " + std::to_string(++m_standings) + ": winners";
        // Skipped for the arena, whose wins come from GetNumWonMiniGames instead. A result that is
        // no valid player index prints "none" and counts for nobody.
        for (u32 g = 0; !arena && g < games; ++g)
        {
            const u32 winner = options.GetMiniGameResult(g);
            text += winner < MiniGameState::MAX_PLAYERS ? " " + std::to_string(winner) : std::string(" none");
            if (winner < MiniGameState::MAX_PLAYERS)
                ++wins[winner];
        }
        // The ranking lists pairs of points and player in its own order; this array puts the
        // points back under the player index. A player missing from the ranking keeps 0.
        float points[MiniGameState::MAX_PLAYERS] = {};
        MiniGameState::Ranking ranking;
        MiniGameState::ShowRankingAfter(options, host.GetMiniGameConfig().gameMode, players, games, &ranking);
        for (const MiniGameState::Ranking::value_type& entry : ranking)
        {
            if (entry.second < MiniGameState::MAX_PLAYERS)
                points[entry.second] = entry.first;
        }
        for (u32 i = 0; i < players && i < MiniGameState::MAX_PLAYERS; ++i)
        {
            text += std::string(";") + " player " + std::to_string(i) + ": games won " +
                    std::to_string(arena ? host.GetNumWonMiniGames(i) : wins[i]);
            // The cast drops the fraction, so 12.7 points print as 12.
            if (!arena)
                text += ", show points " + std::to_string(static_cast<long>(points[i]));
        }
        Print("%s", text.c_str());
    }

    // The buttons fade the picture out for a second; the system menu and data management are
    // what the HOME menu and the save game ask for at once.
    void Quit(QuitHow how)
    {
        // Each route only asks for the end. The caller's m_quitting flag sees to it that one
        // request is made per run.
        switch (how)
        {
        case QUIT_POWER:
            Print("frame limit reached: power button");
            OSControlPressPower();
            break;
        case QUIT_RESET:
            Print("frame limit reached: reset button");
            OSControlPressReset();
            break;
        case QUIT_MENU:
            Print("frame limit reached: return to the system menu");
            m_core.StartReturnToMenu(1);
            break;
        case QUIT_DATAMANAGER:
            Print("frame limit reached: return to data management");
            m_core.StartReturnToDataManager(1);
            break;
        case QUIT_EXIT:
            Print("frame limit reached: the show ends");
            // Goes through the studio state, which is why frameEnded holds this route back until
            // the core is in the studio.
            m_core.GetStudioState().RequestExit();
            break;
        }
    }

    // In a member function the hidden this is argument 1, so the format string is argument 2 and
    // its values start at 3. With the attribute the compiler checks them.
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        // vsnprintf cuts text that does not fit and still ends it with a zero, so a long standings
        // line loses its tail but cannot overrun the buffer.
        char text[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof(text), format, args);
        va_end(args);
        // The time comes from the game's clock, virtual or real: 1500000 microseconds print as
        // 1.500 s.
        OSReport("[host] frame %ld, %.3f s: %s\n", m_frame,
                 static_cast<double>(OSTicksToMicroseconds(OSGetTime())) / 1e6, text);
    }

    // Held by reference, so the core must outlive the listener's last frame.
    WiiCore& m_core;
    long m_frame = 0;
    // Stays at -1 until the studio is reached; the studio limit cannot be met before that.
    long m_studioFrame = -1;
    long m_endScreenFrame = -1;
    int m_standings = 0;
    bool m_quitting = false;
    // This and the three fields below start at a value that stands for no state yet, so the first
    // real state counts as a change and is printed.
    unsigned int m_coreState = 0xFFFFFFFFu;
    unsigned int m_startupState = 0xFFFFFFFFu;
    unsigned int m_studioState = 0xFFFFFFFFu;
    unsigned int m_hostState = 0xFFFFFFFFu;
};
// Set by HostAttach. HostReport takes null to mean that no run was attached and leaves out the
// lines about frames.
ProgressListener* g_listener = nullptr;
std::chrono::steady_clock::time_point g_hostStart;

// The main thread's longest wait for the engine lock and what the loader thread was serving
// when it let the lock go.
struct LockWaits
{
    // Filled in by --lock-waits. A default id means the option was not given, and HostReport then
    // prints no line for it.
    std::thread::id mainThread;
    u64 longestMicroseconds = 0;
    char request[256] = "";
};
LockWaits g_lockWaits;

// Keeps the maximum: waits of 300, 200 and 500 microseconds leave 500 and the request noted with
// it. Other threads return before writing anything, so only the main thread changes the record.
void ObserveLockWait(u64 microseconds)
{
    if (std::this_thread::get_id() != g_lockWaits.mainThread ||
        microseconds <= g_lockWaits.longestMicroseconds)
        return;
    g_lockWaits.longestMicroseconds = microseconds;
    const Ogre::Wii::ResourceBackgroundQueue* queue = Ogre::Wii::ResourceBackgroundQueue::getSingletonPtr();
    if (!queue)
    {
        std::snprintf(g_lockWaits.request, sizeof(g_lockWaits.request), "no loader");
        return;
    }
    // The engine lock is held here, so the loader thread cannot move on meanwhile.
    const Ogre::Wii::ResourceBackgroundQueue::Request& req = queue->getLastServedRequest();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it is released with std::free below.
    // Without a listener, or when demangling fails, the pointer is null: the text then says "none"
    // and the free does nothing.
    char* listener =
        req.listener ? abi::__cxa_demangle(typeid(*req.listener).name(), nullptr, nullptr, &status) : nullptr;
    std::snprintf(g_lockWaits.request, sizeof(g_lockWaits.request),
                  "ticket %u, type %d, %s \"%s\" in \"%s\", listener %s", req.ticketID,
                  static_cast<int>(req.type), req.resourceType.c_str(), req.resourceName.c_str(),
                  req.groupName.c_str(), listener ? listener : "none");
    std::free(listener);
}

// The flash memory of a run without --nand: a fresh folder, removed when the program ends
// (every console call that ends it runs the exit hook).
std::string& TemporaryNand()
{
    static std::string folder;
    return folder;
}

// Registered both as the console's exit hook and with atexit, so it may run twice. Clearing the
// name makes the second run do nothing. The error_code form reports a failed removal without
// throwing during exit.
void RemoveTemporaryNand()
{
    if (!TemporaryNand().empty())
    {
        std::error_code ec;
        std::filesystem::remove_all(TemporaryNand(), ec);
        TemporaryNand().clear();
    }
}

bool UseTemporaryNand()
{
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the six X characters in place with a unique ending, so it needs a writable
    // buffer, and pattern afterwards holds the real folder name. An unset or empty TMPDIR falls
    // back to /tmp.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qrogame-nand.XXXXXX";
    if (!mkdtemp(&pattern[0]) || !NANDControlSetRoot(pattern))
    {
        std::fprintf(stderr, "qrogame: cannot make a temporary flash-memory folder in %s\n", pattern.c_str());
        return false;
    }
    // This first call creates the static string before atexit is called below. Exit handlers and
    // static destructors run in reverse order, so the string still exists when RemoveTemporaryNand
    // reads it.
    TemporaryNand() = pattern;
    OSControlSetExitHook(&RemoveTemporaryNand);
    std::atexit(&RemoveTemporaryNand);
    return true;
}
} // namespace

// Options take effect one by one as they are read, so those before a bad one have already been
// applied. The result is false for --help as well as for errors, and the caller should not start
// the game then.
bool HostSetUp(int argc, char** argv)
{
    HostOptions& options = HostConfig();
    bool realClock = false;
    bool nandGiven = false;
    // Lines "<frame> movie <movieName> <call> <args...>" of --input raise ActionScript calls.
    MovieControlRegisterScriptLines();
    // Lines "<frame> home close|reset|menu" choose in the HOME menu.
    HBMControlRegisterScriptLines();
    // The heads-up displays' values for the end-screen line; the log when asked for.
    MovieControlSetCallObserver(&ObserveMovieCall, nullptr);
    for (int i = 1; i < argc; ++i)
    {
        const std::string name = argv[i];
        // The last argument has no value after it. The empty string keeps the pointer valid for
        // the error message, while hasValue makes such an option fail.
        const bool hasValue = i + 1 < argc;
        const char* value = hasValue ? argv[i + 1] : "";
        std::string error;
        bool ok = true;
        if (name == "--real-clock")
        {
            realClock = true;
            continue;
        }
        if (name == "--lock-waits")
        {
            g_lockWaits.mainThread = std::this_thread::get_id();
            Ogre::Wii::EngineLock::setWaitObserver(ObserveLockWait);
            continue;
        }
        if (name == "--threadless-loader")
        {
            WiiCore::SetThreadlessLoader(true);
            continue;
        }
        if (name == "--help")
        {
            std::fputs(USAGE, stdout);
            return false;
        }
        if (!hasValue)
            ok = false;
        else if (name == "--disc")
            ok = DVDControlSetDiscRoot(value);
        else if (name == "--input")
            ok = KPADControlLoadScript(value, &error);
        else if (name == "--nand")
        {
            ok = NANDControlSetRoot(value);
            if (ok)
                nandGiven = true;
            else
                error = "the folder cannot be created or written";
        }
        else if (name == "--frames")
            ok = ParseCount(value, &options.frames);
        else if (name == "--studio-frames")
            ok = ParseCount(value, &options.studioFrames);
        else if (name == "--end-screen-frames")
            ok = ParseCount(value, &options.endScreenFrames);
        else if (name == "--drive-ready")
            ok = ParseCount(value, &options.driveReadyFrame);
        else if (name == "--drive-status")
        {
            static const struct
            {
                const char* name;
                s32 status;
            } STATUSES[] = {{"nodisk", DVD_STATE_NO_DISK},
                            {"coveropen", DVD_STATE_COVER_OPEN},
                            {"wrongdisk", DVD_STATE_WRONG_DISK},
                            {"retry", DVD_STATE_RETRY},
                            {"busy", DVD_STATE_BUSY}};
            // Starts as a failure, so a word that is not in the table is refused.
            ok = false;
            for (const auto& status : STATUSES)
            {
                if (std::strcmp(value, status.name) == 0)
                {
                    DVDControlSetDriveStatus(status.status);
                    ok = true;
                }
            }
        }
        else if (name == "--quit")
        {
            // Same order as QuitHow, because the index is cast to it below.
            static const char* const NAMES[] = {"power", "reset", "menu", "datamanager", "exit"};
            ok = false;
            for (unsigned int k = 0; k < sizeof(NAMES) / sizeof(NAMES[0]); ++k)
            {
                if (std::strcmp(value, NAMES[k]) == 0)
                {
                    options.quit = static_cast<QuitHow>(k);
                    ok = true;
                }
            }
        }
        else if (name == "--movie-log")
        {
            g_movieLog = std::fopen(value, "w");
            ok = g_movieLog != nullptr;
        }
        else if (name == "--wav")
            ok = AudioControlSetWavOutput(value);
        else if (name == "--arena-scale")
        {
            // The heaps are laid by the process's first allocation, before main: the scale is
            // handed to the OS stand-in through the environment, and the program runs anew.
            long scale = 0;
            // Evaluated left to right: the range is tested only after the text has parsed as a
            // number.
            ok = ParseCount(value, &scale) && scale >= 1 && scale <= 16;
            const char* current = std::getenv("QRO_ARENA_SCALE");
            // An unset variable counts as scale 1, so asking for 1 does not restart. After a
            // restart the variable equals the requested scale, so this test fails and parsing goes
            // on instead of looping.
            if (ok && (current ? std::strtol(current, nullptr, 10) : 1) != scale)
            {
                setenv("QRO_ARENA_SCALE", value, 1);
                // execv replaces the process and passes on all arguments, which the new run parses
                // from the beginning. It returns only on failure, so the two lines after it are
                // the error path.
                execv("/proc/self/exe", argv);
                ok = false;
                error = "cannot run again with the enlarged arenas";
            }
        }
        else if (name == "--language")
        {
            u8 code = 0;
            ok = LanguageCode(value, &code);
            if (ok)
                SCControlSetLanguage(code);
        }
        else if (name == "--aspect")
        {
            ok = std::strcmp(value, "4:3") == 0 || std::strcmp(value, "16:9") == 0;
            if (ok)
                SCControlSetAspectRatio(std::strcmp(value, "4:3") == 0 ? SC_ASPECT_RATIO_4x3
                                                                       : SC_ASPECT_RATIO_16x9);
        }
        else if (name == "--trace")
        {
            // Static because the handler outlives this function, and because a lambda without
            // captures can still use a static variable.
            static std::FILE* traceFile = nullptr;
            traceFile = std::fopen(value, "w");
            ok = traceFile != nullptr;
            if (ok)
                Sys::DebugControl::SetOutputHandler(
                    [](const char* text)
                    {
                        std::fputs(text, traceFile);
                        std::fflush(traceFile);
                    });
        }
        else
            ok = false;
        // The common exit for every failed option: the reason is added when one was given, and the
        // usage text follows.
        if (!ok)
        {
            std::fprintf(stderr, "qrogame: bad option %s %s%s%s\n%s", name.c_str(), value,
                         error.empty() ? "" : ": ", error.c_str(), USAGE);
            return false;
        }
        // Steps over the value. The options without one use continue above and so do not get here.
        ++i;
    }
    OSControlSetClockMode(realClock ? OS_CLOCK_REAL : OS_CLOCK_VIRTUAL);
    // Done after all options have been read, so that --help or a bad option leaves no temporary
    // folder behind.
    if (!nandGiven && !UseTemporaryNand())
        return false;
    return true;
}

// Call it once Ogre::Root exists and before the render loop starts; the wall time in HostReport
// counts from here.
void HostAttach(WiiCore& core)
{
    g_hostStart = std::chrono::steady_clock::now();
    g_listener = new ProgressListener(core);
    Ogre::Root::getSingleton().addFrameListener(g_listener);
}

void HostReport()
{
    if (g_listener)
        OSReport("[host] render loop ended after frame %ld\n", g_listener->GetFrame());
    const double mib = 1024.0 * 1024.0;
    // Measured against the console's sizes whatever the arenas' scale.
    OSReport("[host] peak memory: MEM1 %.1f of %.1f MiB, MEM2 %.1f of %.1f MiB (console sizes)\n",
             Base::WiiMemory::GetPeakHeapUsed(Base::WiiMemory::HEAP_MEM1) / mib, OS_MEM1_ARENA_SIZE / mib,
             Base::WiiMemory::GetPeakHeapUsed(Base::WiiMemory::HEAP_MEM2) / mib, OS_MEM2_ARENA_SIZE / mib);
    // Linux gives ru_maxrss in KiB, so one division by 1024 yields MiB: 204800 prints as 200.0.
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        OSReport("[host] peak process memory: %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    // The host's wall time from the game's start, whatever the clock the game ran on.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - g_hostStart).count();
    // Without HostAttach the start time would be the clock's zero point, so the listener test
    // keeps a meaningless figure out. The second test guards the division: 600 frames in 4 seconds
    // give 150 per second.
    if (g_listener && seconds > 0.0)
        OSReport("[host] wall time: %.1f s for %ld frames (%.0f frames per second)\n", seconds,
                 g_listener->GetFrame(), static_cast<double>(g_listener->GetFrame()) / seconds);
    if (g_lockWaits.mainThread != std::thread::id())
        OSReport("[host] longest engine-lock wait of the main thread: %.3f ms (%s)\n",
                 static_cast<double>(g_lockWaits.longestMicroseconds) / 1000.0, g_lockWaits.request);
}
} // namespace Game
