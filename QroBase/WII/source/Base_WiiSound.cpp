/*
 * Allocation and release both name the MEM2 heap, so the two calls form a pair.
 */
#include "Base_WiiSound.h"

#include "Base_WiiMemory.h"

namespace Base
{
void* SoundResourceAlloc(unsigned long size)
{
    return WiiMemory::AllocFromHeap(WiiMemory::HEAP_MEM2, size, 4);
}

void SoundResourceFree(void* block)
{
    WiiMemory::FreeToHeap(WiiMemory::HEAP_MEM2, block);
}
} // namespace Base
