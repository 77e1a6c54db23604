/*
 * Drives the Zarn selection screen through load, run and unload with a character manager and a
 * camera of its own, and checks the star's pose, the chosen player and the back button. The
 * fixture enters both in the screen services, and its Update steps the characters before the
 * state. Enter steps frames until S_RUN and RunToQuit until UnloadComplete; movie calls raised in
 * between play the part of the player's choice. The state has to be initialised before frames are
 * stepped, and TearDown ends state, characters and camera before the base fixture.
 */
#include "Game_ZarnSelectionState.h"

#include "Game_Character.h"
#include "Game_CharacterManager.h"
#include "Game_ScreenTestSupport.h"

#include "movie/movie_control.h"

#include "OgreCamera.h"
#include "OgreEntity.h"
#include "OgreSceneManager.h"

namespace
{
using Game::ZarnSelectionState;
using GameScreenTest::ScreenFixture;

const char* const ZARN_MOVIE = "GUI_Werspieltzarn.gfx";

// The pose of a node and the group of an entity when they go.
struct PoseAtDestruction : public Ogre::Node::Listener, public Ogre::MovableObject::Listener
{
    // Read while the entity still exists; a group of -1 in the end means that this callback was
    // not reached.
    void objectDestroyed(Ogre::MovableObject* object) override { group = object->getRenderQueueGroup(); }

    void nodeDestroyed(const Ogre::Node* node) override
    {
        // The flag guards the two copies below: position and orientation mean nothing until it is
        // true.
        destroyed = true;
        position = node->getPosition();
        orientation = node->getOrientation();
    }
    bool destroyed = false;
    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
    int group = -1;
};

class ZarnSelectionStateTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        m_characters.Init(m_services.sceneManager, nullptr, GameTest::Disc::Root() + "/");
        m_screenServices.characters = &m_characters;
        Ogre::SceneManager* scene = m_services.sceneManager;
        m_camera = scene->createCamera("ZarnSelectionTestCamera");
        m_cameraNode = scene->getRootSceneNode()->createChildSceneNode("ZarnSelectionTestCameraNode");
        m_cameraNode->attachObject(m_camera);
        // Away from the origin and turned by 30 degrees, so that a placement which ignored the
        // camera's position or rotation would miss the expected pose.
        m_cameraNode->setPosition(100.0f, 150.0f, 800.0f);
        m_cameraNode->yaw(Ogre::Degree(30.0f));
        m_screenServices.camera = m_camera;
    }
    void TearDown() override
    {
        // The GUI is unloaded by hand below for a test that stopped at a failed assertion before
        // its unload was through.
        m_state.Quit();
        if (!m_state.GetGui().IsUnloaded())
            m_state.GetGui().Unload();
        m_characters.Quit();
        Ogre::SceneManager* scene = m_services.sceneManager;
        scene->getRootSceneNode()->removeAndDestroyChild(m_cameraNode);
        scene->destroyCamera(m_camera);
        ScreenFixture::TearDown();
    }

    void Update()
    {
        m_characters.Update(m_screenServices.updateTime);
        m_state.Update();
    }
    void Enter()
    {
        m_state.Init();
        ASSERT_TRUE(FramesUntil([this] { Update(); },
                                [this] { return m_state.GetCurrentState() == ZarnSelectionState::S_RUN; },
                                200));
    }
    bool RunToQuit()
    {
        // False after 200 frames, so an unload that hangs fails the test instead of blocking the
        // run.
        return FramesUntil([this] { Update(); }, [this] { return m_state.UnloadComplete(); }, 200);
    }
    Game::Character* Star() { return m_characters.GetCharacter(Game::CharacterManager::CHARACTER_ZARN); }

    Game::CharacterManager m_characters;
    Ogre::Camera* m_camera = nullptr;
    Ogre::SceneNode* m_cameraNode = nullptr;
    ZarnSelectionState m_state;
};

