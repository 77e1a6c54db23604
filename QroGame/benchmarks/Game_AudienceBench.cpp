// One studio frame of the audience and the camera: eight tribunes of nine spectator groups
// stepping their animations (carnival switched on and off every 1.5 s) and the camera controller
// blending between two poses (a new half-second change every second).
#include "../tests/Game_CharacterTestSupport.h"

#include "Game_Morlocks.h"

#include "Base_Camera.h"

#include "OgreMaxScene.h"

#include "os/os.h"

#include "OgreCamera.h"
#include "OgreRoot.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
const char* const AUDIENCE_GROUP = "AudienceBench";

// Only the loop over state is timed; loading the scenes and tearing them down are not. The flag
// adds the scene manager's posing of nodes to each timed frame.
void RunAudienceFrames(benchmark::State& state, bool applyAnimations)
{
    OSControlReset();
    // The benchmark library may call this function several times while it settles the iteration
    // count; the reset and the fixed seed start each call alike.
    OSSrand(7);
    OgreWiiTest::Root();
    GameTest::AddFolderGroup(AUDIENCE_GROUP, GameTest::Disc::Root() + "/Data/Studio");
    Ogre::SceneManager* sceneManager = Ogre::Root::getSingleton().createSceneManager();
    {
        // Declared before the tribunes, so the scenes' objects are destroyed after them; the
        // enclosing block ends before the scene manager goes.
        std::vector<std::unique_ptr<OgreMax::OgreMaxScene>> scenes;
        std::unique_ptr<Game::Morlocks[]> tribunes(new Game::Morlocks[8]);
        for (int i = 0; i < 8; ++i)
        {
            char anchor[16], prefix[16];
            // Anchors count from 1 (spectator_01 to spectator_08), while prefixes and tribune
            // indices count from 0.
            std::snprintf(anchor, sizeof(anchor), "spectator_%02i", i + 1);
            std::snprintf(prefix, sizeof(prefix), "morlock%i", i);
            Ogre::SceneNode* node = sceneManager->getRootSceneNode()->createChildSceneNode(anchor);
            scenes.emplace_back(new OgreMax::OgreMaxScene());
            // The same scene file is loaded eight times into one scene manager, so the prefix must
            // be set before Load to keep the copies' names apart.
            scenes.back()->SetNamePrefix(prefix);
            scenes.back()->Load("studio_spectators.scene", nullptr, OgreMax::LOAD_FROM_RESOURCE_GROUP,
                                sceneManager, node, nullptr, AUDIENCE_GROUP);
            tribunes[i].Init(i, sceneManager);
            tribunes[i].Start();
        }

        Ogre::Camera* ogreCamera = sceneManager->createCamera("BenchCamera");
        sceneManager->getRootSceneNode()->createChildSceneNode()->attachObject(ogreCamera);
        // Outside the camera's block, so the poses outlive the controller that blends between
        // them.
        Base::Camera::BehaviorStatic poses[2];
        poses[0].Set(Ogre::Vector3(-263, 265, 308), Ogre::Quaternion(0.898f, 0.076f, 0.425f, -0.080f));
        poses[1].Set(Ogre::Vector3(0, 120, 40), Ogre::Quaternion(Ogre::Degree(30), Ogre::Vector3::UNIT_Y));
        {
            Base::Camera camera(ogreCamera);
            camera.Start(poses[0], 0.0f);
            const float dt = 1.0f / 60.0f;
            int frame = 0;
            for (auto _ : state)
            {
                // Time is counted in frames of 1/60 s, whatever the real speed: frame 0 starts
                // towards pose 0, frame 60 towards pose 1, frame 120 towards pose 0 again. Each
                // 0.5 s change spans about 30 frames, leaving the rest of the second without a
                // blend.
                if (frame % 60 == 0)
                    camera.Start(poses[(frame / 60) % 2], 0.5f);
                // Off for frames 0 to 89, on for 90 to 179, then off again.
                const bool carnival = (frame / 90) % 2 == 1;
                for (int i = 0; i < 8; ++i)
                {
                    // Called every frame, not just at a switch, so the cost of repeated calls is
                    // part of the measurement.
                    if (carnival)
                        tribunes[i].StartFasching();
                    else
                        tribunes[i].StopFasching();
                    tribunes[i].Update(dt);
                }
                camera.Update(dt);
                // Comes after the updates, so the nodes take this frame's animation positions.
                if (applyAnimations)
                    sceneManager->_applySceneAnimations();
                ++frame;
            }
            camera.StopAll();
        }
        // The tribunes quit while their scenes still exist; the scenes are destroyed next and the
        // scene manager last.
        for (int i = 0; i < 8; ++i)
            tribunes[i].Quit();
        for (auto& scene : scenes)
            scene->Destroy();
    }
    Ogre::Root::getSingleton().destroySceneManager(sceneManager);
}

// Leaves out the scene manager's posing; the difference from the variant below is the cost of that
// step.
void BM_EightTribunesAndACameraBlend(benchmark::State& state)
{
    RunAudienceFrames(state, false);
}
BENCHMARK(BM_EightTribunesAndACameraBlend);

// The same with the engine posing the groups' nodes from the animation states, as a rendered frame does.
void BM_EightTribunesAndACameraBlendApplied(benchmark::State& state)
{
    RunAudienceFrames(state, true);
}
BENCHMARK(BM_EightTribunesAndACameraBlendApplied);
} // namespace
