// Mental arithmetic: the generator with a scripted random source, the difficulty, the computer's
// chance and the dial's values as tables; the duel's scoring and the time trial's points, turns
// and extra round on the knowledge bench.
#include "Game_KnowledgeBench.h"

#include "Game_Arithmetic.h"
#include "Game_ArithmeticQuestionThenAnswer.h"
#include "Game_ArithmeticTimeTrial.h"

#include "Sys_DebugControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Game::Arithmetic;
using Game::ArithmeticQuestionThenAnswer;
using Game::ArithmeticTimeTrial;
using Game::GameplayQuestionThenAnswer;
using GameBench::ScopedTunable;
using GameKnowledgeBench::KnowledgeBench;

// The draws that make the generator write `text` ("3 + 4 * 2"): the first number, then number and
// operator of each further position.
std::vector<int> ArithmeticDraws(const std::string& text)
{
    std::istringstream in(text);
    std::vector<int> draws;
    int number = 0;
    in >> number;
    // Draws count from 0 while the numbers start at 1, so the number 3 comes from the draw 2.
    draws.push_back(number - 1);
    char op = 0;
    while (in >> op >> number)
    {
        // The number goes in before its operator, though the text has them the other way round,
        // because the generator draws in that order. "3 + 4 * 2" becomes 2, 3, 0, 1, 2, which is
        // two draws for each operator and one for the first number.
        draws.push_back(number - 1);
        draws.push_back(op == '+' ? 0 : op == '-' ? 1 : 2);
    }
    return draws;
}

// A source that gives the draws of the texts in turn, then those of the last one again; `used`
// counts the draws taken.
Arithmetic::Random ArithmeticScript(const std::vector<std::string>& texts, std::shared_ptr<size_t> used = nullptr)
{
    std::vector<int> draws;
    for (const std::string& text : texts)
        for (int draw : ArithmeticDraws(text))
            draws.push_back(draw);
    // Index of the last text's first draw. For "1 - 1 - 1" and "2 - 1 - 1" there are ten draws and
    // the repeat starts at 5. The list of texts must not be empty, as back() is read here.
    const size_t repeatFrom = draws.size() - ArithmeticDraws(texts.back()).size();
    // Position and count are held by shared pointers, so copies of the returned function go on
    // from the same place, and the caller can read the count while the generator owns its copy.
    auto next = std::make_shared<size_t>(0);
    if (!used)
        used = std::make_shared<size_t>(0);
    return [draws, repeatFrom, next, used]
    {
        // The wrap happens at the next draw, not after the last one. An expression longer than the
        // text therefore runs on into the repeated draws.
        if (*next == draws.size())
            *next = repeatFrom;
        ++*used;
        return draws[(*next)++];
    };
}

TEST(ArithmeticGeneratorTest, WritesTheExpressionMultipliesFirstAndCountsItsPoints)
{
    struct Case
    {
        const char* text;
        int value;
        unsigned int points;
    };
    // The points are written as their parts: first the number of operators, then a value for each
    // number that depends on the operator in front of it. For "3 + 4 * 2" that is 2 operators, 2
    // for the leading 3, 2 for "+ 4" and 3 for "* 2", together 9.
    const Case cases[] = {
        {"3 + 4 * 2", 11, 2 + 2 + 2 + 3},
        {"9 - 2 - 3", 4, 2 + 5 + 2 + 2},
        {"8 - 2 * 3 + 1", 3, 3 + 5 + 2 + 4 + 1},
        {"2 * 3 * 4 - 5 + 6 - 7", 18, 5 + 2 + 4 + 5 + 3 + 2 + 4},
    };
    for (const Case& c : cases)
    {
        // The draws number twice the operators plus one, so the integer division gives the
        // operators: 5 / 2 = 2.
        const unsigned int ops = static_cast<unsigned int>(ArithmeticDraws(c.text).size() / 2);
        const Arithmetic::Expression e = Arithmetic::Generate(ops, ArithmeticScript({c.text}));
        EXPECT_EQ(c.text, e.text);
        EXPECT_EQ(c.value, e.value) << c.text;
        EXPECT_EQ(c.points, e.points) << c.text;
    }
}

