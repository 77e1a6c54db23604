/*
 * Checks models in two stages: how XML is read into parameter records, and how those records
 * become Ogre objects. The record tests parse text straight into a model's root node, without a
 * scene manager. The instance tests build models directly or through scene nodes that name a
 * model, and use recording callbacks to compare names and event order. Object names grow from a
 * base name at each level of nesting, so much of the checking is done by looking up a composed
 * name and, after a teardown, by finding it gone.
 */
#include "OgreMaxModel.h"
#include "OgreMaxTestSupport.h"

#include <OgreAnimationState.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMeshManager.h>
#include <OgreParticleSystem.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>

#include <tinyxml.h>

namespace Types = OgreMax::Types;
using OgreMax::OgreMaxModel;
using OgreMax::OgreMaxScene;

namespace
{
// Reads model text (not a file) into a template.
void ReadModel(OgreMaxModel& model, const std::string& text)
{
    // Parsing in memory bypasses the model's own file loading. GetRootNode gives a const
    // reference, so the cast is what lets LoadNode fill the model's own root in place. A failed
    // ASSERT here returns from this helper only; the calling test carries on.
    TiXmlDocument document;
    document.Parse(text.c_str());
    ASSERT_NE(nullptr, document.RootElement());
    model.LoadNode(document.RootElement(), const_cast<Types::NodeParameters&>(model.GetRootNode()));
}

TEST(ModelRecords, AnEmptyRootWhateverItsTagHasTheDefaults)
{
    OgreMaxModel model;
    ReadModel(model, "<anything />");
    const Types::NodeParameters& root = model.GetRootNode();
    EXPECT_TRUE(root.name.empty());
    EXPECT_EQ(Types::NODE_VISIBILITY_DEFAULT, root.visibility);
    EXPECT_EQ(Ogre::Vector3::UNIT_SCALE, root.scale);
    EXPECT_TRUE(root.objects.empty() && root.childNodes.empty() && root.animations.empty());
    EXPECT_EQ(nullptr, root.extraData);
}

// Feeds one node in which repeated and interleaved elements show which kinds accumulate and which
// replace what was read before. Child nodes, objects and keyframes add up in document order, while
// position, bone attachments and note tracks keep the last element.
TEST(ModelRecords, RepeatedElementsAndTheirOrder)
{
    OgreMaxModel model;
    ReadModel(model, R"(<node name="root">
        <node name="one" /><position x="1" y="0" z="0" /><node name="two" /><light name="l" />
        <position x="2" y="0" z="0" /><node name="three" id="kid" />
        <entity name="e" meshFile="m.mesh">
            <boneAttachments><boneAttachment name="late" bone="b"><light name="x" /><camera name="y" /></boneAttachment></boneAttachments>
            <noteTracks><noteTrack name="first" /></noteTracks>
            <boneAttachments><boneAttachment name="kept" bone="hand"><light name="first" /><light name="second" /></boneAttachment>
              <other /><boneAttachment name="empty" bone="foot" /></boneAttachments>
            <noteTracks><noteTrack name="second" /><noteTrack name="third" /></noteTracks>
            <vertexBuffer usage="dynamic" />
        </entity>
        <light name="point"><lightRange inner="0.1" outer="0.2" /></light>
        <light name="spot" type="spot"><lightRange outer="1.5" /></light>
        <animations><animation name="a" /><skip /><animation name="b" interpolationMode="linear" loop="false">
          <keyframe time="2" /><keyframe time="1"><scale x="2" y="2" z="2" /></keyframe></animation></animations>
    </node>)");
    const Types::NodeParameters& root = model.GetRootNode();
    ASSERT_EQ(3u, root.childNodes.size());
    EXPECT_EQ("two", root.childNodes[1].name);
    // Extra data exists only where the element gave some: the id on "three" creates it, while
    // "one" has nothing to store and keeps a null pointer. Code reading it must check for null
    // first.
    EXPECT_EQ("kid", root.childNodes[2].extraData->id);
    EXPECT_EQ(nullptr, root.childNodes[0].extraData);
    // The second position element overwrites the first, so x is 2 and not 1 or a sum of 3.
    EXPECT_EQ(Ogre::Vector3(2, 0, 0), root.position);

    ASSERT_EQ(4u, root.objects.size());
    // One iterator walks the four objects in document order (l, e, point, spot) across the rest of
    // the test. Each step uses a pre-increment, so moving or removing a block shifts all later
    // ones.
    auto it = root.objects.begin();
    EXPECT_EQ("l", (*it)->name);
    auto* entity = dynamic_cast<Types::EntityParameters*>(*++it);
    ASSERT_NE(nullptr, entity);
    // The second boneAttachments element discards "late" from the first one. Of its three children
    // the unknown one is skipped, which leaves "kept" and "empty".
    ASSERT_EQ(2u, entity->boneAttachments.size()) << "only the last bone attachments, other children skipped";
    EXPECT_EQ("kept", entity->boneAttachments[0].name);
    // An attachment holds a single object pointer, so of the two lights inside "kept" only the
    // later survives; an attachment without an object keeps null.
    ASSERT_NE(nullptr, entity->boneAttachments[0].object);
    EXPECT_EQ("second", entity->boneAttachments[0].object->name) << "the last object is kept";
    EXPECT_EQ(nullptr, entity->boneAttachments[1].object);
    ASSERT_NE(nullptr, entity->extraData->noteTracks);
    EXPECT_EQ(2u, entity->extraData->noteTracks->size()) << "the second note tracks replace the first";
    EXPECT_TRUE(entity->resourceGroupName.empty());

    // Lights: the model default cone is the scene's own, inner within outer.
    auto* point = dynamic_cast<Types::LightParameters*>(*++it);
    // This light has no type attribute, and its lightRange of 0.1 and 0.2 is not applied to the
    // cone: both angles stay at the defaults of 30 and 40 degrees.
    EXPECT_FLOAT_EQ(Ogre::Degree(30).valueRadians(), point->spotlightInnerAngle.valueRadians());
    EXPECT_FLOAT_EQ(Ogre::Degree(40).valueRadians(), point->spotlightOuterAngle.valueRadians());
    auto* spot = dynamic_cast<Types::LightParameters*>(*++it);
    // Only the outer angle is given here. It is read as radians, so 1.5 is about 86 degrees, and
    // the missing inner angle keeps its default of 30 degrees, about 0.52 radians, which still
    // lies within the outer one.
    EXPECT_FLOAT_EQ(Ogre::Degree(30).valueRadians(), spot->spotlightInnerAngle.valueRadians());
    EXPECT_FLOAT_EQ(1.5f, spot->spotlightOuterAngle.valueRadians());

    ASSERT_EQ(2u, root.animations.size());
    // An animation without attributes gets spline interpolation for movement but linear for
    // rotation; the two modes are separate settings.
    EXPECT_EQ(Ogre::Animation::IM_SPLINE, root.animations[0].interpolationMode);
    EXPECT_EQ(Ogre::Animation::RIM_LINEAR, root.animations[0].rotationInterpolationMode);
    EXPECT_TRUE(root.animations[0].keyframes.empty());
    EXPECT_EQ(Ogre::Animation::IM_LINEAR, root.animations[1].interpolationMode);
    EXPECT_FALSE(root.animations[1].looping);
    ASSERT_EQ(2u, root.animations[1].keyframes.size());
    // The keyframe at time 2 comes before the one at time 1 in the text and stays first in the
    // record, so code that reads these records cannot assume rising times.
    EXPECT_FLOAT_EQ(2, root.animations[1].keyframes[0].time) << "document order, not sorted";
}

// Records the instance events as text.
class InstanceRecorder : public OgreMax::OgreMaxModelInstanceCallback
{
public:
    void CreatedMovableObject(const OgreMaxModel*, Ogre::MovableObject* object) override
    {
        calls.push_back("object " + object->getName());
    }
    void CreatedNodeAnimationState(const OgreMaxModel*, Ogre::SceneNode*, Ogre::AnimationState* state) override
    {
        calls.push_back("state " + state->getAnimationName());
    }
    void StartedCreatingNode(const OgreMaxModel*, Ogre::SceneNode* node) override
    {
        calls.push_back("start " + node->getName());
    }
    void FinishedCreatingNode(const OgreMaxModel*, Ogre::SceneNode* node) override
    {
        calls.push_back("finish " + node->getName());
    }
    void HandleObjectExtraData(Types::ObjectExtraDataPtr extraData) override
    {
        // Only the id is recorded, so extra data without one shows up as the bare word.
        calls.push_back("extra " + extraData->id);
    }
    std::vector<std::string> calls;
};

class ModelInstanceTest : public OgreMaxTest::SceneTest
{
};

// Builds the same model twice in one scene manager, first with all defaults and a recorder, then
// under an existing node with options that hold back parts of the work.
TEST_F(ModelInstanceTest, InstancesAreNamedAfterTheirBaseNameAndReportedInOrder)
{
    OgreMaxModel model;
    model.Load("lamp.model", OgreMaxTest::STUDIO_GROUP);
    InstanceRecorder recorder;
    Ogre::SceneNode* top = model.CreateInstance(sceneManager, "one_", &recorder, 0, nullptr,
                                                OgreMaxTest::STUDIO_GROUP, nullptr, nullptr);
    EXPECT_EQ("one_lamp", top->getName());
    // With no node passed in, the instance hangs directly below the root scene node.
    EXPECT_EQ(sceneManager->getRootSceneNode(), top->getParentSceneNode());
    // Node events nest: the child "shade" starts and finishes inside "lamp". An object's extra
    // data is handed over just before the object itself, an animation state comes before its node
    // finishes, and the root's own extra data comes last, after all children.
    EXPECT_EQ((std::vector<std::string>{"start one_lamp", "extra ", "object one_bulb", "extra ", "object one_foot",
                                        "extra ", "object one_glow", "start one_shade", "extra ", "object one_tray",
                                        "state one_sway", "finish one_shade", "extra lamp-root", "finish one_lamp"}),
              recorder.calls);

    // The model defaults reach the engine.
    Ogre::Light* bulb = sceneManager->getLight("one_bulb");
    EXPECT_FLOAT_EQ(Ogre::Degree(30).valueRadians(), bulb->getSpotlightInnerAngle().valueRadians());
    EXPECT_FLOAT_EQ(Ogre::Degree(40).valueRadians(), bulb->getSpotlightOuterAngle().valueRadians());
    EXPECT_EQ("Studio/Wall", sceneManager->getEntity("one_foot")->getSubEntity(0)->getMaterialName());
    Ogre::SceneNode* shade = sceneManager->getSceneNode("one_shade");
    // Ogre applies node keyframes on top of the initial state, so a non-identity initial state
    // would be added to the animated position.
    EXPECT_EQ(Ogre::Vector3::ZERO, shade->getInitialPosition()) << "animated: identity initial state";

    // A second instance needs another base name; no animation states when asked.
    EXPECT_THROW(model.CreateInstance(sceneManager, "one_", nullptr, 0, nullptr, OgreMaxTest::STUDIO_GROUP, nullptr,
                                      nullptr),
                 Ogre::Exception);
    Ogre::SceneNode* holder = sceneManager->getRootSceneNode()->createChildSceneNode("holder", Ogre::Vector3(7, 0, 0));
    // The base name changes to "two_" because Ogre demands unique names in a scene manager.
    model.CreateInstance(sceneManager, "two_", nullptr,
                         OgreMaxModel::INSTANCE_NO_ANIMATION_STATES | OgreMaxModel::INSTANCE_NO_ROOT_TRANSFORM,
                         nullptr, OgreMaxTest::STUDIO_GROUP, holder, nullptr);
    // INSTANCE_NO_ROOT_TRANSFORM leaves the node that was passed in where the caller put it, at x
    // = 7.
    EXPECT_EQ(Ogre::Vector3(7, 0, 0), holder->getPosition());
    // The animation itself is still created; only the state that would play it is left out, so a
    // caller can create one later.
    EXPECT_TRUE(sceneManager->hasAnimation("two_sway"));
    EXPECT_FALSE(sceneManager->hasAnimationState("two_sway"));
    EXPECT_TRUE(sceneManager->hasLight("two_bulb"));
    sceneManager->clearScene();
    sceneManager->destroyAllAnimations();
    // Meshes belong to the MeshManager singleton and survive clearing the scene. Each instance has
    // a tray mesh under its own base name, so both are removed here to keep them out of later
    // tests.
    Ogre::MeshManager::getSingleton().remove("one_tray", OgreMaxTest::STUDIO_GROUP);
    Ogre::MeshManager::getSingleton().remove("two_tray", OgreMaxTest::STUDIO_GROUP);
}

// Logs the typed light event and the general movable event under different words, so a light
// reported through both can be told from one reported through a single callback.
class SceneObserver : public OgreMax::OgreMaxSceneCallback
{
public:
    void CreatedLight(const OgreMaxScene*, Ogre::Light* light) override { calls.push_back("light " + light->getName()); }
    void CreatedMovableObject(const OgreMaxScene*, Ogre::MovableObject* object) override
    {
        calls.push_back("movable " + object->getName());
    }
    std::vector<std::string> calls;
};

TEST_F(ModelInstanceTest, SceneNodesPlaceNestedModelsAndDestroyRemovesEverything)
{
    // Taken as a baseline, so the later check does not depend on the scene manager having no
    // lights at the start.
    const size_t lightsBefore = sceneManager->getMovableObjects("Light").size();
    SceneObserver observer;
    scene->SetNamePrefix("a_");
    LoadText(R"(<scene><nodes><node name="post" modelName="lamp_post.model"><light name="own" /></node>
                <node name="lamp" modelName="lamp.model" /></nodes></scene>)",
             0, &observer);
    // The nested lamp is named after the node it is built into; its objects come before the node's own.
    Ogre::SceneNode* top = sceneManager->getSceneNode("a_posttop");
    // The name is built up level by level: prefix "a_", scene node "post", nested node "top", then
    // the light "bulb". Objects of the outer model stop one level earlier, as in "a_postsparks".
    EXPECT_EQ(top, sceneManager->getLight("a_posttopbulb")->getParentSceneNode());
    EXPECT_EQ(top, sceneManager->getParticleSystem("a_postsparks")->getParentSceneNode());
    EXPECT_TRUE(sceneManager->hasAnimationState("a_posttopsway"));
    EXPECT_EQ(Ogre::Vector3(0, 10, 0), top->getPosition());
    // Model objects reach the observer as their type and as movable objects; the scene's own once.
    EXPECT_EQ(1, std::count(observer.calls.begin(), observer.calls.end(), "light a_posttopbulb"));
    EXPECT_EQ(1, std::count(observer.calls.begin(), observer.calls.end(), "movable a_posttopbulb"));
    EXPECT_EQ(0, std::count(observer.calls.begin(), observer.calls.end(), "movable a_own"));

