/*
 * Runs the game program as a child process and turns what it prints into results a test can check.
 * RunGame() prepares a fresh copy of the sample disc, an empty nand folder and an input script,
 * then starts the program and collects its output until it ends. The lines marked "[host] " are
 * kept apart, and FrameOf() and ReadEndScreen() search only those. The caller's hooks run after
 * the folders are prepared and before the program starts, so their changes are what the game sees.
 */
#include "Game_RunGame.h"

#include "QroTestFiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace QroGameRun
{
namespace
{
std::string Folder()
{
    static const std::string folder = QroTest::ProgramFolder("rungame");
    return folder;
}

// Script lines sorted by their frame, keeping the order of lines of one frame.
std::string MergeLines(const std::string& first, const std::string& second)
{
    // A multimap sorts by number, so 150 comes before 1170, and keeps equal keys in the order they
    // were added: on the same frame, lines of the first text precede those of the second.
    std::multimap<long, std::string> lines;
    for (const std::string* text : {&first, &second})
    {
        std::istringstream in(*text);
        std::string line;
        while (std::getline(in, line))
        {
            if (!line.empty())
                lines.emplace(std::strtol(line.c_str(), nullptr, 10), line);
        }
    }
    std::string merged;
    for (const auto& entry : lines)
        merged += entry.second + "\n";
    return merged;
}

std::string Prelude(long introFrame)
{
    std::ostringstream text;
    // Each press needs its "none" line later, or the button stays held. Only the last press moves
    // with introFrame.
    text << "0 remote 1 connect\n"
         << PRELUDE_ADVICE_FRAME << " remote 1 buttons A\n"
         << 150 << " remote 1 buttons none\n"
         << PRELUDE_SAVE_FRAME << " movie GUI_Popups.gfx button1\n"
         << PRELUDE_POPUP_FRAME << " remote 1 buttons A\n"
         << PRELUDE_POPUP_FRAME + 5 << " remote 1 buttons none\n"
         << PRELUDE_START_FRAME << " movie GUI_Pregame.gfx start 1\n"
         << introFrame << " remote 1 buttons A\n"
         << introFrame + 5 << " remote 1 buttons none\n";
    return text.str();
}
} // namespace

std::string CopyDisc(const std::string& name, const std::vector<std::pair<std::string, std::string>>& tuning,
                     const std::vector<std::string>& removed)
{
    const std::string folder = Folder() + "/" + name;
    // The old folder must go first: cp -r into an existing folder would put the copy inside it.
    const std::string copy =
        "rm -rf '" + folder + "' && cp -r '" + QroTest::SampleDisc() + "' '" + folder + "'";
    EXPECT_EQ(std::system(copy.c_str()), 0);
    for (const auto& line : tuning)
    {
        std::ofstream out(folder + "/Data/Common/" + line.first, std::ios::app);
        EXPECT_TRUE(out.good()) << line.first;
        // The leading line break keeps the setting from joining a last line that has no break of
        // its own.
        out << "\n" << line.second << "\n";
    }
    for (const std::string& file : removed)
        EXPECT_EQ(std::remove((folder + "/" + file).c_str()), 0) << file;
    return folder;
}

GameRun RunGame(const RunSpec& spec)
{
    // Counts on through the whole test program, so runs never share a disc, nand, script or log.
    static int runs = 0;
    const std::string name = "run" + std::to_string(++runs);
    const std::string disc = CopyDisc(name + "-disc", spec.tuning, spec.removed);
    if (spec.changeDisc)
        spec.changeDisc(disc);
    const std::string nand = Folder() + "/" + name + "-nand";
    const std::string script = Folder() + "/" + name + "-input.txt";
    const std::string movieLog = Folder() + "/" + name + "-movies.txt";
    std::system(("rm -rf '" + nand + "' && mkdir -p '" + nand + "'").c_str());
    if (spec.changeNand)
        spec.changeNand(nand);
    // The unnamed stream is closed at the end of this statement, so the script is fully written
    // before the program starts.
    std::ofstream(script) << MergeLines(spec.prelude ? Prelude(spec.introFrame) : std::string(),
                                        spec.gameLines);

    std::string arguments = spec.arguments;
    // Matches "--frames" as well as "--end-screen-frames"; a spec with either gets no default
    // limit.
    if (arguments.find("-frames") == std::string::npos)
        arguments += " --studio-frames 3000";
    GameRun run;
    run.nand = nand;
    // The engine frees images its codec decoded with malloc through delete[]: a mismatch of the
    // packaged engine that AddressSanitizer builds must let pass.
    const std::string command = "ASAN_OPTIONS=${ASAN_OPTIONS}:alloc_dealloc_mismatch=0 " + spec.environment +
                                " '" + std::string(QRO_GAME_PROGRAM) + "' --disc '" + disc + "' --nand '" +
                                nand + "' --input '" + script + "' --movie-log '" + movieLog +
                                "' --threadless-loader " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t got;
    // Reads to the end of the pipe before pclose(), since a child blocked on a full pipe would
    // never finish.
    while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.compare(0, 7, "[host] ") == 0)
            run.hostLines.push_back(line);
    }
    run.movieLog = QroTest::ReadFile(movieLog);
    // Needs hostLines filled above; stays -1 if that state was never reached.
    run.studioFrame = FrameOf(run, "game core: state 3");
    std::smatch match;
    if (std::regex_search(run.output, match, std::regex("render loop ended after frame ([0-9]+)")))
        run.lastFrame = std::stol(match[1]);
    return run;
}

