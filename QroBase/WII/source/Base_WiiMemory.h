// All dynamic memory of the program: a unit heap of 16-byte blocks over the first 1 MiB of
// the MEM1 arena, an expanded heap over the rest of MEM1 and one over the whole MEM2 arena.
// The global allocation operators, the graphics back end, the movie kit and the audio kit
// all allocate here.
//
// Any thread may call every function: each heap has a mutex (the MEM1 mutex also guards the
// unit heap), and when both are needed MEM1 is always taken before MEM2. The first
// allocation, which lays the heaps, must come from the start-up thread before any other
// thread exists.
#pragma once

#include "os/os_types.h"

namespace Base
{
class WiiMemory
{
public:
    enum Heaps
    {
        HEAP_MEM1 = 0,
        HEAP_MEM2 = 1,
        HEAP_MAX = 2
    };

    // Lays the three heaps over the arenas as they are now; called by the first allocation.
    static void Initialize();
    static BOOL IsInitialized();

    // Never returns null. Blocks of at most 16 bytes asked of MEM1 with an alignment of at
    // most 16 come from the unit heap; blocks of at most 32 bytes from the top end of an
    // expanded heap, larger ones from its bottom end. The sign of the alignment is ignored.
    // A MEM1 request that does not fit is served from MEM2; when that fails too, or an MEM2
    // request fails, the program stops with the out-of-memory report.
    static void* AllocFromHeap(Heaps heap, unsigned long size, long alignment);
    // Returns a block to whichever heap contains it (also an MEM1 block that came from MEM2);
    // null and pointers outside every heap are ignored.
    static void FreeToHeap(Heaps heap, void* block);
    // Shows the memory report of the heap on the fatal-error screen; the console stops there.
    [[noreturn]] static void OnOutOfMemory(Heaps heap);

    // Usable and free bytes of the arena's expanded heap (the unit heap is not counted).
    static unsigned long GetTotalHeapSize(Heaps heap);
    static unsigned long GetTotalHeapFree(Heaps heap);
    // The most bytes of the arena ever in use at once: the expanded heap's peak, blocks with
    // their headers, plus for MEM1 the region of the unit heap. Lets a run in enlarged arenas
    // be measured against the console's sizes.
    static unsigned long GetPeakHeapUsed(Heaps heap);
};

class Memory
{
public:
    // Always 0: this console keeps no allocation markers.
    static int GetMarker();
};
} // namespace Base

// Allocation entry points of the graphics back end and the movie kit; the same rules as
// Base::WiiMemory::AllocFromHeap and FreeToHeap on the named heap.
void* AllocFromMEM1(unsigned long size, long alignment);
void FreeToMEM1(void* block);
void* AllocFromMEM2(unsigned long size, long alignment);
void FreeToMEM2(void* block);
