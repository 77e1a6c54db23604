// Cow milking on the skill-game bench: the udders' milk and refill, the human's pull from the
// remote, the texts of the display, the computer's rhythm and its tuned spread, the result with
// ties and sudden death, and whole games to a winner.
#include "Game_CowMilking.h"
#include "Game_SkillGameBench.h"

#include "Sys_DebugControl.h"

#include "OgreAnimationState.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

namespace GameCowMilkingTest
{
namespace
{
using namespace GameSkillGameBench;
using Game::CowMilking;
using Game::CowMilkingCow;
using Game::CowMilkingGui;
using Game::MiniGameFlow;

constexpr Game::Options::MiniGames COWMILKING = Game::Options::MINIGAME_COWMILKING;
constexpr unsigned long NONE = Game::MiniGame::NO_PLAYER;

// Remote `remote` tilted to the right teat and to the left in turns, `half` frames each.
std::string Milker(int remote, int from, int frames, int half = 30)
{
    std::ostringstream script;
    for (int start = from; start < from + frames; start += 2 * half)
    {
        script << start << " remote " << remote << " accel 0 0 -0.3\n";
        script << start + half << " remote " << remote << " accel 0 0 0.3\n";
    }
    return script.str();
}

class CowMilkingBench : public SkillGameBench
{
protected:
    CowMilking& Game() { return *static_cast<CowMilking*>(m_game.get()); }
    bool Start(const BenchSetup& setup)
    {
        if (!Create(COWMILKING, setup))
            return false;
        return dynamic_cast<CowMilking*>(m_game.get()) != nullptr;
    }
    bool Until(const std::function<bool()>& condition, int limit = 20000)
    {
        for (int i = 0; i < limit && !condition(); ++i)
            Frame();
        return condition();
    }
    bool InRun() { return Game().GetCurrentState() == CowMilking::Run; }
};

// The udders

struct MilkCase
{
    const char* name;
    float before; // the udder's level, reached by pulls of 0.005 (which leave the rate at 0)
    float strength;
    float level;
    float returned;
    float rate;
};

class CowMilkingMilk : public ::testing::TestWithParam<MilkCase>
{
};

TEST_P(CowMilkingMilk, APullTakesWhatIsLeftAndRestartsTheRateAboveAHundredth)
{
    const MilkCase c = GetParam();
    CowMilkingCow cow;
    cow.Reset();
    while (cow.GetMilk(CowMilkingCow::Dug01) > c.before)
        cow.Milk(CowMilkingCow::Dug01, std::fmin(0.005f, cow.GetMilk(CowMilkingCow::Dug01) - c.before));
    ASSERT_FLOAT_EQ(c.before, cow.GetMilk(CowMilkingCow::Dug01));
    EXPECT_FLOAT_EQ(c.returned, cow.Milk(CowMilkingCow::Dug01, c.strength));
    EXPECT_FLOAT_EQ(c.level, cow.GetMilk(CowMilkingCow::Dug01));
    EXPECT_FLOAT_EQ(c.rate, cow.GetRegeneration(CowMilkingCow::Dug01));
}

INSTANTIATE_TEST_SUITE_P(Cases, CowMilkingMilk,
                         ::testing::Values(MilkCase{"HumanPullOnAFullUdder", 100.0f, 3.125f, 96.875f, 3.125f, 4.0f},
                                           MilkCase{"MoreThanIsLeft", 3.0f, 5.0f, 0.0f, 3.0f, 4.0f},
                                           MilkCase{"AFeatherKeepsTheRate", 50.0f, 0.005f, 49.995f, 0.005f, 0.0f},
                                           MilkCase{"ATouchRestartsTheRate", 50.0f, 0.05f, 49.95f, 0.05f, 4.0f}),
                         [](const ::testing::TestParamInfo<MilkCase>& info) { return std::string(info.param.name); });

TEST(CowMilkingUdder, AnUdderLetGoIsFullOnTheThirdUpdateAndANeverPulledOneStays)
{
    CowMilkingCow cow;
    cow.Reset();
    cow.Milk(CowMilkingCow::Dug01, 60.0f);
    cow.Milk(CowMilkingCow::Dug02, 0.005f); // lower, but its rate stays 0
    cow.Milk(CowMilkingCow::Dug01, 0.0f);   // let go
    const float dt = 1.0f / 60.0f;
    const float expected[] = {40.0f + 64.0f * dt, 40.0f + 64.0f * dt + 1024.0f * dt, 100.0f};
    for (float level : expected)
    {
        cow.UpdateUdder(dt);
        EXPECT_FLOAT_EQ(level, cow.GetMilk(CowMilkingCow::Dug01));
    }
    EXPECT_FLOAT_EQ(16384.0f, cow.GetRegeneration(CowMilkingCow::Dug01));
    EXPECT_FLOAT_EQ(99.995f, cow.GetMilk(CowMilkingCow::Dug02));
    // A full udder keeps its rate; one still pulled does not refill.
    cow.UpdateUdder(dt);
    EXPECT_FLOAT_EQ(16384.0f, cow.GetRegeneration(CowMilkingCow::Dug01));
    cow.Milk(CowMilkingCow::Dug01, 3.125f);
    cow.UpdateUdder(dt);
    EXPECT_FLOAT_EQ(96.875f, cow.GetMilk(CowMilkingCow::Dug01));
}

// The display's texts

TEST(CowMilkingTexts, AmountsAreWholeMillilitresAndTimesMinutesSecondsHundredths)
{
    int whole = 0;
    int hundredths = 0;
    EXPECT_FLOAT_EQ(12.34f, CowMilkingGui::GetMilkAmount(12.345f, whole, hundredths));
    EXPECT_EQ(12, whole);
    EXPECT_EQ(34, hundredths);
    EXPECT_EQ("12 ml", CowMilkingGui::AmountText(12.9f, false));
    EXPECT_EQ("---", CowMilkingGui::AmountText(12.9f, true));
    EXPECT_EQ("01:15:50", CowMilkingGui::TimeText(75.5f));
    EXPECT_EQ("01:30:00", CowMilkingGui::TimeText(90.0f));
    EXPECT_EQ("00:00:00", CowMilkingGui::TimeText(-0.5f));
    // Beyond an int: saturated (and reported), never undefined, and no hundredths beside a
    // saturated count (under the sanitizer a conversion out of range ends the test).
    struct Case
    {
        float milk;
        int whole;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case beyond[] = {{1e30f, INT_MAX}, {3e9f, INT_MAX}, {inf, INT_MAX}, {-1e30f, INT_MIN},
                           {-inf, INT_MIN},  {std::nanf(""), INT_MIN}};
    Sys::DebugControl::ScopedAssertionRecorder reports;
    for (const Case& c : beyond)
    {
        hundredths = -1;
        EXPECT_FLOAT_EQ(static_cast<float>(c.whole), CowMilkingGui::GetMilkAmount(c.milk, whole, hundredths)) << c.milk;
        EXPECT_EQ(c.whole, whole) << c.milk;
        EXPECT_EQ(0, hundredths) << c.milk;
    }
}

// The computer's phase times

struct PhaseCase
{
    const char* name;
    float min;
    float max;
    float least; // of the phase of base 0.89
    float most;
    size_t reports;
};

class CowMilkingPhase : public ::testing::TestWithParam<PhaseCase>
{
};

TEST_P(CowMilkingPhase, ThePhaseTimeIsTheBasePlusTenthsOfTheSpreadLessTheOffset)
{
    const PhaseCase c = GetParam();
    ScopedTunable<float> min(CowMilking::m_cpuMinTimer, c.min);
    ScopedTunable<float> max(CowMilking::m_cpuMaxTimer, c.max);
    Sys::DebugControl::ScopedAssertionRecorder reports;
    float least = 1e9f;
    float most = -1e9f;
    for (int i = 0; i < 400; ++i)
    {
        const float t = CowMilking::CpuPhaseTime(CowMilking::CPU_PHASE);
        least = std::fmin(least, t);
        most = std::fmax(most, t);
        // Whole tenths above the base less the offset.
        const float tenths = 10.0f * (t - CowMilking::CPU_PHASE + std::fabs(std::fmin(c.min, c.max)));
        EXPECT_NEAR(std::round(tenths), tenths, 1e-3f);
    }
    EXPECT_FLOAT_EQ(c.least, least);
    EXPECT_FLOAT_EQ(c.most, most);
    EXPECT_LE(reports.Count(), c.reports);
    EXPECT_GE(reports.Count(), c.reports > 0 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CowMilkingPhase,
    ::testing::Values(PhaseCase{"DefaultsKeepTheRhythm", 0.0f, 0.01f, 0.89f, 0.89f, 0},
                      PhaseCase{"ASecondOfSpread", 0.0f, 1.0f, 0.89f, 1.79f, 0},
                      PhaseCase{"ANegativeOffsetSpreadsInTenths", -0.5f, 0.5f, 0.39f, 1.29f, 0},
                      // The wrong order is swapped, not turned into a huge unsigned spread.
                      PhaseCase{"SwappedOffsetsAreOrdered", 1.0f, 0.0f, 0.89f, 1.79f, 1},
                      PhaseCase{"SwappedNegativeOffsets", 0.5f, -0.5f, 0.39f, 1.29f, 1}),
    [](const ::testing::TestParamInfo<PhaseCase>& info) { return std::string(info.param.name); });

// On the bench

TEST_F(CowMilkingBench, TheComputerPullsRightForTheFirstPhaseThenChangesSidesOnItsRhythm)
{
    ScopedTunable<float> duration(CowMilking::m_milkingDuration, 4.0f);
    BenchSetup setup;
    setup.cpu = {true};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return InRun(); }));
    // The side of every update of the run and the milk it brought.
    std::vector<unsigned int> sides;
    std::vector<float> milk;
    float last = 0.0f;
    while (InRun())
    {
        Frame();
        sides.push_back(Game().GetCpuMoveDir());
        milk.push_back(Game().GetMilk() - last);
        last = Game().GetMilk();
    }
    // 0.445 s is 26 updates, 0.89 s 54; the hand travels 6 updates to the right start, then one.
    ASSERT_GE(sides.size(), 200u);
    for (size_t i = 0; i < 200; ++i)
    {
        const unsigned int expected = i < 26 ? CowMilking::CPU_RIGHT
                                              : ((i - 26) / 54 % 2 == 0 ? CowMilking::CPU_LEFT : CowMilking::CPU_RIGHT);
        ASSERT_EQ(expected, sides[i]) << "update " << i + 1;
    }
    // The hand travels to the right start from the sitting pose (6 updates for the sample
    // disc's milking animation of 1.5 s; none where the character has no animation), and one
    // update at every change.
    const Ogre::AnimationState* animation = Game().GetMilkingAnimation();
    const size_t travel = animation && animation->getLength() > 0.0f ? 6 : 0;
    for (size_t i = 0; i < travel; ++i)
        EXPECT_EQ(0.0f, milk[i]) << "update " << i + 1;
    EXPECT_FLOAT_EQ(4.6875f, milk[travel]);
    if (travel > 0)
    {
        EXPECT_EQ(0.0f, milk[26]); // the change of sides
    }
    EXPECT_FLOAT_EQ(4.6875f, milk[27]);
    float firstTwoPhases = 0.0f;
    for (size_t i = 0; i < 80; ++i)
        firstTwoPhases += milk[i];
    EXPECT_FLOAT_EQ(std::fmin(100.0f, 4.6875f * static_cast<float>(26 - travel)) + 100.0f, firstTwoPhases);
    // The time commentary: a quarter, half and three quarters gone.
    EXPECT_GT(m_signals[CowMilking::SIGNAL_25_TIME], m_signals[CowMilking::SIGNAL_50_TIME]);
    EXPECT_GT(m_signals[CowMilking::SIGNAL_50_TIME], m_signals[CowMilking::SIGNAL_75_TIME]);
    EXPECT_GT(m_signals[CowMilking::SIGNAL_75_TIME], 0);
}

TEST_F(CowMilkingBench, MilkFlowsOnlyWhileThePullExceedsWhatWasTaken)
{
    BenchSetup setup;
    setup.cpu = {false};
    ASSERT_TRUE(Start(setup));
    CowMilkingCow& cow = Game().GetCow();
    cow.Reset();
    float speed = 0.0f;
    int left = 0;
    int right = 0;
    // A raw deflection of 0.02 pulls nothing; 0.2 or more pulls with 100 on the tilted side.
    Game().HandleHumanDeflection(-0.02f, speed, left, right);
    EXPECT_EQ(0, left + right);
    EXPECT_EQ(0.0f, speed);
    Game().HandleHumanDeflection(-0.5f, speed, left, right);
    EXPECT_EQ(1, right);
    EXPECT_FLOAT_EQ(0.25f, speed);
    // A full pull empties the udder in 32 updates, then no milk flows.
    int pulls = 0;
    for (; pulls < 100; ++pulls)
    {
        Game().HandleHumanDeflection(-0.2f, speed, left, right);
        if (speed == 0.0f)
            break;
        cow.Milk(CowMilkingCow::Dug01, 100.0f * speed / 8.0f);
    }
    EXPECT_EQ(32, pulls);
    // A pull of 50 (deflection 0.1 to the left) flows only while the level is above 50.
    for (float level : {60.0f, 50.0f})
    {
        cow.Reset();
        while (cow.GetMilk(CowMilkingCow::Dug02) > level)
            cow.Milk(CowMilkingCow::Dug02, 2.5f);
        Game().HandleHumanDeflection(0.1f, speed, left, right);
        EXPECT_EQ(1, left);
        EXPECT_EQ(level > 50.0f ? 0.25f : 0.0f, speed) << level;
    }
}

TEST_F(CowMilkingBench, AHumanMilkingInARhythmFillsTheBarsAndShowsTheAmount)
{
    ScopedTunable<float> duration(CowMilking::m_milkingDuration, 3.0f);
    Script(Milker(1, 1, 20000));
    BenchSetup setup;
    setup.cpu = {false};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return InRun(); }));
    ASSERT_TRUE(Until([this] { return !InRun(); }));
    EXPECT_GT(Game().GetMilkPerPlayer(0), 100.0f);
    bool rightBar = false;
    bool leftBar = false;
    for (const GameGuiTest::Call& call : HudCalls("_root.melkerBarPosition"))
    {
        rightBar = rightBar || (call.args.at(0).number == CowMilkingGui::DUG_RIGHT && call.args.at(1).number > 0);
        leftBar = leftBar || (call.args.at(0).number == CowMilkingGui::DUG_LEFT && call.args.at(1).number > 0);
    }
    EXPECT_TRUE(rightBar);
    EXPECT_TRUE(leftBar);
    EXPECT_FALSE(HudCalls("_root.playerGreiftZitze").empty());
    const std::vector<GameGuiTest::Call> times = HudCalls("_root.setTimeLeft");
    ASSERT_FALSE(times.empty());
    EXPECT_EQ("00:02:98", times.front().args.at(0).string);
}

