/*
 * Drives the quiz's computer opponents with chosen time steps and checks when they act and what
 * they choose. An Init call opens a question or phase, Update moves the clock, and the getters
 * tell whether the opponent has acted. Chance is handled by forcing it with 0 and 1, by replaying
 * a seeded generator, or by checking results against limits. The numeric opponent also runs
 * against a loaded quiz movie, where its dial shows as recorded button calls. The last test feeds
 * in bad settings and compares the printed report word for word.
 */
#include "Game_HiddenChoiceAI.h"
#include "Game_NumericInputAI.h"
#include "Game_PointNClickAI.h"

#include "Game_GuiTestSupport.h"
#include "Game_QuizGameGui.h"
#include "Game_TestMiniGame.h"

#include "Sys_DebugControl.h"
#include "Sys_Utils.h"

#include "os/os.h"
#include "os/os_control.h"
#include "movie/movie_control.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using Game::HiddenChoiceAI;
using Game::NumericInputAI;
using Game::PointNClickAI;

class QuizOpponentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OSControlReset();
        Sys::DebugControl::Reset();
    }
    void TearDown() override { Sys::DebugControl::Reset(); }
};

// Frames of `dt` until `done`; the time it took, or -1 after `limit` seconds.
float TimeUntil(const std::function<void(float)>& update, const std::function<bool()>& done, float dt,
                float limit = 60.0f)
{
    // The first look comes after one update, so the smallest result is one `dt` even if the
    // condition already held.
    float t = 0.0f;
    while (t <= limit)
    {
        update(dt);
        t += dt;
        if (done())
            return t;
    }
    return -1.0f;
}

TEST_F(QuizOpponentsTest, HiddenChoiceAnswersByItsChanceWithinItsTimes)
{
    struct Case
    {
        float chance;
        unsigned int correct;
        unsigned int expected;
    };
    // With chances of 1 and 0 the result is fixed whatever the generator draws. There are two
    // answers, 0 and 1, so a chance of 0 with 0 correct must give 1.
    const Case cases[] = {{1.0f, 0, 0}, {1.0f, 1, 1}, {0.0f, 0, 1}, {0.0f, 1, 0}};
    OSSrand(7);
    for (const Case& c : cases)
    {
        HiddenChoiceAI ai;
        ai.SetMinAnswerTime(2.0f);
        ai.SetMaxAnswerTime(3.0f);
        ai.SetCorrectAnswerChance(c.chance);
        for (int i = 0; i < 50; ++i)
        {
            // One opponent serves all 50 questions, so Init has to clear the previous answer and
            // start the clock again; otherwise the check after 1.99 s would fail.
            ai.Init(c.correct);
            ai.Update(1.99f);
            ASSERT_FALSE(ai.HasAnswered());
            const float t = 1.99f + TimeUntil([&](float dt) { ai.Update(dt); }, [&] { return ai.HasAnswered(); }, 0.01f);
            EXPECT_LE(t, 3.0f + 0.011f);
            EXPECT_EQ(c.expected, ai.GetAnswer()) << "chance " << c.chance << " correct " << c.correct;
            ai.Update(5.0f);
            EXPECT_TRUE(ai.HasAnswered());
        }
    }
}

TEST_F(QuizOpponentsTest, HiddenChoiceWithTheDefaultsAnswersWithinTheFirstSecond)
{
    HiddenChoiceAI ai;
    int right = 0;
    for (int i = 0; i < 400; ++i)
    {
        ai.Init(1);
        EXPECT_FALSE(ai.HasAnswered());
        ai.Update(1.0f);
        ASSERT_TRUE(ai.HasAnswered());
        right += ai.GetAnswer() == 1;
    }
    // At even odds 400 questions give about 200 right ones with a standard deviation of 10, so 150
    // and 250 lie five deviations out.
    EXPECT_GT(right, 150);
    EXPECT_LT(right, 250);
}

