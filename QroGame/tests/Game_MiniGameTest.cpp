/*
 * Checks the layer between a minigame and its surroundings in two halves: the display, whose
 * operations are compared with the calls recorded by the movie control, and the base's rules for
 * descriptors, winners, popups and controller files, which are compared with logs kept by the test
 * doubles. The display tests load a real movie and clear the record before acting, so that only
 * their own calls are compared. The base tests set up the services first and then create the
 * minigame through its descriptor, because the configuration takes the control mode at that
 * moment. Where a test runs a table of cases, each case creates a new minigame or clears the log,
 * so nothing carries over.
 */
#include "Game_GuiTestSupport.h"
#include "Game_TestMiniGame.h"

#include "Game_PlayerManager.h"

#include "VC_HardwareController.h"

#include "Base_GFx_MovieView.h"

#include "movie/movie_control.h"

#include <functional>
#include <memory>
#include <set>

namespace GameMiniGameTest
{
namespace
{
using MiniGui = Game::MiniGameBaseGui;

using GameGuiTest::Call;
using GameGuiTest::Invokes;

// Holds one loaded display per test. The remotes are started before the display is created, and
// the base fixture is torn down only after the display is gone.
class MiniGameGuiTest : public GameGuiTest::GuiFixture
{
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        StartRemotes();
        m_gui.reset(new MiniGui(nullptr));
        m_gui->Init(TEST_MINIGAME_MOVIE, "Scaleform");
        ASSERT_TRUE(LoadAsync(*m_gui));
        ASSERT_NE(nullptr, m_gui->GetMoveview());
        // Loading may make calls of its own. They are dropped here so that a test sees only what
        // it caused.
        MovieControlClearRecords();
    }
    void TearDown() override
    {
        // An assertion that fails in SetUp can leave the display missing, and gtest still runs
        // TearDown then, so the pointer is checked before it is used.
        if (m_gui && !m_gui->IsUnloaded())
        {
            EXPECT_TRUE(UnloadAsync(*m_gui));
        }
        m_gui.reset();
        GuiFixture::TearDown();
    }

