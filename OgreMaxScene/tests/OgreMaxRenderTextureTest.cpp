/*
 * Loads a scene document holding a planar mirror and a cube map and checks the Ogre render targets
 * that come out of it. Both main tests share that document: one reads back textures, viewports and
 * cameras and then destroys the scene, the other calls the scene's render target listener by hand.
 * The listener's pre call switches the material scheme and node visibility, and its post call puts
 * them back, so state is read before, between and after the two. The last test feeds a cube map
 * that has to be refused.
 */
#include "OgreMaxTestSupport.h"

#include <OgreCamera.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreMovablePlane.h>
#include <OgreRenderTexture.h>
#include <OgreSceneNode.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations" // face cameras are placed in object space

namespace Types = OgreMax::Types;
using OgreMax::OgreMaxScene;

namespace
{
// A mirror reusing the plane object "X", and a cube map seen from the node "ball".
const char* const MIRROR_SCENE = R"(<scene>
    <renderTextures>
        <renderTexture name="MirrorTexture" camera="mirrorCam" renderObjectName="X" scheme="reflection"
                       width="128" height="64" autoUpdate="false">
            <backgroundColor r="0" g="0" b="1" />
            <hiddenObjects><hiddenObject name="hider" /><hiddenObject name="nobody" /></hiddenObjects>
            <exclusiveObjects><exclusiveObject name="ghost" /></exclusiveObjects>
        </renderTexture>
        <anything name="CubeTexture" camera="cubeCam" textureType="cubic" renderObjectName="ball" width="32"
                  height="32" pixelFormat="PF_R5G6B5" />
    </renderTextures>
    <nodes>
        <node name="floor"><plane name="X" distance="2"><normal x="0" y="1" z="0" /><upVector x="0" y="0" z="1" /></plane></node>
        <node name="eye"><camera name="mirrorCam"><clipping near="2" far="300" /></camera></node>
        <node name="cubeEye"><camera name="cubeCam"><clipping near="3" far="400" /></camera></node>
        <node name="ball"><position x="4" y="5" z="6" /></node>
        <node name="hider"><light name="hiderLight" /></node>
        <node name="ghost"><light name="ghostLight" /></node>
    </nodes>
</scene>)";

class RenderTextureTest : public OgreMaxTest::SceneTest
{
protected:
    // The texture must already be loaded in the studio group, since the lookup result is used
    // directly. The face picks a cube side at mip level 0; a flat texture has just face 0, hence
    // the default.
    Ogre::RenderTarget* Target(const std::string& texture, size_t face = 0)
    {
        return Ogre::TextureManager::getSingleton()
            .getByName(texture, OgreMaxTest::STUDIO_GROUP)
            ->getBuffer(face, 0)
            ->getRenderTarget(0);
    }
};

TEST_F(RenderTextureTest, MirrorAndCubeMapAreBuiltAndGoWithTheScene)
{
    // Counted before loading, so the check after Destroy covers the two document cameras and the
    // six face cameras alike.
    const size_t camerasBefore = sceneManager->getCameras().size();
    LoadText(MIRROR_SCENE);
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();

    Ogre::TexturePtr mirror = textures.getByName("MirrorTexture", OgreMaxTest::STUDIO_GROUP);
    ASSERT_TRUE(mirror);
    EXPECT_EQ(128u, mirror->getWidth());
    // Usage is a bit mask, so the render target bit is masked out before comparing and other bits
    // may be set.
    EXPECT_EQ(Ogre::TU_RENDERTARGET, mirror->getUsage() & Ogre::TU_RENDERTARGET);
    Ogre::RenderTarget* mirrorTarget = Target("MirrorTexture");
    EXPECT_FALSE(mirrorTarget->isAutoUpdated());
    // Stops the test here if the count is wrong, because the next line takes viewport 0.
    ASSERT_EQ(1u, mirrorTarget->getNumViewports());
    Ogre::Viewport* viewport = mirrorTarget->getViewport(0);
    EXPECT_EQ("mirrorCam", viewport->getCamera()->getName());
    EXPECT_EQ(Ogre::ColourValue::Blue, viewport->getBackgroundColour());
    EXPECT_EQ("reflection", viewport->getMaterialScheme());
    // The plane object's movable plane is reused.
    Ogre::Camera* mirrorCam = sceneManager->getCamera("mirrorCam");
    EXPECT_TRUE(mirrorCam->isReflected());
    EXPECT_EQ(Ogre::Vector3::UNIT_Y, mirrorCam->getReflectionPlane().normal);
    // Ogre keeps a plane as normal · point + d = 0. Distance 2 along +Y therefore gives d = -2:
    // the point (0, 2, 0) yields 2 - 2 = 0.
    EXPECT_FLOAT_EQ(-2, mirrorCam->getReflectionPlane().d);

    Ogre::TexturePtr cube = textures.getByName("CubeTexture", OgreMaxTest::STUDIO_GROUP);
    ASSERT_TRUE(cube);
    EXPECT_EQ(Ogre::TEX_TYPE_CUBE_MAP, cube->getTextureType());
    EXPECT_EQ(Ogre::PF_R5G6B5, cube->getFormat());
    for (int face = 0; face < 6; ++face)
    {
        Ogre::Camera* faceCamera = sceneManager->getCamera("cubeCam_CubeFaceCamera" + std::to_string(face));
        // A square 90 degree view covers one cube side exactly, so six of them close around the
        // centre without gaps. The near distance of 3 comes from cubeCam's clipping element.
        EXPECT_FLOAT_EQ(90, faceCamera->getFOVy().valueDegrees());
        EXPECT_FLOAT_EQ(1, faceCamera->getAspectRatio());
        EXPECT_FLOAT_EQ(3, faceCamera->getNearClipDistance());
        // This is the position of "ball", the render object, and not of "cubeEye", the node that
        // carries cubeCam.
        EXPECT_EQ(Ogre::Vector3(4, 5, 6), faceCamera->getPosition());
        EXPECT_EQ(faceCamera, Target("CubeTexture", face)->getViewport(0)->getCamera());
    }
    // 0.707107 is sin(45°), the x part of a quarter turn about the X axis, which tips a view along
    // -Z up to +Y.
    EXPECT_FLOAT_EQ(0.707107f, sceneManager->getCamera("cubeCam_CubeFaceCamera2")->getOrientation().x);

    scene->Destroy();
    EXPECT_FALSE(textures.resourceExists("MirrorTexture", OgreMaxTest::STUDIO_GROUP));
    EXPECT_FALSE(textures.resourceExists("CubeTexture", OgreMaxTest::STUDIO_GROUP));
    EXPECT_EQ(camerasBefore, sceneManager->getCameras().size());
    LoadText(MIRROR_SCENE);
    EXPECT_TRUE(textures.resourceExists("MirrorTexture", OgreMaxTest::STUDIO_GROUP)) << "loads again";
}

