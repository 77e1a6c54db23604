// The plunger throw on the skill-game bench: the point bands and the flight height, sticking and
// bouncing at the green zone, the timing bar, the computer's readings, the tuning strings, the
// leader, round winners and sudden death, and whole games to a winner.
#include "Game_Plumber.h"
#include "Game_SkillGameBench.h"

#include "Sys_DebugControl.h"

#include "OgreWiiTestRoot.h"

#include "movie/movie_control.h"
#include "os/os.h"

#include "OgreEntity.h"
#include "OgreControllerManager.h"
#include "OgreParticleSystemManager.h"
#include "OgreRoot.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <sstream>
#include <tuple>

namespace GameSkillGameBench
{
namespace
{
using Game::MiniGameFlow;
using Game::Plumber;

constexpr Game::Options::MiniGames PLUMBER = Game::Options::MINIGAME_PLUMBER;
// The value GetGameWinner gives while a tie keeps the game open.
constexpr unsigned long PLUMBER_NONE = Game::MiniGame::NO_PLAYER;

// A string tunable set for the lifetime of the object.
class ScopedText
{
public:
    ScopedText(Game::ExternalVariableString& variable, const char* text) : m_variable(variable), m_old(variable)
    {
        // The old text was copied in the initialiser list, before this overwrites it.
        m_variable.SetValue(text);
    }
    // Runs on a failed ASSERT as well, so a changed string does not leak into the next test.
    ~ScopedText() { m_variable.SetValue(m_old.c_str()); }

private:
    Game::ExternalVariableString& m_variable;
    // An own copy, declared after m_variable and filled from the variable while it still holds the
    // old text.
    std::string m_old;
};

// A human's throws on remote `remote` from `from`: A held while the remote swings to a power of
// 0.5 (acceleration 2.72 of 3.4 along x), let go after `hold` frames, once every `cycle` frames.
std::string PlumberThrower(int remote, int from, int frames, int hold = 40, int cycle = 420)
{
    std::ostringstream script;
    // With the defaults and a start at 200, A goes down at 200 and up at 240, the remote rests at
    // 260 and the next throw begins at 620. The cycle must be longer than hold + 20 to keep the
    // lines in order.
    for (int start = from; start < from + frames; start += cycle)
    {
        script << start << " remote " << remote << " buttons A\n";
        script << start << " remote " << remote << " accel 2.72 0 0\n";
        script << start + hold << " remote " << remote << " buttons none\n";
        script << start + hold + 20 << " remote " << remote << " accel 0 1 0\n";
    }
    return script.str();
}

class PlumberBench : public SkillGameBench
{
protected:
    void SetUp() override
    {
        SkillGameBench::SetUp();
        // The failed throw's particles, before the game's folder with their template is registered.
        RequireParticles();
    }
    // Valid after Start has returned true, which is where the type behind this cast is checked.
    // Names such as Game::Options still mean the namespace, because lookup in front of :: ignores
    // functions.
    Plumber& Game() { return *static_cast<Plumber*>(m_game.get()); }
    bool Start(const BenchSetup& setup)
    {
        if (!Create(PLUMBER, setup))
            return false;
        // Confirms that the created game really is a Plumber, as Game() relies on it.
        return dynamic_cast<Plumber*>(m_game.get()) != nullptr;
    }
    // Tests the condition before each frame and once more for the return value. A condition with
    // side effects therefore runs again after it has first become true.
    bool Until(const std::function<bool()>& condition, int limit = 5000)
    {
        for (int i = 0; i < limit && !condition(); ++i)
            Frame();
        return condition();
    }
    bool InTryRun() { return Game().GetFlow().GetCurrentState() == MiniGameFlow::S_TRY_RUN; }
    // Collects the scores the display was sent for one player, in order of the calls. The list is
    // empty when there were none, so back() needs at least one.
    std::vector<unsigned int> ShownScores(unsigned int player) const
    {
        std::vector<unsigned int> shown;
        for (const GameGuiTest::Call& call : HudCalls("_root.setScore"))
        {
            // The display counts players from 1, the game from 0.
            if (static_cast<unsigned int>(call.args.at(0).number) == player + 1)
                shown.push_back(static_cast<unsigned int>(std::stoul(call.args.at(1).string)));
        }
        return shown;
    }
};

struct PlumberBandCase
{
    const char* name;
    float power;
    int band;
    int points;
    // The flight's height change on a board 180 high with a plunger 10 high; the power after it.
    float height;
    // Unchanged inside the interval, 0 below it and 1 above it.
    float powerAfter;
};

class PlumberBands : public ::testing::TestWithParam<PlumberBandCase>
{
};

TEST_P(PlumberBands, ThePowerGivesTheBandAndTheHeightTheFlightEndsAt)
{
    const PlumberBandCase c = GetParam();
    const Plumber::ValueRange interval{0.2f, 0.8f};
    // Points by band: they rise to 10 in band 4, the middle one, and fall again on both sides.
    const int scores[] = {6, 7, 8, 9, 10, 9, 8, 7, 6};
    EXPECT_EQ(c.band, Plumber::Band(c.power, interval));
    EXPECT_EQ(c.points, scores[Plumber::Band(c.power, interval)]);
    // A copy, because FinalYDeflection may change the power it is given: 0.19 comes back as 0 and
    // 0.95 as 1.
    float power = c.power;
    EXPECT_NEAR(c.height, Plumber::FinalYDeflection(power, interval, 180.0f, 5.0f), 1e-3f);
    EXPECT_EQ(c.powerAfter, power);
}

// A board of 180 has nine bands of 20. The interval's minimum lies at 20 and its maximum at 160,
// so 0.5 in 0.2 to 0.8 is halfway: 20 + 70, less the plunger's half height of 5, gives 85. Powers
// outside go to 0 or 180, again less 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlumberBands,
    ::testing::Values(PlumberBandCase{"AtTheMinimum", 0.2f, 1, 7, 20.0f - 5.0f, 0.2f},
                      PlumberBandCase{"AtTheMaximum", 0.8f, 8, 6, 160.0f - 5.0f, 0.8f},
                      PlumberBandCase{"InTheMiddle", 0.5f, 4, 10, 20.0f + 70.0f - 5.0f, 0.5f},
                      PlumberBandCase{"JustBelowTakesTheFootOfTheBoard", 0.19f, 0, 6, -5.0f, 0.0f},
                      PlumberBandCase{"AboveTakesTheTopOfTheBoard", 0.95f, 8, 6, 180.0f - 5.0f, 1.0f}),
    [](const ::testing::TestParamInfo<PlumberBandCase>& info) { return std::string(info.param.name); });

TEST(PlumberBandsDegenerate, AnIntervalOfNoWidthNeitherDividesByZeroNorLeavesTheBands)
{
    const Plumber::ValueRange point{0.5f, 0.5f};
    // Minimum and maximum coincide, and the maximum wins: the power counts as band 8 and the
    // height is the one at the maximum, 155.
    EXPECT_EQ(8, Plumber::Band(0.5f, point));
    float power = 0.5f;
    EXPECT_NEAR(180.0f - 20.0f - 5.0f, Plumber::FinalYDeflection(power, point, 180.0f, 5.0f), 1e-3f);
}

// Band k of an interval starts at min + (k - 1) / 7 of its width; band 8 is the maximum and above.
// Whether `power` has reached that bound, counted exactly in steps of 2^-26, of which every float
// from 0.125 up is a whole number.
bool ReachesBand(float power, const Plumber::ValueRange& interval, int band)
{
    const auto steps = [](float value) { return std::llround(std::ldexp(static_cast<double>(value), 26)); };
    // The bound is multiplied out by 7, so no division rounds the result. The products stay far
    // below the limit of a 64-bit integer.
    return 7 * (steps(power) - steps(interval.min)) >=
           (band - 1) * (steps(interval.max) - steps(interval.min));
}

// The least float that reaches band k: the minimum for band 1, the maximum for band 8.
float LeastPowerOfBand(const Plumber::ValueRange& interval, int band)
{
    const double width = static_cast<double>(interval.max) - interval.min;
    float power = static_cast<float>(interval.min + (band - 1) * width / 7.0);
    // The first guess is rounded and may miss the bound by some floats on either side. This loop
    // steps down while the next lower float still reaches the band; the one below steps up if the
    // guess fell short.
    while (ReachesBand(std::nextafter(power, 0.0f), interval, band))
        power = std::nextafter(power, 0.0f);
    while (!ReachesBand(power, interval, band))
        power = std::nextafter(power, 2.0f);
    return power;
}

// Each target's tuned power interval (the disc's tuning files keep the defaults) at every band's
// lower bound: the bound is in its band, the float below it in the band under it.
class PlumberBandBounds : public ::testing::TestWithParam<std::tuple<int, int>>
{
};

TEST_P(PlumberBandBounds, EveryBandStartsExactlyAtItsBound)
{
    const int target = std::get<0>(GetParam());
    const int band = std::get<1>(GetParam());
    const std::vector<float> powers = Plumber::SplitNumbers(Plumber::m_powerIntervalls, 6);
    ASSERT_EQ(6u, powers.size());
    // The six numbers are minimum and maximum in turn: target 1, counted from 0, takes the values
    // at 2 and 3.
    const Plumber::ValueRange interval{powers[2 * target], powers[2 * target + 1]};
    ASSERT_GE(interval.min, 0.125f) << "the exact count needs powers from 0.125 up";
    const float bound = LeastPowerOfBand(interval, band);
    // At the two ends the search must return the tuned values themselves, which checks the helper
    // as well as the game.
    if (band == 1)
    {
        EXPECT_EQ(interval.min, bound);
    }
    if (band == 8)
    {
        EXPECT_EQ(interval.max, bound);
    }
    // Nine digits are enough to tell any two floats apart in the failure text.
    EXPECT_EQ(band, Plumber::Band(bound, interval)) << "power " << std::setprecision(9) << bound;
    const float below = std::nextafter(bound, 0.0f);
    // For band 1 this is band 0, the powers below the interval.
    EXPECT_EQ(band - 1, Plumber::Band(below, interval)) << "power " << std::setprecision(9) << below;
}

// The upper ends of the ranges are excluded, so this makes targets 0 to 2 with bands 1 to 8, 24
// cases.
INSTANTIATE_TEST_SUITE_P(TunedIntervals, PlumberBandBounds,
                         ::testing::Combine(::testing::Range(0, 3), ::testing::Range(1, 9)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info)
                         {
                             return "Target" + std::to_string(std::get<0>(info.param) + 1) + "Band" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST_F(PlumberBench, TheSceneIsLoadedWithTheFirstTargetAndTheTuningIntervals)
{
    const Game::MiniGame::Descriptor* entry = Game::MiniGame::Descriptor::GetByID(PLUMBER);
    ASSERT_NE(nullptr, entry);
    EXPECT_STREQ("Data/Poempel", entry->GetResourceGroupLocation());
    EXPECT_STREQ("Poempel", entry->GetResourceGroupName());
    BenchSetup setup;
    setup.cpu = {false, true};
    ASSERT_TRUE(Start(setup));
    // Slot, player number and controller file: the human gets the game's own file, the computer
    // the word cpu.
    EXPECT_EQ((std::vector<std::string>{"0:1:MinigamePoempelPlayer01.vcc", "1:2:cpu"}), m_gameServices.configured);
    ASSERT_TRUE(Until([this] { return InTryRun(); }));
    Ogre::SceneManager* scene = OgreWiiTest::SceneManager();
    EXPECT_EQ(0, Game().GetTargetID());
    EXPECT_TRUE(scene->getEntity("poempel_ziel_1_6_punkte")->isVisible());
    EXPECT_FALSE(scene->getEntity("poempel_ziel_2_6_punkte")->isVisible());
    EXPECT_FALSE(scene->getEntity("poempel_ziel_3_10_punkte")->isVisible());
    EXPECT_FLOAT_EQ(200.0f, Game().GetTargetHeight()); // the six-point zone's height
    EXPECT_FLOAT_EQ(8.0f, Game().GetPlumberHalfHeight());
    // Minimum and maximum for each target; the intervals narrow from target to target. Rotation
    // and power share these defaults, so one table serves the rotation's minimum and the power's
    // maximum.
    const float expected[3][2] = {{0.2f, 0.8f}, {0.3f, 0.7f}, {0.4f, 0.6f}};
    for (int t = 0; t < 3; ++t)
    {
        EXPECT_FLOAT_EQ(expected[t][0], Game().GetRotRange(t).min);
        EXPECT_FLOAT_EQ(expected[t][1], Game().GetPowerRange(t).max);
        EXPECT_FLOAT_EQ(1.0f, Game().GetBarSpeedRotation(t));
    }
    // The display is told the green zone once, with the bounds of the first target.
    EXPECT_EQ((std::vector<GameGuiTest::Call>{{"_root.setGreenZone", {MovieValue(0.2f), MovieValue(0.8f)}}}),
              HudCalls("_root.setGreenZone"));
}

struct StickCase
{
    const char* name;
    float rotation;
    bool sticks;
};

class PlumberStick : public PlumberBench, public ::testing::WithParamInterface<StickCase>
{
};

// A power of 0.5 lies in the ten-point band of the first target, so a stick takes the total from
// 20 to 30 and the round score from 5 to 15. A bounce leaves both alone and brings one murmur.
TEST_P(PlumberStick, ARotationOnAGreenZoneBoundSticksAndOutsideBouncesForNothing)
{
    const StickCase c = GetParam();
    BenchSetup setup;
    setup.cpu = {false};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return InTryRun(); }));
    Game().SetScoreCurrent(0, 20);
    Game().SetRoundScore(0, 5);
    Game().SetRotation(c.rotation);
    Game().SetPower(0.5f);
    // Records of the frames run so far are dropped, so that what follows comes from this one
    // UpdateScore.
    MovieControlClearRecords();
    m_hud.clear();
    m_gameServices.murmurs = 0;
    Game().UpdateScore();
    // UpdateScore is called without a Frame, so its display calls are copied by hand into the list
    // the HUD helpers read.
    for (const GameGuiTest::Call& call : GameGuiTest::Invokes())
        m_hud.push_back(call);
    EXPECT_EQ(c.sticks ? 30 : 20, Game().GetScoreCurrent(0));
    EXPECT_EQ(c.sticks ? 15 : 5, Game().GetRoundScore(0));
    EXPECT_EQ(c.sticks ? 0 : 1, m_gameServices.murmurs);
    // A stick shows the throw's points first, a bounce the unchanged total.
    EXPECT_EQ((std::vector<unsigned int>{c.sticks ? 10u : 20u}), ShownScores(0));
    EXPECT_STREQ(c.sticks ? "30" : "20", m_gameServices.players[0].GetResult());
}

