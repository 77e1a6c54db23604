// Runs after the scene-frame tests: those read the processor token and depth state as the
// harness leaves them before any full frame is rendered.
#include "GXRootHarness.h"

#include "OgreWiiRootFrameStats.h"

#include <OgreFrameListener.h>
#include <OgreRenderTargetListener.h>

#include <gtest/gtest.h>

namespace
{
// Moves the virtual clock by a known number of microseconds in each phase of a frame (the
// timer the statistics read), and can ask the frame to stop in one of them.
class PhaseClock : public Ogre::FrameListener, public Ogre::RenderTargetListener
{
public:
    // Microseconds each phase adds to the virtual clock; zero leaves the clock where it is.
    u32 started = 0, update = 0, queued = 0, ended = 0;
    // The target update has no entry here, because its callback returns nothing and cannot stop a
    // frame.
    enum Stop
    {
        NONE,
        AT_STARTED,
        AT_QUEUED,
        AT_ENDED
    } stop = NONE;

    bool frameStarted(const Ogre::FrameEvent&) override { return Move(started, AT_STARTED); }
    bool frameRenderingQueued(const Ogre::FrameEvent&) override { return Move(queued, AT_QUEUED); }
    bool frameEnded(const Ogre::FrameEvent&) override { return Move(ended, AT_ENDED); }
    // Attached to the window alone, so the time is added once per frame even though the render
    // texture is updated too.
    void preRenderTargetUpdate(const Ogre::RenderTargetEvent&) override
    {
        OSControlAdvanceTime(OSMicrosecondsToTicks(update));
    }

private:
    // The clock moves before the stop is decided, so a phase that stops the frame still takes its
    // time. Returning false is how a frame listener asks the root to stop.
    bool Move(u32 microseconds, Stop at)
    {
        OSControlAdvanceTime(OSMicrosecondsToTicks(microseconds));
        return stop != at;
    }
};

class GXFrameStatsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        harness = &GXRootHarness::get();
        OSControlReset();
        // Creates the statistics singleton afresh for each test; TearDown destroys it before the
        // next SetUp makes another.
        stats.reset(new Ogre::Wii::RootFrameStats(harness->root));
        harness->root->addFrameListener(&clock);
        harness->window->addListener(&clock);
    }
    void TearDown() override
    {
        // Every queued frame and measurement run finishes before the next test.
        for (int i = 0; i < 8; ++i)
            VIControlRetrace();
        ASSERT_EQ(0u, harness->rs->getNumQueuedFrames());
        // Also switches off profiling on the shared render system, which would otherwise stay on
        // for later tests.
        stats->setTrackingFrameStats(false);
        // The window and the root keep raw pointers to clock, a member of this fixture, so both
        // are detached before it is destroyed.
        harness->window->removeListener(&clock);
        harness->root->removeFrameListener(&clock);
        stats.reset();
    }

    // Phase times in whole milliseconds, so that every reading converts exactly.
    void SetPhases(u32 started, u32 update, u32 queued, u32 ended)
    {
        clock.started = started;
        clock.update = update;
        clock.queued = queued;
        clock.ended = ended;
    }

    GXRootHarness* harness = nullptr;
    std::unique_ptr<Ogre::Wii::RootFrameStats> stats;
    PhaseClock clock;
};

// The phases take real virtual time here, so the zeros show that tracking was off and not that
// nothing happened.
TEST_F(GXFrameStatsTest, OffByDefaultNothingIsStampedAndNoRunStarts)
{
    EXPECT_EQ(stats.get(), Ogre::Wii::RootFrameStats::getSingletonPtr());
    EXPECT_FALSE(stats->getTrackingFrameStats());
    EXPECT_FALSE(harness->rs->getProfilingEnabled());
    SetPhases(1000, 2000, 3000, 4000);
    ASSERT_TRUE(stats->renderOneFrame(1.0f / 60));
    const Ogre::Wii::RootFrameStats::_FrameStatsData& d = stats->getFrameStatsData();
    // The values are joined by bitwise or, so the result is zero only when each stamp is zero.
    EXPECT_EQ(0u, d.beginFrame | d.endFrameStartedListeners | d.endQueueRenderTargets |
                      d.endFrameRenderingQueuedListeners | d.endSwapRenderTargets | d.endFrameEndedListeners);
    const Ogre::Wii::RootFrameStats::FrameStats& s = stats->getFrameStats();
    EXPECT_EQ(0u, s.frameStartedListenerTime | s.updateRenderTargetTime | s.frameRenderingListenerTime |
                      s.swapRenderTargetTime | s.frameEndedListenerTime | s.gpuRenderTime);
    EXPECT_FALSE(harness->rs->getProfilingEnabled());
}

