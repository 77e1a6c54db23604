/*
 * Tests the allocator that serves memory from two arenas, with a unit heap for tiny blocks at the
 * low end of MEM1 and an expanded heap in the rest of MEM1 and in MEM2. The heaps are shared by
 * the whole program, so the fixture forgets them and lays the arenas anew around each test. Most
 * tests allocate, then judge the block by its address or compare the free totals before and after.
 * Tests that fill a heap or exhaust both switch to small arenas first. That switch must come
 * before the allocation or Initialize call that builds the heaps.
 */
#include "Base_WiiMemory.h"
#include "Base_WiiMemoryControl.h"
#include "Base_WiiSound.h"

#include "Sys_DebugControl.h"
#include "Sys_ExternalVariable.h"

#include "mem/mem.h"
#include "os/os_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Base::WiiMemory;

// Where() and the small arena sizes are worked out from this, so it has to match the unit heap
// that the allocator really sets up.
constexpr std::size_t kUnitHeapSize = 0x100000;
// Arenas small enough to fill quickly, with room for the unit heap in MEM1.
constexpr std::size_t kSmallMem1 = kUnitHeapSize + 256 * 1024;
constexpr std::size_t kSmallMem2 = 512 * 1024;
// How close to its end of the heap a block counts as taken from that end.
constexpr std::uintptr_t kNearEnd = 256;

