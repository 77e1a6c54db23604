// The pregame screen and the standings screen: what each sends to its movie and what the
// movie's calls do to the screen, the options and the owner.
#include "Game_IntermediateResultGui.h"
#include "Game_MiniGamePregameGui.h"

#include "Game_GuiTestSupport.h"
#include "Game_Options.h"
#include "Game_TestMiniGame.h"

#include "movie/movie_control.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
using GameGuiTest::Call;
using GameGuiTest::Invokes;

// Both screens' owner: records what the screens asked.
class RecordingHost : public Game::MiniGamePregameGui::Owner, public Game::IntermediateResultGui::Owner
{
public:
    // Each request is noted by name in the order of arrival, with the argument added where there
    // is one, so a test can compare the whole history in one go.
    void ContinueGame() override { calls.push_back("ContinueGame"); }
    void QuitGame() override { calls.push_back("QuitGame"); }
    void SetStartNextGame() override { calls.push_back("SetStartNextGame"); }
    void SetRepeatGame() override { calls.push_back("SetRepeatGame"); }
    void SetSelectGame(int select) override { calls.push_back("SetSelectGame " + std::to_string(select)); }

    std::vector<std::string> calls;
};

class ShowScreensTest : public GameGuiTest::GuiFixture
{
protected:
    // Services and options exist before the screens are loaded, and both screens get the same host
    // as owner. A failed assertion here skips the test's body, but TearDown still runs.
    void SetUp() override
    {
        GuiFixture::SetUp();
        StartRemotes();
        m_options.reset(new Game::Options());
        m_services.reset(new GameMiniGameTest::TestServices());
        m_services->options = m_options.get();
        m_pregame.reset(new Game::MiniGamePregameGui(&m_host));
        m_results.reset(new Game::IntermediateResultGui(&m_host));
        ASSERT_TRUE(LoadAsync(*m_pregame));
        ASSERT_TRUE(LoadAsync(*m_results));
        ASSERT_NE(nullptr, m_pregame->GetMoveview());
        ASSERT_NE(nullptr, m_results->GetMoveview());
        // Calls sent to the movies during loading are dropped, so the tests see just what they
        // caused themselves.
        MovieControlClearRecords();
    }
    void TearDown() override
    {
        // The casts give both pointers one common type for the list. A pointer can be null if
        // SetUp stopped early, and a test may have exchanged the screens.
        for (Game::BaseGui* gui : {static_cast<Game::BaseGui*>(m_pregame.get()), static_cast<Game::BaseGui*>(m_results.get())})
        {
            if (gui && !gui->IsUnloaded())
            {
                // EXPECT rather than ASSERT: an assertion would leave the function on failure and
                // skip the resets below.
                EXPECT_TRUE(UnloadAsync(*gui));
            }
        }
        m_pregame.reset();
        m_results.reset();
        m_services.reset();
        m_options.reset();
        GuiFixture::TearDown();
    }

    // A call of the movie, delivered while the screen advances.
    void Raise(Game::BaseGui& gui, const char* method, const std::vector<MovieValue>& args = {})
    {
        gui.SetVisible(1); // only shown movies take calls
        // The call is addressed by the screen's movie name, so with both screens loaded it reaches
        // the chosen one. It is raised before Update because it is handled there.
        MovieControlRaiseCall(gui.GetName(), method, args);
        gui.Update(1.0f / 60.0f);
    }

    RecordingHost m_host;
    std::unique_ptr<Game::Options> m_options;
    std::unique_ptr<GameMiniGameTest::TestServices> m_services;
    std::unique_ptr<Game::MiniGamePregameGui> m_pregame;
    std::unique_ptr<Game::IntermediateResultGui> m_results;
};

