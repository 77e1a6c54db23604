#include "OgreWiiEngineLock.h"

#include <atomic>

namespace Ogre
{
namespace Wii
{
namespace
{
// Levels of the engine lock held by this thread; only the owner changes its own count.
thread_local u32 t_levels = 0;
std::atomic<EngineLock::WaitObserver> g_waitObserver{nullptr};
} // namespace

Mutex& EngineLock::mutex()
{
    // Never destroyed: the loader thread may still release it while statics are torn down.
    static Mutex* engineMutex = new Mutex();
    return *engineMutex;
}

void EngineLock::lock()
{
    const WaitObserver observer = g_waitObserver.load(std::memory_order_relaxed);
    OSMutex* const os = mutex().getOSMutex();
    if (observer && !OSTryLockMutex(os))
    {
        const OSTime start = OSGetTime();
        OSLockMutex(os);
        ++t_levels;
        observer(static_cast<u64>(OSTicksToMicroseconds(OSGetTime() - start)));
        return;
    }
    if (!observer)
        mutex().lock();
    ++t_levels;
}

void EngineLock::setWaitObserver(WaitObserver observer)
{
    g_waitObserver = observer;
}

void EngineLock::unlock()
{
    if (t_levels == 0)
        return; // not held by this thread: the OS would ignore the unlock too
    --t_levels;
    mutex().unlock();
}

u32 EngineLock::heldLevels()
{
    return t_levels;
}

u32 EngineLock::releaseAll()
{
    const u32 levels = t_levels;
    while (t_levels > 0)
        unlock();
    return levels;
}

void EngineLock::reacquire(u32 levels)
{
    for (u32 i = 0; i < levels; ++i)
        lock();
}

void EngineLock::yield(u32 microseconds)
{
    Released released;
    OSSleepMicroseconds(microseconds);
}
} // namespace Wii
} // namespace Ogre
