// The whole show through the game program: a one-player duel (or party) against the computer from
// the boot through the main menu, player configuration and character selection, every game the
// show draws with its standings, the finale and back to the main menu's "Exit", played by the
// contestant of scripts/show-input who only confirms what the road asks for, or the busy one.
#include "Game_Options.h"
#include "Game_RunGame.h"
#include "QroTestFiles.h"
#include "nand/nand_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The input script of scripts/show-input, its repeated lines ending at `lastFrame`; with a seed
// the busy contestant of that seed plays the games; `party` takes the party's road.
std::string ShowInput(long lastFrame, int busySeed, bool party = false)
{
    std::string command = std::string("QRO_CONTESTANT='") + QRO_CONTESTANT + "' '" + QRO_SHOW_INPUT + "' ";
    if (party)
        command += "--party ";
    if (busySeed)
        command += "--busy " + std::to_string(busySeed) + " ";
    command += std::to_string(lastFrame);
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            text.append(buffer, got);
        EXPECT_EQ(pclose(pipe), 0) << command;
    }
    return text;
}

QroGameRun::GameRun PlayShow(long frames, int busySeed, bool party)
{
    QroGameRun::RunSpec spec;
    spec.prelude = false;
    spec.gameLines = ShowInput(frames, busySeed, party);
    spec.arguments = "--frames " + std::to_string(frames);
    return QroGameRun::RunGame(spec);
}

QroGameRun::GameRun PlayDuel(long frames, int busySeed = 0)
{
    return PlayShow(frames, busySeed, false);
}

std::string SaveFile(const QroGameRun::GameRun& run)
{
    return QroTest::ReadFile(run.nand + NANDControlHomeDir() + "/savegame.dat");
}

// The record of the save file, checked as the game checks it when it loads.
bool ReadSave(const QroGameRun::GameRun& run, Game::Options::SaveData& save)
{
    const std::string file = SaveFile(run);
    std::string error;
    const bool ok = file.size() >= Game::Options::SaveData::SIZE &&
                    save.Read(reinterpret_cast<const u8*>(file.data()), Game::Options::SaveData::SIZE, &error);
    EXPECT_TRUE(ok) << "save file of " << file.size() << " bytes: " << error;
    return ok;
}

// What the program printed of the show: each game's winner at its end screen (-1 none), each
// standings line's winners, wins and show points, the show's winner (-2 when it never ended, -1
// none).
struct Show
{
    std::vector<int> gameWinners;
    std::vector<std::vector<int>> standingsWinners;
    std::vector<std::vector<int>> standingsWins;
    std::vector<std::vector<int>> standingsPoints;
    int showWinner = -2;
    std::string afterShow; // "money M, show saved yes|no" back in the main menu
};

int PlayerOrNone(const std::string& text)
{
    return text == "none" ? -1 : std::stoi(text);
}

Show ReadShow(const QroGameRun::GameRun& run)
{
    static const std::regex endScreen(R"(minigame \d+ end screen: winner (\d+|none))");
    static const std::regex standings(
        R"(standings after game \d+: winners([ 0-9a-z]*)((?:; player \d+: games won \d+, show points \d+)*))");
    static const std::regex wins(R"(games won (\d+), show points (\d+))");
    static const std::regex complete(R"(show complete: winner (?:player )?(\d+|none))");
    static const std::regex afterShow(R"(main menu after the show: (.*))");
    Show show;
    for (const std::string& line : run.hostLines)
    {
        std::smatch m;
        if (std::regex_search(line, m, endScreen))
            show.gameWinners.push_back(PlayerOrNone(m[1]));
        else if (std::regex_search(line, m, standings))
        {
            std::vector<int> winners;
            std::istringstream words(m[1].str());
            std::string word;
            while (words >> word)
                winners.push_back(PlayerOrNone(word));
            show.standingsWinners.push_back(winners);
            std::vector<int> counts, points;
            const std::string rest = m[2];
            for (std::sregex_iterator it(rest.begin(), rest.end(), wins), last; it != last; ++it)
            {
                counts.push_back(std::stoi((*it)[1]));
                points.push_back(std::stoi((*it)[2]));
            }
            show.standingsWins.push_back(counts);
            show.standingsPoints.push_back(points);
        }
        else if (std::regex_search(line, m, complete))
            show.showWinner = PlayerOrNone(m[1]);
        else if (std::regex_search(line, m, afterShow))
            show.afterShow = m[1];
    }
    return show;
}