// Comparing and subtracting addresses of unrelated objects is only well defined on integers.
std::uintptr_t Addr(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

// The order must match the table in RegionName, which is indexed by these values.
enum Region
{
    UNIT_HEAP,
    MEM1_TOP,
    MEM1_BOTTOM,
    MEM2_TOP,
    MEM2_BOTTOM,
    ELSEWHERE
};

// Comparing names instead of numbers makes a failed check print the region in words.
const char* RegionName(Region r)
{
    static const char* const names[] = {"unit heap", "MEM1 top",    "MEM1 bottom",
                                        "MEM2 top",  "MEM2 bottom", "elsewhere"};
    return names[r];
}

// Where a fresh heap put a block: the unit heap, or the end of an expanded heap it lies at.
Region Where(const void* block, std::size_t size)
{
    // The arena bounds are read after the heaps were built, so this relies on the heaps leaving
    // the bounds where they were.
    const std::uintptr_t at = Addr(block);
    const std::uintptr_t mem1Lo = Addr(OSGetMEM1ArenaLo());
    const std::uintptr_t mem1Hi = Addr(OSGetMEM1ArenaHi());
    const std::uintptr_t mem2Lo = Addr(OSGetMEM2ArenaLo());
    const std::uintptr_t mem2Hi = Addr(OSGetMEM2ArenaHi());
    if (at >= mem1Lo && at < mem1Lo + kUnitHeapSize)
        return UNIT_HEAP;
    if (at >= mem1Lo + kUnitHeapSize && at < mem1Hi)
    {
        // Measured from the end of the block, because a block taken from the top lies against the
        // upper bound. The margin leaves room for alignment and for the heap's own data.
        if (mem1Hi - (at + size) < kNearEnd)
            return MEM1_TOP;
        // Measured from the start of the block, since the heap's own data and the block's header
        // come before it.
        if (at - (mem1Lo + kUnitHeapSize) < kNearEnd)
            return MEM1_BOTTOM;
    }
    if (at >= mem2Lo && at < mem2Hi)
    {
        if (mem2Hi - (at + size) < kNearEnd)
            return MEM2_TOP;
        if (at - mem2Lo < kNearEnd)
            return MEM2_BOTTOM;
    }
    // Also the answer for a block in the middle of an expanded heap, so the result means something
    // only for the first blocks of a fresh heap or for ones known to lie at an end.
    return ELSEWHERE;
}

bool InMem2(const void* block)
{
    return Addr(block) >= Addr(OSGetMEM2ArenaLo()) && Addr(block) < Addr(OSGetMEM2ArenaHi());
}

// Forgets the heaps and lays the arenas anew; the next allocation builds the heaps over them.
void UseArenas(std::size_t mem1, std::size_t mem2)
{
    // The heaps live inside the arenas, so they are forgotten before the arenas move. The sizes
    // are set before the reset that lays the arenas out with them.
    Base::WiiMemoryControl::ResetForTests();
    OSControlSetArenaSizes(mem1, mem2);
    OSControlReset();
    Sys::DebugControl::Reset();
}

class WiiMemoryTest : public ::testing::Test
{
protected:
    void SetUp() override { UseArenas(OS_MEM1_ARENA_SIZE, OS_MEM2_ARENA_SIZE); }
    // Puts the full sizes back, because a test may have left small arenas or a nearly full heap
    // behind.
    void TearDown() override { UseArenas(OS_MEM1_ARENA_SIZE, OS_MEM2_ARENA_SIZE); }
};

TEST_F(WiiMemoryTest, EachRequestGoesToTheUnitHeapOrTheRightEndOfAnExpandedHeap)
{
    struct Case
    {
        WiiMemory::Heaps heap;
        unsigned long size;
        long alignment;
        Region expected;
    };
    // The cases sit on both sides of each limit. In MEM1, up to 16 bytes with an alignment of up
    // to 16 go to the unit heap; otherwise up to 32 bytes come from the top and 33 or more from
    // the bottom. A size of 8 aligned to 32 therefore skips the unit heap. MEM2 has no unit heap,
    // and the sign of the alignment does not change the choice.
    const Case cases[] = {
        {WiiMemory::HEAP_MEM1, 16, 16, UNIT_HEAP},   {WiiMemory::HEAP_MEM1, 0, 4, UNIT_HEAP},
        {WiiMemory::HEAP_MEM1, 1, -16, UNIT_HEAP},   {WiiMemory::HEAP_MEM1, 17, 4, MEM1_TOP},
        {WiiMemory::HEAP_MEM1, 8, 32, MEM1_TOP},     {WiiMemory::HEAP_MEM1, 32, 4, MEM1_TOP},
        {WiiMemory::HEAP_MEM1, 33, 4, MEM1_BOTTOM},  {WiiMemory::HEAP_MEM1, 24, -8, MEM1_TOP},
        {WiiMemory::HEAP_MEM1, 40, -8, MEM1_BOTTOM}, {WiiMemory::HEAP_MEM1, 100, -64, MEM1_BOTTOM},
        {WiiMemory::HEAP_MEM2, 8, 4, MEM2_TOP},      {WiiMemory::HEAP_MEM2, 16, 16, MEM2_TOP},
        {WiiMemory::HEAP_MEM2, 33, 32, MEM2_BOTTOM}, {WiiMemory::HEAP_MEM2, 4096, -32, MEM2_BOTTOM},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "heap " << c.heap << " size " << c.size << " alignment " << c.alignment);
        // Each case needs fresh heaps, since an earlier block could push the next one away from
        // the end that Where() looks at.
        UseArenas(OS_MEM1_ARENA_SIZE, OS_MEM2_ARENA_SIZE);
        void* block = WiiMemory::AllocFromHeap(c.heap, c.size, c.alignment);
        ASSERT_NE(nullptr, block);
        EXPECT_STREQ(RegionName(c.expected), RegionName(Where(block, c.size)));
        // The alignment may be negative, so its magnitude counts; a 0 would be replaced by 1 to
        // keep the remainder defined.
        EXPECT_EQ(0u, Addr(block) % std::labs(c.alignment ? c.alignment : 1));
        WiiMemory::FreeToHeap(c.heap, block);
    }
}

TEST_F(WiiMemoryTest, BlocksGetTheFillPatternsInTheDebugConfigurationOnly)
{
    // A block freed and asked for again comes back at the same place: with the patterns its
    // old bytes are gone, without them nobody paid for writing them.
    const u8 expected = Sys::DebugControl::kReportsEnabled ? MEM_HEAP_FILL_ALLOC : 0x11;
    for (WiiMemory::Heaps heap : {WiiMemory::HEAP_MEM1, WiiMemory::HEAP_MEM2})
    {
        SCOPED_TRACE(heap);
        u8* block = static_cast<u8*>(WiiMemory::AllocFromHeap(heap, 256, 32));
        ASSERT_NE(nullptr, block);
        // A known value that the second allocation either still shows or has overwritten.
        std::fill(block, block + 256, u8(0x11));
        WiiMemory::FreeToHeap(heap, block);
        u8* again = static_cast<u8*>(WiiMemory::AllocFromHeap(heap, 256, 32));
        // If the block came back elsewhere, the byte checks below would say nothing about its old
        // contents.
        ASSERT_EQ(block, again);
        EXPECT_EQ(expected, again[0]);
        EXPECT_EQ(expected, again[255]);
        WiiMemory::FreeToHeap(heap, again);
    }
}

