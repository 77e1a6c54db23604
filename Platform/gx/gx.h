// Stand-in for the console's GX graphics library: the calls the render system, its window,
// buffers and textures make. Every command is encoded into the FIFO (or the display list
// being recorded) and takes effect when the simulated graphics processor executes it, in
// the order issued. Test control lives in gx_control.h.
#pragma once

#include "os/os_types.h"

#include <cstring>

typedef u8 GXBool;
constexpr GXBool GX_FALSE = 0;
constexpr GXBool GX_TRUE = 1;
constexpr GXBool GX_DISABLE = 0;
constexpr GXBool GX_ENABLE = 1;

// ---- command stream ----------------------------------------------------------------------

// The CPU's view of a FIFO in caller memory.
struct GXFifoObj
{
    u8* base;
    u32 size;
};

constexpr u32 GX_FIFO_MINSIZE = 64 * 1024;

// Sets up the FIFO (32-byte aligned, at least GX_FIFO_MINSIZE) and the default state.
GXFifoObj* GXInit(void* base, u32 size);
GXFifoObj* GXGetCPUFifo();
void GXGetFifoPtrs(GXFifoObj* fifo, void** readPtr, void** writePtr);
// Hands everything written so far to the graphics processor.
void GXFlush();
// Drops every command the processor has not executed yet.
void GXAbortFrame();

enum GXMiscToken
{
    GX_MT_XF_FLUSH = 1,
    GX_MT_DL_SAVE_CONTEXT = 2,
    GX_MT_ABORT_WAIT_COPYOUT = 3
};
void GXSetMisc(GXMiscToken token, u32 value);

enum GXWarningLevel
{
    GX_WARN_NONE,
    GX_WARN_SEVERE,
    GX_WARN_MEDIUM,
    GX_WARN_ALL
};
void GXSetVerifyLevel(GXWarningLevel level);

// ---- breakpoints and draw sync -------------------------------------------------------------

typedef void (*GXBreakPtCallback)();
typedef void (*GXDrawSyncCallback)(u16 token);

// The processor stops when it reaches this FIFO position and reports it through the
// breakpoint callback (at interrupt level); it resumes once the breakpoint is moved or
// disabled.
void GXEnableBreakPt(void* breakPtr);
void GXDisableBreakPt();
GXBreakPtCallback GXSetBreakPtCallback(GXBreakPtCallback callback);

// Writes a token into the stream; GXReadDrawSync returns it once the processor passed it.
void GXSetDrawSync(u16 token);
u16 GXReadDrawSync();
GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback callback);
// Waits (in the stream) until the pixel engine's copies are done.
void GXPixModeSync();

// ---- enumerations ----------------------------------------------------------------------

enum GXCompare
{
    GX_NEVER,
    GX_LESS,
    GX_EQUAL,
    GX_LEQUAL,
    GX_GREATER,
    GX_NEQUAL,
    GX_GEQUAL,
    GX_ALWAYS
};

enum GXBlendMode
{
    GX_BM_NONE,
    GX_BM_BLEND,
    GX_BM_LOGIC,
    GX_BM_SUBTRACT
};

// Source and destination colour factors share values: the position in GXSetBlendMode
// decides which colour they read.
enum GXBlendFactor
{
    GX_BL_ZERO = 0,
    GX_BL_ONE = 1,
    GX_BL_SRCCLR = 2,
    GX_BL_INVSRCCLR = 3,
    GX_BL_SRCALPHA = 4,
    GX_BL_INVSRCALPHA = 5,
    GX_BL_DSTALPHA = 6,
    GX_BL_INVDSTALPHA = 7,
    GX_BL_DSTCLR = GX_BL_SRCCLR,
    GX_BL_INVDSTCLR = GX_BL_INVSRCCLR
};

enum GXLogicOp
{
    GX_LO_CLEAR,
    GX_LO_AND,
    GX_LO_COPY = 3,
    GX_LO_NOOP = 5,
    GX_LO_SET = 15
};

enum GXAlphaOp
{
    GX_AOP_AND,
    GX_AOP_OR,
    GX_AOP_XOR,
    GX_AOP_XNOR
};

