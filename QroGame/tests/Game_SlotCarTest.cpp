// The slot-car race on the skill-game bench: the throttle from the tilt and its ramps, curve
// forces, the spin's skid volume, knock-offs by gap, the camera's zoom step, the computer's target
// speeds, laps on the sample track's four start points, the start light, a spin at full throttle,
// the finish and the winner in both race modes (two humans on one remote one after the other).
#include "Game_DigitalDisplay.h"
#include "Game_SkillGameBench.h"
#include "Game_SlotCar.h"
#include "Game_SlotCarCar.h"
#include "Game_SlotCarTrack.h"

#include "OgreEntity.h"
#include "OgreSceneNode.h"

#include "kpad/kpad_control.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace GameSkillGameBench;
using Game::MiniGameFlow;
using Game::SlotCar;
using Game::SlotCarCar;

constexpr Game::Options::MiniGames SLOTCAR = Game::Options::MINIGAME_SLOTCAR;
constexpr unsigned long NONE = Game::MiniGame::NO_PLAYER;
constexpr float SLOTCAR_DT = 1.0f / 60.0f;

// A remote script's accelerations are in g; the remote reads up to 3.4 g and its axis gives the
// share of that, so a tilt of `deflection` (negative forward) is 3.4 times as many g.
std::string SlotCarTilt(long frame, float deflection)
{
    char line[96];
    std::snprintf(line, sizeof line, "%ld remote 1 accel 0 %.4f 0\n", frame, static_cast<double>(3.4f * deflection));
    return line;
}

// The driving model

struct TiltCase
{
    float tilt;
    float target;
};

class SlotCarThrottle : public ::testing::TestWithParam<TiltCase>
{
};

TEST_P(SlotCarThrottle, TheTiltForwardGivesTheTargetSpeed)
{
    EXPECT_FLOAT_EQ(GetParam().target, SlotCarCar::TargetSpeedFromTilt(GetParam().tilt, 4.0f)) << GetParam().tilt;
}

INSTANTIATE_TEST_SUITE_P(Cases, SlotCarThrottle,
                         ::testing::Values(TiltCase{0.3f, 0.0f}, TiltCase{-0.05f, 0.0f}, TiltCase{-0.1f, 0.0f},
                                           TiltCase{-0.195f, 2.0f}, TiltCase{-0.29f, 4.0f}, TiltCase{-0.5f, 4.0f}));

TEST(SlotCarRamps, FullSpeedAfterAboutOneAndAHalfSecondsAndAStopAfterOneAndAQuarter)
{
    float speed = 0.0f;
    int frames = 0;
    while (speed < 4.0f && frames < 1000)
    {
        speed = SlotCarCar::FollowTarget(speed, 4.0f, 4.0f, SLOTCAR_DT);
        ++frames;
    }
    EXPECT_NEAR(1.54f, frames * SLOTCAR_DT, SLOTCAR_DT);
    frames = 0;
    while (speed > 0.0f && frames < 1000)
    {
        speed = SlotCarCar::FollowTarget(speed, 0.0f, 4.0f, SLOTCAR_DT);
        ++frames;
    }
    EXPECT_NEAR(1.25f, frames * SLOTCAR_DT, 2.0f * SLOTCAR_DT);
    // Never beyond the target, never beyond top speed or below 0.
    EXPECT_FLOAT_EQ(2.0f, SlotCarCar::FollowTarget(1.99f, 2.0f, 4.0f, SLOTCAR_DT));
    EXPECT_FLOAT_EQ(4.0f, SlotCarCar::FollowTarget(5.0f, 9.0f, 4.0f, SLOTCAR_DT));
}

struct CurveCase
{
    const char* name;
    float speed;
    float rating;
    bool slides;
    bool spins;
};

class SlotCarCurve : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P(SlotCarCurve, FastInACurveSlidesAndFasterSpins)
{
    const CurveCase c = GetParam();
    const float force = SlotCarCar::CurveForce(c.speed, 4.0f, c.rating);
    EXPECT_EQ(c.slides, SlotCarCar::SlidesAt(force, c.rating, 1501.0f)) << force;
    EXPECT_EQ(c.spins, SlotCarCar::SpinsAt(force, 6501.0f)) << force;
}

