// Blackjack played headless through the game program: a human who stands against
// the computer, whose points the hands of the movie log account for and whose cards repeat on a
// second run, and a human with two computers on the sample values.
#include "Game_RunGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int BLACKJACK_ID = 22;

// Remote 1 from `from` for `frames` frames: B (stand) pressed and let go twice a second, and A
// once every three seconds, which confirms the popup before the human's turn (A is also the
// pointer's button that asks for a card, so a hand of his may take a card when it falls there).
std::string Stander(long from, long frames)
{
    std::ostringstream script;
    for (long start = from; start < from + frames; start += 30)
    {
        const char* button = (start - from) % 180 == 90 ? "A" : "B";
        script << start << " remote 1 buttons " << button << "\n" << start + 5 << " remote 1 buttons none\n";
    }
    return script.str();
}

int Points(int player, int croupier)
{
    if (croupier > 21)
        return player < 21 ? 1 : player == 21 ? 2 : 0;
    if (croupier == 21)
        return player == 21 ? 1 : 0;
    if (player == 21)
        return 2;
    return croupier < player && player < 21 ? 1 : 0;
}

struct HandLog
{
    std::vector<std::string> totals; // every total shown, "<hand>:<total>" in order
    std::vector<int> points = std::vector<int>(4, 0);
};

// The totals the display shows for each hand (slot 5 is the croupier's). A round ends at the
// first player's total after the croupier's; a round without the croupier scores nothing.
HandLog ReadHands(const std::string& movieLog, int players)
{
    static const std::regex score(R"re(game -> GUI_Blackjack\.gfx _root\.setScore\((\d), "(\d+)"\))re");
    HandLog log;
    std::vector<int> totals(5, -1);
    bool croupier = false;
    auto scoreRound = [&]() {
        for (int p = 0; p < players; ++p)
        {
            if (totals[p] >= 0)
                log.points[p] += Points(totals[p], totals[4]);
        }
    };
    std::istringstream in(movieLog);
    for (std::string line; std::getline(in, line);)
    {
        std::smatch m;
        if (!std::regex_search(line, m, score))
            continue;
        const int hand = std::stoi(m[1]) - 1;
        const int total = std::stoi(m[2]);
        if (hand < 0 || hand > 4)
            continue;
        log.totals.push_back(std::to_string(hand) + ":" + std::to_string(total));
        if (hand == 4)
            croupier = true;
        else if (croupier)
        {
            scoreRound();
            std::fill(totals.begin(), totals.end(), -1);
            croupier = false;
        }
        totals[hand] = total;
    }
    if (croupier)
        scoreRound();
    return log;
}

QroGameRun::RunSpec ShortWaits(const char* players, const char* difficulty)
{
    QroGameRun::RunSpec spec;
    spec.tuning = {{"global_variables.ini", "OPTIONS_MINIGAME = 22"},
                   {"global_variables.ini", "OPTIONS_GAMEMODE = 2"},
                   {"global_variables.ini", players},
                   {"global_variables.ini", "OPTIONS_PLAYERMODE = 0"},
                   {"global_variables.ini", difficulty},
                   // Quicker deals; the game's rules stay as they are.
                   {"global_variables.ini", "BlackJack_IntroDuration = 0.5"},
                   {"global_variables.ini", "BlackJack_CroupierHandWaitFrame = 12"},
                   {"global_variables.ini", "BlackJack_CroupierHandWaitTime = 0.2"}};
    spec.gameLines = Stander(QroGameRun::PRELUDE_INTRO_FRAME + 60, 30000);
    return spec;
}

TEST(BlackJackRunTest, AHumanWhoStandsScoresAsTheHandsOfTheLogSayAndTheCardsRepeat)
{
    QroGameRun::RunSpec spec = ShortWaits("OPTIONS_NUMPLAYERS = 2", "OPTIONS_DIFFICULTY = 0");
    spec.arguments = "--frames 24000 --end-screen-frames 30";
    const QroGameRun::GameRun first = QroGameRun::RunGame(spec);
    QroGameRun::EndScreen end;
    ASSERT_TRUE(QroGameRun::ReadEndScreen(first, BLACKJACK_ID, end)) << first.output;
    ASSERT_GE(end.winner, 0);
    ASSERT_EQ(2u, end.points.size());
    const HandLog hands = ReadHands(first.movieLog, 2);
    EXPECT_GE(hands.points[end.winner], 5);
    for (int p = 0; p < 2; ++p)
    {
        EXPECT_EQ(std::min(hands.points[p], 5), end.points[p]) << "player " << p;
        if (p != end.winner)
        {
            EXPECT_LT(hands.points[p], hands.points[end.winner]) << "player " << p;
        }
    }
    const QroGameRun::GameRun second = QroGameRun::RunGame(spec);
    EXPECT_EQ(hands.totals, ReadHands(second.movieLog, 2).totals);
}

TEST(BlackJackRunTest, OnTheSampleValuesAHumanAndTwoComputersPlayToASingleWinner)
{
    QroGameRun::RunSpec spec = ShortWaits("OPTIONS_NUMPLAYERS = 3", "OPTIONS_DIFFICULTY = 1");
    spec.arguments = "--frames 30000 --end-screen-frames 30";
    const QroGameRun::GameRun run = QroGameRun::RunGame(spec);
    QroGameRun::EndScreen end;
    ASSERT_TRUE(QroGameRun::ReadEndScreen(run, BLACKJACK_ID, end)) << run.output;
    EXPECT_GE(end.winner, 0);
    EXPECT_LT(end.winner, 3);
    ASSERT_EQ(3u, end.points.size());
    EXPECT_EQ(5, end.points[end.winner]);
}
} // namespace
