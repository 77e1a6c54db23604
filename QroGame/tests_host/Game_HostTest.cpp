// The minigame host in the console core of this process, on the sample disc with the tests'
// minigame, the loader queue served on the main thread and the virtual clock: first the
// program's own road of the minigame test mode, then the roads of duel, party and arena that
// the studio's menus will take, driven by calling the host as the studio does. One core exists
// for the whole program, so the tests share it in their file order.
#include "Game_MiniGameState.h"
#include "Game_StudioState.h"
#include "Game_TestMiniGame.h"
#include "Game_WiiCore.h"
#include "Game_WiiSaveGame.h"

#include "OgreRoot.h"
#include "OgreWiiResourceBackgroundQueue.h"
#include "Sys_ExternalVariable.h"

#include "QroTestFiles.h"

#include "dvd/dvd_control.h"
#include "kpad/kpad_control.h"
#include "movie/movie_control.h"
#include "nand/nand_control.h"
#include "os/os_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Game::MiniGameState;
using GameMiniGameTest::TestMiniGame;

Game::WiiCore& Core()
{
    static Game::WiiCore* core = []
    {
        OSControlReset();
        OSControlSetClockMode(OS_CLOCK_VIRTUAL);
        KPADControlReset();
        MovieControlRegisterScriptLines();
        EXPECT_TRUE(DVDControlSetDiscRoot(QroTest::SampleDisc()));
        EXPECT_TRUE(NANDControlSetRoot(QroTest::ProgramFolder("host-nand")));
        OSInit();
        TestMiniGame::ms_loadScene = true;
        Game::WiiCore::SetThreadlessLoader(true);
        Game::WiiCore* made = new Game::WiiCore();
        // The show enters the tests' minigame directly.
        Sys::ExternalVariableBase::GetByName("OPTIONS_MINIGAME")->SetValue("31");
        made->Init();
        return made;
    }();
    return *core;
}

class StopLoader : public ::testing::Environment
{
public:
    void TearDown() override
    {
        if (Ogre::Wii::ResourceBackgroundQueue* queue = Ogre::Wii::ResourceBackgroundQueue::getSingletonPtr())
            queue->shutdown();
    }
};
::testing::Environment* const g_stopLoader = ::testing::AddGlobalTestEnvironment(new StopLoader);

Game::StudioState& Studio()
{
    return Core().GetStudioState();
}

MiniGameState& Host()
{
    return *Studio().GetMinigameState();
}

// Remotes connected in every script (1, or 1 and 2).
int g_remotes = 1;

// The input script from now on: the remotes stay connected; `lines` in frames after now.
void Script(const std::vector<std::pair<long, std::string>>& lines)
{
    const long now = KPADControlGetFrame();
    std::string text = "0 remote 1 connect\n";
    if (g_remotes > 1)
        text += "0 remote 2 connect\n";
    for (const auto& line : lines)
        text += std::to_string(now + line.first) + " " + line.second + "\n";
    std::string error;
    ASSERT_TRUE(KPADControlLoadScriptText(text, "host", &error)) << error;
}

// Remote 1's A pressed in the next frame and released two frames later.
void PressA()
{
    Script({{1, "remote 1 buttons A"}, {3, "remote 1 buttons none"}});
}

// Frames of the game loop; the host runs in them when the studio runs it, else when `drive` is
// set (the studio's menus are not there yet). The host's state changes are recorded.
class HostDriver
{
public:
    // Driving, the host runs where the studio would run it: in the game loop's state-machine step.
    explicit HostDriver(bool drive)
    {
        if (drive)
            Core().SetLoopObserver(&HostDriver::Observe, nullptr);
    }
    ~HostDriver() { Core().SetLoopObserver(nullptr, nullptr); }

    static void Observe(Game::Core::LoopStep step, void*)
    {
        if (step == Game::Core::LOOP_STATEMACHINE)
            Host().Update();
    }

    void Frame()
    {
        ASSERT_TRUE(Ogre::Root::getSingleton().renderOneFrame());
        ++m_frames;
        const unsigned int state = Host().GetCurrentState();
        if (state < MiniGameState::NUM_STATES && (m_road.empty() || m_road.back() != state))
        {
            m_road.push_back(state);
            m_enteredAt[state] = m_frames;
        }
        if (m_onFrame)
            m_onFrame();
    }
    // Frames until `done` holds; false after `limit` frames.
    bool Until(const std::function<bool()>& done, int limit = 3000)
    {
        for (int i = 0; i < limit && !done(); ++i)
            Frame();
        return done();
    }
    bool UntilHost(unsigned int state, int limit = 3000)
    {
        return Until([state] { return Host().GetCurrentState() == state; }, limit);
    }

    const std::vector<unsigned int>& Road() const { return m_road; }
    long EnteredAt(unsigned int state) const { return m_enteredAt[state]; }
    long Frames() const { return m_frames; }
    std::function<void()> m_onFrame;

private:
    std::vector<unsigned int> m_road;
    long m_enteredAt[MiniGameState::NUM_STATES] = {};
    long m_frames = 0;
};

TestMiniGame* Game()
{
    return dynamic_cast<TestMiniGame*>(Host().GetCurrentMiniGame());
}

