/*
 * Provides the console's operating-system calls on top of the host's C++ library: clock, threads,
 * locks, memory arenas, reports, leaving and random numbers. Most of them share one state, built
 * on first use and never destroyed. Disabling interrupts is taking one counted mutex, which a
 * sleeping thread gives up and takes back. Conditions and thread queues work by a generation
 * number: a waiter notes it and sleeps until a signal has changed it. The arenas are laid when
 * first asked for and again by OSControlReset, which also puts the clock into virtual mode.
 */
#include "os/os.h"
#include "os/os_control.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Priority of the console's start-up thread.
constexpr s32 kMainThreadPriority = 16;
} // namespace

// Host side of a thread, owned by its OSThread from OSCreateThread until OSJoinThread deletes it.
// The atomic fields are read by other threads while it runs; the exit value is read only after the
// join.
struct OSThreadImpl
{
    OSThreadFunc func = nullptr;
    void* arg = nullptr;
    // Stack and size are only recorded; the host thread runs on a stack of its own.
    void* stackTop = nullptr;
    u32 stackSize = 0;
    std::atomic<s32> priority{kMainThreadPriority};
    u16 attr = 0;
    std::thread host;
    std::atomic<bool> started{false};
    std::atomic<bool> terminated{false};
    void* exitValue = nullptr;
};

namespace
{
// Text that is not a number reads as 0, and values outside 1 to 16 are not clamped: each of these
// gives 1, so "4" scales by 4 but "17" by 1.
std::size_t ArenaScaleFromEnvironment()
{
    const char* text = std::getenv("QRO_ARENA_SCALE");
    const long scale = text ? std::strtol(text, nullptr, 10) : 1;
    return scale >= 1 && scale <= 16 ? static_cast<std::size_t>(scale) : 1;
}

// All mutable state of the stand-in, reset by OSControlReset.
struct OSState
{
    std::atomic<int> clockMode{OS_CLOCK_REAL};
    std::atomic<OSTime> virtualTime{0};
    // Zero point of the real clock.
    std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();

    std::atomic<OSResetCallback> resetCallback{nullptr};
    std::atomic<OSPowerCallback> powerCallback{nullptr};
    std::atomic<BOOL> resetButton{FALSE};
    std::atomic<OSFatalHook> fatalHook{nullptr};
    std::atomic<OSExitHook> exitHook{nullptr}; // wiring: the reset keeps it

    std::mutex randGuard;
    u32 randNext = 1;

    OSMutex interrupts; // counted, so that a sleeping thread can give it up
    std::atomic<OSIdleCallback> idleCallback{nullptr};

