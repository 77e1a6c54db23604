// The program's one channel for work off the main thread: a queue of requests served one
// at a time, in queue order, by the single loader thread.
#pragma once

#include "OgreWiiCondition.h"
#include "OgreWiiThread.h"

#include "OgreCommon.h"
#include "OgreFrameListener.h"
#include "OgreResource.h"
#include "OgreSingleton.h"

#include <list>
#include <map>
#include <memory>

namespace Ogre
{
class ManualResourceLoader;
class Root;
class SceneManager;

namespace Wii
{
// Every request returns a ticket one greater than the last; the first is 1, 0 is none.
typedef u32 BackgroundProcessTicket;

// Takes the place of the engine's own background queue (callers name this class).
//
// Threads: request operations, queries, initialise, shutdown and the end-of-frame
// delivery run on the main thread; a request operation may also be called from the
// loader thread inside operationCompletedInThread (it is queued behind the current
// request: waiting there for its ticket would never end). The loader thread serves each
// request, in-thread listener call included, holding the engine lock (OgreWiiEngineLock.h).
//
// Threadless mode (for deterministic tests): no loader thread; the owner serves the
// queued requests at the end of each frame, in the same order and with the same
// callbacks, before delivering the main-thread notifications.
class ResourceBackgroundQueue : public Singleton<ResourceBackgroundQueue>
{
public:
    enum RequestType
    {
        RT_ADD_RESOURCE_LOCATION = 0,
        RT_INITIALISE_GROUP = 1,
        RT_INITIALISE_ALL_GROUPS = 2,
        RT_PREPARE_GROUP = 3,
        RT_PREPARE_RESOURCE = 4,
        RT_LOAD_GROUP = 5,
        RT_LOAD_RESOURCE = 6,
        RT_UNLOAD_GROUP = 7,
        RT_UNLOAD_RESOURCE = 8,
        RT_CREATE_MOVABLEOBJECT = 9,
        RT_DESTROY_MOVABLEOBJECT = 10,
        RT_UNLOAD_UNREFERENCED_RESOURCES = 11,
        RT_LISTEN_THREAD = 12,
        RT_SHUTDOWN = 13
    };

    // Owned by the caller; must outlive every request that names it, including the
    // main-thread notification.
    class Listener
    {
    public:
        // Main thread, at the end of the frame in which the request was served.
        virtual void operationCompleted(BackgroundProcessTicket ticket) = 0;
        // Loader thread (engine lock held), right after the request was served and
        // before its ticket completes.
        virtual void operationCompletedInThread(BackgroundProcessTicket ticket) { (void)ticket; }
        virtual ~Listener() {}
    };

    struct Request
    {
        BackgroundProcessTicket ticketID = 0;
        RequestType type = RT_LISTEN_THREAD;
        String resourceName; // location name for 0, movable object name for 9 and 10
        ResourceHandle resourceHandle = 0;
        String resourceType; // archive type for 0, factory type name for 9 and 10
        String groupName;
        bool isManual = false;
        ManualResourceLoader* loader = nullptr;
        SceneManager* sceneManager = nullptr; // for 9 and 10
        // Not copied: the caller keeps the list alive until the ticket completes.
        const NameValuePairList* loadParams = nullptr;
        Listener* listener = nullptr;
    };

    struct QueuedNotification
    {
        bool load = false; // resource loaded (true) or prepared (false)
        // Set for a resource notification; weak, so a pending notification holds no
        // reference that would keep the resource from being unloaded.
        std::weak_ptr<Resource> resource;
        Request req; // copy of the served request for an operation notification
    };

    // root: when given, the queue hooks itself into the root's frames: it starts its
    // thread as soon as the root has a render window (checked now, at every request and
    // at every frame start until it started once) and serves and delivers at the end of
    // every frame. Without a root the owner calls initialise() and _endOfFrame() itself.
    explicit ResourceBackgroundQueue(Root* root = nullptr, bool threaded = true);
    // Stops the loader thread first. Destroy it (or shut it down) before Root::shutdown:
    // the loader thread uses the engine until it stops.
    virtual ~ResourceBackgroundQueue();

