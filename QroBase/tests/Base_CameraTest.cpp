/*
 * Checks how Base::Camera moves an Ogre camera's node from behaviours, against poses worked out by
 * hand. Start() makes a behaviour the source, or the target of a blend if another one is there;
 * Update() writes the pose and then advances the blend time, so a blend's first frame still shows
 * its beginning. Starting during a blend, or stopping the lone source, stores the pose of that
 * moment in the camera's own transition behaviour, which becomes the source. The behaviours are
 * locals of the tests, which therefore call StopAll() before returning.
 */
#include "Base_Camera.h"
#include "Base_CameraBehaviorAnimationState.h"
#include "Base_CameraBehaviorFree.h"
#include "Base_CameraBehaviorNode.h"

#include "Sys_DebugControl.h"

#include "OgreWiiTestRoot.h"

#include "OgreAnimation.h"
#include "OgreAnimationState.h"
#include "OgreCamera.h"
#include "OgreKeyFrame.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
void ExpectVector(const Ogre::Vector3& expected, const Ogre::Vector3& actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Orientations are equal up to sign.
void ExpectOrientation(const Ogre::Quaternion& expected, const Ogre::Quaternion& actual)
{
    EXPECT_NEAR(1.0f, std::fabs(expected.Dot(actual)), 1e-4f);
}

// A static pose behaviour that counts its start and stop calls.
class CountingBehavior : public Base::Camera::BehaviorStatic
{
public:
    CountingBehavior(const Ogre::Vector3& position, const Ogre::Quaternion& orientation = Ogre::Quaternion::IDENTITY)
    {
        Set(position, orientation);
    }
    void Start() override { ++starts; }
    void Stop() override { ++stops; }
    int starts = 0;
    int stops = 0;
};

// A fresh engine camera on its own node (the core's layout) and the controller around it.
class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_sceneManager = OgreWiiTest::SceneManager();
        // The fixture does not own the scene manager, and camera names must be unique within one,
        // hence the counter.
        m_name = "CameraTest" + std::to_string(ms_counter++);
        m_ogreCamera = m_sceneManager->createCamera(m_name);
        m_node = m_sceneManager->getRootSceneNode()->createChildSceneNode();
        m_node->attachObject(m_ogreCamera);
        m_camera.reset(new Base::Camera(m_ogreCamera));
    }
    void TearDown() override
    {
        // The behaviours of a test that ran to its end are already destroyed here, so the
        // controller must have let go of them before.
        m_camera->StopAll();
        // The controller works on the engine camera and its node, so it goes before both.
        m_camera.reset();
        m_node->detachAllObjects();
        m_sceneManager->destroySceneNode(m_node);
        m_sceneManager->destroyCamera(m_ogreCamera);
    }
    Ogre::Vector3 Position() const { return m_node->getPosition(); }

    static int ms_counter;
    Ogre::SceneManager* m_sceneManager = nullptr;
    std::string m_name;
    Ogre::Camera* m_ogreCamera = nullptr;
    Ogre::SceneNode* m_node = nullptr;
    std::unique_ptr<Base::Camera> m_camera;
};
int CameraTest::ms_counter = 0;

// With no earlier source there is nothing to blend from, so the 2 s have no effect. The near clip
// distance is checked before any Start(), as it is in place once the controller exists.
TEST_F(CameraTest, FirstStartTakesOverAtOnceAndSetsTheNearClip)
{
    EXPECT_FLOAT_EQ(1.0f, m_ogreCamera->getNearClipDistance());
    CountingBehavior a(Ogre::Vector3(1, 2, 3));
    m_camera->Start(a, 2.0f);
    EXPECT_FALSE(m_camera->IsInTransition());
    EXPECT_EQ(1, a.starts);
    EXPECT_TRUE(a.GetParent() == m_camera.get());
    m_camera->Update(0.25f);
    ExpectVector(Ogre::Vector3(1, 2, 3), Position());
    m_camera->StopAll();
}