INSTANTIATE_TEST_SUITE_P(Cases, SlotCarCurve,
                         ::testing::Values(CurveCase{"FullSpeedRating1_5", 4.0f, 1.5f, true, true},
                                           CurveCase{"FullSpeedRating1_6", 4.0f, 1.6f, true, false},
                                           CurveCase{"FullSpeedStraight", 4.0f, 2.0f, false, false},
                                           CurveCase{"EightyPercentRating1_0", 3.2f, 1.0f, true, false},
                                           CurveCase{"EightyPercentRating0_95", 3.2f, 0.95f, true, true},
                                           CurveCase{"SlowInTheSharpest", 1.2f, 1.0f, false, false}),
                         [](const ::testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

TEST(SlotCarSpin, TheSkidVolumeStaysInTheSoundsRange)
{
    // A spin at top speed turns 720 degrees a second: (720 / 12)^2 = 3600, kept at full volume.
    EXPECT_FLOAT_EQ(1.0f, SlotCarCar::SkidVolume(720.0f));
    EXPECT_FLOAT_EQ(1.0f, SlotCarCar::SkidVolume(12.0f));
    EXPECT_FLOAT_EQ(0.25f, SlotCarCar::SkidVolume(6.0f));
    EXPECT_FLOAT_EQ(0.0f, SlotCarCar::SkidVolume(0.0f));
}

struct CpuCase
{
    const char* name;
    float r0;
    float r1;
    float rest;
    float speed;
    float breakMul;
    float target;
};

class SlotCarCpu : public ::testing::TestWithParam<CpuCase>
{
};

TEST_P(SlotCarCpu, TheComputerRunsFullOnStraightsAndBrakesToAtLeastHalfInCurves)
{
    const CpuCase c = GetParam();
    EXPECT_FLOAT_EQ(c.target, SlotCarCar::CpuTargetSpeed(c.r0, c.r1, c.rest, c.speed, c.breakMul, 4.0f));
}

INSTANTIATE_TEST_SUITE_P(Cases, SlotCarCpu,
                         ::testing::Values(CpuCase{"Straight", 2.0f, 2.0f, 5.0f, 4.0f, 0.5f, 4.0f},
                                           CpuCase{"Curve", 1.8f, 1.8f, 5.0f, 4.0f, 0.5f, 3.2f},
                                           CpuCase{"SharpCurveHalfSpeed", 1.2f, 1.2f, 5.0f, 4.0f, 0.5f, 2.0f},
                                           CpuCase{"BrakesAheadOfACurve", 2.0f, 1.6f, 1.0f, 4.0f, 0.5f, 3.2f},
                                           CpuCase{"FarFromTheNextPoint", 2.0f, 1.6f, 3.0f, 4.0f, 0.5f, 4.0f}),
                         [](const ::testing::TestParamInfo<CpuCase>& info) { return std::string(info.param.name); });

struct HitCase
{
    const char* name;
    unsigned long a;
    float pA;
    float rA;
    unsigned long b;
    float pB;
    float rB;
    int hit; // 0 none, 1 A, 2 B
};

class SlotCarHit : public ::testing::TestWithParam<HitCase>
{
};

TEST_P(SlotCarHit, TheCarAheadWithinTenUnitsOnTheSameOrNextSegmentIsKnockedOff)
{
    const HitCase c = GetParam();
    EXPECT_EQ(c.hit, SlotCar::HitOf(c.a, c.pA, c.rA, c.b, c.pB, c.rB));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlotCarHit,
    ::testing::Values(HitCase{"SameSegmentFiveApart", 7, 2.0f, 18.0f, 7, 7.0f, 13.0f, 2},
                      HitCase{"SameSegmentBehind", 7, 7.0f, 13.0f, 7, 2.0f, 18.0f, 1},
                      HitCase{"SameSegmentTenApart", 7, 2.0f, 18.0f, 7, 12.0f, 8.0f, 0},
                      HitCase{"SameSpot", 7, 2.0f, 18.0f, 7, 2.0f, 18.0f, 0},
                      HitCase{"NextSegmentCloseBehind", 7, 15.0f, 5.0f, 8, 4.0f, 16.0f, 2},
                      HitCase{"NextSegmentFarBehind", 7, 5.0f, 15.0f, 8, 4.0f, 16.0f, 0},
                      HitCase{"AheadOnTheNextSegment", 9, 3.0f, 17.0f, 8, 15.0f, 5.0f, 1},
                      HitCase{"TwoSegmentsApart", 7, 19.0f, 1.0f, 9, 1.0f, 19.0f, 0},
                      // Segment indices do not wrap: the last and the first never meet.
                      HitCase{"LastAndFirst", 281, 7.0f, 1.0f, 0, 1.0f, 7.0f, 0}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

struct ZoomCase
{
    float actual;
    float wanted;
    float speed;
    float step;
};

class SlotCarZoom : public ::testing::TestWithParam<ZoomCase>
{
};

TEST_P(SlotCarZoom, TheCameraStepsByItsSpeedOutsideTheDeadBand)
{
    const ZoomCase c = GetParam();
    EXPECT_FLOAT_EQ(c.step, SlotCar::ZoomStep(c.actual, c.wanted, c.speed));
}

INSTANTIATE_TEST_SUITE_P(Cases, SlotCarZoom,
                         ::testing::Values(ZoomCase{200.0f, 210.0f, 3.0f, 0.0f}, ZoomCase{200.0f, 211.0f, 3.0f, 3.0f},
                                           ZoomCase{220.0f, 200.0f, 3.0f, -3.0f},
                                           ZoomCase{200.0f, 215.0f, 20.0f, 0.0f},
                                           ZoomCase{250.0f, 200.0f, 20.0f, -20.0f}));

// The divisors a tuning file sets: the top speed and the spread for the full zoom range. Values
// that would divide by nothing or leave a finite race are bounded and reported by name.
TEST(SlotCarTuning, TheTopSpeedAndTheFullZoomSpreadAreBoundedAndReported)
{
    struct Case
    {
        float value;
        float used;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<const char*, float (*)()> tunables[] = {{"SlotCar_MaxSpeed", &SlotCar::TopSpeed},
                                                            {"SlotCar_MaxCarDistance", &SlotCar::FullZoomSpread}};
    const Case speeds[] = {{0.0f, SlotCar::LEAST_TOP_SPEED},       {-4.0f, SlotCar::LEAST_TOP_SPEED},
                           {std::nanf(""), SlotCar::LEAST_TOP_SPEED}, {inf, SlotCar::MOST_TOP_SPEED},
                           {1e30f, SlotCar::MOST_TOP_SPEED},        {4.0f, 4.0f}};
    const Case spreads[] = {{0.0f, SlotCar::LEAST_FULL_ZOOM_SPREAD},       {-500.0f, SlotCar::LEAST_FULL_ZOOM_SPREAD},
                            {std::nanf(""), SlotCar::LEAST_FULL_ZOOM_SPREAD}, {inf, FLT_MAX},
                            {1e30f, 1e30f},                                {500.0f, 500.0f}};
    for (const auto& tunable : tunables)
    {
        const bool speed = tunable.second == &SlotCar::TopSpeed;
        for (const Case& c : speed ? speeds : spreads)
        {
            ScopedTunable<float> value(tunable.first, c.value);
            testing::internal::CaptureStdout();
            const float used = tunable.second();
            const std::string output = testing::internal::GetCapturedStdout();
            EXPECT_EQ(c.used, used) << tunable.first << " " << c.value;
            // A value that is bounded is reported by the tunable's name.
            EXPECT_EQ(c.used != c.value, output.find(std::string("tuned value ") + tunable.first) != std::string::npos)
                << tunable.first << " " << c.value << ": " << output;
        }
    }
}

// On the bench

class SlotCarBench : public SkillGameBench
{
protected:
    void SetUp() override
    {
        SkillGameBench::SetUp();
        RequireParticles(); // the cars' sparks
    }
    SlotCar& Game() { return *static_cast<SlotCar*>(m_game.get()); }
    bool Start(const BenchSetup& setup)
    {
        if (!Create(SLOTCAR, setup))
            return false;
        return dynamic_cast<SlotCar*>(m_game.get()) != nullptr;
    }
    bool Until(const std::function<bool()>& condition, int limit = 20000)
    {
        for (int i = 0; i < limit && !condition(); ++i)
            Frame();
        return condition();
    }
    bool InState(uint32_t state) { return Game().GetCurrentState() == state; }
};

TEST_F(SlotCarBench, TheSampleTrackHasFourDistinctStartPointsAndRatesItsCurves)
{
    BenchSetup setup;
    setup.cpu = {true};
    ASSERT_TRUE(Start(setup));
    Game::SlotcarTrack& track = *Game().GetTrack();
    EXPECT_EQ(282u, track.GetTrack().GetNumElements());
    for (unsigned int i = 0; i < 4; ++i)
        for (unsigned int j = i + 1; j < 4; ++j)
            EXPECT_NE(track.GetStartNode(i), track.GetStartNode(j));
    EXPECT_TRUE(track.IsRoundNode(track.GetStartNode(2)));
    EXPECT_FLOAT_EQ(2.0f, track.GetTrack().GetCurveRating(30));
    EXPECT_LT(track.GetTrack().GetCurveRating(100), 1.54f);
}

TEST_F(SlotCarBench, TheStartLightShowsRedRedGreenWithThreeBeepsThenTheRaceStarts)
{
    BenchSetup setup;
    setup.cpu = {true};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return InState(SlotCar::StartCountdown); }));
    int frames = 0;
    ASSERT_TRUE(Until(
        [&]
        {
            ++frames;
            return InState(SlotCar::Race);
        },
        400));
    EXPECT_NEAR(180, frames, 5);
    size_t beeps = 0;
    for (const std::string& sound : m_sounds)
        beeps += sound.find("sfx_miniflitzercountdown_0") != std::string::npos;
    EXPECT_EQ(3u, beeps);
}

TEST_F(SlotCarBench, ALapIsCountedAtEveryStartPointOnceTheCarHasLeftItsOwn)
{
    BenchSetup setup;
    setup.cpu = {true};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return InState(SlotCar::Race); }));
    SlotCarCar& car = *Game().GetCar(0);
    Game::SlotcarTrack& track = *Game().GetTrack();
    // Drive the car round once along the path: every other start point counts, then its own.
    std::vector<unsigned int> lapPoints;
    unsigned int laps = 0;
    for (int i = 0; i < 5000 && laps < 4; ++i)
    {
        Frame();
        if (car.GetCurrentRound() != laps)
        {
            laps = car.GetCurrentRound();
            lapPoints.push_back(car.GetCurrentPathNode());
        }
    }
    ASSERT_EQ(4u, lapPoints.size());
    for (unsigned int point : lapPoints)
        EXPECT_TRUE(track.IsRoundNode(point));
    EXPECT_EQ(track.GetStartNode(0), lapPoints.back());
}

