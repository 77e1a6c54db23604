// This program links the game's global allocation operators: every allocation of the
// process, the test framework's included, comes from the heaps of Base::WiiMemory.
#include "Base_WiiMemory.h"

#include "mem/mem.h"
#include "os/os_control.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
using Base::WiiMemory;

// Ordering unrelated pointers with < is unspecified in C++, so the range checks compare integers;
// the alignment checks need an integer for % as well.
std::uintptr_t Addr(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

// The range is half open: the low address belongs to the arena and the high address is the first
// one past it.
bool InMem1(const void* p)
{
    return Addr(p) >= Addr(OSGetMEM1ArenaLo()) && Addr(p) < Addr(OSGetMEM1ArenaHi());
}
bool InMem2(const void* p)
{
    return Addr(p) >= Addr(OSGetMEM2ArenaLo()) && Addr(p) < Addr(OSGetMEM2ArenaHi());
}
// Looks up the heap that contains the block and returns its type, so a test can tell a unit-heap
// block from an expanded-heap one. The block must come from one of the heaps.
MEMHeapType KindOf(const void* p)
{
    return MEMGetHeapType(MEMFindContainHeap(p));
}

// The alignment exceeds what plain new promises, so new and delete pick their std::align_val_t
// forms. It also rounds the size up: sizeof(Wide) is 128, not 100.
struct alignas(64) Wide
{
    char bytes[100];
};

TEST(GlobalOperatorsTest, EveryFormOfNewTakesFromTheMem1Heaps)
{
    // The test framework allocated long before this test.
    EXPECT_TRUE(WiiMemory::IsInitialized());

    int* small = new int(7);
    char* large = new char[1000];
    Wide* wide = new Wide;
    Wide* wideArray = new Wide[3];
    int* nothrowArray = new (std::nothrow) int[40];
    void* raw = ::operator new(24, std::align_val_t(32), std::nothrow);
    const void* blocks[] = {small, large, wide, wideArray, nothrowArray, raw};
    for (const void* p : blocks)
        EXPECT_TRUE(InMem1(p));
    EXPECT_EQ(MEM_HEAP_TYPE_UNIT, KindOf(small));
    EXPECT_EQ(MEM_HEAP_TYPE_EXP, KindOf(large));
    EXPECT_EQ(0u, Addr(wide) % 64);
    EXPECT_EQ(0u, Addr(wideArray) % 64);
    EXPECT_EQ(0u, Addr(raw) % 32);

    // Read while all six blocks are live, so the later growth is what the deletes in between gave
    // back.
    const unsigned long freeBefore = WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM1);
    delete[] large;
    delete wide;
    delete[] wideArray;
    delete[] nothrowArray;
    ::operator delete(raw, std::align_val_t(32), std::nothrow);
    // A lower bound from the requested bytes: 1000 for large, 100 for wide, 300 for wideArray and
    // 160 for forty 4-byte ints. Padding makes the real blocks larger, hence GE and not EQ.
    EXPECT_GE(WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM1), freeBefore + 1000 + 100 + 300 + 160);
    delete small;
    // Nothing may allocate an int-sized block between the delete and this line, or the address
    // comparison would fail.
    int* again = new int(8);
    EXPECT_EQ(small, again); // the unit freed last is handed out first
    delete again;
}

TEST(GlobalOperatorsTest, StandardContainersWorkInTheHeaps)
{
    // The inner scope destroys every container before the second reading, so exact equality shows
    // that no block was lost.
    const unsigned long freeBefore = WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM1);
    {
        std::vector<int> numbers(100000, 3);
        std::string text(1000, 'x');
        std::map<int, std::string> names;
        for (int i = 0; i < 500; ++i)
            names[i] = std::to_string(i) + " is a number long enough to need a block";
        auto shared = std::make_shared<std::vector<double>>(64, 1.5);
        EXPECT_EQ(MEM_HEAP_TYPE_EXP, KindOf(numbers.data()));
        EXPECT_EQ(MEM_HEAP_TYPE_EXP, KindOf(text.data()));
        EXPECT_TRUE(InMem1(shared.get()));
        // The 100000 ints alone take 400000 bytes; the other containers come on top, so the strict
        // comparison holds.
        EXPECT_LT(WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM1), freeBefore - 400000);
        EXPECT_EQ(300000, std::accumulate(numbers.begin(), numbers.end(), 0));
        EXPECT_EQ("499 is a number long enough to need a block", names[499]);
    }
    EXPECT_EQ(freeBefore, WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM1));
}

