// Owns the audio kit for the whole run and enforces the play rules of the sound types: any
// number of sound effects, ambient effects and speech; one music at a time, cross-fading into
// the next; one ambience at a time; no jingles. Keeps a volume factor per type, runs timed
// volume fades from a fixed pool and pauses every channel with nesting.
//
// Threads: main thread only (the kit mixes behind its own calls).
#pragma once

#include "Sys_WeakPtr.h"

#include <list>
#include <vector>

namespace Base
{
class Sound;
class SoundResource;

class AudioManager
{
public:
    enum SoundType
    {
        ST_SOUNDEFFECT = 0,
        ST_MUSIC = 1,
        ST_JINGLE = 2,
        ST_AMBIENT = 3,
        ST_AMBIENTEFFECT = 4,
        ST_SPEECH = 5,
        ST_MAX = 6
    };

    enum FadeFlags
    {
        FADE_STOP_AT_END = 1,     // stop the channel when the fade ends
        FADE_UNPAUSE_AT_START = 4 // apply the start volume and unpause when the fade starts
    };

    // Volumes are 0.0 (silent) to 1.0 (full), before the type factor.
    struct FadeInfo
    {
        Sound* sound = nullptr; // not owned
        int handle = -1;
        float timeElapsed = 0.0f;
        float fadeTime = 0.0f;
        float startVolume = 0.0f;
        float endVolume = 0.0f;
        unsigned int flags = 0;
    };

    // At most this many fades run at once.
    static constexpr int NUM_FADES = 32;

    AudioManager();
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // Starts the kit with its sample memory inside memBlock (owned by the caller) and fills the
    // fade pool. Bit 0 of flags selects the kit's init flag 0x100.
    void Init(unsigned int mixingFrequency, unsigned int numSoftwareChannels, unsigned int flags,
              WeakPtr<unsigned char> memBlock, int memSize);
    // Every fade must have ended; closes the kit and returns the block for the caller to free.
    WeakPtr<unsigned char> Quit();
    // Once per frame, last: advances the fades by dt seconds, then the kit's per-frame work.
    void Update(float dt);

    // Starts the sound by its type's rule; the channel handle, or -1 when nothing started.
    // Music always starts paused and fades in (paused must be 0).
    int Play(Sound* sound, int paused);
    // Music fades out (only the current music); the current ambience stops at once; other
    // types stop at once.
    void Stop(Sound* sound, int handle);
    // Unpauses a channel; music fades in.
    void Resume(Sound* sound, int handle);
    // A fade of time 0 applies the end volume at once (and stops the channel with
    // FADE_STOP_AT_END); so does a fade started while the pool is exhausted.
    void StartFade(Sound* sound, int handle, float fadeTime, float startVolume, float endVolume,
                   unsigned int flags);
    // From Sound::Quit: stops the channels of that sound's fades and ends them; a sound that is
    // the current music or ambience stops its channel and is forgotten.
    void OnSoundQuit(WeakPtr<Sound> sound);

    // Nested: the first PauseAll pauses every channel, the matching last ResumeAll resumes.
    void PauseAll();
    void ResumeAll();
    // How many PauseAll calls are outstanding.
    int GetPauseAllDepth() const { return m_pausedAllRecursions; }
    // Stops every channel and forgets the current music and ambience; fades end on their own.
    void StopAll();
    int IsPlaying(int handle);

    // Channel volume = 255 x volume x the type factor of the resource's type.
    void SetVolume(WeakPtr<SoundResource> resource, int handle, float volume);
    // Frequency = default frequency x speed, only while the channel plays.
    void SetSpeed(WeakPtr<SoundResource> resource, int handle, float speed);
    float GetLengthSeconds(WeakPtr<SoundResource> resource);

    // A new factor applies at the next play, volume change or fade step of a channel.
    void SetTypeVolume(SoundType type, float volume);
    float GetTypeVolume(SoundType type) const;

    // The kit's sound-effect master volume, 0 to 255.
    int GetMasterVolume();
    void SetMasterVolume(int volume);
    // Bytes of the kit's memory now and at the peak.
    unsigned int GetCurrentMemUsage();
    unsigned int GetMaxMemUsage();

    // The tunable "AudioManager_DefaultMusicFadeTime".
    float GetDefaultMusicFadeTime();
    void SetDefaultMusicFadeTime(float fadeTime);
    // Tunables were reloaded; returns 0 (not consumed).
    int OnExternalVariablesChanged(void* data);

    int GetCurrentMusicHandle() const { return m_currentMusicHandle; }
    int GetCurrentAmbientHandle() const { return m_currentAmbientHandle; }
    size_t GetNumActiveFades() const { return m_activeFades.size(); }

private:
    int PlaySound(WeakPtr<SoundResource> resource, int start);
    void HandleFades();
    // Applies a fade's end at once (zero time or no free record).
    void EndFadeNow(Sound* sound, int handle, float endVolume, unsigned int flags);
    static SoundType TypeOf(Sound* sound);
    static const char* NameOf(Sound* sound);

    WeakPtr<unsigned char> m_memBlock;
    float m_timeElapsed;
    float m_volumes[ST_MAX];
    std::vector<FadeInfo*> m_inactiveFades;
    std::list<FadeInfo*> m_activeFades;
    int m_currentMusicHandle;
    Sound* m_currentMusic;
    int m_currentAmbientHandle;
    Sound* m_currentAmbient; // only to forget the ambience when its sound quits
    int m_pausedAllRecursions;
};
} // namespace Base
