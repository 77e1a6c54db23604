/*
 * Drives the scene loader from XML text, files and resource groups and checks the Ogre objects,
 * names, animations and records that result. A recording callback turns the observer calls into
 * text lines, so tests can check their order and can also change a record before something is
 * built from it. A census of scene manager counts shows whether Destroy, a repeated load or a
 * failed load leaves anything behind. The failure table runs through one parameterised test that
 * checks the exception, cleans up and then loads a good document with the same scene object.
 * Further tests cover name prefixes, load options, engine versions and the creation of a scene
 * manager.
 */
#include "OgreMaxTestSupport.h"
#include "OgreMaxUtilities.h"
#include "OgreWiiHalfFloat.h"

#include <OgreAnimation.h>
#include <OgreAnimationState.h>
#include <OgreAnimationTrack.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreKeyFrame.h>
#include <OgreLight.h>
#include <OgreMesh.h>
#include <OgreSkeleton.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>
#include <OgreSubEntity.h>
#include <OgreTagPoint.h>

#include <cstdio>
#include <fstream>

#pragma GCC diagnostic ignored                                                                               \
    "-Wdeprecated-declarations" // camera and light transforms as the loader sets them

namespace Types = OgreMax::Types;
using OgreMax::OgreMaxScene;

namespace
{
// Sends a value through HalfFloat and back, so that an expected number has the same loss of
// precision as a rounded key frame. This is what lets the key frame checks use exact equality.
float Half(float value)
{
    return Ogre::HalfFloat(value).toFloat();
}

// Records the observer calls of a load as text lines.
class RecordingCallback : public OgreMax::OgreMaxSceneCallback
{
public:
    // Each of these overrides adds one line, made of the call's name and mostly the object's name,
    // so the position in the list gives the order of events.
    void StartedLoad(const OgreMaxScene*) override { calls.push_back("StartedLoad"); }
    void CreatedSceneManager(const OgreMaxScene*, Ogre::SceneManager*) override
    {
        calls.push_back("CreatedSceneManager");
    }
    void CreatedExternal(const OgreMaxScene*, const Types::ExternalItem& item) override
    {
        calls.push_back("CreatedExternal " + item.name);
    }
    void LoadingResourceLocations(const OgreMaxScene*) override
    {
        calls.push_back("LoadingResourceLocations");
    }
    void AddedResourceLocations(const OgreMaxScene*,
                                const OgreMaxScene::ResourceLocations& locations) override
    {
        // Records the number of locations and not their names, so the line is the same whatever
        // folder the tests run from.
        calls.push_back("AddedResourceLocations " + std::to_string(locations.size()));
    }
    // The parameters arrive before the entity is built and can be written to. An empty
    // entityMaterial leaves them as read from the document; otherwise the one material is set for
    // each entity of the load.
    void LoadingEntity(const OgreMaxScene*, Types::EntityParameters& parameters) override
    {
        calls.push_back("LoadingEntity " + parameters.name);
        if (!entityMaterial.empty())
            parameters.materialFile = entityMaterial;
    }
    void LoadingNodeAnimation(const OgreMaxScene*, Types::NodeAnimationParameters& parameters) override
    {
        // The name is recorded before it is replaced, so this line shows the name as it arrived
        // while later lines show the new one.
        calls.push_back("LoadingNodeAnimation " + parameters.name);
        if (!animationRename.empty())
            parameters.name = animationRename;
    }
    void CreatedLight(const OgreMaxScene*, Ogre::Light* light) override
    {
        calls.push_back("CreatedLight " + light->getName());
    }
    void CreatedCamera(const OgreMaxScene*, Ogre::Camera* camera) override
    {
        calls.push_back("CreatedCamera " + camera->getName());
    }
    void CreatedMesh(const OgreMaxScene*, Ogre::Mesh* mesh) override
    {
        calls.push_back("CreatedMesh " + mesh->getName());
    }
    void CreatedEntity(const OgreMaxScene*, Ogre::Entity* entity) override
    {
        calls.push_back("CreatedEntity " + entity->getName());
    }
    void CreatedNodeAnimation(const OgreMaxScene*, Ogre::SceneNode*, Ogre::Animation* animation) override
    {
        calls.push_back("CreatedNodeAnimation " + animation->getName());
    }
    // The two flags become words in the text, so a test can check track, node and flags with one
    // string, such as "CreatedNodeAnimationTrack camera_rig enabled looping".
    void CreatedNodeAnimationTrack(const OgreMaxScene*, Ogre::SceneNode* node, Ogre::AnimationTrack*,
                                   bool enable, bool looping) override
    {
        calls.push_back("CreatedNodeAnimationTrack " + node->getName() + (enable ? " enabled" : " disabled") +
                        (looping ? " looping" : " once"));
    }
    void CreatedNodeAnimationState(const OgreMaxScene*, Ogre::SceneNode* node,
                                   Ogre::AnimationState* state) override
    {
        calls.push_back("CreatedNodeAnimationState " + node->getName() + " " + state->getAnimationName());
    }
    void StartedCreatingNode(const OgreMaxScene*, Ogre::SceneNode* node) override
    {
        calls.push_back("StartedCreatingNode " + node->getName());
    }
    void FinishedCreatingNode(const OgreMaxScene*, Ogre::SceneNode* node) override
    {
        calls.push_back("FinishedCreatingNode " + node->getName());
    }
    void HandleObjectExtraData(Types::ObjectExtraDataPtr extraData) override
    {
        calls.push_back("HandleObjectExtraData " + extraData->id);
        // Holding the shared pointer keeps the record readable after the load has finished.
        extraDatas.push_back(extraData);
    }
    void UpdatedLoadProgress(const OgreMaxScene*, float progress) override
    {
        // Kept apart from the call list, so the values can be checked by index and the last entry
        // of the list can be FinishedLoad.
        progressValues.push_back(progress);
    }
    void FinishedLoad(const OgreMaxScene*, bool success) override
    {
        calls.push_back(success ? "FinishedLoad true" : "FinishedLoad false");
    }

    // Index of the first call equal to `text`, or -1.
    int Find(const std::string& text) const
    {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == text)
                return static_cast<int>(i);
        // Indexes start at 0, so tests check that a call happened with Find(...) >= 0 and that it
        // did not with -1.
        return -1;
    }

    std::vector<std::string> calls;
    std::vector<float> progressValues;
    std::vector<Types::ObjectExtraDataPtr> extraDatas;
    // Material written into each entity's parameters; empty means no change.
    std::string entityMaterial;
    // Name given to each node animation as it is loaded; empty means no change. Several animations
    // then end up with the same name.
    std::string animationRename;
};

// Counts what a scene manager holds, to see that a failed or destroyed load leaves nothing.
struct SceneCensus
{
    // Takes the counts at construction. The number of nodes includes the scene manager's root, so
    // it is 1 even when nothing has been loaded.
    explicit SceneCensus(Ogre::SceneManager* manager)
    {
        entities = manager->getMovableObjects("Entity").size();
        lights = manager->getMovableObjects("Light").size();
        cameras = manager->getCameras().size();
        nodes = 0;
        CountNodes(manager->getRootSceneNode());
        animations = manager->getAnimations().size();
        states = 0;
        for (auto it = manager->getAnimationStateIterator(); it.hasMoreElements(); it.moveNext())
            ++states;
    }
    void CountNodes(Ogre::Node* node)
    {
        // The node counts itself and then its children do the same, which reaches the whole tree
        // below it.
        ++nodes;
        for (Ogre::Node* child : node->getChildren())
            CountNodes(child);
    }
    bool operator==(const SceneCensus& o) const
    {
        return entities == o.entities && lights == o.lights && cameras == o.cameras && nodes == o.nodes &&
               animations == o.animations && states == o.states;
    }
    // These have no initial values, so nodes and states must be set to zero in the constructor
    // before they are incremented.
    size_t entities, lights, cameras, nodes, animations, states;
};

