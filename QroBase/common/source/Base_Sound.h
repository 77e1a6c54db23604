// The sound object game code holds: loads and unloads one sound bank asynchronously and
// forwards play, stop, resume, fade, volume and speed requests to the audio manager with
// itself as the sound. Quit (and a poll until IsUnloaded) must come before destruction.
//
// Threads: main thread only; the bank loads on the loader thread through the background queue.
#pragma once

#include "Base_AsyncOgreResource.h"
#include "Base_AudioManager.h"

#include "Sys_WeakPtr.h"

#include <string>

namespace Base
{
class SoundResource;

class Sound
{
public:
    Sound();
    // Reports a resource that is still unloading or was never unloaded.
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Binds the bank `name` of `group` as a resource of type "Sound" with the subtype of
    // `type`; loads it at once when blocking is 1, else starts a background load.
    void Init(WeakPtr<AudioManager> manager, AudioManager::SoundType type, const std::string& name,
              const std::string& group, int blocking);
    // Stops the channels of this sound's fades (and its music or ambience), then unloads:
    // at once when blocking is 1, else in the background.
    void Quit(int blocking);
    // Polling advances the load state.
    bool IsLoaded() { return m_resource.IsLoaded(); }
    bool IsUnloaded() { return m_resource.IsUnloaded(); }

    // The channel handle, or -1 when nothing started. The sound must be loaded.
    int Play(int paused);
    int Play() { return Play(0); }
    // Plays only once until ResetOnce; -1 when it has played already.
    int PlayOnce();
    void ResetOnce() { m_playOnce = 0; }
    void Resume(int handle);
    // Leaves *handle at -1.
    void Stop(int* handle);
    void FadeAndStop(int handle, float fadeTime, float startVolume, float endVolume);
    void SetVolume(int handle, float volume);
    void SetSpeed(int handle, float speed);
    int IsPlaying(int handle);
    float GetLengthSeconds();

    // Binds the resource first if needed; null when the "Sound" type is unknown.
    WeakPtr<SoundResource> GetResource();
    // The bank's name; empty while Init was never called.
    const std::string& GetName() const { return m_resource.GetName(); }

private:
    AsyncOgreResource m_resource;
    WeakPtr<AudioManager> m_manager;
    int m_playOnce;
};
} // namespace Base
