/*
 * Loads scene texts whose content is an environment element and reads the outcome back from the
 * scene manager: fog, clipping, colours, skies and shadows. LoadEnvironment wraps the text and
 * passes the optional window and observer on to the scene's Load. The observer turns sky and
 * shadow callbacks into strings, so that a test can compare their values and order at once. Engine
 * state outlasts a load, so several tests first set values the load must replace or leave alone,
 * and call Destroy before loading again.
 */
#include "OgreMaxTestSupport.h"
#include "OgreMaxUtilities.h"

#include <OgreMaterialManager.h>
#include <OgreMovablePlane.h>
#include <OgreRenderWindow.h>
#include <OgreShadowCameraSetup.h>
#include <OgreShadowCameraSetupFocused.h>
#include <OgreShadowCameraSetupLiSPSM.h>
#include <OgreShadowCameraSetupPlaneOptimal.h>
#include <OgreViewport.h>

#include <functional>
#include <typeinfo>

namespace Types = OgreMax::Types;
using OgreMax::OgreMaxScene;

namespace
{
class EnvironmentTest : public OgreMaxTest::SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // The material manager is a singleton that may still hold the material from an earlier
        // test, and creating the same name twice in a group raises an exception.
        if (!Ogre::MaterialManager::getSingleton().resourceExists("SkyMaterial", OgreMaxTest::STUDIO_GROUP))
            Ogre::MaterialManager::getSingleton().create("SkyMaterial", OgreMaxTest::STUDIO_GROUP);
    }

    void LoadEnvironment(const std::string& environment, int options = 0,
                         OgreMax::OgreMaxSceneCallback* observer = nullptr, Ogre::RenderWindow* window = nullptr)
    {
        // LOAD_XML_TEXT is added to whatever options the test passes, because the first argument
        // is the document itself and not a file name.
        scene->Load("<scene>" + environment + "</scene>", window, options | OgreMax::LOAD_XML_TEXT, sceneManager,
                    nullptr, observer, OgreMaxTest::STUDIO_GROUP);
    }
};

// Writes one string per callback, with real numbers cut to int so that they compare exactly. The
// shadow callback also changes two parameters, one that must take effect and one that must not.
class EnvironmentObserver : public OgreMax::OgreMaxSceneCallback
{
public:
    void LoadingSkyBox(const OgreMaxScene*, Types::SkyBoxParameters& p) override
    {
        calls.push_back("box " + p.material + " " + std::to_string(int(p.distance)) + " " + p.resourceGroupName);
    }
    void LoadingSkyDome(const OgreMaxScene*, Types::SkyDomeParameters& p) override
    {
        calls.push_back("dome " + std::to_string(int(p.curvature)) + " " + std::to_string(int(p.tiling)) + " " +
                        std::to_string(p.xSegments) + "x" + std::to_string(p.ySegments));
    }
    void LoadingSkyPlane(const OgreMaxScene*, Types::SkyPlaneParameters& p) override
    {
        calls.push_back("plane " + std::to_string(int(p.plane.normal.y)) + " " + std::to_string(int(p.plane.d)) +
                        " " + std::to_string(int(p.scale)));
    }
    void LoadingShadows(const OgreMaxScene*, Types::ShadowParameters& p) override
    {
        calls.push_back("shadows " + std::to_string(p.textureSize));
        // Only the texture settings are applied after this call.
        p.shadowColor = Ogre::ColourValue::Red;
        // The scene text asks for 1 texture, so finding 3 configurations afterwards proves that
        // this value was used.
        p.textureCount = 3;
    }
    std::vector<std::string> calls;
};

TEST_F(EnvironmentTest, AnEmptyEnvironmentSetsNoFogWithTheDefaults)
{
    // Each fog value starts out different from the expected default, so the checks pass only if
    // the load really writes them.
    sceneManager->setFog(Ogre::FOG_EXP, Ogre::ColourValue::Red, 0.5f, 1, 2);
    LoadEnvironment("<environment />");
    EXPECT_EQ(Ogre::FOG_NONE, sceneManager->getFogMode());
    EXPECT_FLOAT_EQ(0.001f, sceneManager->getFogDensity());
    EXPECT_EQ(Ogre::ColourValue::White, sceneManager->getFogColour());
    EXPECT_FLOAT_EQ(0, sceneManager->getFogStart());
    EXPECT_FLOAT_EQ(10000, sceneManager->getFogEnd());
}

