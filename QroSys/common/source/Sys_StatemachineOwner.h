// The one state-machine pattern, shared by every owner class through this base:
//
//   class Lamp : public Sys::StatemachineOwner<Lamp>
//   {
//       friend class Sys::StatemachineOwner<Lamp>;
//       enum { S_OFF, S_ON };
//       void StateOff(Sys::ProcessState ps);
//       void StateOn(Sys::ProcessState ps);
//       bool TransitionSwitchedOn();
//       static const Definition& GetStatemachineDefinition(); // table below
//   };
//
//   const Lamp::Definition& Lamp::GetStatemachineDefinition()
//   {
//       static const Definition definition = {"Game::Lamp",
//           {{&Lamp::StateOff, {{&Lamp::TransitionSwitchedOn, S_ON}}},   // state 0 and its transitions,
//            {&Lamp::StateOn, {}}}};                                     // tested in this order
//       return definition;
//   }
//
// The owner calls InitStatemachine() in its constructor or Init, UpdateStatemachine() once per
// update and QuitStatemachine() in its quit. A null handler marks a number that is not a state.
// An owner may hide IsStatemachineTraceEnabled() to gate the switch traces behind a tunable,
// and OnUninitializedState() to do more than trace.
//
// Threads: a machine runs on the thread that updates its owner (the main thread); an owner may
// deliver a PS_USER event from the loader thread. Nothing is locked.
#pragma once

#include "Sys_Debug.h"
#include "Sys_Statemachine.h"

#include <vector>

namespace Sys
{
template <class Owner> struct StatemachineTransition
{
    bool (Owner::*predicate)();
    uint32_t target;
};

template <class Owner> struct StatemachineState
{
    void (Owner::*handler)(ProcessState); // null: the number is not a state
    std::vector<StatemachineTransition<Owner>> transitions;
};

template <class Owner> struct StatemachineDefinition
{
    const char* name; // the owner's qualified class name, as traces show it
    std::vector<StatemachineState<Owner>> states;
};

template <class Owner> class StatemachineOwner
{
public:
    typedef StatemachineDefinition<Owner> Definition;

    uint32_t GetCurrentState() const { return m_statemachineData.currentState; }

    // Leaves the current state and enters the new one at once. A change requested from inside
    // an enter or leave handler is reported and replaces the target of the running change, so
    // the machine never stays in a state it did not enter and never leaves a state twice.
    void SetState(uint32_t newState)
    {
        StatemachineData& data = m_statemachineData;
        if (data.nextState != STATE_NONE || m_statemachineQuitting)
        {
            SYS_ASSERT_TEXT(data.nextState == STATE_NONE && !m_statemachineQuitting,
                            "m_statemachineData.nextState == -1",
                            "can not switch state while transition is active");
            // While quitting the machine stops whatever a leave handler asks for.
            if (!m_statemachineQuitting)
            {
                data.nextState = newState;
                m_statemachineRedirected = true;
            }
            return;
        }
        data.nextState = newState;
        TraceSwitch("Leaving", data.currentState);
        RunStatemachine(data.currentState, PS_LEAVE);
        EnterNextState(true);
    }

    // Calls the state's handler; on PS_UPDATE then tests the state's transitions in order and
    // takes the first that holds.
    void RunStatemachine(uint32_t state, ProcessState processState)
    {
        Owner* owner = static_cast<Owner*>(this);
        if (state == STATE_NONE)
        {
            owner->OnUninitializedState();
            return;
        }
        const Definition& definition = Owner::GetStatemachineDefinition();
        if (state >= definition.states.size() || definition.states[state].handler == nullptr)
        {
            SYS_USERBREAK_EVERY_TIME("Invalid State set in Statemachine!");
            return;
        }
        const StatemachineState<Owner>& entry = definition.states[state];
        (owner->*entry.handler)(processState);
        if (processState != PS_UPDATE)
            return;
        for (const StatemachineTransition<Owner>& transition : entry.transitions)
        {
            if ((owner->*transition.predicate)())
            {
                SetState(transition.target);
                break;
            }
        }
    }

    void OnUninitializedState()
    {
#ifdef QRO_DEBUG
        if (static_cast<const Owner*>(this)->IsStatemachineTraceEnabled())
            SYS_TRACE(Debug::CHANNEL_ALL, "Statemachine %s: not yet initialized",
                      Owner::GetStatemachineDefinition().name);
#endif
    }

    // Owner events: PS_USER + k.
    static ProcessState UserEvent(unsigned int k)
    {
        return static_cast<ProcessState>(PS_USER + k);
    }

protected:
    StatemachineOwner() {}

    // Stopped machine whose first update enters `initialState`.
    void InitStatemachine(uint32_t initialState = 0)
    {
        m_statemachineData.initialState = initialState;
        m_statemachineData.currentState = STATE_NONE;
        m_statemachineData.nextState = STATE_NONE;
    }

    // Enters the initial state on the first call (no PS_UPDATE in that call); afterwards one
    // PS_UPDATE of the current state and its transitions.
    void UpdateStatemachine()
    {
        StatemachineData& data = m_statemachineData;
        if (data.currentState != STATE_NONE)
        {
            RunStatemachine(data.currentState, PS_UPDATE);
            return;
        }
        data.nextState = data.initialState;
        EnterNextState(false);
    }

    // Leaves the current state and stops; a machine that never started is left alone.
    void QuitStatemachine()
    {
        StatemachineData& data = m_statemachineData;
        if (data.currentState == STATE_NONE)
            return;
        m_statemachineQuitting = true;
        RunStatemachine(data.currentState, PS_LEAVE);
        m_statemachineQuitting = false;
        data.currentState = STATE_NONE;
    }

    bool IsStatemachineTraceEnabled() const
    {
        return true;
    }

    StatemachineData m_statemachineData;

private:
    // Enters nextState. If an enter or leave handler asked for another state meanwhile, the
    // state just entered is left and the latest target entered instead.
    void EnterNextState(bool traceEntering)
    {
        StatemachineData& data = m_statemachineData;
        for (;;)
        {
            const uint32_t target = data.nextState;
            m_statemachineRedirected = false;
            if (traceEntering)
                TraceSwitch("Entering", target);
            RunStatemachine(target, PS_ENTER);
            data.currentState = target;
            if (!m_statemachineRedirected)
                break;
            TraceSwitch("Leaving", target);
            RunStatemachine(target, PS_LEAVE);
            traceEntering = true;
        }
        data.nextState = STATE_NONE;
    }

    void TraceSwitch(const char* what, uint32_t state)
    {
#ifdef QRO_DEBUG
        if (static_cast<const Owner*>(this)->IsStatemachineTraceEnabled())
            SYS_TRACE(Debug::CHANNEL_ALL, "Statemachine %s: %s State %d",
                      Owner::GetStatemachineDefinition().name, what, static_cast<int>(state));
#else
        (void)what;
        (void)state;
#endif
    }

    bool m_statemachineRedirected = false; // a handler asked for another state during a change
    bool m_statemachineQuitting = false;
};
} // namespace Sys
