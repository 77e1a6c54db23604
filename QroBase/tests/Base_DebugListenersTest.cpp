/*
 * Runs the debug listeners and the input recorder and checks the state they leave behind. The
 * console tests feed text through Log and compare the kept entries, the line count and, when an
 * overlay exists, its caption. The trace and write-stream tests watch output captures, call
 * counters and free heap bytes instead of return values. The recorder tests set raw hardware
 * values and then step one frame at a time, so a change counts only once Frame has run. Expected
 * failures are caught by a scoped recorder, which has to exist before the call that reports.
 */
#include "Base_ConsoleLogListener.h"
#include "Base_DebugController.h"
#include "Base_OgreTraceLogListener.h"
#include "Base_VCTestSupport.h"
#include "Base_WiiMCSWriteStream.h"
#include "Base_WiiMemory.h"

#include "OgreWiiTestRoot.h"
#include "QroTestFiles.h"
#include "Sys_DebugControl.h"
#include "Sys_LogManager.h"
#include "VC_TestSupport.h"

#include "hio/hio_control.h"

#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayManager.h>
#include <OgreOverlaySystem.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
using Base::ConsoleLogListener;

// Builds one message of n lines, not n messages: Lines(2, "old") gives "old\nold\n". The console
// evicts whole entries, so the difference matters to the tests below.
std::string Lines(int n, const char* text)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += std::string(text) + "\n";
    return s;
}

// Joins the kept entries from oldest to newest, so one string comparison checks both their text
// and their order.
std::string Contents(ConsoleLogListener& console)
{
    std::string all;
    for (const ConsoleLogListener::LogEntry& e : console.GetContent())
        all += e.content;
    return all;
}

// Checks that the limit counts line feeds while eviction removes whole entries, so the number of
// entries and the number of lines can differ.
TEST(ConsoleLogListenerTest, KeepsWholeMessagesWithinTheLineLimit)
{
    ConsoleLogListener console;
    EXPECT_EQ(1u, console.GetMaxNumLines());
    Sys::DebugControl::ScopedAssertionRecorder asserts;
    // The recorder is created before this call because Init makes both reports itself. With no
    // overlay, the limit of 18 still takes effect.
    console.Init(18); // no overlay here: reported, and the console goes on keeping lines
    ASSERT_EQ(2u, asserts.Count());
    EXPECT_EQ("Console-Overlay not found!", asserts.Reports()[0].message);
    EXPECT_EQ("Console-Overlay not properly initialized!", asserts.Reports()[1].message);

    for (int i = 0; i < 19; ++i)
        console.Log(("line " + std::to_string(i) + "\n").c_str());
    ASSERT_EQ(18u, console.GetContent().size());
    EXPECT_EQ("line 1\n", console.GetContent().front().content);
    EXPECT_EQ(18u, console.GetCurrentNumLines());

    // A two-line message evicts the two oldest one-line entries; exactly at the limit is kept.
    console.Log("a\nb\n");
    EXPECT_EQ(17u, console.GetContent().size());
    EXPECT_EQ("line 3\n", console.GetContent().front().content);
    EXPECT_EQ(18u, console.GetCurrentNumLines());

    // A message with no line feed counts no line and evicts nothing.
    console.Log("partial");
    // The entry count rises to 18 because text without a line feed is still stored as an entry of
    // its own, with a line count of zero.
    EXPECT_EQ(18u, console.GetContent().size());
}

// Covers a message that cannot fit even in an empty console: 20 lines against a limit of 18.
// Neither the older entries nor the message itself remain, and the line count must return to 0, or
// later messages would be evicted too early.
TEST(ConsoleLogListenerTest, MessageLongerThanTheLimitEmptiesTheConsole)
{
    // Runs once on an empty console and once with five older lines, since eviction has nothing to
    // remove before the long message in the first case.
    for (bool prefilled : {false, true})
    {
        ConsoleLogListener console;
        Sys::DebugControl::ScopedAssertionRecorder asserts;
        console.Init(18);
        if (prefilled)
            console.Log(Lines(5, "old").c_str());
        console.Log(Lines(20, "long").c_str());
        EXPECT_TRUE(console.GetContent().empty()) << prefilled;
        EXPECT_EQ(0u, console.GetCurrentNumLines());
        // A normal message afterwards shows that the console still accepts text once it has been
        // emptied this way.
        console.Log("after\n");
        EXPECT_EQ("after\n", Contents(console));
    }
}