    ResourceBackgroundQueue(const ResourceBackgroundQueue&) = delete;
    ResourceBackgroundQueue& operator=(const ResourceBackgroundQueue&) = delete;

    // In the debug configuration an assertion fires when there is no queue yet.
    static ResourceBackgroundQueue& getSingleton();
    static ResourceBackgroundQueue* getSingletonPtr();

    // Main thread. Starts the loader thread (64 KiB stack, created at priority 16 and set
    // to 15 at once) and returns after it has started. From then on the calling thread
    // holds the engine lock (until shutdown). Does nothing when threadless or started.
    virtual void initialise();
    // Main thread. Serves everything queued before it, stops the loader thread and drops
    // what was queued after; releases the engine lock while it waits. Notifications
    // already queued for the main thread stay queued. Never throws.
    virtual void shutdown();

    // Request operations: queue one request and return its ticket. With a loader thread
    // that was never started (or has been stopped) each throws the engine's internal-error
    // exception "Thread not initialised" and queues nothing.
    virtual BackgroundProcessTicket initialiseResourceGroup(const String& name, Listener* listener = nullptr);
    virtual BackgroundProcessTicket initialiseAllResourceGroups(Listener* listener = nullptr);
    virtual BackgroundProcessTicket prepareResourceGroup(const String& name, Listener* listener = nullptr);
    virtual BackgroundProcessTicket loadResourceGroup(const String& name, Listener* listener = nullptr);
    // By name: the group names where the resource is found; empty searches every group.
    // An empty name unloads by handle (0 unless set).
    virtual BackgroundProcessTicket unload(const String& resType, const String& name,
                                           Listener* listener = nullptr, const String& group = BLANKSTRING);
    virtual BackgroundProcessTicket unload(const String& resType, ResourceHandle handle,
                                           Listener* listener = nullptr);
    virtual BackgroundProcessTicket unloadResourceGroup(const String& name, Listener* listener = nullptr);
    // The returned resource of prepare/load is dropped; the resource manager of resType
    // does the work, its resource listeners are told on the main thread at the end of
    // the frame.
    virtual BackgroundProcessTicket prepare(const String& resType, const String& name, const String& group,
                                            bool isManual = false, ManualResourceLoader* loader = nullptr,
                                            const NameValuePairList* loadParams = nullptr,
                                            Listener* listener = nullptr);
    virtual BackgroundProcessTicket load(const String& resType, const String& name, const String& group,
                                         bool isManual = false, ManualResourceLoader* loader = nullptr,
                                         const NameValuePairList* loadParams = nullptr,
                                         Listener* listener = nullptr);
    // Unloads every loaded resource that only the resource system references, pass after
    // pass until a pass unloads nothing.
    virtual BackgroundProcessTicket unloadUnreferencedResources();
    // Does nothing but call the listener: the way to run blocking work off the main thread.
    virtual BackgroundProcessTicket listenThread(Listener& listener);
    virtual BackgroundProcessTicket addResourceLocation(const String& name, const String& locType,
                                                        const String& group);
    // The object is created unattached; callers find it by name once the ticket completes.
    virtual BackgroundProcessTicket createMovableObject(SceneManager* sceneManager, const String& name,
                                                        const String& typeName,
                                                        const NameValuePairList* params = nullptr,
                                                        Listener* listener = nullptr);
    virtual BackgroundProcessTicket destroyMovableObject(SceneManager* sceneManager, const String& name,
                                                         const String& typeName,
                                                         Listener* listener = nullptr);

    // True when no pending request carries the ticket: served (its in-thread listener
    // call included) or never issued, 0 included. Any thread; takes the queue mutex only.
    virtual bool isProcessComplete(BackgroundProcessTicket ticket);
    // True when no request waits or runs (a main-thread notification may still be
    // pending). Any thread; takes the queue mutex only.
    bool isEmpty();

