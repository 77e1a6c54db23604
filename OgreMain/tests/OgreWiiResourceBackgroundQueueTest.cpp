/*
 * Drives the background resource queue from the main thread, with its loader thread and without
 * it. A request gets a ticket, is served with an in-thread callback, turns complete, and has its
 * main-thread callback delivered at the end of a frame. Listeners write both callbacks into a
 * shared log, which the tests compare with the expected order. Since the loader needs the engine
 * lock to serve, a main thread that waits for it has to let go of that lock. The later tests
 * attach the queue to a root and do engine work through it: meshes, an entity and a small resource
 * type made for the sweep.
 */
#include "OgreWiiEngineLock.h"
#include "OgreWiiLogListener.h"
#include "OgreWiiResourceBackgroundQueue.h"
#include "OgreWiiTestRoot.h"

#include "os/os_control.h"

#include "OgreEntity.h"
#include "OgreException.h"
#include "OgreMesh.h"
#include "OgreMeshManager.h"
#include "OgreResourceGroupManager.h"
#include "OgreResourceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Ogre::Wii::BackgroundProcessTicket;
using Ogre::Wii::EngineLock;
using Ogre::Wii::ResourceBackgroundQueue;

namespace
{
// True while the test ends a frame: main-thread notifications belong only there.
std::atomic<bool> g_inFrameEnd{false};

// Records every callback of its listeners, in order, as "<in|main>:<ticket>", with the
// faults seen at the time.
class EventLog
{
public:
    // Called from the main thread and the loader thread, hence the lock. A fault is only stored
    // here, so the callback goes on and the test or its fixture checks the list afterwards.
    void add(const std::string& event, const char* fault = nullptr)
    {
        std::lock_guard<std::mutex> lock(mGuard);
        mEvents.push_back(event);
        if (fault)
            mFaults.push_back(event + ": " + fault);
    }
    // Returns a copy, so a test can search the list while the loader thread is still adding to it.
    std::vector<std::string> events()
    {
        std::lock_guard<std::mutex> lock(mGuard);
        return mEvents;
    }
    std::vector<std::string> faults()
    {
        std::lock_guard<std::mutex> lock(mGuard);
        return mFaults;
    }

private:
    std::mutex mGuard;
    std::vector<std::string> mEvents;
    std::vector<std::string> mFaults;
};

// Judges each callback at the moment it arrives, when the ticket's state and the calling thread
// can still be observed. It holds plain references, so the queue and the log must outlive it.
class RecordingListener : public ResourceBackgroundQueue::Listener
{
public:
    RecordingListener(ResourceBackgroundQueue& queue, EventLog& log) : mQueue(queue), mLog(log) {}

    void operationCompletedInThread(BackgroundProcessTicket ticket) override
    {
        const char* fault = nullptr;
        // A ticket may turn complete only after its in-thread call has returned. The thread is
        // checked in threaded mode alone, since without a loader the call comes on the thread that
        // serves the queue.
        if (mQueue.isProcessComplete(ticket))
            fault = "ticket complete during its in-thread call";
        else if (mQueue.isThreaded() && !mQueue.isInBackgroundThread())
            fault = "in-thread call off the loader thread";
        // Logged before the extra work runs, so the entry is already there when that work blocks
        // or queues another request.
        mLog.add("in:" + std::to_string(ticket), fault);
        if (mOnInThread)
            mOnInThread(ticket);
    }

    void operationCompleted(BackgroundProcessTicket ticket) override
    {
        const char* fault = nullptr;
        // Here the thread check holds in both modes, unlike the one for the in-thread call.
        if (mQueue.isInBackgroundThread())
            fault = "main-thread call on the loader thread";
        else if (!g_inFrameEnd)
            fault = "main-thread call outside the end of a frame";
        mLog.add("main:" + std::to_string(ticket), fault);
    }

