/*
 * Plays sounds on the FSOUND mixer and applies a rule per sound type. Play and Resume feed music
 * through StartFade, which takes a record from a fixed pool; Update advances the running fades,
 * and a finished fade returns its record. The current music and ambience are each kept as a sound
 * and channel handle, which Play, Stop, StopAll, OnSoundQuit and Quit keep in step. Init must come
 * before any playing, and Quit once the fades have ended.
 */
#include "Base_AudioManager.h"

#include "Base_Sound.h"
#include "Base_SoundResource.h"

#include "Sys_Debug.h"
#include "Sys_ExternalVariable.h"

#include "audio/audio.h"

namespace
{
// Registered at start-up without bounds (a range whose minimum exceeds its maximum).
Sys::TypedExternalVariable<bool> g_audioVerbose("AudioManager_Verbose",
                                                "Set to true to activate vebose output", false,
                                                Sys::Range<bool>(true, false));
// The full value is used for each fade, not split between them: at 0.2 the old music fades out
// over 0.2 seconds while the new one fades in over the same time.
Sys::TypedExternalVariable<float> g_defaultMusicFadeTime("AudioManager_DefaultMusicFadeTime",
                                                         "Default fade time for music (in + out)", 0.2f,
                                                         Sys::Range<float>(1.0f, 0.0f));

constexpr float KIT_FULL_VOLUME = 255.0f;
constexpr unsigned int FLAG_KIT_INIT_100 = 1; // bit of Init's flags selecting the kit flag 0x100
} // namespace

// The arguments are evaluated only when verbose output is on, so they must have no side effects
// the code relies on. The do-while makes the macro a single statement, usable in an if without
// braces.
#define AUDIO_TRACE(...)                                                                                     \
    do                                                                                                       \
    {                                                                                                        \
        if (g_audioVerbose)                                                                                  \
            SYS_TRACE(Sys::Debug::CHANNEL_ALL, __VA_ARGS__);                                                 \
    } while (0)

