// The bar-counter slide on the skill-game bench: the counter drawn, picking and releasing the
// mug, the slide and its stop, falling off the end, the spin, the scoring over rounds with the
// leader and sudden death, the computer's pushes, and whole games to a winner.
#include "Game_BeerCounter.h"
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
using Game::BeerCounter;
using Game::MiniGameFlow;

constexpr Game::Options::MiniGames BEER = Game::Options::MINIGAME_BEERCOUNTER;
constexpr unsigned long BEER_NONE = Game::MiniGame::NO_PLAYER;

// Remote 1 from `from`: button 1 (B) held with the remote swung to an acceleration of `g` along x
// (full scale 3.4), let go `hold` frames later (after the pick camera's blend of a second), the
// remote back at rest.
std::string Push(int from, float g, int hold = 90)
{
    std::ostringstream script;
    script << from << " remote 1 buttons B\n" << from << " remote 1 accel " << g << " 0 0\n";
    script << from + hold << " remote 1 buttons none\n" << from + hold + 30 << " remote 1 accel 0 1 0\n";
    return script.str();
}

class BeerBench : public SkillGameBench
{
protected:
    BeerCounter& Game() { return *static_cast<BeerCounter*>(m_game.get()); }
    bool Start(const BenchSetup& setup)
    {
        if (!Create(BEER, setup))
            return false;
        return dynamic_cast<BeerCounter*>(m_game.get()) != nullptr;
    }
    bool Until(const std::function<bool()>& condition, int limit = 5000)
    {
        for (int i = 0; i < limit && !condition(); ++i)
            Frame();
        return condition();
    }
    bool InTryRun() { return Game().GetFlow().GetCurrentState() == MiniGameFlow::S_TRY_RUN; }
    // Frames until the slide of the running try is over, recording the game's states.
    bool UntilTryOver(int limit = 3000)
    {
        return Until(
            [this]
            {
                if (states.empty() || states.back() != Game().GetCurrentState())
                    states.push_back(Game().GetCurrentState());
                return Game().IsTryOver();
            },
            limit);
    }
    bool Visited(uint32_t state) const { return std::find(states.begin(), states.end(), state) != states.end(); }
    std::vector<std::string> Scores(unsigned int player) const
    {
        std::vector<std::string> texts;
        for (const GameGuiTest::Call& call : HudCalls("_root.setScore"))
        {
            if (static_cast<unsigned int>(call.args.at(0).number) == player + 1)
                texts.push_back(call.args.at(1).string);
        }
        return texts;
    }
    std::vector<uint32_t> states;
};

TEST_F(BeerBench, LoadsOneOfTheFourCountersAndWaitsForTheTryBeforeTheMugIsTaken)
{
    const Game::MiniGame::Descriptor* entry = Game::MiniGame::Descriptor::GetByID(BEER);
    ASSERT_NE(nullptr, entry);
    EXPECT_STREQ("Data/Theke", entry->GetResourceGroupLocation());
    EXPECT_STREQ("Theke", entry->GetResourceGroupName());
    ScopedTunable<float> noIntro(BeerCounter::m_introDuration, -1.0f);
    BenchSetup setup;
    setup.cpu = {true, true};
    ASSERT_TRUE(Start(setup));
    Ogre::SceneManager* scene = OgreWiiTest::SceneManager();
    for (unsigned long i = 0; i < 4; ++i)
    {
        EXPECT_EQ(i == Game().GetCurrentTable(),
                  scene->getEntity("theke_tisch_" + std::to_string(i + 1))->isVisible())
            << i;
    }
    EXPECT_FLOAT_EQ(1400.0f, Game().GetMaxTableLength()); // start to the end of counter 4
    EXPECT_TRUE(Game().GetMug()->_getDerivedPosition().positionEquals(
        scene->getSceneNode("theke_bierkrug_pos_start")->_getDerivedPosition()));
    // Without an intro the mug stands ready at once, but nobody takes it before the try runs.
    int framesBefore = 0;
    while (!InTryRun() && framesBefore < 2000)
    {
        ASSERT_NE(BeerCounter::S_PICKED, Game().GetCurrentState()) << "frame " << framesBefore;
        Frame();
        ++framesBefore;
    }
    EXPECT_GT(framesBefore, 2);
    // Once the try runs, the computer takes the mug.
    ASSERT_TRUE(Until([this] { return Game().GetCurrentState() == BeerCounter::S_PICKED; }, 100));
}

struct ReleaseCase
{
    const char* name;
    float g;       // acceleration of the swing along x
    bool slides;   // the release pushes the mug
    bool fallsOff; // and it goes over the end
};

