// The GX calls of the program: each is logged and encoded as one command (the vertex calls
// are in gx_vertex.cpp).
#include "gx/gx_internal.h"

#include <cmath>
#include <cstring>

using namespace gxi;

// ---- command stream ----------------------------------------------------------------------

GXFifoObj* GXInit(void* base, u32 size)
{
    GXMachine& m = M();
    // The low five bits must be clear: an address ending in 0x20 passes, one ending in 0x30 does
    // not. This is checked before the log or the machine is touched.
    if (!base || (reinterpret_cast<uintptr_t>(base) & 31) || size < GX_FIFO_MINSIZE || (size & 31))
        Fail("GXInit needs a 32-byte aligned FIFO of at least 64 KiB");
    Log<CALL_INIT>(static_cast<const void*>(base), size);
    m.fifo = GXFifoObj{static_cast<u8*>(base), size};
    // Equal totals and equal offsets mean an empty FIFO; the two pairs must be reset together.
    m.written = m.read = 0;
    m.writeOffset = m.readOffset = 0;
    m.bpEnabled = m.bpReported = false;
    m.bpPtr = nullptr;
    m.dlRecording = false;
    ResetVertexState(m);
    // The old window belongs to the previous buffer. It is dropped and reopened only after the
    // FIFO, the offsets and dlRecording have their new values, the same order the display list
    // calls use.
    m.writer = CommandWindow{};
    OpenWriter(m);
    SetDefaultState(m.state);
    m.gpVertexSizesValid = 0;
    m.status = GXGPStatus{};
    return &m.fifo;
}

GXFifoObj* GXGetCPUFifo()
{
    // Null until GXInit has set a base, so a caller can tell whether there is a FIFO yet.
    return M().fifo.base ? &M().fifo : nullptr;
}

void GXGetFifoPtrs(GXFifoObj* fifo, void** readPtr, void** writePtr)
{
    GXMachine& m = M();
    if (!fifo || !fifo->base)
        Fail("GXGetFifoPtrs without a FIFO");
    // Commands go out through m.writer, so the offsets are brought up to date before they are
    // turned into pointers. Either output may be null if the caller needs only the other one.
    SyncWriter(m);
    if (readPtr)
        *readPtr = fifo->base + m.readOffset;
    if (writePtr)
        *writePtr = fifo->base + m.writeOffset;
}

void GXFlush()
{
    // Flushing puts no command of its own in the stream; it leaves a log entry and gives AutoRun
    // its chance.
    Log<CALL_FLUSH>();
    AutoRun();
}

void GXAbortFrame()
{
    GXMachine& m = M();
    Log<CALL_ABORT_FRAME>();
    // The sync must come first so that `written` covers every command issued so far. Moving the
    // read side up to it then drops what is pending: with 4096 bytes written and 1024 read, 3072
    // bytes are skipped.
    SyncWriter(m);
    m.read = m.written;
    m.readOffset = m.writeOffset;
    m.bpEnabled = m.bpReported = false;
}

void GXSetMisc(GXMiscToken token, u32 value)
{
    Emit<OP_SET_MISC>(static_cast<u8>(token), value);
}
void GXSetVerifyLevel(GXWarningLevel level)
{
    // Only logged: no command is encoded and no level is stored here.
    Log<CALL_SET_VERIFY_LEVEL>(static_cast<u32>(level));
}

// ---- breakpoints and draw sync -------------------------------------------------------------

void GXEnableBreakPt(void* breakPtr)
{
    GXMachine& m = M();
    Log<CALL_ENABLE_BREAKPT>(static_cast<const void*>(breakPtr));
    // The breakpoint is set on the machine at once, not in stream order. bpReported is cleared
    // with it so that a hit of an earlier breakpoint does not count for this one.
    m.bpEnabled = true;
    m.bpPtr = static_cast<u8*>(breakPtr);
    m.bpReported = false;
}

void GXDisableBreakPt()
{
    GXMachine& m = M();
    Log<CALL_DISABLE_BREAKPT>();
    // bpPtr keeps its last address; the flag alone says whether a breakpoint is set.
    m.bpEnabled = m.bpReported = false;
}