TEST(HostTest, TheTestModeGoesFromTheSaveGameThroughTheHostAndBackToTheMenu)
{
    Core();
    HostDriver driver(false);
    ASSERT_TRUE(driver.Until([] { return Core().GetCurrentState() == Game::Core::S_STUDIO; }, 4000));
    std::vector<unsigned int> studioRoad;
    auto studioStep = [&]
    {
        if (studioRoad.empty() || studioRoad.back() != Studio().GetCurrentState())
            studioRoad.push_back(Studio().GetCurrentState());
    };
    driver.m_onFrame = studioStep;
    // The save file is made on the first start: "yes" once the popup asks.
    ASSERT_TRUE(
        driver.Until([] { return Studio().GetCurrentState() == Game::StudioState::S_INIT_SAVE_GAME; }));
    for (int i = 0; i < 80; ++i)
        driver.Frame();
    MovieControlRaiseCall("GUI_Popups.gfx", "button1", {});
    ASSERT_TRUE(driver.Until(
        [] { return Studio().GetCurrentState() == Game::StudioState::S_SAVE_INFORMATION_POPUP_LOAD_GAME; }));
    // The test mode's cast: the players of the options, computers beside player 0.
    Game::PlayerManager& players = Core().GetPlayermanager();
    const unsigned int numPlayers = Core().GetOptions().GetNumPlayer();
    ASSERT_GE(numPlayers, 2u);
    EXPECT_EQ(players.GetPlayer(0)->GetCharacter()->GetCandidate(),
              Game::CharacterManager::CHARACTER_FEMALE_CANDIDATE3);
    EXPECT_EQ(players.GetPlayer(1)->GetCharacter()->GetCandidate(), Game::CharacterManager::CHARACTER_ZARN);
    EXPECT_EQ(players.GetPlayer(0)->GetCpuPlayer(), 0);
    EXPECT_EQ(players.GetPlayer(1)->GetCpuPlayer(), 1);
    PressA();
    ASSERT_TRUE(driver.Until([] { return Studio().GetCurrentState() == Game::StudioState::S_MINIGAME; }));
    EXPECT_EQ(Host().GetMinigameID(), 31u);

    // The pregame screen's start, then the game's scores and winner once it exists.
    MovieControlRaiseCall("GUI_Pregame.gfx", "start", {MovieValue(1.0)});
    ASSERT_TRUE(driver.UntilHost(MiniGameState::S_PREGAME_READY));
    ASSERT_NE(Game(), nullptr);
    ASSERT_TRUE(driver.UntilHost(MiniGameState::S_INTRO_LOOP));
    Game()->SetGameWinner(1);
    const char* const results[3] = {"7 points", "12 points", "3 points"};
    for (unsigned int i = 0; i < numPlayers && i < 3; ++i)
        players.GetPlayer(i)->SetResult(results[i]);
    PressA();
    // The game's own confirmations: A now and then.
    driver.m_onFrame = [&]
    {
        studioStep();
        if (driver.Frames() % 20 == 0 && Host().GetCurrentState() != MiniGameState::S_RESULT)
            PressA();
    };
    ASSERT_TRUE(driver.UntilHost(MiniGameState::S_RESULT, 4000)) << Host().GetCurrentState();
    driver.m_onFrame = studioStep;
    EXPECT_EQ(Core().GetOptions().GetMiniGameResult(0), 1u);
    EXPECT_EQ(Host().GetWinner(), 1u);
    // The end screen's scores are the players' results; the winner is marked.
    ASSERT_NE(Game(), nullptr);
    const std::vector<std::string>& shown = Game()->gui.log;
    for (unsigned int i = 0; i < numPlayers && i < 3; ++i)
        EXPECT_NE(std::find(shown.begin(), shown.end(), "score " + std::to_string(i) + "=" + results[i]),
                  shown.end())
            << i;
    EXPECT_NE(std::find(shown.begin(), shown.end(), "leader 1"), shown.end());
    // Arena (the options' mode): the winner's count grows, and "back" leads to the arena's list.
    EXPECT_EQ(Host().GetNumWonMiniGames(1), 1u);
    MovieControlRaiseCall("GUI_Gesamtwertung.gfx", "backSelected", {});
    ASSERT_TRUE(driver.Until(
        [] { return Studio().GetCurrentState() == Game::StudioState::S_MINIGAME_SELECTION_ARENA; }));
    // Back from the list, the character selection and the player configuration: the main menu.
    ASSERT_TRUE(driver.Until([] {
        return Studio().GetMinigameArenaSelectionState().GetCurrentState() == Game::MinigameArenaSelectionState::S_RUN;
    }));
    MovieControlRaiseCall("GUI_Minispielauswahl_Arena.gfx", "backSelected", {});
    ASSERT_TRUE(driver.Until([] {
        return Studio().GetCharacterSelectionState().GetCurrentState() ==
               Game::CharacterSelectionState::S_SELECT_CHARACTERS;
    }));
    MovieControlRaiseCall("GUI_Spielcharacter_waehlen.gfx", "BackSelected", {});
    ASSERT_TRUE(driver.Until([] {
        return Studio().GetPlayerConfigurationState().GetCurrentState() == Game::PlayerConfigurationState::S_RUN;
    }));
    MovieControlRaiseCall("GUI_Spieleranzahl.gfx", "backSelected", {});
    ASSERT_TRUE(driver.Until([] { return Studio().GetCurrentState() == Game::StudioState::S_MAINMENU; }));

    const std::vector<unsigned int> studioExpected = {1, 6, 5, 12, 10, 9, 7, 2};
    EXPECT_EQ(std::vector<unsigned int>(studioRoad.end() - 8, studioRoad.end()), studioExpected);
    // The characters of the test mode went with the back from the arena's list.
    EXPECT_EQ(players.GetPlayer(0)->GetCharacter(), nullptr);
    const std::vector<unsigned int> hostExpected = {0, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 19, 21};
    std::vector<unsigned int> hostRoad(driver.Road());
    hostRoad.erase(hostRoad.begin(), std::find(hostRoad.begin(), hostRoad.end(), 0u));
    hostRoad.resize(std::min(hostRoad.size(), hostExpected.size()));
    EXPECT_EQ(hostRoad, hostExpected);
}

// ---- The roads of the show's modes, with the host called as the studio calls it. ----

// The tests' minigame stands in for every minigame of the show's orders.
using GameMiniGameTest::ShowDescriptors;

class HostRoadTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ms_descriptors.reset(new ShowDescriptors()); }
    static void TearDownTestSuite() { ms_descriptors.reset(); }

    void SetUp() override
    {
        ASSERT_EQ(Studio().GetCurrentState(), Game::StudioState::S_MAINMENU) << "the road test runs first";
        Sys::ExternalVariableBase::GetByName("OPTIONS_MINIGAME")->SetValue("0");
        Game::Options& options = Core().GetOptions();
        options.SetPlayerMode(Game::PM_SINGLEPLAYER);
        options.SetUseOnlyOneController(0);
    }
    void TearDown() override
    {
        Host().Quit();
        // Nothing of one road reaches the next.
        MovieControlReset();
        Script({});
        Core().GetPlayermanager().GetPlayer(0)->SetCpuPlayer(0);
    }
    // A show of `mode` with `players` players starts as the studio starts it.
    void Start(Game::GameMode mode, unsigned int players, bool resume = false)
    {
        Game::Options& options = Core().GetOptions();
        options.SetGameMode(mode);
        options.SetNumPlayer(players);
        Host().SetContinueGame(resume ? 1 : 0);
        Host().Init();
        if (mode == Game::GM_DUELL && !resume)
            Host().StartPresentation();
        else if (!resume)
            Host().StartTeaser();
    }
    // From the teaser on: the pregame start, the intro, the game with `winner` and its end
    // screen, up to the standings.
    // `popupStart`: the current player's popup delay in this game (after the tuning file).
    void PlayToStandings(unsigned int winner, float popupStart = 0.5f)
    {
        MovieControlRaiseCall("GUI_Pregame.gfx", "start", {MovieValue(1.0)});
        ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_PREGAME_READY, 6000)) << Host().GetCurrentState();
        MiniGameState::ms_popupStartTime = popupStart;
        ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_INTRO_LOOP, 600)) << Host().GetCurrentState();
        if (popupStart < 0.1f)
        {
            m_driver.Frame();
            m_driver.Frame();
            EXPECT_TRUE(Game()->CurrentPlayerPopupVisible()) << popupStart;
        }
        MiniGameState::ms_popupStartTime = 0.5f;
        Game()->SetGameWinner(winner);
        PressA();
        ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_GAME_RUN)) << Host().GetCurrentState();
        ConfirmUntil(MiniGameState::S_RESULT);
    }
    // A now and then (the game's confirmations and the end screen) until the host is in `state`.
    void ConfirmUntil(unsigned int state)
    {
        m_driver.m_onFrame = [this, state]
        {
            if (m_driver.Frames() % 20 == 0 && Host().GetCurrentState() != state)
                PressA();
        };
        ASSERT_TRUE(m_driver.UntilHost(state, 4000)) << Host().GetCurrentState();
        m_driver.m_onFrame = nullptr;
    }

    // Two humans, a remote each, start the dice game's slot in arena mode with the remote
    // choice `choice` on the pregame screen; the game is in its intro, parallel if it may be.
    void StartTwoHumansOnTwoRemotes(double choice)
    {
        Core().GetOptions().SetPlayerMode(Game::PM_MULTIPLAYER);
        Core().GetPlayermanager().GetPlayer(1)->SetCpuPlayer(0);
        g_remotes = 2;
        Script({});
        Start(Game::GM_ARENA, 2);
        Host().SetGame(Game::Options::MINIGAME_DICE);
        MovieControlRaiseCall("GUI_Pregame.gfx", "start", {MovieValue(choice)});
        ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_PREGAME_READY, 6000));
        Game()->supportParallel = true;
        ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_INTRO_LOOP));
    }
    // The game to its end, back to the menu, and one human on one remote again.
    void EndTwoHumansOnTwoRemotes()
    {
        ConfirmUntil(MiniGameState::S_RESULT);
        MovieControlRaiseCall("GUI_Gesamtwertung.gfx", "backSelected", {});
        ASSERT_TRUE(m_driver.Until([] { return Host().ReturnToMainmenu(); }, 4000)) << Host().GetCurrentState();
        Core().GetPlayermanager().GetPlayer(1)->SetCpuPlayer(1);
        Core().GetOptions().SetPlayerMode(Game::PM_SINGLEPLAYER);
        Core().GetOptions().SetUseOnlyOneController(0);
        g_remotes = 1;
    }

    HostDriver m_driver{true};
    static std::unique_ptr<ShowDescriptors> ms_descriptors;
};
std::unique_ptr<ShowDescriptors> HostRoadTest::ms_descriptors;