    // Optional work done inside the in-thread call, on whichever thread serves. Set it before
    // queuing the request, because the loader may read it as soon as the request is in.
    std::function<void(BackgroundProcessTicket)> mOnInThread;

private:
    ResourceBackgroundQueue& mQueue;
    EventLog& mLog;
};

// Polls until the predicate holds, giving up after 20 seconds. The predicate runs at least once
// and may have effects of its own: some callers end a frame in it.
template <typename Predicate> bool Eventually(Predicate predicate)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!predicate())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Yielding lets the loader thread take the engine lock between two tries. A plain sleep
        // would keep the lock held and the awaited request unserved.
        EngineLock::yield(100);
    }
    return true;
}

// Ends one frame the way the root hook does.
void EndFrame(ResourceBackgroundQueue& queue)
{
    // The flag is up just for this call, so a main-thread notification sent at another moment is
    // logged as a fault.
    g_inFrameEnd = true;
    queue._endOfFrame();
    g_inFrameEnd = false;
}

// Runs frames until the ticket is complete, then one more that delivers its notification.
void RunFramesUntilComplete(ResourceBackgroundQueue& queue, BackgroundProcessTicket ticket)
{
    // Frames have to run inside the wait, because without a loader thread it is the end of a frame
    // that serves the requests. On a timeout the assertion leaves only this helper, and the
    // calling test carries on.
    ASSERT_TRUE(Eventually(
        [&]
        {
            EndFrame(queue);
            return queue.isProcessComplete(ticket);
        }));
    EndFrame(queue);
}

// Builds the expected list in the listener's own format: {"in", 3} becomes "in:3".
std::vector<std::string> Events(std::initializer_list<std::pair<const char*, BackgroundProcessTicket>> list)
{
    std::vector<std::string> out;
    for (const auto& e : list)
        out.push_back(std::string(e.first) + ":" + std::to_string(e.second));
    return out;
}

// Each test runs with the loader thread and threadless: the outcome must be the same.
class QueueModes : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        OSControlReset();
        OgreWiiTest::Root(); // the sweep walks the engine's resource managers
        // With a null root no frame events reach the queue, so these tests end their frames by
        // hand through EndFrame.
        mQueue.reset(new ResourceBackgroundQueue(nullptr, GetParam()));
        mQueue->initialise();
    }
    void TearDown() override
    {
        // The queue goes first, so no callback can arrive after the faults have been read.
        mQueue.reset();
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(mLog.faults().empty()) << mLog.faults().front();
    }

    // Declared before the queue and therefore destroyed after it.
    EventLog mLog;
    std::unique_ptr<ResourceBackgroundQueue> mQueue;
};
} // namespace

TEST_P(QueueModes, TicketsCountUpFromOneAndUnknownTicketsAreComplete)
{
    ResourceBackgroundQueue& q = *mQueue;
    RecordingListener listener(q, mLog);
    // Complete means that there is nothing to wait for, not that the ticket was ever issued. A
    // polling loop therefore ends at once on a ticket that no request returned.
    EXPECT_TRUE(q.isProcessComplete(0));
    EXPECT_TRUE(q.isProcessComplete(1)) << "never issued";
    // Every kind of request takes the next ticket.
    EXPECT_EQ(q.listenThread(listener), 1u);
    EXPECT_EQ(q.unloadUnreferencedResources(), 2u);
    EXPECT_EQ(q.listenThread(listener), 3u);
    EXPECT_TRUE(q.isProcessComplete(0));
    EXPECT_TRUE(q.isProcessComplete(4)) << "not issued yet";
    RunFramesUntilComplete(q, 3);
    for (BackgroundProcessTicket t : {1u, 2u, 3u})
        EXPECT_TRUE(q.isProcessComplete(t));
    EXPECT_TRUE(q.isEmpty());
}