TEST_F(EnvironmentTest, LinearFogIsAFractionOfTheFarClippingWhereverClippingStands)
{
    const std::string fog = R"(<fog mode="linear" linearStart="0.25" linearEnd="0.75" expDensity="0.5">
                                 <colourDiffuse r="0.5" g="0.25" b="1" /></fog>)";
    const std::string clipping = R"(<clipping near="3" far="2000" />)";
    // The fractions are taken of the far distance: 0.25 * 2000 = 500 and 0.75 * 2000 = 1500.
    // Running both orders shows that fog has to wait until clipping is known, even when the fog
    // element comes first.
    for (const std::string& body : {fog + clipping, clipping + fog})
    {
        // On the first pass nothing has been loaded yet, so Destroy must also accept an empty
        // scene.
        scene->Destroy();
        LoadEnvironment("<environment>" + body + "</environment>");
        EXPECT_EQ(Ogre::FOG_LINEAR, sceneManager->getFogMode());
        EXPECT_FLOAT_EQ(500, sceneManager->getFogStart());
        EXPECT_FLOAT_EQ(1500, sceneManager->getFogEnd());
        EXPECT_FLOAT_EQ(0.5f, sceneManager->getFogDensity());
        EXPECT_EQ(Ogre::ColourValue(0.5f, 0.25f, 1), sceneManager->getFogColour());
        EXPECT_FLOAT_EQ(3, scene->GetEnvironmentNear());
        EXPECT_FLOAT_EQ(2000, scene->GetEnvironmentFar());
    }
}

TEST_F(EnvironmentTest, NoEnvironmentOptionLeavesTheSceneManagerAlone)
{
    // Fog and ambient light get values that the text below would change, so an ignored option
    // shows up as a difference.
    sceneManager->setFog(Ogre::FOG_EXP, Ogre::ColourValue::Red, 0.5f, 1, 2);
    sceneManager->setAmbientLight(Ogre::ColourValue::Blue);
    LoadEnvironment(R"(<environment><fog mode="linear" /><colourAmbient r="1" />
                       <skyBox material="SkyMaterial" /><shadows technique="textureModulative" /></environment>)",
                    OgreMax::LOAD_NO_ENVIRONMENT);
    EXPECT_EQ(Ogre::FOG_EXP, sceneManager->getFogMode());
    EXPECT_EQ(Ogre::ColourValue::Blue, sceneManager->getAmbientLight());
    EXPECT_FALSE(sceneManager->isSkyBoxEnabled());
    EXPECT_EQ(Ogre::SHADOWTYPE_NONE, sceneManager->getShadowTechnique());
}

TEST_F(EnvironmentTest, AmbientAndBackgroundColoursReachTheWindowsViewports)
{
    Ogre::Viewport* viewport = OgreMaxTest::Engine::Get().Window()->getViewport(0);
    // The window and its viewport belong to the shared test engine; the colour is kept here and
    // put back at the end so that other tests find it unchanged.
    const Ogre::ColourValue before = viewport->getBackgroundColour();

    LoadEnvironment(R"(<environment><colourAmbient r="0.5" g="0.5" b="0.5" /><colourBackground g="1" b="1" />
                       </environment>)");
    EXPECT_EQ(Ogre::ColourValue(0.5f, 0.5f, 0.5f), sceneManager->getAmbientLight());
    // Colour components have separate defaults: the missing red reads as 0 and the missing alpha
    // as 1. The colour is kept by the scene even though no window was there to receive it.
    EXPECT_EQ(Ogre::ColourValue(0, 1, 1, 1), scene->GetBackgroundColor());
    EXPECT_EQ(before, viewport->getBackgroundColour()) << "no window was passed";

    scene->Destroy();
    LoadEnvironment(R"(<environment><colourBackground r="1" g="0.5" a="0.5" /></environment>)", 0, nullptr,
                    OgreMaxTest::Engine::Get().Window());
    EXPECT_EQ(Ogre::ColourValue(1, 0.5f, 0, 0.5f), viewport->getBackgroundColour());
    viewport->setBackgroundColour(before);
}

