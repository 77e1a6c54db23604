/*
 * Runs the volume screen as a chain of three states: loading, running, quit. Loading fades the
 * master volume to zero while movie and samples load, then takes the saved volumes into m_volumes
 * as a working copy. While running, slider calls change only that copy, and confirm or discard
 * sets a bit in m_selection, which ends the state. Quit writes the copy back only on confirm. The
 * caller starts with Init, calls Update until IsDone holds, and then calls Quit.
 */
#include "Game_ScreenOptions.h"

#include "Game_GuiValues.h"
#include "Game_SaveGame.h"
#include "Game_ScreenServices.h"

#include "Base_AudioManager.h"
#include "Sys_Debug.h"

#include <algorithm>

namespace Game
{
namespace
{
// The arguments of one group's Sound::Init. The table below is indexed by volume group, so its
// rows must keep the order of the Options::VG_ values.
struct Sample
{
    const char* file;
    Base::AudioManager::SoundType type;
    const char* group;
};

// By volume group.
const Sample SAMPLES[Options::VG_MAX] = {
    {"mus_jin_00.fsb", Base::AudioManager::ST_MUSIC, "General"},
    {"sfx_rightanswer_00.fsb", Base::AudioManager::ST_SOUNDEFFECT, "General"},
    {"amb_eff_01.fsb", Base::AudioManager::ST_AMBIENT, "General"},
    {"com_all_300_00.fsb", Base::AudioManager::ST_SPEECH, "ModeratorAudio"},
};

// The types a slider move raises to full volume before its sample is set.
const Base::AudioManager::SoundType ALL_TYPES[] = {
    Base::AudioManager::ST_MUSIC,   Base::AudioManager::ST_JINGLE,        Base::AudioManager::ST_SOUNDEFFECT,
    Base::AudioManager::ST_AMBIENT, Base::AudioManager::ST_AMBIENTEFFECT, Base::AudioManager::ST_SPEECH};
} // namespace

ScreenOptions::ScreenOptions()
    : m_gui(this), m_selection(0), m_oldMasterVolume(0), m_curMasterVolume(0.0f), m_oldMusicFadeTime(0.0f),
      m_delegateConfirm("engarde", *this, &ScreenOptions::OnGUIConfirm),
      m_delegateDiscard("discuss", *this, &ScreenOptions::OnGUIDiscard),
      m_delegateMusicSliderChanged("musikValue", *this, &ScreenOptions::OnGUIMusicSliderChanged),
      m_delegateEffectSliderChanged("effekteValue", *this, &ScreenOptions::OnGUIEffectSliderChanged),
      m_delegateAmbienceSliderChanged("ambienceValue", *this, &ScreenOptions::OnGUIAmbienceSliderChanged),
      m_delegateVoiceSliderChanged("stimmenValue", *this, &ScreenOptions::OnGUIVoiceSliderChanged)
{
    // A handle of -1 means no sample has been started; the other methods test for it before asking
    // IsPlaying.
    for (int g = 0; g < Options::VG_MAX; ++g)
    {
        m_sampleHandles[g] = -1;
        m_volumes[g] = 0.0f;
    }
    InitStatemachine(S_LOADING);
}

ScreenOptions::~ScreenOptions() {}

const ScreenOptions::Definition& ScreenOptions::GetStatemachineDefinition()
{
    // The rows are in the order of the State enum, and each transition names its target by that
    // value. S_QUIT has no transition, so the machine stays there until it is quit or initialised
    // again.
    static const Definition definition = {
        "Game::ScreenOptions",
        {{&ScreenOptions::StateLoading, {{&ScreenOptions::IsScreenLoaded, S_RUNNING}}},
         {&ScreenOptions::StateRunning, {{&ScreenOptions::IsSetupComplete, S_QUIT}}},
         {&ScreenOptions::StateQuit, {}}}};
    return definition;
}

void ScreenOptions::Init()
{
    m_selection.Clear();
    InitStatemachine(S_LOADING);
}

void ScreenOptions::Update()
{
    UpdateStatemachine();
    m_gui.Update(ScreenServices::Get().GetUpdateTime());
}

void ScreenOptions::Quit()
{
    QuitStatemachine();
}

bool ScreenOptions::IsDone()
{
    // Leaving S_RUNNING starts a fade on samples still playing, so the screen is not done until
    // those have run out.
    for (int g = 0; g < Options::VG_MAX; ++g)
    {
        if (m_sampleHandles[g] != -1 && m_sample[g].IsPlaying(m_sampleHandles[g]))
            return false;
    }
    if (GetCurrentState() != S_QUIT)
        return false;
    // Discard has nothing to save and so does not wait; confirm also waits for the save game to
    // finish.
    if (m_selection.GetBit(SELECTION_DISCARD))
        return true;
    return m_selection.GetBit(SELECTION_CONFIRM) && ScreenServices::Get().GetSaveGame().IsFinished();
}

bool ScreenOptions::IsScreenLoaded()
{
    for (Base::Sound& sample : m_sample)
    {
        if (!sample.IsLoaded())
            return false;
    }
    // The exact comparison with zero works because the fade clamps with max to 0.0f. Both the
    // loading and the fade have to finish, whichever takes longer.
    return m_gui.IsLoaded() && m_curMasterVolume == 0.0f;
}

void ScreenOptions::SubscribeAll(bool subscribe)
{
    BaseGui::Delegate<ScreenOptions>* delegates[] = {&m_delegateConfirm,
                                                     &m_delegateDiscard,
                                                     &m_delegateMusicSliderChanged,
                                                     &m_delegateEffectSliderChanged,
                                                     &m_delegateAmbienceSliderChanged,
                                                     &m_delegateVoiceSliderChanged};
    for (BaseGui::Delegate<ScreenOptions>* d : delegates)
    {
        if (subscribe)
            m_gui.Subscribe(*d);
        else
            m_gui.Unsubscribe(*d);
    }
}

void ScreenOptions::StateLoading(Sys::ProcessState ps)
{
    ScreenServices& services = ScreenServices::Get();
    Base::AudioManager& audio = services.GetAudioManager();
    switch (ps)
    {
    case Sys::PS_ENTER:
        m_gui.BeginLoad();
        for (int g = 0; g < Options::VG_MAX; ++g)
            m_sample[g].Init(&audio, SAMPLES[g].type, SAMPLES[g].file, SAMPLES[g].group, 0);
        // The old master volume and fade time are kept because StateRunning and StateQuit put them
        // back.
        m_oldMasterVolume = audio.GetMasterVolume();
        m_curMasterVolume = static_cast<float>(m_oldMasterVolume);
        m_oldMusicFadeTime = audio.GetDefaultMusicFadeTime();
        audio.SetDefaultMusicFadeTime(0.0f);
        break;
    case Sys::PS_UPDATE:
        // The step is a share of the starting volume, so the fade takes FADE_SECONDS from any
        // level: from 80 with frames of 0.1 s it drops 16 a frame and reaches 0 after five. The
        // float keeps the fractions that the int passed to the audio manager loses.
        m_curMasterVolume = std::max(m_curMasterVolume - static_cast<float>(m_oldMasterVolume) *
                                                             services.GetUpdateTime() / FADE_SECONDS,
                                     0.0f);
        audio.SetMasterVolume(static_cast<int>(m_curMasterVolume));
        break;
    case Sys::PS_LEAVE:
    {
        // Everything is stopped while the master volume is still zero; StateRunning raises it
        // again on entry, and sounds left running would be heard once more.
        audio.StopAll();
        const float* saved = services.GetOptions().GetSaveData().volumeGroups;
        // Starting from the saved values means a group whose slider is never moved is written back
        // unchanged on confirm.
        std::copy(saved, saved + Options::VG_MAX, m_volumes);
        break;
    }
    default:
        break;
    }
}

void ScreenOptions::StateRunning(Sys::ProcessState ps)
{
    ScreenServices& services = ScreenServices::Get();
    switch (ps)
    {
    case Sys::PS_ENTER:
    {
        services.GetAudioManager().SetMasterVolume(m_oldMasterVolume);
        SubscribeAll(true);
        m_gui.SetVisible(1);
        for (int& handle : m_sampleHandles)
            handle = -1;
        const float* saved = services.GetOptions().GetSaveData().volumeGroups;
        // Saved volumes run from 0 to 1 and the sliders from 0 to 10, so 0.7 is shown as 7. The
        // argument order is effects, voices, music, ambience.
        m_gui.InitScreen(saved[Options::VG_EFFECT] * SLIDER_SCALE, saved[Options::VG_VOICE] * SLIDER_SCALE,
                         saved[Options::VG_MUSIC] * SLIDER_SCALE, saved[Options::VG_AMBIENT] * SLIDER_SCALE);
        break;
    }
    case Sys::PS_UPDATE:
        m_gui.Update(services.GetUpdateTime());
        if (services.IsBackReleased())
            m_gui.CloseOptionsPopup();
        break;
    case Sys::PS_LEAVE:
        for (int g = 0; g < Options::VG_MAX; ++g)
        {
            // The fade starts from the group's current volume, the one its sample was last given.
            if (m_sampleHandles[g] != -1 && m_sample[g].IsPlaying(m_sampleHandles[g]))
                m_sample[g].FadeAndStop(m_sampleHandles[g], FADE_SECONDS, m_volumes[g], 0.0f);
        }
        SubscribeAll(false);
        m_gui.SetVisible(0);
        m_gui.Unload();
        break;
    default:
        break;
    }
}

void ScreenOptions::StateQuit(Sys::ProcessState ps)
{
    ScreenServices& services = ScreenServices::Get();
    if (ps == Sys::PS_ENTER)
    {
        if (m_selection.GetBit(SELECTION_CONFIRM))
        {
            // The copy must come before both BeginSave and ApplyAudioOptions, which work from the
            // save data. After a discard the save data still holds the old volumes, so applying
            // them undoes nothing the player wanted kept.
            std::copy(m_volumes, m_volumes + Options::VG_MAX,
                      services.GetOptions().GetSaveData().volumeGroups);
            services.GetSaveGame().BeginSave();
        }
        services.ApplyAudioOptions();
    }
    else if (ps == Sys::PS_LEAVE)
    {
        for (Base::Sound& sample : m_sample)
            sample.Quit(0);
        services.GetAudioManager().SetDefaultMusicFadeTime(m_oldMusicFadeTime);
    }
}

// Turns a slider position into a volume and lets the player hear it. The save data is not touched
// here; the result stays in m_volumes until a confirm.
u32 ScreenOptions::OnGUISliderChanged(Options::VolumeGroup group, const GFxParameters* param)
{
    if (group < 0 || group >= Options::VG_MAX || !param ||
        !GuiValues::IsNumber(param->args, param->argCount, 0))
    {
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "ScreenOptions: slider call without a number");
        return 1;
    }
    ScreenServices& services = ScreenServices::Get();
    Base::AudioManager& audio = services.GetAudioManager();
    // With the type volumes at 1.0 the sample is set up without the saved group volume;
    // ApplyAudioOptions below brings the saved ones back.
    for (Base::AudioManager::SoundType type : ALL_TYPES)
        audio.SetTypeVolume(type, 1.0f);
    const double slider = param->args[0].GetNumber();
    // NaN and values beyond the slider end at its ends: no volume above 1.0 reaches the save.
    const float clamped = slider > 0.0 ? static_cast<float>(std::min<double>(slider, SLIDER_SCALE)) : 0.0f;
    // The factor is the inverse of SLIDER_SCALE and has to change with it: 7 becomes 0.7, and 12
    // is clamped to 10 and becomes 1.0.
    const float volume = clamped * 0.1f;
    int& handle = m_sampleHandles[group];
    // A sample that is still playing is kept and only changes its volume, so dragging a slider
    // does not restart it at every call.
    if (handle == -1 || !m_sample[group].IsPlaying(handle))
        handle = m_sample[group].Play(0);
    m_volumes[group] = volume;
    // Play can leave the handle at -1; the volume is still remembered above, only nothing is
    // heard.
    if (handle != -1)
        m_sample[group].SetVolume(handle, volume);
    services.ApplyAudioOptions();
    return 1;
}