TEST_P(QueueModes, ServesInQueueOrderInThreadFirstThenMainAtTheEndOfAFrame)
{
    ResourceBackgroundQueue& q = *mQueue;
    RecordingListener first(q, mLog), second(q, mLog);
    std::atomic<bool> release{false};
    // The first request holds the loader thread until everything is queued.
    first.mOnInThread = [&](BackgroundProcessTicket)
    {
        // Without a loader thread this runs on the main thread, where nobody else could set
        // release, so the wait must be skipped there.
        while (q.isThreaded() && !release)
            std::this_thread::yield();
    };
    const BackgroundProcessTicket a = q.listenThread(first);
    const BackgroundProcessTicket b = q.listenThread(second);
    const BackgroundProcessTicket c = q.listenThread(first);
    // Holds in both modes: the loader cannot get past the first callback before release is set,
    // and without a loader nothing is served until a frame ends.
    EXPECT_FALSE(q.isProcessComplete(a));
    EXPECT_FALSE(q.isEmpty());
    release = true;
    if (q.isThreaded())
    {
        ASSERT_TRUE(Eventually([&] { return q.isEmpty(); }));
        // Served, but nothing is told on the main thread before the frame ends.
        EXPECT_EQ(mLog.events(), Events({{"in", a}, {"in", b}, {"in", c}}));
    }
    RunFramesUntilComplete(q, c);
    EXPECT_EQ(mLog.events(),
              Events({{"in", a}, {"in", b}, {"in", c}, {"main", a}, {"main", b}, {"main", c}}));
    // Another frame must find nothing left to deliver, so the log stays at three in-thread and
    // three main-thread calls.
    EndFrame(q);
    EXPECT_EQ(mLog.events().size(), 6u) << "each main-thread call happens once";
}

TEST_P(QueueModes, IsEmptyTurnsTrueAfterTheLastInThreadCallBeforeItsNotification)
{
    ResourceBackgroundQueue& q = *mQueue;
    RecordingListener listener(q, mLog);
    // emptyInside starts as true, the wrong answer, so a callback that never ran would fail the
    // check at the end.
    std::atomic<bool> inside{false}, release{false}, emptyInside{true};
    listener.mOnInThread = [&](BackgroundProcessTicket)
    {
        emptyInside = q.isEmpty();
        inside = true;
        while (q.isThreaded() && !release)
            std::this_thread::yield();
    };
    const BackgroundProcessTicket t = q.listenThread(listener);
    if (q.isThreaded())
    {
        // The loader thread keeps the engine lock while it serves: wait outside it.
        EngineLock::Released released;
        // Without waiting for inside, the checks below might run before the loader has picked the
        // request up, and would then say nothing about a request being served.
        ASSERT_TRUE(Eventually([&] { return inside.load(); }));
        EXPECT_FALSE(q.isEmpty()) << "the request being served counts";
        EXPECT_FALSE(q.isProcessComplete(t));
        release = true;
        ASSERT_TRUE(Eventually([&] { return q.isEmpty(); }));
    }
    else
    {
        // Serves the request without ending a frame, which keeps the in-thread call and the
        // notification apart even without a loader thread.
        q._serveQueuedRequests();
        EXPECT_TRUE(q.isEmpty());
    }
    EXPECT_FALSE(emptyInside);
    EXPECT_TRUE(q.isProcessComplete(t));
    EXPECT_EQ(mLog.events(), Events({{"in", t}})) << "main-thread notification still pending";
    EndFrame(q);
    EXPECT_EQ(mLog.events(), Events({{"in", t}, {"main", t}}));
}

TEST_P(QueueModes, RequestQueuedFromTheInThreadCallIsServedAfterIt)
{
    ResourceBackgroundQueue& q = *mQueue;
    RecordingListener outer(q, mLog), inner(q, mLog);
    // Atomic because the loader thread writes it and the main thread reads it.
    std::atomic<BackgroundProcessTicket> queued{0};
    outer.mOnInThread = [&](BackgroundProcessTicket) { queued = q.listenThread(inner); };
    const BackgroundProcessTicket t = q.listenThread(outer);
    RunFramesUntilComplete(q, t);
    // Must come after the wait for t: the outer callback has returned by then, so queued holds the
    // inner ticket. Read earlier it could still be 0, which counts as complete at once.
    RunFramesUntilComplete(q, queued);
    EXPECT_EQ(queued.load(), t + 1);
    const std::vector<std::string> events = mLog.events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events.front(), "in:1");
    // Only the count is checked, because with a loader thread "in:2" may land before or after
    // "main:1". What is fixed is that "in:1" comes first and the two main-thread calls keep ticket
    // order.
    EXPECT_EQ(std::count(events.begin(), events.end(), "in:2"), 1);
    EXPECT_LT(std::find(events.begin(), events.end(), "main:1"),
              std::find(events.begin(), events.end(), "main:2"));
}

