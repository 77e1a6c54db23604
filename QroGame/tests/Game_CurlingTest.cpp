// The curling game on the skill-game bench: its registry entry and counts, the computer's
// candidates, ratings and pick, aiming and the throw's thresholds, the spin input and display,
// end scoring and sudden death, and whole games to a winner.
#include "Game_Curling.h"
#include "Game_CurlingAi.h"
#include "Game_CurlingAiPointer.h"
#include "Game_CurlingPlayer.h"
#include "Game_CurlingRock.h"
#include "Game_CurlingSimulation.h"
#include "Game_Core.h"
#include "Game_SkillGameBench.h"

#include "OgreWiiTestRoot.h"

#include "os/os.h"

#include "OgreCamera.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"
#include "OgreTextureManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace GameSkillGameBench
{
namespace
{
using Game::Curling;
using Game::CurlingAi;
using Game::CurlingAiMove;
using Game::CurlingRock;
using Game::CurlingSimulation;

constexpr Game::Options::MiniGames CURLING = Game::Options::MINIGAME_CURLING;
constexpr float CURLING_FRAME = 1.0f / 60.0f;

// The game core's time step, which the bench has no core to set.
class ScopedTimeStep
{
public:
    ScopedTimeStep() : m_saved(Game::g_timestep) { Game::g_timestep = CURLING_FRAME; }
    ~ScopedTimeStep() { Game::g_timestep = m_saved; }

private:
    float m_saved;
};

class CurlingBench : public SkillGameBench
{
protected:
    void SetUp() override
    {
        SkillGameBench::SetUp();
        // The headless engine cannot read image files: the game's cursor images are made
        // beforehand as textures of their own group that load without a file.
        RequireGameGroup(CURLING);
        static const char* const CURSORS[] = {
            "Cur_cursor_grau.psd",  "Cur_cursor_gruen.psd",  "Cur_cursor_lila.psd",   "Cur_cursor_blau.psd",
            "Cur_cursor_tuerkies.psd", "Cur_cursor_gelb.psd", "Cur_cursor_orange.psd", "Cur_cursor_braun.psd",
            "Cur_cursor_schwarz.psd", "Cur_cursor_weiss.psd"};
        for (const char* file : CURSORS)
        {
            Ogre::TexturePtr texture = Ogre::static_pointer_cast<Ogre::Texture>(
                Ogre::TextureManager::getSingleton().createOrRetrieve(file, Curling::GetResourceGroup(), true).first);
            texture->setUsage(Ogre::TU_RENDERTARGET);
            texture->setWidth(64);
            texture->setHeight(64);
        }
    }
    Curling& Game() { return *static_cast<Curling*>(m_game.get()); }
    bool Start(const BenchSetup& setup)
    {
        if (!Create(CURLING, setup))
            return false;
        return dynamic_cast<Curling*>(m_game.get()) != nullptr;
    }
    bool Until(const std::function<bool()>& condition, int limit = 20000)
    {
        for (int i = 0; i < limit && !condition(); ++i)
            Step();
        return condition();
    }
    // The world bounds the aiming ray tests, as drawing a frame derives them.
    static void SceneGraph() { OgreWiiTest::SceneManager()->getRootSceneNode()->_update(true, false); }
    // One frame; counts the rocks each player takes in each end.
    void Step()
    {
        const unsigned int before = Game().GetCurrentState();
        SceneGraph();
        Frame();
        if (Game().GetCurrentState() == Curling::S_TRY_INIT && before != Curling::S_TRY_INIT)
            ++m_rocks[Game().GetCurrentRound()][Game().GetCurrentPlayer()];
    }
    bool PlayToEnd(int limit)
    {
        for (int i = 0; i < limit && !m_game->IsFinished(); ++i)
            Step();
        return m_game->IsFinished();
    }
    // Points the display showed last per player ("_root.setScore").
    std::map<unsigned int, std::string> ShownScores() const
    {
        std::map<unsigned int, std::string> shown;
        for (const GameGuiTest::Call& call : HudCalls("_root.setScore"))
            shown[static_cast<unsigned int>(call.args.at(0).number) - 1] = call.args.at(1).string;
        return shown;
    }
    // A single winner ahead of every other player, as the display shows them.
    void ExpectSingleWinner()
    {
        const unsigned int winner = Game().GetGameWinner();
        ASSERT_LT(winner, m_config.numPlayers);
        const std::map<unsigned int, std::string> shown = ShownScores();
        for (unsigned int i = 0; i < m_config.numPlayers; ++i)
        {
            EXPECT_EQ(std::to_string(Game().GetPoints(i)), shown.count(i) ? shown.at(i) : "") << i;
            if (i != winner)
            {
                EXPECT_LT(Game().GetPoints(i), Game().GetPoints(winner)) << i;
            }
        }
    }

    ScopedTimeStep m_timeStep;
    // End (counted from 0) -> player -> rocks thrown.
    std::map<unsigned long, std::map<unsigned int, int>> m_rocks;
};

TEST_F(CurlingBench, TheRegistryEntryCreatesTheGameWithItsFolderControllerFilesAndAnimations)
{
    const Game::MiniGame::Descriptor* entry = Game::MiniGame::Descriptor::GetByID(CURLING);
    ASSERT_NE(nullptr, entry);
    EXPECT_STREQ("Data/Curling", entry->GetResourceGroupLocation());
    EXPECT_STREQ("Curling", entry->GetResourceGroupName());
    EXPECT_EQ(nullptr, entry->GetTeaserVoiceName());
    BenchSetup setup;
    setup.cpu = {false, true};
    setup.control = Game::CM_MULTIPLE_CONTROLS;
    ASSERT_TRUE(Start(setup));
    EXPECT_EQ(CURLING, Game().GetGameID());
    EXPECT_FALSE(Game().SupportParallelPlaying());
    EXPECT_EQ(Game::MiniGame::PLAYERORDER_SEQUENTIALLY, Game().GetPlayerOrder());
    EXPECT_EQ(0xFFFFFFFFu, Game().GetNumRounds());
    EXPECT_EQ((std::vector<std::string>{"0:1:MinigameCurlingPlayer01.vcc", "1:2:cpu"}), m_gameServices.configured);
    // The results start as "---".
    EXPECT_STREQ("---", m_gameServices.players[1].GetResult());
}

TEST(CurlingCounts, EndsTurnsAndTriesFollowThePlayerCount)
{
    struct Row
    {
        unsigned int players, turns, tries;
    };
    GameMiniGameTest::TestServices services;
    for (const Row& row : {Row{1, 2, 1}, Row{2, 2, 2}, Row{3, 3, 1}, Row{4, 2, 1}})
    {
        Game::MiniGameConfig config = GameMiniGameTest::MakeConfig(row.players);
        Curling game(&config);
        EXPECT_EQ(row.turns, game.GetNumTurns()) << row.players;
        EXPECT_EQ(row.tries, game.GetNumTrys()) << row.players;
    }
}

TEST(CurlingInput, SpinSnapsAndShowsOnItsBar)
{
    struct Snap
    {
        float in, out;
    };
    for (const Snap& c : {Snap{0.005f, 0.0f}, Snap{-0.005f, 0.0f}, Snap{-0.01f, 0.0f}, Snap{0.01f, 0.01f},
                          Snap{1.05f, 1.0f}, Snap{-1.2f, -1.0f}, Snap{0.5f, 0.5f}})
        EXPECT_FLOAT_EQ(c.out, Curling::SnapSpin(c.in)) << c.in;
    // Ten frames of tilt at the default step reach 1.0, and it stays there.
    float spin = 0.0f;
    for (int i = 0; i < 12; ++i)
        spin = Curling::SnapSpin(spin + 0.1f);
    EXPECT_FLOAT_EQ(1.0f, spin);
    struct Display
    {
        float spin;
        unsigned int value;
    };
    for (const Display& c : {Display{0.5f, 75}, Display{-0.5f, 25}, Display{1.0f, 99}, Display{-1.0f, 1},
                             Display{0.0f, 0}, Display{0.0005f, 0}})
        EXPECT_EQ(c.value, Curling::GetSpinDisplayValue(c.spin)) << c.spin;
}

TEST(CurlingInput, AThrowNeedsMoreThanAQuarterPowerAndAClickOrTheComputersTenth)
{
    struct Case
    {
        bool cpu;
        float power;
        bool clicked;
        float timer;
        bool confirmed;
    };
    for (const Case& c : {Case{false, 0.25f, true, 3.0f, false}, Case{false, 0.2501f, true, 3.0f, true},
                          Case{false, 0.9f, false, 0.0f, false}, Case{true, 0.1f, false, 0.0f, false},
                          Case{true, 0.1001f, false, 0.0f, true}, Case{true, 0.5f, false, 0.1f, false}})
        EXPECT_EQ(c.confirmed, Curling::IsThrowConfirmed(c.cpu, c.power, c.clicked, c.timer))
            << c.cpu << " " << c.power << " " << c.clicked << " " << c.timer;
}

// The computer without a game: a sheet of four players.
class CurlingAiTest : public ::testing::Test
{
protected:
    void SetUp() override { m_sheet.Init(); }
    void TearDown() override { m_sheet.Quit(); }
    // The current player's rock in the hand, as the game has it while the computer aims.
    void InHand(unsigned long player)
    {
        m_sheet.SetCurrentPlayer(player);
        m_sheet.NewRockForPlayer();
    }
    bool Search(CurlingAi& ai, int limit = 2000)
    {
        ai.Init(&m_sheet);
        for (int i = 0; i < limit && !ai.IsDone(); ++i)
            ai.Update();
        return ai.IsDone();
    }

    GameMiniGameTest::TestServices m_services;
    ScopedTimeStep m_timeStep;
    CurlingSimulation m_sheet{WeakPtr<Curling>(), 0};
};

TEST_F(CurlingAiTest, CandidatesAreTheCentreThreeRingsAndATakeOutPerOpponentRock)
{
    m_sheet.PlaceRock(1, 0.3f, 17.0f);
    m_sheet.PlaceRock(0, -0.4f, 16.5f); // own: no take-out
    InHand(0);
    OSSrand(5);
    CurlingAi ai;
    ai.Init(&m_sheet);
    const std::vector<CurlingAiMove*> moves(ai.GetAvailableMoves().begin(), ai.GetAvailableMoves().end());
    ASSERT_EQ(17u, moves.size());
    EXPECT_FLOAT_EQ(0.0f, moves[0]->cursorX);
    EXPECT_FLOAT_EQ(17.75f, moves[0]->cursorY);
    EXPECT_GE(moves[0]->power, 0.5f);
    EXPECT_LE(moves[0]->power, 0.7f);
    EXPECT_GE(moves[0]->spin, -0.5f);
    EXPECT_LE(moves[0]->spin, 0.5f);
    for (int ring = 1; ring <= 3; ++ring)
    {
        for (int i = 0; i < 5; ++i)
        {
            const CurlingAiMove& m = *moves[1 + 5 * (ring - 1) + i];
            const float a = 2.0f * static_cast<float>(M_PI) * static_cast<float>(i) / 5.0f;
            EXPECT_NEAR(std::sin(a) * 0.41666666f * ring, m.cursorX, 1e-4f) << ring << " " << i;
            EXPECT_NEAR(17.75f + std::cos(a) * 0.41666666f * ring, m.cursorY, 1e-4f) << ring << " " << i;
            EXPECT_GE(m.power, 0.5f);
            EXPECT_LE(m.power, 1.0f);
            EXPECT_GE(m.spin, -0.2f);
            EXPECT_LE(m.spin, 0.2f);
        }
    }
    const CurlingAiMove& takeOut = *moves[16];
    EXPECT_NEAR(0.3f, takeOut.cursorX, 0.15f);
    EXPECT_NEAR(17.0f, takeOut.cursorY, 0.15f);
    EXPECT_GE(takeOut.power, 0.7f);
    EXPECT_LE(takeOut.power, 1.0f);
    EXPECT_NEAR(0.0f, takeOut.spin, 0.1f);
    // The same seed gives the same candidates.
    OSSrand(5);
    CurlingAi again;
    again.Init(&m_sheet);
    auto it = again.GetAvailableMoves().begin();
    for (const CurlingAiMove* m : moves)
    {
        EXPECT_EQ(m->power, (*it)->power);
        EXPECT_EQ(m->spin, (*it)->spin);
        ++it;
    }
}

TEST_F(CurlingAiTest, RatingsWeighBandsFrontAndBehindAndGuards)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<unsigned int, Ogre::Vector2>> rocks;
        int rating; // for player 0
    };
    const std::vector<Case> cases = {
        {"empty sheet", {}, 0},
        {"own on the button", {{0, {0.0f, 17.75f}}}, 6},
        {"other on the button", {{1, {0.0f, 17.75f}}}, -7},
        {"own in the second band, front and behind", {{0, {0.0f, 17.0f}}, {0, {0.0f, 18.5f}}}, 4 + 3},
        {"other in the third band, front and behind", {{1, {0.0f, 16.55f}}, {1, {0.0f, 18.95f}}}, -3 - 2},
        {"own guard with two own in the house", {{0, {0.0f, 15.8f}}, {0, {0.0f, 17.75f}}, {0, {0.6f, 17.75f}}},
         6 + 4 + 2},
        {"other guard with one other in the house", {{1, {0.5f, 16.0f}}, {1, {0.0f, 17.75f}}}, -7 - 1},
        {"beyond everything", {{0, {1.0f, 14.5f}}}, 0}};
    for (const Case& c : cases)
    {
        m_sheet.RemoveAllRocksFromSheet();
        for (const auto& rock : c.rocks)
            m_sheet.PlaceRock(rock.first, rock.second.x, rock.second.y);
        EXPECT_EQ(c.rating, CurlingAi::Rate(m_sheet, 0)) << c.name;
    }
}