GXBreakPtCallback GXSetBreakPtCallback(GXBreakPtCallback callback)
{
    // The log holds whether a callback was given, 1 or 0, not its address. Null removes the
    // callback, and the old one is returned so the caller can put it back.
    Log<CALL_SET_BREAKPT_CALLBACK>(static_cast<u8>(callback ? 1 : 0));
    GXBreakPtCallback old = M().bpCallback;
    M().bpCallback = callback;
    return old;
}

void GXSetDrawSync(u16 token)
{
    // The token travels as a command, in order with the draws around it. This function does not
    // touch status.drawSyncToken, which is what GXReadDrawSync returns, so a read right after it
    // may still give an earlier token.
    Emit<OP_DRAW_SYNC>(token);
}
u16 GXReadDrawSync()
{
    return M().status.drawSyncToken;
}

GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback callback)
{
    Log<CALL_SET_DRAWSYNC_CALLBACK>(static_cast<u8>(callback ? 1 : 0));
    GXDrawSyncCallback old = M().drawSyncCallback;
    // The field changes at once, while tokens travel in the stream, so a token still queued may
    // meet the new callback.
    M().drawSyncCallback = callback;
    return old;
}

void GXPixModeSync()
{
    Emit<OP_PIX_MODE_SYNC>();
}

// ---- copies ------------------------------------------------------------------------------

void GXSetDispCopySrc(u16 left, u16 top, u16 width, u16 height)
{
    // A copy on the CPU side, because GXSetDispCopyYScale must return a line count at once and
    // cannot wait for the command to be processed. Set the source before the scale, or the count
    // is based on the previous height.
    M().cpuCopySrcHeight = height;
    Emit<OP_DISP_COPY_SRC>(left, top, width, height);
}

void GXSetDispCopyDst(u16 width, u16 height)
{
    Emit<OP_DISP_COPY_DST>(width, height);
}

u32 GXSetDispCopyYScale(f32 yScale)
{
    Emit<OP_DISP_COPY_YSCALE>(yScale);
    return GXGetNumXfbLines(M().cpuCopySrcHeight, yScale);
}

void GXSetDispCopyGamma(GXGamma gamma)
{
    Emit<OP_DISP_COPY_GAMMA>(static_cast<u8>(gamma));
}

void GXSetCopyFilter(GXBool aa, const u8 samplePattern[12][2], GXBool verticalFilter, const u8 vfilter[7])
{
    // 34 bytes are filled below: the identifier, two flags, 24 pattern values and 7 weights. `n`
    // must agree with that and with the size RecordSize works out for this call.
    constexpr std::size_t n = kCommandSizes.bytes[OP_COPY_FILTER];
    // The command is built in its log record and copied to the stream from there, so all its bytes
    // must be in place before Put.
    u8* const command = M().log.Append(OP_COPY_FILTER, n);
    command[0] = OP_COPY_FILTER;
    command[1] = aa;
    command[2] = verticalFilter;
    // Flattens the 12 pairs: i = 5 takes samplePattern[2][1] into command[8]. A null pattern gives
    // every coordinate the value 6.
    for (int i = 0; i < 24; ++i)
        command[3 + i] = samplePattern ? samplePattern[i / 2][i % 2] : 6;
    // Without a filter only the middle of the seven weights is set, so neighbouring lines are not
    // mixed in.
    for (int i = 0; i < 7; ++i)
        command[27 + i] = vfilter ? vfilter[i] : (i == 3 ? 64 : 0);
    Put(command, n);
}

void GXSetCopyClamp(GXFBClamp clamp)
{
    Emit<OP_COPY_CLAMP>(static_cast<u8>(clamp));
}
void GXCopyDisp(void* dest, GXBool clear)
{
    // The command carries the address, not the memory, so `dest` must stay valid until the command
    // has been processed. The same goes for GXCopyTex.
    Emit<OP_COPY_DISP>(static_cast<const void*>(dest), clear);
}

void GXSetTexCopySrc(u16 left, u16 top, u16 width, u16 height)
{
    Emit<OP_TEX_COPY_SRC>(left, top, width, height);
}

void GXSetTexCopyDst(u16 width, u16 height, GXTexFmt format, GXBool mipmap)
{
    Emit<OP_TEX_COPY_DST>(width, height, static_cast<u8>(format), mipmap);
}