TEST_P(QueueModes, MainThreadListenerMayWaitForAnotherRequest)
{
    ResourceBackgroundQueue& q = *mQueue;
    EventLog otherLog;
    RecordingListener other(q, otherLog);
    // Waits the way a blocking load does: the loader thread (or, threadless, the owner)
    // serves meanwhile, and must be able to queue the other request's notification.
    class Waiting : public ResourceBackgroundQueue::Listener
    {
    public:
        Waiting(ResourceBackgroundQueue& queue, ResourceBackgroundQueue::Listener& other) : q(queue), o(other)
        {
        }
        void operationCompleted(BackgroundProcessTicket) override
        {
            const BackgroundProcessTicket t = q.listenThread(o);
            while (!q.isProcessComplete(t))
            {
                // Without a loader thread this call is what makes progress. With one, the yield
                // below gives up the engine lock so that the loader can serve.
                q._serveQueuedRequests();
                EngineLock::yield(EngineLock::YIELD_MICROSECONDS);
            }
            // Written and read on the main thread alone, so a plain bool is enough.
            waited = true;
        }
        ResourceBackgroundQueue& q;
        ResourceBackgroundQueue::Listener& o;
        bool waited = false;
    } waiting(q, other);
    q.listenThread(waiting);
    ASSERT_TRUE(Eventually(
        [&]
        {
            // The whole wait happens inside this call: the listener runs from the end of the frame
            // and returns only once the second request is complete.
            EndFrame(q);
            return waiting.waited;
        }));
    EXPECT_EQ(otherLog.events(), Events({{"in", 2}}))
        << "told on the main thread only at the next frame's end";
    EndFrame(q);
    EXPECT_EQ(otherLog.events(), Events({{"in", 2}, {"main", 2}}));
    // The fixture checks only its own log when the test ends, so the faults of this second log
    // have to be checked here.
    EXPECT_TRUE(otherLog.faults().empty());
}

TEST_P(QueueModes, EngineExceptionWhileServingEndsOnTheFatalScreen)
{
    // In this style the child process runs the test again from its start. A plain fork would copy
    // only the calling thread and leave the child without the loader.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Queuing the load does not fail by itself; the unknown type shows when the request is served,
    // on the loader thread or inside EndFrame. The loop therefore keeps ending frames until the
    // process exits.
    EXPECT_EXIT(
        {
            mQueue->load("NoSuchResourceType", "a.mesh", "General");
            for (;;)
                EndFrame(*mQueue);
        },
        ::testing::ExitedWithCode(OS_EXIT_FATAL), "Exception: .*NoSuchResourceType");
}

INSTANTIATE_TEST_SUITE_P(ThreadAndThreadless, QueueModes, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? std::string("LoaderThread") : std::string("Threadless"); });

// ---- the loader thread's life ---------------------------------------------------------------

struct RefusedCase
{
    // Used twice: as the method name expected in the exception's source, and as the name of the
    // test instance, where gtest accepts only letters, digits and underscores.
    const char* operation;
    // The arguments may name things that do not exist, even a null scene manager, because the call
    // is refused before it can use them.
    std::function<void(ResourceBackgroundQueue&, ResourceBackgroundQueue::Listener&)> call;
};

