/*
 * Exercises the screen on which the number of players is chosen, feeding it movie calls and button
 * presses and reading back the options, the desks and its closing flags. The fixture puts two
 * desks into the scene, and Enter runs frames until the state is in S_RUN. A visit then goes on
 * with an input, a Frame to deliver it, RunToQuit to let the screen close, and Quit. Options and
 * call records belong to the fixture and outlast a visit, so tests that loop set or clear what
 * they compare before entering again.
 */
#include "Game_PlayerConfigurationState.h"

#include "Game_Player.h"
#include "Game_ScreenTestSupport.h"

#include "kpad/kpad_control.h"
#include "movie/movie_control.h"

#include "OgreManualObject.h"
#include "OgreSceneManager.h"

#include <string>
#include <vector>

namespace
{
using Game::PlayerConfigurationState;
using GameGuiTest::Call;
using GameScreenTest::ScreenFixture;

const char* const PLAYER_COUNT_MOVIE = "GUI_Spieleranzahl.gfx";

class PlayerConfigurationStateTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // The two desks of the studio, each with something drawn on it and on a child node.
        Ogre::SceneManager* scene = m_services.sceneManager;
        for (const char* desk :
             {PlayerConfigurationState::DESK_TWO_PLAYERS, PlayerConfigurationState::DESK_FOUR_PLAYERS})
        {
            Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode(desk);
            // The object names are built from the desk's name; DeskShown and TearDown rebuild the
            // same strings to find them.
            node->attachObject(scene->createManualObject(std::string(desk) + "/top"));
            // The leg hangs on a child node so that showing or hiding a desk must reach below its
            // own node to pass DeskShown.
            node->createChildSceneNode(std::string(desk) + "/child")
                ->attachObject(scene->createManualObject(std::string(desk) + "/leg"));
        }
    }
    void TearDown() override
    {
        // The state quits while the desks still exist. Some tests have already called Quit and the
        // Configure test never called Init, so Quit has to work a second time and without an Init.
        m_state.Quit();
        if (!m_state.GetGui().IsUnloaded())
            m_state.GetGui().Unload();
        Ogre::SceneManager* scene = m_services.sceneManager;
        for (const char* desk :
             {PlayerConfigurationState::DESK_TWO_PLAYERS, PlayerConfigurationState::DESK_FOUR_PLAYERS})
        {
            // Destroying a scene node takes its child nodes with it but leaves attached objects
            // alive, so both objects are destroyed by name before the node goes.
            scene->destroyManualObject(std::string(desk) + "/top");
            scene->destroyManualObject(std::string(desk) + "/leg");
            scene->getRootSceneNode()->removeAndDestroyChild(desk);
        }
        ScreenFixture::TearDown();
    }
    // Empty unless a derived fixture fills m_remoteScript in its constructor, which runs before
    // SetUp.
    std::string RemoteScript() override { return m_remoteScript; }

    void Update() { m_state.Update(); }
    void Enter()
    {
        m_state.Init();
        // A failed ASSERT here leaves Enter but not the calling test, which would go on with a
        // state that is not running.
        ASSERT_TRUE(FramesUntil([this] { Update(); }, [this]
                                { return m_state.GetCurrentState() == PlayerConfigurationState::S_RUN; }));
    }
    bool RunToQuit()
    {
        return FramesUntil([this] { Update(); },
                           [this] { return m_state.GetCurrentState() == PlayerConfigurationState::S_QUIT; });
    }
    // Takes the top's visibility as the desk's and records a failure when the leg differs, so a
    // half hidden desk does not pass unnoticed.
    bool DeskShown(const char* desk)
    {
        Ogre::SceneManager* scene = m_services.sceneManager;
        const bool top = scene->getManualObject(std::string(desk) + "/top")->getVisible();
        EXPECT_EQ(top, scene->getManualObject(std::string(desk) + "/leg")->getVisible()) << desk;
        return top;
    }

    PlayerConfigurationState m_state;
    std::string m_remoteScript;
};