    // The scene records model objects and states: Update advances them, Destroy removes them.
    EXPECT_EQ(1u, scene->GetLoadedObjects().count("a_lampglow"));
    Ogre::AnimationState* sway = scene->GetAnimationState("a_lampsway");
    ASSERT_NE(nullptr, sway);
    // A new animation state starts at time zero, so one update of 0.5 must leave it at exactly
    // 0.5.
    scene->Update(0.5f);
    EXPECT_FLOAT_EQ(0.5f, sway->getTimePosition());

    // The state pointer must not be used past this point, since Ogre removes an animation's states
    // along with the animation.
    scene->Destroy();
    EXPECT_EQ(lightsBefore, sceneManager->getMovableObjects("Light").size());
    EXPECT_TRUE(sceneManager->getMovableObjects("BillboardSet").empty());
    EXPECT_TRUE(sceneManager->getMovableObjects("ParticleSystem").empty());
    EXPECT_FALSE(sceneManager->hasAnimation("a_lampsway"));
    EXPECT_FALSE(sceneManager->hasAnimationState("a_posttopsway"));
    // The mesh made for the tray must go as well, or the reload below would meet a name already
    // taken in the MeshManager.
    EXPECT_FALSE(Ogre::MeshManager::getSingleton().resourceExists("a_lamptray", OgreMaxTest::STUDIO_GROUP));

