// The picture quiz: a buzz's worth over the question, the pixelated picture's reveal curve and
// reduction as pure functions, and the game on the knowledge bench: points by mode, a buzz in
// the frame the question ends, sudden death on a level score, the result switching to the
// answers, the computer's buzz.
#include "Game_KnowledgeBench.h"

#include "Game_WhatsThat.h"
#include "Game_WhatsThatDisplayPixelate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Game::GameplayQuestionThenAnswer;
using Game::WhatsThat;
using Game::WhatsThatDisplayPixelate;
using GameBench::ScopedTunable;

TEST(WhatsThatBuzzValueTest, FallsFromMaxToMinOverTheQuestionAndRisesWhenMinIsAboveMax)
{
    struct Row
    {
        // Seconds left in a question of 15, so the first row of a pair is a buzz at once and 0 is
        // a buzz at the very end.
        float remaining;
        int min, max;
        unsigned int value;
    };
    const Row rows[] = {
        {15.0f, 25, 100, 100}, {7.5f, 25, 100, 62}, {0.0f, 25, 100, 25},  // the defaults
        {15.0f, 100, 25, 25},  {0.0f, 100, 25, 100},                       // min above max
        {15.0f, 40, 40, 40},   {3.0f, 40, 40, 40},                         // constant
        {15.0f, -50, -10, 0},                                              // no negative worth
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.value, WhatsThat::BuzzValue(row.remaining, 15.0f, row.min, row.max))
            << row.remaining << " " << row.min << " " << row.max;
}

// The order is first transition t1, second transition t2, parabola slope a, first power, first
// scale. Up to t1 the curve is scale * x^power, here 0.2 * x^2.
WhatsThatDisplayPixelate::Curve PixelateDefaultCurve()
{
    return {0.8f, 0.9f, 82.0f, 2.0f, 0.2f};
}

// The three pieces must meet. The parabola's b and k follow from a = 82 and the two joints (0.8,
// 0.128) and (0.9, 1): b = 0.872 / 0.1 - 82 * 1.7 = -130.68, and k = 0.128 - 82 * 0.64 + 130.68 *
// 0.8 = 52.192. Changing a transition, the scale or the power in the default curve therefore
// changes both numbers below.
TEST(WhatsThatPixelateTest, TheRevealCurveIsSlowThenAParabolaThenFull)
{
    const WhatsThatDisplayPixelate::Curve curve = PixelateDefaultCurve();
    EXPECT_FLOAT_EQ(0.0f, WhatsThatDisplayPixelate::ApplyCurve(0.0f, curve));
    EXPECT_FLOAT_EQ(0.2f * 0.25f, WhatsThatDisplayPixelate::ApplyCurve(0.5f, curve));
    EXPECT_FLOAT_EQ(0.128f, WhatsThatDisplayPixelate::ApplyCurve(0.8f, curve));
    // The parabola a x^2 + b x + k with b = -130.68 and k = 52.192.
    for (float x : {0.82f, 0.85f, 0.88f})
        EXPECT_NEAR(52.192f - 130.68f * x + 82.0f * x * x, WhatsThatDisplayPixelate::ApplyCurve(x, curve), 1e-3f) << x;
    // At t2 itself the parabola may still be what is evaluated, so rounding is tolerated here;
    // just past it the value must be exactly 1.
    EXPECT_NEAR(1.0f, WhatsThatDisplayPixelate::ApplyCurve(0.9f, curve), 1e-3f);
    EXPECT_EQ(1.0f, WhatsThatDisplayPixelate::ApplyCurve(0.9001f, curve));
    EXPECT_EQ(1.0f, WhatsThatDisplayPixelate::ApplyCurve(1.0f, curve));
    // With t1 >= t2 there is no parabola.
    const WhatsThatDisplayPixelate::Curve noParabola{0.9f, 0.8f, 82.0f, 2.0f, 0.2f};
    // The first piece now runs on to t1 = 0.9, so 0.85 still gives 0.2 * 0.7225 = 0.1445, although
    // it lies past t2 = 0.8.
    EXPECT_FLOAT_EQ(0.2f * 0.85f * 0.85f, WhatsThatDisplayPixelate::ApplyCurve(0.85f, noParabola));
    EXPECT_EQ(1.0f, WhatsThatDisplayPixelate::ApplyCurve(0.95f, noParabola));
}

