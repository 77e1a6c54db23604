/*
 * Loads short scene texts with particle systems, billboard sets and planes, then reads the
 * resulting engine objects back to check attributes, defaults and cleanup. LoadNode wraps the
 * given elements in one node called "holder", and Object fetches a created object by the name its
 * element carried. Names are reused across loads in one test, so Destroy has to come between them.
 * An observer handed to LoadNode sees the plane callbacks and may change the parameters.
 */
#include "OgreMaxTestSupport.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreMovablePlane.h>
#include <OgreParticleSystem.h>
#include <OgreSceneNode.h>

namespace Types = OgreMax::Types;
using OgreMax::OgreMaxScene;

namespace
{
class EffectsTest : public OgreMaxTest::SceneTest
{
protected:
    void LoadNode(const std::string& objects, OgreMax::OgreMaxSceneCallback* observer = nullptr)
    {
        LoadText("<scene><nodes><node name=\"holder\">" + objects + "</node></nodes></scene>", 0, observer);
    }
    // Null means that the name was loaded as an object of another type, which is why the tests
    // assert the pointer before using it.
    template <class T> T* Object(const std::string& name)
    {
        return dynamic_cast<T*>(scene->GetLoadedObjects().at(name));
    }
};

TEST_F(EffectsTest, ParticleSystemFromItsTemplate)
{
    LoadNode(R"(<particleSystem name="confetti" file="Studio/Confetti" renderQueue="queue8" renderingDistance="90"
                 queryFlags="4" visible="false"><userData>fx</userData></particleSystem>)");
    auto* particles = Object<Ogre::ParticleSystem>("confetti");
    ASSERT_NE(nullptr, particles);
    // The quota and the emitter are not in the scene text, so they can come from the named
    // template alone.
    EXPECT_EQ(100u, particles->getParticleQuota());
    EXPECT_EQ(1u, particles->getNumEmitters());
    // The queue names stand for the engine's group numbers, which are ten apart: "queue8" is group
    // 80, not 8.
    EXPECT_EQ(80, particles->getRenderQueueGroup());
    EXPECT_FLOAT_EQ(90, particles->getRenderingDistance());
    EXPECT_EQ(4u, particles->getQueryFlags());
    EXPECT_FALSE(particles->getVisible());
    EXPECT_EQ("holder", particles->getParentSceneNode()->getName());

    scene->Destroy();
    // Asks the scene manager and not the scene, since a leftover engine object would block a later
    // load that uses the same name.
    EXPECT_FALSE(sceneManager->hasParticleSystem("confetti"));
    EXPECT_THROW(LoadNode(R"(<particleSystem name="x" file="Studio/NoSuchEffect" />)"), Ogre::Exception);
}

TEST_F(EffectsTest, BillboardSetAttributesAndDefaults)
{
    LoadNode(R"(<billboardSet name="plain" />
                <billboardSet name="full" material="Studio/Screen" width="4" height="6" type="orientedCommon"
                  origin="bottomLeft" rotationType="texcoord" poolSize="0" cullIndividual="true" sort="true"
                  accurateFacing="true" renderQueue="queue2">
                  <commonDirection x="0" y="0" z="1" /><commonUpVector x="1" y="0" z="0" />
                  <customParameters><customParameter id="2" x="1" y="2" z="3" w="4" /></customParameters>
                </billboardSet>)");
    auto* plain = Object<Ogre::BillboardSet>("plain");
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ("BaseWhite", plain->getMaterialName()) << "no material keeps the engine's default";
    // The loader's own defaults apply here: a fresh engine billboard set has a width of 100 and
    // rotates its texture coordinates instead of its vertices.
    EXPECT_FLOAT_EQ(10, plain->getDefaultWidth());
    EXPECT_EQ(Ogre::BBR_VERTEX, plain->getBillboardRotationType());
    EXPECT_EQ(20u, plain->getPoolSize());

    auto* full = Object<Ogre::BillboardSet>("full");
    ASSERT_NE(nullptr, full);
    EXPECT_EQ("Studio/Screen", full->getMaterialName());
    EXPECT_FLOAT_EQ(4, full->getDefaultWidth());
    EXPECT_FLOAT_EQ(6, full->getDefaultHeight());
    EXPECT_EQ(Ogre::BBT_ORIENTED_COMMON, full->getBillboardType());
    EXPECT_EQ(Ogre::BBO_BOTTOM_LEFT, full->getBillboardOrigin());
    EXPECT_EQ(Ogre::BBR_TEXCOORD, full->getBillboardRotationType());
    EXPECT_EQ(20u, full->getPoolSize()) << "a pool size of 0 keeps the first pool";
    EXPECT_TRUE(full->getCullIndividually());
    EXPECT_TRUE(full->getSortingEnabled());
    EXPECT_TRUE(full->getUseAccurateFacing());
    EXPECT_EQ(20, full->getRenderQueueGroup());
    EXPECT_EQ(Ogre::Vector3::UNIT_X, full->getCommonUpVector());
    EXPECT_EQ(Ogre::Vector4(1, 2, 3, 4), full->getCustomParameter(2));
}

TEST_F(EffectsTest, BillboardRules)
{
    // The set's first pool holds 20; the 21st billboard finds it full.
    std::string filler;
    // The four described billboards, these 17 and the positioned one at the end make 22, so the
    // last two meet a full pool of 20. Without autoExtendPool="false" the set would grow and take
    // them.
    for (int i = 0; i < 17; ++i)
        filler += "<billboard />";
    LoadNode(R"(<billboardSet name="set" width="3" height="5" autoExtendPool="false">
                  <billboard width="7"><position x="1" y="2" z="3" /><colourDiffuse r="1" g="0" b="0" /></billboard>
                  <billboard width="7" height="8" rotation="0.5" />
                  <billboard><rotation angle="1.25" axisX="1" axisY="0" axisZ="0" />
                    <texCoordRectangle left="0" top="0" right="0.5" bottom="0.25" /></billboard>
                  <billboard><texCoordRectangle left="0.5" top="0" right="0.5" bottom="1" /></billboard>
                  )" + filler + R"(<billboard><position x="9" y="9" z="9" /></billboard>
                </billboardSet>)");
    auto* set = Object<Ogre::BillboardSet>("set");
    ASSERT_NE(nullptr, set);
    ASSERT_EQ(20, set->getNumBillboards()) << "the last billboard finds the pool full and is skipped";

    Ogre::Billboard* onlyWidth = set->getBillboard(0);
    // A width without a height is ignored, so this billboard keeps the set's 3 by 5; the next one
    // gives both and gets its own size.
    EXPECT_FALSE(onlyWidth->hasOwnDimensions());
    EXPECT_EQ(Ogre::Vector3(1, 2, 3), onlyWidth->getPosition());
    // The element gives no alpha; the comparison holds because a missing alpha reads as 1.
    EXPECT_EQ(Ogre::ColourValue::Red, onlyWidth->getColour());

    Ogre::Billboard* sized = set->getBillboard(1);
    EXPECT_TRUE(sized->hasOwnDimensions());
    EXPECT_FLOAT_EQ(7, sized->getOwnWidth());
    EXPECT_FLOAT_EQ(8, sized->getOwnHeight());
    EXPECT_FLOAT_EQ(0.5f, sized->getRotation().valueRadians());

    Ogre::Billboard* rotated = set->getBillboard(2);
    EXPECT_NEAR(1.25f, rotated->getRotation().valueRadians(), 1e-5f) << "the angle only, about any axis";
    EXPECT_TRUE(rotated->isUseTexcoordRect());
    EXPECT_FLOAT_EQ(0.5f, rotated->getTexcoordRect().right);

    EXPECT_FALSE(set->getBillboard(3)->isUseTexcoordRect()) << "a rectangle without width is not set";
}

// Records the plane callbacks in order and overrides the width, which shows that the parameters
// are handed over before the mesh is built from them.
class PlaneObserver : public OgreMax::OgreMaxSceneCallback
{
public:
    void LoadingPlane(const OgreMaxScene*, Types::PlaneParameters& parameters) override
    {
        seen.push_back(parameters.planeName + (parameters.vertexBufferShadowed ? " shadowed" : " unshadowed"));
        parameters.width = 40;
    }
    void CreatedPlane(const OgreMaxScene*, const Ogre::Plane& plane, Ogre::Entity* entity) override
    {
        // The cast to int gives a short exact text and turns a negative zero, which a plane
        // through the origin can have, into "0".
        seen.push_back("created " + entity->getName() + " d=" + std::to_string(int(plane.d)));
    }
    std::vector<std::string> seen;
};

TEST_F(EffectsTest, PlaneMeshEntityAndMovablePlane)
{
    PlaneObserver observer;
    LoadNode(R"(<plane name="floor" distance="5" height="20" material="Studio/Floor" castShadows="false"
                  receiveShadows="false"><normal x="0" y="1" z="0" /><upVector x="0" y="0" z="1" /></plane>
                <plane name="wall" movablePlane="false"><normal x="0" y="0" z="1" /><upVector x="0" y="1" z="0" />
                </plane>)",
             &observer);
    // One plane is finished before the next begins. The engine's plane equation is normal · p + d
    // = 0, so a distance of 5 along the normal appears as d = -5.
    EXPECT_EQ((std::vector<std::string>{"floor unshadowed", "created floor d=-5", "wall unshadowed",
                                        "created wall d=0"}),
              observer.seen);
    auto* floor = Object<Ogre::Entity>("floor");
    ASSERT_NE(nullptr, floor);
    EXPECT_EQ("floor", floor->getMesh()->getName());
    EXPECT_EQ("Studio/Floor", floor->getSubEntity(0)->getMaterialName());
    EXPECT_FALSE(floor->getCastShadows());
    // With the normal on y and the up vector on z, the width runs along x. The scene text gives no
    // width, so 40 must come from the observer.
    EXPECT_NEAR(40, floor->getBoundingBox().getSize().x, 1) << "the callback's width";

