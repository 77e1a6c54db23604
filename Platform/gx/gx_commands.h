// The GX stand-in's command encoding: opcodes, the table of logged calls with their argument
// layouts, and the big-endian stores and loads that write and read them.
#pragma once

#include "gx/gx.h"
#include "gx/gx_control.h"

#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace gxi
{
// Commands: an opcode byte and its arguments, big-endian, as laid out in kCalls. An opcode is
// also the log's identifier of the call that issues it.
enum Op : u8
{
    OP_NOP,
    OP_SET_MISC,
    OP_DRAW_SYNC,
    OP_PIX_MODE_SYNC,
    OP_DISP_COPY_SRC,
    OP_DISP_COPY_DST,
    OP_DISP_COPY_YSCALE,
    OP_DISP_COPY_GAMMA,
    OP_COPY_FILTER,
    OP_COPY_CLAMP,
    OP_COPY_DISP,
    OP_TEX_COPY_SRC,
    OP_TEX_COPY_DST,
    OP_COPY_TEX,
    OP_VIEWPORT,
    OP_VIEWPORT_JITTER,
    OP_SCISSOR,
    OP_PROJECTION,
    OP_POS_MTX,
    OP_NRM_MTX,
    OP_TEX_MTX,
    OP_CURRENT_MTX,
    OP_BLEND_MODE,
    OP_ALPHA_COMPARE,
    OP_COLOR_UPDATE,
    OP_ALPHA_UPDATE,
    OP_Z_MODE,
    OP_Z_COMP_LOC,
    OP_PIXEL_FMT,
    OP_DITHER,
    OP_CULL_MODE,
    OP_LINE_WIDTH,
    OP_NUM_CHANS,
    OP_CHAN_AMB_COLOR,
    OP_NUM_TEX_GENS,
    OP_NUM_IND_STAGES,
    OP_NUM_TEV_STAGES,
    OP_TEV_ORDER,
    OP_TEV_COLOR_IN,
    OP_TEV_ALPHA_IN,
    OP_TEV_COLOR_OP,
    OP_TEV_ALPHA_OP,
    OP_TEV_COLOR,
    OP_CLEAR_VTX_DESC,
    OP_VTX_DESC,
    OP_VTX_ATTR_FMT,
    OP_ARRAY,
    OP_INVALIDATE_VTX,
    OP_INVALIDATE_TEX,
    OP_DRAW,
    OP_CALL_DL,
    OP_CHAN_CTRL,
    OP_CHAN_MAT_COLOR,
    OP_LOAD_LIGHT,
    OP_FOG,
    OP_POINT_SIZE,
    OP_Z_SCALE_OFFSET,
    OP_TEV_DIRECT,
    OP_TEV_KCOLOR,
    OP_TEV_KCOLOR_SEL,
    OP_TEV_KALPHA_SEL,
    OP_TEV_SWAP_TABLE,
    OP_TEV_SWAP_MODE,
    OP_TEXCOORD_GEN,
    OP_LOAD_TEX_OBJ,
    // indirect texturing, signed registers, the fast list call (gx_indirect.cpp)
    OP_IND_TEX_ORDER,
    OP_IND_TEX_SCALE,
    OP_IND_TEX_MTX,
    OP_TEV_INDIRECT,
    OP_TEV_COLOR_S10,
    OP_FAST_CALL_DL,
    OP_COUNT
};

// Calls that are logged but are no command of their own, then the vertex writes as the log
// shows them (one name per attribute layout; the draw's descriptor tells which).
enum Call : u8
{
    CALL_INIT = OP_COUNT,
    CALL_FLUSH,
    CALL_ABORT_FRAME,
    CALL_SET_VERIFY_LEVEL,
    CALL_ENABLE_BREAKPT,
    CALL_DISABLE_BREAKPT,
    CALL_SET_BREAKPT_CALLBACK,
    CALL_SET_DRAWSYNC_CALLBACK,
    CALL_SET_TEV_OP,
    CALL_SET_VTX_DESCV,
    CALL_SET_VTX_ATTR_FMTV,
    CALL_END,
    CALL_DC_FLUSH_RANGE,
    CALL_DC_STORE_RANGE,
    CALL_DC_INVALIDATE_RANGE,
    CALL_DC_ZERO_RANGE,
    CALL_BEGIN_DISPLAY_LIST,
    CALL_END_DISPLAY_LIST,
    // vertex writes; the five direct component types follow each other in GXCompType's order
    CALL_MATRIX_INDEX_1X8,
    CALL_POSITION_1X8,
    CALL_POSITION_1X16,
    CALL_POSITION_2U8,
    CALL_POSITION_3U8 = CALL_POSITION_2U8 + 5,
    CALL_NORMAL_1X8 = CALL_POSITION_3U8 + 5,
    CALL_NORMAL_1X16,
    CALL_NORMAL_3U8,
    CALL_COLOR_1X8 = CALL_NORMAL_3U8 + 5,
    CALL_COLOR_1X16,
    CALL_COLOR_1U16,
    CALL_COLOR_3U8,
    CALL_COLOR_4U8,
    CALL_COLOR_1U32,
    CALL_TEXCOORD_1X8,
    CALL_TEXCOORD_1X16,
    CALL_TEXCOORD_1U8,
    CALL_TEXCOORD_2U8 = CALL_TEXCOORD_1U8 + 5,
    CALL_COUNT = CALL_TEXCOORD_2U8 + 5
};

// A logged call: its name and its arguments' layout, b = u8, c = s8, h = u16, s = s16,
// w = u32, f = f32, p = pointer (8 bytes); "#" is a count byte and that many u8 arguments.
struct CallInfo
{
    std::string_view name;
    const char* layout;
};

inline constexpr CallInfo kCalls[CALL_COUNT] = {
    {"GXNop", ""},
    {"GXSetMisc", "bw"},
    {"GXSetDrawSync", "h"},
    {"GXPixModeSync", ""},
    {"GXSetDispCopySrc", "hhhh"},
    {"GXSetDispCopyDst", "hh"},
    {"GXSetDispCopyYScale", "f"},
    {"GXSetDispCopyGamma", "b"},
    {"GXSetCopyFilter", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"}, // aa, vf, 24 samples, 7 filter taps
    {"GXSetCopyClamp", "b"},
    {"GXCopyDisp", "pb"},
    {"GXSetTexCopySrc", "hhhh"},
    {"GXSetTexCopyDst", "hhbb"},
    {"GXCopyTex", "pb"},
    {"GXSetViewport", "ffffff"},
    {"GXSetViewportJitter", "ffffffw"},
    {"GXSetScissor", "wwww"},
    {"GXSetProjection", "ffffffffffffffffb"},
    {"GXLoadPosMtxImm", "wffffffffffff"},
    {"GXLoadNrmMtxImm", "wfffffffff"},
    {"GXLoadTexMtxImm", "wbffffffffffff"},
    {"GXSetCurrentMtx", "w"},
    {"GXSetBlendMode", "bbbb"},
    {"GXSetAlphaCompare", "bbbbb"},
    {"GXSetColorUpdate", "b"},
    {"GXSetAlphaUpdate", "b"},
    {"GXSetZMode", "bbb"},
    {"GXSetZCompLoc", "b"},
    {"GXSetPixelFmt", "bb"},
    {"GXSetDither", "b"},
    {"GXSetCullMode", "b"},
    {"GXSetLineWidth", "bb"},
    {"GXSetNumChans", "b"},
    {"GXSetChanAmbColor", "bbbbb"},
    {"GXSetNumTexGens", "b"},
    {"GXSetNumIndStages", "b"},
    {"GXSetNumTevStages", "b"},
    {"GXSetTevOrder", "bbbb"},
    {"GXSetTevColorIn", "bbbbb"},
    {"GXSetTevAlphaIn", "bbbbb"},
    {"GXSetTevColorOp", "bbbbbb"},
    {"GXSetTevAlphaOp", "bbbbbb"},
    {"GXSetTevColor", "bbbbb"},
    {"GXClearVtxDesc", ""},
    {"GXSetVtxDesc", "bb"},
    {"GXSetVtxAttrFmt", "bbbbb"},
    {"GXSetArray", "bpb"},
    {"GXInvalidateVtxCache", ""},
    {"GXInvalidateTexAll", ""},
    {"GXBegin", "bbh"}, // then the vertices as the descriptor lays them out
    {"GXCallDisplayList", "pw"},
    {"GXSetChanCtrl", "bbbbwbb"},
    {"GXSetChanMatColor", "bbbbb"},
    {"GXLoadLightObjImm", "wbbbbffffffffffff"}, // id, colour, position, direction, a0-a2, k0-k2
    {"GXSetFog", "bffffbbbb"},
    {"GXSetPointSize", "bb"},
    {"GXSetZScaleOffset", "ff"},
    {"GXSetTevDirect", "b"},
    {"GXSetTevKColor", "bbbbb"},
    {"GXSetTevKColorSel", "bb"},
    {"GXSetTevKAlphaSel", "bb"},
    {"GXSetTevSwapModeTable", "bbbbb"},
    {"GXSetTevSwapMode", "bbb"},
    {"GXSetTexCoordGen2", "bbbwbw"},
    {"GXLoadTexObj", "bpwhhbbbbbfffbbb"}, // map, image, format, size, wraps, mipmap, filters, LOD
    {"GXSetIndTexOrder", "bbb"},
    {"GXSetIndTexCoordScale", "bbb"},
    {"GXSetIndTexMtx", "bffffffc"}, // id, 2 x 3 matrix, exponent
    {"GXSetTevIndirect", "bbbbbbbbbb"},
    {"GXSetTevColorS10", "bssss"},
    {"GXFastCallDisplayList", "pw"},
    // logged only
    {"GXInit", "pw"},
    {"GXFlush", ""},
    {"GXAbortFrame", ""},
    {"GXSetVerifyLevel", "w"},
    {"GXEnableBreakPt", "p"},
    {"GXDisableBreakPt", ""},
    {"GXSetBreakPtCallback", "b"},  // whether one was set
    {"GXSetDrawSyncCallback", "b"}, // whether one was set
    {"GXSetTevOp", "bb"},           // encoded as the four stage commands it stands for
    {"GXSetVtxDescv", "#"},         // attribute, type pairs
    {"GXSetVtxAttrFmtv", "#"},      // format, then attribute, count, type, fraction each
    {"GXEnd", ""},
    {"DCFlushRange", "pw"},
    {"DCStoreRange", "pw"},
    {"DCInvalidateRange", "pw"},
    {"DCZeroRange", "pw"},
    {"GXBeginDisplayList", "pw"},
    {"GXEndDisplayList", "w"},
    // vertex writes
    {"GXMatrixIndex1x8", "b"},
    {"GXPosition1x8", "b"},
    {"GXPosition1x16", "h"},
    {"GXPosition2u8", "bb"},
    {"GXPosition2s8", "cc"},
    {"GXPosition2u16", "hh"},
    {"GXPosition2s16", "ss"},
    {"GXPosition2f32", "ff"},
    {"GXPosition3u8", "bbb"},
    {"GXPosition3s8", "ccc"},
    {"GXPosition3u16", "hhh"},
    {"GXPosition3s16", "sss"},
    {"GXPosition3f32", "fff"},
    {"GXNormal1x8", "b"},
    {"GXNormal1x16", "h"},
    {"GXNormal3u8", "bbb"},
    {"GXNormal3s8", "ccc"},
    {"GXNormal3u16", "hhh"},
    {"GXNormal3s16", "sss"},
    {"GXNormal3f32", "fff"},
    {"GXColor1x8", "b"},
    {"GXColor1x16", "h"},
    {"GXColor1u16", "h"},
    {"GXColor3u8", "bbb"},
    {"GXColor4u8", "bbbb"},
    {"GXColor1u32", "w"},
    {"GXTexCoord1x8", "b"},
    {"GXTexCoord1x16", "h"},
    {"GXTexCoord1u8", "b"},
    {"GXTexCoord1s8", "c"},
    {"GXTexCoord1u16", "h"},
    {"GXTexCoord1s16", "s"},
    {"GXTexCoord1f32", "f"},
    {"GXTexCoord2u8", "bb"},
    {"GXTexCoord2s8", "cc"},
    {"GXTexCoord2u16", "hh"},
    {"GXTexCoord2s16", "ss"},
    {"GXTexCoord2f32", "ff"},
};
static_assert(!kCalls[CALL_COUNT - 1].name.empty(), "one row per call");

constexpr std::size_t ArgSize(char c)
{
    switch (c)
    {
    case 'b':
    case 'c':
        return 1;
    case 'h':
    case 's':
        return 2;
    case 'w':
    case 'f':
        return 4;
    default:
        return 8; // 'p'
    }
}

constexpr std::size_t LayoutSize(const char* layout)
{
    std::size_t n = 0;
    for (const char* c = layout; *c; ++c)
        n += ArgSize(*c);
    return n;
}

// Bytes of each command without its vertices: the opcode and its arguments.
struct CommandSizes
{
    u8 bytes[OP_COUNT];
};
constexpr CommandSizes MakeCommandSizes()
{
    CommandSizes sizes{};
    for (std::size_t op = 0; op < OP_COUNT; ++op)
        sizes.bytes[op] = static_cast<u8>(1 + LayoutSize(kCalls[op].layout));
    return sizes;
}
inline constexpr CommandSizes kCommandSizes = MakeCommandSizes();

// Argument bytes of each call (0 for the list calls).
struct CallArgBytes
{
    u8 bytes[CALL_COUNT];
};
constexpr CallArgBytes MakeCallArgBytes()
{
    CallArgBytes sizes{};
    for (std::size_t call = 0; call < CALL_COUNT; ++call)
        sizes.bytes[call] =
            kCalls[call].layout[0] == '#' ? 0 : static_cast<u8>(LayoutSize(kCalls[call].layout));
    return sizes;
}
inline constexpr CallArgBytes kCallArgBytes = MakeCallArgBytes();

constexpr u32 kDisplayListAlign = 32;
// The widest logged call in arguments (GXSetVtxAttrFmtv with nine attributes).
constexpr std::size_t kMaxArgs = GXCallArgs::CAPACITY;

// ---- big-endian stores and loads -------------------------------------------------------------

inline u8* Store(u8* p, u8 v)
{
    *p = v;
    return p + 1;
}
inline u8* Store(u8* p, s8 v)
{
    *p = static_cast<u8>(v);
    return p + 1;
}
inline u8* Store(u8* p, u16 v)
{
    const u16 be = __builtin_bswap16(v);
    std::memcpy(p, &be, 2);
    return p + 2;
}
inline u8* Store(u8* p, s16 v)
{
    return Store(p, static_cast<u16>(v));
}
inline u8* Store(u8* p, u32 v)
{
    const u32 be = __builtin_bswap32(v);
    std::memcpy(p, &be, 4);
    return p + 4;
}
inline u8* Store(u8* p, f32 v)
{
    u32 bits;
    std::memcpy(&bits, &v, 4);
    return Store(p, bits);
}
inline u8* Store(u8* p, const void* v)
{
    const u64 be = __builtin_bswap64(static_cast<u64>(reinterpret_cast<uintptr_t>(v)));
    std::memcpy(p, &be, 8);
    return p + 8;
}

inline u16 LoadU16(const u8* p)
{
    u16 be;
    std::memcpy(&be, p, 2);
    return __builtin_bswap16(be);
}
inline u32 LoadU32(const u8* p)
{
    u32 be;
    std::memcpy(&be, p, 4);
    return __builtin_bswap32(be);
}
inline f32 LoadF32(const u8* p)
{
    const u32 bits = LoadU32(p);
    f32 f;
    std::memcpy(&f, &bits, 4);
    return f;
}
inline void* LoadPtr(const u8* p)
{
    u64 be;
    std::memcpy(&be, p, 8);
    return reinterpret_cast<void*>(static_cast<uintptr_t>(__builtin_bswap64(be)));
}

// Decodes one logged call's arguments by its layout; returns the count.
std::size_t Unpack(const u8* in, const char* layout, double* args);

// The layout letter of an argument's C++ type, so that the compiler checks every encoding
// against the call table.
template <typename T> constexpr char TypeCode()
{
    if constexpr (std::is_same_v<T, u8>)
        return 'b';
    else if constexpr (std::is_same_v<T, s8>)
        return 'c';
    else if constexpr (std::is_same_v<T, u16>)
        return 'h';
    else if constexpr (std::is_same_v<T, s16>)
        return 's';
    else if constexpr (std::is_same_v<T, u32>)
        return 'w';
    else if constexpr (std::is_same_v<T, f32>)
        return 'f';
    else
    {
        static_assert(std::is_pointer_v<T>, "arguments are u8, s8, u16, s16, u32, f32 or pointers");
        return 'p';
    }
}

template <typename... T> constexpr bool LayoutIs(const char* layout)
{
    constexpr char codes[] = {TypeCode<T>()..., '\0'};
    for (std::size_t i = 0; i < sizeof(codes); ++i)
        if (codes[i] != layout[i])
            return false;
    return true;
}

} // namespace gxi