// From A at x = 0 to B at x = 10 over one second in quarter-second frames.
TEST_F(CameraTest, BlendFollowsTheSineCurveAndEndsOnTheFifthUpdate)
{
    CountingBehavior a(Ogre::Vector3(0, 0, 0));
    const Ogre::Quaternion turned(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    CountingBehavior b(Ogre::Vector3(10, 0, 0), turned);
    m_camera->Start(a, 0.0f);
    m_camera->Update(0.25f);
    m_camera->Start(b, 1.0f);
    EXPECT_TRUE(m_camera->IsInTransition());

    // The weight is sin(pi/2 * t / T), with t taken before the frame's advance. With T = 1 the
    // four frames have t = 0, 0.25, 0.5 and 0.75, which puts x at 0, 3.83, 7.07 and 9.24.
    const float pi = static_cast<float>(M_PI);
    const float expected[] = {0.0f, std::sin(pi / 8), std::sin(pi / 4), std::sin(3 * pi / 8)};
    for (float p : expected)
    {
        m_camera->Update(0.25f);
        EXPECT_NEAR(10.0f * p, Position().x, 1e-4f);
        ExpectOrientation(Ogre::Quaternion::Slerp(p, Ogre::Quaternion::IDENTITY, turned, true),
                          m_node->getOrientation());
        EXPECT_TRUE(m_camera->IsInTransition());
        EXPECT_EQ(0, a.stops);
    }
    // Now t has reached 1 and the blend ends: B becomes the source, and A, which was kept running
    // up to this frame, is stopped and detached.
    m_camera->Update(0.25f);
    EXPECT_FALSE(m_camera->IsInTransition());
    ExpectVector(Ogre::Vector3(10, 0, 0), Position());
    ExpectOrientation(turned, m_node->getOrientation());
    EXPECT_EQ(1, a.stops);
    EXPECT_TRUE(a.GetParent() == nullptr);
    EXPECT_TRUE(m_camera->GetSource() == &b);
    m_camera->StopAll();
}

// No Update() lies between the two starts. The 0 s blend stays open until the next one, which
// finds its time already up and shows B at full weight.
TEST_F(CameraTest, ZeroSecondsCutsOnTheNextUpdate)
{
    CountingBehavior a(Ogre::Vector3(0, 0, 0));
    CountingBehavior b(Ogre::Vector3(0, 5, 0));
    m_camera->Start(a, 0.0f);
    m_camera->Start(b, 0.0f);
    m_camera->Update(0.016f);
    ExpectVector(Ogre::Vector3(0, 5, 0), Position());
    EXPECT_FALSE(m_camera->IsInTransition());
    m_camera->StopAll();
}

TEST_F(CameraTest, NewStartHalfwayContinuesFromTheFrozenPose)
{
    CountingBehavior a(Ogre::Vector3(0, 0, 0));
    CountingBehavior b(Ogre::Vector3(10, 0, 0));
    CountingBehavior c(Ogre::Vector3(0, 0, 20));
    m_camera->Start(a, 0.0f);
    m_camera->Start(b, 1.0f);
    m_camera->Update(0.25f); // p = 0
    m_camera->Update(0.25f); // p = sin(pi/8)
    m_camera->Update(0.25f); // p = sin(pi/4)
    // The third update showed the weight for t = 0.5 and left t at 0.75. Start() evaluates the
    // blend there, so the frozen x is 10 * sin(3 * pi / 8) = 9.24 and not the 7.07 shown last.
    const float frozenX = 10.0f * std::sin(static_cast<float>(M_PI) / 2 * 0.75f);
    m_camera->Start(c, 1.0f);
    // Start applied the blend at that moment (time 0.75) and froze it.
    EXPECT_NEAR(frozenX, Position().x, 1e-4f);
    EXPECT_TRUE(m_camera->GetSource() == &m_camera->GetTransitionBehavior());
    EXPECT_TRUE(m_camera->GetTarget() == &c);
    // The frozen pose stands in for both old behaviours, so B is stopped along with A although it
    // was the target.
    EXPECT_EQ(1, a.stops);
    EXPECT_EQ(1, b.stops);
    EXPECT_TRUE(b.GetParent() == nullptr);

    m_camera->Update(0.5f); // p = 0: still the frozen pose
    EXPECT_NEAR(frozenX, Position().x, 1e-4f);
    // At t = 0.5 of the new blend x has fallen to 9.24 * 0.293 = 2.71 and z has risen to 20 *
    // 0.707 = 14.14.
    m_camera->Update(0.5f); // p = sin(pi/4)
    const float p = std::sin(static_cast<float>(M_PI) / 4);
    EXPECT_NEAR(frozenX * (1 - p), Position().x, 1e-4f);
    EXPECT_NEAR(20.0f * p, Position().z, 1e-4f);
    m_camera->Update(0.5f);
    ExpectVector(Ogre::Vector3(0, 0, 20), Position());
    EXPECT_FALSE(m_camera->IsInTransition());
    m_camera->StopAll();
}

TEST_F(CameraTest, StopSourceFreezesTheLastPose)
{
    CountingBehavior a(Ogre::Vector3(3, 4, 5));
    m_camera->Start(a, 0.0f);
    m_camera->Update(0.1f);
    m_camera->Stop(a);
    EXPECT_EQ(1, a.stops);
    EXPECT_TRUE(a.GetParent() == nullptr);
    // A is no longer read after Stop(), so moving it must not show on the camera.
    a.Set(Ogre::Vector3(100, 100, 100), Ogre::Quaternion::IDENTITY);
    m_camera->Update(0.1f);
    ExpectVector(Ogre::Vector3(3, 4, 5), Position());
    EXPECT_TRUE(m_camera->GetSource() == &m_camera->GetTransitionBehavior());

    // The frozen pose blends like any source.
    CountingBehavior b(Ogre::Vector3(3, 4, 15));
    m_camera->Start(b, 0.0f);
    m_camera->Update(0.1f);
    ExpectVector(Ogre::Vector3(3, 4, 15), Position());
    m_camera->StopAll();
}

// Stopping a behaviour the camera does not hold changes nothing. Stopping the target drops the
// blend and leaves the source in charge with its own pose.
TEST_F(CameraTest, StopTargetKeepsTheSourceAndOtherBehavioursAreLeftAlone)
{
    CountingBehavior a(Ogre::Vector3(1, 0, 0));
    CountingBehavior b(Ogre::Vector3(2, 0, 0));
    CountingBehavior stranger(Ogre::Vector3(9, 9, 9));
    m_camera->Start(a, 0.0f);
    m_camera->Start(b, 1.0f);
    m_camera->Stop(stranger);
    EXPECT_TRUE(m_camera->IsInTransition());
    m_camera->Stop(b);
    EXPECT_FALSE(m_camera->IsInTransition());
    EXPECT_EQ(1, b.stops);
    m_camera->Update(0.1f);
    ExpectVector(Ogre::Vector3(1, 0, 0), Position());
    m_camera->StopAll();
}

TEST_F(CameraTest, StoppingTheTransitionBehaviourIsRefused)
{
    if (!Sys::DebugControl::kReportsEnabled)
        GTEST_SKIP() << "assertions are compiled out";
    // Stopping the lone source leaves the camera on its transition behaviour, so the refused call
    // is aimed at the behaviour in use.
    CountingBehavior a(Ogre::Vector3(1, 0, 0));
    m_camera->Start(a, 0.0f);
    m_camera->Stop(a);
    Sys::DebugControl::ScopedAssertionRecorder recorder;
    m_camera->Stop(m_camera->GetTransitionBehavior());
    ASSERT_EQ(1u, recorder.Count());
    EXPECT_EQ("&_newBehavior != &m_transition", recorder.Reports()[0].expression);
    EXPECT_EQ("Transition-Behavior can not be unlinked!", recorder.Reports()[0].message);
    EXPECT_TRUE(m_camera->GetSource() == &m_camera->GetTransitionBehavior());
    m_camera->StopAll();
}

// Starting what the camera already holds: while a change runs, the camera freezes the pose of that
// moment and blends to the behaviour from there, as for any other behaviour; only the one source
// of a resting camera is left as it is. Whatever the camera holds stays attached to it, whatever
// it let go is detached, and nothing trips an assertion later.
TEST_F(CameraTest, StartingTheSourceOrTheTargetAgainBlendsToItFromThePoseOfThatMoment)
{
    struct Case
    {
        const char* name;
        float blend;      // A to B over these seconds first; negative: B never started
        int updates;      // quarter-second updates of that blend before the second start
        bool startSource; // the second start is of A (else of B)
        bool endsOnA;
    };
    // The first two rows freeze at t = 0.5, where x is 10 * sin(pi / 4) = 7.07. The third starts B
    // with 0 s and no update, so the blend's time is up but the change has not been settled yet.
    // The fourth leaves B out.
    const Case cases[] = {
        {"back to the source halfway", 1.0f, 2, true, true},
        {"the target again halfway", 1.0f, 2, false, false},
        {"back to the source when the blend's time is up", 0.0f, 0, true, true},
        {"the only source of a resting camera", -1.0f, 0, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Sys::DebugControl::ScopedAssertionRecorder recorder;
        CountingBehavior a(Ogre::Vector3(0, 0, 0));
        CountingBehavior b(Ogre::Vector3(10, 0, 0));
        m_camera->Start(a, 0.0f);
        m_camera->Update(0.25f);
        if (c.blend >= 0.0f)
            m_camera->Start(b, c.blend);
        for (int i = 0; i < c.updates; ++i)
            m_camera->Update(0.25f);

        CountingBehavior& again = c.startSource ? a : b;
        const int startsBefore = again.starts;
        m_camera->Start(again, 1.0f);
        const bool resting = c.blend < 0.0f;
        // A renewed start calls the behaviour's Start() once more, except for the source of a
        // resting camera.
        EXPECT_EQ(again.starts - startsBefore, resting ? 0 : 1);
        EXPECT_EQ(m_camera->IsInTransition(), !resting);
        // Attachment must match use: a behaviour has the camera as its parent exactly while it is
        // source or target.
        for (CountingBehavior* behaviour : {&a, &b})
        {
            const bool held = m_camera->GetSource() == behaviour || m_camera->GetTarget() == behaviour;
            EXPECT_EQ(behaviour->GetParent() == m_camera.get(), held) << (behaviour == &a ? "A" : "B");
        }
        if (!resting)
        {
            // The blend goes on from the frozen pose: its first frame still shows it.
            EXPECT_TRUE(m_camera->GetSource() == &m_camera->GetTransitionBehavior());
            EXPECT_TRUE(m_camera->GetTarget() == &again);
            // Read after Start(), since that call writes the frozen pose to the node.
            const Ogre::Vector3 frozen = Position();
            m_camera->Update(0.25f);
            ExpectVector(frozen, Position());
        }
        // A 1 s blend settles in five quarter-second updates, one of them done above, so eight is
        // just a bound that keeps a failure from looping forever.
        for (int i = 0; i < 8 && m_camera->IsInTransition(); ++i)
            m_camera->Update(0.25f);
        EXPECT_FALSE(m_camera->IsInTransition());
        CountingBehavior& end = c.endsOnA ? a : b;
        CountingBehavior& other = c.endsOnA ? b : a;
        EXPECT_TRUE(m_camera->GetSource() == &end);
        EXPECT_TRUE(end.GetParent() == m_camera.get());
        EXPECT_TRUE(other.GetParent() == nullptr);
        m_camera->Update(0.25f);
        ExpectVector(Ogre::Vector3(c.endsOnA ? 0.0f : 10.0f, 0, 0), Position());

        m_camera->StopAll();
        EXPECT_EQ(0u, recorder.Count());
        EXPECT_TRUE(a.GetParent() == nullptr);
        EXPECT_TRUE(b.GetParent() == nullptr);
    }
}

TEST_F(CameraTest, NodeBehaviourFollowsTheDerivedPose)
{
    Ogre::SceneNode* parent = m_sceneManager->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(10, 0, 0));
    Ogre::SceneNode* child = parent->createChildSceneNode(Ogre::Vector3(0, 5, 0));
    // The yaw turns about the axis on which the child sits, so its derived position stays at (10,
    // 5, 0) while it inherits the 90 degrees.
    parent->yaw(Ogre::Degree(90));
    Base::CameraBehaviorNode behaviour(child);
    m_camera->Start(behaviour, 0.0f);
    m_camera->Update(0.1f);
    ExpectVector(Ogre::Vector3(10, 5, 0), Position());
    ExpectOrientation(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y), m_node->getOrientation());
    m_camera->StopAll();
    m_sceneManager->destroySceneNode(child);
    m_sceneManager->destroySceneNode(parent);
}