struct TieCase
{
    const char* name;
    std::vector<float> amounts; // in turn order
    bool suddenDeath;
};

class CowMilkingTie : public CowMilkingBench, public ::testing::WithParamInterface<TieCase>
{
};

TEST_P(CowMilkingTie, ATieForTheBestAmountAfterTheLastTurnAddsARound)
{
    const TieCase c = GetParam();
    ScopedTunable<float> duration(CowMilking::m_milkingDuration, 0.5f);
    ScopedTunable<float> amount(CowMilkingCow::m_milkAmount, 0.0f); // the computers add nothing
    BenchSetup setup;
    setup.cpu = std::vector<bool>(c.amounts.size(), true);
    ASSERT_TRUE(Start(setup));
    std::vector<unsigned long> order;
    for (float milk : c.amounts)
    {
        ASSERT_TRUE(Until([this] { return InRun(); }));
        order.push_back(Game().GetFlow().GetCurrentPlayer());
        Game().SetMilk(milk);
        ASSERT_TRUE(Until([this] { return !InRun(); }));
    }
    // The sudden-death test runs once the last turn's try is over.
    ASSERT_TRUE(Until([this] { return Game().IsSuddenDeath() || Game().IsFinished(); }));
    EXPECT_EQ(c.suddenDeath, Game().IsSuddenDeath());
    if (c.suddenDeath)
    {
        EXPECT_EQ(NONE, Game().GetGameWinner());
        EXPECT_EQ(0.0f, Game().GetBestMilking());
        // Sudden death: the last player of the order milks the most this time.
        for (size_t i = 0; i < c.amounts.size(); ++i)
        {
            ASSERT_TRUE(Until([this] { return InRun(); }));
            Game().SetMilk(i + 1 == c.amounts.size() ? 70.0f : 20.0f);
            ASSERT_TRUE(Until([this] { return !InRun(); }));
        }
        ASSERT_TRUE(RunToEnd(20000));
        EXPECT_EQ(70.0f, Game().GetBestMilking());
    }
    else
    {
        ASSERT_TRUE(RunToEnd(20000));
        EXPECT_EQ(order.back(), Game().GetGameWinner());
    }
    EXPECT_NE(NONE, Game().GetGameWinner());
}

