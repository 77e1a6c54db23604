/*
 * Creates the sound resources the engine asks for and gives each one its sound type. Construction
 * registers the manager with the resource group manager, which must already exist, and destruction
 * removes it. When a resource is created, its subtype parameter is looked up in a name table whose
 * index is the sound type.
 */
#include "Base_AudioResourceManager.h"

#include "Base_SoundResource.h"

#include "Sys_Debug.h"

#include "OgreException.h"
#include "OgreResourceGroupManager.h"

#include <cstring>

// The engine's singleton template only declares this pointer; each singleton class needs one
// definition. It is null while no manager exists.
template <> Base::AudioResourceManager* Ogre::Singleton<Base::AudioResourceManager>::msSingleton = nullptr;

namespace Base
{
namespace
{
// After scripts and before meshes among the engine's own load orders.
const Ogre::Real AUDIO_LOAD_ORDER = 150.0f;

// Indexed by AudioManager::SoundType.
const char* const SUBTYPES[AudioManager::ST_MAX] = {"Soundeffect", "Music",         "Jingle",
                                                    "Ambient",     "AmbientEffect", "Speech"};
} // namespace

AudioResourceManager::AudioResourceManager(WeakPtr<AudioManager> manager) : m_manager(manager)
{
    // The type name must be set before registering, because the manager is registered under it.
    mResourceType = RESOURCE_TYPE;
    mLoadOrder = AUDIO_LOAD_ORDER;
    Ogre::ResourceGroupManager::getSingleton()._registerResourceManager(mResourceType, this);
}

AudioResourceManager::~AudioResourceManager()
{
    Ogre::ResourceGroupManager::getSingleton()._unregisterResourceManager(mResourceType);
}

AudioResourceManager& AudioResourceManager::getSingleton()
{
    return *msSingleton;
}

AudioResourceManager* AudioResourceManager::getSingletonPtr()
{
    return msSingleton;
}

const char* AudioResourceManager::SubtypeName(AudioManager::SoundType type)
{
    return type >= 0 && type < AudioManager::ST_MAX ? SUBTYPES[type] : nullptr;
}

Ogre::Resource* AudioResourceManager::createImpl(const Ogre::String& name, Ogre::ResourceHandle handle,
                                                 const Ogre::String& group, bool isManual,
                                                 Ogre::ManualResourceLoader* loader,
                                                 const Ogre::NameValuePairList* params)
{
    const char* subtype = SUBTYPES[AudioManager::ST_SOUNDEFFECT];
    if (params)
    {
        auto it = params->find(PARAM_SUBTYPE);
        // Points into the caller's parameter list, which must stay unchanged until the search and
        // the error text are done.
        if (it != params->end())
            subtype = it->second.c_str();
    }
    for (int type = 0; type < AudioManager::ST_MAX; ++type)
    {
        // The whole name must match, including case, so "Ambient" doesn't pick "AmbientEffect" and
        // "music" is refused.
        if (std::strcmp(subtype, SUBTYPES[type]) == 0)
            return new SoundResource(this, name, handle, group, isManual, loader,
                                     static_cast<AudioManager::SoundType>(type));
    }
    SYS_USERBREAK("Unhandled sound subtype!");
    // The engine would dereference a null resource: refuse the creation instead.
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "Unhandled sound subtype '" + std::string(subtype) + "'",
                "AudioResourceManager::createImpl");
}
} // namespace Base