    std::mutex arenaGuard;
    // A host program's heaps are laid by the first allocation, before main: the scale of its
    // arenas can only come from the environment (QRO_ARENA_SCALE, 1 to 16).
    std::size_t mem1Size = OS_MEM1_ARENA_SIZE * ArenaScaleFromEnvironment();
    std::size_t mem2Size = OS_MEM2_ARENA_SIZE * ArenaScaleFromEnvironment();
    // Start of the block itself, kept apart from the low end below, which the program may move.
    // Freeing and the arena test need the true start.
    u8* mem1 = nullptr;
    u8* mem2 = nullptr;
    // Size of the block now held. It differs from the wanted size before the first laying and
    // after OSControlSetArenaSizes, and that difference is what makes LayArenas allocate.
    std::size_t mem1Allocated = 0;
    std::size_t mem2Allocated = 0;
    void* mem1Lo = nullptr;
    void* mem1Hi = nullptr;
    void* mem2Lo = nullptr;
    void* mem2Hi = nullptr;
};

OSState& State()
{
    // Placed in malloc memory, because an operator new that draws on the arenas would come back
    // here while this static is still being built.
    static OSState* state = new (std::malloc(sizeof(OSState))) OSState(); // never freed: threads may outlive exit
    return *state;
}

OSThreadImpl g_mainImpl;
// The main thread has a record but no host thread in it, so it can be asked for its priority but
// not joined.
OSThread g_mainThread{&g_mainImpl};
// Set by ThreadEntry only. It stays null on the main thread and on a host thread started in
// another way, and OSGetCurrentThread then gives the main thread.
thread_local OSThread* t_current = nullptr;

// Arena memory comes from malloc so that it never depends on the heaps laid over it.
void LayArenas(OSState& s)
{
    std::lock_guard<std::mutex> lock(s.arenaGuard);
    // An arena of unchanged size keeps its block. A changed one is freed, so pointers into it die
    // here.
    if (s.mem1Allocated != s.mem1Size)
    {
        std::free(s.mem1);
        // aligned_alloc expects a size that is a multiple of the alignment, here 32.
        s.mem1 = static_cast<u8*>(std::aligned_alloc(32, s.mem1Size));
        s.mem1Allocated = s.mem1Size;
    }
    if (s.mem2Allocated != s.mem2Size)
    {
        std::free(s.mem2);
        s.mem2 = static_cast<u8*>(std::aligned_alloc(32, s.mem2Size));
        s.mem2Allocated = s.mem2Size;
    }
    if (!s.mem1 || !s.mem2)
    {
        std::fprintf(stderr, "OS: cannot reserve the memory arenas\n");
        std::_Exit(OS_EXIT_FATAL);
    }
    // The bounds go back to the whole block even when nothing was allocated, undoing what the
    // setters moved.
    s.mem1Lo = s.mem1;
    s.mem1Hi = s.mem1 + s.mem1Size;
    s.mem2Lo = s.mem2;
    s.mem2Hi = s.mem2 + s.mem2Size;
}

OSState& Arenas()
{
    OSState& s = State();
    // A null low end of the first arena means that nothing is laid yet.
    if (!s.mem1Lo)
        LayArenas(s);
    return s;
}

void* ThreadEntry(OSThread* thread)
{
    // Set before the thread's function runs, so that OSGetCurrentThread is right from its first
    // line.
    t_current = thread;
    void* result = thread->impl->func(thread->impl->arg);
    // Stored before the flag, so a thread that sees it terminated also sees its exit value.
    thread->impl->exitValue = result;
    thread->impl->terminated = true;
    return result;
}
} // namespace

// ---- time base -------------------------------------------------------------------------

u32 OSGetBusClock() { return OS_BUS_CLOCK; }

OSTime OSGetTime()
{
    OSState& s = State();
    // Virtual time stands still between calls of OSControlAdvanceTime, however long the program
    // runs.
    if (s.clockMode == OS_CLOCK_VIRTUAL)
        return s.virtualTime.load();
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - s.realStart);
    return OSNanosecondsToTicks(ns.count());
}

OSTick OSGetTick() { return static_cast<OSTick>(OSGetTime()); }

BOOL OSIsClockVirtual() { return State().clockMode == OS_CLOCK_VIRTUAL ? TRUE : FALSE; }

// Sleeps in host time in both clock modes and does not move the virtual clock. Zero or less only
// gives other threads a turn.
void OSSleepTicks(OSTime ticks)
{
    if (ticks > 0)
        std::this_thread::sleep_for(std::chrono::nanoseconds(OSTicksToNanoseconds(ticks)));
    else
        std::this_thread::yield();
}

void OSSleepMicroseconds(u32 us) { OSSleepTicks(OSMicrosecondsToTicks(us)); }

// ---- threads ---------------------------------------------------------------------------

BOOL OSCreateThread(OSThread* thread, OSThreadFunc func, void* arg, void* stackTop, u32 stackSize, s32 priority,
                    u16 attr)
{
    // Refused before anything is written to the thread. After success it exists but does not run
    // until OSResumeThread.
    if (!thread || !func || priority < OS_PRIORITY_MIN || priority > OS_PRIORITY_MAX)
        return FALSE;
    thread->impl = new OSThreadImpl();
    thread->impl->func = func;
    thread->impl->arg = arg;
    thread->impl->stackTop = stackTop;
    thread->impl->stackSize = stackSize;
    thread->impl->priority = priority;
    thread->impl->attr = attr;
    return TRUE;
}