// The expected sizes fit 0.01 + 0.99 * curve of the full 512 x 256, rounded down. At phase 0.5 the
// curve gives 0.05, so 0.0595 * 512 = 30.46 makes 30 wide and 0.0595 * 256 = 15.2 makes 15 high.
// Phase 0 thus still leaves 5 x 2 pixels.
TEST(WhatsThatPixelateTest, EachPhaseGivesItsResolutionAndTheScaleAndScrollThatShowIt)
{
    struct Row
    {
        float phase;
        unsigned int width, height;
    };
    const Row rows[] = {{0.0f, 5, 2},     {0.25f, 11, 5},    {0.5f, 30, 15},     {0.75f, 62, 31},
                        {0.8f, 70, 35},   {0.85f, 187, 93},  {0.88f, 357, 178},  {1.0f, 512, 256}};
    for (const Row& row : rows)
    {
        const WhatsThatDisplayPixelate::Reduction r = WhatsThatDisplayPixelate::Reduce(row.phase, PixelateDefaultCurve());
        EXPECT_EQ(row.width, r.width) << row.phase;
        EXPECT_EQ(row.height, r.height) << row.phase;
        // Scale and scroll are derived from the whole-pixel size, not from the unrounded curve, so
        // they match the area really filled. Half the width, 256, would give scale 2 and scroll
        // -0.25; the full picture gives scale 1 and scroll 0.
        const float sx = row.width / 512.0f;
        const float sy = row.height / 256.0f;
        EXPECT_FLOAT_EQ(1.0f / sx, r.scaleU) << row.phase;
        EXPECT_FLOAT_EQ(1.0f / sy, r.scaleV) << row.phase;
        EXPECT_FLOAT_EQ(0.5f * sx - 0.5f, r.scrollU) << row.phase;
        EXPECT_FLOAT_EQ(0.5f * sy - 0.5f, r.scrollV) << row.phase;
    }
}

// Tunables can hold any float, so the clamp has to cope with negative, infinite and NaN curve
// values as well as with a division by t2 - t1 = 0.
TEST(WhatsThatPixelateTest, OddCurvesNeverShrinkThePictureToNothingNorBeyondTheTexture)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const WhatsThatDisplayPixelate::Curve curves[] = {
        {0.8f, 0.9f, 82.0f, 2.0f, -5.0f},  // below zero
        {0.8f, 0.9f, 82.0f, nan, 0.2f},    // not a number
        {0.8f, 0.9f, 82.0f, 2.0f, inf},    // unbounded
        {0.5f, 0.5f, 0.0f, 2.0f, 0.2f},    // t1 == t2
        {0.8f, 0.9f, -1e30f, 2.0f, 0.2f},  // a parabola far below
    };
    for (const WhatsThatDisplayPixelate::Curve& curve : curves)
        for (float phase : {0.0f, 0.5f, 0.85f, 1.0f})
        {
            const WhatsThatDisplayPixelate::Reduction r = WhatsThatDisplayPixelate::Reduce(phase, curve);
            // At least one pixel must remain on each axis: the scale is the texture size divided
            // by the reduced size, so a zero would make it infinite.
            EXPECT_GE(r.width, 1u);
            EXPECT_GE(r.height, 1u);
            EXPECT_LE(r.width, 512u);
            EXPECT_LE(r.height, 256u);
            EXPECT_TRUE(std::isfinite(r.scaleU) && std::isfinite(r.scaleV)) << phase;
        }
}

TEST(WhatsThatPixelateTest, EachDisplayRegistersItsCurveTunablesWhileItExists)
{
    // Also proves that no display from another test is still alive, which would make the checks on
    // registration meaningless.
    EXPECT_EQ(nullptr, Sys::ExternalVariableBase::GetByName("WhatsThat_Pixelate_FirstTransition"));
    {
        WhatsThatDisplayPixelate display;
        for (const char* name : {"WhatsThat_Pixelate_FirstTransition", "WhatsThat_Pixelate_SecondTransition",
                                 "WhatsThat_Pixelate_ParabolaSlope", "WhatsThat_Pixelate_FirstPower",
                                 "WhatsThat_Pixelate_FirstScale"})
            EXPECT_NE(nullptr, Sys::ExternalVariableBase::GetByName(name)) << name;
        // Declared after the display and so destroyed before it, while the variable it names is
        // still registered.
        ScopedTunable<float> scale("WhatsThat_Pixelate_FirstScale", 0.4f);
        // The display was built before the scale changed, so this passes only if the member
        // ApplyCurve reads the tunables at the call instead of keeping the values from its
        // construction.
        EXPECT_FLOAT_EQ(0.4f * 0.25f, display.ApplyCurve(0.5f));
    }
    EXPECT_EQ(nullptr, Sys::ExternalVariableBase::GetByName("WhatsThat_Pixelate_FirstTransition"));
}

