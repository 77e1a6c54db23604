// The GX calls of the program: each is logged and encoded as one command.
#include "gx/gx_internal.h"

#include <cmath>
#include <cstring>

using namespace gxi;

// ---- command stream ----------------------------------------------------------------------

GXFifoObj* GXInit(void* base, u32 size)
{
    GXMachine& m = M();
    if (!base || (reinterpret_cast<uintptr_t>(base) & 31) || size < GX_FIFO_MINSIZE || (size & 31))
        Fail("GXInit needs a 32-byte aligned FIFO of at least 64 KiB");
    Log("GXInit", {Ptr(base), double(size)});
    m.fifo = GXFifoObj{static_cast<u8*>(base), size};
    m.written = m.read = 0;
    m.bpEnabled = m.bpReported = false;
    m.bpPtr = nullptr;
    m.dlRecording = false;
    SetDefaultState(m.state);
    m.status = GXGPStatus{};
    return &m.fifo;
}

GXFifoObj* GXGetCPUFifo()
{
    return M().fifo.base ? &M().fifo : nullptr;
}

void GXGetFifoPtrs(GXFifoObj* fifo, void** readPtr, void** writePtr)
{
    GXMachine& m = M();
    if (!fifo || !fifo->base)
        Fail("GXGetFifoPtrs without a FIFO");
    if (readPtr)
        *readPtr = fifo->base + m.read % fifo->size;
    if (writePtr)
        *writePtr = fifo->base + m.written % fifo->size;
}

void GXFlush()
{
    Log("GXFlush", {});
    AutoRun();
}

void GXAbortFrame()
{
    GXMachine& m = M();
    Log("GXAbortFrame", {});
    m.read = m.written;
    m.bpEnabled = m.bpReported = false;
}

void GXSetMisc(GXMiscToken token, u32 value)
{
    Emit(OP_SET_MISC, {double(token), double(value)});
}
void GXSetVerifyLevel(GXWarningLevel level)
{
    Log("GXSetVerifyLevel", {double(level)});
}

// ---- breakpoints and draw sync -------------------------------------------------------------

void GXEnableBreakPt(void* breakPtr)
{
    GXMachine& m = M();
    Log("GXEnableBreakPt", {Ptr(breakPtr)});
    m.bpEnabled = true;
    m.bpPtr = static_cast<u8*>(breakPtr);
    m.bpReported = false;
}

void GXDisableBreakPt()
{
    GXMachine& m = M();
    Log("GXDisableBreakPt", {});
    m.bpEnabled = m.bpReported = false;
}

GXBreakPtCallback GXSetBreakPtCallback(GXBreakPtCallback callback)
{
    Log("GXSetBreakPtCallback", {callback ? 1.0 : 0.0});
    GXBreakPtCallback old = M().bpCallback;
    M().bpCallback = callback;
    return old;
}

void GXSetDrawSync(u16 token)
{
    Emit(OP_DRAW_SYNC, {double(token)});
}
u16 GXReadDrawSync()
{
    return M().status.drawSyncToken;
}

GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback callback)
{
    Log("GXSetDrawSyncCallback", {callback ? 1.0 : 0.0});
    GXDrawSyncCallback old = M().drawSyncCallback;
    M().drawSyncCallback = callback;
    return old;
}

void GXPixModeSync()
{
    Emit(OP_PIX_MODE_SYNC, {});
}

// ---- copies ------------------------------------------------------------------------------

void GXSetDispCopySrc(u16 left, u16 top, u16 width, u16 height)
{
    M().cpuCopySrcHeight = height;
    Emit(OP_DISP_COPY_SRC, {double(left), double(top), double(width), double(height)});
}

void GXSetDispCopyDst(u16 width, u16 height)
{
    Emit(OP_DISP_COPY_DST, {double(width), double(height)});
}

u32 GXSetDispCopyYScale(f32 yScale)
{
    Emit(OP_DISP_COPY_YSCALE, {yScale});
    return GXGetNumXfbLines(M().cpuCopySrcHeight, yScale);
}

void GXSetDispCopyGamma(GXGamma gamma)
{
    Emit(OP_DISP_COPY_GAMMA, {double(gamma)});
}

