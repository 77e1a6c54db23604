/*
 * Tests scene files as resources: a manager creates them, loading builds nodes, entities, lights
 * and animations in a scene manager, and unloading takes them out again. Which scene manager is
 * used depends on a global load subscriber; without one, the scene gets a manager named by the
 * file. The tests share one engine and one scene manager, so each cleans up what it built, and
 * name prefixes keep several copies of a scene apart. Most checks look for named objects in the
 * scene manager before and after a step.
 */
#include "Base_MaxScene.h"
#include "Base_MaxSceneFileManager.h"

#include "OgreMaxScene.h"

#include "OgreWiiResourceBackgroundQueue.h"
#include "OgreWiiTestRoot.h"
#include "Sys_PublishSubscribe.h"

#include "os/os_control.h"

#include "OgreEntity.h"
#include "OgreResourceGroupManager.h"
#include "OgreSceneNode.h"
#include "OgreTextureManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace
{
const char* const MAX_SCENE_GROUP = "MaxSceneTest";

// One of each kind that unloading must remove: the node "set", the entity "prop", the light "lamp"
// and the animation "sway". The id serves as the name of the scene manager when no subscriber
// supplies one.
const char* const SET_SCENE = R"(<scene id="SetOwnManager">
    <nodes>
        <node name="set">
            <position x="1" y="0" z="0" />
            <entity name="prop" meshFile="prop.mesh" />
            <light name="lamp" />
            <animations>
                <animation name="sway" length="1">
                    <keyframe time="0"><translation x="0.1" /></keyframe>
                </animation>
            </animations>
        </node>
    </nodes>
</scene>)";

// Scene files and a mesh in a folder of their own, registered once for the program.
void RequireFiles()
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (groups.resourceGroupExists(MAX_SCENE_GROUP))
        return;
    const std::string folder = OgreWiiTest::MakeTempFolder("max_scene");
    OgreWiiTest::WriteMesh(folder, "prop.mesh");
    std::ofstream(folder + "/set.scene") << SET_SCENE;
    // The nodes element is never closed, so this is not well-formed XML and parsing must fail.
    std::ofstream(folder + "/broken.scene") << "<scene><nodes></scene>";
    groups.addResourceLocation(folder, "FileSystem", MAX_SCENE_GROUP);
    groups.initialiseResourceGroup(MAX_SCENE_GROUP);
}

// The load subscriber: hands out the test program's scene manager.
class SceneManagerSubscriber : public Sys::Subscriber
{
public:
    // The data points to the caller's scene manager pointer, which is filled in here.
    u32 Process(void* data) override
    {
        *static_cast<Ogre::SceneManager**>(data) = OgreWiiTest::SceneManager();
        return 1;
    }
};

class MaxSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OSControlReset();
        // The engine must exist before RequireFiles asks for the resource group singleton.
        OgreWiiTest::Root();
        RequireFiles();
        mManager.reset(new Base::MaxSceneFileManager());
        Base::MaxScene::SetLoadCB(&mSubscriber);
        sceneManager = OgreWiiTest::SceneManager();
    }
    void TearDown() override
    {
        // The callback is global and points to a member of this fixture, so it is cleared before
        // the fixture is destroyed.
        Base::MaxScene::SetLoadCB(nullptr);
        mManager.reset();
    }

    // Declares the resource with its parameters but does not load it, which lets a test choose the
    // moment and catch what load throws.
    Base::MaxScenePtr Create(const std::string& name, const std::string& fileName, const std::string& prefix,
                             const std::string& sceneNode = "")
    {
        Ogre::NameValuePairList params;
        params["FileName"] = fileName;
        params["Prefix"] = prefix;
        // Left out when empty, so the scene then hangs under the root node instead of under a node
        // with an empty name.
        if (!sceneNode.empty())
            params["SceneNode"] = sceneNode;
        return Base::MaxScenePtr(mManager->createResource(name, MAX_SCENE_GROUP, false, nullptr, &params));
    }

    Ogre::SceneManager* sceneManager = nullptr;
    SceneManagerSubscriber mSubscriber;
    std::unique_ptr<Base::MaxSceneFileManager> mManager;
};

