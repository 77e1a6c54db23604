// Runs the movie kit's background tasks on the engine's loader thread, one per request of
// the background queue, oldest first.
#pragma once

#include "OgreWiiMutex.h"
#include "OgreWiiResourceBackgroundQueue.h"

#include "movie/movie.h"

#include <atomic>
#include <deque>

namespace Base
{
namespace GFx
{
class TaskManager : public GFxTaskManager, public Ogre::Wii::ResourceBackgroundQueue::Listener
{
public:
    typedef Ogre::Wii::BackgroundProcessTicket Ticket;

    TaskManager() {}
    // Drops the queued tasks, then waits until the loader thread has served the last request
    // this manager made (releasing the engine lock while it waits; a threadless queue is
    // served in place).
    ~TaskManager() override;

    // Any thread. Takes a reference to the task, queues it and asks the background queue
    // for one listener call. Always true.
    bool AddTask(GFxTask* task) override;
    // Any thread. Removes a task that has not started, tells it and drops its reference;
    // false when it is not queued (running, done or never added).
    bool AbandonTask(GFxTask* task) override;
    // Any thread. Abandons every queued task.
    void RequestShutdown() override;

    // Main thread: nothing to do.
    void operationCompleted(Ticket ticket) override;
    // Loader thread (engine lock held): runs the oldest queued task, if any, outside the
    // manager's mutex so that a task may add further tasks.
    void operationCompletedInThread(Ticket ticket) override;

    // Any thread, without the mutex: a poll.
    bool IsEmpty() const { return m_numTasks.load() == 0; }
    Ticket GetLastTicket() const { return m_lastTicket.load(); }

private:
    Ogre::Mutex m_mutex;
    std::deque<GFxTask*> m_taskList; // each holds the reference AddTask took
    // Tasks may be added from two threads at once: both counters are atomic.
    std::atomic<Ticket> m_lastTicket{0};
    std::atomic<size_t> m_numTasks{0}; // m_taskList's length, for IsEmpty
};
} // namespace GFx
} // namespace Base
