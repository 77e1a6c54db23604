#pragma once

namespace Base
{
// The buffers into which sound files are read: MEM2, alignment 4; never null (see
// Base::WiiMemory::AllocFromHeap). Any thread may call them.
void* SoundResourceAlloc(unsigned long size);
void SoundResourceFree(void* block);
} // namespace Base
