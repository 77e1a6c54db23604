// The options screen: the volumes of music, effects, ambience and voices. While it loads every
// sound fades out; each slider move plays a sample of its group at the new volume; "confirm"
// stores the volumes in the save data and saves, "discard" keeps the saved ones. Either way the
// saved volumes reach the audio manager when the screen closes.
//
// Main thread only; the movie, the samples and the save run on the engine's loader thread.
#pragma once

#include "Game_Options.h"
#include "Game_ScreenOptionsGui.h"

#include "Base_Sound.h"
#include "Sys_AsyncObject.h"
#include "Sys_Bitfield.h"
#include "Sys_StatemachineOwner.h"

namespace Game
{
class ScreenOptions : public Sys::AsyncObject, public Sys::StatemachineOwner<ScreenOptions>
{
    friend class Sys::StatemachineOwner<ScreenOptions>;

public:
    enum State
    {
        S_LOADING = 0,
        S_RUNNING = 1,
        S_QUIT = 2
    };

    enum SelectionBit
    {
        SELECTION_CONFIRM = 0,
        SELECTION_DISCARD = 1
    };

    // Sound fades out over this many seconds while the screen loads, and samples on leaving.
    static constexpr float FADE_SECONDS = 0.5f;
    // The movie's sliders run from 0 to this value.
    static constexpr float SLIDER_SCALE = 10.0f;

    ScreenOptions();
    ~ScreenOptions() override;

    // No choice; the next update starts loading.
    void Init();
    // One step of the machine, then the movie advances by the frame time.
    void Update();
    void Quit();

    // No sample plays, the screen has closed, and a confirmed choice has been saved.
    bool IsDone();
    uint32_t GetCurrentState() const { return StatemachineOwner::GetCurrentState(); }

    // A move of a group's slider: argument 0 on the slider scale (clamped to it). A call
    // without a number is refused (reported) and changes nothing.
    u32 OnGUISliderChanged(Options::VolumeGroup group, const GFxParameters* param);

    u32 OnGUIConfirm(void*) const;
    u32 OnGUIDiscard(void*) const;
    u32 OnGUIMusicSliderChanged(void* param) const;
    u32 OnGUIEffectSliderChanged(void* param) const;
    u32 OnGUIAmbienceSliderChanged(void* param) const;
    u32 OnGUIVoiceSliderChanged(void* param) const;

    ScreenOptionsGui& GetGui() { return m_gui; }
    Base::Sound& GetSample(Options::VolumeGroup group) { return m_sample[group]; }
    int GetSampleHandle(Options::VolumeGroup group) const { return m_sampleHandles[group]; }
    float GetVolume(Options::VolumeGroup group) const { return m_volumes[group]; }

private:
    void StateLoading(Sys::ProcessState ps);
    void StateRunning(Sys::ProcessState ps);
    void StateQuit(Sys::ProcessState ps);
    bool IsScreenLoaded();
    bool IsSetupComplete() { return static_cast<unsigned char>(m_selection) != 0; }
    static const Definition& GetStatemachineDefinition();

    // The delegates' const functions act on the screen they belong to.
    ScreenOptions& Self() const { return *const_cast<ScreenOptions*>(this); }
    void SubscribeAll(bool subscribe);

    ScreenOptionsGui m_gui;
    Sys::Bitfield<unsigned char> m_selection;
    int m_oldMasterVolume;
    float m_curMasterVolume;
    float m_oldMusicFadeTime;
    BaseGui::Delegate<ScreenOptions> m_delegateConfirm;
    BaseGui::Delegate<ScreenOptions> m_delegateDiscard;
    BaseGui::Delegate<ScreenOptions> m_delegateMusicSliderChanged;
    BaseGui::Delegate<ScreenOptions> m_delegateEffectSliderChanged;
    BaseGui::Delegate<ScreenOptions> m_delegateAmbienceSliderChanged;
    BaseGui::Delegate<ScreenOptions> m_delegateVoiceSliderChanged;
    Base::Sound m_sample[Options::VG_MAX];
    int m_sampleHandles[Options::VG_MAX];
    float m_volumes[Options::VG_MAX];
};
} // namespace Game