s32 OSResumeThread(OSThread* thread)
{
    OSThreadImpl* impl = thread->impl;
    // The exchange lets only one caller start the host thread, even when two resume it at once;
    // the others get 0, as does a thread already joined.
    if (!impl || impl->started.exchange(true))
        return 0;
    impl->host = std::thread(ThreadEntry, thread);
    if (impl->attr & OS_THREAD_ATTR_DETACH)
        impl->host.detach();
    return 1;
}

// The number is stored for OSGetThreadPriority; host scheduling does not change.
BOOL OSSetThreadPriority(OSThread* thread, s32 priority)
{
    if (!thread || !thread->impl || priority < OS_PRIORITY_MIN || priority > OS_PRIORITY_MAX)
        return FALSE;
    thread->impl->priority = priority;
    return TRUE;
}

s32 OSGetThreadPriority(OSThread* thread)
{
    return (thread && thread->impl) ? thread->impl->priority.load() : -1;
}

BOOL OSJoinThread(OSThread* thread, void** exitValue)
{
    if (!thread || !thread->impl || thread == &g_mainThread)
        return FALSE;
    OSThreadImpl* impl = thread->impl;
    // Covers a thread never resumed, one created detached and one detached by OSCancelThread.
    if (!impl->host.joinable())
        return FALSE;
    // After this the thread no longer touches its record, so the exit value can be read and the
    // record deleted.
    impl->host.join();
    if (exitValue)
        *exitValue = impl->exitValue;
    // The thread is gone: release its host record; the block reads as terminated from now on.
    thread->impl = nullptr;
    delete impl;
    return TRUE;
}

void OSCancelThread(OSThread* thread)
{
    if (!thread || !thread->impl || thread->impl->terminated)
        return;
    OSReport("OSCancelThread: a host thread cannot be cancelled; it is detached and runs on\n");
    // The record must outlive this call, because the running thread will still store its exit
    // value there. From now on OSJoinThread refuses the thread.
    if (thread->impl->host.joinable())
        thread->impl->host.detach();
}

BOOL OSIsThreadTerminated(OSThread* thread)
{
    // A joined thread has no record left and counts as terminated; one created but not yet resumed
    // does not.
    if (!thread || !thread->impl)
        return TRUE;
    if (thread == &g_mainThread)
        return FALSE;
    return thread->impl->terminated ? TRUE : FALSE;
}

OSThread* OSGetCurrentThread() { return t_current ? t_current : &g_mainThread; }

void OSYieldThread() { std::this_thread::yield(); }

// Shuts out only threads that also call this: they wait until the holder has restored. Calls nest,
// so each needs its own OSRestoreInterrupts.
BOOL OSDisableInterrupts()
{
    OSLockMutex(&State().interrupts);
    return TRUE;
}

// The argument is ignored and one level is undone: after two disables, one restore still leaves
// the lock held.
BOOL OSRestoreInterrupts(BOOL)
{
    OSUnlockMutex(&State().interrupts);
    return FALSE;
}

// ---- mutexes and conditions ------------------------------------------------------------

void OSInitMutex(OSMutex* mutex)
{
    std::lock_guard<std::mutex> lock(mutex->guard);
    mutex->owner = std::thread::id();
    mutex->count = 0;
}

void OSLockMutex(OSMutex* mutex)
{
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(mutex->guard);
    // The owner passes without waiting and only raises the count, so a mutex locked twice needs
    // two unlocks. The inner guard is held just for this bookkeeping, not while the mutex is
    // owned.
    while (mutex->count > 0 && mutex->owner != me)
        mutex->released.wait(lock);
    mutex->owner = me;
    ++mutex->count;
}

BOOL OSTryLockMutex(OSMutex* mutex)
{
    const std::thread::id me = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(mutex->guard);
    if (mutex->count > 0 && mutex->owner != me)
        return FALSE;
    mutex->owner = me;
    ++mutex->count;
    return TRUE;
}

void OSUnlockMutex(OSMutex* mutex)
{
    std::lock_guard<std::mutex> lock(mutex->guard);
    if (mutex->count <= 0 || mutex->owner != std::this_thread::get_id())
        return; // the console ignores an unlock by a thread that does not own the mutex
    // Waiting threads are woken only when the last level is released.
    if (--mutex->count == 0)
    {
        mutex->owner = std::thread::id();
        mutex->released.notify_all();
    }
}

