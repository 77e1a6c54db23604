// The call log: records decoded on demand, and the public view tests read it through.
#include "gx/gx_internal.h"

#include <stdexcept>

namespace gxi
{
std::size_t Unpack(const u8* in, const char* layout, double* args)
{
    if (layout[0] == '#')
    {
        const std::size_t count = in[0] < kMaxArgs ? in[0] : kMaxArgs;
        for (std::size_t i = 0; i < count; ++i)
            args[i] = in[1 + i];
        return count;
    }
    std::size_t n = 0;
    for (const char* c = layout; *c; ++c, ++n)
    {
        switch (*c)
        {
        case 'b':
            args[n] = *in;
            break;
        case 'c':
            args[n] = static_cast<s8>(*in);
            break;
        case 'h':
            args[n] = LoadU16(in);
            break;
        case 's':
            args[n] = static_cast<s16>(LoadU16(in));
            break;
        case 'w':
            args[n] = LoadU32(in);
            break;
        case 'f':
            args[n] = LoadF32(in);
            break;
        default:
            args[n] = static_cast<double>(reinterpret_cast<uintptr_t>(LoadPtr(in)));
            break;
        }
        in += ArgSize(*c);
    }
    return n;
}

void LogList(Call call, const u8* values, std::size_t count)
{
    const u8 n = static_cast<u8>(count < 255 ? count : 255);
    u8* p = M().log.Append(call, 2 + n);
    p[0] = call;
    p[1] = n;
    if (n)
        std::memcpy(p + 2, values, n);
}

void CallLog::Clear()
{
    mTail = mHead;
    mFrontSeq = mSeq;
    for (std::size_t& n : mTally)
        n = 0;
}

void CallLog::Locate(std::size_t i, u64& entry, u64& sub) const
{
    const u64 seq = mFrontSeq + i;
    u64 lo = mTail, hi = mHead; // the last record that starts at or before `seq`
    while (hi - lo > 1)
    {
        const u64 mid = lo + (hi - lo) / 2;
        if (EntryAt(mid).seq <= seq)
            lo = mid;
        else
            hi = mid;
    }
    entry = lo;
    sub = seq - EntryAt(lo).seq;
}

namespace
{
// A draw's record: the GXBegin command (5 bytes), the number of vertex writes per vertex, their
// identifiers, then the kept vertices.
constexpr std::size_t kDrawHeader = 5;

struct DrawRecord
{
    const u8* writes;
    u32 numWrites;
    u32 vertices;
    const u8* data;
};

DrawRecord ReadDraw(const u8* tape)
{
    DrawRecord d;
    d.vertices = LoadU16(tape + 3);
    d.numWrites = tape[kDrawHeader];
    d.writes = tape + kDrawHeader + 1;
    d.data = d.writes + d.numWrites;
    return d;
}
} // namespace

u8 CallLog::CallAt(std::size_t i) const
{
    u64 entry, sub;
    Locate(i, entry, sub);
    const Entry& e = EntryAt(entry);
    if (sub == 0)
        return e.call;
    const DrawRecord d = ReadDraw(TapeAt(e.tape));
    return d.writes[(sub - 1) % d.numWrites];
}

GXCallRecord CallLog::Get(std::size_t i) const
{
    u64 entry, sub;
    Locate(i, entry, sub);
    const Entry& e = EntryAt(entry);
    const u8* tape = TapeAt(e.tape);
    double args[kMaxArgs];
    GXCallRecord record;
    if (sub == 0)
    {
        record.name = kCalls[e.call].name;
        record.args.assign(args, Unpack(tape + 1, kCalls[e.call].layout, args));
        return record;
    }
    // A vertex write of a draw: its vertex is in the kept ring of vertices.
    const DrawRecord d = ReadDraw(tape);
    const u32 write = static_cast<u32>((sub - 1) % d.numWrites);
    const u32 vertex = static_cast<u32>((sub - 1) / d.numWrites);
    std::size_t vertexSize = 0, offset = 0;
    for (u32 w = 0; w < d.numWrites; ++w)
    {
        if (w == write)
            offset = vertexSize;
        vertexSize += LayoutSize(kCalls[d.writes[w]].layout);
    }
    const u32 kept = KeptVertices(d.vertices, d.numWrites);
    const u8 call = d.writes[write];
    record.name = kCalls[call].name;
    record.args.assign(args, Unpack(d.data + (vertex % kept) * vertexSize + offset, kCalls[call].layout, args));
    return record;
}
} // namespace gxi

using namespace gxi;

// ---- the public view -------------------------------------------------------------------------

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

std::size_t GXCallLog::size() const
{
    return M().log.Size();
}

GXCallRecord GXCallLog::operator[](std::size_t i) const
{
    return M().log.Get(i);
}

std::size_t GXCallLog::issued(std::string_view name) const
{
    for (std::size_t call = 0; call < CALL_COUNT; ++call)
        if (kCalls[call].name == name)
            return M().log.Issued(static_cast<u8>(call));
    return 0;
}