// The first target's zone runs from 0.2 to 0.8 and both bounds belong to it.
INSTANTIATE_TEST_SUITE_P(Cases, PlumberStick,
                         ::testing::Values(StickCase{"OnTheMinimum", 0.2f, true},
                                           StickCase{"OnTheMaximum", 0.8f, true},
                                           StickCase{"JustBelow", 0.19f, false},
                                           StickCase{"JustAbove", 0.81f, false}),
                         [](const ::testing::TestParamInfo<StickCase>& info) { return std::string(info.param.name); });

TEST_F(PlumberBench, TheTimingBarTurnsAtOneAndNoThrowStartsWhileItStandsThere)
{
    BenchSetup setup;
    setup.cpu = {true};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return InTryRun() && Game().GetCurrentState() == Plumber::S_IDLE; }));
    Game().SetRotation(0.98f);
    Game().SetBarDirection(Plumber::BD_UP);
    // 0.98 + 0.05 would pass the end: the bar is held at exactly 1.0 and turns round. The next
    // step leads down to 0.95.
    Game().MoveTimingBar(0.05f);
    EXPECT_EQ(1.0f, Game().GetRotation());
    EXPECT_EQ(Plumber::BD_DOWN, Game().GetBarDirection());
    Game().MoveTimingBar(0.05f);
    EXPECT_NEAR(0.95f, Game().GetRotation(), 1e-6f);
    Game().SetRotation(0.01f);
    Game().SetBarDirection(Plumber::BD_DOWN);
    // The same at the lower end: 0.01 - 0.05 is held at 0.0 and the bar turns upwards.
    Game().MoveTimingBar(0.05f);
    EXPECT_EQ(0.0f, Game().GetRotation());
    EXPECT_EQ(Plumber::BD_UP, Game().GetBarDirection());
    // The button is down, but the bar stands at 1.0 in this frame.
    Game().SetRotation(1.0f);
    Game().SetButtonPressed(true);
    Frame();
    EXPECT_EQ(Plumber::S_IDLE, Game().GetCurrentState());
}

