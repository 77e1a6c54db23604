// Time to load a scene of 200 model instances and 50 static-geometry entities, against the same
// scene written out without models (every instance spelled out as nodes and objects).
#include "OgreMaxScene.h"

#include "QroTestFiles.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace
{
const char* const GROUP = "BenchModels";
const int INSTANCES = 200;
const int BATCHED = 50;

// A lamp: an entity at the root, a light on a child node.
const char* const MODEL = R"(<node name="lamp"><entity name="foot" meshFile="bench_model.mesh" />
<node name="bulbNode"><position x="0" y="2" z="0" /><light name="bulb" type="point" /></node></node>)";

// Builds the engine setup on the first call and returns the same scene manager afterwards. An
// existing root is reused, since there can be only one per program. What is created here is not
// deleted by this code.
Ogre::SceneManager* SceneManager()
{
    static Ogre::SceneManager* sceneManager = [] {
        Ogre::Root* root = Ogre::Root::getSingletonPtr();
        if (root == nullptr)
        {
            Ogre::LogManager* log = new Ogre::LogManager();
            log->createLog("OgreMaxModel_bench.log", true, false, true);
            root = new Ogre::Root("", "", "");
            // With no render system loaded, this supplies the buffers that the plane mesh below
            // needs.
            new Ogre::DefaultHardwareBufferManager();
            Ogre::MaterialManager::getSingleton().initialise();
        }
        const std::string folder = QroTest::ProgramFolder("models");
        // The temporary stream closes at the end of the statement, so the model file is complete
        // before its folder is added to the group.
        std::ofstream(folder + "/lamp.model") << MODEL;
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(folder, "FileSystem", GROUP);
        groups.initialiseResourceGroup(GROUP);
        Ogre::MeshManager::getSingleton().createPlane("bench_model.mesh", GROUP, Ogre::Plane(Ogre::Vector3::UNIT_Y, 0),
                                                      1, 1, 1, 1, true, 1, 1, 1, Ogre::Vector3::UNIT_Z);
        return root->createSceneManager();
    }();
    return sceneManager;
}

// Both forms describe the same content: 200 instances make 400 nodes, 200 entities and 200 lights,
// plus the same 50 batched entities. A change to the lamp model must be repeated in the
// written-out branch or the two timings stop being comparable.
std::string MakeModelScene(bool models)
{
    std::string xml = "<scene><nodes>";
    for (int i = 0; i < INSTANCES; ++i)
    {
        const std::string n = "n" + std::to_string(i);
        if (models)
            xml += "<node name=\"" + n + "\" modelName=\"lamp.model\"><position x=\"" + std::to_string(i) +
                   "\" y=\"0\" z=\"0\" /></node>";
        else
            xml += "<node name=\"" + n + "\"><position x=\"" + std::to_string(i) + "\" y=\"0\" z=\"0\" />" +
                   "<entity name=\"" + n + "foot\" meshFile=\"bench_model.mesh\" /><node name=\"" + n +
                   "bulbNode\"><position x=\"0\" y=\"2\" z=\"0\" /><light name=\"" + n +
                   "bulb\" type=\"point\" /></node></node>";
    }
    xml += "</nodes><staticGeometries><staticGeometry name=\"batch\"><entities>";
    for (int i = 0; i < BATCHED; ++i)
        xml += "<entity meshFile=\"bench_model.mesh\"><position x=\"" + std::to_string(i) +
               "\" y=\"0\" z=\"5\" /></entity>";
    return xml + "</entities></staticGeometry></staticGeometries></scene>";
}

void LoadModelScene(benchmark::State& state, bool models)
{
    Ogre::SceneManager* sceneManager = SceneManager();
    // The text is built once, outside the loop, so string building is not part of the measured
    // time.
    const std::string xml = MakeModelScene(models);
    OgreMax::OgreMaxScene scene;
    for (auto _ : state)
    {
        // The group passed here is the one holding both the lamp model and the plane mesh.
        scene.Load(xml, nullptr, OgreMax::LOAD_XML_TEXT, sceneManager, nullptr, nullptr, GROUP);
        // Clearing the scene is left out of the timing, yet must happen on each pass so that the
        // next load does not meet the names of the previous one.
        state.PauseTiming();
        scene.Destroy();
        state.ResumeTiming();
    }
}

void LoadWithModels(benchmark::State& state)
{
    LoadModelScene(state, true);
}
void LoadWrittenOut(benchmark::State& state)
{
    LoadModelScene(state, false);
}
BENCHMARK(LoadWithModels)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadWrittenOut)->Unit(benchmark::kMillisecond);
} // namespace
