// Test control of the GX stand-in.
#include "gx/gx_internal.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

using namespace gxi;

// ---- the call log ------------------------------------------------------------------------

void GXCallArgs::assign(const double* values, std::size_t count)
{
    mCount = count < CAPACITY ? count : CAPACITY;
    if (mCount) // calls without arguments pass no array
        std::memcpy(mValues, values, mCount * sizeof(double));
}

double GXCallArgs::at(std::size_t i) const
{
    if (i >= mCount)
        throw std::out_of_range("GXCallArgs::at");
    return mValues[i];
}

void GXCallLog::push(std::string_view name, const double* args, std::size_t count)
{
    std::size_t slot;
    if (mCount < GX_CONTROL_LOG_LIMIT)
        slot = (mStart + mCount++) % GX_CONTROL_LOG_LIMIT;
    else
    {
        slot = mStart;
        mStart = (mStart + 1) % GX_CONTROL_LOG_LIMIT;
    }
    mRecords[slot].name = name;
    mRecords[slot].args.assign(args, count);
    const char* const key = name.data();
    std::size_t at = (reinterpret_cast<std::uintptr_t>(key) >> 3) % INDEX_SIZE;
    while (mIndex[at] != 0)
    {
        Tally& tally = mTallies[mIndex[at] - 1];
        if (tally.name == key)
        {
            ++tally.count;
            return;
        }
        at = (at + 1) % INDEX_SIZE;
    }
    if (mNumTallies < MAX_NAMES)
    {
        mTallies[mNumTallies++] = Tally{key, 1};
        mIndex[at] = static_cast<unsigned char>(mNumTallies);
    }
}

void GXCallLog::clear()
{
    mStart = mCount = 0;
    for (std::size_t i = 0; i < mNumTallies; ++i)
        mTallies[i].count = 0;
}

std::size_t GXCallLog::issued(std::string_view name) const
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < mNumTallies; ++i)
        if (name == mTallies[i].name)
            n += mTallies[i].count;
    return n;
}

// ---- control -----------------------------------------------------------------------------

void GXControlReset()
{
    GXMachine& m = M();
    m.fifo = GXFifoObj{nullptr, 0};
    m.written = m.read = 0;
    m.dlBase = nullptr;
    m.dlSize = m.dlUsed = 0;
    m.dlRecording = m.dlOverflow = false;
    m.cpuCopySrcHeight = 0;
    m.log.clear();
    m.bpEnabled = m.bpReported = false;
    m.bpPtr = nullptr;
    m.bpCallback = nullptr;
    m.drawSyncCallback = nullptr;
    m.mode = GX_GP_AUTO;
    SetDefaultState(m.state);
    m.status = GXGPStatus{};
}

const GXCallLog& GXControlCalls()
{
    return M().log;
}
void GXControlClearCalls()
{
    M().log.clear();
}

std::vector<GXCallRecord> GXControlCallsNamed(const char* name)
{
    std::vector<GXCallRecord> found;
    for (const GXCallRecord& call : M().log)
        if (call.name == name)
            found.push_back(call);
    return found;
}

std::size_t GXControlCountCalls(const char* name)
{
    std::size_t n = 0;
    for (const GXCallRecord& call : M().log)
        n += call.name == name;
    return n;
}

std::size_t GXControlCountIssued(const char* name)
{
    return M().log.issued(name);
}

const GXCallRecord* GXControlLastCall(const char* name)
{
    const auto& log = M().log;
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (it->name == name)
            return &*it;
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
    return (m.fifo.base && m.bpEnabled && m.bpReported && m.fifo.base + m.read % m.fifo.size == m.bpPtr)
               ? TRUE
               : FALSE;
}

u32 GXControlPendingBytes()
{
    return static_cast<u32>(M().written - M().read);
}
const GXState& GXControlState()
{
    return M().state;
}
GXStallCallback GXControlSetStallCallback(GXStallCallback callback)
{
    GXStallCallback old = M().stallCallback;
    M().stallCallback = callback;
    return old;
}

const GXGPStatus& GXControlGPStatus()
{
    return M().status;
}
