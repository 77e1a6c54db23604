/*
 * Keeps a blocking wait moving: each step serves the background queue itself if no thread does,
 * then yields the engine lock, even when no queue exists.
 */
#include "Base_EngineYield.h"

#include "Sys_AsyncObject.h"

#include "OgreWiiEngineLock.h"
#include "OgreWiiResourceBackgroundQueue.h"

namespace Base
{
void EngineYield(void*)
{
    Ogre::Wii::ResourceBackgroundQueue* queue = Ogre::Wii::ResourceBackgroundQueue::getSingletonPtr();
    if (queue && !queue->isThreaded())
        queue->_serveQueuedRequests();
    Ogre::Wii::EngineLock::yield(Ogre::Wii::EngineLock::YIELD_MICROSECONDS);
}

void InstallEngineYield()
{
    Sys::AsyncObject::SetYieldHook(&EngineYield);
}
} // namespace Base
