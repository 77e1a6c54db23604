#include "Base_WiiMemory.h"
#include "Base_WiiMemoryControl.h"

#include "Sys_Debug.h"
#include "Sys_ExternalVariable.h"

#include "mem/mem.h"
#include "os/os.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>

namespace
{
using Base::WiiMemory;

constexpr std::size_t kUnitHeapSize = 0x100000; // the unit heap takes the first 1 MiB of MEM1
constexpr std::size_t kUnitSize = 16;
constexpr int kUnitAlignment = 16;
// The heaps take no lock of their own (our mutexes do it). The debug configuration fills new
// and freed blocks with the debug patterns, so that a read of uninitialised or freed memory
// shows; the release configuration does not pay for it.
#ifdef QRO_DEBUG
constexpr u16 kHeapOptions = MEM_HEAP_OPT_DEBUG_FILL;
#else
constexpr u16 kHeapOptions = 0;
#endif
constexpr unsigned long kUnitHeapLimit = 16;       // largest size and alignment the unit heap serves
constexpr unsigned long kTopEndLimit = 32;         // blocks up to this size come from the top end
constexpr unsigned long kMaxAlignment = 1ul << 30; // larger alignments cannot be met in any arena
constexpr int kReportAlignment = 4;                // the report's largest block is measured at this alignment
constexpr float kBytesToKilobytes = 0.0009765625f;

// File-scope state, zero before the first allocation. All of it is constant-initialised, so
// allocations made by static initialisers of other files find it ready.
BOOL g_isInitialized = FALSE;
MEMHeapHandle g_unitHeapHandle = MEM_HEAP_INVALID_HANDLE;
MEMHeapHandle g_heapHandles[WiiMemory::HEAP_MAX] = {};
// One mutex per arena, built by Initialize inside this storage and never destroyed, so that
// blocks can still be freed while static objects are destroyed at exit.
alignas(OSMutex) unsigned char g_mutex[WiiMemory::HEAP_MAX][sizeof(OSMutex)];
// Set while an out-of-memory assertion is reported: an allocation made by the report itself
// (a log listener's) goes straight to the fatal report instead of asserting again.
BOOL g_reportingOutOfMemory = FALSE;

Sys::TypedExternalVariable<int> g_breakOnAllocId("BASE_WIIMEMORY_BREAKONALLOCID", "", 824510,
                                                 Sys::AnyInt());

OSMutex* Mutex(int heap)
{
    return std::launder(reinterpret_cast<OSMutex*>(g_mutex[heap]));
}

void CheckHeap(const char* function, int heap)
{
    if (heap < WiiMemory::HEAP_MEM1 || heap >= WiiMemory::HEAP_MAX)
        OSPanic(__FILE__, __LINE__, "Base::WiiMemory::%s: no heap %d", function, heap);
}

std::size_t Span(const void* lo, const void* hi)
{
    return hi > lo ? static_cast<std::size_t>(static_cast<const u8*>(hi) - static_cast<const u8*>(lo)) : 0;
}

bool IsMem1Heap(MEMHeapHandle heap)
{
    return heap && (heap == g_unitHeapHandle || heap == g_heapHandles[WiiMemory::HEAP_MEM1]);
}
} // namespace

