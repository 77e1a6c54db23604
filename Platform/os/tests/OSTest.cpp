/*
 * Checks the OS layer through its public calls, steering it with the control functions where a
 * test needs time to move or a button to be pressed. The fixture resets the shared OS state before
 * each test, so clock, callbacks and random seed do not carry over.
 */
#include "os/os_control.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
class OSTest : public ::testing::Test
{
protected:
    void SetUp() override { OSControlReset(); }
};

TEST_F(OSTest, VirtualClockMovesOnlyWhenAdvanced)
{
    const OSTime start = OSGetTime();
    OSSleepMicroseconds(100);
    EXPECT_EQ(start, OSGetTime());
    OSControlAdvanceTime(OSMillisecondsToTicks(20));
    EXPECT_EQ(20, OSTicksToMilliseconds(OSGetTime() - start));
}

TEST_F(OSTest, TickConversionsMatchTheTimeBase)
{
    // 243000000 / 4 gives 60750000 ticks a second; back in microseconds, 60750000 * 8 / 486 is
    // exactly 1000000.
    EXPECT_EQ(60750000, OSSecondsToTicks(1));
    EXPECT_EQ(60750, OSMillisecondsToTicks(1));
    EXPECT_EQ(1000000, OSTicksToMicroseconds(OSSecondsToTicks(1)));
}

TEST_F(OSTest, MutexIsRecursiveAndWaitReleasesEveryLevel)
{
    OSMutex mutex;
    OSCond cond;
    OSInitMutex(&mutex);
    OSInitCond(&cond);
    std::atomic<bool> otherLocked{false};

    OSLockMutex(&mutex);
    OSLockMutex(&mutex);
    std::thread other([&] {
        OSLockMutex(&mutex); // only possible while the main thread waits
        otherLocked = true;
        OSSignalCond(&cond);
        OSUnlockMutex(&mutex);
    });
    // The flag changes only under the mutex, so the signal cannot slip in between this check and
    // the wait. Were one of the two lock levels kept during the wait, the other thread would block
    // forever.
    while (!otherLocked)
        OSWaitCond(&cond, &mutex);
    other.join();
    EXPECT_EQ(2, mutex.count);
    OSUnlockMutex(&mutex);
    OSUnlockMutex(&mutex);
    EXPECT_TRUE(OSTryLockMutex(&mutex));
    OSUnlockMutex(&mutex);
}

TEST_F(OSTest, CallbackSettersReturnThePreviousOne)
{
    // Static because a lambda that converts to a plain function pointer cannot capture locals.
    static int presses = 0;
    OSResetCallback cb = [] { ++presses; };
    EXPECT_EQ(nullptr, OSSetResetCallback(cb));
    OSControlPressReset();
    EXPECT_EQ(1, presses);
    EXPECT_EQ(cb, OSSetResetCallback(nullptr));
}

TEST_F(OSTest, RandHasFifteenBitsAndRepeatsAfterSeeding)
{
    OSSrand(7);
    int first[8];
    for (int& v : first)
    {
        v = OSRand();
        EXPECT_LE(v, OS_RAND_MAX);
        EXPECT_GE(v, 0);
    }
    OSSrand(7);
    for (int v : first)
        EXPECT_EQ(v, OSRand());
}

TEST_F(OSTest, LeavingCallsEndWithTheirOwnStatus)
{
    // Each call runs in a child process, since it never returns and would end the test run.
    EXPECT_EXIT(OSFatal(GXColor{255, 255, 255, 255}, GXColor{0, 0, 255, 255}, "boom"),
                ::testing::ExitedWithCode(OS_EXIT_FATAL), "boom");
    EXPECT_EXIT(OSRestart(0), ::testing::ExitedWithCode(OS_EXIT_RESTART), "");
    EXPECT_EXIT(OSShutdownSystem(), ::testing::ExitedWithCode(OS_EXIT_SHUTDOWN), "");
    EXPECT_EXIT(OSReturnToMenu(), ::testing::ExitedWithCode(OS_EXIT_RETURN_TO_MENU), "");
    EXPECT_EXIT(OSReturnToDataManager(), ::testing::ExitedWithCode(OS_EXIT_RETURN_TO_DATA_MANAGER), "");
}

TEST_F(OSTest, ArenasHaveTheConsoleSizes)
{
    // Cast to bytes, as void pointers cannot be subtracted.
    EXPECT_EQ(OS_MEM1_ARENA_SIZE, static_cast<std::size_t>(static_cast<u8*>(OSGetMEM1ArenaHi()) -
                                                           static_cast<u8*>(OSGetMEM1ArenaLo())));
    EXPECT_EQ(OS_MEM2_ARENA_SIZE, static_cast<std::size_t>(static_cast<u8*>(OSGetMEM2ArenaHi()) -
                                                           static_cast<u8*>(OSGetMEM2ArenaLo())));
}
} // namespace