TEST_F(WiiMemoryTest, EntryPointsUseTheirHeaps)
{
    void* mem1 = AllocFromMEM1(64, 32);
    void* mem2 = AllocFromMEM2(64, 32);
    // Eight bytes from MEM2 are a small block, hence the top end, while the two blocks of 64 bytes
    // go to the bottom.
    void* sound = Base::SoundResourceAlloc(8);
    EXPECT_EQ(MEM1_BOTTOM, Where(mem1, 64));
    EXPECT_EQ(MEM2_BOTTOM, Where(mem2, 64));
    EXPECT_EQ(MEM2_TOP, Where(sound, 8));

    const unsigned long mem1Free = WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM1);
    const unsigned long mem2Free = WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM2);
    FreeToMEM1(mem1);
    FreeToMEM2(mem2);
    Base::SoundResourceFree(sound);
    EXPECT_GT(WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM1), mem1Free);
    EXPECT_GT(WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM2), mem2Free);
    // This also shows that the freed blocks were joined again: several separate free blocks would
    // cost more than one header.
    EXPECT_EQ(WiiMemory::GetTotalHeapSize(WiiMemory::HEAP_MEM2) -
                  WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM2),
              32u); // only the one free block's header is left
    EXPECT_EQ(0, Base::Memory::GetMarker());
}

TEST_F(WiiMemoryTest, TotalsDescribeTheExpandedHeapsOnly)
{
    EXPECT_FALSE(WiiMemory::IsInitialized());
    // Without heaps the total is 0; the allocation below is what builds them.
    EXPECT_EQ(0u, WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM1));
    void* unit = WiiMemory::AllocFromHeap(WiiMemory::HEAP_MEM1, 8, 4);
    EXPECT_TRUE(WiiMemory::IsInitialized());

    const unsigned long mem1Size = WiiMemory::GetTotalHeapSize(WiiMemory::HEAP_MEM1);
    const unsigned long mem2Size = WiiMemory::GetTotalHeapSize(WiiMemory::HEAP_MEM2);
    // The unit heap's share of MEM1 is left out, and less than 256 bytes may go to the heap's own
    // data.
    EXPECT_LE(mem1Size, OS_MEM1_ARENA_SIZE - kUnitHeapSize);
    EXPECT_GT(mem1Size, OS_MEM1_ARENA_SIZE - kUnitHeapSize - kNearEnd);
    EXPECT_LE(mem2Size, OS_MEM2_ARENA_SIZE);
    EXPECT_GT(mem2Size, OS_MEM2_ARENA_SIZE - kNearEnd);
    // The unit block is not counted; an expanded heap's free bytes leave out block headers.
    const unsigned long mem1Free = WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM1);
    EXPECT_LT(mem1Size - mem1Free, kNearEnd);

    void* block = WiiMemory::AllocFromHeap(WiiMemory::HEAP_MEM1, 100000, 4);
    // At most, not exactly: the block's header is taken from the free bytes as well.
    EXPECT_LE(WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM1), mem1Free - 100000);
    const unsigned long peak = WiiMemory::GetPeakHeapUsed(WiiMemory::HEAP_MEM1);
    // Unlike the totals, the peak counts the whole unit heap as used, however few of its blocks
    // are taken: 1048576 + 100000 bytes here.
    EXPECT_GE(peak, kUnitHeapSize + 100000);
    WiiMemory::FreeToHeap(WiiMemory::HEAP_MEM1, block);
    WiiMemory::FreeToHeap(WiiMemory::HEAP_MEM1, unit);
    EXPECT_EQ(mem1Free, WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM1));
    // The peak is a high-water mark, so freeing does not lower it.
    EXPECT_EQ(peak, WiiMemory::GetPeakHeapUsed(WiiMemory::HEAP_MEM1));
}

TEST_F(WiiMemoryTest, FullUnitHeapSendsSmallBlocksToTheExpandedHeap)
{
    std::vector<void*> units;
    void* block = nullptr;
    // The allocation happens in the condition. The first block that lands outside the unit heap
    // ends the loop and stays in block, not in units.
    while (Where(block = WiiMemory::AllocFromHeap(WiiMemory::HEAP_MEM1, 16, 16), 16) == UNIT_HEAP)
        units.push_back(block);
    // 1048576 / 16 = 65536 units, of which at most 15 may be missing for the heap's own data.
    EXPECT_GT(units.size(), kUnitHeapSize / 16 - 16);
    EXPECT_EQ(MEM1_TOP, Where(block, 16));

    // This is now the only free unit, so the next small request has to get it, even one for just 8
    // bytes.
    WiiMemory::FreeToHeap(WiiMemory::HEAP_MEM1, units[100]);
    EXPECT_EQ(units[100], WiiMemory::AllocFromHeap(WiiMemory::HEAP_MEM1, 8, 4));
}

