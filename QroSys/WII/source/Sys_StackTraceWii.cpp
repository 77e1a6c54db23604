#include "Sys_StackTraceWii.h"

#ifdef QRO_DEBUG
#include <execinfo.h>
#include <pthread.h>

#include <algorithm>

namespace Sys
{
namespace
{
// The console walks its two memory areas; here a frame is valid when it lies in the calling
// thread's own stack.
struct StackBounds
{
    uintptr_t low = 0;
    uintptr_t high = 0;
};

const StackBounds& CurrentStackBounds()
{
    thread_local StackBounds bounds = []
    {
        StackBounds b;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0)
        {
            void* addr = nullptr;
            size_t size = 0;
            if (pthread_attr_getstack(&attr, &addr, &size) == 0)
            {
                b.low = reinterpret_cast<uintptr_t>(addr);
                b.high = b.low + size;
            }
            pthread_attr_destroy(&attr);
        }
        return b;
    }();
    return bounds;
}

constexpr unsigned long kMaxWalk = 256;
} // namespace

uint32_t StackTraceWii::Store(void** addresses, unsigned long size, unsigned long skip)
{
    void* frames[kMaxWalk];
    // One more for this function's own frame.
    const unsigned long wanted = std::min(kMaxWalk, size + skip + 1);
    const int found = backtrace(frames, static_cast<int>(wanted));
    uint32_t stored = 0;
    for (int i = static_cast<int>(skip) + 1; i < found && stored < size; ++i)
        addresses[stored++] = frames[i];
    return stored;
}

__attribute__((no_sanitize_address)) uint32_t StackTraceWii::Store(void* stackFrame, void** addresses,
                                                                   unsigned long size, unsigned long skip)
{
    // A frame's first word points to the caller's frame, its second is the return address.
    void** frame = static_cast<void**>(stackFrame);
    uint32_t stored = 0;
    while (IsStackAddress(frame) && IsStackAddress(frame + 1) && stored < size)
    {
        if (skip > 0)
            --skip;
        else
            addresses[stored++] = frame[1];
        void** caller = static_cast<void**>(frame[0]);
        // The chain runs towards higher addresses; anything else ends it.
        if (caller <= frame)
            break;
        frame = caller;
    }
    return stored;
}

int StackTraceWii::IsStackAddress(void* address)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(address);
    if (value == 0 || value == 0xFFFFFFFFu || value == UINTPTR_MAX)
        return 0;
    const StackBounds& bounds = CurrentStackBounds();
    return value >= bounds.low && value + sizeof(void*) <= bounds.high ? 1 : 0;
}
} // namespace Sys
#endif