// Makes a failed census comparison print its counts in words.
std::ostream& operator<<(std::ostream& out, const SceneCensus& c)
{
    return out << c.entities << " entities, " << c.lights << " lights, " << c.cameras << " cameras, "
               << c.nodes << " nodes, " << c.animations << " animations, " << c.states << " states";
}

class StudioSceneTest : public OgreMaxTest::SceneTest
{
};

// The expected values repeat what scene_loader_studio.scene contains, so the file and this test
// have to be changed together.
TEST_F(StudioSceneTest, BuildsTheStudioGraph)
{
    LoadText(ReadStudioFile("scene_loader_studio.scene"));

    // The scene's own root hangs under the scene manager's root once loading is over.
    Ogre::SceneNode* root = scene->GetRootNode();
    ASSERT_NE(nullptr, root);
    // The scene's root is attached as the last stage of a load, so finding it under the scene
    // manager's root shows that loading ran to its end.
    EXPECT_EQ(sceneManager->getRootSceneNode(), root->getParentSceneNode());
    EXPECT_EQ(sceneManager, scene->GetSceneManager());

    // Scene attributes and user data.
    EXPECT_EQ("QroGame", scene->GetAuthor());
    EXPECT_EQ("2", scene->GetFormatVersion().ToString());
    EXPECT_EQ("1.6", scene->GetMinOgreVersion().ToString());
    EXPECT_FLOAT_EQ(100, scene->GetUnitsPerMeter());
    EXPECT_EQ("centimeters", scene->GetUnitType());
    EXPECT_EQ(Types::UP_AXIS_Y, scene->GetUpAxis());
    EXPECT_EQ(Ogre::Vector3::UNIT_Y, scene->GetUpVector());
    EXPECT_EQ("Studio", scene->GetSceneExtraData().id);
    EXPECT_EQ("studio-ref", scene->GetSceneExtraData().userDataReference);
    EXPECT_EQ("Studio set", scene->GetSceneExtraData().userData);
    // Loaded as text: resource locations are ignored.
    EXPECT_TRUE(scene->GetResourceLocations().empty());

    // Flag aliases in document order.
    ASSERT_EQ(3u, scene->GetQueryFlagAliases().size());
    EXPECT_EQ("Audience", scene->GetQueryFlagAliases()[2].name);
    EXPECT_EQ(5, scene->GetQueryFlagAliases()[2].bit);
    ASSERT_EQ(2u, scene->GetVisibilityFlagAliases().size());
    EXPECT_EQ(3, scene->GetVisibilityFlagAliases()[1].bit);

    // An entity with every entity attribute.
    Ogre::Entity* stage = sceneManager->getEntity("stage_box");
    // The second argument says whether the name already carries the scene's prefix. This scene has
    // none, so the plain name is passed with false.
    EXPECT_EQ(scene->GetSceneNode("stage", false), stage->getParentSceneNode());
    EXPECT_EQ("studio_box.mesh", stage->getMesh()->getName());
    EXPECT_FALSE(stage->getCastShadows());
    EXPECT_EQ(51, stage->getRenderQueueGroup());
    EXPECT_EQ(1u, stage->getQueryFlags());
    EXPECT_EQ(1u, stage->getVisibilityFlags());
    EXPECT_FLOAT_EQ(300, stage->getRenderingDistance());
    EXPECT_EQ("Studio/Wall", stage->getSubEntity(0)->getMaterialName()); // the mesh's own
    EXPECT_EQ("Studio/Screen", stage->getSubEntity(1)->getMaterialName());
    EXPECT_EQ(Ogre::Vector4(1, 2, 3, 4), stage->getSubEntity(1)->getCustomParameter(3));

    // Unnamed entities take their node's name; an empty subentity material keeps the mesh's.
    Ogre::Entity* deskLeft = sceneManager->getEntity("desk_left");
    EXPECT_EQ("Studio/Wall", deskLeft->getSubEntity(0)->getMaterialName());
    EXPECT_EQ("Studio/Screen", deskLeft->getSubEntity(1)->getMaterialName());
    Ogre::SceneNode* deskNode = deskLeft->getParentSceneNode();
    EXPECT_EQ(Ogre::Vector3(-4, 0, 2), deskNode->getPosition());
    EXPECT_EQ(Ogre::Vector3(1, 0.8f, 1), deskNode->getScale());
    // The orientation is a computed quaternion, so it is compared within a small angle and not bit
    // by bit.
    EXPECT_TRUE(deskNode->getOrientation().equals(Ogre::Quaternion(Ogre::Radian(0.5f), Ogre::Vector3::UNIT_Y),
                                                  Ogre::Radian(1e-5f)));
    // Here the initial state equals the loaded pose, unlike the animated camera_rig further down,
    // whose initial position is zero.
    EXPECT_EQ(Ogre::Vector3(-4, 0, 2), deskNode->getInitialPosition());
    Ogre::Entity* deskRight = sceneManager->getEntity("desk_right");
    EXPECT_EQ("Studio/Wall", deskRight->getSubEntity(1)->getMaterialName()); // materialFile covers all

    // A spotlight with range and attenuation, turned towards the moderator.
    Ogre::Light* spot = sceneManager->getLight("ModeratorSpot");
    EXPECT_EQ(Ogre::Light::LT_SPOTLIGHT, spot->getType());
    EXPECT_FLOAT_EQ(0.3f, spot->getSpotlightInnerAngle().valueRadians());
    EXPECT_FLOAT_EQ(0.6f, spot->getSpotlightOuterAngle().valueRadians());
    EXPECT_FLOAT_EQ(2, spot->getSpotlightFalloff());
    EXPECT_FLOAT_EQ(50, spot->getAttenuationRange());
    EXPECT_FLOAT_EQ(0.05f, spot->getAttenuationLinear());
    EXPECT_TRUE(spot->getCastShadows());
    Ogre::SceneNode* spotNode = scene->GetSceneNode("moderator_spot", false);
    // The direction is taken from derived, that is world, positions because the two nodes need not
    // share a parent.
    const Ogre::Vector3 towardsModerator =
        (scene->GetSceneNode("moderator", false)->_getDerivedPosition() - spotNode->_getDerivedPosition())
            .normalisedCopy();
    // A light in Ogre shines along its node's local -Z axis, so turning -Z by the node's world
    // orientation gives the direction of the beam.
    EXPECT_TRUE((spotNode->_getDerivedOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z)
                    .positionEquals(towardsModerator, 1e-4f));

    // Scene-level light and camera belong to no node; the camera looks at the stage.
    Ogre::Light* sun = sceneManager->getLight("SunLight");
    // Not attached means that no node's transform applies, so the light's own settings place it.
    EXPECT_FALSE(sun->isAttached());
    EXPECT_FLOAT_EQ(0.8f, sun->getPowerScale());
    EXPECT_EQ(Ogre::Light::LT_DIRECTIONAL, sun->getType());
    Ogre::Camera* overview = sceneManager->getCamera("OverviewCamera");
    EXPECT_FALSE(overview->isAttached());
    EXPECT_FLOAT_EQ(0.5f, overview->getNearClipDistance());
    EXPECT_FLOAT_EQ(500, overview->getFarClipDistance());
    // The vector (0, -8, -20) has length √464, about 21.54, so the expected direction is roughly
    // (0, -0.371, -0.928). The tolerance allows for the rounding in the orientation.
    EXPECT_TRUE(overview->getDirection().positionEquals(Ogre::Vector3(0, -8, -20).normalisedCopy(), 1e-4f));

    // Bone attachments: an entity and a light on bones, and an empty tag point.
    Ogre::Entity* moderator = sceneManager->getEntity("moderator_body");
    Ogre::Entity* microphone = sceneManager->getEntity("microphone");
    // Must hold before the cast below, since the parent node is a TagPoint just when the object is
    // attached to a bone.
    ASSERT_TRUE(microphone->isParentTagPoint());
    Ogre::TagPoint* grip = static_cast<Ogre::TagPoint*>(microphone->getParentNode());
    // The bone is looked up in the entity's own skeleton instance, which is separate from the
    // skeleton resource shared through the mesh.
    EXPECT_EQ(moderator->getSkeleton()->getBone("hand_l"), grip->getParent());
    EXPECT_EQ(Ogre::Vector3(0, 0.1f, 0), grip->getPosition());
    EXPECT_EQ(Ogre::Vector3(0.1f, 0.3f, 0.1f), grip->getScale());
    Ogre::Light* headLight = sceneManager->getLight("HeadLight");
    ASSERT_TRUE(headLight->isParentTagPoint());
    EXPECT_FLOAT_EQ(3, headLight->getAttenuationRange());
    EXPECT_EQ(2u, moderator->getSkeleton()->getBone("head")->numChildren()); // the light's and the hat's

    // A camera tracking a node with an offset.
    Ogre::Camera* stageCamera = sceneManager->getCamera("StageCamera");
    EXPECT_EQ(scene->GetSceneNode("camera_arm", false), stageCamera->getParentSceneNode());
    EXPECT_EQ(scene->GetSceneNode("moderator", false), stageCamera->getAutoTrackTarget());
    // The offset is added to the tracked node's position, so the camera aims 1.5 units above the
    // moderator node's origin.
    EXPECT_EQ(Ogre::Vector3(0, 1.5f, 0), stageCamera->getAutoTrackOffset());
    EXPECT_FLOAT_EQ(0.8f, stageCamera->getFOVy().valueRadians());
    EXPECT_FLOAT_EQ(0.1f, stageCamera->getNearClipDistance());
    EXPECT_FLOAT_EQ(10000, stageCamera->getFarClipDistance());

    // A tree-hidden node hides its descendants' objects whatever they said.
    EXPECT_FALSE(sceneManager->getEntity("screen_box")->getVisible());
    EXPECT_EQ(scene->GetSceneNode("stage", false),
              scene->GetSceneNode("screen_rig", false)->getAutoTrackTarget());

    // The node animation: rounded keys, unit scale, identity initial state.
    ASSERT_TRUE(sceneManager->hasAnimation("camera_sweep"));
    Ogre::Animation* sweep = sceneManager->getAnimation("camera_sweep");
    EXPECT_FLOAT_EQ(4, sweep->getLength());
    EXPECT_EQ(Ogre::Animation::IM_LINEAR, sweep->getInterpolationMode());
    EXPECT_EQ(Ogre::Animation::RIM_SPHERICAL, sweep->getRotationInterpolationMode());
    // Tracks are found by handle, and the loader's handles start at 1. The assertion stops the
    // test before a missing track is fetched.
    ASSERT_TRUE(sweep->hasNodeTrack(1));
    Ogre::NodeAnimationTrack* track = sweep->getNodeTrack(1);
    EXPECT_EQ(scene->GetSceneNode("camera_rig", false), track->getAssociatedNode());
    // The count is asserted because the next line takes the key with index 1, the second of three.
    ASSERT_EQ(3u, track->getNumKeyFrames());
    Ogre::TransformKeyFrame* middle = track->getNodeKeyFrame(1);
    // Just the first component needs Half; 3 and 8 have to come through rounding unchanged for
    // this exact comparison to hold.
    EXPECT_EQ(Ogre::Vector3(Half(6.1f), 3, 8), middle->getTranslate());
    EXPECT_EQ(Ogre::Vector3::UNIT_SCALE, middle->getScale());
    Ogre::Matrix3 yaw;
    yaw.FromEulerAnglesYXZ(Ogre::Radian(0), Ogre::Radian(0.7f), Ogre::Radian(0));
    const Ogre::Quaternion expected(yaw);
    // The angles are turned into a quaternion first and its components are rounded afterwards, so
    // the expected side has to round in that order as well.
    EXPECT_EQ(Half(expected.y), middle->getRotation().y);
    EXPECT_EQ(Half(expected.w), middle->getRotation().w);
    Ogre::AnimationState* sweepState = scene->GetAnimationState("camera_sweep");
    ASSERT_NE(nullptr, sweepState);
    EXPECT_TRUE(sweepState->getEnabled());
    EXPECT_TRUE(sweepState->getLoop());
    // Ogre resets an animated node to its initial state and applies the keys on top. With zero
    // here, the key (6.1, 3, 8) is the position itself; a non-zero initial position would be added
    // to it.
    EXPECT_EQ(Ogre::Vector3::ZERO, scene->GetSceneNode("camera_rig", false)->getInitialPosition());

    // External items, kept in document order.
    const OgreMaxScene::ExternalItemList& items = scene->GetExternalItems();
    // The size is asserted first because front() and back() below need a filled list.
    ASSERT_EQ(2u, items.size());
    const Types::ExternalItem& cannon = items.front();
    EXPECT_EQ("confetti_cannon", cannon.name);
    EXPECT_EQ("Effect", cannon.type);
    EXPECT_EQ("confetti.particle", cannon.file);
    EXPECT_EQ(Ogre::Vector3(0, 10, 0), cannon.position);
    EXPECT_EQ(Ogre::Vector3(2, 2, 2), cannon.scale);
    EXPECT_EQ(Types::BoundingVolume::SPHERE, cannon.boundingVolume.type);
    EXPECT_FLOAT_EQ(2, cannon.boundingVolume.sphereRadius);
    EXPECT_EQ("cannon-ref", cannon.userDataReference);
    EXPECT_EQ("two shots", cannon.userData);
    ASSERT_EQ(1u, cannon.noteTracks.size());
    // Both note checks guard the index used on the next line, where note 1 is the second one.
    ASSERT_EQ(2u, cannon.noteTracks[0].notes.size());
    EXPECT_EQ("fire again", cannon.noteTracks[0].notes[1].text);
    EXPECT_EQ(Ogre::Vector3(1, 2, 0.5f), items.back().boundingVolume.boxSize);

    // Counts the movable objects of this load, those on bones included, so it changes with any
    // object added to the studio file.
    EXPECT_EQ(11u, scene->GetLoadedObjects().size());
    EXPECT_FLOAT_EQ(1.0f, scene->GetLoadProgress());
}

