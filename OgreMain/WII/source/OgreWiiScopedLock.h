// Holds an Ogre::Mutex for the lifetime of a block.
#pragma once

#include "OgreWiiMutex.h"

namespace Ogre
{
// Used as a local object; it must be destroyed on the thread that created it.
class ScopedLock
{
public:
    explicit ScopedLock(Mutex& mutex) : mMutex(mutex) { mMutex.lock(); }
    ~ScopedLock() { mMutex.unlock(); }

    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

    Mutex& getMutex() { return mMutex; }

private:
    Mutex& mMutex;
};
} // namespace Ogre