TEST_F(QuizOpponentsTest, BuzzTimeIsTheShapedDrawWithinTheBuzzTimes)
{
    // t = 0.5 maps to 0.75 with the default curve: 5 + 0.75 * 5.
    EXPECT_FLOAT_EQ(8.75f, Sys::ShapedLerp(5.0f, 10.0f, 0.5f, 0.75f));
    EXPECT_FLOAT_EQ(7.5f, Sys::ShapedLerp(5.0f, 10.0f, 0.5f, 0.5f));

    // Replays the generator to know the draw of each buzz.
    PointNClickAI ai;
    int early = 0;
    for (unsigned int seed = 1; seed <= 200; ++seed)
    {
        // Seeding twice with the same value lets InitBuzz see the same draw as `r`. This needs the
        // buzz time to use the first number after the seed; an extra draw before it would break
        // the comparison.
        OSSrand(seed);
        const float r = Sys::RandF();
        OSSrand(seed);
        ai.InitBuzz();
        const float expected = Sys::ShapedLerp(5.0f, 10.0f, r, 0.75f);
        ASSERT_FLOAT_EQ(expected, ai.GetTimer());
        ai.Update(4.999f);
        ASSERT_FALSE(ai.HasBuzzed());
        const float t = 4.999f + TimeUntil([&](float dt) { ai.Update(dt); }, [&] { return ai.HasBuzzed(); }, 0.001f);
        EXPECT_NEAR(expected, t, 0.0015f);
        EXPECT_LE(t, 10.001f);
        early += t < 8.75f;
        ai.QuitBuzz();
        EXPECT_TRUE(ai.HasBuzzed());
    }
    // Half of the draws lie below 0.5, and so half of the buzzes before 8.75 s.
    EXPECT_GT(early, 70);
    EXPECT_LT(early, 130);
}

// Answer weights: the correct one, the three others and a hinted one at half its weight.
TEST_F(QuizOpponentsTest, SelectionPicksByWeightAndHalvesAHintedWrongAnswer)
{
    struct Case
    {
        unsigned long hints;
        float weights[4]; // of answers 1 to 4 with answer 2 correct
    };
    // The correct answer has 0.5 and the other three share the rest. Hint bits count from answer 1
    // at bit 0, so 0x9 marks answers 1 and 4.
    const float o = 0.5f / 3.0f;
    const Case cases[] = {{0x0ul, {o, 0.5f, o, o}}, {0x1ul, {o / 2, 0.5f, o, o}}, {0x9ul, {o / 2, 0.5f, o, o / 2}}};
    for (const Case& c : cases)
    {
        // Halved weights no longer add up to 1, so the draw is scaled by their sum. For hints 0x9
        // the sum is 0.8333 and the ranges are 0 to 0.0833 for answer 1, up to 0.5833 for answer
        // 2, up to 0.75 for answer 3 and up to 0.8333 for answer 4.
        float sum = 0.0f;
        for (float w : c.weights)
            sum += w;
        // Draws just inside and just outside each boundary of the running total.
        float total = 0.0f;
        for (unsigned int answer = 1; answer <= 4; ++answer)
        {
            total += c.weights[answer - 1];
            // Looks for a seed whose first draw falls into this answer's range, then lets the
            // opponent pick with that same seed; the first such seed ends the search.
            for (unsigned int seed = 1; seed < 400; ++seed)
            {
                OSSrand(seed);
                const float x = sum * Sys::RandF();
                const float lowerTotal = total - c.weights[answer - 1];
                // Draws within 1e-4 of a range's edge are passed over, as rounding could put them
                // on either side.
                if (!(x > lowerTotal + 1e-4f && x < total - 1e-4f))
                    continue;
                PointNClickAI ai;
                // Equal bounds fix the selection time at 1 s, so the first half second is too
                // early and the second, which adds up to exactly 1, is just enough.
                ai.SetMinSelectionTime(1.0f);
                ai.SetMaxSelectionTime(1.0f);
                OSSrand(seed);
                ai.InitSelection(2, Sys::Bitfield<unsigned long>(c.hints));
                EXPECT_EQ(0u, ai.GetSelection());
                ai.Update(0.5f);
                EXPECT_FALSE(ai.HasSelected());
                ai.Update(0.5f);
                ASSERT_TRUE(ai.HasSelected());
                EXPECT_EQ(answer, ai.GetSelection()) << "hints " << c.hints << " seed " << seed;
                break;
            }
        }
    }

    // Over many questions: right half the time, each other answer a sixth.
    PointNClickAI ai;
    OSSrand(3);
    int counts[5] = {};
    const int n = 6000;
    for (int i = 0; i < n; ++i)
    {
        ai.InitSelection(3, Sys::Bitfield<unsigned long>(0ul));
        ai.Update(3.0f);
        ++counts[ai.GetSelection()];
        ai.QuitSelection();
    }
    EXPECT_EQ(0, counts[0]);
    // Over 6000 questions the standard deviation is about 0.0065 for the correct answer's share
    // and 0.005 for another's, so both tolerances are more than four deviations wide.
    EXPECT_NEAR(0.5, counts[3] / double(n), 0.03);
    for (int a : {1, 2, 4})
        EXPECT_NEAR(1.0 / 6.0, counts[a] / double(n), 0.02) << a;
}

