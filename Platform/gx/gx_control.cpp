// Test control of the GX stand-in.
#include "gx/gx_internal.h"

using namespace gxi;

namespace
{
// The call identifier of a name, or CALL_COUNT for a name the stand-in never logs.
std::size_t CallNamed(std::string_view name)
{
    // A linear scan over kCalls, whose row index is the call identifier, so the position found can
    // be compared directly with the log's entries.
    for (std::size_t call = 0; call < CALL_COUNT; ++call)
        if (kCalls[call].name == name)
            return call;
    // One past the last row, so callers must test for it before using the result as an index.
    return CALL_COUNT;
}
} // namespace

void GXControlReset()
{
    GXMachine& m = M();
    m.fifo = GXFifoObj{nullptr, 0};
    // Both counts restart together, which keeps their difference, the pending bytes, at zero.
    m.written = m.read = 0;
    m.writeOffset = m.readOffset = 0;
    m.dlBase = nullptr;
    m.dlSize = m.dlUsed = 0;
    m.dlRecording = m.dlOverflow = false;
    m.writer = CommandWindow{};
    m.cpuCopySrcHeight = 0;
    ResetVertexState(m);
    m.log.Clear();
    m.bpEnabled = m.bpReported = false;
    m.bpPtr = nullptr;
    m.bpCallback = nullptr;
    m.drawSyncCallback = nullptr;
    m.mode = GX_GP_AUTO;
    SetDefaultState(m.state);
    m.gpVertexSizesValid = 0;
    m.status = GXGPStatus{};
}

const GXCallLog& GXControlCalls()
{
    static const GXCallLog view; // stateless: it reads the machine's log
    return view;
}
void GXControlClearCalls()
{
    M().log.Clear();
}

std::vector<GXCallRecord> GXControlCallsNamed(const char* name)
{
    std::vector<GXCallRecord> found;
    const std::size_t call = CallNamed(name);
    CallLog& log = M().log;
    // An unknown name fails the condition at once and leaves the result empty.
    for (std::size_t i = 0; call != CALL_COUNT && i < log.Size(); ++i)
        if (log.CallAt(i) == call)
            found.push_back(log.Get(i));
    return found;
}

std::size_t GXControlCountCalls(const char* name)
{
    const std::size_t call = CallNamed(name);
    CallLog& log = M().log;
    std::size_t n = 0;
    // Adds 1 for a match and 0 otherwise, without fetching the record.
    for (std::size_t i = 0; call != CALL_COUNT && i < log.Size(); ++i)
        n += log.CallAt(i) == call;
    return n;
}

std::size_t GXControlCountIssued(const char* name)
{
    return GXControlCalls().issued(name);
}

// Returns null if the call is not in the log. The record lives in one slot per call name, so a
// later query for the same name overwrites it.
const GXCallRecord* GXControlLastCall(const char* name)
{
    const std::size_t call = CallNamed(name);
    GXMachine& m = M();
    // Walks from the newest entry: with three logged calls the body sees 2, 1, 0.
    for (std::size_t i = m.log.Size(); call != CALL_COUNT && i-- > 0;)
        if (m.log.CallAt(i) == call)
        {
            m.lastCalls[call] = m.log.Get(i);
            return &m.lastCalls[call];
        }
    return nullptr;
}

void GXControlSetGPMode(GXGPMode mode)
{
    M().mode = mode;
}
GXGPMode GXControlGetGPMode()
{
    return M().mode;
}
u32 GXControlRunGP(u32 maxCommands)
{
    return RunGP(maxCommands);
}
void GXControlHardwareTick()
{
    AutoRun();
}

BOOL GXControlIsGPHeld()
{
    const GXMachine& m = M();
    // With readOffset 64, this holds only if bpPtr is base + 64 and the breakpoint is both enabled
    // and reported.
    return (m.fifo.base && m.bpEnabled && m.bpReported && m.fifo.base + m.readOffset == m.bpPtr) ? TRUE
                                                                                                 : FALSE;
}

u32 GXControlPendingBytes()
{
    // Must precede the subtraction, which reads the machine's counters: written 96 and read 64
    // give 32.
    SyncWriter(M());
    return static_cast<u32>(M().written - M().read);
}
const GXState& GXControlState()
{
    return M().state;
}
// Returns the previous callback so that the caller can put it back.
GXStallCallback GXControlSetStallCallback(GXStallCallback callback)
{
    GXStallCallback old = M().stallCallback;
    M().stallCallback = callback;
    return old;
}

// Refers to the live status, which GXControlReset overwrites; copy it to compare before and after.
const GXGPStatus& GXControlGPStatus()
{
    return M().status;
}