long FrameOf(const GameRun& run, const std::string& what)
{
    for (const std::string& line : run.hostLines)
    {
        // The frame number is read from column 13, after the seven characters of the mark and six
        // more.
        if (line.find(what) != std::string::npos)
            return std::strtol(line.c_str() + 13, nullptr, 10);
    }
    return -1;
}

bool ReadEndScreen(const GameRun& run, int id, EndScreen& end)
{
    const std::regex line("minigame " + std::to_string(id) + R"( end screen: winner (\d+|none)(.*))");
    static const std::regex player(R"re(player \d+: score "?([^,"]*)"?, points "?([^,"]*)"?)re");
    for (const std::string& text : run.hostLines)
    {
        std::smatch m;
        if (!std::regex_search(text, m, line))
            continue;
        // Cleared only once a line matches, so on false the caller's value is untouched.
        end = EndScreen();
        end.winner = m[1] == "none" ? -1 : std::stoi(m[1]);
        const std::string rest = m[2];
        for (std::sregex_iterator it(rest.begin(), rest.end(), player), last; it != last; ++it)
        {
            end.scores.push_back((*it)[1]);
            const std::string points = (*it)[2];
            // Points that are no whole number, such as "-", become 0, so scores and points keep
            // one entry for each player.
            end.points.push_back(std::regex_match(points, std::regex("-?[0-9]+")) ? std::stoi(points) : 0);
        }
        return true;
    }
    return false;
}
std::string ArenaRoad(unsigned long id)
{
    std::ostringstream script;
    // Several lines share frame 1200 and take effect in the order written here, with the choice of
    // the minigame last.
    script << "0 remote 1 connect\n"
           << "60 remote 1 buttons A\n150 remote 1 buttons none\n"
           << "1170 movie GUI_Popups.gfx button1\n"
           << "1200 movie GUI_Hauptmenue.gfx StartScreenArena\n"
           << "1200 movie GUI_Spieleranzahl.gfx playerAmountSelected 1 1 0\n"
           << "1200 remote 1 pointer 0 0\n"
           << "1200 movie GUI_Minispielauswahl_Arena.gfx selectMiniGame " << id << "\n";
    return script.str();
}
} // namespace QroGameRun