class QueueWithoutThread : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(QueueWithoutThread, RequestsAreRefusedBeforeStartAndAfterShutdown)
{
    ResourceBackgroundQueue q(nullptr, true);
    EventLog log;
    RecordingListener listener(q, log);
    const RefusedCase& c = GetParam();
    // Phase 0 finds the queue before its first start, and phase 1 finds the same object after
    // shutdown. Both must refuse in the same words.
    for (int phase = 0; phase < 2; ++phase)
    {
        try
        {
            c.call(q, listener);
            ADD_FAILURE() << c.operation << " was accepted";
        }
        catch (const Ogre::InternalErrorException& e)
        {
            EXPECT_EQ(e.getDescription(), "Thread not initialised");
            EXPECT_EQ(e.getSource(), std::string("ResourceBackgroundQueue::") + c.operation);
        }
        EXPECT_TRUE(q.isEmpty());
        if (phase == 0)
        {
            q.initialise();
            // The refused call must not use up a ticket either, so the first accepted request
            // still gets 1.
            EXPECT_EQ(q.listenThread(listener), 1u) << "nothing was queued by the refused call";
            q.shutdown();
            q.shutdown(); // twice does nothing
            EXPECT_EQ(q.getThread(), nullptr);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, QueueWithoutThread,
    ::testing::Values(
        RefusedCase{"load", [](auto& q, auto&) { q.load("Mesh", "a.mesh", "General"); }},
        RefusedCase{"prepare", [](auto& q, auto&) { q.prepare("Mesh", "a.mesh", "General"); }},
        RefusedCase{"unload", [](auto& q, auto&) { q.unload("Mesh", Ogre::ResourceHandle(3)); }},
        RefusedCase{"listenThread", [](auto& q, auto& l) { q.listenThread(l); }},
        RefusedCase{"addResourceLocation",
                    [](auto& q, auto&) { q.addResourceLocation("/tmp", "FileSystem", "G"); }},
        RefusedCase{"initialiseAllResourceGroups", [](auto& q, auto&) { q.initialiseAllResourceGroups(); }},
        RefusedCase{"initialiseResourceGroup", [](auto& q, auto&) { q.initialiseResourceGroup("G"); }},
        RefusedCase{"loadResourceGroup", [](auto& q, auto&) { q.loadResourceGroup("G"); }},
        RefusedCase{"unloadResourceGroup", [](auto& q, auto&) { q.unloadResourceGroup("G"); }},
        RefusedCase{"createMovableObject",
                    [](auto& q, auto&) { q.createMovableObject(nullptr, "e", "Entity"); }},
        RefusedCase{"destroyMovableObject",
                    [](auto& q, auto&) { q.destroyMovableObject(nullptr, "e", "Entity"); }},
        RefusedCase{"unloadUnreferencedResources", [](auto& q, auto&) { q.unloadUnreferencedResources(); }}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.operation); });

TEST(QueueThread, StartsAtNormalPriorityHoldsTheEngineLockAndServesAllBeforeStopping)
{
    struct Capture : Ogre::Wii::LogListener
    {
        std::vector<std::string> lines; // written under the engine lock, read after the join
        void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool,
                           const Ogre::String&) override
        {
            // Keeps the first line of a message only. Without a line break find returns npos, and
            // substr then takes the whole text.
            lines.push_back(message.substr(0, message.find('\n')));
        }
    } capture;
    OgreWiiTest::Root();
    // Attached before initialise so that the messages of the starting thread are caught too.
    Ogre::LogManager::getSingleton().getDefaultLog()->addListener(&capture);

    ResourceBackgroundQueue q(nullptr, true);
    EXPECT_EQ(EngineLock::heldLevels(), 0u);
    q.initialise();
    ASSERT_NE(q.getThread(), nullptr);
    EXPECT_EQ(OSGetThreadPriority(q.getThread()->getOSThread()), Ogre::Thread::P_NORMAL);
    EXPECT_EQ(EngineLock::heldLevels(), 1u) << "the main thread holds the engine lock from the start";
    EXPECT_FALSE(q.isInBackgroundThread());
    // Changes the priority of the running thread, as the check right after it reads the new value
    // from the thread itself.
    q.SetTheadPriority(Ogre::Thread::P_LOW);
    EXPECT_EQ(OSGetThreadPriority(q.getThread()->getOSThread()), Ogre::Thread::P_LOW);