class BeerRelease : public BeerBench, public ::testing::WithParamInterface<ReleaseCase>
{
};

TEST_P(BeerRelease, TheReleasePowerDecidesBetweenPuttingDownSlidingAndFallingOff)
{
    const ReleaseCase c = GetParam();
    Script(Push(600, c.g));
    BenchSetup setup;
    setup.cpu = {false};
    ASSERT_TRUE(Start(setup));
    EXPECT_EQ((std::vector<std::string>{"0:1:MinigameThekePlayer01.vcc"}), m_gameServices.configured);
    Game().SetCurrentTable(0); // the shortest counter
    ASSERT_TRUE(Until([this] { return InTryRun(); }));
    ASSERT_LT(m_frames, 600);
    if (!c.slides)
    {
        ASSERT_TRUE(Until([this] { return Game().GetCurrentState() == BeerCounter::S_PICKED; }, 800));
        ASSERT_TRUE(Until([this] { return Game().GetCurrentState() == BeerCounter::S_IDLE; }, 200));
        for (int i = 0; i < 300; ++i)
            Frame();
        EXPECT_EQ(BeerCounter::S_IDLE, Game().GetCurrentState());
        EXPECT_FALSE(Game().IsTryOver());
        EXPECT_TRUE(Game().GetMug()->_getDerivedPosition().positionEquals(
            OgreWiiTest::SceneManager()->getSceneNode("theke_bierkrug_pos_start")->_getDerivedPosition()));
        return;
    }
    ASSERT_TRUE(UntilTryOver());
    EXPECT_TRUE(Visited(BeerCounter::S_SLIDE));
    EXPECT_EQ(c.fallsOff, Visited(BeerCounter::S_FALL));
    const int distance = Game().GetPlayerDistance(0);
    if (c.fallsOff)
    {
        EXPECT_EQ(0, distance);
        EXPECT_EQ("--- cm", Scores(0).back());
        return;
    }
    // It stopped on the counter once its speed fell below the minimum.
    EXPECT_EQ(0.0f, Game().GetSpeed());
    EXPECT_GT(distance, 0);
    EXPECT_LT(distance, 800);
    EXPECT_EQ(std::to_string(distance) + " cm", Scores(0).back());
    EXPECT_EQ(std::to_string(distance) + " cm", std::string(m_gameServices.players[0].GetResult()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BeerRelease,
    ::testing::Values(ReleaseCase{"WeakSwingPutsTheMugDown", 1.7f, false, false}, // power 0.2
                      ReleaseCase{"HalfSwingStopsOnTheCounter", 2.72f, true, false}, // power 0.5
                      ReleaseCase{"FullSwingFallsOffTheEnd", 6.0f, true, true}),
    [](const ::testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });

// A human who never swings: after the idle limit the mug is taken for him (put down first if he
// holds it), held as the computer holds it and pushed with the weakest push.
struct BeerIdleCase
{
    const char* name;
    const char* script;
};

class BeerIdleHuman : public BeerBench, public ::testing::WithParamInterface<BeerIdleCase>
{
};

TEST_P(BeerIdleHuman, HisMugIsPushedForHimAfterTheIdleLimit)
{
    Script(GetParam().script);
    BenchSetup setup;
    setup.cpu = {false};
    ASSERT_TRUE(Start(setup));
    // The idle clock runs from the mug standing ready after the intro, or from the last move of
    // the swing meter (shared by all games of the run, it may still fall from an earlier swing;
    // seen from here, taking the mug moves it too).
    ASSERT_TRUE(Until([this] { return InTryRun() && Game().GetCurrentState() == BeerCounter::S_IDLE; }));
    int start = m_frames;
    const int limit = static_cast<int>(BeerCounter::HUMAN_IDLE_LIMIT * 60.0f);
    const int hold = static_cast<int>(BeerCounter::AI_PICKING_TIME * 60.0f);
    const int ready = m_frames;
    float power = Game().GetPower();
    ASSERT_TRUE(Until(
        [&]
        {
            if (Game().GetCurrentState() == BeerCounter::S_SLIDE)
                return true;
            if (Game().GetPower() != power && m_frames < ready + 300)
                start = m_frames;
            power = Game().GetPower();
            return false;
        },
        2 * limit));
    EXPECT_GE(m_frames, ready + limit + hold - 2);
    EXPECT_LE(m_frames, start + limit + hold + 2);
    const float length = Game().GetMaxTableLength();
    EXPECT_NEAR(BeerCounter::HUMAN_IDLE_POWER * (length + length * (1.0f - BeerCounter::m_maxSpeedLimit)),
                Game().GetSpeed(), 0.01f);
    ASSERT_TRUE(UntilTryOver());
    EXPECT_FALSE(Visited(BeerCounter::S_FALL));
    EXPECT_GT(Game().GetPlayerDistance(0), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BeerIdleHuman,
    ::testing::Values(BeerIdleCase{"PressesAOnly", "100 remote 1 buttons A\n106 remote 1 buttons none\n"
                                                   "700 remote 1 buttons A\n706 remote 1 buttons none\n"},
                      BeerIdleCase{"HoldsTheMugAndNeverSwings", "100 remote 1 buttons B\n"}),
    [](const ::testing::TestParamInfo<BeerIdleCase>& info) { return std::string(info.param.name); });

TEST_F(BeerBench, TheSpinStopsOnceItHasReachedFortyFiveDegreesAndIsUndoneForTheNextTurn)
{
    Script(Push(600, 3.4f)); // a power of 0.7 on the longest counter
    BenchSetup setup;
    setup.cpu = {false};
    ASSERT_TRUE(Start(setup));
    Game().SetCurrentTable(3);
    ASSERT_TRUE(Until([this] { return Game().GetCurrentState() == BeerCounter::S_SLIDE; }, 1500));
    const Ogre::Quaternion loaded = OgreWiiTest::SceneManager()->getSceneNode("theke_bierkrug")->getInitialOrientation();
    float last = 0.0f;
    int growing = 0;
    while (Game().GetCurrentState() == BeerCounter::S_SLIDE && m_frames < 3000)
    {
        Frame();
        if (Game().GetRotationSum() > last)
        {
            EXPECT_LT(last, BeerCounter::SPIN_LIMIT) << "spun on after reaching the limit";
            ++growing;
        }
        last = Game().GetRotationSum();
    }
    EXPECT_GE(last, BeerCounter::SPIN_LIMIT);
    EXPECT_LT(last, BeerCounter::SPIN_LIMIT + 1.0f); // the last step may pass it
    EXPECT_GT(growing, 100);                         // about 15 degrees a second
    ASSERT_TRUE(Until([this] { return Game().GetCurrentState() == BeerCounter::S_IDLE; }, 2000));
    EXPECT_TRUE(Game().GetMug()->getOrientation().equals(loaded, Ogre::Radian(1e-4f)));
}

TEST_F(BeerBench, AStoppingSpeedOfZeroStillEndsTheSlide)
{
    ScopedTunable<float> minSpeed(BeerCounter::m_minSpeed, 0.0f);
    Script(Push(600, 2.72f));
    BenchSetup setup;
    setup.cpu = {false};
    ASSERT_TRUE(Start(setup));
    Game().SetCurrentTable(3);
    ASSERT_TRUE(UntilTryOver(4000));
    EXPECT_FALSE(Visited(BeerCounter::S_FALL));
    EXPECT_GT(Game().GetPlayerDistance(0), 0);
}

struct BeerScoringCase
{
    const char* name;
    unsigned long round;
    int bestBefore[3];
    int distances[3];
    unsigned long winner;
    unsigned int roundWinners;
    bool suddenDeath;
    bool ends;
};

class BeerScoring : public BeerBench, public ::testing::WithParamInterface<BeerScoringCase>
{
};

TEST_P(BeerScoring, TheSmallestBestDistanceLeadsAndFromRoundThreeEndsTheGameOrStartsSuddenDeath)
{
    const BeerScoringCase c = GetParam();
    BenchSetup setup;
    setup.cpu = {true, true, true};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return InTryRun(); }));
    // Earlier rounds' bests, then this round's distances.
    for (unsigned long r = 1; r < c.round; ++r)
    {
        for (unsigned long i = 0; i < 3; ++i)
            Game().SetPlayerDistance(i, r == 1 ? c.bestBefore[i] : 0);
        Game().OnTryQuitEnter();
        Game().OnRoundQuitEnter();
        Game().OnRoundInitEnter();
    }
    for (unsigned long i = 0; i < 3; ++i)
        Game().SetPlayerDistance(i, c.distances[i]);
    ASSERT_EQ(c.round, Game().GetCurrentRound());
    Game().OnTryQuitEnter();
    EXPECT_EQ(c.winner, Game().GetGameWinner());
    EXPECT_EQ(c.roundWinners, Game().GetNumRoundWinner());
    EXPECT_EQ(c.suddenDeath, Game().IsSuddenDeath());
    EXPECT_EQ(c.ends, Game().GetRemainingRounds() == 0);
}

