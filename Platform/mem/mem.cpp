/*
 * Manages caller-supplied memory as two kinds of heap, both with their bookkeeping inside the
 * region itself. An expanded heap keeps an address-ordered, doubly linked list of free blocks:
 * allocation picks one and carves it, and a free puts the block back in order and joins it with
 * its neighbours. A unit heap threads a singly linked list through its equal-sized free units.
 * Creation also records the heap's bounds in a global table, which the address lookup reads under
 * a mutex; work on a heap's blocks takes no lock. A signature in the header tells the kinds apart.
 */
#include "mem/mem.h"
#include "mem/mem_control.h"

#include "os/os.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

namespace
{
constexpr u32 kExpHeapSignature = 0x45585048u;   // "EXPH"
constexpr u32 kUnitHeapSignature = 0x554E5448u;  // "UNTH"
constexpr u32 kUsedBlockSignature = 0x55534544u; // "USED"
constexpr u32 kFreeBlockSignature = 0x46524545u; // "FREE"

constexpr std::uintptr_t kAlign = MEM_MIN_ALIGNMENT;

// Header in front of every block of an expanded heap. A used block owns `pad` bytes in front
// of its header (an alignment gap too small, or not allowed, to be a free block) and `size`
// bytes after it; a free block has no pad and sits in the address-ordered free list.
struct ExpBlock
{
    // Used or free. MEMFreeToExpHeap accepts a block only if this reads as used.
    u32 signature;
    u32 pad;
    std::size_t size;
    ExpBlock* prev;
    ExpBlock* next;
};
static_assert(sizeof(ExpBlock) % kAlign == 0, "block bodies must stay aligned");
// With 8-byte pointers the header is 32 bytes and the smallest free block 48: a header and 16
// bytes of body.
constexpr std::uintptr_t kBlockHeader = sizeof(ExpBlock);
// A remainder smaller than this stays with the block beside it.
constexpr std::uintptr_t kMinFreeBlock = kBlockHeader + kAlign;

// The link lives in the free unit's own first bytes, so units need no header, but no unit may be
// smaller than this struct.
struct FreeUnit
{
    FreeUnit* next;
};

constexpr int kMaxHeaps = 64;

// The mask needs a power of two: AlignUp(100, 16) is 115 & ~15 = 112. The sum can wrap for huge
// values, so MEMAllocFromExpHeapEx bounds a size before rounding it.
std::uintptr_t AlignUp(std::uintptr_t v, std::uintptr_t a)
{
    return (v + a - 1) & ~(a - 1);
}
std::uintptr_t AlignDown(std::uintptr_t v, std::uintptr_t a)
{
    return v & ~(a - 1);
}
std::uintptr_t Addr(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}
} // namespace

// The header at the start of every heap's region.
struct MEMiHeapHead
{
    u32 signature;
    MEMHeapType type;
    u16 options;
    std::uintptr_t start; // block area, after this header
    std::uintptr_t end;

    // expanded heap
    ExpBlock* freeHead;
    ExpBlock* freeTail;
    // Whether Carve may turn alignment gaps into free blocks. A change affects later allocations
    // only.
    BOOL useMargin;
    // Counts pad, header and body of each used block; a free must subtract exactly what the
    // allocation added.
    std::size_t used;
    std::size_t peak;

    // unit heap
    FreeUnit* freeUnits;
    std::uintptr_t unitSize;
};