void GXSetCopyFilter(GXBool aa, const u8 samplePattern[12][2], GXBool verticalFilter, const u8 vfilter[7])
{
    double args[33] = {double(aa), double(verticalFilter)};
    for (int i = 0; i < 24; ++i)
        args[2 + i] = samplePattern ? samplePattern[i / 2][i % 2] : 6;
    for (int i = 0; i < 7; ++i)
        args[26 + i] = vfilter ? vfilter[i] : (i == 3 ? 64 : 0);
    Emit(OP_COPY_FILTER, args, 33);
}

void GXSetCopyClamp(GXFBClamp clamp)
{
    Emit(OP_COPY_CLAMP, {double(clamp)});
}
void GXCopyDisp(void* dest, GXBool clear)
{
    Emit(OP_COPY_DISP, {Ptr(dest), double(clear)});
}

void GXSetTexCopySrc(u16 left, u16 top, u16 width, u16 height)
{
    Emit(OP_TEX_COPY_SRC, {double(left), double(top), double(width), double(height)});
}

void GXSetTexCopyDst(u16 width, u16 height, GXTexFmt format, GXBool mipmap)
{
    Emit(OP_TEX_COPY_DST, {double(width), double(height), double(format), double(mipmap)});
}

void GXCopyTex(void* dest, GXBool clear)
{
    Emit(OP_COPY_TEX, {Ptr(dest), double(clear)});
}

f32 GXGetYScaleFactor(u16 efbHeight, u16 xfbHeight)
{
    return efbHeight ? static_cast<f32>(xfbHeight) / static_cast<f32>(efbHeight) : 1.0f;
}

u16 GXGetNumXfbLines(u16 efbHeight, f32 yScale)
{
    return static_cast<u16>(std::lround(static_cast<double>(efbHeight) * yScale));
}

// ---- state -------------------------------------------------------------------------------

void GXSetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ)
{
    Emit(OP_VIEWPORT, {left, top, width, height, nearZ, farZ});
}

void GXSetViewportJitter(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ, u32 field)
{
    Emit(OP_VIEWPORT_JITTER, {left, top, width, height, nearZ, farZ, double(field)});
}

void GXSetScissor(u32 left, u32 top, u32 width, u32 height)
{
    Emit(OP_SCISSOR, {double(left), double(top), double(width), double(height)});
}

void GXSetProjection(const f32 mtx[4][4], GXProjectionType type)
{
    const f32* f = &mtx[0][0];
    Emit(OP_PROJECTION, {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12],
                         f[13], f[14], f[15], double(type)});
}

void GXLoadPosMtxImm(const f32 mtx[3][4], u32 id)
{
    const f32* f = &mtx[0][0];
    Emit(OP_POS_MTX, {double(id), f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11]});
}

void GXLoadNrmMtxImm(const f32 mtx[3][4], u32 id)
{
    Emit(OP_NRM_MTX, {double(id), mtx[0][0], mtx[0][1], mtx[0][2], mtx[1][0], mtx[1][1], mtx[1][2], mtx[2][0],
                      mtx[2][1], mtx[2][2]});
}

void GXLoadTexMtxImm(const f32 mtx[3][4], u32 id, GXTexMtxType type)
{
    const f32* f = &mtx[0][0];
    const bool three = type == GX_MTX3x4;
    Emit(OP_TEX_MTX, {double(id), double(type), f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7],
                      three ? f[8] : 0, three ? f[9] : 0, three ? f[10] : 0, three ? f[11] : 0});
}

void GXSetCurrentMtx(u32 id)
{
    Emit(OP_CURRENT_MTX, {double(id)});
}

void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op)
{
    Emit(OP_BLEND_MODE, {double(type), double(src), double(dst), double(op)});
}

void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1)
{
    Emit(OP_ALPHA_COMPARE, {double(comp0), double(ref0), double(op), double(comp1), double(ref1)});
}

void GXSetColorUpdate(GXBool enable)
{
    Emit(OP_COLOR_UPDATE, {double(enable)});
}
void GXSetAlphaUpdate(GXBool enable)
{
    Emit(OP_ALPHA_UPDATE, {double(enable)});
}

void GXSetZMode(GXBool compare, GXCompare func, GXBool update)
{
    Emit(OP_Z_MODE, {double(compare), double(func), double(update)});
}