INSTANTIATE_TEST_SUITE_P(Cases, CowMilkingTie,
                         ::testing::Values(TieCase{"TwoBestAlike", {50.0f, 50.0f, 40.0f}, true},
                                           TieCase{"TheLastMilksMost", {50.0f, 50.0f, 60.0f}, false},
                                           TieCase{"NobodyMilked", {0.0f, 0.0f}, true}),
                         [](const ::testing::TestParamInfo<TieCase>& info) { return std::string(info.param.name); });

struct WholeGame
{
    const char* name;
    std::vector<bool> cpu;
    unsigned int seed;
};

class CowMilkingWhole : public CowMilkingBench, public ::testing::WithParamInterface<WholeGame>
{
};

TEST_P(CowMilkingWhole, PlaysToASingleWinnerWithTheMostMilk)
{
    const WholeGame c = GetParam();
    ApplyTuning(Game::D_NORMAL);
    ScopedTunable<float> duration(CowMilking::m_milkingDuration, 6.0f);
    Script(Milker(1, 1, 60000, 25));
    BenchSetup setup;
    setup.cpu = c.cpu;
    setup.seed = c.seed;
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(RunToEnd(60000));
    const unsigned long winner = Game().GetGameWinner();
    ASSERT_NE(NONE, winner);
    for (unsigned long i = 0; i < c.cpu.size(); ++i)
    {
        if (i != winner)
        {
            EXPECT_LT(Game().GetMilkPerPlayer(i), Game().GetMilkPerPlayer(winner)) << i;
        }
    }
    EXPECT_EQ(1u, Game().GetNumRoundWinner());
}

INSTANTIATE_TEST_SUITE_P(Cases, CowMilkingWhole,
                         ::testing::Values(WholeGame{"TwoComputers", {true, true}, 3},
                                           WholeGame{"FourComputers", {true, true, true, true}, 5},
                                           WholeGame{"AHumanAndAComputer", {false, true}, 7}),
                         [](const ::testing::TestParamInfo<WholeGame>& info) { return std::string(info.param.name); });
} // namespace
} // namespace GameCowMilkingTest