namespace
{
// Rounded up so that the block area starts aligned: with 8-byte pointers the 88-byte header takes
// 96.
constexpr std::uintptr_t kHeapHeader = (sizeof(MEMiHeapHead) + kAlign - 1) & ~(kAlign - 1);

// The list of heaps that MEMFindContainHeap searches. It lives outside the heaps so that
// forgetting a heap never touches memory that may already be gone; constant-initialised, so
// heaps can be made before any constructor has run.
struct MEMState
{
    struct Entry
    {
        MEMiHeapHead* head;
        std::uintptr_t start;
        std::uintptr_t end;
    };
    std::mutex guard;
    Entry heaps[kMaxHeaps] = {};
    int count = 0;
};
MEMState g_state;

void CheckOptions(const char* function, u16 options)
{
    if (options & ~(MEM_HEAP_OPT_0_CLEAR | MEM_HEAP_OPT_DEBUG_FILL))
        OSPanic(__FILE__, __LINE__, "%s: option 0x%x is not supported", function, options);
}

// |alignment| as an unsigned power of two of at least kAlign.
std::uintptr_t BlockAlignment(const char* function, int alignment)
{
    // Negated as long long because -INT_MIN does not fit an int.
    const std::uintptr_t a =
        alignment < 0 ? static_cast<std::uintptr_t>(-static_cast<long long>(alignment)) : alignment;
    // a & (a - 1) clears the lowest set bit, so a remainder means more than one bit: 24 & 23 = 16
    // is refused, 32 & 31 = 0 passes. 0 passes too and becomes kAlign below.
    if (a & (a - 1))
        OSPanic(__FILE__, __LINE__, "%s: alignment %d is not a power of two", function, alignment);
    return a < kAlign ? kAlign : a;
}

// Copies the bounds into the table, so head->start and head->end must be set before the call.
void Register(MEMiHeapHead* head)
{
    std::lock_guard<std::mutex> lock(g_state.guard);
    for (int i = 0; i < g_state.count; ++i)
    {
        if (g_state.heaps[i].head == head)
        {
            // A heap made anew over the same memory replaces the old one.
            g_state.heaps[i] = {head, head->start, head->end};
            return;
        }
    }
    if (g_state.count == kMaxHeaps)
        OSPanic(__FILE__, __LINE__, "MEMCreateHeap: more than %d heaps", kMaxHeaps);
    g_state.heaps[g_state.count++] = {head, head->start, head->end};
}

// Compares the pointer without reading the heap. The last entry fills the hole, which is fine
// because the lookup does not depend on table order. An unknown or null handle changes nothing.
void Unregister(MEMiHeapHead* head)
{
    std::lock_guard<std::mutex> lock(g_state.guard);
    for (int i = 0; i < g_state.count; ++i)
    {
        if (g_state.heaps[i].head == head)
        {
            g_state.heaps[i] = g_state.heaps[--g_state.count];
            return;
        }
    }
}

void Reject(const char* function, const void* block)
{
    OSReport("%s: %p is not a live block of this heap; ignored\n", function, block);
}

bool IsExpHeap(MEMHeapHandle heap)
{
    return heap && heap->signature == kExpHeapSignature;
}
bool IsUnitHeap(MEMHeapHandle heap)
{
    return heap && heap->signature == kUnitHeapSignature;
}

// Zeroing wins when both options are set.
void FillNew(MEMHeapHandle heap, void* body, std::size_t size)
{
    if (heap->options & MEM_HEAP_OPT_0_CLEAR)
        std::memset(body, 0, size);
    else if (heap->options & MEM_HEAP_OPT_DEBUG_FILL)
        std::memset(body, MEM_HEAP_FILL_ALLOC, size);
}

void FillFreed(MEMHeapHandle heap, void* body, std::size_t size)
{
    if (heap->options & MEM_HEAP_OPT_DEBUG_FILL)
        std::memset(body, MEM_HEAP_FILL_FREE, size);
}

// The value-initialisation zeroes every field not set here. The creators rely on it: usage starts
// at 0, and the unit list is built up from a null freeUnits.
MEMiHeapHead* MakeHead(std::uintptr_t at, u32 signature, MEMHeapType type, u16 options)
{
    MEMiHeapHead* head = new (reinterpret_cast<void*>(at)) MEMiHeapHead();
    head->signature = signature;
    head->type = type;
    head->options = options;
    return head;
}

// ---- expanded heap internals -------------------------------------------------------------

std::uintptr_t End(const ExpBlock* b)
{
    return Addr(b) + kBlockHeader + b->size;
}

ExpBlock* MakeFree(std::uintptr_t at, std::uintptr_t end)
{
    ExpBlock* b = reinterpret_cast<ExpBlock*>(at);
    b->signature = kFreeBlockSignature;
    b->pad = 0;
    b->size = end - at - kBlockHeader;
    b->prev = b->next = nullptr;
    return b;
}

// b must be in the list. Where b has no neighbour on one side, the heap's head or tail pointer is
// updated instead. b's own links stay as they were.
void Unlink(MEMHeapHandle heap, ExpBlock* b)
{
    (b->prev ? b->prev->next : heap->freeHead) = b->next;
    (b->next ? b->next->prev : heap->freeTail) = b->prev;
}

// Links b after `after` (at the head when null).
void LinkAfter(MEMHeapHandle heap, ExpBlock* after, ExpBlock* b)
{
    // b's links are set first, because the old successor is read from the very pointer that the
    // last line overwrites.
    b->prev = after;
    b->next = after ? after->next : heap->freeHead;
    (b->next ? b->next->prev : heap->freeTail) = b;
    (after ? after->next : heap->freeHead) = b;
}

// Cuts [blockStart, bodyEnd) out of the free block f. The pieces in front and behind become
// free blocks when large enough and, if they are only alignment gaps, when margins may be
// reused; otherwise they stay with the new block.
ExpBlock* Carve(MEMHeapHandle heap, ExpBlock* f, std::uintptr_t blockStart, std::uintptr_t bodyEnd,
                bool frontIsMargin, bool tailIsMargin)
{
    // Everything needed from f is read before anything is written, since the front piece or the
    // new block may be laid over f's header.
    const std::uintptr_t regionStart = Addr(f);
    const std::uintptr_t regionEnd = End(f);
    ExpBlock* after = f->prev;
    Unlink(heap, f);

    const std::uintptr_t front = blockStart - regionStart;
    const std::uintptr_t tail = regionEnd - bodyEnd;
    // A front gap of 16 or 32 bytes is too small to be free and becomes pad. With margins off, a
    // wider one does too if only alignment caused it.
    const bool freeFront = front >= kMinFreeBlock && (!frontIsMargin || heap->useMargin);
    const bool freeTail = tail >= kMinFreeBlock && (!tailIsMargin || heap->useMargin);
    if (freeFront)
    {
        ExpBlock* piece = MakeFree(regionStart, blockStart);
        LinkAfter(heap, after, piece);
        after = piece;
    }
    if (freeTail)
        LinkAfter(heap, after, MakeFree(bodyEnd, regionEnd));

    ExpBlock* b = reinterpret_cast<ExpBlock*>(blockStart);
    b->signature = kUsedBlockSignature;
    b->pad = freeFront ? 0 : static_cast<u32>(front);
    // A tail that was not freed joins the body, so size may exceed the request: a 112-byte body
    // with 32 bytes behind it gets 144, while 144 bytes behind it become a free block with 112
    // usable.
    b->size = (freeTail ? bodyEnd : regionEnd) - blockStart - kBlockHeader;
    b->prev = b->next = nullptr;
    return b;
}

// The gap in front counts as margin, the rest behind as ordinary remainder. For a free block at
// address 112 and alignment 32, the body moves from 144 up to 160 and its header to 128, leaving a
// gap of 16.
ExpBlock* AllocFromBottom(MEMHeapHandle heap, std::uintptr_t size, std::uintptr_t a)
{
    for (ExpBlock* f = heap->freeHead; f; f = f->next)
    {
        const std::uintptr_t body = AlignUp(Addr(f) + kBlockHeader, a);
        // Aligning up may pass the end of f, and the unsigned difference would then wrap, so the
        // order of the two tests matters.
        if (body <= End(f) && End(f) - body >= size)
            return Carve(heap, f, body - kBlockHeader, body + size, true, false);
    }
    return nullptr;
}

// Mirror image of AllocFromBottom: the body is pushed against the end of the free block and
// aligned down, so here the slack behind it is the margin.
ExpBlock* AllocFromTop(MEMHeapHandle heap, std::uintptr_t size, std::uintptr_t a)
{
    for (ExpBlock* f = heap->freeTail; f; f = f->prev)
    {
        if (f->size < size)
            continue;
        const std::uintptr_t body = AlignDown(End(f) - size, a);
        // Aligning down can push the body into the space of f's header even though the size fits,
        // so the start is checked as well.
        if (body >= Addr(f) + kBlockHeader)
            return Carve(heap, f, body - kBlockHeader, body + size, false, true);
    }
    return nullptr;
}
} // namespace

