/*
 * Checks the scripted remotes through the public calls: load a script, move the OS clock to a
 * frame, then read or probe. The fixture resets clock and library before each of its tests,
 * because both are shared by the whole process. The tests cover frame-by-frame states, limits on
 * reads, the exact error texts, claimed line kinds and loading from a file. The last test works
 * without the fixture and checks how work memory is taken and given back.
 */
#include "kpad/kpad.h"
#include "kpad/kpad_control.h"
#include "os/os_control.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace
{
class KpadScriptTest : public ::testing::Test
{
protected:
    // KPADInit has to come last, since KPADControlReset clears the initialised flag that KPADRead
    // requires. The tests count on the clock standing at frame 0 afterwards.
    void SetUp() override
    {
        OSControlReset();
        KPADControlReset();
        KPADInit();
    }
    // A failed ASSERT in a helper leaves only the helper; the test itself goes on with whatever
    // script was loaded before.
    void Load(const std::string& text)
    {
        std::string error;
        ASSERT_TRUE(KPADControlLoadScriptText(text, "input.txt", &error)) << error;
    }
    // Takes an absolute frame and advances by the difference, so from frame 2 to 5 the clock moves
    // three frames' worth of ticks.
    void ToFrame(s64 frame) { OSControlAdvanceTime((frame - KPADControlGetFrame()) * KPAD_FRAME_TICKS); }
    // Not cleared between reads, so only the entries counted by the last return value are worth
    // checking.
    KPADStatus buf[KPAD_MAX_READ_BUFS];
};

TEST_F(KpadScriptTest, NoScriptMeansNoRemote)
{
    u32 type = 0;
    for (s32 c = 0; c < WPAD_MAX_CONTROLLERS; ++c)
    {
        EXPECT_EQ(WPAD_ERR_NO_CONTROLLER, WPADProbe(c, &type));
        EXPECT_EQ(WPAD_DEV_NOT_FOUND, type);
        EXPECT_EQ(0, KPADRead(c, buf, KPAD_MAX_READ_BUFS));
    }
}

TEST_F(KpadScriptTest, StatesFollowTheFrames)
{
    // Remotes count from 1 in scripts and from 0 in the calls, so "remote 1" is channel 0 below.
    Load("# a remote that presses A, points and goes away\n"
         "2 remote 1 buttons A pointer 0.25 -0.5 accel 0 0 1\n"
         "4 remote 1 buttons A+B+Z dist 1.5 nunchuk on stick 0.5 -1 naccel 0 1 0\n"
         "6 remote 1 buttons none pointer off horizon 0 1\n"
         "8 remote 1 disconnect\n");
    u32 type = 0;
    EXPECT_EQ(WPAD_ERR_NO_CONTROLLER, WPADProbe(0, &type)); // frame 0: not yet connected
    EXPECT_EQ(0, KPADRead(0, buf, KPAD_MAX_READ_BUFS));

    ToFrame(2);
    EXPECT_EQ(WPAD_ERR_NONE, WPADProbe(0, &type));
    EXPECT_EQ(WPAD_DEV_CORE, type);
    // The read at frame 0 moved the read position, so this one covers frames 1 and 2; no remote is
    // there at 1, which leaves one sample.
    ASSERT_EQ(1, KPADRead(0, buf, KPAD_MAX_READ_BUFS));
    EXPECT_EQ(KPAD_BUTTON_A, buf[0].hold);
    EXPECT_EQ(KPAD_BUTTON_A, buf[0].trig);
    EXPECT_EQ(1, buf[0].dpd_valid_fg);
    EXPECT_FLOAT_EQ(0.25f, buf[0].pos.x);
    EXPECT_FLOAT_EQ(-0.5f, buf[0].pos.y);
    EXPECT_FLOAT_EQ(1.0f, buf[0].acc_value);
    EXPECT_EQ(0, KPADRead(0, buf, KPAD_MAX_READ_BUFS)); // same frame: nothing new

    ToFrame(5); // frames 3, 4, 5 arrive, newest first
    ASSERT_EQ(3, KPADRead(0, buf, KPAD_MAX_READ_BUFS));
    EXPECT_EQ(KPAD_BUTTON_A, buf[2].hold);
    EXPECT_EQ(0u, buf[2].trig);
    EXPECT_EQ(KPAD_BUTTON_A | KPAD_BUTTON_B | KPAD_BUTTON_Z, buf[1].hold);
    // Frame 4 against frame 3: A was already held, so only B and Z count as pressed.
    EXPECT_EQ(KPAD_BUTTON_B | KPAD_BUTTON_Z, buf[1].trig);
    // The distance goes from 0 to 1.5 at frame 4 and stays there at frame 5, so the change shows
    // in one sample only.
    EXPECT_FLOAT_EQ(1.5f, buf[1].dist_vec);
    EXPECT_FLOAT_EQ(0.0f, buf[0].dist_vec);
    EXPECT_FLOAT_EQ(-1.0f, buf[0].ex_status.fs.stick.y);
    EXPECT_FLOAT_EQ(1.0f, buf[0].ex_status.fs.acc_value);
    EXPECT_EQ(WPAD_ERR_NONE, WPADProbe(0, &type));
    EXPECT_EQ(WPAD_DEV_FREESTYLE, type);

    ToFrame(6);
    ASSERT_EQ(1, KPADRead(0, buf, KPAD_MAX_READ_BUFS));
    EXPECT_EQ(0u, buf[0].hold);
    EXPECT_EQ(KPAD_BUTTON_A | KPAD_BUTTON_B | KPAD_BUTTON_Z, buf[0].release);
    EXPECT_EQ(0, buf[0].dpd_valid_fg);
    EXPECT_FLOAT_EQ(0.25f, buf[0].pos.x); // a lost pointer keeps its last position
    EXPECT_FLOAT_EQ(1.0f, buf[0].horizon.y);

    ToFrame(8);
    EXPECT_EQ(WPAD_ERR_NO_CONTROLLER, WPADProbe(0, &type));
    EXPECT_EQ(0, KPADRead(0, buf, KPAD_MAX_READ_BUFS));
    EXPECT_EQ(WPAD_ERR_NO_CONTROLLER, WPADProbe(1, &type)); // never named
}

TEST_F(KpadScriptTest, ReadReturnsAtMostTheBufferAndBusyProbes)
{
    Load("0 remote 3 buttons 1\n"
         "30 remote 3 buttons 2\n"
         "40 remote 3 busy\n"
         "41 remote 3 connect\n");
    // The first read after a load returns just the current frame.
    ASSERT_EQ(1, KPADRead(2, buf, KPAD_MAX_READ_BUFS));
    ToFrame(30);
    // Thirty frames have passed but 16 fit, so frames 15 to 30 are returned. Entry 0 is frame 30
    // with its new button, entry 1 is frame 29 with the old one.
    ASSERT_EQ(16, KPADRead(2, buf, KPAD_MAX_READ_BUFS));
    EXPECT_EQ(KPAD_BUTTON_2, buf[0].hold);
    EXPECT_EQ(KPAD_BUTTON_1, buf[1].hold);
    ToFrame(32);
    // There is room for four samples, but only frames 31 and 32 are new.
    EXPECT_EQ(2, KPADRead(2, buf, 4));
    ToFrame(40);
    u32 type = 77;
    EXPECT_EQ(WPAD_ERR_BUSY, WPADProbe(2, &type));
    EXPECT_EQ(0, KPADRead(2, buf, KPAD_MAX_READ_BUFS));
    ToFrame(41);
    EXPECT_EQ(WPAD_ERR_NONE, WPADProbe(2, &type));
    EXPECT_TRUE(KPADControlIsConnected(2));
}

TEST_F(KpadScriptTest, ErrorsNameTheLine)
{
    // Messages are compared in full, so a change of wording in the parser has to be made here too.
    // The case with two leading newlines shows that blank lines are counted; "nan" and "1e99" are
    // words strtod accepts but the parser must refuse.
    struct Case
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"x remote 1 buttons A", "input.txt:1: a line starts with its frame number, not 'x'"},
        {"\n\n3 remote 5 buttons A", "input.txt:3: remote number '5' is not 1 to 4"},
        {"1 remote 1 buttons A+Q",
         "input.txt:1: unknown button 'Q' (A B 1 2 plus minus home left right up down Z C)"},
        {"1 remote 1 pointer 0.5", "input.txt:1: missing pointer y"},
        {"1 remote 1 accel 1 nan 0", "input.txt:1: bad number 'nan' for accel y"},
        {"1 remote 1 dist 1e99", "input.txt:1: bad number '1e99' for dist"},
        {"5 remote 1 buttons A\n4 remote 1 buttons B", "input.txt:2: frame 4 comes before frame 5"},
        {"1 remote 1", "input.txt:1: a remote line changes nothing"},
        {"1 remote 1 wobble",
         "input.txt:1: unknown remote field 'wobble' (connect disconnect busy nunchuk buttons "
         "pointer horizon accel dist stick naccel)"},
        {"1 keyboard x", "input.txt:1: unknown line kind 'keyboard'"},
        {"1", "input.txt:1: missing line kind after the frame"},
        {"1 remote 1 nunchuk maybe", "input.txt:1: nunchuk takes on or off, not 'maybe'"},
    };
    // A valid script goes in first so that the check after the loop can show that the failed loads
    // left it in place.
    Load("0 remote 1 buttons A\n");
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(KPADControlLoadScriptText(c.text, "input.txt", &error)) << c.text;
        EXPECT_EQ(c.error, error);
    }
    EXPECT_TRUE(KPADControlIsConnected(0)); // the previous script stays
}