TEST(GlobalOperatorsTest, DeletingNullDoesNothing)
{
    const unsigned long mem1Free = WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM1);
    const unsigned long mem2Free = WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM2);
    ::operator delete(nullptr);
    ::operator delete[](nullptr);
    ::operator delete(nullptr, std::size_t(16));
    ::operator delete(nullptr, std::align_val_t(64));
    delete static_cast<int*>(nullptr);
    EXPECT_EQ(mem1Free, WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM1));
    EXPECT_EQ(mem2Free, WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM2));
}

TEST(GlobalOperatorsTest, BlockLargerThanMem1ComesFromMem2AndGoesBackThere)
{
    const unsigned long mem2Free = WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM2);
    // One byte more than the whole of MEM1 cannot fit there, however much of it is free.
    char* huge = new char[WiiMemory::GetTotalHeapSize(WiiMemory::HEAP_MEM1) + 1];
    EXPECT_TRUE(InMem2(huge));
    huge[0] = 1;
    delete[] huge;
    EXPECT_EQ(mem2Free, WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM2));
}

TEST(GlobalOperatorsTest, InAHostMemoryScopeBlocksComeFromTheHostAndAnyBlockGoesBackWhereItCameFrom)
{
    const unsigned long mem1Free = WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM1);
    const unsigned long mem2Free = WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM2);
    // Declared outside the scope because the blocks must outlive it and be freed while the heaps
    // serve again.
    std::vector<std::string>* script = nullptr;
    Wide* wide = nullptr;
    {
        const OSControlHostMemoryScope host;
        // Larger than both arenas together: only the host can hold it.
        script = new std::vector<std::string>(1000, std::string(100000, 's'));
        wide = new Wide;
        EXPECT_FALSE(OSControlIsArenaMemory(script));
        EXPECT_FALSE(OSControlIsArenaMemory(script->front().data()));
        EXPECT_EQ(0u, Addr(wide) % 64);
        EXPECT_EQ(mem1Free, WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM1));
        EXPECT_EQ(mem2Free, WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM2));
    }
    EXPECT_FALSE(OSControlInHostMemory());
    // Outside the scope the heaps serve again, and host blocks are freed to the host.
    int* console = new int(3);
    EXPECT_TRUE(OSControlIsArenaMemory(console));
    // The vector is full, so growing takes a new array from the heaps, while the moved strings
    // keep their host buffers. The delete below therefore frees blocks of both origins.
    script->push_back("grown in the heaps");
    delete script;
    delete wide;
    delete console;
    EXPECT_EQ(mem1Free, WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM1));
    EXPECT_EQ(mem2Free, WiiMemory::GetTotalHeapFree(WiiMemory::HEAP_MEM2));
}

TEST(GlobalOperatorsDeathTest, ExhaustionStopsWithTheMem1Report)
{
    // Larger than both arenas: MEM1 fails, MEM2 fails, and the report names MEM1.
    EXPECT_EXIT(
        {
            void* volatile block = ::operator new(OS_MEM1_ARENA_SIZE + OS_MEM2_ARENA_SIZE);
            (void)block;
        },
        ::testing::ExitedWithCode(OS_EXIT_FATAL), "Allocation Summary:(.|\n)*MEM1: Out of Memory!");
    // EXPECT_EXIT runs the statement in a child process, so the exit does not end the test
    // program. The nothrow form is expected to stop the process too, not to return null.
    EXPECT_EXIT(
        {
            void* volatile block = ::operator new[](OS_MEM2_ARENA_SIZE + 1, std::nothrow);
            (void)block;
        },
        ::testing::ExitedWithCode(OS_EXIT_FATAL), "MEM1: Out of Memory!");
}
} // namespace