TEST_F(ShowScreensTest, ThePregamePageNamesGamePageModeAndTheControllerSetting)
{
    // The four numbers sent to initScreen are game, page, mode and controller setting. The last is
    // 0 for a single control, 1 for a remote each and 2 when one remote was chosen although the
    // game allows several; with a single control the choice makes no difference.
    struct Case
    {
        unsigned int page;
        Game::ControlMode control;
        int onlyOneRemote;
        bool saveEnabled;
        std::vector<Call> calls;
    };
    const Case cases[] = {
        // One remote chosen with a remote each: the movie shows the shared-remote setting.
        {0, Game::CM_MULTIPLE_CONTROLS, 1, true, {{"_root.initScreen", {18.0, 0.0, 1.0, 2.0}}}},
        {0, Game::CM_MULTIPLE_CONTROLS, 0, true, {{"_root.initScreen", {18.0, 0.0, 1.0, 1.0}}}},
        {0, Game::CM_SINGLE_CONTROL, 1, true, {{"_root.initScreen", {18.0, 0.0, 1.0, 0.0}}}},
        {1, Game::CM_SINGLE_CONTROL, 0, true, {{"_root.initScreen", {18.0, 1.0, 1.0, 0.0}}}},
        // Playing without saving: every page says so.
        {0, Game::CM_MULTIPLE_CONTROLS, 0, false,
         {{"_root.initScreen", {18.0, 0.0, 1.0, 1.0}}, {"_root.saveNotReady", {false}}}},
        {1, Game::CM_MULTIPLE_CONTROLS, 1, false,
         {{"_root.initScreen", {18.0, 1.0, 1.0, 2.0}}, {"_root.saveNotReady", {false}}}},
    };
    for (const Case& c : cases)
    {
        MovieControlClearRecords();
        m_services->saveEnabled = c.saveEnabled;
        // The choice of one remote is passed in as an argument, so the rows need not touch the
        // options. Whether saving is on comes from the services, set just before.
        m_pregame->InitScreen(Game::Options::MINIGAME_SLOTCAR, c.page, Game::GM_PARTY, c.control, c.onlyOneRemote);
        EXPECT_EQ(c.calls, Invokes()) << c.page << " " << c.control << " " << c.onlyOneRemote;
    }

    MovieControlClearRecords();
    m_pregame->SetGetReady();
    m_pregame->GoBack();
    EXPECT_EQ((std::vector<Call>{{"_root.setGetReady", {}}, {"_root.goBack", {}}}), Invokes());
}

// Both calls read their number cut to a whole one: 2 selects one remote, and other numbers seen
// here select a remote each. So 2.9 counts as 2, while -2.5 becomes -2 and does not. A test game
// sets both flags, and a normal start clears the test flag again.
TEST_F(ShowScreensTest, PregameCallsSetTheStartFlagsTheRemoteChoiceAndReachTheOwner)
{
    struct Step
    {
        const char* method;
        std::vector<MovieValue> args;
        unsigned int startGame;
        unsigned int testGame;
        int oneRemote;
        std::vector<std::string> hostCalls;
    };
    // One run through the steps in order: each row is the state after its call.
    const Step steps[] = {
        {"start", {2.0}, 1, 0, 1, {}},
        {"start", {1.0}, 1, 0, 0, {}},
        {"start", {2.9}, 1, 0, 1, {}}, // truncated to 2
        {"probespiel", {0.0}, 1, 1, 0, {}},
        {"start", {-2.5}, 1, 0, 0, {}},
        {"probespiel", {2.0}, 1, 1, 1, {}},
        // Calls without their number, or with something else, are ignored.
        {"start", {}, 1, 1, 1, {}},
        {"start", {"2"}, 1, 1, 1, {}},
        {"probespiel", {}, 1, 1, 1, {}},
        // The pause page's buttons reach the owner only.
        {"weiter", {}, 1, 1, 1, {"ContinueGame"}},
        {"abbrechen", {}, 1, 1, 1, {"ContinueGame", "QuitGame"}},
        {"Weiter", {}, 1, 1, 1, {"ContinueGame", "QuitGame"}},
        {"proceedSelected", {}, 1, 1, 1, {"ContinueGame", "QuitGame"}},
    };
    // Starting from 0 makes the first row prove that the choice is really written to the options.
    m_options->SetUseOnlyOneController(0);
    for (const Step& s : steps)
    {
        Raise(*m_pregame, s.method, s.args);
        EXPECT_EQ(s.startGame, m_pregame->GetStartGame()) << s.method;
        EXPECT_EQ(s.testGame, m_pregame->GetStartTestGame()) << s.method;
        EXPECT_EQ(s.oneRemote, m_options->GetUseOnlyOneController()) << s.method;
        EXPECT_EQ(s.hostCalls, m_host.calls) << s.method;
    }

    // A new page clears both flags, so a pause never restarts the game.
    m_pregame->InitScreen(Game::Options::MINIGAME_TML, 1, Game::GM_DUELL, Game::CM_SINGLE_CONTROL, 0);
    EXPECT_EQ(0u, m_pregame->GetStartGame());
    EXPECT_EQ(0u, m_pregame->GetStartTestGame());
}

