/*
 * Drives one loaded character through a simulated game loop and compares three views of its
 * playback: the queue of entries, the blender's source and target, and the time and weight of the
 * Ogre animation states. The common path is to clear the queue, append entries, run a zero-length
 * frame so that the first one starts, then advance time and look at which slot is current. Other
 * tests change the list of linked skeleton files, unload and reload the character, start an
 * animation directly, or move its scene node. The tests share the fixture's character pointer,
 * which is loaded anew for each test.
 */
#include "Game_Character.h"
#include "Game_CharacterCandidate.h"
#include "Game_CharacterTestSupport.h"

#include "OgreAnimationState.h"
#include "OgreEntity.h"
#include "OgreMeshManager.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <string>
#include <vector>

using Base::AnimationBlender;
using Game::Character;
using Game::CharacterManager;

namespace
{
// Cuts the slot's file name at its first dot, which gives the name the entity knows the animation
// state by. A name without a dot comes back whole, since substr accepts npos as a length.
std::string StateName(const Character* character, unsigned slot)
{
    const std::string& file = character->GetAnimationData(slot).animationName;
    return file.substr(0, file.find('.'));
}

class CharacterAnimationTest : public GameTest::CharacterTest
{
protected:
    // Bernd with the slots 0 (1.0 s), 1 (1.5 s), 2 (2.0 s) and 3 (1.0 s) linked.
    void SetUp() override
    {
        CharacterTest::SetUp();
        bernd = LoadWith(CharacterManager::CHARACTER_MALE_CANDIDATE1, {0, 1, 2, 3});
        // A fatal failure here makes GoogleTest skip the test body, so the tests may use the
        // pointer without checking it.
        ASSERT_TRUE(bernd->IsLoaded());
    }

    // Looks the state up by name on each call. Ogre throws for an unknown name, so ask only for
    // slots whose animation is linked.
    Ogre::AnimationState* State(unsigned slot) const
    {
        return bernd->GetEntity()->getAnimationState(StateName(bernd, slot));
    }
    // Runs the game loop with a fixed frame time.
    void Run(float seconds, float dt = 0.1f)
    {
        // The margin keeps a rounding error in the summed time from adding a frame. A partial step
        // is rounded up: 0.25 s at 0.1 s per frame runs three frames.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
            Frame(dt);
    }