TEST_F(MaxSceneTest, ManagerRegistersTheResourceType)
{
    EXPECT_EQ(mManager.get(), &Base::MaxSceneFileManager::getSingleton());
    EXPECT_EQ("MaxScene", mManager->getResourceType());
    EXPECT_FLOAT_EQ(30.0f, mManager->getLoadingOrder());
    EXPECT_EQ(mManager.get(), Ogre::ResourceGroupManager::getSingleton()._getResourceManager("MaxScene"));
}

// Without a FileName parameter the resource name doubles as the file name, and the scene's root
// hangs directly under the scene manager's root.
TEST_F(MaxSceneTest, ResourceWithoutParametersOpensTheFileOfItsName)
{
    Base::MaxScenePtr scene = mManager->load("set.scene", MAX_SCENE_GROUP);
    ASSERT_TRUE(scene);
    EXPECT_TRUE(scene->isLoaded());
    EXPECT_EQ("set.scene", scene->GetFileName());
    EXPECT_EQ(0u, scene->getSize());
    OgreMax::OgreMaxScene& built = scene->GetScene();
    EXPECT_EQ(sceneManager, built.GetSceneManager());
    EXPECT_EQ(sceneManager->getRootSceneNode(), built.GetRootNode()->getParentSceneNode());
    EXPECT_TRUE(sceneManager->hasEntity("prop"));
    // Game code advances the scene's animations.
    built.Update(0.25f);
    // The animation lasts one second, so after an update of 0.25 its position is 0.25, with no
    // wrapping.
    EXPECT_FLOAT_EQ(0.25f, built.GetAnimationState("sway")->getTimePosition());
    // A second load call finds the loaded resource.
    EXPECT_EQ(scene.get(), mManager->load("set.scene", MAX_SCENE_GROUP).get());

    scene->unload();
    EXPECT_FALSE(sceneManager->hasEntity("prop"));
    EXPECT_FALSE(sceneManager->hasSceneNode("set"));
    EXPECT_FALSE(sceneManager->hasAnimation("sway"));
    // Unloading empties the scene but leaves the resource registered; this takes it out of the
    // manager as well.
    mManager->remove(scene);
}

// Both copies live in one scene manager, where their names would collide without the prefixes L_
// and R_.
TEST_F(MaxSceneTest, OneFileTwiceWithPrefixesUnderNamedNodes)
{
    Ogre::SceneNode* left = sceneManager->getRootSceneNode()->createChildSceneNode("left_anchor");
    Ogre::SceneNode* right = sceneManager->getRootSceneNode()->createChildSceneNode("right_anchor");
    Base::MaxScenePtr first = Create("set_left", "set.scene", "L_", "left_anchor");
    Base::MaxScenePtr second = Create("set_right", "set.scene", "R_", "right_anchor");
    first->load();
    second->load();
    // Two steps up: the prefixed node hangs under the scene's own root node, and that one under
    // the anchor.
    EXPECT_EQ(left, sceneManager->getSceneNode("L_set")->getParentSceneNode()->getParentSceneNode());
    EXPECT_EQ(right, sceneManager->getSceneNode("R_set")->getParentSceneNode()->getParentSceneNode());
    EXPECT_TRUE(sceneManager->hasEntity("L_prop"));
    EXPECT_TRUE(sceneManager->hasLight("R_lamp"));
    EXPECT_TRUE(sceneManager->hasAnimation("L_sway"));
    EXPECT_TRUE(sceneManager->hasAnimation("R_sway"));

    first->unload();
    EXPECT_FALSE(sceneManager->hasEntity("L_prop"));
    EXPECT_TRUE(sceneManager->hasEntity("R_prop"));
    // The test's handles go first, so that removeAll drops the last references and the second
    // scene, still loaded, is unloaded by that.
    first.reset();
    second.reset();
    mManager->removeAll();
    EXPECT_FALSE(sceneManager->hasEntity("R_prop")); // the last reference gone, the scene unloads
    // The anchors belong to the test and are destroyed only after the scenes below them are gone.
    sceneManager->destroySceneNode(left);
    sceneManager->destroySceneNode(right);
}