// Nine scenes share one scene manager here: the studio and eight copies of the tribune. The copies
// use the same document, so their names are kept apart by prefix alone.
TEST_F(StudioSceneTest, SpectatorTribuneLoadsEightTimesSideBySide)
{
    LoadText(ReadStudioFile("scene_loader_studio.scene"));
    const std::string tribuneText = std::string(OgreMaxTest::TRIBUNE_FIXTURE);
    std::vector<std::unique_ptr<OgreMaxScene>> tribunes;
    for (int i = 0; i < 8; ++i)
    {
        // Both buffers leave room to spare: "morlock7" takes 9 characters with its terminator and
        // "spectator_08" takes 13.
        char prefix[16], anchor[16];
        std::snprintf(prefix, sizeof prefix, "morlock%i", i);
        // Prefixes count from 0 and anchors from 1, so tribune 0 hangs under spectator_01 and
        // tribune 7 under spectator_08.
        std::snprintf(anchor, sizeof anchor, "spectator_%02i", i + 1);
        tribunes.emplace_back(new OgreMaxScene());
        // Must come before Load, because names get the prefix while the nodes and objects are
        // being created.
        tribunes.back()->SetNamePrefix(prefix);
        tribunes.back()->Load(tribuneText, nullptr, OgreMax::LOAD_XML_TEXT, sceneManager,
                              sceneManager->getSceneNode(anchor), nullptr, OgreMaxTest::STUDIO_GROUP);
    }

    for (int i = 0; i < 8; ++i)
    {
        const std::string prefix = "morlock" + std::to_string(i);
        OgreMaxScene& tribune = *tribunes[i];
        Ogre::SceneNode* anchor = scene->GetSceneNode("spectator_0" + std::to_string(i + 1), false);
        EXPECT_EQ(anchor, tribune.GetRootNode()->getParentSceneNode());
        Ogre::SceneNode* seat = tribune.GetSceneNode("seat_2", false);
        EXPECT_EQ(prefix + "seat_2", seat->getName());
        // The same node is found by its bare name with false and by its full name with true.
        EXPECT_EQ(seat, tribune.GetSceneNode(prefix + "seat_2", true));
        // Adding the seat's offset to the anchor's local position gives the world position just as
        // long as the anchor is not turned or scaled and its parents add no transform of their
        // own.
        EXPECT_TRUE(
            seat->_getDerivedPosition().positionEquals(anchor->getPosition() + Ogre::Vector3(1, 0, 0)));
        EXPECT_EQ(seat, sceneManager->getEntity(prefix + "figure_2")->getParentSceneNode());
        // The two animated seats share one animation with two tracks and one state.
        Ogre::Animation* bounce = sceneManager->getAnimation(prefix + "bounce");
        EXPECT_EQ(2u, bounce->getNumNodeTracks());
        // Handles count from 1, so 2 is the second track, the one added for seat_1.
        EXPECT_EQ(tribune.GetSceneNode("seat_1", false), bounce->getNodeTrack(2)->getAssociatedNode());
        EXPECT_EQ(Ogre::Animation::IM_LINEAR, bounce->getInterpolationMode());
        // Two tracks still mean one state, because a state belongs to an animation and not to a
        // node.
        ASSERT_EQ(1u, tribune.GetAnimationStates().size());
        EXPECT_EQ(3u, tribune.GetLoadedObjects().size());
    }

    // Each scene advances its own states.
    tribunes[3]->Update(0.5f);
    // Tribune 3 was the one updated, so its time moves to 0.5 while tribune 4, loaded from the
    // same document, stays at 0.
    EXPECT_FLOAT_EQ(0.5f, tribunes[3]->GetAnimationState("morlock3bounce")->getTimePosition());
    EXPECT_FLOAT_EQ(0.0f, tribunes[4]->GetAnimationState("morlock4bounce")->getTimePosition());
    tribunes[3]->GetAnimationState("morlock3bounce")->setEnabled(false);
    tribunes[3]->Update(0.25f);
    // A disabled state is not advanced: the time stays at 0.5 and does not become 0.75.
    EXPECT_FLOAT_EQ(0.5f, tribunes[3]->GetAnimationState("morlock3bounce")->getTimePosition());

    // Destroying one tribune leaves the others and the studio whole.
    tribunes[5]->Destroy();
    EXPECT_FALSE(sceneManager->hasSceneNode("morlock5tribune"));
    EXPECT_FALSE(sceneManager->hasEntity("morlock5figure_0"));
    EXPECT_FALSE(sceneManager->hasAnimation("morlock5bounce"));
    EXPECT_TRUE(sceneManager->hasSceneNode("morlock6tribune"));
    // Tribune 5 hung under spectator_06, which belongs to the studio scene, so the anchor has to
    // outlive the tribune.
    EXPECT_TRUE(sceneManager->hasSceneNode("spectator_06"));
}

