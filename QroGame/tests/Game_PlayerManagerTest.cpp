/*
 * Runs the manager's four player slots against scripted remotes and checks which remote a pointer
 * follows, which pointers and mice are shown, and what a slot remembers. A derived fixture writes
 * the remote script, then the base SetUp starts the remotes, loads the controller files and
 * initialises the manager. Tests configure the slots, switch pointers on through a bit mask and
 * call Frame, which moves the remotes on before the manager reads them. Expected failures are
 * caught by a scoped assertion recorder so that the state after them can be checked too.
 */
#include "Game_CharacterCandidate.h"
#include "Game_CharacterManager.h"
#include "Game_CursorPack.h"
#include "Game_PlayerManager.h"

#include "Game_CharacterTestSupport.h"
#include "Game_GuiTestSupport.h"

#include "Base_GFx_MouseHandler.h"
#include "Base_RenderSurface.h"
#include "Sys_DebugControl.h"

#include "OgreWiiTestRoot.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Game::PlayerManager;

typedef std::pair<unsigned, unsigned> Pixels;

class PlayerManagerTest : public GameGuiTest::GuiFixture
{
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // The script is handed over here, so a derived SetUp has to fill m_script before it calls
        // this one.
        StartRemotes(m_script);
        m_controllers->loadResourceGroup("Input");
        m_players.Init();
    }
    void TearDown() override
    {
        // The reference m_players dangles from here on.
        m_manager.reset(); // before the controller resources and the movie core
        GuiFixture::TearDown();
    }

    // Every slot configured with the user interface's controller file.
    void ConfigureAll()
    {
        // Slots count from 0 and player numbers from 1: slot 2 is configured as player 3.
        for (unsigned long i = 0; i < PlayerManager::MAX_PLAYERS; ++i)
            m_players.GetPlayer(i)->Configure(i + 1, "GFx.vcc");
    }

    void Frame()
    {
        NextFrame();
        m_players.Update(1.0f / 60.0f);
    }

    Pixels Position(unsigned long slot)
    {
        unsigned x = 0, y = 0;
        m_players.GetPlayer(slot)->GetPointer().GetPositionPixels(x, y);
        return Pixels(x, y);
    }

    // A mask with bit i for slot i: 0x5 means slots 0 and 2.
    unsigned long Visible() { return m_players.GetActivePlayerPointers(); }

    std::string m_script;
    std::unique_ptr<PlayerManager> m_manager{new PlayerManager()};
    // Bound to the object m_manager owns, so it must stay declared after it.
    PlayerManager& m_players = *m_manager;
};

class PlayerRemotesTest : public PlayerManagerTest
{
protected:
    void SetUp() override
    {
        // Each remote points somewhere else (the sensor bar offset of -0.1 is the centre).
        m_script = "0 remote 1 pointer 0 -0.1\n"
                   "0 remote 2 pointer 1.5 -0.1\n"
                   "0 remote 3 pointer -1.5 -0.1\n"
                   "0 remote 4 pointer 0 1.5\n";
        PlayerManagerTest::SetUp();
    }
};

// Read on a screen of 640 by 480, the four script positions are the centre, both side edges at
// middle height, and y 480. Under single control every slot must show remote 1's centre position
// instead.
TEST_F(PlayerRemotesTest, SlotIReadsRemoteIPlusOneAndSingleControlReadsRemoteOneForAll)
{
    struct Case
    {
        int singleControl;
        unsigned pointerIds[4];
        Pixels positions[4];
    };
    const Case cases[] = {
        {0, {0, 1, 2, 3}, {{320, 240}, {640, 240}, {0, 240}, {320, 480}}},
        {1, {0, 0, 0, 0}, {{320, 240}, {320, 240}, {320, 240}, {320, 240}}},
    };
    for (const Case& c : cases)
    {
        // Set before ConfigureAll, and the slots are configured anew for each case, so the second
        // case also checks that the earlier remote assignment is replaced.
        m_services.singleControl = c.singleControl;
        ConfigureAll();
        m_players.SetActivePlayerPointers(0xF);
        Frame();
        for (unsigned long i = 0; i < PlayerManager::MAX_PLAYERS; ++i)
        {
            EXPECT_EQ(c.pointerIds[i], m_players.GetPlayer(i)->GetPointer().GetPointerId()) << i;
            EXPECT_EQ(c.positions[i], Position(i)) << "slot " << i << " single " << c.singleControl;
        }
    }
}

TEST_F(PlayerRemotesTest, WithoutARemoteNumberThePointerReadsRemoteOne)
{
    // Slot 2 loses its number; it would otherwise follow remote 3.
    m_services.controllerNr[2] = 0;
    Sys::DebugControl::ScopedAssertionRecorder reports;
    ConfigureAll();
    // Builds without reports skip this part, while the fallback below is checked in either kind.
    if (Sys::DebugControl::kReportsEnabled)
    {
        ASSERT_EQ(1u, reports.Count());
        EXPECT_EQ("controllerNumber > 0", reports.Reports()[0].expression);
        EXPECT_EQ("No Controller Number set for player 2", reports.Reports()[0].message);
    }
    const Game::Pointer& pointer = m_players.GetPlayer(2)->GetPointer();
    EXPECT_EQ(0u, pointer.GetPointerId());
    ASSERT_FALSE(pointer.GetPointerHorizontal().IsNull());
    m_players.SetActivePlayerPointers(0xF);
    Frame();
    // The centre is where remote 1 points. Remote 3 would have given x = 0, so the position tells
    // the two apart.
    EXPECT_EQ(Pixels(320, 240), Position(2));
}