namespace Base
{
AudioManager::AudioManager()
    : m_timeElapsed(0.0f), m_currentMusicHandle(-1), m_currentMusic(nullptr), m_currentAmbientHandle(-1),
      m_currentAmbient(nullptr), m_pausedAllRecursions(0)
{
    for (float& v : m_volumes)
        v = 1.0f;
    AUDIO_TRACE("AudioManager::AudioManager()");
}

AudioManager::~AudioManager()
{
    // Quit frees the records; a manager that never ran Init has none.
    for (FadeInfo* f : m_inactiveFades)
        delete f;
    for (FadeInfo* f : m_activeFades)
        delete f;
}

void AudioManager::Init(unsigned int mixingFrequency, unsigned int numSoftwareChannels, unsigned int flags,
                        WeakPtr<unsigned char> memBlock, int memSize)
{
    AUDIO_TRACE("AudioManager::Init()");
    const unsigned int kitFlags = (flags & FLAG_KIT_INIT_100) ? FSOUND_INIT_FLAG_100 : 0;
    // The mixer takes its memory pool only before FSOUND_Init, so this call must stay first.
    const int memOk =
        FSOUND_SetMemorySystem(static_cast<unsigned char*>(memBlock), memSize, nullptr, nullptr, nullptr);
    SYS_ASSERT_TEXT(memOk, "FSOUND_SetMemorySystem()", "FSOUND_SetMemorySystem() Failed!");
    const int rate = static_cast<int>(mixingFrequency);
    const int channels = static_cast<int>(numSoftwareChannels);
    // If the first start fails, the default output and driver are selected and the same settings
    // are tried once more.
    if (!FSOUND_Init(rate, channels, kitFlags))
    {
        const int outputOk = FSOUND_SetOutput(FSOUND_OUTPUT_DEFAULT);
        SYS_ASSERT_TEXT(outputOk, "FSOUND_SetOutput()", "FSOUND_SetOutput() Failed!");
        const int driverOk = FSOUND_SetDriver(FSOUND_DRIVER_DEFAULT);
        SYS_ASSERT_TEXT(driverOk, "FSOUND_SetDriver()", "FSOUND_SetDriver() Failed!");
        const int initOk = FSOUND_Init(rate, channels, kitFlags);
        SYS_ASSERT_TEXT(initOk, "FSOUND_Init()", "2nd FSOUND_Init() Failed! Something is really wrong here!");
        (void)outputOk;
        (void)driverOk;
        (void)initOk;
    }
    (void)memOk;
    m_memBlock = memBlock;
    // The records are allocated once here and then only move between the two containers, so
    // starting a fade allocates no record.
    for (int i = 0; i < NUM_FADES; ++i)
        m_inactiveFades.push_back(new FadeInfo());
}

WeakPtr<unsigned char> AudioManager::Quit()
{
    AUDIO_TRACE("AudioManager::Quit()");
    SYS_ASSERT_TEXT(m_activeFades.size() == 0, "m_activeFades.size() == 0", "Some sounds are still fading!");
    for (FadeInfo* f : m_inactiveFades)
        delete f;
    for (FadeInfo* f : m_activeFades)
        delete f;
    m_inactiveFades.clear();
    m_activeFades.clear();
    // The mixer must be closed before the block goes back to the caller, because its memory lies
    // inside that block.
    FSOUND_Close();
    m_currentMusic = nullptr;
    m_currentMusicHandle = -1;
    m_currentAmbient = nullptr;
    m_currentAmbientHandle = -1;
    WeakPtr<unsigned char> block = m_memBlock;
    m_memBlock = nullptr;
    return block;
}

// Fades run before FSOUND_Update so that the mixer's update already sees this frame's volumes.
// HandleFades reads its time step from m_timeElapsed.
void AudioManager::Update(float dt)
{
    m_timeElapsed = dt;
    HandleFades();
    FSOUND_Update();
}

// A null sound or one without a resource gives ST_MAX, which sends Play and Stop to their default
// branches.
AudioManager::SoundType AudioManager::TypeOf(Sound* sound)
{
    WeakPtr<SoundResource> resource = sound ? sound->GetResource() : WeakPtr<SoundResource>();
    return resource ? resource->GetType() : ST_MAX;
}

// The pointer refers to the resource's own name string, so use it at once and don't keep it.
const char* AudioManager::NameOf(Sound* sound)
{
    WeakPtr<SoundResource> resource = sound ? sound->GetResource() : WeakPtr<SoundResource>();
    return resource ? resource->getName().c_str() : "";
}

// Chooses the rule by TypeOf, then lets PlaySound open the channel. Only music and ambience are
// remembered as current; effects and speech are known only by the handle the caller gets.
int AudioManager::Play(Sound* sound, int paused)
{
    AUDIO_TRACE("AudioManager::Play() - %s", NameOf(sound));
    WeakPtr<SoundResource> resource = sound ? sound->GetResource() : WeakPtr<SoundResource>();
    switch (TypeOf(sound))
    {
    case ST_SOUNDEFFECT:
    case ST_AMBIENTEFFECT:
    case ST_SPEECH:
        return PlaySound(resource, paused ? 0 : 1);
    case ST_MUSIC:
    {
        SYS_ASSERT(paused == 0, "Cannot play a music paused. This is handled by the audio manager!");
        if (m_currentMusic)
        {
            // Stop must run while the current handle is still set, since it ignores a music handle
            // that isn't the current one. It starts the fade-out, and the old channel plays on
            // beside the new one until that fade ends.
            Stop(m_currentMusic, m_currentMusicHandle);
            m_currentMusic = nullptr;
            m_currentMusicHandle = -1;
        }
        // The channel stays paused until StartFade has set its volume to 0; started at once, the
        // music would be heard at full level first. If this fails, the old music still fades out
        // and no music is current.
        const int handle = PlaySound(resource, 0);
        if (handle == -1)
            return -1;
        m_currentMusicHandle = handle;
        m_currentMusic = sound;
        StartFade(sound, handle, GetDefaultMusicFadeTime(), 0.0f, 1.0f, FADE_UNPAUSE_AT_START);
        return handle;
    }
    case ST_AMBIENT:
    {
        // Stop uses the sound only to find the type. The new sound is ambient like the old one, so
        // the old channel is stopped by the ambient rule.
        if (m_currentAmbientHandle != -1)
            Stop(sound, m_currentAmbientHandle);
        const int handle = PlaySound(resource, paused ? 0 : 1);
        m_currentAmbientHandle = handle;
        // Handle and sound change together: after a failed start the handle is -1 and the sound is
        // null.
        m_currentAmbient = handle == -1 ? nullptr : sound;
        return handle;
    }
    case ST_JINGLE:
        SYS_USERBREAK("No jingles allowed anymore!");
        return -1;
    default:
        SYS_USERBREAK("AudioManager::Play() Failed! Unhandled sound type!");
        return -1;
    }
}

int AudioManager::PlaySound(WeakPtr<SoundResource> resource, int start)
{
    FSOUND_SAMPLE* sample = resource ? static_cast<FSOUND_SAMPLE*>(resource->GetSample()) : nullptr;
    // The channel opens paused so that its volume is set before anything is heard.
    const int handle = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, TRUE);
    if (handle == -1)
    {
        // A sample that failed to load, or no free channel: nothing to set up.
        SYS_USERBREAK("FSOUND_PlaySound() Failed!");
        return -1;
    }
    SetVolume(resource, handle, 1.0f);
    if (start)
    {
        const int ok = FSOUND_SetPaused(handle, FALSE);
        SYS_ASSERT_TEXT(ok, "FSOUND_SetPaused()", "FSOUND_SetPaused() Failed!");
        (void)ok;
    }
    return handle;
}

