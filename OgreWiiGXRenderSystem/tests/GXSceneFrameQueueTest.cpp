#include "GXRootHarness.h"

#include <gtest/gtest.h>

namespace
{
// Drives the render-ahead queue through the window's buffer swap, as the root does at the
// end of a frame, with the virtual clock and the processor running on its own.
class GXFrameQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GXRootHarness& harness = GXRootHarness::get();
        rs = harness.rs;
        window = static_cast<Ogre::GXRenderWindow*>(harness.window);
        OSControlReset();
        Drain();
    }
    void TearDown() override
    {
        rs->setConfigOption("GXRS Render Queue Length", "1");
        Drain();
    }

    // Retraces until every queued frame is retired and every due display swap happened.
    void Drain()
    {
        for (int i = 0; i < 8; ++i)
            VIControlRetrace();
        ASSERT_EQ(0u, rs->getNumQueuedFrames());
        ASSERT_NE(window->getCurrentWriteFrameBuffer(), window->getCurrentDisplayFrameBuffer());
    }

    Ogre::GXRenderSystem* rs = nullptr;
    Ogre::GXRenderWindow* window = nullptr;
};

TEST_F(GXFrameQueueTest, FrameOffScreenRetiresAtOnceAndFrameOnScreenIsHeldUntilARetraceSwap)
{
    void* const onScreen = window->getCurrentDisplayFrameBuffer();
    void* const offScreen = window->getCurrentWriteFrameBuffer();
    const u32 copies = GXControlGPStatus().displayCopies;

    window->swapBuffers();
    EXPECT_EQ(0u, rs->getNumQueuedFrames());
    EXPECT_FALSE(GXControlIsGPHeld());
    EXPECT_EQ(copies + 1, GXControlGPStatus().displayCopies);
    EXPECT_EQ(offScreen, GXControlGPStatus().lastDisplayCopy);

    // The next frame goes into the buffer on screen: the processor stops before its copy.
    ASSERT_EQ(onScreen, window->getCurrentWriteFrameBuffer());
    window->swapBuffers();
    EXPECT_EQ(1u, rs->getNumQueuedFrames());
    EXPECT_TRUE(GXControlIsGPHeld());
    EXPECT_EQ(copies + 1, GXControlGPStatus().displayCopies);

    VIControlRetrace();
    EXPECT_EQ(offScreen, window->getCurrentDisplayFrameBuffer()) << "the first frame went on screen";
    EXPECT_EQ(0u, rs->getNumQueuedFrames());
    EXPECT_FALSE(GXControlIsGPHeld());
    EXPECT_EQ(copies + 2, GXControlGPStatus().displayCopies);
    EXPECT_EQ(onScreen, GXControlGPStatus().lastDisplayCopy);
}

TEST_F(GXFrameQueueTest, QueueLengthOneSleepsOnTheThirdFrameUntilOneRetraceRetiresTheHeldOne)
{
    window->swapBuffers(); // retired at once
    window->swapBuffers(); // held: its buffer is on screen
    const u32 retraces = VIGetRetraceCount();
    const OSTime before = OSGetTime();
    window->swapBuffers(); // two queued: sleeps until the retrace releases the held frame
    EXPECT_EQ(retraces + 1, VIGetRetraceCount());
    EXPECT_EQ(1u, rs->getNumQueuedFrames()) << "the third frame's buffer went on screen at that retrace";
    EXPECT_EQ(before + VIControlFieldTicks(), OSGetTime()) << "one field per retrace";
}

TEST_F(GXFrameQueueTest, QueueLengthZeroWaitsAfterEveryFrameThatIsNotDone)
{
    rs->setConfigOption("GXRS Render Queue Length", "0");
    const u32 retraces = VIGetRetraceCount();
    window->swapBuffers(); // off screen: done at once, no wait
    EXPECT_EQ(retraces, VIGetRetraceCount());
    window->swapBuffers(); // on screen: waits for the retrace that releases it
    EXPECT_EQ(retraces + 1, VIGetRetraceCount());
    EXPECT_EQ(0u, rs->getNumQueuedFrames());
}

// While the processor is stepped by hand, a sleeping main thread gets one retrace and one
// processor run per idle round.
BOOL RetraceAndRunProcessor()
{
    VIControlRetrace();
    GXControlRunGP();
    return TRUE;
}

TEST_F(GXFrameQueueTest, LongestQueueTellsFourQueuedFramesFromNone)
{
    rs->setConfigOption("GXRS Render Queue Length", "3");
    GXControlSetGPMode(GX_GP_MANUAL); // the processor is busy elsewhere: nothing retires
    const OSIdleCallback previous = OSControlSetIdleCallback(RetraceAndRunProcessor);
    for (int i = 0; i < 3; ++i)
        window->swapBuffers();
    EXPECT_EQ(3u, rs->getNumQueuedFrames());
    const u32 retraces = VIGetRetraceCount();
    window->swapBuffers(); // four queued: the main thread must wait for a retirement
    EXPECT_EQ(retraces + 1, VIGetRetraceCount());
    EXPECT_EQ(3u, rs->getNumQueuedFrames()) << "the first frame retired, the second is held on screen";
    OSControlSetIdleCallback(previous);
    GXControlSetGPMode(GX_GP_AUTO);
}
} // namespace
