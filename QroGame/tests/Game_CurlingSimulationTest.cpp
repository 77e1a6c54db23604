// The curling simulation without scene objects, at fixed steps: deliveries and free slides,
// wall bounces, collisions of equal masses, stopping and removal after a throw, end scoring,
// the computer's copies, and the thrower.
#include "Game_Curling.h"
#include "Game_CurlingPlayer.h"
#include "Game_CurlingRock.h"
#include "Game_CurlingSimulation.h"
#include "Game_Core.h"
#include "Game_TestMiniGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Game::CurlingPlayer;
using Game::CurlingRock;
using Game::CurlingSimulation;

constexpr float PI = static_cast<float>(M_PI);
// Every motion in these tests advances in sixtieths of a second, so a rock with friction 0.1 loses
// 0.1 / 60 of speed per step and travels v^2 / 0.2 before it stops. The expected distances below
// come from that formula.
constexpr float FRAME = 1.0f / 60.0f;

// Runs a simulation with no game behind it and records what a throw does on the way, because the
// rock's final state no longer shows where it was released, how fast it left the curve or whether
// it met the back wall. The recorded values start anew with each test's fixture; a second Throw in
// one test would keep the first one's release point and leaving speed.
class CurlingSimulationTest : public ::testing::Test
{
protected:
    // The time step is a global shared by the whole test program, so the old value is kept and
    // TearDown puts it back. It is set before the simulation is made ready, so nothing runs with a
    // foreign step.
    void SetUp() override
    {
        m_savedStep = Game::g_timestep;
        Game::g_timestep = FRAME;
        m_services.updateTime = FRAME;
        m_simulation.Init();
    }
    void TearDown() override
    {
        m_simulation.Quit();
        Game::g_timestep = m_savedStep;
    }

    // A throw of player 0 from the hack to `(x, y)`; returns its rock. `onFreeSlide` sees the
    // rock's speed when it leaves the curve.
    CurlingRock* Throw(float power, float spin, float x, float y, int limit = 5000)
    {
        // The player has to be chosen before the rock is made, as the new rock goes to the current
        // player. Cursor, power and spin are then set before the start, which is what sets the
        // throw going.
        m_simulation.SetCurrentPlayer(0);
        m_simulation.NewRockForPlayer();
        CurlingRock* rock = m_simulation.GetCurrentRock();
        m_simulation.SetCursor(x, y);
        m_simulation.SetPower(power);
        m_simulation.SetSpin(spin);
        m_simulation.StartSimulation();
        // The limit, about 83 seconds of play, ends the loop even if the throw never settles.
        // Throw does not report this itself; a test that depends on a finished throw checks
        // IsSimulationDone.
        for (int i = 0; i < limit && !m_simulation.IsSimulationDone(); ++i)
        {
            // The state is read before the update so that the very step on which the rock leaves
            // the curve is noticed. The speed is taken right after that step, and only once, while
            // m_leaveSpeed is still negative.
            const bool onCurve = rock->GetCurrentState() == CurlingRock::S_SPLINE_MOVEMENT;
            m_simulation.Update();
            if (onCurve && rock->GetCurrentState() != CurlingRock::S_SPLINE_MOVEMENT && m_leaveSpeed < 0.0f)
                m_leaveSpeed = rock->GetVelocity();
            // The curve's point 1 is the release point, near y = 5.5. It is read on the first step
            // that finds the rock on the curve, since the curve is not there before the thrower
            // lets go.
            if (m_releaseY < 0.0f && rock->GetCurrentState() == CurlingRock::S_SPLINE_MOVEMENT)
                m_releaseY = rock->GetSplinePoint(1).y;
            m_maxY = std::max(m_maxY, rock->GetPosY());
            // Direction 0 points up the sheet and PI back down it, so a straight throw shows PI
            // only after the back wall has turned it. A curling rock would seldom come this close
            // to PI.
            if (std::fabs(rock->GetDirection() - PI) < 1e-3f)
                m_sawReversal = true;
        }
        return rock;
    }