// For music and ambience only the current handle has an effect. A second Stop on a music that is
// already fading out finds another current handle, or -1, and so doesn't restart the fade.
void AudioManager::Stop(Sound* sound, int handle)
{
    switch (TypeOf(sound))
    {
    case ST_MUSIC:
        if (handle != -1 && handle == m_currentMusicHandle)
        {
            // The music stops being current when its fade-out begins, not when it ends, so a new
            // music can start during the fade.
            m_currentMusic = nullptr;
            m_currentMusicHandle = -1;
            StartFade(sound, handle, GetDefaultMusicFadeTime(), 1.0f, 0.0f, FADE_STOP_AT_END);
        }
        break;
    case ST_AMBIENT:
        if (handle != -1 && handle == m_currentAmbientHandle)
        {
            m_currentAmbient = nullptr;
            m_currentAmbientHandle = -1;
            FSOUND_StopSound(handle);
        }
        break;
    case ST_JINGLE:
        SYS_USERBREAK("No jingles allowed anymore!");
        break;
    default:
        // Effects, speech and sounds of no known type end here, without a check of the handle.
        FSOUND_StopSound(handle);
        break;
    }
}

void AudioManager::Resume(Sound* sound, int handle)
{
    if (TypeOf(sound) == ST_MUSIC)
    {
        StartFade(sound, handle, GetDefaultMusicFadeTime(), 0.0f, 1.0f, FADE_UNPAUSE_AT_START);
        return;
    }
    const int ok = FSOUND_SetPaused(handle, FALSE);
    SYS_ASSERT_TEXT(ok, "FSOUND_SetPaused()", "FSOUND_SetPaused() Failed!");
    (void)ok;
}

// Does the work of a whole fade in one step. The end volume is set before unpausing, so the
// channel is never heard at its earlier level.
void AudioManager::EndFadeNow(Sound* sound, int handle, float endVolume, unsigned int flags)
{
    SetVolume(sound ? sound->GetResource() : WeakPtr<SoundResource>(), handle, endVolume);
    if (flags & FADE_UNPAUSE_AT_START)
        FSOUND_SetPaused(handle, FALSE);
    // A faded-out music must not play on silently after it was stopped or replaced.
    if (flags & FADE_STOP_AT_END)
        FSOUND_StopSound(handle);
}