// Configure is called directly, without Init or a movie, so the stored options and the desks are
// checked apart from the screen's states.
TEST_F(PlayerConfigurationStateTest, ConfigureSetsModePlayersComputerPlayerAndDesk)
{
    struct Case
    {
        unsigned long players;
        Game::PlayerMode mode;
        // The count stored in the options, which includes the computer: one chosen player gives 2.
        unsigned int numPlayer;
        int computer; // player 1 is the computer
        bool twoDesk;
    };
    const Case cases[] = {
        {1, Game::PM_SINGLEPLAYER, 2, 1, true},
        {2, Game::PM_MULTIPLAYER, 2, 0, true},
        {3, Game::PM_MULTIPLAYER, 3, 0, false},
        {4, Game::PM_MULTIPLAYER, 4, 0, false},
    };
    for (const Case& c : cases)
    {
        // The flag starts at the opposite of the expected value, so a Configure that left it alone
        // would fail. With one player it starts at 0 and must become 1.
        m_players.GetPlayer(1)->SetCpuPlayer(c.computer ? 0 : 1);
        m_state.Configure(c.players, Game::D_HARD, 7);
        EXPECT_EQ(c.mode, m_options.GetPlayerMode()) << c.players;
        EXPECT_EQ(c.numPlayer, m_options.GetNumPlayer()) << c.players;
        EXPECT_EQ(c.computer, m_players.GetPlayer(1)->GetCpuPlayer()) << c.players;
        EXPECT_EQ(Game::D_HARD, m_options.GetDifficulty()) << c.players;
        EXPECT_EQ(c.twoDesk, DeskShown(PlayerConfigurationState::DESK_TWO_PLAYERS)) << c.players;
        // Exactly one desk may be visible: two places serve up to two players, and the other desk
        // takes over from three.
        EXPECT_EQ(!c.twoDesk, DeskShown(PlayerConfigurationState::DESK_FOUR_PLAYERS)) << c.players;
        // Four remotes for up to four players: one each.
        EXPECT_EQ(Game::CM_MULTIPLE_CONTROLS, m_options.GetControlMode()) << c.players;
    }
}

TEST_F(PlayerConfigurationStateTest, TheMoviesChoiceIsStoredWithTheDifficultyMappedAndTheScreenCloses)
{
    struct Case
    {
        // A double, since it is passed as the movie's second argument as it stands.
        double code;
        Game::Difficulty difficulty;
    };
    const Case cases[] = {{0, Game::D_NORMAL}, {1, Game::D_EASY}, {2, Game::D_NORMAL}, {3, Game::D_HARD}};
    for (const Case& c : cases)
    {
        // For codes 0, 1 and 2 the starting value differs from the expected one. Codes 0 and 2
        // both lead to D_NORMAL, from D_HARD and from D_EASY, so the result cannot depend on the
        // earlier setting.
        m_options.SetDifficulty(c.code == 2 ? Game::D_EASY : Game::D_HARD);
        Enter();
        MovieControlRaiseCall(PLAYER_COUNT_MOVIE, "playerAmountSelected", {3.0, c.code, 0.0});
        Frame([this] { Update(); });
        EXPECT_EQ(c.difficulty, m_options.GetDifficulty()) << c.code;
        EXPECT_EQ(3u, m_options.GetNumPlayer());
        ASSERT_TRUE(RunToQuit());
        EXPECT_TRUE(m_state.ConfigurationComplete());
        EXPECT_FALSE(m_state.BackReleased());
        // The movie view must be gone once S_QUIT is reached, before the test calls Quit.
        EXPECT_EQ(nullptr, m_state.GetGui().GetMoveview());
        m_state.Quit();
    }
}

TEST_F(PlayerConfigurationStateTest, EnteringTellsPlatformDifficultyLocksAndModeWithHardLockedUntilBought)
{
    for (int hard : {0, 1})
    {
        m_options.GetSaveData().unlockData.difficulty[Game::D_HARD] = hard;
        m_options.SetGameMode(Game::GM_PARTY);
        // Records of the previous pass would otherwise stand in front of this visit's calls and be
        // compared instead.
        MovieControlClearRecords();
        Enter();
        // The order counts as well as the arguments. The third lock argument follows the save
        // data: 0 gives false, 1 gives true.
        const std::vector<Call> expected = {
            {"_root.setPlattform", {"WII"}},
            {"_root.setDifficultyLockState", {true, true, hard != 0}},
            {"_root.setGameMode", {1.0}},
        };
        std::vector<Call> calls = GameGuiTest::Invokes();
        // Checked before the resize, which would fill a shorter list with empty calls. Later calls
        // of the visit are cut off and not compared.
        ASSERT_GE(calls.size(), 3u);
        calls.resize(3);
        EXPECT_EQ(expected, calls) << hard;
        // Leaving through the movie's back call closes the screen, so the second pass enters it
        // afresh.
        MovieControlRaiseCall(PLAYER_COUNT_MOVIE, "backSelected", {});
        Frame([this] { Update(); });
        ASSERT_TRUE(RunToQuit());
        m_state.Quit();
    }
}

class PlayerConfigurationRemotesTest : public PlayerConfigurationStateTest
{
protected:
    PlayerConfigurationRemotesTest() { m_remoteScript = "10 remote 3 disconnect\n20 remote 3 connect\n"; }
};