// Compares three moments: before any load, after a load and after Destroy. The equal counts in
// each round show that neither a reload nor a repeated Destroy builds anything up.
TEST_F(StudioSceneTest, LoadDestroyLoadLeavesNothingBehind)
{
    const SceneCensus empty(sceneManager);
    const std::string studio = ReadStudioFile("scene_loader_studio.scene");
    LoadText(studio);
    const SceneCensus loaded(sceneManager);
    scene->Destroy();
    EXPECT_EQ(empty, SceneCensus(sceneManager));
    // Destroy also makes the scene forget its scene manager and root, so a caller who needs either
    // has to fetch it beforehand.
    EXPECT_EQ(nullptr, scene->GetSceneManager());
    EXPECT_EQ(nullptr, scene->GetRootNode());
    EXPECT_TRUE(scene->GetExternalItems().empty());
    for (int round = 0; round < 2; ++round)
    {
        LoadText(studio);
        EXPECT_EQ(loaded, SceneCensus(sceneManager));
        // A second load without Destroy replaces the first.
        LoadText(studio);
        // Had the first load stayed in place, the second would have met its own names or the
        // counts would have grown.
        EXPECT_EQ(loaded, SceneCensus(sceneManager));
        scene->Destroy();
    }
    scene->Destroy(); // on an empty scene: harmless
    EXPECT_EQ(empty, SceneCensus(sceneManager));
}

// Documents that fail, each with its exception type and exact description. After each failure the
// scene manager is cleaned by Destroy and the same scene object loads a good document.
struct FailureCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* xml;
    // One of the strings returned by TypeOf.
    const char* type;
    // Null means that just the exception type is checked.
    const char* description;
};

// Two cases show that object names are shared across kinds. In DuplicateObject an entity and a
// light clash over "box", and in TwoUnnamedObjectsOnOneNode a light and a camera both take the
// node's name "n".
const FailureCase FAILURES[] = {
    {"MalformedXml", "<scene><nodes></scene>", "InvalidParameters",
     "There was an error parsing the scene XML content: Error reading end tag."},
    {"EmptyText", "", "InvalidParameters",
     "There was an error parsing the scene XML content: Error document empty."},
    {"BadUpAxis", R"(<scene upAxis="x" />)", "InvalidParameters", "Invalid up axis specified: x"},
    {"DuplicateObject",
     R"(<scene><nodes><node name="a"><entity name="box" meshFile="studio_box.mesh" /></node>
        <node name="b"><light name="box" /></node></nodes></scene>)",
     "ItemIdentity", "Duplicate object name: box"},
    {"TwoUnnamedObjectsOnOneNode",
     R"(<scene><nodes><node name="n"><light /><camera /></node></nodes></scene>)", "ItemIdentity",
     "Duplicate object name: n"},
    {"DuplicateNode", R"(<scene><nodes><node name="a" /><node name="a" /></nodes></scene>)", "ItemIdentity",
     nullptr},
    {"MissingLookTarget",
     R"(<scene><nodes><node name="a"><lookTarget nodeName="nowhere" /><entity meshFile="studio_box.mesh" /></node>
        <node name="b"><light /></node></nodes></scene>)",
     "ItemIdentity", nullptr},
    {"MissingTrackTarget", R"(<scene><camera name="c"><trackTarget nodeName="gone" /></camera></scene>)",
     "ItemIdentity", nullptr},
    {"BadLightType", R"(<scene><nodes><node name="a"><light type="area" /></node></nodes></scene>)",
     "InvalidParameters", "Invalid light type specified: area"},
    {"BadTransformSpace",
     R"(<scene><nodes><node name="a" /></nodes><camera name="c"><lookTarget nodeName="a" relativeTo="screen" /></camera></scene>)",
     "InvalidParameters", "Invalid transform space specified: screen"},
    {"BadRenderQueue",
     R"(<scene><nodes><node name="a"><entity meshFile="studio_box.mesh" renderQueue="front" /></node></nodes></scene>)",
     "InvalidParameters", "Invalid render queue specified: front"},
    {"MissingMesh",
     R"(<scene><nodes><node name="a"><entity meshFile="missing.mesh" /></node></nodes></scene>)",
     "FileNotFound", nullptr},
    {"InstancedGeometry",
     R"(<scene><instancedGeometries><instancedGeometry name="g" /></instancedGeometries></scene>)",
     "InvalidParameters",
     "Instanced geometry is not supported by the current render system and/or video card"},
    {"EmptyTagPointWithoutSkeleton",
     R"(<scene><nodes><node name="a"><entity meshFile="studio_box.mesh"><boneAttachments>
        <boneAttachment bone="head" /></boneAttachments></entity></node></nodes></scene>)",
     "InvalidParameters", "Entity has no skeleton for an empty bone attachment: a"},
    {"BadInterpolation",
     R"(<scene><nodes><node name="a"><animations><animation name="x" interpolationMode="cubic" /></animations></node></nodes></scene>)",
     "InvalidParameters", "Invalid animation interpolation mode specified: cubic"},
};

