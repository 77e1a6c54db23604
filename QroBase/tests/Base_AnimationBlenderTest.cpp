/*
 * Tests how the animation blender changes the weight, time and enabled flag of animation states
 * while fades start, advance, reverse, get redirected and end. The fixture builds a skeleton, mesh
 * and entity in code before each test and removes them afterwards, because the same names are used
 * again. The usual order is Init to choose the source, Blend to name a target with its mode,
 * duration and loop flag, Update to advance time, and then a look at the states. A parameterised
 * fixture covers a third animation arriving during a fade, and the last test blends states that
 * belong to the scene manager.
 */
#include "Base_AnimationBlender.h"

#include "Sys_DebugControl.h"

#include "OgreWiiTestRoot.h"

#include "OgreAnimation.h"
#include "OgreAnimationState.h"
#include "OgreBone.h"
#include "OgreEntity.h"
#include "OgreHardwareBufferManager.h"
#include "OgreKeyFrame.h"
#include "OgreMesh.h"
#include "OgreMeshManager.h"
#include "OgreRoot.h"
#include "OgreSceneManager.h"
#include "OgreSkeleton.h"
#include "OgreSkeletonManager.h"
#include "OgreSubMesh.h"

#include <gtest/gtest.h>

namespace
{
const char* const BLENDER_GROUP = "BlenderTest";

// A one-bone skinned triangle with the animations "idle", "walk" and "run" (each 1 s) and
// "wave" (2 s), and an entity of it in a fresh scene manager.
class AnimationBlenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The root has to exist before the engine singletons below are used. The resource group is
        // not removed in TearDown, hence the check before creating it.
        OgreWiiTest::Root();
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        if (!groups.resourceGroupExists(BLENDER_GROUP))
            groups.createResourceGroup(BLENDER_GROUP, false);
        m_sceneManager = Ogre::Root::getSingleton().createSceneManager();

        // Created as a manual resource, so the engine looks for no skeleton file when the mesh
        // refers to it by name.
        Ogre::SkeletonPtr skeleton =
            Ogre::SkeletonManager::getSingleton().create("blender.skeleton", BLENDER_GROUP, true);
        Ogre::Bone* bone = skeleton->createBone("root", 0);
        skeleton->setBindingPose();
        const std::pair<const char*, float> animations[] = {
            {"idle", 1.0f}, {"walk", 1.0f}, {"run", 1.0f}, {"wave", 2.0f}};
        for (const auto& animation : animations)
        {
            Ogre::NodeAnimationTrack* track =
                skeleton->createAnimation(animation.first, animation.second)->createNodeTrack(0, bone);
            // One key frame at the start and one at the full length move the bone up by 1. The
            // tests read only weights, times and flags, so the movement itself does not matter.
            track->createNodeKeyFrame(0.0f);
            track->createNodeKeyFrame(animation.second)->setTranslate(Ogre::Vector3(0, 1, 0));
        }

        Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual("blender.mesh", BLENDER_GROUP);
        Ogre::SubMesh* sub = mesh->createSubMesh();
        // The sub-mesh has its own vertices, which is why the bone assignments below also go to
        // the sub-mesh and not to the mesh.
        sub->useSharedVertices = false;
        sub->vertexData = new Ogre::VertexData();
        sub->vertexData->vertexCount = 3;
        sub->vertexData->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
        const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        Ogre::HardwareVertexBufferSharedPtr vbuf =
            Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
                3 * sizeof(float), 3, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
        vbuf->writeData(0, sizeof positions, positions);
        sub->vertexData->vertexBufferBinding->setBinding(0, vbuf);
        sub->indexData->indexCount = 3;
        sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
            Ogre::HardwareIndexBuffer::IT_16BIT, 3, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
        const Ogre::uint16 indices[3] = {0, 1, 2};
        sub->indexData->indexBuffer->writeData(0, sizeof indices, indices);
        for (unsigned i = 0; i < 3; ++i)
            sub->addBoneAssignment(Ogre::VertexBoneAssignment{i, 0, 1.0f});
        // A mesh built in code gets no bounds from its vertices, so they are given here. The
        // radius of 1.5 covers the far corner of the box, about 1.41 from the origin.
        mesh->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 0));
        mesh->_setBoundingSphereRadius(1.5f);
        // The skeleton is named before the entity is created, because the entity takes its
        // animation states from the mesh's skeleton.
        mesh->setSkeletonName("blender.skeleton");
        mesh->load();
        m_entity = m_sceneManager->createEntity("blended", mesh);
    }

    void TearDown() override
    {
        // Users go before what they use: the entity, its scene manager, then the mesh and the
        // skeleton. Removing the last two frees their names for the next SetUp.
        m_sceneManager->destroyEntity(m_entity);
        Ogre::Root::getSingleton().destroySceneManager(m_sceneManager);
        Ogre::MeshManager::getSingleton().remove("blender.mesh", BLENDER_GROUP);
        Ogre::SkeletonManager::getSingleton().remove("blender.skeleton", BLENDER_GROUP);
    }

    // Looks the state up in the entity's own set, so the result can be compared with the pointers
    // the blender returns. The engine throws for a name the entity does not have.
    Ogre::AnimationState* State(const char* name) const { return m_entity->getAnimationState(name); }
    float Weight(const char* name) const { return State(name)->getWeight(); }
    float Time(const char* name) const { return State(name)->getTimePosition(); }
    bool Enabled(const char* name) const { return State(name)->getEnabled(); }

    // Starts "idle" and cross-fades to "walk" over one second, stopping `elapsed` seconds in.
    void FadeIdleToWalk(float elapsed)
    {
        // With a fade of one second, `elapsed` is also the weight of "walk": 0.25 leaves "idle" at
        // 0.75 and "walk" at 0.25, both with a time position of 0.25.
        m_blender.Init(m_entity, "idle", 1, m_sceneManager);
        m_blender.Blend("walk", Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING, 1.0f, 1, m_sceneManager);
        m_blender.Update(elapsed);
    }

    Ogre::SceneManager* m_sceneManager = nullptr;
    Ogre::Entity* m_entity = nullptr;
    // The test framework makes a new fixture object for each test, so no blender state carries
    // over.
    Base::AnimationBlender m_blender;
};