enum GXCullMode
{
    GX_CULL_NONE,
    GX_CULL_FRONT,
    GX_CULL_BACK,
    GX_CULL_ALL
};

enum GXPixelFmt
{
    GX_PF_RGB8_Z24,
    GX_PF_RGBA6_Z24,
    GX_PF_RGB565_Z16,
    GX_PF_Z24
};

enum GXZFmt16
{
    GX_ZC_LINEAR,
    GX_ZC_NEAR,
    GX_ZC_MID,
    GX_ZC_FAR
};

enum GXTexOffset
{
    GX_TO_ZERO,
    GX_TO_SIXTEENTH,
    GX_TO_EIGHTH,
    GX_TO_FOURTH,
    GX_TO_HALF,
    GX_TO_ONE
};

enum GXProjectionType
{
    GX_PERSPECTIVE,
    GX_ORTHOGRAPHIC
};

enum GXPrimitive
{
    GX_QUADS = 0x80,
    GX_TRIANGLES = 0x90,
    GX_TRIANGLESTRIP = 0x98,
    GX_TRIANGLEFAN = 0xA0,
    GX_LINES = 0xA8,
    GX_LINESTRIP = 0xB0,
    GX_POINTS = 0xB8
};

enum GXVtxFmt
{
    GX_VTXFMT0,
    GX_VTXFMT1,
    GX_VTXFMT2,
    GX_VTXFMT3,
    GX_VTXFMT4,
    GX_VTXFMT5,
    GX_VTXFMT6,
    GX_VTXFMT7,
    GX_MAX_VTXFMT
};

enum GXAttr
{
    GX_VA_PNMTXIDX,
    GX_VA_TEX0MTXIDX,
    GX_VA_TEX1MTXIDX,
    GX_VA_TEX2MTXIDX,
    GX_VA_TEX3MTXIDX,
    GX_VA_TEX4MTXIDX,
    GX_VA_TEX5MTXIDX,
    GX_VA_TEX6MTXIDX,
    GX_VA_TEX7MTXIDX,
    GX_VA_POS,
    GX_VA_NRM,
    GX_VA_CLR0,
    GX_VA_CLR1,
    GX_VA_TEX0,
    GX_VA_TEX1,
    GX_VA_TEX2,
    GX_VA_TEX3,
    GX_VA_TEX4,
    GX_VA_TEX5,
    GX_VA_TEX6,
    GX_VA_TEX7,
    GX_VA_MAX_ATTR,
    GX_VA_NULL = 0xFF // ends an attribute list
};

enum GXAttrType
{
    GX_NONE,
    GX_DIRECT,
    GX_INDEX8,
    GX_INDEX16
};

enum GXCompCnt
{
    GX_POS_XY = 0,
    GX_POS_XYZ = 1,
    GX_NRM_XYZ = 0,
    GX_NRM_NBT = 1,
    GX_CLR_RGB = 0,
    GX_CLR_RGBA = 1,
    GX_TEX_S = 0,
    GX_TEX_ST = 1
};

enum GXCompType
{
    GX_U8 = 0,
    GX_S8 = 1,
    GX_U16 = 2,
    GX_S16 = 3,
    GX_F32 = 4,
    GX_RGB565 = 0,
    GX_RGB8 = 1,
    GX_RGBX8 = 2,
    GX_RGBA4 = 3,
    GX_RGBA6 = 4,
    GX_RGBA8 = 5
};

// Texture formats, the copy-only and depth formats among them.
typedef enum _GXTexFmt
{
    GX_TF_I4 = 0x0,
    GX_TF_I8 = 0x1,
    GX_TF_IA4 = 0x2,
    GX_TF_IA8 = 0x3,
    GX_TF_RGB565 = 0x4,
    GX_TF_RGB5A3 = 0x5,
    GX_TF_RGBA8 = 0x6,
    GX_TF_CMPR = 0xE,
    GX_TF_Z8 = 0x11,
    GX_TF_Z16 = 0x13,
    GX_TF_Z24X8 = 0x16,
    GX_CTF_R4 = 0x20,
    GX_CTF_RA4 = 0x22,
    GX_CTF_RA8 = 0x23,
    GX_CTF_YUVA8 = 0x26,
    GX_CTF_A8 = 0x27,
    GX_CTF_R8 = 0x28,
    GX_CTF_G8 = 0x29,
    GX_CTF_B8 = 0x2A,
    GX_CTF_RG8 = 0x2B,
    GX_CTF_GB8 = 0x2C,
    GX_CTF_Z4 = 0x30,
    GX_CTF_Z8M = 0x39,
    GX_CTF_Z8L = 0x3A,
    GX_CTF_Z16L = 0x3C,
    // palette formats
    GX_TF_C4 = 0x8,
    GX_TF_C8 = 0x9,
    GX_TF_C14X2 = 0xA
} GXTexFmt;

