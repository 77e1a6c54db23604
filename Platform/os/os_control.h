// Test and tool control of the OS stand-in. Game and engine code never include this.
#pragma once

#include "os/os.h"

#include <cstddef>

// Exit statuses of the calls that leave the program, read by tests and scripts.
constexpr int OS_EXIT_FATAL = 70;
constexpr int OS_EXIT_RESTART = 80;
constexpr int OS_EXIT_SHUTDOWN = 81;
constexpr int OS_EXIT_RETURN_TO_MENU = 82;
constexpr int OS_EXIT_RETURN_TO_DATA_MANAGER = 83;
constexpr int OS_EXIT_HALT = 84;

constexpr std::size_t OS_MEM1_ARENA_SIZE = 24u * 1024u * 1024u; // the console's MEM1 arena
constexpr std::size_t OS_MEM2_ARENA_SIZE = 64u * 1024u * 1024u; // the console's MEM2 arena

enum OSClockMode
{
    OS_CLOCK_REAL,   // the steady clock of the host
    OS_CLOCK_VIRTUAL // moves only when told to (by each video retrace)
};

// Back to the start-up state: virtual clock at zero, no callbacks, the generator seeded
// with 1, the fatal hook removed. Arenas keep their memory but are laid anew.
void OSControlReset();
void OSControlSetClockMode(OSClockMode mode);
OSClockMode OSControlGetClockMode();
// Moves the virtual clock forward (ignored in real mode).
void OSControlAdvanceTime(OSTime ticks);

// Sizes of the two arenas; takes effect at the next reset or first use.
void OSControlSetArenaSizes(std::size_t mem1, std::size_t mem2);

// Called with the text before OSFatal ends the process (a test may throw from it).
typedef void (*OSFatalHook)(const char* msg);
void OSControlSetFatalHook(OSFatalHook hook);
// Run once by every call that ends the process (fatal screen, halt, restart, shutdown, the
// returns to the menus), before it ends: the host's clean-up. Wiring, not test state:
// OSControlReset keeps it.
typedef void (*OSExitHook)();
void OSControlSetExitHook(OSExitHook hook);

// Presses the console's buttons: runs the installed callback, if any.
void OSControlPressReset();
void OSControlPressPower();
void OSControlSetResetButtonState(BOOL down);

// Run by OSSleepThread on the start-up thread while it sleeps, until it is woken or the
// callback returns FALSE; then the thread waits for real. The video stand-in installs its
// retrace here so that a main thread sleeping on the hardware lets the hardware move on.
// Wiring, not test state: OSControlReset keeps it. Returns the previous callback.
typedef BOOL (*OSIdleCallback)();
OSIdleCallback OSControlSetIdleCallback(OSIdleCallback callback);

// Host memory: what the stand-ins hold for the host's own purposes (an input script kept for
// the whole run) is not the console's memory and must not count against its arenas. While a
// scope is open on a thread, the game program's allocation operators take that thread's blocks
// from the host; they give every block outside the arenas back to the host.
void OSControlEnterHostMemory();
void OSControlLeaveHostMemory();
BOOL OSControlInHostMemory();
// TRUE when the block lies in the memory reserved for the MEM1 or MEM2 arena.
BOOL OSControlIsArenaMemory(const void* block);

struct OSControlHostMemoryScope
{
    OSControlHostMemoryScope() { OSControlEnterHostMemory(); }
    ~OSControlHostMemoryScope() { OSControlLeaveHostMemory(); }
    OSControlHostMemoryScope(const OSControlHostMemoryScope&) = delete;
    OSControlHostMemoryScope& operator=(const OSControlHostMemoryScope&) = delete;
};
