// The minigolf on the skill-game bench: the points by distance, a stroke that reaches the hole,
// aiming within its range, the meter that arms on the first swing, the computer's aim and power,
// the leader and sudden death, and whole games to a winner.
#include "Game_MiniGolf.h"
#include "Game_SkillGameBench.h"

#include "OgreWiiTestRoot.h"

#include "os/os.h"

#include "OgreEntity.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

namespace GameSkillGameBench
{
namespace
{
using Game::MiniGameFlow;
using Game::MiniGolf;

constexpr Game::Options::MiniGames GOLF = Game::Options::MINIGAME_MINIGOLF;
constexpr unsigned long GOLF_NONE = Game::MiniGame::NO_PLAYER;

// A human's stroke on remote `remote` from `from`: A (button 2) held while the remote swings to
// an acceleration of `g` along x, let go `hold` frames later; once every `cycle` frames.
std::string GolfPutter(int remote, int from, int frames, float g = 2.72f, int hold = 40, int cycle = 420)
{
    // Each stroke is four lines in time order. With the defaults and a start at 800, button and
    // swing come at 800, the release at 840 and the remote is back at rest at 860. The end is
    // exclusive, so 400 frames with a cycle of 420 give exactly one stroke.
    std::ostringstream script;
    for (int start = from; start < from + frames; start += cycle)
    {
        script << start << " remote " << remote << " buttons A\n";
        script << start << " remote " << remote << " accel " << g << " 0 0\n";
        script << start + hold << " remote " << remote << " buttons none\n";
        script << start + hold + 20 << " remote " << remote << " accel 0 1 0\n";
    }
    return script.str();
}

// Adds to the bench what the golf tests share: a typed view of the running game and waiting for a
// condition with a limit on the frames.
class GolfBench : public SkillGameBench
{
protected:
    void SetUp() override
    {
        SkillGameBench::SetUp();
        // The armed flag is static and so outlives a game. Setting it for every test keeps the
        // result independent of the tests run before, and lets a scripted first swing count at
        // once.
        MiniGolf::SetMeterArmed(true);
    }
    // Valid only after Start returned true, which checks the type that this cast takes for
    // granted. The method has the name of the namespace, but Game:: still means the namespace,
    // because a name before :: is looked up without regard to functions.
    MiniGolf& Game() { return *static_cast<MiniGolf*>(m_game.get()); }
    bool Start(const BenchSetup& setup)
    {
        if (!Create(GOLF, setup))
            return false;
        return dynamic_cast<MiniGolf*>(m_game.get()) != nullptr;
    }
    // The condition is tested before each frame, so nothing advances if it already holds, and once
    // more after the last one. When the limit runs out the result is false, so a game that hangs
    // fails the test instead of blocking it.
    bool Until(const std::function<bool()>& condition, int limit = 5000)
    {
        for (int i = 0; i < limit && !condition(); ++i)
            Frame();
        return condition();
    }
    bool InTryRun() { return Game().GetFlow().GetCurrentState() == MiniGameFlow::S_TRY_RUN; }
};

struct PointsCase
{
    float distance;
    int points;
};

class GolfPoints : public ::testing::TestWithParam<PointsCase>
{
};

TEST_P(GolfPoints, TheRestingDistanceGivesThePoints)
{
    EXPECT_EQ(GetParam().points, MiniGolf::PointsAt(GetParam().distance)) << GetParam().distance;
}

INSTANTIATE_TEST_SUITE_P(Bands, GolfPoints,
                         ::testing::Values(PointsCase{0.0f, 10}, PointsCase{21.0f, 10}, PointsCase{21.5f, 6},
                                           PointsCase{47.0f, 6}, PointsCase{73.0f, 4}, PointsCase{99.0f, 2},
                                           PointsCase{124.0f, 1}, PointsCase{124.5f, 0}, PointsCase{5000.0f, 0}));

TEST_F(GolfBench, AComputerStrokeAtThreeQuartersReachesTheHoleAndScoresTen)
{
    // These settings take the chance out of the computer's stroke: it is certain to draw from the
    // scoring band, which starts at 75 hundredths and has no width, so the power is exactly 0.75.
    // An aim range of 1 adds no error to the direction.
    ScopedTunable<float> score(MiniGolf::m_AIProbToScore, 1.0f);
    ScopedTunable<int> offset(MiniGolf::m_AIScoreOffset, 75);
    ScopedTunable<int> range(MiniGolf::m_AIScoreRange, 0);
    ScopedTunable<int> aim(MiniGolf::m_AIRange, 1);
    BenchSetup setup;
    setup.cpu = {true};
    ASSERT_TRUE(Start(setup));
    const Game::MiniGame::Descriptor* entry = Game::MiniGame::Descriptor::GetByID(GOLF);
    EXPECT_STREQ("Data/Putten", entry->GetResourceGroupLocation());
    EXPECT_STREQ("Putten", entry->GetResourceGroupName());
    Ogre::SceneManager* scene = OgreWiiTest::SceneManager();
    // All four tracks are in the scene, and only the one chosen for this game may be visible.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(i == Game().GetTrack(), scene->getEntity("putten_bahn_" + std::to_string(i))->isVisible()) << i;
    ASSERT_TRUE(Until([this] { return Game().GetCurrentState() == MiniGolf::S_ROLL; }, 3000));
    // An exact comparison is possible because 0.75 has an exact binary form.
    EXPECT_EQ(0.75f, Game().GetCurrentFlakePower());
    ASSERT_TRUE(Until([this] { return Game().IsTryOver(); }, 3000));
    EXPECT_LT(Game().GetDistance(), 10.0f);
    // The ball counts as the try ends.
    ASSERT_TRUE(Until([this] { return Game().GetFlow().GetCurrentState() == MiniGameFlow::S_TRY_QUIT; }, 600));
    EXPECT_EQ(10, Game().GetScoreCurrent(0));
    // A turn starts with three balls. One has been used, and the number sent to the display is the
    // 2 that remain.
    EXPECT_EQ(2, Game().GetBalls());
    EXPECT_EQ((std::vector<GameGuiTest::Call>{{"_root.hideBall", {MovieValue(2.0)}}}), HudCalls("_root.hideBall"));
    EXPECT_GT(m_signals[MiniGolf::SIGNAL_PUTT], 0);
    EXPECT_GT(m_signals[MiniGolf::SIGNAL_INNER], 0);
}

TEST_F(GolfBench, AHumanAimsAtTenDegreesASecondAndStopsOnTheBound)
{
    // Button 1 (B) held with the remote tilted.
    Script("300 remote 1 buttons B\n300 remote 1 accel 0.5 1 0\n");
    BenchSetup setup;
    setup.cpu = {false};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return Game().GetCurrentState() == MiniGolf::S_AIM; }, 1000));
    // The aim need not start at zero, so the turn is measured from where it stands. Sixty frames
    // are one second.
    const float start = Game().GetRotation();
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_NEAR(start + 10.0f, Game().GetRotation(), 0.5f);
    // From -30 to 30 degrees takes six seconds, or 360 frames, so 500 frames reach the bound from
    // anywhere. It is checked in every frame because an overshoot that is corrected later would
    // not show in the final value.
    for (int i = 0; i < 500; ++i)
    {
        Frame();
        ASSERT_LE(Game().GetRotation(), 30.0f);
    }
    EXPECT_EQ(30.0f, Game().GetRotation());
}