TEST_F(EnvironmentTest, SkiesWithTheirDefaultsCallbacksAndExtraData)
{
    EnvironmentObserver observer;
    LoadEnvironment(R"(<environment>
        <skyBox material="SkyMaterial"><rotation qx="0" qy="1" qz="0" qw="0" /><userData>box</userData></skyBox>
        <skyDome material="SkyMaterial"><userDataReference id="dome-ref" /></skyDome>
        <skyPlane material="SkyMaterial" drawFirst="false"><userData>plane</userData></skyPlane>
        </environment>)",
                    0, &observer);
    // These are the defaults, as the elements give little beyond a material. A sky plane with
    // normal y = -1 and d = 5000 satisfies -y + 5000 = 0, so it lies 5000 units overhead and faces
    // down.
    EXPECT_EQ((std::vector<std::string>{"box SkyMaterial 5000 Studio", "dome 10 8 16x16", "plane -1 5000 1000"}),
              observer.calls);
    EXPECT_TRUE(sceneManager->isSkyBoxEnabled());
    EXPECT_TRUE(sceneManager->isSkyDomeEnabled());
    EXPECT_TRUE(sceneManager->isSkyPlaneEnabled());
    // Extra data comes in two forms, text inside userData or the id of a userDataReference, and is
    // kept separately for each kind of sky.
    EXPECT_EQ("box", scene->GetSkyBoxExtraData().userData);
    EXPECT_EQ("dome-ref", scene->GetSkyDomeExtraData().userDataReference);
    EXPECT_EQ("plane", scene->GetSkyPlaneExtraData().userData);

    // The skip option needs a second scene manager, since the sky box of the first one is already
    // enabled and would hide the result.
    Ogre::SceneManager* other = Ogre::Root::getSingleton().createSceneManager();
    OgreMax::OgreMaxScene skipped;
    skipped.Load(R"(<scene><environment><skyBox material="SkyMaterial" /></environment></scene>)", nullptr,
                 OgreMax::LOAD_XML_TEXT | OgreMax::LOAD_NO_SKIES, other, nullptr, nullptr, OgreMaxTest::STUDIO_GROUP);
    EXPECT_FALSE(other->isSkyBoxEnabled());
    // The scene lets go of its objects while their manager still exists; the manager is destroyed
    // after it.
    skipped.Destroy();
    Ogre::Root::getSingleton().destroySceneManager(other);
}

TEST_F(EnvironmentTest, AMissingSkyMaterialFailsTheLoad)
{
    EXPECT_THROW(LoadEnvironment(R"(<environment><skyBox material="NoSuchSky" /></environment>)"), Ogre::Exception);
}