void GXSetZCompLoc(GXBool beforeTexture)
{
    Emit(OP_Z_COMP_LOC, {double(beforeTexture)});
}
void GXSetPixelFmt(GXPixelFmt pixelFormat, GXZFmt16 zFormat)
{
    Emit(OP_PIXEL_FMT, {double(pixelFormat), double(zFormat)});
}
void GXSetDither(GXBool enable)
{
    Emit(OP_DITHER, {double(enable)});
}
void GXSetCullMode(GXCullMode mode)
{
    Emit(OP_CULL_MODE, {double(mode)});
}
void GXSetLineWidth(u8 width, GXTexOffset texOffset)
{
    Emit(OP_LINE_WIDTH, {double(width), double(texOffset)});
}

void GXSetNumChans(u8 count)
{
    Emit(OP_NUM_CHANS, {double(count)});
}

void GXSetChanAmbColor(GXChannelID channel, GXColor c)
{
    Emit(OP_CHAN_AMB_COLOR, {double(channel), double(c.r), double(c.g), double(c.b), double(c.a)});
}

void GXSetNumTexGens(u8 count)
{
    Emit(OP_NUM_TEX_GENS, {double(count)});
}
void GXSetNumIndStages(u8 count)
{
    Emit(OP_NUM_IND_STAGES, {double(count)});
}
void GXSetNumTevStages(u8 count)
{
    Emit(OP_NUM_TEV_STAGES, {double(count)});
}

void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, GXTexMapID map, GXChannelID channel)
{
    Emit(OP_TEV_ORDER, {double(stage), double(coord), double(map), double(channel)});
}

void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d)
{
    Emit(OP_TEV_COLOR_IN, {double(stage), double(a), double(b), double(c), double(d)});
}

void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d)
{
    Emit(OP_TEV_ALPHA_IN, {double(stage), double(a), double(b), double(c), double(d)});
}

void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out)
{
    Emit(OP_TEV_COLOR_OP,
         {double(stage), double(op), double(bias), double(scale), double(clamp), double(out)});
}

void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out)
{
    Emit(OP_TEV_ALPHA_OP,
         {double(stage), double(op), double(bias), double(scale), double(clamp), double(out)});
}

void GXSetTevColor(GXTevRegID reg, GXColor c)
{
    Emit(OP_TEV_COLOR, {double(reg), double(c.r), double(c.g), double(c.b), double(c.a)});
}

// ---- lighting ----------------------------------------------------------------------------
// Light objects are CPU memory until loaded; only the load is a command.

void GXInitLightColor(GXLightObj* light, GXColor colour)
{
    light->color = colour;
}
void GXInitLightPos(GXLightObj* light, f32 x, f32 y, f32 z)
{
    light->pos[0] = x;
    light->pos[1] = y;
    light->pos[2] = z;
}
void GXInitLightDir(GXLightObj* light, f32 nx, f32 ny, f32 nz)
{
    light->dir[0] = nx;
    light->dir[1] = ny;
    light->dir[2] = nz;
}
void GXInitLightAttn(GXLightObj* light, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2)
{
    light->a0 = a0;
    light->a1 = a1;
    light->a2 = a2;
    light->k0 = k0;
    light->k1 = k1;
    light->k2 = k2;
}

void GXInitSpecularDir(GXLightObj* light, f32 nx, f32 ny, f32 nz)
{
    // The half-angle between the direction and the viewer (down -z); the light itself sits
    // far away against the direction.
    f32 hx = -nx, hy = -ny, hz = 1.0f - nz;
    const f32 length = std::sqrt(hx * hx + hy * hy + hz * hz);
    if (length > 0)
    {
        hx /= length;
        hy /= length;
        hz /= length;
    }
    constexpr f32 kFar = 1.0e18f; // the processor's "infinitely far"
    light->pos[0] = -nx * kFar;
    light->pos[1] = -ny * kFar;
    light->pos[2] = -nz * kFar;
    light->dir[0] = hx;
    light->dir[1] = hy;
    light->dir[2] = hz;
}

void GXLoadLightObjImm(const GXLightObj* l, GXLightID id)
{
    Emit(OP_LOAD_LIGHT, {double(id), double(l->color.r), double(l->color.g), double(l->color.b),
                         double(l->color.a), l->pos[0], l->pos[1], l->pos[2], l->dir[0], l->dir[1], l->dir[2],
                         l->a0, l->a1, l->a2, l->k0, l->k1, l->k2});
}

