/*
 * Forwards construction, locking and unlocking to the console's OS mutex calls.
 */
#include "OgreWiiMutex.h"

namespace Ogre
{
Mutex::Mutex()
{
    OSInitMutex(&mMutex);
}

void Mutex::lock()
{
    if (!OSTryLockMutex(&mMutex))
        OSLockMutex(&mMutex);
}

void Mutex::unlock()
{
    OSUnlockMutex(&mMutex);
}
} // namespace Ogre