    EventLog log;
    RecordingListener listener(q, log);
    std::vector<BackgroundProcessTicket> tickets;
    for (int i = 0; i < 20; ++i)
        tickets.push_back(q.listenThread(listener));
    q.unloadUnreferencedResources();
    q.shutdown(); // releases the engine lock while it waits, or this would never end
    EXPECT_EQ(EngineLock::heldLevels(), 0u);
    // Removed before the lines are compared and before the second start below, whose messages
    // would otherwise be added to them.
    Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(&capture);
    const std::vector<std::string> expectedLog = {
        "ResourceBackgroundQueue - threading enabled, starting own thread", "Thread created.",
        "ResourceBackgroundQueue - thread starting.", "doUnloadUnreferencedResources",
        "ResourceBackgroundQueue - thread stopped."};
    // The whole list is compared, so an additional message in between or a changed order fails as
    // well.
    EXPECT_EQ(capture.lines, expectedLog);
    EXPECT_EQ(log.events().size(), tickets.size()) << "everything queued before the stop was served";
    // Delivery needs only the main thread, so it works with the loader gone: 20 in-thread calls
    // plus 20 notifications make 40 entries.
    EndFrame(q);
    EXPECT_EQ(log.events().size(), 2 * tickets.size()) << "notifications survive the stop";
    EXPECT_TRUE(log.faults().empty());
    q.initialise();
    // A restart does not set the ticket counter back, so numbers from the first run are not handed
    // out again.
    EXPECT_EQ(q.listenThread(listener), 23u) << "the sweep took 21 and the stop request 22";
    q.shutdown(); // while the listener lives
}

// ---- engine work on the loader thread -------------------------------------------------------

namespace
{
// A resource of a test type; a "holder" keeps another resource loaded while it is loaded.
class TestResource : public Ogre::Resource
{
public:
    using Ogre::Resource::Resource;
    // While this is set, the held resource counts as referenced and the sweep must leave it
    // loaded.
    Ogre::ResourcePtr mHeld;
    // Name of the resource to load along with this one, in the same group; empty for none.
    Ogre::String mHold;

protected:
    void loadImpl() override
    {
        if (!mHold.empty())
            mHeld = getCreator()->load(mHold, getGroup());
    }
    // Letting go here is what makes the held resource unreferenced, so that a further pass of the
    // sweep can unload it.
    void unloadImpl() override { mHeld.reset(); }
};

class TestResourceManager : public Ogre::ResourceManager
{
public:
    TestResourceManager()
    {
        mResourceType = "QroTestResource";
        mLoadOrder = 500;
        // Registering under the type name is what lets a request such as load("QroTestResource",
        // ...) find this manager.
        Ogre::ResourceGroupManager::getSingleton()._registerResourceManager(mResourceType, this);
    }
    ~TestResourceManager() override
    {
        // The manager is a local of its test, so the group manager, which outlives it, must not
        // keep the pointer.
        Ogre::ResourceGroupManager::getSingleton()._unregisterResourceManager(mResourceType);
    }

protected:
    Ogre::Resource* createImpl(const Ogre::String& name, Ogre::ResourceHandle handle,
                               const Ogre::String& group, bool isManual, Ogre::ManualResourceLoader* loader,
                               const Ogre::NameValuePairList* params) override
    {
        // The base class takes over the new object and shares it through resource pointers, so
        // nothing here deletes it.
        TestResource* res = new TestResource(this, name, handle, group, isManual, loader);
        if (params && params->count("hold"))
            res->mHold = params->at("hold");
        return res;
    }
};

class ResourceListener : public Ogre::Resource::Listener
{
public:
    // Atomic because a notification on the wrong thread, the very thing this class looks for,
    // would write it from the loader.
    std::atomic<int> loaded{0};
    std::atomic<bool> offMainThread{false};
    void loadingComplete(Ogre::Resource*) override
    {
        ++loaded;
        if (ResourceBackgroundQueue::getSingleton().isInBackgroundThread())
            offMainThread = true;
    }
};

// A threaded queue on the test program's root, with frames driven through the root.
class QueueOnRoot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OSControlReset();
        mRoot = &OgreWiiTest::Root();
        mQueue.reset(new ResourceBackgroundQueue(mRoot, true));
        mQueue->initialise(); // no render window without a render system
    }
    void TearDown() override { mQueue.reset(); }

    // Fires the root's frame events without rendering anything. The queue was given this root, so
    // its own work at the end of a frame happens inside these calls.
    void Frame()
    {
        mRoot->_fireFrameStarted();
        mRoot->_fireFrameEnded();
    }
    // Runs frames until the ticket completes; returns how many it took.
    int FramesUntilComplete(BackgroundProcessTicket ticket)
    {
        int frames = 0;
        // The limit keeps a request that never completes from hanging the test. A ticket that is
        // already complete takes no frame and returns 0.
        while (!mQueue->isProcessComplete(ticket) && frames < 100000)
        {
            // Nothing in this loop yields the engine lock directly, so it relies on the queue's
            // frame work to give the loader its turn.
            Frame();
            ++frames;
        }
        EXPECT_TRUE(mQueue->isProcessComplete(ticket));
        return frames;
    }

    Ogre::Root* mRoot = nullptr;
    std::unique_ptr<ResourceBackgroundQueue> mQueue;
};
} // namespace