namespace Base
{
void WiiMemory::Initialize()
{
    SYS_ASSERT_TEXT(g_isInitialized == FALSE, "g_isInitialized == FALSE",
                    "Memorymanagement already initialized!");
    if (g_isInitialized)
        return; // laying the heaps again would lose every block handed out

    for (int heap = HEAP_MEM1; heap < HEAP_MAX; ++heap)
    {
        new (g_mutex[heap]) OSMutex();
        OSInitMutex(Mutex(heap));
    }
    OSLockMutex(Mutex(HEAP_MEM1));
    OSLockMutex(Mutex(HEAP_MEM2));

    u8* const mem1Lo = static_cast<u8*>(OSGetMEM1ArenaLo());
    u8* const mem1Hi = static_cast<u8*>(OSGetMEM1ArenaHi());
    u8* const mem2Lo = static_cast<u8*>(OSGetMEM2ArenaLo());
    u8* const mem2Hi = static_cast<u8*>(OSGetMEM2ArenaHi());
    const std::size_t unitHeapSize = std::min(kUnitHeapSize, Span(mem1Lo, mem1Hi));

    g_heapHandles[HEAP_MEM1] =
        MEMCreateExpHeapEx(mem1Lo + unitHeapSize, Span(mem1Lo + unitHeapSize, mem1Hi), kHeapOptions);
    g_heapHandles[HEAP_MEM2] = MEMCreateExpHeapEx(mem2Lo, Span(mem2Lo, mem2Hi), kHeapOptions);
    g_unitHeapHandle = MEMCreateUnitHeapEx(mem1Lo, unitHeapSize, kUnitSize, kUnitAlignment, kHeapOptions);
    MEMUseMarginOfAlignmentForExpHeap(g_heapHandles[HEAP_MEM1], FALSE);
    MEMUseMarginOfAlignmentForExpHeap(g_heapHandles[HEAP_MEM2], FALSE);

    g_isInitialized = TRUE;
    OSUnlockMutex(Mutex(HEAP_MEM1));
    OSUnlockMutex(Mutex(HEAP_MEM2));
}

BOOL WiiMemory::IsInitialized()
{
    return g_isInitialized;
}

void* WiiMemory::AllocFromHeap(Heaps heap, unsigned long size, long alignment)
{
    CheckHeap("AllocFromHeap", heap);
    if (!IsInitialized())
        Initialize();
    OSLockMutex(Mutex(heap));

    const unsigned long a = alignment < 0 ? 0ul - static_cast<unsigned long>(alignment) : alignment;
    void* mem = nullptr;
    if (heap == HEAP_MEM1 && size <= kUnitHeapLimit && a <= kUnitHeapLimit)
        mem = MEMAllocFromUnitHeap(g_unitHeapHandle);
    if (!mem && a <= kMaxAlignment)
    {
        // Small blocks from the top end, large ones from the bottom end, so they do not interleave.
        const int expAlignment = (a > 0 && size <= kTopEndLimit) ? -static_cast<int>(a) : static_cast<int>(a);
        mem = MEMAllocFromExpHeapEx(g_heapHandles[heap], size, expAlignment);
        if (!mem && heap == HEAP_MEM1)
        {
            OSLockMutex(Mutex(HEAP_MEM2));
            mem = MEMAllocFromExpHeapEx(g_heapHandles[HEAP_MEM2], size, expAlignment);
            OSUnlockMutex(Mutex(HEAP_MEM2));
        }
    }
    if (!mem)
    {
        if (!g_reportingOutOfMemory)
        {
            g_reportingOutOfMemory = TRUE;
            SYS_ASSERT_TEXT(mem != nullptr, "mem != NULL", "Heap %d out of memory!", static_cast<int>(heap));
        }
        OnOutOfMemory(heap);
    }

    OSUnlockMutex(Mutex(heap));
    return mem;
}

void WiiMemory::FreeToHeap(Heaps heap, void* block)
{
    CheckHeap("FreeToHeap", heap);
    SYS_ASSERT_TEXT(IsInitialized(), "IsInitialized()", "Memorymanagement has not been initialized yet!");
    if (!IsInitialized() || !block)
        return; // before the first allocation no block can be ours

    OSLockMutex(Mutex(heap));
    MEMHeapHandle container = MEMFindContainHeap(block);
    if (heap != HEAP_MEM1 && IsMem1Heap(container))
    {
        // An MEM1 block named as MEM2 is freed under the MEM1 mutex, which comes first.
        OSUnlockMutex(Mutex(heap));
        FreeToHeap(HEAP_MEM1, block);
        return;
    }
    // An MEM1 request may have been served from MEM2.
    const bool lockMem2 = container == g_heapHandles[HEAP_MEM2] && heap != HEAP_MEM2;
    if (lockMem2)
        OSLockMutex(Mutex(HEAP_MEM2));

    switch (MEMGetHeapType(container))
    {
    case MEM_HEAP_TYPE_EXP:
        MEMFreeToExpHeap(container, block);
        break;
    case MEM_HEAP_TYPE_UNIT:
        MEMFreeToUnitHeap(container, block);
        break;
    default:
        break; // frame heaps, unknown kinds and blocks in no heap are left alone
    }

    if (lockMem2)
        OSUnlockMutex(Mutex(HEAP_MEM2));
    OSUnlockMutex(Mutex(heap));
}

void WiiMemory::OnOutOfMemory(Heaps heap)
{
    CheckHeap("OnOutOfMemory", heap);
    MEMHeapHandle expHeap = g_heapHandles[heap];
    const float freeKb = static_cast<float>(MEMGetTotalFreeSizeForExpHeap(expHeap)) * kBytesToKilobytes;
    const float totalKb = static_cast<float>(GetTotalHeapSize(heap)) * kBytesToKilobytes;
    const float largestKb =
        static_cast<float>(MEMGetAllocatableSizeForExpHeapEx(expHeap, kReportAlignment)) * kBytesToKilobytes;

    char report[1024];
    std::snprintf(report, sizeof(report),
                  "Allocation Summary:\n"
                  "Total Free : %8.2fkb / %8.2fkb\n"
                  "Maximum allocatable block-size: %8.2fkb\n"
                  "MEM%d: Out of Memory!\n",
                  freeKb, totalKb, largestKb, static_cast<int>(heap) + 1);
    OSFatal(GXColor{255, 255, 255, 255}, GXColor{0, 0, 255, 255}, report);
}

unsigned long WiiMemory::GetTotalHeapSize(Heaps heap)
{
    CheckHeap("GetTotalHeapSize", heap);
    return Span(MEMGetHeapStartAddress(g_heapHandles[heap]), MEMGetHeapEndAddress(g_heapHandles[heap]));
}

unsigned long WiiMemory::GetTotalHeapFree(Heaps heap)
{
    CheckHeap("GetTotalHeapFree", heap);
    if (!IsInitialized())
        return 0;
    OSLockMutex(Mutex(heap));
    const unsigned long bytes = MEMGetTotalFreeSizeForExpHeap(g_heapHandles[heap]);
    OSUnlockMutex(Mutex(heap));
    return bytes;
}

unsigned long WiiMemory::GetPeakHeapUsed(Heaps heap)
{
    CheckHeap("GetPeakHeapUsed", heap);
    if (!IsInitialized())
        return 0;
    OSLockMutex(Mutex(heap));
    unsigned long peak = MEMGetPeakUsedSizeForExpHeap(g_heapHandles[heap]);
    if (heap == HEAP_MEM1 && g_unitHeapHandle)
        peak += kUnitHeapSize;
    OSUnlockMutex(Mutex(heap));
    return peak;
}

int Memory::GetMarker()
{
    return 0;
}

namespace WiiMemoryControl
{
void ResetForTests()
{
    if (!g_isInitialized)
        return;
    // Only forgets the heaps: their memory may already be gone with the arenas.
    MEMDestroyUnitHeap(g_unitHeapHandle);
    MEMDestroyExpHeap(g_heapHandles[WiiMemory::HEAP_MEM1]);
    MEMDestroyExpHeap(g_heapHandles[WiiMemory::HEAP_MEM2]);
    for (int heap = WiiMemory::HEAP_MEM1; heap < WiiMemory::HEAP_MAX; ++heap)
    {
        Mutex(heap)->~OSMutex();
        g_heapHandles[heap] = MEM_HEAP_INVALID_HANDLE;
    }
    g_unitHeapHandle = MEM_HEAP_INVALID_HANDLE;
    g_reportingOutOfMemory = FALSE;
    g_isInitialized = FALSE;
}
} // namespace WiiMemoryControl
} // namespace Base

void* AllocFromMEM1(unsigned long size, long alignment)
{
    return Base::WiiMemory::AllocFromHeap(Base::WiiMemory::HEAP_MEM1, size, alignment);
}

void FreeToMEM1(void* block)
{
    Base::WiiMemory::FreeToHeap(Base::WiiMemory::HEAP_MEM1, block);
}

void* AllocFromMEM2(unsigned long size, long alignment)
{
    return Base::WiiMemory::AllocFromHeap(Base::WiiMemory::HEAP_MEM2, size, alignment);
}

void FreeToMEM2(void* block)
{
    Base::WiiMemory::FreeToHeap(Base::WiiMemory::HEAP_MEM2, block);
}