// ---- expanded heap -----------------------------------------------------------------------

MEMHeapHandle MEMCreateExpHeapEx(void* start, std::size_t size, u16 options)
{
    CheckOptions("MEMCreateExpHeapEx", options);
    const std::uintptr_t lo = AlignUp(Addr(start), kAlign);
    if (!start || size > UINTPTR_MAX - Addr(start))
        return MEM_HEAP_INVALID_HANDLE;
    const std::uintptr_t hi = AlignDown(Addr(start) + size, kAlign);
    // With 8-byte pointers the least accepted is 96 + 48 = 144 bytes, which leaves one free block
    // of 16 usable bytes.
    if (hi < lo || hi - lo < kHeapHeader + kMinFreeBlock)
        return MEM_HEAP_INVALID_HANDLE;

    MEMiHeapHead* head = MakeHead(lo, kExpHeapSignature, MEM_HEAP_TYPE_EXP, options);
    head->start = lo + kHeapHeader;
    head->end = hi;
    head->freeHead = head->freeTail = MakeFree(head->start, head->end);
    head->useMargin = TRUE;
    Register(head);
    return head;
}

void MEMDestroyExpHeap(MEMHeapHandle heap)
{
    Unregister(heap);
}

void* MEMAllocFromExpHeapEx(MEMHeapHandle heap, std::size_t size, int alignment)
{
    if (!IsExpHeap(heap))
        return nullptr;
    const std::uintptr_t a = BlockAlignment("MEMAllocFromExpHeapEx", alignment);
    // Keeps the rounding below from wrapping: a size of ~0 would round to 0.
    if (size > heap->end - heap->start)
        return nullptr;
    // A block of 0 bytes is still a block of its own.
    const std::uintptr_t rounded = AlignUp(size ? size : 1, kAlign);
    ExpBlock* b = alignment < 0 ? AllocFromTop(heap, rounded, a) : AllocFromBottom(heap, rounded, a);
    if (!b)
        return nullptr;
    heap->used += b->pad + kBlockHeader + b->size;
    if (heap->used > heap->peak)
        heap->peak = heap->used;
    void* body = b + 1;
    // Fills the whole body, including slack beyond the requested size.
    FillNew(heap, body, b->size);
    return body;
}

