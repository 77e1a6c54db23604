#include "Base_AudioTestSupport.h"

#include "Base_EngineYield.h"
#include "Base_WiiMemoryControl.h"

#include "OgreWiiTestRoot.h"

#include "os/os_control.h"

#include "OgreResourceGroupManager.h"

#include <fstream>

namespace AudioTest
{
const char* const GROUP = "AudioTest";

std::vector<u8> Bank(float seconds, bool loop)
{
    return AudioControlMakeBank({AudioControlMakeTone(RATE, seconds, 440.0f, 8000, loop)});
}

void RequireGroup(const std::string& group, const std::map<std::string, std::vector<u8>>& files)
{
    OgreWiiTest::Root();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // A known group keeps its first contents: files passed by a later call are ignored, so
    // different contents need a group name of their own.
    if (groups.resourceGroupExists(group))
        return;
    const std::string folder = OgreWiiTest::MakeTempFolder(group);
    for (const auto& file : files)
    {
        std::ofstream out(folder + "/" + file.first, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.second.data()),
                  static_cast<std::streamsize>(file.second.size()));
    }
    groups.addResourceLocation(folder, "FileSystem", group);
    groups.initialiseResourceGroup(group);
}

void ExpectReports(const Sys::DebugControl::ScopedAssertionRecorder& recorder,
                   const std::vector<std::string>& messages)
{
    std::vector<std::string> reported;
    for (const auto& r : recorder.Reports())
        reported.push_back(r.message);
    // The whole list is compared, so an unexpected extra report fails as well.
    EXPECT_EQ(Sys::DebugControl::kReportsEnabled ? messages : std::vector<std::string>(), reported);
}

void AudioFixture::SetUp()
{
    OSControlReset();
    Base::WiiMemoryControl::ResetForTests();
    AudioControlReset();
    RequireGroup(GROUP, {{"sfx.fsb", Bank(0.5f, false)},
                         {"music_a.fsb", Bank(0.25f, true)},
                         {"music_b.fsb", Bank(0.25f, true)},
                         {"amb_a.fsb", Bank(0.25f, true)},
                         {"amb_b.fsb", Bank(0.25f, true)},
                         {"speech.fsb", Bank(0.5f, false)},
                         {"ambfx.fsb", Bank(0.5f, false)},
                         {"broken.fsb", std::vector<u8>(64, 0x5A)}});
    // In place before Init(), so that reports made during start-up are recorded too.
    m_asserts.reset(new Sys::DebugControl::ScopedAssertionRecorder());
    m_queue.reset(new Ogre::Wii::ResourceBackgroundQueue(nullptr, false));
    Base::InstallEngineYield();
    m_resources.reset(new Base::AudioResourceManager(&m_audio));
    m_audio.SetDefaultMusicFadeTime(0.2f);
    m_audio.Init(RATE, 32, 1, m_block.data(), static_cast<int>(m_block.size()));
}

void AudioFixture::TearDown()
{
    m_audio.StopAll();
    m_audio.Update(1000.0f); // ends every fade
    m_audio.Quit();
    // The resources go while their manager, the yield hook and the queue still exist.
    m_resources->unloadAll();
    m_resources.reset();
    Sys::AsyncObject::SetYieldHook(nullptr);
    m_queue.reset();
    m_asserts.reset();
    AudioControlReset();
}

void AudioFixture::Frame(float dt)
{
    OSControlAdvanceTime(static_cast<OSTime>(static_cast<double>(dt) * OS_TIMER_CLOCK));
    m_audio.Update(dt);
    EndFrame();
}

void AudioFixture::Load(ScopedSound& s, Base::AudioManager::SoundType type, const char* name)
{
    s.sound.Init(&m_audio, type, name, GROUP, 1);
    // A failed ASSERT leaves this helper, not the calling test.
    ASSERT_TRUE(s.sound.IsLoaded());
}

int AudioFixture::Volume(int handle)
{
    AudioControlChannel c;
    return AudioControlGetChannel(handle, &c) ? c.volume : -1;
}

bool AudioFixture::Paused(int handle)
{
    AudioControlChannel c;
    // False also for a channel that has ended, so this alone does not prove that a sound is
    // playing.
    return AudioControlGetChannel(handle, &c) && c.paused;
}
} // namespace AudioTest
