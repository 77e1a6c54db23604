/*
 * Exercises the trace and assertion macros, the listeners that receive their text, and the walker
 * that collects return addresses from the stack. The fixture resets the OS and debug state and
 * then captures the debug output, so a test calls a macro and reads the result through m_output. A
 * trace goes to the debug output and also to matching listeners of a live LogManager. An assertion
 * report goes to the listeners when a manager exists and to the debug output otherwise. All tests
 * here need QRO_DEBUG.
 */
#include "Sys_Debug.h"
#include "Sys_DebugControl.h"
#include "Sys_LogManager.h"
#include "Sys_StackTraceWii.h"

#include "os/os_control.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Keeps the messages in order of arrival. The vector has no lock of its own, so read it only once
// the tracing threads are joined.
class RecordingListener : public Sys::LogListener
{
public:
    // The default mask has all 32 bits set, so it shares a bit with every channel value but 0.
    explicit RecordingListener(uint32_t mask = 0xFFFFFFFFu) { m_mask = mask; }
    void Log(const char* message) override { lines.push_back(message); }
    std::vector<std::string> lines;
};

class DebugTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp before the capture exists. TearDown still runs, and
        // resetting the empty optional there does nothing.
        if (!Sys::DebugControl::kReportsEnabled)
            GTEST_SKIP() << "assertions and traces are compiled out";
        OSControlReset();
        Sys::DebugControl::Reset();
        m_capture.emplace();
    }
    void TearDown() override
    {
        // The capture ends before the debug state is reset, the reverse of the order in SetUp.
        m_capture.reset();
        Sys::DebugControl::Reset();
    }

    std::optional<Sys::DebugControl::ScopedOutputCapture> m_capture;
    struct Output
    {
        // Refers to the optional, which is still empty when the fixture is built. Texts() may
        // therefore be called only between the emplace in SetUp and the reset in TearDown.
        std::optional<Sys::DebugControl::ScopedOutputCapture>& capture;
        const std::vector<std::string>& Texts() const { return capture->Texts(); }
    } m_output{m_capture};
};

#ifdef QRO_DEBUG
TEST_F(DebugTest, TraceLineHasThreadAndTimePrefix)
{
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "value %d of %s", 5, "five");
    ASSERT_EQ(1u, m_output.Texts().size());
    // The whole text has to match, including the newline that the macro adds. The time is 0
    // because the clock has not moved since SetUp.
    EXPECT_TRUE(std::regex_match(m_output.Texts()[0],
                                 std::regex(R"(\[Thread [0-9A-F]{8}\] \(t 0\)value 5 of five\n)")))
        << m_output.Texts()[0];
}

TEST_F(DebugTest, TraceTimeCountsMillisecondsSinceThePreviousLine)
{
    OSControlAdvanceTime(OSMillisecondsToTicks(7));
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "first");
    OSControlAdvanceTime(OSMillisecondsToTicks(40));
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "second");
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "third");
    ASSERT_EQ(3u, m_output.Texts().size());
    // The first line counts from the reset. The second shows 40 and not 47, as each line restarts
    // the count.
    EXPECT_NE(std::string::npos, m_output.Texts()[0].find("(t 7)first"));
    EXPECT_NE(std::string::npos, m_output.Texts()[1].find("(t 40)second"));
    EXPECT_NE(std::string::npos, m_output.Texts()[2].find("(t 0)third"));
}

TEST_F(DebugTest, LongTraceIsCutToOneLineOf1023Characters)
{
    const std::string message(2000, 'x');
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "%s", message.c_str());
    ASSERT_EQ(1u, m_output.Texts().size());
    const std::string& line = m_output.Texts()[0];
    // The limit covers the prefix and the newline too: 23 characters of prefix, 999 of the 2000 x
    // and one newline make 1023.
    EXPECT_EQ(1023u, line.size());
    EXPECT_EQ('\n', line.back());
    EXPECT_EQ('x', line[line.size() - 2]);
}

TEST_F(DebugTest, TracesReachListenersWhoseMaskSharesABit)
{
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "before the manager");
    Sys::LogManager manager;
    // The save trace shares bit 1 and the flow trace bit 4, so each narrow listener misses the
    // other's line.
    RecordingListener flow(4), save(1), all;
    manager.AddListener(flow);
    manager.AddListener(save);
    manager.AddListener(all);

    SYS_TRACE(Sys::Debug::CHANNEL_SAVEGAME, "save");
    SYS_TRACE(Sys::Debug::CHANNEL_FLOW | 8, "flow");
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "all");

    auto texts = [](const RecordingListener& l)
    {
        std::string joined;
        // Cuts the prefix after its first ')', since the thread number varies from run to run.
        for (const std::string& line : l.lines)
            joined += line.substr(line.find(')') + 1);
        return joined;
    };
    EXPECT_EQ("flow\nall\n", texts(flow));
    EXPECT_EQ("save\nall\n", texts(save));
    EXPECT_EQ("save\nflow\nall\n", texts(all));
    // The debug output gets every line, the one before the manager existed included.
    EXPECT_EQ(4u, m_output.Texts().size());
}