// Pins both ends of the accepted range. 1 - 1 * 1 = 0 and 81 + 9 + 9 = 99 are kept, while 1 - 1 -
// 1 = -1 and 81 + 9 + 9 + 1 = 100 are rejected and the next scripted text is taken.
TEST(ArithmeticGeneratorTest, KeepsZeroAndNinetyNineAndDrawsMinusOneAndAHundredAgain)
{
    struct Case
    {
        std::vector<std::string> drawn;
        const char* kept;
        int value;
    };
    const Case cases[] = {
        {{"1 - 1 * 1"}, "1 - 1 * 1", 0},
        {{"9 * 9 + 9 + 9"}, "9 * 9 + 9 + 9", 99},
        {{"1 - 1 - 1", "2 - 1 - 1"}, "2 - 1 - 1", 0},
        {{"9 * 9 + 9 + 9 + 1", "9 * 9 + 9 + 9 - 1"}, "9 * 9 + 9 + 9 - 1", 98},
        // Partial results beyond the range do not matter.
        {{"9 * 9 * 9 - 9 * 9 * 9"}, "9 * 9 * 9 - 9 * 9 * 9", 0},
    };
    for (const Case& c : cases)
    {
        auto used = std::make_shared<size_t>(0);
        // The operators are counted from the kept text, so the texts of one case must all have the
        // same number of them; otherwise the rejected one would be read with its draws shifted.
        const unsigned int ops = static_cast<unsigned int>(ArithmeticDraws(c.kept).size() / 2);
        const Arithmetic::Expression e = Arithmetic::Generate(ops, ArithmeticScript(c.drawn, used));
        EXPECT_EQ(c.kept, e.text);
        EXPECT_EQ(c.value, e.value);
        // Every expression drawn again takes its numbers and operators anew.
        EXPECT_EQ(c.drawn.size() * (2 * ops + 1), *used) << c.kept;
    }
}