// Rounds are counted from 1 at the first round's start; the fixture adds the earlier rounds.
INSTANTIATE_TEST_SUITE_P(
    Cases, BeerScoring,
    ::testing::Values(
        BeerScoringCase{"LeaderInTheFirstRoundEndsNothing", 1, {}, {120, 80, 0}, 1, 1, false, false},
        BeerScoringCase{
            "UniqueLeaderInRoundThreeEndsTheGame", 3, {200, 150, 300}, {90, 0, 100}, 0, 1, false, true},
        BeerScoringCase{"AnEarlierBestStillLeads", 3, {50, 150, 300}, {90, 0, 100}, 0, 0, false, true},
        BeerScoringCase{"ATieThisRoundLeavesNoWinnerAndStartsSuddenDeath",
                        3,
                        {200, 150, 300},
                        {60, 60, 100},
                        BEER_NONE,
                        2,
                        true,
                        false},
        BeerScoringCase{"AFallenMugRecordsNothing", 3, {0, 0, 0}, {0, 0, 0}, BEER_NONE, 0, true, false}),
    [](const ::testing::TestParamInfo<BeerScoringCase>& info) { return std::string(info.param.name); });

TEST_F(BeerBench, ATieAfterALeaderInTheSameRoundPlaysOnInsteadOfEndingWithoutAWinner)
{
    BenchSetup setup;
    setup.cpu = {true, true};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return InTryRun(); }));
    for (int r = 0; r < 2; ++r)
    {
        Game().OnRoundQuitEnter();
        Game().OnRoundInitEnter();
    }
    ASSERT_EQ(3u, Game().GetCurrentRound());
    Game().SetPlayerDistance(0, 70);
    Game().OnTryQuitEnter(); // player 0 leads alone: this round is the last
    EXPECT_EQ(0u, Game().GetGameWinner());
    EXPECT_EQ(0u, Game().GetRemainingRounds());
    Game().SetPlayerDistance(1, 70);
    Game().OnTryQuitEnter(); // player 1 ties: sudden death, and the rounds go on
    EXPECT_EQ(BEER_NONE, Game().GetGameWinner());
    EXPECT_TRUE(Game().IsSuddenDeath());
    EXPECT_GT(Game().GetRemainingRounds(), 0u);
}