TEST_F(HostRoadTest, ADuelOpensWithTenSecondsOfPresentationAndSavesAfterEachGame)
{
    Start(Game::GM_DUELL, 2);
    ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_TEASER_LOADER, 4000)) << Host().GetCurrentState();
    // The presentation lasts ten seconds at least and until the voice has ended.
    EXPECT_GE(m_driver.EnteredAt(MiniGameState::S_TEASER_LOADER) -
                  m_driver.EnteredAt(MiniGameState::S_PRESENTATION),
              600);
    PlayToStandings(1);
    Game::Options& options = Core().GetOptions();
    EXPECT_EQ(options.GetMiniGameResult(0), 1u);
    EXPECT_EQ(Host().GetShowWinner(), -1);
    EXPECT_EQ(Host().GetCurrentMinigamePosition(), 1u); // advanced on the standings
    EXPECT_NE(options.GetSaveData().flags & Game::Options::SaveData::FLAG_DUELL_SAVED, 0u);
    EXPECT_EQ(options.GetSaveData().duellGame.currentGame, 0u); // the position just played

    // "proceed": the teaser of the second game, without a presentation.
    MovieControlRaiseCall("GUI_Gesamtwertung.gfx", "proceedSelected", {});
    ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_TEASER)) << Host().GetCurrentState();
    const std::vector<unsigned int> road(m_driver.Road().begin(), m_driver.Road().end());
    const std::vector<unsigned int> expected = {0,  1,  2,  3,  4,  5,  6,  7, 8, 9, 10,
                                                11, 12, 16, 17, 18, 19, 21, 0, 3, 4};
    EXPECT_EQ(road, expected);
    // Leaving from the pregame screen: back to the menu.
    MovieControlRaiseCall("GUI_Pregame.gfx", "abbrechen", {});
    ASSERT_TRUE(m_driver.Until([] { return Host().ReturnToMainmenu(); }, 4000)) << Host().GetCurrentState();
}

TEST_F(HostRoadTest, ATestGameRecordsNothingAndComesBackToThePregameScreen)
{
    Game::Options& options = Core().GetOptions();
    options.SetMiniGameResult(0, Game::Options::NO_WINNER);
    const Game::Options::SaveData saved = options.GetSaveData();
    Start(Game::GM_PARTY, 2);
    MovieControlRaiseCall("GUI_Pregame.gfx", "probespiel", {MovieValue(1.0)});
    ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_INTRO_LOOP, 6000));
    EXPECT_TRUE(Host().IsTestGame());
    Game()->numRounds = 50; // long enough to be skipped
    PressA();
    ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_GAME_RUN));
    for (int i = 0; i < 5; ++i)
        m_driver.Frame();
    // minus skips; plus afterwards opens no pause.
    Script({{1, "remote 1 buttons minus"},
            {3, "remote 1 buttons none"},
            {10, "remote 1 buttons plus"},
            {12, "remote 1 buttons none"}});
    ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_PREGAME_INIT, 2000))
        << ::testing::PrintToString(m_driver.Road());
    const std::vector<unsigned int>& road = m_driver.Road();
    EXPECT_EQ(std::find(road.begin(), road.end(), unsigned(MiniGameState::S_GAME_PAUSE)), road.end());
    EXPECT_EQ(std::vector<unsigned int>(road.end() - 4, road.end()),
              (std::vector<unsigned int>{12, 18, 15, 6}));
    EXPECT_EQ(options.GetMiniGameResult(0), Game::Options::NO_WINNER);
    EXPECT_EQ(options.GetSaveData().flags, saved.flags); // nothing saved
    // A new instance is made for the real game.
    ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_PREGAME_READY));
    EXPECT_FALSE(Host().IsTestGame());
    MovieControlRaiseCall("GUI_Pregame.gfx", "abbrechen", {});
    ASSERT_TRUE(m_driver.Until([] { return Host().ReturnToMainmenu(); }, 4000)) << Host().GetCurrentState();
    const std::vector<unsigned int> abandon = {9, 20, 21};
    EXPECT_NE(std::search(m_driver.Road().begin(), m_driver.Road().end(), abandon.begin(), abandon.end()),
              m_driver.Road().end());
}