TEST(ArithmeticDifficultyTest, QuickRightAnswersRaiseItSlowOrWrongOnesLowerItWithinTwoToFive)
{
    struct Case
    {
        unsigned int ops;
        bool right;
        float seconds;
        unsigned int next;
    };
    // The rows sit on both sides of the limits, which grow with the operators. With two, 3.9 s
    // raises and 4.0 s does not; with four, 7.9 s still raises. With three, 9.0 s keeps the level
    // and 9.1 s lowers it. A wrong answer lowers it at any of the times tried, and the results
    // stay between 2 and 5.
    const Case cases[] = {
        {2, true, 3.9f, 3},  {2, true, 4.0f, 2},  {2, true, 6.0f, 2},  {3, true, 9.0f, 3},
        {3, true, 9.1f, 2},  {2, true, 6.1f, 2},  {5, true, 0.5f, 5},  {4, false, 0.5f, 3},
        {2, false, 0.5f, 2}, {5, false, 99.0f, 4}, {4, true, 7.9f, 5}, {4, true, 12.5f, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.next, Arithmetic::NextNumOps(c.ops, c.right, c.seconds))
            << c.ops << " ops, " << (c.right ? "right" : "wrong") << " after " << c.seconds << " s";
}

TEST(ArithmeticComputerTest, ExactAnswerChanceFallsWithThePointsAndNeverBelowZero)
{
    struct Case
    {
        int percent;
        float degradation;
        unsigned int points;
        float chance;
    };
    // The expected chance is the percentage less degradation times points, divided by 100: (20 -
    // 0.1 * 9) / 100 = 0.191. With 200 points it just reaches 0. Results below zero, a negative
    // percentage and a degradation that is not a number give 0 as well.
    const Case cases[] = {
        {20, 0.1f, 9, 0.191f}, {20, 0.1f, 200, 0.0f}, {20, 10.0f, 9, 0.0f},
        {100, 0.0f, 40, 1.0f}, {-5, 0.0f, 1, 0.0f},   {50, std::nanf(""), 9, 0.0f},
    };
    for (const Case& c : cases)
    {
        ScopedTunable<int> percent(Arithmetic::ms_cpuForceCorrectChance, c.percent);
        ScopedTunable<float> degradation(Arithmetic::ms_cpuDifficultyDegradation, c.degradation);
        EXPECT_NEAR(c.chance, Arithmetic::ExactAnswerChance(c.points), 1e-5f) << c.percent << " " << c.points;
    }
}

TEST(ArithmeticDialTest, ReadsNumbersAndDigitStringsAndCountsOtherTypesAsZero)
{
    struct Case
    {
        MovieValue value;
        int read;
    };
    // Fractions are cut off, so 11.9 reads as 11, and a string is read up to its first character
    // that is no digit, so "7x" gives 7. A number too large for an int stops at INT_MAX, and one
    // that is not a number gives 0. Negative values come through as they are.
    const Case cases[] = {
        {MovieValue(11.0), 11},  {MovieValue(11.9), 11},    {MovieValue("42"), 42},
        {MovieValue("7x"), 7},   {MovieValue(-3.0), -3},    {MovieValue("-1"), -1},
        {MovieValue(1e12), INT_MAX}, {MovieValue(std::nan("")), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.read, Arithmetic::ReadValue(c.value.ToGFxValue())) << c.value.string << c.value.number;
    // Set up after the loop, so assertions are recorded for the boolean alone and not for the
    // numbers and strings above.
    Sys::DebugControl::ScopedAssertionRecorder reports;
    EXPECT_EQ(0, Arithmetic::ReadValue(MovieValue(true).ToGFxValue()));
}


// The bench, every expression "3 + 4 * 2" (11, 9 points).
class ArithmeticBench : public KnowledgeBench
{
protected:
    // The base is torn down first, so the tuned values stay in force for as long as it may still
    // use the quiz.
    void TearDown() override
    {
        KnowledgeBench::TearDown();
        m_tuned.clear();
        m_tunedInts.clear();
    }
    // Held through pointers in a member, the setting outlives this call and lasts until TearDown.
    void Tune(const char* name, float value) { m_tuned.emplace_back(new ScopedTunable<float>(name, value)); }
    void TuneInt(const char* name, int value) { m_tunedInts.emplace_back(new ScopedTunable<int>(name, value)); }

    // Gives the arithmetic rules of whichever form is running. The duel is recognised by its type;
    // anything else is taken for the time trial without a check, so an arithmetic game must have
    // been started.
    Arithmetic& Logic()
    {
        if (auto* duel = dynamic_cast<ArithmeticQuestionThenAnswer*>(&Quiz()))
            return duel->GetLogic();
        return static_cast<ArithmeticTimeTrial&>(Quiz()).GetLogic();
    }
    ArithmeticQuestionThenAnswer& Duel() { return static_cast<ArithmeticQuestionThenAnswer&>(Quiz()); }
    ArithmeticTimeTrial& Trial() { return static_cast<ArithmeticTimeTrial&>(Quiz()); }
    // The time trial's question open for an answer: shown and past the pause before it.
    bool QuestionOpen()
    {
        return Trial().GetCurrentState() == ArithmeticTimeTrial::S_SHOW_QUESTION && Trial().GetTimerState() <= 0.0f;
    }
    uint32_t DuelState() { return Duel().GetGameplay().GetCurrentState(); }
    std::string Category()
    {
        // The text of the latest setCategory call, which is what the movie shows now, or an empty
        // string when there was no call or it had no argument.
        const std::vector<MovieInvokeRecord> calls = Calls("_root.setCategory");
        return calls.empty() || calls.back().args.empty() ? "" : calls.back().args[0].string;
    }
    unsigned int Score(unsigned int player) { return Quiz().GetPlayer(player)->GetScore(); }
    bool StartScripted(const GameQuizBench::BenchShow& show)
    {
        if (!Start(Game::Options::MINIGAME_ARITHMETIC, show))
            return false;
        // The logic exists once Start has succeeded, and the script has to be in place before the
        // first expression is drawn. Expressions of two operators use exactly the five draws, so
        // each one reads the same; longer ones run on into the next repeat.
        Logic().SetRandom(ArithmeticScript({"3 + 4 * 2"}));
        return true;
    }

    std::vector<std::unique_ptr<ScopedTunable<float>>> m_tuned;
    std::vector<std::unique_ptr<ScopedTunable<int>>> m_tunedInts;
};

TEST_F(ArithmeticBench, TheDuelGetsTheBuzzerFormAndPartyAndArenaTheTimeTrial)
{
    const Game::MiniGame::Descriptor* descriptor =
        Game::MiniGame::Descriptor::GetByID(Game::Options::MINIGAME_ARITHMETIC);
    ASSERT_NE(nullptr, descriptor);
    EXPECT_STREQ("Data/Quiz", descriptor->GetResourceGroupLocation());
    EXPECT_STREQ("Quiz", descriptor->GetResourceGroupName());
    for (Game::GameMode mode : {Game::GM_DUELL, Game::GM_PARTY, Game::GM_ARENA})
    {
        Game::MiniGameConfig config{Game::CM_MULTIPLE_CONTROLS, Game::PM_MULTIPLAYER, Game::D_NORMAL, 2, mode};
        std::unique_ptr<Game::MiniGame> game(descriptor->Create(&config));
        ASSERT_NE(nullptr, game);
        // Comparing two truth values checks both directions: the mode that should have this form
        // gets it, and the other modes do not.
        EXPECT_EQ(mode == Game::GM_DUELL, dynamic_cast<ArithmeticQuestionThenAnswer*>(game.get()) != nullptr);
        EXPECT_EQ(mode != Game::GM_DUELL, dynamic_cast<ArithmeticTimeTrial*>(game.get()) != nullptr);
        EXPECT_EQ(Game::Options::MINIGAME_ARITHMETIC, game->GetGameID());
    }
}

// One row of the duel: what each side does, then the points both should have and the text the
// movie should show afterwards. A human answer of -1 means that nothing is sent and the answer
// time runs out.
struct ArithmeticDuelCase
{
    const char* name;
    bool humanBuzzes;
    int humanAnswer; // -1: none
    bool computerBuzzes;
    unsigned int human, computer;
    const char* text;
};

class ArithmeticDuelTest : public ArithmeticBench, public ::testing::WithParamInterface<ArithmeticDuelCase>
{
};

TEST_P(ArithmeticDuelTest, ScoresTheBuzzingPlayerOrTheOtherOrNobody)
{
    const ArithmeticDuelCase& c = GetParam();
    Tune("Arithmetic_Show_ShowQuestionTime", 2.0f);
    Tune("Arithmetic_Show_ShowAnswerTime", 1.0f);
    Tune("Arithmetic_Show_ShowResultTime", 0.5f);
    // A buzz time of 100 s lies far beyond the 2 s the question is shown, so that computer stays
    // silent. The other value lets it buzz after 0.2 s.
    Tune("Arithmetic_Show_AI_MinBuzzTime", c.computerBuzzes ? 0.2f : 100.0f);
    Tune("Arithmetic_Show_AI_MaxBuzzTime", c.computerBuzzes ? 0.2f : 100.0f);
    // With no degradation and a chance of 100 the computer's answer is exact whatever the points,
    // and without crazy answers its row has one possible outcome.
    Tune("Arithmetic_AI_DifficultyDegradation", 0.0f);
    Tune("Arithmetic_AI_TimePerDigit", 0.05f);
    TuneInt("Arithmetic_AI_ForceCorrectChance", 100);
    TuneInt("Arithmetic_AI_CrazyAnswerChance", 0);
    ASSERT_TRUE(StartScripted(GameQuizBench::ShowOf(GameQuizBench::DUEL_AGAINST_COMPUTER)));
    ASSERT_TRUE(FramesUntil([this] { return DuelState() == GameplayQuestionThenAnswer::S_SHOW_QUESTION; }, 3000));
    EXPECT_EQ("3 + 4 * 2", Category());
    EXPECT_EQ(11u, Logic().GetQuestionAnswer());
    if (c.humanBuzzes)
    {
        // Shake counts from 1 and the quiz from 0, so the first remote makes player 0 the current
        // one.
        Shake(1);
        ASSERT_TRUE(FramesUntil([this] { return DuelState() == GameplayQuestionThenAnswer::S_SHOW_ANSWERS; }, 60));
        EXPECT_EQ(0u, Quiz().GetCurrentPlayer());
        EXPECT_EQ(1ul, Services().activePointers);
        if (c.humanAnswer >= 0)
            Raise("stellenreglerValue", {MovieValue(double(c.humanAnswer))});
    }
    // Counted before the result is reached, so the later comparison sees just the murmurs that the
    // result adds.
    const int murmurs = m_gameServices.murmurs;
    ASSERT_TRUE(FramesUntil([this] { return DuelState() == GameplayQuestionThenAnswer::S_SHOW_RESULT; }, 600));
    // One more frame lets the result state do its work before scores, text and murmurs are read.
    Frame();
    EXPECT_EQ(c.human, Score(0));
    EXPECT_EQ(c.computer, Score(1));
    EXPECT_EQ(c.text, Category());
    const bool right = std::string(c.text) == "Richtig!";
    // A right answer adds no murmur; a wrong one, a time-out and a question nobody buzzed for add
    // exactly one.
    EXPECT_EQ(right ? murmurs : murmurs + 1, m_gameServices.murmurs);
    // A quick right answer makes the next expression longer, anything else keeps it at two.
    EXPECT_EQ(right ? 3u : 2u, Logic().GetNumOps());
    EXPECT_EQ(0ul, Services().activePointers);
}

// A human who buzzes and then answers wrong or not at all hands the point to the computer: 12
// instead of 11 gives 0 to 1. If nobody buzzes, nobody scores, and the solution is shown without
// "Falsch!".
const ArithmeticDuelCase ARITHMETIC_DUEL_CASES[] = {
    {"HumanRight", true, 11, false, 1, 0, "Richtig!"},
    {"HumanWrong", true, 12, false, 0, 1, "Falsch! 3 + 4 * 2 = 11"},
    {"HumanTimesOut", true, -1, false, 0, 1, "3 + 4 * 2 = 11"},
    {"NobodyBuzzes", false, -1, false, 0, 0, "3 + 4 * 2 = 11"},
    {"ComputerRight", false, -1, true, 0, 1, "Richtig!"},
};

// The case names become part of the test names, for which gtest accepts no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, ArithmeticDuelTest, ::testing::ValuesIn(ARITHMETIC_DUEL_CASES),
                         [](const ::testing::TestParamInfo<ArithmeticDuelCase>& info)
                         { return std::string(info.param.name); });

// What the movie sends while the human's dial is open: some calls are ignored, a negative value
// leaves the answer open until the time-out.
TEST_F(ArithmeticBench, TheDialsCallsWithoutOneArgumentAreIgnoredAndABooleanCountsAsZero)
{
    struct Case
    {
        const char* name;
        std::vector<MovieValue> args;
        int answer;
    };
    // The last column is the answer the logic holds afterwards. The ignored calls leave it at -1,
    // while -4 is stored but does not close the answer phase. The boolean is stored as 0, which is
    // a wrong answer but does close it.
    const Case cases[] = {
        {"no argument", {}, -1},
        {"two arguments", {MovieValue(11.0), MovieValue(11.0)}, -1},
        {"a negative value", {MovieValue(-4.0)}, -4},
        {"a boolean", {MovieValue(true)}, 0},
    };
    // The answer time has to be longer than the half second waited below; otherwise the ignored
    // calls would also appear to have ended the phase.
    Tune("Arithmetic_Show_ShowAnswerTime", 2.0f);
    // The result outlasts the half second the test waits after each call.
    Tune("Arithmetic_Show_ShowResultTime", 1.0f);
    Tune("Arithmetic_Show_AI_MinBuzzTime", 100.0f);
    Tune("Arithmetic_Show_AI_MaxBuzzTime", 100.0f);
    ASSERT_TRUE(StartScripted(GameQuizBench::ShowOf(GameQuizBench::DUEL_AGAINST_COMPUTER)));
    Sys::DebugControl::ScopedAssertionRecorder reports;
    // All cases run in one duel, each on the next question. None of the answers is right, so the
    // expressions stay at two operators.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(FramesUntil([this] { return DuelState() == GameplayQuestionThenAnswer::S_SHOW_QUESTION; }, 3000));
        Shake(1);
        ASSERT_TRUE(FramesUntil([this] { return DuelState() == GameplayQuestionThenAnswer::S_SHOW_ANSWERS; }, 60));
        Raise("stellenreglerValue", c.args);
        Seconds(0.5f);
        EXPECT_EQ(c.answer, Logic().GetPlayerAnswer()) << c.name;
        // Only a value of 0 or more ends the answer phase early.
        EXPECT_EQ(c.answer >= 0, DuelState() != GameplayQuestionThenAnswer::S_SHOW_ANSWERS) << c.name;
        // After an ignored or negative value this waits for the time-out; after the boolean the
        // result is already showing. Either way the next case starts from a finished question.
        ASSERT_TRUE(FramesUntil([this] { return DuelState() == GameplayQuestionThenAnswer::S_SHOW_RESULT; }, 200));
    }
}