    // Sets the loader thread's OS priority; without a thread it does nothing.
    void SetTheadPriority(Thread::Priority priority);
    // True on the loader thread; false when there is none.
    bool isInBackgroundThread() const;
    Thread* getThread() const { return mThread; }
    // The request the loader thread serves now, or served last (a default request before
    // the first). Any thread holding the engine lock: the loader sets it under the lock, so
    // it names what the loader was doing when it last let the lock go. For measurements.
    const Request& getLastServedRequest() const { return mLastServed; }
    bool isThreaded() const { return mThreaded; }

    // Engine hooks: a resource that finished loading or preparing on the loader thread;
    // its resource listeners are called on the main thread at the end of the frame.
    virtual void _queueFireBackgroundLoadingComplete(const ResourcePtr& resource);
    virtual void _queueFireBackgroundPreparingComplete(const ResourcePtr& resource);
    // Main thread: delivers the queued notifications in queuing order; a listener called
    // here may queue requests and wait for them.
    virtual void _fireOnFrameCallbacks();
    // Main thread, at the end of every frame (called by the root hook): with a thread,
    // lets the loader thread in for a moment when the engine lock is held and requests are
    // queued or being served; threadless, serves the queued requests; then delivers the
    // notifications.
    void _endOfFrame();
    // Threadless mode, main thread: serves every queued request now (a blocking wait
    // uses it in place of the loader thread). Does nothing with a thread or when called
    // from inside a request being served.
    void _serveQueuedRequests();

    // Threadless mode: what a read throws instead of waiting for the drive inside a request
    // being served. Waiting there would keep the frame from ending; so the queue keeps the
    // request at the front and serves it again from its start at the end of the next frame,
    // and frames (the disc-error screen among them) go on meanwhile, as they do while the
    // loader thread waits for the drive. Everything a request does must therefore be safe
    // to start again after such a read (a resource load is: it goes back to unloaded).
    struct DriveWait
    {
    };
    // True while the owner serves requests without a thread (main thread).
    bool isServingThreadless() const { return mServing; }

protected:
    virtual void queueFireBackgroundOperationComplete(Request* req);

private:
    class FrameHook : public FrameListener
    {
    public:
        explicit FrameHook(ResourceBackgroundQueue& queue) : mQueue(queue) {}
        bool frameStarted(const FrameEvent& evt) override;
        bool frameEnded(const FrameEvent& evt) override;

    private:
        ResourceBackgroundQueue& mQueue;
    };

    // Refuses the operation without a started loader thread, then starts a request.
    Request newRequest(const char* operation, RequestType type, Listener* listener);
    static void setResource(Request& req, const String& resType, const String& name, const String& group,
                            bool isManual, ManualResourceLoader* loader, const NameValuePairList* loadParams);
    BackgroundProcessTicket addRequest(Request& req);
    void checkThread(const char* operation);
    void threadFunc();
    void _initThread();
    bool _doNextQueuedBackgroundProcess();
    void serve(Request& req);
    void doUnloadUnreferencedResources();
    bool rootHasRenderWindow() const;

    Mutex initMutex;
    Condition initSync;
    bool mThreadStarted = false; // guarded by initMutex
    std::list<Request> mRequestQueue;
    std::map<BackgroundProcessTicket, Request*> mRequestTicketMap;
    BackgroundProcessTicket mNextTicketID = 0;
    std::list<QueuedNotification> mNotificationQueue;
    Mutex mNotificationQueueMutex;
    Thread* mThread = nullptr;
    Condition mCondition;
    bool mShuttingDown = false;
    Mutex mutex;

    const bool mThreaded;
    Root* mRoot;
    FrameHook mFrameHook;
    bool mEverStarted = false;
    bool mServing = false;         // threadless: the owner is serving
    bool mHoldsEngineLock = false; // the main thread's level taken in initialise
    Request mLastServed;           // guarded by the engine lock
};
} // namespace Wii
} // namespace Ogre