TEST_F(HostRoadTest, ForcedPauseAndALostRemoteStopTheGameUntilTheyEnd)
{
    Start(Game::GM_ARENA, 2);
    Host().SetGame(Game::Options::MINIGAME_DICE);
    MovieControlRaiseCall("GUI_Pregame.gfx", "start", {MovieValue(1.0)});
    ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_INTRO_LOOP, 6000));
    Game()->numRounds = 50;
    // A computer as current player confirms by itself after four seconds.
    Core().GetPlayermanager().GetPlayer(0)->SetCpuPlayer(1);
    ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_SET_GAME_CAMERA));
    const long introFrames = m_driver.EnteredAt(MiniGameState::S_SET_GAME_CAMERA) -
                             m_driver.EnteredAt(MiniGameState::S_INTRO_LOOP);
    EXPECT_GE(introFrames, 240);
    EXPECT_LE(introFrames, 243);
    Core().GetPlayermanager().GetPlayer(0)->SetCpuPlayer(0);
    ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_GAME_RUN));

    // The HOME menu or a disc error just ended: the pause page opens for player 0.
    Core().ForcePause(1);
    m_driver.Frame();
    Core().ForcePause(0);
    ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_GAME_PAUSE, 3));
    const int updates = Game()->gameRunUpdates;
    for (int i = 0; i < 10; ++i)
        m_driver.Frame();
    EXPECT_EQ(Game()->gameRunUpdates, updates);
    MovieControlRaiseCall("GUI_Pregame.gfx", "weiter", {});
    ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_GAME_RUN, 20));
    EXPECT_FALSE(Host().IsPaused());

    // Remote 1 goes away: the game freezes until it is back.
    Script({{1, "remote 1 disconnect"}, {60, "remote 1 connect"}});
    ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_GAME_CONTROLLER_ERROR, 10));
    const int frozen = Game()->gameRunUpdates;
    ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_GAME_RUN, 200));
    EXPECT_EQ(Game()->gameRunUpdates, frozen);
    EXPECT_GE(m_driver.Frames() - m_driver.EnteredAt(MiniGameState::S_GAME_CONTROLLER_ERROR), 0);

    // Abandon from the pause page.
    Script({{1, "remote 1 buttons plus"}, {3, "remote 1 buttons none"}});
    ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_GAME_PAUSE, 20));
    MovieControlRaiseCall("GUI_Pregame.gfx", "abbrechen", {});
    ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_COMPLETE, 2000)) << Host().GetCurrentState();
    EXPECT_TRUE(Host().ReturnToMainmenu());
}

TEST_F(HostRoadTest, ArenaRepeatsTheSameGameAndCountsWinsUntilTheMenu)
{
    Host().ClearResults();
    Start(Game::GM_ARENA, 2);
    Host().SetGame(Game::Options::MINIGAME_BLACKJACK);
    // The virtual clock's frames alternate between these two times: with either as the popup's
    // delay, one of the intro's first two frames lands the timer on exactly 0.
    PlayToStandings(1, 0.0166660007f);
    EXPECT_EQ(Host().GetNumWonMiniGames(1), 1u);
    MovieControlRaiseCall("GUI_Gesamtwertung.gfx", "repeatSelected", {});
    ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_TEASER_LOADER, 4000)) << Host().GetCurrentState();
    EXPECT_EQ(Host().GetMinigameID(), unsigned(Game::Options::MINIGAME_BLACKJACK));
    PlayToStandings(1, 0.0166669991f);
    EXPECT_EQ(Host().GetNumWonMiniGames(1), 2u);
    // "proceed" has no road in arena: it chooses another game, as "choose" does.
    MovieControlRaiseCall("GUI_Gesamtwertung.gfx", "proceedSelected", {});
    ASSERT_TRUE(m_driver.Until([] { return Host().GetSelectGame(); }, 2000)) << Host().GetCurrentState();
}

TEST_F(HostRoadTest, AResumedShowOpensOnItsStandingsAndEndsAfterTheOrdersLastGame)
{
    // A duel saved after the order's last position, nobody having won.
    Game::Options& options = Core().GetOptions();
    options.SetGameMode(Game::GM_DUELL);
    options.ResetGame();
    for (unsigned int g = 0; g < Game::Options::NUM_ORDER_SLOTS; ++g)
        options.SetMiniGameResult(g, Game::Options::NO_WINNER);
    options.SetCurrentMiniGame(Game::Options::NUM_ORDER_SLOTS - 1);
    Start(Game::GM_DUELL, 2, true);
    ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_RESULT, 2000)) << Host().GetCurrentState();
    EXPECT_EQ(m_driver.Road().front(), 0u);
    EXPECT_EQ(Host().GetCurrentMinigamePosition(), Game::Options::NUM_ORDER_SLOTS);
    // "proceed" after the last position: the show ends on its standings, back to the menu.
    MovieControlRaiseCall("GUI_Gesamtwertung.gfx", "proceedSelected", {});
    ASSERT_TRUE(m_driver.Until([] { return Host().ReturnToMainmenu(); }, 2000)) << Host().GetCurrentState();
    EXPECT_EQ(
        std::find(m_driver.Road().begin(), m_driver.Road().end(), unsigned(MiniGameState::S_SHOW_COMPLETE)),
        m_driver.Road().end());
}

TEST_F(HostRoadTest, AWonPartyGoesFromItsStandingsToTheFinaleAndCannotBeContinued)
{
    Game::Options& options = Core().GetOptions();
    options.SetVictoryPoints(1);
    Start(Game::GM_PARTY, 2);
    PlayToStandings(0);
    EXPECT_EQ(Host().GetShowWinner(), 1);
    // The finished show is no longer offered for continuation.
    EXPECT_EQ(options.GetSaveData().flags & Game::Options::SaveData::FLAG_PARTY_SAVED, 0u);
    // "repeat" after the winning game: the finale all the same, then the menu.
    MovieControlRaiseCall("GUI_Gesamtwertung.gfx", "repeatSelected", {});
    ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_SHOW_COMPLETE, 2000)) << Host().GetCurrentState();
    ConfirmUntil(MiniGameState::S_COMPLETE);
    EXPECT_TRUE(Host().AllGamesComplete());
}

TEST_F(HostRoadTest, AParallelIntroWaitsForEveryHuman)
{
    StartTwoHumansOnTwoRemotes(1.0);
    ASSERT_TRUE(Game()->IsReallyParallel());
    // Remote 1 confirms at once; the intro goes on while remote 2 has not.
    Script({{1, "remote 1 buttons A"}, {3, "remote 1 buttons none"}});
    for (int i = 0; i < 200; ++i)
        m_driver.Frame();
    EXPECT_EQ(Host().GetCurrentState(), unsigned(MiniGameState::S_INTRO_LOOP));
    Script({{1, "remote 2 buttons A"}, {3, "remote 2 buttons none"}});
    ASSERT_TRUE(m_driver.UntilHost(MiniGameState::S_SET_GAME_CAMERA, 20));
    EXPECT_GE(m_driver.EnteredAt(MiniGameState::S_SET_GAME_CAMERA) - m_driver.EnteredAt(MiniGameState::S_INTRO_LOOP),
              200);
    EndTwoHumansOnTwoRemotes();
}

// Two remotes connected and one shared remote chosen on the pregame screen: the options choose
// the single control mode and the game is played under it, by turns.
TEST_F(HostRoadTest, TheChoiceOfOneRemoteIsTheModeTheGameIsPlayedUnder)
{
    StartTwoHumansOnTwoRemotes(2.0);
    const Game::Options& options = Core().GetOptions();
    EXPECT_EQ(1, options.GetUseOnlyOneController());
    EXPECT_EQ(Game::CM_SINGLE_CONTROL, options.GetControlMode());
    EXPECT_EQ(Game::CM_SINGLE_CONTROL, Game()->GetConfig()->controlMode);
    EXPECT_FALSE(Game()->IsReallyParallel());
    EndTwoHumansOnTwoRemotes();
}
} // namespace

// ---- The studio's own choices from the main menu (after the roads: the host is idle). ----

