// The sawing game on the skill-game bench: the strokes and their bands, the 33 quick strokes of a
// slice, spoiled strokes, the remote's stroke counting, slices coming off, the result time and the
// clock, winner, ties and ranking keys, the computer's target bands, the list tunables, and whole
// games to a winner between computers and with scripted humans in every configuration.
#include "Game_Player.h"
#include "Game_Sawing.h"
#include "Game_SawingPlayer.h"
#include "Game_SawingSaw.h"
#include "Game_SkillGameBench.h"

#include "Sys_DebugControl.h"

#include "os/os.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace
{
using namespace GameSkillGameBench;
using Game::Sawing;
using Game::SawingPlayer;
using Game::SawingSaw;

constexpr Game::Options::MiniGames SAWING = Game::Options::MINIGAME_SAWING;

// A string tunable set for the lifetime of the object.
class SawingText
{
public:
    // The old text is copied in the initialiser list, before the body overwrites the variable. The
    // saw and the station read their lists when they are constructed, so an object of this class
    // has to exist before Start or before a saw is built by hand.
    SawingText(Game::ExternalVariableString& variable, const char* text) : m_variable(variable), m_old(variable)
    {
        m_variable.SetValue(text);
    }
    // Runs on a failed ASSERT too, since that merely returns from the test, so a changed tunable
    // does not leak into the next test.
    ~SawingText() { m_variable.SetValue(m_old.c_str()); }

private:
    Game::ExternalVariableString& m_variable;
    std::string m_old;
};

// A remote moved back and forth in a square wave, `half` frames each way from `from` for `frames`
// frames: a stroke every `half` frames, forward and backward in turns.
std::string SawingStroker(int remote, int from, int frames, int half = 7)
{
    // With from = 1, frames = 400 and half = 7 the direction changes at frames 1, 8, 15 and so on
    // up to 400, beginning backward, and the remote rests at 401. Seven frames are about 0.12 s at
    // 60 frames a second, well below the 0.25 s where the second band begins.
    std::ostringstream script;
    bool back = true;
    for (int f = from; f < from + frames; f += half, back = !back)
        script << f << " remote " << remote << " accel " << (back ? "-1" : "1") << " 0 0\n";
    script << from + frames << " remote " << remote << " accel 0 0 0\n";
    return script.str();
}

// Fixture for the tests below. A test sets its tunables and its input script first, then calls
// Start, then advances the game with Frame, Until or RunToEnd. Results are read from the stations
// directly or from the recorded sounds and movie calls, which pile up over the whole test, so the
// counts include everything since its start.
class SawingBench : public SkillGameBench
{
protected:
    void SetUp() override
    {
        SkillGameBench::SetUp();
        // The sawdust, before the game's folder with its template is registered.
        RequireParticles();
        // The stroke counters are static and outlive a station. Counts left by an earlier test
        // would shift the frame on which the first stroke of the next one is recognised.
        for (int i = 0; i < 4; ++i)
            SawingPlayer::ms_counterPos[i] = SawingPlayer::ms_counterNeg[i] = 0;
    }
    // The cast is unchecked and relies on Start having returned true, which tests the type once.
    // The method shares its name with the namespace, but before `::` the compiler looks for
    // namespaces and types alone, so both can be used in this class.
    Sawing& Game() { return *static_cast<Sawing*>(m_game.get()); }
    SawingPlayer& Station(unsigned long i) { return *Game().GetSawingPlayer(i); }
    bool Start(const BenchSetup& setup, Game::PlayerMode mode = Game::PM_MULTIPLAYER)
    {
        // Create has to come first, as the dynamic_cast looks at the game it made. A game of
        // another type counts as a failed start, which keeps the static_cast in Game() valid.
        if (!Create(SAWING, setup) || !dynamic_cast<Sawing*>(m_game.get()))
            return false;
        m_config.playerMode = mode;
        return true;
    }
    bool Until(const std::function<bool()>& condition, int limit = 20000)
    {
        // The condition is tested before each frame, so one that already holds costs no frame. It
        // is evaluated once more for the return value, on the same frame as the test that ended
        // the loop; a condition that records something must therefore bear being called twice.
        for (int i = 0; i < limit && !condition(); ++i)
            Frame();
        return condition();
    }
    // Two humans with a remote each and nobody moving one: station 0's saw is the test's.
    SawingSaw& ReadySaw()
    {
        // EXPECT instead of ASSERT, because a fatal assertion can be used in functions returning
        // void and this one returns a reference. The reference points into the running game, so it
        // is good for as long as m_game is.
        EXPECT_TRUE(Start({{false, false}, Game::CM_MULTIPLE_CONTROLS}));
        EXPECT_TRUE(Until([&] {
            return Station(0).GetCurrentState() == SawingPlayer::S_SAWING && Station(0).GetSaw().IsWaitingAtStart();
        }));
        return Station(0).GetSaw();
    }
    // One stroke of the saw in the direction it rests for, over in the next frame (the bench's
    // players have no characters, so no stroke animation holds it).
    void Stroke(SawingSaw& saw)
    {
        // Expects a resting saw: a call against the direction of a moving one would spoil the
        // stroke. Called back to back, the rest between two strokes stays near one frame, so each
        // falls into the quickest band.
        if (saw.IsWaitingAtStart())
            saw.MoveForward();
        else
            saw.MoveBackward();
        Frame();
    }
    int Count(const std::string& sound) const
    {
        return static_cast<int>(std::count(m_sounds.begin(), m_sounds.end(), sound));
    }
    // The bands of the "_root.showMessage" calls of a player number, in order.
    std::vector<double> Messages(unsigned long number) const
    {
        // Takes the player's number, as Number() gives it, not the index. A spoiled stroke appears
        // here as 0, although the saw itself reports -1 while the penalty stands.
        std::vector<double> bands;
        for (const GameGuiTest::Call& call : HudCalls("_root.showMessage"))
        {
            if (call.args.size() == 2 && call.args[0] == MovieValue(static_cast<double>(number)))
                bands.push_back(call.args[1].number);
        }
        return bands;
    }
    // The last clock shown for a player index.
    double LastScore(unsigned long index) const
    {
        // Stays -1 when no clock was ever shown for the player, which cannot be mistaken for a
        // time.
        double last = -1.0;
        for (const GameGuiTest::Call& call : HudCalls("_root.setScore"))
        {
            // The game's clock is a number; the sequencer writes the players' result texts.
            if (call.args.size() == 2 && call.args[0] == MovieValue(static_cast<double>(index + 1)) &&
                call.args[1].type == GFxValue::VT_Number)
                last = call.args[1].number;
        }
        return last;
    }
    unsigned long Number(unsigned long index) { return m_gameServices.players[index].GetNumber(); }
};

// Follows one slice from depth 0 to its removal. Thirty strokes of 3.0 reach 90, the 31st reaches
// 93, the 32nd jumps by 10 to 103, and the 33rd detaches the slice and resets the depth.
TEST_F(SawingBench, ThirtyThreeQuickStrokesCutASliceAndTakeItOff)
{
    SawingSaw& saw = ReadySaw();
    for (int k = 1; k <= 30; ++k)
    {
        Stroke(saw);
        ASSERT_FLOAT_EQ(3.0f * static_cast<float>(k), saw.GetAdvance()) << "stroke " << k;
    }
    Stroke(saw); // forward from 90
    EXPECT_FLOAT_EQ(93.0f, saw.GetAdvance());
    EXPECT_TRUE(saw.IsWaitingAtEnd());
    EXPECT_EQ(5, Station(0).GetWoodblock().GetRemainingSlices());
    Stroke(saw); // backward from 93: the slice is through
    EXPECT_FLOAT_EQ(103.0f, saw.GetAdvance());
    EXPECT_TRUE(saw.IsWaitingAtStart());
    EXPECT_EQ(5, Station(0).GetWoodblock().GetRemainingSlices()) << "it comes off on the next forward stroke";
    Stroke(saw); // forward from 103
    EXPECT_EQ(4, Station(0).GetWoodblock().GetRemainingSlices());
    // The station takes it off and starts the next slice at depth 0.
    EXPECT_EQ(SawingPlayer::S_REPLACE, Station(0).GetCurrentState());
    EXPECT_FLOAT_EQ(0.0f, saw.GetAdvance());
    EXPECT_EQ(1, Count("sfx_saegenwood_00.fsb"));
    // Of 33 strokes beginning with a forward one, the odd ones go forward (17) and the even ones
    // backward (16). The last stroke, which takes the slice off, sounds and reports its band like
    // the others.
    EXPECT_EQ(17, Count("sfx_saegenforwards_00.fsb"));
    EXPECT_EQ(16, Count("sfx_saegenbackwards_00.fsb"));
    EXPECT_EQ(std::vector<double>(33, 1.0), Messages(Number(0)));
    const std::vector<GameGuiTest::Call> points = HudCalls("_root.setPoints");
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(MovieValue(1.0), points.back().args.back());
    // The next slice is sawn from the start again.
    ASSERT_TRUE(Until([&] { return Station(0).GetCurrentState() == SawingPlayer::S_SAWING; }));
    EXPECT_TRUE(saw.IsWaitingAtStart());
}

// Depths through the test: 3.0 after the quick stroke, still 3.0 after the spoiled one, 4.0 after
// the slow one and 7.0 after the next quick one. The spoiled backward stroke still ends at the
// start, so the following stroke is a forward one.
TEST_F(SawingBench, ASpoiledStrokeCutsNothingAndTheNextRestStartsAtOneSecond)
{
    SawingSaw& saw = ReadySaw();
    Stroke(saw);
    saw.MoveBackward(); // resting at the end: a backward stroke begins
    saw.MoveForward();  // while it moves: spoiled
    EXPECT_TRUE(saw.GetPenalty());
    EXPECT_EQ(-1, saw.GetCurrentAdvanceIntervall());
    Frame();
    EXPECT_FLOAT_EQ(3.0f, saw.GetAdvance());
    EXPECT_TRUE(saw.IsWaitingAtStart());
    // A rest that begins at 1.0 is already on the bound of band 5, so the next stroke cuts 1.0
    // whatever its timing. This is the price of a spoiled stroke beyond the lost cut.
    EXPECT_FLOAT_EQ(1.0f, saw.GetPause());
    // The next stroke, however quick, counts as slow; the one after is quick again.
    Stroke(saw);
    EXPECT_FLOAT_EQ(4.0f, saw.GetAdvance());
    Stroke(saw);
    EXPECT_FLOAT_EQ(7.0f, saw.GetAdvance());
    EXPECT_EQ((std::vector<double>{1.0, 0.0, 5.0, 1.0}), Messages(Number(0)));
    // A stroke in its own direction while moving, or from the wrong end, changes nothing.
    saw.MoveForward();
    saw.MoveForward();
    EXPECT_FALSE(saw.GetPenalty());
    EXPECT_TRUE(saw.IsSawing());
    Frame();
    saw.MoveForward();
    EXPECT_TRUE(saw.IsWaitingAtEnd());
    EXPECT_FALSE(saw.GetPenalty());
}

// A saw built without a game is enough here, since band and advance depend on its pause, its
// penalty and the tunable list.
TEST_F(SawingBench, TheRestBeforeAStrokeGivesItsBandAndAdvance)
{
    SawingSaw saw;
    struct Case
    {
        float pause;
        int band;
    };
    // Bounds 0.0, 0.25, 0.5, 0.75, 1.0: each band starts at its bound.
    for (const Case& c : {Case{-0.01f, 0}, Case{0.0f, 1}, Case{0.2499f, 1}, Case{0.25f, 2}, Case{0.4999f, 2},
                          Case{0.5f, 3}, Case{0.75f, 4}, Case{0.9999f, 4}, Case{1.0f, 5}, Case{30.0f, 5}})
    {
        saw.SetPause(c.pause);
        EXPECT_EQ(c.band, saw.GetCurrentAdvanceIntervall()) << "pause " << c.pause;
    }
    // The pause is still 30.0 from the last case, which alone would give band 5; the penalty takes
    // precedence over it.
    saw.SetPenalty(true);
    EXPECT_EQ(-1, saw.GetCurrentAdvanceIntervall());
    // Indexed by band, so a quick stroke (band 1) cuts most and band 0 nothing. These values are
    // exact in binary, which is why plain equality will do.
    const float advances[] = {0.0f, 3.0f, 2.5f, 2.0f, 1.5f, 1.0f};
    for (int band = 0; band < SawingSaw::NUM_ADVANCES; ++band)
        EXPECT_EQ(advances[band], saw.GetAdvanceOfBand(band));
}

// The animation changes every 18.0 of depth and stays at the sixth from 90 on. For example 71.9 /
// 18 is just under 4 and gives the fourth pair, 72.0 the fifth, and 250.0, far beyond the 103 a
// slice reaches, still the sixth.
TEST_F(SawingBench, TheStrokeAnimationFollowsTheDepth)
{
    typedef Game::CharacterCandidate C;
    struct Case
    {
        float advance;
        unsigned long forward, backward;
    };
    for (const Case& c : {Case{0.0f, C::ANIMATION_SAWING1_FORW, C::ANIMATION_SAWING1_BACW},
                          Case{17.9f, C::ANIMATION_SAWING1_FORW, C::ANIMATION_SAWING1_BACW},
                          Case{18.0f, C::ANIMATION_SAWING2_FORW, C::ANIMATION_SAWING2_BACW},
                          Case{36.0f, C::ANIMATION_SAWING3_FORW, C::ANIMATION_SAWING3_BACW},
                          Case{71.9f, C::ANIMATION_SAWING4_FORW, C::ANIMATION_SAWING4_BACW},
                          Case{72.0f, C::ANIMATION_SAWING5_FORW, C::ANIMATION_SAWING5_BACW},
                          Case{90.0f, C::ANIMATION_SAWING6_FORW, C::ANIMATION_SAWING6_BACW},
                          Case{250.0f, C::ANIMATION_SAWING6_FORW, C::ANIMATION_SAWING6_BACW}})
    {
        EXPECT_EQ(c.forward, SawingSaw::StrokeAnimation(c.advance, true)) << c.advance;
        EXPECT_EQ(c.backward, SawingSaw::StrokeAnimation(c.advance, false)) << c.advance;
    }
}

// One remote script, and whether it has to produce strokes.
struct SawingRemoteCase
{
    const char* name;
    std::string script;
    bool strokes;
};

class SawingRemote : public SawingBench, public ::testing::WithParamInterface<SawingRemoteCase>
{
};

// Remote 1 follows the script while remote 2 gets no input, so station 1 also shows that one
// remote's movement does not reach another player's saw.
TEST_P(SawingRemote, ARemoteHeldStillOrTiltedNeverStrokesAndOneMovedBackAndForthDoes)
{
    const SawingRemoteCase c = GetParam();
    Script(c.script);
    ASSERT_TRUE(Start({{false, false}, Game::CM_MULTIPLE_CONTROLS}));
    for (int f = 0; f < 400; ++f)
        Frame();
    const float advance = Station(0).GetSaw().GetAdvance();
    if (c.strokes)
    {
        EXPECT_GT(Count("sfx_saegenforwards_00.fsb"), 5);
        EXPECT_GT(Count("sfx_saegenbackwards_00.fsb"), 5);
        // At 3.0 for a quick stroke, 15.0 stands for five of them.
        EXPECT_GT(advance, 15.0f);
        // The first stroke counts the rest since the saw was placed; every later one is quick.
        const std::vector<double> bands = Messages(Number(0));
        ASSERT_GT(bands.size(), 5u);
        // Starts at the second entry because the rest before the first stroke depends on when the
        // saw was placed. The message adds 1 to count strokes from one.
        for (size_t k = 1; k < bands.size(); ++k)
            EXPECT_EQ(1.0, bands[k]) << "stroke " << k + 1 << " of the square wave";
    }
    else
    {
        EXPECT_EQ(0, Count("sfx_saegenforwards_00.fsb") + Count("sfx_saegenbackwards_00.fsb"));
        EXPECT_EQ(0.0f, advance);
    }
    EXPECT_EQ(0.0f, Station(1).GetSaw().GetAdvance()) << "remote 2 never moved";
}

// A constant tilt of 0.6 either way has no change of direction and must not count as a stroke. The
// names end up in the test names, so gtest needs them unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, SawingRemote,
    ::testing::Values(SawingRemoteCase{"Still", "1 remote 1 accel 0 0 0\n", false},
                      SawingRemoteCase{"Tilted", "1 remote 1 accel 0.6 0 0\n", false},
                      SawingRemoteCase{"TiltedBack", "1 remote 1 accel -0.6 0 0\n", false},
                      SawingRemoteCase{"BackAndForth", SawingStroker(1, 1, 400), true}),
    [](const ::testing::TestParamInfo<SawingRemoteCase>& info) { return std::string(info.param.name); });