// Takes a pool record, or ends the fade on the spot when the time is 0 or no record is free. For a
// timed fade the sound must not be null, and it must stay alive until the fade ends or OnSoundQuit
// removes it, because HandleFades uses it on each update.
void AudioManager::StartFade(Sound* sound, int handle, float fadeTime, float startVolume, float endVolume,
                             unsigned int flags)
{
    AUDIO_TRACE("AudioManager::StartFade() - %s", NameOf(sound));
    if (fadeTime == 0.0f || m_inactiveFades.empty())
    {
        EndFadeNow(sound, handle, endVolume, flags);
        return;
    }
    // A record sits in exactly one of the two containers, so it leaves the free list before
    // joining the active one.
    FadeInfo* f = m_inactiveFades.back();
    m_inactiveFades.pop_back();
    f->sound = sound;
    f->handle = handle;
    f->timeElapsed = 0.0f;
    f->fadeTime = fadeTime;
    f->startVolume = startVolume;
    f->endVolume = endVolume;
    f->flags = flags;
    m_activeFades.push_back(f);
    if (flags & FADE_UNPAUSE_AT_START)
    {
        // Without this the channel would play at its old volume until the next Update. Fades
        // without the unpause flag get their first volume from HandleFades.
        SetVolume(sound->GetResource(), handle, startVolume);
        FSOUND_SetPaused(handle, FALSE);
    }
}

// Advances each active fade by the last frame time, sets the volume in between, and retires the
// fades whose time has passed.
void AudioManager::HandleFades()
{
    for (auto it = m_activeFades.begin(); it != m_activeFades.end();)
    {
        FadeInfo* f = *it;
        f->timeElapsed += m_timeElapsed;
        WeakPtr<SoundResource> resource = f->sound->GetResource();
        if (f->timeElapsed <= f->fadeTime)
        {
            // Linear between start and end. A fade from 1.0 to 0.0 over 0.2 seconds is at 0.75
            // after 0.05 seconds. At exactly 0.2 it gives the end volume, and the fade is retired
            // on the next step that adds time.
            SetVolume(resource, f->handle,
                      f->startVolume + (f->endVolume - f->startVolume) * f->timeElapsed / f->fadeTime);
            ++it;
            continue;
        }
        // The last step usually overshoots, so the end volume is set directly. At 0.25 of 0.2
        // seconds the formula above would give -0.25.
        SetVolume(resource, f->handle, f->endVolume);
        AUDIO_TRACE("AudioManager::HandleFades() - Fade Done! - %s", NameOf(f->sound));
        if (f->flags & FADE_STOP_AT_END)
        {
            AUDIO_TRACE("AudioManager::HandleFades() - Stopping! - %s", NameOf(f->sound));
            FSOUND_StopSound(f->handle);
        }
        m_inactiveFades.push_back(f);
        // erase returns the next element, which is why the iterator isn't advanced here.
        it = m_activeFades.erase(it);
    }
}

// Removes each link to a sound that is going away. It calls FSOUND_StopSound rather than Stop,
// since Stop would give music a new fade that still points to the dying sound.
void AudioManager::OnSoundQuit(WeakPtr<Sound> sound)
{
    for (auto it = m_activeFades.begin(); it != m_activeFades.end();)
    {
        // The loop runs to the end because one sound can own several fades, for example a fade-in
        // and a fade-out.
        if ((*it)->sound != static_cast<Sound*>(sound))
        {
            ++it;
            continue;
        }
        FSOUND_StopSound((*it)->handle);
        m_inactiveFades.push_back(*it);
        it = m_activeFades.erase(it);
    }
    // The sample goes away with the sound: no reference to it may outlive it.
    if (m_currentMusic && m_currentMusic == static_cast<Sound*>(sound))
    {
        FSOUND_StopSound(m_currentMusicHandle);
        m_currentMusic = nullptr;
        m_currentMusicHandle = -1;
    }
    if (m_currentAmbient && m_currentAmbient == static_cast<Sound*>(sound))
    {
        FSOUND_StopSound(m_currentAmbientHandle);
        m_currentAmbient = nullptr;
        m_currentAmbientHandle = -1;
    }
}

// Only the step from 0 to 1 pauses the channels. After two calls the first ResumeAll lowers the
// count to 1 and changes nothing; the second brings it to 0 and resumes.
void AudioManager::PauseAll()
{
    if (m_pausedAllRecursions == 0)
        FSOUND_SetPausedEx(FSOUND_ALL, TRUE);
    ++m_pausedAllRecursions;
}

void AudioManager::ResumeAll()
{
    SYS_ASSERT(m_pausedAllRecursions > 0, "ResumeAll() has been called more often than PauseAll()!");
    // An unmatched call leaves the count at zero so that the next PauseAll still pauses.
    if (m_pausedAllRecursions <= 0)
        return;
    if (--m_pausedAllRecursions == 0)
        FSOUND_SetPausedEx(FSOUND_ALL, FALSE);
}

