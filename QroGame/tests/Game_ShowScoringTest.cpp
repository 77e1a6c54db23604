// The show's rules over recorded results: when a duel or a party is won, the standings and the
// moderator's comments on the standings screen.
#include "Game_AudioCommentsManager.h"
#include "Game_MiniGameState.h"
#include "Game_Options.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Game::MiniGameState;
using Signals = std::vector<unsigned int>;
constexpr unsigned int SCORING_NONE = Game::Options::NO_WINNER;

class ShowScoringTest : public ::testing::Test
{
protected:
    // Fills every slot, writing no winner behind the end of the list. Results of a longer earlier
    // row therefore cannot count in a shorter later one.
    void Record(const std::vector<unsigned int>& winners)
    {
        for (unsigned int g = 0; g < Game::Options::NUM_ORDER_SLOTS; ++g)
            m_options.SetMiniGameResult(g, g < winners.size() ? winners[g] : SCORING_NONE);
    }
    // The show-winner test after each game, in order.
    std::vector<int> WinnerAfterEach(Game::GameMode mode, unsigned int players, size_t games)
    {
        std::vector<int> result;
        // All results are already recorded when this asks about position p, counted from 0, so the
        // rule must look at games 0 to p alone. Eleven straight wins would otherwise be answered
        // as won after the first game. The answer is the player's index plus one, or -1 while
        // nobody has won.
        for (unsigned int p = 0; p < games; ++p)
            result.push_back(MiniGameState::ShowWinnerAfter(m_options, mode, players, p, false));
        return result;
    }
    Game::Options m_options;
};

// Winners are player indices by position, while expected holds the index plus one: a win by player
// 1 appears as 2.
struct DuelCase
{
    const char* name;
    std::vector<unsigned int> winners;
    std::vector<int> expected; // the test's answer after each game
};