TEST_F(QueueOnRoot, LoadsAMeshAndCreatesAnEntityOnTheLoaderThreadWhileFramesRun)
{
    const std::string folder = OgreWiiTest::MakeTempFolder("queue_mesh");
    OgreWiiTest::WriteMesh(folder, "tri.mesh");
    ResourceBackgroundQueue& q = *mQueue;
    Ogre::SceneManager* sm = OgreWiiTest::SceneManager();

    // Each request is waited for before the next one is queued, since each builds on the last: the
    // location, then the group, then the load.
    FramesUntilComplete(q.addResourceLocation(folder, "FileSystem", "QueueMesh"));
    FramesUntilComplete(q.initialiseResourceGroup("QueueMesh"));
    // Fetches the mesh without loading it, which leaves time to attach the listener before the
    // load is queued.
    Ogre::ResourcePtr mesh =
        Ogre::MeshManager::getSingleton().createOrRetrieve("tri.mesh", "QueueMesh").first;
    ResourceListener told;
    mesh->addListener(&told);
    FramesUntilComplete(q.load("Mesh", "tri.mesh", "QueueMesh"));
    EXPECT_TRUE(mesh->isLoaded());
    // The resource's own listeners hear of it on the main thread at the end of a frame.
    Frame();
    EXPECT_EQ(told.loaded.load(), 1);
    EXPECT_FALSE(told.offMainThread);
    // A load of what is already loaded happens nowhere, so nobody is told of it.
    FramesUntilComplete(q.load("Mesh", "tri.mesh", "QueueMesh"));
    Frame();
    EXPECT_EQ(told.loaded.load(), 1) << "no second load took place";
    // The listener is a local and its count has been checked, so it comes off before the loads and
    // unloads that follow.
    mesh->removeListener(&told);

    Ogre::NameValuePairList params;
    params["mesh"] = "tri.mesh";
    params["resourceGroup"] = "QueueMesh";
    FramesUntilComplete(q.createMovableObject(sm, "queued entity", "Entity", &params));
    ASSERT_TRUE(sm->hasMovableObject("queued entity", "Entity"));
    Ogre::Entity* entity = static_cast<Ogre::Entity*>(sm->getMovableObject("queued entity", "Entity"));
    EXPECT_EQ(entity->getMesh()->getName(), "tri.mesh");
    EXPECT_EQ(entity->getParentSceneNode(), nullptr) << "created unattached";

    // The entity holds the mesh it shows, so it is destroyed before the mesh is unloaded.
    FramesUntilComplete(q.destroyMovableObject(sm, "queued entity", "Entity"));
    EXPECT_FALSE(sm->hasMovableObject("queued entity", "Entity"));

    // Unload by name (in any group) and by handle.
    FramesUntilComplete(q.unload("Mesh", "tri.mesh"));
    EXPECT_FALSE(mesh->isLoaded());
    // Loaded again so that the unload by handle has something to do. Unloading does not remove the
    // resource from its manager, so name and handle both stay valid.
    FramesUntilComplete(q.load("Mesh", "tri.mesh", "QueueMesh"));
    FramesUntilComplete(q.unload("Mesh", mesh->getHandle()));
    EXPECT_FALSE(mesh->isLoaded());
    // The root is shared by the test program, so the group must not stay behind for later tests.
    Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("QueueMesh");
}