    Ogre::SceneNode* holder = sceneManager->getSceneNode("holder");
    ASSERT_EQ(3u, holder->numAttachedObjects()) << "floor, its movable plane, wall";
    // The movable plane takes the plane's name plus "_movable"; the wall turned its own off, hence
    // three attached objects and not four.
    auto* movable = dynamic_cast<Ogre::MovablePlane*>(holder->getAttachedObject("floor_movable"));
    ASSERT_NE(nullptr, movable);
    EXPECT_EQ(Ogre::Vector3::UNIT_Y, movable->normal);
    EXPECT_FLOAT_EQ(-5, movable->d) << "the same plane as the mesh's";

    // The plane meshes go with the scene, so it loads again.
    scene->Destroy();
    EXPECT_FALSE(Ogre::MeshManager::getSingleton().resourceExists("floor", OgreMaxTest::STUDIO_GROUP));
    // This plane leaves out the up vector, distance and size, so it also shows that a normal is
    // enough. A mesh left over from the first load would make the name clash.
    LoadNode(R"(<plane name="floor"><normal x="0" y="1" z="0" /></plane>)");
    EXPECT_NE(nullptr, Object<Ogre::Entity>("floor"));
}

TEST_F(EffectsTest, PlaneFailuresLeaveNoMesh)
{
    // The mesh manager is shared by the whole engine, so a mesh registered before the refusal
    // would outlive the failed load.
    EXPECT_OGRE_THROW(LoadNode(R"(<plane name="flat" />)"), Ogre::InvalidParametersException,
                      "Plane 'flat' has no normal");
    EXPECT_FALSE(Ogre::MeshManager::getSingleton().resourceExists("flat", OgreMaxTest::STUDIO_GROUP));
    scene->Destroy();

    EXPECT_THROW(LoadNode(R"(<plane name="twice"><normal x="0" y="1" z="0" /></plane>
                             <plane name="twice"><normal x="1" y="0" z="0" /></plane>)"),
                 Ogre::ItemIdentityException);
    // The first plane had already made its mesh when the second one failed on the name. Destroy
    // must therefore clean up after a load that ended in an exception, and the mesh is checked
    // after it.
    scene->Destroy();
    EXPECT_FALSE(Ogre::MeshManager::getSingleton().resourceExists("twice", OgreMaxTest::STUDIO_GROUP));
}
} // namespace