TEST_F(KpadScriptTest, OtherLineKindsAreSkippedOrClaimed)
{
    // Nobody has claimed "movie" yet, so its line is skipped without a look at its arguments while
    // the remote line still takes effect.
    Load("0 movie GUI_Hauptmenue.gfx StartScreenDuell\n0 remote 2 buttons plus\n");
    EXPECT_TRUE(KPADControlIsConnected(1));

    std::vector<std::string> seen;
    // The handler refers to the local list above, so it must not be called once this test has
    // ended; unregistering it below sees to that.
    ASSERT_TRUE(
        KPADControlRegisterLineKind("movie",
                                    [&](s64 frame, const std::vector<std::string>& args, std::string* error)
                                    {
                                        if (args.size() < 2)
                                        {
                                            *error = "a movie line needs a movie and a call";
                                            return false;
                                        }
                                        seen.push_back(std::to_string(frame) + ":" + args[0] + ":" + args[1]);
                                        return true;
                                    }));
    // A second claim fails and leaves the first handler in place, which the next load proves by
    // filling the list.
    EXPECT_FALSE(KPADControlRegisterLineKind("movie", [](s64, const std::vector<std::string>&, std::string*)
                                             { return true; }));
    EXPECT_FALSE(KPADControlRegisterLineKind("remote", [](s64, const std::vector<std::string>&, std::string*)
                                             { return true; }));
    Load("3 movie a.gfx Call 1\n4 remote 1 buttons A\n");
    // The handler gets the arguments without frame and keyword, so args[0] is the movie.
    EXPECT_EQ(std::vector<std::string>{"3:a.gfx:Call"}, seen);

    std::string error;
    // Both lines parse, and the handler then refuses the second for having one argument. Its
    // message comes back with the script's name and line number in front.
    EXPECT_FALSE(KPADControlLoadScriptText("1 remote 1 buttons A\n2 movie a.gfx\n", "s", &error));
    EXPECT_EQ("s:2: a movie line needs a movie and a call", error);

    KPADControlUnregisterLineKind("movie");
    // With the claim gone the keyword is merely reserved again, so arguments the handler would
    // have judged no longer matter.
    Load("1 movie anything at all\n");
}

