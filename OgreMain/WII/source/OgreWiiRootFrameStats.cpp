/*
 * Renders engine frames step by step and, with tracking on, reads a timer between the steps. The
 * two renderOneFrame overloads and the startRendering loop all end in renderFrame, which gathers
 * the stamps in a local record, publishes them before the frame-ended listeners run and works out
 * the durations last. Switching tracking also switches the render system's profiling, where it has
 * any. The object constructed last is the one getSingletonPtr returns.
 */
#include "OgreWiiRootFrameStats.h"

#include "OgreWiiRenderSystemProfiling.h"

#include "OgreFrameListener.h"
#include "OgreRenderSystem.h"
#include "OgreRoot.h"
#include "OgreSceneManager.h"

namespace Ogre
{
namespace Wii
{
namespace
{
RootFrameStats* g_instance = nullptr;

// Null when the render system does not implement RenderSystemProfiling; frames are then timed with
// a graphics time of 0.
RenderSystemProfiling* Profiling(Root* root)
{
    return dynamic_cast<RenderSystemProfiling*>(root->getRenderSystem());
}
} // namespace

RootFrameStats::RootFrameStats(Root* root) : mRoot(root), mIsTrackingFrameStats(false)
{
    g_instance = this;
}

RootFrameStats::~RootFrameStats()
{
    if (g_instance == this)
        g_instance = nullptr;
}

RootFrameStats* RootFrameStats::getSingletonPtr()
{
    return g_instance;
}

void RootFrameStats::setTrackingFrameStats(bool tracking)
{
    mIsTrackingFrameStats = tracking;
    if (RenderSystemProfiling* profiling = Profiling(mRoot))
        profiling->setProfilingEnabled(tracking);
}

uint32 RootFrameStats::stamp() const
{
    return mTimer.getMicroseconds();
}

bool RootFrameStats::renderOneFrame()
{
    return renderFrame(nullptr);
}

bool RootFrameStats::renderOneFrame(Real timeSinceLastFrame)
{
    FrameEvent evt;
    evt.timeSinceLastFrame = timeSinceLastFrame;
    evt.timeSinceLastEvent = timeSinceLastFrame;
    return renderFrame(&evt);
}

void RootFrameStats::startRendering()
{
    mRoot->getRenderSystem()->_initRenderTargets();
    mRoot->clearEventTimes();
    mRoot->queueEndRendering(false);
    while (!mRoot->endRenderingQueued())
        if (!renderOneFrame())
            break;
}

bool RootFrameStats::renderFrame(FrameEvent* evt)
{
    // Read once, so that a listener switching tracking during the frame cannot leave it half
    // stamped.
    const bool timed = mIsTrackingFrameStats;
    _FrameStatsData data;
    if (timed)
        data.beginFrame = stamp();

    if (!(evt ? mRoot->_fireFrameStarted(*evt) : mRoot->_fireFrameStarted()))
        return false;
    if (timed)
        data.endFrameStartedListeners = stamp();

    RenderSystem* renderSystem = mRoot->getRenderSystem();
    RenderSystemProfiling* profiling = timed ? Profiling(mRoot) : nullptr;
    const bool measure = profiling && profiling->getProfilingEnabled();
    if (measure)
        profiling->beginProfilingRun();
    // False leaves the buffer swap to the later call, so the rendering-queued listeners run
    // between drawing and swapping and are timed apart.
    renderSystem->_updateAllRenderTargets(false);
    if (timed)
        data.endQueueRenderTargets = stamp();
    if (measure)
        profiling->endProfilingRun();
    const bool queued = evt ? mRoot->_fireFrameRenderingQueued(*evt) : mRoot->_fireFrameRenderingQueued();
    if (timed)
        data.endFrameRenderingQueuedListeners = stamp();
    renderSystem->_swapAllRenderTargetBuffers();
    for (const auto& manager : mRoot->getSceneManagers())
        manager.second->_handleLodEvents();
    if (timed)
        data.endSwapRenderTargets = stamp();
    // Published here so that frame-ended listeners can already read this frame's stamps; the last
    // stamp stays 0 until they return.
    if (timed)
        mFrameStatsData = data;
    // A stop is honoured only after the swap, so the frame already drawn is still presented.
    if (!queued)
        return false;

    if (!(evt ? mRoot->_fireFrameEnded(*evt) : mRoot->_fireFrameEnded()))
        return false;
    if (!timed)
        return true;
    mFrameStatsData.endFrameEndedListeners = stamp();

    const _FrameStatsData& d = mFrameStatsData;
    // Unsigned subtraction survives a wrap of the timer: a step from 4294967290 to 10 gives 16.
    mFrameStats.frameStartedListenerTime = d.endFrameStartedListeners - d.beginFrame;
    mFrameStats.updateRenderTargetTime = d.endQueueRenderTargets - d.endFrameStartedListeners;
    mFrameStats.frameRenderingListenerTime = d.endFrameRenderingQueuedListeners - d.endQueueRenderTargets;
    mFrameStats.swapRenderTargetTime = d.endSwapRenderTargets - d.endFrameRenderingQueuedListeners;
    mFrameStats.frameEndedListenerTime = d.endFrameEndedListeners - d.endSwapRenderTargets;
    mFrameStats.gpuRenderTime = profiling ? profiling->getLastProfileMicroseconds() : 0;
    return true;
}
} // namespace Wii
} // namespace Ogre
