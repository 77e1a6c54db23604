// The dice game played headless through the game program in the minigame test mode: a scripted
// human against the computer to the end screen, the scores the end screen shows against the
// throws of the movie log, and the same run twice giving the same faces.
#include "Game_RunGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The human's pattern on remote 1 from `from` for `frames` frames: button 2 (A) held except in
// one window a cycle in which button 1 (B) is held while the remote swings sideways, then let
// go. A turn starts with a throw (banking needs a good throw first); after a good throw the
// held A banks, unless the next window has begun.
std::string Banker(long from, long frames, long cycle = 360)
{
    std::ostringstream script;
    for (long start = from; start < from + frames; start += cycle)
    {
        script << start << " remote 1 buttons A\n";
        script << start + cycle / 3 << " remote 1 buttons B\n";
        script << start + cycle / 3 << " remote 1 accel 2 1 0\n";
        script << start + cycle * 5 / 6 << " remote 1 buttons none\n";
        script << start + cycle * 5 / 6 << " remote 1 accel 0 1 0\n";
    }
    return script.str();
}

struct DiceLog
{
    std::vector<std::string> faces; // "<player>:<face>" in order
    std::vector<int> banked = std::vector<int>(4, 0);
    // Throws after a good throw of the same turn that no bank of 50 or more forced.
    std::vector<int> pressedLuck = std::vector<int>(4, 0);
    // The last score the display showed of each player (-1: none).
    std::vector<int> shown = std::vector<int>(4, -1);
};

// The game's own rules over the movie log: faces pile up in a player's row, a six empties it,
// "saveDices" banks the row.
DiceLog ReadLog(const std::string& movieLog)
{
    DiceLog log;
    std::vector<int> pending(4, 0);
    std::vector<bool> afterGoodThrow(4, false);
    static const std::regex score(R"re(game -> GUI_Wuerfeln\.gfx _root\.setScore\((\d+), "(\d+)"\))re");
    static const std::regex call(
        R"(game -> GUI_Wuerfeln\.gfx _root\.(addDice|saveDices|badSix)\((\d+)(?:, (\d+))?\))");
    std::istringstream in(movieLog);
    std::string line;
    while (std::getline(in, line))
    {
        std::smatch m;
        if (std::regex_search(line, m, score))
        {
            const int p = std::stoi(m[1]) - 1;
            if (p >= 0 && p < 4)
                log.shown[p] = std::stoi(m[2]);
            continue;
        }
        if (!std::regex_search(line, m, call))
            continue;
        const int p = std::stoi(m[2]) - 1;
        if (p < 0 || p >= 4)
            continue;
        if (m[1] == "addDice")
        {
            const int face = std::stoi(m[3]);
            if (afterGoodThrow[p])
            {
                int best = 0;
                bool over50 = false;
                for (int i = 0; i < 4; ++i)
                {
                    best = std::max(best, log.banked[i]);
                    over50 = over50 || (i != p && log.banked[i] >= 50);
                }
                // The computer throws on when it cannot win by banking.
                if (!(over50 && log.banked[p] + pending[p] < best))
                    ++log.pressedLuck[p];
            }
            afterGoodThrow[p] = face != 6;
            log.faces.push_back(std::to_string(p) + ":" + std::to_string(face));
            pending[p] = face == 6 ? 0 : pending[p] + face;
        }
        else if (m[1] == "saveDices")
        {
            log.banked[p] += pending[p];
            pending[p] = 0;
            afterGoodThrow[p] = false;
        }
        else
        {
            pending[p] = 0;
            afterGoodThrow[p] = false;
        }
    }
    return log;
}

// The winner of "minigame 17 end screen: winner W; ...".
void ExpectSingleWinnerConsistentWithLog(const QroGameRun::GameRun& run, int players)
{
    QroGameRun::EndScreen end;
    ASSERT_TRUE(QroGameRun::ReadEndScreen(run, 17, end)) << run.output;
    const int winner = end.winner;
    const DiceLog log = ReadLog(run.movieLog);
    ASSERT_GE(winner, 0);
    ASSERT_LT(winner, players);
    EXPECT_GE(log.banked[winner], 50);
    for (int i = 0; i < players; ++i)
    {
        EXPECT_EQ(log.banked[i], log.shown[i]) << "player " << i;
        if (i != winner)
        {
            EXPECT_LT(log.banked[i], log.banked[winner]) << "player " << i;
        }
    }
}