// Peak MEM1 and MEM2 within the console's 24 and 64 MiB.
void ExpectPeakMemoryInsideTheArenas(const QroGameRun::GameRun& run)
{
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m, std::regex(R"(peak memory: MEM1 ([0-9.]+) of 24\.0 MiB, MEM2 ([0-9.]+) of 64\.0 MiB)")))
        << "no peak memory report";
    EXPECT_LE(std::stod(m[1]), 24.0);
    EXPECT_LE(std::stod(m[2]), 64.0);
}

// No fatal screen and no assertion report (their call stacks) in the log.
void ExpectNoFault(const QroGameRun::GameRun& run)
{
    EXPECT_EQ(run.output.find("*** FATAL ***"), std::string::npos);
    const size_t report = run.output.find("Callstack");
    EXPECT_EQ(report, std::string::npos) << run.output.substr(report == std::string::npos ? 0 : report - std::min<size_t>(report, 600), 800);
}

// Every standings screen lists the end screens' winners so far, counts their wins and weighs
// them by position (the game at position g is worth g + 1 show points).
void ExpectStandingsFollowTheGames(const Show& show)
{
    ASSERT_EQ(show.standingsWinners.size(), show.gameWinners.size());
    for (size_t i = 0; i < show.standingsWinners.size(); ++i)
    {
        SCOPED_TRACE("standings " + std::to_string(i + 1));
        EXPECT_EQ(show.standingsWinners[i],
                  std::vector<int>(show.gameWinners.begin(), show.gameWinners.begin() + long(i) + 1));
        ASSERT_EQ(show.standingsPoints[i].size(), show.standingsWins[i].size());
        for (size_t p = 0; p < show.standingsWins[i].size(); ++p)
        {
            EXPECT_EQ(show.standingsWins[i][p],
                      std::count(show.standingsWinners[i].begin(), show.standingsWinners[i].end(), int(p)));
            int points = 0;
            for (size_t g = 0; g < show.standingsWinners[i].size(); ++g)
                points += show.standingsWinners[i][g] == int(p) ? int(g) + 1 : 0;
            EXPECT_EQ(show.standingsPoints[i][p], points) << "player " << p;
        }
    }
}
} // namespace

// The first game of the duel to its standings: the duel is saved after it with its winner.
TEST(ShowRunTest, TheDuelsFirstGameEndsInItsStandingsAndTheDuelIsSaved)
{
    const QroGameRun::GameRun run = PlayDuel(20500);
    ASSERT_GT(QroGameRun::FrameOf(run, "standings after game 1"), 0) << run.output.substr(run.output.size() - std::min<size_t>(run.output.size(), 3000));
    const Show show = ReadShow(run);
    ExpectStandingsFollowTheGames(show);
    Game::Options::SaveData save{};
    if (ReadSave(run, save))
    {
        EXPECT_NE(save.flags & Game::Options::SaveData::FLAG_DUELL_SAVED, 0u);
        EXPECT_EQ(save.duellGame.gameWinners[0], unsigned(show.gameWinners.at(0)));
    }
    ExpectNoFault(run);
    ExpectPeakMemoryInsideTheArenas(run);
}

// The idle contestant's party: its click and "Weiter" reach the party's character selection, which
// takes input later than the duel's, so the party's list follows and its first game begins.
TEST(ShowRunTest, TheIdlePartysRoadReachesItsFirstGame)
{
    const QroGameRun::GameRun run = PlayShow(3000, 0, true);
    EXPECT_GT(QroGameRun::FrameOf(run, ") begins"), 0)
        << run.output.substr(run.output.size() - std::min<size_t>(run.output.size(), 3000));
    ExpectNoFault(run);
}

// The same disc and script give the same show and the same save file, byte for byte.
TEST(ShowRunTest, TheSameScriptPlaysTheSameDuelTwice)
{
    const QroGameRun::GameRun first = PlayDuel(24000);
    const QroGameRun::GameRun second = PlayDuel(24000);
    // The host's own process figures and wall time differ from run to run.
    auto show = [](const QroGameRun::GameRun& run)
    {
        std::vector<std::string> lines;
        for (const std::string& line : run.hostLines)
        {
            if (line.find("peak process memory") == std::string::npos && line.find("wall time") == std::string::npos)
                lines.push_back(line);
        }
        return lines;
    };
    ASSERT_GT(QroGameRun::FrameOf(first, "standings after game 1"), 0);
    EXPECT_EQ(show(first), show(second));
    EXPECT_FALSE(SaveFile(first).empty());
    EXPECT_TRUE(SaveFile(first) == SaveFile(second));
}