TEST_F(WiiMemoryTest, FullMem1FallsBackToMem2AndTheBlockIsFreedThere)
{
    UseArenas(kSmallMem1, kSmallMem2);
    // Builds the heaps without allocating, so the free total of MEM2 can be read while it is
    // untouched.
    WiiMemory::Initialize();
    const unsigned long mem2Free = WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM2);

    std::vector<void*> mem1Blocks;
    void* block = nullptr;
    while (!InMem2(block = WiiMemory::AllocFromHeap(WiiMemory::HEAP_MEM1, 64 * 1024, 4)))
        mem1Blocks.push_back(block);
    // 20 - 16 - 1 = 3: the 256 KB beside the unit heap would hold four blocks of 64 KB, but the
    // headers leave room for only three.
    EXPECT_EQ(kSmallMem1 / (64 * 1024) - kUnitHeapSize / (64 * 1024) - 1, mem1Blocks.size());
    EXPECT_LT(WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM2), mem2Free - 64 * 1024);

    // A small block takes the same road, from the top end of MEM2.
    while (Where(WiiMemory::AllocFromHeap(WiiMemory::HEAP_MEM1, 16, 16), 16) == UNIT_HEAP)
    {
    }
    // 24 bytes do not fit a unit, so this loop uses up what the large blocks left of MEM1's
    // expanded heap.
    void* small = nullptr;
    while (!InMem2(small = WiiMemory::AllocFromHeap(WiiMemory::HEAP_MEM1, 24, 4)))
    {
    }
    EXPECT_EQ(MEM2_TOP, Where(small, 24));

    // Both blocks lie in MEM2 but are freed under the name they were asked for. The allocator has
    // to go by the address, or the total of MEM2 would not return to its first value.
    WiiMemory::FreeToHeap(WiiMemory::HEAP_MEM1, block);
    WiiMemory::FreeToHeap(WiiMemory::HEAP_MEM1, small);
    EXPECT_EQ(mem2Free, WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM2));
}

TEST_F(WiiMemoryTest, Mem1BlockNamedAsMem2IsStillReturnedToMem1)
{
    void* unit = WiiMemory::AllocFromHeap(WiiMemory::HEAP_MEM1, 8, 4);
    void* block = WiiMemory::AllocFromHeap(WiiMemory::HEAP_MEM1, 1000, 4);
    const unsigned long mem1Free = WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM1);
    WiiMemory::FreeToHeap(WiiMemory::HEAP_MEM2, block);
    WiiMemory::FreeToHeap(WiiMemory::HEAP_MEM2, unit);
    // More than the 1000 bytes come back, because the header is freed with the block. The unit
    // block adds nothing to this total, so the next check covers it by asking for the unit again.
    EXPECT_GT(WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM1), mem1Free + 1000);
    EXPECT_EQ(unit, WiiMemory::AllocFromHeap(WiiMemory::HEAP_MEM1, 8, 4));
}

TEST_F(WiiMemoryTest, FreeIgnoresNullAndBlocksOutsideTheHeaps)
{
    void* block = WiiMemory::AllocFromHeap(WiiMemory::HEAP_MEM2, 1000, 4);
    const unsigned long mem1Free = WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM1);
    const unsigned long mem2Free = WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM2);
    // A stack variable, whose address lies in neither arena.
    int local = 0;
    WiiMemory::FreeToHeap(WiiMemory::HEAP_MEM1, nullptr);
    WiiMemory::FreeToHeap(WiiMemory::HEAP_MEM2, nullptr);
    WiiMemory::FreeToHeap(WiiMemory::HEAP_MEM1, &local);
    WiiMemory::FreeToHeap(WiiMemory::HEAP_MEM2, &local);
    EXPECT_EQ(mem1Free, WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM1));
    EXPECT_EQ(mem2Free, WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM2));
    WiiMemory::FreeToHeap(WiiMemory::HEAP_MEM2, block);
}

