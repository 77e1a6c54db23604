// Stand-in for the console's heap library: expanded heaps (variable-size blocks) and unit
// heaps (fixed-size blocks), each laid over a memory region whose start holds the heap's
// header. The library never allocates memory of its own and takes no locks: callers
// serialise the operations on one heap. Test control lives in mem_control.h.
#pragma once

#include "os/os_types.h"

#include <cstddef>

struct MEMiHeapHead;
typedef MEMiHeapHead* MEMHeapHandle;

constexpr MEMHeapHandle MEM_HEAP_INVALID_HANDLE = nullptr;

// The kind of a heap as its header records it.
enum MEMHeapType
{
    MEM_HEAP_TYPE_EXP = 0,
    MEM_HEAP_TYPE_FRM = 1,
    MEM_HEAP_TYPE_UNIT = 2,
    MEM_HEAP_TYPE_UNKNOWN = 3
};

// Creation options. Neither asks for locking: this library never locks.
constexpr u16 MEM_HEAP_OPT_0_CLEAR = 0x1;    // new blocks are zeroed
constexpr u16 MEM_HEAP_OPT_DEBUG_FILL = 0x2; // new and freed blocks are filled with the patterns below
constexpr u8 MEM_HEAP_FILL_ALLOC = 0xA5;
constexpr u8 MEM_HEAP_FILL_FREE = 0xDD;

// Every block is aligned to at least this much, whatever the caller asks: pointers are
// twice as wide here as on the console, and a block must hold any fundamental type.
constexpr int MEM_MIN_ALIGNMENT = 16;

// ---- expanded heap -----------------------------------------------------------------------

// Lays an expanded heap over [start, start + size). Returns MEM_HEAP_INVALID_HANDLE when the
// region cannot hold the header and one block.
MEMHeapHandle MEMCreateExpHeapEx(void* start, std::size_t size, u16 options);
// Forgets the heap; its memory is not touched.
void MEMDestroyExpHeap(MEMHeapHandle heap);

// A positive alignment takes the block from the bottom end of the heap (first fit from the
// lowest address), a negative one from the top end; the block is aligned to the absolute
// value (a power of two; 0 means the minimum). A full heap answers null.
void* MEMAllocFromExpHeapEx(MEMHeapHandle heap, std::size_t size, int alignment);
// Returns a block; neighbouring free blocks join. A pointer that is not a live block of the
// heap is reported and left alone.
void MEMFreeToExpHeap(MEMHeapHandle heap, void* block);

// Sum of the free blocks' usable bytes.
std::size_t MEMGetTotalFreeSizeForExpHeap(MEMHeapHandle heap);
// The largest block one allocation at this alignment could still get.
std::size_t MEMGetAllocatableSizeForExpHeapEx(MEMHeapHandle heap, int alignment);
// When on (the default), the gap that aligning a block leaves in front of it becomes a free
// block when it is large enough; when off, the gap stays with the block. Returns the previous
// setting.
BOOL MEMUseMarginOfAlignmentForExpHeap(MEMHeapHandle heap, BOOL reuse);
// Host addition: the most bytes (blocks with their headers) the heap ever had handed out at
// once, so that a run in enlarged arenas can be measured against the console's sizes.
std::size_t MEMGetPeakUsedSizeForExpHeap(MEMHeapHandle heap);

// ---- unit heap -------------------------------------------------------------------------

// Lays a unit heap of fixed-size blocks over [start, start + heapSize). The unit size is
// rounded up to the alignment (at least MEM_MIN_ALIGNMENT). Returns MEM_HEAP_INVALID_HANDLE
// when not even one unit fits.
MEMHeapHandle MEMCreateUnitHeapEx(void* start, std::size_t heapSize, std::size_t unitSize, int alignment,
                                  u16 options);
void MEMDestroyUnitHeap(MEMHeapHandle heap);
// One unit in constant time, or null when the heap is full.
void* MEMAllocFromUnitHeap(MEMHeapHandle heap);
void MEMFreeToUnitHeap(MEMHeapHandle heap, void* block);

// ---- any heap ----------------------------------------------------------------------------

// The innermost heap whose block area contains the address, or MEM_HEAP_INVALID_HANDLE.
MEMHeapHandle MEMFindContainHeap(const void* block);
// The kind recorded in the heap's header; MEM_HEAP_TYPE_UNKNOWN for an invalid handle.
MEMHeapType MEMGetHeapType(MEMHeapHandle heap);
// The block area of the heap: from just after its header to the end of its region.
void* MEMGetHeapStartAddress(MEMHeapHandle heap);
void* MEMGetHeapEndAddress(MEMHeapHandle heap);
