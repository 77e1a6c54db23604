// Windows made for one test each: the shared root's window is destroyed for the test and
// made again afterwards, since there is only ever one window.
#include "GXRootHarness.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
// Each test starts with no render window at all. A test makes its own through Create, which keeps
// at most one alive, and TearDown removes that one and puts the shared window back for the suites
// that run later.
class GXSceneWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        harness = &GXRootHarness::get();
        rs = harness->rs;
        OSControlReset();
        for (int i = 0; i < 8; ++i) // let queued frames finish before their window goes
            VIControlRetrace();
        // The name has to be read before the window is destroyed; TearDown needs it to make the
        // replacement under the same name.
        mainName = harness->window->getName();
        rs->destroyRenderWindow(mainName);
        harness->window = nullptr;
    }

    void TearDown() override
    {
        // The pointer is null in a test that never called Create. A test that called destroy() on
        // its window still leaves the object registered, so it is removed here by name as well.
        if (window)
            rs->destroyRenderWindow(window->getName());
        // Reset before the shared window is made, because a window picks its mode from the TV
        // format at creation.
        VIControlSetTvFormat(VI_NTSC);
        SCControlReset();
        harness->window = rs->_createRenderWindow(mainName, 640, 480, true);
        // The new window starts without viewports, so the camera is attached again.
        harness->window->addViewport(harness->camera);
    }

    // Replaces the test's window, so a reference returned by an earlier call must not be used
    // after the next one. The 800 × 600 asked for here does not decide the size: the cases below
    // expect 640 × 480 or 640 × 528.
    Ogre::GXRenderWindow& Create(u32 tvFormat, u8 aspect)
    {
        if (window)
            rs->destroyRenderWindow(window->getName());
        VIControlSetTvFormat(tvFormat);
        SCControlSetAspectRatio(aspect);
        window = static_cast<Ogre::GXRenderWindow*>(rs->_createRenderWindow("TV", 800, 600, true));
        return *window;
    }

    GXRootHarness* harness = nullptr;
    Ogre::GXRenderSystem* rs = nullptr;
    Ogre::GXRenderWindow* window = nullptr;
    std::string mainName;
};

struct ModeCase
{
    u32 tvFormat;
    const GXRenderModeObj* mode;
    u32 height;
    const char* report;
};

TEST_F(GXSceneWindowTest, TvFormatChoosesTheRenderModeAndItIsReported)
{
    const ModeCase cases[] = {
        {VI_NTSC, &GXNtsc480IntDf, 480,
         "Rendermode:\n\twidth = 640\n\tVI width = 640\n\tEFB height = 480\n\tXFB height = 480\n"},
        {VI_PAL, &GXPal528IntDf, 528,
         "Rendermode:\n\twidth = 640\n\tVI width = 640\n\tEFB height = 528\n\tXFB height = 528\n"},
        {VI_EURGB60, &GXEurgb60Hz480IntDf, 480,
         "Rendermode:\n\twidth = 640\n\tVI width = 640\n\tEFB height = 480\n\tXFB height = 480\n"},
    };
    for (const ModeCase& c : cases)
    {
        ::testing::internal::CaptureStdout();
        // Capturing surrounds the creation alone, so the text compared is just what making the
        // window printed.
        Ogre::GXRenderWindow& w = Create(c.tvFormat, SC_ASPECT_RATIO_4x3);
        EXPECT_EQ(c.report, ::testing::internal::GetCapturedStdout());
        EXPECT_EQ(c.mode->viTVmode, w.getRenderMode()->viTVmode) << c.tvFormat;
        EXPECT_EQ(c.mode->efbHeight, w.getRenderMode()->efbHeight);
        EXPECT_EQ(640u, w.getWidth());
        EXPECT_EQ(c.height, w.getHeight());
        EXPECT_EQ(640u, w.getFBWidth());
        // Compares pointers: the very mode object the window holds must be the one given to the
        // video interface.
        EXPECT_EQ(w.getRenderMode(), VIControlConfiguredMode());
        // Video hardware takes frame buffer addresses in 32-byte steps.
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(w.getCurrentWriteFrameBuffer()) % 32);
        EXPECT_NE(w.getCurrentWriteFrameBuffer(), w.getCurrentDisplayFrameBuffer());
    }
    // PAL fields are 1/50 s: the clock follows the configured mode.
    EXPECT_EQ(OS_TIMER_CLOCK / 60, VIControlFieldTicks());
    // The loop ended on VI_EURGB60, a 60 Hz mode, which is why 1/60 s was expected just before; a
    // PAL window must change it to 1/50 s.
    Create(VI_PAL, SC_ASPECT_RATIO_4x3);
    EXPECT_EQ(OS_TIMER_CLOCK / 50, VIControlFieldTicks());
}

