// The show's state machine as far as the game core needs it until the show flow exists: an
// asynchronous object the core loads during start-up and updates once a frame in its studio
// state, whose machine waits in its first state until asked to quit. It holds the audience's
// three sounds and the eight tribunes, and runs the audience's reactions every frame.
// Main thread only.
#pragma once

#include "Game_Morlocks.h"

#include "Base_Sound.h"

#include "Sys_AsyncObject.h"
#include "Sys_StatemachineOwner.h"

namespace Game
{
class StudioState : public Sys::AsyncObject, public Sys::StatemachineOwner<StudioState>
{
    friend class Sys::StatemachineOwner<StudioState>;

public:
    enum State
    {
        S_SHOW = 0, // the show runs (its menus and games come with the show flow)
        S_QUIT = 13 // the show is over; nothing happens per frame
    };

    StudioState();
    ~StudioState() override;

    // One step of the show's machine; the core calls it once a game-loop frame.
    void Update();
    // The machine is in its quit state.
    bool IsFinished() const { return GetCurrentState() == S_QUIT; }
    // Leaves the current state and marks none current; returns true.
    bool Quit();
    // Ends the show: the next update enters the quit state (the main menu's "Exit").
    void RequestExit() { m_exitRequested = true; }

    // The audience's sounds, loaded with the studio.
    Base::Sound& GetAmbApplauseMedium() { return m_ambApplauseMedium; }
    Base::Sound& GetAmbApplauseHeavy() { return m_ambApplauseHeavy; }
    Base::Sound& GetAmbMurmur() { return m_ambMurmur; }
    // The eight audience tribunes (bound and started once the studio's scenes are loaded).
    static constexpr int NUM_TRIBUNES = 8;
    Morlocks& GetMorlocks(int index) { return m_morlocks[index]; }

protected:
    void BeginLoadImpl() override;
    bool IsLoadedImpl() override;
    void BeginUnloadImpl() override;
    bool IsUnloadedImpl() override;

private:
    void StateShow(Sys::ProcessState ps);
    void StateQuit(Sys::ProcessState ps);
    bool TransitionShowToQuit() { return m_exitRequested; }
    static const Definition& GetStatemachineDefinition();

    // The audience: its reactions, then carnival on or off and one step for each tribune.
    void UpdateAudience();

    bool m_exitRequested;
    Base::Sound m_ambMurmur;
    Base::Sound m_ambApplauseMedium;
    Base::Sound m_ambApplauseHeavy;
    Morlocks m_morlocks[NUM_TRIBUNES];
    float m_timeStep;
};
} // namespace Game