namespace
{
// What every whole show ends in: "Exit" in the main menu after the finale, standings that follow
// each game's winner, the show no longer saved once it is over, no fault and the memory inside
// the arenas. The show's games and winner go to `show`, the save file's record to `save`.
void ExpectShowEndedInTheMainMenu(const QroGameRun::GameRun& run, Show& show, Game::Options::SaveData& save)
{
    ASSERT_EQ(run.status, 82) << run.output.substr(run.output.size() - std::min<size_t>(run.output.size(), 3000));
    show = ReadShow(run);
    ASSERT_FALSE(show.gameWinners.empty());
    ExpectStandingsFollowTheGames(show);
    EXPECT_NE(show.afterShow.find("show saved no"), std::string::npos) << show.afterShow;
    if (ReadSave(run, save))
    {
        EXPECT_EQ(save.flags & (Game::Options::SaveData::FLAG_DUELL_SAVED | Game::Options::SaveData::FLAG_PARTY_SAVED), 0u);
    }
    ExpectNoFault(run);
    ExpectPeakMemoryInsideTheArenas(run);
}

// The duel's tie threshold ("MiniGame_PointsTie", which the sample disc leaves at its default):
// the first player whose show points pass it wins.
constexpr int DUEL_TIE_POINTS = 60;

// The whole duel: it ends with the first standings where a player's show points reach the tie
// threshold + 1, and the winner is the first such player (index order), whatever his games won.
void ExpectWholeDuel(const QroGameRun::GameRun& run)
{
    Show show;
    Game::Options::SaveData save{};
    ExpectShowEndedInTheMainMenu(run, show, save);
    if (::testing::Test::HasFatalFailure() || show.standingsPoints.empty())
        return;
    ASSERT_GE(show.showWinner, 0) << "a duel always has a winner";
    for (size_t g = 0; g < show.standingsPoints.size(); ++g)
    {
        const std::vector<int>& points = show.standingsPoints[g];
        const auto first = std::find_if(points.begin(), points.end(), [](int p) { return p >= DUEL_TIE_POINTS + 1; });
        if (g + 1 < show.standingsPoints.size())
            EXPECT_EQ(first, points.end()) << "standings " << g + 1 << " already decide the duel";
        else
            EXPECT_EQ(first - points.begin(), show.showWinner) << "the last standings' first player past the tie";
    }
}

// The whole party to `victoryPoints`: it ends with the game that gives its winner his last
// victory point, nobody else reaches them, and the save file holds the party's games as played.
void ExpectWholeParty(const QroGameRun::GameRun& run, int victoryPoints)
{
    Show show;
    Game::Options::SaveData save{};
    ExpectShowEndedInTheMainMenu(run, show, save);
    if (::testing::Test::HasFatalFailure() || show.standingsWins.empty())
        return;
    ASSERT_GE(show.showWinner, 0) << "the party ended without its winner";
    EXPECT_EQ(show.gameWinners.back(), show.showWinner) << "the last game gives the winner his last point";
    for (size_t g = 0; g < show.standingsWins.size(); ++g)
    {
        const std::vector<int>& wins = show.standingsWins[g];
        const bool last = g + 1 == show.standingsWins.size();
        for (size_t p = 0; p < wins.size(); ++p)
        {
            const bool winner = last && int(p) == show.showWinner;
            EXPECT_EQ(wins[p] == victoryPoints, winner) << "standings " << g + 1 << ", player " << p;
            EXPECT_LE(wins[p], victoryPoints);
        }
    }
    EXPECT_EQ(save.partyGame.config.gameMode, Game::GM_PARTY);
    EXPECT_EQ(save.partyGame.victoryPoints, unsigned(victoryPoints));
    // Saved at the last game's end screen: its position is the last game's.
    ASSERT_EQ(save.partyGame.currentGame + 1, show.gameWinners.size());
    for (size_t g = 0; g < show.gameWinners.size(); ++g)
        EXPECT_EQ(save.partyGame.gameWinners[g], unsigned(show.gameWinners[g])) << "game " << g + 1;
}
} // namespace

TEST(ShowRunTest, AnIdleContestantsDuelEndsInTheFinaleAndTheMainMenusExit)
{
    ExpectWholeDuel(PlayDuel(600000));
}

TEST(ShowRunTest, ABusyContestantsDuelEndsInTheFinaleAndTheMainMenusExit)
{
    ExpectWholeDuel(PlayDuel(600000, 1));
}

// One human against the computer through the party's road: every game of the list, three
// victory points.
TEST(ShowRunTest, ABusyContestantsPartyEndsInItsFinaleAndTheMainMenusExit)
{
    ExpectWholeParty(PlayShow(600000, 1, true), 3);
}