void GXSetChanCtrl(GXChannelID channel, GXBool enable, GXColorSrc ambientSource, GXColorSrc materialSource,
                   u32 lightMask, GXDiffuseFn diffuseFn, GXAttnFn attnFn)
{
    Emit(OP_CHAN_CTRL, {double(channel), double(enable), double(ambientSource), double(materialSource),
                        double(lightMask), double(diffuseFn), double(attnFn)});
}

void GXSetChanMatColor(GXChannelID channel, GXColor c)
{
    Emit(OP_CHAN_MAT_COLOR, {double(channel), double(c.r), double(c.g), double(c.b), double(c.a)});
}

// ---- fog, points, depth ------------------------------------------------------------------

void GXSetFog(GXFogType type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor c)
{
    Emit(OP_FOG,
         {double(type), startZ, endZ, nearZ, farZ, double(c.r), double(c.g), double(c.b), double(c.a)});
}
void GXSetPointSize(u8 size, GXTexOffset texOffset)
{
    Emit(OP_POINT_SIZE, {double(size), double(texOffset)});
}
void GXSetZScaleOffset(f32 scale, f32 offset)
{
    Emit(OP_Z_SCALE_OFFSET, {scale, offset});
}

// ---- texture environment extras ----------------------------------------------------------

void GXSetTevOp(GXTevStageID stage, GXTevMode mode)
{
    Log("GXSetTevOp", {double(stage), double(mode)});
    // Stage 0 has no previous result: it reads the rasterised colour instead.
    const double prevC = stage == GX_TEVSTAGE0 ? GX_CC_RASC : GX_CC_CPREV;
    const double prevA = stage == GX_TEVSTAGE0 ? GX_CA_RASA : GX_CA_APREV;
    double c[4], al[4];
    switch (mode)
    {
    case GX_MODULATE:
        c[0] = GX_CC_ZERO, c[1] = GX_CC_TEXC, c[2] = prevC, c[3] = GX_CC_ZERO;
        al[0] = GX_CA_ZERO, al[1] = GX_CA_TEXA, al[2] = prevA, al[3] = GX_CA_ZERO;
        break;
    case GX_DECAL:
        c[0] = prevC, c[1] = GX_CC_TEXC, c[2] = GX_CC_TEXA, c[3] = GX_CC_ZERO;
        al[0] = GX_CA_ZERO, al[1] = GX_CA_ZERO, al[2] = GX_CA_ZERO, al[3] = prevA;
        break;
    case GX_BLEND:
        c[0] = prevC, c[1] = GX_CC_ONE, c[2] = GX_CC_TEXC, c[3] = GX_CC_ZERO;
        al[0] = GX_CA_ZERO, al[1] = GX_CA_TEXA, al[2] = prevA, al[3] = GX_CA_ZERO;
        break;
    case GX_REPLACE:
        c[0] = GX_CC_ZERO, c[1] = GX_CC_ZERO, c[2] = GX_CC_ZERO, c[3] = GX_CC_TEXC;
        al[0] = GX_CA_ZERO, al[1] = GX_CA_ZERO, al[2] = GX_CA_ZERO, al[3] = GX_CA_TEXA;
        break;
    default: // pass the colour through
        c[0] = GX_CC_ZERO, c[1] = GX_CC_ZERO, c[2] = GX_CC_ZERO, c[3] = prevC;
        al[0] = GX_CA_ZERO, al[1] = GX_CA_ZERO, al[2] = GX_CA_ZERO, al[3] = prevA;
        break;
    }
    Encode(OP_TEV_COLOR_IN, {double(stage), c[0], c[1], c[2], c[3]});
    Encode(OP_TEV_ALPHA_IN, {double(stage), al[0], al[1], al[2], al[3]});
    Encode(OP_TEV_COLOR_OP, {double(stage), GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV});
    Encode(OP_TEV_ALPHA_OP, {double(stage), GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV});
}

