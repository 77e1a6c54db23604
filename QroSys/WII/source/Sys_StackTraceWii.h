// Return addresses of the calling chain, for assertion reports of the debug configuration.
#pragma once

#ifdef QRO_DEBUG
#include <cstdint>

namespace Sys
{
class StackTraceWii
{
public:
    // Fills `addresses` with up to `size` return addresses, innermost first, after skipping
    // `skip` frames above the caller. Returns how many were stored.
    static uint32_t Store(void** addresses, unsigned long size, unsigned long skip);
    // The same, following the frame chain from `stackFrame` (a frame address of the calling
    // thread); stops at the first frame that fails IsStackAddress.
    static uint32_t Store(void* stackFrame, void** addresses, unsigned long size, unsigned long skip);
    // True when the address can be a stack frame of the calling thread: inside its stack, and
    // neither 0 nor all bits set.
    static int IsStackAddress(void* address);
};
} // namespace Sys
#endif