TEST_F(SlotCarBench, AHitCarFliesOffAndTheRaceEndsWithTheOtherAsWinner)
{
    BenchSetup setup;
    setup.cpu = {true, true};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return InState(SlotCar::Race); }));
    SlotCarCar& behind = *Game().GetCar(0);
    SlotCarCar& ahead = *Game().GetCar(1);
    // Car 1 five units in front of car 0 on one segment of the lower straight.
    behind.Configure(99, &m_gameServices.players[0], 10);
    ahead.Configure(99, &m_gameServices.players[1], 10);
    ahead.Move(5.0f, 0);
    ASSERT_EQ(behind.GetCurrentPathNode(), ahead.GetCurrentPathNode());
    Game().HandleCollision();
    EXPECT_TRUE(ahead.GetCollisionState());
    EXPECT_FALSE(behind.GetCollisionState());
    // A 270-degree flight at 120 degrees a second, then the car is hidden and out.
    int frames = 0;
    ASSERT_TRUE(Until(
        [&]
        {
            ++frames;
            return ahead.CollisionComplete() != 0;
        },
        400));
    EXPECT_NEAR(136, frames, 3);
    EXPECT_EQ(0, ahead.IsVisible());
    EXPECT_GE(ahead.GetTotalTime(), 9999.9f); // no longer a time that counts
    EXPECT_GE(ahead.GetCollisionRadius(), 90.0f);
    // One car left: the countdown starts and ends the race at once; the farthest car wins.
    ASSERT_TRUE(RunToEnd(3000));
    EXPECT_EQ(0u, Game().GetGameWinner());
    EXPECT_STREQ("---", m_gameServices.players[1].GetResult());
}

