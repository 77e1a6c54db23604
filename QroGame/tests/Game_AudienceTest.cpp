/*
 * Loads scene files into a fresh Ogre scene manager and checks the spectator animations and the
 * digital clock built on them. One fixture owns the scene manager and the loaded scenes; two
 * derived fixtures add helpers for the audience and for reading the clock. The audience tests bind
 * groups by prefixed node names, then drive them with chosen time steps and compare state numbers
 * and animation positions. Entering a state and advancing its animation are separate steps, so
 * many expected times lag one update behind the time passed in. The clock tests decode lit
 * segments back into text, and the pattern table behind that decoding is checked on its own.
 */
#include "Game_CharacterTestSupport.h"

#include "Game_DigitalDisplay.h"
#include "Game_Morlocks.h"

#include "OgreMaxScene.h"

#include "os/os.h"

#include "OgreAnimationState.h"
#include "OgreEntity.h"
#include "OgreException.h"
#include "OgreResourceGroupManager.h"
#include "OgreRoot.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Registration in SetUp and loading in LoadScene must use the same group name, or the scene files
// would not be found.
const char* const AUDIENCE_GROUP = "AudienceTest";

// The sample disc's studio folder as a group of its own, and a fresh scene manager per test.
class SceneFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OSControlReset();
        Sys::DebugControl::Reset();
        // The root must exist before Ogre::Root::getSingleton() is called below.
        OgreWiiTest::Root();
        GameTest::AddFolderGroup(AUDIENCE_GROUP, GameTest::Disc::Root() + "/Data/Studio");
        m_sceneManager = Ogre::Root::getSingleton().createSceneManager();
    }
    void TearDown() override
    {
        // Scenes go before the scene manager, because their nodes and entities live inside it.
        for (auto& scene : m_scenes)
            scene->Destroy();
        m_scenes.clear();
        Ogre::Root::getSingleton().destroySceneManager(m_sceneManager);
    }
    void LoadScene(const char* file, const std::string& prefix = "", Ogre::SceneNode* parent = nullptr)
    {
        // The scene is stored before it loads, so TearDown still destroys it if Load throws.
        m_scenes.emplace_back(new OgreMax::OgreMaxScene());
        // The prefix has to be set before Load, which creates the named objects. It lets one file
        // be loaded several times into one scene manager without name clashes.
        m_scenes.back()->SetNamePrefix(prefix);
        m_scenes.back()->Load(file, nullptr, OgreMax::LOAD_FROM_RESOURCE_GROUP, m_sceneManager, parent,
                              nullptr, AUDIENCE_GROUP);
    }

    // Owned by the Ogre root, so it is handed back through destroySceneManager and not deleted
    // here.
    Ogre::SceneManager* m_sceneManager = nullptr;
    std::vector<std::unique_ptr<OgreMax::OgreMaxScene>> m_scenes;
};

// The studio's eight tribune anchors, each with the spectator scene under it as the studio loads it.
class AudienceTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        // The base must run first, since the loop below needs its scene manager and resource
        // group.
        SceneFixture::SetUp();
        // A fixed seed makes values drawn from this generator repeat from run to run.
        OSSrand(1234);
        for (int i = 0; i < 8; ++i)
        {
            char anchor[16], prefix[16];
            // Anchors count from 1 with two digits, prefixes from 0: i = 0 gives "spectator_01"
            // and "morlock0", i = 7 gives "spectator_08" and "morlock7".
            std::snprintf(anchor, sizeof(anchor), "spectator_%02i", i + 1);
            std::snprintf(prefix, sizeof(prefix), "morlock%i", i);
            Ogre::SceneNode* node =
                m_sceneManager->getRootSceneNode()->createChildSceneNode(anchor, Ogre::Vector3(3.0f * i, 0, 0));
            LoadScene("studio_spectators.scene", prefix, node);
        }
    }
    Ogre::AnimationState* State(int tribune, const char* node, const char* kind)
    {
        // Builds the full name, so (3, "spectators_arm_1_l", "idle") asks for
        // "morlock3spectators_arm_1_l_idle". Ogre throws if no such state exists, so a wrong name
        // fails the test instead of yielding null.
        return m_sceneManager->getAnimationState("morlock" + std::to_string(tribune) + node + "_" + kind);
    }
    // Updates until the group reaches `state` (at most `limit` steps); the number of steps taken.
    int UpdateUntil(Game::Morlock& group, uint32_t state, float dt, int limit = 100)
    {
        // The update comes before the check, so a group already in the state still takes one step.
        // Success is thus at least 1 and a timeout is -1, which is why callers assert a result
        // above 0.
        for (int step = 1; step <= limit; ++step)
        {
            group.Update(dt);
            if (group.GetCurrentState() == state)
                return step;
        }
        return -1;
    }
};