namespace
{
bool MainmenuRuns()
{
    return Studio().GetCurrentState() == Game::StudioState::S_MAINMENU &&
           Studio().GetMainmenuState().GetCurrentState() == Game::MainmenuState::S_MAINMENU;
}
} // namespace

TEST(StudioFlowTest, TheMainMenusShowChoiceAsksToContinueOnlyForASavedShowOfItsMode)
{
    HostDriver driver(false);
    Game::Options& options = Core().GetOptions();
    Game::PlayerManager& players = Core().GetPlayermanager();
    Sys::ExternalVariableBase::GetByName("OPTIONS_MINIGAME")->SetValue("0");
    ASSERT_TRUE(driver.Until(&MainmenuRuns));
    struct Case
    {
        const char* call;
        u32 flags;
        unsigned int expected;
    };
    const u32 duel = Game::Options::SaveData::FLAG_DUELL_SAVED, party = Game::Options::SaveData::FLAG_PARTY_SAVED;
    const Case cases[] = {{"StartScreenDuell", 0, Game::StudioState::S_SAVE_INFORMATION_POPUP_NEW_GAME},
                          {"StartScreenDuell", party, Game::StudioState::S_SAVE_INFORMATION_POPUP_NEW_GAME},
                          {"StartScreenDuell", duel, Game::StudioState::S_CONFIRM_LOAD_SAVED_GAME},
                          {"StartScreenParty", duel, Game::StudioState::S_SAVE_INFORMATION_POPUP_NEW_GAME},
                          {"StartScreenParty", party | duel, Game::StudioState::S_CONFIRM_LOAD_SAVED_GAME},
                          {"StartScreenArena", party | duel, Game::StudioState::S_PLAYER_CONFIGURATION}};
    for (const Case& c : cases)
    {
        options.GetSaveData().flags = c.flags;
        MovieControlRaiseCall("GUI_Hauptmenue.gfx", c.call, {});
        ASSERT_TRUE(driver.Until([] { return Studio().GetCurrentState() != Game::StudioState::S_MAINMENU; }));
        EXPECT_EQ(Studio().GetCurrentState(), c.expected) << c.call << " " << c.flags;
        // The information popup keeps the other mode's saved show.
        if (c.expected == Game::StudioState::S_SAVE_INFORMATION_POPUP_NEW_GAME)
        {
            EXPECT_EQ(options.GetSaveData().flags, c.flags) << c.call;
        }
        if (c.expected == Game::StudioState::S_PLAYER_CONFIGURATION)
        {
            ASSERT_TRUE(driver.Until([] {
                return Studio().GetPlayerConfigurationState().GetCurrentState() ==
                       Game::PlayerConfigurationState::S_RUN;
            }));
            MovieControlRaiseCall("GUI_Spieleranzahl.gfx", "backSelected", {});
        }
        else if (c.expected == Game::StudioState::S_CONFIRM_LOAD_SAVED_GAME)
        {
            // Starting anew gives up the saved show of this mode only, then informs.
            MovieControlRaiseCall("GUI_Popups.gfx", "button2", {});
            ASSERT_TRUE(driver.Until(
                [] { return Studio().GetCurrentState() == Game::StudioState::S_SAVE_INFORMATION_POPUP_NEW_GAME; }));
            const u32 mine = std::string(c.call) == "StartScreenDuell" ? duel : party;
            EXPECT_EQ(options.GetSaveData().flags, c.flags & ~mine) << c.call;
        }
        if (Studio().GetCurrentState() == Game::StudioState::S_SAVE_INFORMATION_POPUP_NEW_GAME)
            Script({{1, "remote 1 buttons B"}, {3, "remote 1 buttons none"}});
        ASSERT_TRUE(driver.Until(&MainmenuRuns)) << c.call << " " << Studio().GetCurrentState();
    }

    // Continuing a saved single-player duel: 3 → 6 → 5 → 12 with the saved cast; a seat that an
    // earlier show left to the computer is human again, player 1 is the computer.
    options.SetGameMode(Game::GM_DUELL);
    options.SetNumPlayer(2);
    options.SetPlayerMode(Game::PM_SINGLEPLAYER);
    options.SetCandidate(0, Game::CharacterManager::CHARACTER_MALE_CANDIDATE2);
    options.SetCandidate(1, Game::CharacterManager::CHARACTER_ZARN);
    options.ResetGame();
    options.SaveCurrentGame(Game::GM_DUELL, nullptr);
    players.GetPlayer(0)->SetCpuPlayer(1);
    players.GetPlayer(1)->SetCpuPlayer(0);
    MovieControlRaiseCall("GUI_Hauptmenue.gfx", "StartScreenDuell", {});
    ASSERT_TRUE(driver.Until(
        [] { return Studio().GetCurrentState() == Game::StudioState::S_CONFIRM_LOAD_SAVED_GAME; }));
    MovieControlRaiseCall("GUI_Popups.gfx", "button1", {});
    ASSERT_TRUE(driver.Until(
        [] { return Studio().GetCurrentState() == Game::StudioState::S_SAVE_INFORMATION_POPUP_LOAD_GAME; }));
    EXPECT_EQ(players.GetPlayer(0)->GetCharacter()->GetCandidate(), Game::CharacterManager::CHARACTER_MALE_CANDIDATE2);
    EXPECT_EQ(players.GetPlayer(1)->GetCharacter()->GetCandidate(), Game::CharacterManager::CHARACTER_ZARN);
    EXPECT_EQ(players.GetPlayer(0)->GetCpuPlayer(), 0);
    EXPECT_EQ(players.GetPlayer(1)->GetCpuPlayer(), 1);
    driver.m_onFrame = [&] {
        if (driver.Frames() % 20 == 0)
            PressA();
    };
    ASSERT_TRUE(driver.Until([] { return Studio().GetCurrentState() == Game::StudioState::S_MINIGAME; }, 600))
        << Studio().GetCurrentState() << " save finished " << Core().GetSaveGame().IsFinished();
    driver.m_onFrame = nullptr;
    // The host opens on the saved show's standings; leaving them returns to the menu.
    ASSERT_TRUE(driver.Until([] { return Host().GetCurrentState() == MiniGameState::S_RESULT; }, 4000));
    MovieControlRaiseCall("GUI_Gesamtwertung.gfx", "backSelected", {});
    ASSERT_TRUE(driver.Until(&MainmenuRuns, 4000)) << Studio().GetCurrentState();
}

// ---- The studio's roads through its screens, driven by their movies and remote 1. ----