TEST(DiceRunTest, AHumanAndTheComputerBankEveryGoodThrowToASingleWinner)
{
    QroGameRun::RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = 17"},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = 2"},
                   {"global_variables.ini", "OPTIONS_NUMPLAYERS = 2"},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", "OPTIONS_DIFFICULTY = 0"},
                   {"minigames_easy.ini", "GAME_DICE_VAR_M = 0"},
                   {"minigames_easy.ini", "GAME_DICE_VAR_N = 1"}};
    spec.gameLines = Banker(QroGameRun::PRELUDE_INTRO_FRAME + 60, 40000);
    spec.arguments = "--frames 40000 --end-screen-frames 60";
    const QroGameRun::GameRun first = QroGameRun::RunGame(spec);
    ExpectSingleWinnerConsistentWithLog(first, 2);
    // Both bank every good throw unless the computer has to catch up.
    const DiceLog log = ReadLog(first.movieLog);
    EXPECT_EQ(0, log.pressedLuck[0]) << "the human";
    EXPECT_EQ(0, log.pressedLuck[1]) << "the computer";
    const QroGameRun::GameRun second = QroGameRun::RunGame(spec);
    EXPECT_EQ(ReadLog(first.movieLog).faces, ReadLog(second.movieLog).faces);
}

TEST(DiceRunTest, OnTheSampleValuesAHumanAndTwoComputersPlayToASingleWinner)
{
    QroGameRun::RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = 17"},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = 2"},
                   {"global_variables.ini", "OPTIONS_NUMPLAYERS = 3"},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", "OPTIONS_DIFFICULTY = 1"}};
    spec.gameLines = Banker(QroGameRun::PRELUDE_INTRO_FRAME + 60, 50000);
    spec.arguments = "--frames 50000 --end-screen-frames 60";
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
    ExpectSingleWinnerConsistentWithLog(run, 3);
}
} // namespace

namespace
{
// An arena visit from the boot: the save file made, "StartScreenArena", one player, a
// character picked with the pointer on the middle of the row and confirmed, the dice game
// chosen from the list.
std::string ArenaVisit(long clickFrom, long clickTo, long bankFrom, long bankFrames)
{
    std::ostringstream script;
    script << QroGameRun::ArenaRoad(17) << "1200 movie GUI_Pregame.gfx start 1\n"
           << "1200 movie GUI_Gesamtwertung.gfx backSelected\n";
    // A click every so often until the characters stand, each followed by "Weiter" (ignored
    // while nothing is clicked).
    for (long t = clickFrom; t < clickTo; t += 40)
        script << t << " remote 1 buttons A\n"
               << t + 3 << " remote 1 buttons none\n"
               << t + 10 << " movie GUI_Spielcharacter_waehlen.gfx WeiterSelected\n";
    return script.str() + Banker(bankFrom, bankFrames);
}
} // namespace

TEST(DiceRunTest, AnArenaVisitFromTheMainMenuPlaysTheDiceGameAndReturnsToTheList)
{
    QroGameRun::RunSpec spec;
    spec.prelude = false;
    spec.tuning = {{"minigames_easy.ini", "GAME_DICE_VAR_M = 0"}, {"minigames_easy.ini", "GAME_DICE_VAR_N = 1"}};
    // The clicks end with the intro's confirmation (frame 2385); the human's pattern starts a
    // second later. The run ends a moment after the list is back (frame 25370), before the
    // pattern's next B could take the players back from it.
    spec.gameLines = ArenaVisit(1300, 2400, 2445, 23000);
    spec.arguments = "--frames 25400";
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);

    // The studio's road until the frame limit (the power button's release then lets B go).
    std::vector<std::string> studio;
    for (const std::string& line : run.hostLines)
    {
        if (line.find("frame limit reached") != std::string::npos)
            break;
        const size_t at = line.find(": studio: state ");
        if (at != std::string::npos)
            studio.push_back(line.substr(at + 16));
    }
    EXPECT_EQ(studio, (std::vector<std::string>{"0", "1", "2", "7", "9", "10", "12", "10"})) << run.output;
    // The character was clicked with the pointer before the list opened.
    const size_t clicked = run.movieLog.find("game -> GUI_Spielcharacter_waehlen.gfx _root.setState(1, 2)");
    ASSERT_NE(clicked, std::string::npos);
    EXPECT_LT(std::stol(run.movieLog.substr(run.movieLog.rfind('\n', clicked) + 1)),
              QroGameRun::FrameOf(run, "studio: state 10"));
    // The dice game's end screen as its own runs expect it, then the list again.
    ExpectSingleWinnerConsistentWithLog(run, 2);
    long back = -1;
    for (const std::string& line : run.hostLines)
    {
        if (line.find(": studio: state 10") != std::string::npos)
            back = std::strtol(line.c_str() + 13, nullptr, 10);
    }
    EXPECT_GT(back, QroGameRun::FrameOf(run, "minigame 17 end screen"));
}
