/*
 * Exercises the mutex, condition, timer and thread wrappers on host threads. The locking and
 * thread tests run in real time and synchronise through atomics or the mutex itself, with polling
 * that gives up after a deadline. The timer tests never sleep: they push the OS time base forward
 * by hand and read the exact result. The last group lets exceptions escape a thread procedure and
 * checks the exit code and text of the child process that dies.
 */
#include "OgreWiiCondition.h"
#include "OgreWiiLogListener.h"
#include "OgreWiiThread.h"
#include "OgreWiiTimer.h"

#include "os/os_control.h"

#include "OgreException.h"
#include "OgreLogManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace
{
// Levels currently held, 0 when the mutex is free. The count is read under the OS mutex's own
// internal guard because other threads may be changing it.
s32 LockCount(Ogre::Mutex& mutex)
{
    OSMutex* os = mutex.getOSMutex();
    std::lock_guard<std::mutex> guard(os->guard);
    return os->count;
}

// The attempt needs a second thread, since the holder's own attempt would just add a recursion
// level. A successful attempt is undone on that same thread, which owns the lock, and the join
// makes the result ready to read.
bool TryLockElsewhere(Ogre::Mutex& mutex)
{
    bool taken = false;
    std::thread other(
        [&]
        {
            taken = OSTryLockMutex(mutex.getOSMutex());
            if (taken)
                mutex.unlock();
        });
    other.join();
    return taken;
}

// Waits (real time, generous) until the predicate holds; a hang becomes a failure.
template <typename Predicate> bool SleepUntil(Predicate predicate)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The predicate is tested before the deadline, so a condition that already holds succeeds
    // however late the check runs.
    while (!predicate())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}
} // namespace

TEST(OgreWiiMutex, RecursiveLockIsFreeAfterAsManyUnlocks)
{
    Ogre::Mutex mutex;
    mutex.lock();
    mutex.lock();
    EXPECT_FALSE(TryLockElsewhere(mutex));
    mutex.unlock();
    // Two locks minus one unlock leaves a count of 1, so another thread must still be refused.
    EXPECT_FALSE(TryLockElsewhere(mutex)) << "one level is still held";
    mutex.unlock();
    EXPECT_TRUE(TryLockElsewhere(mutex));
    {
        Ogre::ScopedLock outer(mutex);
        Ogre::ScopedLock inner(mutex);
        EXPECT_EQ(&inner.getMutex(), &mutex);
        EXPECT_EQ(LockCount(mutex), 2);
    }
    EXPECT_EQ(LockCount(mutex), 0);
}

TEST(OgreWiiCondition, WaitReleasesEveryLevelAndRestoresThem)
{
    Ogre::Mutex mutex;
    Ogre::Condition condition;
    std::atomic<bool> waiting{false};
    bool go = false; // guarded by mutex
    s32 levelsAfterWake = -1;

    std::thread waiter(
        [&]
        {
            Ogre::ScopedLock outer(mutex);
            Ogre::ScopedLock inner(mutex);
            // Set while both levels are held. Once the main thread sees it, its own lock can only
            // succeed after wait() has let go of the mutex, so the notification cannot arrive too
            // early and be lost.
            waiting = true;
            while (!go)
                condition.wait(inner);
            // Read after wait() has returned and before either scoped lock ends, so it shows the
            // restored depth: 2, not 1.
            levelsAfterWake = LockCount(mutex);
        });

    ASSERT_TRUE(SleepUntil([&] { return waiting.load(); }));
    {
        // Only possible when the waiter's two levels were both released.
        Ogre::ScopedLock lock(mutex);
        go = true;
        condition.notifyOne();
    }
    waiter.join();
    EXPECT_EQ(levelsAfterWake, 2);
    EXPECT_TRUE(TryLockElsewhere(mutex));
}