TEST(CurlingAiPick, ThePickStepsDownDistinctRatingsAndStopsAtTheLowest)
{
    CurlingAiMove a, b, c;
    const CurlingAi::RatedMoves ratings = {{10, &a}, {5, &b}, {-3, &c}};
    EXPECT_EQ(&a, CurlingAi::Pick(ratings, 0));
    EXPECT_EQ(&b, CurlingAi::Pick(ratings, 1));
    EXPECT_EQ(&c, CurlingAi::Pick(ratings, 2));
    EXPECT_EQ(&c, CurlingAi::Pick(ratings, 7)); // beyond the ratings: the lowest
    EXPECT_EQ(nullptr, CurlingAi::Pick({}, 0));
}

TEST(CurlingAiPick, TunedStartAndRangeAreBounded)
{
    struct Case
    {
        int start, range;
        unsigned long low, high; // the drawn index lies in [low, high]
    };
    // A range above 9 counts as 9, below 1 as 1 (never a remainder by 0), a negative start as 0.
    for (const Case& c : {Case{0, 1, 0, 0}, Case{2, 1, 2, 2}, Case{0, 20, 0, 8}, Case{-2, 1, 0, 0}, Case{0, 0, 0, 0},
                          Case{-1, -5, 0, 0}, Case{3, 9, 3, 11}})
    {
        OSSrand(11);
        unsigned long low = 1000, high = 0;
        for (int i = 0; i < 200; ++i)
        {
            const unsigned long index = CurlingAi::DrawTargetIndex(c.start, c.range);
            low = std::min(low, index);
            high = std::max(high, index);
        }
        EXPECT_EQ(c.low, low) << c.start << " " << c.range;
        EXPECT_EQ(c.high, high) << c.start << " " << c.range;
    }
}

