// Scene files: the XML text is loaded into a scene manager of the game's engine (the console
// render system, which render textures need) against the sample disc's studio folder (its
// models, materials and skeletons); a bad scene ends in an engine exception, and whatever loaded
// before it goes again with the scene.
#include "QroFuzz.h"
#include "QroFuzzRenderSystem.h"

#include "OgreMaxScene.h"

#include "OgreWiiTestRoot.h"
#include "QroTestFiles.h"

#include "os/os_control.h"

#include "OgreException.h"
#include "OgreResourceGroupManager.h"
#include "OgreRoot.h"
#include "OgreSceneManager.h"

namespace
{
const char* const GROUP = "Studio";
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QroFuzz::Start();
    QroFuzz::ConsoleRenderRoot();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(QroTest::SampleDisc() + "/Data/Studio", "FileSystem", GROUP);
    groups.initialiseResourceGroup(GROUP);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Ogre::SceneManager* sceneManager = OgreWiiTest::SceneManager();
    {
        OgreMax::OgreMaxScene scene;
        try
        {
            // Locations the text names would be folders of this host, not of the disc.
            scene.Load(QroFuzz::Text(data, size), nullptr,
                       OgreMax::LOAD_XML_TEXT | OgreMax::LOAD_NO_RESOURCE_LOCATIONS, sceneManager, nullptr,
                       nullptr, GROUP);
        }
        catch (const Ogre::Exception&)
        {
        }
        scene.Destroy();
    }
    sceneManager->clearScene();
    return 0;
}