// A scene animation moving a node from x = 0 at time 0 to x = 10 at time 1.
TEST_F(CameraTest, AnimationBehaviourWritesThePoseFromBeforeTheFramesAdvance)
{
    Ogre::SceneNode* flight = m_sceneManager->getRootSceneNode()->createChildSceneNode();
    const std::string name = m_name + "_flight";
    Ogre::Animation* animation = m_sceneManager->createAnimation(name, 1.0f);
    // Linear, so that a quarter of the time is a quarter of the way, x = 2.5.
    animation->setInterpolationMode(Ogre::Animation::IM_LINEAR);
    Ogre::NodeAnimationTrack* track = animation->createNodeTrack(0, flight);
    track->createNodeKeyFrame(0.0f)->setTranslate(Ogre::Vector3(0, 0, 0));
    track->createNodeKeyFrame(1.0f)->setTranslate(Ogre::Vector3(10, 0, 0));
    Ogre::AnimationState* state = m_sceneManager->createAnimationState(name);
    // Both values differ from what Start() has to set, so the checks below can show the rewind and
    // the enabling.
    state->setTimePosition(0.5f);
    state->setEnabled(false);

    Base::CameraBehaviorAnimationState behaviour(state, 0);
    m_camera->Start(behaviour, 0.0f);
    EXPECT_TRUE(state->getEnabled());
    EXPECT_FLOAT_EQ(0.0f, state->getTimePosition());

    // The animation first poses the node, then the behaviour copies that pose and advances the
    // time. The camera therefore shows x = 0 while the state already stands at 0.25, and x = 2.5
    // while it stands at 0.5. Swapping the two calls would show older poses.
    m_sceneManager->_applySceneAnimations();
    m_camera->Update(0.25f);
    ExpectVector(Ogre::Vector3(0, 0, 0), Position());
    EXPECT_FLOAT_EQ(0.25f, state->getTimePosition());
    m_sceneManager->_applySceneAnimations();
    m_camera->Update(0.25f);
    ExpectVector(Ogre::Vector3(2.5f, 0, 0), Position());
    EXPECT_FLOAT_EQ(0.5f, state->getTimePosition());

    // Switched off, the behaviour no longer advances the time, which stays at 0.5.
    behaviour.EnableAnimation(0);
    m_camera->Update(0.25f);
    EXPECT_FLOAT_EQ(0.5f, state->getTimePosition());

    m_camera->StopAll();
    EXPECT_FALSE(state->getEnabled()); // back to what it was before Start
    m_sceneManager->destroyAnimationState(name);
    m_sceneManager->destroyAnimation(name);
    m_sceneManager->destroySceneNode(flight);
}