struct SlotCarWhole
{
    const char* name;
    std::vector<bool> cpu;
    float tilt; // every human's remote, share of full deflection
    bool parallel;
    unsigned int seed;
    unsigned long winner; // NONE: whoever comes home first
};

class SlotCarWholeRace : public SlotCarBench, public ::testing::WithParamInterface<SlotCarWhole>
{
};

TEST_P(SlotCarWholeRace, RacesToASingleWinner)
{
    const SlotCarWhole c = GetParam();
    ApplyTuning(Game::D_NORMAL);
    ScopedTunable<int> laps(SlotCar::m_numRounds, 4); // one circuit of the four start points
    Script(SlotCarTilt(1, c.tilt));
    BenchSetup setup;
    setup.cpu = c.cpu;
    setup.seed = c.seed;
    ASSERT_TRUE(Start(setup));
    EXPECT_EQ(c.parallel, Game().IsReallyParallel());
    ASSERT_TRUE(RunToEnd(40000));
    const unsigned long winner = Game().GetGameWinner();
    ASSERT_NE(NONE, winner);
    EXPECT_EQ(1u, Game().GetNumRoundWinner());
    EXPECT_EQ(1u, m_gameServices.players[winner].GetCurrentScore());
    Game().UpdateRanking();
    EXPECT_EQ(winner, Game().GetRankings().rbegin()->second);
    if (c.winner != NONE)
    {
        EXPECT_EQ(c.winner, winner);
    }
    if (c.parallel)
    {
        for (const auto& entry : Game().GetRankings())
            EXPECT_FLOAT_EQ(entry.second == winner ? 1.0f : 0.0f, entry.first);
        // The first car home wins; every finisher shows its own time, a car still out "---".
        const SlotCarCar& first = *Game().GetCar(static_cast<unsigned int>(winner));
        ASSERT_EQ(4u, first.GetCurrentRound());
        for (unsigned int i = 0; i < c.cpu.size(); ++i)
        {
            const SlotCarCar& car = *Game().GetCar(i);
            const std::string result = m_gameServices.players[i].GetResult();
            if (car.GetCurrentRound() < 4u)
            {
                EXPECT_EQ("---", result) << i;
                continue;
            }
            EXPECT_FLOAT_EQ(car.GetTotalTime(), std::stof(result)) << i;
            if (i != winner)
            {
                EXPECT_LT(first.GetTotalTime(), car.GetTotalTime()) << i;
            }
        }
    }
    else
    {
        // The winner has the smallest time; its car is the ghost of the next runs.
        EXPECT_EQ(Game().GetCar(static_cast<unsigned int>(winner)), Game().GetBestGhostCar());
        EXPECT_FLOAT_EQ(-Game().GetPlayerTime(winner), Game().GetRankings().rbegin()->first);
    }
    // The clock counted the finish down below 0 and showed 00 00 00 at the end.
    Game::DigitalDisplay& display = *Game().GetDisplay();
    for (int s = 0; s < 7; ++s)
        EXPECT_EQ(Game::DigitalDisplay::m_pattern[0][s] != 0, display.GetSegment(0, s)->getVisible()) << s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlotCarWholeRace,
    ::testing::Values(SlotCarWhole{"FourComputersInParallel", {true, true, true, true}, 0.0f, true, 3, NONE},
                      // The human finishes within the countdown, well after the computer.
                      SlotCarWhole{"AHumanAtHalfTiltAndAComputer", {false, true}, -0.195f, true, 5, 1}),
    [](const ::testing::TestParamInfo<SlotCarWhole>& info) { return std::string(info.param.name); });

