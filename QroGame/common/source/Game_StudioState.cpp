#include "Game_StudioState.h"

#include "Game_Core.h"

namespace Game
{
StudioState::StudioState() : m_exitRequested(false)
{
    InitStatemachine(S_SHOW);
}

StudioState::~StudioState() {}

void StudioState::BeginLoadImpl()
{
    InitStatemachine(S_SHOW);
}

void StudioState::Update()
{
    UpdateStatemachine();
}

bool StudioState::Quit()
{
    QuitStatemachine();
    return true;
}

void StudioState::StateShow(Sys::ProcessState ps)
{
    // The save file is checked (and created) as the show starts.
    if (ps == Sys::PS_ENTER)
        Core::GetSingleton().GetSaveGame().BeginInit();
}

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
