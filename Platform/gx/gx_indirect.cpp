// Indirect texturing, signed TEV registers and the fast display-list call: the CPU side (log
// and encoding) and the processor side (state mirror) of these commands.
#include "gx/gx_indirect.h"
#include "gx/gx_internal.h"

using namespace gxi;

namespace
{
// Signed values travel as their two's complement bits; the log keeps the signed values.
double Bits16(s16 v)
{
    return double(static_cast<u16>(v));
}
s16 Signed16(double v)
{
    return static_cast<s16>(static_cast<u16>(v));
}
} // namespace

void GXSetIndTexOrder(GXIndTexStageID stage, GXTexCoordID coord, GXTexMapID map)
{
    Emit(OP_IND_TEX_ORDER, {double(stage), double(coord), double(map)});
}

void GXSetIndTexCoordScale(GXIndTexStageID stage, GXIndTexScale scaleS, GXIndTexScale scaleT)
{
    Emit(OP_IND_TEX_SCALE, {double(stage), double(scaleS), double(scaleT)});
}

void GXSetIndTexMtx(GXIndTexMtxID id, const f32 offset[2][3], s8 scaleExp)
{
    const double m[6] = {offset[0][0], offset[0][1], offset[0][2], offset[1][0], offset[1][1], offset[1][2]};
    Log("GXSetIndTexMtx", {double(id), m[0], m[1], m[2], m[3], m[4], m[5], double(scaleExp)});
    Encode(OP_IND_TEX_MTX, {double(id), m[0], m[1], m[2], m[3], m[4], m[5], double(static_cast<u8>(scaleExp))});
}

void GXSetTevIndirect(GXTevStageID stage, GXIndTexStageID indStage, GXIndTexFormat format, GXIndTexBiasSel bias,
                      GXIndTexMtxID matrix, GXIndTexWrap wrapS, GXIndTexWrap wrapT, GXBool addPrev,
                      GXBool utcLod, GXIndTexAlphaSel alpha)
{
    Emit(OP_TEV_INDIRECT, {double(stage), double(indStage), double(format), double(bias), double(matrix),
                           double(wrapS), double(wrapT), double(addPrev), double(utcLod), double(alpha)});
}

void GXSetTevColorS10(GXTevRegID reg, GXColorS10 c)
{
    Log("GXSetTevColorS10", {double(reg), double(c.r), double(c.g), double(c.b), double(c.a)});
    Encode(OP_TEV_COLOR_S10, {double(reg), Bits16(c.r), Bits16(c.g), Bits16(c.b), Bits16(c.a)});
}

void GXFastCallDisplayList(const void* list, u32 size)
{
    Emit(OP_FAST_CALL_DL, {Ptr(list), double(size)});
}

namespace gxi
{
void ExecuteIndirect(u8 op, const double* a, GXState& s)
{
    auto b = [&](int i) { return static_cast<u8>(a[i]); };
    switch (op)
    {
    case OP_IND_TEX_ORDER:
        if (b(0) < 4)
        {
            s.indStages[b(0)].texCoord = b(1);
            s.indStages[b(0)].texMap = b(2);
        }
        break;
    case OP_IND_TEX_SCALE:
        if (b(0) < 4)
        {
            s.indStages[b(0)].scaleS = b(1);
            s.indStages[b(0)].scaleT = b(2);
        }
        break;
    case OP_IND_TEX_MTX:
        if (b(0) >= GX_ITM_0 && b(0) <= GX_ITM_2)
        {
            GXIndMtxState& m = s.indMtx[b(0) - GX_ITM_0];
            for (int i = 0; i < 6; ++i)
                m.m[i / 3][i % 3] = static_cast<f32>(a[1 + i]);
            m.scaleExp = static_cast<s8>(b(7));
        }
        break;
    case OP_TEV_INDIRECT:
        if (b(0) < GX_MAX_TEVSTAGE)
        {
            s.tev[b(0)].indirect = 1;
            s.tevIndirect[b(0)] = GXTevIndirectState{b(1), b(2), b(3), b(4), b(5), b(6), b(7), b(8), b(9)};
        }
        break;
    case OP_TEV_COLOR_S10:
        if (b(0) < GX_MAX_TEVREG)
        {
            for (int i = 0; i < 4; ++i)
                s.tevRegsS10[b(0)][i] = Signed16(a[1 + i]);
            // The 8-bit view of the same register, clamped as the processor reads it.
            auto clamp8 = [](s16 v) { return static_cast<u8>(v < 0 ? 0 : v > 255 ? 255 : v); };
            s.tevRegs[b(0)] = GXColor{clamp8(s.tevRegsS10[b(0)][0]), clamp8(s.tevRegsS10[b(0)][1]),
                                      clamp8(s.tevRegsS10[b(0)][2]), clamp8(s.tevRegsS10[b(0)][3])};
        }
        break;
    default:
        break;
    }
}
} // namespace gxi