enum GXTexWrapMode
{
    GX_CLAMP,
    GX_REPEAT,
    GX_MIRROR
};

enum GXLightID
{
    GX_LIGHT0 = 0x001,
    GX_LIGHT1 = 0x002,
    GX_LIGHT2 = 0x004,
    GX_LIGHT3 = 0x008,
    GX_LIGHT4 = 0x010,
    GX_LIGHT5 = 0x020,
    GX_LIGHT6 = 0x040,
    GX_LIGHT7 = 0x080,
    GX_LIGHT_NULL = 0
};

enum GXTevStageID
{
    GX_TEVSTAGE0,
    GX_TEVSTAGE1,
    GX_TEVSTAGE2,
    GX_TEVSTAGE3,
    GX_TEVSTAGE4,
    GX_TEVSTAGE5,
    GX_TEVSTAGE6,
    GX_TEVSTAGE7,
    GX_TEVSTAGE8,
    GX_TEVSTAGE9,
    GX_TEVSTAGE10,
    GX_TEVSTAGE11,
    GX_TEVSTAGE12,
    GX_TEVSTAGE13,
    GX_TEVSTAGE14,
    GX_TEVSTAGE15,
    GX_MAX_TEVSTAGE
};

enum GXTexCoordID
{
    GX_TEXCOORD0,
    GX_TEXCOORD1,
    GX_TEXCOORD2,
    GX_TEXCOORD3,
    GX_TEXCOORD4,
    GX_TEXCOORD5,
    GX_TEXCOORD6,
    GX_TEXCOORD7,
    GX_MAX_TEXCOORD,
    GX_TEXCOORD_NULL = 0xFF
};

enum GXTexMapID
{
    GX_TEXMAP0,
    GX_TEXMAP1,
    GX_TEXMAP2,
    GX_TEXMAP3,
    GX_TEXMAP4,
    GX_TEXMAP5,
    GX_TEXMAP6,
    GX_TEXMAP7,
    GX_MAX_TEXMAP,
    GX_TEXMAP_NULL = 0xFF
};

enum GXTexGenSrc
{
    GX_TG_POS,
    GX_TG_NRM,
    GX_TG_BINRM,
    GX_TG_TANGENT,
    GX_TG_TEX0,
    GX_TG_TEX1,
    GX_TG_TEX2,
    GX_TG_TEX3,
    GX_TG_TEX4,
    GX_TG_TEX5,
    GX_TG_TEX6,
    GX_TG_TEX7,
    GX_TG_TEXCOORD0,
    GX_TG_TEXCOORD1,
    GX_TG_TEXCOORD2,
    GX_TG_TEXCOORD3,
    GX_TG_TEXCOORD4,
    GX_TG_TEXCOORD5,
    GX_TG_TEXCOORD6,
    GX_TG_COLOR0,
    GX_TG_COLOR1
};

// Matrix memory slots: position/normal matrices at multiples of 3 from 0, texture
// matrices from 30, post-transform texture matrices from 64, identity at 60/125.
enum GXPosNrmMtx
{
    GX_PNMTX0 = 0,
    GX_PNMTX1 = 3,
    GX_PNMTX2 = 6,
    GX_PNMTX9 = 27
};

enum GXTexMtx
{
    GX_TEXMTX0 = 30,
    GX_TEXMTX1 = 33,
    GX_TEXMTX2 = 36,
    GX_TEXMTX3 = 39,
    GX_TEXMTX4 = 42,
    GX_TEXMTX5 = 45,
    GX_TEXMTX6 = 48,
    GX_TEXMTX7 = 51,
    GX_TEXMTX8 = 54,
    GX_TEXMTX9 = 57,
    GX_IDENTITY = 60
};