TEST_F(GolfBench, NoStrokeBeforeASwingHasArmedTheMeter)
{
    // Undoes what SetUp did, so this game starts with a meter that has not yet seen a valid swing.
    MiniGolf::SetMeterArmed(false);
    // A strong swing that is not sideways, then a sideways one.
    Script("300 remote 1 buttons A\n300 remote 1 accel 0.5 3.3 0\n340 remote 1 buttons none\n"
           "360 remote 1 accel 0 1 0\n" +
           GolfPutter(1, 800, 400));
    BenchSetup setup;
    setup.cpu = {false};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return Game().GetCurrentState() == MiniGolf::S_FLAKE; }, 700));
    // The first swing enters the stroke state, but the release at frame 340 leads back to
    // preparing. The power is still 0 and all three balls are left, so the failed attempt costs
    // nothing.
    ASSERT_TRUE(Until([this] { return Game().GetCurrentState() == MiniGolf::S_PREPARE; }, 200));
    EXPECT_EQ(0.0f, Game().GetCurrentFlakePower());
    EXPECT_EQ(3, Game().GetBalls());
    EXPECT_FALSE(MiniGolf::IsMeterArmed());
    // The sideways swing from frame 800 both arms the meter and counts as a stroke: no second
    // swing is needed before the ball rolls.
    ASSERT_TRUE(Until([this] { return Game().GetCurrentState() == MiniGolf::S_ROLL; }, 600));
    EXPECT_TRUE(MiniGolf::IsMeterArmed());
    EXPECT_GT(Game().GetCurrentFlakePower(), MiniGolf::STRIKE_POWER);
}

