// The GX stand-in's call log: every call appends one record (its identifier and its arguments
// as the command encodes them) to a fixed tape, and counts in a tally. Nothing else happens per
// call; a test that reads the log has the tape indexed then and the records decoded into
// GXCallRecord.
#pragma once

#include "gx/gx_commands.h"

#include <vector>

namespace gxi
{
// A draw's record: the GXBegin command, the number of vertex writes per vertex, their
// identifiers, then the kept vertices.
constexpr std::size_t kDrawHeader = 5;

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

    // Records a call and returns room for its record of `bytes`: its identifier, then its
    // arguments as kCalls lays them out (a list: a count first; a draw: its vertex layout and
    // vertices after the command). The tape keeps the latest records.
    u8* Append(u8 call, std::size_t bytes)
    {
        u64 pos = mHead;
        if ((pos & (TAPE_SIZE - 1)) + bytes > TAPE_SIZE)
            pos = Wrap(pos);
        const u64 block = pos / BLOCK_SIZE;
        if (block != mLastBlock)
        {
            mLastBlock = block;
            mBlockStarts[block % NUM_BLOCKS] = pos;
        }
        mHead = pos + bytes;
        ++mTally[call];
        return mTape + (pos & (TAPE_SIZE - 1));
    }
    // Counts calls that have no record of their own (vertex writes).
    void AddIssued(u8 call, std::size_t n) { mTally[call] += n; }
    void Clear();

    // Reading: the latest LIMIT calls since the last clear, oldest first.
    std::size_t Size();
    u8 CallAt(std::size_t i);
    GXCallRecord Get(std::size_t i);
    std::size_t Issued(u8 call) const { return mTally[call]; }

private:
    // Powers of two. The tape holds LIMIT calls of the widest kind with room to spare, so only
    // draws of many thousand vertices can leave the log fewer than LIMIT calls.
    static constexpr std::size_t TAPE_SIZE = 512 * 1024;
    static constexpr std::size_t BLOCK_SIZE = 4096;
    static constexpr std::size_t NUM_BLOCKS = TAPE_SIZE / BLOCK_SIZE;
    // Fills the end of the tape that a record does not fit; readers go on at the next lap.
    static constexpr u8 SKIP = 0xFF;
    static_assert(CALL_COUNT < SKIP, "call identifiers leave the skip marker free");

    struct Indexed
    {
        u64 pos;   // the record's place on the tape
        u64 first; // number of its first call since the clear
    };

    u64 Wrap(u64 pos);
    const u8* TapeAt(u64 pos) const { return mTape + (pos & (TAPE_SIZE - 1)); }
    static std::size_t RecordSize(const u8* record);
    static u64 RecordCalls(const u8* record);
    // Brings the index of the intact records since the clear up to date.
    void Index();
    // The record holding call `i` and the call's place within it.
    const Indexed& Locate(std::size_t i, u64& sub);

    u64 mHead = 0;      // position of the next record
    u64 mClearedAt = 0; // records before this were cleared
    u64 mLastBlock = ~u64{0};
    u64 mBlockStarts[NUM_BLOCKS] = {}; // the first record that starts in each block
    std::size_t mTally[CALL_COUNT] = {};
    u8 mTape[TAPE_SIZE] = {};
    // Built when the log is read, for the head it was read at.
    std::vector<Indexed> mIndex;
    u64 mIndexedHead = ~u64{0};
    u64 mIndexedCalls = 0;
};
} // namespace gxi