TEST_F(WiiMemoryTest, FreeBeforeTheFirstAllocationIsReportedAndIgnored)
{
    // Keeps the text of the expected reports out of the test output.
    Sys::DebugControl::ScopedOutputCapture quiet;
    Sys::DebugControl::ScopedAssertionRecorder recorder;
    int local = 0;
    // SetUp has just forgotten the heaps, so there is nothing yet that this address could be
    // returned to.
    WiiMemory::FreeToHeap(WiiMemory::HEAP_MEM1, &local);
    EXPECT_FALSE(WiiMemory::IsInitialized());
    if (Sys::DebugControl::kReportsEnabled)
    {
        ASSERT_EQ(1u, recorder.Count());
        EXPECT_EQ("IsInitialized()", recorder.Reports()[0].expression);
        EXPECT_EQ("Memorymanagement has not been initialized yet!", recorder.Reports()[0].message);
    }

    WiiMemory::Initialize();
    // Drops the report from the early free, so the count below covers the second Initialize only.
    recorder.Clear();
    WiiMemory::Initialize(); // a second time keeps the heaps
    EXPECT_EQ(Sys::DebugControl::kReportsEnabled ? 1u : 0u, recorder.Count());
    EXPECT_TRUE(WiiMemory::IsInitialized());
    void* block = WiiMemory::AllocFromHeap(WiiMemory::HEAP_MEM1, 100, 4);
    EXPECT_EQ(MEM1_BOTTOM, Where(block, 100));
}

// Threads allocating and freeing in both arenas at once leave the heaps as they found them.
TEST_F(WiiMemoryTest, ConcurrentUseKeepsTheHeapsConsistent)
{
    UseArenas(kSmallMem1, kSmallMem2);
    WiiMemory::Initialize();
    const unsigned long mem1Free = WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM1);
    const unsigned long mem2Free = WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM2);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [t]
            {
                // Seeded with the thread's number: each thread makes the same choices in every
                // run, though the interleaving differs.
                std::mt19937 rng(t);
                std::vector<std::pair<WiiMemory::Heaps, void*>> live;
                for (int step = 0; step < 3000; ++step)
                {
                    // Frees whenever 21 blocks are live and otherwise about every second time. The
                    // four threads together thus hold at most 84 blocks of under 4000 bytes, well
                    // below the 768 KB of both expanded heaps.
                    if (live.size() > 20 || (!live.empty() && rng() % 2))
                    {
                        const std::size_t i = rng() % live.size();
                        // Blocks are freed through either heap's name, as operator delete does.
                        WiiMemory::FreeToHeap(rng() % 2 ? WiiMemory::HEAP_MEM1 : live[i].first,
                                              live[i].second);
                        live.erase(live.begin() + i);
                        continue;
                    }
                    const WiiMemory::Heaps heap = rng() % 3 ? WiiMemory::HEAP_MEM1 : WiiMemory::HEAP_MEM2;
                    // Three requests in four are for 0 to 39 bytes, which reach the unit heap and
                    // both ends of the expanded heaps; the rest go up to 3999 bytes.
                    const unsigned long size = rng() % 4 ? rng() % 40 : rng() % 4000;
                    live.emplace_back(heap, WiiMemory::AllocFromHeap(heap, size, 4));
                }
                // Each thread returns all it still holds, so the totals must match the first ones
                // exactly once the threads are joined.
                for (auto& entry : live)
                    WiiMemory::FreeToHeap(entry.first, entry.second);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mem1Free, WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM1));
    EXPECT_EQ(mem2Free, WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM2));
}

// The parameter is the heap asked for, so each test below runs once for MEM1 and once for MEM2.
class WiiMemoryExhaustionTest : public WiiMemoryTest, public ::testing::WithParamInterface<WiiMemory::Heaps>
{
};

// A request larger than both small arenas.
constexpr unsigned long kTooLarge = kSmallMem1 + kSmallMem2;

TEST_P(WiiMemoryExhaustionTest, StopsWithTheMemoryReportOfTheHeapAsked)
{
    const WiiMemory::Heaps heap = GetParam();
    const std::string last = "MEM" + std::to_string(heap + 1) + ": Out of Memory!";
    // The statement runs in a child process, so neither the exit nor the small arenas reach this
    // one. The size exceeds both arenas together, so a request to MEM1 cannot be rescued by its
    // fallback to MEM2. The pattern allows for numbers padded with spaces.
    EXPECT_EXIT(
        {
            UseArenas(kSmallMem1, kSmallMem2);
            WiiMemory::AllocFromHeap(heap, kTooLarge, 4);
        },
        ::testing::ExitedWithCode(OS_EXIT_FATAL),
        "Allocation Summary:\nTotal Free : +[0-9.]+kb / +[0-9.]+kb\n"
        "Maximum allocatable block-size: +[0-9.]+kb\n" +
            last);
}