TEST_F(PlayerManagerTest, PointerSetsShowAndHideTheirPointersAndMice)
{
    ConfigureAll();
    // Drops the calls made while configuring, so the lists below hold just those of the pointer
    // functions.
    m_services.mouseCalls.clear();
    // The functions return the mask that was shown before the call. With nothing shown that is 0,
    // and no mouse needs switching.
    EXPECT_EQ(0ul, (unsigned long)m_players.DisableAllPointers());
    EXPECT_TRUE(m_services.mouseCalls.empty());

    EXPECT_EQ(0ul, (unsigned long)m_players.SetActivePlayerPointers(0xA));
    EXPECT_EQ(0xAul, Visible());
    m_services.mouseCalls.clear();
    // 0x5 | 0x30 is 0x35 and is cut to 0x5. The return value is still the earlier 0xA.
    EXPECT_EQ(0xAul, (unsigned long)m_players.SetActivePlayerPointers(0x5 | 0x30)); // bits past 3 ignored
    EXPECT_EQ(0x5ul, Visible());
    // Pairs of mouse and on or off. Going from 0xA to 0x5, slots 1 and 3 are hidden first, then 0
    // and 2 are shown; the order is part of the check.
    EXPECT_EQ((std::vector<std::pair<unsigned, int>>{{1, 0}, {3, 0}, {0, 1}, {2, 1}}), m_services.mouseCalls);
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(i == 0 || i == 2 ? 1 : 0, m_core->GetMouseHandler(i).IsEnabled()) << i;

    // Takes a slot index, not a mask: 3 gives bit 3, which is 0x8.
    EXPECT_EQ(0x5ul, (unsigned long)m_players.EnableSinglePointer(3));
    EXPECT_EQ(0x8ul, Visible());
    {
        Sys::DebugControl::ScopedAssertionRecorder reports;
        // Slots end at 3. The refused call returns the mask still in force.
        EXPECT_EQ(0x8ul, (unsigned long)m_players.EnableSinglePointer(4)); // refused: nothing changes
        EXPECT_EQ(0x8ul, Visible());
    }
    EXPECT_EQ(0x8ul, (unsigned long)m_players.DisableAllPointers());
    EXPECT_EQ(0ul, Visible());
}

class PlayerMovingRemotesTest : public PlayerManagerTest
{
protected:
    // Both remotes rest at the centre and jump to the right edge at frame 3, so two slots get the
    // same movement and differ just in who plays them.
    void SetUp() override
    {
        m_script = "0 remote 1 pointer 0 -0.1\n0 remote 2 pointer 0 -0.1\n"
                   "3 remote 1 pointer 1.5 -0.1\n3 remote 2 pointer 1.5 -0.1\n"
                   "3 remote 1 buttons A\n";
        PlayerManagerTest::SetUp();
    }
};

TEST_F(PlayerMovingRemotesTest, AComputerPlayersPointerStaysStillWhileShown)
{
    ConfigureAll();
    m_players.GetPlayer(1)->SetCpuPlayer(1);
    m_players.SetActivePlayerPointers(0x3);
    // One frame before the jump, to take the resting position and the placed surface.
    Frame();
    const Pixels before = Position(1);
    const Ogre::Vector3 placed = m_players.GetPlayer(1)->GetPointer().GetSurface()->getTransform().getTrans();
    for (int i = 0; i < 4; ++i)
        Frame();
    // Slot 0 did follow the jump, which proves that the script moved the remotes and that slot 1
    // stood still for being a computer player.
    EXPECT_EQ(Pixels(640, 240), Position(0));
    EXPECT_EQ(before, Position(1));
    EXPECT_EQ(placed, m_players.GetPlayer(1)->GetPointer().GetSurface()->getTransform().getTrans());
}

// Four slots share one controller. Updating it again for every slot could use up the press before
// the test reads it, so the manager has to treat it as one.
TEST_F(PlayerMovingRemotesTest, PlayersSharingAConfigurationSeeAPressOnceInTheFrameItHappens)
{
    ConfigureAll(); // every slot has the same controller file, hence one controller
    ASSERT_NE(nullptr, m_players.GetPlayer(0)->GetController());
    EXPECT_EQ(m_players.GetPlayer(0)->GetController(), m_players.GetPlayer(3)->GetController());
    EXPECT_EQ(&m_hardware, m_players.GetPlayer(0)->GetController()->GetHardwareController(0));
    EXPECT_EQ(nullptr, m_players.GetPlayer(0)->GetController()->GetHardwareController(1));
    Button* press = m_players.GetPlayer(0)->GetController()->GetButtonByID(3);
    ASSERT_NE(nullptr, press);
    bool typed = false;
    // The script's single press comes at frame 3. The button is polled after each frame and the
    // loop ends at the first hit.
    for (int i = 0; i < 4 && !typed; ++i)
    {
        Frame();
        typed = press->GetTyped();
    }
    EXPECT_TRUE(typed);
}