// Replacement works on bytes, not characters: the two UTF-8 bytes C3 A9 of one accented letter
// become two underscores. 7F is the highest byte without the top bit and passes unchanged, while
// 80 and FF are replaced.
TEST(ConsoleLogListenerTest, ReplacesBytesWithTheTopBitSet)
{
    ConsoleLogListener console;
    Sys::DebugControl::ScopedAssertionRecorder asserts;
    console.Init(4);
    console.Log("caf\xC3\xA9 \x7F\x80\xFF ok\n");
    EXPECT_EQ("caf__ \x7F__ ok\n", Contents(console));
    EXPECT_TRUE(Base::is_top_bit_set('\x80'));
    EXPECT_FALSE(Base::is_top_bit_set('\x7F'));
}

TEST(ConsoleLogListenerTest, KeepsTracesFromTheLogManager)
{
    ConsoleLogListener console;
    Sys::DebugControl::ScopedAssertionRecorder asserts;
    console.Init(3);
    Sys::LogManager* logs = Sys::LogManager::GetSingletonPtr();
    // Declared after the console, so a manager made here is destroyed first, while the listener
    // registered with it still exists.
    std::unique_ptr<Sys::LogManager> own;
    if (!logs)
    {
        own.reset(new Sys::LogManager());
        logs = own.get();
    }
    logs->AddListener(console);
    // Every bit of the 32-bit mask is set, so the message does not depend on one particular log
    // category.
    logs->Log(0xFFFFFFFFul, "through the manager\n");
    EXPECT_EQ("through the manager\n", Contents(console));
}

// The overlay and its text element as the disc's script declares them.
class ConsoleOverlayTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The Ogre root has to exist before the overlay objects are made. Each later step first
        // looks for what it would create, so an overlay system or a "Debug/Console" overlay that
        // is already there is used as it stands.
        OgreWiiTest::Root();
        if (!Ogre::OverlayManager::getSingletonPtr())
        {
            // Creating the overlay system also creates the OverlayManager singleton used below.
            // The pointer is static so that the captureless shutdown callback can still reach it
            // after this function has returned.
            static Ogre::OverlaySystem* system = new Ogre::OverlaySystem();
            OgreWiiTest::BeforeShutdown([] { delete system; });
        }
        Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
        if (!overlays.getByName("Debug/Console"))
        {
            Ogre::Overlay* overlay = overlays.create("Debug/Console");
            // createOverlayElement returns the general element type, but add2D and addChild need a
            // container. The cast holds because a "Panel" element is one.
            auto* panel = static_cast<Ogre::OverlayContainer*>(
                overlays.createOverlayElement("Panel", "Debug/Console/Panel"));
            panel->addChild(overlays.createOverlayElement("TextArea", "Debug/Console/Text"));
            overlay->add2D(panel);
        }
    }

    Ogre::Overlay* Overlay() { return Ogre::OverlayManager::getSingleton().getByName("Debug/Console"); }
    std::string Caption()
    {
        return Ogre::OverlayManager::getSingleton().getOverlayElement("Debug/Console/Text")->getCaption();
    }
};