TEST_F(MaxSceneTest, WithoutSubscriberTheSceneFileNamesItsOwnManager)
{
    Base::MaxScene::SetLoadCB(nullptr);
    // SetLoadCB returns the subscriber it replaces: null here, then the one just set. The second
    // call also leaves none set for the load below.
    EXPECT_EQ(nullptr, Base::MaxScene::SetLoadCB(&mSubscriber));
    EXPECT_EQ(&mSubscriber, Base::MaxScene::SetLoadCB(nullptr));
    Base::MaxScenePtr scene = mManager->load("set.scene", MAX_SCENE_GROUP);
    Ogre::SceneManager* own = scene->GetScene().GetSceneManager();
    ASSERT_NE(nullptr, own);
    EXPECT_NE(sceneManager, own);
    EXPECT_EQ("SetOwnManager", own->getName());
    EXPECT_TRUE(own->hasEntity("prop"));
    mManager->remove(scene);
    scene.reset();
    // The scene is released first, because its objects live in this manager.
    Ogre::Root::getSingleton().destroySceneManager(own);
}

TEST_F(MaxSceneTest, FailedLoadsLeaveNothingAndCanBeRetried)
{
    // Compared at the end to show that neither the failures nor the retry left a node under the
    // root.
    const size_t nodesBefore = sceneManager->getRootSceneNode()->numChildren();
    Base::MaxScenePtr broken = Create("broken", "broken.scene", "");
    EXPECT_THROW(broken->load(), Ogre::InvalidParametersException);
    EXPECT_FALSE(broken->isLoaded());

    // A parent node that does not exist fails after the file was opened, and leaves nothing.
    Base::MaxScenePtr orphan = Create("orphan", "set.scene", "O_", "no_such_node");
    // The failure must undo what was begun, or the retry below would meet names already taken.
    EXPECT_THROW(orphan->load(), Ogre::ItemIdentityException);
    EXPECT_FALSE(sceneManager->hasEntity("O_prop"));
    // Creates the very node that was missing, so the same resource can now load without being
    // created anew.
    Ogre::SceneNode* anchor = sceneManager->getRootSceneNode()->createChildSceneNode("no_such_node");
    orphan->load(); // the retry finds the node and builds the scene
    EXPECT_TRUE(sceneManager->hasEntity("O_prop"));
    broken.reset();
    orphan.reset();
    mManager->removeAll();
    EXPECT_FALSE(sceneManager->hasEntity("O_prop"));
    sceneManager->destroySceneNode(anchor);
    EXPECT_EQ(nodesBefore, sceneManager->getRootSceneNode()->numChildren());

    Base::MaxScenePtr missing = Create("missing", "nowhere.scene", "");
    // Creating a resource for a missing file succeeds; the exception comes from load.
    EXPECT_THROW(missing->load(), Ogre::FileNotFoundException);
    mManager->removeAll();
}