TEST_F(AudienceTest, EightTribunesBindSideBySide)
{
    Game::Morlocks tribunes[8];
    for (int i = 0; i < 8; ++i)
        tribunes[i].Init(i, m_sceneManager);
    // Checking starts after all eight are bound, so a later Init that disturbed an earlier tribune
    // would show up.
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        const std::string prefix = "morlock" + std::to_string(i);
        Ogre::SceneNode* anchor = m_sceneManager->getSceneNode("spectator_0" + std::to_string(i + 1));
        for (const char* node : Game::g_morlockAnimationNodes)
            EXPECT_EQ(anchor, m_sceneManager->getSceneNode(prefix + node)->getParentSceneNode()) << node;
        EXPECT_FALSE(m_sceneManager->getEntity(prefix + "spectators_group")->getVisible());
        // Arms: two nodes with all three kinds; clusters: one node, no transition.
        Game::Morlock& arm = tribunes[i].GetGroup(2);
        // Group indexes count from 0 and node names from 1, so group 2 is arm 3. Slot 0 is the
        // left node and slot 1 the right.
        EXPECT_EQ(State(i, "spectators_arm_3_l", "action"), arm.GetAnimationState(0, Game::Morlock::ANIMATION_ACTION));
        EXPECT_EQ(State(i, "spectators_arm_3_r", "transition"),
                  arm.GetAnimationState(1, Game::Morlock::ANIMATION_TRANSITION));
        // The transition must stop at its end, since reaching that end is what starts the action.
        EXPECT_FALSE(arm.GetAnimationState(1, Game::Morlock::ANIMATION_TRANSITION)->getLoop());
        EXPECT_TRUE(arm.GetAnimationState(0, Game::Morlock::ANIMATION_IDLE)->getLoop());
        // Clusters follow the five arms: group 5 is cluster a, so group 8 is cluster d.
        Game::Morlock& cluster = tribunes[i].GetGroup(8);
        EXPECT_EQ(State(i, "spectators_cluster_d", "idle"), cluster.GetAnimationState(0, Game::Morlock::ANIMATION_IDLE));
        // A missing kind and an unused node slot both read as null, so callers must check before
        // using the pointer.
        EXPECT_EQ(nullptr, cluster.GetAnimationState(0, Game::Morlock::ANIMATION_TRANSITION));
        EXPECT_EQ(nullptr, cluster.GetAnimationState(1, Game::Morlock::ANIMATION_ACTION));
    }
    // Each tribune moves its own states only.
    for (auto& tribune : tribunes)
        tribune.Start();
    // The first update enters idle at 0 and the second advances it, so the position is 0.25 and
    // not 0.5.
    tribunes[3].Update(0.25f);
    tribunes[3].Update(0.25f);
    EXPECT_FLOAT_EQ(0.25f, State(3, "spectators_arm_1_l", "idle")->getTimePosition());
    // Tribune 4 was started too but not updated, so its idle must still be disabled.
    EXPECT_FALSE(State(4, "spectators_arm_1_l", "idle")->getEnabled());
}

