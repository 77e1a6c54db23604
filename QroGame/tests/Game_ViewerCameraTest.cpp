#include "Game_ViewerCameraBehaviors.h"

#include "OgreWiiTestRoot.h"

#include "OgreCamera.h"
#include "OgreMath.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const float HALF_PI = Ogre::Math::HALF_PI;

class ViewerCameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scene = OgreWiiTest::SceneManager();
        static int count = 0;
        m_camera = m_scene->createCamera("ViewerCameraTest" + std::to_string(count++));
        m_camera->setNearClipDistance(5.0f);
        m_node = m_scene->getRootSceneNode()->createChildSceneNode();
        m_node->attachObject(m_camera);
        m_node->setPosition(0.0f, 100.0f, 100.0f);
    }
    void TearDown() override
    {
        m_scene->destroyCamera(m_camera);
        m_scene->destroySceneNode(m_node);
    }

    Ogre::Vector3 Position() { return m_camera->getDerivedPosition(); }
    Ogre::Vector3 Direction() { return m_camera->getDerivedDirection(); }

    Ogre::SceneManager* m_scene = nullptr;
    Ogre::Camera* m_camera = nullptr;
    Ogre::SceneNode* m_node = nullptr;
};

TEST_F(ViewerCameraTest, FreeCameraStartsAtTheOriginAndClampsItsPitch)
{
    Game::FreeCameraBehavior free;
    free.SetCamera(m_camera);
    const Ogre::Vector3 toOrigin = (-Position()).normalisedCopy();
    EXPECT_TRUE(Direction().positionEquals(toOrigin, 1e-4f)) << Direction();
    EXPECT_EQ(0.0f, free.GetPitch());

    // Pitch is taken from the stored angle: a pull of 3 rad stops at a quarter turn, and a
    // further pull moves nothing; the way back moves the whole distance.
    struct Step
    {
        float pitch;
        float expected;
    };
    const Step steps[] = {{0.5f, -0.5f}, {3.0f, -HALF_PI}, {1.0f, -HALF_PI}, {-1.0f, 1.0f - HALF_PI},
                          {-10.0f, HALF_PI}};
    for (const Step& s : steps)
    {
        free.LookAround(0.0f, s.pitch);
        EXPECT_FLOAT_EQ(s.expected, free.GetPitch()) << s.pitch;
    }
    // Looking straight up after the clamps, the view is along world Y: the node turned exactly
    // as far as the stored angle says.
    free.SetCamera(m_camera);
    free.LookAround(0.0f, -10.0f);
    const float up = Direction().y;
    const float level = (-Position()).normalisedCopy().y;
    EXPECT_NEAR(std::sin(std::asin(level) + HALF_PI), up, 1e-4f);
}

TEST_F(ViewerCameraTest, FreeCameraMovesAlongItsViewAndSidewaysLevel)
{
    Game::FreeCameraBehavior free;
    free.SetCamera(m_camera);
    const Ogre::Vector3 start = Position();
    const Ogre::Vector3 view = Direction();
    free.Move(10.0f, 0.0f);
    EXPECT_TRUE(Position().positionEquals(start + view * 10.0f, 1e-3f)) << Position();

    const Ogre::Vector3 before = Position();
    free.Move(0.0f, 7.0f);
    EXPECT_NEAR(before.y, Position().y, 1e-4f); // the camera looks down, the sideways step stays level
    EXPECT_NEAR(7.0f, before.distance(Position()), 1e-3f);

    // Yaw turns about the world's vertical: the view's height is unchanged.
    const float height = Direction().y;
    free.LookAround(1.0f, 0.0f);
    EXPECT_NEAR(height, Direction().y, 1e-4f);
}

TEST_F(ViewerCameraTest, LookAtCameraOrbitsAndNeverZoomsInsideTheNearClip)
{
    Game::LookAtCameraBehavior orbit;
    orbit.SetCamera(m_camera);
    EXPECT_TRUE(orbit.GetOrigin().positionEquals(Ogre::Vector3(0.0f, 100.0f, 100.0f), 1e-4f));
    EXPECT_FLOAT_EQ(1.0f, orbit.GetDepth());

    orbit.Zoom(-100.0f);
    EXPECT_FLOAT_EQ(5.0f, orbit.GetDepth()); // floor at the near clip distance
    orbit.Zoom(45.0f);
    EXPECT_FLOAT_EQ(50.0f, orbit.GetDepth());

    orbit.LookAround(HALF_PI, 0.0f);
    orbit.Update();
    EXPECT_TRUE(Position().positionEquals(orbit.GetOrigin() + Ogre::Vector3(0.0f, 0.0f, 50.0f), 1e-3f))
        << Position();
    EXPECT_TRUE(Direction().positionEquals(Ogre::Vector3::NEGATIVE_UNIT_Z, 1e-4f)) << Direction();

    // Pitch clamps at a quarter turn; straight above, the camera still has a defined pose.
    orbit.LookAround(0.0f, 5.0f);
    EXPECT_FLOAT_EQ(HALF_PI, orbit.GetPitch());
    orbit.Update();
    EXPECT_NEAR(50.0f, Position().distance(orbit.GetOrigin()), 1e-2f);
    EXPECT_GT(Position().y, orbit.GetOrigin().y + 49.0f);
    EXPECT_FALSE(Direction().isNaN());

    // Yaw wraps within a full turn, either way.
    orbit.LookAround(3.0f * Ogre::Math::TWO_PI + 0.5f, 0.0f);
    EXPECT_LT(std::fabs(orbit.GetYaw()), Ogre::Math::TWO_PI);
}

TEST_F(ViewerCameraTest, LookAtCameraMovesItsPointLevel)
{
    Game::LookAtCameraBehavior orbit;
    orbit.SetCamera(m_camera); // looking down at the origin
    const Ogre::Vector3 origin = orbit.GetOrigin();
    orbit.Move(10.0f, 0.0f);
    EXPECT_FLOAT_EQ(origin.y, orbit.GetOrigin().y);
    EXPECT_NEAR(10.0f, origin.distance(orbit.GetOrigin()), 1e-4f);
    EXPECT_LT(orbit.GetOrigin().z, origin.z); // towards where the camera looks
    orbit.Move(0.0f, -4.0f);
    EXPECT_FLOAT_EQ(origin.y, orbit.GetOrigin().y);
}
} // namespace
