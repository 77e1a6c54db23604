// The bonus menu: money won in shows buys the hard difficulty, two minigames and four
// characters. The movie reports the new money and unlocks when it is left; they go into the
// save data at once and are saved when the menu unloads, if anything changed.
//
// Main thread only; the movie and the save run on the engine's loader thread.
#pragma once

#include "Game_BonusMenuGui.h"

#include "Sys_AsyncObject.h"
#include "Sys_StatemachineOwner.h"

namespace Game
{
class BonusMenu : public Sys::AsyncObject, public Sys::StatemachineOwner<BonusMenu>
{
    friend class Sys::StatemachineOwner<BonusMenu>;

public:
    enum State
    {
        S_LOADING = 0,
        S_RUNNING = 1,
        S_UNLOADING = 2,
        S_QUIT = 3
    };

    BonusMenu();
    ~BonusMenu() override;

    void Init();
    void Update();
    void Quit();

    bool IsDone() const { return GetCurrentState() == S_QUIT; }
    uint32_t GetCurrentState() const { return StatemachineOwner::GetCurrentState(); }

    u32 OnGUISelectQuit(void*) const;

    BonusMenuGui& GetGui() { return m_gui; }

private:
    void StateLoading(Sys::ProcessState ps);
    void StateRunning(Sys::ProcessState ps);
    void StateUnloading(Sys::ProcessState ps);
    void StateQuit(Sys::ProcessState ps);
    bool TransitionLoadingFinished() { return m_gui.IsLoaded(); }
    bool TransitionLeaveMenu() { return m_isDone != 0; }
    bool TransitionUnloadingFinished();
    static const Definition& GetStatemachineDefinition();

    BonusMenuGui m_gui;
    // Written by the delegate's const member function.
    mutable int m_isDone;
    int m_leaveScreen;
    BaseGui::Delegate<BonusMenu> m_delegateBack;
};
} // namespace Game
