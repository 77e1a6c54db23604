// Indirect texturing, signed TEV registers, the enumerators of the texture environment that
// the shader-script programs use beyond the basic set, and the fast display-list call.
#pragma once

#include "gx/gx.h"

// Further texture-coordinate generation types and sources.
constexpr GXTexGenType GX_TG_BUMP0 = static_cast<GXTexGenType>(2);
constexpr GXTexGenType GX_TG_BUMP1 = static_cast<GXTexGenType>(3);
constexpr GXTexGenType GX_TG_BUMP2 = static_cast<GXTexGenType>(4);
constexpr GXTexGenType GX_TG_BUMP3 = static_cast<GXTexGenType>(5);
constexpr GXTexGenType GX_TG_BUMP4 = static_cast<GXTexGenType>(6);
constexpr GXTexGenType GX_TG_BUMP5 = static_cast<GXTexGenType>(7);
constexpr GXTexGenType GX_TG_BUMP6 = static_cast<GXTexGenType>(8);
constexpr GXTexGenType GX_TG_BUMP7 = static_cast<GXTexGenType>(9);
constexpr GXTexGenType GX_TG_SRTG = static_cast<GXTexGenType>(10);
constexpr GXTexGenSrc GX_TG_TEXCOORD0 = static_cast<GXTexGenSrc>(12); // TEXCOORD1..6 follow
constexpr GXTexGenSrc GX_TG_COLOR0 = static_cast<GXTexGenSrc>(19);
constexpr GXTexGenSrc GX_TG_COLOR1 = static_cast<GXTexGenSrc>(20);

// Rasterised channels of the bump alpha.
constexpr GXChannelID GX_ALPHA_BUMP = static_cast<GXChannelID>(7);
constexpr GXChannelID GX_ALPHA_BUMPN = static_cast<GXChannelID>(8);

// Compare operations of a TEV stage.
constexpr GXTevOp GX_TEV_COMP_R8_GT = static_cast<GXTevOp>(8);
constexpr GXTevOp GX_TEV_COMP_R8_EQ = static_cast<GXTevOp>(9);
constexpr GXTevOp GX_TEV_COMP_GR16_GT = static_cast<GXTevOp>(10);
constexpr GXTevOp GX_TEV_COMP_GR16_EQ = static_cast<GXTevOp>(11);
constexpr GXTevOp GX_TEV_COMP_BGR24_GT = static_cast<GXTevOp>(12);
constexpr GXTevOp GX_TEV_COMP_BGR24_EQ = static_cast<GXTevOp>(13);
constexpr GXTevOp GX_TEV_COMP_RGB8_GT = static_cast<GXTevOp>(14);
constexpr GXTevOp GX_TEV_COMP_RGB8_EQ = static_cast<GXTevOp>(15);
constexpr GXTevOp GX_TEV_COMP_A8_GT = GX_TEV_COMP_RGB8_GT; // on the alpha operation
constexpr GXTevOp GX_TEV_COMP_A8_EQ = GX_TEV_COMP_RGB8_EQ;

// One component of a konst colour: K0_R 0x10, K1_R 0x11 ... K3_A 0x1F (the colour index
// runs fastest, then R, G, B, A).
constexpr GXTevKColorSel GX_TEV_KCSEL_K0_R = static_cast<GXTevKColorSel>(0x10);
constexpr GXTevKColorSel GX_TEV_KCSEL_K3_A = static_cast<GXTevKColorSel>(0x1F);
constexpr GXTevKAlphaSel GX_TEV_KASEL_K0_R = static_cast<GXTevKAlphaSel>(0x10);

// Indirect texture stages.
enum GXIndTexFormat
{
    GX_ITF_8,
    GX_ITF_5,
    GX_ITF_4,
    GX_ITF_3
};
enum GXIndTexBiasSel
{
    GX_ITB_NONE,
    GX_ITB_S,
    GX_ITB_T,
    GX_ITB_ST,
    GX_ITB_U,
    GX_ITB_SU,
    GX_ITB_TU,
    GX_ITB_STU
};
enum GXIndTexWrap
{
    GX_ITW_OFF,
    GX_ITW_256,
    GX_ITW_128,
    GX_ITW_64,
    GX_ITW_32,
    GX_ITW_16,
    GX_ITW_0
};
enum GXIndTexAlphaSel
{
    GX_ITBA_OFF,
    GX_ITBA_S,
    GX_ITBA_T,
    GX_ITBA_U
};
enum GXIndTexScale
{
    GX_ITS_1,
    GX_ITS_2,
    GX_ITS_4,
    GX_ITS_8,
    GX_ITS_16,
    GX_ITS_32,
    GX_ITS_64,
    GX_ITS_128,
    GX_ITS_256
};
// Dynamic matrices of the indirect offset (S and T from the texture coordinate).
constexpr GXIndTexMtxID GX_ITM_S0 = static_cast<GXIndTexMtxID>(5);
constexpr GXIndTexMtxID GX_ITM_S1 = static_cast<GXIndTexMtxID>(6);
constexpr GXIndTexMtxID GX_ITM_S2 = static_cast<GXIndTexMtxID>(7);
constexpr GXIndTexMtxID GX_ITM_T0 = static_cast<GXIndTexMtxID>(9);
constexpr GXIndTexMtxID GX_ITM_T1 = static_cast<GXIndTexMtxID>(10);
constexpr GXIndTexMtxID GX_ITM_T2 = static_cast<GXIndTexMtxID>(11);

void GXSetIndTexOrder(GXIndTexStageID stage, GXTexCoordID coord, GXTexMapID map);
void GXSetIndTexCoordScale(GXIndTexStageID stage, GXIndTexScale scaleS, GXIndTexScale scaleT);
// A 2 x 3 matrix scaled by 2 to the power of `scaleExp` (-17 to 46).
void GXSetIndTexMtx(GXIndTexMtxID id, const f32 offset[2][3], s8 scaleExp);
void GXSetTevIndirect(GXTevStageID stage, GXIndTexStageID indStage, GXIndTexFormat format, GXIndTexBiasSel bias,
                      GXIndTexMtxID matrix, GXIndTexWrap wrapS, GXIndTexWrap wrapT, GXBool addPrev,
                      GXBool utcLod, GXIndTexAlphaSel alpha);

// A TEV colour register with signed 10-bit components.
struct GXColorS10
{
    s16 r, g, b, a;
};
void GXSetTevColorS10(GXTevRegID reg, GXColorS10 colour);

// Calls a display list without first flushing the library's pending state: the list may hold
// only commands that do not depend on it.
void GXFastCallDisplayList(const void* list, u32 size);
