// The one recursive lock that stands in for the engine's compiled-out locks.
#pragma once

#include "OgreWiiMutex.h"

namespace Ogre
{
namespace Wii
{
// The installed engine takes no locks of its own, so every engine call made while the
// loader thread runs happens under this lock:
// - the loader thread holds it while it serves a request, listener calls included;
// - the main thread takes it when it starts the loader thread and keeps it, releasing it
//   at the end of every frame (yield with FRAME_PAUSE_MICROSECONDS) and in every blocking
//   wait (yield from the asynchronous objects' console yield, the waits of start-up and
//   shutdown), so that a waiting request can be served.
// Nothing else takes it. All functions may be called from any thread.
class EngineLock
{
public:
    // Time the main thread stays outside the lock at the end of a frame. Without a pause
    // the loader thread starved for hundreds of frames; about a millisecond drained the
    // queue in two frames.
    static constexpr u32 FRAME_PAUSE_MICROSECONDS = 1000;
    // The console yield of a blocking load sleeps this long.
    static constexpr u32 YIELD_MICROSECONDS = 10;

    static void lock();
    static void unlock();

    // Told of every time a thread had to wait for the lock because another thread held it:
    // the wait in microseconds of the OS clock, on the waiting thread, after it took the
    // lock. For measurements; null (the default) removes it and costs nothing.
    typedef void (*WaitObserver)(u64 microseconds);
    static void setWaitObserver(WaitObserver observer);
    // How many levels the calling thread holds.
    static u32 heldLevels();

    // Releases every level the calling thread holds and returns how many it held.
    static u32 releaseAll();
    // Takes the lock again that many times (after releaseAll).
    static void reacquire(u32 levels);

    // Lets a waiting thread in: releases every level the caller holds, sleeps, and takes
    // them again. Without a level held it only sleeps.
    static void yield(u32 microseconds);

    // Holds the lock for the lifetime of a block.
    class Scope
    {
    public:
        Scope() { EngineLock::lock(); }
        ~Scope() { EngineLock::unlock(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // Releases every level for the lifetime of a block (a blocking wait) and takes them
    // again at its end.
    class Released
    {
    public:
        Released() : mLevels(EngineLock::releaseAll()) {}
        ~Released() { EngineLock::reacquire(mLevels); }
        Released(const Released&) = delete;
        Released& operator=(const Released&) = delete;

    private:
        u32 mLevels;
    };

private:
    static Mutex& mutex();
};
} // namespace Wii
} // namespace Ogre
