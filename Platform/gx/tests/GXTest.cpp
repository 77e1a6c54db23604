/*
 * Drives the GX calls and checks, through the control calls, what the processor executed, which
 * state it reached and what the call log kept. The fixture resets the machine and gives it a FIFO
 * before each of its tests. In manual mode commands wait for GXControlRunGP; otherwise GXFlush
 * gets them executed. Callbacks are plain functions without captures, so the tests that use them
 * share static variables with them and clear these at the start. The global allocation functions
 * are replaced for the whole program, but count only while a test switches that on.
 */
#include "gx/gx.h"
#include "gx/gx_control.h"
#include "os/os_control.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// Counts the program's allocations while a test asks, to show that logging allocates nothing.
// The replacement pairs malloc with free itself, which the compiler cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace
{
// Atomic like the counter, because operator new may run on any thread of the program.
std::atomic<bool> g_countAllocations{false};
std::atomic<std::size_t> g_allocations{0};
} // namespace

// The default array form of new ends up here as well, so it is counted; over-aligned allocations
// have their own operators and are not.
void* operator new(std::size_t size)
{
    if (g_countAllocations)
        ++g_allocations;
    // malloc(0) may return null, which would look like a failure, so an empty request asks for one
    // byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Both forms of delete must end in free, because the memory came from malloc.
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{
constexpr u32 kFifoSize = GX_FIFO_MINSIZE;

// GX wants the FIFO's base on a 32-byte boundary.
struct alignas(32) Fifo
{
    u8 bytes[kFifoSize];
};

class GXTest : public ::testing::Test
{
protected:
    // GXInit comes last, so that the resets cannot undo it. Without it there is no FIFO, and the
    // first command would fail in PutRaw.
    void SetUp() override
    {
        OSControlReset();
        GXControlReset();
        fifo = GXInit(memory.bytes, kFifoSize);
    }
    // The address at which the next command will start, which the breakpoint tests use as a place
    // to stop.
    void* WritePtr()
    {
        void* r;
        void* w;
        GXGetFifoPtrs(GXGetCPUFifo(), &r, &w);
        return w;
    }

    Fifo memory;
    GXFifoObj* fifo = nullptr;
};

TEST_F(GXTest, StateTakesEffectOnlyWhenTheProcessorExecutesInOrder)
{
    // Manual mode keeps both commands waiting, so that they can be stepped through one at a time.
    GXControlSetGPMode(GX_GP_MANUAL);
    GXSetZMode(GX_FALSE, GX_GREATER, GX_FALSE);
    GXSetZMode(GX_TRUE, GX_EQUAL, GX_TRUE);
    GXFlush();
    EXPECT_EQ(GX_LEQUAL, GXControlState().zFunc) << "nothing executed yet";
    // The return value is the number of commands executed: one by request here, then the one that
    // is left.
    EXPECT_EQ(1u, GXControlRunGP(1));
    EXPECT_EQ(GX_GREATER, GXControlState().zFunc);
    EXPECT_EQ(1u, GXControlRunGP());
    EXPECT_EQ(GX_EQUAL, GXControlState().zFunc);
    EXPECT_EQ(0u, GXControlPendingBytes());

    const GXCallRecord* last = GXControlLastCall("GXSetZMode");
    ASSERT_NE(nullptr, last);
    // Logged arguments are read back as doubles in call order, so GX_TRUE appears as 1.
    EXPECT_EQ((std::vector<double>{1, GX_EQUAL, 1}), last->args);
    EXPECT_EQ(2u, GXControlCountCalls("GXSetZMode"));
}

TEST_F(GXTest, CallLogIsABoundedRingThatAllocatesNothingPerCall)
{
    GXControlClearCalls();
    g_allocations = 0;
    g_countAllocations = true;
    // Enough to go round the ring three times and stop off its boundary. With a limit of L, the 3L
    // + 5 scissors and the one filter call leave scissor 2L + 6 as the oldest kept.
    const std::size_t calls = 3 * GX_CONTROL_LOG_LIMIT + 5;
    for (std::size_t i = 0; i < calls; ++i)
        GXSetScissor(u32(i), 0, 640, 480);
    // Null tables still give the full argument count: two flags, 12 x 2 sample positions and 7
    // filter weights.
    GXSetCopyFilter(GX_TRUE, nullptr, GX_TRUE, nullptr); // the widest call: 33 arguments
    // Counting stops before the checks, which may allocate themselves.
    g_countAllocations = false;
    EXPECT_EQ(0u, g_allocations.load());

    const GXCallLog& log = GXControlCalls();
    ASSERT_EQ(GX_CONTROL_LOG_LIMIT, log.size());
    EXPECT_EQ(33u, log.back().args.size());
    EXPECT_EQ(double(calls - GX_CONTROL_LOG_LIMIT + 1), log.front().args[0]) << "the oldest were dropped";
    EXPECT_EQ((std::vector<double>{double(calls - 1), 0, 640, 480}), GXControlLastCall("GXSetScissor")->args);
    // One place in the ring belongs to the filter call.
    EXPECT_EQ(GX_CONTROL_LOG_LIMIT - 1, GXControlCountCalls("GXSetScissor"));
    EXPECT_EQ(calls, GXControlCountIssued("GXSetScissor")) << "the tally keeps what the ring dropped";
    std::size_t n = 0;
    // One less than the oldest kept scissor, so the first comparison in the loop holds as well.
    double previous = double(calls - GX_CONTROL_LOG_LIMIT);
    for (const GXCallRecord& call : log)
        if (call.name == "GXSetScissor")
        {
            EXPECT_EQ(previous + 1, call.args[0]) << "oldest first, in order";
            previous = call.args[0];
            ++n;
        }
    EXPECT_EQ(GX_CONTROL_LOG_LIMIT - 1, n);
    GXControlClearCalls();
    EXPECT_TRUE(GXControlCalls().empty());
    // Clearing resets the tally too, not just the ring.
    EXPECT_EQ(0u, GXControlCountIssued("GXSetScissor"));
    EXPECT_EQ(nullptr, GXControlLastCall("GXSetScissor"));
}

TEST_F(GXTest, DrawSyncTokensPassWithTheProcessorAndReachTheCallback)
{
    static std::vector<u16> seen;
    seen.clear();
    GXSetDrawSyncCallback([](u16 token) { seen.push_back(token); });
    GXControlSetGPMode(GX_GP_MANUAL);
    // The second token is lower than the first, so a processor that kept the highest token would
    // fail here.
    GXSetDrawSync(0xFFFF);
    GXSetDrawSync(0);
    GXFlush();
    EXPECT_EQ(0u, GXReadDrawSync());
    EXPECT_TRUE(seen.empty());
    GXControlRunGP(1);
    EXPECT_EQ(0xFFFFu, GXReadDrawSync());
    GXControlRunGP();
    // Zero was also the value before any token passed; the list of seen tokens is what proves that
    // the second one arrived.
    EXPECT_EQ(0u, GXReadDrawSync());
    EXPECT_EQ((std::vector<u16>{0xFFFF, 0}), seen);
}

TEST_F(GXTest, ProcessorHoldsAtABreakpointUntilItIsMovedOrDisabled)
{
    static int hits;
    hits = 0;
    GXSetBreakPtCallback([] { ++hits; });
    GXSetCullMode(GX_CULL_NONE);
    // The breakpoint lies between the two cull modes: the first executes, the second stays in the
    // FIFO.
    GXEnableBreakPt(WritePtr());
    GXSetCullMode(GX_CULL_FRONT);
    GXFlush(); // auto mode runs up to the breakpoint
    EXPECT_EQ(1, hits);
    EXPECT_TRUE(GXControlIsGPHeld());
    EXPECT_EQ(GX_CULL_NONE, GXControlState().cullMode);
    GXControlHardwareTick();
    EXPECT_EQ(1, hits) << "a held breakpoint is reported once";

    // The state is checked only after another tick, so the test does not demand that disabling
    // alone sets the processor going.
    GXDisableBreakPt();
    GXControlHardwareTick();
    EXPECT_FALSE(GXControlIsGPHeld());
    EXPECT_EQ(GX_CULL_FRONT, GXControlState().cullMode);
}

TEST_F(GXTest, BreakpointCallbackMayMoveTheBreakpointOn)
{
    static std::vector<void*> stops;
    static void* next;
    stops.clear();
    GXSetBreakPtCallback(
        []
        {
            void* r;
            void* w;
            GXGetFifoPtrs(GXGetCPUFifo(), &r, &w);
            stops.push_back(r);
            // The first stop moves the breakpoint to the second command and clears next; the
            // second stop then finds null and disables it. That makes two stops in one run.
            if (next)
                GXEnableBreakPt(next);
            else
                GXDisableBreakPt();
            next = nullptr;
        });
    // Both commands must still be waiting when the breakpoint is set, because it is placed on the
    // first one after both were written.
    GXControlSetGPMode(GX_GP_MANUAL);
    void* first = WritePtr();
    GXSetCullMode(GX_CULL_NONE);
    next = WritePtr();
    GXSetCullMode(GX_CULL_ALL);
    GXEnableBreakPt(first);
    GXControlRunGP();
    ASSERT_EQ(2u, stops.size());
    // At a stop the read pointer stands on the command that has not been executed yet.
    EXPECT_EQ(first, stops[0]);
    EXPECT_EQ(GX_CULL_ALL, GXControlState().cullMode);
}

TEST_F(GXTest, DisplayListsRecordRealSizesReplayAndOverflowToZero)
{
    // Display lists need 32-byte alignment, and GXEndDisplayList rounds their size up to a
    // multiple of 32.
    alignas(32) static u8 list[64];
    GXBeginDisplayList(list, sizeof(list));
    GXSetCullMode(GX_CULL_FRONT);
    GXSetNumTevStages(3);
    const u32 size = GXEndDisplayList();
    EXPECT_EQ(32u, size) << "4 bytes of commands padded to 32";
    // GX_CULL_BACK is the mode after GXInit, so the recorded GX_CULL_FRONT has not acted yet.
    EXPECT_EQ(GX_CULL_BACK, GXControlState().cullMode) << "recording does not execute";
    EXPECT_EQ(0u, GXControlPendingBytes()) << "nothing went to the FIFO";

    GXCallDisplayList(list, size);
    GXFlush();
    EXPECT_EQ(GX_CULL_FRONT, GXControlState().cullMode);
    EXPECT_EQ(3, GXControlState().numTevStages);
    EXPECT_EQ(1u, GXControlGPStatus().displayListsCalled);

    f32 m[3][4] = {};
    GXBeginDisplayList(list, sizeof(list));
    GXLoadPosMtxImm(m, GX_PNMTX0); // 1 + 4 + 48 bytes
    // The first load takes 53 of the 64 bytes and leaves 11, so this one sets the overflow flag
    // and the list's size is reported as 0.
    GXLoadPosMtxImm(m, GX_PNMTX1);
    EXPECT_EQ(0u, GXEndDisplayList());
}

TEST_F(GXTest, DrawsCarryTheirVerticesAsTheDescriptorLaysThemOut)
{
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXControlSetGPMode(GX_GP_MANUAL);
    // Each vertex is three floats and four colour bytes, 16 bytes, so 48 bytes must follow the
    // draw command.
    GXBegin(GX_TRIANGLES, GX_VTXFMT1, 3);
    for (int i = 0; i < 3; ++i)
    {
        GXPosition3f32(float(i), 0, 0);
        GXColor4u8(1, 2, 3, 4);
    }
    GXEnd();
    // The processor finds this command only if it took exactly the bytes of the three vertices.
    GXSetCullMode(GX_CULL_NONE);
    GXFlush();
    GXControlRunGP();
    EXPECT_EQ(1u, GXControlGPStatus().drawsExecuted);
    EXPECT_EQ(3u, GXControlGPStatus().verticesExecuted);
    EXPECT_EQ(GX_CULL_NONE, GXControlState().cullMode) << "the command after the draw decodes";
    // The log keeps the vertices in one draw record but reads them back as single calls.
    EXPECT_EQ(3u, GXControlCountCalls("GXPosition3f32"));
}

TEST_F(GXTest, FifoWrapsAroundWhenTheProcessorKeepsUp)
{
    f32 m[3][4] = {};
    // At 53 bytes a load the stream goes round the ring twice. Since 53 does not divide 65536, at
    // least one matrix is split across the ring's end.
    for (int i = 0; i < 3000; ++i) // about 160 KiB through a 64 KiB ring
    {
        m[0][0] = float(i);
        GXLoadPosMtxImm(m, GX_PNMTX2);
    }
    GXFlush();
    EXPECT_EQ(2999.0f, GXControlState().matrices[GX_PNMTX2][0]);
}

// Manual mode leaves the cull mode unexecuted, so after the abort the run has nothing to do and
// the default stays.
TEST_F(GXTest, AbortFrameDropsUnexecutedCommands)
{
    GXControlSetGPMode(GX_GP_MANUAL);
    GXSetCullMode(GX_CULL_ALL);
    GXAbortFrame();
    GXControlRunGP();
    EXPECT_EQ(GX_CULL_BACK, GXControlState().cullMode);
}

// These functions only calculate, so the test does without the fixture and its FIFO.
TEST(GXScaleTest, YScaleAndLines)
{
    EXPECT_FLOAT_EQ(1.0f, GXGetYScaleFactor(528, 528));
    EXPECT_EQ(480, GXGetNumXfbLines(480, 1.0f));
    // Feeds the computed factor back in: rounding must not cost or add a line on the way from 264
    // to 528.
    EXPECT_EQ(528, GXGetNumXfbLines(264, GXGetYScaleFactor(264, 528)));
}
} // namespace

namespace
{
TEST_F(GXTest, LightingFogTextureAndKonstantCallsDecodeIntoTheStateMirror)
{
    // Everything waits in the FIFO and executes in one run, so a command decoded with the wrong
    // length would upset those after it. Most arguments differ from their neighbours, so that a
    // swapped pair shows up.
    GXControlSetGPMode(GX_GP_MANUAL);
    GXLightObj light{};
    GXInitLightColor(&light, GXColor{10, 20, 30, 255});
    GXInitLightPos(&light, 1, 2, 3);
    GXInitLightDir(&light, 0, 0, -1);
    GXInitLightAttn(&light, 0.5f, 1, 0, 1, 0.25f, 0);
    GXLoadLightObjImm(&light, GX_LIGHT3);
    // The light mask has one bit per light, so GX_LIGHT3 is the light that ends up in lights[3].
    GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT3 | GX_LIGHT0, GX_DF_CLAMP,
                  GX_AF_SPOT);
    GXSetChanMatColor(GX_COLOR1A1, GXColor{1, 2, 3, 4});
    GXSetFog(GX_FOG_ORTHO_EXP2, 0, 8, 1, 1000, GXColor{9, 8, 7, 6});
    GXSetPointSize(18, GX_TO_ZERO);
    GXSetZScaleOffset(1.5f, -2.0f);
    GXSetTevKColor(GX_KCOLOR2, GXColor{5, 6, 7, 8});
    GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K2);
    GXSetTevKAlphaSel(GX_TEVSTAGE1, GX_TEV_KASEL_1_8);
    // The channels are given in reverse, so the first entry of the table differs from the usual
    // red.
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_ALPHA, GX_CH_BLUE, GX_CH_GREEN, GX_CH_RED);
    GXSetTevSwapMode(GX_TEVSTAGE2, GX_TEV_SWAP1, GX_TEV_SWAP0);
    GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX3x4, GX_TG_NRM, GX_TEXMTX1, GX_TRUE, GX_PTTEXMTX0);
    // A 4 x 4 texture in GX_TF_RGBA8 is a single tile of two 32-byte halves, exactly these 64
    // bytes.
    alignas(32) static u8 texels[64];
    GXTexObj tex;
    GXInitTexObj(&tex, texels, 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_MIRROR, GX_FALSE);
    GXInitTexObjLOD(&tex, GX_NEAR, GX_LINEAR, 0, 0, 0.25f, GX_FALSE, GX_TRUE, GX_ANISO_2);
    GXLoadTexObj(&tex, GX_TEXMAP5);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    // GX_VA_NULL ends the list for the reader; it is neither sent nor logged, as the last check of
    // this test confirms.
    const GXVtxDescList desc[] = {{GX_VA_POS, GX_INDEX16}, {GX_VA_TEX0, GX_INDEX16}, {GX_VA_NULL, GX_NONE}};
    GXSetVtxDescv(desc);
    const GXVtxAttrFmtList fmt[] = {{GX_VA_POS, GX_POS_XYZ, GX_S16, 0}, {GX_VA_NULL, GX_POS_XYZ, GX_F32, 0}};
    GXSetVtxAttrFmtv(GX_VTXFMT0, fmt);
    GXFlush();
    EXPECT_EQ(GX_FOG_NONE, GXControlState().fog.type) << "nothing executed yet";
    GXControlRunGP();

    const GXState& s = GXControlState();
    EXPECT_EQ(20, s.lights[3].color.g);
    EXPECT_EQ(3.0f, s.lights[3].pos[2]);
    EXPECT_EQ(0.25f, s.lights[3].k1);
    // The mask is read from the alpha channel and the attenuation from the colour channel, so both
    // halves of the pair are covered.
    EXPECT_EQ(u32(GX_LIGHT3 | GX_LIGHT0), s.chans[GX_ALPHA0].lightMask) << "COLOR0A0 sets both halves";
    EXPECT_EQ(GX_AF_SPOT, s.chans[GX_COLOR0].attnFn);
    EXPECT_EQ(3, s.chanMatColor[1].b);
    EXPECT_EQ(GX_FOG_ORTHO_EXP2, s.fog.type);
    EXPECT_EQ(1000.0f, s.fog.farZ);
    EXPECT_EQ(18, s.pointSize);
    EXPECT_EQ(-2.0f, s.zOffset);
    EXPECT_EQ(7, s.kColors[2].b);
    EXPECT_EQ(GX_TEV_KCSEL_K2, s.tev[1].kColorSel);
    EXPECT_EQ(GX_TEV_KASEL_1_8, s.tev[1].kAlphaSel);
    EXPECT_EQ(GX_CH_ALPHA, s.swapTable[1][0]);
    EXPECT_EQ(GX_TEV_SWAP1, s.tev[2].rasSwap);
    EXPECT_EQ(GX_TG_NRM, s.texGens[1].src);
    EXPECT_EQ(u32(GX_PTTEXMTX0), s.texGens[1].postMtx);
    // The pointer itself must come through the stream unchanged.
    EXPECT_EQ(texels, s.texMaps[5].image);
    EXPECT_EQ(GX_MIRROR, s.texMaps[5].wrapT);
    EXPECT_EQ(GX_ANISO_2, s.texMaps[5].maxAniso);
    EXPECT_EQ(0.25f, s.texMaps[5].lodBias);
    EXPECT_EQ(GX_CC_TEXC, s.tev[0].colorIn[3]) << "replace passes the texture";
    EXPECT_EQ(GX_INDEX16, s.vtxDesc[GX_VA_TEX0]);
    EXPECT_EQ(GX_S16, s.vtxAttrFmt[0][GX_VA_POS].type);
    EXPECT_EQ(1u, GXControlCountCalls("GXSetTevOp"));
    // GXSetTevOp sets the colour inputs as part of its work, but only the call the program made is
    // logged.
    EXPECT_EQ(0u, GXControlCountCalls("GXSetTevColorIn")) << "a convenience call logs once";
    EXPECT_EQ((std::vector<double>{GX_VA_POS, GX_INDEX16, GX_VA_TEX0, GX_INDEX16}),
              GXControlLastCall("GXSetVtxDescv")->args);
}
} // namespace

namespace
{
// Two 16-bit indices per vertex: the log keeps the latest 2048 vertices of a draw.
void IndexedPositionsAndTexCoords()
{
    // Starting from a clear matters: an attribute left over from earlier would make each vertex
    // larger than the 4 bytes the callers write.
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
}

TEST_F(GXTest, ADrawLongerThanTheLogStreamsWholeAndTheLogShowsItsLatestVertices)
{
    IndexedPositionsAndTexCoords();
    // Cleared after the descriptor calls, so that the tallies below start with the draw.
    GXControlClearCalls();
    const u16 vertices = 3000;
    // 3000 vertices exceed the 2048 kept, so the window spills once in the middle of the loop.
    GXBegin(GX_POINTS, GX_VTXFMT0, vertices);
    for (u16 i = 0; i < vertices; ++i)
    {
        GXPosition1x16(i);
        // The index differs from the position's, so data shifted by one write or taken from the
        // wrong attribute is noticed.
        GXTexCoord1x16(static_cast<u16>(i ^ 0x5555));
    }
    GXEnd();
    GXSetCullMode(GX_CULL_NONE);
    GXFlush();
    EXPECT_EQ(vertices, GXControlGPStatus().verticesExecuted);
    EXPECT_EQ(GX_CULL_NONE, GXControlState().cullMode) << "the command after the draw decodes";
    EXPECT_EQ(vertices, GXControlCountIssued("GXPosition1x16"));

    // The latest calls: the vertex writes from vertex 953's texture coordinate on, then GXEnd,
    // GXSetCullMode and GXFlush.
    const GXCallLog& log = GXControlCalls();
    // The limit counts single calls, not vertices. Of 4096, three go to the calls after the
    // vertices; the other 4093 are two each for vertices 954 to 2999 and one for vertex 953, so
    // the log opens in the middle of a vertex.
    ASSERT_EQ(GX_CONTROL_LOG_LIMIT, log.size());
    EXPECT_EQ("GXTexCoord1x16", log.front().name);
    EXPECT_EQ(std::vector<double>{953 ^ 0x5555}, log.front().args);
    EXPECT_EQ("GXEnd", log[log.size() - 3].name);
    std::size_t positions = 0;
    for (const GXCallRecord& call : log)
    {
        if (call.name == "GXPosition1x16")
        {
            // The record's storage was reused from its start after the spill, so this also checks
            // that the reader puts the vertices back in order.
            EXPECT_EQ(double(954 + positions), call.args.at(0)) << "every kept vertex, in order";
            ++positions;
        }
    }
    EXPECT_EQ(3000u - 954u, positions);
}

TEST_F(GXTest, TheLogReadsBackTheLatestCallsAfterItsStorageWrapsAround)
{
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXControlClearCalls();
    // About 1.5 MB of records: scissors with a three-vertex draw now and then, so that records
    // of several sizes meet the end of the storage.
    const u32 calls = 90000;
    for (u32 i = 0; i < calls; ++i)
    {
        GXSetScissor(i, 0, 640, 480);
        if (i % 97 == 0)
        {
            GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
            for (int v = 0; v < 3; ++v)
                GXPosition3f32(float(i), float(v), 0);
            GXEnd();
        }
    }
    GXFlush();
    EXPECT_EQ(calls, GXControlCountIssued("GXSetScissor"));
    EXPECT_EQ(std::vector<double>({calls - 1.0, 0, 640, 480}), GXControlLastCall("GXSetScissor")->args);

    const GXCallLog& log = GXControlCalls();
    ASSERT_EQ(GX_CONTROL_LOG_LIMIT, log.size());
    // Negative means none seen yet: where the kept part of the log begins depends on how many
    // draws fall into it, so the first scissor is accepted as it is.
    double scissor = -1, drawnAt = -1;
    for (const GXCallRecord& call : log)
    {
        if (call.name == "GXSetScissor")
        {
            if (scissor >= 0)
            {
                EXPECT_EQ(scissor + 1, call.args.at(0)) << "in order, none missing";
            }
            scissor = call.args.at(0);
        }
        else if (call.name == "GXPosition3f32")
        {
            EXPECT_EQ(scissor, call.args.at(0)) << "a draw follows the scissor of its round";
            drawnAt = scissor;
        }
    }
    EXPECT_EQ(calls - 1.0, scissor);
    // The last multiple of 97 below 90000: 89999 / 97 is 927 in whole numbers, and 927 x 97 =
    // 89919.
    EXPECT_EQ(double((calls - 1) / 97 * 97), drawnAt);

    // Clears a log that has wrapped, which must not let old records show up again.
    GXControlClearCalls();
    GXSetCullMode(GX_CULL_ALL);
    ASSERT_EQ(1u, GXControlCalls().size()) << "a clear leaves only what follows";
    EXPECT_EQ("GXSetCullMode", GXControlCalls().front().name);
}

TEST_F(GXTest, DisplayListsRecordDrawsWithTheirVertices)
{
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX8);
    // Executes the descriptor commands now, so that the check for pending bytes after recording
    // sees only what recording itself adds.
    GXFlush();
    alignas(32) static u8 list[64];
    GXBeginDisplayList(list, sizeof(list));
    GXBegin(GX_POINTS, GX_VTXFMT0, 4);
    for (u8 i = 0; i < 4; ++i)
        GXPosition1x8(i);
    GXEnd();
    EXPECT_EQ(32u, GXEndDisplayList()) << "a 5-byte command and 4 vertices, padded";
    EXPECT_EQ(0u, GXControlPendingBytes());
    GXCallDisplayList(list, 32);
    GXFlush();
    EXPECT_EQ(4u, GXControlGPStatus().verticesExecuted);
    // The vertex calls are logged once, when recorded; replaying the list executes the vertices
    // without logging them again.
    EXPECT_EQ(4u, GXControlCountCalls("GXPosition1x8"));
    EXPECT_EQ(std::vector<double>{3}, GXControlLastCall("GXPosition1x8")->args);
}

