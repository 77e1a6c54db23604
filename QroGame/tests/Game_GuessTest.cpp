// The number-guessing quiz on the quiz bench: who is closest, what the dial's movie call counts
// as, a turn without time-out, the dial's visibility throttle and the computer's dialling.
#include "Game_KnowledgeBench.h"

#include "Game_Guess.h"

#include "Sys_DebugControl.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace GameKnowledgeBench
{
namespace
{
using Game::Guess;

constexpr unsigned long GUESS_NONE = Game::MiniGame::NO_PLAYER;

TEST(GuessRules, TheUniqueClosestEstimateWins)
{
    struct Case
    {
        const char* what;
        // Player i's estimate is at index i, and the length says how many players take part.
        std::vector<int> estimates; // slots 0.. playing
        int value;
        unsigned long winner;
    };
    // The distance decides, not its sign: 105, 95 and 103 against 100 give 5, 5 and 3, so slot 2
    // wins. A shared smallest distance has no winner. INT_MIN and INT_MAX lie further apart than
    // an int can hold, so the distance needs a wider type.
    const Case cases[] = {
        {"distances 5, 5, 3", {105, 95, 103}, 100, 2},
        {"distances 3, 5, 5", {103, 105, 95}, 100, 0},
        {"equal smallest", {90, 110, 130}, 100, GUESS_NONE},
        {"equal smallest, a third further", {101, 99, 100 + 50}, 100, GUESS_NONE},
        {"0 wins", {100, 99}, 100, 0},
        {"0 wins after others", {7, 1000, 42}, 42, 2},
        {"above and below tie", {1989, 1991}, 1990, GUESS_NONE},
        {"distances beyond an int", {INT_MIN, INT_MAX}, INT_MAX, 1},
        {"one player", {0}, 99999, 0},
    };
    for (const Case& c : cases)
    {
        // Unused slots hold -1, which must not be taken for an estimate; only the bits in
        // `playing` decide. Three estimates give 0x7.
        int estimates[4] = {-1, -1, -1, -1};
        unsigned long playing = 0;
        for (size_t i = 0; i < c.estimates.size(); ++i)
        {
            estimates[i] = c.estimates[i];
            playing |= 1ul << i;
        }
        EXPECT_EQ(c.winner, Guess::FindClosest(estimates, playing, c.value)) << c.what;
    }
    // A player out of the game does not count, however close.
    const int estimates[4] = {100, 90, -1, -1};
    // Player 0 is exact but has no bit in 0x2, so player 1 wins with a distance of 10.
    EXPECT_EQ(1ul, Guess::FindClosest(estimates, 0x2, 100));
}

TEST(GuessRules, TheDialsValueIsANumberWithinTheDial)
{
    struct Case
    {
        MovieValue value;
        int estimate;
    };
    // Text counts up to its first non-digit, so "42abc" is 42 and "x" is 0. Fractions are cut off,
    // and results are held within 0 and 99999. NaN has to be caught before the conversion, which
    // C++ leaves undefined for it.
    const Case cases[] = {
        {MovieValue("1989"), 1989}, {MovieValue("42abc"), 42},      {MovieValue("x"), 0},
        {MovieValue("-5"), 0},      {MovieValue("9999999999999"), 99999}, {MovieValue(42.9), 42},
        {MovieValue(-0.5), 0},      {MovieValue(-1e12), 0},         {MovieValue(1e12), 99999},
        {MovieValue(std::nan("")), 0}, {MovieValue(99999.0), 99999},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.estimate, Guess::ReadEstimate(c.value.ToGFxValue())) << c.value.string << c.value.number;
    // Another type counts as 0 and is reported.
    Sys::DebugControl::ScopedAssertionRecorder reports;
    // True would become 1 if it were converted like a number.
    EXPECT_EQ(0, Guess::ReadEstimate(MovieValue(true).ToGFxValue()));
}

class GuessBench : public KnowledgeBench
{
protected:
    // The cast is unchecked: valid only after Start with the guessing quiz.
    Guess& Game() { return static_cast<Guess&>(Quiz()); }
};

TEST_F(GuessBench, ATurnWaitsForOneArgumentAndTheClosestScores)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_GUESS, GameQuizBench::DUEL_TWO_REMOTES));
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpenFor(0); }, 3000));
    const int value = Game().GetCurrentQuestion()->GetAnswerAsInt(1);
    // A wait short of the answer limit, and calls of the wrong argument count, leave the turn open.
    m_gameServices.updateTime = 1.0f;
    Raise("stellenreglerValue", {});
    Raise("stellenreglerValue", {MovieValue(1.0), MovieValue(2.0)});
    Seconds(Guess::HUMAN_ANSWER_LIMIT - 2.0f);
    m_gameServices.updateTime = 1.0f / 60.0f;
    EXPECT_TRUE(QuestionOpenFor(0));
    // -1 marks a player who has not answered yet, so neither malformed call was taken as an entry.
    EXPECT_EQ(-1, Game().GetPlayerAnswer(0));
    // Player 0 is 3 off (as text), player 1 is 5 off below (a number).
    Raise("stellenreglerValue", {MovieValue(std::to_string(value + 3))});
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpenFor(1); }, 600));
    EXPECT_EQ(value + 3, Game().GetPlayerAnswer(0));
    // The fraction has to be cut off, not rounded: for a value of 1990 the call carries 1985.9 and
    // 1985 is expected.
    Raise("stellenreglerValue", {MovieValue(double(value - 5) + 0.9)});
    ASSERT_TRUE(FramesUntil([this] { return Game().GetPlayer(0)->GetScore() > 0; }, 600));
    EXPECT_EQ(value - 5, Game().GetPlayerAnswer(1));
    EXPECT_EQ(1u, Game().GetPlayer(0)->GetScore());
    EXPECT_EQ(0u, Game().GetPlayer(1)->GetScore());
    // The dial shows the true value in green.
    const auto values = Calls("_root.setStellenreglerValues");
    ASSERT_FALSE(values.empty());
    // Joins the digits, highest first: 1, 9, 9, 0 becomes 1990. Leading zeros change nothing.
    unsigned int shown = 0;
    for (const MovieValue& digit : values.back().args)
        shown = shown * 10 + static_cast<unsigned int>(digit.number);
    EXPECT_EQ(static_cast<unsigned int>(value), shown);
    EXPECT_EQ(MovieValue(true), Calls("_root.showGreen").back().args.at(0));
}

