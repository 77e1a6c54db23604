// The minigame host in the console core of this process, on the sample disc with the tests'
// minigame, the loader queue served on the main thread and the virtual clock: first the
// program's own road of the minigame test mode, then the roads of duel, party and arena that
// the studio's menus will take, driven by calling the host as the studio does. One core exists
// for the whole program, so the tests share it in their file order.
#include "Game_MiniGameState.h"
#include "Game_StudioState.h"
#include "Game_TestMiniGame.h"
#include "Game_WiiCore.h"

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

// The input script from now on: remote 1 stays connected; `lines` in frames after now.
void Script(const std::vector<std::pair<long, std::string>>& lines)
{
    const long now = KPADControlGetFrame();
    std::string text = "0 remote 1 connect\n";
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
    explicit HostDriver(bool drive) : m_drive(drive) {}

    void Frame()
    {
        ASSERT_TRUE(Ogre::Root::getSingleton().renderOneFrame());
        if (m_drive)
            Host().Update();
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
    bool m_drive;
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
    ASSERT_TRUE(driver.Until([] { return Studio().GetCurrentState() == Game::StudioState::S_INIT_SAVE_GAME; }));
    for (int i = 0; i < 80; ++i)
        driver.Frame();
    MovieControlRaiseCall("GUI_Popups.gfx", "button1", {});
    ASSERT_TRUE(driver.Until([] { return Studio().GetCurrentState() == Game::StudioState::S_SAVE_INFORMATION_POPUP_LOAD_GAME; }));
    // The test mode's cast: the players of the options, computers beside player 0.
    Game::PlayerManager& players = Core().GetPlayermanager();
    const unsigned int numPlayers = Core().GetOptions().GetNumPlayer();
    ASSERT_GE(numPlayers, 2u);
    EXPECT_EQ(players.GetPlayer(0)->GetCharacter()->GetCandidate(), Game::CharacterManager::CHARACTER_FEMALE_CANDIDATE3);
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
        EXPECT_NE(std::find(shown.begin(), shown.end(), "score " + std::to_string(i) + "=" + results[i]), shown.end())
            << i;
    EXPECT_NE(std::find(shown.begin(), shown.end(), "leader 1"), shown.end());
    // Arena (the options' mode): the winner's count grows, and "back" ends the visit.
    EXPECT_EQ(Host().GetNumWonMiniGames(1), 1u);
    MovieControlRaiseCall("GUI_Gesamtwertung.gfx", "backSelected", {});
    ASSERT_TRUE(driver.Until([] { return Studio().GetCurrentState() == Game::StudioState::S_MAINMENU; }));

    const std::vector<unsigned int> studioExpected = {1, 6, 5, 12, 2};
    EXPECT_EQ(std::vector<unsigned int>(studioRoad.end() - 5, studioRoad.end()), studioExpected);
    const std::vector<unsigned int> hostExpected = {0, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 19, 21};
    std::vector<unsigned int> hostRoad(driver.Road());
    hostRoad.erase(hostRoad.begin(), std::find(hostRoad.begin(), hostRoad.end(), 0u));
    hostRoad.resize(std::min(hostRoad.size(), hostExpected.size()));
    EXPECT_EQ(hostRoad, hostExpected);
}
} // namespace