    // Compares addresses only, so it can also be asked about a rock that has already been taken
    // off the sheet.
    bool OnSheet(const CurlingRock* rock) const
    {
        for (const CurlingRock* r : m_simulation.GetActiveRocks())
            if (r == rock)
                return true;
        return false;
    }

    GameMiniGameTest::TestServices m_services;
    CurlingSimulation m_simulation{WeakPtr<Game::Curling>(), 0};
    float m_savedStep = 0.0f;
    // Negative means not seen yet for this speed and for the release position below; real values
    // of both are positive.
    float m_leaveSpeed = -1.0f;
    float m_releaseY = -1.0f;
    float m_maxY = 0.0f;
    bool m_sawReversal = false;
};

TEST_F(CurlingSimulationTest, AStraightThrowAtPowerZeroStopsShortOfTheZoneAndIsRemoved)
{
    // Power 0 starts at 1.25: 1.5625 / 0.2 = 7.81 of travel from 5.5 ends near 13.31, in front of
    // the zone even with the radius added.
    CurlingRock* rock = Throw(0.0f, 0.0f, 0.0f, 17.75f);
    ASSERT_TRUE(m_simulation.IsSimulationDone());
    EXPECT_NEAR(5.5f, m_releaseY, 0.05f);
    // (start speed)^2 / 0.2 of travel from the release point.
    EXPECT_NEAR(1.25f * 1.25f / 0.2f, rock->GetPosY() - m_releaseY, 0.05f);
    EXPECT_FLOAT_EQ(0.0f, rock->GetPosX());
    EXPECT_LT(rock->GetPosY() + CurlingRock::RADIUS, CurlingSimulation::ZONE_FRONT);
    EXPECT_FALSE(OnSheet(rock));
    EXPECT_FALSE(rock->IsVisible());
    // The removed rock is back in its player's pool, which is full again.
    EXPECT_EQ(CurlingSimulation::ROCKS_PER_PLAYER, m_simulation.GetPoolSize(0));
    // The thrower went back to its waiting place.
    EXPECT_EQ(CurlingPlayer::S_OUTSIDE_IDLE, m_simulation.GetPlayer(0)->GetCurrentState());
}

TEST_F(CurlingSimulationTest, AStartSpeedOfAbout1565StopsAtTheHouseCentreAndStays)
{
    // Inverts start speed = 1.25 + 0.5 * power, giving 0.63. The rock then travels 1.565^2 / 0.2 =
    // 12.25 from 5.5, which is the house centre at 17.75.
    const float power = (1.565f - 1.25f) / 0.5f;
    CurlingRock* rock = Throw(power, 0.0f, 0.0f, 17.75f);
    EXPECT_NEAR(17.75f, rock->GetPosY(), 0.06f);
    EXPECT_TRUE(OnSheet(rock));
    EXPECT_TRUE(rock->IsIdle());
    EXPECT_EQ(rock, m_simulation.GetRockNearestToHouse(CurlingSimulation::NO_PLAYER));
}

TEST_F(CurlingSimulationTest, PowerOneReachesTheAimAtAbout078AndBouncesOffTheBackWall)
{
    CurlingRock* rock = Throw(1.0f, 0.0f, 0.0f, 17.75f);
    // Speed left after the 12.25 from release to aim: 3.0625 - 2.45 = 0.6125, whose root is 0.78.
    EXPECT_NEAR(std::sqrt(1.75f * 1.75f - 0.2f * (17.75f - 5.5f)), m_leaveSpeed, 0.02f);
    // The match is exact because a rock that would pass the wall is set onto it, not left where
    // its step ended.
    EXPECT_FLOAT_EQ(CurlingRock::BACK_WALL, m_maxY);
    EXPECT_TRUE(m_sawReversal);
    // Back from the wall at 0.75 of its speed there: it ends past the zone and leaves.
    const float atWall = std::sqrt(m_leaveSpeed * m_leaveSpeed - 0.2f * (19.8f - 17.75f)) * 0.75f;
    // The rock meets the wall at about 0.45, leaves at 0.34 and slides 0.57 back, stopping near
    // 19.23.
    EXPECT_NEAR(19.8f - atWall * atWall / 0.2f, rock->GetPosY(), 0.05f);
    EXPECT_FALSE(OnSheet(rock));
}