// Only sets a bit. The machine sees it through IsSetupComplete in a later step, so the movie is
// not unloaded from inside its own callback.
u32 ScreenOptions::OnGUIConfirm(void*) const
{
    Self().m_selection.SetBit(SELECTION_CONFIRM);
    return 1;
}

u32 ScreenOptions::OnGUIDiscard(void*) const
{
    Self().m_selection.SetBit(SELECTION_DISCARD);
    return 1;
}

u32 ScreenOptions::OnGUIMusicSliderChanged(void* param) const
{
    return Self().OnGUISliderChanged(Options::VG_MUSIC, static_cast<const GFxParameters*>(param));
}

u32 ScreenOptions::OnGUIEffectSliderChanged(void* param) const
{
    return Self().OnGUISliderChanged(Options::VG_EFFECT, static_cast<const GFxParameters*>(param));
}

u32 ScreenOptions::OnGUIAmbienceSliderChanged(void* param) const
{
    return Self().OnGUISliderChanged(Options::VG_AMBIENT, static_cast<const GFxParameters*>(param));
}

u32 ScreenOptions::OnGUIVoiceSliderChanged(void* param) const
{
    return Self().OnGUISliderChanged(Options::VG_VOICE, static_cast<const GFxParameters*>(param));
}
} // namespace Game