// Leaves the fade records and the pause depth as they are, so outstanding PauseAll calls still
// need their ResumeAll.
void AudioManager::StopAll()
{
    AUDIO_TRACE("AudioManager::StopAll()");
    FSOUND_StopSound(FSOUND_ALL);
    m_currentMusic = nullptr;
    m_currentMusicHandle = -1;
    m_currentAmbient = nullptr;
    m_currentAmbientHandle = -1;
}

int AudioManager::IsPlaying(int handle)
{
    return FSOUND_IsPlaying(handle);
}

// Without a resource the type factor is 1.0. The product is cut to an integer: volume 0.75 with
// factor 0.5 gives 95.625, so 95. With both values between 0 and 1 the result stays within 0 to
// 255.
void AudioManager::SetVolume(WeakPtr<SoundResource> resource, int handle, float volume)
{
    const SoundType type = resource ? resource->GetType() : ST_MAX;
    const float factor = type < ST_MAX ? m_volumes[type] : 1.0f;
    FSOUND_SetVolume(handle, static_cast<int>(KIT_FULL_VOLUME * (volume * factor)));
}

void AudioManager::SetSpeed(WeakPtr<SoundResource> resource, int handle, float speed)
{
    if (!resource || !FSOUND_IsPlaying(handle))
        return;
    int frequency = 0;
    FSOUND_Sample_GetDefaults(static_cast<FSOUND_SAMPLE*>(resource->GetSample()), &frequency, nullptr,
                              nullptr, nullptr);
    // Starts from the sample's default frequency, not the channel's present one, so repeated calls
    // don't add up: 32000 at speed 1.5 gives 48000 each time.
    FSOUND_SetFrequency(handle, static_cast<int>(static_cast<float>(frequency) * speed));
}

// Length in samples divided by the default frequency, so 66150 samples at 44100 last 1.5 seconds.
// A missing sample or a frequency of 0 gives 0, which also keeps the division valid.
float AudioManager::GetLengthSeconds(WeakPtr<SoundResource> resource)
{
    FSOUND_SAMPLE* sample = resource ? static_cast<FSOUND_SAMPLE*>(resource->GetSample()) : nullptr;
    int frequency = 0;
    if (!sample || !FSOUND_Sample_GetDefaults(sample, &frequency, nullptr, nullptr, nullptr) ||
        frequency <= 0)
        return 0.0f;
    return static_cast<float>(FSOUND_Sample_GetLength(sample)) / static_cast<float>(frequency);
}

void AudioManager::SetTypeVolume(SoundType type, float volume)
{
    AUDIO_TRACE("AudioManager::SetTypeVolume(type %d, volume %f)", static_cast<int>(type), volume);
    if (type >= 0 && type < ST_MAX)
        m_volumes[type] = volume;
}

// A type out of range reads as 0.0 here, whereas SetVolume treats an unknown type as factor 1.0.
float AudioManager::GetTypeVolume(SoundType type) const
{
    return type >= 0 && type < ST_MAX ? m_volumes[type] : 0.0f;
}

int AudioManager::GetMasterVolume()
{
    return FSOUND_GetSFXMasterVolume();
}

void AudioManager::SetMasterVolume(int volume)
{
    FSOUND_SetSFXMasterVolume(volume);
}

unsigned int AudioManager::GetCurrentMemUsage()
{
    unsigned int current = 0;
    FSOUND_GetMemoryStats(&current, nullptr);
    return current;
}

unsigned int AudioManager::GetMaxMemUsage()
{
    unsigned int peak = 0;
    FSOUND_GetMemoryStats(nullptr, &peak);
    return peak;
}

float AudioManager::GetDefaultMusicFadeTime()
{
    return g_defaultMusicFadeTime;
}

void AudioManager::SetDefaultMusicFadeTime(float fadeTime)
{
    g_defaultMusicFadeTime = fadeTime;
}

// Nothing has to be copied: the verbose flag and the fade time are read from their tunables at
// each use.
int AudioManager::OnExternalVariablesChanged(void*)
{
    AUDIO_TRACE("AudioManager::OnExternalVariablesChanged()");
    return 0;
}
} // namespace Base