TEST_F(QuizOpponentsTest, OnlyTheRunningPhaseAdvances)
{
    PointNClickAI ai;
    ai.Update(100.0f);
    EXPECT_FALSE(ai.HasBuzzed());
    EXPECT_FALSE(ai.HasSelected());
    ai.InitBuzz();
    ai.Update(10.0f);
    EXPECT_TRUE(ai.HasBuzzed());
    ai.QuitBuzz();
    ai.InitSelection(1, Sys::Bitfield<unsigned long>(0ul));
    EXPECT_TRUE(ai.HasBuzzed()); // until the next buzz phase
    ai.Update(3.0f);
    EXPECT_TRUE(ai.HasSelected());
    ai.QuitSelection();
    // Each Init resets its own result only: the new buzz phase clears the buzz, while the
    // selection from the phase before stays readable.
    ai.InitBuzz();
    EXPECT_FALSE(ai.HasBuzzed());
    EXPECT_TRUE(ai.HasSelected());
}

TEST_F(QuizOpponentsTest, NearMissesAreNeverExactAndStayWithinTheirWidth)
{
    struct Case
    {
        unsigned int correct;
        unsigned int lowest;
        unsigned int highest;
    };
    // Width 10 % but at least 2, cut at 0 and at the dial's largest value.
    const Case cases[] = {{0, 1, 2}, {1, 0, 3}, {500, 450, 550}, {999999, 899999, 999999}};
    NumericInputAI ai(nullptr);
    ai.SetCrazyAnswerChance(0.0f);
    OSSrand(11);
    // For 500 the width is 50, giving 450 to 550. For 1 the least width of 2 applies and gives 0
    // to 3 after the cut at 0. For 0, leaving out the exact value turns 0 to 2 into 1 to 2.
    for (const Case& c : cases)
    {
        bool seen[2] = {};
        for (int i = 0; i < 300; ++i)
        {
            ai.Init(c.correct);
            const unsigned int v = ai.GetWantedAnswer();
            EXPECT_NE(c.correct, v);
            EXPECT_GE(v, c.lowest);
            EXPECT_LE(v, c.highest);
            seen[v < c.correct] = true;
        }
        // Slot 1 notes a miss below the correct value, slot 0 one above. At 0 and at 999999 one
        // side is cut off entirely, so both are asked for only between them.
        if (c.correct != 0 && c.correct != 999999)
        {
            EXPECT_TRUE(seen[0] && seen[1]) << c.correct;
        }
    }
}

TEST_F(QuizOpponentsTest, ExactAndRandomAnswersByTheirChances)
{
    NumericInputAI ai(nullptr);
    ai.SetForceCorrectChance(1.0f);
    for (int i = 0; i < 20; ++i)
    {
        ai.Init(4711);
        EXPECT_EQ(4711u, ai.GetWantedAnswer());
    }
    // With the random chance only, answers spread over the whole dial.
    ai.SetForceCorrectChance(0.0f);
    ai.SetCrazyAnswerChance(1.0f);
    ai.SetNumDigits(3);
    // Near misses of 500 stay between 450 and 550 and would add nothing here. An even spread over
    // 0 to 999 puts 799 of 1000 values outside 400 to 600, so about 80 of 100 are expected.
    int farOff = 0;
    for (int i = 0; i < 100; ++i)
    {
        ai.Init(500);
        EXPECT_LT(ai.GetWantedAnswer(), 1000u);
        farOff += ai.GetWantedAnswer() < 400 || ai.GetWantedAnswer() > 600;
    }
    EXPECT_GT(farOff, 40);
}