TEST_F(PlumberBench, AThrowPassesTheStartAnimationInOneUpdateAndFliesToTheTarget)
{
    // With both probabilities at 1 the computer's readings lie inside the intervals, so this throw
    // has to stick.
    ScopedTunable<float> rotation(Plumber::m_aiRotProb, 1.0f);
    ScopedTunable<float> power(Plumber::m_aiPowProb, 1.0f);
    BenchSetup setup;
    setup.cpu = {true};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return InTryRun(); }));
    std::vector<uint32_t> states;
    ASSERT_TRUE(Until(
        [&]
        {
            // One entry per check, that is per frame. Until calls the condition again on return,
            // so the last state stands twice and the element after a found one exists.
            states.push_back(Game().GetCurrentState());
            return Game().IsTryOver();
        },
        2000));
    EXPECT_EQ(1, std::count(states.begin(), states.end(), Plumber::S_ANIMATIONSTART));
    const auto start = std::find(states.begin(), states.end(), Plumber::S_ANIMATIONSTART);
    ASSERT_NE(states.end(), start);
    // The start animation lasts for a single entry and S_READY follows directly.
    EXPECT_EQ(Plumber::S_READY, *(start + 1));
    EXPECT_NE(states.end(), std::find(states.begin(), states.end(), Plumber::S_FLYING));
    EXPECT_EQ(states.end(), std::find(states.begin(), states.end(), Plumber::S_BOUNCE));
    // Stuck: the plunger stands at the board, at the height of its band.
    const Ogre::Vector3 at = Game().GetPlumberNode()->getPosition();
    EXPECT_NEAR(900.0f - 40.0f, at.x, 0.01f);
    EXPECT_NEAR(100.0f + Game().GetFinalYDeflection(), at.y, 0.5f);
    EXPECT_GE(Game().GetCurrentRegionScore(), 6u);
    // The first throw of the game: the total started at nothing and equals the region's points.
    EXPECT_EQ(static_cast<int>(Game().GetCurrentRegionScore()), Game().GetScoreCurrent(0));
    // The display counted up to the total.
    EXPECT_EQ(Game().GetCurrentRegionScore(), ShownScores(0).back());
}