TEST_F(CurlingAiTest, WithEveryThrowEqualTheFirstCandidateIsPicked)
{
    // Rocks that stop at once: every trial leaves an empty sheet, every rating is 0.
    ScopedTunable<float> friction(Curling::m_curlingRockVelocityFfriction, 1000.0f);
    InHand(0);
    OSSrand(3);
    CurlingAi ai;
    ASSERT_TRUE(Search(ai));
    ASSERT_EQ(1u, ai.GetSortedMoves().size());
    EXPECT_EQ(0, ai.GetSortedMoves().begin()->first);
    const CurlingAiMove pick = ai.GetAIMove();
    EXPECT_EQ(ai.GetAvailableMoves().front()->power, pick.power);
    EXPECT_FLOAT_EQ(17.75f, pick.cursorY);
}

TEST_F(CurlingAiTest, TheSearchPicksTheBestRatingAndTheSameSeedAndSheetGiveTheSameThrow)
{
    m_sheet.PlaceRock(1, 0.1f, 17.6f);
    InHand(0);
    CurlingAiMove picks[2];
    for (CurlingAiMove& pick : picks)
    {
        OSSrand(9);
        CurlingAi ai;
        ASSERT_TRUE(Search(ai));
        ASSERT_FALSE(ai.GetSortedMoves().empty());
        EXPECT_EQ(ai.GetSortedMoves().rbegin()->second, CurlingAi::Pick(ai.GetSortedMoves(), 0));
        pick = ai.GetAIMove();
        ai.Quit();
        EXPECT_TRUE(ai.GetAvailableMoves().empty());
    }
    EXPECT_EQ(picks[0].cursorX, picks[1].cursorX);
    EXPECT_EQ(picks[0].cursorY, picks[1].cursorY);
    EXPECT_EQ(picks[0].power, picks[1].power);
    EXPECT_EQ(picks[0].spin, picks[1].spin);
    // The source sheet is untouched by the trials.
    EXPECT_EQ(2u, m_sheet.GetActiveRocks().size());
    EXPECT_FLOAT_EQ(17.6f, m_sheet.GetActiveRocks().front()->GetPosY());
}