enum GXPTTexMtx
{
    GX_PTTEXMTX0 = 64,
    GX_PTTEXMTX19 = 121,
    GX_PTIDENTITY = 125
};

enum GXTexMtxType
{
    GX_MTX3x4,
    GX_MTX2x4
};

enum GXTevRegID
{
    GX_TEVPREV,
    GX_TEVREG0,
    GX_TEVREG1,
    GX_TEVREG2,
    GX_MAX_TEVREG
};

enum GXTevKColorID
{
    GX_KCOLOR0,
    GX_KCOLOR1,
    GX_KCOLOR2,
    GX_KCOLOR3
};

enum GXTevSwapSel
{
    GX_TEV_SWAP0,
    GX_TEV_SWAP1,
    GX_TEV_SWAP2,
    GX_TEV_SWAP3
};

enum GXIndTexStageID
{
    GX_INDTEXSTAGE0,
    GX_INDTEXSTAGE1,
    GX_INDTEXSTAGE2,
    GX_INDTEXSTAGE3
};

enum GXIndTexMtxID
{
    GX_ITM_OFF,
    GX_ITM_0,
    GX_ITM_1,
    GX_ITM_2,
    GX_ITM_S0 = 5, // dynamic matrices of the indirect offset
    GX_ITM_S1,
    GX_ITM_S2,
    GX_ITM_T0 = 9,
    GX_ITM_T1,
    GX_ITM_T2
};

enum GXTevColorArg
{
    GX_CC_CPREV,
    GX_CC_APREV,
    GX_CC_C0,
    GX_CC_A0,
    GX_CC_C1,
    GX_CC_A1,
    GX_CC_C2,
    GX_CC_A2,
    GX_CC_TEXC,
    GX_CC_TEXA,
    GX_CC_RASC,
    GX_CC_RASA,
    GX_CC_ONE,
    GX_CC_HALF,
    GX_CC_KONST,
    GX_CC_ZERO
};

enum GXTevAlphaArg
{
    GX_CA_APREV,
    GX_CA_A0,
    GX_CA_A1,
    GX_CA_A2,
    GX_CA_TEXA,
    GX_CA_RASA,
    GX_CA_KONST,
    GX_CA_ZERO
};

enum GXTevOp
{
    GX_TEV_ADD,
    GX_TEV_SUB,
    GX_TEV_COMP_R8_GT = 8, // compare operations
    GX_TEV_COMP_R8_EQ,
    GX_TEV_COMP_GR16_GT,
    GX_TEV_COMP_GR16_EQ,
    GX_TEV_COMP_BGR24_GT,
    GX_TEV_COMP_BGR24_EQ,
    GX_TEV_COMP_RGB8_GT,
    GX_TEV_COMP_RGB8_EQ,
    GX_TEV_COMP_A8_GT = GX_TEV_COMP_RGB8_GT, // on the alpha operation
    GX_TEV_COMP_A8_EQ = GX_TEV_COMP_RGB8_EQ
};

enum GXTevBias
{
    GX_TB_ZERO,
    GX_TB_ADDHALF,
    GX_TB_SUBHALF
};

enum GXTevScale
{
    GX_CS_SCALE_1,
    GX_CS_SCALE_2,
    GX_CS_SCALE_4,
    GX_CS_DIVIDE_2
};

enum GXChannelID
{
    GX_COLOR0,
    GX_COLOR1,
    GX_ALPHA0,
    GX_ALPHA1,
    GX_COLOR0A0,
    GX_COLOR1A1,
    GX_COLOR_ZERO,
    GX_ALPHA_BUMP,
    GX_ALPHA_BUMPN,
    GX_COLOR_NULL = 0xFF
};

enum GXGamma
{
    GX_GM_1_0,
    GX_GM_1_7,
    GX_GM_2_2
};

enum GXFBClamp
{
    GX_CLAMP_NONE = 0,
    GX_CLAMP_TOP = 1,
    GX_CLAMP_BOTTOM = 2
};

// ---- render modes ------------------------------------------------------------------------

