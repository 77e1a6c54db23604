// Stand-in for the console's OS library: threads, recursive mutexes, wake-all conditions,
// the time base, memory arenas, reports, the fatal screen, reset/power callbacks and the
// calls that leave the program. Test control lives in os_control.h.
#pragma once

#include "os/os_types.h"

#include <condition_variable>
#include <mutex>
#include <thread>

// ---- time base -------------------------------------------------------------------------

typedef s64 OSTime; // time-base ticks since start-up
typedef u32 OSTick; // low 32 bits of the time base

// The console's bus clock; the time base runs at a quarter of it.
constexpr u32 OS_BUS_CLOCK = 243000000u;
constexpr u32 OS_TIMER_CLOCK = OS_BUS_CLOCK / 4;

u32 OSGetBusClock();
OSTime OSGetTime();
OSTick OSGetTick();

constexpr OSTime OSSecondsToTicks(s64 s) { return s * OS_TIMER_CLOCK; }
constexpr OSTime OSMillisecondsToTicks(s64 ms) { return ms * (OS_TIMER_CLOCK / 1000); }
constexpr OSTime OSMicrosecondsToTicks(s64 us) { return (us * (OS_TIMER_CLOCK / 125000)) / 8; }
constexpr OSTime OSNanosecondsToTicks(s64 ns) { return (ns * (OS_TIMER_CLOCK / 125000)) / 8000; }
constexpr s64 OSTicksToSeconds(OSTime t) { return t / OS_TIMER_CLOCK; }
constexpr s64 OSTicksToMilliseconds(OSTime t) { return t / (OS_TIMER_CLOCK / 1000); }
constexpr s64 OSTicksToMicroseconds(OSTime t) { return (t * 8) / (OS_TIMER_CLOCK / 125000); }
constexpr s64 OSTicksToNanoseconds(OSTime t) { return (t * 8000) / (OS_TIMER_CLOCK / 125000); }

// Sleeps the calling thread. Real time passes in both clock modes; the virtual clock is
// moved only by video retraces, never by a sleep.
void OSSleepTicks(OSTime ticks);
void OSSleepMicroseconds(u32 us);
// Host-only: TRUE while the time base is the virtual clock. Pacing that only matters to the
// console's hardware (short sleeps before a copy) is skipped then.
BOOL OSIsClockVirtual();

// ---- threads ---------------------------------------------------------------------------

struct OSThreadImpl;

// A console thread control block. The host thread behind it is created on resume.
struct OSThread
{
    OSThreadImpl* impl = nullptr;
};

typedef void* (*OSThreadFunc)(void* arg);

// Priorities run from 0 (most urgent) to 31. The host does not schedule by them; they are
// recorded so that callers and tests can read them back.
constexpr s32 OS_PRIORITY_MIN = 0;
constexpr s32 OS_PRIORITY_MAX = 31;
constexpr u16 OS_THREAD_ATTR_DETACH = 0x0001;

// Creates a suspended thread. The stack arguments are kept for reports; the host thread
// has a stack of its own. Returns FALSE on a bad priority.
BOOL OSCreateThread(OSThread* thread, OSThreadFunc func, void* arg, void* stackTop, u32 stackSize, s32 priority,
                    u16 attr);
// Starts a suspended thread; returns the suspend count before the call (1 for a new thread).
s32 OSResumeThread(OSThread* thread);
BOOL OSSetThreadPriority(OSThread* thread, s32 priority);
s32 OSGetThreadPriority(OSThread* thread);
// Waits until the thread ended and releases its host thread; stores its exit value. The
// control block then reads as terminated.
BOOL OSJoinThread(OSThread* thread, void** exitValue);
// A host thread cannot be stopped from outside: the call reports and detaches it.
void OSCancelThread(OSThread* thread);
BOOL OSIsThreadTerminated(OSThread* thread);
// The calling thread's control block; the start-up thread has one of its own.
OSThread* OSGetCurrentThread();
void OSYieldThread();

// Interrupts are modelled as one process-wide recursive lock: code between a disable and
// its restore runs alone among the threads that also disable interrupts.
BOOL OSDisableInterrupts();
BOOL OSRestoreInterrupts(BOOL level);

// ---- mutexes and conditions ------------------------------------------------------------

// Recursive: the owner may lock again and must unlock as often.
struct OSMutex
{
    std::mutex guard;
    std::condition_variable released;
    std::thread::id owner;
    s32 count = 0;
};

// Signalling wakes every waiter.
struct OSCond
{
    std::mutex guard;
    std::condition_variable cv;
    u64 generation = 0;
};

