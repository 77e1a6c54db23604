/*
 * Checks a generator that hands out the numbers from 0 to n - 1 in shuffled blocks, one block per
 * cycle. Init sets the number of elements, the number of cycles and whether each new pass is
 * shuffled again; GetNext then walks through the entries and starts over at the end. The order
 * comes from the OS random generator, which is shared, so tests reset or seed it before Init. A
 * refused or emptied sequence gives 0.
 */
#include "Sys_DebugControl.h"
#include "Sys_FisherYatesSequence.h"
#include "os/os_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

using Sys::FisherYatesSequence;
using Sys::DebugControl::kReportsEnabled;
using Sys::DebugControl::ScopedAssertionRecorder;

class FisherYatesSequenceTest : public ::testing::Test
{
protected:
    void SetUp() override { OSControlReset(); }

    // Moves the sequence on, so two calls in a row return consecutive passes.
    std::vector<u32> Draw(FisherYatesSequence& s, size_t count)
    {
        std::vector<u32> out;
        for (size_t i = 0; i < count; ++i)
            out.push_back(s.GetNext());
        return out;
    }

    // Takes a copy, so the caller keeps the drawn order for further checks.
    static std::vector<u32> Sorted(std::vector<u32> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }

    // The sorted content expected of a pass: Each(3, 2) is 0, 0, 1, 1, 2, 2.
    static std::vector<u32> Each(u32 n, u32 times)
    {
        std::vector<u32> v;
        for (u32 i = 0; i < n; ++i)
            v.insert(v.end(), times, i);
        return v;
    }
};

TEST_F(FisherYatesSequenceTest, SingleElementAlwaysGivesZero)
{
    FisherYatesSequence s;
    s.Init(1, 1, 0);
    // A pass is one entry long, so each draw after the first begins a new pass.
    EXPECT_EQ(std::vector<u32>(5, 0), Draw(s, 5));
}

TEST_F(FisherYatesSequenceTest, OneCycleRepeatsTheSamePermutation)
{
    for (u32 n : {2u, 3u, 7u, 21u})
    {
        FisherYatesSequence s;
        s.Init(n, 1, 0);
        const std::vector<u32> first = Draw(s, n);
        EXPECT_EQ(Each(n, 1), Sorted(first)) << n;
        EXPECT_EQ(first, Draw(s, n)) << n;
        // Entries go out from the last stored one down.
        EXPECT_EQ(s.GetAt(n - 1), first.front()) << n;
        EXPECT_EQ(s.GetAt(0), first.back()) << n;
    }
}

TEST_F(FisherYatesSequenceTest, SeveralCyclesNeverRepeatAtSeamsOrWrapAround)
{
    // Many seeds, so that blocks meeting on the same number are met and mended.
    for (u32 n : {2u, 3u, 4u, 5u, 21u})
    {
        for (u32 cycles : {2u, 3u})
        {
            for (u32 seed = 1; seed <= 60; ++seed)
            {
                // The seed must be set before Init, as the shuffle is made there.
                OSSrand(seed);
                FisherYatesSequence s;
                s.Init(n, cycles, 0);
                const size_t total = size_t(n) * cycles;
                const std::vector<u32> pass = Draw(s, total);
                ASSERT_EQ(Each(n, cycles), Sorted(pass)) << n << "x" << cycles << " seed " << seed;
                // The modulo compares the last entry with the first, because the pass repeats. For
                // 2 elements and 2 cycles only 0, 1, 0, 1 and 1, 0, 1, 0 qualify.
                for (size_t i = 0; i < total; ++i)
                    ASSERT_NE(pass[i], pass[(i + 1) % total])
                        << n << "x" << cycles << " seed " << seed << " at " << i;
                // Each block is itself a permutation.
                for (u32 c = 0; c < cycles; ++c)
                {
                    // Mending a seam may only reorder within a block. For n = 3 the block c = 1
                    // covers entries 3 to 5.
                    std::vector<u32> block(pass.begin() + c * n, pass.begin() + (c + 1) * n);
                    ASSERT_EQ(Each(n, 1), Sorted(block)) << n << "x" << cycles << " seed " << seed;
                }
                EXPECT_EQ(pass, Draw(s, total)); // without reshuffling the pass repeats
            }
        }
    }
}

TEST_F(FisherYatesSequenceTest, ReshufflingHandsOutEveryEntryOncePerPassInNewOrders)
{
    FisherYatesSequence s;
    s.Init(6, 2, 1);
    std::vector<std::vector<u32>> passes;
    for (int p = 0; p < 5; ++p)
    {
        passes.push_back(Draw(s, 12));
        EXPECT_EQ(Each(6, 2), Sorted(passes.back())) << "pass " << p;
    }
    // One differing pass is enough, since a fresh shuffle may produce the first order again by
    // chance.
    EXPECT_TRUE(std::any_of(passes.begin() + 1, passes.end(),
                            [&](const std::vector<u32>& p) { return p != passes[0]; }));
}

TEST_F(FisherYatesSequenceTest, DrawsFollowTheSharedGenerator)
{
    FisherYatesSequence a, b;
    OSSrand(1234);
    a.Init(21, 1, 0);
    // Without seeding again, b would continue from where a's shuffle left the generator.
    OSSrand(1234);
    b.Init(21, 1, 0);
    EXPECT_EQ(Draw(a, 21), Draw(b, 21));
}

TEST_F(FisherYatesSequenceTest, EmptySequencesAreRefused)
{
    struct Case
    {
        u32 elements, cycles;
    };
    // The last case overflows: 65536 times 65537 wraps to 65536 in 32 bits. The product looks
    // usable, so the check must catch the overflow and not just a zero.
    for (Case c : {Case{0, 1}, Case{1, 0}, Case{0, 0}, Case{0x10000, 0x10001}})
    {
        ScopedAssertionRecorder reports;
        FisherYatesSequence s;
        s.Init(c.elements, c.cycles, 1);
        // Counted before the draws, because drawing from an empty sequence reports too.
        EXPECT_EQ(kReportsEnabled ? 1u : 0u, reports.Count()) << c.elements << "x" << c.cycles;
        EXPECT_EQ(0u, s.GetNumElements());
        EXPECT_EQ(0u, s.GetNext());
        EXPECT_EQ(0u, s.GetNext());
        EXPECT_EQ(0u, s.GetAt(0));
    }
}

TEST_F(FisherYatesSequenceTest, QuitEmptiesAndInitStartsAfresh)
{
    ScopedAssertionRecorder reports;
    FisherYatesSequence s;
    s.Init(4, 1, 0);
    EXPECT_EQ(0u, reports.Count());
    EXPECT_EQ(0u, s.GetAt(4)); // beyond the entries: reported, not read
    EXPECT_EQ(kReportsEnabled ? 1u : 0u, reports.Count());
    s.Quit();
    EXPECT_EQ(0u, s.GetNext());
    // The second report comes from the draw after Quit.
    EXPECT_EQ(kReportsEnabled ? 2u : 0u, reports.Count());

    s.Init(3, 2, 0); // also fine without a Quit first
    // Replaces the six entries of the line above with five; nothing of them may show up in the
    // draw.
    s.Init(5, 1, 0);
    EXPECT_EQ(Each(5, 1), Sorted(Draw(s, 5)));
}

} // namespace