// The video modes a render mode names: TV format in the upper bits, scan mode in the low
// two (0 interlaced, 1 non-interlaced double strike, 2 progressive).
enum VITVMode
{
    VI_TVMODE_NTSC_INT = (0 << 2) | 0,
    VI_TVMODE_NTSC_DS = (0 << 2) | 1,
    VI_TVMODE_PAL_INT = (1 << 2) | 0,
    VI_TVMODE_PAL_DS = (1 << 2) | 1,
    VI_TVMODE_EURGB60_INT = (5 << 2) | 0,
    VI_TVMODE_EURGB60_DS = (5 << 2) | 1
};

enum VIXFBMode
{
    VI_XFBMODE_SF,
    VI_XFBMODE_DF
};

struct GXRenderModeObj
{
    VITVMode viTVmode;
    u16 fbWidth;
    u16 efbHeight;
    u16 xfbHeight;
    u16 viXOrigin;
    u16 viYOrigin;
    u16 viWidth;
    u16 viHeight;
    VIXFBMode xFBmode;
    u8 field_rendering;
    u8 aa;
    u8 sample_pattern[12][2];
    u8 vfilter[7];
};

// NTSC 480-line interlaced double strike, PAL 528-line, EURGB60 480-line.
extern GXRenderModeObj GXNtsc480IntDf;
extern GXRenderModeObj GXPal528IntDf;
extern GXRenderModeObj GXEurgb60Hz480IntDf;

// ---- frame and texture copies ------------------------------------------------------------

void GXSetDispCopySrc(u16 left, u16 top, u16 width, u16 height);
void GXSetDispCopyDst(u16 width, u16 height);
// Returns the number of frame-buffer lines the copy writes.
u32 GXSetDispCopyYScale(f32 yScale);
void GXSetDispCopyGamma(GXGamma gamma);
void GXSetCopyFilter(GXBool aa, const u8 samplePattern[12][2], GXBool verticalFilter, const u8 vfilter[7]);
void GXSetCopyClamp(GXFBClamp clamp);
void GXCopyDisp(void* dest, GXBool clear);
void GXSetTexCopySrc(u16 left, u16 top, u16 width, u16 height);
void GXSetTexCopyDst(u16 width, u16 height, GXTexFmt format, GXBool mipmap);
void GXCopyTex(void* dest, GXBool clear);
// Bytes a texture of the format takes in the processor's tiled layout: each level rounded up to
// whole tiles; with mipmap, maxLod levels from the full size down, halving to at least 1 texel.
// 0 for a format the processor cannot sample.
u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool mipmap, u8 maxLod);
f32 GXGetYScaleFactor(u16 efbHeight, u16 xfbHeight);
u16 GXGetNumXfbLines(u16 efbHeight, f32 yScale);

// ---- state -------------------------------------------------------------------------------

void GXSetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ);
void GXSetViewportJitter(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ, u32 field);
void GXSetScissor(u32 left, u32 top, u32 width, u32 height);
void GXSetProjection(const f32 mtx[4][4], GXProjectionType type);
void GXLoadPosMtxImm(const f32 mtx[3][4], u32 id);
void GXLoadNrmMtxImm(const f32 mtx[3][4], u32 id);
void GXLoadTexMtxImm(const f32 mtx[3][4], u32 id, GXTexMtxType type);
void GXSetCurrentMtx(u32 id);

void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op);
void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1);
void GXSetColorUpdate(GXBool enable);
void GXSetAlphaUpdate(GXBool enable);
void GXSetZMode(GXBool compare, GXCompare func, GXBool update);
void GXSetZCompLoc(GXBool beforeTexture);
void GXSetPixelFmt(GXPixelFmt pixelFormat, GXZFmt16 zFormat);
void GXSetDither(GXBool enable);
void GXSetCullMode(GXCullMode mode);
void GXSetLineWidth(u8 width, GXTexOffset texOffset);

void GXSetNumChans(u8 count);
void GXSetChanAmbColor(GXChannelID channel, GXColor colour);
void GXSetNumTexGens(u8 count);
void GXSetNumIndStages(u8 count);
void GXSetNumTevStages(u8 count);
void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, GXTexMapID map, GXChannelID channel);
void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d);
void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d);
void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out);
void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out);
void GXSetTevColor(GXTevRegID reg, GXColor colour);

