// The movie kit's system memory: blocks of the console's second memory arena, counted.
#pragma once

#include "movie/movie.h"

#include <atomic>

namespace Base
{
namespace GFx
{
class WiiSysAlloc : public GSysAlloc
{
public:
    // Alignment and granularity the kit is told to expect (its heap pages are 64 KiB).
    static constexpr unsigned long MIN_ALIGN = 4;
    static constexpr unsigned long MAX_ALIGN = 32;
    static constexpr unsigned long GRANULARITY = 64 * 1024;

    WiiSysAlloc() {}
    ~WiiSysAlloc() override {}

    void GetInfo(Info* info) const override;
    // Any thread. Never null: an exhausted arena stops the console.
    void* Alloc(unsigned long size, unsigned long align) override;
    // Any thread. `size` must be the size the block was allocated with.
    bool Free(void* block, unsigned long size, unsigned long align) override;
    // Bytes currently allocated through this allocator.
    unsigned long GetFootprint() const override { return m_allocatedBytes.load(); }
    unsigned long GetUsedSpace() const override { return m_allocatedBytes.load(); }

private:
    // The kit may allocate on the loader and the main thread at once.
    std::atomic<unsigned long> m_allocatedBytes{0};
};
} // namespace GFx
} // namespace Base
