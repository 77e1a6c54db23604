// The reaction wall on the skill-game bench: the turn of 50 single lamps and the whole wall, the
// lamps' order and respawn, the clock from the best time, the results with their ties and time
// outs, the computer's reaction times and snake order, picking by the pointer's ray, and whole
// games to a winner between computers and with scripted humans.
#include "Game_Reaction.h"
#include "Game_SkillGameBench.h"

#include "Base_CameraBehaviorNode.h"

#include "os/os.h"

#include "OgreCamera.h"
#include "OgreEntity.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <set>

namespace
{
using namespace GameSkillGameBench;
using Game::Reaction;

constexpr Game::Options::MiniGames REACTION = Game::Options::MINIGAME_REACTION;
constexpr unsigned long NONE = Game::MiniGame::NO_PLAYER;
constexpr float FRAME = 1.0f / 60.0f;

class ReactionBench : public SkillGameBench
{
protected:
    void SetUp() override
    {
        SkillGameBench::SetUp();
        // The lamps' bursts, before the game's folder with their template is registered.
        RequireParticles();
    }
    Reaction& Game() { return *static_cast<Reaction*>(m_game.get()); }
    bool Start(const BenchSetup& setup)
    {
        if (!Create(REACTION, setup))
            return false;
        return dynamic_cast<Reaction*>(m_game.get()) != nullptr;
    }
    bool Until(const std::function<bool()>& condition, int limit = 20000)
    {
        for (int i = 0; i < limit && !condition(); ++i)
            Frame();
        return condition();
    }
    int Count(const std::string& sound) const
    {
        return static_cast<int>(std::count(m_sounds.begin(), m_sounds.end(), sound));
    }
    int LitLamps()
    {
        int lit = 0;
        for (unsigned long i = 0; i < Reaction::NUM_FIELDS; ++i)
            lit += Game().GetClickArea(i).m_pEntity->isVisible() ? 1 : 0;
        return lit;
    }
    // Where a lamp's centre lies in the viewport (0..1 each) as the core camera sees it now.
    Ogre::Vector2 OnScreen(unsigned long field)
    {
        Ogre::SceneManager* scene = m_gameServices.GetSceneManager();
        scene->getRootSceneNode()->_update(true, false);
        const Ogre::Camera* camera = m_camera->GetOgreCamera();
        const Ogre::Vector3 world =
            Game().GetClickArea(field).m_pEntity->getParentSceneNode()->_getDerivedPosition();
        const Ogre::Vector3 ndc = camera->getProjectionMatrix() * (camera->getViewMatrix() * world);
        return Ogre::Vector2(0.5f * (ndc.x + 1.0f), 0.5f * (1.0f - ndc.y));
    }
    // Puts the core camera at the game's view, straight at the wall.
    void LookAtWall()
    {
        m_view.SetNode(m_gameServices.GetSceneManager()->getSceneNode("minigame_cam_02"));
        m_camera->Start(m_view, 0.0f);
        m_camera->Update(0.0f);
    }
    Base::CameraBehaviorNode m_view;
    // Two computers with quick reactions: a turn of 86 hits takes well under half a minute.
    ScopedTunable<float> m_quickMin{Reaction::m_aiMinTime, 0.05f};
    ScopedTunable<float> m_quickMax{Reaction::m_aiMaxTime, 0.1f};
};

TEST_F(ReactionBench, TwoComputersPlayToTheFasterWithEightySixHitsATurn)
{
    ASSERT_TRUE(Start({{true, true}}));
    ASSERT_TRUE(RunToEnd(20000));
    EXPECT_EQ(2 * 86, Count("sfx_reaktionhit_00.fsb"));
    // The whole wall lights once a turn, with its sound and the voice-over's signal.
    EXPECT_EQ(2, Count("sfx_reaktionlight_01.fsb"));
    EXPECT_EQ(2, m_signals[Reaction::SIGNAL_WALL]);
    const unsigned long winner = Game().GetGameWinner();
    ASSERT_LT(winner, 2u);
    EXPECT_EQ(winner, Game().GetBestPlayer());
    EXPECT_LT(Game().GetPlayerTime(winner), Game().GetPlayerTime(1 - winner));
    EXPECT_FLOAT_EQ(Game().GetPlayerTime(winner), Game().GetBestTime());
    // Each player's score is his time in whole seconds; the ranking puts the best player on top.
    Game().UpdateRanking();
    ASSERT_EQ(2u, Game().GetRankings().size());
    EXPECT_EQ(winner, Game().GetRankings().rbegin()->second);
    EXPECT_EQ(1.0f, Game().GetRankings().rbegin()->first);
    EXPECT_EQ(0.0f, Game().GetRankings().begin()->first);
    EXPECT_FALSE(Game().IsSuddenDeath());
}

TEST_F(ReactionBench, ASequenceLampNeverLightsTwiceInARowAndLightsAgainAfterTheRespawnTime)
{
    ASSERT_TRUE(Start({{true}}));
    ASSERT_TRUE(Until([&] { return Game().GetCurrentState() == Reaction::S_COUNTDOWN; }));
    std::vector<unsigned long> fields{Game().GetCurrentClickArea()};
    // Frames from a hit until the next lamp lights (the first lamp may be hit as it lights).
    std::vector<int> darkFrames;
    int dark = -1;
    while (Game().GetCurrentState() == Reaction::S_COUNTDOWN && m_frames < 20000)
    {
        const unsigned long hits = Game().GetSequenceIndex();
        Frame();
        const unsigned long field = Game().GetCurrentClickArea();
        if (Game().GetSequenceIndex() != hits && Game().GetCurrentState() == Reaction::S_COUNTDOWN)
        {
            EXPECT_EQ(0, LitLamps()) << "a hit lamp goes out and the next waits";
            fields.push_back(field);
            dark = 0;
        }
        else if (Game().GetCurrentState() == Reaction::S_COUNTDOWN)
        {
            if (dark >= 0 && Game().GetClickArea(field).m_pEntity->isVisible())
            {
                darkFrames.push_back(dark + 1);
                dark = -1;
            }
            else if (dark >= 0)
                ++dark;
        }
    }
    ASSERT_EQ(50u, fields.size());
    for (size_t i = 1; i < fields.size(); ++i)
        EXPECT_NE(fields[i - 1], fields[i]) << "hit " << i;
    EXPECT_GT(std::set<unsigned long>(fields.begin(), fields.end()).size(), 20u);
    // 0.2 s at 60 frames a second: the lamp lights in the 12th or 13th frame after the hit.
    ASSERT_EQ(49u, darkFrames.size());
    for (int frames : darkFrames)
    {
        EXPECT_GE(frames, 12);
        EXPECT_LE(frames, 13);
    }
}

TEST_F(ReactionBench, TheClockStartsFromTheBestTimeAndAPlayerWhoseTimeRunsOutGetsNoResult)
{
    ScopedTunable<float> shortClock(Reaction::m_defaultBestTime, 30.0f);
    for (unsigned int seed : {1u, 2u, 3u})
    {
        SCOPED_TRACE(seed);
        BenchSetup setup;
        setup.cpu = {false, true};
        setup.seed = seed;
        ASSERT_TRUE(Start(setup));
        std::vector<float> clocks; // the time left in the first frame of each turn's sequence
        std::vector<unsigned long> order;
        unsigned int last = Reaction::S_INIT;
        for (int i = 0; i < 20000 && !m_game->IsFinished(); ++i)
        {
            Frame();
            if (Game().GetCurrentState() == Reaction::S_COUNTDOWN && last != Reaction::S_COUNTDOWN)
            {
                clocks.push_back(Game().GetTimer());
                order.push_back(Game().GetCurrentPlayer());
            }
            last = Game().GetCurrentState();
        }
        ASSERT_TRUE(m_game->IsFinished());
        ASSERT_EQ(2u, clocks.size());
        // The first turn runs from the default; the second from the best time so far.
        EXPECT_FLOAT_EQ(30.0f, clocks[0]);
        EXPECT_FLOAT_EQ(order[0] == 1 ? Game().GetPlayerTime(1) : 30.0f, clocks[1]);
        EXPECT_EQ(1u, Game().GetGameWinner());
        EXPECT_STREQ("---", m_gameServices.players[0].GetResult());
        EXPECT_EQ(Game::ReactionGui::FormatTime(Game().GetPlayerTime(1), false),
                  m_gameServices.players[1].GetResult());
        Destroy();
    }
}

struct ResultCase
{
    const char* name;
    float times[3];     // the players' times before the result, the current player's included
    unsigned long current;
    float timeLeft;
    unsigned long best; // the best player after it
    float bestTime;
    const char* result; // the current player's result text
    unsigned long score;
    unsigned long roundWinner; // a finisher who was best at his turn in the loop stays round winner
};

class ReactionResults : public ReactionBench, public ::testing::WithParamInterface<ResultCase>
{
};

TEST_P(ReactionResults, TheTurnsResultGivesTheBestPlayerTheResultTextAndTheScore)
{
    const ResultCase c = GetParam();
    ASSERT_TRUE(Start({{true, true, true}}));
    for (unsigned long i = 0; i < 3; ++i)
        Game().SetPlayerTime(i, c.times[i]);
    Game().SetCurrentPlayer(static_cast<unsigned int>(c.current));
    Game().Result(c.timeLeft);
    EXPECT_EQ(c.best, Game().GetBestPlayer());
    EXPECT_EQ(c.best, static_cast<unsigned long>(Game().GetGameWinner()));
    EXPECT_FLOAT_EQ(c.bestTime, Game().GetBestTime());
    EXPECT_STREQ(c.result, m_gameServices.players[c.current].GetResult());
    EXPECT_EQ(c.score, m_gameServices.players[c.current].GetCurrentScore());
    EXPECT_EQ(c.roundWinner, Game().GetRoundWinner(0));
}

const float EPS = FLT_EPSILON;

INSTANTIATE_TEST_SUITE_P(
    Cases, ReactionResults,
    ::testing::Values(
        ResultCase{"FirstFinisher", {42.5f, 0, 0}, 0, 10.0f, 0, 42.5f, "00:42:50", 42, 0},
        ResultCase{"FasterSecond", {42.5f, 41.25f, 0}, 1, 1.0f, 1, 41.25f, "00:41:25", 41, 1},
        ResultCase{"SlowerSecondKeepsTheFirst", {42.5f, 0, 61.5f}, 2, 1.0f, 0, 42.5f, "01:01:50", 61, 0},
        ResultCase{"TieLeavesNoBestPlayer", {2.0f, 2.0f, 0}, 1, 1.0f, NONE, 2.0f, "00:02:00", 2, 0},
        ResultCase{"TieWithinEpsilon", {1.0f, 1.0f + EPS, 0}, 1, 1.0f, NONE, 1.0f, "00:01:00", 1, 0},
        ResultCase{"TimeRanOut", {0, 0, 180.01f}, 2, -0.01f, NONE, 180.0f, "---", Reaction::TIMED_OUT_SCORE, NONE}),
    [](const ::testing::TestParamInfo<ResultCase>& info) { return info.param.name; });

TEST_F(ReactionBench, ATieAfterTheRoundAddsASuddenDeathRoundWithTheClockFromTheDefault)
{
    // The switch to start in sudden death gives every player the same time at the first result:
    // a tie, and the second player's clock starts at that time, too short for him to finish.
    ScopedTunable<bool> shortcut(Game::MiniGame::m_beginSuddenDeath, true);
    ASSERT_TRUE(Start({{true, true}}));
    ASSERT_TRUE(Until([&] { return Game().IsSuddenDeath(); }));
    EXPECT_EQ(NONE, Game().GetBestPlayer());
    EXPECT_EQ(NONE, static_cast<unsigned long>(Game().GetGameWinner()));
    EXPECT_FLOAT_EQ(Reaction::DefaultBestTime(), Game().GetBestTime());
    // No time of the tied round stands against the new round's.
    EXPECT_EQ(0.0f, Game().GetPlayerTime(0));
    EXPECT_EQ(0.0f, Game().GetPlayerTime(1));
    ASSERT_TRUE(RunToEnd(20000));
    // The sudden-death round is played out to a winner: two more whole turns.
    EXPECT_GE(Count("sfx_reaktionhit_00.fsb"), 3 * 86);
    EXPECT_LT(Game().GetGameWinner(), 2u);
}

struct CpuTimeCase
{
    const char* name;
    float min, max;
    float low, high; // the drawn times reach from low to high
    float tolerance;  // of 2000 draws
};

class ReactionCpuTimes : public ::testing::TestWithParam<CpuTimeCase>
{
};

TEST_P(ReactionCpuTimes, TheComputersReactionTimeIsDrawnInWholeMillisecondsWithinItsRange)
{
    const CpuTimeCase c = GetParam();
    ScopedTunable<float> min(Reaction::m_aiMinTime, c.min);
    ScopedTunable<float> max(Reaction::m_aiMaxTime, c.max);
    OSSrand(7);
    float lowest = FLT_MAX, highest = -FLT_MAX;
    for (int i = 0; i < 2000; ++i)
    {
        const float t = Reaction::GetNextCpuReactionTime();
        ASSERT_TRUE(std::isfinite(t));
        lowest = std::min(lowest, t);
        highest = std::max(highest, t);
        const float ms = 1000.0f * (t - c.min);
        EXPECT_NEAR(std::round(ms), ms, 0.05f);
    }
    EXPECT_GE(lowest, c.low);
    EXPECT_LE(highest, c.high + 1e-5f);
    EXPECT_NEAR(c.low, lowest, c.tolerance);
    EXPECT_NEAR(c.high, highest, c.tolerance);
}

// A range below a millisecond (or none, or reversed) leaves nothing to draw: the minimum.
INSTANTIATE_TEST_SUITE_P(Cases, ReactionCpuTimes,
                         ::testing::Values(CpuTimeCase{"Defaults", 0.5f, 1.5f, 0.5f, 1.499f, 2e-3f},
                                           CpuTimeCase{"Equal", 1.0f, 1.0f, 1.0f, 1.0f, 0.0f},
                                           CpuTimeCase{"BelowAMillisecond", 1.0f, 1.0005f, 1.0f, 1.0f, 0.0f},
                                           CpuTimeCase{"Reversed", 2.0f, 1.0f, 2.0f, 2.0f, 0.0f},
                                           CpuTimeCase{"HugeRange", 0.0f, 1e30f, 0.0f, 32.767f, 0.2f}),
                         [](const ::testing::TestParamInfo<CpuTimeCase>& info) { return info.param.name; });

TEST(ReactionSnake, TheComputerScansTheWallDownAndUpInColumnPairs)
{
    const auto order = Reaction::SnakeOrder();
    const std::vector<unsigned long> start(order.begin(), order.begin() + 14);
    EXPECT_EQ((std::vector<unsigned long>{0, 1, 6, 7, 12, 13, 18, 19, 24, 25, 30, 31, 32, 33}), start);
    EXPECT_EQ(26u, order[14]);
    EXPECT_EQ(4u, order[24]);
    EXPECT_EQ(35u, order[35]);
    EXPECT_EQ(36u, std::set<unsigned long>(order.begin(), order.end()).size());
}

TEST_F(ReactionBench, TheComputerClearsTheFirstLitFieldOfItsSnakeThatItDoesNotMiss)
{
    ASSERT_TRUE(Start({{true}}));
    const auto order = Reaction::SnakeOrder();
    for (unsigned long i = 0; i < Reaction::NUM_FIELDS; ++i)
        Game().GetClickArea(i).m_pEntity->setVisible(i % 5 != 0);
    for (unsigned int seed = 1; seed < 40; ++seed)
    {
        // The same draws as the computer's: the first lit field whose draw is not a miss.
        OSSrand(seed);
        unsigned long expected = NONE;
        for (unsigned long field : order)
        {
            if (Game().GetClickArea(field).m_pEntity->isVisible() && OSRand() % 4 > 0)
            {
                expected = field;
                break;
            }
        }
        OSSrand(seed);
        const int before = LitLamps();
        ASSERT_EQ(expected != NONE, Game().CpuClearWall());
        if (expected == NONE)
            break;
        EXPECT_FALSE(Game().GetClickArea(expected).m_pEntity->isVisible());
        EXPECT_EQ(before - 1, LitLamps());
    }
}

TEST_F(ReactionBench, ThePointersRayHitsALitLampAndMissesAnUnlitOneOrTheSpaceBesideTheWall)
{
    ASSERT_TRUE(Start({{false}}));
    LookAtWall();
    Game().GetClickArea(14).m_pEntity->setVisible(true);
    const Ogre::Vector2 lit = OnScreen(14);
    const Ogre::Vector2 unlit = OnScreen(21);
    ASSERT_GT(lit.x, 0.0f);
    ASSERT_LT(lit.x, 1.0f);

    m_sounds.clear();
    const unsigned long hits = Game().GetSequenceIndex();
    EXPECT_FALSE(Game().ShootAt(unlit.x, unlit.y));
    EXPECT_FALSE(Game().ShootAt(0.02f, 0.02f));
    ObserveSounds();
    EXPECT_EQ(2, Count("sfx_reaktionmiss_00.fsb"));
    EXPECT_EQ(hits, Game().GetSequenceIndex());
    EXPECT_TRUE(Game().GetClickArea(14).m_pEntity->isVisible());
    EXPECT_TRUE(m_gameServices.GetSceneManager()->getEntity("reaktion_wand")->isVisible());

    EXPECT_TRUE(Game().ShootAt(lit.x, lit.y));
    ObserveSounds();
    EXPECT_EQ(1, Count("sfx_reaktionhit_00.fsb"));
    EXPECT_EQ(hits + 1, Game().GetSequenceIndex());
    EXPECT_FALSE(Game().GetClickArea(14).m_pEntity->isVisible());
    EXPECT_EQ(1, Game().GetClickArea(14).m_particleActive);
}

TEST_F(ReactionBench, AFieldsBurstEmitsForHalfASecond)
{
    ASSERT_TRUE(Start({{true}}));
    Reaction::ClickArea& area = Game().GetClickArea(3);
    area.StartParticle();
    EXPECT_EQ(1, area.m_particleActive);
    for (int i = 0; i < 29; ++i)
        area.Update(FRAME);
    EXPECT_EQ(1, area.m_particleActive) << "still a frame before 0.5 s";
    area.Update(FRAME);
    area.Update(FRAME);
    EXPECT_EQ(0, area.m_particleActive);
    EXPECT_EQ(0.0f, area.m_particleTimer);
}

struct ConfigCase
{
    const char* name;
    std::vector<bool> cpu;
    Game::ControlMode control;
};

class ReactionConfigurations : public ReactionBench, public ::testing::WithParamInterface<ConfigCase>
{
};

// Humans who never shoot run out of time: a computer wins every configuration.
TEST_P(ReactionConfigurations, ScriptedHumansAndComputersPlayToAComputersWin)
{
    const ConfigCase c = GetParam();
    ScopedTunable<float> shortClock(Reaction::m_defaultBestTime, 25.0f);
    BenchSetup setup;
    setup.cpu = c.cpu;
    setup.control = c.control;
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(RunToEnd(40000));
    const unsigned long winner = Game().GetGameWinner();
    ASSERT_LT(winner, c.cpu.size());
    EXPECT_TRUE(c.cpu[winner]);
    for (size_t i = 0; i < c.cpu.size(); ++i)
    {
        if (!c.cpu[i])
        {
            EXPECT_STREQ("---", m_gameServices.players[i].GetResult());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReactionConfigurations,
    ::testing::Values(ConfigCase{"OneHumanOneComputer", {false, true}, Game::CM_SINGLE_CONTROL},
                      ConfigCase{"TwoHumansTwoComputersOneRemote", {false, true, false, true}, Game::CM_SINGLE_CONTROL},
                      ConfigCase{"TwoHumansOneComputerTheirRemotes", {false, false, true}, Game::CM_MULTIPLE_CONTROLS}),
    [](const ::testing::TestParamInfo<ConfigCase>& info) { return info.param.name; });

struct TunedCase
{
    const char* name;
    const char* tunable;
    float value;
};

class ReactionBadTuning : public ReactionBench, public ::testing::WithParamInterface<TunedCase>
{
};

// Values no turn can be played with are bounded: every game still ends with a winner.
TEST_P(ReactionBadTuning, AGameOnBadValuesStillEnds)
{
    const TunedCase c = GetParam();
    ScopedTunable<float> bad(c.tunable, c.value);
    ASSERT_TRUE(Start({{true}}));
    ASSERT_TRUE(RunToEnd(20000));
    EXPECT_EQ(0u, Game().GetGameWinner());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReactionBadTuning,
    ::testing::Values(TunedCase{"NoReactionTimeRange", "Reaction_AIMaxTime", 0.05f},
                      TunedCase{"NanIntro", "Reaction_IntroDuration", std::numeric_limits<float>::quiet_NaN()},
                      TunedCase{"NanRespawn", "Reaction_ButtonRespawnTime", std::numeric_limits<float>::quiet_NaN()},
                      TunedCase{"NegativeExtro", "Reaction_ExtroDuration", -1e30f}),
    [](const ::testing::TestParamInfo<TunedCase>& info) { return info.param.name; });

TEST_F(ReactionBench, ANegativeOrHugeSequenceLengthIsBounded)
{
    {
        ScopedTunable<int> none(Reaction::m_sequenceLength, -5);
        EXPECT_EQ(0u, Reaction::SequenceLength());
        ASSERT_TRUE(Start({{true}}));
        ASSERT_TRUE(RunToEnd(20000));
        EXPECT_EQ(36, Count("sfx_reaktionhit_00.fsb"));
        Destroy();
    }
    ScopedTunable<int> huge(Reaction::m_sequenceLength, 2000000000);
    EXPECT_EQ(100000u, Reaction::SequenceLength());
}

TEST(ReactionTimeText, TimesShowMinutesSecondsAndHundredths)
{
    EXPECT_EQ("00:00:00", Game::ReactionGui::FormatTime(0.0f, true));
    EXPECT_EQ("01:02:50", Game::ReactionGui::FormatTime(62.5f, false));
    EXPECT_EQ("03:00:00", Game::ReactionGui::FormatTime(180.0f, true));
    // Negative parts of the time left show as 0.
    EXPECT_EQ("00:00:00", Game::ReactionGui::FormatTime(-0.25f, true));
    EXPECT_EQ("00:00:-25", Game::ReactionGui::FormatTime(-0.25f, false));
    EXPECT_EQ("99:59:99", Game::ReactionGui::FormatTime(1e30f, false));
}
} // namespace