TEST_F(ArithmeticBench, ARightTimeTrialAnswerScoresTheExpressionsPointsAndSaysSo)
{
    Tune("Arithmetic_Arena_InitialCountdownTime", 0.5f);
    Tune("Arithmetic_Arena_TurnTime", 4.0f);
    ASSERT_TRUE(StartScripted(GameQuizBench::ShowOf(GameQuizBench::ARENA)));
    ASSERT_TRUE(FramesUntil([this] { return Trial().GetCurrentState() == ArithmeticTimeTrial::S_SHOW_QUESTION; }, 3000));
    // The parts are 2 operators, 2 for the 3, 2 for "+ 4" and 3 for "* 2"; the right answer below
    // must bring exactly these 9 points.
    EXPECT_EQ(9u, Logic().GetQuestionPoints());
    Raise("stellenreglerValue", {MovieValue(11.0)});
    ASSERT_TRUE(FramesUntil([this] { return Trial().GetCurrentState() == ArithmeticTimeTrial::S_SHOW_ANSWER; }, 60));
    Frame();
    EXPECT_EQ("Richtig! (9 Punkte)", Category());
    EXPECT_EQ(9u, Score(0));
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpen(); }, 600));
    // The quick answer made the next expression one operator longer.
    EXPECT_EQ("3 + 4 * 2 + 3", Logic().GetQuestionText());
    // Sent as a string this time, which the dial's reader accepts like a number. 12 is wrong, as 3
    // + 8 + 3 = 14, and the score must stay at 9.
    Raise("stellenreglerValue", {MovieValue("12")});
    ASSERT_TRUE(FramesUntil([this] { return Trial().GetCurrentState() == ArithmeticTimeTrial::S_SHOW_ANSWER; }, 60));
    Frame();
    EXPECT_EQ("Falsch! 3 + 4 * 2 + 3 = 14", Category());
    EXPECT_EQ(9u, Score(0));
}

