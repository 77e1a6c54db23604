// The party's chosen set of minigames and the victory points that win it. The studio state
// stores both in the options once the movie has gone, or goes back to the character selection.
// The last result stays from one visit to the next until the movie sends a new one.
//
// Main thread only; the movie loads and unloads on the engine's loader thread.
#pragma once

#include "Game_MinigamePartySelectionStateGui.h"

#include "Sys_Bitfield.h"
#include "Sys_StatemachineOwner.h"

namespace Game
{
class MinigamePartySelectionState : public Sys::StatemachineOwner<MinigamePartySelectionState>
{
    friend class Sys::StatemachineOwner<MinigamePartySelectionState>;

public:
    enum State
    {
        S_LOADING = 0,
        S_RUN = 1,
        S_QUIT = 2
    };

    MinigamePartySelectionState();
    virtual ~MinigamePartySelectionState();

    MinigamePartySelectionState(const MinigamePartySelectionState&) = delete;
    MinigamePartySelectionState& operator=(const MinigamePartySelectionState&) = delete;

    void Init();
    // One step of the machine, then the movie advances by the frame time.
    void Update();
    void Quit();

    int StartMiniGame() const { return m_miniGameSelected; }
    Sys::Bitfield<unsigned long> GetSelectedMiniGames() const { return m_selectedMiniGames; }
    unsigned long GetVictoryPoints() const { return m_victoryPoints; }
    int GetBackButton() const { return m_back; }
    uint32_t GetCurrentState() const { return StatemachineOwner::GetCurrentState(); }
    bool UnloadComplete() const { return GetCurrentState() == S_QUIT; }

    // values[0]: the victory points; values[i + 1]: list position i takes part when non-zero
    // and unlocked. A result that selects no unlocked minigame or gives 0 points is refused
    // (reported): the last result stays and the screen stays open.
    void SetStartMiniGame(int start, const unsigned long* values);
    void SetBackButton(int back) { m_back = back; }

    MinigamePartySelectionStateGui& GetGui() { return *m_gui; }

private:
    void StateLoading(Sys::ProcessState ps);
    void StateRun(Sys::ProcessState ps);
    void StateQuit(Sys::ProcessState ps);
    bool TransitionLoaded() { return m_gui->IsLoaded(); }
    bool TransitionQuit() { return m_quit && m_gui->IsUnloaded(); }
    static const Definition& GetStatemachineDefinition();

    int m_quit;
    int m_back;
    int m_miniGameSelected;
    MinigamePartySelectionStateGui* m_gui;
    Sys::Bitfield<unsigned long> m_selectedMiniGames;
    unsigned long m_victoryPoints;
};
} // namespace Game
