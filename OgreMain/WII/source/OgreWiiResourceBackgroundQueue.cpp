/*
 * Queues resource and scene requests, serves them one by one and reports each result twice: at
 * once where it was served, and later on the main thread. A request operation builds a Request,
 * addRequest() gives it a ticket, _doNextQueuedBackgroundProcess() serves the front entry, and
 * _fireOnFrameCallbacks() delivers the notifications at the frame's end. The loader thread drives
 * the serving, or _serveQueuedRequests() in threadless mode. The engine lock is taken before the
 * queue mutex, and the queue mutex is not held while a request is served.
 */
#include "OgreWiiResourceBackgroundQueue.h"
#include "OgreWiiEngineLock.h"

#include "OgreException.h"
#include "OgreLogManager.h"
#include "OgreRenderSystem.h"
#include "OgreRenderWindow.h"
#include "OgreResourceGroupManager.h"
#include "OgreResourceManager.h"
#include "OgreRoot.h"
#include "OgreSceneManager.h"

#include <cassert>
#include <vector>

namespace Ogre
{
// Stays null until a queue is constructed, which is what getSingletonPtr() then returns.
template <> Wii::ResourceBackgroundQueue* Singleton<Wii::ResourceBackgroundQueue>::msSingleton = nullptr;

namespace Wii
{
namespace
{
void Log(const char* message)
{
    // Messages are dropped when no log manager exists.
    if (LogManager* log = LogManager::getSingletonPtr())
        log->logMessage(message, LML_NORMAL);
}

ResourceGroupManager& Groups()
{
    return ResourceGroupManager::getSingleton();
}

// How far a resource got before a request works on it; unloaded when it does not exist yet.
Resource::LoadingState StateOf(ResourceManager* manager, const String& name, const String& group)
{
    const ResourcePtr res = manager->getResourceByName(name, group);
    return res ? res->getLoadingState() : Resource::LOADSTATE_UNLOADED;
}

RenderSystem* CurrentRenderSystem()
{
    // Null when there is no root or the root has no render system yet; callers skip their
    // render-system step in that case.
    Root* root = Root::getSingletonPtr();
    return root ? root->getRenderSystem() : nullptr;
}
} // namespace

ResourceBackgroundQueue& ResourceBackgroundQueue::getSingleton()
{
    assert(msSingleton && "no ResourceBackgroundQueue yet");
    return *msSingleton;
}

ResourceBackgroundQueue* ResourceBackgroundQueue::getSingletonPtr()
{
    return msSingleton;
}

ResourceBackgroundQueue::ResourceBackgroundQueue(Root* root, bool threaded)
    : mThreaded(threaded), mRoot(root), mFrameHook(*this)
{
    if (mRoot)
    {
        // The hook is registered in threadless mode too, since its frameEnded() is what serves the
        // queue there.
        mRoot->addFrameListener(&mFrameHook);
        if (mThreaded && rootHasRenderWindow())
            initialise();
    }
}

ResourceBackgroundQueue::~ResourceBackgroundQueue()
{
    // The loader must be stopped before the members it uses are destroyed. In threadless mode, or
    // after an earlier shutdown, this call does nothing.
    shutdown();
    if (mRoot)
        mRoot->removeFrameListener(&mFrameHook);
}

bool ResourceBackgroundQueue::rootHasRenderWindow() const
{
    if (!mRoot || !mRoot->getRenderSystem())
        return false;
    // Render targets can also be textures, so the cast picks out real windows.
    for (const auto& target : mRoot->getRenderSystem()->getRenderTargetIterator())
        if (dynamic_cast<RenderWindow*>(target.second))
            return true;
    return false;
}

// ---- start and stop ------------------------------------------------------------------

void ResourceBackgroundQueue::initialise()
{
    if (!mThreaded || mThread)
        return;
    {
        // An earlier shutdown leaves the flag set. Without this reset a restarted loader would
        // leave its loop before serving anything.
        ScopedLock lock(mutex);
        mShuttingDown = false;
    }
    // From now on two threads use the engine: the main thread enters the engine lock's
    // regime and keeps this level until shutdown.
    EngineLock::lock();
    // Remembered so that shutdown() gives back exactly the one level taken here.
    mHoldsEngineLock = true;
    Log("ResourceBackgroundQueue - threading enabled, starting own thread");

    // Held from before the thread is created until the wait below gives it up, so the loader
    // cannot set mThreadStarted and notify before this thread is waiting for it. The render system
    // is told before the thread exists, and again only once the thread has registered itself.
    ScopedLock init(initMutex);
    if (RenderSystem* rs = CurrentRenderSystem())
        rs->preExtraThreadsStarted();
    mThreadStarted = false;
    // Stays true after a shutdown, which keeps checkThread() and frameStarted() from starting the
    // thread again on their own; only a direct call of initialise() does that.
    mEverStarted = true;
    mThread = new Thread([this] { threadFunc(); });
    mThread->SetPriority(Thread::P_NORMAL);
    {
        // The loader thread logs before its start-up step; let it in.
        EngineLock::Released released;
        // The flag is tested again after each wake-up, so a wake-up without a notification does
        // not end the wait early.
        while (!mThreadStarted)
            initSync.wait(init);
    }
    if (RenderSystem* rs = CurrentRenderSystem())
        rs->postExtraThreadsStarted();
}

void ResourceBackgroundQueue::shutdown()
{
    if (!mThread)
        return;
    // The stop travels through the queue like other requests, so everything queued ahead of it is
    // served first. It goes straight to addRequest(), without the thread check of newRequest().
    Request req;
    req.type = RT_SHUTDOWN;
    addRequest(req);
    {
        // The loader needs the engine lock for each remaining request and for its last log line.
        // Joining it while this thread held the lock would never finish.
        EngineLock::Released released;
        mThread->join();
    }
    delete mThread;
    mThread = nullptr;
    {
        // Only requests queued behind the stop can be left here. Emptying the ticket map as well
        // makes isProcessComplete() true for them, so code polling such a ticket does not wait
        // forever.
        ScopedLock lock(mutex);
        mRequestQueue.clear();
        mRequestTicketMap.clear();
    }
    if (mHoldsEngineLock)
    {
        mHoldsEngineLock = false;
        EngineLock::unlock();
    }
}

void ResourceBackgroundQueue::SetTheadPriority(Thread::Priority priority)
{
    if (mThread)
        mThread->SetPriority(priority);
}

bool ResourceBackgroundQueue::isInBackgroundThread() const
{
    // False during threadless serving as well, because mThread is then null.
    return mThread && mThread->isCurrentThread();
}

// ---- the loader thread ----------------------------------------------------------------

void ResourceBackgroundQueue::threadFunc()
{
    {
        // The engine's log takes no lock of its own, so the message is written under the engine
        // lock. The scope ends before _initThread(), which runs without it.
        EngineLock::Scope engine;
        Log("ResourceBackgroundQueue - thread starting.");
    }
    _initThread();
    // While the loader runs, only the loader changes this flag, when it serves RT_SHUTDOWN;
    // initialise() resets it before the thread exists. The loop can therefore read it without the
    // mutex.
    while (!mShuttingDown)
    {
        {
            // This lock must end before the next request is taken. The serving step acquires the
            // engine lock first and the queue mutex second; waiting for the engine lock with the
            // mutex still held would deadlock against a main thread that holds the engine lock and
            // calls addRequest().
            ScopedLock lock(mutex);
            // Tested under the mutex that addRequest() also holds, so a request added just before
            // the wait is not missed. One test is enough, because a wake-up with an empty queue
            // only makes the serving step return false and the loop comes back here.
            if (mRequestQueue.empty())
                mCondition.wait(lock);
        }
        _doNextQueuedBackgroundProcess();
    }
    EngineLock::Scope engine;
    Log("ResourceBackgroundQueue - thread stopped.");
}

void ResourceBackgroundQueue::_initThread()
{
    // Registration happens on the loader itself and before the flag is set, because initialise()
    // goes on to postExtraThreadsStarted() as soon as it sees the flag.
    if (RenderSystem* rs = CurrentRenderSystem())
        rs->registerThread();
    ScopedLock init(initMutex);
    mThreadStarted = true;
    initSync.notifyAll();
}

bool ResourceBackgroundQueue::_doNextQueuedBackgroundProcess()
{
    // Held for the whole request, including the in-thread listener call. The queue mutex is taken
    // only briefly to pick the request and to remove it, so other threads can append and query
    // meanwhile.
    EngineLock::Scope engine;
    Request* req;
    {
        ScopedLock lock(mutex);
        if (mRequestQueue.empty())
            return false; // a wake-up without work is harmless
        req = &mRequestQueue.front();
    }
    // Copied before serving, so getLastServedRequest() already names this request while it runs
    // and still does after its queue entry is gone.
    mLastServed = *req;
    // The front request keeps its place while the main thread appends behind it.
    serve(*req);
    // The in-thread call comes first, then the main-thread notification is queued, and only then
    // does the ticket complete. Whoever sees the ticket complete can rely on the first two having
    // happened.
    if (req->listener && req->type != RT_SHUTDOWN)
    {
        req->listener->operationCompletedInThread(req->ticketID);
        queueFireBackgroundOperationComplete(req);
    }
    // Reached only when serving did not throw: an exception such as DriveWait leaves both the
    // queue entry and its ticket in place, so the request can be served again. The map entry goes
    // first because req points into the list and dangles after pop_front().
    ScopedLock lock(mutex);
    mRequestTicketMap.erase(req->ticketID);
    mRequestQueue.pop_front();
    return true;
}

void ResourceBackgroundQueue::serve(Request& req)
{
    switch (req.type)
    {
    case RT_ADD_RESOURCE_LOCATION:
        // The final false keeps the location non-recursive, so its subdirectories are not added.
        Groups().addResourceLocation(req.resourceName, req.resourceType, req.groupName, false);
        break;
    case RT_INITIALISE_GROUP:
        Groups().initialiseResourceGroup(req.groupName);
        break;
    case RT_INITIALISE_ALL_GROUPS:
        Groups().initialiseAllResourceGroups();
        break;
    case RT_PREPARE_GROUP:
        Groups().prepareResourceGroup(req.groupName, true, true);
        break;
    case RT_PREPARE_RESOURCE:
    {
        ResourceManager* manager = Groups()._getResourceManager(req.resourceType);
        // Read before prepare() runs, because afterwards a resource that was already prepared
        // looks the same as one prepared by this request.
        const Resource::LoadingState before = StateOf(manager, req.resourceName, req.groupName);
        ResourcePtr res =
            manager->prepare(req.resourceName, req.groupName, req.isManual, req.loader, req.loadParams, true);
        // The resource's listeners hear only of a preparation that happened here.
        if (res && before < Resource::LOADSTATE_PREPARED && res->isPrepared())
            _queueFireBackgroundPreparingComplete(res);
        break;
    }
    case RT_LOAD_GROUP:
        Groups().loadResourceGroup(req.groupName, true, true);
        break;
    case RT_LOAD_RESOURCE:
    {
        ResourceManager* manager = Groups()._getResourceManager(req.resourceType);
        // Taken before load() for the same reason as in RT_PREPARE_RESOURCE. A resource that was
        // only prepared still counts as loaded here, so its listeners are told.
        const Resource::LoadingState before = StateOf(manager, req.resourceName, req.groupName);
        ResourcePtr res =
            manager->load(req.resourceName, req.groupName, req.isManual, req.loader, req.loadParams, true);
        // The resource's listeners hear only of a load that happened here.
        if (res && before != Resource::LOADSTATE_LOADED && res->isLoaded())
            _queueFireBackgroundLoadingComplete(res);
        break;
    }
    case RT_UNLOAD_GROUP:
        // The final true restricts the unload to resources that can be loaded again.
        Groups().unloadResourceGroup(req.groupName, true);
        break;
    case RT_UNLOAD_RESOURCE:
    {
        ResourceManager* manager = Groups()._getResourceManager(req.resourceType);
        // The handle form of unload() leaves the name empty, and that is how the two forms are
        // told apart here.
        if (req.resourceName.empty())
        {
            manager->unload(req.resourceHandle);
        }
        else if (!req.groupName.empty())
        {
            manager->unload(req.resourceName, req.groupName);
        }
        else
        {
            // Resource groups are strict: without a group, find the name in any group.
            for (const auto& entry : manager->getResourceIterator())
                if (entry.second->getName() == req.resourceName)
                {
                    // Only the first match is unloaded, even if several groups hold a resource of
                    // that name. No match means nothing happens.
                    entry.second->unload();
                    break;
                }
        }
        break;
    }
    case RT_CREATE_MOVABLEOBJECT:
        req.sceneManager->createMovableObject(req.resourceName, req.resourceType, req.loadParams);
        break;
    case RT_DESTROY_MOVABLEOBJECT:
        req.sceneManager->destroyMovableObject(req.resourceName, req.resourceType);
        break;
    case RT_UNLOAD_UNREFERENCED_RESOURCES:
        doUnloadUnreferencedResources();
        break;
    case RT_LISTEN_THREAD:
        // Nothing to do here: the work is the listener's operationCompletedInThread(), which is
        // called after serve() returns.
        break;
    case RT_SHUTDOWN:
        // Ends the loop in threadFunc() once this request has been removed; what is queued behind
        // it stays for shutdown() to clear. The render system is told here because the thread has
        // to unregister itself.
        mShuttingDown = true;
        if (RenderSystem* rs = CurrentRenderSystem())
            rs->unregisterThread();
        break;
    }
}

void ResourceBackgroundQueue::doUnloadUnreferencedResources()
{
    Log("doUnloadUnreferencedResources");
    const long systemReferences = ResourceGroupManager::RESOURCE_SYSTEM_NUM_REFERENCE_COUNTS;
    // The engine's own sweep skips resources of groups outside the global pool and says
    // nothing of what it did, so each manager's resources are tested here.
    bool unloadedAny = true;
    // Unloading one resource can drop the last outside reference to another, so passes repeat. If
    // a material alone uses a texture, the first pass unloads the material, the second the
    // texture, and the third finds nothing and ends the loop.
    while (unloadedAny)
    {
        unloadedAny = false;
        for (const auto& manager : ResourceGroupManager::getSingleton().getResourceManagers())
        {
            std::vector<Resource*> unreferenced;
            // The entry is bound by reference on purpose: a copied shared pointer would raise
            // use_count() by one and no resource would match. Matches are collected first and
            // unloaded after the walk, so unloading does not disturb the iteration. The raw
            // pointers stay valid because the manager keeps its own reference.
            for (const auto& entry : manager.second->getResourceIterator())
                if (entry.second->isLoaded() && entry.second.use_count() == systemReferences)
                    unreferenced.push_back(entry.second.get());
            for (Resource* res : unreferenced)
            {
                res->unload();
                unloadedAny = true;
            }
        }
    }
}

// ---- queuing ----------------------------------------------------------------------------

void ResourceBackgroundQueue::checkThread(const char* operation)
{
    // The thread belongs to the first render window: a request made after the window was
    // created and before the next frame starts it.
    if (mThreaded && !mEverStarted && rootHasRenderWindow())
        initialise();
    // Threadless mode accepts requests without a thread, since _serveQueuedRequests() takes them
    // at the frame's end.
    if (mThreaded && !mThread)
        OGRE_EXCEPT(Exception::ERR_INTERNAL_ERROR, "Thread not initialised",
                    String("ResourceBackgroundQueue::") + operation);
}

BackgroundProcessTicket ResourceBackgroundQueue::addRequest(Request& req)
{
    ScopedLock lock(mutex);
    // Set before push_back(), which copies the request, so the queued copy carries the ticket. The
    // first request gets 1.
    req.ticketID = ++mNextTicketID;
    mRequestQueue.push_back(req);
    // A std::list element keeps its address while others are added or removed, so this pointer
    // holds until the request itself is popped.
    mRequestTicketMap[req.ticketID] = &mRequestQueue.back();
    mCondition.notifyOne();
    return req.ticketID;
}

ResourceBackgroundQueue::Request ResourceBackgroundQueue::newRequest(const char* operation, RequestType type,
                                                                     Listener* listener)
{
    // Throws before a request exists, so a refused operation uses up no ticket.
    checkThread(operation);
    Request req;
    req.type = type;
    req.listener = listener;
    return req;
}

BackgroundProcessTicket ResourceBackgroundQueue::initialiseResourceGroup(const String& name,
                                                                         Listener* listener)
{
    // The text names the operation in the exception that checkThread() may throw.
    Request req = newRequest("initialiseResourceGroup", RT_INITIALISE_GROUP, listener);
    req.groupName = name;
    return addRequest(req);
}

BackgroundProcessTicket ResourceBackgroundQueue::initialiseAllResourceGroups(Listener* listener)
{
    Request req = newRequest("initialiseAllResourceGroups", RT_INITIALISE_ALL_GROUPS, listener);
    return addRequest(req);
}

BackgroundProcessTicket ResourceBackgroundQueue::prepareResourceGroup(const String& name, Listener* listener)
{
    Request req = newRequest("prepareResourceGroup", RT_PREPARE_GROUP, listener);
    req.groupName = name;
    return addRequest(req);
}

BackgroundProcessTicket ResourceBackgroundQueue::loadResourceGroup(const String& name, Listener* listener)
{
    Request req = newRequest("loadResourceGroup", RT_LOAD_GROUP, listener);
    req.groupName = name;
    return addRequest(req);
}

BackgroundProcessTicket ResourceBackgroundQueue::unload(const String& resType, const String& name,
                                                        Listener* listener, const String& group)
{
    Request req = newRequest("unload", RT_UNLOAD_RESOURCE, listener);
    req.resourceType = resType;
    req.resourceName = name;
    req.groupName = group;
    return addRequest(req);
}

BackgroundProcessTicket ResourceBackgroundQueue::unload(const String& resType, ResourceHandle handle,
                                                        Listener* listener)
{
    Request req = newRequest("unload", RT_UNLOAD_RESOURCE, listener);
    req.resourceType = resType;
    // resourceName stays empty, which makes serve() unload by handle.
    req.resourceHandle = handle;
    return addRequest(req);
}

BackgroundProcessTicket ResourceBackgroundQueue::unloadResourceGroup(const String& name, Listener* listener)
{
    Request req = newRequest("unloadResourceGroup", RT_UNLOAD_GROUP, listener);
    req.groupName = name;
    return addRequest(req);
}

BackgroundProcessTicket ResourceBackgroundQueue::prepare(const String& resType, const String& name,
                                                         const String& group, bool isManual,
                                                         ManualResourceLoader* loader,
                                                         const NameValuePairList* loadParams,
                                                         Listener* listener)
{
    Request req = newRequest("prepare", RT_PREPARE_RESOURCE, listener);
    // Shares its field setup with load(); the two requests differ only in their type.
    setResource(req, resType, name, group, isManual, loader, loadParams);
    return addRequest(req);
}

BackgroundProcessTicket ResourceBackgroundQueue::load(const String& resType, const String& name,
                                                      const String& group, bool isManual,
                                                      ManualResourceLoader* loader,
                                                      const NameValuePairList* loadParams, Listener* listener)
{
    Request req = newRequest("load", RT_LOAD_RESOURCE, listener);
    setResource(req, resType, name, group, isManual, loader, loadParams);
    return addRequest(req);
}

void ResourceBackgroundQueue::setResource(Request& req, const String& resType, const String& name,
                                          const String& group, bool isManual, ManualResourceLoader* loader,
                                          const NameValuePairList* loadParams)
{
    req.resourceType = resType;
    req.resourceName = name;
    req.groupName = group;
    req.isManual = isManual;
    req.loader = loader;
    req.loadParams = loadParams;
}

BackgroundProcessTicket ResourceBackgroundQueue::unloadUnreferencedResources()
{
    // Without a listener, completion shows only through isProcessComplete() on the returned
    // ticket.
    Request req = newRequest("unloadUnreferencedResources", RT_UNLOAD_UNREFERENCED_RESOURCES, nullptr);
    return addRequest(req);
}

BackgroundProcessTicket ResourceBackgroundQueue::listenThread(Listener& listener)
{
    Request req = newRequest("listenThread", RT_LISTEN_THREAD, &listener);
    return addRequest(req);
}

BackgroundProcessTicket
ResourceBackgroundQueue::addResourceLocation(const String& name, const String& locType, const String& group)
{
    Request req = newRequest("addResourceLocation", RT_ADD_RESOURCE_LOCATION, nullptr);
    // The location's name and archive type travel in the resource fields, which serve() reads back
    // in the same way.
    req.resourceName = name;
    req.resourceType = locType;
    req.groupName = group;
    return addRequest(req);
}

BackgroundProcessTicket ResourceBackgroundQueue::createMovableObject(SceneManager* sceneManager,
                                                                     const String& name,
                                                                     const String& typeName,
                                                                     const NameValuePairList* params,
                                                                     Listener* listener)
{
    Request req = newRequest("createMovableObject", RT_CREATE_MOVABLEOBJECT, listener);
    req.sceneManager = sceneManager;
    // The object's name and factory type use the resource fields, and no group is set because the
    // scene manager looks the object up by itself.
    req.resourceName = name;
    req.resourceType = typeName;
    req.loadParams = params;
    return addRequest(req);
}

BackgroundProcessTicket ResourceBackgroundQueue::destroyMovableObject(SceneManager* sceneManager,
                                                                      const String& name,
                                                                      const String& typeName,
                                                                      Listener* listener)
{
    Request req = newRequest("destroyMovableObject", RT_DESTROY_MOVABLEOBJECT, listener);
    req.sceneManager = sceneManager;
    req.resourceName = name;
    req.resourceType = typeName;
    return addRequest(req);
}

// ---- queries ------------------------------------------------------------------------------

bool ResourceBackgroundQueue::isProcessComplete(BackgroundProcessTicket ticket)
{
    ScopedLock lock(mutex);
    // A ticket leaves the map in the same locked step that removes its request from the queue, so
    // the two queries agree with each other.
    return mRequestTicketMap.find(ticket) == mRequestTicketMap.end();
}

bool ResourceBackgroundQueue::isEmpty()
{
    ScopedLock lock(mutex);
    // The request being served keeps its place at the front, so the queue does not look empty
    // until that request is finished.
    return mRequestQueue.empty();
}

// ---- notifications --------------------------------------------------------------------------

void ResourceBackgroundQueue::_queueFireBackgroundLoadingComplete(const ResourcePtr& resource)
{
    if (!resource)
        return;
    ScopedLock lock(mNotificationQueueMutex);
    // n.req keeps its default null listener, and delivery recognises a resource notification by
    // that.
    QueuedNotification n;
    n.load = true;
    n.resource = resource;
    mNotificationQueue.push_back(n);
}

void ResourceBackgroundQueue::_queueFireBackgroundPreparingComplete(const ResourcePtr& resource)
{
    if (!resource)
        return;
    ScopedLock lock(mNotificationQueueMutex);
    QueuedNotification n;
    n.load = false;
    n.resource = resource;
    mNotificationQueue.push_back(n);
}

void ResourceBackgroundQueue::queueFireBackgroundOperationComplete(Request* req)
{
    ScopedLock lock(mNotificationQueueMutex);
    QueuedNotification n;
    // A copy is needed, because the queue entry is removed right after this call while the
    // notification waits for the frame's end.
    n.req = *req;
    mNotificationQueue.push_back(n);
}

void ResourceBackgroundQueue::_fireOnFrameCallbacks()
{
    // The list is taken out and delivered without the mutex: a listener that waits here
    // for another request (a blocking load) would otherwise keep the loader thread from
    // queuing that request's notification, and its ticket from completing. What the loader
    // queues meanwhile is delivered at the next frame's end.
    std::list<QueuedNotification> delivering;
    {
        ScopedLock lock(mNotificationQueueMutex);
        // The swap leaves an empty list behind and takes the same short time for any number of
        // notifications.
        delivering.swap(mNotificationQueue);
    }
    // For a load request with a listener, serve() queues the resource notification before the
    // operation notification is added, so the resource's own listeners hear of the load before
    // operationCompleted() is called.
    for (QueuedNotification& n : delivering)
    {
        // A set listener marks an operation notification. Otherwise the weak pointer is locked,
        // and a resource destroyed since it was queued is skipped silently.
        if (n.req.listener)
        {
            n.req.listener->operationCompleted(n.req.ticketID);
        }
        else if (ResourcePtr res = n.resource.lock())
        {
            if (n.load)
                res->_fireLoadingComplete(true);
            else
                res->_firePreparingComplete(true);
        }
    }
}

void ResourceBackgroundQueue::_serveQueuedRequests()
{
    // A blocking wait inside an in-thread call must not serve the request being served.
    if (mThreaded || mServing)
        return;
    // Also read through isServingThreadless(), which tells code inside a request that it runs in
    // threadless serving.
    mServing = true;
    // As on the loader thread, an exception while serving is fatal; a drive wait leaves the
    // request at the front for the next frame's end.
    runOrBluescreen(
        [this]
        {
            try
            {
                // Runs until the queue is empty, so requests added by an in-thread listener are
                // served in the same call.
                while (_doNextQueuedBackgroundProcess())
                {
                }
            }
            catch (const DriveWait&)
            {
                // Served again, from its start, at the end of the next frame.
            }
        });
    // Reached after a DriveWait too, since the handler above swallows it; otherwise the next frame
    // would return early and never serve the request again.
    mServing = false;
}

void ResourceBackgroundQueue::_endOfFrame()
{
    if (mThreaded)
    {
        // The pause is real time: only a frame that leaves work for the loader pays for it.
        if (EngineLock::heldLevels() > 0 && !isEmpty())
            EngineLock::yield(EngineLock::FRAME_PAUSE_MICROSECONDS);
    }
    else
    {
        // Serving comes before delivery, so a threadless request and its main-thread callback fall
        // at the end of the same frame.
        _serveQueuedRequests();
    }
    _fireOnFrameCallbacks();
}

bool ResourceBackgroundQueue::FrameHook::frameStarted(const FrameEvent&)
{
    // Started once, when the first render window exists; never again after a shutdown.
    if (mQueue.mThreaded && !mQueue.mEverStarted && mQueue.rootHasRenderWindow())
        mQueue.initialise();
    // A frame listener that returns false ends the engine's rendering loop, so both hooks return
    // true.
    return true;
}

bool ResourceBackgroundQueue::FrameHook::frameEnded(const FrameEvent&)
{
    mQueue._endOfFrame();
    return true;
}
} // namespace Wii
} // namespace Ogre