// ---- lighting ----------------------------------------------------------------------------

enum GXColorSrc
{
    GX_SRC_REG,
    GX_SRC_VTX
};
enum GXDiffuseFn
{
    GX_DF_NONE,
    GX_DF_SIGN,
    GX_DF_CLAMP
};
enum GXAttnFn
{
    GX_AF_SPEC,
    GX_AF_SPOT,
    GX_AF_NONE
};

// A hardware light as the CPU prepares it; GXLoadLightObjImm copies it into light memory.
struct GXLightObj
{
    GXColor color;
    f32 pos[3];
    f32 dir[3];
    f32 a0, a1, a2; // angular attenuation
    f32 k0, k1, k2; // distance attenuation
};
void GXInitLightColor(GXLightObj* light, GXColor colour);
void GXInitLightPos(GXLightObj* light, f32 x, f32 y, f32 z);
void GXInitLightDir(GXLightObj* light, f32 nx, f32 ny, f32 nz);
void GXInitLightAttn(GXLightObj* light, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2);
// A specular light: the direction to the half-angle, with the light at infinity.
void GXInitSpecularDir(GXLightObj* light, f32 nx, f32 ny, f32 nz);
void GXLoadLightObjImm(const GXLightObj* light, GXLightID id);

void GXSetChanCtrl(GXChannelID channel, GXBool enable, GXColorSrc ambientSource, GXColorSrc materialSource,
                   u32 lightMask, GXDiffuseFn diffuseFn, GXAttnFn attnFn);
void GXSetChanMatColor(GXChannelID channel, GXColor colour);

// ---- fog, points, depth ------------------------------------------------------------------

enum GXFogType
{
    GX_FOG_NONE = 0x00,
    GX_FOG_PERSP_LIN = 0x02,
    GX_FOG_PERSP_EXP = 0x04,
    GX_FOG_PERSP_EXP2 = 0x05,
    GX_FOG_ORTHO_LIN = 0x0A,
    GX_FOG_ORTHO_EXP = 0x0C,
    GX_FOG_ORTHO_EXP2 = 0x0D,
    GX_FOG_LIN = GX_FOG_PERSP_LIN,
    GX_FOG_EXP = GX_FOG_PERSP_EXP,
    GX_FOG_EXP2 = GX_FOG_PERSP_EXP2
};
void GXSetFog(GXFogType type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor colour);
// Point size in sixths of a pixel.
void GXSetPointSize(u8 size, GXTexOffset texOffset);
void GXSetZScaleOffset(f32 scale, f32 offset);

// ---- texture environment extras ----------------------------------------------------------

enum GXTevMode
{
    GX_MODULATE,
    GX_DECAL,
    GX_BLEND,
    GX_REPLACE,
    GX_PASSCLR
};
// Convenience: sets the stage's colour and alpha inputs and operations for a common mode.
void GXSetTevOp(GXTevStageID stage, GXTevMode mode);
// The stage reads its texture coordinate as given (no indirect offset).
void GXSetTevDirect(GXTevStageID stage);

enum GXTevKColorSel
{
    GX_TEV_KCSEL_8_8 = 0x00,
    GX_TEV_KCSEL_7_8 = 0x01,
    GX_TEV_KCSEL_6_8 = 0x02,
    GX_TEV_KCSEL_5_8 = 0x03,
    GX_TEV_KCSEL_4_8 = 0x04,
    GX_TEV_KCSEL_3_8 = 0x05,
    GX_TEV_KCSEL_2_8 = 0x06,
    GX_TEV_KCSEL_1_8 = 0x07,
    GX_TEV_KCSEL_K0 = 0x0C,
    GX_TEV_KCSEL_K1 = 0x0D,
    GX_TEV_KCSEL_K2 = 0x0E,
    GX_TEV_KCSEL_K3 = 0x0F,
    // One component of a konst colour: the colour index runs fastest, then R, G, B, A.
    GX_TEV_KCSEL_K0_R = 0x10,
    GX_TEV_KCSEL_K3_A = 0x1F
};
enum GXTevKAlphaSel
{
    GX_TEV_KASEL_8_8 = 0x00,
    GX_TEV_KASEL_7_8 = 0x01,
    GX_TEV_KASEL_6_8 = 0x02,
    GX_TEV_KASEL_5_8 = 0x03,
    GX_TEV_KASEL_4_8 = 0x04,
    GX_TEV_KASEL_3_8 = 0x05,
    GX_TEV_KASEL_2_8 = 0x06,
    GX_TEV_KASEL_1_8 = 0x07,
    GX_TEV_KASEL_K0_R = 0x10, // components as with the colour selection
    GX_TEV_KASEL_K0_A = 0x1C,
    GX_TEV_KASEL_K1_A = 0x1D,
    GX_TEV_KASEL_K2_A = 0x1E,
    GX_TEV_KASEL_K3_A = 0x1F
};
void GXSetTevKColor(GXTevKColorID id, GXColor colour);
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel);
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel);