TEST_F(SlotCarBench, AtFullThrottleTheCarSlidesIntoASharpCurveSpinsAndDrivesOn)
{
    Script(SlotCarTilt(1, -0.35f));
    BenchSetup setup;
    setup.cpu = {false};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return InState(SlotCar::Race); }));
    SlotCarCar& car = *Game().GetCar(0);
    std::vector<uint32_t> states{car.GetCurrentState()};
    float speedAtSpin = 0.0f;
    float crashRotAtSpin = 0.0f;
    float speedAtSpinEnd = 0.0f;
    int spinFrames = 0;
    ASSERT_TRUE(Until(
        [&]
        {
            const uint32_t state = car.GetCurrentState();
            if (state != states.back())
            {
                if (state == SlotCarCar::CarState::Rotate)
                {
                    speedAtSpin = car.GetSpeed();
                    crashRotAtSpin = car.GetCrashRot();
                }
                if (states.back() == SlotCarCar::CarState::Rotate)
                    speedAtSpinEnd = car.GetSpeed();
                states.push_back(state);
            }
            spinFrames += state == SlotCarCar::CarState::Rotate;
            return states.size() >= 4 && states.back() == SlotCarCar::CarState::Move &&
                   states[states.size() - 2] == SlotCarCar::CarState::Rotate;
        },
        3000))
        << states.size();
    // Move, Slide in the curves, and a spin that ends back in Move.
    EXPECT_EQ(SlotCarCar::CarState::Move, states[0]);
    const std::vector<uint32_t> spin(states.end() - 3, states.end());
    EXPECT_EQ((std::vector<uint32_t>{SlotCarCar::CarState::Slide, SlotCarCar::CarState::Rotate, SlotCarCar::CarState::Move}),
              spin);
    // The spin began near top speed, turning 180 degrees a second per unit of speed, and the car
    // slowed by about 6 a second while it turned its 360 degrees.
    EXPECT_GT(speedAtSpin, 3.5f);
    EXPECT_NEAR(180.0f * speedAtSpin, crashRotAtSpin, 10.0f);
    EXPECT_GE(car.GetCrashRotSum(), 360.0f);
    EXPECT_LT(spinFrames * SLOTCAR_DT, 360.0f / 640.0f + 0.1f);
    EXPECT_NEAR(speedAtSpin - 6.0f * spinFrames * SLOTCAR_DT, speedAtSpinEnd, 0.2f);
    EXPECT_EQ(0, car.Rotating());
    // The leader's spin is announced.
    EXPECT_GT(m_signals[SlotCar::SIGNAL_FIRST_TURN], 0);
}