TEST_F(CurlingBench, ClicksOnTheIceAreAcceptedFrom14To1975)
{
    BenchSetup setup;
    setup.cpu = {false, true};
    ASSERT_TRUE(Start(setup));
    // The human aims: the pointer's axes are mapped onto the picture.
    ASSERT_TRUE(Until([this]
                      { return Game().GetCurrentState() == Curling::S_TRY_AIM && Game().GetCurrentPlayer() == 0; }));
    Base::Camera::BehaviorStatic above;
    Ogre::SceneNode* ice = OgreWiiTest::SceneManager()->getSceneNode("curling_bahn_eis");
    const Ogre::Vector3 middle = ice->_getDerivedPosition();
    struct Case
    {
        float y;
        bool accepted;
    };
    for (const Case& c : {Case{14.002f, true}, Case{13.99f, false}, Case{19.748f, true}, Case{19.76f, false},
                          Case{17.75f, true}})
    {
        // A camera straight above the point, so that the pointer's centre hits it (within the
    // rounding of its orientation: a few thousandths of a unit).
        above.Set(middle + Ogre::Vector3(100.0f * (c.y - 9.9f), 500.0f, 30.0f),
                  Ogre::Quaternion(Ogre::Vector3::UNIT_Z, Ogre::Vector3::UNIT_X, Ogre::Vector3::UNIT_Y));
        m_camera->StopAll();
        m_camera->Start(above, 0.0f);
        m_camera->Update(0.0f);
        SceneGraph();
        const float before = Game().GetSimulation()->GetCursor().GetPosY();
        EXPECT_EQ(c.accepted, Game().ShowAnimRock(0.0f, 0.0f)) << c.y;
        if (c.accepted)
        {
            EXPECT_NEAR(c.y, Game().GetSimulation()->GetCursor().GetPosY(), 2e-3f) << c.y;
            EXPECT_NEAR(0.3f, Game().GetSimulation()->GetCursor().GetPosX(), 2e-3f) << c.y;
        }
        else
        {
            EXPECT_EQ(before, Game().GetSimulation()->GetCursor().GetPosY()) << c.y;
        }
    }
    m_camera->Stop(above);
}
} // namespace

