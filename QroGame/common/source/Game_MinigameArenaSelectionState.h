// The arena's free choice of single minigames. The studio state hands the chosen identifier
// to the minigame host, or goes back to the character selection, once the movie has gone.
//
// Main thread only; the movie loads and unloads on the engine's loader thread.
#pragma once

#include "Game_MinigameArenaSelectionStateGui.h"

#include "Sys_StatemachineOwner.h"

namespace Game
{
class MinigameArenaSelectionState : public Sys::StatemachineOwner<MinigameArenaSelectionState>
{
    friend class Sys::StatemachineOwner<MinigameArenaSelectionState>;

public:
    enum State
    {
        S_LOADING = 0,
        S_RUN = 1,
        S_QUIT = 2
    };

    MinigameArenaSelectionState();
    virtual ~MinigameArenaSelectionState();

    MinigameArenaSelectionState(const MinigameArenaSelectionState&) = delete;
    MinigameArenaSelectionState& operator=(const MinigameArenaSelectionState&) = delete;

    void Init();
    // One step of the machine, then the movie advances by the frame time.
    void Update();
    void Quit();

    int StartMiniGame() const { return m_miniGameSelected; }
    unsigned long GetSelectedMiniGame() const { return m_miniGame; }
    int GetBackButton() const { return m_back; }
    uint32_t GetCurrentState() const { return StatemachineOwner::GetCurrentState(); }
    bool UnloadComplete() const { return GetCurrentState() == S_QUIT; }

    void SetSelectMiniGame(unsigned long id) { m_miniGame = id; }
    void SetStartMiniGame(int start) { m_miniGameSelected = start; }
    void SetBackButton(int back) { m_back = back; }

    MinigameArenaSelectionStateGui& GetGui() { return *m_gui; }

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
    unsigned long m_miniGame;
    MinigameArenaSelectionStateGui* m_gui;
};
} // namespace Game
