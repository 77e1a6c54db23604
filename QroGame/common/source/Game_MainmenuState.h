// The main menu: the first screen of the show and the one every show, options visit and bonus
// visit returns to. It shows the jackpot and the players' money and reports one choice; for the
// three game modes it stores the mode in the options at once. The studio state reads the choice
// and decides where the show goes.
//
// Main thread only; the movie loads on the engine's loader thread.
#pragma once

#include "Game_MainmenuStateGui.h"

#include "Sys_AsyncObject.h"
#include "Sys_StatemachineOwner.h"

namespace Game
{
class MainmenuState : public Sys::AsyncObject, public Sys::StatemachineOwner<MainmenuState>
{
    friend class Sys::StatemachineOwner<MainmenuState>;

public:
    enum State
    {
        S_LOADING = 0,
        S_MAINMENU = 1
    };

    enum Selection
    {
        SELECTION_NONE = -1,
        SELECTION_DUEL = 0,
        SELECTION_PARTY = 1,
        SELECTION_ARENA = 2,
        SELECTION_OPTIONS = 3,
        SELECTION_BONUS = 4,
        SELECTION_EXIT = 5
    };

    MainmenuState();
    ~MainmenuState() override;

    // No selection; the next update starts loading the movie.
    void Init();
    void Update();
    // Leaves the current state (the movie is unloaded, blocking).
    void Quit();

    // 0..2 also become the options' game mode.
    void SetSelection(int selection) const;
    bool IsSelectionValid() const { return m_selection != SELECTION_NONE; }
    // Kept after the menu is left, until the next Init.
    int GetSelection() const { return m_selection; }

    MainmenuStateGui& GetGui() { return m_gui; }

    u32 OnGUISelectDuel(void*) const;
    u32 OnGUISelectParty(void*) const;
    u32 OnGUISelectArena(void*) const;
    u32 OnGUISelectOptions(void*) const;
    u32 OnGUISelectBonus(void*) const;
    u32 OnGUISelectQuit(void*) const;

private:
    void StateLoading(Sys::ProcessState ps);
    void StateMainmenu(Sys::ProcessState ps);
    bool TransitionMiniGameLoaded() { return m_gui.IsLoaded(); }
    static const Definition& GetStatemachineDefinition();

    // Written by the delegates' const member functions.
    mutable int m_selection;
    int m_moneyValueWasSet;
    MainmenuStateGui m_gui;
    BaseGui::Delegate<MainmenuState> m_delegateDuel;
    BaseGui::Delegate<MainmenuState> m_delegateParty;
    BaseGui::Delegate<MainmenuState> m_delegateArena;
    BaseGui::Delegate<MainmenuState> m_delegateBonus;
    BaseGui::Delegate<MainmenuState> m_delegateOptions;
    BaseGui::Delegate<MainmenuState> m_delegateQuit;
};
} // namespace Game