// The game on the bench.
class WhatsThatTest : public GameKnowledgeBench::KnowledgeBench
{
protected:
    void SetUp() override
    {
        KnowledgeBench::SetUp();
        // Short times keep the frame counts low. With the default worth of 100 down to 25, a
        // question of 2 seconds loses 37.5 points a second, which the expected values in the party
        // tests rely on.
        Tune("WhatsThat_DescramblingImageTime", 2.0f);
        Tune("WhatsThat_TimeToAnswer", 1.0f);
        // Far longer than the 2 second question, so a computer does not buzz by itself unless a
        // test tunes this down before Start.
        Tune("WhatsThat_AI_MinBuzzTime", 100.0f);
        Tune("WhatsThat_AI_MaxBuzzTime", 100.0f);
        Tune("WhatsThat_AI_MinSelectionTime", 0.1f);
        Tune("WhatsThat_AI_MaxSelectionTime", 0.1f);
    }
    void TearDown() override
    {
        // The bench goes down first, so the game is torn down with the tuned values still in
        // force; only then are the tunables released.
        KnowledgeBench::TearDown();
        m_tuned.clear();
    }
    // Keeps the tunable alive in m_tuned beyond this call; a local one would end before the game
    // ever read it.
    void Tune(const char* name, float value) { m_tuned.emplace_back(new ScopedTunable<float>(name, value)); }

    // The cast is unchecked: valid only after Start has been called with MINIGAME_WHATSTHAT.
    WhatsThat& Game() { return static_cast<WhatsThat&>(Quiz()); }
    // Waiting also stops when the game finishes, so a game that ends early fails at once instead
    // of running to the limit. The state is then compared again, because the wait succeeds in that
    // case too.
    bool UntilState(uint32_t state, int limit = 1200)
    {
        return FramesUntil([&] { return GameplayState() == state || Quiz().IsFinished(); }, limit) &&
               GameplayState() == state;
    }
    unsigned int Solution() { return static_cast<unsigned int>(Game().GetCurrentQuestion()->GetSolutionAsInt()); }
    // Answers count from 1 to 4, so this picks the next one and wraps round: solution 1 gives 2,
    // solution 4 gives 1.
    unsigned int Wrong() { return Solution() % 4 + 1; }
    // The marker these tests speak of is the player's double bonus flag.
    void SetMarker(unsigned int player, int on) { Quiz().GetPlayer(player)->SetDoubleBonus(on); }
    float Remaining() { return Game().GetGameplay().GetTimerState(); }