void GXCopyTex(void* dest, GXBool clear)
{
    Emit<OP_COPY_TEX>(static_cast<const void*>(dest), clear);
}

f32 GXGetYScaleFactor(u16 efbHeight, u16 xfbHeight)
{
    // A height of 0 gives a neutral scale instead of a division by zero. 448 lines shown on 480
    // give about 1.0714286.
    return efbHeight ? static_cast<f32>(xfbHeight) / static_cast<f32>(efbHeight) : 1.0f;
}

u16 GXGetNumXfbLines(u16 efbHeight, f32 yScale)
{
    // Rounding makes this the inverse of GXGetYScaleFactor. The f32 nearest to 480 / 448 is
    // slightly too small, so 448 times it is about 479.99998; cutting off the fraction would give
    // 479 instead of 480.
    return static_cast<u16>(std::lround(static_cast<double>(efbHeight) * yScale));
}

// ---- state -------------------------------------------------------------------------------

void GXSetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ)
{
    Emit<OP_VIEWPORT>(left, top, width, height, nearZ, farZ);
}

void GXSetViewportJitter(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ, u32 field)
{
    Emit<OP_VIEWPORT_JITTER>(left, top, width, height, nearZ, farZ, field);
}

void GXSetScissor(u32 left, u32 top, u32 width, u32 height)
{
    Emit<OP_SCISSOR>(left, top, width, height);
}

void GXSetProjection(const f32 mtx[4][4], GXProjectionType type)
{
    // Walks the rows as one flat array, so f[4] is mtx[1][0]. All 16 values are sent whatever the
    // projection type, which keeps the command at one size.
    const f32* f = &mtx[0][0];
    Emit<OP_PROJECTION>(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12],
                        f[13], f[14], f[15], static_cast<u8>(type));
}

void GXLoadPosMtxImm(const f32 mtx[3][4], u32 id)
{
    const f32* f = &mtx[0][0];
    Emit<OP_POS_MTX>(id, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11]);
}

void GXLoadNrmMtxImm(const f32 mtx[3][4], u32 id)
{
    // Only the left 3x3 part is sent. The fourth column is a translation, which does not apply to
    // normals, so indexing by row and column skips it.
    Emit<OP_NRM_MTX>(id, mtx[0][0], mtx[0][1], mtx[0][2], mtx[1][0], mtx[1][1], mtx[1][2], mtx[2][0],
                     mtx[2][1], mtx[2][2]);
}

void GXLoadTexMtxImm(const f32 mtx[3][4], u32 id, GXTexMtxType type)
{
    const f32* f = &mtx[0][0];
    // The parameter is really a pointer to rows, and a caller with a two-row matrix may pass just
    // eight floats. Reading f[8] to f[11] would then run past its end, so zeros fill the third row
    // and the command keeps its size.
    const bool three = type == GX_MTX3x4;
    Emit<OP_TEX_MTX>(id, static_cast<u8>(type), f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7],
                     three ? f[8] : 0.0f, three ? f[9] : 0.0f, three ? f[10] : 0.0f, three ? f[11] : 0.0f);
}

void GXSetCurrentMtx(u32 id)
{
    Emit<OP_CURRENT_MTX>(id);
}

void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op)
{
    Emit<OP_BLEND_MODE>(static_cast<u8>(type), static_cast<u8>(src), static_cast<u8>(dst),
                        static_cast<u8>(op));
}

void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1)
{
    Emit<OP_ALPHA_COMPARE>(static_cast<u8>(comp0), ref0, static_cast<u8>(op), static_cast<u8>(comp1), ref1);
}

void GXSetColorUpdate(GXBool enable)
{
    Emit<OP_COLOR_UPDATE>(enable);
}
void GXSetAlphaUpdate(GXBool enable)
{
    Emit<OP_ALPHA_UPDATE>(enable);
}

void GXSetZMode(GXBool compare, GXCompare func, GXBool update)
{
    Emit<OP_Z_MODE>(compare, static_cast<u8>(func), update);
}

