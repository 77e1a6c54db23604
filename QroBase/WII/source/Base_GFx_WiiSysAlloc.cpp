/*
 * Forwards the kit's memory requests to the MEM2 heap and keeps a running byte total.
 */
#include "Base_GFx_WiiSysAlloc.h"

#include "Base_WiiMemory.h"

namespace Base
{
namespace GFx
{
void WiiSysAlloc::GetInfo(Info* info) const
{
    info->MinAlign = MIN_ALIGN;
    info->MaxAlign = MAX_ALIGN;
    info->Granularity = GRANULARITY;
    info->SysDirectThreshold = 0;
    info->MaxHeapGranularity = 0;
    info->HasRealloc = false;
}

void* WiiSysAlloc::Alloc(unsigned long size, unsigned long align)
{
    // Only the requested size is counted, not heap headers, so Free must be given the same figure
    // to balance it.
    m_allocatedBytes.fetch_add(size);
    return AllocFromMEM2(size, static_cast<long>(align));
}

bool WiiSysAlloc::Free(void* block, unsigned long size, unsigned long)
{
    m_allocatedBytes.fetch_sub(size);
    FreeToMEM2(block);
    return true;
}
} // namespace GFx
} // namespace Base