TEST_F(GXSceneWindowTest, UnsupportedTvFormatStopsTheConsole)
{
    // Throwing from the hook unwinds out of create(), which turns a fatal stop into something the
    // test can catch.
    OSControlSetFatalHook([](const char* msg) { throw std::runtime_error(msg); });
    VIControlSetTvFormat(VI_MPAL);
    // Built directly and not stored in the fixture's pointer, so TearDown does not know of it and
    // the test deletes it itself.
    Ogre::GXRenderWindow* w = new Ogre::GXRenderWindow();
    try
    {
        w->create("TV", 0, 0, true, nullptr);
        ADD_FAILURE() << "no stop";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("chooseRenderMode: invalid TV format\n"));
    }
    delete w;
    OSControlSetFatalHook(nullptr);
}

TEST_F(GXSceneWindowTest, AspectSettingDecidesWideScreenAndTheViewportWidth)
{
    struct
    {
        u8 aspect;
        bool wide;
        // The wide value is (16/9) / (4/3) = 4/3. The viewport below asks for a width of 0.5, yet
        // 1.0 or 1.3333334 must come back, so the requested width is not what counts.
        float width;
    } cases[] = {{SC_ASPECT_RATIO_4x3, false, 1.0f}, {SC_ASPECT_RATIO_16x9, true, 1.3333334f}};
    for (const auto& c : cases)
    {
        Ogre::GXRenderWindow& w = Create(VI_NTSC, c.aspect);
        EXPECT_EQ(c.wide, w.isWideScreen());
        Ogre::Viewport* vp = w.addViewport(harness->camera, 0, 0.0f, 0.0f, 0.5f, 1.0f);
        EXPECT_FLOAT_EQ(c.width, vp->getWidth());
    }
}

TEST_F(GXSceneWindowTest, ScreenStaysBlackUntilTheFirstDisplaySwap)
{
    Ogre::GXRenderWindow& w = Create(VI_NTSC, SC_ASPECT_RATIO_16x9);
    VIControlRetrace();
    EXPECT_TRUE(VIControlIsBlack());
    // The buffer being written before the swap is the one that must be on display after it.
    void* const second = w.getCurrentWriteFrameBuffer();
    w._swapDisplayBuffers();
    EXPECT_EQ(second, w.getCurrentDisplayFrameBuffer());
    // Video settings take effect at a retrace, so the screen is checked after one and not straight
    // after the swap.
    VIControlRetrace();
    EXPECT_FALSE(VIControlIsBlack());
    EXPECT_EQ(second, VIControlShownFrameBuffer());
    const u32 blackCalls = VIControlBlackCalls();
    w._swapDisplayBuffers();
    EXPECT_EQ(blackCalls, VIControlBlackCalls()) << "later swaps leave the black setting alone";

    w.destroy();
    VIControlRetrace();
    EXPECT_TRUE(VIControlIsBlack()) << "destroying the window blacks the screen";
}

TEST_F(GXSceneWindowTest, SettingsLibraryIsPolledUntilReady)
{
    SCControlSetBusyPolls(3);
    EXPECT_TRUE(Create(VI_PAL, SC_ASPECT_RATIO_16x9).isWideScreen());
    EXPECT_EQ(SC_STATUS_READY, SCCheckStatus());
}
} // namespace