// Vertices that do not match what GXBegin announced would derail the processor: the stand-in
// stops at the call that goes wrong.
TEST_F(GXTest, VertexDataThatDoesNotMatchTheDrawStopsTheProgram)
{
    // In this style each child process runs the test again from its beginning, instead of going on
    // from a fork in the middle.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        // what names the case in a failure report; message is a pattern that must occur in what
        // the child prints to its error output.
        const char* what;
        void (*run)();
        const char* message;
    };
    const Case cases[] = {
        {"too few",
         []
         {
             // Twelve bytes are announced and four written, so the comparison in GXEnd fails.
             GXBegin(GX_POINTS, GX_VTXFMT0, 3);
             GXPosition1x16(0);
             GXTexCoord1x16(0);
             GXEnd();
         },
         "GXEnd before the vertices GXBegin announced"},
        {"too many",
         []
         {
             GXBegin(GX_POINTS, GX_VTXFMT0, 1);
             for (int i = 0; i < 2; ++i)
             {
                 // In the second round the window is full and the only announced vertex is used
                 // up, so the spill fails.
                 GXPosition1x16(0);
                 GXTexCoord1x16(0);
             }
         },
         "beyond what GXBegin announced"},
        {"wrong size",
         []
         {
             GXBegin(GX_POINTS, GX_VTXFMT0, 1);
             // Twelve bytes meet a 4-byte window that is still empty, which is neither a fit nor
             // the end of a vertex.
             GXPosition3f32(0, 0, 0);
         },
         "beyond what GXBegin announced"},
        {"outside a draw", [] { GXPosition1x16(0); }, "vertex data outside GXBegin/GXEnd"},
        {"a command inside a draw",
         []
         {
             GXBegin(GX_POINTS, GX_VTXFMT0, 1);
             // While the draw is open there is no writer window, so the command takes the slow
             // path and is refused there.
             GXSetCullMode(GX_CULL_ALL);
         },
         "command issued between GXBegin and GXEnd"},
    };
    IndexedPositionsAndTexCoords();
    // Each case runs in a child process of its own, so the draw it leaves open does not reach the
    // next one.
    for (const Case& c : cases)
        EXPECT_EXIT(c.run(), ::testing::ExitedWithCode(OS_EXIT_FATAL), c.message) << c.what;
}
} // namespace