void MEMFreeToExpHeap(MEMHeapHandle heap, void* block)
{
    if (!IsExpHeap(heap) || !block)
        return;
    const std::uintptr_t body = Addr(block);
    // The header is read only once the address is known to leave room for one inside the block
    // area.
    if (body < heap->start + kBlockHeader || body >= heap->end || body % kAlign != 0)
        return Reject("MEMFreeToExpHeap", block);
    ExpBlock* b = reinterpret_cast<ExpBlock*>(body - kBlockHeader);
    // size and pad must keep the region within the heap, because the bounds below are computed
    // from them.
    if (b->signature != kUsedBlockSignature || b->size > heap->end - body || b->pad > Addr(b) - heap->start)
        return Reject("MEMFreeToExpHeap", block);

    // Both bounds are taken before MakeFree writes: with a pad of 16 the new header overlaps the
    // old one.
    const std::uintptr_t regionStart = Addr(b) - b->pad;
    const std::uintptr_t regionEnd = End(b);
    heap->used -= regionEnd - regionStart;
    // With a pad of 32 or more the new free header does not cover this one, so it is cleared here
    // to make a second free fail the check.
    b->signature = 0;
    FillFreed(heap, b + 1, b->size);

    ExpBlock* f = MakeFree(regionStart, regionEnd);
    // The free block before it, searched from the nearer end: small blocks live at the top.
    ExpBlock* prev = nullptr;
    if (regionStart - heap->start < heap->end - regionStart)
    {
        for (ExpBlock* it = heap->freeHead; it && Addr(it) < regionStart; it = it->next)
            prev = it;
    }
    else
    {
        for (prev = heap->freeTail; prev && Addr(prev) > regionStart; prev = prev->prev)
        {
        }
    }
    LinkAfter(heap, prev, f);
    // A join also gains the absorbed header: bodies of 16 and 112 become 16 + 32 + 112 = 160. The
    // following block goes first, so f's size already includes it when prev takes f in.
    if (f->next && End(f) == Addr(f->next))
    {
        ExpBlock* next = f->next;
        Unlink(heap, next);
        f->size += kBlockHeader + next->size;
    }
    if (prev && End(prev) == regionStart)
    {
        Unlink(heap, f);
        prev->size += kBlockHeader + f->size;
    }
}