// The dial runs on the display of the quiz movie; clicks are ActionScript calls.
class NumericDialTest : public GameGuiTest::GuiFixture
{
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        StartRemotes();
        m_gui.Init("GUI_TestMiniGame.gfx", "Scaleform");
        ASSERT_TRUE(LoadAsync(m_gui));
        m_gui.SetNumericInputSimulationEnabled(1);
        // Drops the calls recorded while the movie loaded and the input was switched on, so that
        // the first TakeClicks sees the dial's clicks alone.
        MovieControlClearRecords();
        m_miniGameServices.updateTime = 0.25f;
    }
    void TearDown() override
    {
        EXPECT_TRUE(UnloadAsync(m_gui));
        GuiFixture::TearDown();
    }

    // The clicks since the last look, as "digit:up" or "digit:down".
    std::vector<std::string> TakeClicks()
    {
        std::vector<std::string> clicks;
        for (const GameGuiTest::Call& call : GameGuiTest::Invokes())
        {
            // The first argument is the digit, 0 being the units, and the second the direction.
            // Other calls are skipped, but the clear below drops them too.
            if (call.path == "_root.kIButtonPress")
                clicks.push_back(std::to_string(static_cast<int>(call.args.at(0).number)) + ":" + call.args.at(1).string);
        }
        MovieControlClearRecords();
        return clicks;
    }

    GameMiniGameTest::TestServices m_miniGameServices;
    Game::QuizGameGui m_gui{this};
};

TEST_F(NumericDialTest, EachDigitTakesTheShortWayFromZeroAtItsPace)
{
    struct Case
    {
        unsigned int value;
        std::vector<int> clickFrames; // the updates that click
        std::vector<std::string> clicks;
        // With n clicks this is frame 3 + 4 * (n + 1): three thinking frames, four frames for each
        // click and four for the end. Three clicks give 19, none gives 7.
        int lastFrame; // the update that returns false
    };
    // Thinking takes no time (frames 1 to 3); each click follows three frames of 0.25 s, and the
    // end waits 0.75 s more after the last digit.
    const Case cases[] = {
        {7, {7, 11, 15}, {"0:down", "0:down", "0:down"}, 19},
        {5, {7, 11, 15, 19, 23}, {"0:up", "0:up", "0:up", "0:up", "0:up"}, 27},
        {0, {}, {}, 7},
    };
    // The dial wraps around: 7 is three steps down from 0 by way of 9 and 8, against seven up. 5
    // is equally far both ways and goes up.
    for (const Case& c : cases)
    {
        Game::NumericInputAI ai(&m_gui);
        ai.SetNumDigits(1);
        ai.SetTimeToThink(0.0f, 0.0f);
        ai.SetForceCorrectChance(1.0f);
        ai.Init(c.value);
        std::vector<int> clickFrames;
        std::vector<std::string> clicks;
        int frame = 0;
        bool running = true;
        while (running && frame < 100)
        {
            ++frame;
            running = ai.Update(0.25f);
            std::vector<std::string> now = TakeClicks();
            if (!now.empty())
                clickFrames.push_back(frame);
            clicks.insert(clicks.end(), now.begin(), now.end());
        }
        EXPECT_EQ(c.clickFrames, clickFrames) << c.value;
        EXPECT_EQ(c.clicks, clicks) << c.value;
        EXPECT_EQ(c.lastFrame, frame) << c.value;
        EXPECT_EQ(c.value, ai.GetAnswer());
        EXPECT_FALSE(ai.Update(0.25f));
    }
}

