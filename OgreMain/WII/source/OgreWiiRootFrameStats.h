// The program's side of the engine root: a switch that times each phase of a frame, and the
// frame loop that takes the time stamps around the engine's own frame steps.
#pragma once

#include "OgreWiiTimer.h"

#include "OgrePrerequisites.h"

namespace Ogre
{
class Root;

namespace Wii
{
// Frames rendered through this object run the same steps as Root::renderOneFrame; with the
// switch on they are stamped with the console time base in microseconds and the render
// target update is bracketed by a profiling run of the render system, when the render system
// measures (RenderSystemProfiling). Frames rendered through the engine's root directly are
// never timed. One exists at a time. Main thread.
class RootFrameStats
{
public:
    // Time-base readings in microseconds of the last timed frame, in the order taken.
    struct _FrameStatsData
    {
        uint32 beginFrame = 0;
        uint32 endFrameStartedListeners = 0;
        uint32 endQueueRenderTargets = 0;
        uint32 endFrameRenderingQueuedListeners = 0;
        uint32 endSwapRenderTargets = 0;
        uint32 endFrameEndedListeners = 0;
    };
    // Durations in microseconds of the last timed frame that ran to its end.
    struct FrameStats
    {
        uint32 frameStartedListenerTime = 0;
        uint32 frameEndedListenerTime = 0;
        uint32 frameRenderingListenerTime = 0;
        uint32 updateRenderTargetTime = 0;
        uint32 swapRenderTargetTime = 0;
        // The graphics processor's time for the last run it finished, usually an earlier frame's.
        uint32 gpuRenderTime = 0;
    };

    explicit RootFrameStats(Root* root);
    ~RootFrameStats();

    // The one that exists, or null.
    static RootFrameStats* getSingletonPtr();

    // Off at construction. Switches the render system's profiling with it.
    void setTrackingFrameStats(bool tracking);
    bool getTrackingFrameStats() const { return mIsTrackingFrameStats; }
    const FrameStats& getFrameStats() const { return mFrameStats; }
    const _FrameStatsData& getFrameStatsData() const { return mFrameStatsData; }

    // One frame as the engine's root renders it; false when a frame listener asked to stop. A
    // frame that stops early leaves the durations as they were.
    bool renderOneFrame();
    // The same with a given frame time (also passed as the time since the last event).
    bool renderOneFrame(Real timeSinceLastFrame);
    // Renders frames until a listener asks to stop or the root's end is queued.
    void startRendering();

private:
    // The frame's steps; `evt` null lets the root measure the event times itself.
    bool renderFrame(FrameEvent* evt);
    uint32 stamp() const;

    Root* mRoot;
    bool mIsTrackingFrameStats;
    _FrameStatsData mFrameStatsData;
    FrameStats mFrameStats;
    Timer mTimer;
};
} // namespace Wii
} // namespace Ogre