TEST_F(AudienceTest, NothingHappensBeforeStartAndTheFirstUpdateOnlyEntersIdle)
{
    Game::Morlocks tribune;
    tribune.Init(0, m_sceneManager);
    Game::Morlock& arm = tribune.GetGroup(0);
    // Without Start an update changes neither the state nor the animation.
    tribune.Update(0.5f);
    EXPECT_EQ(Sys::STATE_NONE, arm.GetCurrentState());
    EXPECT_FALSE(State(0, "spectators_arm_1_l", "idle")->getEnabled());

    tribune.Start();
    tribune.Update(0.25f);
    // Both nodes of an arm and the node of a cluster have to enter idle in the same update.
    for (const char* node : {"spectators_arm_1_l", "spectators_arm_1_r", "spectators_cluster_b"})
    {
        EXPECT_TRUE(State(0, node, "idle")->getEnabled()) << node;
        EXPECT_FLOAT_EQ(0.0f, State(0, node, "idle")->getTimePosition()) << node;
    }
    EXPECT_EQ(uint32_t(Game::Morlock::S_IDLE), arm.GetCurrentState());
    tribune.Update(0.25f);
    EXPECT_FLOAT_EQ(0.25f, State(0, "spectators_arm_1_l", "idle")->getTimePosition());
    EXPECT_FLOAT_EQ(0.25f, State(0, "spectators_cluster_b", "idle")->getTimePosition());

    tribune.Quit();
    EXPECT_EQ(Sys::STATE_NONE, arm.GetCurrentState());
}

// With carnival on, an arm group waits its random delay, plays its 0.5 s transition once and
// loops its action from the step in which the transition reaches its end.
TEST_F(AudienceTest, ArmReachesItsActionInTheStepItsTransitionEnds)
{
    Game::Morlocks tribune;
    tribune.Init(1, m_sceneManager);
    Game::Morlock& arm = tribune.GetGroup(0);
    arm.Start();
    arm.StartFasching();
    // Steps of 0.125 are exact in binary, so four of them add up to exactly 0.5 with no rounding
    // drift.
    arm.Update(0.125f); // enters idle
    arm.Update(0.125f); // carnival: the random wait
    ASSERT_EQ(uint32_t(Game::Morlock::S_END_IDLE), arm.GetCurrentState());
    const float delay = arm.GetTimeOffset();
    EXPECT_GE(delay, 0.0f);
    EXPECT_LE(delay, 0.9f);
    // The delay is a whole number of tenths, one of 0.0, 0.1 and so on up to 0.9.
    EXPECT_FLOAT_EQ(delay, std::round(delay * 10.0f) / 10.0f);
    ASSERT_GT(UpdateUntil(arm, Game::Morlock::S_TO_ACTION, 0.125f), 0);
    Ogre::AnimationState* transition = State(1, "spectators_arm_1_l", "transition");
    EXPECT_EQ(transition, arm.GetCurrentAnimation(0));
    // The step that enters the transition does not advance it.
    EXPECT_FLOAT_EQ(0.0f, transition->getTimePosition());
    // Three steps reach 0.375, still short of the 0.5 end.
    for (int step = 1; step <= 3; ++step)
    {
        arm.Update(0.125f);
        EXPECT_EQ(uint32_t(Game::Morlock::S_TO_ACTION), arm.GetCurrentState()) << step;
    }
    arm.Update(0.125f); // 0.5: the end of the transition
    EXPECT_EQ(uint32_t(Game::Morlock::S_ACTION), arm.GetCurrentState());
    EXPECT_EQ(State(1, "spectators_arm_1_l", "action"), arm.GetCurrentAnimation(0));
    EXPECT_EQ(State(1, "spectators_arm_1_r", "action"), arm.GetCurrentAnimation(1));
    EXPECT_FALSE(transition->getEnabled());
}

TEST_F(AudienceTest, ClusterGoesFromIdleToActionAndBack)
{
    Game::Morlocks tribune;
    tribune.Init(2, m_sceneManager);
    // A cluster has no transition, so this covers the path where that animation is null.
    Game::Morlock& cluster = tribune.GetGroup(5);
    cluster.Start();
    cluster.StartFasching();
    cluster.Update(0.1f);
    cluster.Update(0.1f);
    ASSERT_EQ(uint32_t(Game::Morlock::S_END_IDLE), cluster.GetCurrentState());
    ASSERT_GT(UpdateUntil(cluster, Game::Morlock::S_TO_ACTION, 0.1f), 0);
    cluster.Update(0.1f); // nothing to play on the way in
    EXPECT_EQ(uint32_t(Game::Morlock::S_ACTION), cluster.GetCurrentState());
    EXPECT_TRUE(State(2, "spectators_cluster_a", "action")->getEnabled());

    cluster.StopFasching();
    cluster.Update(0.1f);
    EXPECT_EQ(uint32_t(Game::Morlock::S_END_ACTION_TIMER), cluster.GetCurrentState());
    // Twenty steps of 0.01 allow about 0.2 s for the timer and the return to idle.
    ASSERT_GT(UpdateUntil(cluster, Game::Morlock::S_IDLE, 0.01f, 20), 0);
    EXPECT_TRUE(State(2, "spectators_cluster_a", "idle")->getEnabled());
    EXPECT_FLOAT_EQ(0.0f, State(2, "spectators_cluster_a", "idle")->getTimePosition());
}

