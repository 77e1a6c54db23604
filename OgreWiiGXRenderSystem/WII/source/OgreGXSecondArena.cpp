/*
 * Hands out aligned blocks through an installable pair of functions, or through the C library when
 * no pair is set. Both calls look up the pair each time they run, so it must not change while
 * blocks are out: a block has to go back to the source it came from.
 */
#include "OgreGXSecondArena.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace Ogre
{
namespace
{
struct Hooks
{
    std::atomic<GXArenaAllocFn> allocate{nullptr};
    std::atomic<GXArenaFreeFn> free{nullptr};
};

Hooks& TheHooks()
{
    static Hooks hooks;
    return hooks;
}
} // namespace

void GXSetSecondArenaAllocator(GXArenaAllocFn allocate, GXArenaFreeFn free)
{
    const bool both = allocate && free;
    TheHooks().allocate = both ? allocate : nullptr;
    TheHooks().free = both ? free : nullptr;
}

void* GXAllocFromSecondArena(size_t size, size_t alignment)
{
    alignment = std::max<size_t>(alignment, 32);
    if (GXArenaAllocFn allocate = TheHooks().allocate)
        return allocate(static_cast<unsigned long>(size), static_cast<long>(alignment));
    // The host's aligned allocation wants a whole number of alignment units.
    const size_t rounded = (std::max<size_t>(size, 1) + alignment - 1) / alignment * alignment;
    // A request for 100 bytes at alignment 32 is rounded to 128, and one for 0 bytes to 32.
    return std::aligned_alloc(alignment, rounded);
}

void GXFreeToSecondArena(void* block)
{
    if (!block)
        return;
    if (GXArenaFreeFn free = TheHooks().free)
        free(block);
    else
        std::free(block);
}
} // namespace Ogre
