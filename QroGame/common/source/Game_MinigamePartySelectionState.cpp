/*
 * Runs the party's minigame choice as a machine that loads the movie, lets it run and ends once it
 * has been unloaded after a quit request. The movie's result comes in through SetStartMiniGame,
 * which filters it against the save data and keeps the points and the set for the getters. While
 * running, each update passes the back, quit and start flags to SelectionScreen.
 */
#include "Game_MinigamePartySelectionState.h"

#include "Game_Options.h"
#include "Game_ScreenServices.h"
#include "Game_SelectionScreen.h"

#include "Sys_Debug.h"

namespace Game
{
MinigamePartySelectionState::MinigamePartySelectionState()
    : m_quit(0), m_back(0), m_miniGameSelected(0), m_gui(new MinigamePartySelectionStateGui(this)),
      m_selectedMiniGames(0), m_victoryPoints(0)
{
}

MinigamePartySelectionState::~MinigamePartySelectionState()
{
    delete m_gui;
}

const MinigamePartySelectionState::Definition& MinigamePartySelectionState::GetStatemachineDefinition()
{
    static const Definition definition = {
        "Game::MinigamePartySelectionState",
        {{&MinigamePartySelectionState::StateLoading,
          {{&MinigamePartySelectionState::TransitionLoaded, S_RUN}}},
         {&MinigamePartySelectionState::StateRun, {{&MinigamePartySelectionState::TransitionQuit, S_QUIT}}},
         {&MinigamePartySelectionState::StateQuit, {}}}};
    return definition;
}

void MinigamePartySelectionState::Init()
{
    InitStatemachine(S_LOADING);
    m_gui->BeginLoad();
    m_quit = 0;
    m_back = 0;
    m_miniGameSelected = 0;
}

void MinigamePartySelectionState::Update()
{
    UpdateStatemachine();
    m_gui->Update(ScreenServices::Get().GetUpdateTime());
}

void MinigamePartySelectionState::Quit()
{
    QuitStatemachine();
}

void MinigamePartySelectionState::SetStartMiniGame(int start, const unsigned long* values)
{
    const s32* unlocked = ScreenServices::Get().GetOptions().GetSaveData().unlockData.miniGames;
    Sys::Bitfield<unsigned long> selected(0);
    for (unsigned long i = 0; i < Options::AVAILABLE_MINIGAMES; ++i)
    {
        // The points take up values[0], so flags sit one place further on. With values 5, 1, 0, 1
        // and only positions 0 and 1 unlocked, bit 0 alone is set: position 1 was not chosen, and
        // position 2 is locked and dropped.
        if (values[i + 1] && unlocked[i])
            selected.SetBit(i);
    }
    // An empty set or no points would leave the party nothing to draw from or nobody to win.
    if (selected == 0 || values[0] == 0)
    {
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "startePartymodus: no unlocked minigame or no victory points");
        return;
    }
    // Nothing is stored before the checks have passed, so the points, the set and the start flag
    // change together or not at all.
    m_victoryPoints = values[0];
    m_selectedMiniGames = selected;
    m_miniGameSelected = start;
}

void MinigamePartySelectionState::StateLoading(Sys::ProcessState) {}

void MinigamePartySelectionState::StateRun(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        SelectionScreen::EnterRun(*m_gui);
    else if (ps == Sys::PS_UPDATE)
        SelectionScreen::UpdateRun(*m_gui, m_back, m_quit, m_miniGameSelected);
}

void MinigamePartySelectionState::StateQuit(Sys::ProcessState) {}
} // namespace Game