TEST_F(PlayerManagerTest, AMissingControllerFileLeavesThePlayerWithoutController)
{
    Game::Player& player = *m_players.GetPlayer(2);
    {
        Sys::DebugControl::ScopedAssertionRecorder reports;
        player.Configure(3, "missing.vcc");
        if (Sys::DebugControl::kReportsEnabled)
        {
            ASSERT_EQ(1u, reports.Count());
            EXPECT_EQ("VirtualController-file not found!", reports.Reports()[0].message);
        }
    }
    // The failed load leaves the controller null, but Configure still sets the active flag and the
    // player number.
    EXPECT_EQ(nullptr, player.GetController());
    EXPECT_EQ(1, player.GetActive());
    EXPECT_EQ(3, player.GetNumber());
    Frame(); // updates the pointer only
}

TEST_F(PlayerManagerTest, SlotsKeepTheirBookkeeping)
{
    for (unsigned long i = 0; i < PlayerManager::MAX_PLAYERS; ++i)
        EXPECT_EQ(i, m_players.GetPlayer(i)->GetIndex());
    {
        Sys::DebugControl::ScopedAssertionRecorder reports;
        // The first index past the last slot gives null and, in builds with reports, one report.
        EXPECT_EQ(nullptr, m_players.GetPlayer(4));
        if (Sys::DebugControl::kReportsEnabled)
        {
            ASSERT_EQ(1u, reports.Count());
            EXPECT_EQ("Player::GetPlayer - INVALID INDEX", reports.Reports()[0].message);
        }
    }

    Game::Player& player = *m_players.GetPlayer(0);
    player.SetResult(std::string(100, 'r').c_str());
    // A result holds at most 63 characters; the rest of the 100 is cut off. The short text set
    // next must replace it without leaving a tail.
    EXPECT_EQ(std::string(63, 'r'), player.GetResult());
    player.SetResult("won");
    EXPECT_STREQ("won", player.GetResult());

    player.SetCurrentScore(0xFFFFFFFFul);
    player.AddScore(2);
    // The score wraps at 32 bits: 0xFFFFFFFF plus 2 is 1.
    EXPECT_EQ(1ul, player.GetCurrentScore());

    m_players.GetPlayer(0)->SetActive(1);
    m_players.GetPlayer(1)->SetActive(1);
    m_players.GetPlayer(1)->SetCurrentGameCompleted(1);
    m_players.GetPlayer(3)->SetActive(1);
    // Slots 0, 1 and 3 are active, but slot 1 has completed its game, which leaves two.
    EXPECT_EQ(2ul, m_players.GetNumPlayingPlayers());
}

TEST_F(PlayerManagerTest, APlayersCharacterColoursItsCursorAndIsClearedWhenReplaced)
{
    Game::CharacterManager characters;
    characters.Init(OgreWiiTest::SceneManager(), nullptr, GameTest::Disc::Root() + "/");
    m_services.characters = &characters;
    const char* files[Game::CursorPack::NUM_CURSORS] = {};
    Game::CursorPack pack(files, GameGuiTest::COMMON_GROUP);
    m_players.SetCursorPack(&pack);
    EXPECT_EQ(&pack, (Game::CursorPack*)m_players.GetCursorPack());
    // Setting the pack on the manager passes it on to the slots' pointers; the last slot stands
    // for them.
    EXPECT_EQ(&pack, (Game::CursorPack*)m_players.GetPlayer(3)->GetPointer().GetCursorPack());

    Game::Player& player = *m_players.GetPlayer(1);
    player.Configure(2, "GFx.vcc", Game::CharacterManager::CHARACTER_FEMALE_CANDIDATE2);
    Game::CharacterCandidate* first = player.GetCharacter();
    ASSERT_NE(nullptr, first);
    // The character's colour value serves directly as the cursor index.
    EXPECT_EQ(unsigned(first->GetColor()), player.GetPointer().GetCursorIndex());
    EXPECT_STREQ(first->GetDisplayName().c_str(), player.GetDisplayName());
    EXPECT_EQ(1, player.GetActive());

    player.Configure(2, "GFx.vcc", Game::CharacterManager::CHARACTER_MALE_CANDIDATE1);
    EXPECT_NE(first, player.GetCharacter());
    // The replaced character is marked for deletion rather than destroyed at once, so first can
    // still be read here.
    EXPECT_EQ(Game::Character::ACTION_DELETE, first->GetAction());
    EXPECT_EQ(unsigned(player.GetCharacter()->GetColor()), player.GetPointer().GetCursorIndex());

    // Without a character the cursor is the grey one.
    player.SetCharacter(nullptr);
    EXPECT_EQ(0u, player.GetPointer().GetCursorIndex());
    characters.Quit();
    // The character manager is a local of this test and is gone before TearDown, so the services
    // must let go of it.
    m_services.characters = nullptr;
}
} // namespace
