/*
 * Keeps a mutex-guarded list of referenced tasks and pairs each addition with one request to the
 * engine's background queue. The queue calls back on the loader thread, where the oldest task is
 * taken off the list, executed and released. Abandoned tasks leave their requests behind, so there
 * can be more callbacks than tasks.
 */
#include "Base_GFx_TaskManager.h"

#include "OgreWiiEngineLock.h"
#include "OgreWiiScopedLock.h"

#include "Sys_Debug.h"

#include "os/os.h"

#include <algorithm>
#include <cstdint>

namespace Base
{
namespace GFx
{
namespace
{
constexpr u32 SHUTDOWN_POLL_MICROSECONDS = 20;

[[maybe_unused]] unsigned TaskId(const GFxTask* task)
{
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(task));
}
} // namespace

TaskManager::~TaskManager()
{
    RequestShutdown();
    Ogre::Wii::ResourceBackgroundQueue* queue = Ogre::Wii::ResourceBackgroundQueue::getSingletonPtr();
    if (!queue)
        return;
    // The pending requests still point at this listener, so it must outlive the last of them even
    // though the list is already empty.
    while (!queue->isProcessComplete(m_lastTicket.load()))
    {
        if (!queue->isThreaded())
        {
            queue->_serveQueuedRequests();
            continue;
        }
        Ogre::Wii::EngineLock::Released released; // let the loader thread serve it
        OSSleepMicroseconds(SHUTDOWN_POLL_MICROSECONDS);
    }
}

bool TaskManager::AddTask(GFxTask* task)
{
    // The list's reference keeps the task alive even if the caller releases its own before it
    // runs.
    task->AddRef();
    {
        Ogre::ScopedLock lock(m_mutex);
        m_taskList.push_back(task);
        m_numTasks.store(m_taskList.size());
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "$$$ Adding Task %08X (%d tasks in queue)", TaskId(task),
                  static_cast<int>(m_taskList.size()));
    }
    // Asked after the push: a callback that came first would find the list empty and leave the
    // task without a request to run it.
    m_lastTicket.store(Ogre::Wii::ResourceBackgroundQueue::getSingleton().listenThread(*this));
    return true;
}

void TaskManager::operationCompletedInThread(Ticket)
{
    GFxTask* task = nullptr;
    {
        Ogre::ScopedLock lock(m_mutex);
        // Normal after an abandon: with three tasks added and one abandoned, the third callback
        // finds nothing.
        if (m_taskList.empty())
            return;
        task = m_taskList.front();
        m_taskList.pop_front();
        m_numTasks.store(m_taskList.size());
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "$$$ Processing Task %08X (%d tasks in queue)", TaskId(task),
                  static_cast<int>(m_taskList.size()));
    }
    // The task has left the list, so AbandonTask now returns false for it; the reference taken
    // over from the list keeps it alive until the release below.
    task->Execute();
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "$$$ Processing Task Done");
    task->Release();
}

void TaskManager::operationCompleted(Ticket) {}

bool TaskManager::AbandonTask(GFxTask* task)
{
    size_t remaining = 0;
    {
        Ogre::ScopedLock lock(m_mutex);
        auto it = std::find(m_taskList.begin(), m_taskList.end(), task);
        if (it == m_taskList.end())
            return false;
        m_taskList.erase(it);
        m_numTasks.store(m_taskList.size());
        remaining = m_taskList.size();
    }
    task->OnAbandon(false);
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "$$$ Abandoning Task %08X (%d tasks in queue)", TaskId(task),
              static_cast<int>(remaining));
    (void)remaining;
    task->Release();
    return true;
}

void TaskManager::RequestShutdown()
{
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "$$$ Requesting Shutdown");
    Ogre::ScopedLock lock(m_mutex);
    for (GFxTask* task : m_taskList)
    {
        // Called with the mutex held, unlike in AbandonTask, which notifies the task after
        // unlocking.
        task->OnAbandon(false);
        task->Release();
    }
    m_taskList.clear();
    m_numTasks.store(0);
}
} // namespace GFx
} // namespace Base
