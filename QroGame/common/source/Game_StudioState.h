// The show's state machine as far as the game core needs it until the show flow exists: an
// asynchronous object the core loads during start-up and updates once a frame in its studio
// state, whose machine waits in its first state until asked to quit. Main thread only.
#pragma once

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

protected:
    void BeginLoadImpl() override;
    bool IsLoadedImpl() override { return true; }
    bool IsUnloadedImpl() override { return true; }

private:
    void StateShow(Sys::ProcessState ps);
    void StateQuit(Sys::ProcessState ps);
    bool TransitionShowToQuit() { return m_exitRequested; }
    static const Definition& GetStatemachineDefinition();

    bool m_exitRequested;
};
} // namespace Game