// With the pair 1.0, 0.0 the computers aim for band 1 on each stroke, which keeps the game short.
TEST_F(SawingBench, TheResultIsTheTimeTheLastSliceCameOffAndTheClockStopsThere)
{
    SawingText quick(SawingPlayer::m_aiDescisionProbText, "1.0, 0.0");
    ASSERT_TRUE(Start({{true, true}}, Game::PM_SINGLEPLAYER));
    ASSERT_TRUE(Game().IsSimultaneous());
    // -1 means the last slice is still on. The test for it below keeps the time of the first frame
    // without slices, even though the condition goes on being evaluated until the game is
    // finished.
    float lastSliceAt[2] = {-1.0f, -1.0f};
    ASSERT_TRUE(Until([&] {
        for (unsigned long i = 0; i < 2; ++i)
        {
            if (lastSliceAt[i] < 0.0f && Station(i).GetWoodblock().GetRemainingSlices() == 0)
                lastSliceAt[i] = Game().GetCurrentTime();
        }
        return Game().IsFinished();
    }));
    for (unsigned long i = 0; i < 2; ++i)
    {
        ASSERT_GT(lastSliceAt[i], 0.0f);
        EXPECT_FLOAT_EQ(lastSliceAt[i], Station(i).GetResult());
        EXPECT_FLOAT_EQ(lastSliceAt[i], static_cast<float>(LastScore(i))) << "the clock stops with the last slice";
        EXPECT_TRUE(Station(i).IsTryOver());
    }
    EXPECT_LT(lastSliceAt[0], Game().GetCurrentTime()) << "the try waits for the last slice's fall";
}