void GXSetTevDirect(GXTevStageID stage)
{
    Emit(OP_TEV_DIRECT, {double(stage)});
}
void GXSetTevKColor(GXTevKColorID id, GXColor c)
{
    Emit(OP_TEV_KCOLOR, {double(id), double(c.r), double(c.g), double(c.b), double(c.a)});
}
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel)
{
    Emit(OP_TEV_KCOLOR_SEL, {double(stage), double(sel)});
}
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel)
{
    Emit(OP_TEV_KALPHA_SEL, {double(stage), double(sel)});
}
void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green, GXTevColorChan blue,
                           GXTevColorChan alpha)
{
    Emit(OP_TEV_SWAP_TABLE, {double(table), double(red), double(green), double(blue), double(alpha)});
}
void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel rasterised, GXTevSwapSel texture)
{
    Emit(OP_TEV_SWAP_MODE, {double(stage), double(rasterised), double(texture)});
}

// ---- texture coordinates and texture objects ---------------------------------------------

void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx, GXBool normalize,
                       u32 postMtx)
{
    Emit(OP_TEXCOORD_GEN,
         {double(dst), double(func), double(src), double(mtx), double(normalize), double(postMtx)});
}

void GXInitTexObj(GXTexObj* obj, const void* image, u16 width, u16 height, GXTexFmt format,
                  GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap)
{
    *obj = GXTexObj{};
    obj->image = image;
    obj->width = width;
    obj->height = height;
    obj->format = format;
    obj->wrapS = static_cast<u8>(wrapS);
    obj->wrapT = static_cast<u8>(wrapT);
    obj->mipmap = mipmap;
    obj->minFilter = mipmap ? GX_LIN_MIP_LIN : GX_LINEAR;
    obj->magFilter = GX_LINEAR;
    obj->edgeLod = GX_FALSE;
    obj->maxAniso = GX_ANISO_1;
}

void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter, f32 minLod, f32 maxLod,
                     f32 lodBias, GXBool biasClamp, GXBool edgeLod, GXAnisotropy maxAniso)
{
    obj->minFilter = static_cast<u8>(minFilter);
    obj->magFilter = static_cast<u8>(magFilter);
    obj->minLod = minLod;
    obj->maxLod = maxLod;
    obj->lodBias = lodBias;
    obj->biasClamp = biasClamp;
    obj->edgeLod = edgeLod;
    obj->maxAniso = static_cast<u8>(maxAniso);
}

void GXLoadTexObj(const GXTexObj* t, GXTexMapID map)
{
    Emit(OP_LOAD_TEX_OBJ,
         {double(map), Ptr(t->image), double(t->format), double(t->width), double(t->height),
          double(t->wrapS), double(t->wrapT), double(t->mipmap), double(t->minFilter), double(t->magFilter),
          t->minLod, t->maxLod, t->lodBias, double(t->biasClamp), double(t->edgeLod), double(t->maxAniso)});
}

// ---- vertices ----------------------------------------------------------------------------

void GXClearVtxDesc()
{
    Emit(OP_CLEAR_VTX_DESC, {});
}
void GXSetVtxDesc(GXAttr attr, GXAttrType type)
{
    Emit(OP_VTX_DESC, {double(attr), double(type)});
}

void GXSetVtxAttrFmt(GXVtxFmt format, GXAttr attr, GXCompCnt count, GXCompType type, u8 fraction)
{
    Emit(OP_VTX_ATTR_FMT, {double(format), double(attr), double(count), double(type), double(fraction)});
}

void GXSetVtxDescv(const GXVtxDescList* list)
{
    double args[2 * GX_VA_MAX_ATTR] = {};
    std::size_t n = 0;
    for (const GXVtxDescList* e = list; e->attr != GX_VA_NULL && n + 2 <= 2 * GX_VA_MAX_ATTR; ++e)
    {
        args[n++] = e->attr;
        args[n++] = e->type;
    }
    Log("GXSetVtxDescv", args, n);
    for (std::size_t i = 0; i < n; i += 2)
        Encode(OP_VTX_DESC, {args[i], args[i + 1]});
}

void GXSetVtxAttrFmtv(GXVtxFmt format, const GXVtxAttrFmtList* list)
{
    double args[1 + 4 * 9] = {};
    std::size_t n = 0;
    args[n++] = format;
    for (const GXVtxAttrFmtList* e = list; e->attr != GX_VA_NULL && n + 4 <= 1 + 4 * 9; ++e)
    {
        args[n++] = e->attr;
        args[n++] = e->count;
        args[n++] = e->type;
        args[n++] = e->fraction;
    }
    Log("GXSetVtxAttrFmtv", args, n);
    for (std::size_t i = 1; i < n; i += 4)
        Encode(OP_VTX_ATTR_FMT, {double(format), args[i], args[i + 1], args[i + 2], args[i + 3]});
}