TEST_F(AnimationBlenderTest, InitStopsEveryStateAndStartsTheNamedOne)
{
    // "walk" gets values other than the defaults first, so the zeros checked below show that Init
    // resets the states it does not start.
    State("walk")->setEnabled(true);
    State("walk")->setWeight(0.4f);
    State("walk")->setTimePosition(0.7f);
    m_blender.Init(m_entity, "idle", 1, m_sceneManager);

    EXPECT_EQ(State("idle"), m_blender.GetSource());
    EXPECT_TRUE(Enabled("idle"));
    EXPECT_FLOAT_EQ(1.0f, Weight("idle"));
    EXPECT_FALSE(Enabled("walk"));
    EXPECT_FLOAT_EQ(0.0f, Weight("walk"));
    EXPECT_FLOAT_EQ(0.0f, Time("walk"));
    EXPECT_EQ(nullptr, m_blender.GetTarget());
    // The duration reads 1 after Init although no fade has begun.
    EXPECT_FLOAT_EQ(1.0f, m_blender.GetDuration());

    m_blender.Init(m_entity, "", 0, m_sceneManager);
    EXPECT_EQ(nullptr, m_blender.GetSource());
    EXPECT_FALSE(Enabled("idle"));
    m_blender.Update(0.5f); // nothing to play
    EXPECT_FLOAT_EQ(0.0f, Time("idle"));
}