namespace
{
// Rocks twice as fast with four times the friction run the same paths in half the time.
struct FastIce
{
    ScopedTunable<float> minimum{Curling::m_curlingPowerMinVelocity, 2.5f};
    ScopedTunable<float> maximum{Curling::m_curlingPowerMaxVelocity, 3.5f};
    ScopedTunable<float> friction{Curling::m_curlingRockVelocityFfriction, 0.4f};
    ScopedTunable<float> thrower{Curling::m_curlingPlayerFriction, 8.0f};
};

TEST_F(CurlingBench, TwoComputersPlayTwoEndsOfFourRocksEachToAWinner)
{
    FastIce ice;
    BenchSetup setup;
    setup.cpu = {true, true};
    setup.seed = 4;
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(PlayToEnd(60000));
    ASSERT_GE(Game().GetCurrentRound(), 2u);
    for (unsigned long end = 0; end < 2; ++end)
    {
        EXPECT_EQ(4, m_rocks[end][0]) << "end " << end;
        EXPECT_EQ(4, m_rocks[end][1]) << "end " << end;
    }
    if (Game().GetCurrentRound() > 2)
    {
        EXPECT_TRUE(Game().IsSuddenDeath());
    }
    ExpectSingleWinner();
    // The rocks slid, the computer's pointer clicked, and the commentary heard who leads.
    EXPECT_NE(m_sounds.end(), std::find(m_sounds.begin(), m_sounds.end(), "sfx_curlingslide_00.fsb"));
    EXPECT_NE(m_sounds.end(), std::find(m_sounds.begin(), m_sounds.end(), "sfx_curlingaim_00.fsb"));
    EXPECT_GT(m_signals[Curling::SIGNAL_WOULD_WIN_BEFORE_TRY] + m_signals[Curling::SIGNAL_WOULD_WIN_AFTER_TRY], 0);
}

struct PlayerCountCase
{
    unsigned int players;
    int rocksPerPlayer; // in the first end
};

class CurlingPlayerCounts : public CurlingBench, public ::testing::WithParamInterface<PlayerCountCase>
{
};

TEST_P(CurlingPlayerCounts, TheFirstEndGivesEveryPlayerItsRocks)
{
    FastIce ice;
    BenchSetup setup;
    setup.cpu = std::vector<bool>(GetParam().players, true);
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return Game().GetCurrentRound() >= 1; }, 60000));
    for (unsigned int i = 0; i < GetParam().players; ++i)
        EXPECT_EQ(GetParam().rocksPerPlayer, m_rocks[0][i]) << "player " << i;
}

