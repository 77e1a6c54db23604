#include "Sys_LogManager.h"

#include "OgreWiiScopedLock.h"

namespace Sys
{
void LogManager::AddListener(LogListener& listener)
{
    Ogre::ScopedLock lock(m_listenersMutex);
    m_listeners.push_back(&listener);
}

void LogManager::Log(unsigned long mask, const char* message)
{
    Ogre::ScopedLock lock(m_listenersMutex);
    // By index: a listener may add another one while it is being called.
    for (std::size_t i = 0; i < m_listeners.size(); ++i)
    {
        LogListener* listener = m_listeners[i];
        if ((mask & listener->GetMask()) != 0)
            listener->Log(message);
    }
}
} // namespace Sys