// A type of its own for the exception, so the catch below takes only what the fatal hook threw.
struct FatalReport
{
    std::string text;
};

TEST_P(WiiMemoryExhaustionTest, ReportShowsTheFiguresOfTheExpandedHeap)
{
    const WiiMemory::Heaps heap = GetParam();
    UseArenas(kSmallMem1, kSmallMem2);
    // Keeps free and total bytes apart, so a report that swapped the two figures would be noticed.
    void* kept = WiiMemory::AllocFromHeap(heap, 40000, 4);
    const unsigned long freeBytes = WiiMemory::GetTotalHeapFree(heap);
    const unsigned long totalBytes = WiiMemory::GetTotalHeapSize(heap);
    // Throwing leaves the fatal path before the process ends, which lets the test go on and read
    // the text.
    OSControlSetFatalHook([](const char* text) { throw FatalReport{text}; });
    Sys::DebugControl::ScopedOutputCapture quiet;
    Sys::DebugControl::ScopedAssertionRecorder recorder;

    std::string text;
    try
    {
        WiiMemory::AllocFromHeap(heap, kTooLarge, 4);
        FAIL() << "the allocation returned";
    }
    catch (const FatalReport& report)
    {
        text = report.text;
    }
    float freeKb = 0, totalKb = 0, largestKb = 0;
    int number = 0;
    // sscanf returns the number of values it stored, so 4 means that the text matched up to the
    // heap number. Its %f skips the padding before the figures.
    ASSERT_EQ(
        4, std::sscanf(text.c_str(),
                       "Allocation Summary:\nTotal Free : %fkb / %fkb\nMaximum allocatable block-size: %fkb\n"
                       "MEM%d: Out of Memory!\n",
                       &freeKb, &totalKb, &largestKb, &number))
        << text;
    EXPECT_EQ(heap + 1, number);
    // The text shows rounded kilobytes, hence the tolerance.
    EXPECT_NEAR(freeBytes / 1024.0, freeKb, 0.01);
    EXPECT_NEAR(totalBytes / 1024.0, totalKb, 0.01);
    EXPECT_NEAR(freeBytes / 1024.0, largestKb, 0.01); // the free space is one block
    EXPECT_EQ('\n', text.back());
    if (Sys::DebugControl::kReportsEnabled)
    {
        ASSERT_EQ(1u, recorder.Count());
        EXPECT_EQ("mem != NULL", recorder.Reports()[0].expression);
        // The assertion names the heap by its enumeration value, while the report text above uses
        // a number one higher.
        EXPECT_EQ("Heap " + std::to_string(heap) + " out of memory!", recorder.Reports()[0].message);
    }
    (void)kept;
}

INSTANTIATE_TEST_SUITE_P(BothHeaps, WiiMemoryExhaustionTest,
                         ::testing::Values(WiiMemory::HEAP_MEM1, WiiMemory::HEAP_MEM2));

TEST(WiiMemoryTunableTest, BreakOnAllocIdIsRegisteredAndAcceptsEveryValue)
{
    auto* variable = static_cast<Sys::TypedExternalVariable<int>*>(
        Sys::ExternalVariableBase::GetByName("BASE_WIIMEMORY_BREAKONALLOCID"));
    ASSERT_NE(nullptr, variable);
    EXPECT_STREQ("INTEGER", variable->GetType());
    EXPECT_STREQ("", variable->GetDescription());
    // The default, which is put back at the end so that other tests in the program find it
    // unchanged.
    EXPECT_EQ(824510, variable->GetValue());
    Sys::DebugControl::ScopedOutputCapture quiet;
    Sys::DebugControl::ScopedAssertionRecorder recorder;
    *variable = INT_MIN;
    *variable = INT_MAX;
    // The two extremes of int were just assigned, and a range check would have reported at least
    // one of them.
    EXPECT_EQ(0u, recorder.Count()); // no value is out of range
    *variable = 824510;
}
} // namespace
