// Test control of the GX stand-in: the call log, the graphics processor's progress and the
// state mirror it keeps. Game and engine code never include this.
#pragma once

#include "gx/gx.h"

#include <cstddef>
#include <iterator>
#include <string_view>
#include <vector>

// The arguments of one logged call (integers, floats and pointers as numbers), kept inline
// so that logging a call allocates nothing.
class GXCallArgs
{
public:
    static constexpr std::size_t CAPACITY = 40;
    using value_type = double;
    using const_iterator = const double*;
    using iterator = const double*;

    void assign(const double* values, std::size_t count);
    std::size_t size() const { return mCount; }
    bool empty() const { return mCount == 0; }
    double operator[](std::size_t i) const { return mValues[i]; }
    // Throws std::out_of_range past the end.
    double at(std::size_t i) const;
    const double* begin() const { return mValues; }
    const double* end() const { return mValues + mCount; }
    std::vector<double> vector() const { return std::vector<double>(begin(), end()); }

    friend bool operator==(const GXCallArgs& a, const std::vector<double>& b) { return a.vector() == b; }
    friend bool operator==(const std::vector<double>& a, const GXCallArgs& b) { return b == a; }
    friend bool operator!=(const GXCallArgs& a, const std::vector<double>& b) { return !(a == b); }
    friend bool operator!=(const std::vector<double>& a, const GXCallArgs& b) { return !(b == a); }

private:
    double mValues[CAPACITY] = {};
    std::size_t mCount = 0;
};

// One GX call as issued by the CPU: its name and its arguments in order. The vertex writes
// between GXBegin and GXEnd follow their GXBegin, named by what the draw's vertex descriptor
// lays out (a position of three floats is "GXPosition3f32", a 16-bit index "GXPosition1x16").
// Names are the stand-in's own constant strings.
struct GXCallRecord
{
    std::string_view name;
    GXCallArgs args;
};

// Calls kept by the log: the oldest are dropped beyond this.
constexpr std::size_t GX_CONTROL_LOG_LIMIT = 4096;

// The most recent calls, oldest first. The stand-in keeps them as compact records in fixed
// rings (a run of any length costs the same memory, and logging allocates nothing); this view
// decodes a record each time it is read, so records come by value.
class GXCallLog
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = GXCallRecord;
        using difference_type = std::ptrdiff_t;
        using reference = GXCallRecord;
        struct pointer
        {
            GXCallRecord record;
            const GXCallRecord* operator->() const { return &record; }
        };

        const_iterator(const GXCallLog* log, std::size_t index) : mLog(log), mIndex(index) {}
        GXCallRecord operator*() const { return (*mLog)[mIndex]; }
        pointer operator->() const { return pointer{(*mLog)[mIndex]}; }
        const_iterator& operator++()
        {
            ++mIndex;
            return *this;
        }
        const_iterator& operator--()
        {
            --mIndex;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++mIndex;
            return old;
        }
        const_iterator operator--(int)
        {
            const_iterator old = *this;
            --mIndex;
            return old;
        }
        bool operator==(const const_iterator& o) const { return mIndex == o.mIndex; }
        bool operator!=(const const_iterator& o) const { return mIndex != o.mIndex; }

    private:
        const GXCallLog* mLog;
        std::size_t mIndex;
    };

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    // 0 is the oldest call kept.
    GXCallRecord operator[](std::size_t i) const;
    GXCallRecord front() const { return (*this)[0]; }
    GXCallRecord back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // Calls of that name since the last clear, those the ring dropped included.
    std::size_t issued(std::string_view name) const;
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
    u8 kColorSel, kAlphaSel;
    u8 rasSwap, texSwap;
    u8 indirect; // 0 once GXSetTevDirect ran
};

struct GXIndStageState
{
    u8 texCoord, texMap, scaleS, scaleT;
};

struct GXIndMtxState
{
    f32 m[2][3];
    s8 scaleExp;
};

// A stage's indirect settings, as GXSetTevIndirect left them (GXSetTevDirect clears `indirect`).
struct GXTevIndirectState
{
    u8 indStage, format, bias, matrix, wrapS, wrapT, addPrev, utcLod, alphaSel;
};

// One colour or alpha channel: GX_COLOR0, GX_COLOR1, GX_ALPHA0, GX_ALPHA1.
struct GXChanState
{
    u8 enable, ambSrc, matSrc;
    u32 lightMask;
    u8 diffFn, attnFn;
};

struct GXTexGenState
{
    u8 func, src;
    u32 mtx;
    u8 normalize;
    u32 postMtx;
};

struct GXFogState
{
    u8 type;
    f32 startZ, endZ, nearZ, farZ;
    GXColor color;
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
    GXColor chanMatColor[2];
    GXChanState chans[4];
    GXLightObj lights[8]; // light memory, by light number (bit n of the mask)
    GXTexGenState texGens[GX_MAX_TEXCOORD];
    GXTexObj texMaps[GX_MAX_TEXMAP];
    GXTevStageState tev[GX_MAX_TEVSTAGE];
    GXColor tevRegs[GX_MAX_TEVREG];
    GXColor kColors[4];
    u8 swapTable[4][4];
    GXFogState fog;
    u8 pointSize, pointTexOffset;
    f32 zScale, zOffset;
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
    // indirect texturing and signed TEV registers
    GXIndStageState indStages[4];
    GXIndMtxState indMtx[3]; // GX_ITM_0 .. GX_ITM_2
    GXTevIndirectState tevIndirect[GX_MAX_TEVSTAGE];
    s16 tevRegsS10[GX_MAX_TEVREG][4];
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
// The stall callback is wiring, not test state: the reset keeps it.
void GXControlReset();

// Run while a writer waits on a full FIFO that a processor held at its breakpoint cannot
// drain, as the console's CPU stalls until the processor moves on: the video stand-in
// installs its retrace here, whose callbacks may release the breakpoint. It returns FALSE
// when it cannot let the hardware move on. Without one (or after a minute of fields) such a
// stall is fatal, since nothing could ever end it. Returns the previous callback.
typedef BOOL (*GXStallCallback)();
GXStallCallback GXControlSetStallCallback(GXStallCallback callback);

// Calls issued since the last reset or clear, oldest first (the oldest are dropped beyond
// GX_CONTROL_LOG_LIMIT).
const GXCallLog& GXControlCalls();
void GXControlClearCalls();
std::vector<GXCallRecord> GXControlCallsNamed(const char* name);
std::size_t GXControlCountCalls(const char* name);
// Calls of that name since the last reset or clear, also those the log has dropped.
std::size_t GXControlCountIssued(const char* name);
// The most recent call of that name, or null. The record is the stand-in's copy, which the
// next GXControlLastCall of the same name overwrites.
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