enum GXTevColorChan
{
    GX_CH_RED,
    GX_CH_GREEN,
    GX_CH_BLUE,
    GX_CH_ALPHA
};
void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green, GXTevColorChan blue,
                           GXTevColorChan alpha);
void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel rasterised, GXTevSwapSel texture);

// ---- texture coordinates and texture objects ---------------------------------------------

enum GXTexGenType
{
    GX_TG_MTX3x4,
    GX_TG_MTX2x4,
    GX_TG_BUMP0,
    GX_TG_BUMP1,
    GX_TG_BUMP2,
    GX_TG_BUMP3,
    GX_TG_BUMP4,
    GX_TG_BUMP5,
    GX_TG_BUMP6,
    GX_TG_BUMP7,
    GX_TG_SRTG
};
void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx, GXBool normalize,
                       u32 postMtx);

enum GXTexFilter
{
    GX_NEAR,
    GX_LINEAR,
    GX_NEAR_MIP_NEAR,
    GX_LIN_MIP_NEAR,
    GX_NEAR_MIP_LIN,
    GX_LIN_MIP_LIN
};
enum GXAnisotropy
{
    GX_ANISO_1,
    GX_ANISO_2,
    GX_ANISO_4
};

// A texture as the CPU describes it; GXLoadTexObj binds it to a texture map. The texels are
// read in place, in the processor's tiled layout.
struct GXTexObj
{
    const void* image;
    u16 width, height;
    u32 format;
    u8 wrapS, wrapT;
    u8 mipmap;
    u8 minFilter, magFilter;
    f32 minLod, maxLod, lodBias;
    u8 biasClamp, edgeLod, maxAniso;
};
void GXInitTexObj(GXTexObj* obj, const void* image, u16 width, u16 height, GXTexFmt format,
                  GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap);
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter, f32 minLod, f32 maxLod,
                     f32 lodBias, GXBool biasClamp, GXBool edgeLod, GXAnisotropy maxAniso);
void GXLoadTexObj(const GXTexObj* obj, GXTexMapID map);

// ---- vertices and drawing ----------------------------------------------------------------

void GXClearVtxDesc();
void GXSetVtxDesc(GXAttr attr, GXAttrType type);
void GXSetVtxAttrFmt(GXVtxFmt format, GXAttr attr, GXCompCnt count, GXCompType type, u8 fraction);
// List forms, each list ended by an entry whose attribute is GX_VA_NULL.
struct GXVtxDescList
{
    GXAttr attr;
    GXAttrType type;
};
struct GXVtxAttrFmtList
{
    GXAttr attr;
    GXCompCnt count;
    GXCompType type;
    u8 fraction;
};
void GXSetVtxDescv(const GXVtxDescList* list);
void GXSetVtxAttrFmtv(GXVtxFmt format, const GXVtxAttrFmtList* list);
// Arrays are read in place when the processor draws.
void GXSetArray(GXAttr attr, const void* base, u8 stride);
void GXInvalidateVtxCache();
void GXInvalidateTexAll();

// Between GXBegin and GXEnd the caller writes exactly `vertexCount` vertices as the
// current descriptor lays them out.
void GXBegin(GXPrimitive type, GXVtxFmt format, u16 vertexCount);
void GXEnd();