TEST_F(ShowScreensTest, ScreensWithoutOwnerIgnoreTheOwnersCalls)
{
    // The screens are unloaded before they are replaced, just as TearDown does, and the new ones
    // are loaded again under a null owner.
    ASSERT_TRUE(UnloadAsync(*m_pregame));
    ASSERT_TRUE(UnloadAsync(*m_results));
    m_pregame.reset(new Game::MiniGamePregameGui(nullptr));
    m_results.reset(new Game::IntermediateResultGui(nullptr));
    ASSERT_TRUE(LoadAsync(*m_pregame));
    ASSERT_TRUE(LoadAsync(*m_results));
    for (const char* method : {"weiter", "abbrechen"})
        Raise(*m_pregame, method);
    for (const char* method : {"proceedSelected", "backSelected", "repeatSelected", "chooseSelected"})
        Raise(*m_results, method);
    // With no owner the screen's own state still works: start sets its flag as before.
    Raise(*m_pregame, "start", {2.0});
    EXPECT_EQ(1u, m_pregame->GetStartGame());
    // The host from SetUp must stay silent, which shows that the replaced screens keep no link to
    // it.
    EXPECT_TRUE(m_host.calls.empty());
}

TEST_F(ShowScreensTest, StandingsButtonsReachTheOwner)
{
    // A null second entry marks a call this screen must ignore: both belong to the pregame screen.
    const std::pair<const char*, const char*> cases[] = {{"proceedSelected", "SetStartNextGame"},
                                                         {"backSelected", "QuitGame"},
                                                         {"repeatSelected", "SetRepeatGame"},
                                                         {"chooseSelected", "SetSelectGame 1"},
                                                         {"start", nullptr},
                                                         {"weiter", nullptr}};
    for (const auto& c : cases)
    {
        // Cleared for each row, so every button is judged by itself and a second request to the
        // owner would be noticed.
        m_host.calls.clear();
        Raise(*m_results, c.first);
        EXPECT_EQ(c.second ? std::vector<std::string>{c.second} : std::vector<std::string>{}, m_host.calls)
            << c.first;
    }
}

// The code counts players and games from 0 and the movie from 1, so AllocatePoints(2, 0) arrives
// as player 3 and game 1. Each setter sends its call at once, in the order used, and a player left
// out, like the second one here, sends nothing.
TEST_F(ShowScreensTest, StandingsFillingCallsSendNumbersWithPlayersAndGamesCountedFromOne)
{
    m_results->SetNumPlayers(3);
    m_results->SetWinningPoints(5);
    m_results->SetGameMode(Game::GM_PARTY);
    m_results->SetPlayerNames(0, "Anna");
    m_results->SetPlayerNames(2, "Carl");
    m_results->AllocatePoints(2, 0);
    m_results->AllocatePoints(0, 1);
    // A game without winner arrives as player 0.
    m_results->AllocatePoints(Game::Options::NO_WINNER, 2);
    const std::vector<Call> expected = {
        {"_root.setPlayers", {3.0}},          {"_root.setWinningPoints", {5.0}},
        {"_root.setGameMode", {1.0}},         {"_root.setPlayerNames", {1.0, "Anna"}},
        {"_root.setPlayerNames", {3.0, "Carl"}}, {"_root.allocatePoints", {3.0, 1.0}},
        {"_root.allocatePoints", {1.0, 2.0}}, {"_root.allocatePoints", {0.0, 3.0}},
    };
    EXPECT_EQ(expected, Invokes());
}
} // namespace