namespace
{
using Studio_ = Game::StudioState;

bool StudioIn(unsigned int state)
{
    return Studio().GetCurrentState() == state;
}

Game::CharacterSelectionState& Selection()
{
    return Studio().GetCharacterSelectionState();
}

bool PlayerConfigurationRuns()
{
    return StudioIn(Studio_::S_PLAYER_CONFIGURATION) &&
           Studio().GetPlayerConfigurationState().GetCurrentState() == Game::PlayerConfigurationState::S_RUN;
}

// From the main menu to the player configuration of a new show ("StartScreenDuell",
// "StartScreenParty" or "StartScreenArena"), with no show saved.
void NewShow(HostDriver& driver, const char* call)
{
    Core().GetOptions().GetSaveData().flags = 0;
    MovieControlRaiseCall("GUI_Hauptmenue.gfx", call, {});
    ASSERT_TRUE(driver.Until([] { return !StudioIn(Studio_::S_MAINMENU); }));
    if (StudioIn(Studio_::S_SAVE_INFORMATION_POPUP_NEW_GAME))
        PressA();
    ASSERT_TRUE(driver.Until(&PlayerConfigurationRuns)) << Studio().GetCurrentState();
}

// Remote 1 points at (x, y) and clicks there.
void ClickAt(const char* x, const char* y)
{
    const std::string pointer = std::string("remote 1 pointer ") + x + " " + y;
    Script({{1, pointer}, {4, "remote 1 buttons A"}, {6, "remote 1 buttons none"}, {8, pointer}});
}

// Once the characters stand and the camera rests on the overview, player 0 clicks the
// character in the middle of the row (the sample studio centres the overview on type 5).
void PickTheMiddleCharacter(HostDriver& driver)
{
    ASSERT_TRUE(driver.Until([] {
        return Selection().GetCurrentState() == Game::CharacterSelectionState::S_SELECT_CHARACTERS &&
               !Core().GetCamera()->IsInTransition();
    }));
    ClickAt("0", "0");
    ASSERT_TRUE(driver.Until([] { return Selection().GetSelectedCharacter() != Game::CharacterSelectionState::NONE; },
                             20));
    ASSERT_EQ(Selection().GetSlotType(Selection().GetSelectedCharacter()), 5u);
}

// Back from the arena list, the character selection and the player configuration (whichever of
// them the studio is in) to the main menu.
void BackToMainmenu(HostDriver& driver)
{
    for (int step = 0; step < 4 && !StudioIn(Studio_::S_MAINMENU); ++step)
    {
        if (StudioIn(Studio_::S_MINIGAME_SELECTION_ARENA))
        {
            ASSERT_TRUE(driver.Until([] {
                return Studio().GetMinigameArenaSelectionState().GetCurrentState() ==
                       Game::MinigameArenaSelectionState::S_RUN;
            }));
            MovieControlRaiseCall("GUI_Minispielauswahl_Arena.gfx", "backSelected", {});
            ASSERT_TRUE(driver.Until([] { return StudioIn(Studio_::S_CHARACTER_SELECTION); }));
        }
        else if (StudioIn(Studio_::S_CHARACTER_SELECTION))
        {
            ASSERT_TRUE(driver.Until([] {
                return Selection().GetCurrentState() == Game::CharacterSelectionState::S_SELECT_CHARACTERS;
            }));
            MovieControlRaiseCall("GUI_Spielcharacter_waehlen.gfx", "BackSelected", {});
            ASSERT_TRUE(driver.Until([] { return !StudioIn(Studio_::S_CHARACTER_SELECTION); }));
        }
        else if (StudioIn(Studio_::S_ZARN_SELECTION))
        {
            ASSERT_TRUE(driver.Until([] {
                return Studio().GetZarnSelectionState().GetCurrentState() == Game::ZarnSelectionState::S_RUN;
            }));
            MovieControlRaiseCall("GUI_Werspieltzarn.gfx", "back", {});
            ASSERT_TRUE(driver.Until(&PlayerConfigurationRuns));
        }
        else if (StudioIn(Studio_::S_PLAYER_CONFIGURATION))
        {
            ASSERT_TRUE(driver.Until(&PlayerConfigurationRuns));
            MovieControlRaiseCall("GUI_Spieleranzahl.gfx", "backSelected", {});
            ASSERT_TRUE(driver.Until([] { return !StudioIn(Studio_::S_PLAYER_CONFIGURATION); }));
        }
    }
    ASSERT_TRUE(driver.Until(&MainmenuRuns)) << Studio().GetCurrentState();
}

// The host's own start requests, counted as the studio hands them over.
struct HandoverCount
{
    int teasers = 0;
    unsigned int previous = MiniGameState::NUM_STATES;
    void Frame()
    {
        const unsigned int state = Host().GetCurrentState();
        if (state == MiniGameState::S_TEASER_LOADER && previous != state)
            ++teasers;
        previous = state;
    }
};
} // namespace

// The save that gives up the old show runs for two seconds; a confirmation before its end does
// not count, then or later, and the popup with its confirm button comes only once it has ended.
TEST(StudioFlowTest, TheNewShowsPopupIgnoresTheConfirmationUntilItsSaveHasFinished)
{
    HostDriver driver(false);
    Game::Options& options = Core().GetOptions();
    ASSERT_TRUE(driver.Until(&MainmenuRuns));
    options.GetSaveData().flags = Game::Options::SaveData::FLAG_DUELL_SAVED;
    MovieControlRaiseCall("GUI_Hauptmenue.gfx", "StartScreenDuell", {});
    ASSERT_TRUE(driver.Until([] { return StudioIn(Studio_::S_CONFIRM_LOAD_SAVED_GAME); }));
    MovieControlClearRecords();
    MovieControlRaiseCall("GUI_Popups.gfx", "button2", {});
    ASSERT_TRUE(driver.Until([] { return StudioIn(Studio_::S_SAVE_INFORMATION_POPUP_NEW_GAME); }));
    EXPECT_EQ(options.GetSaveData().flags, 0u);
    // The save game takes the request up in its next step.
    driver.Frame();
    ASSERT_FALSE(Core().GetSaveGame().IsFinished());

    auto shown = [](const char* path)
    {
        int count = 0;
        for (const MovieInvokeRecord& invoke : MovieControlGetInvokes())
            count += invoke.movie == "GUI_Popups.gfx" && invoke.path == path;
        return count;
    };
    const int warningsBefore = shown("_root.showNoButtonPopup");
    PressA();
    for (int i = 0; i < 8; ++i)
        driver.Frame();
    ASSERT_FALSE(Core().GetSaveGame().IsFinished()) << "the press has to come while the save runs";
    EXPECT_TRUE(StudioIn(Studio_::S_SAVE_INFORMATION_POPUP_NEW_GAME));
    EXPECT_EQ(shown("_root.showButton"), 0);
    EXPECT_EQ(shown("_root.showNoButtonPopup"), warningsBefore);

    ASSERT_TRUE(driver.Until([] { return Core().GetSaveGame().IsFinished(); }, 600));
    for (int i = 0; i < 5; ++i)
        driver.Frame();
    EXPECT_TRUE(StudioIn(Studio_::S_SAVE_INFORMATION_POPUP_NEW_GAME));
    EXPECT_EQ(shown("_root.showButton"), 1);
    EXPECT_EQ(shown("_root.showNoButtonPopup"), warningsBefore + 1);
    PressA();
    ASSERT_TRUE(driver.Until(&PlayerConfigurationRuns));
    BackToMainmenu(driver);
}

