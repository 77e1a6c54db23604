// A running audio manager over the kit stand-in, a threadless background queue, the "Sound"
// resource manager and folders of sound banks registered as resource groups.
#pragma once

#include "Base_AudioManager.h"
#include "Base_AudioResourceManager.h"
#include "Base_Sound.h"

#include "OgreWiiResourceBackgroundQueue.h"
#include "Sys_DebugControl.h"

#include "audio/audio_control.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace AudioTest
{
constexpr u32 RATE = 32000;
constexpr float FIELD_SECONDS = 1.0f / 60.0f;

// Banks of the shared group: "sfx.fsb" (0.5 s tone), "music_a.fsb", "music_b.fsb", "amb_a.fsb",
// "amb_b.fsb" (looping), "speech.fsb", "ambfx.fsb" (0.5 s), "broken.fsb" (not a bank).
extern const char* const GROUP;

// Writes the files into a fresh folder and registers it as `group`, once per program (files
// added to a registered folder would not be found).
void RequireGroup(const std::string& group, const std::map<std::string, std::vector<u8>>& files);
std::vector<u8> Bank(float seconds, bool loop);

// A sound that quits (blocking) at the end of the test if the test did not.
struct ScopedSound
{
    Base::Sound sound;
    ~ScopedSound()
    {
        if (!sound.IsUnloaded())
            sound.Quit(1);
    }
};

// The assertion messages reported so far, in order; none in the release configuration,
// where assertions are compiled out.
void ExpectReports(const Sys::DebugControl::ScopedAssertionRecorder& recorder,
                   const std::vector<std::string>& messages);

class AudioFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame of the game: the clock moves one field, the manager updates, the queue serves.
    void Frame(float dt = FIELD_SECONDS);
    void EndFrame() { m_queue->_endOfFrame(); }
    // Blocking load of a bank of GROUP.
    void Load(ScopedSound& s, Base::AudioManager::SoundType type, const char* name);
    // The kit's volume and pause state of a channel; -1 / false when it holds nothing.
    static int Volume(int handle);
    static bool Paused(int handle);

    Base::AudioManager m_audio;
    std::unique_ptr<Ogre::Wii::ResourceBackgroundQueue> m_queue;
    std::unique_ptr<Base::AudioResourceManager> m_resources;
    std::vector<unsigned char> m_block = std::vector<unsigned char>(2 * 1024 * 1024);
    std::unique_ptr<Sys::DebugControl::ScopedAssertionRecorder> m_asserts;
};
} // namespace AudioTest