// A human who only presses buttons never putts: after the idle limit his ball goes with his aim
// and the weakest stroke. Turning the aim restarts the idle clock.
struct GolfIdleCase
{
    const char* name;
    int turnAt; // frame of a one-second turn of the aim (B held, the remote tilted); 0: none
};

class GolfIdleHuman : public GolfBench, public ::testing::WithParamInterface<GolfIdleCase>
{
};

TEST_P(GolfIdleHuman, HisBallIsPuttedForHimAfterTheIdleLimit)
{
    // The limit is in seconds and the script in frames, at 60 frames a second.
    const int limit = static_cast<int>(MiniGolf::HUMAN_IDLE_LIMIT * 60.0f);
    const int turnAt = GetParam().turnAt;
    // A pressed every two seconds, the turn's own second and the two before it left out.
    std::ostringstream script;
    for (int frame = 100; frame < 6000; frame += 120)
    {
        // With the turn at 900, the presses at 820 and 940 fall between 780 and 960 and are
        // dropped, and the presses go on at 1060.
        if (turnAt && frame >= turnAt - 120 && frame <= turnAt + 60)
        {
            // True only for the last press dropped, here 940, since 1060 is past 960. So the turn
            // is written once, between the presses at 700 and 1060, and the script stays in time
            // order.
            if (frame + 120 > turnAt + 60)
                script << turnAt << " remote 1 buttons B\n"
                       << turnAt << " remote 1 accel 0.5 1 0\n"
                       << turnAt + 60 << " remote 1 buttons none\n"
                       << turnAt + 60 << " remote 1 accel 0 0 0\n";
            continue;
        }
        script << frame << " remote 1 buttons A\n" << frame + 10 << " remote 1 buttons none\n";
    }
    Script(script.str());
    BenchSetup setup;
    setup.cpu = {false};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(
        Until([this] { return Game().GetCurrentState() == MiniGolf::S_PREPARE && InTryRun(); }, 3000));
    // Taken in the first frame in which the player can strike. The idle time is measured from here
    // unless he turns his aim.
    const int waiting = m_frames;
    const float aim = Game().GetRotation();
    ASSERT_TRUE(Until([this] { return Game().GetCurrentState() == MiniGolf::S_ROLL; }, 4 * limit));
    EXPECT_EQ(MiniGolf::HUMAN_IDLE_POWER, Game().GetCurrentFlakePower());
    if (turnAt)
    {
        // If the turn came before the waiting began it could not restart the clock, and the case
        // would prove nothing.
        ASSERT_LT(waiting, turnAt);
        EXPECT_GT(Game().GetRotation(), aim + 5.0f);
        // The clock starts anew when the turn ends, 60 frames after it began: for a turn at 900
        // the stroke is due at 960 plus the limit. Three frames are allowed for the changes of
        // state.
        EXPECT_NEAR(turnAt + 60 + limit, m_frames, 3);
    }
    else
    {
        // Pressing A alone must not move the aim or delay the stroke.
        EXPECT_EQ(aim, Game().GetRotation());
        EXPECT_NEAR(waiting + limit, m_frames, 3);
    }
    // The weakest stroke stops far short of the hole.
    ASSERT_TRUE(Until([this] { return Game().IsTryOver(); }, 3000));
    EXPECT_EQ(0, Game().GetScoreCurrent(0));
}

