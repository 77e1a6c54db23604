// The data of the one state-machine pattern: three state numbers and the reason a state
// handler is called. Sys_StatemachineOwner.h holds the pattern's operations.
#pragma once

#include <cstdint>

namespace Sys
{
// "No state": all bits set (written -1 in reports).
constexpr uint32_t STATE_NONE = 0xFFFFFFFFu;

// Why a state handler runs. Owners deliver events of their own as PS_USER + k; the fixed
// underlying type keeps those values valid.
enum ProcessState : unsigned int
{
    PS_ENTER = 0,  // the state is being entered
    PS_UPDATE = 1, // once per owner update while the state is current
    PS_LEAVE = 2,  // the state is being left
    PS_USER = 3    // the first owner event
};

struct StatemachineData
{
    // The owner's initialisation sets all three before the first update.
    StatemachineData() : currentState(STATE_NONE), initialState(STATE_NONE), nextState(STATE_NONE) {}

    uint32_t currentState; // running state; none before the start and after a quit
    uint32_t initialState; // entered by the first update
    uint32_t nextState;    // target of the change in progress; none when no change runs
};
} // namespace Sys
