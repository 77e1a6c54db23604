// The one log manager: passes every trace line and assertion report to the listeners whose
// channel mask shares a bit with the line's mask. It does not own the listeners.
#pragma once

#include "Sys_LogListener.h"
#include "Sys_Singleton.h"
#include "OgreWiiMutex.h"

#include <vector>

namespace Sys
{
class LogManager : public Singleton<LogManager>
{
public:
    // Registers the one instance; the destructor frees the list only.
    LogManager() {}
    ~LogManager() {}

    // Appends a listener (no duplicate check); it must outlive the manager. Any thread may
    // add, also while another thread logs.
    void AddListener(LogListener& listener);

    // Calls Log(message) on each matching listener in the order they were added. Any thread.
    void Log(unsigned long mask, const char* message);

private:
    // Guards m_listeners: the loader thread adds listeners during start-up while the main
    // thread traces. Recursive, so a listener may trace from inside Log.
    Ogre::Mutex m_listenersMutex;
    std::vector<LogListener*> m_listeners;
};
} // namespace Sys