    std::unique_ptr<MiniGui> m_gui;
};

TEST_F(MiniGameGuiTest, EveryOperationIsOneCallNumberingPlayerSlotsFromOne)
{
    struct Case
    {
        // Each operation is paired with the full list of calls it must cause, so an extra call
        // fails the case just as a missing one does.
        std::function<void(MiniGui&)> operation;
        std::vector<Call> calls;
    };
    const double d = 0; // keeps the numbers below doubles
    // Operations that take a slot add one to it: SetPlayer(0, ...) sends 1. The ready and proceed
    // popups take a number that is sent unchanged, so ShowProceedPopup(2) sends 2.
    // SetPlayerEnabled is turned round, since the movie asks whether the player is out: enabled 0
    // sends true. In the last case the bit field 4 has only bit 2 set, so slot 2 gets state 2 and
    // the other three slots get state 1, in four calls.
    const Case cases[] = {
        {[](MiniGui& g) { g.InitGui(31, 3, 1); }, {{"_root.initGui", {d + 31, d + 3, d + 1}}}},
        {[](MiniGui& g) { g.SetPlayer(0, 7, "Ann"); }, {{"_root.setPlayer", {d + 1, d + 7, "Ann"}}}},
        {[](MiniGui& g) { g.SetActiveState(3, MiniGui::AS_BUZZING); },
         {{"_root.setActiveState", {d + 4, d + 3}}}},
        {[](MiniGui& g) { g.SetPoints(2, 150); }, {{"_root.setPoints", {d + 3, d + 150}}}},
        {[](MiniGui& g) { g.SetScore(1, 25u); }, {{"_root.setScore", {d + 2, "25"}}}},
        {[](MiniGui& g) { g.SetScore(0, "1:02"); }, {{"_root.setScore", {d + 1, "1:02"}}}},
        {[](MiniGui& g) { g.ShowLeader(1); }, {{"_root.showLeader", {d + 2}}}},
        {[](MiniGui& g) { g.HideLeader(2); }, {{"_root.hideLeader", {d + 3}}}},
        {[](MiniGui& g) { g.SetTimer(0, 5); }, {{"_root.setTimer", {d + 1, d + 5}}}},
        {[](MiniGui& g) { g.ResetTimer(0); }, {{"_root.restorePlayer", {d + 1}}}},
        {[](MiniGui& g) { g.SetPlayerEnabled(3, 0); }, {{"_root.playerIsOut", {d + 4, true}}}},
        {[](MiniGui& g) { g.SetPlayerEnabled(0, 1); }, {{"_root.playerIsOut", {d + 1, false}}}},
        {[](MiniGui& g) { g.SetTestGameEnabled(2); }, {{"_root.setProbespiel", {true}}}},
        {[](MiniGui& g) { g.ShowReadyPopup(2, 9); }, {{"_root.showReadyPopup", {d + 2, d + 9}}}},
        {[](MiniGui& g)
         { g.ShowReadyPopup("Bea", MiniGui::READY_TWO_LINES_SUDDENDEATH, MiniGui::READY_PLAYER_WINS); },
         {{"_root.showReadyPopup2", {"Bea", d + 2, d + 2}}}},
        {[](MiniGui& g) { g.HideReadyPopup(); }, {{"_root.hideReadyPopup", {}}}},
        {[](MiniGui& g) { g.ShowProceedPopup(2); }, {{"_root.showProceedPopup", {d + 2}}}},
        {[](MiniGui& g) { g.HideProceedPopup(4); }, {{"_root.hideProceedPopup", {d + 4}}}},
        {[](MiniGui& g) { g.ShowErrorPopup("no disc"); }, {{"_root.showErrorPopup", {"no disc"}}}},
        {[](MiniGui& g) { g.HideErrorPopup(); }, {{"_root.hideErrorPopup", {}}}},
        {[](MiniGui& g) { g.SetActiveStates(Sys::Bitfield<unsigned long>(4)); },
         {{"_root.setActiveState", {d + 1, d + 1}},
          {"_root.setActiveState", {d + 2, d + 1}},
          {"_root.setActiveState", {d + 3, d + 2}},
          {"_root.setActiveState", {d + 4, d + 1}}}},
    };
    for (const Case& c : cases)
    {
        MovieControlClearRecords();
        c.operation(*m_gui);
        EXPECT_EQ(c.calls, Invokes());
    }
    // The last case decides what is left: slot 3 had been set to buzzing earlier and was
    // overwritten with inactive, and slot 2 was the one with its bit set.
    EXPECT_EQ(MiniGui::AS_INACTIVE, m_gui->GetActiveState(3));
    EXPECT_EQ(MiniGui::AS_ACTIVATING, m_gui->GetActiveState(2));
}

TEST_F(MiniGameGuiTest, TheHasSelectedMarkSendsOnlyChanges)
{
    // Six requests give four calls. The first repeats the initial state and the third repeats the
    // second, so neither is sent. Going from 1 to 2 is sent although the movie gets true both
    // times, because the comparison is made on the number and not on its truth value.
    m_gui->SetPlayerHasSelected(0, 0); // the state after construction
    m_gui->SetPlayerHasSelected(0, 1);
    m_gui->SetPlayerHasSelected(0, 1);
    m_gui->SetPlayerHasSelected(0, 2); // another non-zero value is a change
    m_gui->SetPlayerHasSelected(1, 1);
    m_gui->SetPlayerHasSelected(0, 0);
    const std::vector<Call> expected = {
        {"_root.playerHasSelected", {1.0, true}},
        {"_root.playerHasSelected", {1.0, true}},
        {"_root.playerHasSelected", {2.0, true}},
        {"_root.playerHasSelected", {1.0, false}},
    };
    EXPECT_EQ(expected, Invokes());
}

// A load that finds no movie must still finish, otherwise whoever waits for IsLoaded would wait
// for ever. The display then sends nothing but still remembers the states it is given, so the game
// logic can go on reading them.
TEST_F(MiniGameGuiTest, AMissingMovieLeavesTheDisplayWithoutAView)
{
    MiniGui missing(nullptr);
    missing.Init("GUI_NoSuchMiniGame.gfx", "Scaleform");
    missing.BeginLoad();
    FramesUntil([&missing] { return missing.IsLoaded(); });
    EXPECT_EQ(nullptr, missing.GetMoveview());
    MovieControlClearRecords();
    missing.ShowLeader(0);
    missing.SetActiveState(1, MiniGui::AS_INACTIVE);
    EXPECT_TRUE(Invokes().empty());
    EXPECT_EQ(MiniGui::AS_INACTIVE, missing.GetActiveState(1));
    missing.Unload();
}

// The registry and the base's own rules, with the test minigame.

class MiniGameBaseTest : public ::testing::Test
{
protected:
    // Replaces the current minigame by one made through the descriptor, as the game would do it.
    // The configuration is filled from m_services.controlMode here, so a test has to choose the
    // control mode before calling this. The cast holds only while the test minigame's own
    // descriptor is the one found for the identifier.
    void Make(unsigned int players, Game::PlayerMode mode = Game::PM_MULTIPLAYER)
    {
        m_config = MakeConfig(players, mode, m_services.controlMode);
        m_game.reset(static_cast<TestMiniGame*>(
            Game::MiniGame::Descriptor::GetByID(TEST_MINIGAME_ID)->Create(&m_config)));
    }