void GXSetZCompLoc(GXBool beforeTexture)
{
    Emit<OP_Z_COMP_LOC>(beforeTexture);
}
void GXSetPixelFmt(GXPixelFmt pixelFormat, GXZFmt16 zFormat)
{
    Emit<OP_PIXEL_FMT>(static_cast<u8>(pixelFormat), static_cast<u8>(zFormat));
}
void GXSetDither(GXBool enable)
{
    Emit<OP_DITHER>(enable);
}
void GXSetCullMode(GXCullMode mode)
{
    Emit<OP_CULL_MODE>(static_cast<u8>(mode));
}
void GXSetLineWidth(u8 width, GXTexOffset texOffset)
{
    Emit<OP_LINE_WIDTH>(width, static_cast<u8>(texOffset));
}

void GXSetNumChans(u8 count)
{
    Emit<OP_NUM_CHANS>(count);
}

void GXSetChanAmbColor(GXChannelID channel, GXColor c)
{
    Emit<OP_CHAN_AMB_COLOR>(static_cast<u8>(channel), c.r, c.g, c.b, c.a);
}

void GXSetNumTexGens(u8 count)
{
    Emit<OP_NUM_TEX_GENS>(count);
}
void GXSetNumIndStages(u8 count)
{
    Emit<OP_NUM_IND_STAGES>(count);
}
void GXSetNumTevStages(u8 count)
{
    Emit<OP_NUM_TEV_STAGES>(count);
}

void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, GXTexMapID map, GXChannelID channel)
{
    Emit<OP_TEV_ORDER>(static_cast<u8>(stage), static_cast<u8>(coord), static_cast<u8>(map),
                       static_cast<u8>(channel));
}

void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d)
{
    Emit<OP_TEV_COLOR_IN>(static_cast<u8>(stage), static_cast<u8>(a), static_cast<u8>(b), static_cast<u8>(c),
                          static_cast<u8>(d));
}

void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d)
{
    Emit<OP_TEV_ALPHA_IN>(static_cast<u8>(stage), static_cast<u8>(a), static_cast<u8>(b), static_cast<u8>(c),
                          static_cast<u8>(d));
}

void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out)
{
    Emit<OP_TEV_COLOR_OP>(static_cast<u8>(stage), static_cast<u8>(op), static_cast<u8>(bias),
                          static_cast<u8>(scale), clamp, static_cast<u8>(out));
}

void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out)
{
    Emit<OP_TEV_ALPHA_OP>(static_cast<u8>(stage), static_cast<u8>(op), static_cast<u8>(bias),
                          static_cast<u8>(scale), clamp, static_cast<u8>(out));
}