// The answer button opens with the question after the pause that follows an answer: a value
// sent in the pause is dropped, so the turn's clock runs for every question answered.
TEST_F(ArithmeticBench, ATimeTrialValueSentBeforeTheQuestionOpensIsNoAnswer)
{
    Tune("Arithmetic_Arena_InitialCountdownTime", 0.5f);
    Tune("Arithmetic_Arena_ShowAnswerTime", 0.2f);
    // The long pause keeps the question state and the open question well apart, which leaves room
    // to send a value in between.
    Tune("Arithmetic_Arena_AfterAnswerWaitTime", 1.0f);
    ASSERT_TRUE(StartScripted(GameQuizBench::ShowOf(GameQuizBench::ARENA)));
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpen(); }, 3000));
    Raise("stellenreglerValue", {MovieValue(11.0)});
    ASSERT_TRUE(
        FramesUntil([this] { return Trial().GetCurrentState() == ArithmeticTimeTrial::S_SHOW_ANSWER; }, 60));
    ASSERT_TRUE(FramesUntil(
        [this] { return Trial().GetCurrentState() == ArithmeticTimeTrial::S_SHOW_QUESTION; }, 600));
    // Read during the pause, to be compared with the clock once the question has been answered.
    const float clock = Trial().GetTurnTimerState();
    // The right solution is sent on purpose: if it were accepted, the score would rise above 9 and
    // show it.
    Raise("stellenreglerValue", {MovieValue(double(Logic().GetQuestionAnswer()))});
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpen(); }, 120));
    EXPECT_EQ(ArithmeticTimeTrial::S_SHOW_QUESTION, Trial().GetCurrentState());
    EXPECT_EQ(9u, Score(0));
    // Sent once the question is open, the value answers it, and the clock has run.
    Frame();
    Raise("stellenreglerValue", {MovieValue(double(Logic().GetQuestionAnswer()))});
    ASSERT_TRUE(
        FramesUntil([this] { return Trial().GetCurrentState() == ArithmeticTimeTrial::S_SHOW_ANSWER; }, 60));
    // The turn's clock counts down, so a smaller reading means that it has run since the pause.
    EXPECT_LT(Trial().GetTurnTimerState(), clock);
    EXPECT_GT(Score(0), 9u);
}