// An idle human enters the dial's start, 0, at the answer limit.
TEST_F(GuessBench, AnIdleHumanEntersZeroAtTheAnswerLimit)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_GUESS, GameQuizBench::DUEL_TWO_REMOTES));
    // Stops the driver's confirmations, so that only the time limit can end the turn.
    m_driver->confirmEveryFrame = false;
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpenFor(0); }, 3000));
    const int limit = static_cast<int>(Guess::HUMAN_ANSWER_LIMIT * 60.0f);
    int frames = 0;
    // The cap of twice the limit ends the loop if the turn does not close by itself.
    while (QuestionOpenFor(0) && frames < 2 * limit)
    {
        Frame();
        ++frames;
    }
    EXPECT_NEAR(limit, frames, 2);
    EXPECT_EQ(0, Game().GetPlayerAnswer(0));
    m_driver->confirmEveryFrame = true;
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpenFor(1); }, 600));
    // The zero entered for player 0 must not carry over to player 1, whose turn has only just
    // opened.
    EXPECT_EQ(-1, Game().GetPlayerAnswer(1));
}

TEST_F(GuessBench, TheRecordingPlaysOnlyInARoundsFirstTurn)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_GUESS, GameQuizBench::DUEL_TWO_REMOTES));
    // The second callable enters a value to end a turn. The duel has two turns in a round, so a
    // recording started in each would give 2.
    EXPECT_EQ(1, RecordingStartsInARound([this] { return Game().GetCurrentQuestion(); },
                                         [this] { Raise("stellenreglerValue", {MovieValue(1.0)}); }));
}

TEST_F(GuessBench, TheDialsVisibilityChangesAtMostEveryHalfSecond)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_GUESS, GameQuizBench::DUEL_TWO_REMOTES));
    const float dt = 0.1f;
    Game().SetNumericInputVisible(1);
    Game().Update(dt);
    ASSERT_EQ(1u, Calls("_root.showStellenregler").size());
    // Hidden again at once: the change waits for the half second.
    Game().SetNumericInputVisible(0);
    // The first change went out at once. These three steps bring the time since then to 0.3
    // seconds, still too early; the next three bring it to 0.6, past the half second.
    for (int i = 0; i < 3; ++i)
        Game().Update(dt);
    EXPECT_EQ(1u, Calls("_root.showStellenregler").size());
    for (int i = 0; i < 3; ++i)
        Game().Update(dt);
    ASSERT_EQ(2u, Calls("_root.showStellenregler").size());
    EXPECT_EQ(MovieValue(false), Calls("_root.showStellenregler").back().args.at(0));
}

TEST_F(GuessBench, TheComputerDialsANearMissDigitByDigit)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_GUESS, GameQuizBench::DUEL_AGAINST_COMPUTER));
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpenFor(0); }, 3000));
    Raise("stellenreglerValue", {MovieValue(0.0)});
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpenFor(1); }, 600));
    // Drops the calls made so far, so that the count at the end holds only the computer's clicks.
    ClearCalls();
    ASSERT_TRUE(FramesUntil([this] { return !QuestionOpenFor(1); }, 60 * 40));
    const int value = Game().GetCurrentQuestion()->GetAnswerAsInt(1);
    const int answer = Game().GetPlayerAnswer(1);
    EXPECT_NE(value, answer);
    // The miss may be a tenth of the value but at least 2: up to 199 for 1990, and 2 for 15. The 1
    // added in the check leaves room for rounding.
    const double deviation = std::max(0.1 * value, 2.0);
    EXPECT_LE(std::abs(answer - value), deviation + 1);
    // Each digit from 0: up to 5 clicks up, from 6 down through 0.
    size_t clicks = 0;
    // Takes the digits from the lowest up. A 7 costs 10 - 7 = 3 clicks down and a 5 costs 5 up, so
    // 1990 needs 0 + 1 + 1 + 1 + 0 = 3 clicks.
    for (int rest = answer, digit = 0; digit < 5; ++digit, rest /= 10)
        clicks += rest % 10 > 5 ? 10 - rest % 10 : rest % 10;
    EXPECT_EQ(clicks, Calls("_root.kIButtonPress").size());
}
} // namespace
} // namespace GameKnowledgeBench