// After a slide that improves nobody's best (here a fallen mug) the round winner is the one
// leader of the list, not none: the characters' won animation is asked for that slot.
TEST_F(BeerBench, ASlideThatImprovesNobodyLeavesTheListedLeaderAsTheRoundWinner)
{
    BenchSetup setup;
    setup.cpu = {true, true};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return InTryRun(); }));
    Game().SetPlayerDistance(0, 80);
    Game().OnTryQuitEnter();
    ASSERT_EQ(1u, Game().GetNumRoundWinner());
    EXPECT_EQ(0u, Game().GetRoundWinner());

    Game().SetPlayerDistance(1, 0); // player 1's mug fell
    Game().OnTryQuitEnter();
    ASSERT_EQ(1u, Game().GetNumRoundWinner());
    EXPECT_EQ(0u, Game().GetRoundWinner(0));
    EXPECT_EQ(0u, Game().GetRoundWinner());

    // A player who improves his own best is still the round winner, as before.
    Game().SetPlayerDistance(1, 120);
    Game().OnTryQuitEnter();
    EXPECT_EQ(1u, Game().GetRoundWinner());
    EXPECT_EQ(0u, Game().GetGameWinner());
}

struct AICase
{
    const char* name;
    int goal, fall, offset, range;
    float maxDistance;
    // The branch expected: 0 aimed, 1 full, 2 short.
    int branch;
};

class BeerComputer : public BeerBench, public ::testing::WithParamInterface<AICase>
{
};