    enum Answer
    {
        // The buzzer stays silent and the answer time runs out, which the game treats as a miss.
        NONE,
        RIGHT,
        WRONG
    };
    // One question: `remote` (0: nobody) buzzes after `wait` seconds; its player answers right,
    // wrong or not at all; the retrying players as given (true: right). Returns the buzz's worth.
    unsigned int Question(unsigned int remote, Answer buzzAnswer, const std::map<unsigned int, bool>& retry = {},
                          float wait = 0.0f)
    {
        // Stays 0 when nobody buzzes.
        unsigned int value = 0;
        EXPECT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_QUESTION));
        if (remote != 0)
        {
            Seconds(wait);
            Buzz(remote);
            EXPECT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_ANSWERS));
            // Read as soon as the answers appear: the buzz has made its player the current one,
            // and the worth is still preliminary, before any doubling or passing on.
            value = Quiz().GetPlayer(Quiz().GetCurrentPlayer())->GetPreliminaryScore();
            // The answer is handed straight to the answer phase, without pointer or buttons.
            if (buzzAnswer != NONE)
                Game().GetShowAnswer().SetPlayerAnswered(Quiz().GetCurrentPlayer(),
                                                         buzzAnswer == RIGHT ? Solution() : Wrong());
            // An empty map does not mean that there is no retry: in the party a retry then passes
            // with nobody answering, and the wait for the result below simply runs through it.
            if (!retry.empty())
            {
                EXPECT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_ANSWERS_RETRY));
                for (const auto& answer : retry)
                    Game().GetShowAnswer().SetPlayerAnswered(answer.first, answer.second ? Solution() : Wrong());
            }
        }
        EXPECT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_RESULT));
        // The points are settled by the time the result is over, so callers can compare scores
        // right after this returns, and the next question starts from a clean state.
        EXPECT_TRUE(FramesUntil([&] { return GameplayState() != GameplayQuestionThenAnswer::S_SHOW_RESULT; }, 900));
        return value;
    }
    // One entry per player, with a star for a marker and a space after each, the last included:
    // "97* 0 0 0 " is a party whose first player holds a marker.
    std::string Scores()
    {
        std::string text;
        for (unsigned int i = 0; i < m_config.numPlayers; ++i)
            text += std::to_string(Quiz().GetPlayer(i)->GetScore()) + (Quiz().GetPlayer(i)->GetDoubleBonus() ? "*" : "") +
                    " ";
        return text;
    }

    std::vector<std::unique_ptr<ScopedTunable<float>>> m_tuned;
};

// Remote 1 plays slot 0 and remote 2 slot 1. The waits of 0.2 and 1.5 seconds show that the time
// of the buzz does not change its worth here, and the silent third question that no answer costs
// the same as a wrong one.
TEST_F(WhatsThatTest, InTheDuelABuzzIsWorthOneAndAMissGivesTheOtherAPoint)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_WHATSTHAT, GameQuizBench::DUEL_TWO_REMOTES));
    EXPECT_EQ(Game::QuizGame::ST_POINTS, Quiz().GetScoreType());
    EXPECT_EQ(WhatsThat::DUEL_TARGET, Quiz().GetMaxScore());
    EXPECT_EQ(1u, Question(1, RIGHT, {}, 0.2f));
    EXPECT_EQ("1 0 ", Scores());
    EXPECT_EQ(1u, Question(1, WRONG, {}, 1.5f));
    EXPECT_EQ("1 1 ", Scores());
    Question(2, NONE);
    EXPECT_EQ("2 1 ", Scores());
    // No retry in the duel.
    EXPECT_TRUE(Unload(300));
}

TEST_F(WhatsThatTest, InThePartyAnEarlyBuzzIsWorthMoreAndMarkersDoubleOrPassIt)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_WHATSTHAT, GameQuizBench::PARTY_OWN_REMOTES));
    EXPECT_EQ(Game::QuizGame::ST_SCORE, Quiz().GetScoreType());
    // A buzz at once is worth (nearly) the most, half-way about the middle.
    const unsigned int early = Question(1, RIGHT);
    // Allows about 0.08 seconds between the question's start and the buzz: 100 - 37.5 * 0.08 = 97.
    EXPECT_GE(early, 97u);
    EXPECT_EQ(std::to_string(early) + " 0 0 0 ", Scores());
    // One of two seconds is left, so the worth is about 25 + 75 * 0.5 = 62.5. Slot 0 retries right
    // and slot 2 wrong.
    const unsigned int half = Question(2, WRONG, {{0, true}, {2, false}}, 1.0f);
    EXPECT_NEAR(62.0, half, 2.0);
    // The miss: the buzzer gets nothing; the retry's right answer earns a marker.
    EXPECT_EQ(std::to_string(early) + "* 0 0 0 ", Scores());
    // A buzz with a marker counts twice.
    const unsigned int doubled = Question(1, RIGHT);
    // The missing star shows that the marker is used up by the doubling.
    EXPECT_EQ(std::to_string(early + 2 * doubled) + " 0 0 0 ", Scores());
    // A miss passes its worth to every other marker holder; a silent retry drops every marker.
    SetMarker(3, 1);
    // Slot 1 is the buzzer itself. It holds a marker too, yet must get nothing from its own miss;
    // only slot 3 is paid.
    SetMarker(1, 1);
    const unsigned int passed = Question(2, NONE);
    EXPECT_EQ(std::to_string(early + 2 * doubled) + " 0 0 " + std::to_string(passed) + " ", Scores());
    // Nobody buzzes: markers dropped.
    SetMarker(2, 1);
    Question(0, NONE);
    EXPECT_EQ(0, Quiz().GetPlayer(2)->GetDoubleBonus());
    EXPECT_TRUE(Unload(300));
}