TEST_F(AnimationBlenderTest, FadeWhileAnimatingRunsBothAndWeightsSumToOne)
{
    m_blender.Init(m_entity, "idle", 1, m_sceneManager);
    m_blender.Blend("walk", Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING, 0.5f, 1, m_sceneManager);
    EXPECT_EQ(State("walk"), m_blender.GetLatest());
    // Blend alone gives the target no weight; the weight comes with the updates.
    EXPECT_FLOAT_EQ(0.0f, Weight("walk"));

    for (int frame = 1; frame <= 4; ++frame)
    {
        // Each step is 0.0625 / 0.5 = 0.125 of the fade, so "idle" has 0.875 after frame 1 and 0.5
        // after frame 4. These fractions are exact in binary, which keeps rounding out of the
        // comparison.
        m_blender.Update(0.0625f);
        EXPECT_FLOAT_EQ(1.0f, Weight("idle") + Weight("walk")) << "frame " << frame;
        EXPECT_FLOAT_EQ(1.0f - frame * 0.125f, Weight("idle")) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(0.5f, Weight("idle"));
    EXPECT_FLOAT_EQ(0.5f, Weight("walk"));
    EXPECT_FLOAT_EQ(0.25f, Time("idle"));
    EXPECT_FLOAT_EQ(0.25f, Time("walk"));
    EXPECT_EQ(State("walk"), m_blender.GetLatest());

    // Uses up the remaining 0.25 s exactly: "walk" moves from target to source and "idle" is
    // disabled.
    m_blender.Update(0.25f);
    EXPECT_EQ(State("walk"), m_blender.GetSource());
    EXPECT_EQ(nullptr, m_blender.GetTarget());
    EXPECT_EQ(State("walk"), m_blender.GetLatest());
    EXPECT_FLOAT_EQ(1.0f, Weight("walk"));
    EXPECT_FALSE(Enabled("idle"));
    EXPECT_FLOAT_EQ(0.0f, Weight("idle"));
}

TEST_F(AnimationBlenderTest, FadeThenAnimateHoldsTheNewAnimationAtItsStart)
{
    m_blender.Init(m_entity, "idle", 1, m_sceneManager);
    m_blender.Blend("walk", Base::AnimationBlender::BM_BLEND_THEN_ANIMATE, 0.5f, 1, m_sceneManager);
    m_blender.Update(0.25f);
    // In this mode the target gains weight but stands still, while the source goes on running.
    EXPECT_FLOAT_EQ(0.5f, Weight("walk"));
    EXPECT_FLOAT_EQ(0.0f, Time("walk"));
    EXPECT_FLOAT_EQ(0.25f, Time("idle"));
    m_blender.Update(0.25f); // the fade ends and the new source runs in the same update
    EXPECT_EQ(State("walk"), m_blender.GetSource());
    // The new source advances by the whole step of 0.25, not by the part left over after the fade,
    // which would be 0 here.
    EXPECT_FLOAT_EQ(0.25f, Time("walk"));
}

TEST_F(AnimationBlenderTest, SwitchChangesAtOnceAndRestarts)
{
    FadeIdleToWalk(0.5f);
    // The running fade gives the switch two states to stop, and the 0.6 set here shows that "run"
    // restarts from 0.
    State("run")->setTimePosition(0.6f);
    m_blender.Blend("run", Base::AnimationBlender::BM_SWITCH, 1.0f, 0, m_sceneManager);
    EXPECT_EQ(State("run"), m_blender.GetSource());
    EXPECT_EQ(nullptr, m_blender.GetTarget());
    EXPECT_FLOAT_EQ(0.0f, m_blender.GetTimeLeft());
    EXPECT_FLOAT_EQ(1.0f, Weight("run"));
    EXPECT_FLOAT_EQ(0.0f, Time("run"));
    EXPECT_FALSE(Enabled("idle"));
    EXPECT_FALSE(Enabled("walk"));
    // A switch is not recorded as the transition; the mode of the earlier fade is still reported.
    EXPECT_EQ(Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING, m_blender.GetTransition());
}

TEST_F(AnimationBlenderTest, BlendingBackToTheSourceReversesTheFade)
{
    FadeIdleToWalk(0.5f);
    m_blender.Blend("idle", Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING, 1.0f, 1, m_sceneManager);
    // The two sides swap and the elapsed part becomes the time left, 1 - 0.5 = 0.5 s. At the
    // halfway point this equals the old time left; the next test reverses from an uneven split,
    // where the two differ.
    EXPECT_EQ(State("walk"), m_blender.GetSource());
    EXPECT_EQ(State("idle"), m_blender.GetTarget());
    EXPECT_FLOAT_EQ(0.5f, m_blender.GetTimeLeft());
    m_blender.Update(0.25f);
    // "idle" carries on from its weight of 0.5 instead of starting at 0: with 0.25 s of 1 s left
    // its weight is 0.75.
    EXPECT_FLOAT_EQ(0.75f, Weight("idle"));
    m_blender.Update(0.25f);
    EXPECT_EQ(State("idle"), m_blender.GetSource());
    EXPECT_EQ(nullptr, m_blender.GetTarget());
    EXPECT_FALSE(Enabled("walk"));
}

TEST_F(AnimationBlenderTest, RedirectingKeepsTheFractionLeftAtTheNewDuration)
{
    FadeIdleToWalk(0.25f);
    m_blender.Blend("walk", Base::AnimationBlender::BM_BLEND_THEN_ANIMATE, 2.0f, 1, m_sceneManager);
    // After 0.25 s of 1 s, 0.75 of the fade is left. At the new duration of 2 s that makes 0.75 *
    // 2 = 1.5 s, so the weights need not jump.
    EXPECT_FLOAT_EQ(1.5f, m_blender.GetTimeLeft());
    EXPECT_FLOAT_EQ(2.0f, m_blender.GetDuration());
    // The mode of a running fade stays.
    EXPECT_EQ(Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING, m_blender.GetTransition());

    // Reversing at the new duration: 0.75 of it was left, so 0.25 of it is.
    m_blender.Blend("idle", Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING, 1.0f, 1, m_sceneManager);
    EXPECT_FLOAT_EQ(0.25f, m_blender.GetTimeLeft());
    EXPECT_FLOAT_EQ(1.0f, m_blender.GetDuration());
}

// One case of a third animation requested during a fade. How far the fade has come decides which
// of its two sides is given up.
struct ThirdAnimationCase
{
    float elapsed;       // of a 1 s fade idle -> walk
    const char* kept;    // becomes (or stays) the source
    const char* dropped; // disabled with weight 0
};

// Adds the case to the same fixture, so each case also gets a fresh entity and blender.
class ThirdAnimationTest : public AnimationBlenderTest,
                           public ::testing::WithParamInterface<ThirdAnimationCase>
{
};

TEST_P(ThirdAnimationTest, ReplacesOneSideOfTheFade)
{
    const ThirdAnimationCase& c = GetParam();
    FadeIdleToWalk(c.elapsed);
    const float left = 1.0f - c.elapsed;
    m_blender.Blend("run", Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING, 3.0f, 1, m_sceneManager);

    EXPECT_EQ(State(c.kept), m_blender.GetSource());
    EXPECT_EQ(State("run"), m_blender.GetTarget());
    EXPECT_FALSE(Enabled(c.dropped));
    EXPECT_FLOAT_EQ(0.0f, Weight(c.dropped));
    EXPECT_TRUE(Enabled("run"));
    EXPECT_FLOAT_EQ(0.0f, Time("run"));
    // The weights follow from the time left, not from what the kept state had before. With 0.3 s
    // elapsed "walk" goes from 0.3 to 0.7 as it becomes the source, and "run" enters at 0.3.
    EXPECT_FLOAT_EQ(left, Weight(c.kept));
    EXPECT_FLOAT_EQ(1.0f - left, Weight("run"));
    // Time left and duration stay those of the running fade.
    EXPECT_FLOAT_EQ(left, m_blender.GetTimeLeft());
    EXPECT_FLOAT_EQ(1.0f, m_blender.GetDuration());

    // The rest of the running fade is enough to finish; the 3 s passed to Blend play no part.
    m_blender.Update(left);
    EXPECT_EQ(State("run"), m_blender.GetSource());
    EXPECT_FALSE(Enabled(c.kept));
}

// One case on each side of the halfway point. At 0.7 s "walk" is dropped and "run" takes over its
// weight of 0.7 beside "idle" at 0.3. At 0.3 s "idle" is dropped and "walk" becomes the source.
INSTANTIATE_TEST_SUITE_P(FadeLeft, ThirdAnimationTest,
                         ::testing::Values(ThirdAnimationCase{0.7f, "idle", "walk"},
                                           ThirdAnimationCase{0.3f, "walk", "idle"}));

TEST_F(AnimationBlenderTest, BlendToThePlayingAnimationDoesNothing)
{
    m_blender.Init(m_entity, "idle", 1, m_sceneManager);
    m_blender.Update(0.4f);
    // Mode, duration and loop flag all differ from the current ones, so the checks below show that
    // none of them is taken over, not even the loop flag.
    m_blender.Blend("idle", Base::AnimationBlender::BM_BLEND_THEN_ANIMATE, 0.5f, 0, m_sceneManager);
    EXPECT_EQ(nullptr, m_blender.GetTarget());
    EXPECT_FLOAT_EQ(0.0f, m_blender.GetTimeLeft());
    EXPECT_FLOAT_EQ(0.4f, Time("idle"));
    EXPECT_EQ(Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING, m_blender.GetTransition());
    EXPECT_EQ(1, m_blender.GetSourceLoop());
}

TEST_F(AnimationBlenderTest, CompleteOnceANonLoopingSourceHasReachedItsEnd)
{
    m_blender.Init(m_entity, "wave", 0, m_sceneManager);
    m_blender.Update(1.5f);
    EXPECT_FALSE(m_blender.IsComplete());
    m_blender.Update(1.0f); // measured before the advance: 1.5 < 2
    EXPECT_FALSE(m_blender.IsComplete());
    // Without looping the time stops at the end: 1.5 + 1.0 is held at 2.
    EXPECT_FLOAT_EQ(2.0f, Time("wave"));
    m_blender.Update(0.1f);
    EXPECT_TRUE(m_blender.IsComplete());

    m_blender.Init(m_entity, "wave", 1, m_sceneManager);
    m_blender.Update(2.5f);
    // With looping the time wraps round: 2.5 - 2 = 0.5.
    EXPECT_FLOAT_EQ(0.5f, Time("wave"));
}

TEST_F(AnimationBlenderTest, ZeroLengthFadeEndsAtTheNextUpdate)
{
    m_blender.Init(m_entity, "idle", 1, m_sceneManager);
    m_blender.Blend("walk", Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING, 0.0f, 1, m_sceneManager);
    // Comes before any update, so the first fade is still pending although it has no time left.
    // "walk" is its target and is the side that gets replaced.
    m_blender.Blend("run", Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING, 0.0f, 1, m_sceneManager);
    EXPECT_FALSE(Enabled("walk"));
    m_blender.Update(0.1f);
    EXPECT_EQ(State("run"), m_blender.GetSource());
    EXPECT_FALSE(Enabled("idle"));
    // Time left and duration are both 0, so dividing one by the other would give no usable weight;
    // the end of the fade has to give a plain 1.
    EXPECT_FLOAT_EQ(1.0f, Weight("run"));
}

TEST_F(AnimationBlenderTest, QuitForgetsStatesWithoutTouchingThem)
{
    FadeIdleToWalk(0.5f);
    m_blender.Quit();
    EXPECT_EQ(nullptr, m_blender.GetLatest());
    EXPECT_TRUE(Enabled("walk"));
    EXPECT_FLOAT_EQ(0.5f, Weight("walk"));
    // The blender no longer knows any state, so "walk" stays enabled at half weight and its time
    // remains at the 0.5 reached before Quit.
    m_blender.Update(1.0f);
    EXPECT_FLOAT_EQ(0.5f, Time("walk"));
}

TEST_F(AnimationBlenderTest, UnknownNameIsReportedAndChangesNothing)
{
    // Both objects are in place before the unknown name is used, so that its report is captured
    // and counted.
    Sys::DebugControl::ScopedOutputCapture quiet;
    Sys::DebugControl::ScopedAssertionRecorder assertions;
    m_blender.Init(m_entity, "idle", 1, m_sceneManager);
    // A switch takes effect at once, so an unchanged source shows that the name was refused before
    // any state was touched.
    m_blender.Blend("fly", Base::AnimationBlender::BM_SWITCH, 0.0f, 1, m_sceneManager);
    EXPECT_EQ(State("idle"), m_blender.GetSource());
    EXPECT_EQ(Sys::DebugControl::kReportsEnabled ? 1u : 0u, assertions.Count());
}

// Without an entity the scene manager's named states (node animations) are blended.
TEST_F(AnimationBlenderTest, SceneManagerStatesWithoutEntity)
{
    // The node, the animations and their states belong to the scene manager and go with it in
    // TearDown.
    Ogre::SceneNode* node = m_sceneManager->getRootSceneNode()->createChildSceneNode();
    for (const char* name : {"door", "lift"})
    {
        Ogre::Animation* animation = m_sceneManager->createAnimation(name, 1.0f);
        animation->createNodeTrack(0, node)->createNodeKeyFrame(0.0f);
        m_sceneManager->createAnimationState(name)->setEnabled(true);
    }
    // Blend takes no entity, so the null given here also decides where "lift" is looked up later.
    m_blender.Init(nullptr, "door", 0, m_sceneManager);
    EXPECT_EQ(m_sceneManager->getAnimationState("door"), m_blender.GetSource());
    EXPECT_TRUE(m_sceneManager->getAnimationState("lift")->getEnabled()); // only the named one is reset

    m_blender.Blend("lift", Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING, 1.0f, 0, m_sceneManager);
    m_blender.Update(0.5f);
    EXPECT_FLOAT_EQ(0.5f, m_sceneManager->getAnimationState("lift")->getWeight());
    EXPECT_FLOAT_EQ(0.5f, m_sceneManager->getAnimationState("door")->getWeight());
}
} // namespace
