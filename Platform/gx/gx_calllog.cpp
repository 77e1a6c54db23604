// The call log: records decoded on demand, and the public view tests read it through.
#include "gx/gx_internal.h"

#include <stdexcept>

namespace gxi
{
// Turns the packed bytes of logged calls back into names and arguments. Calls lie on a tape used
// as a ring; the first read after it grew has Index walk the records, Locate then finds a call by
// binary search, and Get decodes it with Unpack, led by the layout string in kCalls. One draw
// record stands for its begin call and its vertex writes, so call numbers run ahead of record
// numbers. The walk steps by RecordSize, which must match the bytes appended for each record, or
// the records after it are misread.
std::size_t Unpack(const u8* in, const char* layout, double* args)
{
    if (layout[0] == '#')
    {
        // Lists hold up to 255 bytes but `args` has room for kMaxArgs, so the rest of a longer
        // list is not shown.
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
    // The count is stored in one byte, so a list of 300 keeps its first 255 values. RecordSize
    // reads that byte back to step over the record.
    const u8 n = static_cast<u8>(count < 255 ? count : 255);
    u8* p = M().log.Append(call, 2 + n);
    p[0] = call;
    p[1] = n;
    if (n)
        std::memcpy(p + 2, values, n);
}

void CallLog::Clear()
{
    // Positions only grow, so a clear just marks the place; the tape bytes stay.
    mClearedAt = mHead;
    // Without this, a clear with no call after it would leave mHead equal to mIndexedHead, and
    // Index would keep the old records.
    mIndexedHead = ~u64{0};
    for (std::size_t& n : mTally)
        n = 0;
}

// Marks the unused tail and returns the start of the next lap. A 20-byte record at 524280 would
// pass the end at 524288, so it goes to position 524288, which is offset 0.
u64 CallLog::Wrap(u64 pos)
{
    mTape[pos & (TAPE_SIZE - 1)] = SKIP;
    return (pos | (TAPE_SIZE - 1)) + 1;
}

std::size_t CallLog::RecordSize(const u8* record)
{
    const u8 call = record[0];
    if (call == OP_DRAW)
    {
        // Three vertices with two writes of 12 and 4 bytes, all kept, take 5 + 1 + 2 + 3 * 16 = 56
        // bytes.
        const u32 vertices = LoadU16(record + 3);
        const u32 numWrites = record[kDrawHeader];
        std::size_t vertexSize = 0;
        for (u32 w = 0; w < numWrites; ++w)
            vertexSize += kCallArgBytes.bytes[record[kDrawHeader + 1 + w]];
        return kDrawHeader + 1 + numWrites + KeptVertices(vertices, numWrites) * vertexSize;
    }
    if (kCalls[call].layout[0] == '#')
        return 2 + record[1];
    return 1 + kCallArgBytes.bytes[call];
}

// Counts dropped vertices too, so call numbers stay true: 4 vertices of 3 writes are 1 + 12 = 13
// calls.
u64 CallLog::RecordCalls(const u8* record)
{
    return record[0] == OP_DRAW ? 1 + u64(LoadU16(record + 3)) * record[kDrawHeader] : 1;
}

void CallLog::Index()
{
    if (mIndexedHead == mHead)
        return;
    mIndex.clear();
    mIndexedCalls = 0;
    mIndexedHead = mHead;
    // Start at the first record of the oldest block that holds records since the clear and is
    // still whole on the tape.
    const u64 oldest = mHead > TAPE_SIZE ? mHead - TAPE_SIZE : 0;
    u64 pos = mHead;
    for (u64 block = (oldest > mClearedAt ? oldest : mClearedAt) / BLOCK_SIZE; block * BLOCK_SIZE < mHead;
         ++block)
    {
        // Laps share these slots, so an entry may be from an earlier lap. A start before `oldest`
        // is already partly overwritten.
        const u64 start = mBlockStarts[block % NUM_BLOCKS];
        if (start / BLOCK_SIZE == block && start >= oldest) // written in this lap
        {
            pos = start;
            break;
        }
    }
    while (pos < mHead)
    {
        const u8* record = TapeAt(pos);
        if (record[0] == SKIP)
        {
            pos = (pos | (TAPE_SIZE - 1)) + 1;
            continue;
        }
        // The walk must begin at a record's start, which can lie before the clear; those records
        // are only stepped over.
        if (pos >= mClearedAt)
        {
            mIndex.push_back(Indexed{pos, mIndexedCalls});
            mIndexedCalls += RecordCalls(record);
        }
        pos += RecordSize(record);
    }
}

std::size_t CallLog::Size()
{
    Index();
    return static_cast<std::size_t>(mIndexedCalls < LIMIT ? mIndexedCalls : LIMIT);
}

// Needs i < Size(). With first calls 0, 1 and 14, call 5 is in the second record with `sub` 4. The
// reference holds until the index is rebuilt.
const CallLog::Indexed& CallLog::Locate(std::size_t i, u64& sub)
{
    Index();
    const u64 call = mIndexedCalls - Size() + i;
    // The last record whose first call is at or before `call`.
    std::size_t lo = 0, hi = mIndex.size();
    while (hi - lo > 1)
    {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (mIndex[mid].first <= call)
            lo = mid;
        else
            hi = mid;
    }
    sub = call - mIndex[lo].first;
    return mIndex[lo];
}

namespace
{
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

u8 CallLog::CallAt(std::size_t i)
{
    u64 sub;
    const u8* tape = TapeAt(Locate(i, sub).pos);
    if (sub == 0)
        return tape[0];
    // Only draws cover more than one call, and one without writes covers just one, so numWrites is
    // not 0 here.
    const DrawRecord d = ReadDraw(tape);
    return d.writes[(sub - 1) % d.numWrites];
}

GXCallRecord CallLog::Get(std::size_t i)
{
    u64 sub;
    const u8* tape = TapeAt(Locate(i, sub).pos);
    double args[kMaxArgs];
    GXCallRecord record;
    if (sub == 0)
    {
        record.name = kCalls[tape[0]].name;
        record.args.assign(args, Unpack(tape + 1, kCalls[tape[0]].layout, args));
        return record;
    }
    // A vertex write of a draw: its vertex is in the kept ring of vertices.
    const DrawRecord d = ReadDraw(tape);
    // `sub` 4 with 3 writes per vertex gives write 0 of vertex 1.
    const u32 write = static_cast<u32>((sub - 1) % d.numWrites);
    const u32 vertex = static_cast<u32>((sub - 1) / d.numWrites);
    std::size_t vertexSize = 0, offset = 0;
    for (u32 w = 0; w < d.numWrites; ++w)
    {
        if (w == write)
            offset = vertexSize;
        vertexSize += kCallArgBytes.bytes[d.writes[w]];
    }
    // The kept vertices cover at least LIMIT writes, so a call that Locate can return still has
    // its data. With 4 kept, vertex 9 is in slot 1.
    const u32 kept = KeptVertices(d.vertices, d.numWrites);
    const u8 call = d.writes[write];
    record.name = kCalls[call].name;
    record.args.assign(args,
                       Unpack(d.data + (vertex % kept) * vertexSize + offset, kCalls[call].layout, args));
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

// The view reads the one machine's log; reading indexes it, which is why the view is const
// and the log is not.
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
    // An unknown name gives 0, the same as a call not made. The tally is not capped at LIMIT.
    for (std::size_t call = 0; call < CALL_COUNT; ++call)
        if (kCalls[call].name == name)
            return M().log.Issued(static_cast<u8>(call));
    return 0;
}