// Headers are not counted, so joining two free blocks raises the total by one header.
std::size_t MEMGetTotalFreeSizeForExpHeap(MEMHeapHandle heap)
{
    if (!IsExpHeap(heap))
        return 0;
    std::size_t total = 0;
    for (ExpBlock* f = heap->freeHead; f; f = f->next)
        total += f->size;
    return total;
}

// Measures each free block from its aligned body start to its end, as AllocFromBottom would place
// the block. The sign of the alignment makes no difference.
std::size_t MEMGetAllocatableSizeForExpHeapEx(MEMHeapHandle heap, int alignment)
{
    if (!IsExpHeap(heap))
        return 0;
    const std::uintptr_t a = BlockAlignment("MEMGetAllocatableSizeForExpHeapEx", alignment);
    std::size_t largest = 0;
    for (ExpBlock* f = heap->freeHead; f; f = f->next)
    {
        const std::uintptr_t body = AlignUp(Addr(f) + kBlockHeader, a);
        if (body < End(f) && End(f) - body > largest)
            largest = End(f) - body;
    }
    return largest;
}

BOOL MEMUseMarginOfAlignmentForExpHeap(MEMHeapHandle heap, BOOL reuse)
{
    if (!IsExpHeap(heap))
        return FALSE;
    const BOOL previous = heap->useMargin;
    heap->useMargin = reuse ? TRUE : FALSE;
    return previous;
}

std::size_t MEMGetPeakUsedSizeForExpHeap(MEMHeapHandle heap)
{
    return IsExpHeap(heap) ? heap->peak : 0;
}

// ---- unit heap -------------------------------------------------------------------------

MEMHeapHandle MEMCreateUnitHeapEx(void* start, std::size_t heapSize, std::size_t unitSize, int alignment,
                                  u16 options)
{
    CheckOptions("MEMCreateUnitHeapEx", options);
    const std::uintptr_t a = BlockAlignment("MEMCreateUnitHeapEx", alignment);
    if (!start || heapSize > UINTPTR_MAX - Addr(start) || unitSize > heapSize)
        return MEM_HEAP_INVALID_HANDLE;
    const std::uintptr_t lo = AlignUp(Addr(start), kAlign);
    const std::uintptr_t hi = Addr(start) + heapSize;
    const std::uintptr_t first = AlignUp(lo + kHeapHeader, a);
    // Large enough for the link and a multiple of the alignment, so every unit after the first is
    // aligned as well: 10 bytes at alignment 16 become 16.
    const std::uintptr_t unit = AlignUp(unitSize < sizeof(FreeUnit) ? sizeof(FreeUnit) : unitSize, a);
    if (first >= hi || (hi - first) / unit == 0)
        return MEM_HEAP_INVALID_HANDLE;

    MEMiHeapHead* head = MakeHead(lo, kUnitHeapSignature, MEM_HEAP_TYPE_UNIT, options);
    head->unitSize = unit;
    head->start = first;
    // Cut back to whole units, so that the range check in MEMFreeToUnitHeap also excludes the
    // leftover bytes.
    head->end = first + (hi - first) / unit * unit;
    // Units are handed out from the lowest address up.
    for (std::uintptr_t at = head->end; at > head->start;)
    {
        at -= unit;
        FreeUnit* u = reinterpret_cast<FreeUnit*>(at);
        u->next = head->freeUnits;
        head->freeUnits = u;
    }
    Register(head);
    return head;
}