void GXSetTevColor(GXTevRegID reg, GXColor c)
{
    Emit<OP_TEV_COLOR>(static_cast<u8>(reg), c.r, c.g, c.b, c.a);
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

// Writes both pos and dir, so it replaces what GXInitLightPos and GXInitLightDir stored before,
// and either of them called later undoes part of it. The direction should have unit length, since
// the 1.0f added for the viewer is only in proportion then. For (0, 0, -1) the sum is (0, 0, 2),
// which gives dir (0, 0, 1) and a position of 1e18 on z.
void GXInitSpecularDir(GXLightObj* light, f32 nx, f32 ny, f32 nz)
{
    // The half-angle between the direction and the viewer (down -z); the light itself sits
    // far away against the direction.
    f32 hx = -nx, hy = -ny, hz = 1.0f - nz;
    const f32 length = std::sqrt(hx * hx + hy * hy + hz * hz);
    // The length is 0 for the direction (0, 0, 1), where the two vectors cancel out. Dividing
    // would give NaN, so dir stays a zero vector.
    if (length > 0)
    {
        hx /= length;
        hy /= length;
        hz /= length;
    }
    // Large but finite: its square, 1e36, still fits in an f32, so a squared distance to such a
    // light does not overflow by itself.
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
    // The fields are taken at this moment. The object can be changed or reused afterwards, but a
    // change reaches the stream only with another load.
    Emit<OP_LOAD_LIGHT>(static_cast<u32>(id), l->color.r, l->color.g, l->color.b, l->color.a, l->pos[0],
                        l->pos[1], l->pos[2], l->dir[0], l->dir[1], l->dir[2], l->a0, l->a1, l->a2, l->k0,
                        l->k1, l->k2);
}

void GXSetChanCtrl(GXChannelID channel, GXBool enable, GXColorSrc ambientSource, GXColorSrc materialSource,
                   u32 lightMask, GXDiffuseFn diffuseFn, GXAttnFn attnFn)
{
    // The enums shrink to one byte each, but lightMask keeps its 32 bits, like the light id in
    // GXLoadLightObjImm.
    Emit<OP_CHAN_CTRL>(static_cast<u8>(channel), enable, static_cast<u8>(ambientSource),
                       static_cast<u8>(materialSource), lightMask, static_cast<u8>(diffuseFn),
                       static_cast<u8>(attnFn));
}

void GXSetChanMatColor(GXChannelID channel, GXColor c)
{
    Emit<OP_CHAN_MAT_COLOR>(static_cast<u8>(channel), c.r, c.g, c.b, c.a);
}

// ---- fog, points, depth ------------------------------------------------------------------

void GXSetFog(GXFogType type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor c)
{
    Emit<OP_FOG>(static_cast<u8>(type), startZ, endZ, nearZ, farZ, c.r, c.g, c.b, c.a);
}
void GXSetPointSize(u8 size, GXTexOffset texOffset)
{
    Emit<OP_POINT_SIZE>(size, static_cast<u8>(texOffset));
}
void GXSetZScaleOffset(f32 scale, f32 offset)
{
    Emit<OP_Z_SCALE_OFFSET>(scale, offset);
}

// ---- texture environment extras ----------------------------------------------------------

void GXSetTevOp(GXTevStageID stage, GXTevMode mode)
{
    // The log gets one entry for the call the program made, while the stream gets the four
    // commands it stands for. That is why Encode is used below instead of Emit.
    Log<CALL_SET_TEV_OP>(static_cast<u8>(stage), static_cast<u8>(mode));
    // Stage 0 has no previous result: it reads the rasterised colour instead.
    const u8 prevC = stage == GX_TEVSTAGE0 ? GX_CC_RASC : GX_CC_CPREV;
    const u8 prevA = stage == GX_TEVSTAGE0 ? GX_CA_RASA : GX_CA_APREV;
    u8 c[4], al[4];
    // With the add operation set below, a stage yields d + (1 - c) * a + c * b from its four
    // inputs, for colour and alpha alike. The cases only choose those inputs.
    switch (mode)
    {
    case GX_MODULATE:
        // Texture times previous colour: 0.5 and 0.8 give 0.4.
        c[0] = GX_CC_ZERO, c[1] = GX_CC_TEXC, c[2] = prevC, c[3] = GX_CC_ZERO;
        al[0] = GX_CA_ZERO, al[1] = GX_CA_TEXA, al[2] = prevA, al[3] = GX_CA_ZERO;
        break;
    case GX_DECAL:
        // The texture's alpha mixes it over the previous colour: with alpha 0.25, texture 0.4 and
        // previous 0.8 the result is 0.6 + 0.1 = 0.7. The previous alpha passes through unchanged.
        c[0] = prevC, c[1] = GX_CC_TEXC, c[2] = GX_CC_TEXA, c[3] = GX_CC_ZERO;
        al[0] = GX_CA_ZERO, al[1] = GX_CA_ZERO, al[2] = GX_CA_ZERO, al[3] = prevA;
        break;
    case GX_BLEND:
        // The texture colour moves the previous colour towards one: 0.5 and 0.5 give 0.25 + 0.5 =
        // 0.75. Alpha is multiplied as in GX_MODULATE.
        c[0] = prevC, c[1] = GX_CC_ONE, c[2] = GX_CC_TEXC, c[3] = GX_CC_ZERO;
        al[0] = GX_CA_ZERO, al[1] = GX_CA_TEXA, al[2] = prevA, al[3] = GX_CA_ZERO;
        break;
    case GX_REPLACE:
        // With a, b and c at zero only d counts, so the previous stage has no influence.
        c[0] = GX_CC_ZERO, c[1] = GX_CC_ZERO, c[2] = GX_CC_ZERO, c[3] = GX_CC_TEXC;
        al[0] = GX_CA_ZERO, al[1] = GX_CA_ZERO, al[2] = GX_CA_ZERO, al[3] = GX_CA_TEXA;
        break;
    default: // pass the colour through
        // This also catches values outside the named modes, so `c` and `al` are filled on every
        // path before they are encoded.
        c[0] = GX_CC_ZERO, c[1] = GX_CC_ZERO, c[2] = GX_CC_ZERO, c[3] = prevC;
        al[0] = GX_CA_ZERO, al[1] = GX_CA_ZERO, al[2] = GX_CA_ZERO, al[3] = prevA;
        break;
    }
    const u8 s = static_cast<u8>(stage);
    Encode<OP_TEV_COLOR_IN>(s, c[0], c[1], c[2], c[3]);
    Encode<OP_TEV_ALPHA_IN>(s, al[0], al[1], al[2], al[3]);
    // Add, no bias, scale 1, clamped, and written to GX_TEVPREV. The next stage reads that
    // register as GX_CC_CPREV and GX_CA_APREV, which is what makes a chain of these calls work.
    const u8 op[5] = {GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV};
    Encode<OP_TEV_COLOR_OP>(s, op[0], op[1], op[2], op[3], op[4]);
    Encode<OP_TEV_ALPHA_OP>(s, op[0], op[1], op[2], op[3], op[4]);
}

void GXSetTevDirect(GXTevStageID stage)
{
    Emit<OP_TEV_DIRECT>(static_cast<u8>(stage));
}
void GXSetTevKColor(GXTevKColorID id, GXColor c)
{
    Emit<OP_TEV_KCOLOR>(static_cast<u8>(id), c.r, c.g, c.b, c.a);
}
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel)
{
    Emit<OP_TEV_KCOLOR_SEL>(static_cast<u8>(stage), static_cast<u8>(sel));
}
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel)
{
    Emit<OP_TEV_KALPHA_SEL>(static_cast<u8>(stage), static_cast<u8>(sel));
}
void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green, GXTevColorChan blue,
                           GXTevColorChan alpha)
{
    Emit<OP_TEV_SWAP_TABLE>(static_cast<u8>(table), static_cast<u8>(red), static_cast<u8>(green),
                            static_cast<u8>(blue), static_cast<u8>(alpha));
}
void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel rasterised, GXTevSwapSel texture)
{
    Emit<OP_TEV_SWAP_MODE>(static_cast<u8>(stage), static_cast<u8>(rasterised), static_cast<u8>(texture));
}