// Checks the choice of the winner on bare arrays first, then the ranking keys on a real game whose
// results are set by hand, without a frame being run.
TEST_F(SawingBench, TheShortestTimeWinsTiesGoToTheLowerIndexAndPlayersWithoutATimeRankLast)
{
    struct Case
    {
        std::vector<float> results;
        unsigned long winner;
    };
    // A result of 0.0 means no time, not the shortest one: in {0.0, 25.0, 25.0} player 0 is passed
    // over and the tie goes to player 1. When no player has a time there is no winner.
    const Case cases[] = {{{30.0f, 20.0f}, 1},       {{20.0f, 20.0f}, 0},
                          {{0.0f, 25.0f, 25.0f}, 1}, {{0.0f, 0.0f}, Game::MiniGame::NO_PLAYER},
                          {{99990.0f, 40.0f}, 1},    {{12.0f, 0.0f, 0.0f, 11.0f}, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(c.winner, Sawing::BestOf(c.results.data(), static_cast<unsigned long>(c.results.size())));

    ASSERT_TRUE(Start({{true, true, true}}));
    Station(0).SetResult(0.0f);
    Station(1).SetResult(42.5f);
    Station(2).SetResult(40.0f);
    Game().UpdateRanking();
    std::map<unsigned long, float> keys;
    // Turns the (key, player) entries round so that each key can be looked up by player. The key
    // is the negated time, which puts the best player at the back: -40.0 is above -42.5. A result
    // of 0.0 needs NO_TIME_KEY, as its negation would rank above every real time.
    for (const auto& entry : Game().GetRankings())
        keys[entry.second] = entry.first;
    EXPECT_EQ((std::map<unsigned long, float>{{0, Sawing::NO_TIME_KEY}, {1, -42.5f}, {2, -40.0f}}), keys);
    EXPECT_EQ(2u, Game().GetRankings().rbegin()->second);
}

// The first probability leads to band 1, the second to a spoiled (0) or slow (5) stroke, and what
// is left to bands 1 to 3. They are not shares of a single draw: with 0.5 and 0.5, bands 2 and 3
// still come up. Band 4 is not drawn in these cases.
TEST_F(SawingBench, TheComputersTargetBandsFollowItsTwoProbabilities)
{
    struct Case
    {
        float probabilities[2];
        std::set<int> bands;
    };
    const Case cases[] = {{{1.0f, 0.0f}, {1}}, {{0.0f, 1.0f}, {0, 5}}, {{0.0f, 0.0f}, {1, 2, 3}},
                          {{0.5f, 0.5f}, {0, 1, 2, 3, 5}}};
    for (const Case& c : cases)
    {
        // Seeding again for each case gives the same 3000 draws on every run and makes a case
        // independent of those before it.
        OSSrand(7);
        std::map<int, int> drawn;
        for (int i = 0; i < 3000; ++i)
            ++drawn[SawingPlayer::DrawTargetBand(c.probabilities)];
        std::set<int> bands;
        for (const auto& entry : drawn)
            bands.insert(entry.first);
        EXPECT_EQ(c.bands, bands) << c.probabilities[0] << ", " << c.probabilities[1];
        if (c.probabilities[1] == 1.0f)
        {
            // Spoiled or slow, half of the time each.
            EXPECT_NEAR(1500, drawn[0], 150);
            EXPECT_NEAR(1500, drawn[5], 150);
        }
    }
}

// Sets no tunable on purpose, so it checks the built-in defaults, which behave like the pair 0.0,
// 1.0 above. The 1800 frames are 30 seconds.
TEST_F(SawingBench, OnItsDefaultsTheComputerOnlySpoilsOrCrawlsAndStillCuts)
{
    ASSERT_TRUE(Start({{true, true}}, Game::PM_SINGLEPLAYER));
    for (int f = 0; f < 1800; ++f)
        Frame();
    const std::vector<double> bands = Messages(Number(0));
    ASSERT_GT(bands.size(), 10u);
    for (double band : bands)
        EXPECT_TRUE(band == 0.0 || band == 5.0) << band;
    EXPECT_NE(bands.end(), std::find(bands.begin(), bands.end(), 0.0));
    EXPECT_NE(bands.end(), std::find(bands.begin(), bands.end(), 5.0));
    // A slow stroke cuts 1.0 and a spoiled one nothing, so a depth above 5.0 takes at least six
    // slow strokes.
    EXPECT_GT(Station(0).GetSaw().GetAdvance(), 5.0f);
}

struct SawingListCase
{
    const char* name;
    const char* text;
    std::vector<float> advances; // the six the saw holds
    // Reports raised by one saw reading the text: one for a list with too many numbers, however
    // many are left over.
    size_t reports;
};

class SawingLists : public SawingBench, public ::testing::WithParamInterface<SawingListCase>
{
};

TEST_P(SawingLists, ListsFillAtMostTheirArraysFromAtMostSixtyThreeCharactersAndReportTheRest)
{
    const SawingListCase c = GetParam();
    SawingText text(SawingSaw::m_advanceText, c.text);
    // Has to stand before the saw, because the list is read, and a surplus reported, in the saw's
    // constructor.
    Sys::DebugControl::ScopedAssertionRecorder reports;
    SawingSaw saw;
    for (int band = 0; band < SawingSaw::NUM_ADVANCES; ++band)
        EXPECT_EQ(c.advances[static_cast<size_t>(band)], saw.GetAdvanceOfBand(band)) << "band " << band;
    ASSERT_EQ(c.reports, reports.Count());
    if (c.reports)
    {
        EXPECT_NE(std::string::npos, reports.Reports()[0].message.find("GAME_SAWING_ADVANCE"));
    }
    // The same for the computer's pair.
    SawingText pair(SawingPlayer::m_aiDescisionProbText, "0.25, 0.5, 0.75, 1.0");
    // Four numbers for an array of two: the first two are kept and the surplus adds one report.
    SawingPlayer station(nullptr, nullptr);
    EXPECT_EQ(0.25f, station.GetAIDescisionProb()[0]);
    EXPECT_EQ(0.5f, station.GetAIDescisionProb()[1]);
    // The station's own saw reads the advances again.
    EXPECT_EQ(2 * c.reports + 1, reports.Count());
}

// An entry that is no finite number becomes 0 but keeps its place, so in NotNumbers the 2 lands in
// band 3. Missing entries are 0 as well. In FarTooLong the first 63 characters still hold the
// numbers 1 to 18, more than six, hence its one report.
INSTANTIATE_TEST_SUITE_P(
    Cases, SawingLists,
    ::testing::Values(
        SawingListCase{"Defaults", "0.0, 3.0, 2.5, 2.0, 1.5, 1.0", {0.0f, 3.0f, 2.5f, 2.0f, 1.5f, 1.0f}, 0},
        SawingListCase{"OverFull", "0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11", {0, 1, 2, 3, 4, 5}, 1},
        SawingListCase{"Short", "0.5, 4", {0.5f, 4.0f, 0, 0, 0, 0}, 0},
        SawingListCase{"NotNumbers", "x, nan, inf, 2", {0, 0, 0, 2, 0, 0}, 0},
        // Past the 63rd character the text is cut: the 9 stands at 70.
        SawingListCase{"OverLong",
                       "1,                                                             2, 9",
                       {1, 0, 0, 0, 0, 0},
                       0},
        SawingListCase{"FarTooLong",
                       "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, "
                       "26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40",
                       {1, 2, 3, 4, 5, 6},
                       1}),
    [](const ::testing::TestParamInfo<SawingListCase>& info) { return std::string(info.param.name); });

TEST_F(SawingBench, TwoComputersSawToAWinner)
{
    SawingText quickish(SawingPlayer::m_aiDescisionProbText, "0.6, 0.05");
    ASSERT_TRUE(Start({{true, true}, Game::CM_SINGLE_CONTROL, Game::D_NORMAL, 3}, Game::PM_SINGLEPLAYER));
    ASSERT_TRUE(RunToEnd(40000));
    const unsigned long winner = Game().GetGameWinner();
    // Checked before `1 - winner`, which would wrap round for NO_PLAYER or any index above 1.
    ASSERT_LT(winner, 2u);
    EXPECT_LE(Station(winner).GetResult(), Station(1 - winner).GetResult());
    EXPECT_EQ(winner, Game().GetRoundWinner(0));
    // Two players with five slices each.
    EXPECT_EQ(10, Count("sfx_saegenwood_00.fsb"));
    EXPECT_FALSE(Game().IsSuddenDeath());
}

// The pair 0.0, 0.0 lets the computer draw bands 1 to 3, while the square wave keeps the human in
// band 1. Five slices of 33 strokes at 7 frames are 1155 frames of sawing, so a script of 12000
// frames lasts well beyond the game.
TEST_F(SawingBench, OneHumanAgainstTheComputerSawAtOnceOnOneRemote)
{
    SawingText slow(SawingPlayer::m_aiDescisionProbText, "0.0, 0.0");
    Script(SawingStroker(1, 1, 12000));
    ASSERT_TRUE(Start({{false, true}}, Game::PM_SINGLEPLAYER));
    ASSERT_TRUE(Game().IsSimultaneous());
    // Both depths have to be above zero on the same frame; with players taking turns, the second
    // would still be at 0.
    ASSERT_TRUE(Until([&] { return Station(0).GetSaw().GetAdvance() > 0.0f && Station(1).GetSaw().GetAdvance() > 0.0f; },
                      300))
        << "both stations saw at once";
    ASSERT_TRUE(RunToEnd(20000));
    EXPECT_EQ(0u, Game().GetGameWinner()) << "quick strokes beat the computer's longer rests";
    EXPECT_LT(Station(0).GetResult(), Station(1).GetResult());
}

// A human whose saw cuts no deeper holds up no show: thirty seconds after the station is ready
// (or after the last cut, spoiled strokes cut nothing) the log is given up, the game ends when the
// computer is through, and the human ranks last.
TEST_F(SawingBench, AHumanWhoseSawRestsThirtySecondsGivesUpTheLogAndTheComputerWins)
{
    SawingText quickish(SawingPlayer::m_aiDescisionProbText, "0.6, 0.05");
    Script("1 remote 1 accel 0 0 0\n");
    ASSERT_TRUE(Start({{false, true}}, Game::PM_SINGLEPLAYER));
    ASSERT_TRUE(Until([&] { return Station(0).GetCurrentState() == SawingPlayer::S_SAWING; }));
    // The thirty seconds run from the frame the station is ready to saw, not from the start of the
    // game, so that frame is the base of the comparison below.
    const int ready = m_frames;
    ASSERT_TRUE(Until([&] { return Station(0).HasGivenUp(); }, 3000));
    EXPECT_NEAR(ready + SawingPlayer::HUMAN_IDLE_LIMIT * 60, m_frames, 3);
    ASSERT_TRUE(RunToEnd(40000));
    // Giving up leaves NO_RESULT, a value above any real time, so comparing for the shortest time
    // puts the human behind the computer.
    EXPECT_EQ(SawingPlayer::NO_RESULT, Station(0).GetResult());
    EXPECT_LT(Station(1).GetResult(), SawingPlayer::NO_RESULT);
    EXPECT_EQ(1u, Game().GetGameWinner());
}

// A log given up is no time: the quitter never leads, ranks last, and wins nothing on it.
TEST_F(SawingBench, HumansSharingARemoteTheOneWhoGivesUpNeverLeadsAndTheOneWhoSawsWins)
{
    // Nobody strokes until the first turn's log has been given up.
    const int strokesFrom = 2400;
    Script(SawingStroker(1, strokesFrom, 12000));
    ASSERT_TRUE(Start({{false, false}}));
    ASSERT_FALSE(Game().IsSimultaneous());
    // The order of turns is not assumed: whoever is first becomes the quitter. The check of the
    // index protects the subtraction below from wrapping round.
    const unsigned long quitter = Game().GetCurrentPlayer();
    ASSERT_LT(quitter, 2u);
    const unsigned long sawyer = 1 - quitter;
    ASSERT_TRUE(Until([&] { return Station(quitter).HasGivenUp(); }, strokesFrom));
    ASSERT_TRUE(Until([&] { return Game().GetCurrentPlayer() == sawyer; }, strokesFrom));
    EXPECT_EQ(Game::MiniGame::NO_PLAYER, Game().GetGameWinner()) << "the quitter is no leader";
    ASSERT_TRUE(RunToEnd(20000));
    EXPECT_LT(Station(sawyer).GetResult(), SawingPlayer::NO_RESULT);
    EXPECT_EQ(sawyer, Game().GetGameWinner());
    // Makes sure that there is an entry before GetRoundWinner(0) reads it.
    ASSERT_EQ(1u, Game().GetNumRoundWinner());
    EXPECT_EQ(sawyer, Game().GetRoundWinner(0));
    Game().UpdateRanking();
    // The ranking has its best player at the back and its worst at the front.
    EXPECT_EQ(sawyer, Game().GetRankings().rbegin()->second);
    EXPECT_EQ(quitter, Game().GetRankings().begin()->second);
}

// Both logs rest at the same time, so about 1800 frames after the stations are ready both are
// given up; 6000 leaves room for the lead-in and the ending. Equal results of NO_RESULT must not
// be taken for a tie that the lower index wins.
TEST_F(SawingBench, WhenEveryHumanGivesUpNobodyWins)
{
    Script("1 remote 1 accel 0 0 0\n1 remote 2 accel 0 0 0\n");
    ASSERT_TRUE(Start({{false, false}, Game::CM_MULTIPLE_CONTROLS}));
    ASSERT_TRUE(Game().IsSimultaneous());
    ASSERT_TRUE(RunToEnd(6000));
    EXPECT_TRUE(Station(0).HasGivenUp());
    EXPECT_TRUE(Station(1).HasGivenUp());
    EXPECT_EQ(Game::MiniGame::NO_PLAYER, Game().GetGameWinner());
    EXPECT_EQ(0u, Game().GetNumRoundWinner());
}

// Both remotes get the same wave on the same frames, so the times must match exactly, without a
// tolerance. The comparison with NO_RESULT rules out that the two are equal because both gave up.
TEST_F(SawingBench, TwoHumansWithARemoteEachSawingAlikeTieToTheLowerIndex)
{
    Script(MergeScripts({SawingStroker(1, 1, 12000), SawingStroker(2, 1, 12000)}));
    ASSERT_TRUE(Start({{false, false}, Game::CM_MULTIPLE_CONTROLS}));
    ASSERT_TRUE(RunToEnd(20000));
    EXPECT_EQ(Station(0).GetResult(), Station(1).GetResult());
    EXPECT_LT(Station(0).GetResult(), SawingPlayer::NO_RESULT);
    EXPECT_EQ(0u, Game().GetGameWinner());
    EXPECT_EQ(0u, Game().GetRoundWinner(0));
}

TEST_F(SawingBench, ThreeHumansSharingARemoteSawOneTurnEach)
{
    // One wave drives whichever player has the turn, so it has to last for three logs one after
    // the other.
    Script(SawingStroker(1, 1, 30000));
    ASSERT_TRUE(Start({{false, false, false}}));
    ASSERT_FALSE(Game().IsSimultaneous());
    std::vector<unsigned long> order;
    std::vector<int> winEffects;
    ASSERT_TRUE(Until([&] {
        const unsigned long current = Game().GetCurrentPlayer();
        for (unsigned long i = 0; i < 3; ++i)
        {
            if (i != current)
            {
                // A player who is not on turn has either not begun, with the depth still 0, or is
                // finished with the log.
                EXPECT_TRUE(Station(i).GetSaw().GetAdvance() == 0.0f || Station(i).IsTryOver())
                    << "only the current player saws";
            }
        }
        // Adds an entry when the turn passes to another player, not on every frame, which also
        // makes the extra evaluation by Until harmless.
        if (order.empty() || order.back() != current)
            order.push_back(current);
        return Game().IsFinished();
    }, 40000));
    // Exactly three different values, so each player had the turn at some point and NO_PLAYER was
    // never the current one.
    EXPECT_EQ(3u, std::set<unsigned long>(order.begin(), order.end()).size());
    for (unsigned long i = 0; i < 3; ++i)
    {
        EXPECT_GT(Station(i).GetResult(), 0.0f);
        EXPECT_LT(Station(i).GetResult(), SawingPlayer::NO_RESULT);
    }
    const unsigned long winner = Game().GetGameWinner();
    ASSERT_LT(winner, 3u);
    for (unsigned long i = 0; i < 3; ++i)
        EXPECT_LE(Station(winner).GetResult(), Station(i).GetResult());
}
} // namespace