TEST(OgreWiiCondition, NotifyOneWakesEveryWaiter)
{
    Ogre::Mutex mutex;
    Ogre::Condition condition;
    int waiting = 0; // guarded by mutex
    std::atomic<int> woken{0};

    auto wait = [&]
    {
        Ogre::ScopedLock lock(mutex);
        // Raised under the mutex, which is next released inside wait(). When the main thread reads
        // 2 under the same mutex, both threads are therefore already waiting.
        ++waiting;
        condition.wait(lock); // once, without a predicate: only a signal ends it
        ++woken;
    };
    std::thread first(wait), second(wait);
    ASSERT_TRUE(SleepUntil(
        [&]
        {
            Ogre::ScopedLock lock(mutex);
            return waiting == 2;
        }));
    {
        Ogre::ScopedLock lock(mutex);
        condition.notifyOne();
    }
    EXPECT_TRUE(SleepUntil([&] { return woken.load() == 2; }));
    // If one signal did not wake both, the failure is already recorded; this frees the remaining
    // waiter so that the joins below can finish.
    if (woken != 2)
        condition.notifyAll();
    first.join();
    second.join();
}

class OgreWiiTimerTest : public ::testing::Test
{
protected:
    // Resetting before and after keeps time advanced by one test from reaching another.
    void SetUp() override { OSControlReset(); }
    void TearDown() override { OSControlReset(); }

    static void AdvanceMicroseconds(u64 us)
    {
        OSControlAdvanceTime(OSMicrosecondsToTicks(static_cast<s64>(us)));
    }
};

TEST_F(OgreWiiTimerTest, CountsOnTheTimeBaseAndTruncates)
{
    Ogre::Wii::Timer timer;
    EXPECT_EQ(timer.getMilliseconds(), 0u);
    // 996 µs is 0.996 ms: truncation gives 0 where rounding would give 1.
    AdvanceMicroseconds(996);
    EXPECT_EQ(timer.getMilliseconds(), 0u);
    EXPECT_EQ(timer.getMicroseconds(), 996u);
    EXPECT_EQ(timer.getMicrosecondsCPU(), 996u);
    AdvanceMicroseconds(1500000 - 996);
    EXPECT_EQ(timer.getMilliseconds(), 1500u);
    EXPECT_EQ(timer.getMicroseconds(), 1500000u);
    timer.reset();
    EXPECT_EQ(timer.getMicroseconds(), 0u);
}

TEST_F(OgreWiiTimerTest, MicrosecondsWrapAndDifferencesSurviveTheWrap)
{
    Ogre::Wii::Timer timer;
    // Stops 100 µs short of 2^32, so the first reading is 4294967196. Another 200 µs passes the
    // wrap and reads 100, and the unsigned difference 100 - 4294967196 is still 200 modulo 2^32.
    AdvanceMicroseconds((u64(1) << 32) - 100);
    const u32 before = timer.getMicroseconds();
    EXPECT_EQ(before, 0xFFFFFFFFu - 99u);
    AdvanceMicroseconds(200);
    const u32 after = timer.getMicroseconds();
    EXPECT_EQ(after, 100u);
    EXPECT_EQ(after - before, 200u);
    // The millisecond count has not wrapped: 2^32 µs + 100 µs is 4294967 ms.
    EXPECT_EQ(timer.getMilliseconds(), 4294967u);
}

TEST_F(OgreWiiTimerTest, MillisecondsWrapAfterAbout50Days)
{
    Ogre::Wii::Timer timer;
    // The shift is done in 64 bits because 2^32 does not fit in 32. Of 2^32 + 12 ms only the low
    // 32 bits remain, which is 12.
    OSControlAdvanceTime(OSMillisecondsToTicks((s64(1) << 32) + 12));
    EXPECT_EQ(timer.getMilliseconds(), 12u);
}

TEST(OgreWiiThread, RunsAtTheGivenPrioritiesAndKnowsItsOwnThread)
{
    std::atomic<bool> release{false};
    std::atomic<int> seenCurrent{-1};
    Ogre::Thread* thread = nullptr;
    std::atomic<bool> started{false};
    thread = new Ogre::Thread(
        [&]
        {
            // The procedure can start before the new expression's result is stored in the pointer.
            // Waiting for the flag, which is set after that assignment, makes the pointer valid to
            // use here.
            while (!started)
                std::this_thread::yield();
            seenCurrent = thread->isCurrentThread() ? 1 : 0;
            // Keeps the procedure running while the main thread reads and changes its priority.
            while (!release)
                std::this_thread::yield();
        });
    started = true;
    EXPECT_EQ(OSGetThreadPriority(thread->getOSThread()), Ogre::Thread::CREATE_PRIORITY);
    thread->SetPriority(Ogre::Thread::P_NORMAL);
    EXPECT_EQ(OSGetThreadPriority(thread->getOSThread()), 15);
    EXPECT_FALSE(thread->isCurrentThread());
    ASSERT_TRUE(SleepUntil([&] { return seenCurrent.load() != -1; }));
    EXPECT_EQ(seenCurrent.load(), 1);
    // Must come before the delete: the destructor waits for the procedure, which spins until this
    // is set.
    release = true;
    delete thread;
}