// ---- texture coordinates and texture objects ---------------------------------------------

void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx, GXBool normalize,
                       u32 postMtx)
{
    Emit<OP_TEXCOORD_GEN>(static_cast<u8>(dst), static_cast<u8>(func), static_cast<u8>(src), mtx, normalize,
                          postMtx);
}

void GXInitTexObj(GXTexObj* obj, const void* image, u16 width, u16 height, GXTexFmt format,
                  GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap)
{
    *obj = GXTexObj{};
    // Only the pointer is kept, so the image must outlive the object's use. The whole object was
    // reset just above, so LOD settings from an earlier GXInitTexObjLOD are lost; that call has to
    // come after this one.
    obj->image = image;
    obj->width = width;
    obj->height = height;
    obj->format = format;
    obj->wrapS = static_cast<u8>(wrapS);
    obj->wrapT = static_cast<u8>(wrapT);
    obj->mipmap = mipmap;
    // A filter between mip levels is chosen only if the texture has them; otherwise it is plain
    // linear within the one image.
    obj->minFilter = mipmap ? GX_LIN_MIP_LIN : GX_LINEAR;
    obj->magFilter = GX_LINEAR;
    obj->edgeLod = GX_FALSE;
    obj->maxAniso = GX_ANISO_1;
}

void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter, f32 minLod, f32 maxLod,
                     f32 lodBias, GXBool biasClamp, GXBool edgeLod, GXAnisotropy maxAniso)
{
    // Replaces the filters chosen by GXInitTexObj but leaves the mipmap flag as that call set it.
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
    // The settings are copied into the command, but of the image only the address. The texels must
    // stay in place until the draws that use them are processed, and later changes to the object
    // need a new load.
    Emit<OP_LOAD_TEX_OBJ>(static_cast<u8>(map), t->image, t->format, t->width, t->height, t->wrapS, t->wrapT,
                          t->mipmap, t->minFilter, t->magFilter, t->minLod, t->maxLod, t->lodBias,
                          t->biasClamp, t->edgeLod, t->maxAniso);
}