    // A reload finds no leftovers.
    LoadText(R"(<scene><nodes><node name="lamp" modelName="lamp.model" /></nodes></scene>)");
    EXPECT_TRUE(sceneManager->hasLight("a_lampbulb"));
}

// Checks that a model that contains itself, directly or through another, ends in an exception
// instead of endless recursion.
TEST_F(ModelInstanceTest, SelfReferencesAndMissingFilesAreRefused)
{
    const struct
    {
        const char* model;
        const char* message;
    } cases[] = {{"self.model", "Model refers to itself: self.model"},
                 {"loop_a.model", "Model refers to itself: loop_a.model"},
                 {"no_such.model", "Could not open XML file: no_such.model"}};
    for (const auto& c : cases)
    {
        try
        {
            LoadText(std::string("<scene><nodes><node name=\"n\" modelName=\"") + c.model + "\" /></nodes></scene>");
            // Reached only if the load did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.model;
        }
        catch (const Ogre::Exception& e)
        {
            EXPECT_EQ(OgreMaxTest::Described(c.message), e.getDescription());
        }
        // The load failed part way, so the scene is emptied here before the next case; no child of
        // the root scene node may remain.
        scene->Destroy();
        EXPECT_EQ(0u, sceneManager->getRootSceneNode()->numChildren()) << c.model;
    }
}
} // namespace