TEST_F(ZarnSelectionStateTest, TheStarStandsBeforeTheCameraOverTheStudioAndGoesBackOnLeaving)
{
    Enter();
    Game::Character* star = Star();
    ASSERT_NE(nullptr, star);
    ASSERT_NE(nullptr, star->GetNode());
    Ogre::Entity* entity = star->GetEntity();
    EXPECT_EQ(ZarnSelectionState::RENDER_QUEUE_GROUP, entity->getRenderQueueGroup());
    EXPECT_TRUE(entity->getVisible());
    // The offset is added in world axes, not turned with the camera. The view direction is (-0.5,
    // 0, -0.866), so 450 units lead from (100, 150, 800) to about (-125, 150, 410.3), and the
    // offset to (-135, 65, 410.3).
    const Ogre::Vector3 expected = m_camera->getDerivedPosition() + 450.0f * m_camera->getDerivedDirection() +
                                   Ogre::Vector3(-10.0f, -85.0f, 0.0f);
    EXPECT_TRUE(expected.positionEquals(m_state.GetZarnPosition(), 1e-3f));
    // Camera and star turn about the same axis, so 30 and -20 degrees leave the star at a yaw of
    // 10.
    const Ogre::Quaternion turned =
        m_camera->getDerivedOrientation() * Ogre::Quaternion(Ogre::Degree(-20.0f), Ogre::Vector3::UNIT_Y);
    EXPECT_TRUE(turned.equals(star->GetNode()->getOrientation(), Ogre::Degree(0.01f)));

    // Whatever moves the star meanwhile, it stays put.
    star->GetNode()->setPosition(Ogre::Vector3::ZERO);
    Frame([this] { Update(); });
    EXPECT_TRUE(expected.positionEquals(star->GetNode()->getPosition(), 1e-3f));

    PoseAtDestruction pose;
    star->GetNode()->setListener(&pose);
    entity->setListener(&pose);
    MovieControlRaiseCall(ZARN_MOVIE, "player1", {});
    // The frame is written out in its parts so that the checks can stand between the update that
    // destroys the node and the end of the frame.
    NextFrame();
    Update();
    // The star's node went with its initial pose; its entity has its old group back.
    ASSERT_TRUE(pose.destroyed);
    EXPECT_EQ(Ogre::Vector3::ZERO, pose.position);
    EXPECT_TRUE(Ogre::Quaternion::IDENTITY.equals(pose.orientation, Ogre::Degree(0.01f)));
    EndFrame();
    ASSERT_TRUE(RunToQuit());
    // The star has been unloaded: its entity went from its old group.
    EXPECT_TRUE(star->IsUnloaded());
    EXPECT_EQ(Ogre::RENDER_QUEUE_MAIN, pose.group);
    // Players count from 0 here: "player1" gives 0, "player2" gives 1.
    EXPECT_EQ(0u, m_state.GetSelectedPlayer());
    EXPECT_FALSE(m_state.GetBackButton());
}

TEST_F(ZarnSelectionStateTest, PlayerTwoThenBackInOneFrameLeavesBackWithPlayerTwoKept)
{
    Enter();
    // Both calls wait for the same update, so neither may swallow the other: the choice is stored
    // and the back flag is set as well.
    MovieControlRaiseCall(ZARN_MOVIE, "player2", {});
    MovieControlRaiseCall(ZARN_MOVIE, "back", {});
    Frame([this] { Update(); });
    ASSERT_TRUE(RunToQuit());
    EXPECT_TRUE(m_state.GetBackButton());
    EXPECT_EQ(1u, m_state.GetSelectedPlayer());
    // Quit clears the back flag but not the choice.
    m_state.Quit();
    EXPECT_FALSE(m_state.GetBackButton());
    EXPECT_EQ(1u, m_state.GetSelectedPlayer()); // for the studio state to read
}

TEST_F(ZarnSelectionStateTest, TheRightButtonCountsOnlyOnceTheScreenRuns)
{
    m_state.Init();
    EXPECT_EQ(ZarnSelectionState::NO_PLAYER, m_state.GetSelectedPlayer());
    // The true argument presses the right button. Both presses fall into the loading, and the five
    // idle frames after S_RUN would reveal a press that had been stored.
    Frame([this] { Update(); }, true);
    Frame([this] { Update(); }, true);
    ASSERT_NE(ZarnSelectionState::S_RUN, m_state.GetCurrentState());
    ASSERT_TRUE(FramesUntil([this] { Update(); },
                            [this] { return m_state.GetCurrentState() == ZarnSelectionState::S_RUN; }, 200));
    for (int i = 0; i < 5; ++i)
        Frame([this] { Update(); });
    EXPECT_EQ(ZarnSelectionState::S_RUN, m_state.GetCurrentState());
    EXPECT_FALSE(m_state.GetBackButton());
    EXPECT_NE(nullptr, m_state.GetGui().GetMoveview());

    Frame([this] { Update(); }, true);
    ASSERT_TRUE(RunToQuit());
    EXPECT_TRUE(m_state.GetBackButton());
    EXPECT_EQ(ZarnSelectionState::NO_PLAYER, m_state.GetSelectedPlayer());
}
} // namespace