TEST_F(EnvironmentTest, TextureShadowsWithSizeLimitsAndOnlyTextureSettingsAfterTheCallback)
{
    struct Case
    {
        int size;
        bool window;
        Ogre::uint16 expected;
    };
    // No render to texture: the window bounds the size; no non-power-of-two textures: rounded down.
    const unsigned windowSide = std::min(OgreMaxTest::Engine::Get().Window()->getWidth(),
                                         OgreMaxTest::Engine::Get().Window()->getHeight());
    // 600 is rounded down to 512, 256 is a power of two already, and 8192 without a window ends at
    // 4096. With a window its shorter side is the limit, rounded down only when it is not a power
    // of two: an 800 by 600 window would give 512.
    const Case cases[] = {{600, false, 512},
                          {256, false, 256},
                          {8192, false, 4096},
                          {8192, true, static_cast<Ogre::uint16>(
                                           OgreMax::OgreMaxUtilities::IsPowerOfTwo(windowSide)
                                               ? windowSide
                                               : OgreMax::OgreMaxUtilities::NextSmallestPowerOfTwo(windowSide))}};
    for (const Case& c : cases)
    {
        EnvironmentObserver observer;
        scene->Destroy();
        LoadEnvironment(R"(<environment><shadows technique="textureModulative" selfShadow="false" farDistance="300">
            <shadowTextures size=")" + std::to_string(c.size) +
                            R"(" count="1" offset="0.5" fadeStart="0.4" fadeEnd="0.8" />
            <colourShadow r="0.25" g="0.25" b="0.25" /></shadows></environment>)",
                        0, &observer, c.window ? OgreMaxTest::Engine::Get().Window() : nullptr);
        ASSERT_EQ(1u, observer.calls.size());
        // The callback receives the size after limiting and rounding, not the number written in
        // the scene text.
        EXPECT_EQ("shadows " + std::to_string(c.expected), observer.calls[0]);
        EXPECT_EQ(Ogre::SHADOWTYPE_TEXTURE_MODULATIVE, sceneManager->getShadowTechnique());
        // The observer set the colour to red, yet the colour from the text stays, because it was
        // applied before the callback.
        EXPECT_EQ(Ogre::ColourValue(0.25f, 0.25f, 0.25f), sceneManager->getShadowColour());
        EXPECT_FLOAT_EQ(300, sceneManager->getShadowFarDistance());
        EXPECT_FALSE(sceneManager->getShadowTextureSelfShadow());
        const Ogre::ShadowTextureConfig& config = sceneManager->getShadowTextureConfigList().at(0);
        EXPECT_EQ(c.expected, config.width);
        EXPECT_EQ(Ogre::PF_FLOAT32_R, config.format); // the render system's name has no "GL"
        EXPECT_EQ(3u, sceneManager->getShadowTextureConfigList().size()) << "count from the callback";
        // No shadowCameraSetup element is given, so the engine's default setup is expected. An
        // element that is present but has no type selects a different one.
        EXPECT_NE(nullptr, dynamic_cast<const Ogre::DefaultShadowCameraSetup*>(
                               sceneManager->getShadowCameraSetup().get()));
    }
}

TEST_F(EnvironmentTest, NoneTechniqueAppliesNothingElse)
{
    EnvironmentObserver observer;
    sceneManager->setShadowColour(Ogre::ColourValue::Blue);
    // The camera setup type is one that would raise an exception if it were parsed, so a load that
    // succeeds shows that the children of the shadows element are not read for this technique.
    LoadEnvironment(R"(<environment><shadows technique="none"><shadowTextures size="128" count="4" />
                       <colourShadow r="1" /><shadowCameraSetup type="bogus" /></shadows></environment>)",
                    0, &observer);
    EXPECT_TRUE(observer.calls.empty());
    EXPECT_EQ(Ogre::SHADOWTYPE_NONE, sceneManager->getShadowTechnique());
    EXPECT_EQ(Ogre::ColourValue::Blue, sceneManager->getShadowColour());
}

TEST_F(EnvironmentTest, CameraSetupsByNameInAnyCase)
{
    // The exact type is compared because the LiSPSM setup derives from the focused one: a
    // dynamic_cast to the focused class would accept both and miss a mix-up.
    const std::vector<std::pair<std::string, std::function<bool(const Ogre::ShadowCameraSetup*)>>> cases = {
        {"Uniform", [](const Ogre::ShadowCameraSetup* s) { return typeid(*s) == typeid(Ogre::DefaultShadowCameraSetup); }},
        {"UNIFORMFOCUSED", [](const Ogre::ShadowCameraSetup* s) { return typeid(*s) == typeid(Ogre::FocusedShadowCameraSetup); }},
        {"lispsm", [](const Ogre::ShadowCameraSetup* s) { return typeid(*s) == typeid(Ogre::LiSPSMShadowCameraSetup); }},
        {"PlaneOptimal", [](const Ogre::ShadowCameraSetup* s) { return typeid(*s) == typeid(Ogre::PlaneOptimalShadowCameraSetup); }}};
    for (const auto& c : cases)
    {
        // Takes the previous setup back before the next name is tried.
        scene->Destroy();
        LoadEnvironment(R"(<environment><shadows technique="textureModulative"><shadowCameraSetup type=")" +
                        c.first + R"(" /></shadows></environment>)");
        const Ogre::ShadowCameraSetup* setup = sceneManager->getShadowCameraSetup().get();
        EXPECT_TRUE(c.second(setup)) << c.first;
    }
    // Without a type the setup is the light-space perspective one.
    scene->Destroy();
    LoadEnvironment(R"(<environment><shadows technique="textureAdditive"><shadowCameraSetup /></shadows></environment>)");
    EXPECT_NE(nullptr, dynamic_cast<const Ogre::LiSPSMShadowCameraSetup*>(sceneManager->getShadowCameraSetup().get()));
}