    TestServices m_services;
    // The minigame is given a pointer to this configuration, so it is declared before m_game:
    // members are destroyed in reverse order, and the configuration outlives its user.
    Game::MiniGameConfig m_config;
    std::unique_ptr<TestMiniGame> m_game;
};

// A factory that makes nothing, so the null result below shows that Create used the later
// descriptor and not the test minigame's.
Game::MiniGame* CreateNoMiniGame(WeakPtr<Game::MiniGameConfig>)
{
    return nullptr;
}

TEST_F(MiniGameBaseTest, TheRegistryFindsTheLatestDescriptorOfAnIdentifier)
{
    Game::MiniGame::Descriptor* test = Game::MiniGame::Descriptor::GetByID(TEST_MINIGAME_ID);
    ASSERT_NE(nullptr, test);
    EXPECT_STREQ("Data/TestMiniGame", test->GetResourceGroupLocation());
    EXPECT_STREQ(TEST_MINIGAME_GROUP, test->GetResourceGroupName());
    EXPECT_EQ(nullptr, test->GetTeaserVoiceName());
    // Identifiers without a descriptor give null, so a caller has to check before creating.
    for (int id : {0, 5, 20})
        EXPECT_EQ(nullptr, Game::MiniGame::Descriptor::GetByID(static_cast<Game::Options::MiniGames>(id))) << id;
    {
        // Constructing a descriptor puts it at the head of the list and the lookup meets it first,
        // which is how a second descriptor with the same identifier hides the first. Leaving the
        // block takes it off again, and the check after the block finds the earlier one.
        Game::MiniGame::Descriptor later(TEST_MINIGAME_ID, &CreateNoMiniGame, nullptr, "Later", "voice");
        EXPECT_EQ(&later, Game::MiniGame::Descriptor::GetHead());
        EXPECT_EQ(&later, Game::MiniGame::Descriptor::GetByID(TEST_MINIGAME_ID));
        EXPECT_EQ(nullptr, later.Create(nullptr));
    }
    EXPECT_EQ(test, Game::MiniGame::Descriptor::GetByID(TEST_MINIGAME_ID));

    Make(2);
    ASSERT_NE(nullptr, m_game);
    EXPECT_EQ(2u, m_game->GetConfig()->numPlayers);
    // Before loading, the game winner is NO_PLAYER but the round winner is 0. Slot 0 is also a
    // real player, so this value alone does not tell whether a round was won.
    EXPECT_EQ(Game::MiniGame::NO_PLAYER, m_game->GetGameWinner());
    EXPECT_EQ(0u, m_game->GetRoundWinner());
}

TEST_F(MiniGameBaseTest, TheReactionsQueriesFollowTheSequencer)
{
    Make(3);
    FrameDriver driver(m_services, *m_game);
    m_game->StartWithoutLoading();
    driver.confirmEveryFrame = true;
    // The driver confirms in every frame to get past the popups. The run stops at the end of the
    // first of three players' turns, which is why two turns remain below.
    ASSERT_TRUE(driver.RunUntilState(Game::MiniGameFlow::S_TURN_QUIT));
    // Read through the interface that the reactions use, so the values are those they would get.
    const Game::MiniGameQueries& queries = *m_game;
    EXPECT_EQ(static_cast<unsigned long>(Game::MiniGameQueries::FLOW_TURN_QUIT), queries.GetFlowState());
    EXPECT_EQ(2u, queries.GetRemainingTurns());
    EXPECT_EQ(0u, queries.GetRemainingTrys());
    EXPECT_EQ(3u, queries.GetNumPlayers());
    EXPECT_EQ(1, queries.HandleCharacterAnimations());
    EXPECT_EQ(1, queries.UseCameraMoveAtTurnQuit());
}

TEST_F(MiniGameBaseTest, RoundWinnersAreAListOfSlotsByRank)
{
    const unsigned long none = Game::MiniGame::NO_PLAYER;
    // Asks for all four ranks, also those beyond the number of winners, which must answer
    // NO_PLAYER.
    auto ranks = [this]
    {
        return std::vector<unsigned long>{m_game->GetRoundWinner(0ul), m_game->GetRoundWinner(1ul),
                                          m_game->GetRoundWinner(2ul), m_game->GetRoundWinner(3ul)};
    };
    Make(4);
    EXPECT_EQ(0u, m_game->GetNumRoundWinner());
    // The list starts empty. The four calls below give 3 and then 1; the second 3 and the
    // NO_PLAYER are ignored, so two entries remain and the order is the rank.
    EXPECT_EQ((std::vector<unsigned long>{none, none, none, none}), ranks());
    // Appended in the order set; a player already listed and "none" change nothing.
    for (unsigned long player : {3ul, 1ul, 3ul, none})
        m_game->SetRoundWinner(player);
    EXPECT_EQ(2u, m_game->GetNumRoundWinner());
    EXPECT_EQ((std::vector<unsigned long>{3, 1, none, none}), ranks());
    EXPECT_EQ(3u, m_game->GetRoundWinner());
    // Clearing empties the ranked list only. GetRoundWinner without a rank still answers 3
    // afterwards, so it must not be used to ask whether the current round has a winner.
    m_game->ClearRoundWinner();
    EXPECT_EQ(0u, m_game->GetNumRoundWinner());
    EXPECT_EQ((std::vector<unsigned long>{none, none, none, none}), ranks());
    EXPECT_EQ(3u, m_game->GetRoundWinner());
    for (unsigned long player : {0ul, 1ul, 2ul, 3ul})
        m_game->SetRoundWinner(player);
    EXPECT_EQ((std::vector<unsigned long>{0, 1, 2, 3}), ranks());
}

TEST_F(MiniGameBaseTest, ReallyParallelNeedsSupportAndARemoteEachOrAComputerSecondPlayer)
{
    struct Case
    {
        bool support;
        Game::ControlMode control;
        int onlyOne;
        int cpuSecond;
        bool parallel;
    };
    // Without support nothing is parallel. With support, multiple controls are enough unless only
    // one controller is to be used. Under single control the fourth case is parallel because that
    // option is set and the second player is a computer, so the single human needs no second
    // remote.
    const Case cases[] = {
        {true, Game::CM_MULTIPLE_CONTROLS, 0, 0, true},  {true, Game::CM_MULTIPLE_CONTROLS, 1, 0, false},
        {true, Game::CM_SINGLE_CONTROL, 0, 0, false},    {true, Game::CM_SINGLE_CONTROL, 1, 1, true},
        {false, Game::CM_MULTIPLE_CONTROLS, 0, 1, false}, {false, Game::CM_MULTIPLE_CONTROLS, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        // The services are changed before Make, which copies the control mode into the
        // configuration.
        m_services.controlMode = c.control;
        m_services.onlyOneController = c.onlyOne;
        m_services.players[1].SetCpuPlayer(c.cpuSecond);
        Make(2);
        m_game->supportParallel = c.support;
        EXPECT_EQ(c.parallel, m_game->IsReallyParallel())
            << c.support << " " << c.control << " " << c.onlyOne << " " << c.cpuSecond;
        EXPECT_EQ(c.parallel, m_game->IsMultipleControls());
    }
}

TEST_F(MiniGameBaseTest, ProceedPopupsGoToTheHumansAndAComputersToTheFirstSlot)
{
    struct Case
    {
        Game::ControlMode control;
        bool support;
        unsigned long player;
        int winner;
        int cpuSecond;
        std::vector<std::string> shown;
    };
    // With one remote only the named player's popup appears: player 2 gives number 3. If that
    // player is the computer in slot 1, number 1 appears instead, so that a human can confirm it.
    // In parallel play every human gets a popup and the computer's is left out, which gives 1 and
    // 3. With the winner flag set, only the named player is asked, even in parallel play.
    const Case cases[] = {
        {Game::CM_SINGLE_CONTROL, false, 2, 0, 0, {"proceed 3"}},
        {Game::CM_SINGLE_CONTROL, false, 1, 0, 1, {"proceed 1"}},
        {Game::CM_MULTIPLE_CONTROLS, true, 2, 0, 0, {"proceed 1", "proceed 2", "proceed 3"}},
        {Game::CM_MULTIPLE_CONTROLS, true, 0, 0, 1, {"proceed 1", "proceed 3"}},
        {Game::CM_MULTIPLE_CONTROLS, true, 2, 1, 0, {"proceed 3"}},
    };
    for (const Case& c : cases)
    {
        m_services.controlMode = c.control;
        m_services.players[1].SetCpuPlayer(c.cpuSecond);
        Make(3);
        m_game->supportParallel = c.support;
        m_game->ShowProceedPopup(c.player, c.winner);
        EXPECT_EQ(c.shown, m_game->gui.log) << c.control << " " << c.player;
        m_game->gui.log.clear();
        m_game->HideProceedPopup();
        // Hiding takes no player, so the minigame must remember which popups it showed. An equal
        // count means one hide for each of them.
        EXPECT_EQ(c.shown.size(), m_game->gui.log.size());
    }
    // Blocked: nothing shown, nothing marked; what was shown before is still hidden.
    m_services.controlMode = Game::CM_SINGLE_CONTROL;
    m_services.players[1].SetCpuPlayer(0);
    Make(2);
    m_game->ShowProceedPopup(0, 0);
    // Player 0's popup is open when the block is set. The request for player 1 is dropped without
    // being remembered, so the later hide closes number 1 alone.
    m_game->SetProceedPopupBlocked(1);
    m_game->ShowProceedPopup(1, 0);
    EXPECT_FALSE(m_game->IsProceedPopupVisible(1));
    m_game->HideProceedPopup();
    EXPECT_EQ((std::vector<std::string>{"proceed 1", "unproceed 1"}), m_game->gui.log);
}

TEST_F(MiniGameBaseTest, TheReadyPopupNamesThePlayerOrEverybody)
{
    m_services.controlMode = Game::CM_MULTIPLE_CONTROLS;
    Make(2);
    m_game->supportParallel = true;
    // In parallel play no single player is addressed, so the name in the log is empty although
    // READY_SHOW_PLAYER was asked for, and both humans get a proceed popup along with it.
    m_game->ShowCurrentPlayerPopup(0, MiniGui::READY_ONE_LINE, MiniGui::READY_SHOW_PLAYER);
    EXPECT_TRUE(m_game->CurrentPlayerPopupVisible());
    m_game->HideCurrentPlayerPopup();
    // The second hide finds nothing open and must add nothing: the expected log has each closing
    // entry once.
    m_game->HideCurrentPlayerPopup();
    EXPECT_FALSE(m_game->CurrentPlayerPopupVisible());
    const std::vector<std::string> expected = {"ready /0/0", "proceed 1", "proceed 2", "unready", "unproceed 1",
                                               "unproceed 2"};
    EXPECT_EQ(expected, m_game->gui.log);
}

TEST_F(MiniGameBaseTest, ControllerFilesNameThePrefixAndTheRemote)
{
    // The remote number is padded to two digits, so 1 becomes 01 in the file name.
    EXPECT_EQ("Saegen01.vcc", Game::MiniGame::GetControllerFileName("Saegen", 1));
    struct Case
    {
        Game::ControlMode control;
        bool support;
        std::vector<std::string> controllers;
        std::vector<std::string> players;
    };
    // Slot 1 is a computer, so it gets no controller file and shows up as cpu in the player list.
    // Under single control every human uses remote 1. Under multiple controls without support,
    // slot 0 uses remote 3 and slot 2 remote 1, as set below. With support, UpdateControllerConfig
    // still uses those numbers, while ConfigurePlayer gives slot 0 remote 1 and slot 2 remote 3.
    const Case cases[] = {
        {Game::CM_SINGLE_CONTROL, false, {"0:TestMiniGame01.vcc", "2:TestMiniGame01.vcc"},
         {"0:1:P01.vcc", "1:2:cpu", "2:3:P01.vcc"}},
        {Game::CM_MULTIPLE_CONTROLS, false, {"0:TestMiniGame03.vcc", "2:TestMiniGame01.vcc"},
         {"0:1:P03.vcc", "1:2:cpu", "2:3:P01.vcc"}},
        // Really parallel: player i takes remote i + 1 whatever the options say.
        {Game::CM_MULTIPLE_CONTROLS, true, {"0:TestMiniGame03.vcc", "2:TestMiniGame01.vcc"},
         {"0:1:P01.vcc", "1:2:cpu", "2:3:P03.vcc"}},
    };
    for (const Case& c : cases)
    {
        m_services.controlMode = c.control;
        m_services.controllerNr[0] = 3;
        m_services.controllerNr[2] = 1;
        m_services.players[1].SetCpuPlayer(1);
        m_services.configured.clear();
        Make(3);
        // Set to single control after Make, so that in the multiple-control cases the mode checked
        // below can only have come from UpdateControllerConfig reading the services again.
        m_config.controlMode = Game::CM_SINGLE_CONTROL;
        m_game->supportParallel = c.support;
        m_game->UpdateControllerConfig();
        EXPECT_EQ(c.controllers, m_services.configured);
        EXPECT_EQ(c.control, m_config.controlMode);
        // Both calls write to the same log, so it is emptied between them.
        m_services.configured.clear();
        m_game->ConfigurePlayer("P", {0, 3});
        EXPECT_EQ(c.players, m_services.configured);
    }
}
} // namespace

namespace
{
// Remotes 1..4, reachable as the test says.
class FakeRemotes : public HardwareController
{
public:
    // Only the reachability of a remote matters to the test. The other overrides give fixed
    // answers because the interface demands them.
    MODE_RESULT Update() override { return MODE_RESULT_OK; }
    void Init() override {}
    void Quit() override {}
    bool GetAllObjectIDsReachable(const VirtualController*) override { return true; }
    bool GetAllDeviceIDsReachable(const VirtualController*) override { return true; }
    bool GetNextInputParameters(Slot*, bool) override { return false; }
    bool GetDeviceObjectDown(unsigned long, unsigned long) override { return false; }
    int32_t GetDeviceObjectValue(unsigned long, unsigned long) override { return 0; }
    bool GetDeviceObjectName(unsigned long, unsigned long, char*, long) override { return false; }
    bool GetDeviceFriendlyName(unsigned long, char*, long) override { return false; }
    void ReInitHardwareDevices() override {}
    bool CheckObjectIDWithinCaps(unsigned long, unsigned long) override { return true; }
    bool GetDeviceIDReachable(unsigned long remote) override { return reachable.count(remote) != 0; }