void GXInvalidateTexAll()
{
    Emit<OP_INVALIDATE_TEX>();
}

// ---- data cache --------------------------------------------------------------------------

void DCFlushRange(void* start, u32 bytes)
{
    // Flush, store and invalidate are only logged; the range itself is neither read nor written,
    // so null or a size of 0 does no harm.
    Log<CALL_DC_FLUSH_RANGE>(static_cast<const void*>(start), bytes);
}
void DCStoreRange(void* start, u32 bytes)
{
    Log<CALL_DC_STORE_RANGE>(static_cast<const void*>(start), bytes);
}
void DCInvalidateRange(void* start, u32 bytes)
{
    Log<CALL_DC_INVALIDATE_RANGE>(static_cast<const void*>(start), bytes);
}
void DCZeroRange(void* start, u32 bytes)
{
    Log<CALL_DC_ZERO_RANGE>(static_cast<const void*>(start), bytes);
    // Unlike the other cache calls, this one changes memory, and exactly `bytes` bytes of it. An
    // empty range or a null start is still logged but writes nothing.
    if (start && bytes)
        std::memset(start, 0, bytes);
}

// ---- display lists -----------------------------------------------------------------------

void GXBeginDisplayList(void* list, u32 size)
{
    GXMachine& m = M();
    // There is one set of dl fields, so lists cannot nest: a second begin would overwrite the base
    // and the fill count of the first.
    if (m.dlRecording)
        Fail("GXBeginDisplayList while a list is being recorded");
    if (!list || (reinterpret_cast<uintptr_t>(list) & 31) || (size & 31))
        Fail("display lists need a 32-byte aligned buffer of a multiple of 32 bytes");
    Log<CALL_BEGIN_DISPLAY_LIST>(static_cast<const void*>(list), size);
    // Settles what was written to the FIFO while the machine still describes the FIFO as the
    // target. The window is replaced below.
    SyncWriter(m);
    m.dlBase = static_cast<u8*>(list);
    m.dlSize = size;
    m.dlUsed = 0;
    m.dlOverflow = false;
    // Set before OpenWriter, so that the new window is opened with recording on and the following
    // commands go into the list.
    m.dlRecording = true;
    m.writer = CommandWindow{};
    OpenWriter(m);
}

u32 GXEndDisplayList()
{
    GXMachine& m = M();
    if (!m.dlRecording)
        Fail("GXEndDisplayList without GXBeginDisplayList");
    // An open draw would be split, with its first vertices in the list and the rest in the FIFO.
    if (m.draw.open)
        Fail("GXEndDisplayList between GXBegin and GXEnd");
    // dlUsed and dlOverflow are current only after the sync, and both the padding and the returned
    // size rest on them.
    SyncWriter(m);
    const u8 nops[kDisplayListAlign] = {}; // OP_NOP
    // Fills the list up to the alignment with commands that do nothing. With an alignment of 32,
    // 100 used bytes get 32 - 4 = 28 more to reach 128. An overflowed list is given up, so it is
    // not padded.
    if (!m.dlOverflow && m.dlUsed % kDisplayListAlign != 0)
        PutRaw(nops, kDisplayListAlign - m.dlUsed % kDisplayListAlign);
    // Recording ends after the padding, which still belongs to the list, and before the window is
    // reopened for the FIFO.
    m.dlRecording = false;
    m.writer = CommandWindow{};
    OpenWriter(m);
    // A list that did not fit returns 0, so callers must check the size before they call the list.
    const u32 size = m.dlOverflow ? 0 : m.dlUsed;
    Log<CALL_END_DISPLAY_LIST>(size);
    return size;
}

void GXCallDisplayList(const void* list, u32 size)
{
    // Only the address and the size go into the stream. The list's memory must stay unchanged
    // until this command has been processed.
    Emit<OP_CALL_DL>(list, size);
}
