// Player configuration before every show: how many play (one player plays against a computer
// player), the difficulty, the studio's player desk and the remotes' control mode. The studio
// state reads ConfigurationComplete (go on) and BackReleased (back to the main menu) once the
// movie has gone.
//
// Main thread only; the movie loads and unloads on the engine's loader thread.
#pragma once

#include "Game_PlayerConfigurationStateGui.h"

#include "Sys_StatemachineOwner.h"

namespace Game
{
class PlayerConfigurationState : public Sys::StatemachineOwner<PlayerConfigurationState>
{
    friend class Sys::StatemachineOwner<PlayerConfigurationState>;

public:
    enum State
    {
        S_LOADING = 0,
        S_RUN = 1,
        S_QUIT = 2
    };

    // The scene nodes of the two player desks of the studio.
    static constexpr const char* DESK_TWO_PLAYERS = "Spielerpult_2";
    static constexpr const char* DESK_FOUR_PLAYERS = "Spielerpult_4";

    PlayerConfigurationState();
    virtual ~PlayerConfigurationState();

    PlayerConfigurationState(const PlayerConfigurationState&) = delete;
    PlayerConfigurationState& operator=(const PlayerConfigurationState&) = delete;

    // Starts loading the movie; no choice, no back.
    void Init();
    // One step of the machine, then the movie advances by the frame time.
    void Update();
    void Quit();

    // Applies a choice of 1 to 4 players and a difficulty; the third value is not used.
    // A player count outside 1..4 is refused (reported) and changes nothing.
    void Configure(unsigned long numPlayer, unsigned long difficulty, unsigned long unused);
    // Console part: the four remotes' connection states to the movie, then the control mode.
    void UpdateControllerSettings();

    int GetMenuBack() const { return m_back; }
    void SetMenuBack(int back) { m_back = back; }
    uint32_t GetCurrentState() const { return StatemachineOwner::GetCurrentState(); }
    bool ConfigurationComplete() const { return GetCurrentState() == S_QUIT && m_configurationComplete; }
    bool BackReleased() const { return GetCurrentState() == S_QUIT && m_back; }

    PlayerConfigurationStateGui& GetGui() { return *m_gui; }

private:
    void StateLoading(Sys::ProcessState ps);
    void StateRun(Sys::ProcessState ps);
    void StateQuit(Sys::ProcessState ps);
    bool TransitionLoadingComplete() { return m_gui->IsLoaded(); }
    bool TransitionQuit() { return m_quit && m_gui->IsUnloaded(); }
    static const Definition& GetStatemachineDefinition();

    PlayerConfigurationStateGui* m_gui;
    int m_back;
    int m_quit;
    int m_beginUnload;
    int m_configurationComplete;
};
} // namespace Game
