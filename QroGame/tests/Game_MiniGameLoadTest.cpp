// The test minigame loaded and unloaded through the base's steps over its sample-disc scene.
#include "Game_AudioTestSupport.h"
#include "Game_CharacterTestSupport.h"
#include "Game_TestMiniGame.h"

#include "Base_AudioManager.h"
#include "Base_AudioResourceManager.h"
#include "Base_CameraBehaviorAnimationState.h"
#include "Base_CameraBehaviorNode.h"
#include "Base_EngineYield.h"

#include "OgreEntity.h"
#include "OgreMaxScene.h"
#include "OgreSceneManager.h"
#include "OgreWiiResourceBackgroundQueue.h"
#include "OgreWiiTestRoot.h"

#include "audio/audio_control.h"
#include "os/os_control.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace GameMiniGameTest
{
namespace
{

// Loads the test minigame from real sample-disc files, with the audio running, so a load that
// takes several frames is pumped frame by frame instead of being faked.
class MiniGameLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OSControlReset();
        m_engine.reset(new GameTest::AudioQueue());
        // The jingles of every minigame come from the default group.
        GameTest::AddFolderGroup(TEST_MINIGAME_GROUP, GameTest::Disc::Root() + "/Data/TestMiniGame");
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        const std::string common = GameTest::Disc::Root() + "/Data/Common";
        bool present = false;
        // TearDown does not take the common folder out of the default group, so a later SetUp in
        // the same process can find it already there. The search by archive name keeps it from
        // being added twice.
        for (const auto& location : groups.getResourceLocationList(Ogre::RGN_DEFAULT))
            present = present || location.archive->getName() == common;
        if (!present)
            groups.addResourceLocation(common, "FileSystem", Ogre::RGN_DEFAULT);

        std::ifstream file(GameTest::Disc::Root() + "/Data/TestMiniGame/" + TEST_MINIGAME_SCENE);
        std::stringstream text;
        text << file.rdbuf();
        // The scene file is read into memory first, because LOAD_XML_TEXT makes the first argument
        // the XML itself and not a file name. The last argument names the group in which the
        // scene's resources are looked up, so the group has to be registered before this.
        m_scene.reset(new OgreMax::OgreMaxScene());
        m_scene->Load(text.str(), nullptr, OgreMax::LOAD_XML_TEXT, OgreWiiTest::SceneManager(), nullptr,
                      nullptr, TEST_MINIGAME_GROUP);

        // The minigame reaches the scene and the audio through these pointers. They are not owned
        // here and are valid only until TearDown resets m_engine.
        m_services.sceneManager = OgreWiiTest::SceneManager();
        m_services.audioManager = &m_engine->audio;
    }
    void TearDown() override
    {
        // The scene goes first and the audio engine last, the reverse of the order in SetUp.
        m_scene->Destroy();
        m_scene.reset();
        m_engine.reset();
    }
    bool Frames(const std::function<bool()>& condition) { return m_engine->Frames(condition); }

    std::unique_ptr<GameTest::AudioQueue> m_engine;
    std::unique_ptr<OgreMax::OgreMaxScene> m_scene;
    TestServices m_services;
};

TEST_F(MiniGameLoadTest, TheLoadHidesTheMarkersBuildsTheCamerasAndStartsTheSequencer)
{
    Ogre::SceneManager* scene = OgreWiiTest::SceneManager();
    Game::MiniGameConfig config = MakeConfig(2);
    TestMiniGame game(&config);
    // A winner is set before the load so that the NO_PLAYER check further down proves that loading
    // clears it, and does not just see a starting value.
    game.SetRoundWinner(1);
    game.BeginLoad();
    ASSERT_TRUE(Frames([&game] { return game.IsLoaded(); }));
    EXPECT_EQ(Game::MiniGame::NO_PLAYER, game.GetGameWinner());
    EXPECT_EQ(Game::MiniGame::NO_PLAYER, game.GetRoundWinner());
    // All four plain markers hidden, the alternatives and the camera path too.
    for (int i = 1; i <= 4; ++i)
    {
        EXPECT_FALSE(scene->getEntity("char_pos_player_" + std::to_string(i))->getVisible()) << i;
        EXPECT_FALSE(scene->getEntity("char_pos_player_" + std::to_string(i) + "_b")->getVisible()) << i;
    }
    EXPECT_FALSE(scene->getEntity("minigame_cam_01_pfad")->getVisible());
    EXPECT_NE(nullptr, dynamic_cast<Base::CameraBehaviorAnimationState*>(game.GetIntroCamera()));
    auto* gameCamera = dynamic_cast<Base::CameraBehaviorNode*>(game.GetGameCamera());
    ASSERT_NE(nullptr, gameCamera);
    EXPECT_EQ(scene->getSceneNode("minigame_cam_02"), gameCamera->GetNode());
    auto* endCamera = dynamic_cast<Base::CameraBehaviorNode*>(game.GetEndCamera());
    ASSERT_NE(nullptr, endCamera);
    EXPECT_EQ(scene->getSceneNode("minigame_cam_end"), endCamera->GetNode());
    // The player index counts from zero while the marker names count from one, so index 1 belongs
    // to char_pos_player_2.
    EXPECT_EQ(scene->getSceneNode("char_pos_player_2"), game.GetPlayerHelperNode(1));
    // The sequencer waits for its first update, the studio lit for a minigame.
    EXPECT_EQ(Sys::STATE_NONE, game.GetFlow().GetCurrentState());
    EXPECT_EQ((std::vector<int>{Game::MiniGameFlow::LIGHTING_MINIGAME}), m_services.lighting);
    EXPECT_TRUE(game.GetJinPlayerDone().IsLoaded());

    // The frame driven here gives the sequencer its first update before a player is marked as
    // done.
    FrameDriver driver(m_services, game);
    driver.Frame();
    game.SetPlayerDone(0, 1); // the jingle plays at 30 %
    // The jingle is not looked up by name: one channel that is neither paused nor silent is
    // enough.
    bool playing = false;
    for (const AudioControlChannel& c : AudioControlGetChannels())
        playing = playing || (!c.paused && c.volume > 0);
    EXPECT_TRUE(playing);

    // Unloading takes frames too. Afterwards the game camera must be gone and the sequencer back
    // in the state it had before its first update.
    game.BeginUnload();
    ASSERT_TRUE(Frames([&game] { return game.IsUnloaded(); }));
    EXPECT_EQ(nullptr, game.GetGameCamera());
    EXPECT_EQ(Sys::STATE_NONE, game.GetFlow().GetCurrentState());
}
} // namespace
} // namespace GameMiniGameTest
