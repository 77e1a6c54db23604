// Indirect texturing, signed TEV registers and the fast display-list call: the CPU side (log
// and encoding) and the processor side (state mirror) of these commands.
#include "gx/gx_indirect.h"
#include "gx/gx_internal.h"

using namespace gxi;

// Turns each indirect-texturing call into a logged command, one opcode byte and its arguments, and
// later decodes that command into the state mirror. The setters change nothing in GXState
// themselves: Emit puts the bytes in the stream, and ExecuteIndirect applies them once the
// processor reaches them. The two sides share only the byte layout, so an argument added or moved
// in an Emit call needs the same change in the offsets its case reads.
void GXSetIndTexOrder(GXIndTexStageID stage, GXTexCoordID coord, GXTexMapID map)
{
    Emit<OP_IND_TEX_ORDER>(static_cast<u8>(stage), static_cast<u8>(coord), static_cast<u8>(map));
}

void GXSetIndTexCoordScale(GXIndTexStageID stage, GXIndTexScale scaleS, GXIndTexScale scaleT)
{
    Emit<OP_IND_TEX_SCALE>(static_cast<u8>(stage), static_cast<u8>(scaleS), static_cast<u8>(scaleT));
}

// Signed values travel as their two's complement bits; the log shows them signed.
void GXSetIndTexMtx(GXIndTexMtxID id, const f32 offset[2][3], s8 scaleExp)
{
    Emit<OP_IND_TEX_MTX>(static_cast<u8>(id), offset[0][0], offset[0][1], offset[0][2], offset[1][0],
                         offset[1][1], offset[1][2], scaleExp);
}

void GXSetTevIndirect(GXTevStageID stage, GXIndTexStageID indStage, GXIndTexFormat format,
                      GXIndTexBiasSel bias, GXIndTexMtxID matrix, GXIndTexWrap wrapS, GXIndTexWrap wrapT,
                      GXBool addPrev, GXBool utcLod, GXIndTexAlphaSel alpha)
{
    Emit<OP_TEV_INDIRECT>(static_cast<u8>(stage), static_cast<u8>(indStage), static_cast<u8>(format),
                          static_cast<u8>(bias), static_cast<u8>(matrix), static_cast<u8>(wrapS),
                          static_cast<u8>(wrapT), addPrev, utcLod, static_cast<u8>(alpha));
}

void GXSetTevColorS10(GXTevRegID reg, GXColorS10 c)
{
    Emit<OP_TEV_COLOR_S10>(static_cast<u8>(reg), c.r, c.g, c.b, c.a);
}

void GXFastCallDisplayList(const void* list, u32 size)
{
    // Only the address and the size enter the stream, so the list's bytes must stay intact until
    // the processor runs the command.
    Emit<OP_FAST_CALL_DL>(list, size);
}

namespace gxi
{
void ExecuteIndirect(u8 op, const u8* a, GXState& s)
{
    switch (op)
    {
    case OP_IND_TEX_ORDER:
        if (a[0] < 4)
        {
            s.indStages[a[0]].texCoord = a[1];
            s.indStages[a[0]].texMap = a[2];
        }
        break;
    case OP_IND_TEX_SCALE:
        if (a[0] < 4)
        {
            s.indStages[a[0]].scaleS = a[1];
            s.indStages[a[0]].scaleT = a[2];
        }
        break;
    case OP_IND_TEX_MTX:
        if (a[0] >= GX_ITM_0 && a[0] <= GX_ITM_2)
        {
            // The six floats follow the id byte row by row, so i = 4 fills m[1][1] from a + 17;
            // the exponent comes after them, at 1 + 6 * 4 = 25.
            GXIndMtxState& m = s.indMtx[a[0] - GX_ITM_0];
            for (int i = 0; i < 6; ++i)
                m.m[i / 3][i % 3] = LoadF32(a + 1 + 4 * i);
            m.scaleExp = static_cast<s8>(a[25]);
        }
        break;
    case OP_TEV_INDIRECT:
        if (a[0] < GX_MAX_TEVSTAGE)
        {
            s.tev[a[0]].indirect = 1;
            // Filled by position: a[1] to a[9] must keep the order of both the Emit arguments and
            // the struct's fields.
            s.tevIndirect[a[0]] = GXTevIndirectState{a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]};
        }
        break;
    case OP_TEV_COLOR_S10:
        if (a[0] < GX_MAX_TEVREG)
        {
            for (int i = 0; i < 4; ++i)
                s.tevRegsS10[a[0]][i] = static_cast<s16>(LoadU16(a + 1 + 2 * i));
            // The 8-bit view of the same register, clamped as the processor reads it.
            auto clamp8 = [](s16 v) { return static_cast<u8>(v < 0 ? 0 : v > 255 ? 255 : v); };
            // With r = -20 and g = 300 the signed copy keeps both values, while this one gets 0
            // and 255.
            s.tevRegs[a[0]] = GXColor{clamp8(s.tevRegsS10[a[0]][0]), clamp8(s.tevRegsS10[a[0]][1]),
                                      clamp8(s.tevRegsS10[a[0]][2]), clamp8(s.tevRegsS10[a[0]][3])};
        }
        break;
    default:
        break;
    }
}
} // namespace gxi
