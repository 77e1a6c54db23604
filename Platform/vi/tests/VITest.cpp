#include "gx/gx.h"
#include "gx/gx_control.h"
#include "os/os.h"
#include "os/os_control.h"
#include "vi/vi.h"
#include "vi/vi_control.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class VITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OSControlReset();
        VIControlReset();
    }
    // Also withdraws the idle and stall hooks that VIInit installed, so they do not reach into the
    // next test.
    void TearDown() override { VIControlReset(); }
};

struct Trace
{
    std::vector<std::string> events;
};
// Global because retrace callbacks are plain function pointers, and a lambda that captures cannot
// become one.
Trace g_trace;

TEST_F(VITest, RetraceAdvancesTheVirtualClockByOneFieldAndRunsPreThenPost)
{
    g_trace.events.clear();
    VIInit();
    VIConfigure(&GXNtsc480IntDf);
    VISetPreRetraceCallback([](u32 n) { g_trace.events.push_back("pre" + std::to_string(n)); });
    VISetPostRetraceCallback([](u32 n) { g_trace.events.push_back("post" + std::to_string(n)); });
    // Waiting and the control call both run exactly one retrace, hence two pairs of events.
    VIWaitForRetrace();
    VIControlRetrace();
    EXPECT_EQ((std::vector<std::string>{"pre1", "post1", "pre2", "post2"}), g_trace.events);
    EXPECT_EQ(2 * (OS_TIMER_CLOCK / 60), OSGetTime());

    // The field length follows the configured mode, so this retrace adds a fiftieth of a second to
    // the two sixtieths already passed.
    VIConfigure(&GXPal528IntDf);
    VIWaitForRetrace();
    EXPECT_EQ(2 * (OS_TIMER_CLOCK / 60) + OS_TIMER_CLOCK / 50, OSGetTime());
}

TEST_F(VITest, SettersReturnThePreviousCallback)
{
    VIRetraceCallback a = [](u32) {};
    EXPECT_EQ(nullptr, VISetPreRetraceCallback(a));
    EXPECT_EQ(a, VISetPreRetraceCallback(nullptr));
    EXPECT_EQ(nullptr, VISetPostRetraceCallback(a));
    EXPECT_EQ(a, VISetPostRetraceCallback(nullptr));
}

TEST_F(VITest, FlushedRegistersShowFromTheNextRetrace)
{
    static int frameBuffer[2];
    VIInit();
    VIConfigure(&GXNtsc480IntDf);
    EXPECT_TRUE(VIControlIsBlack());
    VISetNextFrameBuffer(&frameBuffer[0]);
    VISetBlack(FALSE);
    // This retrace shows the committed values, which the setters above have not touched.
    VIControlRetrace();
    EXPECT_TRUE(VIControlIsBlack()) << "not flushed";
    // Flushing only commits the staged values; the screen keeps its old buffer until the following
    // retrace.
    VIFlush();
    EXPECT_EQ(nullptr, VIControlShownFrameBuffer());
    VIControlRetrace();
    EXPECT_FALSE(VIControlIsBlack());
    EXPECT_EQ(&frameBuffer[0], VIControlShownFrameBuffer());
}

TEST_F(VITest, InterlacedFieldsAlternate)
{
    VIInit();
    VIConfigure(&GXEurgb60Hz480IntDf);
    // The starting field is not assumed. One retrace must flip it and a second must bring it back.
    const u32 first = VIGetNextField();
    VIControlRetrace();
    EXPECT_NE(first, VIGetNextField());
    VIControlRetrace();
    EXPECT_EQ(first, VIGetNextField());
}

TEST_F(VITest, AMainThreadSleepingOnAQueueLetsRetracesHappen)
{
    static OSThreadQueue queue;
    OSInitThreadQueue(&queue);
    VIInit();
    VIConfigure(&GXNtsc480IntDf);
    VISetPostRetraceCallback(
        [](u32 n)
        {
            if (n == 3)
                OSWakeupThread(&queue);
        });
    // Interrupts are off before sleeping, the usual pattern that keeps a wake-up from slipping in
    // ahead of the sleep.
    const BOOL level = OSDisableInterrupts();
    // With the main thread asleep, the idle hook runs retraces one after another until the
    // callback wakes the queue at the third.
    OSSleepThread(&queue);
    OSRestoreInterrupts(level);
    EXPECT_EQ(3u, VIGetRetraceCount());
    EXPECT_EQ(3 * (OS_TIMER_CLOCK / 60), OSGetTime());
}

// The render system holds the processor at a breakpoint until a retrace swaps the frame
// buffers; a frame with more commands than the FIFO holds must stall the writer until then,
// not end the program.
TEST_F(VITest, AWriterOnAFullFifoStallsUntilARetraceReleasesTheProcessor)
{
    struct alignas(32) Fifo
    {
        u8 bytes[GX_FIFO_MINSIZE];
    };
    static Fifo fifo;
    GXControlReset();
    GXInit(fifo.bytes, sizeof(fifo.bytes));
    VIInit();
    VIConfigure(&GXNtsc480IntDf);
    VISetPostRetraceCallback(
        [](u32 n)
        {
            if (n == 2)
                GXDisableBreakPt();
        });
    void* readPtr;
    void* writePtr;
    GXGetFifoPtrs(GXGetCPUFifo(), &readPtr, &writePtr);
    // The breakpoint sits at the current write position, so the processor stops before the
    // commands that follow and the FIFO fills up.
    GXEnableBreakPt(writePtr);
    const f32 m[3][4] = {};
    constexpr int kCommands = 3 * GX_FIFO_MINSIZE / 53; // three FIFOs of 53-byte matrix loads
    // Cycles through ten matrix slots, three rows apart.
    for (int i = 0; i < kCommands; ++i)
        GXLoadPosMtxImm(m, GX_PNMTX0 + 3 * (i % 10));
    // Written last, so seeing this cull mode afterwards proves that the processor got through the
    // whole stream.
    GXSetCullMode(GX_CULL_FRONT);
    GXFlush();
    EXPECT_EQ(2u, VIGetRetraceCount()) << "the writer waited for the releasing retrace";
    EXPECT_FALSE(GXControlIsGPHeld());
    EXPECT_EQ(GX_CULL_FRONT, GXControlState().cullMode);
    GXControlReset();
}

// VIInit is not called here, so no retrace hook is installed for the stalled writer and the
// breakpoint stays in place.
TEST_F(VITest, AFullFifoThatNothingReleasesIsFatal)
{
    struct alignas(32) Fifo
    {
        u8 bytes[GX_FIFO_MINSIZE];
    };
    static Fifo fifo;
    GXControlReset();
    GXInit(fifo.bytes, sizeof(fifo.bytes));
    void* readPtr;
    void* writePtr;
    GXGetFifoPtrs(GXGetCPUFifo(), &readPtr, &writePtr);
    GXEnableBreakPt(writePtr);
    const f32 m[3][4] = {};
    // The writes run in a child process that is expected to exit, so the test program itself
    // survives. One load per FIFO byte is far more than the FIFO can hold.
    EXPECT_EXIT(
        {
            for (u32 i = 0; i < GX_FIFO_MINSIZE; ++i)
                GXLoadPosMtxImm(m, GX_PNMTX0);
        },
        ::testing::ExitedWithCode(70), "nothing releases it");
    GXControlReset();
}
} // namespace