// Carnival off during an arm's action: the short timer, the rest of the action cycle, the
// transition backward to its start, then idle in that same step.
TEST_F(AudienceTest, CarnivalOffFinishesTheActionAndLowersTheArm)
{
    Game::Morlocks tribune;
    tribune.Init(3, m_sceneManager);
    Game::Morlock& arm = tribune.GetGroup(4);
    arm.Start();
    arm.StartFasching();
    // Runs through idle, the random wait and the transition; 100 steps allow 12.5 s.
    ASSERT_GT(UpdateUntil(arm, Game::Morlock::S_ACTION, 0.125f), 0);
    arm.Update(0.25f);
    Ogre::AnimationState* action = State(3, "spectators_arm_5_l", "action");
    EXPECT_FLOAT_EQ(0.25f, action->getTimePosition());

    arm.StopFasching();
    arm.Update(0.125f);
    EXPECT_EQ(uint32_t(Game::Morlock::S_END_ACTION_TIMER), arm.GetCurrentState());
    EXPECT_LE(arm.GetTimeOffset(), 0.09f);
    // Ten steps of 1/64 s cover about 0.156 s, more than the longest timer of 0.09 s.
    ASSERT_GT(UpdateUntil(arm, Game::Morlock::S_END_ACTION, 0.015625f, 10), 0);
    EXPECT_EQ(action, arm.GetCurrentAnimation(0)); // not cut off
    const float before = action->getTimePosition();
    // At most 0.25 + 0.125 + 0.15625 = 0.53125 s have passed since the action began, so it is
    // still under 1.
    EXPECT_LT(before, 1.0f);
    arm.Update(0.125f);
    EXPECT_EQ(uint32_t(Game::Morlock::S_END_ACTION), arm.GetCurrentState());
    ASSERT_GT(UpdateUntil(arm, Game::Morlock::S_FROM_ACTION, 0.125f, 10), 0);
    Ogre::AnimationState* transition = State(3, "spectators_arm_5_l", "transition");
    EXPECT_EQ(transition, arm.GetCurrentAnimation(0));
    EXPECT_FLOAT_EQ(0.5f, transition->getTimePosition()); // from its end

    arm.Update(0.125f);
    EXPECT_FLOAT_EQ(0.375f, transition->getTimePosition());
    EXPECT_EQ(uint32_t(Game::Morlock::S_FROM_ACTION), arm.GetCurrentState());
    arm.Update(2.0f); // clamps at 0 and is idle in the same step
    EXPECT_EQ(uint32_t(Game::Morlock::S_IDLE), arm.GetCurrentState());
    EXPECT_FALSE(transition->getEnabled());
    EXPECT_TRUE(State(3, "spectators_arm_5_l", "idle")->getEnabled());
}

TEST_F(AudienceTest, ALoopingStepBeyondAWholeLengthRestartsAtZero)
{
    Game::Morlocks tribune;
    tribune.Init(4, m_sceneManager);
    Game::Morlock& arm = tribune.GetGroup(1);
    arm.Start();
    // A zero step enters idle without using up time, so the next step counts in full.
    arm.Update(0.0f);
    Ogre::AnimationState* idle = State(4, "spectators_arm_2_l", "idle"); // 2 s long
    arm.Update(2.5f); // one wrap: 0.5
    EXPECT_FLOAT_EQ(0.5f, idle->getTimePosition());
    // One length at most is subtracted per step. A true modulo would give 0.5 here, so replacing
    // the wrap with one would change this result.
    arm.Update(4.0f); // 4.5 - 2 = 2.5, still beyond the length: back to 0
    EXPECT_FLOAT_EQ(0.0f, idle->getTimePosition());
    EXPECT_FLOAT_EQ(0.0f, arm.GetCurrentTime(0));
}

