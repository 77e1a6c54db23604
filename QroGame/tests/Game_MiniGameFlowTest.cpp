/*
 * Runs a minigame's rounds, turns and tries frame by frame, without loading, and checks the states
 * passed through, who plays each try, the popups, the camera wait and the commentary signals.
 * Start() builds configuration, game and driver, and Begin() starts the sequence, usually after
 * the test has adjusted the game. The services record signals and lighting, the game its tries,
 * hooks and display log, and the tests compare these records. The services live for the whole
 * test: a second Start() does not replace them.
 */
#include "Game_TestMiniGame.h"

#include "Game_AudioCommentsManager.h"

#include "Base_Camera.h"

#include "OgreWiiTestRoot.h"

#include "os/os.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace GameMiniGameTest
{
namespace
{
using Flow = Game::MiniGameFlow;
using S = Game::AudioCommentsManager;

class MiniGameFlowTest : public ::testing::Test
{
protected:
    // May be called again within a test. The driver is given the services and the game, so it is
    // built last and replaced together with the game. The control mode goes into both the
    // configuration and the services, which have to agree.
    void Start(unsigned int players, Game::PlayerMode mode = Game::PM_MULTIPLAYER,
               Game::ControlMode control = Game::CM_SINGLE_CONTROL)
    {
        m_config = MakeConfig(players, mode, control);
        m_services.controlMode = control;
        m_game.reset(new TestMiniGame(&m_config));
        m_driver.reset(new FrameDriver(m_services, *m_game));
    }
    // The sequencer starts as at the end of the load.
    void Begin() { m_game->StartWithoutLoading(); }
    // Matches at position 0 only, so "proceed" does not find "unproceed 1". The order of the log
    // is kept, and no match gives an empty list.
    std::vector<std::string> Log(const char* prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : m_game->gui.log)
        {
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        }
        return found;
    }
    bool Raised(unsigned int signal) const { return m_services.signals.count(signal) != 0; }

    // Members are destroyed in reverse order: the driver first, then the game, then the
    // configuration whose address the game was given, and the services last.
    TestServices m_services;
    Game::MiniGameConfig m_config;
    std::unique_ptr<TestMiniGame> m_game;
    std::unique_ptr<FrameDriver> m_driver;
};

TEST_F(MiniGameFlowTest, TheDefaultGamePlaysOneTurnForEachOfTwoPlayersAndQuits)
{
    Start(2);
    Begin();
    m_driver->confirmEveryFrame = true;
    ASSERT_TRUE(m_driver->RunUntilFinished());
    // Player 0's turn passes through a turn result and the camera reset before player 1's begins;
    // the last turn of the only round goes from S_TURN_QUIT straight to S_ROUND_QUIT.
    const std::vector<uint32_t> expected = {
        Flow::S_INIT,      Flow::S_ROUND_INIT,  Flow::S_TURN_INIT,      Flow::S_TRY_INIT,
        Flow::S_TRY_RUN,   Flow::S_TRY_QUIT_WAIT, Flow::S_TRY_QUIT,     Flow::S_TURN_QUIT,
        Flow::S_TURN_RESULT, Flow::S_TURN_RESET_GAME_CAMERA, Flow::S_TURN_INIT, Flow::S_TRY_INIT,
        Flow::S_TRY_RUN,   Flow::S_TRY_QUIT_WAIT, Flow::S_TRY_QUIT,     Flow::S_TURN_QUIT,
        Flow::S_ROUND_QUIT, Flow::S_QUIT};
    EXPECT_EQ(expected, m_driver->GetStates());
    EXPECT_EQ((std::vector<unsigned int>{0, 1}), m_game->tryPlayers);
    // No round result after the only round, the lighting of a minigame and then the studio's.
    EXPECT_EQ(0, std::count(m_game->hooks.begin(), m_game->hooks.end(), "OnRoundResultEnter 1"));
    EXPECT_EQ((std::vector<int>{Flow::LIGHTING_MINIGAME, Flow::LIGHTING_ATTRACTION}), m_services.lighting);
    // Each player is marked done once its turns of the round are over.
    EXPECT_EQ((std::vector<std::string>{"done 0", "done 1"}), Log("done"));
    // The try's result texts reach the display before the popup.
    EXPECT_EQ("score 0=", Log("score").at(0));
    m_game->GetFlow().Quit();
    EXPECT_EQ(Flow::LIGHTING_STUDIO, m_services.lighting.back());
}

TEST_F(MiniGameFlowTest, ReallyParallelPlayHasTheMinigamesTurnsPlayedByEverybodyAsPlayerZero)
{
    Start(3, Game::PM_MULTIPLAYER, Game::CM_MULTIPLE_CONTROLS);
    // With parallel support and a control for each player, 2 turns give 2 tries in all, both under
    // player 0, rather than 2 for each of the 3 players.
    m_game->supportParallel = true;
    m_game->numTurns = 2;
    Begin();
    m_driver->confirmEveryFrame = true;
    ASSERT_TRUE(m_driver->RunUntilFinished());
    EXPECT_EQ((std::vector<unsigned int>{0, 0}), m_game->tryPlayers);
    EXPECT_EQ(2u, m_game->GetFlow().GetMaxTurnsLeft());
    // Every tag lit for every try.
    EXPECT_EQ(Game::MiniGameBaseGui::AS_ACTIVE, m_game->gui.GetActiveState(2));
}

TEST_F(MiniGameFlowTest, PlayerOrderRotatesTheFirstPlayerOrKeepsTheDrawnOneAndSkipsFinishedPlayers)
{
    struct Case
    {
        Game::MiniGame::PlayerOrder order;
        int finishedPlayer; // -1: none
        unsigned int rounds;
        std::vector<unsigned int> tries;
    };
    // Row one moves the start on by one per round: 0 1 2, then 1 2 0, 2 0 1 and again 0 1 2. In
    // row two the second round would open with player 1, who is finished, so 2 opens and 0
    // follows. In row three player 0 is out and the rounds run 1 2 and 2 1.
    const Case cases[] = {
        {Game::MiniGame::PLAYERORDER_SEQUENTIALLY, -1, 4, {0, 1, 2, 1, 2, 0, 2, 0, 1, 0, 1, 2}},
        {Game::MiniGame::PLAYERORDER_SEQUENTIALLY, 1, 2, {0, 2, 2, 0}},
        {Game::MiniGame::PLAYERORDER_FIRST, 0, 2, {1, 2, 2, 1}},
    };
    for (const Case& c : cases)
    {
        Start(3);
        m_game->order = c.order;
        m_game->numRounds = c.rounds;
        Begin();
        // Row three expects player 1 to play although row two finished him on the same services,
        // so the mark must not last from one game to the next. It is set once the new game has
        // begun.
        if (c.finishedPlayer >= 0)
            m_services.players[c.finishedPlayer].SetCurrentGameCompleted(1);
        m_driver->confirmEveryFrame = true;
        ASSERT_TRUE(m_driver->RunUntilFinished(5000));
        EXPECT_EQ(c.tries, m_game->tryPlayers) << "order " << c.order << ", finished " << c.finishedPlayer;
    }

    // A random order draws the first player once: every round starts with it.
    OSSrand(7);
    Start(3);
    m_game->order = Game::MiniGame::PLAYERORDER_RANDOM;
    m_game->numRounds = 3;
    Begin();
    const unsigned int first = m_game->GetFlow().GetFirstPlayer();
    m_driver->confirmEveryFrame = true;
    ASSERT_TRUE(m_driver->RunUntilFinished(5000));
    ASSERT_EQ(9u, m_game->tryPlayers.size());
    for (size_t round = 0; round < 3; ++round)
        EXPECT_EQ(first, m_game->tryPlayers[round * 3]);
}

TEST_F(MiniGameFlowTest, TheTryQuitPopupAppearsAfterItsDelayAndConfirmsItselfOnlyInSilence)
{
    Start(2);
    m_game->GetFlow().SetPopupParameter(0.5f, 2.0f);
    Begin();
    ASSERT_TRUE(m_driver->RunUntilState(Flow::S_TRY_QUIT));
    // 0.5 s + 0.001 s: not after 30 frames, after 31.
    for (int i = 0; i < 30; ++i)
        m_driver->Frame();
    EXPECT_TRUE(Log("proceed").empty());
    m_driver->Frame();
    EXPECT_EQ((std::vector<std::string>{"proceed 1"}), Log("proceed"));
    EXPECT_TRUE(m_game->IsProceedPopupVisible(0));
    // Its lifetime of 2 s passes while the moderator speaks: no confirmation until he stops.
    m_services.voiceOverPlaying = true;
    // 31 frames were enough to pass 0.501 s, so 130 take at least 2.1 s and outlast the lifetime.
    for (int i = 0; i < 130; ++i)
        m_driver->Frame();
    EXPECT_EQ(Flow::S_TRY_QUIT, m_game->GetFlow().GetCurrentState());
    m_services.voiceOverPlaying = false;
    // One silent frame is enough: the lifetime ran on during the speech and does not start again.
    m_driver->Frame();
    EXPECT_NE(Flow::S_TRY_QUIT, m_game->GetFlow().GetCurrentState());
    EXPECT_EQ((std::vector<std::string>{"unproceed 1"}), Log("unproceed"));
}

TEST_F(MiniGameFlowTest, AConfirmationDuringTheDelayShowsNoPopupAndABlockedPopupStillConfirmsItself)
{
    Start(2);
    m_game->GetFlow().SetPopupParameter(0.5f, 2.0f);
    Begin();
    ASSERT_TRUE(m_driver->RunUntilState(Flow::S_TRY_QUIT));
    // One release within the 0.5 s delay ends the state on the next frame, before the popup is
    // due.
    m_services.Release(0, Game::MiniGameServices::BUTTON_CONFIRM);
    m_driver->Frame();
    EXPECT_EQ(Flow::S_TURN_QUIT, m_game->GetFlow().GetCurrentState());
    EXPECT_TRUE(Log("proceed").empty());

    Start(2);
    m_game->GetFlow().SetPopupParameter(0.0f, 1.0f);
    m_game->SetProceedPopupBlocked(1);
    Begin();
    // Nobody confirms here, so the state ends through the popup's lifetime, which runs although
    // the blocked popup is neither logged nor shown.
    ASSERT_TRUE(m_driver->RunUntilState(Flow::S_TURN_QUIT, 200));
    EXPECT_TRUE(Log("proceed").empty());
    EXPECT_FALSE(m_game->IsProceedPopupVisible(0));
}

TEST_F(MiniGameFlowTest, AgainstTheComputerTheResultsAndPopupsEndByThemselves)
{
    Start(2, Game::PM_SINGLEPLAYER);
    m_services.players[1].SetCpuPlayer(1);
    Begin();
    ASSERT_TRUE(m_driver->RunUntilFinished(2000));
    // The human confirms for the computer: its popups are the first slot's.
    EXPECT_EQ((std::vector<std::string>{"proceed 1", "proceed 1", "proceed 1"}), Log("proceed"));
    EXPECT_EQ((std::vector<unsigned int>{0, 1}), m_game->tryPlayers);

    // Between two people a result waits for its player.
    Start(2);
    Begin();
    // The try's popup has confirmed itself, but the turn result does not: the 2000 frames run out
    // there, so false is the expected answer.
    EXPECT_FALSE(m_driver->RunUntilFinished(2000));
    EXPECT_EQ(Flow::S_TURN_RESULT, m_game->GetFlow().GetCurrentState());
}

TEST_F(MiniGameFlowTest, ARoundAddedInTheLastRoundsTryResultIsPlayedAfterARoundResult)
{
    Start(2);
    m_game->extraRoundsInLastRound = 1;
    m_game->SetGameWinner(1);
    Begin();
    m_driver->confirmEveryFrame = true;
    ASSERT_TRUE(m_driver->RunUntilFinished());
    // One planned round and one added: a round result stands between them but not after the last.
    // Two players with one try each in two rounds make the 4 tries below.
    EXPECT_EQ(1, std::count(m_driver->GetStates().begin(), m_driver->GetStates().end(), Flow::S_ROUND_RESULT));
    EXPECT_EQ(4u, m_game->tryPlayers.size());
    EXPECT_EQ((std::vector<std::string>{"leader 1"}), Log("leader"));
    EXPECT_EQ((std::vector<std::string>{"unleader 1"}), Log("unleader"));
    EXPECT_EQ((std::vector<std::string>{"ready /1/1"}), Log("ready /1"));
    EXPECT_EQ(0u, m_game->GetRemainingRounds());
}

TEST_F(MiniGameFlowTest, TheNextTurnWaitsForTheGameCameraUnlessSwitchedOff)
{
    struct CameraGame : TestMiniGame
    {
        using TestMiniGame::TestMiniGame;
        Base::Camera::Behavior* GetGameCamera() override { return &game; }
        Base::Camera::Behavior* GetEndCamera() override { return &end; }
        Base::Camera::BehaviorStatic game;
        Base::Camera::BehaviorStatic end;
    };
    OgreWiiTest::Root();
    Ogre::SceneManager* scene = OgreWiiTest::SceneManager();
    Ogre::Camera* ogreCamera = scene->createCamera("MiniGameFlowTestCamera");
    {
        // The inner block ends this object before the engine camera under it is destroyed.
        Base::Camera camera(ogreCamera);
        Base::Camera::BehaviorStatic home;
        camera.Start(home, 0.0f);
        m_services.camera = &camera;
        for (int wait = 1; wait >= 0; --wait)
        {
            m_config = MakeConfig(2);
            CameraGame game(&m_config);
            FrameDriver driver(m_services, game);
            game.SetWaitForCameraReset(wait);
            game.StartWithoutLoading();
            driver.confirmEveryFrame = true;
            ASSERT_TRUE(driver.RunUntilState(Flow::S_TURN_RESET_GAME_CAMERA));
            // Without a running transition both settings could leave the state at once, and the
            // comparison below would prove nothing.
            ASSERT_TRUE(camera.IsInTransition());
            driver.Frame();
            EXPECT_EQ(wait ? Flow::S_TURN_RESET_GAME_CAMERA : Flow::S_TURN_INIT, game.GetFlow().GetCurrentState());
            ASSERT_TRUE(driver.RunUntilFinished());
            // The behaviours are members of the game, which dies at the end of this pass while the
            // camera goes on to the next.
            camera.StopAll();
        }
        // The services outlive the camera, so their pointer to it is cleared first.
        m_services.camera = nullptr;
    }
    scene->destroyCamera(ogreCamera);
}

TEST_F(MiniGameFlowTest, AGameWithoutTriesOrRemainingPlayersEnds)
{
    Start(2);
    m_game->numTrys = 0;
    Begin();
    m_driver->confirmEveryFrame = true;
    ASSERT_TRUE(m_driver->RunUntilFinished());
    EXPECT_EQ(0u, m_game->GetRemainingTrys());

    Start(2);
    Begin();
    // Both players are marked only after Begin(): one try is still played, which gives the single
    // entry below, and then nobody is left for a turn.
    m_services.players[0].SetCurrentGameCompleted(1);
    m_services.players[1].SetCurrentGameCompleted(1);
    m_driver->confirmEveryFrame = true;
    ASSERT_TRUE(m_driver->RunUntilFinished());
    EXPECT_EQ(0u, m_game->GetRemainingTurns());
    EXPECT_EQ(1u, m_game->tryPlayers.size());
}

// The commentary.

TEST_F(MiniGameFlowTest, GameRankingSignalsTellTiesAndTheLastPlace)
{
    struct Case
    {
        std::vector<float> scores;
        unsigned int current;
        std::vector<unsigned int> raised;
        std::vector<unsigned int> notRaised;
    };
    // A higher score ranks higher. 3 3 is a tie of all and has neither first nor last. 3 3 1 has a
    // tie above and player 2 alone at the end. 5 1 1 puts player 0 first, and the tie for last is
    // signalled although he is not part of it.
    const Case cases[] = {
        {{3, 3}, 0, {S::S_GAME_RANK_TIE_ALL}, {S::S_GAME_RANK_LAST, S::S_GAME_RANK_TIE_LAST, S::S_GAME_RANK_FIRST}},
        {{3, 3, 1}, 2, {S::S_GAME_RANK_TIE_MULTIPLE, S::S_GAME_RANK_LAST}, {S::S_GAME_RANK_TIE_LAST, S::S_GAME_RANK_TIE_ALL}},
        {{5, 1, 1}, 0, {S::S_GAME_RANK_FIRST, S::S_GAME_RANK_TIE_LAST}, {S::S_GAME_RANK_LAST}},
    };
    for (const Case& c : cases)
    {
        Start(static_cast<unsigned int>(c.scores.size()));
        m_game->scores = c.scores;
        m_game->UpdateRanking();
        m_game->SetCurrentPlayer(c.current);
        Begin();
        // Drops whatever the start raised, so that only the direct evaluation below is judged.
        m_services.signals.clear();
        m_game->GetFlow().EvaluateRankingsForAudio();
        for (unsigned int s : c.raised)
            EXPECT_TRUE(Raised(s)) << S::ms_signalNames[s];
        for (unsigned int s : c.notRaised)
            EXPECT_FALSE(Raised(s)) << S::ms_signalNames[s];
    }
}

TEST_F(MiniGameFlowTest, RoundAndTurnSignalsWaitForTheFirstResultsAndSkipMissingPlayers)
{
    Start(3);
    m_game->scores = {1, 2, 3};
    Begin();
    m_driver->confirmEveryFrame = true;
    // The whole first turn: no round or turn ranking signal without a last result.
    const unsigned int rankingSignals[] = {S::S_ROUND_RANKING_CHANGED, S::S_ROUND_FIRST, S::S_ROUND_LAST,
                                           S::S_ROUND_TIE_ALL, S::S_GAME_RANK_UP, S::S_GAME_RANK_DOWN,
                                           S::S_TURN_RANKING_CHANGED};
    while (m_game->GetFlow().GetCurrentState() != Flow::S_TURN_RESULT)
    {
        m_driver->Frame();
        for (unsigned int s : rankingSignals)
            ASSERT_FALSE(Raised(s)) << S::ms_signalNames[s];
    }
    // After the turn result player 0 climbs from last to first.
    ASSERT_TRUE(m_driver->RunUntilState(Flow::S_TURN_INIT));
    // 9 against 2 and 3 takes player 0 from third place to first. He is made the current player
    // because the rise is his.
    m_game->scores = {9, 2, 3};
    m_game->SetCurrentPlayer(0);
    m_game->UpdateRanking();
    m_services.signals.clear();
    m_game->GetFlow().EvaluateTurnRankings();
    EXPECT_TRUE(Raised(S::S_GAME_RANK_UP));
    EXPECT_TRUE(Raised(S::S_TURN_RANKING_CHANGED));

    // A last-round ranking that lacks a configured player: that player is skipped.
    m_game->scores = {1, 2, 3};
    m_game->UpdateRanking();
    m_game->UpdateLastRoundRankings();
    // Two scores for three configured players leave player 2 without an entry. Player 1 moves from
    // second to first with 7, hence the change; the current player 0 has 1 and is last, not first.
    m_game->scores = {1, 7};
    m_game->UpdateRanking();
    m_services.signals.clear();
    m_game->GetFlow().EvaluateRoundRankings();
    EXPECT_TRUE(Raised(S::S_ROUND_RANKING_CHANGED));
    EXPECT_TRUE(Raised(S::S_ROUND_LAST));
    EXPECT_FALSE(Raised(S::S_ROUND_FIRST));
}

TEST_F(MiniGameFlowTest, EveryFrameSignalsLatchTheLastTryAndRaiseSuddenDeathOnce)
{
    // With a single player the mode still counts as alternating, and no signal for a number of
    // players applies, as these begin at two.
    Start(1);
    m_game->numRounds = 3;
    Begin();
    m_driver->Frame();
    EXPECT_FALSE(Raised(S::S_MODE_SUDDEN_DEATH));
    EXPECT_TRUE(Raised(S::S_MODE_ALTERNATE));
    EXPECT_TRUE(Raised(S::S_MODE_SHOW_COMPATIBLE));
    for (unsigned int s : {S::S_NUM_PLAYERS_2, S::S_NUM_PLAYERS_3, S::S_NUM_PLAYERS_4})
        EXPECT_FALSE(Raised(s));
    m_driver->confirmEveryFrame = true;
    // Sudden death from the second round on: one signal for the rest of the game.
    ASSERT_TRUE(m_driver->RunUntilState(Flow::S_ROUND_RESULT));
    // Switched on in the result of the first of three rounds, so two rounds follow in sudden death
    // and a signal per round would be noticed.
    m_game->suddenDeath = true;
    int suddenDeathSignals = 0;
    bool gameLatchSeen = false;
    while (!m_game->IsFinished())
    {
        m_driver->Frame();
        // Adds one for each frame that shows the signal; a repeat in a later frame would make it
        // 2.
        suddenDeathSignals += Raised(S::S_MODE_SUDDEN_DEATH);
        // A latch is set only while the signals are raised, and kept until the next turn.
        if (m_game->GetFlow().IsLastTryInTurn())
        {
            EXPECT_TRUE(Raised(S::S_STATE_LAST_TRY_IN_TURN));
        }
        if (m_game->GetFlow().IsLastTryInGame())
        {
            // Shows that this branch was entered at all; otherwise its expectation could be
            // skipped unnoticed.
            gameLatchSeen = true;
            EXPECT_TRUE(Raised(S::S_STATE_LAST_TRY_IN_GAME));
        }
    }
    EXPECT_EQ(1, suddenDeathSignals);
    EXPECT_TRUE(gameLatchSeen);
    // Once set the latches stay set, also after the try has ended.
    EXPECT_TRUE(m_game->GetFlow().IsLastTryInGame());
    EXPECT_EQ(0u, m_game->GetRemainingTrys());

    Start(4, Game::PM_MULTIPLAYER, Game::CM_MULTIPLE_CONTROLS);
    m_game->supportParallel = true;
    Begin();
    m_driver->Frame();
    EXPECT_TRUE(Raised(S::S_NUM_PLAYERS_4));
    EXPECT_TRUE(Raised(S::S_MODE_PARALLEL));
}
} // namespace
} // namespace GameMiniGameTest