// Renders one untimed and one timed frame with the same phases, then compares their sync calls and
// checks the recorded durations.
TEST_F(GXFrameStatsTest, OnItTimesEveryPhaseAndBracketsTheUpdateWithAProfilingRun)
{
    SetPhases(1000, 2000, 3000, 4000);
    GXControlClearCalls();
    ASSERT_TRUE(stats->renderOneFrame());
    // An ordinary frame may issue sync tokens of its own, so its count serves as the baseline and
    // the profiling run must add exactly two.
    const size_t untimedSyncs = GXControlCountCalls("GXSetDrawSync");

    stats->setTrackingFrameStats(true);
    EXPECT_TRUE(stats->getTrackingFrameStats());
    EXPECT_TRUE(harness->rs->getProfilingEnabled());
    GXControlClearCalls();
    ASSERT_TRUE(stats->renderOneFrame());
    EXPECT_EQ(untimedSyncs + 2, GXControlCountCalls("GXSetDrawSync")) << "one run: a start and an end token";

    const Ogre::Wii::RootFrameStats::FrameStats& s = stats->getFrameStats();
    const Ogre::Wii::RootFrameStats::_FrameStatsData& d = stats->getFrameStatsData();
    EXPECT_EQ(1000u, s.frameStartedListenerTime);
    EXPECT_EQ(2000u, s.updateRenderTargetTime);
    EXPECT_EQ(3000u, s.frameRenderingListenerTime);
    EXPECT_EQ(4000u, s.frameEndedListenerTime);
    // No listener sets the length of the swap, so it is checked against the difference of its two
    // stamps instead of a fixed number.
    EXPECT_EQ(d.endSwapRenderTargets - d.endFrameRenderingQueuedListeners, s.swapRenderTargetTime);
    EXPECT_EQ(harness->rs->getLastProfileMicroseconds(), s.gpuRenderTime);
    // The four driven phases add up to 1000 + 2000 + 3000 + 4000 = 10000. With the swap added they
    // fill the whole frame, so no time falls between phases.
    EXPECT_EQ(10000u + s.swapRenderTargetTime, d.endFrameEndedListeners - d.beginFrame);

    stats->setTrackingFrameStats(false);
    EXPECT_FALSE(harness->rs->getProfilingEnabled());
    // Different from the earlier phase times, so an accidental update would show up as 5000.
    SetPhases(5000, 5000, 5000, 5000);
    ASSERT_TRUE(stats->renderOneFrame());
    EXPECT_EQ(1000u, stats->getFrameStats().frameStartedListenerTime)
        << "untimed frames keep the last record";
}

// Durations are published only by a complete frame. One full frame sets the reference, then a
// frame is stopped at each of the three points that can return false.
TEST_F(GXFrameStatsTest, AFrameThatStopsEarlyLeavesTheDurationsUnchanged)
{
    stats->setTrackingFrameStats(true);
    SetPhases(1000, 1000, 1000, 1000);
    ASSERT_TRUE(stats->renderOneFrame());
    // A copy on purpose: a reference would follow the live record and the comparisons below would
    // prove nothing.
    const Ogre::Wii::RootFrameStats::FrameStats before = stats->getFrameStats();
    ASSERT_EQ(1000u, before.frameStartedListenerTime);

    // Each phase differs from the reference value of 1000, so a partly written record would be
    // noticed whichever duration it touched.
    SetPhases(2000, 3000, 4000, 5000);
    for (PhaseClock::Stop stop : {PhaseClock::AT_STARTED, PhaseClock::AT_QUEUED, PhaseClock::AT_ENDED})
    {
        clock.stop = stop;
        EXPECT_FALSE(stats->renderOneFrame()) << stop;
        const Ogre::Wii::RootFrameStats::FrameStats& after = stats->getFrameStats();
        EXPECT_EQ(before.frameStartedListenerTime, after.frameStartedListenerTime) << stop;
        EXPECT_EQ(before.updateRenderTargetTime, after.updateRenderTargetTime) << stop;
        EXPECT_EQ(before.frameRenderingListenerTime, after.frameRenderingListenerTime) << stop;
        EXPECT_EQ(before.frameEndedListenerTime, after.frameEndedListenerTime) << stop;
    }
    clock.stop = PhaseClock::NONE;
}

TEST_F(GXFrameStatsTest, TheRenderLoopRunsUntilAListenerStops)
{
    struct StopAfter : Ogre::FrameListener
    {
        int frames = 0;
        // Returns true for frames 1 and 2 and false for frame 3, which ends the loop.
        bool frameEnded(const Ogre::FrameEvent&) override { return ++frames < 3; }
    } stopAfter;
    harness->root->addFrameListener(&stopAfter);
    stats->setTrackingFrameStats(true);
    SetPhases(1000, 2000, 3000, 4000);
    stats->startRendering();
    // The listener is a local object, so it has to be detached before the test returns.
    harness->root->removeFrameListener(&stopAfter);
    EXPECT_EQ(3, stopAfter.frames);
    // The third frame stops in frameEnded and publishes nothing, so this duration comes from the
    // second frame.
    EXPECT_EQ(2000u, stats->getFrameStats().updateRenderTargetTime);
}
} // namespace