INSTANTIATE_TEST_SUITE_P(Cases, GolfIdleHuman,
                         ::testing::Values(GolfIdleCase{"PressesAEveryTwoSeconds", 0},
                                           GolfIdleCase{"TurnsHisAimOnce", 900}),
                         [](const ::testing::TestParamInfo<GolfIdleCase>& info) { return info.param.name; });

struct AimCase
{
    const char* name;
    int range;
    float ballZ; // the ball's start in depth
    float turning = 0.5f;
};

class GolfComputerAim : public GolfBench, public ::testing::WithParamInterface<AimCase>
{
};

TEST_P(GolfComputerAim, TheComputerAimsAtTheHoleWithinTheAimRangeAndSwings)
{
    const AimCase c = GetParam();
    ScopedTunable<int> range(MiniGolf::m_AIRange, c.range);
    ScopedTunable<float> turning(MiniGolf::m_wiiRotationSpeed, c.turning);
    BenchSetup setup;
    setup.cpu = {true};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return InTryRun(); }));
    // The ball is moved after the try has begun but before the aiming state, since the computer's
    // target is checked against this new position.
    Game().PlaceBall(Ogre::Vector3(0.0f, 0.0f, c.ballZ));
    ASSERT_TRUE(Until([this] { return Game().GetCurrentState() == MiniGolf::S_AIM; }, 500));
    const float expected =
        std::max(-30.0f, std::min(30.0f, MiniGolf::AimAt(Game().GetBallNode()->getPosition(), Game().GetGoalPos())));
    // A range of 1 or less must give the computed direction itself. The expected value is cut to
    // 30 degrees on either side, the same bound that holds for a human.
    if (c.range <= 1)
    {
        EXPECT_NEAR(expected, Game().GetAITargetRotation(), 1e-4f);
    }
    else
    {
        // The error is at most half the range. The division is between integers, so a range of 8
        // allows 4 degrees.
        EXPECT_NEAR(expected, Game().GetAITargetRotation(), c.range / 2 + 1e-4f);
    }
    // It reaches its aim and goes on to the swing.
    ASSERT_TRUE(Until([this] { return Game().GetCurrentState() == MiniGolf::S_FLAKE; }, 6000));
    // Compared exactly: the turning has to end on the target itself and must not stop a step
    // before or beyond it.
    EXPECT_EQ(Game().GetAITargetRotation(), Game().GetRotation());
}

INSTANTIATE_TEST_SUITE_P(Cases, GolfComputerAim,
                         ::testing::Values(AimCase{"Default", 1, 0.0f}, AimCase{"WideError", 8, 80.0f},
                                           // The hole far to the side: aimed at as near as the range goes.
                                           AimCase{"HoleFarToTheSide", 1, -3000.0f},
                                           // Ranges below 1 draw no error.
                                           AimCase{"RangeZero", 0, 0.0f}, AimCase{"RangeNegative", -3, 0.0f},
                                           // A turning factor of 0 still turns, slowly.
                                           AimCase{"NoTurning", 1, 0.0f, 0.0f}),
                         [](const ::testing::TestParamInfo<AimCase>& info) { return std::string(info.param.name); });