TEST(OgreWiiThread, DestructorWaitsForTheProcedureInsteadOfCancelling)
{
    std::atomic<bool> finished{false};
    std::atomic<bool> running{false};
    {
        Ogre::Thread thread(
            [&]
            {
                running = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                finished = true;
            });
        // Ensures the destructor starts after the procedure has begun, normally during its 20 ms
        // sleep. The second flag is then true only if destruction waited for the end.
        ASSERT_TRUE(SleepUntil([&] { return running.load(); }));
    }
    EXPECT_TRUE(finished);
}

TEST(OgreWiiThread, LogsItsStack)
{
    struct Capture : Ogre::Wii::LogListener
    {
        std::string text;
        void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool,
                           const Ogre::String&) override
        {
            // Messages are joined without a separator, so the exact comparison at the end also
            // fails on an extra or repeated message.
            text += message;
        }
    } capture;
    Ogre::LogManager* manager = Ogre::LogManager::getSingletonPtr();
    std::unique_ptr<Ogre::LogManager> owned;
    // An existing log manager is reused because it is a singleton. Otherwise one is made for this
    // test, with a default log that writes no file.
    if (!manager)
    {
        owned.reset(new Ogre::LogManager());
        manager = owned.get();
        manager->createLog("threads", true, false, true);
    }
    manager->getDefaultLog()->addListener(&capture);
    const void* stack = nullptr;
    {
        // The thread is destroyed before the listener is removed, so anything logged on
        // destruction would be captured too. The stack address is copied out while the thread
        // exists.
        Ogre::Thread thread([] {});
        stack = thread.getStackAddress();
    }
    manager->getDefaultLog()->removeListener(&capture);
    char expected[96];
    std::snprintf(expected, sizeof expected,
                  "Thread created.\n\tStack-address is 0x%lx\n\tStack-size is 65536",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(stack)));
    EXPECT_EQ(capture.text, expected);
}

struct FatalCase
{
    const char* name;
    void (*throwIt)();
    // A regular expression searched for in the child's error output, hence the escaped asterisks
    // in the first case.
    const char* expectedText;
};

class OgreWiiThreadFatal : public ::testing::TestWithParam<FatalCase>
{
};

TEST_P(OgreWiiThreadFatal, ExceptionLeavingTheProcedureStopsOnTheFatalScreen)
{
    // Runs the child by starting the test program afresh instead of continuing from a fork, which
    // matters because other tests here create threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const FatalCase& c = GetParam();
    EXPECT_EXIT(
        {
            Ogre::Thread thread(c.throwIt);
            thread.join();
        },
        ::testing::ExitedWithCode(OS_EXIT_FATAL), c.expectedText);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OgreWiiThreadFatal,
    ::testing::Values(
        FatalCase{"Standard", [] { throw std::runtime_error("disc lid open"); },
                  "\\*\\*\\* FATAL \\*\\*\\*\ndisc lid open"},
        FatalCase{"Integer", [] { throw 42; }, "Unhandled Exception"},
        FatalCase{"Engine",
                  [] { OGRE_EXCEPT(Ogre::Exception::ERR_INTERNAL_ERROR, "bad mesh", "Loader::serve"); },
                  "InternalErrorException: bad mesh in Loader::serve at .*OgreWiiThreadingTest.cpp"},
        FatalCase{"EnginePointer",
                  []
                  {
                      // Throws a pointer, which a handler for an exception reference does not
                      // match, so this case covers a separate path from the one above.
                      throw new Ogre::InternalErrorException(Ogre::Exception::ERR_INTERNAL_ERROR,
                                                             "lost pointer", "Loader::serve", "file.cpp", 1);
                  },
                  "lost pointer in Loader::serve"}),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });
