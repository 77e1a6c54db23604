/*
 * Exercises the render system as the engine sees it, from its start-up state to whole rendered
 * frames. The early tests read the options, capabilities and vertex formats that initialisation
 * left behind. The frame tests then run the harness scene through the root and compare counters
 * taken before and after, or the calls recorded for one frame. Root, window and scene are shared,
 * so listeners and viewports added by a test are removed before it ends.
 */
#include "GXRootHarness.h"

#include <gtest/gtest.h>

#include <OgreRenderSystemCapabilities.h>

namespace
{
class GXRootTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        harness = &GXRootHarness::get();
        rs = harness->rs;
        window = static_cast<Ogre::GXRenderWindow*>(harness->window);
    }

    GXRootHarness* harness = nullptr;
    Ogre::GXRenderSystem* rs = nullptr;
    Ogre::GXRenderWindow* window = nullptr;
};

// The root, the render system and the window singleton must refer to the same objects the harness
// holds.
TEST_F(GXRootTest, RootInitialisesHeadlessOnTheConsoleRenderSystem)
{
    EXPECT_EQ("Wii GX RenderSystem", rs->getName());
    EXPECT_EQ(rs, harness->root->getRenderSystem());
    EXPECT_EQ(Ogre::GXRenderWindow::getSingletonPtr(), harness->window);
    EXPECT_FALSE(rs->getUseDisplayLists());
    EXPECT_EQ(1u, rs->getConfigOptions().count("Full Screen"));
    EXPECT_EQ(1u, rs->getConfigOptions().count("Video Mode"));
    // setConfigOption accepts this name, but a configuration dialog that walks the map would not
    // offer it.
    EXPECT_EQ(0u, rs->getConfigOptions().count("GXRS Render Queue Length")) << "known but not listed";
}

TEST_F(GXRootTest, CapabilitiesAreFixedFunctionWithoutVertexProgramsOrFreeTextureSizes)
{
    const Ogre::RenderSystemCapabilities* caps = rs->getCapabilities();
    ASSERT_NE(nullptr, caps);
    EXPECT_TRUE(caps->hasCapability(Ogre::RSC_FIXED_FUNCTION));
    EXPECT_TRUE(caps->hasCapability(Ogre::RSC_FRAGMENT_PROGRAM));
    EXPECT_TRUE(caps->hasCapability(Ogre::RSC_SCISSOR_TEST));
    EXPECT_FALSE(caps->hasCapability(Ogre::RSC_VERTEX_PROGRAM));
    EXPECT_FALSE(caps->hasCapability(Ogre::RSC_NON_POWER_OF_2_TEXTURES));
    EXPECT_TRUE(caps->isShaderProfileSupported("whi"));
    EXPECT_EQ(8, caps->getNumTextureUnits());
    EXPECT_EQ(0, caps->getStencilBufferBitDepth());
    EXPECT_FLOAT_EQ(42.5f, caps->getMaxPointSize());
    EXPECT_EQ("Wii GX RenderSystem", caps->getRenderSystemName());
}

