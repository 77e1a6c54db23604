// The global allocation operators of the game program: every C++ allocation of the process
// (the engine's and the standard library's included) goes to the MEM1 heaps of
// Base::WiiMemory, falling back to MEM2. They never return null and never throw: exhaustion
// stops the program with the memory report. Only the game program links this file; unit
// tests keep the host's operators. What the stand-ins hold for the host (an input script) comes
// from the host inside their host-memory scopes, and every block outside the arenas goes back
// to the host, so the console's arenas count the game's memory only.
#include "Base_WiiMemory.h"

#include "os/os_control.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace
{
// The console's operator new asks for 4-byte alignment; the heap library raises it to what
// the host needs for any fundamental type.
constexpr long kNewAlignment = 4;

void* AllocateFromHost(std::size_t size, long alignment)
{
    std::size_t a = alignof(std::max_align_t);
    if (alignment > 0 && static_cast<std::size_t>(alignment) > a)
        a = static_cast<std::size_t>(alignment);
    void* block = nullptr;
    if (posix_memalign(&block, a, size ? size : 1) != 0 || !block)
    {
        std::fprintf(stderr, "host memory exhausted (%zu bytes)\n", size);
        std::_Exit(OS_EXIT_FATAL);
    }
    return block;
}

void* Allocate(std::size_t size, long alignment)
{
    if (OSControlInHostMemory())
        return AllocateFromHost(size, alignment);
    return Base::WiiMemory::AllocFromHeap(Base::WiiMemory::HEAP_MEM1, size, alignment);
}

void Release(void* block)
{
    if (!block)
        return;
    if (!OSControlIsArenaMemory(block))
        std::free(block);
    else
        Base::WiiMemory::FreeToHeap(Base::WiiMemory::HEAP_MEM1, block);
}

long Alignment(std::align_val_t alignment)
{
    return static_cast<long>(alignment);
}
} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size, kNewAlignment);
}
void* operator new[](std::size_t size)
{
    return Allocate(size, kNewAlignment);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size, kNewAlignment);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size, kNewAlignment);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return Allocate(size, Alignment(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return Allocate(size, Alignment(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return Allocate(size, Alignment(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return Allocate(size, Alignment(alignment));
}

void operator delete(void* block) noexcept
{
    Release(block);
}
void operator delete[](void* block) noexcept
{
    Release(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    Release(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    Release(block);
}
void operator delete(void* block, std::align_val_t) noexcept
{
    Release(block);
}
void operator delete[](void* block, std::align_val_t) noexcept
{
    Release(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    Release(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    Release(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    Release(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    Release(block);
}