namespace
{
TEST_F(ShowScreensTest, TheStandingsAreFilledInTheHostsOrderPerMode)
{
    // Three games: won by the second player, by nobody and by the first. Duel and party turn them
    // into the pairs 2 and 1, 0 and 2, 1 and 3.
    const u32 winners[] = {1, Game::Options::NO_WINNER, 0};
    struct Case
    {
        Game::GameMode mode;
        unsigned int players;
        unsigned int wins[4];
        std::vector<Call> calls;
    };
    // The order is part of the check. Arena takes its points from the wins instead of the winners:
    // with wins of 2, 0, 1 and 0, players 1 and 3 get a call and the others are skipped. It sends
    // no victory points either.
    const Case cases[] = {
        // Duel: no number of players; per game its number and its winner (none: player 0).
        {Game::GM_DUELL,
         2,
         {0, 0, 0, 0},
         {{"_root.setGameMode", {0.0}},
          {"_root.setPlayerNames", {1.0, "Anna"}},
          {"_root.setPlayerNames", {2.0, "Bert"}},
          {"_root.allocatePoints", {2.0, 1.0}},
          {"_root.allocatePoints", {0.0, 2.0}},
          {"_root.allocatePoints", {1.0, 3.0}}}},
        // Party: players and the victory points first.
        {Game::GM_PARTY,
         3,
         {0, 0, 0, 0},
         {{"_root.setPlayers", {3.0}},
          {"_root.setWinningPoints", {4.0}},
          {"_root.setGameMode", {1.0}},
          {"_root.setPlayerNames", {1.0, "Anna"}},
          {"_root.setPlayerNames", {2.0, "Bert"}},
          {"_root.setPlayerNames", {3.0, "Cleo"}},
          {"_root.allocatePoints", {2.0, 1.0}},
          {"_root.allocatePoints", {0.0, 2.0}},
          {"_root.allocatePoints", {1.0, 3.0}}}},
        // Arena: per player with wins, the number of wins; nobody else.
        {Game::GM_ARENA,
         4,
         {2, 0, 1, 0},
         {{"_root.setPlayers", {4.0}},
          {"_root.setGameMode", {2.0}},
          {"_root.setPlayerNames", {1.0, "Anna"}},
          {"_root.setPlayerNames", {2.0, "Bert"}},
          {"_root.setPlayerNames", {3.0, "Cleo"}},
          {"_root.setPlayerNames", {4.0, "Dora"}},
          {"_root.allocatePoints", {1.0, 2.0}},
          {"_root.allocatePoints", {3.0, 1.0}}}},
    };
    for (const Case& c : cases)
    {
        // Every row gets the same four names, three games and 4 victory points. What a mode does
        // not use must therefore be left out by Fill itself: a duel sends two names and no victory
        // points.
        Game::IntermediateResultGui::Standings standings = {
            static_cast<u32>(c.mode), c.players, 4, {"Anna", "Bert", "Cleo", "Dora"}, 3, winners,
            {c.wins[0], c.wins[1], c.wins[2], c.wins[3]}};
        MovieControlClearRecords();
        m_results->Fill(standings);
        EXPECT_EQ(c.calls, Invokes()) << c.mode;
    }
}
} // namespace
