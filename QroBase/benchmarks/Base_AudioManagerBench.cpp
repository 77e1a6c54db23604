/*
 * Measures one audio frame while 32 plays of one sound are fading. A generated bank goes into a
 * temporary folder and is registered as a resource group; the manager, resources and sound are
 * then built on top of it. Only the clock step and Update are timed. Teardown runs backwards from
 * the sound to the manager.
 */
#include "Base_AudioManager.h"
#include "Base_AudioResourceManager.h"
#include "Base_EngineYield.h"
#include "Base_Sound.h"

#include "OgreWiiResourceBackgroundQueue.h"
#include "OgreWiiTestRoot.h"

#include "audio/audio_control.h"
#include "os/os_control.h"

#include "OgreResourceGroupManager.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <vector>

// One frame's audio update with 32 channels fading (fades that never end), the kit mixing
// one field of those channels included.
static void AudioUpdateThirtyTwoFades(benchmark::State& state)
{
    constexpr unsigned int RATE = 32000;
    constexpr float FIELD = 1.0f / 60.0f;
    const char* const group = "AudioBench";
    OSControlReset();
    AudioControlReset();
    OgreWiiTest::Root();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // The benchmark library may enter this function several times in one process, so the group and
    // its file are made once.
    if (!groups.resourceGroupExists(group))
    {
        const std::string folder = OgreWiiTest::MakeTempFolder(group);
        const std::vector<u8> bank =
            AudioControlMakeBank({AudioControlMakeTone(RATE, 0.5f, 440.0f, 1000, true)});
        std::ofstream(folder + "/loop.fsb", std::ios::binary)
            .write(reinterpret_cast<const char*>(bank.data()), std::streamsize(bank.size()));
        groups.addResourceLocation(folder, "FileSystem", group);
        groups.initialiseResourceGroup(group);
    }
    Ogre::Wii::ResourceBackgroundQueue queue(nullptr, false);
    Base::InstallEngineYield();
    // Declared before the manager, so this memory outlives it.
    std::vector<unsigned char> block(1024 * 1024);
    Base::AudioManager audio;
    audio.Init(RATE, 32, 1, block.data(), int(block.size()));
    {
        // The inner scope destroys the sound and the resources before the manager they point to is
        // shut down.
        Base::AudioResourceManager resources(&audio);
        Base::Sound sound;
        sound.Init(&audio, Base::AudioManager::ST_SOUNDEFFECT, "loop.fsb", group, 1);
        std::vector<int> handles;
        for (int i = 0; i < 32; ++i)
        {
            handles.push_back(sound.Play());
            audio.StartFade(&sound, handles.back(), 1.0e9f, 1.0f, 0.0f, 0);
        }
        for (auto _ : state)
        {
            // The clock moves by the same sixtieth of a second that Update receives.
            OSControlAdvanceTime(OS_TIMER_CLOCK / 60);
            audio.Update(FIELD);
        }
        sound.Quit(1);
        audio.StopAll();
        // This step is twice the 1.0e9 given to each fade.
        audio.Update(2.0e9f);
        resources.unloadAll();
    }
    audio.Quit();
    Sys::AsyncObject::SetYieldHook(nullptr);
    AudioControlReset();
}
BENCHMARK(AudioUpdateThirtyTwoFades)->Unit(benchmark::kMicrosecond);
