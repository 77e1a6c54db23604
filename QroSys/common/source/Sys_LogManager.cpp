#include "Sys_LogManager.h"

#include "OgreWiiScopedLock.h"
#include "Sys_Debug.h"

namespace Sys
{
namespace
{
LogManager* s_instance = nullptr;
}

LogManager::LogManager()
{
    SYS_ASSERT(s_instance == nullptr, "A second Sys::LogManager was created");
    s_instance = this;
}

LogManager::~LogManager()
{
    if (s_instance == this)
        s_instance = nullptr;
}

LogManager* LogManager::GetSingletonPtr()
{
    return s_instance;
}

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
