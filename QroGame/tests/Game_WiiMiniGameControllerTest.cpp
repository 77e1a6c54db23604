// The swing power meter, frame by frame on a fixed update time.
#include "Game_TestMiniGame.h"
#include "Game_WiiMiniGameController.h"

#include "Sys_DebugControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using Game::WiiMiniGameController;

// The shipped defaults: dead band 0.05, rise 5/s, fall acceleration 1/s², rest 0.3 g, 2 s.
void InitDefaults(WiiMiniGameController& meter, float clampMin = 0.0f, float clampMax = 1.0f)
{
    meter.Init(0.05f, 5.0f, 1.0f, 0.3f, 2.0f, clampMin, clampMax);
}

int PowerTraces(const Sys::DebugControl::ScopedOutputCapture& capture)
{
    int n = 0;
    for (const std::string& text : capture.Texts())
        n += text.find("POWER:") != std::string::npos;
    return n;
}

class MeterTest : public ::testing::Test
{
protected:
    void SetUp() override { m_services.updateTime = 0.1f; }
    GameMiniGameTest::TestServices m_services;
};

TEST_F(MeterTest, AtRestNothingChangesAndNothingIsTraced)
{
    WiiMiniGameController meter;
    InitDefaults(meter);
    Sys::DebugControl::ScopedOutputCapture capture;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(0.0f, meter.GetPower(0.0f, 0.3f, 0.0f)); // the rest level: length 0
    EXPECT_EQ(0.0f, meter.GetTimer());
    EXPECT_EQ(0, PowerTraces(capture));
}

TEST_F(MeterTest, RisesAtItsSpeedFallsFasterAndFasterAndHoldingPausesTheTimer)
{
    WiiMiniGameController meter;
    InitDefaults(meter);
    Sys::DebugControl::ScopedOutputCapture capture;
    // A swing to length 0.9: 5/s × 0.1 s per frame, never above the measurement.
    EXPECT_NEAR(0.5f, meter.GetPower(1.2f, 0.0f, 0.0f), 1e-6f);
    EXPECT_NEAR(0.9f, meter.GetPower(1.2f, 0.0f, 0.0f), 1e-6f);
    EXPECT_EQ(2, PowerTraces(capture));
    // Falling to length 0: fall speed 0.1, then 0.2; the timer is armed and counted at once.
    EXPECT_NEAR(0.89f, meter.GetPower(0.0f, 0.3f, 0.0f), 1e-6f);
    EXPECT_NEAR(1.9f, meter.GetTimer(), 1e-6f);
    EXPECT_NEAR(0.87f, meter.GetPower(0.0f, 0.3f, 0.0f), 1e-6f);
    EXPECT_NEAR(1.8f, meter.GetTimer(), 1e-6f);
    // Holding within the dead band of the power pauses everything.
    const int traces = PowerTraces(capture);
    for (int i = 0; i < 30; ++i)
        EXPECT_NEAR(0.87f, meter.GetPower(0.0f, 1.19f, 0.0f), 1e-6f);
    EXPECT_NEAR(1.8f, meter.GetTimer(), 1e-6f);
    EXPECT_EQ(traces, PowerTraces(capture));
    // Any rise clears the fall speed and the timer.
    meter.GetPower(1.5f, 0.0f, 0.0f);
    EXPECT_EQ(0.0f, meter.GetTimer());
    EXPECT_EQ(0.0f, meter.GetDownSpeed());
}

TEST_F(MeterTest, TheTimersExpiryDropsThePowerToZeroWhateverTheMeasurement)
{
    WiiMiniGameController meter;
    meter.Init(0.05f, 5.0f, 0.1f, 0.3f, 2.0f, 0.0f, 1.0f); // a slow fall
    for (int i = 0; i < 3; ++i)
        meter.GetPower(1.3f, 0.0f, 0.0f); // power 1.0
    // Falling towards a measurement of 0.2 without reaching it, then 0 once 2 s have passed.
    float power = 0.0f;
    int frames = 0;
    while ((power = meter.GetPower(0.5f, 0.0f, 0.0f)) > 0.0f && frames < 100)
    {
        EXPECT_GT(power, 0.25f);
        ++frames;
    }
    EXPECT_EQ(0.0f, power);
    EXPECT_NEAR(20, frames + 1, 1); // 2 s of 0.1 s frames, up to the timer's rounding
    EXPECT_EQ(0.0f, meter.GetTimer());
}

struct MeterBandCase
{
    float clampMin, clampMax, clamped, expected;
};

class MeterBandTest : public MeterTest, public ::testing::WithParamInterface<MeterBandCase>
{
};

TEST_P(MeterBandTest, TheBandRemapsTheClampedPowerAndKeepsTheResult)
{
    const MeterBandCase c = GetParam();
    WiiMiniGameController meter;
    // Rising straight to the measurement in one frame (fast up speed, no dead band, no rest).
    meter.Init(0.0f, 100.0f, 1.0f, 0.0f, 2.0f, c.clampMin, c.clampMax);
    EXPECT_NEAR(c.expected, meter.GetPower(c.clamped, 0.0f, 0.0f), 1e-5f);
    // Stored: a measurement equal to the banded value is inside the dead band of a new Init.
    meter.Init(0.01f, 100.0f, 1.0f, 0.0f, 2.0f, c.clampMin, c.clampMax);
    EXPECT_NEAR(c.expected, meter.GetPower(c.expected, 0.0f, 0.0f), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Bands, MeterBandTest,
                         ::testing::Values(MeterBandCase{0.25f, 0.75f, 0.9f, 0.5f},
                                           MeterBandCase{0.25f, 0.75f, 0.2f, 0.0f},
                                           MeterBandCase{0.1f, 0.9f, 0.9f, 3.2f},
                                           MeterBandCase{0.0f, 1.0f, 0.7f, 0.7f},
                                           MeterBandCase{0.0f, 2.0f, 1.5f, 1.0f}));

TEST_F(MeterTest, ResetKeepsTheTimerAndTheBandAndZeroesTheConfiguration)
{
    WiiMiniGameController meter;
    InitDefaults(meter, 0.25f, 0.75f);
    meter.GetPower(1.3f, 0.0f, 0.0f);
    meter.GetPower(0.0f, 0.3f, 0.0f); // falling: timer armed
    const float timer = meter.GetTimer();
    ASSERT_GT(timer, 0.0f);
    meter.Reset();
    EXPECT_EQ(timer, meter.GetTimer());
    // Without a configuration the meter rises at speed 0: it stays at 0.
    EXPECT_EQ(0.0f, meter.GetPower(1.3f, 0.0f, 0.0f));
}
} // namespace
