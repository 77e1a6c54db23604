// A threadless background queue served at the end of each frame and a started audio manager
// with its "Sound" resources, for tests whose objects load sounds in the background.
#pragma once

#include "Base_AudioManager.h"
#include "Base_AudioResourceManager.h"
#include "Base_EngineYield.h"

#include "OgreWiiResourceBackgroundQueue.h"
#include "OgreWiiTestRoot.h"
#include "Sys_AsyncObject.h"

#include "audio/audio_control.h"

#include <functional>
#include <memory>
#include <vector>

namespace GameTest
{
class AudioQueue
{
public:
    // After OSControlReset: the headless root, the queue, blocking waits serving it, the audio.
    AudioQueue()
    {
        OgreWiiTest::Root();
        queue.reset(new Ogre::Wii::ResourceBackgroundQueue(nullptr, false));
        Base::InstallEngineYield();
        AudioControlReset();
        resources.reset(new Base::AudioResourceManager(&audio));
        audio.Init(32000, 32, 1, m_block.data(), static_cast<int>(m_block.size()));
    }
    ~AudioQueue()
    {
        audio.StopAll();
        audio.Quit();
        resources->unloadAll();
        resources.reset();
        AudioControlReset();
        queue.reset();
        Sys::AsyncObject::SetYieldHook(nullptr);
    }
    AudioQueue(const AudioQueue&) = delete;
    AudioQueue& operator=(const AudioQueue&) = delete;

    // Ends frames until the condition holds; false after `limit` frames.
    bool Frames(const std::function<bool()>& condition, int limit = 50)
    {
        for (int i = 0; i < limit && !condition(); ++i)
            queue->_endOfFrame();
        return condition();
    }

    std::unique_ptr<Ogre::Wii::ResourceBackgroundQueue> queue;
    Base::AudioManager audio;
    std::unique_ptr<Base::AudioResourceManager> resources;

private:
    std::vector<unsigned char> m_block = std::vector<unsigned char>(2 * 1024 * 1024);
};
} // namespace GameTest