TEST_F(ConsoleOverlayTest, CaptionFollowsTheLinesWhileVisible)
{
    ConsoleLogListener console;
    Sys::DebugControl::ScopedAssertionRecorder asserts;
    // The overlay is found this time, so Init reports nothing and shows it. The limit of 2 makes
    // the third message evict the first.
    console.Init(2);
    EXPECT_EQ(0u, asserts.Count());
    EXPECT_TRUE(Overlay()->isVisible());

    console.Log("one\n");
    console.Log("two\n");
    console.Log("three\n");
    // The caption is read only after Update, the call that brings it in line with the kept lines.
    console.Update();
    EXPECT_EQ("two\nthree\n", Caption());

    // Hidden, it keeps messages but leaves the caption; the first update after showing rebuilds it.
    console.Hide();
    EXPECT_FALSE(Overlay()->isVisible());
    // This evicts "two" although the console is hidden, so the kept lines are already "three" and
    // "four" while the caption still shows the older pair.
    console.Log("four\n");
    console.Update();
    EXPECT_EQ("two\nthree\n", Caption());
    console.Show();
    console.Update();
    EXPECT_EQ("three\nfour\n", Caption());

    // The overlay belongs to the manager and outlives this console, so it is left hidden at the
    // end.
    console.Hide();
}

TEST(OgreTraceLogListenerTest, TracesEveryEngineMessageWhateverItsLevel)
{
    if (!Sys::DebugControl::kReportsEnabled)
        GTEST_SKIP() << "traces are compiled out";
    Base::OgreTraceLogListener listener;
    Ogre::LogListener& engineSide = listener; // the engine calls the five-argument form
    for (Ogre::LogMessageLevel level : {Ogre::LML_TRIVIAL, Ogre::LML_NORMAL, Ogre::LML_WARNING, Ogre::LML_CRITICAL})
    {
        // A fresh capture for each level keeps the count at exactly one trace; a shared one would
        // add up over the loop.
        Sys::DebugControl::ScopedOutputCapture output;
        bool skip = false;
        engineSide.messageLogged("engine says %d", level, level == Ogre::LML_TRIVIAL, "other.log", skip);
        ASSERT_EQ(1u, output.Texts().size()) << int(level);
        const std::string& text = output.Texts()[0];
        // The message is an argument, never a format: "%d" reaches the trace as it stands.
        EXPECT_NE(std::string::npos, text.find("engine says %d")) << text;
        // Ogre drops a message from its own log when a listener sets this flag, so it must stay
        // false for tracing to leave the engine's log alone.
        EXPECT_FALSE(skip);
    }
}

// Quit makes its channel calls whether or not buffers are held, but frees only non-null buffers
// and sets them to null. The null is what lets a repeated Quit leave the heap alone.
TEST(WiiMCSWriteStreamTest, ClosesTheChannelAndFreesOnlyWhatItHolds)
{
    HIOControlReset();
    using Base::WiiMemory;
    using Base::WiiMCSWriteStream;

    // Nothing held: the channel calls only.
    WiiMCSWriteStream::Quit();
    HIOControlCalls calls = HIOControlGetCalls();
    EXPECT_EQ(1, calls.close);
    EXPECT_EQ(1, calls.unregisterBuffer);
    EXPECT_EQ(1, calls.destroyDeviceObject);

    // Held buffers go back once; a second Quit frees nothing more.
    void* probe = WiiMemory::AllocFromHeap(WiiMemory::HEAP_MEM2, 64, 32);
    WiiMemory::FreeToHeap(WiiMemory::HEAP_MEM2, probe);
    const unsigned long freeBefore = WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM2);
    WiiMCSWriteStream::ms_deviceObjBuf = WiiMemory::AllocFromHeap(WiiMemory::HEAP_MEM2, 4096, 32);
    WiiMCSWriteStream::Quit();
    EXPECT_EQ(nullptr, WiiMCSWriteStream::ms_deviceObjBuf);
    EXPECT_EQ(nullptr, WiiMCSWriteStream::ms_fileIOWorkBuf);
    EXPECT_EQ(freeBefore, WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM2));

    WiiMCSWriteStream::ms_fileIOWorkBuf = WiiMemory::AllocFromHeap(WiiMemory::HEAP_MEM2, 8192, 32);
    // A second live block sits in the heap during both Quit calls and is returned by hand
    // afterwards, so the free total matches the baseline only if Quit released its own buffer and
    // nothing else.
    void* other = WiiMemory::AllocFromHeap(WiiMemory::HEAP_MEM2, 256, 32);
    WiiMCSWriteStream::Quit();
    WiiMCSWriteStream::Quit();
    EXPECT_EQ(nullptr, WiiMCSWriteStream::ms_fileIOWorkBuf);
    WiiMemory::FreeToHeap(WiiMemory::HEAP_MEM2, other);
    EXPECT_EQ(freeBefore, WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM2));
    // One call with nothing held, one after the first buffer and two after the second make four
    // closes, counted since the reset at the top.
    EXPECT_EQ(4, HIOControlGetCalls().close);
}

