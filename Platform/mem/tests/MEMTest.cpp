/*
 * Exercises the heap library through its public calls, on a 64 KiB region that the fixture
 * allocates for each test. The heap table outlives any one test, so the fixture clears it before
 * and after. The tests compare addresses, free totals and lookups with a known layout: with 8-byte
 * pointers, 96 bytes of heap header and 32 bytes in front of each expanded-heap block. One test
 * runs a long pseudo-random mix against a map of live blocks, and the last covers refused
 * creations and fatal exits.
 */
#include "mem/mem_control.h"
#include "os/os_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace
{
// A multiple of the 1 KiB alignment that SetUp passes to std::aligned_alloc, which expects this.
constexpr std::size_t kRegionSize = 64 * 1024;

std::uintptr_t Addr(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

class MEMTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OSControlReset();
        MEMControlReset();
        // Aligned to 1 KiB so that the layout at the start of a heap is known.
        m_region = static_cast<u8*>(std::aligned_alloc(1024, kRegionSize));
        // Non-zero bytes, so that the clearing test cannot pass on memory that was zero already.
        std::memset(m_region, 0xFF, kRegionSize);
    }
    void TearDown() override
    {
        // The table is emptied before the region goes, so no entry refers to freed memory.
        MEMControlReset();
        std::free(m_region);
    }

    // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    // Callers get the handle even when creation failed.
    MEMHeapHandle MakeExpHeap(u16 options = 0)
    {
        MEMHeapHandle heap = MEMCreateExpHeapEx(m_region, kRegionSize, options);
        EXPECT_NE(MEM_HEAP_INVALID_HANDLE, heap);
        return heap;
    }

    void RunRandomWorkload(BOOL reuseMargins);

    u8* m_region = nullptr;
};

TEST_F(MEMTest, ExpHeapTakesPositiveAlignmentsFromTheBottomAndNegativeFromTheTop)
{
    MEMHeapHandle heap = MakeExpHeap();
    const std::uintptr_t start = Addr(MEMGetHeapStartAddress(heap));
    const std::uintptr_t end = Addr(MEMGetHeapEndAddress(heap));
    ASSERT_LT(Addr(m_region), start);
    // The region's end is already a multiple of 16, so creation cuts nothing off.
    ASSERT_EQ(Addr(m_region) + kRegionSize, end);

    struct Case
    {
        std::size_t size;
        int alignment;
        bool fromTop;
    };
    const Case cases[] = {{100, 4, false},    {100, -4, true},    {8, 32, false}, {8, -32, true},
                          {1000, 256, false}, {1000, -256, true}, {0, 4, false},  {0, -4, true}};
    // Each block is freed at the end of its turn, so every case meets an empty heap and the
    // distance limits below hold.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " alignment " << c.alignment);
        void* p = MEMAllocFromExpHeapEx(heap, c.size, c.alignment);
        ASSERT_NE(nullptr, p);
        const std::uintptr_t at = Addr(p);
        EXPECT_EQ(0u, at % std::abs(c.alignment));
        EXPECT_EQ(0u, at % MEM_MIN_ALIGNMENT);
        // From the top, aligning down costs less than 256 bytes and rounding the size at most 16.
        // For 1000 bytes at -256 the body starts at offset 64512 and its 1000 bytes stop 24 short
        // of the end. From the bottom, the header and alignment give the limit.
        if (c.fromTop)
            EXPECT_LT(end - (at + c.size), 256u + 16u);
        else
            EXPECT_LT(at - start, 256u + 64u);
        EXPECT_EQ(heap, MEMFindContainHeap(p));
        MEMFreeToExpHeap(heap, p);
    }
}

