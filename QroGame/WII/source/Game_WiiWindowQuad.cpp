/*
 * Fills the window with one flat colour. SetWindowProjection makes one unit equal one pixel, and
 * DrawWindowQuad then sends the corners in those units, so it needs the projection loaded first
 * with the same width and height. Neither restores the graphics state it changes, so later drawing
 * must set its own.
 */
#include "Game_WiiWindowQuad.h"

#include "gx/gx.h"

namespace Game
{
void SetWindowProjection(f32 width, f32 height)
{
    const f32 nearZ = 0.0f, farZ = 500.0f;
    f32 projection[4][4] = {};
    projection[0][0] = 2.0f / width;
    projection[0][3] = -1.0f;
    // Row 1 flips y so that it grows downwards: y = 0 gives 1 (top), y = height gives -1 (bottom).
    projection[1][1] = -2.0f / height;
    projection[1][3] = 1.0f;
    // GX clips depth to -1 (near) through 0 (far): z = 0 gives -1, z = -500 gives 0.
    projection[2][2] = -1.0f / (farZ - nearZ);
    projection[2][3] = -farZ / (farZ - nearZ);
    projection[3][3] = 1.0f;
    const f32 identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    GXLoadPosMtxImm(identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetCullMode(GX_CULL_NONE);
}

void DrawWindowQuad(f32 width, f32 height, GXColor colour)
{
    GXSetNumChans(0);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    GXSetTevColor(GX_TEVREG0, colour);
    // The stage computes d plus a blend of a, b and c; with those three zero, the register colour
    // passes unchanged.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);

    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    // The count must match the four positions sent before GXEnd.
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32(0.0f, 0.0f, 0.0f);
    GXPosition3f32(width, 0.0f, 0.0f);
    GXPosition3f32(width, height, 0.0f);
    GXPosition3f32(0.0f, height, 0.0f);
    GXEnd();
}
} // namespace Game