class SlotCarTopSpeed : public SlotCarBench, public ::testing::WithParamInterface<float>
{
};

// A top speed of nothing (or not a number) divides the curve force and the engine's volume by
// nothing and never moves a car; bounded, the cars drive on with finite forces.
TEST_P(SlotCarTopSpeed, ATopSpeedOfNothingStillDrivesTheCars)
{
    ScopedTunable<float> top(SlotCar::m_maxSpeed, GetParam());
    Script(SlotCarTilt(1, -0.35f));
    BenchSetup setup;
    setup.cpu = {false, true};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return InState(SlotCar::Race); }));
    std::vector<float> start;
    for (unsigned int i = 0; i < 2; ++i)
        start.push_back(Game().GetCar(i)->GetTotalDistance() + Game().GetCar(i)->GetPathDistance());
    for (int frame = 0; frame < 120; ++frame)
        Frame();
    for (unsigned int i = 0; i < 2; ++i)
    {
        const SlotCarCar& car = *Game().GetCar(i);
        EXPECT_GT(car.GetTotalDistance() + car.GetPathDistance(), start[i]) << i;
        EXPECT_TRUE(std::isfinite(car.GetCentrifugalForce())) << i << " " << car.GetCentrifugalForce();
        EXPECT_FALSE(car.GetSceneNode()->_getDerivedPosition().isNaN()) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SlotCarTopSpeed, ::testing::Values(0.0f, std::nanf("")),
                         [](const ::testing::TestParamInfo<float>& info)
                         { return std::string(info.index == 0 ? "Zero" : "NotANumber"); });