TEST_F(AudienceTest, AMissingTribuneFailsNamingIt)
{
    Game::Morlocks tribune;
    try
    {
        // The fixture builds tribunes 0 to 7, so index 8 has no nodes to bind.
        tribune.Init(8, m_sceneManager);
        ADD_FAILURE() << "no exception";
    }
    catch (const Ogre::ItemIdentityException& e)
    {
        // The message must carry the full prefixed name, so that the missing node can be
        // identified.
        EXPECT_NE(std::string::npos, e.getDescription().find("morlock8spectators_arm_1_l"));
    }
}

// The race clock: which digit each position shows, read back from its lit segments.
class DigitalDisplayTest : public SceneFixture
{
protected:
    std::string Shown(const Game::DigitalDisplay& display)
    {
        std::string text;
        for (int p = 0; p < Game::DigitalDisplay::NUM_DIGITS; ++p)
        {
            // Stays '?' when no digit matches, as on a blank position, so a bad display fails the
            // text comparison visibly.
            char digit = '?';
            for (int d = 0; d < 10; ++d)
            {
                bool same = true;
                // All seven segments must agree, the dark ones included; otherwise an 8 would also
                // pass for a 0. The ten patterns differ, so at most one digit matches.
                for (int s = 0; s < Game::DigitalDisplay::NUM_SEGMENTS; ++s)
                    same = same && display.GetSegment(p, s)->getVisible() == (Game::DigitalDisplay::m_pattern[d][s] != 0);
                if (same)
                    digit = static_cast<char>('0' + d);
            }
            text += digit;
            // Spaces after the second and fourth positions give the form "01 01 50".
            if (p == 1 || p == 3)
                text += ' ';
        }
        return text;
    }
};

TEST_F(DigitalDisplayTest, ShowsMinutesSecondsAndHundredths)
{
    LoadScene("digital_display.scene");
    Game::DigitalDisplay display(m_sceneManager);
    // Entity names count positions from 1 and letter the segments, so "1_a" is (0, 0) and "6_g" is
    // (5, 6).
    EXPECT_EQ(m_sceneManager->getEntity("1_a"), display.GetSegment(0, 0));
    EXPECT_EQ(m_sceneManager->getEntity("6_g"), display.GetSegment(5, 6));
    for (int p = 0; p < 6; ++p)
        for (int s = 0; s < 7; ++s)
            EXPECT_FALSE(display.GetSegment(p, s)->getVisible()); // blank until the first update

    struct Case
    {
        float time;
        const char* shown;
    };
    // Hundredths are cut off, not rounded: 59.999 shows 99. Minutes wrap at 100, so 7500 s, or 125
    // minutes, shows 25, and negative times show zero. 3723.45f is stored slightly low, but its
    // single-precision product with 100 rounds to 372345, giving 45; in double precision it would
    // cut to 44.
    const Case cases[] = {
        {0.0f, "00 00 00"},  {61.5f, "01 01 50"},   {59.999f, "00 59 99"},      {6000.0f, "00 00 00"},
        {7500.0f, "25 00 00"}, {0.53f, "00 00 52"}, // 100 x 0.53f is 52.999996 in single precision
        {-3.25f, "00 00 00"}, {-0.001f, "00 00 00"}, {3723.45f, "62 03 45"},
    };
    // One display serves every case in turn, so each update must also turn off segments left lit
    // by the previous time.
    for (const Case& c : cases)
    {
        display.Update(c.time);
        EXPECT_EQ(c.shown, Shown(display)) << c.time;
    }
}

// Shown() decodes with the same table the display is compared against, so a wrong entry could
// cancel out there. These literal strings pin the table independently.
TEST(DigitalDisplayPatternTest, SegmentTable)
{
    // Segments a b c d e f g per digit.
    const char* const lit[10] = {"1111110", "0110000", "1101101", "1111001", "0110011",
                                 "1011011", "1011111", "1110000", "1111111", "1111011"};
    for (int d = 0; d < 10; ++d)
        for (int s = 0; s < 7; ++s)
            EXPECT_EQ(lit[d][s] == '1', Game::DigitalDisplay::m_pattern[d][s] != 0) << d << " " << s;
}
} // namespace