#ifdef QRO_DEBUG
// The recorder's file: buttons 1..13 on remote objects 1..13, axes 1..15 on device 11.
class DebugControllerTest : public ::testing::Test
{
protected:
    // The file lives in "Input" only while these tests run: other suites count that group's files.
    static void SetUpTestSuite()
    {
        // The group has to exist before the folder can be added to it as a resource location.
        BaseVCTest::RequireInputGroup();
        std::string& folder = Folder();
        // The file is generated once and its folder remembered; later set-ups only add the
        // location again. Button 4, for example, becomes "button 4 b4 threshold 0.5 slots 1:4".
        if (folder.empty())
        {
            folder = OgreWiiTest::MakeTempFolder("debug_controller");
            std::string text;
            for (int i = 1; i <= 13; ++i)
                text += "button " + std::to_string(i) + " b" + std::to_string(i) + " threshold 0.5 slots 1:" +
                        std::to_string(i) + "\n";
            for (int i = 1; i <= 15; ++i)
                text += "axis " + std::to_string(i) + " a" + std::to_string(i) +
                        " deadzone 0 min -1 max 1 slots 11:" + std::to_string(i) + "\n";
            ConfigurationWriter writer;
            std::string error;
            ASSERT_TRUE(writer.Parse(text, "DebugController", &error)) << error;
            const std::vector<uint8_t> image = writer.Build();
            QroTest::WriteFile(folder + "/DebugController.vcc", std::string(image.begin(), image.end()));
        }
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(folder, "FileSystem", "Input");
    }
    static void TearDownTestSuite()
    {
        Ogre::ResourceGroupManager::getSingleton().removeResourceLocation(Folder(), "Input");
    }
    static std::string& Folder()
    {
        // A function-local static is constructed on first use and keeps the path from set-up to
        // tear-down, where the same string is needed to remove the location.
        static std::string folder;
        return folder;
    }

    void Frame(float dt = 1.0f / 60.0f) { recorder.Update(dt); }
    void Record(bool down) { hardware.Set(1, 4, down ? VC_ONE : 0); } // record button index 3 = id 4

    // Declared before the recorder, which is given a pointer to it, so the recorder is destroyed
    // first.
    FakeHardwareController hardware;
    Base::DebugController recorder;
};