// Six calls are expected in all: one for each of the four remotes at the start, then remote 3
// going at frame 10 and returning at frame 20. Sending the states every frame would give far more
// over 30 frames.
TEST_F(PlayerConfigurationRemotesTest, RemoteStatesReachTheMovieInTheFrameOfAChangeAndOnlyThen)
{
    // Three players are set, yet the states of four remotes are expected.
    m_options.SetNumPlayer(3);
    Enter();
    std::vector<std::pair<s64, Call>> sent;
    // CallsOf returns the whole list so far; this index marks what was already taken, so a new
    // call is paired with the number of the frame that produced it.
    size_t seen = 0;
    for (int i = 0; i < 30; ++i)
    {
        Frame([this] { Update(); });
        const std::vector<Call> calls = CallsOf("_root.setWiiRemoteState");
        for (; seen < calls.size(); ++seen)
            sent.emplace_back(KPADControlGetFrame(), calls[seen]);
    }
    ASSERT_EQ(6u, sent.size());
    // Calls made during Enter are picked up after the loop's first frame, so their frame numbers
    // say nothing and just the arguments are compared.
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ((Call{"_root.setWiiRemoteState", {double(i + 1), 1.0}}), sent[i].second);
    EXPECT_EQ((Call{"_root.setWiiRemoteState", {3.0, 0.0}}), sent[4].second);
    // The change must be sent in the very frame of the script, which needs Enter to be done before
    // frame 10.
    EXPECT_EQ(10, sent[4].first);
    EXPECT_EQ((Call{"_root.setWiiRemoteState", {3.0, 1.0}}), sent[5].second);
    EXPECT_EQ(20, sent[5].first);
    EXPECT_EQ(Game::CM_MULTIPLE_CONTROLS, m_options.GetControlMode());
    EXPECT_GE(m_screenServices.controllerModeUpdates, 30);
}

TEST_F(PlayerConfigurationStateTest, BackAndAChoiceInOneVisitAreBothReported)
{
    Enter();
    MovieControlRaiseCall(PLAYER_COUNT_MOVIE, "playerAmountSelected", {2.0, 1.0, 0.0});
    Frame([this] { Update(); }, true); // the right button in the same frame
    ASSERT_TRUE(RunToQuit());
    EXPECT_TRUE(m_state.ConfigurationComplete());
    EXPECT_TRUE(m_state.BackReleased());
    EXPECT_EQ(Game::PM_MULTIPLAYER, m_options.GetPlayerMode());
    m_state.Quit();

    // The right button alone leads back.
    Enter();
    EXPECT_FALSE(m_state.GetMenuBack());
    Frame([this] { Update(); }, true);
    ASSERT_TRUE(RunToQuit());
    EXPECT_TRUE(m_state.BackReleased());
    // The first visit ended with a completed configuration; that flag must not carry over into the
    // second.
    EXPECT_FALSE(m_state.ConfigurationComplete());
}

TEST_F(PlayerConfigurationStateTest, APlayerCountOutsideOneToFourIsIgnoredAndTheScreenStaysOpen)
{
    // The stored values differ from what a wrongly accepted call would leave: each call with
    // arguments carries code 3, which stands for D_HARD, against D_EASY here.
    m_options.SetNumPlayer(3);
    m_options.SetPlayerMode(Game::PM_MULTIPLAYER);
    m_options.SetDifficulty(Game::D_EASY);
    m_options.SetUseOnlyOneController(1); // a control-mode update would now change the mode
    m_options.SetControlMode(Game::CM_MULTIPLE_CONTROLS);
    Enter();
    // Taken after Enter, so that the two frames below account for the whole difference.
    const int updatesBefore = m_screenServices.controllerModeUpdates;
    // Just below and above the range, negative, too large for a 32-bit integer, no arguments, and
    // a string where a number belongs.
    const std::vector<std::vector<MovieValue>> bad = {
        {0.0, 3.0, 0.0}, {5.0, 3.0, 0.0}, {-1.0, 3.0, 0.0}, {1e12, 3.0, 0.0}, {}, {"2", 3.0, 0.0}};
    for (const std::vector<MovieValue>& args : bad)
        MovieControlRaiseCall(PLAYER_COUNT_MOVIE, "playerAmountSelected", args);
    Frame([this] { Update(); });
    Frame([this] { Update(); });
    EXPECT_EQ(3u, m_options.GetNumPlayer());
    EXPECT_EQ(Game::PM_MULTIPLAYER, m_options.GetPlayerMode());
    EXPECT_EQ(Game::D_EASY, m_options.GetDifficulty());
    // Only the screen's own per-frame updates ran, and those keep the one-remote choice.
    EXPECT_EQ(updatesBefore + 2, m_screenServices.controllerModeUpdates);
    EXPECT_EQ(PlayerConfigurationState::S_RUN, m_state.GetCurrentState());
    EXPECT_FALSE(m_state.ConfigurationComplete());

    m_options.SetUseOnlyOneController(0);
    // A valid choice after the refused ones shows that the screen still listens: 1 is stored as
    // two players in single player mode and closes it.
    MovieControlRaiseCall(PLAYER_COUNT_MOVIE, "playerAmountSelected", {1.0, 3.0, 0.0});
    Frame([this] { Update(); });
    ASSERT_TRUE(RunToQuit());
    EXPECT_TRUE(m_state.ConfigurationComplete());
    EXPECT_EQ(Game::PM_SINGLEPLAYER, m_options.GetPlayerMode());
    EXPECT_EQ(2u, m_options.GetNumPlayer());
    EXPECT_EQ(Game::D_HARD, m_options.GetDifficulty());
}
} // namespace
