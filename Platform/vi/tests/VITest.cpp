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
    void TearDown() override { VIControlReset(); }
};

struct Trace
{
    std::vector<std::string> events;
};
Trace g_trace;

TEST_F(VITest, RetraceAdvancesTheVirtualClockByOneFieldAndRunsPreThenPost)
{
    g_trace.events.clear();
    VIInit();
    VIConfigure(&GXNtsc480IntDf);
    VISetPreRetraceCallback([](u32 n) { g_trace.events.push_back("pre" + std::to_string(n)); });
    VISetPostRetraceCallback([](u32 n) { g_trace.events.push_back("post" + std::to_string(n)); });
    VIWaitForRetrace();
    VIControlRetrace();
    EXPECT_EQ((std::vector<std::string>{"pre1", "post1", "pre2", "post2"}), g_trace.events);
    EXPECT_EQ(2 * (OS_TIMER_CLOCK / 60), OSGetTime());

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
    VIControlRetrace();
    EXPECT_TRUE(VIControlIsBlack()) << "not flushed";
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
    const BOOL level = OSDisableInterrupts();
    OSSleepThread(&queue);
    OSRestoreInterrupts(level);
    EXPECT_EQ(3u, VIGetRetraceCount());
    EXPECT_EQ(3 * (OS_TIMER_CLOCK / 60), OSGetTime());
}
} // namespace
