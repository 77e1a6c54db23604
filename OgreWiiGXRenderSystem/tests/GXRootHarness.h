// One engine root on the console render system for a whole test or benchmark program (the
// engine cannot initialise a root twice): a window, a scene with a mesh entity, a particle
// system, an overlay and a render texture. Created on first use, shut down by
// GXRootHarness::destroy in the order the program uses.
#pragma once

#include "OgreGXRenderSystem.h"
#include "OgreGXRenderWindow.h"

#include "gx/gx_control.h"
#include "os/os_control.h"
#include "sc/sc_control.h"
#include "vi/vi_control.h"

#include <Ogre.h>
#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayManager.h>
#include <OgreOverlaySystem.h>
#include <OgreParticleSystem.h>

#include <cstdlib>

// Owns the log manager, the overlay system, the render system and the root. The window, scene,
// camera and particle system are borrowed pointers into engine-owned objects that go when the root
// is shut down. Tests in one program share this object, so a test that changes a setting has to
// put it back.
class GXRootHarness
{
public:
    // Builds the harness on the first call. The pointer stays null until the constructor returns,
    // so code reached from the constructor must not call get, or it would start a second root.
    static GXRootHarness& get()
    {
        if (!instance())
            instance() = new GXRootHarness();
        return *instance();
    }

    // Harmless when nothing was created and on a second call, because deleting null does nothing.
    // A later get would construct again, so call this after the last user is finished.
    static void destroy()
    {
        delete instance();
        instance() = nullptr;
    }

    Ogre::LogManager* logManager = nullptr;
    Ogre::Root* root = nullptr;
    Ogre::GXRenderSystem* rs = nullptr;
    Ogre::OverlaySystem* overlaySystem = nullptr;
    Ogre::RenderWindow* window = nullptr;
    Ogre::SceneManager* scene = nullptr;
    Ogre::Camera* camera = nullptr;
    Ogre::ParticleSystem* particles = nullptr;
    // A counted reference, unlike the raw pointers above, so it must be released before the
    // texture manager goes.
    Ogre::TexturePtr renderTexture;

private:
    // The function-local static keeps the header free of a separate definition, and the returned
    // reference lets get and destroy assign the pointer.
    static GXRootHarness*& instance()
    {
        static GXRootHarness* harness = nullptr;
        return harness;
    }

    GXRootHarness()
    {
        OSControlReset();
        SCControlReset();
        // Made before the root, which creates its own log manager only when none exists. The
        // harness therefore has to delete this one.
        logManager = new Ogre::LogManager();
        // Becomes the default log, with neither debugger output nor a file. Listeners still
        // receive the messages, and the option tests rely on that.
        logManager->createLog("OgreWiiGXRenderSystem_tests.log", true, false, true);
        root = new Ogre::Root("", "", "");
        // The environment variable replaces the default plugin directory; unset and empty both
        // select the default.
        const char* dir = std::getenv("QRO_OGRE_PLUGIN_DIR");
        // Must be loaded before the scene is filled: it registers the "Point" emitter and the
        // "LinearForce" affector used below.
        root->loadPlugin(std::string(dir && *dir ? dir : "/usr/lib/x86_64-linux-gnu/OGRE") +
                         "/Plugin_ParticleFX");

        rs = new Ogre::GXRenderSystem();
        rs->setConfigOption("GXRS Use DisplayLists", "Off");
        root->addRenderSystem(rs);
        root->setRenderSystem(rs);
        overlaySystem = new Ogre::OverlaySystem();
        window = root->initialise(true, "QroGame");
        scene = root->createSceneManager();
        // Overlays enter the render queue through this listener; without it the panel would not be
        // drawn.
        scene->addRenderQueueListener(overlaySystem);
        Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();

        camera = scene->createCamera("Camera");
        camera->setNearClipDistance(1);
        camera->setFarClipDistance(1000);
        Ogre::SceneNode* cameraNode = scene->getRootSceneNode()->createChildSceneNode();
        cameraNode->attachObject(camera);
        // The prefab cube is 100 units wide and sits at the origin, so its near face is 250 units
        // away, well inside the 1 to 1000 clip range.
        cameraNode->setPosition(0, 0, 300);
        window->addViewport(camera);

        // Lit by a point light with a specular colour, under a dim ambient light.
        scene->setAmbientLight(Ogre::ColourValue(0.2f, 0.2f, 0.2f));
        Ogre::Light* light = scene->createLight("Key");
        light->setType(Ogre::Light::LT_POINT);
        light->setDiffuseColour(0.9f, 0.9f, 0.8f);
        light->setSpecularColour(0.5f, 0.5f, 0.5f);
        Ogre::SceneNode* lightNode = scene->getRootSceneNode()->createChildSceneNode();
        lightNode->attachObject(light);
        lightNode->setPosition(100, 200, 300);

        Ogre::Entity* cube = scene->createEntity(Ogre::SceneManager::PT_CUBE);
        scene->getRootSceneNode()->createChildSceneNode()->attachObject(cube);

        // The quota of 200 matches the steady state: 100 particles a second living 2 seconds each.
        particles = scene->createParticleSystem("Sparks", 200);
        particles->setMaterialName("BaseWhiteNoLighting");
        Ogre::ParticleEmitter* emitter = particles->addEmitter("Point");
        emitter->setEmissionRate(100);
        emitter->setTimeToLive(2);
        particles->addAffector("LinearForce");
        scene->getRootSceneNode()->createChildSceneNode()->attachObject(particles);

        Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
        Ogre::Overlay* overlay = overlays.create("Hud");
        auto* panel =
            static_cast<Ogre::OverlayContainer*>(overlays.createOverlayElement("Panel", "HudPanel"));
        panel->setDimensions(0.5f, 0.25f);
        panel->setMaterialName("BaseWhiteNoLighting");
        overlay->add2D(panel);
        overlay->show();

        renderTexture = Ogre::TextureManager::getSingleton().createManual(
            "Mirror", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D, 64, 64, 0,
            Ogre::PF_R8G8B8A8, Ogre::TU_RENDERTARGET);
        Ogre::RenderTarget* target = renderTexture->getBuffer()->getRenderTarget();
        target->addViewport(camera);
        // Lets renderOneFrame update the texture together with the window, which gives the one
        // texture copy per frame that the hundred-frame test counts.
        target->setAutoUpdated(true);
    }

    ~GXRootHarness()
    {
        // Engine objects the program holds go first: the overlay system still frees
        // buffers through the render system's buffer manager.
        renderTexture.reset();
        // Has to happen while both objects exist, since the scene keeps a raw pointer to its
        // listener.
        scene->removeRenderQueueListener(overlaySystem);
        delete overlaySystem;
        root->shutdown();
        rs->shutdown();
        // The root does not own a render system added from outside, so rs is deleted separately,
        // after the root that refers to it. The log manager goes last because engine shutdown
        // still writes to the log.
        delete root;
        delete rs;
        delete logManager;
    }
};
