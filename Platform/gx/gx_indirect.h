// Indirect texturing, signed TEV registers and the fast display-list call.
#pragma once

#include "gx/gx.h"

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
