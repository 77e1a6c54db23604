/*
 * Checks the plain building blocks that loading relies on: default values of the parameter
 * records, who owns and copies what in them, version numbers, progress reporting, and attaching
 * objects to nodes or bones. All but the last need no engine scene and work on values alone. The
 * attachment test uses real meshes, one with a skeleton and one without, because the owner has to
 * create tag points on bones.
 */
#include "OgreMaxTestSupport.h"
#include "OgreMaxUtilities.h"
#include "ProgressCalculator.h"
#include "Version.h"

#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>
#include <OgreTagPoint.h>

#include <climits>

namespace Types = OgreMax::Types;
using OgreMax::ProgressCalculator;
using OgreMax::Version;

namespace
{
// Pins the values a record holds before any loading touches it. An attribute left out of a scene
// keeps such a value, so changing a default changes how existing scenes look.
TEST(Records, NewRecordsHoldTheirDefaults)
{
    const Types::EntityParameters entity;
    EXPECT_EQ(Types::ENTITY, entity.objectType);
    // 50 is Ogre's main render queue, where ordinary objects are drawn.
    EXPECT_EQ(50, entity.renderQueue);
    EXPECT_EQ(0u, entity.queryFlags);
    EXPECT_EQ(Types::OBJECT_VISIBILITY_DEFAULT, entity.visibility);
    EXPECT_TRUE(entity.castShadows);
    EXPECT_EQ(Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, entity.vertexBufferUsage);
    EXPECT_EQ(Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, entity.indexBufferUsage);
    EXPECT_TRUE(entity.vertexBufferShadowed);
    EXPECT_TRUE(entity.indexBufferShadowed);
    EXPECT_FALSE(entity.extraData);

    // The spotlight cone defaults keep the inner angle within the outer one.
    const Types::LightParameters light;
    EXPECT_EQ(Types::LIGHT, light.objectType);
    EXPECT_LT(light.spotlightInnerAngle.valueDegrees(), light.spotlightOuterAngle.valueDegrees());
    EXPECT_FLOAT_EQ(40, light.spotlightOuterAngle.valueDegrees());
    EXPECT_FALSE(light.castShadows);
    EXPECT_EQ(Ogre::ColourValue::White, light.diffuseColor);
    EXPECT_EQ(Ogre::ColourValue::Black, light.specularColor);
    EXPECT_FLOAT_EQ(100000, light.attenuationRange);
    EXPECT_EQ(Ogre::Vector3::UNIT_Z, light.direction);

    const Types::CameraParameters camera;
    // Half pi radians is a field of view of 90 degrees.
    EXPECT_FLOAT_EQ(Ogre::Math::HALF_PI, camera.fov.valueRadians());
    EXPECT_FLOAT_EQ(1.33f, camera.aspectRatio);
    EXPECT_FLOAT_EQ(100, camera.nearClip);
    EXPECT_FLOAT_EQ(100000, camera.farClip);
    EXPECT_EQ(Ogre::Vector3::NEGATIVE_UNIT_Z, camera.direction);

    const Types::PlaneParameters plane;
    EXPECT_EQ(0, plane.xSegments);
    EXPECT_EQ(0, plane.ySegments);
    EXPECT_FLOAT_EQ(0, plane.uTile);
    EXPECT_EQ(Ogre::Vector3::ZERO, plane.normal);
    EXPECT_EQ(Ogre::Vector3::UNIT_Z, plane.upVector);
    // Unlike an entity's buffers, a plane's vertex buffer has no shadow copy by default.
    EXPECT_FALSE(plane.vertexBufferShadowed);

    const Types::BillboardSetParameters billboards;
    EXPECT_EQ(Ogre::BBR_TEXCOORD, billboards.rotationType);
    EXPECT_EQ(Ogre::BBO_CENTER, billboards.origin);
    EXPECT_TRUE(billboards.autoExtendPool);
    EXPECT_EQ(Types::PARTICLE_SYSTEM, Types::ParticleSystemParameters().objectType);

    const Types::NodeAnimationParameters animation;
    EXPECT_EQ(Ogre::Animation::IM_SPLINE, animation.interpolationMode);
    EXPECT_EQ(Ogre::Animation::RIM_LINEAR, animation.rotationInterpolationMode);
    EXPECT_TRUE(animation.enable);
    EXPECT_TRUE(animation.looping);

    const Types::ExternalItem item;
    EXPECT_EQ(Types::BoundingVolume::NONE, item.boundingVolume.type);
    EXPECT_FLOAT_EQ(0, item.boundingVolume.sphereRadius);
    EXPECT_EQ(Ogre::Vector3::ZERO, item.boundingVolume.boxSize);
    EXPECT_EQ(Ogre::Vector3::UNIT_SCALE, item.scale);

    const Types::LookTarget look(nullptr, nullptr);
    EXPECT_EQ(Ogre::Node::TS_LOCAL, look.relativeTo);
    // The flag tells an unset position apart from one set to the origin.
    EXPECT_FALSE(look.isPositionSet);
    EXPECT_EQ(Ogre::Vector3::NEGATIVE_UNIT_Z, look.localDirection);
    const Types::FogParameters fog;
    EXPECT_EQ(Ogre::FOG_NONE, fog.mode);
    EXPECT_FLOAT_EQ(0.001f, fog.expDensity);
}

// Shows that copy construction and assignment differ on purpose: a copy keeps the data but belongs
// to no node or object yet, while assignment carries the two pointers along.
TEST(Records, ExtraDataCopiesStartANewInstance)
{
    Types::ObjectExtraData original;
    EXPECT_FALSE(original.HasUserData());
    original.receiveShadows = true;
    original.noteTracks = std::make_shared<Types::NoteTracks>();
    EXPECT_FALSE(original.HasUserData()); // shadows and note tracks do not count
    original.userDataReference = "ref";
    EXPECT_TRUE(original.HasUserData());
    // These addresses are made up and only compared, never dereferenced; they just have to differ
    // from null to show whether a copy clears them.
    original.node = reinterpret_cast<Ogre::Node*>(0x10);
    original.object = reinterpret_cast<Ogre::MovableObject*>(0x20);

    const Types::ObjectExtraData copy(original);
    EXPECT_EQ(nullptr, copy.node);
    EXPECT_EQ(nullptr, copy.object);
    EXPECT_EQ("ref", copy.userDataReference);
    EXPECT_TRUE(copy.receiveShadows);
    // The copy shares the note tracks instead of cloning them, so a change made through one record
    // is visible in the other.
    EXPECT_EQ(original.noteTracks.get(), copy.noteTracks.get());

    Types::ObjectExtraData assigned;
    // The object is declared first and assigned afterwards, because an initialiser in the
    // declaration would call the copy constructor and clear the pointers.
    assigned = original;
    EXPECT_EQ(original.node, assigned.node);
}

// The records are raw pointers deleted by their holders, so a missing or doubled owner would show
// when the locals are destroyed at the end, not in an expectation.
TEST(Records, OwnersDeleteTheirObjectRecords)
{
    std::vector<Types::EntityParameters::BoneAttachment> attachments(2);
    attachments[0].object = new Types::LightParameters();
    attachments.emplace_back(); // moving keeps exactly one owner of each record
    Types::NodeParameters node;
    node.objects.push_back(new Types::CameraParameters());
    Types::NodeParameters moved(std::move(node));
    EXPECT_EQ(1u, moved.objects.size());
    // The vector of the moved-from node must be empty; if it still held the pointer, both nodes
    // would delete the same camera.
    EXPECT_TRUE(node.objects.empty());
}

// Missing or unreadable parts become 0, parts after the third are ignored, and printing drops
// trailing zeros but keeps the first part: "2.x.3" prints as "2.0.3" and "1.0" as "1".
TEST(Version, ParsesPrintsAndCompares)
{
    struct ParseCase
    {
        const char* text;
        int parts[3];
        const char* printed;
    };
    const ParseCase cases[] = {
        {"1.7.0", {1, 7, 0}, "1.7"},   {"1.7", {1, 7, 0}, "1.7"},       {"", {0, 0, 0}, "0"},
        {"2.x.3", {2, 0, 3}, "2.0.3"}, {"1.2.3.4", {1, 2, 3}, "1.2.3"}, {"1.0", {1, 0, 0}, "1"},
        {"0.0.5", {0, 0, 5}, "0.0.5"}};
    for (const ParseCase& c : cases)
    {
        const Version version(c.text);
        EXPECT_EQ(c.parts[0], version.components[0]) << c.text;
        EXPECT_EQ(c.parts[1], version.components[1]) << c.text;
        EXPECT_EQ(c.parts[2], version.components[2]) << c.text;
        EXPECT_EQ(c.printed, version.ToString()) << c.text;
    }
    EXPECT_EQ("2.0.1", Version(2, 0, 1).ToString());
    const Version supported(1, 7, 0);
    EXPECT_FALSE(Version("1.6.4") > supported);
    EXPECT_TRUE(Version("1.8") > supported);
    // The comparison is strict, so a file of exactly the supported version does not count as
    // newer.
    EXPECT_FALSE(supported > supported);
    EXPECT_TRUE(Version("1.7.1") > supported);
    // Each part is worth a hundred of the next: 1 * 10000 + 7 * 100 + 0 = 10700.
    EXPECT_EQ(10700, supported.ToInt());
    EXPECT_LT(Version::Compare(Version(1, 6, 99), supported), 0);
}

TEST(Version, HugePartsSaturateInsteadOfWrapping)
{
    // Saturation happens in two places. 99999999999 does not fit an int and is already limited
    // when parsed, while 300000 is stored as it is and only overflows in ToInt, where 300000 *
    // 10000 is 3000000000. In the last row the first part alone gives 2147480000, which still
    // fits; adding 3647 * 100 takes it past the limit of 2147483647.
    const struct
    {
        const char* text;
        int first;
        int asInt;
    } cases[] = {
        {"300000.0.0", 300000, INT_MAX},     {"-300000.0.0", -300000, INT_MIN},
        {"99999999999.1", INT_MAX, INT_MAX}, {"-99999999999", INT_MIN, INT_MIN},
        {"214748.3647", 214748, 2147483647},
    };
    for (const auto& c : cases)
    {
        const Version version(c.text);
        EXPECT_EQ(c.first, version.components[0]) << c.text;
        EXPECT_EQ(c.asInt, version.ToInt()) << c.text;
    }
    const Version supported(1, 7, 0);
    EXPECT_TRUE(Version("300000.0.0") > supported);
    EXPECT_FALSE(Version("-300000.0.0") > supported);
    EXPECT_GT(Version::Compare(Version("300000.0.0"), Version("-300000.0.0")), 0);
    EXPECT_LT(Version::Compare(Version("-300000.0.0"), Version("300000.0.0")), 0);
    // The extreme values guard against comparing by subtraction, since INT_MAX - INT_MIN does not
    // fit an int and could turn up with the wrong sign.
    EXPECT_GT(Version::Compare(Version(INT_MAX, INT_MAX, INT_MAX), Version(INT_MIN, INT_MIN, INT_MIN)), 0);
}

TEST(ProgressCalculator, WeightedTree)
{
    ProgressCalculator root("load");
    ProgressCalculator* nodes = root.AddCalculator("nodes");
    ProgressCalculator* externals = root.AddCalculator("externals");
    EXPECT_EQ("nodes", nodes->GetName());
    nodes->SetRange(4);
    // The root averages its two children, which weigh the same here: (0 + 1) / 2 = 0.5.
    EXPECT_FLOAT_EQ(0.5f, root.GetProgress()); // the rangeless leaf counts as complete
    nodes->Update(1);
    // One step of four makes nodes 0.25, so the root is (0.25 + 1) / 2 = 0.625.
    EXPECT_FLOAT_EQ(0.625f, root.GetProgress());
    nodes->Update(10);
    // 10 is far beyond the range of 4, so progress is held at 1.
    EXPECT_FLOAT_EQ(1.0f, nodes->GetProgress());
    // A new range starts the count again; had the old count stayed, progress would still be full.
    nodes->SetRange(2);
    EXPECT_FLOAT_EQ(0.0f, nodes->GetProgress());
    nodes->Update(-5);
    // A negative update cannot take progress below zero.
    EXPECT_FLOAT_EQ(0.0f, nodes->GetProgress());
    externals->SetRange(0);
    externals->Update(3); // no range: nothing changes
    EXPECT_FLOAT_EQ(1.0f, externals->GetProgress());
}

class OwnerTest : public OgreMaxTest::SceneTest
{
};

// Covers the cases an owner can stand for: a scene node, a bone with its own offset, and nothing
// at all. Each light is created loose, so its parent afterwards shows what Attach did.
TEST_F(OwnerTest, AttachesToNodesBonesOrNothing)
{
    Ogre::Entity* figure = sceneManager->createEntity("figure", "morlock.mesh", OgreMaxTest::STUDIO_GROUP);
    Ogre::Entity* plainBox =
        sceneManager->createEntity("plain", "studio_box.mesh", OgreMaxTest::STUDIO_GROUP);
    Ogre::SceneNode* node = sceneManager->getRootSceneNode()->createChildSceneNode();

    Ogre::Light* onNode = sceneManager->createLight("onNode");
    Types::MovableObjectOwner(node).Attach(onNode);
    EXPECT_EQ(node, onNode->getParentSceneNode());

    Ogre::Light* loose = sceneManager->createLight("loose");
    Types::MovableObjectOwner().Attach(loose);
    Types::MovableObjectOwner(figure, "", Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_SCALE,
                              Ogre::Quaternion::IDENTITY)
        .Attach(loose); // an empty bone name attaches nothing
    // Holds after both attempts above: neither the default owner nor the one without a bone name
    // gives the light a parent.
    EXPECT_FALSE(loose->isAttached());

    Ogre::Light* onBone = sceneManager->createLight("onBone");
    const Ogre::Quaternion turn(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    Types::MovableObjectOwner(figure, "head", Ogre::Vector3(0, 1, 0), Ogre::Vector3(2, 2, 2), turn)
        .Attach(onBone);
    // An object on a bone has a tag point as its parent, not a scene node. The ASSERT has to come
    // first because the static_cast below checks nothing.
    ASSERT_TRUE(onBone->isParentTagPoint());
    Ogre::TagPoint* tag = static_cast<Ogre::TagPoint*>(onBone->getParentNode());
    EXPECT_EQ(Ogre::Vector3(0, 1, 0), tag->getPosition());
    EXPECT_EQ(Ogre::Vector3(2, 2, 2), tag->getScale());
    // Compared with a small tolerance because the rotation is made of rounded floats.
    EXPECT_TRUE(turn.equals(tag->getOrientation(), Ogre::Radian(1e-5f)));

    const size_t tagsBefore = figure->getSkeleton()->getBone("hand_l")->numChildren();
    Types::MovableObjectOwner(figure, "hand_l", Ogre::Vector3(0, 0.5f, 0), Ogre::Vector3::UNIT_SCALE,
                              Ogre::Quaternion::IDENTITY)
        .AttachEmpty("grip");
    // Compared with the count taken before, since the bone may already have children; an empty
    // attachment adds a tag point without any object on it.
    EXPECT_EQ(tagsBefore + 1, figure->getSkeleton()->getBone("hand_l")->numChildren());

    // An empty tag point on an entity without a skeleton is refused.
    EXPECT_OGRE_THROW(Types::MovableObjectOwner(plainBox, "hand_l", Ogre::Vector3::ZERO,
                                                Ogre::Vector3::UNIT_SCALE, Ogre::Quaternion::IDENTITY)
                          .AttachEmpty("grip"),
                      Ogre::InvalidParametersException,
                      "Entity has no skeleton for an empty bone attachment: plain");

    OgreMax::OgreMaxUtilities::SetObjectVisibility(loose, Types::OBJECT_HIDDEN);
    OgreMax::OgreMaxUtilities::SetObjectVisibility(loose, Types::OBJECT_VISIBILITY_DEFAULT);
    // The default setting means "leave as it is": the light was hidden first, so it must still be
    // hidden. Starting from a visible light, this could not be told from being switched on.
    EXPECT_FALSE(loose->getVisible());
    OgreMax::OgreMaxUtilities::SetObjectVisibility(loose, Types::OBJECT_VISIBLE);
    EXPECT_TRUE(loose->getVisible());
}
} // namespace