INSTANTIATE_TEST_SUITE_P(Players, CurlingPlayerCounts,
                         ::testing::Values(PlayerCountCase{1, 2}, PlayerCountCase{3, 3}, PlayerCountCase{4, 2}),
                         [](const ::testing::TestParamInfo<PlayerCountCase>& info)
                         { return std::to_string(info.param.players) + "Players"; });

TEST_F(CurlingBench, AHumanAimsAtTheHouseConfirmsWithOkAndThrowsAgainstTheComputer)
{
    FastIce ice;
    // Button 1 held for half a second of a steady half-power swing every two seconds.
    std::string script;
    for (int start = 0; start < 60000; start += 120)
        script += std::to_string(start) + " remote 1 buttons B\n" + std::to_string(start) +
                  " remote 1 accel 0 2.72 0\n" + std::to_string(start + 30) + " remote 1 buttons none\n" +
                  std::to_string(start + 30) + " remote 1 accel 0 1 0\n";
    Script(script);
    BenchSetup setup;
    setup.cpu = {false, true};
    ASSERT_TRUE(Start(setup));
    std::vector<Ogre::Vector2> aims;
    std::vector<float> powers;
    for (int i = 0; i < 60000 && !m_game->IsFinished(); ++i)
    {
        const bool human = Game().GetCurrentPlayer() == 0;
        const unsigned int state = Game().GetCurrentState();
        // The popups are confirmed every frame, the aim clicked on the screen's centre; the
        // throw is clicked once the swing has let go of button 1.
        const bool power = human && state == Curling::S_TRY_POWER_AND_SPIN;
        m_driver->confirmEveryFrame = !power;
        if (human && state == Curling::S_TRY_AIM && Game().GetCurlingGui().ButtonVisible())
            Game().GetCurlingGui().Callback("OK", nullptr, 0); // the movie's OK button
        if (power && Game().GetSimulation()->GetPower() > 0.3f && !Game().IsSpinLocked())
        {
            m_gameServices.Release(0, Game::MiniGameServices::BUTTON_LEFT);
            powers.push_back(Game().GetSimulation()->GetPower());
        }
        Step();
        if (human && state == Curling::S_TRY_AIM && Game().GetCurrentState() == Curling::S_TRY_POWER_AND_SPIN)
            aims.push_back(Ogre::Vector2(Game().GetSimulation()->GetCursor().GetPosX(),
                                         Game().GetSimulation()->GetCursor().GetPosY()));
    }
    ASSERT_TRUE(m_game->IsFinished()) << Game().GetCurrentState() << " " << Game().GetCurrentPlayer() << " "
                                      << Game().GetCurlingGui().ButtonVisible() << " " << aims.size();
    ASSERT_GE(aims.size(), 8u); // four rocks in each of two ends
    for (const Ogre::Vector2& aim : aims)
    {
        EXPECT_NEAR(0.0f, aim.x, 0.05f);
        EXPECT_NEAR(17.75f, aim.y, 0.05f);
    }
    for (float power : powers)
        EXPECT_NEAR(0.5f, power, 0.05f);
    EXPECT_EQ(0.0f, Game().GetRawSpin()); // level remote: no spin
    ExpectSingleWinner();
}