TEST_F(MEMTest, FullExpHeapAnswersNullAndEveryFreeOrderRestoresOneBlock)
{
    MEMHeapHandle heap = MakeExpHeap();
    MEMUseMarginOfAlignmentForExpHeap(heap, FALSE); // no gap may stay free
    const std::size_t initialFree = MEMGetTotalFreeSizeForExpHeap(heap);
    EXPECT_EQ(initialFree, MEMGetAllocatableSizeForExpHeapEx(heap, 4));
    // With 8-byte pointers initialFree is 65408. One byte more still passes the allocator's first
    // size check, against the 65440-byte block area, and fails in the search; the next call's huge
    // size fails that first check.
    EXPECT_EQ(nullptr, MEMAllocFromExpHeapEx(heap, initialFree + 1, 4));
    EXPECT_EQ(nullptr, MEMAllocFromExpHeapEx(heap, ~std::size_t(0), -4));

    // Four blocks, two from each end, then the rest of the heap.
    const int orders[][5] = {
        {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {1, 3, 0, 4, 2}, {2, 0, 4, 1, 3}, {3, 1, 4, 2, 0}};
    for (const auto& order : orders)
    {
        // The 3000-byte block at alignment 64 has a 48-byte gap in front of it, just enough for a
        // free block. With margins on, 16 usable bytes would stay free and the zero total below
        // would not hold.
        void* blocks[5] = {MEMAllocFromExpHeapEx(heap, 1000, 4), MEMAllocFromExpHeapEx(heap, 24, -4),
                           MEMAllocFromExpHeapEx(heap, 3000, 64), MEMAllocFromExpHeapEx(heap, 16, -16),
                           nullptr};
        blocks[4] = MEMAllocFromExpHeapEx(heap, MEMGetAllocatableSizeForExpHeapEx(heap, 4), 4);
        for (void* b : blocks)
            ASSERT_NE(nullptr, b);
        EXPECT_EQ(0u, MEMGetTotalFreeSizeForExpHeap(heap));
        EXPECT_EQ(nullptr, MEMAllocFromExpHeapEx(heap, 1, 4));
        EXPECT_EQ(nullptr, MEMAllocFromExpHeapEx(heap, 1, -4));
        for (int i : order)
            MEMFreeToExpHeap(heap, blocks[i]);
        // Equal totals mean that each header and pad came back; the equal largest size below shows
        // that it is all one block again.
        EXPECT_EQ(initialFree, MEMGetTotalFreeSizeForExpHeap(heap));
        EXPECT_EQ(initialFree, MEMGetAllocatableSizeForExpHeapEx(heap, 4));
    }
    // With the heap full, usage covers the whole block area, which is initialFree plus one block
    // header.
    EXPECT_GE(MEMGetPeakUsedSizeForExpHeap(heap), initialFree);
}

TEST_F(MEMTest, AlignmentMarginIsReusedOnlyWhenAllowed)
{
    for (BOOL reuse : {TRUE, FALSE})
    {
        SCOPED_TRACE(reuse ? "margins reused" : "margins kept");
        MEMControlReset();
        MEMHeapHandle heap = MakeExpHeap();
        // The previous setting is TRUE in both rounds, since making the heap again starts from the
        // default.
        EXPECT_EQ(TRUE, MEMUseMarginOfAlignmentForExpHeap(heap, reuse));
        // The region starts on 1 KiB, so a 1 KiB-aligned block leaves a gap of most of 1 KiB.
        void* aligned = MEMAllocFromExpHeapEx(heap, 64, 1024);
        // The first body could start at offset 128; aligning moves it to 1024 and its header to
        // 992, leaving 992 - 96 = 896 bytes in front.
        ASSERT_EQ(Addr(m_region) + 1024, Addr(aligned));
        void* small = MEMAllocFromExpHeapEx(heap, 64, 4);
        ASSERT_NE(nullptr, small);
        // With reuse the small block lands in that gap, at offset 128. Without it, the block
        // follows the aligned one, at 1120.
        EXPECT_EQ(reuse == TRUE, Addr(small) < Addr(aligned));

        MEMFreeToExpHeap(heap, aligned);
        MEMFreeToExpHeap(heap, small);
        // Total and largest agree only if the gap has come back too and everything has joined.
        EXPECT_EQ(MEMGetAllocatableSizeForExpHeapEx(heap, 4), MEMGetTotalFreeSizeForExpHeap(heap));
    }
}

TEST_F(MEMTest, BadFreesAreIgnored)
{
    MEMHeapHandle heap = MakeExpHeap();
    u8* block = static_cast<u8*>(MEMAllocFromExpHeapEx(heap, 200, 4));
    u8* other = static_cast<u8*>(MEMAllocFromExpHeapEx(heap, 200, 4));
    const std::size_t freeBefore = MEMGetTotalFreeSizeForExpHeap(heap);

    // The supposed header of block + 16 begins at the real header's prev field, which is null in a
    // used block, so the signature does not match.
    MEMFreeToExpHeap(heap, block + 16);             // inside a block
    MEMFreeToExpHeap(heap, m_region);               // the heap's header
    MEMFreeToExpHeap(heap, m_region + kRegionSize); // just past the end
    MEMFreeToExpHeap(heap, nullptr);
    EXPECT_EQ(freeBefore, MEMGetTotalFreeSizeForExpHeap(heap));

    MEMFreeToExpHeap(heap, block);
    const std::size_t freeAfter = MEMGetTotalFreeSizeForExpHeap(heap);
    EXPECT_GT(freeAfter, freeBefore);
    // other still separates block from the remaining free space, so the first free left a header
    // marked free at the same place, and the second is refused.
    MEMFreeToExpHeap(heap, block); // twice
    EXPECT_EQ(freeAfter, MEMGetTotalFreeSizeForExpHeap(heap));
    MEMFreeToExpHeap(heap, other);
    EXPECT_EQ(MEMGetAllocatableSizeForExpHeapEx(heap, 4), MEMGetTotalFreeSizeForExpHeap(heap));
}

// Random allocations from both ends with mixed alignments against a model: blocks never
// overlap, keep their contents, and freeing everything leaves one free block again.
TEST_F(MEMTest, RandomWorkloadKeepsBlocksApartAndIntact)
{
    for (BOOL reuse : {TRUE, FALSE})
    {
        SCOPED_TRACE(reuse ? "margins reused" : "margins kept");
        MEMControlReset();
        RunRandomWorkload(reuse);
    }
}

void MEMTest::RunRandomWorkload(BOOL reuseMargins)
{
    MEMHeapHandle heap = MakeExpHeap();
    MEMUseMarginOfAlignmentForExpHeap(heap, reuseMargins);
    const std::size_t initialFree = MEMGetTotalFreeSizeForExpHeap(heap);
    struct Block
    {
        std::size_t size;
        u8 tag;
    };
    std::map<std::uintptr_t, Block> live;
    // A fixed seed, so a failure recurs at the same step number.
    std::mt19937 rng(1234);
    const int alignments[] = {4, -4, 8, -8, 32, -32, 128, -128, 0};
    std::size_t failures = 0;
    for (int step = 0; step < 4000; ++step)
    {
        // Only about one step in three frees, so live blocks pile up until allocations start to
        // fail, which the check after the loop requires.
        if (!live.empty() && rng() % 3 == 0)
        {
            auto it = live.begin();
            std::advance(it, rng() % live.size());
            const u8* p = reinterpret_cast<const u8*>(it->first);
            // Contents are compared just before the free, after other allocations and frees have
            // written headers around the block.
            for (std::size_t i = 0; i < it->second.size; ++i)
                ASSERT_EQ(it->second.tag, p[i]) << "step " << step;
            MEMFreeToExpHeap(heap, reinterpret_cast<void*>(it->first));
            live.erase(it);
            continue;
        }
        // Three sizes in four are below 48, 0 included, and the rest range up to 1999, so small
        // remainders and pads occur often.
        const std::size_t size = rng() % 4 == 0 ? rng() % 2000 : rng() % 48;
        const int alignment = alignments[rng() % (sizeof(alignments) / sizeof(alignments[0]))];
        u8* p = static_cast<u8*>(MEMAllocFromExpHeapEx(heap, size, alignment));
        if (!p)
        {
            ++failures;
            continue;
        }
        const std::uintptr_t at = Addr(p);
        ASSERT_EQ(0u, at % std::max(std::abs(alignment), MEM_MIN_ALIGNMENT));
        // live is ordered by address and its blocks do not overlap, so comparing with the nearest
        // block on each side is enough.
        auto next = live.lower_bound(at);
        if (next != live.end())
        {
            ASSERT_LE(at + size, next->first) << "step " << step;
        }
        if (next != live.begin())
        {
            auto prev = std::prev(next);
            ASSERT_LE(prev->first + prev->second.size, at) << "step " << step;
        }
        // The low byte of the step number, so blocks made close together in time carry different
        // tags.
        const u8 tag = static_cast<u8>(step);
        std::memset(p, tag, size);
        live[at] = {size, tag};
    }
    EXPECT_GT(failures, 0u) << "the workload should fill the heap at times";
    for (auto& entry : live)
        MEMFreeToExpHeap(heap, reinterpret_cast<void*>(entry.first));
    // Holds only if pads are returned with their blocks, which matters most in the run with
    // margins kept.
    EXPECT_EQ(initialFree, MEMGetTotalFreeSizeForExpHeap(heap));
    EXPECT_EQ(initialFree, MEMGetAllocatableSizeForExpHeapEx(heap, 4));
}

TEST_F(MEMTest, UnitHeapHandsOutAlignedDistinctUnitsUntilFull)
{
    const std::size_t heapSize = 4096;
    MEMHeapHandle heap = MEMCreateUnitHeapEx(m_region, heapSize, 10, 16, 0);
    ASSERT_NE(MEM_HEAP_INVALID_HANDLE, heap);
    EXPECT_EQ(MEM_HEAP_TYPE_UNIT, MEMGetHeapType(heap));

    std::vector<void*> units;
    while (void* u = MEMAllocFromUnitHeap(heap))
        units.push_back(u);
    const std::uintptr_t start = Addr(MEMGetHeapStartAddress(heap));
    // The 96-byte header leaves 4000 of the 4096 bytes, which is 250 units of 16.
    EXPECT_EQ((Addr(m_region) + heapSize - start) / 16, units.size());
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        EXPECT_EQ(start + i * 16, Addr(units[i])); // lowest address first, 10 bytes rounded to 16
        EXPECT_EQ(heap, MEMFindContainHeap(units[i]));
    }
    EXPECT_LE(Addr(units.back()) + 16, Addr(m_region) + heapSize);

    // 8 is not a multiple of the unit size, so the free is refused and the heap stays full.
    MEMFreeToUnitHeap(heap, static_cast<u8*>(units[3]) + 8); // not the start of a unit
    EXPECT_EQ(nullptr, MEMAllocFromUnitHeap(heap));
    // This is the only free unit, so the next allocation must return the same address and the one
    // after it must fail.
    MEMFreeToUnitHeap(heap, units[3]);
    EXPECT_EQ(units[3], MEMAllocFromUnitHeap(heap));
    EXPECT_EQ(nullptr, MEMAllocFromUnitHeap(heap));
}