// Render targets come from the render system: a program without one (this test program, a
// fuzzing harness) gets the loader's refusal naming the scene instead of a crash. The smallest
// such scene is the text below; a file is named by its file name.
TEST_F(MaxSceneTest, RenderTexturesWithoutARenderSystemAreRefusedNamingTheScene)
{
    // The precondition of the whole test: with a render system present the scenes would not be
    // refused for this reason.
    ASSERT_EQ(nullptr, Ogre::Root::getSingleton().getRenderSystem());
    const std::string text =
        R"(<scene><renderTextures><renderTexture name="T" width="8" height="8"/></renderTextures></scene>)";
    const std::string folder = OgreWiiTest::MakeTempFolder("max_scene_mirror");
    std::ofstream(folder + "/mirror.scene") << text;
    // A scene, the options for reading it, and the name by which the message must call it.
    struct Case
    {
        std::string scene;
        int options;
        std::string named;
    };
    // The three ways of naming: text without an id is called "scene text", an id is used when
    // there is one, and a file goes by its name without the folder.
    const Case cases[] = {{text, OgreMax::LOAD_XML_TEXT, "scene text"},
                          {R"(<scene id="Mirror"><renderTextures><renderTexture name="T"/></renderTextures></scene>)",
                           OgreMax::LOAD_XML_TEXT, "Mirror"},
                          {folder + "/mirror.scene", OgreMax::LOAD_NO_RESOURCE_LOCATIONS, "mirror.scene"}};
    for (const Case& c : cases)
    {
        OgreMax::OgreMaxScene scene;
        try
        {
            scene.Load(c.scene, nullptr, c.options, sceneManager, nullptr, nullptr, MAX_SCENE_GROUP);
            // Reached only if Load did not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << "no exception for " << c.named;
        }
        catch (const Ogre::InvalidStateException& e)
        {
#ifdef QRO_DEBUG
            EXPECT_EQ("Render textures cannot be created without a render system: " + c.named, e.getDescription());
#endif
        }
        // Destroy must also cope with a scene whose load broke off, and no texture "T" may remain,
        // since the next case uses the same name.
        scene.Destroy();
        EXPECT_FALSE(Ogre::TextureManager::getSingleton().resourceExists("T", MAX_SCENE_GROUP));
    }
}

TEST_F(MaxSceneTest, TypedPointerSharesTheResource)
{
    Ogre::ResourcePtr resource = mManager->createResource("shared", MAX_SCENE_GROUP);
    // Other holders such as the manager may count too, so the test compares against this value and
    // not against a fixed number.
    const long count = resource.use_count();
    Base::MaxScenePtr typed(resource);
    EXPECT_EQ(count + 1, resource.use_count());
    typed = resource; // the same resource: the count stays
    EXPECT_EQ(count + 1, resource.use_count());
    Base::MaxScenePtr empty;
    EXPECT_FALSE(empty);
    // Assigning an empty pointer gives up the typed reference, which brings the count back to
    // where it began.
    typed = Ogre::ResourcePtr();
    EXPECT_FALSE(typed);
    EXPECT_EQ(count, resource.use_count());
    mManager->removeAll();
}

// load only posts a request: the ticket stays open and the entity is absent until _endOfFrame
// serves the queue on this thread.
TEST_F(MaxSceneTest, LoadsThroughTheThreadlessQueue)
{
    Ogre::Wii::ResourceBackgroundQueue queue(nullptr, false);
    Ogre::NameValuePairList params;
    params["FileName"] = "set.scene";
    params["Prefix"] = "Q_";
    const Ogre::Wii::BackgroundProcessTicket ticket =
        queue.load("MaxScene", "queued_set", MAX_SCENE_GROUP, false, nullptr, &params, nullptr);
    EXPECT_FALSE(queue.isProcessComplete(ticket));
    EXPECT_FALSE(sceneManager->hasEntity("Q_prop"));
    queue._endOfFrame();
    EXPECT_TRUE(queue.isProcessComplete(ticket));
    EXPECT_TRUE(sceneManager->hasEntity("Q_prop"));
    Base::MaxScenePtr scene = mManager->getResourceByName("queued_set", MAX_SCENE_GROUP);
    ASSERT_TRUE(scene);
    EXPECT_EQ("Q_", scene->GetPrefix());
    // Released before removeAll, so that no handle of the test keeps the scene loaded.
    scene.reset();
    mManager->removeAll();
    EXPECT_FALSE(sceneManager->hasEntity("Q_prop"));
}
} // namespace