// Each cast gives null when the type does not match, so the first match names the exception. An
// unlisted type gives "other", which no table entry expects, so such a case fails and prints the
// full description.
std::string TypeOf(const Ogre::Exception& e)
{
    if (dynamic_cast<const Ogre::InvalidParametersException*>(&e))
        return "InvalidParameters";
    if (dynamic_cast<const Ogre::UnimplementedException*>(&e))
        return "Unimplemented";
    if (dynamic_cast<const Ogre::ItemIdentityException*>(&e))
        return "ItemIdentity";
    if (dynamic_cast<const Ogre::FileNotFoundException*>(&e))
        return "FileNotFound";
    if (dynamic_cast<const Ogre::InvalidStateException*>(&e))
        return "InvalidState";
    return "other";
}

class SceneFailure : public OgreMaxTest::SceneTest, public ::testing::WithParamInterface<FailureCase>
{
};

// Follows one document through failure, clean-up and recovery. The census is taken before the
// load, so whatever the failed load had already created must be gone after Destroy.
TEST_P(SceneFailure, FailsThroughTheEngineExceptionAndCleansUp)
{
    const FailureCase& c = GetParam();
    const SceneCensus before(sceneManager);
    RecordingCallback callback;
    try
    {
        LoadText(c.xml, 0, &callback);
        // FAIL leaves the test function at once, so the checks below run just after an exception.
        FAIL() << "no exception";
    }
    catch (const Ogre::Exception& e)
    {
        EXPECT_EQ(c.type, TypeOf(e)) << e.getFullDescription();
        if (c.description != nullptr)
        {
            EXPECT_EQ(OgreMaxTest::Described(c.description), e.getDescription());
        }
    }
    // The observer hears of the failure when the document itself was readable.
    if (callback.Find("StartedLoad") >= 0)
    {
        EXPECT_EQ("FinishedLoad false", callback.calls.back());
    }
    // Nothing was attached to the rendered graph.
    if (scene->GetRootNode() != nullptr)
    {
        // The root exists but hangs nowhere, because it is attached only when a load succeeds; a
        // half-built scene is therefore not drawn.
        EXPECT_EQ(nullptr, scene->GetRootNode()->getParentSceneNode());
    }

    scene->Destroy();
    EXPECT_EQ(before, SceneCensus(sceneManager));
    // A failure must not spoil the scene object, so the same one loads a good document without
    // being made anew.
    LoadText(std::string(OgreMaxTest::TRIBUNE_FIXTURE));
    EXPECT_TRUE(sceneManager->hasSceneNode("tribune"));
}

// The case's own name replaces the running number, so a failing document can be seen from the
// test's name.
INSTANTIATE_TEST_SUITE_P(Documents, SceneFailure, ::testing::ValuesIn(FAILURES),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// The required engine version is held against the engine the program is built with: files
// exported for a later engine than the console's load when this one is new enough.
TEST_F(StudioSceneTest, TheRequiredEngineVersionIsThatOfTheEngineBuiltWith)
{
    // Built from the engine's version macros, so the test keeps its meaning when the engine is
    // changed.
    const OgreMax::Version installed(OGRE_VERSION_MAJOR, OGRE_VERSION_MINOR, OGRE_VERSION_PATCH);
    // The last entry is the installed version itself, which shows that an equal version is enough.
    for (const std::string& required : {std::string("1.7.1"), std::string("1.8"), installed.ToString()})
    {
        LoadText("<scene minOgreVersion=\"" + required + R"("><nodes><node name="n" /></nodes></scene>)");
        EXPECT_TRUE(sceneManager->hasSceneNode("n")) << required;
        scene->Destroy();
    }

    // Each entry is newer by one step in a single place: patch, minor or major. The last two have
    // patch 0, so a higher minor or major has to win over the lower numbers after it.
    for (const OgreMax::Version& newer :
         {OgreMax::Version(OGRE_VERSION_MAJOR, OGRE_VERSION_MINOR, OGRE_VERSION_PATCH + 1),
          OgreMax::Version(OGRE_VERSION_MAJOR, OGRE_VERSION_MINOR + 1, 0), OgreMax::Version(OGRE_VERSION_MAJOR + 1, 0, 0)})
    {
        // The expected text is compared exactly, including the space after the second opening
        // bracket.
        EXPECT_OGRE_THROW(LoadText("<scene minOgreVersion=\"" + newer.ToString() + R"("><nodes><node name="n" /></nodes></scene>)"),
                          Ogre::UnimplementedException,
                          "The scene file's required Ogre version (" + newer.ToString() +
                              ") is not supported by the Ogre version this viewer uses ( " + installed.ToString() +
                              ")");
        // The version is refused before any node of the document is made.
        EXPECT_FALSE(sceneManager->hasSceneNode("n"));
        scene->Destroy();
    }
    // A patch of zero is left out of the text: 3, 4 and 0 give "3.4", while 3, 4 and 5 give
    // "3.4.5".
    EXPECT_EQ(std::to_string(OGRE_VERSION_MAJOR) + "." + std::to_string(OGRE_VERSION_MINOR) +
                  (OGRE_VERSION_PATCH ? "." + std::to_string(OGRE_VERSION_PATCH) : std::string()),
              installed.ToString());
}

TEST_F(StudioSceneTest, AFailedLoadIsCleanedBeforeARetry)
{
    const SceneCensus before(sceneManager);
    // The good node comes first, so its light exists by the time the second node fails on its
    // missing look target. That leaves something for the clean-up to remove.
    const char* failing = R"(<scene><nodes><node name="keep"><light name="l" /></node>
        <node name="bad"><lookTarget nodeName="absent" /></node></nodes></scene>)";
    EXPECT_THROW(LoadText(failing), Ogre::ItemIdentityException);
    EXPECT_TRUE(sceneManager->hasLight("l")); // kept, unattached, until Destroy or the next load
    EXPECT_EQ(nullptr, scene->GetRootNode()->getParentSceneNode());
    EXPECT_THROW(LoadText(failing), Ogre::ItemIdentityException); // not "already exists"
    // An empty document loads after the failures, and the census after Destroy shows that the
    // light of the failed attempts is gone.
    LoadText(R"(<scene />)");
    scene->Destroy();
    EXPECT_EQ(before, SceneCensus(sceneManager));
}

