/*
 * Ties one sound bank to the audio manager and passes playback requests on to it. Init stores the
 * manager and starts the load, playback calls follow once the bank is loaded, and Quit detaches
 * the sound from the manager and starts the unload. The manager is held weakly, so each request
 * checks that it still exists. Handles come from Play and are kept by the caller, not by this
 * class.
 */
#include "Base_Sound.h"

#include "Base_AudioResourceManager.h"
#include "Base_SoundResource.h"

#include "Sys_Debug.h"

namespace Base
{
Sound::Sound() : m_playOnce(0) {}

Sound::~Sound()
{
    SYS_ASSERT_TEXT(m_resource.IsUnloading() == false, "m_resource.IsUnloading() == FALSE",
                    "Resource still unloading!");
    SYS_ASSERT_TEXT(m_resource.IsUnloaded() == true, "m_resource.IsUnloaded() == TRUE",
                    "Resource not unloaded! Forgot to call Quit()?");
}

void Sound::Init(WeakPtr<AudioManager> manager, AudioManager::SoundType type, const std::string& name,
                 const std::string& group, int blocking)
{
    SYS_ASSERT_TEXT(manager, "_manager", "Audio Manager not valid!");
    SYS_ASSERT_TEXT(type >= 0 && type < AudioManager::ST_MAX, "_type >=0 && _type < AudioManager::ST_MAX",
                    "Sound Type not valid!");
    SYS_ASSERT_TEXT(name.size() > 0, "_name.size() > 0", "Name empty!");
    m_manager = manager;
    // Type, name and group are set before the subtype and the load, which both work on this
    // binding.
    m_resource.SetResource(AudioResourceManager::RESOURCE_TYPE, name, group);
    const char* subtype = AudioResourceManager::SubtypeName(type);
    SYS_ASSERT(subtype, "Unhandled sound type!");
    if (subtype)
        m_resource.SetNameValuePair(AudioResourceManager::PARAM_SUBTYPE, subtype);
    // Only the value 1 blocks; any other value loads in the background, and the caller then polls
    // IsLoaded.
    if (blocking == 1)
        m_resource.Load();
    else
        m_resource.BeginLoad();
}

void Sound::Quit(int blocking)
{
    // The manager is told before the unload starts, so that it can stop its channels while the
    // bank is still there. If the manager is gone already, the unload still takes place.
    if (m_manager)
        m_manager->OnSoundQuit(this);
    if (blocking == 1)
        m_resource.Unload();
    else
        m_resource.BeginUnload();
}

int Sound::Play(int paused)
{
    SYS_ASSERT_TEXT(m_resource.IsLoaded() == true, "m_resource.IsLoaded() == TRUE",
                    "Resource not yet loaded!");
    SYS_ASSERT(m_manager, "AudioManager not set!");
    if (!m_manager)
        return -1;
    return m_manager->Play(this, paused);
}

int Sound::PlayOnce()
{
    if (m_playOnce != 0)
        return -1;
    // Set before the attempt, so a Play that returns -1 also counts as the one time until
    // ResetOnce.
    m_playOnce = 1;
    return Play();
}

void Sound::Resume(int handle)
{
    SYS_ASSERT_TEXT(handle != -1, "_handle != -1", "Invalid handle!");
    SYS_ASSERT(m_manager, "AudioManager not set!");
    if (m_manager)
        m_manager->Resume(this, handle);
}

void Sound::Stop(int* handle)
{
    SYS_ASSERT(m_manager, "AudioManager not set!");
    // The caller's handle is reset below even when the manager no longer exists, so it cannot be
    // used again by mistake.
    if (m_manager)
        m_manager->Stop(this, *handle);
    *handle = -1;
}

void Sound::FadeAndStop(int handle, float fadeTime, float startVolume, float endVolume)
{
    SYS_ASSERT(m_manager, "AudioManager not set!");
    // The sound is passed along with the handle, and the flag makes the channel stop when the fade
    // reaches its end volume.
    if (m_manager)
        m_manager->StartFade(this, handle, fadeTime, startVolume, endVolume, AudioManager::FADE_STOP_AT_END);
}

void Sound::SetVolume(int handle, float volume)
{
    SYS_ASSERT_TEXT(handle != -1, "_handle != -1", "Invalid handle!");
    SYS_ASSERT(m_manager, "AudioManager not set!");
    // Volume and speed go to the manager with the bank's resource, whereas Play, Resume and Stop
    // pass the sound object itself.
    if (m_manager)
        m_manager->SetVolume(GetResource(), handle, volume);
}

void Sound::SetSpeed(int handle, float speed)
{
    SYS_ASSERT_TEXT(handle != -1, "_handle != -1", "Invalid handle!");
    SYS_ASSERT(m_manager, "AudioManager not set!");
    if (m_manager)
        m_manager->SetSpeed(GetResource(), handle, speed);
}

int Sound::IsPlaying(int handle)
{
    SYS_ASSERT(m_manager, "AudioManager not set!");
    // Without a manager the sound counts as not playing.
    return m_manager ? m_manager->IsPlaying(handle) : 0;
}

float Sound::GetLengthSeconds()
{
    SYS_ASSERT(m_manager, "AudioManager not set!");
    return m_manager ? m_manager->GetLengthSeconds(GetResource()) : 0.0f;
}

WeakPtr<SoundResource> Sound::GetResource()
{
    if (m_resource.GetName().empty())
        return nullptr; // never initialised: nothing to bind
    // The static cast relies on Init, which binds the name under the sound resource type. An
    // absent resource gives a null pointer, which the cast keeps null.
    return WeakPtr<SoundResource>(static_cast<SoundResource*>(m_resource.GetResource().get()));
}
} // namespace Base