TEST_F(CurlingSimulationTest, APositiveSpinBendsTheFirstHalfTowardsPlusXAndTheRockKeepsCurling)
{
    m_simulation.SetCurrentPlayer(0);
    m_simulation.NewRockForPlayer();
    CurlingRock* rock = m_simulation.GetCurrentRock();
    // Placing the rock on the release line by hand tests the curve without the thrower.
    rock->SetPosition(0.0f, 5.5f);
    rock->SetStateSplineMovement(1.0f, 0.2f, 0.0f, 17.75f);
    // The middle point's x is half the aim's x plus 2.4 times the spin, here 0.48. It pulls the
    // path sideways while the end still lies on the aim, as the checks at 1.0 show.
    EXPECT_FLOAT_EQ(0.5f * 0.0f + 2.4f * 0.2f, rock->GetSplinePoint(2).x);
    EXPECT_GT(rock->GetSplinePosition(0.25f).x, 0.1f);
    EXPECT_NEAR(0.0f, rock->GetSplinePosition(1.0f).x, 1e-4f);
    EXPECT_NEAR(17.75f, rock->GetSplinePosition(1.0f).y, 1e-4f);
    // The mirrored end point: P4 leaves on the side of P0.
    EXPECT_FLOAT_EQ(rock->GetSplinePoint(0).x, rock->GetSplinePoint(4).x);
    for (int i = 0; i < 2000 && rock->GetCurrentState() == CurlingRock::S_SPLINE_MOVEMENT; ++i)
        rock->Update();
    ASSERT_EQ(CurlingRock::S_FREE_MOVEMENT, rock->GetCurrentState());
    const float curl = rock->GetRotation();
    EXPECT_NE(0.0f, curl);
    const float direction = rock->GetDirection();
    rock->Update();
    // The curl is a turning rate in radians per second, added to the direction once per step.
    // Adding 2 PI before fmod keeps the result in range when the curl is negative, because fmod
    // keeps the sign of its first argument.
    EXPECT_NEAR(std::fmod(direction + curl * FRAME + 2 * PI, 2 * PI), rock->GetDirection(), 1e-5f);
    EXPECT_FLOAT_EQ(curl, rock->GetRotation()); // the curl is not damped
}

// One rock starting less than a step (1/60) from a wall. Directions run from 0 along +y to PI / 2
// along +x; expectedDirection is the pure mirror image, before the curl is taken into account.
struct WallCase
{
    const char* wall;
    float x, y, direction;
    float expectedX, expectedY, expectedDirection;
};

class CurlingWallTable : public CurlingSimulationTest, public ::testing::WithParamInterface<WallCase>
{
};