TEST_F(CameraTest, FreeBehaviourStartsFromTheCameraThenLooksAndMoves)
{
    CountingBehavior start(Ogre::Vector3(1, 2, 3));
    m_camera->Start(start, 0.0f);
    // Puts the node at (1, 2, 3) before the free behaviour starts, as that takes its initial
    // position from the camera.
    m_camera->Update(0.0f);
    Base::CameraBehaviorFree free;
    m_camera->Start(free, 0.0f);
    ExpectVector(Ogre::Vector3(1, 2, 3), free.GetPosition());
    m_camera->Update(0.0f);

    // Yaw 90 degrees: the orientation turns by -90 about Y, so the view (-Z) points to +X.
    free.LookAround(static_cast<float>(M_PI) / 2, 0.0f);
    m_camera->Update(0.0f);
    ExpectVector(Ogre::Vector3(1, 0, 0), m_node->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z);
    // Pitch about the camera's own X axis after the yaw.
    free.LookAround(0.0f, static_cast<float>(M_PI) / 4);
    m_camera->Update(0.0f);
    // Sine and cosine of 45 degrees: the view along +X is tilted up to (0.707, 0.707, 0).
    const float h = std::sqrt(0.5f);
    ExpectVector(Ogre::Vector3(h, h, 0), m_node->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z);

    // Forward along the (pitched) view, sideways along the flattened right vector (+Z here).
    free.Move(2.0f, 3.0f);
    m_camera->Update(0.0f);
    // Forward adds 2 * 0.707 to x and y, and sideways adds 3 to z without changing the height:
    // (2.41, 3.41, 6).
    ExpectVector(Ogre::Vector3(1 + 2 * h, 2 + 2 * h, 6), Position());
    m_camera->StopAll();
}
} // namespace
