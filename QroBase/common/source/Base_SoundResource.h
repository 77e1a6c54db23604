// One sound bank of the disc as an engine resource of type "Sound": loading reads the whole
// file into the second arena, hands it to the audio kit as a sample and frees the file buffer
// (the kit keeps its own copy).
//
// Threads: loadImpl and unloadImpl run on the loader thread (engine lock held); the getters on
// the main thread once the resource is loaded.
#pragma once

#include "Base_AudioManager.h"

#include "Sys_WeakPtr.h"

#include "OgreResource.h"

struct FSOUND_SAMPLE;

namespace Base
{
class SoundResource : public Ogre::Resource
{
public:
    SoundResource(Ogre::ResourceManager* creator, const Ogre::String& name, Ogre::ResourceHandle handle,
                  const Ogre::String& group, bool isManual, Ogre::ManualResourceLoader* loader,
                  AudioManager::SoundType type);
    // The resource must have been unloaded; it does not unload by itself.
    ~SoundResource() override;

    AudioManager::SoundType GetType() const { return m_type; }
    // The kit's sample; null while unloaded or when the bank was refused.
    WeakPtr<FSOUND_SAMPLE> GetSample() const { return m_sample; }

protected:
    void loadImpl() override;
    void unloadImpl() override;
    size_t calculateSize() const override { return 0; }

private:
    WeakPtr<FSOUND_SAMPLE> m_sample;
    AudioManager::SoundType m_type;
};
} // namespace Base