TEST_P(CurlingWallTable, AWallMirrorsTheDirectionAndTakesAQuarterOfSpeedAndCurl)
{
    const WallCase c = GetParam();
    CurlingRock* rock = m_simulation.PlaceRock(0, c.x, c.y);
    rock->SetMotion(1.0f, c.direction, 0.4f);
    rock->SetStateFreeMovement();
    rock->Update();
    ASSERT_EQ(CurlingRock::S_FREE_MOVEMENT, rock->GetCurrentState());
    // Friction acts before the wall takes its quarter, so the final speed is 0.75 * 0.99833 =
    // 0.74875.
    const float speedAfterFriction = 1.0f - 0.1f * FRAME;
    EXPECT_NEAR(c.expectedX, rock->GetPosX(), 1e-3f);
    EXPECT_NEAR(c.expectedY, rock->GetPosY(), 1e-3f);
    // The direction moved by the curl before the step.
    const float turned = 0.4f * FRAME;
    // Mirroring reverses the small turn of 0.0067 made before the bounce, so it is subtracted. For
    // the front wall 0 - 0.0067 falls below zero and wraps to about 6.2765; the added 4 PI keeps
    // fmod's argument positive.
    const float expected = std::fmod(c.expectedDirection - turned + 4 * PI, 2 * PI);
    EXPECT_NEAR(expected, rock->GetDirection(), 1e-4f);
    EXPECT_NEAR(0.75f * speedAfterFriction, rock->GetVelocity(), 1e-5f);
    EXPECT_NEAR(0.75f * 0.4f, rock->GetRotation(), 1e-6f);
}

