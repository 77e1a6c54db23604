/*
 * Checks single render-system operations by reading back the graphics calls and state they leave
 * behind, without rendering a whole frame. The usual pattern is to clear the call record, perform
 * one operation and compare the recorded arguments. Tests about tokens switch the processor to
 * manual mode, so that commands wait until GXControlRunGP executes them, and switch it back to
 * automatic at the end. The render system is shared through the harness, so modes and profiling
 * have to be restored for the tests that follow.
 */
#include "GXRootHarness.h"

#include <gtest/gtest.h>

namespace
{
class GXSceneFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        harness = &GXRootHarness::get();
        rs = harness->rs;
        OSControlReset();
        // An active viewport on the window, as after any frame.
        rs->_setViewport(harness->window->getViewport(0));
    }

    GXRootHarness* harness = nullptr;
    Ogre::GXRenderSystem* rs = nullptr;
};

// A token counts as passed when token minus current, taken as a signed 16-bit number, is zero or
// negative, which survives the wrap at 0xFFFF. Current 0x0000 with token 0xFFFE gives -2, passed.
// The limits are half the range apart: 0x7FFE gives 0x8000, or -32768, passed, while 0x7FFF gives
// +32767, still pending.
TEST(GXTokenTest, ProcessorHasPassedATokenWhenTheSignedDifferenceIsNotPositive)
{
    struct
    {
        u16 current, token;
        bool ready;
    } cases[] = {
        {0xFFFE, 0xFFFE, true},  {0xFFFF, 0xFFFE, true},  {0x0000, 0xFFFE, true},  {0x7FFE, 0xFFFE, true},
        {0x7FFF, 0xFFFE, false}, {0xFFFD, 0xFFFE, false}, {0xFFF0, 0x0001, false}, {0x0001, 0x0001, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ready, Ogre::GXRenderSystem::isReadyForChange(c.current, c.token))
            << std::hex << c.current << " " << c.token;
}

TEST_F(GXSceneFrameTest, TokensWrapAndAreReadyOnceTheProcessorPassedThem)
{
    // Uses up tokens to the top of the range, so that the next one has to wrap to 0.
    u16 token = rs->_acquireToken();
    while (token != 0xFFFF)
        token = rs->_acquireToken();
    EXPECT_EQ(0u, rs->_acquireToken());
    const u16 next = rs->_acquireToken();
    // Puts the processor at 0 before next is queued. A stale position half the range away could
    // make next look passed already.
    GXSetDrawSync(0); // whatever earlier tests left, the processor is just behind
    GXFlush();
    // From here the queued token stays unexecuted until GXControlRunGP, which makes the not-ready
    // state observable.
    GXControlSetGPMode(GX_GP_MANUAL);
    GXSetDrawSync(next);
    GXFlush();
    EXPECT_FALSE(rs->isReadyForChange(next));
    GXControlRunGP();
    EXPECT_TRUE(rs->isReadyForChange(next));
    GXControlSetGPMode(GX_GP_AUTO);
}

// The quad's z is the clear depth minus 1, held a tiny step inside both ends: depth 0.5 gives
// -0.5, and 2.0 is limited to 1 and gives -eps.
TEST_F(GXSceneFrameTest, ClearDrawsAQuadAtTheClearDepthInTheClearColour)
{
    // About 2^-24, the spacing of floats just below 1, so -1 + eps is still distinct from -1.
    constexpr float eps = 5.9604652e-08f;
    struct
    {
        float depth;
        float z;
    } cases[] = {{1.0f, -eps}, {0.0f, -1.0f + eps}, {0.5f, -0.5f}, {2.0f, -eps}};
    rs->_setDepthBufferParams(true, true, Ogre::CMPF_LESS_EQUAL); // the state the clear restores
    rs->setColourBlendState(Ogre::ColourBlendState());
    for (const auto& c : cases)
    {
        // Emptied each round, so the checks after the loop see the calls of the last clear alone.
        GXControlClearCalls();
        rs->clearFrameBuffer(Ogre::FBT_COLOUR | Ogre::FBT_DEPTH, Ogre::ColourValue(1.0f, 0.5f, 0.25f, 0.0f),
                             c.depth);
        const auto vertices = GXControlCallsNamed("GXPosition3f32");
        ASSERT_EQ(4u, vertices.size());
        for (const GXCallRecord& v : vertices)
            EXPECT_EQ(c.z, float(v.args[2])) << "depth " << c.depth;
    }
    GXControlRunGP(); // the processor executes what the clear issued
    const GXCallRecord* fan = GXControlLastCall("GXBegin");
    ASSERT_NE(nullptr, fan);
    EXPECT_EQ((std::vector<double>{GX_TRIANGLEFAN, GX_VTXFMT0, 4}), fan->args);
    const GXState& s = GXControlState();
    EXPECT_EQ(255, s.tevRegs[GX_TEVREG0].r);
    EXPECT_EQ(127, s.tevRegs[GX_TEVREG0].g) << "255 x 0.5 truncated";
    // 255 x 0.25 is 63.75, truncated to 63.
    EXPECT_EQ(63, s.tevRegs[GX_TEVREG0].b);
    EXPECT_EQ(GX_CC_C0, s.tev[0].colorIn[3]);
    EXPECT_EQ(GX_CULL_NONE, s.cullMode);
    // Depth and colour writes are back to the render state's after the quad.
    EXPECT_EQ(1, s.zCompare);
    EXPECT_EQ(GX_LEQUAL, s.zFunc);
    EXPECT_EQ(1, s.colorUpdate);
    const auto zModes = GXControlCallsNamed("GXSetZMode");
    // One call sets up the quad and one restores the render state. The first passes the depth test
    // unconditionally and writes depth, so old contents cannot reject the clear.
    ASSERT_EQ(2u, zModes.size());
    EXPECT_EQ((std::vector<double>{1, GX_ALWAYS, 1}), zModes[0].args);
}

// With FBT_DEPTH absent, the quad is drawn with depth compare and depth write both off, so stored
// depths survive.
TEST_F(GXSceneFrameTest, ColourOnlyClearLeavesDepthAlone)
{
    GXControlClearCalls();
    rs->clearFrameBuffer(Ogre::FBT_COLOUR, Ogre::ColourValue::Black, 1.0f);
    EXPECT_EQ((std::vector<double>{0, GX_ALWAYS, 0}), GXControlCallsNamed("GXSetZMode").at(0).args);
    EXPECT_EQ(0u, GXControlCountCalls("GXSetZCompLoc"));
    EXPECT_EQ(1u, GXControlCountCalls("GXSetAlphaCompare"));
}

TEST_F(GXSceneFrameTest, WindowViewportCoversTheFrameBufferAndSetsTheCopy)
{
    Ogre::Viewport* vp = harness->window->getViewport(0);
    vp->_updateDimensions(); // marks it updated, so it is set again
    GXControlClearCalls();
    rs->_setViewport(vp);
    const GXCallRecord* viewport = GXControlLastCall("GXSetViewport");
    ASSERT_NE(nullptr, viewport);
    // A 16:9 picture 480 lines high is about 853 wide, which is cut to the 640 pixels of the frame
    // buffer.
    EXPECT_EQ((std::vector<double>{0, 0, 640, 480, 0, 1}), viewport->args) << "the 16:9 viewport is clipped";
    EXPECT_EQ((std::vector<double>{0, 0, 640, 480}), GXControlLastCall("GXSetScissor")->args);
    EXPECT_EQ(1u, GXControlCountCalls("GXSetCopyFilter"));
    EXPECT_DOUBLE_EQ(1.0, harness->camera->getNearClipDistance());
    EXPECT_DOUBLE_EQ(rs->getNearClip(), 1.0);

    rs->setScissorTest(true, Ogre::Rect(10, 20, 110, 70));
    // Rect holds edges while the scissor call takes an origin and a size: 110 - 10 = 100 wide and
    // 70 - 20 = 50 high. Turning the test off returns to the viewport's rectangle.
    EXPECT_EQ((std::vector<double>{10, 20, 100, 50}), GXControlLastCall("GXSetScissor")->args);
    rs->setScissorTest(false);
    EXPECT_EQ((std::vector<double>{0, 0, 640, 480}), GXControlLastCall("GXSetScissor")->args);
}

// Each run issues a start and an end token, so four runs make 8 sync calls. A fifth begin and end
// pair must issue none until a slot is free.
TEST_F(GXSceneFrameTest, MeasurementKeepsAtMostFourRunsInFlight)
{
    rs->setProfilingEnabled(true);
    GXFlush();
    GXControlSetGPMode(GX_GP_MANUAL); // tokens stay unpassed
    GXControlClearCalls();
    for (int i = 0; i < 4; ++i)
    {
        rs->beginProfilingRun();
        rs->endProfilingRun();
    }
    EXPECT_EQ(8u, GXControlCountCalls("GXSetDrawSync"));
    rs->beginProfilingRun();
    rs->endProfilingRun();
    EXPECT_EQ(8u, GXControlCountCalls("GXSetDrawSync")) << "no fifth run while four are unfinished";

    // Runs finish as the processor passes their tokens; the clock moved one field meanwhile.
    GXControlRunGP(1); // the first start token
    OSControlAdvanceTime(VIControlFieldTicks());
    GXControlRunGP(1); // its end token
    // One field is 1/60 second, or 16666.67 microseconds, truncated. The clock moves between the
    // two tokens, so the run's time is exactly that field.
    EXPECT_EQ(16666u, rs->getLastProfileMicroseconds());
    GXControlRunGP();
    GXControlSetGPMode(GX_GP_AUTO);
    rs->beginProfilingRun();
    rs->endProfilingRun();
    EXPECT_EQ(10u, GXControlCountCalls("GXSetDrawSync")) << "finished runs make room";
    rs->setProfilingEnabled(false);
}
} // namespace