struct SlotCarTurns
{
    const char* name;
    float firstTilt;
    float secondTilt;
    unsigned long winner;
};

class SlotCarOneAfterTheOther : public SlotCarBench, public ::testing::WithParamInterface<SlotCarTurns>
{
protected:
    // From the next frame on, remote 1 is tilted by `deflection`.
    void TiltFromNow(float deflection)
    {
        std::string error;
        ASSERT_TRUE(KPADControlLoadScriptText("0 remote 1 connect\n" + SlotCarTilt(KPADControlGetFrame() + 1, deflection),
                                              "turn", &error))
            << error;
    }
};

TEST_P(SlotCarOneAfterTheOther, TwoHumansSharingARemoteRaceOneAfterTheOtherAndTheBetterTimeWins)
{
    const SlotCarTurns c = GetParam();
    ScopedTunable<int> laps(SlotCar::m_numRounds, 4);
    Script(SlotCarTilt(1, c.firstTilt));
    BenchSetup setup;
    setup.cpu = {false, false};
    ASSERT_TRUE(Start(setup));
    ASSERT_FALSE(Game().IsReallyParallel());
    // The first turn: only the first car runs, against a clock that counts up.
    ASSERT_TRUE(Until([this] { return InState(SlotCar::Race); }));
    EXPECT_EQ(1, Game().GetCar(0)->IsVisible());
    EXPECT_EQ(0, Game().GetCar(1)->IsVisible());
    ASSERT_TRUE(Until([this] { return Game().GetCurrentPlayer() == 1; }, 5000));
    const float firstTime = Game().GetPlayerTime(0);
    EXPECT_EQ(4u, Game().GetCar(0)->GetCurrentRound());
    EXPECT_EQ(0u, m_gameServices.players[0].GetCurrentScore()); // a point only after the last turn
    TiltFromNow(c.secondTilt);
    // The second turn: the first run is the ghost; the clock counts down from its time.
    ASSERT_TRUE(Until([this] { return InState(SlotCar::Race); }));
    EXPECT_EQ(Game().GetCar(0), Game().GetBestGhostCar());
    EXPECT_EQ(1, Game().GetCar(0)->IsGhost());
    // The finished car's clock stopped at its finish, through the countdown.
    const float bestTime = Game().GetBestTime();
    EXPECT_FLOAT_EQ(firstTime, bestTime);
    ASSERT_TRUE(Until([this] { return InState(SlotCar::FinishCountdown); }, 5000));
    SlotCarCar& second = *Game().GetCar(1);
    if (c.winner == 1)
    {
        EXPECT_EQ(1, second.IsRaceComplete());
        EXPECT_LT(second.GetTotalTime(), bestTime);
    }
    else
    {
        // The slower run's finish countdown began as soon as its time passed the best one.
        EXPECT_EQ(0, second.IsRaceComplete());
        EXPECT_NEAR(bestTime, second.GetTotalTime(), 1.5f * SLOTCAR_DT);
    }
    ASSERT_TRUE(RunToEnd(5000));
    const float secondTime = Game().GetPlayerTime(1);
    EXPECT_EQ(c.winner, Game().GetGameWinner());
    EXPECT_EQ(1u, m_gameServices.players[c.winner].GetCurrentScore());
    EXPECT_EQ(0u, m_gameServices.players[1 - c.winner].GetCurrentScore());
    EXPECT_EQ(c.winner == 1, secondTime < firstTime) << firstTime << " " << secondTime;
    Game().UpdateRanking();
    EXPECT_EQ(c.winner, Game().GetRankings().rbegin()->second);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlotCarOneAfterTheOther,
    ::testing::Values(SlotCarTurns{"TheFasterSecondRunWins", -0.195f, -0.2425f, 1},
                      SlotCarTurns{"TheSlowerSecondRunEndsAtTheBestTime", -0.2425f, -0.195f, 0}),
    [](const ::testing::TestParamInfo<SlotCarTurns>& info) { return std::string(info.param.name); });
} // namespace
