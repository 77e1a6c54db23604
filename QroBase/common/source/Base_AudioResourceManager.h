// The engine's resource manager of sound banks: resource type "Sound", load order 150. The
// creation parameter "Subtype" chooses the sound type ("Soundeffect" when absent).
//
// Threads: constructed and destroyed on the main thread; createImpl runs on the thread that
// creates the resource (the main thread, before the load is queued).
#pragma once

#include "Base_AudioManager.h"

#include "Sys_WeakPtr.h"

#include "OgreResourceManager.h"
#include "OgreSingleton.h"

namespace Base
{
class AudioResourceManager : public Ogre::ResourceManager, public Ogre::Singleton<AudioResourceManager>
{
public:
    static constexpr const char* RESOURCE_TYPE = "Sound";
    static constexpr const char* PARAM_SUBTYPE = "Subtype";

    // Registers the type with the resource group manager; the destructor unregisters it.
    explicit AudioResourceManager(WeakPtr<AudioManager> manager);
    ~AudioResourceManager() override;

    static AudioResourceManager& getSingleton();
    static AudioResourceManager* getSingletonPtr();

    // The "Subtype" value of a sound type, null for a value outside the table.
    static const char* SubtypeName(AudioManager::SoundType type);

protected:
    // An unknown subtype is reported and raises the engine's invalid-parameters exception:
    // no resource is created.
    Ogre::Resource* createImpl(const Ogre::String& name, Ogre::ResourceHandle handle,
                               const Ogre::String& group, bool isManual, Ogre::ManualResourceLoader* loader,
                               const Ogre::NameValuePairList* params) override;

private:
    WeakPtr<AudioManager> m_manager;
};
} // namespace Base