struct ReadingCase
{
    const char* name;
    float probability;
    // Both ends are included, and the same limits hold for rotation and power.
    int leastInside, mostInside; // of 100 readings
};

class PlumberComputer : public PlumberBench, public ::testing::WithParamInterface<ReadingCase>
{
};

TEST_P(PlumberComputer, TheComputersReadingsLieInsideTheIntervalWithItsProbability)
{
    const ReadingCase c = GetParam();
    ScopedTunable<float> rotation(Plumber::m_aiRotProb, c.probability);
    ScopedTunable<float> power(Plumber::m_aiPowProb, c.probability);
    BenchSetup setup;
    setup.cpu = {true};
    ASSERT_TRUE(Start(setup));
    int rotationsInside = 0, powersInside = 0;
    for (u32 seed = 1; seed <= 100; ++seed)
    {
        // A fixed seed for each reading makes the hundred readings the same on every run.
        OSSrand(seed);
        Game().SetButtonPressed(true);
        Game().AI();
        ASSERT_TRUE(Game().HasBeenThrown());
        const Plumber::ValueRange& zone = Game().GetRotRange(0);
        const Plumber::ValueRange& interval = Game().GetPowerRange(0);
        EXPECT_GE(Game().GetRotation(), 0.0f);
        EXPECT_LE(Game().GetRotation(), 1.0f);
        // The comparison counts as 1 or 0, with both bounds of the zone inside.
        rotationsInside += Game().GetRotation() >= zone.min && Game().GetRotation() <= zone.max;
        powersInside += Game().GetPower() >= interval.min && Game().GetPower() <= interval.max;
        // A second call only presses the button again.
        const float before = Game().GetRotation();
        Game().AI();
        EXPECT_EQ(before, Game().GetRotation());
    }
    EXPECT_GE(rotationsInside, c.leastInside);
    EXPECT_LE(rotationsInside, c.mostInside);
    EXPECT_GE(powersInside, c.leastInside);
    EXPECT_LE(powersInside, c.mostInside);
}

