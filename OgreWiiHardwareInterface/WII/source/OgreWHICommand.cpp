/*
 * Turns stored parameter lists into GX calls. A run first copies current variable values over the
 * parameters named by the lookups, then executeImpl checks the count and casts the values to the
 * types GX takes. A command without lookups needs no buffers, which lets it be recorded ahead of
 * time. At bind time the container hands its buffers to one command after another and runs them in
 * list order, and a display list command replays what was recorded.
 */
#include "OgreWHICommand.h"

#include "OgreGXAssert.h"
#include "gx/gx_indirect.h"

#include <utility>

namespace Ogre
{
namespace
{
template <typename T>
T E(int v)
{
    return static_cast<T>(v);
}
// Keeps the low eight bits and does not reduce the value to 0 or 1.
u8 Bool8(int v)
{
    return static_cast<u8>(v);
}
} // namespace

WHICommand::WHICommand(ParamList params, LookupList lookups)
    : mParams(std::move(params)), mDynLookup(std::move(lookups))
{
}

void WHICommand::execute()
{
    // The values are written over the parameters in place, so a command can run again and pick up
    // new ones. The kind of buffer also fixes the type stored, which must match the i() or f()
    // that reads it.
    for (const DynParam& p : mDynLookup)
    {
        if (p.paramIdx >= mParams.size())
            continue; // the program never builds such a lookup
        if (p.isFloat)
        {
            QRO_GX_ASSERT(mpFloatBuffer, "mpFloatBuffer");
            // Without a buffer in release, the parameter keeps what it held: the zero placeholder
            // or the value of the last run.
            if (mpFloatBuffer)
                mParams[p.paramIdx] = Any(mpFloatBuffer[p.idx]);
        }
        else
        {
            QRO_GX_ASSERT(mpIntBuffer, "mpIntBuffer");
            if (mpIntBuffer)
                mParams[p.paramIdx] = Any(mpIntBuffer[p.idx]);
        }
    }
    executeImpl();
}

// Callers test this before their first i() or f(), as those index the list without a check.
bool WHICommand::countIs(size_t n, const char* assertion) const
{
    if (mParams.size() == n)
        return true;
#ifdef QRO_DEBUG
    OSPanic(__FILE__, __LINE__, "Failed assertion %s", assertion);
#else
    (void)assertion;
#endif
    return false;
}

// Parameter 0 is the stage id the program put in front; the other four are the script's inputs, in
// the order GX takes them.
void WHITEVColorParamCommand::executeImpl()
{
    if (countIs(5, "mParams.size() == 5"))
        GXSetTevColorIn(E<GXTevStageID>(i(0)), E<GXTevColorArg>(i(1)), E<GXTevColorArg>(i(2)),
                        E<GXTevColorArg>(i(3)), E<GXTevColorArg>(i(4)));
}

void WHITEVAlphaParamCommand::executeImpl()
{
    if (countIs(5, "mParams.size() == 5"))
        GXSetTevAlphaIn(E<GXTevStageID>(i(0)), E<GXTevAlphaArg>(i(1)), E<GXTevAlphaArg>(i(2)),
                        E<GXTevAlphaArg>(i(3)), E<GXTevAlphaArg>(i(4)));
}

void WHITEVColorOpCommand::executeImpl()
{
    if (countIs(6, "mParams.size() == 6"))
        GXSetTevColorOp(E<GXTevStageID>(i(0)), E<GXTevOp>(i(1)), E<GXTevBias>(i(2)), E<GXTevScale>(i(3)),
                        Bool8(i(4)), E<GXTevRegID>(i(5)));
}

void WHITEVAlphaOpCommand::executeImpl()
{
    if (countIs(6, "mParams.size() == 6"))
        GXSetTevAlphaOp(E<GXTevStageID>(i(0)), E<GXTevOp>(i(1)), E<GXTevBias>(i(2)), E<GXTevScale>(i(3)),
                        Bool8(i(4)), E<GXTevRegID>(i(5)));
}

void WHITEVOrderCommand::executeImpl()
{
    if (countIs(4, "mParams.size() == 4"))
        GXSetTevOrder(E<GXTevStageID>(i(0)), E<GXTexCoordID>(i(1)), E<GXTexMapID>(i(2)), E<GXChannelID>(i(3)));
}

void WHITEVSwapCommand::executeImpl()
{
    if (countIs(3, "mParams.size() == 3"))
        GXSetTevSwapMode(E<GXTevStageID>(i(0)), E<GXTevSwapSel>(i(1)), E<GXTevSwapSel>(i(2)));
}

// After the stage and the indirect stage come format, bias, matrix, the two wraps, two flags and
// the alpha selection.
void WHITEVIndirectOnCommand::executeImpl()
{
    if (countIs(10, "mParams.size() == 10"))
        GXSetTevIndirect(E<GXTevStageID>(i(0)), E<GXIndTexStageID>(i(1)), E<GXIndTexFormat>(i(2)),
                         E<GXIndTexBiasSel>(i(3)), E<GXIndTexMtxID>(i(4)), E<GXIndTexWrap>(i(5)),
                         E<GXIndTexWrap>(i(6)), Bool8(i(7)), Bool8(i(8)), E<GXIndTexAlphaSel>(i(9)));
}

void WHITEVIndirectOffCommand::executeImpl()
{
    if (countIs(1, "mParams.size() == 1"))
        GXSetTevDirect(E<GXTevStageID>(i(0)));
}

void WHITEVKonstColorSelectCommand::executeImpl()
{
    if (countIs(2, "mParams.size() == 2"))
        GXSetTevKColorSel(E<GXTevStageID>(i(0)), E<GXTevKColorSel>(i(1)));
}

void WHITEVKonstAlphaSelectCommand::executeImpl()
{
    if (countIs(2, "mParams.size() == 2"))
        GXSetTevKAlphaSel(E<GXTevStageID>(i(0)), E<GXTevKAlphaSel>(i(1)));
}

void WHICoordGenCommand::executeImpl()
{
    if (countIs(6, "mParams.size() == 6"))
        GXSetTexCoordGen2(E<GXTexCoordID>(i(0)), E<GXTexGenType>(i(1)), E<GXTexGenSrc>(i(2)),
                          static_cast<u32>(i(3)), Bool8(i(4)), static_cast<u32>(i(5)));
}

// Parameters are the matrix id, the matrix type and then the values row by row.
void WHITexMtxCommand::executeImpl()
{
    if (mParams.size() < 10)
    {
        QRO_GX_ASSERT(false, "mParams.size() >= 10");
        return;
    }
    // A 3 x 4 matrix given with fewer than three rows keeps the identity's third row.
    f32 m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    // With 14 or more parameters three rows are read; with 10 to 13 two rows are read and extra
    // values are ignored. For k = 5, parameter 7 goes to m[1][1].
    const size_t values = mParams.size() >= 14 ? 12 : 8;
    for (size_t k = 0; k < values; ++k)
        m[k / 4][k % 4] = f(2 + k);
    GXLoadTexMtxImm(m, static_cast<u32>(i(0)), E<GXTexMtxType>(i(1)));
}

void WHIIndirectCommand::executeImpl()
{
    if (!countIs(5, "mParams.size() == 5"))
        return;
    // Both calls configure the same indirect stage: its coordinate and map first, then the scales
    // for the two directions.
    GXSetIndTexOrder(E<GXIndTexStageID>(i(0)), E<GXTexCoordID>(i(1)), E<GXTexMapID>(i(2)));
    GXSetIndTexCoordScale(E<GXIndTexStageID>(i(0)), E<GXIndTexScale>(i(3)), E<GXIndTexScale>(i(4)));
}

void WHIIndirectMtxCommand::executeImpl()
{
    if (!countIs(8, "mParams.size() == 8"))
        return;
    // Parameter 1 is the integer scale exponent; the six floats of the 2 x 3 matrix follow it row
    // by row.
    const f32 m[2][3] = {{f(2), f(3), f(4)}, {f(5), f(6), f(7)}};
    GXSetIndTexMtx(E<GXIndTexMtxID>(i(0)), m, static_cast<s8>(i(1)));
}

void WHIRegisterCommand::executeImpl()
{
    if (!countIs(5, "mParams.size() == 5"))
        return;
    // Not clamped: the register holds signed values beyond one.
    auto c = [this](size_t n) { return static_cast<s16>(static_cast<int>(255.0f * f(n))); };
    GXSetTevColorS10(E<GXTevRegID>(i(0)), GXColorS10{c(1), c(2), c(3), c(4)});
}

void WHIKonstRegisterCommand::executeImpl()
{
    if (!countIs(5, "mParams.size() == 5"))
        return;
    // Meant for values from 0 to 1, which give 0 to 255. The cast keeps the low byte, so 1.5 gives
    // 382 and then 126.
    auto c = [this](size_t n) { return static_cast<u8>(static_cast<int>(255.0f * f(n))); };
    GXSetTevKColor(E<GXTevKColorID>(i(0)), GXColor{c(1), c(2), c(3), c(4)});
}

void WHIDitherCommand::executeImpl()
{
    if (countIs(1, "mParams.size() == 1"))
        GXSetDither(Bool8(i(0)));
}

void WHIGenModeCommand::executeImpl()
{
    if (!countIs(4, "mParams.size() == 4"))
        return;
    GXSetNumTexGens(static_cast<u8>(i(0)));
    // The processor always runs at least one stage: a program without "tev" blocks keeps one.
    const u8 stages = static_cast<u8>(i(1));
    GXSetNumTevStages(stages ? stages : 1);
    GXSetNumIndStages(static_cast<u8>(i(2)));
}

void WHIDisplayListCommand::execute()
{
    // A program without static commands has no list, and then nothing is called.
    if (mpDisplayList && mDisplayListSize)
        GXFastCallDisplayList(mpDisplayList, static_cast<u32>(mDisplayListSize));
}

void WHIContainerCommand::execute()
{
    for (GXCommand* command : *mpCommandVector)
    {
        // Must come before execute, which reads its lookups through these pointers.
        command->setLookupBuffer(mpFloatBuffer, mpIntBuffer);
        command->execute();
    }
}
} // namespace Ogre