void OSInitCond(OSCond* cond)
{
    std::lock_guard<std::mutex> lock(cond->guard);
    cond->generation = 0;
}

// The caller must own the mutex: its count is cleared without a check. All levels are given up at
// once and put back afterwards, so a mutex held twice is again held twice on return.
void OSWaitCond(OSCond* cond, OSMutex* mutex)
{
    u64 seen;
    {
        std::lock_guard<std::mutex> lock(cond->guard);
        seen = cond->generation; // read before the mutex is released, so no signal is lost
    }
    s32 saved;
    {
        std::lock_guard<std::mutex> lock(mutex->guard);
        saved = mutex->count;
        mutex->count = 0;
        mutex->owner = std::thread::id();
        mutex->released.notify_all();
    }
    {
        std::unique_lock<std::mutex> lock(cond->guard);
        // Host waits can end without a signal, hence the loop. A signal sent between the release
        // and this point has already changed the generation, so the thread does not sleep at all.
        while (cond->generation == seen)
            cond->cv.wait(lock);
    }
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(mutex->guard);
    // Another woken thread may have taken the mutex first, so it has to be waited for like any
    // lock.
    while (mutex->count > 0 && mutex->owner != me)
        mutex->released.wait(lock);
    mutex->owner = me;
    mutex->count = saved;
}

// Wakes every waiter, not just one, so a caller of OSWaitCond should test again what it waited
// for.
void OSSignalCond(OSCond* cond)
{
    std::lock_guard<std::mutex> lock(cond->guard);
    ++cond->generation;
    cond->cv.notify_all();
}

// ---- thread queues ---------------------------------------------------------------------

namespace
{
// Upper bound of idle rounds in one sleep (a minute of fields), so that a sleep nothing
// will end falls through to a real wait instead of spinning.
constexpr int kMaxIdleRounds = 3600;

u64 Generation(OSCond* cond)
{
    std::lock_guard<std::mutex> lock(cond->guard);
    return cond->generation;
}
} // namespace

void OSInitThreadQueue(OSThreadQueue* queue) { OSInitCond(&queue->cond); }

// Sleeps until the queue's generation changes. On the main thread an idle callback is run first,
// in rounds, so that the work which leads to the wakeup can be done from inside the sleep.
void OSSleepThread(OSThreadQueue* queue)
{
    OSState& s = State();
    // Read before the callback and before the interrupt lock is given up, so that a wakeup at
    // either point is noticed.
    const u64 seen = Generation(&queue->cond);
    OSIdleCallback idle = s.idleCallback.load();
    if (idle && OSGetCurrentThread() == &g_mainThread)
    {
        for (int round = 0; round < kMaxIdleRounds && Generation(&queue->cond) == seen; ++round)
        {
            // A callback with nothing more to do ends the rounds early, and the real wait follows.
            if (!idle())
                break;
        }
        // A wakeup during the rounds returns with the interrupt lock never given up.
        if (Generation(&queue->cond) != seen)
            return;
    }
    // Give up the interrupt lock, if this thread holds it, while asleep.
    OSMutex* irq = &s.interrupts;
    const std::thread::id me = std::this_thread::get_id();
    // Stays 0 when this thread does not hold the lock, and then nothing is taken back after the
    // sleep.
    s32 saved = 0;
    {
        std::lock_guard<std::mutex> lock(irq->guard);
        if (irq->count > 0 && irq->owner == me)
        {
            saved = irq->count;
            // All levels go at once, or a thread that must disable interrupts before its wakeup
            // would wait for ever.
            irq->count = 0;
            irq->owner = std::thread::id();
            irq->released.notify_all();
        }
    }
    {
        std::unique_lock<std::mutex> lock(queue->cond.guard);
        while (queue->cond.generation == seen)
            queue->cond.cv.wait(lock);
    }
    if (saved > 0)
    {
        std::unique_lock<std::mutex> lock(irq->guard);
        while (irq->count > 0 && irq->owner != me)
            irq->released.wait(lock);
        // The old count is restored, so the caller's pending OSRestoreInterrupts calls still
        // match.
        irq->owner = me;
        irq->count = saved;
    }
}

