// Requests served per second through the background queue with trivial work.
#include "OgreWiiEngineLock.h"
#include "OgreWiiResourceBackgroundQueue.h"

#include <benchmark/benchmark.h>

using Ogre::Wii::BackgroundProcessTicket;
using Ogre::Wii::EngineLock;
using Ogre::Wii::ResourceBackgroundQueue;

namespace
{
class NullListener : public ResourceBackgroundQueue::Listener
{
public:
    void operationCompleted(BackgroundProcessTicket) override {}
};

constexpr int BATCH = 256;

// A batch of listen requests queued by the main thread and served by the loader thread;
// the main thread waits outside the engine lock, as a blocking load does.
void BM_QueueServeLoaderThread(benchmark::State& state)
{
    ResourceBackgroundQueue queue(nullptr, true);
    queue.initialise();
    NullListener listener;
    for (auto _ : state)
    {
        BackgroundProcessTicket last = 0;
        for (int i = 0; i < BATCH; ++i)
            last = queue.listenThread(listener);
        {
            EngineLock::Released released;
            while (!queue.isProcessComplete(last))
                OSYieldThread();
        }
        queue._fireOnFrameCallbacks();
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_QueueServeLoaderThread)->UseRealTime();

// The same batch served by the owner at the end of a frame (threadless mode).
void BM_QueueServeThreadless(benchmark::State& state)
{
    ResourceBackgroundQueue queue(nullptr, false);
    NullListener listener;
    for (auto _ : state)
    {
        for (int i = 0; i < BATCH; ++i)
            queue.listenThread(listener);
        queue._endOfFrame();
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_QueueServeThreadless);
} // namespace
