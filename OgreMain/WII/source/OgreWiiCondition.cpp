/*
 * Forwards to one OSCond: both notify calls signal it, and wait() passes the scoped lock's raw
 * mutex.
 */
#include "OgreWiiCondition.h"

namespace Ogre
{
Condition::Condition()
{
    OSInitCond(&mCondition);
}

void Condition::notifyOne()
{
    OSSignalCond(&mCondition);
}

void Condition::notifyAll()
{
    OSSignalCond(&mCondition);
}

void Condition::wait(ScopedLock& lock)
{
    OSWaitCond(&mCondition, lock.getMutex().getOSMutex());
}
} // namespace Ogre