    // The numbers of the remotes that answer, counted from one. The test fills it before the
    // options look at it.
    std::set<unsigned long> reachable;
};

TEST_F(MiniGameBaseTest, TheControlModeFollowsTheReachableRemotesAndTellsTheRunningMinigame)
{
    struct Case
    {
        std::set<unsigned long> reachable;
        unsigned int players;
        int onlyOne;
        Game::ControlMode mode;
        std::vector<unsigned int> pointers;
    };
    // The number of reachable remotes is compared with the number of players: two remotes for
    // three players fall back to single control, three are enough even though they are 1, 2 and 4.
    // The option for one controller wins over four remotes, and a player alone is always in single
    // control. The pointers follow the mode: one for each slot in multiple control, pointer 0 for
    // all otherwise.
    const Case cases[] = {
        {{1, 2}, 3, 0, Game::CM_SINGLE_CONTROL, {0, 0, 0, 0}},
        {{1, 2, 4}, 3, 0, Game::CM_MULTIPLE_CONTROLS, {0, 1, 2, 3}},
        {{1, 2, 3, 4}, 2, 1, Game::CM_SINGLE_CONTROL, {0, 0, 0, 0}},
        {{2}, 1, 0, Game::CM_SINGLE_CONTROL, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        FakeRemotes remotes;
        remotes.reachable = c.reachable;
        Game::Options options;
        options.SetNumPlayer(c.players);
        options.SetUseOnlyOneController(c.onlyOne);
        Game::PlayerManager players;
        // A new minigame for each case, so that the single prefix entry counted below belongs to
        // this one update.
        Make(c.players);
        options.UpdateControllerMode(remotes, players, m_game.get());
        EXPECT_EQ(c.reachable.size(), options.GetNumController(remotes));
        EXPECT_EQ(c.mode, options.GetControlMode()) << c.reachable.size() << " remotes, " << c.players;
        for (unsigned long i = 0; i < 4; ++i)
            EXPECT_EQ(c.pointers[i], players.GetPlayer(i)->GetPointer().GetPointerId());
        // The running minigame is told once, also when the mode stays the same. The check after it
        // asks for slot 2, which needs remote 3 in multiple control: with 1, 2 and 4 connected it
        // is not reachable although the mode was granted.
        EXPECT_EQ(1u, m_game->controllerPrefixes.size());
        // In single control every slot asks for remote 1.
        EXPECT_EQ(c.mode == Game::CM_MULTIPLE_CONTROLS ? c.reachable.count(3) != 0 : c.reachable.count(1) != 0,
                  options.ControllerReachable(remotes, 2));
    }
}
} // namespace
} // namespace GameMiniGameTest