// A human who does nothing holds up no show: twenty seconds into his aim it is taken at the
// house's centre, twenty seconds into his swing the rock goes with just over the least power,
// and the game against the computer ends. A click every two seconds while he swings (too weak
// to throw) changes nothing.
TEST_F(CurlingBench, AnIdleHumansAimIsTakenAndHisRockThrownAfterTwentySecondsToTheGamesEnd)
{
    FastIce ice;
    BenchSetup setup;
    setup.cpu = {false, true};
    ASSERT_TRUE(Start(setup));
    const int idleFrames = static_cast<int>(Curling::HUMAN_IDLE_LIMIT / CURLING_FRAME);
    std::vector<int> aimFrames, swingFrames;
    int entered = 0;
    for (int i = 0; i < 200000 && !m_game->IsFinished(); ++i)
    {
        const bool human = Game().GetCurrentPlayer() == 0;
        const unsigned int state = Game().GetCurrentState();
        const bool aiming = human && state == Curling::S_TRY_AIM;
        const bool swinging = human && state == Curling::S_TRY_POWER_AND_SPIN;
        // Otherwise only the sequencer's popups are confirmed.
        m_driver->confirmEveryFrame = !aiming && !swinging;
        if (swinging && (m_frames - entered) % 120 == 60)
            m_gameServices.Release(0, Game::MiniGameServices::BUTTON_LEFT);
        Step();
        if (Game().GetCurrentState() == state)
            continue;
        if (aiming)
        {
            aimFrames.push_back(m_frames - entered);
            EXPECT_EQ(CurlingSimulation::HOUSE_X, Game().GetSimulation()->GetCursor().GetPosX());
            EXPECT_EQ(CurlingSimulation::HOUSE_Y, Game().GetSimulation()->GetCursor().GetPosY());
        }
        else if (swinging)
        {
            swingFrames.push_back(m_frames - entered);
            EXPECT_FLOAT_EQ(Curling::HUMAN_IDLE_POWER, Game().GetSimulation()->GetPower());
        }
        entered = m_frames;
    }
    ASSERT_TRUE(m_game->IsFinished()) << Game().GetCurrentState() << " " << Game().GetCurrentPlayer();
    ASSERT_GE(aimFrames.size(), 8u); // four rocks in each of two ends
    EXPECT_EQ(aimFrames.size(), swingFrames.size());
    for (int frames : aimFrames)
        EXPECT_NEAR(idleFrames, frames, 3);
    for (int frames : swingFrames)
        EXPECT_NEAR(idleFrames, frames, 3);
    ExpectSingleWinner();
}

