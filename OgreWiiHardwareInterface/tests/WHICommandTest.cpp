/*
 * Runs command objects directly, without any script, and checks the GX calls they issue. A test
 * builds a parameter list by hand, calls execute() and compares the newest recorded call of a
 * given name with the expected arguments. Where the resulting register state matters, it calls
 * GXFlush() first and then reads GXControlState(). Commands with lookups are also run through a
 * container that points at float and int buffers, as happens when a program is bound.
 */
#include "OgreWHICommand.h"
#include "WHITestRoot.h"

#include "gx/gx_control.h"
#include "gx/gx_indirect.h"

#include <typeinfo>
#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace Ogre;
using Params = WHICommand::ParamList;
using Lookups = WHICommand::LookupList;

class WHICommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WHITestRoot::get(); // the render system brings the GX library up
        // Without this, last() could find a call left by an earlier test.
        GXControlClearCalls();
    }

    // Gives the arguments of the newest call of that name, or an empty vector if there was none,
    // so a missing call shows as a failed comparison rather than a null access.
    std::vector<double> last(const char* name)
    {
        const GXCallRecord* r = GXControlLastCall(name);
        return r ? r->args.vector() : std::vector<double>{};
    }
};

TEST_F(WHICommands, RegistersScaleBy255TruncatingWithoutClamping)
{
    WHIRegisterCommand reg({Any(int(GX_TEVREG1)), Any(1.0f), Any(0.5f), Any(-0.5f), Any(2.0f)}, {});
    reg.execute();
    // 0.5 * 255 is 127.5 and becomes 127; -0.5 becomes -127, as truncation goes towards zero; 2.0
    // gives 510, beyond a byte but kept.
    EXPECT_EQ(last("GXSetTevColorS10"), (std::vector<double>{GX_TEVREG1, 255, 127, -127, 510}));
    GXFlush();
    EXPECT_EQ(GXControlState().tevRegsS10[GX_TEVREG1][3], 510);

    // 1.5 gives 382, of which the konst byte keeps the low 8 bits.
    WHIKonstRegisterCommand konst({Any(int(GX_KCOLOR2)), Any(1.5f), Any(1.0f), Any(0.5f), Any(0.0f)}, {});
    konst.execute();
    // 382 - 256 = 126.
    EXPECT_EQ(last("GXSetTevKColor"), (std::vector<double>{GX_KCOLOR2, 126, 255, 127, 0}));
}