// The scene's root moved and turned for the lifetime of the object: the course loads under it.
class ScopedRootPose
{
public:
    // Must be in place before the game is started, because the course takes the pose from its
    // parent. The scene manager and its root node are shared by all tests.
    ScopedRootPose(const Ogre::Vector3& position, Ogre::Degree yaw)
        : m_root(OgreWiiTest::SceneManager()->getRootSceneNode())
    {
        m_root->setPosition(position);
        m_root->setOrientation(Ogre::Quaternion(yaw, Ogre::Vector3::UNIT_Y));
    }
    // Puts the root back to zero and identity rather than to an earlier pose, so these objects are
    // not meant to be nested. As a destructor it also runs when an assertion leaves the test
    // early.
    ~ScopedRootPose()
    {
        m_root->setPosition(Ogre::Vector3::ZERO);
        m_root->setOrientation(Ogre::Quaternion::IDENTITY);
    }

private:
    Ogre::SceneNode* m_root;
};

// What the computer's first ball gives: its aim, where it rests (from the hole, and in the
// course's own space), its points and the murmurs of a ball off the track.
struct GolfPutt
{
    float aim = 0.0f;
    float distance = 0.0f;
    Ogre::Vector3 rest = Ogre::Vector3::ZERO;
    // No real result is negative, so -1 marks a value that was not measured.
    int points = -1;
    int murmurs = -1;
};

class GolfCourseUnderAParent : public GolfBench, public ::testing::WithParamInterface<int>
{
protected:
    // One computer putt with a power of `percent` hundredths, on a fresh game of the same seed.
    void Putt(GolfPutt& putt)
    {
        // The parameter is the power in hundredths, and the other settings remove the chance, so
        // two calls differ only in the pose of the root.
        ScopedTunable<float> score(MiniGolf::m_AIProbToScore, 1.0f);
        ScopedTunable<int> offset(MiniGolf::m_AIScoreOffset, GetParam());
        ScopedTunable<int> range(MiniGolf::m_AIScoreRange, 0);
        ScopedTunable<int> aim(MiniGolf::m_AIRange, 1);
        BenchSetup setup;
        setup.cpu = {true};
        ASSERT_TRUE(Start(setup));
        // The counter belongs to the fixture and would otherwise carry the murmurs of the first
        // putt into the second.
        m_gameServices.murmurs = 0;
        ASSERT_TRUE(Until([this] { return Game().GetCurrentState() == MiniGolf::S_AIM; }, 3000));
        putt.aim = Game().GetAITargetRotation();
        ASSERT_TRUE(Until([this] { return Game().IsTryOver(); }, 3000));
        putt.distance = Game().GetDistance();
        putt.rest = Game().GetBallNode()->getPosition();
        // Distance and resting place are final when the try is over, but the points are added only
        // when the sequencer ends the try, so they are read after this wait.
        ASSERT_TRUE(
            Until([this] { return Game().GetFlow().GetCurrentState() == MiniGameFlow::S_TRY_QUIT; }, 600));
        putt.points = Game().GetScoreCurrent(0);
        putt.murmurs = m_gameServices.murmurs;
        // Unloads the course, so that the next putt loads a new one under the pose that holds
        // then.
        Destroy();
    }
};

TEST_P(GolfCourseUnderAParent, AMovedAndTurnedCourseScoresAndAimsAsTheUntransformedOne)
{
    GolfPutt plain;
    // An assertion inside Putt returns only from Putt. The wrapper stops the test here instead of
    // comparing values that were never filled in.
    ASSERT_NO_FATAL_FAILURE(Putt(plain));
    GolfPutt moved;
    {
        ScopedRootPose pose(Ogre::Vector3(400.0f, 30.0f, -250.0f), Ogre::Degree(70.0f));
        ASSERT_NO_FATAL_FAILURE(Putt(moved));
    }
    EXPECT_NEAR(plain.aim, moved.aim, 1e-3f);
    EXPECT_NEAR(plain.distance, moved.distance, 1e-2f);
    // The ball's position is relative to its parent node, so the two can be compared directly
    // although the course stands elsewhere in the world.
    EXPECT_TRUE(plain.rest.positionEquals(moved.rest, 1e-2f)) << plain.rest << " " << moved.rest;
    EXPECT_EQ(plain.points, moved.points);
    EXPECT_EQ(plain.murmurs, moved.murmurs);
}