void OSWakeupThread(OSThreadQueue* queue) { OSSignalCond(&queue->cond); }

// ---- memory arenas ---------------------------------------------------------------------

void* OSGetMEM1ArenaLo() { return Arenas().mem1Lo; }
void* OSGetMEM1ArenaHi() { return Arenas().mem1Hi; }
void* OSGetMEM2ArenaLo() { return Arenas().mem2Lo; }
void* OSGetMEM2ArenaHi() { return Arenas().mem2Hi; }
// The setters move only the reported bounds; the block behind them and OSControlIsArenaMemory's
// answer stay the same.
void OSSetMEM1ArenaLo(void* lo) { Arenas().mem1Lo = lo; }
void OSSetMEM1ArenaHi(void* hi) { Arenas().mem1Hi = hi; }
void OSSetMEM2ArenaLo(void* lo) { Arenas().mem2Lo = lo; }
void OSSetMEM2ArenaHi(void* hi) { Arenas().mem2Hi = hi; }

namespace
{
// Counted for each thread on its own, so that enter and leave can nest. A leave too many is
// ignored.
thread_local int t_hostMemoryDepth = 0;

// Compares integers, since ordering pointers into different blocks is unspecified in C++.
// Subtracting after the p >= b test avoids an overflow of base + size: the byte at size - 1 is
// inside, the one at size is not.
bool OSWithin(const void* block, const u8* base, std::size_t size)
{
    const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(base);
    return base && p >= b && p - b < size;
}
} // namespace

void OSControlEnterHostMemory() { ++t_hostMemoryDepth; }
void OSControlLeaveHostMemory()
{
    if (t_hostMemoryDepth > 0)
        --t_hostMemoryDepth;
}
BOOL OSControlInHostMemory() { return t_hostMemoryDepth > 0 ? TRUE : FALSE; }

BOOL OSControlIsArenaMemory(const void* block)
{
    // Uses State, not Arenas, so that asking does not lay the arenas. The allocated sizes count,
    // as newly set ones are not in force yet.
    const OSState& s = State();
    return OSWithin(block, s.mem1, s.mem1Allocated) || OSWithin(block, s.mem2, s.mem2Allocated) ? TRUE : FALSE;
}

// ---- reports, fatal screen, power and leaving --------------------------------------------

void OSInit() { Arenas(); }

void OSReport(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::vfprintf(stdout, fmt, args);
    va_end(args);
    // Flushed for each report, because the program leaves through _Exit, which does not write out
    // buffers.
    std::fflush(stdout);
}

// Never returns. The fatal hook hears the message first, then it is printed, then the exit hook
// runs; the two colours are unused.
void OSFatal(GXColor, GXColor, const char* msg)
{
    if (OSFatalHook hook = State().fatalHook.load())
        hook(msg);
    std::fprintf(stderr, "\n*** FATAL ***\n%s\n", msg ? msg : "");
    std::fflush(stdout);
    std::fflush(stderr);
    // Taken out as it is read, so the exit hook runs once even if it leads back into a call that
    // leaves.
    if (OSExitHook hook = State().exitHook.exchange(nullptr))
        hook();
    // Skips destructors and exit handlers, which other threads still running could trip over.
    std::_Exit(OS_EXIT_FATAL);
}

void OSPanic(const char* file, int line, const char* fmt, ...)
{
    char text[1024];
    int used = std::snprintf(text, sizeof(text), "%s:%d: ", file ? file : "?", line);
    if (used < 0)
        used = 0;
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text + used, sizeof(text) - static_cast<std::size_t>(used), fmt, args);
    va_end(args);
    OSFatal(GXColor{255, 255, 255, 255}, GXColor{0, 0, 0, 255}, text);
}