void MEMDestroyUnitHeap(MEMHeapHandle heap)
{
    Unregister(heap);
}

void* MEMAllocFromUnitHeap(MEMHeapHandle heap)
{
    if (!IsUnitHeap(heap) || !heap->freeUnits)
        return nullptr;
    FreeUnit* u = heap->freeUnits;
    // The link must be read before FillNew, which may write over it.
    heap->freeUnits = u->next;
    FillNew(heap, u, heap->unitSize);
    return u;
}

void MEMFreeToUnitHeap(MEMHeapHandle heap, void* block)
{
    if (!IsUnitHeap(heap) || !block)
        return;
    const std::uintptr_t at = Addr(block);
    if (at < heap->start || at >= heap->end || (at - heap->start) % heap->unitSize != 0)
        return Reject("MEMFreeToUnitHeap", block);
    // Filled before linking, because the link is stored in the unit's first bytes.
    FillFreed(heap, block, heap->unitSize);
    FreeUnit* u = static_cast<FreeUnit*>(block);
    u->next = heap->freeUnits;
    heap->freeUnits = u;
}

// ---- any heap ----------------------------------------------------------------------------

MEMHeapHandle MEMFindContainHeap(const void* block)
{
    const std::uintptr_t at = Addr(block);
    std::lock_guard<std::mutex> lock(g_state.guard);
    MEMHeapHandle found = MEM_HEAP_INVALID_HANDLE;
    std::uintptr_t foundSize = UINTPTR_MAX;
    for (int i = 0; i < g_state.count; ++i)
    {
        const MEMState::Entry& e = g_state.heaps[i];
        // A heap can lie inside a block of another, so the smallest range holding the address
        // wins. The end is exclusive.
        if (at >= e.start && at < e.end && e.end - e.start < foundSize)
        {
            found = e.head;
            foundSize = e.end - e.start;
        }
    }
    return found;
}

MEMHeapType MEMGetHeapType(MEMHeapHandle heap)
{
    if (IsExpHeap(heap))
        return MEM_HEAP_TYPE_EXP;
    if (IsUnitHeap(heap))
        return MEM_HEAP_TYPE_UNIT;
    return MEM_HEAP_TYPE_UNKNOWN;
}

// For a unit heap this is the first unit, which a large alignment can place well past the header.
// Null for a handle of neither kind.
void* MEMGetHeapStartAddress(MEMHeapHandle heap)
{
    return (IsExpHeap(heap) || IsUnitHeap(heap)) ? reinterpret_cast<void*>(heap->start) : nullptr;
}

void* MEMGetHeapEndAddress(MEMHeapHandle heap)
{
    return (IsExpHeap(heap) || IsUnitHeap(heap)) ? reinterpret_cast<void*>(heap->end) : nullptr;
}

// ---- control -------------------------------------------------------------------------

void MEMControlReset()
{
    std::lock_guard<std::mutex> lock(g_state.guard);
    // Entries at or past count are not read, so dropping the count is enough.
    g_state.count = 0;
}

int MEMControlGetHeapCount()
{
    std::lock_guard<std::mutex> lock(g_state.guard);
    return g_state.count;
}
