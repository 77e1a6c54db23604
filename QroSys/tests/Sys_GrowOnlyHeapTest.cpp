/*
 * Exercises two allocators that hand out memory in rising order from a fixed static buffer: a byte
 * heap that aligns each block, and a unit heap that stores elements of one type back to back. A
 * request that does not fit returns null or is dropped, leaves the used size alone and raises an
 * assertion report. Clear makes the whole buffer available again from its start. The recorder
 * catches the reports so that tests can count them, and the expected count is zero where
 * kReportsEnabled is false.
 */
#include "Sys_DebugControl.h"
#include "Sys_GrowOnlyUnitHeap.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

using Sys::DebugControl::kReportsEnabled;
using Sys::DebugControl::ScopedAssertionRecorder;

typedef Sys::GrowOnlyHeap<Sys::GrowOnlyHeapStaticAllocator<64>> Heap64;

uintptr_t Address(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

TEST(GrowOnlyHeap, BlocksFollowEachOtherAligned)
{
    Heap64 heap;
    unsigned char* const buffer = static_cast<unsigned char*>(heap.GetBuffer());
    EXPECT_EQ(buffer, heap.Alloc(3, 1));
    void* b = heap.Alloc(8, 8);
    EXPECT_EQ(buffer + 8, b); // the gap after the first block counts as used
    EXPECT_EQ(16u, heap.GetSize());
    void* c = heap.Alloc(1, 16);
    EXPECT_EQ(0u, Address(c) % 16);
    EXPECT_EQ(buffer + 16, c);
}

TEST(GrowOnlyHeap, FullHeapRefusesAndClearStartsOver)
{
    ScopedAssertionRecorder reports;
    Heap64 heap;
    ASSERT_NE(nullptr, heap.Alloc(60, 1));
    EXPECT_EQ(nullptr, heap.Alloc(8, 1));
    // With 60 bytes used, aligning to 8 moves the start to 64, the end of the buffer, so not even
    // one byte is left.
    EXPECT_EQ(nullptr, heap.Alloc(1, 8)); // fits by size, not after aligning
    ASSERT_EQ(kReportsEnabled ? 2u : 0u, reports.Count());
    if (kReportsEnabled)
    {
        EXPECT_EQ("reallocSucceeded", reports.Reports()[0].expression);
        EXPECT_EQ("Out of Memory in Grow Only Heap!", reports.Reports()[0].message);
    }
    // The two refusals must not have moved the used size: 60 + 4 is exactly 64.
    EXPECT_NE(nullptr, heap.Alloc(4, 1)); // still fits exactly
    EXPECT_EQ(64u, heap.GetSize());

    heap.Clear();
    EXPECT_EQ(0u, heap.GetSize());
    EXPECT_EQ(heap.GetBuffer(), heap.Alloc(64, 1));
}

TEST(GrowOnlyHeap, HugeRequestsDoNotWrapAround)
{
    ScopedAssertionRecorder reports;
    Heap64 heap;
    heap.Alloc(10, 1);
    // Added to the 10 used bytes, this size wraps to 9, and the next one to 4. A plain check of
    // the sum against 64 would accept both.
    EXPECT_EQ(nullptr, heap.Alloc(~0ul, 1));
    EXPECT_EQ(nullptr, heap.Alloc(~0ul - 5, 1));
    EXPECT_EQ(10u, heap.GetSize());
}

TEST(GrowOnlyHeap, BadAlignmentIsRefused)
{
    ScopedAssertionRecorder reports;
    Heap64 heap;
    // 3 is not a power of two, so the request is refused although there is plenty of room.
    EXPECT_EQ(nullptr, heap.Alloc(4, 3));
    EXPECT_EQ(kReportsEnabled ? 1u : 0u, reports.Count());
    EXPECT_EQ(heap.GetBuffer(), heap.Alloc(4, 0)); // 0 means no alignment
}

#ifdef QRO_DEBUG
TEST(GrowOnlyHeap, DebugBlocksAreMarked)
{
    Heap64 heap;
    const unsigned char* p = static_cast<const unsigned char*>(heap.Alloc(5, 1));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(0xCD, p[i]);
}
#endif

struct MouseEvent
{
    int type;
    float x, y;
    unsigned button;
};

typedef Sys::GrowOnlyUnitHeap<MouseEvent, Sys::GrowOnlyUnitHeapStaticAllocator<MouseEvent, 3>> EventQueue;

TEST(GrowOnlyUnitHeap, HoldsThreeEventsInOrderAndDropsTheFourth)
{
    ScopedAssertionRecorder reports;
    EventQueue events;
    events.Alloc(); // a frame's leftovers, dropped by Clear
    events.Clear();
    for (int i = 0; i < 4; ++i)
        events.Push(MouseEvent{i, 0.5f * i, 1.0f, unsigned(i)});
    EXPECT_EQ(3u, events.GetCount());
    // Only the fourth Push reports; the Alloc before Clear no longer takes one of the three
    // places.
    EXPECT_EQ(kReportsEnabled ? 1u : 0u, reports.Count());

    const MouseEvent* queued = static_cast<const MouseEvent*>(events.GetBuffer());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(i, queued[i].type);
        EXPECT_EQ(0.5f * i, queued[i].x);
        EXPECT_EQ(0u, Address(&queued[i]) % alignof(MouseEvent));
    }

    events.Clear();
    EXPECT_EQ(0u, events.GetCount());
    events.Push(MouseEvent{7, 0, 0, 0});
    EXPECT_EQ(7, static_cast<const MouseEvent*>(events.GetBuffer())->type);
}

} // namespace
