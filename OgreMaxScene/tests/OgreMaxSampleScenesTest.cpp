/*
 * Loads whole sample scene files and checks that a load can be undone without a trace. The measure
 * is a census of the scene manager, taken before loading, after loading and after Destroy, and
 * compared by its counts. One parameterised suite runs good files, alone and as two prefixed
 * copies side by side, while a log listener collects messages about skipped elements. A second
 * suite runs files that must fail with a given message, and the last tests read single settings
 * back from the scene manager.
 */
#include "OgreMaxTestSupport.h"

#include <OgreBillboardSet.h>
#include <OgreLogManager.h>
#include <OgreShadowCameraSetupPlaneOptimal.h>
#include <OgreSceneNode.h>
#include <OgreTextureManager.h>

using OgreMax::OgreMaxScene;

namespace
{
// What a scene manager holds, to see that loads leave nothing behind.
struct Census
{
    // The counts are a snapshot taken at construction, so a new Census is built for each
    // comparison. Objects with "Sky" in their name are left out of the count.
    explicit Census(Ogre::SceneManager* manager)
    {
        // The skies' own entities belong to the scene manager's environment, not to a scene.
        for (const char* type : {"Entity", "Light", "ParticleSystem", "BillboardSet"})
            for (const auto& entry : manager->getMovableObjects(type))
                if (entry.first.find("Sky") == std::string::npos)
                    ++objects;
        cameras = manager->getCameras().size();
        CountNodes(manager->getRootSceneNode());
        animations = manager->getAnimations().size();
        states = manager->getAnimationStates().size();
    }
    void CountNodes(Ogre::Node* node)
    {
        // Counts the node itself before its children, so a root with two leaves gives 3 and an
        // empty scene manager still gives 1.
        ++nodes;
        for (Ogre::Node* child : node->getChildren())
            CountNodes(child);
    }
    bool operator==(const Census& o) const
    {
        return objects == o.objects && cameras == o.cameras && nodes == o.nodes && animations == o.animations &&
               states == o.states;
    }
    size_t objects = 0, cameras = 0, nodes = 0, animations = 0, states = 0;
};

// GoogleTest uses this to print both sides of a failed comparison as readable counts.
std::ostream& operator<<(std::ostream& out, const Census& c)
{
    return out << c.objects << " objects, " << c.cameras << " cameras, " << c.nodes << " nodes, " << c.animations
               << " animations, " << c.states << " states";
}

// Catches any line of the loader saying it skipped an element.
class SkipWatcher : public Ogre::LogListener
{
public:
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&,
                       bool&) override
    {
        // Matches on the message text alone, so it depends on the loader's wording containing
        // "skipped".
        if (message.find("skipped") != std::string::npos)
            skipped.push_back(message);
    }
    std::vector<std::string> skipped;
};

class SampleScene : public OgreMaxTest::SceneTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(SampleScene, LoadsDestroysLoadsAndLoadsTwiceSideBySide)
{
    SkipWatcher watcher;
    // The log keeps a plain pointer to the watcher, a local object, so it has to be removed again
    // before the test returns.
    Ogre::LogManager::getSingleton().getDefaultLog()->addListener(&watcher);
    const std::string text = ReadStudioFile(GetParam());
    const Census before(sceneManager);

    LoadText(text);
    const Census loaded(sceneManager);
    // Without this check, a load that made nothing would satisfy the comparisons below.
    EXPECT_FALSE(loaded == before) << "the scene made something";
    scene->Destroy();
    EXPECT_EQ(before, Census(sceneManager));
    LoadText(text);
    EXPECT_EQ(loaded, Census(sceneManager));
    scene->Destroy();