// With probability 1 every reading must be inside. With probability 0 up to 6 of the 100 may still
// be.
INSTANTIATE_TEST_SUITE_P(Cases, PlumberComputer,
                         ::testing::Values(ReadingCase{"Always", 1.0f, 100, 100}, ReadingCase{"Never", 0.0f, 0, 6}),
                         [](const ::testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

struct TextCase
{
    const char* name;
    const char* text;
    // The most values the caller has room for; surplus ones are dropped and reported.
    size_t capacity;
    std::vector<float> values;
    size_t reports;
};

class PlumberTuningText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(PlumberTuningText, TheStringsAreSplitIntoAtMostTheirArraysAndTheRestIsReported)
{
    const TextCase c = GetParam();
    ScopedText text(Plumber::m_barSpeedPowerText, c.text);
    Sys::DebugControl::ScopedAssertionRecorder reports;
    EXPECT_EQ(c.values, Plumber::SplitNumbers(Plumber::m_barSpeedPowerText, c.capacity));
    ASSERT_EQ(c.reports, reports.Count());
    if (c.reports)
    {
        // The report must name the tunable, so that the faulty line can be found in the tuning
        // files.
        EXPECT_NE(std::string::npos, reports.Reports()[0].message.find("GAME_PLUMBER_BARSPEED_POWER"))
            << reports.Reports()[0].message;
    }
}

// Five values for three places give the first three and one report. Fewer values give a shorter
// list without padding, and neither that nor a text cut at the buffer's end is reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlumberTuningText,
    ::testing::Values(TextCase{"Defaults", "1.0, 1.0, 1.0", 3, {1.0f, 1.0f, 1.0f}, 0},
                      TextCase{"FewerValues", "0.5", 3, {0.5f}, 0},
                      TextCase{"MoreValuesThanTheArray", "1, 2, 3, 4, 5", 3, {1.0f, 2.0f, 3.0f}, 1},
                      TextCase{"NotANumberCountsAsZero", "nan, 2", 3, {0.0f, 2.0f}, 0},
                      // 68 characters: cut at 63, so the sixth value "0.125000" is read as "0.1".
                      TextCase{"LongerThanTheBuffer",
                               "0.12500000, 0.12500000, 0.12500000, 0.12500000, 0.12500000, 0.125000",
                               6,
                               {0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.1f},
                               0}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(PlumberBench, TooManyIntervalsAreReportedAndTheGameKeepsThreeTargets)
{
    // Set before Start, as the strings are split while the game is being made. Eight numbers stand
    // against room for six.
    ScopedText rotations(Plumber::m_rotationIntervalls, "0, 1, 0, 1, 0, 1, 0.5, 0.6");
    Sys::DebugControl::ScopedAssertionRecorder reports;
    BenchSetup setup;
    setup.cpu = {true};
    ASSERT_TRUE(Start(setup));
    size_t named = 0;
    // Counts just the reports that name this string; others raised during the start do not matter
    // here.
    for (const Sys::DebugControl::RecordedAssertion& report : reports.Reports())
        named += report.message.find("GAME_PLUMBER_ROTATION_INTERVALLS") != std::string::npos;
    EXPECT_EQ(1u, named);
    for (int t = 0; t < 3; ++t)
    {
        // The three targets take the pairs of 0 and 1, and the surplus 0.5 and 0.6 reach none of
        // them.
        EXPECT_EQ(0.0f, Game().GetRotRange(t).min);
        EXPECT_EQ(1.0f, Game().GetRotRange(t).max);
    }
}

TEST_F(PlumberBench, ATieAtTheTopAfterTheLastRoundStartsSuddenDeathOnTheThirdTarget)
{
    ScopedTunable<float> move(Plumber::m_moveSpeed, 6000.0f); // short flights
    BenchSetup setup;
    setup.cpu = {true, true};
    ASSERT_TRUE(Start(setup));
    // The last throw of the last turn of the last round has landed.
    ASSERT_TRUE(Until(
        [this]
        {
            // Stops where the last throw is over but the turn has not yet been closed, the point
            // at which the scores can still be changed before the game judges them.
            return InTryRun() && Game().GetRemainingRounds() == 1 && Game().GetRemainingTurns() == 1 &&
                   Game().GetRemainingTrys() == 1 && Game().IsTryOver();
        },
        40000));
    EXPECT_EQ(2, Game().GetTargetID());
    // The equal totals bring the sudden death, the equal round scores the two round winners.
    Game().SetScoreCurrent(0, 24);
    Game().SetScoreCurrent(1, 24);
    Game().SetRoundScore(0, 9);
    Game().SetRoundScore(1, 9);
    ASSERT_TRUE(Until([this] { return Game().GetFlow().GetCurrentState() == MiniGameFlow::S_TURN_QUIT; }, 2000));
    EXPECT_EQ(PLUMBER_NONE, Game().GetGameWinner());
    EXPECT_TRUE(Game().IsSuddenDeath());
    // Both round winners, the first of them the round's winner.
    EXPECT_EQ(2u, Game().GetNumRoundWinner());
    EXPECT_EQ(0u, Game().GetRoundWinner(0));
    EXPECT_EQ(1u, Game().GetRoundWinner(1));
    // Without an argument the function gives the first of the round's winners.
    EXPECT_EQ(0u, Game().GetRoundWinner());
    // A fourth round on the third target for both.
    ASSERT_TRUE(Until([this] { return InTryRun(); }, 3000));
    // The index stays at 2 in the extra round: there is no fourth target to move on to.
    EXPECT_EQ(2, Game().GetTargetID());
    ASSERT_TRUE(RunToEnd(40000));
    const unsigned int winner = Game().GetGameWinner();
    ASSERT_LT(winner, 2u);
    // With two players, 1 - winner is the other one. A strict comparison, since sudden death must
    // have broken the tie.
    EXPECT_GT(Game().GetScoreCurrent(winner), Game().GetScoreCurrent(1 - winner));
}

struct PlumberWholeGame
{
    const char* name;
    std::vector<bool> cpu;
    Game::ControlMode control;
    Game::Difficulty difficulty;
};

class PlumberWhole : public PlumberBench, public ::testing::WithParamInterface<PlumberWholeGame>
{
};

// Plays whole games from start to end and checks the winner, the totals and what the display last
// showed against each other.
TEST_P(PlumberWhole, PlaysToASingleWinnerWithTheHighestTotal)
{
    const PlumberWholeGame& c = GetParam();
    // Applied before the overrides below, so that the difficulty's values cannot replace them.
    ApplyTuning(c.difficulty);
    // Humans always stick: the green zones span the whole bar.
    ScopedText rotations(Plumber::m_rotationIntervalls, "0, 1, 0, 1, 0, 1");
    ScopedTunable<float> move(Plumber::m_moveSpeed, 3000.0f);
    std::vector<std::string> scripts;
    for (size_t i = 0; i < c.cpu.size(); ++i)
    {
        if (c.cpu[i])
            continue;
        // With own remotes the human in slot 1 holds remote 2; under single control remote 1
        // serves whoever is human.
        const int remote = c.control == Game::CM_MULTIPLE_CONTROLS ? static_cast<int>(i) + 1 : 1;
        // Starts are staggered by 37 frames per slot, so slot 1 begins at 237 and the throws of
        // several humans do not fall together.
        scripts.push_back(PlumberThrower(remote, 200 + 37 * static_cast<int>(i), 40000));
        // One script on the shared remote covers all humans; a second one would mix its presses
        // into the first.
        if (c.control == Game::CM_SINGLE_CONTROL)
            break;
    }
    Script(MergeScripts(scripts));
    BenchSetup setup;
    setup.cpu = c.cpu;
    setup.control = c.control;
    setup.difficulty = c.difficulty;
    // The fixed seed keeps the computers' throws the same from run to run.
    setup.seed = 5;
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(RunToEnd(40000)) << m_frames << " frames";
    const unsigned int winner = Game().GetGameWinner();
    ASSERT_LT(winner, c.cpu.size());
    for (unsigned long i = 0; i < c.cpu.size(); ++i)
    {
        // The display may count up in steps, so the last value shown is the one that must equal
        // the total.
        EXPECT_EQ(Game().GetScoreCurrent(i), static_cast<int>(ShownScores(i).back())) << "player " << i;
        if (i != winner)
        {
            // Strictly less: a second player with the same total would mean that the game ended on
            // a tie.
            EXPECT_LT(Game().GetScoreCurrent(i), Game().GetScoreCurrent(winner)) << "player " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, PlumberWhole,
    ::testing::Values(
        PlumberWholeGame{"TwoComputers", {true, true}, Game::CM_SINGLE_CONTROL, Game::D_NORMAL},
        PlumberWholeGame{"ThreeComputersHard", {true, true, true}, Game::CM_MULTIPLE_CONTROLS, Game::D_HARD},
        PlumberWholeGame{"HumanAndComputerEasy", {false, true}, Game::CM_SINGLE_CONTROL, Game::D_EASY},
        PlumberWholeGame{"HumanAlone", {false}, Game::CM_SINGLE_CONTROL, Game::D_NORMAL},
        PlumberWholeGame{"ComputerAndHumanOwnRemotes", {true, false}, Game::CM_MULTIPLE_CONTROLS, Game::D_NORMAL}),
    [](const ::testing::TestParamInfo<PlumberWholeGame>& info) { return std::string(info.param.name); });
} // namespace
} // namespace GameSkillGameBench