// Where the player configuration leads and where the character selection's back returns to.
TEST(StudioFlowTest, TwoHumansInADuelChooseTheStarFirstAndComeBackToThatChoice)
{
    HostDriver driver(false);
    ASSERT_TRUE(driver.Until(&MainmenuRuns));
    struct Case
    {
        const char* call;
        double players;
        unsigned int afterConfiguration;
        unsigned int afterBack;
    };
    const Case cases[] = {
        {"StartScreenDuell", 2, Studio_::S_ZARN_SELECTION, Studio_::S_ZARN_SELECTION},
        {"StartScreenDuell", 1, Studio_::S_CHARACTER_SELECTION, Studio_::S_PLAYER_CONFIGURATION},
        {"StartScreenParty", 2, Studio_::S_CHARACTER_SELECTION, Studio_::S_PLAYER_CONFIGURATION},
        {"StartScreenArena", 2, Studio_::S_CHARACTER_SELECTION, Studio_::S_PLAYER_CONFIGURATION},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.players));
        NewShow(driver, c.call);
        MovieControlRaiseCall("GUI_Spieleranzahl.gfx", "playerAmountSelected", {c.players, 1.0, 0.0});
        ASSERT_TRUE(driver.Until([] { return !StudioIn(Studio_::S_PLAYER_CONFIGURATION); }));
        EXPECT_EQ(Studio().GetCurrentState(), c.afterConfiguration);
        if (StudioIn(Studio_::S_ZARN_SELECTION))
        {
            ASSERT_TRUE(driver.Until([] {
                return Studio().GetZarnSelectionState().GetCurrentState() == Game::ZarnSelectionState::S_RUN;
            }));
            MovieControlRaiseCall("GUI_Werspieltzarn.gfx", "player2", {});
            ASSERT_TRUE(driver.Until([] { return StudioIn(Studio_::S_CHARACTER_SELECTION); }));
            EXPECT_EQ(Selection().GetZarnPlayer(), 1ul);
        }
        else
            EXPECT_EQ(Selection().GetZarnPlayer(), Game::CharacterSelectionState::NONE);
        ASSERT_TRUE(driver.Until([] {
            return Selection().GetCurrentState() == Game::CharacterSelectionState::S_SELECT_CHARACTERS;
        }));
        MovieControlRaiseCall("GUI_Spielcharacter_waehlen.gfx", "BackSelected", {});
        ASSERT_TRUE(driver.Until([] { return !StudioIn(Studio_::S_CHARACTER_SELECTION); }));
        EXPECT_EQ(Studio().GetCurrentState(), c.afterBack);
        EXPECT_FALSE(Host().IsStarted());
        BackToMainmenu(driver);
        // The main menu forgets the star's player.
        EXPECT_EQ(Selection().GetZarnPlayer(), Game::CharacterSelectionState::NONE);
    }
}

// The arena list and the party choice hand their choice to the host once in each visit, and
// again after the players went back and came again.
TEST(StudioFlowTest, TheArenaAndThePartyHandTheirChoiceOverOncePerVisit)
{
    ShowDescriptors testGames; // quick games under every identifier
    HostDriver driver(false);
    HandoverCount handovers;
    driver.m_onFrame = [&] { handovers.Frame(); };
    Game::Options& options = Core().GetOptions();
    ASSERT_TRUE(driver.Until(&MainmenuRuns));

    // Arena, one player: his pick, then a game from the list; the host's "abbrechen" on the
    // pregame screen leads back to the list.
    NewShow(driver, "StartScreenArena");
    MovieControlRaiseCall("GUI_Spieleranzahl.gfx", "playerAmountSelected", {1.0, 1.0, 0.0});
    auto pickAndConfirm = [&]
    {
        PickTheMiddleCharacter(driver);
        MovieControlRaiseCall("GUI_Spielcharacter_waehlen.gfx", "WeiterSelected", {});
        ASSERT_TRUE(driver.Until([] { return StudioIn(Studio_::S_MINIGAME_SELECTION_ARENA); }, 2000))
            << Studio().GetCurrentState();
    };
    auto chooseAndLeave = [&](double id)
    {
        ASSERT_TRUE(driver.Until([] {
            return Studio().GetMinigameArenaSelectionState().GetCurrentState() ==
                   Game::MinigameArenaSelectionState::S_RUN;
        }));
        const int before = handovers.teasers;
        MovieControlRaiseCall("GUI_Minispielauswahl_Arena.gfx", "selectMiniGame", {id});
        ASSERT_TRUE(driver.Until([] { return StudioIn(Studio_::S_MINIGAME); }));
        EXPECT_EQ(Host().GetMinigameID(), static_cast<unsigned int>(id));
        EXPECT_EQ(Studio().IsMiniGameSelected(), 0) << "cleared on leaving the list";
        ASSERT_TRUE(driver.Until([] { return Host().GetCurrentState() == MiniGameState::S_PREGAME_READY; }, 3000));
        MovieControlRaiseCall("GUI_Pregame.gfx", "abbrechen", {});
        ASSERT_TRUE(driver.Until([] { return StudioIn(Studio_::S_MINIGAME_SELECTION_ARENA); }, 3000))
            << Studio().GetCurrentState();
        EXPECT_EQ(handovers.teasers, before + 1) << id;
    };
    pickAndConfirm();
    chooseAndLeave(Game::Options::MINIGAME_DICE);
    chooseAndLeave(Game::Options::MINIGAME_REACTION);
    // Back to the characters (who go) and forth again: the next choice goes over as well.
    MovieControlRaiseCall("GUI_Minispielauswahl_Arena.gfx", "backSelected", {});
    ASSERT_TRUE(driver.Until([] { return StudioIn(Studio_::S_CHARACTER_SELECTION); }));
    pickAndConfirm();
    chooseAndLeave(Game::Options::MINIGAME_DICE);
    BackToMainmenu(driver);

    // Party, one player against the computer: the choice is stored and the teaser starts once.
    NewShow(driver, "StartScreenParty");
    MovieControlRaiseCall("GUI_Spieleranzahl.gfx", "playerAmountSelected", {1.0, 1.0, 0.0});
    PickTheMiddleCharacter(driver);
    MovieControlRaiseCall("GUI_Spielcharacter_waehlen.gfx", "WeiterSelected", {});
    ASSERT_TRUE(driver.Until([] {
        return StudioIn(Studio_::S_MINIGAME_SELECTION_PARTY) &&
               Studio().GetMinigamePartySelectionState().GetCurrentState() ==
                   Game::MinigamePartySelectionState::S_RUN;
    }, 2000)) << Studio().GetCurrentState();
    const int before = handovers.teasers;
    MovieControlRaiseCall("GUI_Minispielauswahl_Party.gfx", "startePartymodus", {"3,1,1"});
    ASSERT_TRUE(driver.Until([] { return StudioIn(Studio_::S_MINIGAME); }));
    EXPECT_EQ(options.GetNumVictoryPoints(), 3u);
    EXPECT_EQ(static_cast<unsigned long>(options.GetSelectedMiniGames()), 3ul);
    ASSERT_TRUE(driver.Until([] { return Host().GetCurrentState() == MiniGameState::S_PREGAME_READY; }, 3000));
    EXPECT_EQ(handovers.teasers, before + 1);
    MovieControlRaiseCall("GUI_Pregame.gfx", "abbrechen", {});
    ASSERT_TRUE(driver.Until(&MainmenuRuns, 3000)) << Studio().GetCurrentState();
}

