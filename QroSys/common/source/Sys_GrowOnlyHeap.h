// Hands out blocks one after another from a fixed buffer that is emptied as a whole by
// Clear(); nothing is freed singly. One thread.
#pragma once

#include "Sys_Debug.h"
#include "os/os_types.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Sys
{

// The buffer lives inside the object and cannot grow. Aligned for any type, so that a heap of
// whole objects hands out aligned blocks.
template <unsigned long Size> class GrowOnlyHeapStaticAllocator
{
public:
    void* GetBuffer() { return m_buffer; }
    unsigned long GetBufferSize() const { return Size; }
    // Growing is refused: 0.
    int Realloc(unsigned long /*newSize*/) { return 0; }

private:
    alignas(std::max_align_t) unsigned char m_buffer[Size];
};

template <typename Allocator> class GrowOnlyHeap
{
public:
    GrowOnlyHeap() : m_curSize(0) {}

    // Drops every block at once.
    void Clear() { m_curSize = 0; }

    // A block of `size` bytes at a multiple of `alignment` (a power of two; 0 counts as 1), or
    // null when it does not fit (reported).
    void* Alloc(unsigned long size, unsigned long alignment)
    {
        if (alignment == 0)
            alignment = 1;
        SYS_ASSERT((alignment & (alignment - 1)) == 0, "Alignment %lu is no power of two", alignment);
        if ((alignment & (alignment - 1)) != 0)
            return nullptr;

        unsigned long offset = 0;
        if (!Fits(size, alignment, offset))
        {
            const int reallocSucceeded = m_allocator.Realloc(m_curSize + size);
            SYS_ASSERT(reallocSucceeded, "Out of Memory in Grow Only Heap!");
            if (!reallocSucceeded || !Fits(size, alignment, offset))
                return nullptr;
        }

        unsigned char* block = static_cast<unsigned char*>(m_allocator.GetBuffer()) + offset;
#ifdef QRO_DEBUG
        std::memset(block, 0xCD, size); // marks memory handed out but not yet written
#endif
        m_curSize = static_cast<u32>(offset + size);
        return block;
    }

    void* GetBuffer()
    {
        return m_allocator.GetBuffer();
    }
    // Bytes handed out, alignment gaps included.
    u32 GetSize() const
    {
        return m_curSize;
    }

protected:
    // The offset of an aligned block of `size` after the used bytes, if it fits in the buffer.
    bool Fits(unsigned long size, unsigned long alignment, unsigned long& offset)
    {
        const uintptr_t base = reinterpret_cast<uintptr_t>(m_allocator.GetBuffer());
        const uintptr_t start = (base + m_curSize + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1);
        const unsigned long bufferSize = m_allocator.GetBufferSize();
        offset = static_cast<unsigned long>(start - base);
        return offset <= bufferSize && size <= bufferSize - offset;
    }

    u32 m_curSize;
    Allocator m_allocator;
};

} // namespace Sys