// The game at position p is worth p + 1 points and the show is won with more than 60. Ten wins
// give 55 and eleven give 66. With the second game undecided its 2 points are missing, and 64 are
// still enough.
TEST_F(ShowScoringTest, ADuelIsWonByPassingTheTiePointsOnly)
{
    // Player 0 takes 15 + 14 + 13 + 12 + 6 = 60 of the first fifteen games' 120 points.
    const std::vector<unsigned int> tie = {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0};
    auto then = [&](std::vector<unsigned int> more)
    {
        std::vector<unsigned int> all = tie;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // Player 1 has 1 to 5 and 7 to 11, which makes 60 after the eleventh game, and stays there.
    // Player 0 reaches 60 with the fifteenth. Exactly 60 does not win, so all fifteen answers are
    // -1.
    const std::vector<int> none15(15, -1);
    auto expect = [&](std::vector<int> more)
    {
        std::vector<int> all = none15;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // In the last two rows a single game settles the tie: the sixteenth lifts player 1 to 76, or,
    // with nobody winning that one, the seventeenth lifts player 0 to 77.
    const DuelCase cases[] = {
        {"ten games are not enough", std::vector<unsigned int>(10, 0), std::vector<int>(10, -1)},
        {"eleven straight wins make 66",
         std::vector<unsigned int>(11, 0),
         {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1}},
        {"the second player wins the same way",
         std::vector<unsigned int>(11, 1),
         {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2}},
        {"games without winner give nothing",
         {0, SCORING_NONE, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1}},
        {"60:60 after fifteen, the sixteenth decides", then({1}), expect({2})},
        {"60:60, no winner in the sixteenth, the seventeenth decides", then({SCORING_NONE, 0}),
         expect({-1, 1})},
    };
    for (const DuelCase& c : cases)
    {
        Record(c.winners);
        EXPECT_EQ(WinnerAfterEach(Game::GM_DUELL, 2, c.winners.size()), c.expected) << c.name;
    }
}

TEST_F(ShowScoringTest, APartyIsWonByTheFirstToReachTheVictoryPoints)
{
    m_options.SetVictoryPoints(3);
    // Player 1 takes the second, fifth and seventh game, so the third victory falls on position 6.
    // Player 0 also gets to three with the eighth game, but the answer stays 2 because player 1
    // was first.
    Record({0, 1, SCORING_NONE, 2, 1, 0, 1, 0});
    EXPECT_EQ(WinnerAfterEach(Game::GM_PARTY, 3, 8), (std::vector<int>{-1, -1, -1, -1, -1, -1, 2, 2}));
    // The finale shortcut answers player 0 at once, in every mode.
    EXPECT_EQ(MiniGameState::ShowWinnerAfter(m_options, Game::GM_DUELL, 2, 0, true), 1);
    EXPECT_EQ(MiniGameState::ShowWinnerAfter(m_options, Game::GM_PARTY, 4, 0, true), 1);
}

TEST_F(ShowScoringTest, TheStandingsWeighGamesByPositionInDuelAndPartyAndStayEmptyInArena)
{
    // By position player 0 gets 1 point and player 1 gets 2 + 4 = 6, while player 2 has none. The
    // ranking is sorted with the lowest score first, so its last entry is the leader.
    Record({0, 1, SCORING_NONE, 1});
    MiniGameState::Ranking ranking;
    MiniGameState::ShowRankingAfter(m_options, Game::GM_PARTY, 3, 4, &ranking);
    const std::vector<std::pair<float, unsigned long>> party(ranking.begin(), ranking.end());
    EXPECT_EQ(party, (std::vector<std::pair<float, unsigned long>>{{0.0f, 2}, {1.0f, 0}, {6.0f, 1}}));
    // Equal scores keep player order: the top player is the highest index among them.
    MiniGameState::ShowRankingAfter(m_options, Game::GM_DUELL, 2, 0, &ranking);
    EXPECT_EQ(ranking.rbegin()->second, 1u);
    // The ranking still holds the duel's entries at this point, so the call has to empty it and
    // not merely add nothing.
    MiniGameState::ShowRankingAfter(m_options, Game::GM_ARENA, 4, 4, &ranking);
    EXPECT_TRUE(ranking.empty());
}

// showWinner uses the index plus one or -1, whereas gameWinner is a plain index or no winner. The
// expected signals are compared in order.
struct SignalCase
{
    const char* name;
    Game::GameMode mode;
    std::vector<unsigned int> winners; // recorded, one per position played
    int showWinner;
    bool gameExists;
    unsigned long numRoundWinner;
    unsigned long gameWinner;
    Signals expected;
};

TEST_F(ShowScoringTest, TheStandingsCommentsFollowTheModeTheLeaderAndTheLastGame)
{
    using A = Game::AudioCommentsManager;
    // Candidate numbers: player 0 plays the star (0), players 1 to 3 candidates 3, 5 and 8.
    const unsigned int numbers[4] = {0, 3, 5, 8};
    // Signals about a person are a base plus the candidate number, not the player index: player 1
    // plays candidate 3, so a lead by that player is BEST + 3.
    const unsigned int BEST = A::S_SHOW_SCORE_BEST_MORVEK, FIRST = A::S_GAME_RANK_FIRST_MORVEK;
    // In the row where the lead changes, player 1 has 1 point from the first game and player 0 has
    // 2 from the second. In the last row players 1 and 2 were level after two games, so the third
    // game makes player 2 a new leader. When the game is gone, the comment on its winner is left
    // out.
    const SignalCase cases[] = {
        {"arena: the show result only", Game::GM_ARENA, {1}, 0, true, 1, 1, {A::S_STATE_SHOW_RESULT}},
        {"duel, first game: a single leader is news",
         Game::GM_DUELL,
         {1},
         -1,
         true,
         1,
         1,
         {A::S_STATE_SHOW_RESULT, BEST + 3, FIRST + 3, A::S_SHOW_SCORE_BEST_CHANGED}},
        {"duel, first game without winner: a tie",
         Game::GM_DUELL,
         {SCORING_NONE},
         -1,
         true,
         0,
         SCORING_NONE,
         {A::S_STATE_SHOW_RESULT, A::S_SHOW_SCORE_TIE, A::S_GAME_RANK_TIE_MULTIPLE}},
        {"duel: the leader stays",
         Game::GM_DUELL,
         {1, 1},
         -1,
         true,
         1,
         1,
         {A::S_STATE_SHOW_RESULT, BEST + 3, FIRST + 3}},
        {"duel: the lead changes",
         Game::GM_DUELL,
         {1, 0},
         -1,
         true,
         1,
         0,
         {A::S_STATE_SHOW_RESULT, BEST + 0, FIRST + 0, A::S_SHOW_SCORE_BEST_CHANGED}},
        {"duel: the winning game, the game already gone",
         Game::GM_DUELL,
         std::vector<unsigned int>(11, 0),
         1,
         false,
         0,
         0,
         {A::S_STATE_SHOW_RESULT, BEST + 0, A::S_SHOW_IS_WON}},
        // Party: players 1 and 2 have one victory each after three games, player 2 more points.
        {"party: equal victories are a tie, whatever the points",
         Game::GM_PARTY,
         {1, SCORING_NONE, 2},
         -1,
         true,
         1,
         2,
         {A::S_STATE_SHOW_RESULT, A::S_SHOW_SCORE_TIE, FIRST + 5}},
        // The weighted leader moves from player 1 (3 points) to player 2 (4): the victories'
        // leader stays player 1 (2 against 1), so the lead has not changed.
        {"party: the lead follows the victories",
         Game::GM_PARTY,
         {1, 1, SCORING_NONE, 2},
         -1,
         true,
         1,
         2,
         {A::S_STATE_SHOW_RESULT, BEST + 3, FIRST + 5}},
        {"party: a new victories' leader",
         Game::GM_PARTY,
         {1, 2, 2},
         -1,
         true,
         1,
         2,
         {A::S_STATE_SHOW_RESULT, BEST + 5, FIRST + 5, A::S_SHOW_SCORE_BEST_CHANGED}},
    };
    for (const SignalCase& c : cases)
    {
        Record(c.winners);
        // Zeroed first, so that no fact keeps a value from the row before.
        MiniGameState::StandingsFacts facts{};
        facts.mode = c.mode;
        facts.numPlayers = c.mode == Game::GM_DUELL ? 2 : 4;
        // The number of recorded games equals the length of the list, so the last entry is the
        // game just played.
        facts.currentMinigame = static_cast<unsigned int>(c.winners.size());
        facts.showWinner = c.showWinner;
        for (int i = 0; i < 4; ++i)
            facts.candidateNumbers[i] = numbers[i];
        facts.gameExists = c.gameExists;
        facts.numRoundWinner = c.numRoundWinner;
        facts.gameWinner = c.gameWinner;
        MiniGameState::Ranking ranking;
        // The ranking passed on comes from the same results as the facts. It is weighted by
        // position, while the party rows expect the lead to follow the victories.
        MiniGameState::ShowRankingAfter(m_options, c.mode, facts.numPlayers, facts.currentMinigame, &ranking);
        EXPECT_EQ(MiniGameState::StandingsSignals(m_options, facts, ranking), c.expected) << c.name;
    }
}
} // namespace