// Runs the studio file with an observer and checks positions in the recorded list. The order
// between calls matters here more than their number.
TEST_F(StudioSceneTest, ObserverSeesTheLoadInOrder)
{
    RecordingCallback callback;
    // Set before loading so that the observer can write it into each entity's parameters; the
    // check on stage_box further down reads the result.
    callback.entityMaterial = "Studio/Floor";
    LoadText(ReadStudioFile("scene_loader_studio.scene"), 0, &callback);
    const auto& calls = callback.calls;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("StartedLoad", calls.front());
    EXPECT_EQ("FinishedLoad true", calls.back());
    EXPECT_EQ(-1, callback.Find("CreatedSceneManager")); // the scene manager was given
    // The document is loaded as text, so both calls still come but the number of locations is 0.
    EXPECT_LT(callback.Find("LoadingResourceLocations"), callback.Find("AddedResourceLocations 0"));
    // Nodes nest; bone-attached objects come before their entity.
    EXPECT_LT(callback.Find("StartedCreatingNode camera_rig"),
              callback.Find("StartedCreatingNode camera_arm"));
    EXPECT_LT(callback.Find("FinishedCreatingNode camera_arm"),
              callback.Find("FinishedCreatingNode camera_rig"));
    EXPECT_LT(callback.Find("CreatedEntity microphone"), callback.Find("CreatedEntity moderator_body"));
    EXPECT_LT(callback.Find("CreatedLight HeadLight"), callback.Find("CreatedEntity moderator_body"));
    EXPECT_LT(callback.Find("LoadingNodeAnimation camera_sweep"),
              callback.Find("CreatedNodeAnimation camera_sweep"));
    // Finding this one line checks the node's name and both flags, since they are all part of the
    // text.
    EXPECT_GE(callback.Find("CreatedNodeAnimationTrack camera_rig enabled looping"), 0);
    EXPECT_GE(callback.Find("CreatedNodeAnimationState camera_rig camera_sweep"), 0);
    EXPECT_GE(callback.Find("CreatedExternal exit_marker"), 0);
    // Records changed by the observer are what the entity is built from.
    EXPECT_EQ("Studio/Floor", sceneManager->getEntity("stage_box")->getSubEntity(0)->getMaterialName());
    // Extra data: objects always, nodes only with user data.
    EXPECT_GE(callback.Find("HandleObjectExtraData stage-id"), 0);
    EXPECT_GE(callback.Find("HandleObjectExtraData stage-box"), 0);
    size_t nodeRecords = 0;
    for (const Types::ObjectExtraDataPtr& data : callback.extraDatas)
    {
        // A record with a node describes that node; the object records leave it null.
        if (data->node != nullptr)
            ++nodeRecords;
        if (data->id == "stage-box")
        {
            EXPECT_FALSE(data->receiveShadows);
            // Asserted because the next line follows the pointer.
            ASSERT_TRUE(data->noteTracks);
            EXPECT_EQ("dim", (*data->noteTracks)[0].notes[0].text);
        }
    }
    // The one node record is the stage's, the only node whose user data is reported.
    EXPECT_EQ(1u, nodeRecords);
    // One report per node and item (18 nodes, 2 items); a part counts as done until its range is
    // known, so the figure may drop when the externals are reached; it ends complete.
    ASSERT_EQ(20u, callback.progressValues.size());
    for (float progress : callback.progressValues)
    {
        EXPECT_GE(progress, 0.0f);
        EXPECT_LE(progress, 1.0f);
    }
    // Index 18 is the nineteenth report: the nodes are complete and one of two items is done,
    // which as two equal parts gives (1 + 0.5) / 2 = 0.75.
    EXPECT_FLOAT_EQ(0.75f, callback.progressValues[18]);
    EXPECT_FLOAT_EQ(1.0f, callback.progressValues.back());
}

// Two nodes end up naming the same animation. The first element creates it and the second just
// joins it with another track.
TEST_F(StudioSceneTest, MeshCreatedOnlyOnFirstUseAndSharedAnimations)
{
    RecordingCallback callback;
    // The first animation has no name in the document, so the observer supplies the one that the
    // second element refers to.
    callback.animationRename = "renamed";
    // The second element has a different length and an interpolation mode that would be refused
    // for a new animation. The load succeeding shows that these attributes are not read when the
    // animation already exists.
    LoadText(R"(<scene><nodes>
        <node name="a"><entity meshFile="studio_box.mesh" /><animations>
            <animation length="2" enable="false" loop="false"><keyframe time="1"><translation x="1" /></keyframe></animation>
        </animations></node>
        <node name="b"><animations><animation name="renamed" length="9" interpolationMode="nonsense" enable="true" /></animations></node>
    </nodes></scene>)",
             0, &callback);
    // The observer renamed the first animation; the second element names it and adds a track.
    Ogre::Animation* animation = sceneManager->getAnimation("renamed");
    // 2 comes from the first element; the second one's 9 has no effect.
    EXPECT_FLOAT_EQ(2, animation->getLength());
    EXPECT_EQ(2u, animation->getNumNodeTracks());
    EXPECT_EQ(1, std::count(callback.calls.begin(), callback.calls.end(), "CreatedNodeAnimation renamed"));
    Ogre::AnimationState* state = scene->GetAnimationState("renamed");
    ASSERT_NE(nullptr, state);
    // The state also follows the first element, although the second says enable="true".
    EXPECT_FALSE(state->getEnabled());
    EXPECT_FALSE(state->getLoop());
    scene->Update(1.0f);
    // The state is disabled, so one second of Update leaves its time at 0.
    EXPECT_FLOAT_EQ(0.0f, state->getTimePosition());
    // The mesh was already known from earlier tests or this one; it is reported at most once.
    EXPECT_LE(std::count(callback.calls.begin(), callback.calls.end(), "CreatedMesh studio_box.mesh"), 1);
}