// Into the hole, short of it, and far past it.
INSTANTIATE_TEST_SUITE_P(Powers, GolfCourseUnderAParent, ::testing::Values(75, 62, 100),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return "Power" + std::to_string(info.param); });

TEST_F(GolfBench, TheComputersPowerComesFromItsThreeBands)
{
    BenchSetup setup;
    setup.cpu = {true};
    ASSERT_TRUE(Start(setup));
    int scoring = 0, strong = 0, weak = 0;
    // A probability of 1 must always draw from the scoring band, 0.5 to 0.8. A probability of 0
    // should give a stroke that is too strong, from 0.9 to 1, or too weak, up to 0.5.
    for (float probability : {1.0f, 0.0f})
    {
        ScopedTunable<float> score(MiniGolf::m_AIProbToScore, probability);
        for (u32 seed = 1; seed <= 200; ++seed)
        {
            // Every draw has its own seed, so the 200 results are the same on each run and the
            // counts below cannot fail by chance.
            OSSrand(seed);
            const float power = MiniGolf::AIDrawPower();
            if (probability == 1.0f)
            {
                EXPECT_GE(power, 0.5f);
                EXPECT_LE(power, 0.8f);
                continue;
            }
            if (power >= 0.9f && power <= 1.0f)
                ++strong;
            else if (power >= 0.0f && power <= 0.5f)
                ++weak;
            else
                ++scoring; // the draw of 0 of 100 still counts as scoring
        }
    }
    // The 200 draws of the second pass are split over the three counters. More than 50 on each
    // side shows that both kinds of miss occur, and up to 8 may still score.
    EXPECT_GT(strong, 50);
    EXPECT_GT(weak, 50);
    EXPECT_LE(scoring, 8);
}

struct LeaderCase
{
    const char* name;
    int totals[3];
    int round[3];
    unsigned long leader;
    std::vector<unsigned long> winners;
};

class GolfLeader : public GolfBench, public ::testing::WithParamInterface<LeaderCase>
{
};

TEST_P(GolfLeader, TheUniqueHighestTotalLeadsAndTheRoundsBestAreItsWinners)
{
    // Totals and round scores are set apart from each other. In the first case player 0 leads with
    // 30 in total, while player 1 wins the round with 12.
    const LeaderCase c = GetParam();
    BenchSetup setup;
    setup.cpu = {true, true, true};
    ASSERT_TRUE(Start(setup));
    for (unsigned long i = 0; i < 3; ++i)
    {
        Game().SetScoreCurrent(i, c.totals[i]);
        Game().SetRoundScore(i, c.round[i]);
    }
    Game().EndOfTurn();
    // A tie at the top gives no leader, but the round's winners are a list, so there all the tied
    // players are named.
    EXPECT_EQ(c.leader, Game().GetGameWinner());
    std::vector<unsigned long> winners;
    for (unsigned long i = 0; i < Game().GetNumRoundWinner(); ++i)
        winners.push_back(Game().GetRoundWinner(i));
    EXPECT_EQ(c.winners, winners);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GolfLeader,
    ::testing::Values(LeaderCase{"UniqueLeader", {30, 22, 10}, {10, 12, 0}, 0, {1}},
                      LeaderCase{"TieAtTheTop", {30, 30, 10}, {6, 6, 6}, GOLF_NONE, {0, 1, 2}},
                      LeaderCase{"AllZero", {0, 0, 0}, {0, 0, 0}, GOLF_NONE, {0, 1, 2}}),
    [](const ::testing::TestParamInfo<LeaderCase>& info) { return std::string(info.param.name); });