TEST_F(KpadScriptTest, LoadsFromAFile)
{
    const std::string path = testing::TempDir() + "kpad_script.txt";
    {
        // The inner block closes the stream, so the text is on disk before the loader opens the
        // file.
        std::ofstream out(path);
        out << "0 remote 4 buttons home\n";
    }
    std::string error;
    ASSERT_TRUE(KPADControlLoadScript(path.c_str(), &error)) << error;
    EXPECT_TRUE(KPADControlIsConnected(3));
    // With the file deleted, the second load fails on opening. That message carries the path but
    // no line number, as no line was read.
    std::remove(path.c_str());
    EXPECT_FALSE(KPADControlLoadScript(path.c_str(), &error));
    EXPECT_EQ(path + ": cannot open the input script", error);
}
} // namespace

namespace
{
struct Blocks
{
    int allocated = 0;
    int freed = 0;
    u32 size = 0;
    // Aligned to 32 bytes as the allocator's contract asks, and as large as the one block KPADInit
    // takes.
    alignas(32) unsigned char memory[KPAD_WORK_MEMORY_SIZE];
} g_blocks;

void* CountingAlloc(u32 size)
{
    // Each call hands out the same memory, so a second allocation would show only in this counter,
    // not in the pointer.
    ++g_blocks.allocated;
    g_blocks.size = size;
    return g_blocks.memory;
}

u8 CountingFree(void* block)
{
    // Checks that the block given back is the one that was handed out.
    EXPECT_EQ(block, g_blocks.memory);
    ++g_blocks.freed;
    return 1;
}

// A plain TEST has no SetUp, so it resets the library and the counters itself.
TEST(KpadAllocatorTest, KPADInitTakesItsWorkMemoryThroughTheRegisteredAllocatorOnce)
{
    KPADControlReset();
    g_blocks = Blocks();
    WPADRegisterAllocator(&CountingAlloc, &CountingFree);
    EXPECT_EQ(&CountingAlloc, KPADControlGetAllocator());
    EXPECT_EQ(&CountingFree, KPADControlGetFree());
    EXPECT_EQ(nullptr, KPADControlGetWorkMemory());
    KPADInit();
    // The second call finds the block already there, so the count below stays at 1.
    KPADInit();
    EXPECT_EQ(1, g_blocks.allocated);
    EXPECT_EQ(KPAD_WORK_MEMORY_SIZE, g_blocks.size);
    EXPECT_EQ(g_blocks.memory, KPADControlGetWorkMemory());
    // Gives the block back and also drops the allocator, so tests that run afterwards don't use
    // these counting functions.
    KPADControlReset();
    EXPECT_EQ(1, g_blocks.freed);
    EXPECT_EQ(nullptr, KPADControlGetAllocator());
    EXPECT_EQ(nullptr, KPADControlGetWorkMemory());
}
} // namespace