// In the oblique case only x is held at the wall; y keeps its full share of the step, cos(PI / 4)
// / 60 = 0.0118.
INSTANTIATE_TEST_SUITE_P(
    Walls, CurlingWallTable,
    ::testing::Values(WallCase{"right, head-on", 1.345f, 10.0f, PI / 2, 1.35f, 10.0f, 1.5f * PI},
                      WallCase{"left, head-on", -1.345f, 10.0f, 1.5f * PI, -1.35f, 10.0f, PI / 2},
                      WallCase{"back", 0.0f, 19.795f, 0.0f, 0.0f, 19.8f, PI},
                      WallCase{"front", 0.0f, 0.005f, PI, 0.0f, 0.0f, 0.0f},
                      WallCase{"right, oblique", 1.349f, 10.0f, PI / 4, 1.35f, 10.0f + 0.0118f, 1.75f * PI}),
    [](const ::testing::TestParamInfo<WallCase>& info)
    {
        // Test names may hold only letters, digits and underscores, so "right, head-on" becomes
        // "right__head_on".
        std::string name = info.param.wall;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST_F(CurlingSimulationTest, AHeadOnHitPassesTheSpeedOnToTheRestingRock)
{
    CurlingRock* resting = m_simulation.PlaceRock(1, 0.0f, 12.0f);
    CurlingRock* moving = m_simulation.PlaceRock(0, 0.0f, 11.0f);
    resting->Update(); // at rest: idle
    resting->Update();
    ASSERT_TRUE(resting->IsIdle());
    moving->SetMotion(1.0f, 0.0f, 0.0f);
    moving->SetStateFreeMovement();
    bool hit = false;
    float before = 0.0f;
    // The centres start 1.0 apart and touch at 0.3, so contact comes after 0.7 of travel, well
    // within the 120 steps.
    for (int i = 0; i < 120 && !hit; ++i)
    {
        // Both rocks move first, because the contact test looks at the step just taken; fraction
        // says how far into that step they touched.
        moving->Update();
        resting->Update();
        float fraction = 0.0f;
        if (moving->DoesIntersect(*resting, fraction))
        {
            EXPECT_GE(fraction, 0.0f);
            EXPECT_LE(fraction, 1.0f);
            before = moving->GetVelocity();
            // The bounce uses the fraction to put the rocks back where they touched. Without that
            // they would stay overlapped by up to a step's travel, and the distance check below
            // would fail.
            moving->BounceElastic(*resting, fraction);
            hit = true;
        }
    }
    ASSERT_TRUE(hit);
    // At the moment of contact the centres are two radii apart.
    EXPECT_NEAR(2 * CurlingRock::RADIUS, resting->GetPosY() - moving->GetPosY(), 1e-4f);
    // Equal masses exchange their speeds in a head-on hit: the moving rock stops dead and the
    // resting one takes all of it.
    EXPECT_NEAR(0.0f, moving->GetVelocity(), 1e-5f);
    EXPECT_NEAR(before, resting->GetVelocity(), 1e-5f);
    EXPECT_NEAR(0.0f, resting->GetDirection(), 1e-5f);
    EXPECT_FLOAT_EQ(0.0f, resting->GetRotation());
    moving->Update();
    EXPECT_TRUE(moving->IsIdle());
}

TEST_F(CurlingSimulationTest, TheSweptTestCatchesARockPassingThroughAnotherWithinOneStep)
{
    CurlingRock* a = m_simulation.PlaceRock(0, 0.0f, 10.0f);
    CurlingRock* b = m_simulation.PlaceRock(1, 0.1f, 10.5f);
    // One step that carries a from well before b to well past it.
    a->SetMotion(60.0f, 0.0f, 0.0f);
    a->SetStateFreeMovement();
    a->Update();
    b->Update();
    ASSERT_GT(a->GetPosY(), 10.9f);
    float fraction = -1.0f;
    ASSERT_TRUE(a->DoesIntersect(*b, fraction));
    // With b 0.1 to the side, the centres are 0.3 apart when a is sqrt(0.08) = 0.283 short of it,
    // that is after 0.217 of travel. Divided by the step's length this is the expected fraction.
    const float d = 0.5f - std::sqrt(0.09f - 0.01f);
    EXPECT_NEAR(d / (a->GetPosY() - 10.0f), fraction, 1e-4f);
    // Moving apart: no contact.
    CurlingRock* c = m_simulation.PlaceRock(2, 0.0f, 5.0f);
    // The rocks start 0.29 apart, closer than two radii, so overlap alone must not count as a hit.
    // Otherwise rocks that have just bounced could collide again while separating.
    CurlingRock* e = m_simulation.PlaceRock(3, 0.0f, 5.29f);
    c->SetMotion(1.0f, PI, 0.0f);
    c->SetStateFreeMovement();
    c->Update();
    e->Update();
    EXPECT_FALSE(c->DoesIntersect(*e, fraction));
}

struct Placed
{
    unsigned int player;
    float x, y;
};

// The order of rocks is the order they are put on the sheet, which decides ties, and winner refers
// to that same order.
struct CurlingScoringCase
{
    const char* name;
    std::vector<Placed> rocks;
    int winner;           // index into rocks, -1: none
    unsigned int points;  // of the winner's owner
    size_t remaining;     // rocks left after the end's removals
};

class CurlingScoringTable : public CurlingSimulationTest,
                            public ::testing::WithParamInterface<CurlingScoringCase>
{
};

TEST_P(CurlingScoringTable, TheEndScoresAsTheRulesSay)
{
    const CurlingScoringCase& c = GetParam();
    std::vector<CurlingRock*> rocks;
    for (const Placed& p : c.rocks)
        rocks.push_back(m_simulation.PlaceRock(p.player, p.x, p.y));
    // The steps build on each other: rocks outside the house go first, then the nearest rock is
    // marked, then the nearest of another player, and only then can everything farther than that
    // one be removed.
    m_simulation.RemoveRocksOutsideHouse();
    m_simulation.MarkNearestRock();
    m_simulation.MarkNearestRunnerUp();
    m_simulation.RemoveRocksLosers();
    const CurlingRock* winner = m_simulation.GetWinnerRock();
    EXPECT_EQ(c.winner < 0 ? nullptr : rocks[c.winner], winner);
    // With no winner the argument is null and the expected points are 0. The rocks inside the
    // house then stay: in NoRockNearEnough the one at y = 15 goes, the one at x = 1.3 remains.
    EXPECT_EQ(c.points, m_simulation.GetPointsInHouse(winner));
    EXPECT_EQ(c.remaining, m_simulation.GetActiveRocks().size());
}

// In the last case player 0's rock at 0.1 wins and player 1's at 0.5 is the runner-up. The rock at
// 0.3 scores too, the one at 0.6 is removed: two points, three rocks left.
INSTANTIATE_TEST_SUITE_P(
    Ends, CurlingScoringTable,
    ::testing::Values(
        CurlingScoringCase{"NoRockNearEnough", {{0, 0.0f, 15.0f}, {1, 1.3f, 17.75f}}, -1, 0, 1},
        // d^2 1.69 counts for points but cannot win; the nearer rock of the same player won.
        CurlingScoringCase{"OuterRockCountsButCannotWin", {{0, 1.3f, 17.75f}, {0, 0.0f, 17.5f}}, 1, 2, 2},
        CurlingScoringCase{"OuterRockAloneWinsNothing", {{0, 1.3f, 17.75f}}, -1, 0, 1},
        // d^2 1.9: inside the house, scores with the winner of the same player.
        CurlingScoringCase{
            "RockAtD2Of19Scores", {{0, 0.0f, 17.75f - std::sqrt(1.9f)}, {0, 0.2f, 17.75f}}, 1, 2, 2},
        CurlingScoringCase{
            "FourRocksInsideTheInnerRadius",
            {{0, 0.0f, 17.75f}, {0, 0.4f, 17.75f}, {0, -0.4f, 17.75f}, {0, 0.0f, 18.3f}, {1, 0.0f, 14.5f}},
            0,
            4,
            4},
        // Equal distance: the one put on the sheet first wins; the other player's rock is the
        // runner-up and everything farther goes.
        CurlingScoringCase{"TieGoesToTheFirstOnTheSheet",
                           {{1, 0.5f, 17.75f}, {0, -0.5f, 17.75f}, {1, 0.9f, 17.75f}, {0, 0.0f, 18.8f}},
                           0,
                           1,
                           2},
        CurlingScoringCase{"OnlyRocksNearerThanTheRunnerUpScore",
                           {{0, 0.1f, 17.75f}, {1, 0.5f, 17.75f}, {0, 0.3f, 17.75f}, {0, 0.6f, 17.75f}},
                           0,
                           2,
                           3}),
    [](const ::testing::TestParamInfo<CurlingScoringCase>& info) { return std::string(info.param.name); });

// Placing a rock takes it from its player's pool and removal returns it, so player 0 is one short
// for the kept rock while player 1 is full again.
TEST_F(CurlingSimulationTest, TheZoneKeepsARockAt139AndRemovesOneAt138)
{
    CurlingRock* kept = m_simulation.PlaceRock(0, 0.0f, 13.9f);
    CurlingRock* removed = m_simulation.PlaceRock(0, 0.0f, 13.8f);
    CurlingRock* past = m_simulation.PlaceRock(1, 0.0f, 19.2f);
    m_simulation.RemoveRocksOutsideZone();
    EXPECT_TRUE(OnSheet(kept));
    EXPECT_FALSE(OnSheet(removed));
    EXPECT_FALSE(OnSheet(past));
    EXPECT_EQ(CurlingSimulation::ROCKS_PER_PLAYER - 1, m_simulation.GetPoolSize(0));
    EXPECT_EQ(CurlingSimulation::ROCKS_PER_PLAYER, m_simulation.GetPoolSize(1));
}

TEST_F(CurlingSimulationTest, ACopyHasTheSameRocksInOrderWithTheLastInTheThrowersHand)
{
    m_simulation.PlaceRock(1, 0.2f, 17.0f);
    m_simulation.PlaceRock(0, -0.3f, 16.0f);
    // Player 2 has nothing on the sheet yet, so its rock in the hand is the third and last in the
    // list.
    m_simulation.SetCurrentPlayer(2);
    m_simulation.NewRockForPlayer();
    CurlingSimulation copy{WeakPtr<Game::Curling>(), 0};
    copy.Init(&m_simulation);
    // The sizes must agree before the loop, which moves through the source list in step with the
    // copy and would otherwise run past its end.
    ASSERT_EQ(3u, copy.GetActiveRocks().size());
    auto source = m_simulation.GetActiveRocks().begin();
    for (const CurlingRock* rock : copy.GetActiveRocks())
    {
        EXPECT_EQ((*source)->GetPlayerSequenceId(), rock->GetPlayerSequenceId());
        EXPECT_EQ((*source)->GetPos(), rock->GetPos());
        // Equal places but separate objects, so a throw tried in the copy cannot move the real
        // rocks.
        EXPECT_NE(*source, rock);
        ++source;
    }
    EXPECT_EQ(2u, copy.GetCurrentPlayerSequenceId());
    EXPECT_EQ(copy.GetActiveRocks().back(), copy.GetCurrentRock());
    EXPECT_EQ(copy.GetCurrentRock(), copy.GetCurrentPlayer()->GetRock());
    EXPECT_EQ(CurlingPlayer::S_HACK_IDLE, copy.GetCurrentPlayer()->GetCurrentState());
    // The fixture ends only its own simulation, so the copy is ended here.
    copy.Quit();
}

TEST_F(CurlingSimulationTest, TheThrowerCarriesTheRockPastTheReleaseLineThenGlidesToAStop)
{
    m_simulation.SetCurrentPlayer(0);
    m_simulation.NewRockForPlayer();
    m_simulation.SetCursor(0.0f, 17.75f);
    m_simulation.SetPower(1.0f);
    CurlingPlayer* thrower = m_simulation.GetPlayer(0);
    CurlingRock* rock = m_simulation.GetCurrentRock();
    m_simulation.Update(); // the machine starts waiting
    m_simulation.Update(); // the thrower in the hack holds the rock in front
    EXPECT_FLOAT_EQ(0.0f, thrower->GetPosY());
    EXPECT_FLOAT_EQ(CurlingPlayer::ROCK_OFFSET_LONG, rock->GetPosY());
    m_simulation.StartSimulation();
    int frames = 0;
    while (thrower->GetCurrentState() != CurlingPlayer::S_THROW_END && frames < 600)
    {
        m_simulation.Update();
        ++frames;
    }
    // The thrower holds the rock 2.4 ahead, so it slides only 5.5 - 2.4 = 3.1 before the rock
    // reaches the release line: 1.77 seconds at the steady speed 1.75, or about 106 frames.
    EXPECT_NEAR((5.5f - 2.4f) / 1.75f, frames * FRAME, 3 * FRAME);
    const float released = thrower->GetPosY();
    int glide = 0;
    while (thrower->GetVelocity() > 0.0f && glide < 600)
    {
        m_simulation.Update();
        ++glide;
    }
    // After the release the thrower slows by 2.0 per second: 0.875 seconds to a stop, over 1.75^2
    // / 4 = 0.77 of sheet.
    EXPECT_NEAR(1.75f / 2.0f, glide * FRAME, 2 * FRAME);
    EXPECT_NEAR(1.75f * 1.75f / 4.0f, thrower->GetPosY() - released, 0.03f);
}

TEST(CurlingThrower, HoldDistanceAndWaitingPlaces)
{
    // The male candidates and the star hold the rock at 2.4, the others at 2.2.
    const float expected[] = {2.4f, 2.4f, 2.4f, 2.4f, 2.2f, 2.2f, 2.2f, 2.2f, 2.4f};
    for (unsigned int candidate = 0; candidate < 9; ++candidate)
        EXPECT_FLOAT_EQ(expected[candidate], CurlingPlayer::GetRockOffset(candidate)) << candidate;
    GameMiniGameTest::TestServices services;
    // The four waiting places lie side by side at x = -1.5, -0.5, 0.5 and 1.5, one unit behind the
    // hack at y = 0.
    for (unsigned int i = 0; i < 4; ++i)
    {
        CurlingPlayer thrower(0);
        thrower.Init(i, i);
        EXPECT_FLOAT_EQ(-1.5f + static_cast<float>(i), thrower.GetPosX()) << i;
        EXPECT_FLOAT_EQ(-1.0f, thrower.GetPosY()) << i;
        thrower.Quit();
    }
}
} // namespace