TEST_F(DebugTest, FailedAssertionReportsAndCarriesOn)
{
    Sys::DebugControl::ScopedAssertionRecorder recorder;
    int reached = 0;
    // Both passes go through the same macro site, so state kept per site would show in the second
    // one.
    for (int i = 0; i < 2; ++i)
    {
        const int value = 3;
        SYS_ASSERT(value == 4, "value is %d", value);
        ++reached;
    }
    EXPECT_EQ(2, reached);
    // The site's flag stays clear, so the second failure reports again.
    ASSERT_EQ(2u, recorder.Count());
    const Sys::DebugControl::RecordedAssertion& report = recorder.Reports()[0];
    EXPECT_EQ("value == 4", report.expression);
    EXPECT_EQ("value is 3", report.message);
    EXPECT_EQ("Sys_DebugTest.cpp", report.file);
    EXPECT_GT(report.line, 0);
    // The comparison stops at the first "0x" because the addresses after it depend on the build.
    const std::string head =
        "value == 4\nvalue is 3\nFile: Sys_DebugTest.cpp\nLine: " + std::to_string(report.line) +
        "\n\nCallstack0x";
    EXPECT_EQ(head, report.text.substr(0, head.size()));
    // Without a log manager the report goes to the debug output.
    ASSERT_EQ(2u, m_output.Texts().size());
    EXPECT_EQ(report.text, m_output.Texts()[0]);
}

TEST_F(DebugTest, PassingAssertionDoesNotReportAndReportsGoToAllChannels)
{
    Sys::DebugControl::ScopedAssertionRecorder recorder;
    Sys::LogManager manager;
    // One bit is enough to receive the report, as it is sent on all channels.
    RecordingListener narrow(1);
    manager.AddListener(narrow);

    SYS_ASSERT(1 + 1 == 2, "arithmetic");
    EXPECT_EQ(0u, recorder.Count());

    SYS_USERBREAK("Invalid Value type received from %s", "GUI");
    ASSERT_EQ(1u, recorder.Count());
    EXPECT_EQ("USERBREAK", recorder.Reports()[0].expression);
    EXPECT_EQ("Invalid Value type received from GUI", recorder.Reports()[0].message);
    ASSERT_EQ(1u, narrow.lines.size());
    EXPECT_EQ(recorder.Reports()[0].text, narrow.lines[0]);
    // With a log manager the report does not go to the debug output as well.
    EXPECT_TRUE(m_output.Texts().empty());
}

TEST_F(DebugTest, ThrowingHandlerLeavesTheOutputLockFree)
{
    // The exception leaves the macro in the middle of its work, after the report was written. That
    // report and the thread's trace make the two texts counted below.
    Sys::DebugControl::SetBreakHandler([](const Sys::DebugControl::AssertionReport&) { throw 42; });
    EXPECT_THROW(SYS_USERBREAK_EVERY_TIME("stop here"), int);
    Sys::DebugControl::SetBreakHandler(nullptr);
    // Another thread can still trace: the lock was released by the throw.
    std::thread other([] { SYS_TRACE(Sys::Debug::CHANNEL_ALL, "from another thread"); });
    other.join();
    EXPECT_EQ(2u, m_output.Texts().size());
}

TEST_F(DebugTest, ListenersMayBeAddedWhileAnotherThreadTraces)
{
    Sys::LogManager manager;
    RecordingListener first;
    manager.AddListener(first);
    std::atomic<bool> stop{false};
    std::thread tracer(
        [&]
        {
            while (!stop)
                SYS_TRACE(Sys::Debug::CHANNEL_ALL, "busy");
        });
    // All 200 listeners exist before the first is added, so the vector does not move them while
    // they are registered.
    std::vector<RecordingListener> added(200);
    for (RecordingListener& listener : added)
        manager.AddListener(listener);
    stop = true;
    tracer.join();
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "last");
    EXPECT_EQ("last\n", added.back().lines.back().substr(added.back().lines.back().find(')') + 1));
    // This listener was there before the first trace, so it must have as many lines as the debug
    // output.
    EXPECT_EQ(first.lines.size(), m_output.Texts().size());
}

TEST(StackTraceWiiTest, StoresAtMostTheArraySize)
{
    void* addresses[32] = {};
    EXPECT_EQ(2u, Sys::StackTraceWii::Store(addresses, 2, 0));
    EXPECT_NE(nullptr, addresses[0]);
    // The array starts out zeroed, so a write beyond the limit of 2 would show here.
    EXPECT_EQ(nullptr, addresses[2]);
    const uint32_t all = Sys::StackTraceWii::Store(addresses, 32, 0);
    // More than two frames are available, which proves that the 2 above came from the limit.
    EXPECT_GT(all, 2u);
    EXPECT_LE(all, 32u);
}

TEST(StackTraceWiiTest, FrameWalkStopsOutsideTheStack)
{
    void* addresses[32] = {};
    // This overload starts at a given frame and has to find the end of the chain itself. The depth
    // depends on the build, so only its bounds are checked.
    const uint32_t stored = Sys::StackTraceWii::Store(__builtin_frame_address(0), addresses, 32, 0);
    EXPECT_GE(stored, 1u);
    EXPECT_LE(stored, 32u);
    EXPECT_EQ(1u, Sys::StackTraceWii::Store(__builtin_frame_address(0), addresses, 1, 0));
}

// Has static storage, so its address is valid but lies outside the thread's stack.
int g_notOnTheStack = 0;

TEST(StackTraceWiiTest, OnlyAddressesInTheThreadsStackAreFrames)
{
    int local = 0;
    std::vector<int> heap(4);
    EXPECT_TRUE(Sys::StackTraceWii::IsStackAddress(&local));
    EXPECT_FALSE(Sys::StackTraceWii::IsStackAddress(nullptr));
    EXPECT_FALSE(Sys::StackTraceWii::IsStackAddress(reinterpret_cast<void*>(uintptr_t(0xFFFFFFFFu))));
    EXPECT_FALSE(Sys::StackTraceWii::IsStackAddress(&g_notOnTheStack));
    EXPECT_FALSE(Sys::StackTraceWii::IsStackAddress(heap.data()));
}
#endif
} // namespace
