// The engine layer's condition variable on the console OS.
#pragma once

#include "OgreWiiScopedLock.h"

namespace Ogre
{
// Signalling wakes every waiter, so a waiter must tolerate waking without work. There is
// no timeout and no predicate: callers re-check their state after wait() returns.
class Condition
{
public:
    Condition();
    // The OS condition needs no teardown.
    ~Condition() {}

    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    // Both wake every waiting thread, as the OS does.
    void notifyOne();
    void notifyAll();

    // Releases the scoped lock's mutex completely, whatever its lock count, sleeps until
    // the condition is signalled, then takes the mutex again with its former count.
    void wait(ScopedLock& lock);

private:
    OSCond mCondition;
};
} // namespace Ogre