    Character* bernd = nullptr;
};

TEST_F(CharacterAnimationTest, OnlyTheListedSkeletonFilesAreLoadedFromTheCharactersGroup)
{
    for (unsigned slot = 0; slot < 4; ++slot)
    {
        EXPECT_TRUE(SkeletonLoaded(bernd->GetAnimationData(slot).animationName)) << slot;
        EXPECT_NE(nullptr, bernd->GetAnimationData(slot).animation) << slot;
        EXPECT_FLOAT_EQ(SampleLength(slot), State(slot)->getLength());
    }
    // Slots outside the list still have a file name, but their skeleton must not have been loaded.
    for (unsigned slot = 4; slot < bernd->GetNumAnimations(); ++slot)
        EXPECT_FALSE(SkeletonLoaded(bernd->GetAnimationData(slot).animationName)) << slot;
    EXPECT_EQ(4u, bernd->GetSkeleton()->getLinkedSkeletonAnimationSources().size());
    EXPECT_EQ(bernd->GetMesh()->getSkeleton(), bernd->GetSkeleton());

    // A new list unlinks what it lacks at once and loads only the difference.
    bernd->UpdateCurrentAnimationList({3, 4});
    // The entity is hidden as soon as the list changes, before the missing file has arrived.
    EXPECT_FALSE(bernd->GetEntity()->getVisible());
    EXPECT_EQ(nullptr, bernd->GetAnimationData(0).animation);
    EXPECT_EQ(nullptr, bernd->GetAnimationData(2).animation);
    EXPECT_NE(nullptr, bernd->GetAnimationData(3).animation);
    // Only slot 3 is in both lists, so one source stays linked while slot 4 is still to be loaded.
    EXPECT_EQ(1u, bernd->GetSkeleton()->getLinkedSkeletonAnimationSources().size());
    // The update takes three steps: start it, poll until it reports completion while frames run,
    // then end it. The new slot's animation is read only after the last step.
    EXPECT_FALSE(bernd->UpdateCurrentAnimationListComplete());
    Frame();
    EXPECT_TRUE(bernd->UpdateCurrentAnimationListComplete());
    bernd->EndUpdateCurrentAnimationList();
    EXPECT_NE(nullptr, bernd->GetAnimationData(4).animation);
    EXPECT_EQ(2u, bernd->GetSkeleton()->getLinkedSkeletonAnimationSources().size());

    // The same list again starts nothing and is complete at once.
    bernd->UpdateCurrentAnimationList({4, 3});
    EXPECT_TRUE(bernd->UpdateCurrentAnimationListComplete());
    // An empty queue shows that no load was requested; the order of the slots in the list makes no
    // difference.
    EXPECT_TRUE(mQueue->isEmpty());
}

TEST_F(CharacterAnimationTest, UnloadingReleasesTheSkeletonFilesAndTheMesh)
{
    Ogre::MeshPtr mesh = bernd->GetMesh();
    mesh.reset();
    mManager->ClearCharacter(bernd);
    // Unloading is finished by later frames, so the checks below have to wait for it.
    ASSERT_TRUE(FramesUntil([&] { return bernd->IsUnloaded(); }));
    for (unsigned slot = 0; slot < bernd->GetNumAnimations(); ++slot)
    {
        EXPECT_FALSE(SkeletonLoaded(bernd->GetAnimationData(slot).animationName)) << slot;
        EXPECT_EQ(nullptr, bernd->GetAnimationData(slot).animation);
    }
    EXPECT_FALSE(SkeletonLoaded("Char_male_01.skeleton"));
    EXPECT_FALSE(bernd->GetSkeleton());
    EXPECT_FALSE(bernd->GetMesh());
    // The manager may have dropped the mesh or may keep it as an unloaded resource; either passes.
    // The null test has to come first.
    Ogre::MeshPtr stored = Ogre::MeshManager::getSingleton().getByName("Char_male_01.mesh", "Characters");
    EXPECT_TRUE(!stored || !stored->isLoaded());

    // And it loads again, with the list it is given then.
    LoadWith(CharacterManager::CHARACTER_MALE_CANDIDATE1, {2});
    // The result of LoadWith is not stored, so these checks rely on the same Character object
    // being filled again. Slot 0 of the earlier list must not come back.
    EXPECT_NE(nullptr, bernd->GetAnimationData(2).animation);
    EXPECT_EQ(nullptr, bernd->GetAnimationData(0).animation);
    EXPECT_TRUE(SkeletonLoaded(bernd->GetAnimationData(2).animationName));
}

TEST_F(CharacterAnimationTest, QueueCrossFadesIntoTheNextEntryAndHoldsTheLastFrame)
{
    // Slot 2 (2.0 s) once, then slot 1 (1.5 s) once, blended in over 0.5 s. An entry ends its
    // length less its own blend time before its end.
    const float dt = 0.125f;
    bernd->ClearAnimationSequence();
    bernd->AddAnimationSequence(2, AnimationBlender::BM_SWITCH, 0.0f, 1u, 0);
    bernd->AddAnimationSequence(1, AnimationBlender::BM_BLEND_WHILE_ANIMATING, 0.5f, 1u, 0);
    // 2.0 + 1.5: the 0.5 s of blending is not subtracted from the total.
    EXPECT_FLOAT_EQ(3.5f, bernd->GetSequenceLength());
    Frame(0.0f); // starts the first entry
    EXPECT_EQ(State(2), bernd->GetAnimationBlender().GetSource());
    EXPECT_EQ(2u, bernd->GetCurrentAnimation());

    // Fifteen frames bring slot 2 to 1.875 s, one frame short of its end.
    Run(1.875f, dt);
    EXPECT_EQ(2u, bernd->GetCurrentAnimation());
    EXPECT_EQ(nullptr, bernd->GetAnimationBlender().GetTarget());
    Frame(dt); // slot 2 reaches its end
    EXPECT_EQ(1u, bernd->GetCurrentAnimation());
    EXPECT_EQ(State(1), bernd->GetAnimationBlender().GetTarget());
    // The frame that starts the blend does not advance it, so the incoming weight is still zero.
    EXPECT_FLOAT_EQ(0.0f, State(1)->getWeight());
    for (int frame = 1; frame <= 3; ++frame)
    {
        Frame(dt);
        EXPECT_FLOAT_EQ(1.0f, State(1)->getWeight() + State(2)->getWeight()) << frame;
        // Each frame adds 0.125 / 0.5 = 0.25 to the incoming weight, giving 0.25, 0.5 and 0.75,
        // while the outgoing weight falls by as much.
        EXPECT_FLOAT_EQ(frame * 0.25f, State(1)->getWeight()) << frame;
        EXPECT_FLOAT_EQ(frame * dt, State(1)->getTimePosition()) << frame;
        EXPECT_FLOAT_EQ(2.0f, State(2)->getTimePosition()) << "the outgoing animation holds its end";
    }
    // The fourth frame completes the 0.5 s blend: the target becomes the source and the old state
    // is disabled.
    Frame(dt);
    EXPECT_EQ(State(1), bernd->GetAnimationBlender().GetSource());
    EXPECT_EQ(nullptr, bernd->GetAnimationBlender().GetTarget());
    EXPECT_FALSE(State(2)->getEnabled());
    EXPECT_FLOAT_EQ(1.0f, State(1)->getWeight());

    // The last entry ends and its final frame stays.
    Run(1.5f, dt);
    EXPECT_EQ(State(1), bernd->GetAnimationBlender().GetSource());
    EXPECT_FLOAT_EQ(1.5f, State(1)->getTimePosition());
    EXPECT_TRUE(bernd->AnimationHasEnded());
    // The current animation is that of the queue's current entry, not what is on screen: it says
    // slot 2 while the blender still holds slot 1.
    EXPECT_EQ(2u, bernd->GetCurrentAnimation()); // the index has returned to the first entry
}

TEST_F(CharacterAnimationTest, DurationIsPlayedInWholePasses)
{
    // 2.5 s of a 1.0 s animation: two passes, then the next entry.
    bernd->ClearAnimationSequence();
    bernd->AddAnimationSequence(0, AnimationBlender::BM_SWITCH, 0.0f, 2.5f);
    bernd->AddAnimationSequence(1, AnimationBlender::BM_SWITCH, 0.0f, 1u, 1);
    ASSERT_EQ(2u, bernd->GetNumSequences());
    // 2.5 / 1.0 is rounded down to two passes and the remaining half second is dropped. The entry
    // does not loop, so the queue can move on after them.
    EXPECT_EQ(2u, bernd->GetSequence(0).m_loops);
    EXPECT_EQ(0, bernd->GetSequence(0).m_loop);
    Frame(0.0f);
    Run(1.5f);
    EXPECT_EQ(0u, bernd->GetCurrentAnimation()) << "the second pass is playing";
    EXPECT_NEAR(0.5f, State(0)->getTimePosition(), 1e-4f);
    // This brings the total to 2.1 s, a frame beyond the second pass, so that rounding in the 0.1
    // s steps cannot leave the entry just short of its end.
    Run(0.6f);
    EXPECT_EQ(1u, bernd->GetCurrentAnimation());
    EXPECT_EQ(State(1), bernd->GetAnimationBlender().GetSource());

    // Shorter than one pass: still one pass.
    bernd->ClearAnimationSequence();
    bernd->AddAnimationSequence(2, AnimationBlender::BM_SWITCH, 0.0f, 0.5f);
    // 0.5 / 2.0 rounds down to zero passes, which is raised to one.
    EXPECT_EQ(1u, bernd->GetSequence(0).m_loops);
}

struct ZeroBlendCase
{
    int loop;           // the first entry loops
    unsigned loops;     // its passes
    float secondsToEnd; // of slot 0 (1.0 s) until the second entry plays
};

// Adds only GetParam to the fixture. TestWithParam would bring in a second testing::Test base.
class ZeroBlendTimeTest : public CharacterAnimationTest, public ::testing::WithParamInterface<ZeroBlendCase>
{
};

// Without a blend time the position never passes the length less the blend time, yet the entry
// ends: a held end or a wrap counts.
TEST_P(ZeroBlendTimeTest, EntryAdvances)
{
    const ZeroBlendCase& c = GetParam();
    bernd->ClearAnimationSequence();
    bernd->AddAnimationSequence(0, AnimationBlender::BM_SWITCH, 0.0f, c.loops, c.loop);
    if (c.loop)
        bernd->AddAnimationSequence(3, AnimationBlender::BM_SWITCH, 0.0f, 1u, 0);
    bernd->AddAnimationSequence(2, AnimationBlender::BM_SWITCH, 0.0f, 1u, 0);
    Frame(0.0f);
    // Stops 0.2 s before the expected end, and the next run goes 0.1 s past it. With three passes
    // that is 2.8 s and 3.1 s, so an entry that ends after its first pass fails too.
    Run(c.secondsToEnd - 0.2f);
    EXPECT_EQ(0u, bernd->GetCurrentAnimation());
    Run(0.3f);
    // Any other slot passes, because the entry that follows is slot 3 in the looping case and slot
    // 2 in the others.
    EXPECT_NE(0u, bernd->GetCurrentAnimation());
}

INSTANTIATE_TEST_SUITE_P(Character, ZeroBlendTimeTest,
                         ::testing::Values(ZeroBlendCase{0, 1, 1.0f}, ZeroBlendCase{0, 3, 3.0f},
                                           ZeroBlendCase{1, 1, 1.0f}));

TEST_F(CharacterAnimationTest, AppendingTheSameSlotMergesIntoTheLastEntry)
{
    bernd->ClearAnimationSequence();
    bernd->AddAnimationSequence(1, AnimationBlender::BM_SWITCH, 0.0f, 1u, 0);
    bernd->AddAnimationSequence(0, AnimationBlender::BM_SWITCH, 0.0f, 2u, 1);
    bernd->AddAnimationSequence(0, AnimationBlender::BM_BLEND_THEN_ANIMATE, 0.4f, 3u, 1);
    ASSERT_EQ(2u, bernd->GetNumSequences());
    // 2 + 3 passes in a single entry, which also takes over the newer blend mode and blend time.
    EXPECT_EQ(5u, bernd->GetSequence(1).m_loops) << "a looping entry adds the loops";
    EXPECT_EQ(AnimationBlender::BM_BLEND_THEN_ANIMATE, bernd->GetSequence(1).m_blendMode);
    EXPECT_FLOAT_EQ(0.4f, bernd->GetSequence(1).m_blendTime);

    bernd->AddAnimationSequence(0, AnimationBlender::BM_SWITCH, 0.0f, 4u, 0);
    ASSERT_EQ(2u, bernd->GetNumSequences());
    // The flag of the appended entry decides: the stored one was looping with five passes, yet the
    // result is 4 and not 9.
    EXPECT_EQ(4u, bernd->GetSequence(1).m_loops) << "a non-looping entry takes the new loops";
    EXPECT_EQ(0, bernd->GetSequence(1).m_loop);

    // Appending after a looping entry ends its looping; unlimited loops become one.
    Character::AnimationSequence endless;
    endless.m_animationIndex = 2;
    endless.m_loops = Character::UNLIMITED_LOOPS;
    endless.m_loop = 1;
    bernd->AddAnimationSequence(endless);
    bernd->AddAnimationSequence(3, AnimationBlender::BM_SWITCH, 0.0f, 1u, 0);
    ASSERT_EQ(4u, bernd->GetNumSequences());
    EXPECT_EQ(0, bernd->GetSequence(2).m_loop);
    EXPECT_EQ(1u, bernd->GetSequence(2).m_loops);
    // Loops below one count as one.
    bernd->AddAnimationSequence(1, AnimationBlender::BM_SWITCH, 0.0f, 0u, 0);
    // Slot 1 is already at index 0, but only the last entry, here slot 3, can be merged with, so
    // this becomes a fifth entry.
    EXPECT_EQ(1u, bernd->GetSequence(4).m_loops);
}

TEST_F(CharacterAnimationTest, TheQueueRefusesAnEntryPastItsCapacity)
{
    Sys::DebugControl::ScopedOutputCapture quiet;
    // Records the assertion raised by the overflow so that the test can go on and inspect it.
    Sys::DebugControl::ScopedAssertionRecorder assertions;
    bernd->ClearAnimationSequence();
    // Alternating slots 0 and 1 keeps neighbours from merging, so each call takes up an entry.
    // Only the last one, slot 1 at index 31, loops.
    for (unsigned i = 0; i < Character::MAX_ANIMATION_SEQUENCES; ++i)
        bernd->AddAnimationSequence(i % 2, AnimationBlender::BM_SWITCH, 0.0f, 1u, i + 1 == 32);
    ASSERT_EQ(0u, assertions.Count());
    bernd->AddAnimationSequence(2, AnimationBlender::BM_SWITCH, 0.0f, 1u, 0);
    EXPECT_EQ(32u, bernd->GetNumSequences());
    // A successful append would have cleared this flag, so the capacity has to be checked before
    // the last entry is touched.
    EXPECT_EQ(1, bernd->GetSequence(31).m_loop) << "the refused entry changes nothing";
    if (Sys::DebugControl::kReportsEnabled)
    {
        // Has to be fatal, since the next line indexes the first report. Without reports only the
        // queue's state is checked.
        ASSERT_EQ(1u, assertions.Count());
        EXPECT_EQ("Character::AnimationSequence overflow", assertions.Reports()[0].message);
    }
    // Merging into the last entry still works on a full queue.
    bernd->AddAnimationSequence(1, AnimationBlender::BM_SWITCH, 0.0f, 2u, 1);
    // 1 + 2 passes: a merge needs no free entry, so it must not be caught by the capacity check.
    EXPECT_EQ(3u, bernd->GetSequence(31).m_loops);
}

TEST_F(CharacterAnimationTest, SetCurrentAnimationStartsAtOnceAtTheGivenTime)
{
    // No frame runs before the checks: the call itself has to replace the queue with one entry and
    // set the blender. With blending off, the 0.3 s blend time has no effect.
    bernd->SetCurrentAnimation(2, 1.5f, 0, 0, 0.3f, 0);
    EXPECT_EQ(State(2), bernd->GetAnimationBlender().GetSource());
    EXPECT_FLOAT_EQ(1.5f, bernd->AnimationGetTimePos());
    EXPECT_FLOAT_EQ(2.0f, bernd->AnimationGetLenght());
    EXPECT_EQ(1u, bernd->GetNumSequences());

    // Blended in, the new animation starts at the time too; the outgoing one is left where it was.
    bernd->SetCurrentAnimation(1, 0.25f, 1, 1, 0.3f, 0);
    EXPECT_EQ(State(1), bernd->GetAnimationBlender().GetTarget());
    EXPECT_EQ(AnimationBlender::BM_BLEND_WHILE_ANIMATING, bernd->GetAnimationBlender().GetTransition());
    EXPECT_FLOAT_EQ(0.25f, State(1)->getTimePosition());
    // During a blend the character reports the time of the incoming animation, not that of the
    // source.
    EXPECT_FLOAT_EQ(0.25f, bernd->AnimationGetTimePos());
    EXPECT_FLOAT_EQ(1.5f, State(2)->getTimePosition());
    Run(0.4f);
    EXPECT_EQ(State(1), bernd->GetAnimationBlender().GetSource());
    // 0.25 + 0.4: the incoming animation also advances during the 0.3 s blend.
    EXPECT_NEAR(0.65f, State(1)->getTimePosition(), 1e-4f);
    // It loops.
    Run(1.5f);
    EXPECT_EQ(State(1), bernd->GetAnimationBlender().GetSource());
    // Unwrapped, the time would be 2.15 s; one wrap at 1.5 s leaves about 0.65 s, whereas a held
    // end would read 1.5 s.
    EXPECT_LT(State(1)->getTimePosition(), 1.0f);

    // 1.5 s into the 2.0 s animation, blended in from the one that plays.
    bernd->SetCurrentAnimation(2, 1.5f, 0, 1, 0.3f, 0);
    EXPECT_EQ(State(2), bernd->GetAnimationBlender().GetTarget());
    EXPECT_FLOAT_EQ(1.5f, State(2)->getTimePosition());
    EXPECT_FLOAT_EQ(1.5f, bernd->AnimationGetTimePos());
}

TEST_F(CharacterAnimationTest, ExclusiveModeLeavesTheAnimationToTheCaller)
{
    bernd->SetCurrentAnimation(0, 0.0f, 1, 0, 0.0f, 1);
    EXPECT_TRUE(bernd->IsExclusiveMode());
    Run(0.5f);
    // The frames leave the time alone in this mode; only the explicit call below moves it.
    EXPECT_FLOAT_EQ(0.0f, bernd->AnimationGetTimePos());
    bernd->AnimationSetTimePos(0.7f);
    EXPECT_FLOAT_EQ(0.7f, State(0)->getTimePosition());
    bernd->ClearAnimationSequence();
    EXPECT_FALSE(bernd->IsExclusiveMode());
    Run(0.1f);
    // Clearing the queue leaves exclusive mode but does not stop the blender, so the animation
    // goes on from 0.7 s by one frame.
    EXPECT_NEAR(0.8f, bernd->AnimationGetTimePos(), 1e-5f);
}

TEST_F(CharacterAnimationTest, ScenePlacement)
{
    Ogre::SceneManager* scene = OgreWiiTest::SceneManager();
    Ogre::SceneNode* stage = scene->getRootSceneNode()->createChildSceneNode();
    Ogre::SceneNode* desk = scene->getRootSceneNode()->createChildSceneNode();
    bernd->CreateAndAttachToScene(stage);
    ASSERT_TRUE(bernd->IsInScene());
    EXPECT_EQ(bernd->GetInternalName(), bernd->GetNode()->getName());
    EXPECT_EQ(stage, bernd->GetNode()->getParentSceneNode());
    EXPECT_EQ(bernd->GetNode(), bernd->GetEntity()->getParentSceneNode());
    EXPECT_EQ(Ogre::Vector3::ZERO, bernd->GetNode()->getPosition());

    {
        Sys::DebugControl::ScopedOutputCapture quiet;
        Sys::DebugControl::ScopedAssertionRecorder assertions;
        bernd->CreateAndAttachToScene(desk);
        // The second call is refused as a whole: the node stays under its first parent.
        EXPECT_EQ(stage, bernd->GetNode()->getParentSceneNode());
        if (Sys::DebugControl::kReportsEnabled)
        {
            EXPECT_EQ("This Character has already been attached to a scene.",
                      assertions.Reports().at(0).message);
        }
    }

    bernd->RemoveFromScene();
    // Removing only detaches the node. It still exists and counts as in the scene, which is what
    // lets AttachToScene reuse it under another parent.
    EXPECT_TRUE(bernd->IsInScene());
    EXPECT_EQ(nullptr, bernd->GetNode()->getParentSceneNode());
    bernd->AttachToScene(desk);
    EXPECT_EQ(desk, bernd->GetNode()->getParentSceneNode());
    bernd->RemoveFromSceneAndDestroy();
    EXPECT_FALSE(bernd->IsInScene());
    // The name has to be free again, because Ogre rejects a second node of the same name and the
    // character is about to create one.
    EXPECT_FALSE(scene->hasSceneNode(bernd->GetInternalName()));
    EXPECT_EQ(0u, desk->numChildren());

    // A kept node without a parent is destroyed too.
    bernd->CreateAndAttachToScene(stage);
    bernd->RemoveFromScene();
    bernd->RemoveFromSceneAndDestroy();
    // Detaching does not end the scene manager's ownership, so the node has to be looked up by
    // name rather than through a parent.
    EXPECT_FALSE(scene->hasSceneNode(bernd->GetInternalName()));
    // The test created these two nodes itself and removes them, so that they do not stay behind in
    // the scene.
    scene->destroySceneNode(stage);
    scene->destroySceneNode(desk);
}
} // namespace
