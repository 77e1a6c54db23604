// Selection files of the host's comments ("VoiceOver.asm"): a file is taken entry by entry or
// refused with the engine's exception; a taken one is matched against raised signals.
#include "QroFuzz.h"

#include "Base_AudioStateMachine.h"

#include "OgreWiiTestRoot.h"
#include "QroTestFiles.h"

#include "os/os_control.h"

#include "OgreException.h"
#include "OgreResourceGroupManager.h"

namespace
{
const char* const GROUP = "FuzzVoiceOver";
const char* const FILE_NAME = "VoiceOver.asm";
std::string g_path;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QroFuzz::Start();
    OgreWiiTest::Root();
    const std::string folder = OgreWiiTest::MakeTempFolder("fuzz_vo");
    g_path = folder + "/" + FILE_NAME;
    QroTest::WriteFile(g_path, std::string());
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(folder, "FileSystem", GROUP);
    groups.initialiseResourceGroup(GROUP);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QroTest::WriteFile(g_path, QroFuzz::Text(data, size));
    Base::AudioStateMachine selector;
    try
    {
        selector.Init(FILE_NAME, GROUP, WeakPtr<Base::AudioManager>(), Base::AudioManager::ST_SPEECH,
                      GROUP, nullptr, 0);
    }
    catch (const Ogre::Exception&)
    {
        return 0; // refused
    }
    for (unsigned int n = 0; n < Base::AudioStateMachine::NUM_SIGNALS; n += 7)
        selector.SetSignal(n);
    selector.Lock(); // matched, but nothing starts to play without an audio manager
    selector.Update();
    return 0;
}