// One document gathers small rules about names, poses and visibility, and each group of checks
// below reads one of its nodes.
TEST_F(StudioSceneTest, NodesNamesTransformsAndVisibility)
{
    // The flag limits the prefix to nodes, which is why lights and animations are looked up below
    // by their bare names.
    scene->SetNamePrefix("p_", OgreMaxScene::NODE_NAME_PREFIX);
    LoadText(R"(<scene><nodes>
        <position x="1" y="2" z="3" />
        <node><light name="unnamedNodeLight" /></node>
        <node name="animated">
            <animations><animation name="walk"><keyframe time="0" /></animation></animations>
            <position x="5" y="0" z="0" />
        </node>
        <node name="hidden" visibility="hidden"><light name="shown" visible="true" /><node name="kid"><light name="kidLight" /></node></node>
        <modelInstance name="model" modelName="lamp.model"><light name="modelLight" /></modelInstance>
        <node name="defaults"><light name="plain" visible="" queryFlags="0" /></node>
    </nodes></scene>)");
    // A node without a name gets the prefix alone.
    EXPECT_EQ("p_", sceneManager->getLight("unnamedNodeLight")->getParentSceneNode()->getName());
    // A position placed directly under the nodes element moves the scene's own root, and with it
    // everything the scene contains.
    EXPECT_EQ(Ogre::Vector3(1, 2, 3), scene->GetRootNode()->getPosition());
    // Key frames act relative to the parent: the initial state is the identity, the pose stays.
    Ogre::SceneNode* animated = scene->GetSceneNode("animated", false);
    EXPECT_EQ("p_animated", animated->getName());
    EXPECT_EQ(Ogre::Vector3(5, 0, 0), animated->getPosition());
    EXPECT_EQ(Ogre::Vector3::ZERO, animated->getInitialPosition());
    EXPECT_TRUE(sceneManager->hasAnimation("walk")); // the animation prefix was not set
    // NODE_HIDDEN overrides the node's own objects, not its children's.
    EXPECT_FALSE(sceneManager->getLight("shown")->getVisible());
    EXPECT_TRUE(sceneManager->getLight("kidLight")->getVisible());
    // A model instance node is built like a node, the model's root objects first, named after it.
    EXPECT_EQ("p_model", sceneManager->getLight("modelLight")->getParentSceneNode()->getName());
    // The model's light gets the instance node's full name in front of its own: "p_model" and
    // "bulb" give "p_modelbulb". That keeps the objects of two instances apart.
    EXPECT_EQ("p_model", sceneManager->getLight("p_modelbulb")->getParentSceneNode()->getName());
    // Zero flags leave the engine's defaults.
    Ogre::Light* plain = sceneManager->getLight("plain");
    EXPECT_EQ(Ogre::MovableObject::getDefaultQueryFlags(), plain->getQueryFlags());
    // An empty visible attribute counts as not given, so the light stays visible.
    EXPECT_TRUE(plain->getVisible());
}

TEST_F(StudioSceneTest, LightDetailsAndDefaultLighting)
{
    LoadText(R"(<scene><nodes><node name="n">
        <light name="point"><lightRange inner="0.1" outer="0.2" /><lightAttenuation range="20" /></light>
        <light name="spot"><lightRange inner="0.25" /><lightAttenuation constant="0.5" /></light>
    </node></nodes>
    <light name="late" type="spot"><lightAttenuation /></light>
    </scene>)",
             OgreMax::LOAD_DEFAULT_LIGHTING);
    Ogre::Light* point = sceneManager->getLight("point");
    // A fresh light supplies the engine's defaults, so the checks do not have to repeat their
    // numbers.
    const Ogre::Light reference;
    EXPECT_EQ(reference.getSpotlightInnerAngle(),
              point->getSpotlightInnerAngle()); // only spotlights read ranges
    // The attenuation element gives just a range, so that one value changes and the constant part
    // keeps its default. The light "spot" shows the reverse.
    EXPECT_FLOAT_EQ(20, point->getAttenuationRange());
    EXPECT_FLOAT_EQ(reference.getAttenuationConstant(), point->getAttenuationConstant());
    Ogre::Light* spot = sceneManager->getLight("spot");
    // The name "spot" plays no part in choosing the type.
    EXPECT_EQ(Ogre::Light::LT_POINT, spot->getType()); // "type" absent: point
    EXPECT_FLOAT_EQ(0.5f, spot->getAttenuationConstant());
    EXPECT_FLOAT_EQ(reference.getAttenuationRange(), spot->getAttenuationRange());
    // A light element made a light: no default light.
    EXPECT_FALSE(sceneManager->hasLight("__defaultDirectionalLight"));
}

TEST_F(StudioSceneTest, DefaultLightingWhenNoLightElementMadeOne)
{
    // The document does contain a light element, but the second option skips it. The default light
    // therefore depends on whether an element really made a light and not on its being present.
    LoadText(R"(<scene upAxis="Z"><light name="skipped" /><nodes><node name="n" /></nodes></scene>)",
             OgreMax::LOAD_DEFAULT_LIGHTING | OgreMax::LOAD_NO_SCENE_LIGHTS);
    EXPECT_FALSE(sceneManager->hasLight("skipped"));
    ASSERT_TRUE(sceneManager->hasLight("__defaultDirectionalLight"));
    // The axis is written as a capital "Z" here and is accepted.
    EXPECT_EQ(Ogre::Vector3::UNIT_Z, scene->GetUpVector());
}

// Loads one document under different options and compares what remains with a table. The first
// row, without options, gives the full counts that the other rows are read against.
TEST_F(StudioSceneTest, OptionsSkipTheirParts)
{
    struct OptionCase
    {
        int options;
        // Expected numbers after the load, in the order in which the rows below fill them.
        size_t lights, cameras, items, queryAliases, states;
        // Whether node "n", and with it animation "a", should exist.
        bool nodes;
    };
    // Holds three lights and three cameras, one each at scene level, on a node and on a bone, so a
    // count tells how far an option reaches.
    const char* xml = R"(<scene>
        <queryFlags><queryFlag name="a" /></queryFlags>
        <visibilityFlags><visibilityFlag name="v" bit="2" /></visibilityFlags>
        <light name="sceneLight" /><camera name="sceneCamera" />
        <nodes><node name="n"><light name="nodeLight" /><camera name="nodeCamera" />
            <entity name="figure" meshFile="morlock.mesh"><boneAttachments>
                <boneAttachment bone="head"><light name="boneLight" /><camera name="boneCamera" /></boneAttachment>
            </boneAttachments></entity>
            <animations><animation name="a"><keyframe /></animation></animations>
        </node></nodes>
        <externals><item name="one" /><item name="two" /></externals>
    </scene>)";
    // LOAD_NO_SCENE_LIGHTS and LOAD_NO_SCENE_CAMERAS leave one of three, so they do not reach
    // every place an object can stand. LOAD_NO_NODES leaves just the scene-level light and camera,
    // and no animation state because the animation goes with its node.
    const OptionCase cases[] = {
        {0, 3, 3, 2, 1, 1, true},
        {OgreMax::LOAD_NO_SCENE_LIGHTS, 1, 3, 2, 1, 1, true},
        {OgreMax::LOAD_NO_SCENE_CAMERAS, 3, 1, 2, 1, 1, true},
        {OgreMax::LOAD_NO_NODES, 1, 1, 2, 1, 0, false},
        {OgreMax::LOAD_NO_EXTERNALS, 3, 3, 0, 1, 1, true},
        {OgreMax::LOAD_DISCARD_EXTERNAL_ITEMS, 3, 3, 0, 1, 1, true},
        {OgreMax::LOAD_NO_QUERY_FLAG_ALIASES, 3, 3, 2, 0, 1, true},
        {OgreMax::LOAD_NO_ANIMATION_STATES, 3, 3, 2, 1, 0, true},
    };
    for (const OptionCase& c : cases)
    {
        RecordingCallback callback;
        LoadText(xml, c.options, &callback);
        size_t lights = 0, cameras = 0;
        for (const auto& entry : scene->GetLoadedObjects())
        {
            // Each comparison adds 1 when the type matches and 0 when it does not.
            lights += entry.second->getMovableType() == "Light";
            cameras += entry.second->getMovableType() == "Camera";
        }
        EXPECT_EQ(c.lights, lights) << c.options;
        EXPECT_EQ(c.cameras, cameras) << c.options;
        EXPECT_EQ(c.items, scene->GetExternalItems().size()) << c.options;
        EXPECT_EQ(c.queryAliases, scene->GetQueryFlagAliases().size()) << c.options;
        // None of the options in the table concerns visibility flags, so this count stays at 1
        // throughout.
        EXPECT_EQ(1u, scene->GetVisibilityFlagAliases().size()) << c.options;
        EXPECT_EQ(c.states, scene->GetAnimationStates().size()) << c.options;
        EXPECT_EQ(c.nodes, sceneManager->hasSceneNode("n")) << c.options;
        // The animation exists even under LOAD_NO_ANIMATION_STATES, which leaves out the state
        // alone.
        EXPECT_EQ(c.nodes, sceneManager->hasAnimation("a")) << c.options;
        // Discarded items are still reported.
        const bool reported = callback.Find("CreatedExternal two") >= 0;
        // Items go unreported just when the LOAD_NO_EXTERNALS bit is set. With
        // LOAD_DISCARD_EXTERNAL_ITEMS the list is empty, yet the observer has seen them.
        EXPECT_EQ((c.options & OgreMax::LOAD_NO_EXTERNALS) == 0, reported) << c.options;
        // Clears the names before the next row loads the same document.
        scene->Destroy();
        EXPECT_FALSE(sceneManager->hasAnimation("a")) << c.options;
    }
}