void GXSetArray(GXAttr attr, const void* base, u8 stride)
{
    Emit(OP_ARRAY, {double(attr), Ptr(base), double(stride)});
}
void GXInvalidateVtxCache()
{
    Emit(OP_INVALIDATE_VTX, {});
}
void GXInvalidateTexAll()
{
    Emit(OP_INVALIDATE_TEX, {});
}

void GXBegin(GXPrimitive type, GXVtxFmt format, u16 vertexCount)
{
    Emit(OP_DRAW, {double(type), double(format), double(vertexCount)});
}

void GXEnd()
{
    Log("GXEnd", {});
}

void GXPosition3f32(f32 x, f32 y, f32 z)
{
    EmitData("GXPosition3f32", "fff", {x, y, z});
}
void GXPosition1x16(u16 index)
{
    EmitData("GXPosition1x16", "h", {double(index)});
}
void GXPosition1x8(u8 index)
{
    EmitData("GXPosition1x8", "b", {double(index)});
}
void GXNormal3f32(f32 x, f32 y, f32 z)
{
    EmitData("GXNormal3f32", "fff", {x, y, z});
}
void GXColor4u8(u8 r, u8 g, u8 b, u8 a)
{
    EmitData("GXColor4u8", "bbbb", {double(r), double(g), double(b), double(a)});
}
void GXColor1u32(u32 rgba)
{
    EmitData("GXColor1u32", "w", {double(rgba)});
}
void GXNormal1x16(u16 index)
{
    EmitData("GXNormal1x16", "h", {double(index)});
}
void GXColor1x16(u16 index)
{
    EmitData("GXColor1x16", "h", {double(index)});
}
void GXTexCoord1x16(u16 index)
{
    EmitData("GXTexCoord1x16", "h", {double(index)});
}
void GXTexCoord2f32(f32 s, f32 t)
{
    EmitData("GXTexCoord2f32", "ff", {s, t});
}

// ---- data cache --------------------------------------------------------------------------

void DCFlushRange(void* start, u32 bytes)
{
    Log("DCFlushRange", {Ptr(start), double(bytes)});
}
void DCStoreRange(void* start, u32 bytes)
{
    Log("DCStoreRange", {Ptr(start), double(bytes)});
}
void DCInvalidateRange(void* start, u32 bytes)
{
    Log("DCInvalidateRange", {Ptr(start), double(bytes)});
}
void DCZeroRange(void* start, u32 bytes)
{
    Log("DCZeroRange", {Ptr(start), double(bytes)});
    if (start && bytes)
        std::memset(start, 0, bytes);
}

// ---- display lists -----------------------------------------------------------------------

void GXBeginDisplayList(void* list, u32 size)
{
    GXMachine& m = M();
    if (m.dlRecording)
        Fail("GXBeginDisplayList while a list is being recorded");
    if (!list || (reinterpret_cast<uintptr_t>(list) & 31) || (size & 31))
        Fail("display lists need a 32-byte aligned buffer of a multiple of 32 bytes");
    Log("GXBeginDisplayList", {Ptr(list), double(size)});
    m.dlBase = static_cast<u8*>(list);
    m.dlSize = size;
    m.dlUsed = 0;
    m.dlOverflow = false;
    m.dlRecording = true;
}

u32 GXEndDisplayList()
{
    GXMachine& m = M();
    if (!m.dlRecording)
        Fail("GXEndDisplayList without GXBeginDisplayList");
    const u8 nop = OP_NOP;
    while (!m.dlOverflow && m.dlUsed % kDisplayListAlign != 0)
        Put(&nop, 1);
    m.dlRecording = false;
    const u32 size = m.dlOverflow ? 0 : m.dlUsed;
    Log("GXEndDisplayList", {double(size)});
    return size;
}

void GXCallDisplayList(const void* list, u32 size)
{
    Emit(OP_CALL_DL, {Ptr(list), double(size)});
}