TEST_F(NumericDialTest, AnAnswerMidWayIsTheDialAsClickedSoFar)
{
    Game::NumericInputAI ai(&m_gui);
    ai.SetNumDigits(3);
    ai.SetTimeToThink(0.0f, 0.0f);
    ai.SetForceCorrectChance(1.0f);
    ai.Init(372);
    std::vector<unsigned int> seen;
    // Notes the dial's value whenever it changes. Turning the tens down from 0 makes 2 jump to 92
    // before it falls to 72, so a value on the way need not be close to 372.
    while (ai.Update(0.25f))
    {
        if (seen.empty() || seen.back() != ai.GetAnswer())
            seen.push_back(ai.GetAnswer());
    }
    // Units first (2 up), then tens (7 down through 0), then hundreds (3 up).
    const std::vector<unsigned int> expected = {0, 1, 2, 92, 82, 72, 172, 272, 372};
    EXPECT_EQ(expected, seen);
    EXPECT_EQ((std::vector<std::string>{"0:up", "0:up", "1:down", "1:down", "1:down", "2:up", "2:up", "2:up"}),
              TakeClicks());

    // Quit stops it where it is.
    ai.Init(372);
    // Init has to set the dial back to 0, or it would still read 372. At the pace of the test
    // above, 12 frames allow the clicks at frames 7 and 11, which dial the 2 of the units.
    for (int i = 0; i < 12; ++i)
        ai.Update(0.25f);
    const unsigned int partial = ai.GetAnswer();
    EXPECT_LT(partial, 372u);
    ai.Quit();
    EXPECT_FALSE(ai.Update(0.25f));
    EXPECT_EQ(partial, ai.GetAnswer());
}

