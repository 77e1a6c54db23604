/*
 * Runs the arena's minigame choice as a machine with a loading, a running and a quit state. The
 * movie's callbacks write the chosen identifier and the start and back flags into this object. The
 * running state hands the flags to SelectionScreen, and the quit flag together with the finished
 * unload opens the last transition.
 */
#include "Game_MinigameArenaSelectionState.h"

#include "Game_ScreenServices.h"
#include "Game_SelectionScreen.h"

namespace Game
{
MinigameArenaSelectionState::MinigameArenaSelectionState()
    : m_quit(0), m_back(0), m_miniGameSelected(0), m_miniGame(0),
      m_gui(new MinigameArenaSelectionStateGui(this))
{
}

MinigameArenaSelectionState::~MinigameArenaSelectionState()
{
    delete m_gui;
}

const MinigameArenaSelectionState::Definition& MinigameArenaSelectionState::GetStatemachineDefinition()
{
    // The rows follow the numbering of State: 0 loading, 1 run, 2 quit.
    static const Definition definition = {
        "Game::MinigameArenaSelectionState",
        {{&MinigameArenaSelectionState::StateLoading,
          {{&MinigameArenaSelectionState::TransitionLoaded, S_RUN}}},
         {&MinigameArenaSelectionState::StateRun, {{&MinigameArenaSelectionState::TransitionQuit, S_QUIT}}},
         {&MinigameArenaSelectionState::StateQuit, {}}}};
    return definition;
}

void MinigameArenaSelectionState::Init()
{
    InitStatemachine(S_LOADING);
    m_gui->BeginLoad();
    // A back or start flag left from an earlier visit would otherwise reach UpdateRun in the new
    // one.
    m_quit = 0;
    m_back = 0;
    m_miniGameSelected = 0;
    m_miniGame = 0;
}

void MinigameArenaSelectionState::Update()
{
    UpdateStatemachine();
    m_gui->Update(ScreenServices::Get().GetUpdateTime());
}

void MinigameArenaSelectionState::Quit()
{
    QuitStatemachine();
}

void MinigameArenaSelectionState::StateLoading(Sys::ProcessState) {}

void MinigameArenaSelectionState::StateRun(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        SelectionScreen::EnterRun(*m_gui);
    else if (ps == Sys::PS_UPDATE)
        SelectionScreen::UpdateRun(*m_gui, m_back, m_quit, m_miniGameSelected);
}

void MinigameArenaSelectionState::StateQuit(Sys::ProcessState) {}
} // namespace Game