void OSInitMutex(OSMutex* mutex);
void OSLockMutex(OSMutex* mutex);
BOOL OSTryLockMutex(OSMutex* mutex);
void OSUnlockMutex(OSMutex* mutex);
void OSInitCond(OSCond* cond);
// Releases the mutex completely, whatever its count, sleeps until the condition is
// signalled, then takes the mutex again with its former count.
void OSWaitCond(OSCond* cond, OSMutex* mutex);
void OSSignalCond(OSCond* cond);

// A queue of threads sleeping until woken. Wake-ups wake every sleeper.
struct OSThreadQueue
{
    OSCond cond;
};

void OSInitThreadQueue(OSThreadQueue* queue);
// Sleeps until OSWakeupThread on the queue. Disabled interrupts are given up while asleep
// and taken back on waking, as the console's scheduler does.
void OSSleepThread(OSThreadQueue* queue);
void OSWakeupThread(OSThreadQueue* queue);

// ---- memory arenas ---------------------------------------------------------------------

// The two arenas default to the console's sizes; os_control.h can enlarge them before the
// first call.
void* OSGetMEM1ArenaLo();
void* OSGetMEM1ArenaHi();
void* OSGetMEM2ArenaLo();
void* OSGetMEM2ArenaHi();
void OSSetMEM1ArenaLo(void* lo);
void OSSetMEM1ArenaHi(void* hi);
void OSSetMEM2ArenaLo(void* lo);
void OSSetMEM2ArenaHi(void* hi);

// ---- reports, fatal screen, power and leaving --------------------------------------------

void OSInit();
void OSReport(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Shows the fatal-error screen (here: prints the text) and stops the console for good.
[[noreturn]] void OSFatal(GXColor fg, GXColor bg, const char* msg);
// A failed consistency check: prints where and the message, then stops like OSFatal.
[[noreturn]] void OSPanic(const char* file, int line, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

typedef void (*OSResetCallback)();
typedef void (*OSPowerCallback)();
// Both setters return the previous callback.
OSResetCallback OSSetResetCallback(OSResetCallback callback);
OSPowerCallback OSSetPowerCallback(OSPowerCallback callback);
BOOL OSGetResetButtonState();

[[noreturn]] void OSRestart(u32 resetCode);
[[noreturn]] void OSShutdownSystem();
[[noreturn]] void OSReturnToMenu();
[[noreturn]] void OSReturnToDataManager();
// Stops the processor for good; whatever is on the screen stays.
[[noreturn]] void PPCHalt();

// ---- the console's built-in font -----------------------------------------------------------

constexpr u16 OS_FONT_ENCODE_ANSI = 0; // ISO 8859-1
constexpr u16 OS_FONT_ENCODE_SJIS = 1;
// Buffer sizes OSInitFont needs for each encoding.
constexpr u32 OS_FONT_SIZE_ANSI = 0x20120;
constexpr u32 OS_FONT_SIZE_SJIS = 0x120F00;

// The font's header at the start of the buffer OSInitFont fills; the width table and the
// sheet images follow it in the same buffer (offsets from the header's start).
struct OSFontHeader
{
    u16 fontType;
    u16 firstChar;
    u16 lastChar;
    u16 invalChar;
    u16 ascent;
    u16 descent;
    u16 width; // widest advance
    u16 leading;
    u16 cellWidth;
    u16 cellHeight;
    u32 sheetSize; // bytes of one sheet image
    u16 sheetFormat; // GX texture format of the sheets
    u16 sheetColumn; // cells per sheet row
    u16 sheetRow;    // cell rows per sheet
    u16 sheetWidth;  // texels
    u16 sheetHeight;
    u16 numSheets;
    u32 widthTable; // offset of one advance width byte per character
    u32 sheetImage; // offset of the first sheet image (32-byte aligned)
};

u16 OSGetFontEncode();
// Fills `fontData` (a 32-byte aligned buffer of OS_FONT_SIZE_ANSI bytes for the ANSI
// encoding) with the font. TRUE on success.
BOOL OSInitFont(OSFontHeader* fontData);
// The character at `string` (stepping over a multi-byte one): the sheet image holding it,
// the cell's texel position in the sheet and the character's advance width. Returns the
// next character. Uses the font of the last OSInitFont.
const char* OSGetFontTexture(const char* string, void** image, s32* x, s32* y, s32* width);

// ---- the console C library's random generator ---------------------------------------------

// 15-bit range, as the console's C library; the program never calls the host's rand().
constexpr int OS_RAND_MAX = 0x7FFF;
int OSRand();
void OSSrand(u32 seed);