// A miss passes its worth to two marker holders just below the target at once: both reach it
// level, so sudden death decides, and the next right buzz ends the game for its player.
TEST_F(WhatsThatTest, TwoPlayersReachingTheTargetLevelGoIntoSuddenDeath)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_WHATSTHAT, GameQuizBench::PARTY_OWN_REMOTES));
    // Ten below the target is less than the smallest worth of a buzz, 25, so whatever the miss
    // passes on carries both players over it by the same amount.
    const unsigned int nearly = Quiz().GetMaxScore() - 10;
    for (unsigned int player : {0u, 2u})
    {
        Quiz().GetPlayer(player)->SetScore(nearly);
        SetMarker(player, 1);
    }
    const unsigned int passed = Question(2, NONE);
    EXPECT_GE(passed, 10u);
    const std::string level = std::to_string(nearly + passed);
    EXPECT_EQ(level + " 0 " + level + " 0 ", Scores());
    // The round's end decides.
    ASSERT_TRUE(FramesUntil([&] { return Quiz().IsSuddenDeath() || Quiz().IsFinished(); }, 600));
    EXPECT_FALSE(Quiz().IsFinished());
    // Remote 3 is slot 2, one of the two level players. Their markers went with the previous
    // question, so the worth counts once in the final score.
    const unsigned int deciding = Question(3, RIGHT);
    ASSERT_TRUE(FramesUntil([&] { return Quiz().IsFinished(); }, 600));
    EXPECT_EQ(2u, Quiz().GetGameWinner());
    EXPECT_EQ(nearly + passed + deciding, Quiz().GetPlayer(2)->GetScore());
    EXPECT_TRUE(Unload(300));
}

TEST_F(WhatsThatTest, ABuzzInTheFrameTheQuestionEndsGoesToTheResultUnapplied)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_WHATSTHAT, GameQuizBench::PARTY_OWN_REMOTES));
    ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_QUESTION));
    // Slot 0 is the one about to buzz. The marker would double an applied buzz, and it would be
    // dropped if the game took the question for one without a buzz, so it tells both cases apart.
    SetMarker(0, 1);
    // The shake arrives in the frame in which the question's time runs out.
    ASSERT_TRUE(FramesUntil([&] { return Remaining() - m_gameServices.updateTime <= 0.0f; }, 600));
    // The wait above stops one frame short of the end, so the buzz and the timeout fall into the
    // same Frame call.
    Buzz(1);
    Frame();
    EXPECT_EQ(GameplayQuestionThenAnswer::S_SHOW_RESULT, GameplayState());
    EXPECT_EQ(1, Game().HasBuzzed());
    // The buzz is recorded at the minimum worth, since no time is left, but it never reaches the
    // score.
    EXPECT_EQ(25u, Quiz().GetPlayer(0)->GetPreliminaryScore());
    EXPECT_EQ(0u, Quiz().GetPlayer(0)->GetScore());
    // Someone buzzed: the markers stay.
    EXPECT_EQ(1, Quiz().GetPlayer(0)->GetDoubleBonus());
    EXPECT_TRUE(Unload(300));
}

TEST_F(WhatsThatTest, TheResultShowsThePictureThenSwitchesOnceToTheAnswers)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_WHATSTHAT, GameQuizBench::DUEL_TWO_REMOTES));
    ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_QUESTION));
    Frame();
    EXPECT_TRUE(Game().GetWhatsThatGui().GetImageVisible());
    ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_RESULT));
    EXPECT_TRUE(Game().GetWhatsThatGui().GetImageVisible());
    ASSERT_NE(nullptr, Game().GetWhatsThatGui().GetDisplay());
    EXPECT_TRUE(Game().GetWhatsThatGui().GetDisplay()->GetVisible());
    int switches = 0;
    float switchedAt = -1.0f;
    int shown = 0;
    while (GameplayState() == GameplayQuestionThenAnswer::S_SHOW_RESULT)
    {
        // Taken before the frame because the timer has moved on by the time the switch can be
        // seen.
        const float before = Remaining();
        Frame();
        if (Game().GetResultAnswersShown() != shown)
        {
            ++switches;
            switchedAt = before;
            shown = Game().GetResultAnswersShown();
            EXPECT_FALSE(Game().GetWhatsThatGui().GetImageVisible());
        }
    }
    EXPECT_EQ(1, switches);
    // Together the two bounds place the switch in the very frame whose step takes the timer to the
    // mark: more than the mark was left before it, but no more than one frame's time above it.
    EXPECT_GT(switchedAt, WhatsThat::RESULT_ANSWERS_TIME);
    EXPECT_LE(switchedAt, WhatsThat::RESULT_ANSWERS_TIME + m_gameServices.updateTime + 1e-4f);
    EXPECT_TRUE(Unload(300));
}