// Calls of the screens that are not running while the players choose their characters: none of
// them changes the show, and the show goes on as chosen.
TEST(StudioFlowTest, CallsOfScreensThatAreNotCurrentChangeNothing)
{
    HostDriver driver(false);
    Game::Options& options = Core().GetOptions();
    Game::PlayerManager& players = Core().GetPlayermanager();
    ASSERT_TRUE(driver.Until(&MainmenuRuns));
    NewShow(driver, "StartScreenArena");
    MovieControlRaiseCall("GUI_Spieleranzahl.gfx", "playerAmountSelected", {1.0, 2.0, 0.0});
    ASSERT_TRUE(driver.Until([] {
        return StudioIn(Studio_::S_CHARACTER_SELECTION) &&
               Selection().GetCurrentState() == Game::CharacterSelectionState::S_SELECT_CHARACTERS;
    }));
    const Game::Difficulty difficulty = options.GetDifficulty();
    ASSERT_EQ(options.GetNumPlayer(), 2u);
    ASSERT_EQ(players.GetPlayer(1)->GetCpuPlayer(), 1);

    const GFxValue three[] = {GFxValue(3.0), GFxValue(3.0), GFxValue(0.0)};
    const GFxValue dice[] = {GFxValue(double(Game::Options::MINIGAME_DICE))};
    const GFxValue party[] = {GFxValue("3,1,1")};
    Studio().GetMainmenuState().GetGui().Callback("StartScreenDuell", nullptr, 0);
    Studio().GetPlayerConfigurationState().GetGui().Callback("playerAmountSelected", three, 3);
    Studio().GetPlayerConfigurationState().GetGui().Callback("backSelected", nullptr, 0);
    Studio().GetZarnSelectionState().GetGui().Callback("player1", nullptr, 0);
    Studio().GetMinigameArenaSelectionState().GetGui().Callback("selectMiniGame", dice, 1);
    Studio().GetMinigamePartySelectionState().GetGui().Callback("startePartymodus", party, 1);
    Studio().GetScreenOptions().GetGui().Callback("backSelected", nullptr, 0);
    for (int i = 0; i < 5; ++i)
        driver.Frame();
    EXPECT_TRUE(StudioIn(Studio_::S_CHARACTER_SELECTION));
    EXPECT_EQ(options.GetGameMode(), Game::GM_ARENA);
    EXPECT_EQ(options.GetPlayerMode(), Game::PM_SINGLEPLAYER);
    EXPECT_EQ(options.GetNumPlayer(), 2u);
    EXPECT_EQ(options.GetDifficulty(), difficulty);
    EXPECT_EQ(players.GetPlayer(1)->GetCpuPlayer(), 1);
    EXPECT_EQ(Studio().GetMainmenuState().GetSelection(), int(Game::MainmenuState::SELECTION_ARENA));
    EXPECT_EQ(Selection().GetZarnPlayer(), Game::CharacterSelectionState::NONE);

    // The one human chooses; the computer gets the star; the list opens without a game chosen.
    PickTheMiddleCharacter(driver);
    MovieControlRaiseCall("GUI_Spielcharacter_waehlen.gfx", "WeiterSelected", {});
    ASSERT_TRUE(driver.Until([] {
        return StudioIn(Studio_::S_MINIGAME_SELECTION_ARENA) &&
               Studio().GetMinigameArenaSelectionState().GetCurrentState() == Game::MinigameArenaSelectionState::S_RUN;
    }, 2000)) << Studio().GetCurrentState();
    EXPECT_EQ(players.GetPlayer(1)->GetCharacter()->GetCandidate(), Game::CharacterManager::CHARACTER_ZARN);
    for (int i = 0; i < 5; ++i)
        driver.Frame();
    EXPECT_TRUE(StudioIn(Studio_::S_MINIGAME_SELECTION_ARENA));
    EXPECT_FALSE(Host().IsStarted());
    BackToMainmenu(driver);
}

// A save file that the save game refuses (damaged on the flash memory) or whose record fails its
// own checks brings no saved show: once the player has let it be erased, a new duel goes
// straight to the information popup and the show starts fresh.
TEST(StudioFlowTest, ARefusedSaveFileOffersNoContinuation)
{
    HostDriver driver(false);
    Game::Options& options = Core().GetOptions();
    Game::WiiSaveGame& save = static_cast<Game::WiiSaveGame&>(Core().GetSaveGame());
    ASSERT_TRUE(driver.Until(&MainmenuRuns));
    struct Case
    {
        const char* what;
        bool recordRefused;
    };
    for (const Case& c : {Case{"a bit flipped", false}, Case{"a volume above 1", true}})
    {
        SCOPED_TRACE(c.what);
        options.GetSaveData().flags = 0;
        // A saved duel in the file, which must not come back.
        Game::Options::SaveData record = options.GetSaveData();
        record.flags = Game::Options::SaveData::FLAG_DUELL_SAVED;
        record.money = 777;
        record.duellGame = Game::Options::SaveDataGameProgress();
        record.duellGame.config.numPlayers = 2;
        if (c.recordRefused)
            record.volumeGroups[Game::Options::VG_MUSIC] = 2.0f;
        std::vector<u8> file(Game::WiiSaveGame::SAVE_FILE_SIZE);
        Game::WiiSaveGame::MakeSaveFile(record, file.data());
        if (!c.recordRefused)
            file[100] ^= 0x08;
        ASSERT_TRUE(QroTest::WriteFile(
            NANDControlHostPath(std::string(NANDControlHomeDir()) + "/" + Game::WiiSaveGame::SAVE_FILE), file));

        save.BeginInit();
        ASSERT_TRUE(driver.Until([&] { return save.GetCurrentState() == Game::WiiSaveGame::S_INIT_POPUP_CORRUPT; }))
            << save.GetCurrentState();
        MovieControlRaiseCall("GUI_Popups.gfx", "button1", {}); // erase
        ASSERT_TRUE(driver.Until([&] { return save.IsFinished(); }, 600));
        EXPECT_EQ(options.GetSaveData().flags, 0u);
        EXPECT_NE(options.GetSaveData().money, 777u);

        options.SetGameMode(Game::GM_DUELL);
        EXPECT_FALSE(options.HasSavedGame());
        MovieControlRaiseCall("GUI_Hauptmenue.gfx", "StartScreenDuell", {});
        ASSERT_TRUE(driver.Until([] { return !StudioIn(Studio_::S_MAINMENU); }));
        EXPECT_TRUE(StudioIn(Studio_::S_SAVE_INFORMATION_POPUP_NEW_GAME));
        Script({{1, "remote 1 buttons B"}, {3, "remote 1 buttons none"}});
        ASSERT_TRUE(driver.Until(&MainmenuRuns));
    }
}
