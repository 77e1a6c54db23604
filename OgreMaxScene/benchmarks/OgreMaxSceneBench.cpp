// Time to build a scene of N nodes, each with an entity and a light every tenth node, and its
// growth with N (it should be linear).
#include "OgreMaxScene.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
struct Engine
{
    Engine()
    {
        // One root per program: the model benchmark may have made it first.
        if (Ogre::Root::getSingletonPtr() == nullptr)
        {
            log.reset(new Ogre::LogManager());
            log->createLog("OgreMaxScene_bench.log", true, false, true);
            root.reset(new Ogre::Root("", "", ""));
            buffers.reset(new Ogre::DefaultHardwareBufferManager());
            Ogre::MaterialManager::getSingleton().initialise();
        }
        Ogre::MeshManager::getSingleton().createPlane("bench.mesh", "General",
                                                      Ogre::Plane(Ogre::Vector3::UNIT_Y, 0), 1, 1, 1, 1, true,
                                                      1, 1, 1, Ogre::Vector3::UNIT_Z);
        sceneManager = Ogre::Root::getSingleton().createSceneManager();
    }
    // The root's meshes give their buffers back to the buffer manager: it goes after the root.
    ~Engine()
    {
        root.reset();
        buffers.reset();
        log.reset();
    }
    std::unique_ptr<Ogre::LogManager> log;
    std::unique_ptr<Ogre::Root> root;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
    Ogre::SceneManager* sceneManager;
};

Engine& GetEngine()
{
    static Engine engine;
    return engine;
}

std::string MakeNodeScene(int nodes)
{
    std::string xml = "<scene><nodes>";
    for (int i = 0; i < nodes; ++i)
    {
        const std::string n = std::to_string(i);
        xml += "<node name=\"n" + n + "\"><position x=\"" + n +
               "\" y=\"0\" z=\"1\" /><rotation qx=\"0\" qy=\"0\" "
               "qz=\"0\" qw=\"1\" /><entity name=\"e" +
               n + "\" meshFile=\"bench.mesh\" />";
        if (i % 10 == 0)
            xml +=
                "<light name=\"l" + n + "\" type=\"spot\"><lightRange inner=\"0.2\" outer=\"0.4\" /></light>";
        xml += "</node>";
    }
    return xml + "</nodes></scene>";
}

void LoadScene(benchmark::State& state)
{
    Engine& engine = GetEngine();
    const std::string xml = MakeNodeScene(static_cast<int>(state.range(0)));
    OgreMax::OgreMaxScene scene;
    for (auto _ : state)
    {
        scene.Load(xml, nullptr, OgreMax::LOAD_XML_TEXT, engine.sceneManager, nullptr, nullptr, "General");
        state.PauseTiming();
        scene.Destroy();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(LoadScene)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
} // namespace