    OgreMaxScene left, right;
    // Both scenes share one scene manager, where names must be unique. The prefixes have to be set
    // before Load, which applies them while creating things.
    left.SetNamePrefix("left_");
    right.SetNamePrefix("right_");
    left.Load(text, nullptr, OgreMax::LOAD_XML_TEXT, sceneManager, nullptr, nullptr, OgreMaxTest::STUDIO_GROUP);
    right.Load(text, nullptr, OgreMax::LOAD_XML_TEXT, sceneManager, nullptr, nullptr, OgreMaxTest::STUDIO_GROUP);
    // The left scene goes while the right one is still loaded, so each Destroy must take just its
    // own objects for the count to return to the start.
    left.Destroy();
    right.Destroy();
    EXPECT_EQ(before, Census(sceneManager));

    Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(&watcher);
    // The streamed part is evaluated just when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(watcher.skipped.empty()) << watcher.skipped.front();
}

INSTANTIATE_TEST_SUITE_P(Disc, SampleScene,
                         ::testing::Values("studio_environment.scene", "studio_mirror.scene", "studio_batches.scene",
                                           "studio_lamps.scene", "studio_effects.scene",
                                           "fixture_no_material.scene"));

// The parameter pairs a file name with the error description its load must give.
class BrokenScene : public OgreMaxTest::SceneTest,
                    public ::testing::WithParamInterface<std::pair<const char*, const char*>>
{
};

TEST_P(BrokenScene, FailsCleanlyLeavingTheSceneManagerAsBefore)
{
    const Census before(sceneManager);
    try
    {
        LoadText(ReadStudioFile(GetParam().first));
        // This failure does not end the test, so the clean-up and the census below still run.
        ADD_FAILURE() << "loaded " << GetParam().first;
    }
    catch (const Ogre::Exception& e)
    {
        EXPECT_EQ(OgreMaxTest::Described(GetParam().second), e.getDescription());
    }
    scene->Destroy();
    EXPECT_EQ(before, Census(sceneManager));
}

INSTANTIATE_TEST_SUITE_P(
    Disc, BrokenScene,
    ::testing::Values(std::make_pair("fixture_no_normal.scene", "Plane 'flat' has no normal"),
                      std::make_pair("fixture_self_model.scene", "Model refers to itself: self.model"),
                      std::make_pair("fixture_missing_model.scene", "Could not open XML file: missing.model")));

class SampleSceneDetails : public OgreMaxTest::SceneTest
{
};

TEST_F(SampleSceneDetails, TheEnvironmentSceneSetsEveryElement)
{
    LoadText(ReadStudioFile("studio_environment.scene"));
    EXPECT_EQ(Ogre::FOG_LINEAR, sceneManager->getFogMode());
    EXPECT_FLOAT_EQ(500, sceneManager->getFogStart());
    EXPECT_FLOAT_EQ(1500, sceneManager->getFogEnd());
    EXPECT_TRUE(sceneManager->isSkyBoxEnabled());
    EXPECT_TRUE(sceneManager->isSkyDomeEnabled());
    EXPECT_TRUE(sceneManager->isSkyPlaneEnabled());
    EXPECT_EQ(Ogre::SHADOWTYPE_TEXTURE_MODULATIVE, sceneManager->getShadowTechnique());
    // 512 is the largest power of two not above 600; the next one would be 1024.
    EXPECT_EQ(512u, sceneManager->getShadowTextureConfigList().at(0).width) << "600 without non-power-of-two";
    // The cast gives null for any other kind of camera setup, so a non-null result proves the
    // type.
    EXPECT_NE(nullptr, dynamic_cast<const Ogre::PlaneOptimalShadowCameraSetup*>(
                           sceneManager->getShadowCameraSetup().get()));
}

TEST_F(SampleSceneDetails, TheMirrorSceneReusesThePlaneAndTheEffectsSceneKeepsTheDefaultMaterial)
{
    LoadText(ReadStudioFile("studio_mirror.scene"));
    EXPECT_TRUE(sceneManager->getCamera("mirrorCamera")->isReflected());
    // Face 5 is the last of the six, numbered from 0.
    EXPECT_TRUE(sceneManager->hasCamera("trophyCamera_CubeFaceCamera5"));
    scene->Destroy();
    LoadText(ReadStudioFile("studio_effects.scene"));
    EXPECT_EQ("BaseWhite", sceneManager->getBillboardSet("plainBulbs")->getMaterialName());
    EXPECT_EQ(3, sceneManager->getBillboardSet("bulbs")->getNumBillboards());
}
} // namespace
