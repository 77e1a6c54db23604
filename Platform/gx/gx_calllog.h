// The GX stand-in's call log: the latest calls as compact records in fixed rings, decoded into
// GXCallRecord only when a test reads them, and a tally of every call by identifier.
#pragma once

#include "gx/gx_commands.h"

namespace gxi
{
class CallLog
{
public:
    static constexpr std::size_t LIMIT = GX_CONTROL_LOG_LIMIT;

    // Vertices of one draw the log keeps (the latest): enough for LIMIT vertex writes.
    static constexpr u32 KeptVertices(u32 vertices, u32 writesPerVertex)
    {
        if (writesPerVertex == 0)
            return 0;
        const u32 enough = static_cast<u32>((LIMIT + writesPerVertex - 1) / writesPerVertex);
        return vertices < enough ? vertices : enough;
    }

    // Records a call and returns room for its `bytes`: its identifier, then its arguments as
    // kCalls lays them out (a draw: then its vertex layout and vertices). `vertexCalls` are the
    // vertex writes a draw announces; the log shows them after it. The oldest records are
    // dropped beyond LIMIT calls.
    u8* Append(u8 call, std::size_t bytes, std::size_t vertexCalls = 0)
    {
        u64 pos = mTapeHead;
        const std::size_t offset = pos & (TAPE_SIZE - 1);
        if (offset + bytes > TAPE_SIZE)
            pos += TAPE_SIZE - offset; // a record stays in one piece
        mTapeHead = pos + bytes;
        Entry& e = mEntries[mHead++ & (ENTRIES - 1)];
        e.seq = mSeq;
        e.tape = pos;
        e.calls = static_cast<u32>(1 + vertexCalls);
        e.call = call;
        mSeq += 1 + vertexCalls;
        ++mTally[call];
        Trim();
        return mTape + (pos & (TAPE_SIZE - 1));
    }
    // Counts calls that have no record of their own (vertex writes).
    void AddIssued(u8 call, std::size_t n) { mTally[call] += n; }
    void Clear();

    std::size_t Size() const { return static_cast<std::size_t>(mSeq - mFrontSeq); }
    // The call `i` places after the oldest kept.
    u8 CallAt(std::size_t i) const;
    GXCallRecord Get(std::size_t i) const;
    std::size_t Issued(u8 call) const { return mTally[call]; }

private:
    // A power of two each; the tape holds LIMIT calls of the widest kind with room to spare,
    // so only draws of many thousand vertices can make it drop records before LIMIT.
    static constexpr std::size_t ENTRIES = 2 * LIMIT;
    static constexpr std::size_t TAPE_SIZE = 512 * 1024;

    struct Entry
    {
        u64 seq;   // number of the call since the log began
        u64 tape;  // position of its bytes on the tape
        u32 calls; // 1, or a draw's 1 + its vertex writes
        u8 call;
    };

    const Entry& EntryAt(u64 k) const { return mEntries[k & (ENTRIES - 1)]; }
    const u8* TapeAt(u64 pos) const { return mTape + (pos & (TAPE_SIZE - 1)); }
    // The record holding call `i` and the call's place within it.
    void Locate(std::size_t i, u64& entry, u64& sub) const;

    void Trim()
    {
        if (mSeq - mFrontSeq > LIMIT)
            mFrontSeq = mSeq - LIMIT;
        while (mTail != mHead)
        {
            const Entry& e = EntryAt(mTail);
            const u64 end = e.seq + e.calls;
            if (end > mFrontSeq && mTapeHead - e.tape <= TAPE_SIZE)
                break;
            if (mFrontSeq < end)
                mFrontSeq = end; // its bytes were written over
            ++mTail;
        }
    }

    Entry mEntries[ENTRIES] = {};
    u64 mHead = 0, mTail = 0; // records in mEntries[mTail, mHead)
    u64 mSeq = 0;             // calls since the log began
    u64 mFrontSeq = 0;        // the oldest call kept
    u64 mTapeHead = 0;
    std::size_t mTally[CALL_COUNT] = {};
    u8 mTape[TAPE_SIZE] = {};
};
} // namespace gxi