TEST_F(QueueOnRoot, BlockingWaitOnTheMainThreadLetsTheLoaderServe)
{
    const std::string folder = OgreWiiTest::MakeTempFolder("queue_block");
    OgreWiiTest::WriteMesh(folder, "block.mesh");
    // Set up directly on the main thread, so the load below is the only request the loader has to
    // serve.
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(folder, "FileSystem", "QueueBlock");
    Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("QueueBlock");
    ResourceBackgroundQueue& q = *mQueue;
    ASSERT_GT(EngineLock::heldLevels(), 0u);
    EngineLock::lock(); // deeper inside a frame: every level is let go while waiting
    const BackgroundProcessTicket t = q.load("Mesh", "block.mesh", "QueueBlock");
    // No frame runs in this loop. Completion comes from the loader thread alone; only a
    // main-thread notification would need the end of a frame.
    while (!q.isProcessComplete(t))
        EngineLock::yield(EngineLock::YIELD_MICROSECONDS);
    // The yield must take back as many levels as it let go: one held since initialise and one from
    // the lock call above.
    EXPECT_EQ(EngineLock::heldLevels(), 2u);
    EngineLock::unlock();
    EXPECT_TRUE(Ogre::MeshManager::getSingleton().getByName("block.mesh", "QueueBlock")->isLoaded());
    Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("QueueBlock");
}

TEST_F(QueueOnRoot, UnreferencedSweepRepeatsUntilAPassUnloadsNothing)
{
    TestResourceManager manager;
    Ogre::ResourceGroupManager& rgm = Ogre::ResourceGroupManager::getSingleton();
    rgm.createResourceGroup("QueueSweep", false); // outside the global pool
    // "leaf" is held only by "holder" while "holder" is loaded; "kept" is held by the test.
    Ogre::NameValuePairList holds;
    holds["hold"] = "leaf";
    Ogre::ResourcePtr leaf = manager.createOrRetrieve("leaf", "QueueSweep").first;
    Ogre::ResourcePtr holder = manager.createOrRetrieve("holder", "QueueSweep", false, nullptr, &holds).first;
    Ogre::ResourcePtr kept = manager.createOrRetrieve("kept", "QueueSweep").first;
    ResourceBackgroundQueue& q = *mQueue;
    // Only the holder is requested; its loadImpl brings the leaf in, which the check on leaf below
    // confirms.
    FramesUntilComplete(q.load("QroTestResource", "holder", "QueueSweep"));
    FramesUntilComplete(q.load("QroTestResource", "kept", "QueueSweep"));
    ASSERT_TRUE(leaf->isLoaded());
    ASSERT_TRUE(holder->isLoaded());
    // Raw pointers do not count as references, so they can watch the resources without keeping
    // them from the sweep. They stay valid because the manager still owns both objects.
    Ogre::Resource* leafRaw = leaf.get();
    Ogre::Resource* holderRaw = holder.get();
    leaf.reset();
    holder.reset();

    // The leaf becomes unreferenced only when the holder's unloadImpl drops it. A pass that
    // visited the leaf first has to be followed by another, and the sweep ends with a pass that
    // finds nothing to unload.
    FramesUntilComplete(q.unloadUnreferencedResources());
    EXPECT_FALSE(holderRaw->isLoaded());
    EXPECT_FALSE(leafRaw->isLoaded()) << "freed by the second pass";
    EXPECT_TRUE(kept->isLoaded()) << "still referenced";
    kept.reset();
    // Empties the manager before it goes out of scope. The raw pointers above must not be used
    // after this.
    manager.removeAll();
    rgm.destroyResourceGroup("QueueSweep");
}

TEST_F(QueueOnRoot, FrameHookDeliversNotificationsAndRunsTheQueue)
{
    ResourceBackgroundQueue& q = *mQueue;
    EventLog log;
    RecordingListener listener(q, log);
    const BackgroundProcessTicket t = q.listenThread(listener);
    // EndFrame normally raises this flag, but these frames go through the root. With the flag up
    // all the time, the listener still checks the thread but no longer the moment within the
    // frame.
    g_inFrameEnd = true; // frames run only through the root here
    FramesUntilComplete(t);
    // The ticket is complete once served, so one more frame makes sure the notification has been
    // delivered too.
    Frame();
    g_inFrameEnd = false;
    EXPECT_EQ(log.events(), Events({{"in", t}, {"main", t}}));
    // This fixture keeps no log of its own, so the faults are checked here and not when the test
    // is torn down.
    EXPECT_TRUE(log.faults().empty());
}