TEST_F(StudioSceneTest, EmptyDocumentAttachesAnEmptyRootUnderTheGivenNode)
{
    RecordingCallback callback;
    // This node is made by the test and not by the scene, so Destroy may detach the scene's root
    // from it but must not remove it.
    Ogre::SceneNode* parent = sceneManager->getRootSceneNode()->createChildSceneNode("parent");
    LoadText("<scene />", 0, &callback, parent);
    EXPECT_EQ(parent, scene->GetRootNode()->getParentSceneNode());
    EXPECT_EQ(0u, scene->GetRootNode()->numChildren());
    EXPECT_EQ("FinishedLoad true", callback.calls.back());
    // A document with nothing to load still ends at full progress.
    EXPECT_FLOAT_EQ(1.0f, scene->GetLoadProgress());
    scene->Destroy();
    EXPECT_EQ(0u, parent->numChildren());
}

TEST_F(StudioSceneTest, SkeletonsAreRoundedWhenTheEngineLoadsThem)
{
    LoadText(
        R"(<scene><nodes><node name="n"><entity name="fig" meshFile="morlock.mesh" /></node></nodes></scene>)");
    // Takes the skeleton resource from the mesh and not the entity's instance, so the rounded keys
    // are looked for in the data the instances are made from.
    Ogre::SkeletonPtr skeleton = sceneManager->getEntity("fig")->getMesh()->getSkeleton();
    ASSERT_TRUE(skeleton);
    Ogre::Animation* cheer = skeleton->getAnimation("cheer");
    Ogre::TransformKeyFrame* head = cheer->getNodeTrack(2)->getNodeKeyFrame(1);
    EXPECT_EQ(Ogre::Vector3::UNIT_SCALE, head->getScale());
    // Compared exactly, so the expected 0.1 has to pass through the same rounding as the stored
    // key.
    EXPECT_EQ(Ogre::Vector3(0, Half(0.1f), 0), head->getTranslate());
    EXPECT_EQ(Ogre::Vector3(0, 1000.5f, 0), cheer->getNodeTrack(3)->getNodeKeyFrame(1)->getTranslate());
}

class SceneFileTest : public OgreMaxTest::SceneTest
{
protected:
    void SetUp() override
    {
        OgreMaxTest::SceneTest::SetUp();
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        // The resource group manager outlives a single test, and Ogre throws when a group is
        // created twice, so the group is made once and then reused.
        if (!groups.resourceGroupExists("FromFile"))
            groups.createResourceGroup("FromFile");
    }
};

TEST_F(SceneFileTest, LoadsFromAPathAndRegistersItsLocations)
{
    RecordingCallback callback;
    const std::string folder = OgreMaxTest::Engine::Get().StudioFolder();
    // Options are 0, so the first argument is taken as a file path and the file's folder becomes a
    // resource location.
    scene->Load(folder + "/" + OgreMaxTest::TRIBUNE_FIXTURE_FILE, nullptr, 0, sceneManager, nullptr, &callback,
                "FromFile");
    EXPECT_TRUE(sceneManager->hasEntity("figure_0"));
    const OgreMaxScene::ResourceLocations& locations = scene->GetResourceLocations();
    ASSERT_EQ(1u, locations.size());
    // The stored name is the folder with a slash at its end.
    EXPECT_EQ(folder + "/", locations.begin()->name);
    EXPECT_EQ("FileSystem", locations.begin()->type);
    EXPECT_TRUE(locations.begin()->initialized);
    EXPECT_GE(callback.Find("AddedResourceLocations 1"), 0);
    // The mesh lies in the newly registered folder, so finding it shows that the location was
    // really added to the group.
    EXPECT_TRUE(Ogre::ResourceGroupManager::getSingleton().resourceExists("FromFile", "morlock.mesh"));

    // A base location set beforehand is used for a bare file name.
    scene->Destroy();
    // The load below passes a bare file name, so this folder is where the file has to be found.
    scene->SetBaseResourceLocation(folder);
    scene->Load(OgreMaxTest::TRIBUNE_FIXTURE_FILE, nullptr, OgreMax::LOAD_NO_RESOURCE_LOCATIONS, sceneManager,
                nullptr, nullptr, "FromFile");
    EXPECT_TRUE(scene->GetResourceLocations().empty());
    scene->Destroy();

    // A missing file must end in the loader's own message, which names the full path.
    EXPECT_OGRE_THROW(
        scene->Load(folder + "/absent.scene", nullptr, 0, sceneManager, nullptr, nullptr, "FromFile"),
        Ogre::InvalidStateException, "Unable to load OgreMax scene file: " + folder + "/absent.scene");

    // Through the resource group: the bare name, found in whichever group holds it.
    scene->Load(OgreMaxTest::TRIBUNE_FIXTURE_FILE, nullptr, OgreMax::LOAD_FROM_RESOURCE_GROUP, sceneManager, nullptr,
                nullptr, "General");
    // The file is found although the group passed to Load is "General", since the lookup is not
    // limited to that group.
    EXPECT_TRUE(sceneManager->hasSceneNode("seat_1"));
    EXPECT_TRUE(scene->GetResourceLocations().empty());
}

TEST_F(SceneFileTest, CreatesASceneManagerWhenNoneIsGiven)
{
    RecordingCallback callback;
    // A scene of its own is used with a null scene manager, which makes the loader create one from
    // the document's sceneManager attribute.
    OgreMaxScene own;
    own.Load(
        R"(<scene id="OwnManager" sceneManager="ExteriorClose"><nodes><node name="x" /></nodes></scene>)",
        nullptr, OgreMax::LOAD_XML_TEXT, nullptr, nullptr, &callback, OgreMaxTest::STUDIO_GROUP);
    // Fetched before Destroy, after which the scene no longer knows its scene manager.
    Ogre::SceneManager* created = own.GetSceneManager();
    ASSERT_NE(nullptr, created);
    EXPECT_EQ("OwnManager", created->getName());
    // Index 1 is directly after StartedLoad, so the observer knows the new scene manager before
    // anything is built in it.
    EXPECT_EQ(1, callback.Find("CreatedSceneManager"));
    EXPECT_TRUE(created->hasSceneNode("x"));
    own.Destroy();
    Ogre::Root::getSingleton().destroySceneManager(created); // never the scene's to destroy

    OgreMaxScene unknown;
    // No scene manager of this type is registered, so the load ends in an Ogre exception; just its
    // base type is checked.
    EXPECT_THROW(unknown.Load(R"(<scene sceneManager="NoSuchFactory" />)", nullptr, OgreMax::LOAD_XML_TEXT,
                              nullptr, nullptr, nullptr, OgreMaxTest::STUDIO_GROUP),
                 Ogre::Exception);
}
} // namespace