TEST_F(WHICommands, TextureMatricesLoadThreeRowsFrom14ParametersAndTheIdentityRowOtherwise)
{
    // The matrix id and type come first, then twelve values, which makes 14 parameters. The values
    // all differ, so a swapped row or column would show.
    Params full{Any(int(GX_TEXMTX1)), Any(int(GX_MTX3x4))};
    for (int v = 1; v <= 12; ++v)
        full.push_back(Any(float(v)));
    WHITexMtxCommand three(full, {});
    three.execute();
    EXPECT_EQ(last("GXLoadTexMtxImm"),
              (std::vector<double>{GX_TEXMTX1, GX_MTX3x4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    // The first ten parameters are the id, the type and two rows of four; the command must add 0 0
    // 1 0 as the third row.
    Params two(full.begin(), full.begin() + 10);
    WHITexMtxCommand partial(two, {});
    partial.execute();
    EXPECT_EQ(last("GXLoadTexMtxImm"),
              (std::vector<double>{GX_TEXMTX1, GX_MTX3x4, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 1, 0}));
}

TEST_F(WHICommands, LookupsCopyTheCurrentBufferValuesAtEveryRun)
{
    float floats[8] = {0, 0, 0.25f, 0, 0, 0, 0, 0};
    int ints[2] = {0, 3};
    // Two lookups of float index 2, one of int index 1.
    WHIRegisterCommand reg({Any(int(GX_TEVREG0)), Any(0.0f), Any(1.0f), Any(0.0f), Any(1.0f)},
                           {{1, 1, 2}, {1, 3, 2}});
    // A lookup reads as: float buffer or not, parameter index, buffer index. {0, 1, 1} therefore
    // puts ints[1], which is 3, over parameter 1.
    WHITEVSwapCommand swap({Any(int(GX_TEVSTAGE0)), Any(0), Any(int(GX_TEV_SWAP1))}, {{0, 1, 1}});
    EXPECT_TRUE(reg.isDynamic());
    EXPECT_TRUE(swap.isDynamic());
    // The container gets the list's address and the list holds plain pointers, so the commands and
    // the list are declared first and outlive it.
    std::vector<GXCommand*> list{&reg, &swap};
    WHIContainerCommand container(&list);
    container.setLookupBuffer(floats, ints);
    container.execute();
    // Parameters 1 and 3 take floats[2]: 0.25 * 255 = 63.75, truncated to 63. Parameters 2 and 4
    // keep their own 1.0.
    EXPECT_EQ(last("GXSetTevColorS10"), (std::vector<double>{GX_TEVREG0, 63, 255, 63, 255}));
    EXPECT_EQ(last("GXSetTevSwapMode"), (std::vector<double>{GX_TEVSTAGE0, 3, GX_TEV_SWAP1}));

    // The buffers are changed in place and not handed over again, so the second run passes only if
    // the values are read anew.
    floats[2] = 1.0f;
    ints[1] = 2;
    container.execute();
    EXPECT_EQ(last("GXSetTevColorS10"), (std::vector<double>{GX_TEVREG0, 255, 255, 255, 255}));
    EXPECT_EQ(last("GXSetTevSwapMode"), (std::vector<double>{GX_TEVSTAGE0, 2, GX_TEV_SWAP1}));
}

TEST_F(WHICommands, EachKindIssuesItsCallsAndKnowsWhetherItIsAlwaysDynamic)
{
    const float m[6] = {0.5f, 0, 0, 0, 0.5f, 0};
    // The exponent -3 is the second parameter here but the last argument of the GX call.
    Params mtx{Any(int(GX_ITM_1)), Any(-3)};
    for (float v : m)
        mtx.push_back(Any(v));
    struct Row
    {
        std::unique_ptr<WHICommand> command;
        const char* call;
        std::vector<double> args;
        // The expected isDynamic(). The rows have no lookups, so true means that this kind must
        // run at bind even with constant parameters.
        bool dynamic;
    };
    // A plain array, since a vector would have to copy the unique_ptr members out of its
    // initializer list.
    Row rows[] = {
        {std::make_unique<WHITEVOrderCommand>(Params{Any(1), Any(2), Any(3), Any(int(GX_COLOR0A0))}, Lookups{}),
         "GXSetTevOrder", {1, 2, 3, GX_COLOR0A0}, true},
        {std::make_unique<WHITEVColorOpCommand>(Params{Any(0), Any(1), Any(2), Any(3), Any(1), Any(2)}, Lookups{}),
         "GXSetTevColorOp", {0, 1, 2, 3, 1, 2}, false},
        {std::make_unique<WHITEVIndirectOnCommand>(
             Params{Any(1), Any(2), Any(1), Any(3), Any(int(GX_ITM_S1)), Any(4), Any(6), Any(1), Any(0), Any(2)},
             Lookups{}),
         "GXSetTevIndirect", {1, 2, 1, 3, GX_ITM_S1, 4, 6, 1, 0, 2}, false},
        {std::make_unique<WHITEVIndirectOffCommand>(Params{Any(4)}, Lookups{}), "GXSetTevDirect", {4}, false},
        {std::make_unique<WHITEVKonstColorSelectCommand>(Params{Any(1), Any(0x1F)}, Lookups{}),
         "GXSetTevKColorSel", {1, 0x1F}, true},
        {std::make_unique<WHICoordGenCommand>(Params{Any(1), Any(1), Any(4), Any(60), Any(0), Any(125)}, Lookups{}),
         "GXSetTexCoordGen2", {1, 1, 4, 60, 0, 125}, true},
        {std::make_unique<WHIIndirectMtxCommand>(mtx, Lookups{}), "GXSetIndTexMtx", {GX_ITM_1, 0.5, 0, 0, 0, 0.5, 0, -3},
         false},
        {std::make_unique<WHIDitherCommand>(Params{Any(0)}, Lookups{}), "GXSetDither", {0}, true},
        {std::make_unique<WHIGenModeCommand>(Params{Any(2), Any(3), Any(1), Any(0)}, Lookups{}), "GXSetNumIndStages",
         {1}, true},
    };
    for (Row& row : rows)
    {
        SCOPED_TRACE(row.call);
        row.command->execute();
        // The record isn't cleared between rows; this works because each row names a different
        // call.
        EXPECT_EQ(last(row.call), row.args);
        EXPECT_EQ(row.command->isDynamic(), row.dynamic);
    }
    // The gen mode row issues more than one call: of its parameters 2, 3, 1, 0, the second is the
    // TEV stage count and the third the indirect stage count.
    EXPECT_EQ(last("GXSetNumTevStages"), std::vector<double>{3});
    GXFlush();
    EXPECT_EQ(GXControlState().indMtx[GX_ITM_1 - GX_ITM_0].scaleExp, -3);
    // Stage 1 was set by the indirect-on row; the indirect-off row addressed stage 4 and must
    // leave it alone.
    EXPECT_EQ(GXControlState().tevIndirect[1].matrix, GX_ITM_S1);

    // One command, two calls: both take stage 1, then parameters 1 and 2 go to the order and 3 and
    // 4 to the scales.
    WHIIndirectCommand ind(Params{Any(1), Any(2), Any(3), Any(int(GX_ITS_4)), Any(int(GX_ITS_256))}, Lookups{});
    ind.execute();
    EXPECT_EQ(last("GXSetIndTexOrder"), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(last("GXSetIndTexCoordScale"), (std::vector<double>{1, GX_ITS_4, GX_ITS_256}));
    GXFlush();
    EXPECT_EQ(GXControlState().indStages[1].scaleT, GX_ITS_256);
}

// The installed engine's typed read throws the standard bad cast.
TEST_F(WHICommands, AValueOfTheWrongKindIsABadCast)
{
    // The parameter holds a float where the dither row above passes an int, and the read doesn't
    // convert between them.
    WHIDitherCommand dither({Any(0.5f)}, {});
    EXPECT_THROW(dither.execute(), std::bad_cast);
}
} // namespace