TEST_F(MEMTest, FindContainHeapAnswersTheInnermostKnownHeap)
{
    MEMHeapHandle outer = MakeExpHeap();
    void* inner = MEMAllocFromExpHeapEx(outer, 4096, 32);
    void* plain = MEMAllocFromExpHeapEx(outer, 64, -4);
    // The unit heap lies wholly inside a used block of the outer heap, so addresses in its units
    // fall within both ranges.
    MEMHeapHandle unit = MEMCreateUnitHeapEx(inner, 4096, 16, 16, 0);
    ASSERT_NE(MEM_HEAP_INVALID_HANDLE, unit);
    void* u = MEMAllocFromUnitHeap(unit);

    EXPECT_EQ(unit, MEMFindContainHeap(u));
    EXPECT_EQ(MEM_HEAP_TYPE_UNIT, MEMGetHeapType(MEMFindContainHeap(u)));
    EXPECT_EQ(outer, MEMFindContainHeap(plain));
    EXPECT_EQ(MEM_HEAP_TYPE_EXP, MEMGetHeapType(MEMFindContainHeap(plain)));
    // The end address is exclusive, and &outer in the next check is a local variable outside the
    // region.
    EXPECT_EQ(MEM_HEAP_INVALID_HANDLE, MEMFindContainHeap(m_region + kRegionSize));
    EXPECT_EQ(MEM_HEAP_INVALID_HANDLE, MEMFindContainHeap(&outer));
    EXPECT_EQ(MEM_HEAP_TYPE_UNKNOWN, MEMGetHeapType(MEM_HEAP_INVALID_HANDLE));
    EXPECT_EQ(2, MEMControlGetHeapCount());

    MEMDestroyUnitHeap(unit);
    // u's memory still belongs to the outer heap's block, so the lookup falls back to the outer
    // heap.
    EXPECT_EQ(outer, MEMFindContainHeap(u));
    MEMDestroyExpHeap(outer);
    EXPECT_EQ(MEM_HEAP_INVALID_HANDLE, MEMFindContainHeap(plain));
    EXPECT_EQ(0, MEMControlGetHeapCount());
}