TEST_F(EnvironmentTest, AnUnknownCameraSetupIsRefusedAfterTheEarlierSettings)
{
    EXPECT_OGRE_THROW(LoadEnvironment(R"(<environment><shadows technique="textureModulative">
                                          <colourShadow g="1" /><shadowCameraSetup type="Wobbly" /></shadows></environment>)"),
                      Ogre::InvalidParametersException, "Invalid shadow camera setup specified: Wobbly");
    // Technique and colour are applied before the camera setup is parsed, and the failure does not
    // roll them back. A caller that catches the exception finds the scene manager partly
    // configured.
    EXPECT_EQ(Ogre::SHADOWTYPE_TEXTURE_MODULATIVE, sceneManager->getShadowTechnique());
    EXPECT_EQ(Ogre::ColourValue(0, 1, 0), sceneManager->getShadowColour());
}

TEST_F(EnvironmentTest, PlaneOptimalTakesThePlaneOfTheShadowsElementAndIsTakenBackByDestroy)
{
    // This first load gives no plane attributes, so the plane comes from defaults; the later one
    // sets planeX and planeD.
    scene->Load(R"(<scene upAxis="z"><environment><shadows technique="textureModulative">
                   <shadowCameraSetup type="planeoptimal" /></shadows></environment></scene>)",
                nullptr, OgreMax::LOAD_XML_TEXT, sceneManager, nullptr, nullptr, OgreMaxTest::STUDIO_GROUP);
    // The caller owns the returned setup, hence the unique_ptr. The name is spelled in another
    // case than in the scene text, and the plane differs from the loaded one.
    std::unique_ptr<Ogre::ShadowCameraSetup> probe(
        scene->ParseShadowCameraSetup("planeOptimal", Ogre::Plane(Ogre::Vector3::UNIT_X, 7)));
    // The second setup reuses the scene's one plane.
    EXPECT_NE(nullptr, dynamic_cast<Ogre::PlaneOptimalShadowCameraSetup*>(probe.get()));
    // The probe refers to the plane held by the scene, so it is released before Destroy deletes
    // that plane.
    probe.reset();

    scene->Destroy();
    // Loading again after Destroy shows that a new plane can be made once the first one is gone.
    scene->Load(R"(<scene upAxis="z"><environment><shadows technique="textureModulative" planeX="1" planeD="-4">
                   <shadowCameraSetup type="planeoptimal" /></shadows></environment></scene>)",
                nullptr, OgreMax::LOAD_XML_TEXT, sceneManager, nullptr, nullptr, OgreMaxTest::STUDIO_GROUP);
    EXPECT_NE(nullptr,
              dynamic_cast<const Ogre::PlaneOptimalShadowCameraSetup*>(sceneManager->getShadowCameraSetup().get()));
    scene->Destroy();
    // The scene manager outlives the scene's plane, so Destroy has to replace the plane-optimal
    // setup as well as delete the plane.
    EXPECT_EQ(nullptr,
              dynamic_cast<const Ogre::PlaneOptimalShadowCameraSetup*>(sceneManager->getShadowCameraSetup().get()))
        << "the setup would point at the deleted plane";
}
} // namespace