TEST_F(WhatsThatTest, TheComputerBuzzesInTheSinglePlayerGameAndPicksItsAnswer)
{
    // Replaces the 100 seconds from SetUp, so the computer buzzes a quarter of the way into the 2
    // second question.
    Tune("WhatsThat_AI_MinBuzzTime", 0.5f);
    Tune("WhatsThat_AI_MaxBuzzTime", 0.5f);
    Tune("WhatsThat_AI_CorrectSelectionChance", 1.0f);
    ASSERT_TRUE(Start(Game::Options::MINIGAME_WHATSTHAT, GameQuizBench::DUEL_AGAINST_COMPUTER));
    ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_ANSWERS));
    EXPECT_EQ(1u, Quiz().GetCurrentPlayer());
    ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_RESULT));
    // With a chance of 1 the computer's pick has to be the solution, which makes the score below
    // certain.
    EXPECT_EQ(Solution(), Game().GetAnswer(1));
    EXPECT_EQ("0 1 ", Scores());
    EXPECT_TRUE(Unload(300));
}

TEST_F(WhatsThatTest, ASharedRemotesBuzzIsTheCurrentPlayersEvenWhenSlotZeroIsOut)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_WHATSTHAT, GameQuizBench::PARTY_ONE_REMOTE));
    ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_QUESTION));
    // Slot 0 is out of the game (as in sudden death) and it is slot 2's turn.
    Quiz().GetPlayer(0)->SetPlaying(0);
    // Slot 2 is chosen because it is neither slot 0 nor the slot that remote 1 would stand for
    // with a remote each.
    Quiz().SetCurrentPlayer(2);
    Buzz(1);
    ASSERT_TRUE(UntilState(GameplayQuestionThenAnswer::S_SHOW_ANSWERS));
    EXPECT_EQ(2u, Quiz().GetCurrentPlayer());
    // Only slot 2's bit may be set: the shared remote must not bring the other players into the
    // turn.
    EXPECT_EQ(Sys::Bitfield<unsigned long>(1ul << 2), Quiz().GetAllPlayingThisTurn());
    EXPECT_TRUE(Unload(300));
}

TEST_F(WhatsThatTest, ADatabaseWithNothingPlayableEndsTheGameWithoutAWinner)
{
    // Complete except for the solution, which lies outside the answers 1 to 4, so that alone makes
    // the record unplayable.
    QuestionDb::Record badSolution;
    badSolution.field[QDBF_IMAGE] = "wid_bild_00.psd";
    badSolution.field[QDBF_SOLUTION] = "9";
    badSolution.field[QDBF_ANSWER1] = "a";
    badSolution.field[QDBF_ANSWER2] = "b";
    badSolution.field[QDBF_ANSWER3] = "c";
    badSolution.field[QDBF_ANSWER4] = "d";
    // Must come before Start, so that the game begins with this single record.
    ReplaceDatabase(WhatsThat::DATABASE_FILE, {badSolution});
    ASSERT_TRUE(Start(Game::Options::MINIGAME_WHATSTHAT, GameQuizBench::DUEL_AGAINST_COMPUTER));
    // The game has to end by itself; searching for a playable question without end would run into
    // the frame limit here.
    ASSERT_TRUE(FramesUntil([&] { return Quiz().IsFinished(); }, 600));
    EXPECT_EQ(Game::MiniGame::NO_PLAYER, Quiz().GetGameWinner());
    EXPECT_TRUE(Unload(300));
}
} // namespace
