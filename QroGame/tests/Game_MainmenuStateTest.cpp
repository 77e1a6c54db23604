/*
 * Checks the main menu state against a scripted movie: calls raised in the movie's name go in, and
 * the selection, the stored game mode and the values sent to the movie are read out. A test sets
 * its options, lets Enter() bring the menu to its running state, raises calls and runs a frame
 * before it looks at the result. One menu object serves several visits, so what Quit() keeps and
 * Init() resets is covered too.
 */
#include "Game_MainmenuState.h"

#include "Game_ScreenTestSupport.h"

#include "movie/movie_control.h"

namespace
{
using GameGuiTest::Call;
using GameScreenTest::ScreenFixture;

const char* const MAINMENU_MOVIE = "GUI_Hauptmenue.gfx";

class MainmenuStateTest : public ScreenFixture
{
protected:
    void TearDown() override
    {
        // Quits the menu while the base fixture still stands. A test may have quit it already, so
        // a second Quit() in a row has to be harmless.
        m_menu.Quit();
        ScreenFixture::TearDown();
    }

    void Update() { m_menu.Update(); }
    // Init and frames until the menu runs.
    void Enter()
    {
        m_menu.Init();
        ASSERT_TRUE(FramesUntil([this] { Update(); }, [this]
                                { return m_menu.GetCurrentState() == Game::MainmenuState::S_MAINMENU; }));
    }

    Game::MainmenuState m_menu;
};

TEST_F(MainmenuStateTest, EachCallSelectsItsChoiceAndOnlyTheGameModesChangeTheMode)
{
    struct Case
    {
        const char* call;
        int selection;
        Game::GameMode modeAfter; // from GM_PARTY, or GM_DUELL for the party call
    };
    const Case cases[] = {
        {"StartScreenDuell", 0, Game::GM_DUELL}, {"StartScreenParty", 1, Game::GM_PARTY},
        {"StartScreenArena", 2, Game::GM_ARENA}, {"StartScreenOptions", 3, Game::GM_PARTY},
        {"StartScreenBonus", 4, Game::GM_PARTY}, {"Exit", 5, Game::GM_PARTY},
    };
    for (const Case& c : cases)
    {
        // Starts from a mode other than the expected one for the three game calls, so that a call
        // which stores nothing fails: party starts from duel, duel and arena start from party.
        m_options.SetGameMode(c.selection == 1 ? Game::GM_DUELL : Game::GM_PARTY);
        Enter();
        // From the second row on this also shows that Init() drops the choice kept by the last
        // Quit().
        EXPECT_FALSE(m_menu.IsSelectionValid());
        EXPECT_EQ(-1, m_menu.GetSelection());
        MovieControlRaiseCall(MAINMENU_MOVIE, c.call, {});
        Frame([this] { Update(); });
        EXPECT_TRUE(m_menu.IsSelectionValid()) << c.call;
        EXPECT_EQ(c.selection, m_menu.GetSelection()) << c.call;
        EXPECT_EQ(c.modeAfter, m_options.GetGameMode()) << c.call;
        m_menu.Quit();
        // The choice outlives the menu until the next Init.
        EXPECT_EQ(c.selection, m_menu.GetSelection());
        EXPECT_EQ(nullptr, m_menu.GetGui().GetMoveview());
    }
}

TEST_F(MainmenuStateTest, TheLaterOfTwoCallsInOneFrameWinsButTheArenaModeIsStoredAtOnce)
{
    m_options.SetGameMode(Game::GM_DUELL);
    Enter();
    MovieControlRaiseCall(MAINMENU_MOVIE, "StartScreenArena", {});
    MovieControlRaiseCall(MAINMENU_MOVIE, "Exit", {});
    Frame([this] { Update(); });
    EXPECT_EQ(Game::MainmenuState::SELECTION_EXIT, m_menu.GetSelection());
    EXPECT_EQ(Game::GM_ARENA, m_options.GetGameMode());
    // Calls other than the six are not the menu's.
    MovieControlRaiseCall(MAINMENU_MOVIE, "StartScreenSomething", {});
    Frame([this] { Update(); });
    EXPECT_EQ(Game::MainmenuState::SELECTION_EXIT, m_menu.GetSelection());
}

TEST_F(MainmenuStateTest, TheValuesAreRetriedUntilAcceptedAndSentOncePerVisit)
{
    m_options.SetJackpot(250000);
    m_options.GetSaveData().money = 1200;
    MovieControlSetInvokeAnswer(MAINMENU_MOVIE, "_root.setValues", false);
    Enter();
    // Drops the calls sent during Enter(), which may take any number of frames; from here one
    // refused call is counted per frame.
    MovieControlClearRecords();
    for (int i = 0; i < 3; ++i)
        Frame([this] { Update(); });
    const Call values{"_root.setValues", {250000.0, 1200.0}};
    EXPECT_EQ(std::vector<Call>(3, values), CallsOf("_root.setValues"));

    MovieControlSetInvokeAnswer(MAINMENU_MOVIE, "_root.setValues", true);
    for (int i = 0; i < 3; ++i)
        Frame([this] { Update(); });
    // Three refused calls and the accepted one make 4; the two frames after it send nothing.
    EXPECT_EQ(std::vector<Call>(4, values), CallsOf("_root.setValues"));
    // Only player 0's pointer is shown on the menu.
    EXPECT_EQ(1u, static_cast<unsigned long>(m_players.GetActivePlayerPointers()));

    // The bonus menu spent money: the next visit shows the new total, once.
    MovieControlRaiseCall(MAINMENU_MOVIE, "StartScreenBonus", {});
    Frame([this] { Update(); });
    m_menu.Quit();
    m_options.GetSaveData().money = 200;
    // Cleared before Enter() this time, so a send during the start counts towards the single one
    // allowed.
    MovieControlClearRecords();
    Enter();
    for (int i = 0; i < 3; ++i)
        Frame([this] { Update(); });
    EXPECT_EQ(std::vector<Call>(1, Call{"_root.setValues", {250000.0, 200.0}}), CallsOf("_root.setValues"));
    EXPECT_EQ(-1, m_menu.GetSelection());
}
} // namespace