// Formats 1 to 6 come in pairs of float and 16-bit versions: position, then position with normal,
// then both with a texture coordinate. Format 7 is a float position with a texture coordinate and
// no normal.
TEST_F(GXRootTest, InitialisationPresetsTheSevenFixedVertexFormatsAndColoursAreARGB)
{
    struct Expected
    {
        int format;
        u8 type;
        bool normal, texture;
    };
    const Expected table[] = {{1, GX_F32, false, false}, {2, GX_S16, false, false}, {3, GX_F32, true, false},
                              {4, GX_S16, true, false},  {5, GX_F32, true, true},   {6, GX_S16, true, true},
                              {7, GX_F32, false, true}};
    const GXState& s = GXControlState();
    for (const Expected& e : table)
    {
        const GXVtxAttrFmtState& pos = s.vtxAttrFmt[e.format][GX_VA_POS];
        EXPECT_EQ(GX_POS_XYZ, pos.count) << "format " << e.format;
        EXPECT_EQ(e.type, pos.type) << "format " << e.format;
        // An attribute the format lacks must still read 0, so a stray preset fails the test as
        // well as a missing one.
        EXPECT_EQ(e.normal ? e.type : 0, s.vtxAttrFmt[e.format][GX_VA_NRM].type) << "format " << e.format;
        EXPECT_EQ(e.texture ? e.type : 0, s.vtxAttrFmt[e.format][GX_VA_TEX0].type) << "format " << e.format;
        EXPECT_EQ(e.texture ? GX_TEX_ST : 0, s.vtxAttrFmt[e.format][GX_VA_TEX0].count)
            << "format " << e.format;
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    EXPECT_EQ(Ogre::VET_COLOUR_ARGB, rs->getColourVertexElementType());
#pragma GCC diagnostic pop
}

// The name is taken from the live window, so the call has to fail before it makes a second window.
TEST_F(GXRootTest, ASecondWindowOfTheSameNameIsRefused)
{
    try
    {
        rs->_createRenderWindow(harness->window->getName(), 0, 0, true);
        FAIL() << "no exception";
    }
    catch (const Ogre::InvalidParametersException& e)
    {
        EXPECT_EQ("Window with name '" + harness->window->getName() + "' already exists", e.getDescription());
    }
}

// Renders the full scene long enough for the frame queue to fill and for retraces to release held
// frames.
TEST_F(GXRootTest, SceneWithEntityParticlesOverlayAndRenderTextureRendersHundredFrames)
{
    // Starts the clock at zero, which the final comparison of time with retraces depends on.
    OSControlReset();
    // Copied by value, because the counters go on changing while the frames are rendered.
    const GXGPStatus before = GXControlGPStatus();
    const u32 retraces = VIGetRetraceCount();
    for (int frame = 0; frame < 100; ++frame)
        ASSERT_TRUE(harness->root->renderOneFrame(1.0f / 60.0f));
    const GXGPStatus& after = GXControlGPStatus();
    EXPECT_GT(harness->particles->getNumParticles(), 0u);
    EXPECT_GE(after.displayCopies - before.displayCopies, 99u) << "the last frame may still be held";
    EXPECT_EQ(100u, after.texCopies - before.texCopies) << "one copy per render-texture frame";
    EXPECT_GT(VIGetRetraceCount(), retraces) << "the full queue let retraces happen";
    // Holds only if the clock moved by whole fields, one per retrace, so nothing else in the frame
    // may advance it.
    EXPECT_EQ(OSGetTime(), OSTime(VIGetRetraceCount() - retraces) * VIControlFieldTicks());
    EXPECT_FALSE(VIControlIsBlack());
}

// Counts what the engine hands to the render system: one renderable per pass.
struct DrawCounter : Ogre::RenderObjectListener
{
    int objects = 0;
    void notifyRenderSingleObject(Ogre::Renderable*, const Ogre::Pass*, const Ogre::AutoParamDataSource*,
                                  const Ogre::LightList*, bool) override
    {
        ++objects;
    }
};

// Compares two independent counts: what the engine handed over, and the draws that were issued
// once the clear quads are taken out.
TEST_F(GXRootTest, EveryFrameDrawsEachVisibleRenderableAndPassOnce)
{
    DrawCounter counter;
    harness->scene->addRenderObjectListener(&counter);
    for (int frame = 0; frame < 10; ++frame)
    {
        // Both counts restart together, so each frame is judged by itself.
        counter.objects = 0;
        GXControlClearCalls();
        ASSERT_TRUE(harness->root->renderOneFrame(1.0f / 60.0f));
        // Clears draw their quad with direct positions, four each; every other draw is indexed.
        const size_t clears = GXControlCountIssued("GXPosition3f32") / 4;
        // A clear has one GXBegin of its own. Two clears, for example, give 8 direct positions, so
        // 2 is taken from the total.
        const size_t draws = GXControlCountIssued("GXBegin") - clears;
        // Two renderables in two targets make 4; particles can add more, hence a lower bound.
        EXPECT_GE(counter.objects, 4)
            << "at least the cube and the panel in the window and the render texture";
        EXPECT_EQ(size_t(counter.objects), draws) << "frame " << frame;
        EXPECT_GT(GXControlCountIssued("GXLoadLightObjImm"), 0u) << "the cube is lit";
    }
    // The scene would otherwise keep a pointer to a local object.
    harness->scene->removeRenderObjectListener(&counter);
}

TEST_F(GXRootTest, WindowReportsTheWideConsoleAndItsRenderMode)
{
    EXPECT_TRUE(window->isWideScreen());
    EXPECT_EQ(640, window->getRenderMode()->fbWidth);
    EXPECT_EQ(480u, window->getHeight());
    // Starts as false, so the check passes only if the window writes the attribute.
    bool isWindow = false;
    window->getCustomAttribute("isWindow", &isWindow);
    EXPECT_TRUE(isWindow);
    // Z-order 7 keeps clear of the harness viewport at 0.
    Ogre::Viewport* vp = window->addViewport(harness->camera, 7, 0, 0, 0.5f, 1.0f);
    // The requested width of 0.5 is replaced by the 16:9 width for 480 lines: about 853 of 640
    // pixels, or 1.333.
    EXPECT_FLOAT_EQ(16.0f / 9.0f * 480.0f / 640.0f, vp->getWidth());
    // Left in place, it would be rendered in later frames and change their counts.
    window->removeViewport(7);
}
} // namespace
