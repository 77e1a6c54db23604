// Blocks of the console's second memory arena: static vertex and index data, display lists,
// texture files and surfaces. The render system sits below the game's memory layer, so the
// game core installs that layer's second-arena heap here once at start-up, before the loader
// thread runs; without it (engine tests, tools) blocks come from the host.
#pragma once

#include <cstddef>

namespace Ogre
{
typedef void* (*GXArenaAllocFn)(unsigned long size, long alignment);
typedef void (*GXArenaFreeFn)(void* block);

// Installs the pair (both or neither; null restores the host). Main thread, at start-up.
void GXSetSecondArenaAllocator(GXArenaAllocFn allocate, GXArenaFreeFn free);
// A block of `size` bytes aligned to `alignment` (a power of two, at least 32 here), or null.
// Any thread.
void* GXAllocFromSecondArena(size_t size, size_t alignment = 32);
// Frees a block of GXAllocFromSecondArena; null is ignored. Any thread.
void GXFreeToSecondArena(void* block);
} // namespace Ogre