TEST_F(MEMTest, HeapMadeAgainOverTheSameMemoryReplacesTheOldOne)
{
    MakeExpHeap();
    // The same region gives the same header address, so the table entry is overwritten and the
    // count stays at 1.
    MEMHeapHandle again = MakeExpHeap();
    EXPECT_EQ(1, MEMControlGetHeapCount());
    EXPECT_EQ(again, MEMFindContainHeap(m_region + kRegionSize / 2));
}

TEST_F(MEMTest, ClearAndDebugFillOptionsMarkBlocks)
{
    MEMHeapHandle cleared = MEMCreateExpHeapEx(m_region, kRegionSize / 2, MEM_HEAP_OPT_0_CLEAR);
    MEMHeapHandle filled =
        MEMCreateExpHeapEx(m_region + kRegionSize / 2, kRegionSize / 2, MEM_HEAP_OPT_DEBUG_FILL);
    ASSERT_NE(MEM_HEAP_INVALID_HANDLE, cleared);
    ASSERT_NE(MEM_HEAP_INVALID_HANDLE, filled);

    const u8* zero = static_cast<const u8*>(MEMAllocFromExpHeapEx(cleared, 100, 4));
    EXPECT_TRUE(std::all_of(zero, zero + 100, [](u8 b) { return b == 0; }));

    u8* fill = static_cast<u8*>(MEMAllocFromExpHeapEx(filled, 100, 4));
    EXPECT_TRUE(std::all_of(fill, fill + 100, [](u8 b) { return b == MEM_HEAP_FILL_ALLOC; }));
    MEMAllocFromExpHeapEx(filled, 100, 4); // keeps the freed block from joining the rest
    // The free block's header sits in front of the body, so the fill pattern can be read from the
    // first byte. The region itself is still owned by the fixture.
    MEMFreeToExpHeap(filled, fill);
    EXPECT_TRUE(std::all_of(fill, fill + 100, [](u8 b) { return b == MEM_HEAP_FILL_FREE; }));
}

