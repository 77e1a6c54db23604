#include "Game_StudioState.h"

#include "Game_Core.h"

#include "OgreResourceGroupManager.h"

namespace Game
{
StudioState::StudioState() : m_exitRequested(false), m_timeStep(0.0f)
{
    InitStatemachine(S_SHOW);
}

StudioState::~StudioState() {}

void StudioState::BeginLoadImpl()
{
    InitStatemachine(S_SHOW);
    Base::AudioManager& audio = Core::GetSingleton().GetAudioManager();
    const Base::AudioManager::SoundType type = Base::AudioManager::ST_AMBIENTEFFECT;
    m_ambMurmur.Init(&audio, type, "amb_eff_00.fsb", Ogre::RGN_DEFAULT, 0);
    m_ambApplauseMedium.Init(&audio, type, "amb_eff_01.fsb", Ogre::RGN_DEFAULT, 0);
    m_ambApplauseHeavy.Init(&audio, type, "amb_jin_01.fsb", Ogre::RGN_DEFAULT, 0);
}

bool StudioState::IsLoadedImpl()
{
    // Each poll advances its sound's load.
    const bool murmur = m_ambMurmur.IsLoaded();
    const bool medium = m_ambApplauseMedium.IsLoaded();
    const bool heavy = m_ambApplauseHeavy.IsLoaded();
    return murmur && medium && heavy;
}

void StudioState::BeginUnloadImpl()
{
    for (Morlocks& tribune : m_morlocks)
        tribune.Quit();
    m_ambMurmur.Quit(0);
    m_ambApplauseMedium.Quit(0);
    m_ambApplauseHeavy.Quit(0);
}

bool StudioState::IsUnloadedImpl()
{
    const bool murmur = m_ambMurmur.IsUnloaded();
    const bool medium = m_ambApplauseMedium.IsUnloaded();
    const bool heavy = m_ambApplauseHeavy.IsUnloaded();
    return murmur && medium && heavy;
}

void StudioState::Update()
{
    m_timeStep = Core::GetSingleton().GetUpdateTime();
    UpdateStatemachine();
    UpdateAudience();
}

void StudioState::UpdateAudience()
{
    CharacterAnimationManager& reactions = Core::GetSingleton().GetCharacterAnimationManager();
    reactions.Run();
    // Tribunes not yet started stay as they are.
    for (Morlocks& tribune : m_morlocks)
    {
        if (reactions.ApplauseIsPlaying())
            tribune.StartFasching();
        else
            tribune.StopFasching();
        tribune.Update(m_timeStep);
    }
}

bool StudioState::Quit()
{
    QuitStatemachine();
    return true;
}

void StudioState::StateShow(Sys::ProcessState) {}

void StudioState::StateQuit(Sys::ProcessState) {}

const StudioState::Definition& StudioState::GetStatemachineDefinition()
{
    static const Definition definition = []
    {
        Definition d{"Game::StudioState", {}};
        d.states.resize(S_QUIT + 1);
        d.states[S_SHOW] = {&StudioState::StateShow, {{&StudioState::TransitionShowToQuit, S_QUIT}}};
        d.states[S_QUIT] = {&StudioState::StateQuit, {}};
        return d;
    }();
    return definition;
}
} // namespace Game