// Gives back the former callback, so that a caller can restore it later.
OSResetCallback OSSetResetCallback(OSResetCallback callback) { return State().resetCallback.exchange(callback); }
OSPowerCallback OSSetPowerCallback(OSPowerCallback callback) { return State().powerCallback.exchange(callback); }
BOOL OSGetResetButtonState() { return State().resetButton.load(); }

namespace
{
// Common end of the calls below. The exit status tells the host which way the program left, and
// the streams are flushed by hand because _Exit does not do it.
[[noreturn]] void Leave(const char* what, int status)
{
    std::printf("OS: %s\n", what);
    std::fflush(stdout);
    std::fflush(stderr);
    if (OSExitHook hook = State().exitHook.exchange(nullptr))
        hook();
    std::_Exit(status);
}
} // namespace

void OSRestart(u32) { Leave("restart", OS_EXIT_RESTART); }
void OSShutdownSystem() { Leave("shutdown", OS_EXIT_SHUTDOWN); }
void OSReturnToMenu() { Leave("return to the system menu", OS_EXIT_RETURN_TO_MENU); }
void OSReturnToDataManager() { Leave("return to data management", OS_EXIT_RETURN_TO_DATA_MANAGER); }
void PPCHalt() { Leave("processor halted", OS_EXIT_HALT); }

// ---- random generator --------------------------------------------------------------------

int OSRand()
{
    OSState& s = State();
    std::lock_guard<std::mutex> lock(s.randGuard);
    // Unsigned arithmetic wraps by design. From seed 1 the state becomes 1103527590, whose upper
    // 16 bits are 16838; the result comes from those, as the low bits of such a generator repeat
    // quickly.
    s.randNext = s.randNext * 1103515245u + 12345u;
    return static_cast<int>((s.randNext >> 16) & OS_RAND_MAX);
}

void OSSrand(u32 seed)
{
    OSState& s = State();
    std::lock_guard<std::mutex> lock(s.randGuard);
    s.randNext = seed;
}

// ---- control -------------------------------------------------------------------------

void OSControlReset()
{
    // The idle callback, the exit hook and the interrupt lock are left as they are.
    OSState& s = State();
    // A fresh process starts on the real clock; after a reset, time moves only when it is
    // advanced.
    s.clockMode = OS_CLOCK_VIRTUAL;
    s.virtualTime = 0;
    s.realStart = std::chrono::steady_clock::now();
    s.resetCallback = nullptr;
    s.powerCallback = nullptr;
    s.resetButton = FALSE;
    s.fatalHook = nullptr;
    OSSrand(1);
    // Applies sizes set since the last laying and resets the bounds, so heaps laid in the arenas
    // must be built again.
    LayArenas(s);
}

void OSControlSetClockMode(OSClockMode mode) { State().clockMode = mode; }
OSClockMode OSControlGetClockMode() { return static_cast<OSClockMode>(State().clockMode.load()); }

void OSControlAdvanceTime(OSTime ticks)
{
    // Ignored on the real clock, and time cannot be moved backwards.
    if (State().clockMode == OS_CLOCK_VIRTUAL && ticks > 0)
        State().virtualTime += ticks;
}

// Only notes the sizes. Arenas already laid change at the next OSControlReset.
void OSControlSetArenaSizes(std::size_t mem1, std::size_t mem2)
{
    OSState& s = State();
    std::lock_guard<std::mutex> lock(s.arenaGuard);
    s.mem1Size = mem1;
    s.mem2Size = mem2;
}

OSIdleCallback OSControlSetIdleCallback(OSIdleCallback callback) { return State().idleCallback.exchange(callback); }

void OSControlSetFatalHook(OSFatalHook hook) { State().fatalHook = hook; }
void OSControlSetExitHook(OSExitHook hook) { State().exitHook = hook; }

// Runs the callback on the calling thread and leaves it installed. The button state that
// OSGetResetButtonState reports is set separately.
void OSControlPressReset()
{
    if (OSResetCallback cb = State().resetCallback.load())
        cb();
}

void OSControlPressPower()
{
    if (OSPowerCallback cb = State().powerCallback.load())
        cb();
}

void OSControlSetResetButtonState(BOOL down) { State().resetButton = down; }