TEST_F(RenderTextureTest, TheListenerSwitchesSchemeAndNodesAroundEachUpdate)
{
    // The document also lists a hidden object "nobody" that none of its nodes defines, so this
    // load has to get past an unknown name.
    LoadText(MIRROR_SCENE);
    Ogre::Light* hider = sceneManager->getLight("hiderLight");
    Ogre::Light* ghost = sceneManager->getLight("ghostLight");
    Ogre::Entity* mirrorObject = sceneManager->getEntity("X");
    // At load only the exclusive objects are hidden.
    EXPECT_TRUE(hider->getVisible());
    EXPECT_FALSE(ghost->getVisible());

    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // The active scheme is global to the material manager, so its value is kept here to compare
    // with after the post call.
    const std::string before = materials.getActiveScheme();
    Ogre::RenderTargetEvent event;
    // The event carries just the render target, so this is what the scene has to recognise its
    // texture by.
    event.source = Target("MirrorTexture");
    scene->preRenderTargetUpdate(event);
    EXPECT_EQ("reflection", materials.getActiveScheme());
    EXPECT_FALSE(hider->getVisible());
    EXPECT_TRUE(ghost->getVisible());
    EXPECT_FALSE(mirrorObject->getVisible()) << "the mirror does not see itself";
    scene->postRenderTargetUpdate(event);
    EXPECT_EQ(before, materials.getActiveScheme());
    EXPECT_TRUE(hider->getVisible());
    EXPECT_FALSE(ghost->getVisible());
    EXPECT_TRUE(mirrorObject->getVisible());

    // Face cameras follow the render node.
    sceneManager->getSceneNode("ball")->setPosition(1, 1, 1);
    // The event is for face 3 while the camera checked is number 5, so one face's update has to
    // move the other face cameras too.
    event.source = Target("CubeTexture", 3);
    scene->preRenderTargetUpdate(event);
    scene->postRenderTargetUpdate(event);
    EXPECT_EQ(Ogre::Vector3(1, 1, 1), sceneManager->getCamera("cubeCam_CubeFaceCamera5")->getPosition());

    // Another target is none of the scene's business.
    event.source = OgreMaxTest::Engine::Get().Window();
    scene->preRenderTargetUpdate(event);
    EXPECT_EQ(before, materials.getActiveScheme());
}

TEST_F(RenderTextureTest, ACubeMapWithoutACameraIsRefusedAndCleanedUp)
{
    EXPECT_OGRE_THROW(LoadText(R"(<scene><renderTextures><t name="Lonely" textureType="cubic" width="16" height="16" />
                                  </renderTextures></scene>)"),
                      Ogre::InvalidParametersException, "Cube map render texture 'Lonely' has no camera");
    // The load threw partway, yet Destroy must still remove the texture "Lonely".
    scene->Destroy();
    EXPECT_FALSE(Ogre::TextureManager::getSingleton().resourceExists("Lonely", OgreMaxTest::STUDIO_GROUP));
}
} // namespace
