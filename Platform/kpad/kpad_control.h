// Test and start-up control of the remote stand-in: the input script and the frame clock.
// Game code never includes this; the program's start-up loads the script of --input.
#pragma once

#include "kpad/kpad.h"
#include "os/os.h"

#include <functional>
#include <string>
#include <vector>

// The script counts time in video frames of the OS time base (one NTSC field).
constexpr OSTime KPAD_FRAME_TICKS = OS_TIMER_CLOCK / 60;

// The frame the OS time base is in now: OSGetTime() / KPAD_FRAME_TICKS.
s64 KPADControlGetFrame();

// The work memory KPADInit takes through a registered allocator (a guess: the console library's
// own need is not known here).
constexpr u32 KPAD_WORK_MEMORY_SIZE = 0x8000;

// No script, no remote connected, no line kinds registered, KPADInit not called; work memory
// taken through the registered allocator is given back to it and the allocator forgotten.

void KPADControlReset();

// Loads an input script (format in Platform/kpad/README.md), replacing the one loaded before.
// On error returns false, keeps the previous script and sets *error to "<name>:<line>: <what>".
bool KPADControlLoadScriptText(const std::string& text, const std::string& name, std::string* error);
bool KPADControlLoadScript(const char* path, std::string* error);

// A line of another kind, "<frame> <keyword> <args...>", is handed to the module that claimed
// the keyword, in line order, once every line of the script has parsed. The handler returns
// false and sets the message to refuse its line; the load then fails with that line number
// (the handlers called before keep what they took).
typedef std::function<bool(s64 frame, const std::vector<std::string>& args, std::string* error)>
    KPADLineHandler;

// Keywords reserved for later modules: lines of these kinds are skipped while unclaimed.
extern const char* const KPAD_RESERVED_KEYWORDS[];

// Claims a keyword; false when it is "remote" or already claimed.
bool KPADControlRegisterLineKind(const std::string& keyword, KPADLineHandler handler);
void KPADControlUnregisterLineKind(const std::string& keyword);

// Whether a remote is connected on the channel at the current frame.
bool KPADControlIsConnected(s32 chan);

// The allocator registered with WPADRegisterAllocator (null before), and the work memory that
// KPADInit took through it (null when none was registered).
WPADAlloc KPADControlGetAllocator();
WPADFree KPADControlGetFree();
const void* KPADControlGetWorkMemory();
