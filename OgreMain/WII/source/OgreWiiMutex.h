// The engine layer's recursive mutex on the console OS.
#pragma once

#include "os/os.h"

namespace Ogre
{
// Recursive: the owning thread may lock again and must unlock as often. A thread that
// blocks on it lends its priority to the owner (OS behaviour). Any thread may use it.
class Mutex
{
public:
    Mutex();
    // The OS mutex needs no teardown.
    ~Mutex() {}

    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Takes the mutex without waiting when it can, and blocks only when that fails.
    void lock();
    // Releases one level.
    void unlock();

    OSMutex* getOSMutex() { return &mMutex; }

private:
    OSMutex mMutex;
};
} // namespace Ogre