TEST_F(DebugControllerTest, RecordsAxisStatisticsWhileTheButtonIsHeld)
{
    EXPECT_FALSE(recorder.Initialized());
    recorder.InitController(&hardware, 3);
    ASSERT_TRUE(recorder.Initialized());
    ASSERT_NE(nullptr, recorder.GetController().GetAxisByID(15));

    // The samples are 0.5, -0.25 and 0.125. Axis 15 gets the negated values, so its minimum and
    // maximum swap roles and a mix-up between the first and last axis would show.
    const int32_t samples[] = {VC_ONE / 2, -VC_ONE / 4, VC_ONE / 8};
    Record(true);
    hardware.Set(11, 1, VC_ONE); // the typing frame resets and takes no sample
    Frame();
    EXPECT_EQ(0u, recorder.GetCurrentRecord());
    for (int32_t s : samples)
    {
        hardware.Set(11, 1, s);
        hardware.Set(11, 15, -s);
        Frame();
    }
    EXPECT_EQ(3u, recorder.GetCurrentRecord());
    // Statistics are indexed from 0, so axis 1 is index 0 and axis 15 is index 14. The sum is 0.5
    // - 0.25 + 0.125 = 0.375, and the maximum of 0.5 shows that the full deflection of the first
    // frame was left out.
    EXPECT_FLOAT_EQ(0.375f, recorder.GetSum(0));
    EXPECT_FLOAT_EQ(-0.25f, recorder.GetMin(0));
    EXPECT_FLOAT_EQ(0.5f, recorder.GetMax(0));
    EXPECT_FLOAT_EQ(0.125f, recorder.GetValue(0, 2));
    EXPECT_FLOAT_EQ(-0.5f, recorder.GetMin(14));
    EXPECT_FLOAT_EQ(0.25f, recorder.GetMax(14));
    // An axis at rest: minimum 0 below the reset's 99999.9, maximum stays 0.
    EXPECT_FLOAT_EQ(0.0f, recorder.GetMin(5));

    Record(false);
    Frame();
    // Averages are read after the release frame: 0.375 / 3 = 0.125, and the negated axis gives
    // -0.125.
    EXPECT_FLOAT_EQ(0.125f, recorder.GetAverage(0));
    EXPECT_FLOAT_EQ(-0.125f, recorder.GetAverage(14));

    // Pressing again starts a new record.
    Record(true);
    Frame();
    EXPECT_EQ(0u, recorder.GetCurrentRecord());
    EXPECT_FLOAT_EQ(99999.9f, recorder.GetMin(0));
}

// The sample store and the statistics have different limits. Values are kept for indices 0 to 127,
// while the counter and the maximum go on with later frames.
TEST_F(DebugControllerTest, KeepsOnlyTheFirst128Samples)
{
    recorder.InitController(&hardware, 3);
    Record(true);
    Frame();
    for (int i = 0; i < 130; ++i)
    {
        // The last two samples are larger, so index 127 still holding 0.25 shows it was not
        // overwritten, and a maximum of 1.0 shows they were still measured.
        hardware.Set(11, 2, i < 128 ? VC_ONE / 4 : VC_ONE);
        Frame();
    }
    EXPECT_EQ(130u, recorder.GetCurrentRecord());
    EXPECT_FLOAT_EQ(0.25f, recorder.GetValue(1, 127));
    EXPECT_FLOAT_EQ(1.0f, recorder.GetMax(1));
}

TEST_F(DebugControllerTest, FrameTimeSaturatesInsteadOfOverflowing)
{
    struct Case
    {
        float seconds;
        int32_t expected;
    };
    // One second is 2^30 units, so 2.0 seconds would be 2^31, one more than int32_t can hold, and
    // -3.0 falls below its minimum. Converting such a value to int32_t is undefined in C++, so it
    // has to be clamped first. 1.999 seconds still fits.
    const Case cases[] = {{1.0f / 60.0f, int32_t(double(1.0f / 60.0f) * 1073741824.0)},
                          {1.0f, 1073741824},
                          {1.999f, int32_t(1.999f * 1073741824.0)},
                          {2.0f, std::numeric_limits<int32_t>::max()},
                          {30.0f, std::numeric_limits<int32_t>::max()},
                          {-3.0f, std::numeric_limits<int32_t>::min()}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Base::DebugController::ToControllerTime(c.seconds)) << c.seconds;

    // A long frame still updates the controller sanely.
    recorder.InitController(&hardware, 3);
    Record(true);
    Frame(5.0f);
    Frame(5.0f);
    // The first long frame starts the record and takes no sample; the second takes one.
    EXPECT_EQ(1u, recorder.GetCurrentRecord());
}

TEST_F(DebugControllerTest, InitialisingAgainKeepsOneLoader)
{
    FakeHardwareController otherHardware;
    Base::DebugController other;
    // A second call keeps the loader; both calls end initialised.
    other.InitController(&otherHardware, 0);
    // Index 12 stands for button id 13, the last one in the file, so the two calls cover both ends
    // of the button range.
    other.InitController(&otherHardware, 12);
    EXPECT_TRUE(other.Initialized());
}
#endif
} // namespace
