/*
 * Checks how one step of the input controller turns raw device values into button edges, axis
 * deflections, driver motion and repeated presses, and what the run modes report. The RunStepTest
 * cases fill a ConfigurationWriter, call Link to build and activate a controller from it, set
 * inputs on the fake hardware, then run Update or RunCaptureMode and read the outcome. Inputs stay
 * as set, and edges, drivers and repeaters carry state between updates, so the order of steps
 * within a test matters. The axis curve and the time conversion are tested directly, without a
 * linked controller.
 */
#include "VC_TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include <climits>

namespace
{
constexpr int32_t STEP_ONE = VC_ONE;
constexpr long DT = 68; // one frame at 60 Hz in 1/4096 s

// One controller with one button, one analog and one digital axis, a driver and a repeater
// on a fake hardware controller.
class RunStepTest : public ::testing::Test
{
protected:
    // The writer must be complete before this call, because the image is built from it here. A
    // second call replaces the controller with a fresh one but keeps hc and its inputs.
    void Link(const ConfigurationWriter& w)
    {
        lc = std::make_unique<LinkedController>(w);
        ASSERT_TRUE(lc->linked);
        vc().AddHardwareController(&hc);
        ASSERT_TRUE(vc().Activate());
    }
    VirtualController& vc() { return lc->controller; }
    // Declared before lc so that it is destroyed after it: the controller holds a pointer to this
    // object for as long as it lives.
    FakeHardwareController hc;
    std::unique_ptr<LinkedController> lc;
};

TEST_F(RunStepTest, ButtonTakesTheFirstInputReachingItsThreshold)
{
    ConfigurationWriter w;
    // The threshold is 0.2 and applies to the magnitude of each slot in turn. It only selects the
    // slot; whether the button is down is a separate, higher level, so 0.3 is pushed but not down.
    w.buttons.push_back({1, "b", 0x0CCCCCCD, {MakeSlot(1, 6), MakeSlot(2, 6)}});
    Link(w);
    Button* b = vc().GetButtonByID(1);
    struct Case
    {
        int32_t first, second, push;
        bool down;
        size_t queries;
    } cases[] = {
        {0x13333333, 0, 0x13333333, false, 1},          // 0.3: pushed, not down
        {-STEP_ONE / 2, 0, STEP_ONE / 2, true, 1},      // negative pushes as strongly
        {0x06666666, 0x39999999, 0x39999999, true, 2},  // 0.1 is below, 0.9 taken
        {0x10000000, 0x39999999, 0x10000000, false, 1}, // 0.25 taken, second not asked
        {0, 0, 0, false, 2},
        {INT32_MIN, 0, INT32_MAX, true, 1}, // no overflow taking the magnitude
    };
    for (const Case& c : cases)
    {
        hc.Set(1, 6, c.first);
        hc.Set(2, 6, c.second);
        // The log keeps growing across updates, so it is emptied here to count only the reads of
        // this case. The count proves that the search stops at the first slot that qualifies.
        hc.valueQueries.clear();
        EXPECT_EQ(MODE_RESULT_OK, vc().Update(DT));
        EXPECT_EQ(c.push, b->GetPushValue()) << c.first;
        EXPECT_EQ(c.down, b->IsDown()) << c.first;
        EXPECT_EQ(c.queries, hc.valueQueries.size()) << c.first;
    }
}

TEST_F(RunStepTest, ButtonEdgesUseTheFixedDownLevel)
{
    ConfigurationWriter w;
    // With a threshold of 0 only VC_DOWN_LEVEL decides the edges.
    w.buttons.push_back({1, "b", 0, {MakeSlot(1, 6)}});
    Link(w);
    Button* b = vc().GetButtonByID(1);
    // The rows form one sequence and can't be reordered, since each result depends on the row
    // before. Typed means down now and up before, pressed means down in both steps, released means
    // up now and down before. A value equal to VC_DOWN_LEVEL counts as down, one unit less as up.
    struct Step
    {
        int32_t input;
        bool typed, pressed, released;
    } steps[] = {
        {0, false, false, false},
        {STEP_ONE, true, false, false},
        {STEP_ONE, false, true, false},
        {VC_DOWN_LEVEL, false, true, false},
        {VC_DOWN_LEVEL - 1, false, false, true},
        {VC_DOWN_LEVEL, true, false, false},
    };
    for (const Step& s : steps)
    {
        hc.Set(1, 6, s.input);
        vc().Update(DT);
        EXPECT_EQ(s.typed, b->GetTyped()) << s.input;
        EXPECT_EQ(s.pressed, b->GetPressed()) << s.input;
        EXPECT_EQ(s.released, b->GetReleased()) << s.input;
    }
}

// The first four fields configure the axis, input is what it is given, and expected is the
// deflection read back.
struct DeflectionCase
{
    int32_t deadZone, min, max, attenuation;
    int64_t input;
    int32_t expected;
};

class AxisDeflectionTest : public ::testing::TestWithParam<DeflectionCase>
{
};

TEST_P(AxisDeflectionTest, DeadZoneCurveAndClamp)
{
    const DeflectionCase& c = GetParam();
    Axis axis(1, c.deadZone, c.min, c.max, 0, c.attenuation, 0, 0);
    axis.SetDeflection(long(c.input));
    EXPECT_EQ(c.expected, axis.GetDeflection());
}

// The part of the input beyond the dead zone is stretched to the full range: with a dead zone of
// 0.2, an input of 0.6 gives (0.6 - 0.2) / (1.0 - 0.2) = 0.5, one unit lower after truncation.
// Attenuation 1 then squares it to 0.25. A dead zone of 1.0 leaves a divisor of zero, so it needs
// its own result. With the huge exponent, each truncating multiplication takes one unit off
// 0x3FFFFFFF, so the expected loss of 0x1000 corresponds to 4096 rounds, not INT32_MAX.
INSTANTIATE_TEST_SUITE_P(
    Cases, AxisDeflectionTest,
    ::testing::Values(
        DeflectionCase{0x0CCCCCCD, -STEP_ONE, STEP_ONE, 0, 0x26666666, 0x1FFFFFFF},   // truncating rescale
        DeflectionCase{0x0CCCCCCD, -STEP_ONE, STEP_ONE, 1, 0x26666666, 0x0FFFFFFF},   // squared
        DeflectionCase{0x0CCCCCCD, -STEP_ONE, STEP_ONE, 1, -0x26666666, -0x0FFFFFFF}, // sign kept
        DeflectionCase{0x0CCCCCCD, -STEP_ONE, STEP_ONE, 0, 0x06666666, 0},            // inside the dead zone
        DeflectionCase{0x0CCCCCCD, -STEP_ONE, STEP_ONE, 0, -0x06666666, 0},
        DeflectionCase{0, -STEP_ONE / 2, STEP_ONE, 0, -STEP_ONE, -STEP_ONE / 2}, // scaled by the range
        DeflectionCase{0, -STEP_ONE, STEP_ONE / 4, 0, STEP_ONE / 2, STEP_ONE / 8},
        DeflectionCase{0, 0, STEP_ONE, 0, -0x39999999, 0},                            // min 0: negatives rest
        DeflectionCase{0, 0x10000000, STEP_ONE, 0, -0x39999999, 0x10000000},          // min above 0
        DeflectionCase{0, -STEP_ONE, STEP_ONE, 0, STEP_ONE + STEP_ONE / 2, STEP_ONE}, // clamp
        DeflectionCase{0, -STEP_ONE, STEP_ONE, 0, INT32_MIN, -STEP_ONE},
        DeflectionCase{0x0CCCCCCD, -STEP_ONE, STEP_ONE, 3, INT32_MAX, STEP_ONE}, // no overflow in the curve
        DeflectionCase{0, -STEP_ONE, STEP_ONE, 0, int64_t(INT32_MAX) * 4, STEP_ONE}, // wide input saturates
        DeflectionCase{STEP_ONE, -STEP_ONE, STEP_ONE, 0, STEP_ONE / 2, 0},           // dead zone of 1.0
        DeflectionCase{STEP_ONE, -STEP_ONE, STEP_ONE, 0, STEP_ONE + 1, STEP_ONE},    // beyond it: full scale
        DeflectionCase{STEP_ONE, -STEP_ONE, STEP_ONE, 0, -STEP_ONE - 1, -STEP_ONE},
        DeflectionCase{INT32_MAX, -STEP_ONE, STEP_ONE, 2, INT32_MAX, 0},
        DeflectionCase{0, -STEP_ONE, STEP_ONE, INT32_MAX, 0x3FFFFFFF, 0x3FFFEFFF}, // a huge exponent ends
        DeflectionCase{0, -STEP_ONE, STEP_ONE, INT32_MAX, STEP_ONE / 2, 0},
        DeflectionCase{0, -STEP_ONE, STEP_ONE, -5, STEP_ONE / 2, STEP_ONE / 2})); // no curve below 0

TEST_F(RunStepTest, AnalogAxisTakesTheLargestMagnitude)
{
    ConfigurationWriter w;
    w.axes.push_back({1, "a", 0, -STEP_ONE, STEP_ONE, 0, 0, {MakeSlot(1, 15), MakeSlot(1, 18)}});
    Link(w);
    // Magnitudes are compared but the signed value is kept. The second row is a tie between 0.5
    // and -0.5, which the first slot wins.
    struct Case
    {
        int32_t first, second, expected;
    } cases[] = {{-0x2CCCCCCC, STEP_ONE / 2, -0x2CCCCCCC},
                 {STEP_ONE / 2, -STEP_ONE / 2, STEP_ONE / 2},
                 {0, -STEP_ONE / 4, -STEP_ONE / 4}};
    for (const Case& c : cases)
    {
        hc.Set(1, 15, c.first);
        hc.Set(1, 18, c.second);
        vc().Update(DT);
        EXPECT_EQ(c.expected, vc().GetAxisByID(1)->GetDeflection());
    }
}

TEST_F(RunStepTest, DigitalAxisFollowsTheFirstDownSlot)
{
    ConfigurationWriter w;
    w.axes.push_back(
        {1, "keep", 0, -STEP_ONE, STEP_ONE, 0, AXIS_FLAG_DIGITAL, {MakeSlot(1, 2), MakeSlot(1, 3)}});
    w.axes.push_back({2,
                      "reset",
                      0,
                      -STEP_ONE,
                      STEP_ONE,
                      0,
                      AXIS_FLAG_DIGITAL | AXIS_FLAG_RESET_ON_RELEASE,
                      {MakeSlot(1, 2)}});
    w.axes.push_back({3,
                      "rest at min",
                      0,
                      0x10000000,
                      STEP_ONE,
                      0,
                      AXIS_FLAG_DIGITAL | AXIS_FLAG_RESET_ON_RELEASE,
                      {MakeSlot(1, 2)}});
    Link(w);
    // The second slot is larger, so a result of 0.5 shows that a digital axis goes by slot order
    // and not by magnitude.
    hc.Set(1, 2, STEP_ONE / 2, true);
    hc.Set(1, 3, STEP_ONE, true);
    vc().Update(DT);
    EXPECT_EQ(STEP_ONE / 2, vc().GetAxisByID(1)->GetDeflection());
    EXPECT_EQ(STEP_ONE / 2, vc().GetAxisByID(2)->GetDeflection());
    // The value stays at 0.5 while the down flag is cleared, which shows that the flag alone
    // decides the release. The axis without the reset flag keeps 0.5; the others go to the allowed
    // value nearest 0, which is 0.25 for the axis whose minimum lies above 0.
    hc.Set(1, 2, STEP_ONE / 2, false);
    hc.Set(1, 3, STEP_ONE, false);
    vc().Update(DT);
    EXPECT_EQ(STEP_ONE / 2, vc().GetAxisByID(1)->GetDeflection());
    EXPECT_EQ(0, vc().GetAxisByID(2)->GetDeflection());
    EXPECT_EQ(0x10000000, vc().GetAxisByID(3)->GetDeflection());
}

TEST_F(RunStepTest, DriversStepClampAndFadeBack)
{
    ConfigurationWriter w;
    w.axes.push_back({1, "plain", 0, -STEP_ONE, STEP_ONE, 0, 0, {}});
    w.axes.push_back({2, "faded", 0, -STEP_ONE, STEP_ONE, 0, 0, {}});
    // A speed of 4096 moves the axis by 1.0 per second, so one step adds 68 / 4096, or 0x01100000.
    // The next number is the fade-back speed: 0 turns fading off, and 8192 returns twice as fast
    // as the drive.
    w.dsps.push_back({"plain", 1, 4096, 0, 0, {MakeDspSlot(1, 4, Dsp::DIRECTION_POSITIVE)}});
    w.dsps.push_back(
        {"faded",
         2,
         4096,
         8192,
         0,
         {MakeDspSlot(1, 4, Dsp::DIRECTION_POSITIVE), MakeDspSlot(1, 5, Dsp::DIRECTION_NEGATIVE)}});
    Link(w);
    Axis* plain = vc().GetAxisByID(1);
    Axis* faded = vc().GetAxisByID(2);

    hc.Set(1, 4, STEP_ONE, true);
    vc().Update(DT);
    EXPECT_EQ(0x01100000, plain->GetDeflection());
    vc().Update(DT);
    EXPECT_EQ(0x02200000, plain->GetDeflection());
    // 102 steps would add up to about 1.69, so both axes must have stopped at 1.0.
    for (int i = 0; i < 100; ++i)
        vc().Update(DT);
    EXPECT_EQ(STEP_ONE, plain->GetDeflection());
    EXPECT_EQ(STEP_ONE, faded->GetDeflection());

    // released: no fade-back keeps the value, fade-back returns at its own speed
    hc.Set(1, 4, 0, false);
    vc().Update(DT);
    EXPECT_EQ(STEP_ONE, plain->GetDeflection());
    EXPECT_EQ(STEP_ONE - 0x02200000, faded->GetDeflection());

    // the opposite direction first fades back to 0, then drives
    hc.Set(1, 5, STEP_ONE, true);
    // In units of 0x00100000 the axis starts at 990 and loses 34 a step. After 29 steps 4 are
    // left, and step 30 must stop at 0 instead of crossing to -30. The limit of 100 ends the loop
    // if the axis never gets there.
    int steps = 0;
    while (faded->GetDeflection() > 0 && steps < 100)
        vc().Update(DT), ++steps;
    EXPECT_EQ(0, faded->GetDeflection());
    EXPECT_EQ(30, steps); // (1.0 - 0x02200000) / 0x02200000 rounded up
    vc().Update(DT);
    EXPECT_EQ(-0x01100000, faded->GetDeflection());
}

TEST_F(RunStepTest, DriverEdges)
{
    ConfigurationWriter w;
    w.axes.push_back({1, "a", 0, -STEP_ONE, STEP_ONE, 0, 0, {MakeSlot(1, 15)}});
    w.axes.push_back({2, "b", 0, -STEP_ONE, STEP_ONE, 0, 0, {}});
    w.dsps.push_back({"add", 1, 4096, 0, 1, {MakeDspSlot(1, 4, Dsp::DIRECTION_POSITIVE)}});
    w.dsps.push_back({"fast", 2, INT32_MAX, INT32_MAX, 0, {MakeDspSlot(1, 5, Dsp::DIRECTION_NEGATIVE)}});
    w.axes.push_back({3, "c", 0, -STEP_ONE, STEP_ONE, 0, 0, {}});
    w.dsps.push_back({"odd direction", 3, 4096, 0, 0, {MakeDspSlot(1, 6, 7)}});
    // No axis has ID 9. The configuration must still link, and the updates below must run with
    // this driver present.
    w.dsps.push_back({"no axis", 9, 4096, 0, 0, {MakeDspSlot(1, 4, Dsp::DIRECTION_POSITIVE)}});
    Link(w);
    // add mode starts from what the axis took from its own slot this step
    hc.Set(1, 15, STEP_ONE / 2);
    hc.Set(1, 4, STEP_ONE, true);
    vc().Update(DT);
    EXPECT_EQ(STEP_ONE / 2 + 0x01100000, vc().GetAxisByID(1)->GetDeflection());
    // a long frame at full speed saturates instead of wrapping
    hc.Set(1, 5, STEP_ONE, true);
    // Both the speed and the frame time are at their maximum, so their product exceeds 64 bits
    // where long has 64.
    vc().Update(LONG_MAX);
    EXPECT_EQ(-STEP_ONE, vc().GetAxisByID(2)->GetDeflection());
    hc.Set(1, 6, STEP_ONE, true); // an unknown direction changes nothing
    // This value is set behind the driver's back. The next update overwrites it with the driver's
    // running value, which is still 0 because direction 7 never moved it.
    vc().GetAxisByID(3)->SetDeflection(STEP_ONE / 4);
    vc().Update(DT);
    EXPECT_EQ(0, vc().GetAxisByID(3)->GetDeflection()); // the driver's own running value
    EXPECT_EQ(0, vc().GetDspByIndex(2)->GetDeflection());
    // The reset must reach the axis at once, as no update follows before the check.
    vc().ResetAllDsps();
    EXPECT_EQ(0, vc().GetAxisByID(2)->GetDeflection());
}

TEST_F(RunStepTest, RepeaterTypesOnceEachInterval)
{
    // The first pass gives the repeater a slot of its own, so the repeater alone has to press the
    // button. The second shares the button's slot, where the held input must not press the button
    // before the interval is over.
    for (bool ownSlot : {false, true})
    {
        ConfigurationWriter w;
        w.buttons.push_back({1, "b", STEP_ONE / 2, {MakeSlot(1, 6)}});
        w.brps.push_back({"r", 1, 2048, {MakeSlot(1, ownSlot ? 6 : 2)}});
        Link(w);
        Button* b = vc().GetButtonByID(1);
        hc.Set(1, 6, ownSlot ? STEP_ONE : 0, ownSlot);
        hc.Set(1, 2, ownSlot ? 0 : STEP_ONE, !ownSlot);
        std::vector<int> typedAt;
        // 30 steps make 2040 units, just short of 2048, so the first press comes at step 31. The
        // interval then restarts from 0: carrying over the surplus of 60 would bring the second
        // press at step 61 instead of 62.
        for (int step = 1; step <= 93; ++step)
        {
            vc().Update(DT);
            if (b->GetTyped())
                typedAt.push_back(step);
            // The button has to come up between presses, or the next one would not count as typed.
            if (step == 32)
            {
                EXPECT_FALSE(b->IsDown()) << "released the step after";
            }
        }
        EXPECT_EQ((std::vector<int>{31, 62, 93}), typedAt) << ownSlot;
        // let go: the repeater resets once its button is up
        hc.inputs.clear();
        vc().Update(DT);
        EXPECT_EQ(0, vc().GetBrpByIndex(0)->GetIntervalTime());
        hc.Set(1, 6, 0, false);
    }
}

TEST_F(RunStepTest, RunModes)
{
    ConfigurationWriter w;
    w.buttons.push_back({1, "b", 0, {MakeSlot(1, 6)}});
    w.axes.push_back({2, "a", 0, -STEP_ONE, STEP_ONE, 0, 0, {MakeSlot(1, 15)}});
    Link(w);
    Button* b = vc().GetButtonByID(1);
    hc.Set(1, 6, STEP_ONE);
    EXPECT_EQ(MODE_RESULT_OK, vc().Update(DT));
    EXPECT_TRUE(b->GetTyped());

    // idle and critical evaluate nothing: the edge stays
    vc().Deactivate();
    // The input is let go while the controller is idle. The button must not notice until the next
    // evaluating step, where the release still shows up as an edge.
    hc.Set(1, 6, 0);
    EXPECT_EQ(MODE_RESULT_OK, vc().Update(DT));
    EXPECT_TRUE(b->GetTyped());

    // unreachable hardware: unsafe mode evaluates and says so every step
    hc.reachable = false;
    // Activate reports failure yet leaves the controller in a mode that runs, so a caller can
    // carry on despite the false result.
    EXPECT_FALSE(vc().Activate());
    EXPECT_EQ(RUN_MODE_UNSAFE, vc().GetRunMode());
    EXPECT_EQ(MODE_RESULT_OBJECT_ID_UNREACHABLE, vc().Update(DT));
    EXPECT_TRUE(b->GetReleased());
    EXPECT_EQ(MODE_RESULT_OBJECT_ID_UNREACHABLE, vc().Update(DT));

    // normal mode passes on a hardware controller's missing device
    hc.reachable = true;
    EXPECT_TRUE(vc().Activate());
    // The fake returns this result from its own Update. The controller must hand it on and still
    // evaluate the axis in the same step.
    hc.SetLastResult(MODE_RESULT_DEVICE_ID_UNREACHABLE);
    hc.Set(1, 15, STEP_ONE / 2);
    EXPECT_EQ(MODE_RESULT_DEVICE_ID_UNREACHABLE, vc().Update(DT));
    EXPECT_EQ(STEP_ONE / 2, vc().GetAxisByID(2)->GetDeflection());

    // a controller without hardware is reachable and reads nothing
    VirtualController alone;
    EXPECT_TRUE(alone.Activate());
    EXPECT_EQ(MODE_RESULT_OK, alone.Update(DT));
}

TEST_F(RunStepTest, CaptureFindsConflicts)
{
    ConfigurationWriter w;
    w.buttons.push_back({1, "b", 0, {MakeSlot(1, 6)}});
    // The driver's axis does not exist, but its slot still takes part in the conflict search.
    w.dsps.push_back({"d", 9, 0, 0, 0, {MakeDspSlot(2, 7, 0)}});
    Link(w);
    // Nothing has been captured yet, so the call reports that it is still waiting; it is made
    // again until an input arrives.
    EXPECT_EQ(MODE_RESULT_CAPTURING, vc().RunCaptureMode());
    hc.captureAnswer = true;
    hc.captured = MakeSlot(2, 7);
    EXPECT_EQ(MODE_RESULT_CAPTURED_CONFLICTS, vc().RunCaptureMode());
    EXPECT_EQ(RUN_MODE_IDLE, vc().GetRunMode());
    EXPECT_EQ(vc().GetDspByIndex(0)->GetSlot(0), vc().GetLastCaptureConflictSlot());
    // Object 6 is also used by the button, but on device 1. A conflict needs both device and
    // object to match.
    hc.captured = MakeSlot(3, 6);
    EXPECT_EQ(MODE_RESULT_CAPTURED_OK, vc().RunCaptureMode());
    EXPECT_EQ(3u, vc().GetLastCapturedInput().deviceID);
    // A capture without conflict leaves the earlier conflict slot in place, so the returned result
    // has to be checked before this slot is used.
    EXPECT_EQ(vc().GetDspByIndex(0)->GetSlot(0), vc().GetLastCaptureConflictSlot()); // kept
}

TEST_F(RunStepTest, ResetAllClearsValues)
{
    ConfigurationWriter w;
    w.buttons.push_back({1, "b", 0, {MakeSlot(1, 6)}});
    w.axes.push_back({2, "a", 0, 0x10000000, STEP_ONE, 0, 0, {MakeSlot(1, 15)}});
    w.brps.push_back({"r", 1, 2048, {MakeSlot(1, 2)}});
    Link(w);
    hc.Set(1, 6, STEP_ONE);
    hc.Set(1, 15, STEP_ONE);
    hc.Set(1, 2, STEP_ONE, true);
    // The first 2000 units fall 48 short of the interval of 2048, so a second update is needed.
    vc().Update(2000);
    vc().Update(2000); // the repeater's interval is reached
    // All inputs are still held and no update follows, so the values below come from the reset
    // alone. The axis goes to its minimum of 0.25 because 0 lies outside its range.
    vc().ResetAll();
    Button* b = vc().GetButtonByID(1);
    EXPECT_EQ(0, b->GetPushValue());
    EXPECT_EQ(0, b->GetPushValueLF());
    EXPECT_EQ(0x10000000, vc().GetAxisByID(2)->GetDeflection());
    EXPECT_EQ(0, vc().GetBrpByIndex(0)->GetIntervalTime());
}
} // namespace

namespace
{
// A frame time scaled far beyond any sense (a tuning file's 1e30) must not overflow the step.
TEST(TimeStep, SecondsBecomeUnitsSaturatedAndNaNIsNone)
{
    // Seconds are multiplied by 4096: 1/60 gives 68.27 and becomes 68. Converting an out-of-range
    // float to an integer is undefined in C++, so large values and infinity must be limited first.
    // NaN fails every ordered comparison with a limit and therefore needs a result of its own, 0.
    const struct
    {
        float seconds;
        int32_t units;
    } cases[] = {
        {1.0f / 60.0f, 68},
        {0.5f, 2048},
        {-0.25f, -1024},
        {1e30f, INT32_MAX},
        {-1e30f, INT32_MIN},
        {std::numeric_limits<float>::infinity(), INT32_MAX},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.units, VCTimeFromSeconds(c.seconds)) << c.seconds;
}
} // namespace