// A tuning file's bad values: one report naming the setter and the values, in every
// configuration; the opponent still acts within the window the values give.
TEST_F(QuizOpponentsTest, BadTuningIsReportedOnceAndUsedAsGiven)
{
    Sys::DebugControl::ScopedAssertionRecorder assertions;
    Sys::DebugControl::ScopedOutputCapture debugOutput; // the assertions' own text
    struct Case
    {
        const char* name;
        std::function<void()> run; // sets the values, then opens questions and acts
        std::string report;
        unsigned int debugAssertions;
    };
    const Case cases[] = {
        {"hidden choice bounds",
         [] {
             HiddenChoiceAI ai;
             ai.SetMinAnswerTime(3.0f);
             ai.SetMaxAnswerTime(2.0f);
             // The reversed pair still spans 2 to 3 s: nothing at 1.99 s, answered by 3 s. Three
             // questions with the same pair lead to a single report.
             for (int i = 0; i < 3; ++i)
             {
                 ai.Init(0);
                 ai.Update(1.99f);
                 EXPECT_FALSE(ai.HasAnswered());
                 ai.Update(1.01f);
                 EXPECT_TRUE(ai.HasAnswered());
             }
             // A new pair is reported again.
             ai.SetMaxAnswerTime(1.0f);
             ai.Init(0);
             ai.Init(0);
         },
         "HiddenChoiceAI::SetMinAnswerTime/SetMaxAnswerTime: the earliest 3 is after the latest 2; used as given\n"
         "HiddenChoiceAI::SetMinAnswerTime/SetMaxAnswerTime: the earliest 3 is after the latest 1; used as given\n",
         2},
        {"hidden choice chance",
         [] {
             HiddenChoiceAI ai;
             ai.SetCorrectAnswerChance(1.5f);
             ai.Init(1);
             ai.Update(1.0f);
             EXPECT_EQ(1u, ai.GetAnswer());
         },
         "HiddenChoiceAI::SetCorrectAnswerChance(1.5): a chance outside 0 to 1; used as given\n", 1},
        {"buzz bounds",
         [] {
             PointNClickAI ai;
             ai.SetMinBuzzTime(4.0f);
             ai.SetMaxBuzzTime(2.0f);
             for (int i = 0; i < 3; ++i)
             {
                 ai.InitBuzz();
                 ai.Update(1.99f);
                 EXPECT_FALSE(ai.HasBuzzed());
                 ai.Update(2.01f);
                 EXPECT_TRUE(ai.HasBuzzed());
                 ai.QuitBuzz();
             }
         },
         "PointNClickAI::SetMinBuzzTime/SetMaxBuzzTime: the earliest 4 is after the latest 2; used as given\n", 1},
        {"buzz curve",
         [] {
             PointNClickAI ai;
             ai.SetBuzzCurve(1.5f);
             // Many draws are tried, as a curve beyond 1 could push some of them out of the
             // default 5 to 10 s.
             for (unsigned int seed = 1; seed < 50; ++seed)
             {
                 OSSrand(seed);
                 ai.InitBuzz();
                 ai.Update(4.99f);
                 EXPECT_FALSE(ai.HasBuzzed());
                 ai.Update(5.02f);
                 EXPECT_TRUE(ai.HasBuzzed()) << seed;
                 ai.QuitBuzz();
             }
         },
         "PointNClickAI::SetBuzzCurve(1.5): a curve outside 0 to 1; buzzes still come within the buzz times\n", 1},
        {"selection bounds and chances",
         [] {
             PointNClickAI ai;
             ai.SetMinSelectionTime(2.0f);
             ai.SetMaxSelectionTime(1.0f);
             ai.SetCorrectSelectionChance(-0.5f);
             ai.SetWrongSelectionHintConsideration(2.0f);
             for (int i = 0; i < 20; ++i)
             {
                 // Bit 1 hints at answer 2, a wrong one, so the overlarge hint value takes part in
                 // the weighing. Neither it nor the negative chance may lead to a pick outside 1
                 // to 4.
                 ai.InitSelection(1, Sys::Bitfield<unsigned long>(0x2ul));
                 ai.Update(0.99f);
                 EXPECT_FALSE(ai.HasSelected());
                 ai.Update(1.01f);
                 EXPECT_GE(ai.GetSelection(), 1u);
                 EXPECT_LE(ai.GetSelection(), 4u);
                 ai.QuitSelection();
             }
         },
         "PointNClickAI::SetCorrectSelectionChance(-0.5): a chance outside 0 to 1; used as given\n"
         "PointNClickAI::SetWrongSelectionHintConsideration(2): a chance outside 0 to 1; used as given\n"
         "PointNClickAI::SetMinSelectionTime/SetMaxSelectionTime: the earliest 2 is after the latest 1; used as given\n",
         3},
        {"numeric",
         [] {
             NumericInputAI ai(nullptr);
             ai.SetTimeToThink(2.0f, 1.0f);
             ai.SetForceCorrectChance(2.0f);
             ai.SetCrazyAnswerChance(-1.0f);
             ai.SetNumDigits(9);
             ai.Init(12);
             EXPECT_EQ(12u, ai.GetWantedAnswer());
             int frames = 0;
             // Even without a GUI the dial has to run to its end and read 12; the cap guards
             // against an endless loop.
             while (ai.Update(0.25f) && frames < 1000)
                 ++frames;
             EXPECT_EQ(12u, ai.GetAnswer());
         },
         "NumericInputAI::SetTimeToThink: the earliest 2 is after the latest 1; used as given\n"
         "NumericInputAI::SetForceCorrectChance(2): a chance outside 0 to 1; used as given\n"
         "NumericInputAI::SetCrazyAnswerChance(-1): a chance outside 0 to 1; used as given\n"
         "NumericInputAI::SetNumDigits(9): more than 6 digits; dials 6\n",
         4},
    };
    GameMiniGameTest::TestServices services;
    services.updateTime = 0.25f;
    for (const Case& c : cases)
    {
        assertions.Clear();
        // Output is captured for each case alone. A check that fails inside `run` prints here too
        // and so also spoils the comparison with the report.
        testing::internal::CaptureStdout();
        c.run();
        EXPECT_EQ(c.report, testing::internal::GetCapturedStdout()) << c.name;
        // Assertions are expected only where reports are enabled; elsewhere the count has to be 0,
        // though the text is still printed.
        EXPECT_EQ(Sys::DebugControl::kReportsEnabled ? c.debugAssertions : 0u, assertions.Count()) << c.name;
    }
}
} // namespace