TEST_P(BeerComputer, TheComputerPushesAimedFullOrShortAsTheDrawsSay)
{
    const AICase c = GetParam();
    ScopedTunable<int> goal(BeerCounter::m_cpuGoal, c.goal);
    ScopedTunable<int> fall(BeerCounter::m_cpuFall, c.fall);
    ScopedTunable<int> offset(BeerCounter::m_cpuOffset, c.offset);
    ScopedTunable<int> range(BeerCounter::m_cpuRange, c.range);
    BenchSetup setup;
    setup.cpu = {true};
    ASSERT_TRUE(Start(setup));
    Game().SetMaxDistance(c.maxDistance);
    const float length = Game().GetMaxTableLength();
    const float limit = BeerCounter::m_maxSpeedLimit;
    for (u32 seed = 1; seed <= 30; ++seed)
    {
        OSSrand(seed);
        const float power = Game().AIPushPower();
        if (c.branch == 1)
        {
            EXPECT_EQ(1.0f, power);
            continue;
        }
        // The target short of the end, from the power.
        const float target = c.maxDistance - power / limit * length;
        if (c.branch == 0)
        {
            EXPECT_GE(target, c.offset - 0.01f) << seed;
            EXPECT_LT(target, c.offset + std::max(c.range, 1) + 0.01f) << seed;
        }
        else
        {
            const float half = static_cast<float>(static_cast<unsigned int>(c.maxDistance) / 2);
            EXPECT_GE(target, half - 0.01f) << seed;
            EXPECT_LE(target, std::max(2 * half - 1.0f, half) + 0.01f) << seed;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BeerComputer,
    ::testing::Values(AICase{"Aimed", 100, 0, 20, 300, 1000.0f, 0}, AICase{"FullPush", -1, 100, 0, 500, 1000.0f, 1},
                      AICase{"ShortPush", -1, -1, 0, 500, 1000.0f, 2},
                      // Tunings and counters that leave nothing to draw from take the lower bound.
                      AICase{"AimRangeZero", 100, 0, 40, 0, 1000.0f, 0},
                      AICase{"AimRangeNegative", 100, 0, 40, -3, 1000.0f, 0},
                      AICase{"CounterOfOneUnit", -1, -1, 0, 500, 1.0f, 2}),
    [](const ::testing::TestParamInfo<AICase>& info) { return std::string(info.param.name); });

struct BeerWholeGame
{
    const char* name;
    std::vector<bool> cpu;
    Game::ControlMode control;
    Game::Difficulty difficulty;
};

class BeerWhole : public BeerBench, public ::testing::WithParamInterface<BeerWholeGame>
{
};

TEST_P(BeerWhole, PlaysToASingleWinnerWithTheBestDistance)
{
    const BeerWholeGame& c = GetParam();
    ApplyTuning(c.difficulty);
    // Humans push with half power every few seconds on remote 1 (one remote passed round) or
    // their own.
    std::vector<std::string> scripts;
    for (size_t i = 0; i < c.cpu.size(); ++i)
    {
        if (c.cpu[i])
            continue;
        const int remote = c.control == Game::CM_MULTIPLE_CONTROLS ? static_cast<int>(i) + 1 : 1;
        // Each remote its own strength, so that two humans do not tie for ever.
        const float g = 2.6f + 0.15f * static_cast<float>(remote);
        std::ostringstream script;
        for (int f = 200; f < 60000; f += 240)
        {
            script << f << " remote " << remote << " buttons B\n" << f << " remote " << remote << " accel " << g << " 0 0\n";
            script << f + 90 << " remote " << remote << " buttons none\n";
            script << f + 120 << " remote " << remote << " accel 0 1 0\n";
        }
        scripts.push_back(script.str());
        if (c.control == Game::CM_SINGLE_CONTROL)
            break;
    }
    Script(MergeScripts(scripts));
    BenchSetup setup;
    setup.cpu = c.cpu;
    setup.control = c.control;
    setup.difficulty = c.difficulty;
    setup.seed = 11;
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(RunToEnd(60000)) << m_frames << " frames";
    const unsigned int winner = Game().GetGameWinner();
    ASSERT_LT(winner, c.cpu.size());
    EXPECT_GE(Game().GetCurrentRound(), 3u);
    for (unsigned long i = 0; i < c.cpu.size(); ++i)
    {
        if (i != winner)
        {
            EXPECT_GT(Game().GetPlayerBestDistance(i), Game().GetPlayerBestDistance(winner)) << "player " << i;
        }
    }
    EXPECT_EQ(std::to_string(Game().GetPlayerBestDistance(winner)) + " cm", Scores(winner).back());
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, BeerWhole,
    ::testing::Values(
        BeerWholeGame{"TwoComputers", {true, true}, Game::CM_SINGLE_CONTROL, Game::D_NORMAL},
        BeerWholeGame{"ThreeComputersEasy", {true, true, true}, Game::CM_MULTIPLE_CONTROLS, Game::D_EASY},
        BeerWholeGame{"HumanAndComputerHard", {false, true}, Game::CM_SINGLE_CONTROL, Game::D_HARD},
        BeerWholeGame{"HumanAlone", {false}, Game::CM_SINGLE_CONTROL, Game::D_NORMAL},
        BeerWholeGame{"TwoHumansOwnRemotesAndAComputer", {false, true, false}, Game::CM_MULTIPLE_CONTROLS,
                      Game::D_NORMAL}),
    [](const ::testing::TestParamInfo<BeerWholeGame>& info) { return std::string(info.param.name); });
} // namespace
} // namespace GameSkillGameBench