// Two players of a party: the first climbs to four operators, the second starts at two again.
TEST_F(ArithmeticBench, EveryTimeTrialTurnStartsAtTwoOperators)
{
    Tune("Arithmetic_Arena_InitialCountdownTime", 0.5f);
    Tune("Arithmetic_Arena_TurnTime", 6.0f);
    Tune("Arithmetic_Arena_ShowAnswerTime", 0.2f);
    Tune("Arithmetic_Arena_AfterAnswerWaitTime", 0.1f);
    // Started without the script, so the expressions are random and the answers below are taken
    // from the logic itself.
    ASSERT_TRUE(Start(Game::Options::MINIGAME_ARITHMETIC, {2, Game::PM_MULTIPLAYER, Game::GM_PARTY, {}, 2, false}));
    // The starting player is read instead of assumed. EXPECT_TRUE is used because the fatal ASSERT
    // macros cannot stand in a function that returns a value.
    const unsigned int first = [this]
    {
        EXPECT_TRUE(FramesUntil([this] { return Trial().GetCurrentState() == ArithmeticTimeTrial::S_SHOW_QUESTION; },
                                3000));
        return Quiz().GetCurrentPlayer();
    }();
    // Two quick right answers lead from 2 to 3 and from 3 to 4 operators. Each round first waits
    // for the pause to end, since a value sent earlier would be dropped.
    for (unsigned int ops = 2; ops < 4; ++ops)
    {
        ASSERT_TRUE(FramesUntil([this] { return QuestionOpen(); }, 600));
        EXPECT_EQ(ops, Logic().GetNumOps());
        Raise("stellenreglerValue", {MovieValue(double(Logic().GetQuestionAnswer()))});
        ASSERT_TRUE(FramesUntil([this] { return Trial().GetCurrentState() == ArithmeticTimeTrial::S_SHOW_ANSWER; }, 60));
    }
    ASSERT_TRUE(FramesUntil([this] { return Logic().GetNumOps() == 4; }, 60));
    // Nothing more is answered, so the first player's turn runs out on the clock. Waiting for the
    // question state as well makes sure that the second player's expression has been drawn.
    ASSERT_TRUE(FramesUntil(
        [&] {
            return Quiz().GetCurrentPlayer() != first &&
                   Trial().GetCurrentState() == ArithmeticTimeTrial::S_SHOW_QUESTION;
        },
        3000));
    EXPECT_EQ(2u, Logic().GetNumOps());
    // The expression shown has two operators.
    EXPECT_EQ(5u, std::count(Logic().GetQuestionText().begin(), Logic().GetQuestionText().end(), ' ') + 1u);
}