// A vertex write is a store, as on the console, where it goes to the processor's write pipe:
// here into the open draw's window, big-endian. The library takes over when the window is full
// or no draw is open; nothing else reads or writes the window.
struct GXVertexWindow
{
    u8* at;
    u8* end;
};
extern GXVertexWindow gGXVertexWindow;
void GXVertexSpill(const u8* bytes, std::size_t n);

[[gnu::always_inline]] inline void GXVertexWrite(const u8* bytes, std::size_t n)
{
    GXVertexWindow& w = gGXVertexWindow;
    if (static_cast<std::size_t>(w.end - w.at) >= n)
    {
        std::memcpy(w.at, bytes, n);
        w.at += n;
    }
    else
        GXVertexSpill(bytes, n);
}
[[gnu::always_inline]] inline u8* GXVertexStore(u8* p, u16 v)
{
    p[0] = static_cast<u8>(v >> 8);
    p[1] = static_cast<u8>(v);
    return p + 2;
}
[[gnu::always_inline]] inline u8* GXVertexStore(u8* p, u32 v)
{
    p[0] = static_cast<u8>(v >> 24);
    p[1] = static_cast<u8>(v >> 16);
    p[2] = static_cast<u8>(v >> 8);
    p[3] = static_cast<u8>(v);
    return p + 4;
}
[[gnu::always_inline]] inline u8* GXVertexStore(u8* p, f32 v)
{
    u32 bits;
    std::memcpy(&bits, &v, 4);
    return GXVertexStore(p, bits);
}

[[gnu::always_inline]] inline void GXPosition3f32(f32 x, f32 y, f32 z)
{
    u8 b[12];
    GXVertexStore(GXVertexStore(GXVertexStore(b, x), y), z);
    GXVertexWrite(b, 12);
}
[[gnu::always_inline]] inline void GXPosition1x16(u16 index)
{
    u8 b[2];
    GXVertexStore(b, index);
    GXVertexWrite(b, 2);
}
[[gnu::always_inline]] inline void GXPosition1x8(u8 index)
{
    GXVertexWrite(&index, 1);
}
[[gnu::always_inline]] inline void GXNormal3f32(f32 x, f32 y, f32 z)
{
    GXPosition3f32(x, y, z);
}
[[gnu::always_inline]] inline void GXColor4u8(u8 r, u8 g, u8 b, u8 a)
{
    const u8 rgba[4] = {r, g, b, a};
    GXVertexWrite(rgba, 4);
}
[[gnu::always_inline]] inline void GXColor1u32(u32 rgba)
{
    u8 b[4];
    GXVertexStore(b, rgba);
    GXVertexWrite(b, 4);
}
[[gnu::always_inline]] inline void GXTexCoord2f32(f32 s, f32 t)
{
    u8 b[8];
    GXVertexStore(GXVertexStore(b, s), t);
    GXVertexWrite(b, 8);
}
[[gnu::always_inline]] inline void GXNormal1x16(u16 index)
{
    GXPosition1x16(index);
}
[[gnu::always_inline]] inline void GXColor1x16(u16 index)
{
    GXPosition1x16(index);
}
[[gnu::always_inline]] inline void GXTexCoord1x16(u16 index)
{
    GXPosition1x16(index);
}

// ---- data cache --------------------------------------------------------------------------
// The OS library's cache operations, here because the graphics processor is what must see the
// data: flushing or storing hands CPU writes to the processor, invalidating drops stale lines
// before the CPU reads what the processor wrote, and zeroing claims lines without reading
// memory (the memory reads as zero). Logged like the commands; the rest costs nothing here.
void DCFlushRange(void* start, u32 bytes);
void DCStoreRange(void* start, u32 bytes);
void DCInvalidateRange(void* start, u32 bytes);
void DCZeroRange(void* start, u32 bytes);

// ---- display lists -----------------------------------------------------------------------

// Records the following commands into `list` (32-byte aligned, size a multiple of 32)
// instead of the FIFO.
void GXBeginDisplayList(void* list, u32 size);
// The recorded size, padded to 32 bytes; 0 when the commands did not fit.
u32 GXEndDisplayList();
void GXCallDisplayList(const void* list, u32 size);