TEST_F(GolfBench, TheDeveloperSwitchEndsTheFirstRoundInSuddenDeathWhichEndsWithASingleLeader)
{
    ScopedTunable<bool> suddenDeath(Game::MiniGame::m_beginSuddenDeath, true);
    BenchSetup setup;
    setup.cpu = {true, true};
    ASSERT_TRUE(Start(setup));
    // The limit covers a full first round of two computers.
    ASSERT_TRUE(Until([this] { return Game().IsSuddenDeath(); }, 20000));
    // Whatever the scores, the first round was made the last and one round was added to it.
    EXPECT_EQ(2u, Game().GetRemainingRounds());
    // Without this the switch would still be on during the added round. From here on the game has
    // to end by its own rules.
    ScopedTunable<bool> off(Game::MiniGame::m_beginSuddenDeath, false);
    ASSERT_TRUE(RunToEnd(40000));
    const unsigned int winner = Game().GetGameWinner();
    // With two players the other one is 1 - winner, which makes sense only once the winner is
    // known to be 0 or 1.
    ASSERT_LT(winner, 2u);
    EXPECT_GT(Game().GetScoreCurrent(winner), Game().GetScoreCurrent(1 - winner));
}

struct GolfWholeGame
{
    const char* name;
    std::vector<bool> cpu;
    Game::ControlMode control;
    Game::Difficulty difficulty;
};

class GolfWhole : public GolfBench, public ::testing::WithParamInterface<GolfWholeGame>
{
};

TEST_P(GolfWhole, PlaysToASingleWinnerWithTheHighestTotal)
{
    const GolfWholeGame& c = GetParam();
    // The tunables for the difficulty are applied before the game is created.
    ApplyTuning(c.difficulty);
    std::vector<std::string> scripts;
    for (size_t i = 0; i < c.cpu.size(); ++i)
    {
        if (c.cpu[i])
            continue;
        // In multiple control the player in slot i holds remote i + 1. A human in slot 1 therefore
        // uses remote 2, starts at frame 237 and swings with 3.3, while remote 1 swings with 3.1.
        const int remote = c.control == Game::CM_MULTIPLE_CONTROLS ? static_cast<int>(i) + 1 : 1;
        // Each remote its own strength, so that humans do not tie for ever.
        scripts.push_back(GolfPutter(remote, 200 + 37 * static_cast<int>(i), 60000, 2.9f + 0.2f * remote));
        // All humans share remote 1 under single control, so one script serves them all. A second
        // would press the same button at other frames.
        if (c.control == Game::CM_SINGLE_CONTROL)
            break;
    }
    Script(MergeScripts(scripts));
    BenchSetup setup;
    setup.cpu = c.cpu;
    setup.control = c.control;
    setup.difficulty = c.difficulty;
    setup.seed = 3;
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(RunToEnd(60000)) << m_frames << " frames";
    const unsigned int winner = Game().GetGameWinner();
    ASSERT_LT(winner, c.cpu.size());
    for (unsigned long i = 0; i < c.cpu.size(); ++i)
    {
        if (i != winner)
        {
            // Strictly less, so that a game ending in a tie fails even if it names a winner.
            EXPECT_LT(Game().GetScoreCurrent(i), Game().GetScoreCurrent(winner)) << "player " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, GolfWhole,
    ::testing::Values(GolfWholeGame{"TwoComputers", {true, true}, Game::CM_SINGLE_CONTROL, Game::D_NORMAL},
                      GolfWholeGame{"ThreeComputersEasy", {true, true, true}, Game::CM_MULTIPLE_CONTROLS, Game::D_EASY},
                      GolfWholeGame{"HumanAndComputerHard", {false, true}, Game::CM_SINGLE_CONTROL, Game::D_HARD},
                      GolfWholeGame{"ComputerAndHumanOwnRemotes", {true, false}, Game::CM_MULTIPLE_CONTROLS,
                                    Game::D_NORMAL}),
    [](const ::testing::TestParamInfo<GolfWholeGame>& info) { return std::string(info.param.name); });
} // namespace
} // namespace GameSkillGameBench