// Nobody answers in either turn: all on 0 after the round, so another round follows.
TEST_F(ArithmeticBench, ATimeTrialRoundWithoutAUniqueLeaderIsFollowedByAnother)
{
    Tune("Arithmetic_Arena_InitialCountdownTime", 0.2f);
    Tune("Arithmetic_Arena_TurnTime", 1.0f);
    ASSERT_TRUE(Start(Game::Options::MINIGAME_ARITHMETIC, {2, Game::PM_MULTIPLAYER, Game::GM_PARTY, {}, 2, false}));
    int turns = 0;
    // Starts at a state other than the countdown, so that the first countdown is counted too.
    uint32_t last = ArithmeticTimeTrial::S_QUIT;
    // Ends at the third turn, at the end of the game or after 3000 frames, so a game that stops
    // early or hangs fails the checks below instead of running on.
    for (int frame = 0; frame < 3000 && turns < 3 && !Quiz().IsFinished(); ++frame)
    {
        Frame();
        const uint32_t state = Trial().GetCurrentState();
        // A turn is counted on entering its countdown, not on each frame spent there. Two turns
        // make up the round of two players, so a third one belongs to the extra round.
        if (state == ArithmeticTimeTrial::S_INITIAL_COUNTDOWN && last != state)
            ++turns;
        last = state;
    }
    EXPECT_EQ(3, turns);
    EXPECT_FALSE(Quiz().IsFinished());
    EXPECT_EQ(Game::MiniGame::NO_PLAYER, Quiz().GetGameWinner());
}
} // namespace