TEST_F(MEMTest, CreationRejectsRegionsTooSmallAndUnknownOptions)
{
    // 64 bytes are below the 144 an expanded heap needs. Of the 128 below, the header leaves 32,
    // too few for a 64-byte unit; a unit larger than its region is refused outright.
    EXPECT_EQ(MEM_HEAP_INVALID_HANDLE, MEMCreateExpHeapEx(m_region, 64, 0));
    EXPECT_EQ(MEM_HEAP_INVALID_HANDLE, MEMCreateExpHeapEx(nullptr, kRegionSize, 0));
    EXPECT_EQ(MEM_HEAP_INVALID_HANDLE, MEMCreateUnitHeapEx(m_region, 128, 64, 16, 0));
    EXPECT_EQ(MEM_HEAP_INVALID_HANDLE, MEMCreateUnitHeapEx(m_region, 64, 128, 16, 0));
    // Refused creations must not reach the table.
    EXPECT_EQ(0, MEMControlGetHeapCount());
    // EXPECT_EXIT runs the statement in a child process, so the panic does not end this test run.
    EXPECT_EXIT(MEMCreateExpHeapEx(m_region, kRegionSize, 0x4), ::testing::ExitedWithCode(OS_EXIT_FATAL),
                "MEMCreateExpHeapEx: option 0x4 is not supported");
    MEMHeapHandle heap = MakeExpHeap();
    EXPECT_EXIT(MEMAllocFromExpHeapEx(heap, 16, 24), ::testing::ExitedWithCode(OS_EXIT_FATAL),
                "alignment 24 is not a power of two");
}
} // namespace