// A human who plays is never hurried: each new aim, and each turn of the spin while he swings,
// starts the twenty seconds again; clicks on the spot already aimed at do not.
TEST_F(CurlingBench, AimingAnewOrTurningTheSpinStartsTheTwentySecondsAgain)
{
    // Every ten seconds up to frame 3000 the aim moves up and down a few frames by turns; from
    // there to frame 12000 the remote tilts to alternate sides for a few frames.
    std::string script;
    for (int frame = 300, side = 1; frame < 3000; frame += 600, side = -side)
        script += std::to_string(frame) + " remote 1 buttons " + (side > 0 ? "up" : "down") + "\n" +
                  std::to_string(frame + 3) + " remote 1 buttons none\n";
    for (int frame = 3000, side = 1; frame < 12000; frame += 600, side = -side)
        script += std::to_string(frame) + " remote 1 accel " + (side > 0 ? "0.5" : "-0.5") + " 1 0\n" +
                  std::to_string(frame + 3) + " remote 1 accel 0 1 0\n";
    Script(script);
    BenchSetup setup;
    setup.cpu = {false, true};
    ASSERT_TRUE(Start(setup));
    const int idleFrames = static_cast<int>(Curling::HUMAN_IDLE_LIMIT / CURLING_FRAME);
    m_driver->confirmEveryFrame = true; // the sequencer's popups
    ASSERT_TRUE(Until([this] { return Game().GetCurrentState() == Curling::S_TRY_AIM && Game().GetCurrentPlayer() == 0; }));
    m_driver->confirmEveryFrame = false;
    ASSERT_LT(m_frames, 600);

    // The aim: a click every two seconds on the screen's centre.
    const int aimStart = m_frames;
    int lastAim = aimStart;
    while (Game().GetCurrentState() == Curling::S_TRY_AIM && m_frames < aimStart + 20000)
    {
        if ((m_frames - aimStart) % 120 == 0)
            m_gameServices.Release(0, Game::MiniGameServices::BUTTON_LEFT);
        const float pointerY = Game().GetCursorY();
        Step();
        if (Game().GetCursorY() != pointerY)
            lastAim = m_frames;
    }
    ASSERT_EQ(Curling::S_TRY_POWER_AND_SPIN, Game().GetCurrentState());
    EXPECT_GT(lastAim, aimStart + idleFrames); // the new aims held it past the limit
    EXPECT_NEAR(lastAim + idleFrames, m_frames, 3);

    // The swing: the tilts keep it going until twenty seconds after the spin last turned.
    const int swingStart = m_frames;
    ASSERT_LT(swingStart, 6000);
    int lastTurn = swingStart;
    while (Game().GetCurrentState() == Curling::S_TRY_POWER_AND_SPIN && m_frames < swingStart + 20000)
    {
        const float spin = Game().GetRawSpin();
        Step();
        if (Game().GetRawSpin() != spin)
            lastTurn = m_frames;
    }
    ASSERT_NE(Curling::S_TRY_POWER_AND_SPIN, Game().GetCurrentState());
    EXPECT_GT(lastTurn, swingStart + idleFrames);
    EXPECT_NEAR(lastTurn + idleFrames, m_frames, 3);
}

TEST_F(CurlingBench, PausingWhileTheComputerAimsHidesItsPointerAndResumingShowsIt)
{
    BenchSetup setup;
    setup.cpu = {true, true};
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return Game().GetCurrentState() == Curling::S_TRY_AIM; }));
    Step();
    ASSERT_TRUE(Game().GetAiPointer()->IsVisible());
    Game().OnPauseEnter();
    EXPECT_FALSE(Game().GetAiPointer()->IsVisible());
    Game().OnGameRunEnter();
    EXPECT_TRUE(Game().GetAiPointer()->IsVisible());
    Game().OnGameRunEnter(); // nothing more to restore
    EXPECT_TRUE(Game().GetAiPointer()->IsVisible());
}

TEST_F(CurlingBench, TheTestSwitchStartsSuddenDeathAfterTheFirstEndUntilOneLeads)
{
    FastIce ice;
    ScopedTunable<bool> suddenDeath(Game::MiniGame::m_beginSuddenDeath, true);
    BenchSetup setup;
    setup.cpu = {true, true};
    setup.seed = 2;
    ASSERT_TRUE(Start(setup));
    ASSERT_TRUE(Until([this] { return Game().GetCurrentRound() >= 1; }, 60000));
    EXPECT_TRUE(Game().IsSuddenDeath());
    ASSERT_TRUE(PlayToEnd(120000));
    ExpectSingleWinner();
    EXPECT_GE(Game().GetPoints(Game().GetGameWinner()), 3u);
}
} // namespace

namespace
{
TEST_F(CurlingBench, TheGameLoadsAgainAfterAnEndHasMadeItsRocks)
{
    BenchSetup setup;
    setup.cpu = {true, true};
    for (int load = 0; load < 2; ++load)
    {
        ASSERT_TRUE(Start(setup)) << load;
        // The first end's sheet makes the rocks' scene objects.
        ASSERT_TRUE(Until([this] { return Game().GetCurrentState() == Curling::S_TRY_AIM; })) << load;
        EXPECT_TRUE(OgreWiiTest::SceneManager()->hasEntity("rockEntity000023")) << load;
        Destroy();
        // They go with the scene.
        EXPECT_FALSE(OgreWiiTest::SceneManager()->hasEntity("rockEntity000023")) << load;
    }
}
} // namespace
} // namespace GameSkillGameBench
