// Test control of the GX stand-in: the call log, the graphics processor's progress and the
// state mirror it keeps. Game and engine code never include this.
#pragma once

#include "gx/gx.h"

#include <deque>
#include <string>
#include <vector>

// One GX call as issued by the CPU: its name and its arguments in order (integers, floats
// and pointers as numbers). Vertex writes between GXBegin and GXEnd are logged too.
struct GXCallRecord
{
    std::string name;
    std::vector<double> args;
};

// How far the graphics processor runs on its own.
enum GXGPMode
{
    GX_GP_AUTO,  // executes everything flushed, at each flush and after each retrace
    GX_GP_MANUAL // executes only when GXControlRunGP says so
};

struct GXTevStageState
{
    u8 texCoord, texMap, channel;
    u8 colorIn[4], alphaIn[4];
    u8 colorOp, colorBias, colorScale, colorClamp, colorOut;
    u8 alphaOp, alphaBias, alphaScale, alphaClamp, alphaOut;
};

struct GXVtxAttrFmtState
{
    u8 count, type, fraction;
};

// The graphics processor's registers, as the commands it executed left them. Laid out so
// that a rasteriser can draw from it: transform, set-up, texture environment, pixel engine
// and copy-out each read their own group.
struct GXState
{
    // transform
    f32 viewport[6]; // left, top, width, height, near, far
    u32 viewportField;
    f32 projection[4][4];
    u8 projectionType;
    f32 matrices[128][4]; // matrix memory in rows of four floats, indexed by slot
    f32 normalMatrices[10][3][3];
    u32 currentMtx;
    // set-up and rasterisation
    u32 scissor[4]; // left, top, width, height
    u8 cullMode;
    u8 lineWidth, lineTexOffset;
    u8 vtxDesc[GX_VA_MAX_ATTR];
    GXVtxAttrFmtState vtxAttrFmt[GX_MAX_VTXFMT][GX_VA_MAX_ATTR];
    const void* arrayBase[GX_VA_MAX_ATTR];
    u8 arrayStride[GX_VA_MAX_ATTR];
    // lighting and texture environment
    u8 numChans, numTexGens, numIndStages, numTevStages;
    GXColor chanAmbColor[2];
    GXTevStageState tev[GX_MAX_TEVSTAGE];
    GXColor tevRegs[GX_MAX_TEVREG];
    // pixel engine
    u8 blendType, blendSrc, blendDst, blendLogicOp;
    u8 alphaComp0, alphaRef0, alphaOp, alphaComp1, alphaRef1;
    u8 zCompare, zFunc, zUpdate, zCompLocBeforeTex;
    u8 colorUpdate, alphaUpdate, dither;
    u8 pixelFmt, zFmt;
    // copy-out
    u16 dispCopySrc[4];
    u16 dispCopyDst[2];
    f32 dispCopyYScale;
    u8 dispCopyGamma;
    u8 copyAA, copyVerticalFilter, copyClamp;
    u8 copySamplePattern[12][2];
    u8 copyVFilter[7];
    u16 texCopySrc[4];
    u16 texCopyDst[2];
    u8 texCopyFormat, texCopyMipmap;
    u32 miscXfFlush;
};

// What the processor has done so far.
struct GXGPStatus
{
    u16 drawSyncToken;     // last token passed
    u32 drawsExecuted;     // GXBegin commands executed
    u32 verticesExecuted;  // their vertices
    u32 displayCopies;     // GXCopyDisp executed
    void* lastDisplayCopy; // its destination
    u32 texCopies;         // GXCopyTex executed
    void* lastTexCopy;
    u32 displayListsCalled;
    u32 pixModeSyncs;
    u32 texInvalidations, vtxInvalidations;
};

// Back to the start-up state: no FIFO, default registers, empty log, no callbacks, auto mode.
void GXControlReset();

// Calls issued since the last reset or clear, oldest first (the oldest are dropped beyond
// GX_CONTROL_LOG_LIMIT).
constexpr std::size_t GX_CONTROL_LOG_LIMIT = 4096;
const std::deque<GXCallRecord>& GXControlCalls();
void GXControlClearCalls();
std::vector<GXCallRecord> GXControlCallsNamed(const char* name);
std::size_t GXControlCountCalls(const char* name);
// The most recent call of that name, or null.
const GXCallRecord* GXControlLastCall(const char* name);

void GXControlSetGPMode(GXGPMode mode);
GXGPMode GXControlGetGPMode();
// Executes up to `maxCommands` flushed commands (stopping at a held breakpoint); returns
// how many it executed.
u32 GXControlRunGP(u32 maxCommands = 0xFFFFFFFFu);
// The hardware's periodic chance to move on (called by the video stand-in after each
// retrace): runs the processor in auto mode.
void GXControlHardwareTick();
// TRUE while the processor is stopped at the armed breakpoint.
BOOL GXControlIsGPHeld();
// Bytes flushed to the FIFO that the processor has not executed yet.
u32 GXControlPendingBytes();

const GXState& GXControlState();
const GXGPStatus& GXControlGPStatus();
