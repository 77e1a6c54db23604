// Inside the GX stand-in: the command encoding, the machine state and the helpers that the
// CPU side (calls), the simulated processor and the control functions share.
#pragma once

#include "gx/gx.h"
#include "gx/gx_control.h"

#include <cstddef>
#include <initializer_list>

namespace gxi
{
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

// Argument layout per opcode: b = u8, h = u16, w = u32, f = f32, p = pointer (8 bytes).
struct OpInfo
{
    const char* name;
    const char* layout;
};
extern const OpInfo kOps[OP_COUNT];

constexpr std::size_t kMaxArgs = GXCallArgs::CAPACITY;
constexpr u32 kDisplayListAlign = 32;

std::size_t ArgSize(char c);
std::size_t LayoutSize(const char* layout);
// Encodes `args` by `layout` into `out` (big-endian); returns the byte count.
std::size_t Pack(u8* out, const char* layout, const double* args);
// Decodes what Pack wrote; returns the byte count.
std::size_t Unpack(const u8* in, const char* layout, double* args);

struct GXMachine
{
    // CPU side
    GXFifoObj fifo{nullptr, 0};
    u64 written = 0; // bytes written to the ring since GXInit
    u64 read = 0;    // bytes the processor executed
    u8* dlBase = nullptr;
    u32 dlSize = 0;
    u32 dlUsed = 0;
    bool dlRecording = false;
    bool dlOverflow = false;
    u16 cpuCopySrcHeight = 0;
    GXCallLog log;
    // Run while the writer waits for a held processor (the video stand-in's retrace).
    GXStallCallback stallCallback = nullptr;

    // interrupts and the processor
    bool bpEnabled = false;
    u8* bpPtr = nullptr;
    bool bpReported = false;
    GXBreakPtCallback bpCallback = nullptr;
    GXDrawSyncCallback drawSyncCallback = nullptr;
    GXGPMode mode = GX_GP_AUTO;
    bool gpRunning = false;
    GXState state{};
    GXGPStatus status{};
};

GXMachine& M();
void SetDefaultState(GXState& s);

void Log(const char* name, const double* args, std::size_t count);
void Log(const char* name, std::initializer_list<double> args);
[[noreturn]] void Fail(const char* what);
// Appends raw bytes to the display list being recorded or to the FIFO ring.
void Put(const u8* bytes, std::size_t n);
// Logs a call and encodes it as one command.
void Emit(Op op, std::initializer_list<double> args);
void Emit(Op op, const double* args, std::size_t count);
// Encodes a command without logging it (the parts of a logged convenience call).
void Encode(Op op, std::initializer_list<double> args);
// Logs and writes vertex data inside GXBegin/GXEnd.
void EmitData(const char* name, const char* layout, std::initializer_list<double> args);
double Ptr(const void* p);
void* ToPtr(double v);

// Runs the processor at interrupt level; callbacks it reaches run inside. Returns the
// commands executed.
u32 RunGP(u32 maxCommands);
// Runs the processor when it runs on its own (automatic mode).
void AutoRun();
// Applies the indirect-texturing and signed-register commands to the state mirror.
void ExecuteIndirect(u8 op, const double* args, GXState& s);
} // namespace gxi
