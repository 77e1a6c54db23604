// A grow-only heap of whole objects of one type, filled by Push and emptied by Clear.
#pragma once

#include "Sys_GrowOnlyHeap.h"

#include <new>
#include <type_traits>

namespace Sys
{

template <typename T, unsigned long Count>
class GrowOnlyUnitHeapStaticAllocator : public GrowOnlyHeapStaticAllocator<Count * sizeof(T)>
{
};

template <typename T, typename Allocator> class GrowOnlyUnitHeap : public GrowOnlyHeap<Allocator>
{
    // Clear drops the objects without destroying them.
    static_assert(std::is_trivially_destructible<T>::value,
                  "a unit heap holds trivially destructible objects only");

public:
    // Room for one T, or null when the heap is full (reported).
    T* Alloc() { return static_cast<T*>(GrowOnlyHeap<Allocator>::Alloc(sizeof(T), 1)); }

    // Copies the value into a new block; a full heap drops it.
    void Push(const T& value)
    {
        if (void* block = Alloc())
            new (block) T(value);
    }

    u32 GetCount() const { return this->m_curSize / static_cast<u32>(sizeof(T)); }
};

} // namespace Sys
