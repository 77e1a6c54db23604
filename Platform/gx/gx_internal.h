// Inside the GX stand-in: the machine state and the helpers that the CPU side (calls), the
// simulated processor and the control functions share.
#pragma once

#include "gx/gx_calllog.h"
#include "gx/gx_commands.h"

namespace gxi
{
// ---- the machine ----------------------------------------------------------------------------

// How GXBegin lays out one vertex of a format: the vertex writes in order and the bytes.
struct VertexLayout
{
    static constexpr std::size_t MAX_WRITES = GX_VA_MAX_ATTR + 2; // normals, binormals, tangents
    u8 writes[MAX_WRITES];
    u8 numWrites;
    u16 size;
};

// The draw between GXBegin and GXEnd. Its vertices are written into the log's record of the
// draw (the window, gGXVertexWindow) and go to the stream from there in one piece at GXEnd, or
// whenever the window is full: the record keeps the latest vertices only, as many as the log
// shows.
struct OpenDraw
{
    bool open = false;
    u8* data = nullptr; // the window's first byte
    u32 vertices = 0;   // announced by GXBegin
    u32 kept = 0;       // vertices the window holds
    u32 flushed = 0;    // vertices already sent to the stream
    u16 vertexSize = 0;
};

// Where commands are written without further checks: part of the FIFO ring or of the display
// list being recorded. `start` is where the counts were last brought up to date.
struct CommandWindow
{
    u8* at = nullptr;
    u8* end = nullptr;
    u8* start = nullptr;
};

struct GXMachine
{
    // CPU side
    CommandWindow writer;
    GXFifoObj fifo{nullptr, 0};
    u64 written = 0;     // bytes written to the ring since GXInit
    u64 read = 0;        // bytes the processor executed
    u32 writeOffset = 0; // written and read as offsets into the ring
    u32 readOffset = 0;
    u8* dlBase = nullptr;
    u32 dlSize = 0;
    u32 dlUsed = 0;
    bool dlRecording = false;
    bool dlOverflow = false;
    u16 cpuCopySrcHeight = 0;
    // The library's own copy of the vertex descriptor and formats, by which GXBegin knows
    // the size of the vertices that follow.
    u8 cpuVtxDesc[GX_VA_MAX_ATTR] = {};
    GXVtxAttrFmtState cpuVtxFmt[GX_MAX_VTXFMT][GX_VA_MAX_ATTR] = {};
    VertexLayout layouts[GX_MAX_VTXFMT] = {};
    u32 layoutsValid = 0;                // bit per format
    u8 layoutsDesc[GX_VA_MAX_ATTR] = {}; // the descriptor they were made for
    OpenDraw draw;
    CallLog log;
    GXCallRecord lastCalls[CALL_COUNT]; // what GXControlLastCall returns, one per call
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
    u16 gpVertexSizes[GX_MAX_VTXFMT] = {};
    u32 gpVertexSizesValid = 0;                // bit per format
    u8 gpVertexSizesDesc[GX_VA_MAX_ATTR] = {}; // the descriptor they were made for
};

extern GXMachine gMachine;
inline GXMachine& M()
{
    return gMachine;
}
void SetDefaultState(GXState& s);
// The CPU side's vertex descriptor back to its start-up state, no draw open.
void ResetVertexState(GXMachine& m);

[[noreturn]] void Fail(const char* what);

// Folds what was written through the command window into the FIFO's or the display list's
// counts; everything that reads them calls it first.
void SyncWriter(GXMachine& m);
// Opens the command window on the room left: to the ring's end, or as far as keeps the FIFO
// from filling, or to the display list's end; none while a draw is open or the list overflowed.
void OpenWriter(GXMachine& m);
// Appends raw bytes to the display list being recorded or to the FIFO ring, stalling on a full
// FIFO until the processor makes room.
void PutRaw(const u8* bytes, std::size_t n);
// Put when the command window has no room: the window is reopened, or the command is one
// issued between GXBegin and GXEnd, which would land inside the draw's vertices.
void PutSlow(const u8* bytes, std::size_t n);
// Appends a command's bytes to the stream: a copy into the command window.
inline void Put(const u8* bytes, std::size_t n)
{
    CommandWindow& w = M().writer;
    if (static_cast<std::size_t>(w.end - w.at) >= n)
    {
        std::memcpy(w.at, bytes, n);
        w.at += n;
        return;
    }
    PutSlow(bytes, n);
}

// Logs a call and encodes it as one command.
template <Op op, typename... T> void Emit(T... args)
{
    static_assert(LayoutIs<T...>(kCalls[op].layout), "arguments do not match the command's layout");
    constexpr std::size_t n = kCommandSizes.bytes[op];
    u8* const command = M().log.Append(op, n);
    u8* p = Store(command, static_cast<u8>(op));
    ((p = Store(p, args)), ...);
    (void)p; // calls without arguments
    Put(command, n);
}

// Encodes a command without logging it (the parts of a logged convenience call).
template <Op op, typename... T> void Encode(T... args)
{
    static_assert(LayoutIs<T...>(kCalls[op].layout), "arguments do not match the command's layout");
    constexpr std::size_t n = kCommandSizes.bytes[op];
    u8 command[n];
    u8* p = Store(command, static_cast<u8>(op));
    ((p = Store(p, args)), ...);
    (void)p; // calls without arguments
    Put(command, n);
}

// Logs a call that is no command of its own.
template <Call call, typename... T> void Log(T... args)
{
    static_assert(LayoutIs<T...>(kCalls[call].layout), "arguments do not match the call's layout");
    constexpr std::size_t n = 1 + (std::size_t{0} + ... + sizeof(T));
    u8* p = Store(M().log.Append(call, n), static_cast<u8>(call));
    ((p = Store(p, args)), ...);
    (void)p; // calls without arguments
}
// The same for the list calls: a count and that many bytes.
void LogList(Call call, const u8* values, std::size_t count);

// Runs the processor at interrupt level; callbacks it reaches run inside. Returns the
// commands executed.
u32 RunGP(u32 maxCommands);
// Runs the processor when it runs on its own (automatic mode).
void AutoRun();
// Applies the indirect-texturing and signed-register commands to the state mirror; `args`
// are the command's argument bytes.
void ExecuteIndirect(u8 op, const u8* args, GXState& s);
} // namespace gxi
