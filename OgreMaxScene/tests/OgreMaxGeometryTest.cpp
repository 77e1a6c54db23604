/*
 * Loads small scenes from XML text and checks the static geometry and terrain that come out.
 * Static geometry is looked up in a scene manager shared by two scenes, whose name prefixes keep
 * their batches apart so that destroying one leaves the other's in place. Terrain is followed
 * through an observer and the extra data the scene keeps, because the generic scene manager cannot
 * build world geometry.
 */
#include "OgreMaxTestSupport.h"

#include <OgreStaticGeometry.h>

using OgreMax::OgreMaxScene;

namespace
{
class GeometryTest : public OgreMaxTest::SceneTest
{
};

// The middle entity has no meshFile and must not stop the batch from being built; the second
// geometry has no entities at all.
const char* const BATCH_SCENE = R"(<scene><staticGeometries>
    <staticGeometry name="crowd" castShadows="false" visible="false" renderQueue="queue3" renderingDistance="500">
        <origin x="1" y="2" z="3" />
        <entities>
            <entity meshFile="studio_box.mesh"><position x="10" y="0" z="0" /></entity>
            <entity />
            <entity meshFile="studio_box.mesh"><scale x="2" y="2" z="2" />
              <subentities><subentity index="0" materialName="Studio/Wall" /></subentities></entity>
        </entities>
    </staticGeometry>
    <staticGeometry name="empty" />
    </staticGeometries></scene>)";

TEST_F(GeometryTest, StaticGeometryIsBuiltPrefixedAndGoesWithTheScene)
{
    OgreMaxScene second;
    scene->SetNamePrefix("left_");
    second.SetNamePrefix("right_");
    LoadText(BATCH_SCENE);
    // Both scenes load the same text into one scene manager, so without distinct prefixes this
    // load would ask for a static geometry name already in use, which Ogre refuses.
    second.Load(BATCH_SCENE, nullptr, OgreMax::LOAD_XML_TEXT, sceneManager, nullptr, nullptr,
                OgreMaxTest::STUDIO_GROUP);

    Ogre::StaticGeometry* crowd = sceneManager->getStaticGeometry("left_crowd");
    EXPECT_FALSE(crowd->getCastShadows());
    EXPECT_FALSE(crowd->isVisible());
    EXPECT_EQ(30, crowd->getRenderQueueGroup());
    EXPECT_FLOAT_EQ(500, crowd->getRenderingDistance());
    EXPECT_EQ(Ogre::Vector3(1, 2, 3), crowd->getOrigin());
    EXPECT_EQ(Ogre::Vector3(1000000, 1000000, 1000000), crowd->getRegionDimensions());
    EXPECT_FALSE(crowd->getRegions().empty()) << "built";
    EXPECT_TRUE(sceneManager->hasStaticGeometry("right_crowd"));
    // No entity of this name may stay behind once the batches are built.
    EXPECT_FALSE(sceneManager->hasEntity("__staticGeometryEntity"));
    EXPECT_EQ((std::vector<std::string>{"left_crowd", "left_empty"}), scene->GetStaticGeometries());

    scene->Destroy();
    EXPECT_FALSE(sceneManager->hasStaticGeometry("left_crowd"));
    EXPECT_TRUE(sceneManager->hasStaticGeometry("right_crowd"));
    LoadText(BATCH_SCENE);
    EXPECT_TRUE(sceneManager->hasStaticGeometry("left_crowd")) << "loads again";
    second.Destroy();
}

class TerrainObserver : public OgreMax::OgreMaxSceneCallback
{
public:
    void CreatedTerrain(const OgreMaxScene*, const std::string& dataFile) override
    {
        files.push_back(dataFile);
    }
    std::vector<std::string> files;
};

TEST_F(GeometryTest, TerrainAsFarAsTheSceneManagerAllows)
{
    TerrainObserver observer;
    LoadText(R"(<scene><terrain renderQueue="queue1"><userData>ground</userData>
               <userDataReference id="ground-ref" /></terrain><octree /><portalConnectedZones /></scene>)",
             0, &observer);
    // A terrain without a dataFile attribute is still reported once, and its extra data is still
    // kept.
    EXPECT_EQ(std::vector<std::string>{""}, observer.files);
    EXPECT_EQ("ground", scene->GetTerrainExtraData().userData);
    EXPECT_EQ("ground-ref", scene->GetTerrainExtraData().userDataReference);

    scene->Destroy();
    OgreMaxScene skipping;
    skipping.Load(R"(<scene><terrain dataFile="terrain.cfg"><userData>x</userData></terrain></scene>)", nullptr,
                  OgreMax::LOAD_XML_TEXT | OgreMax::LOAD_NO_TERRAIN, sceneManager, nullptr, &observer,
                  OgreMaxTest::STUDIO_GROUP);
    // The observer is the one used above, so the count stays at 1 only if the skipped terrain is
    // not reported; a second report would make it 2.
    EXPECT_EQ(1u, observer.files.size());
    EXPECT_TRUE(skipping.GetTerrainExtraData().userData.empty());
    skipping.Destroy();

    // The generic scene manager has no world geometry: its refusal fails the load.
    EXPECT_THROW(LoadText(R"(<scene><terrain dataFile="terrain.cfg" /></scene>)"), Ogre::Exception);
}
} // namespace
