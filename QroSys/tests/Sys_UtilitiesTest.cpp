/*
 * Covers a set of small helpers: a non-owning pointer, a singleton base, a bitfield, a flag that
 * reads true once, CRC32, reference counting, and functions for arithmetic, bits, byte order and
 * random numbers. The tests are independent of each other and mostly pin down edge cases such as
 * ties, zero input, indexes past the end and reports on misuse. Where a standard result exists, as
 * for CRC32, the helper is compared with it.
 */
#include "Sys_Bitfield.h"
#include "Sys_CRC32.h"
#include "Sys_DebugControl.h"
#include "Sys_Latch.h"
#include "Sys_RefCounted.h"
#include "Sys_Singleton.h"
#include "Sys_Utils.h"
#include "Sys_WeakPtr.h"
#include "os/os_control.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>

namespace
{

using Sys::DebugControl::kReportsEnabled;
using Sys::DebugControl::ScopedAssertionRecorder;

struct Thing
{
    int value;
};

TEST(WeakPtr, PointsWithoutOwning)
{
    Thing a{1}, b{2};
    WeakPtr<Thing> p;
    EXPECT_TRUE(p.IsNull());
    EXPECT_FALSE(p);
    EXPECT_TRUE(p == nullptr);

    p = &a;
    WeakPtr<Thing> q(p);
    EXPECT_FALSE(q.IsNull());
    EXPECT_TRUE(q);
    EXPECT_TRUE(q == p);
    EXPECT_TRUE(q == &a);
    EXPECT_FALSE(q == &b);
    EXPECT_EQ(1, q->value);

    q = &b;
    EXPECT_TRUE(q != p);
    // The pointer converts to a raw one implicitly, so it can be handed to code that takes plain
    // pointers.
    Thing* raw = q;
    EXPECT_EQ(&b, raw);
    const WeakPtr<Thing> c(&a);
    const Thing* craw = c;
    EXPECT_EQ(&a, craw);
    // A pointer to const can be built from a non-const object and then gives read access only.
    WeakPtr<const Thing> readOnly(&a);
    EXPECT_TRUE(readOnly == &a);
    EXPECT_EQ(1, readOnly->value);
}

class Manager : public Sys::Singleton<Manager>
{
public:
    explicit Manager(int id) : m_id(id) {}
    int m_id;
};

TEST(Singleton, RegistersTheInstanceWhileItLives)
{
    // The registration belongs to the class and not to one object, so this also requires that no
    // earlier Manager is still registered.
    EXPECT_TRUE(Manager::GetSingletonPtr().IsNull());
    {
        Manager m(1);
        EXPECT_EQ(&m, &Manager::GetSingleton());
        EXPECT_EQ(&m, Manager::GetSingletonPtr());
    }
    EXPECT_TRUE(Manager::GetSingletonPtr().IsNull());
}

TEST(Singleton, SecondInstanceIsReportedAndTakesOver)
{
    // Declared before the managers and therefore destroyed after them, so the report from the end
    // of the first one still lands in this recorder.
    ScopedAssertionRecorder reports;
    Manager first(1);
    {
        Manager second(2);
        EXPECT_EQ(kReportsEnabled ? 1u : 0u, reports.Count());
        if (kReportsEnabled)
        {
            EXPECT_EQ("!ms_pInstance", reports.Reports()[0].expression);
        }
        // The newer instance replaces the older one despite the report.
        EXPECT_EQ(2, Manager::GetSingleton().m_id);
    }
    // The newer one leaving unregisters; the older one's end is then reported too.
    EXPECT_TRUE(Manager::GetSingletonPtr().IsNull());
}

TEST(Bitfield, SetsClearsAndCounts)
{
    Sys::Bitfield<unsigned long> f(0);
    // SetBit returns the bitfield, so calls can be chained. Bits 0, 5 and 31 give 0x1 + 0x20 +
    // 0x80000000.
    f.SetBit(0).SetBit(5).SetBit(31);
    EXPECT_EQ(0x80000021ul, static_cast<unsigned long>(f));
    EXPECT_EQ(1, f.GetBit(5));
    EXPECT_EQ(0, f.GetBit(4));
    EXPECT_EQ(3u, f.CountBits());
    EXPECT_EQ(0u, f.GetLowestBit());
    // The second argument is the new state: 0 clears bit 0, and any other value, here 42, sets
    // just bit 7.
    f.SetBit(0, 0).SetBit(7, 42);
    EXPECT_EQ(0x800000A0ul, static_cast<unsigned long>(f));
    EXPECT_EQ(5u, f.GetLowestBit());
    // The argument is a mask, not an index: it clears bits 0 to 7 and bit 31 in one call.
    f.ClearBits(0x800000FFul);
    EXPECT_EQ(0ul, static_cast<unsigned long>(f));
    // An empty field gives 0, the same as a field with bit 0 set, so a caller must test for empty
    // first if the difference matters.
    EXPECT_EQ(0u, f.GetLowestBit());
    f = 6ul;
    EXPECT_TRUE(f != 7ul);
    f.ClearBit(1);
    EXPECT_EQ(4ul, static_cast<unsigned long>(f));
    *static_cast<unsigned long*>(f) = 9;
    // The pointer conversion gives access to the stored word itself, so writing through it changed
    // the field.
    EXPECT_EQ(9ul, static_cast<unsigned long>(f));
    f.ClearBits(~0ul);
    EXPECT_EQ(0ul, static_cast<unsigned long>(f.SetBit(3).Clear()));
}

TEST(Bitfield, IndexBeyondTheWidthIsReportedAndChangesNothing)
{
    ScopedAssertionRecorder reports;
    Sys::Bitfield<unsigned char> small(0x81);
    // An unsigned char has bits 0 to 7, so 8 is the first index outside. Setting, clearing and
    // reading are each refused, and the read gives 0.
    small.SetBit(8);
    small.ClearBit(8);
    EXPECT_EQ(0, small.GetBit(8));
    EXPECT_EQ(0x81, static_cast<unsigned char>(small));
    EXPECT_EQ(8ul, Sys::Bitfield<unsigned char>::SIZE_IN_BITS);

    Sys::Bitfield<unsigned long> wide(0);
    wide.SetBit(32); // the console's long has 32 bits
    EXPECT_EQ(0ul, static_cast<unsigned long>(wide));
    EXPECT_EQ(32ul, Sys::Bitfield<unsigned long>::SIZE_IN_BITS);
    EXPECT_EQ(32ul, Sys::Bitfield<unsigned int>::SIZE_IN_BITS);

    // Three calls on the small field and one on the wide one.
    EXPECT_EQ(kReportsEnabled ? 4u : 0u, reports.Count());
    if (kReportsEnabled)
    {
        EXPECT_EQ("_index < SIZE_IN_BITS", reports.Reports()[0].expression);
        EXPECT_EQ("Bit-Index out of bounds", reports.Reports()[0].message);
    }
}

TEST(Latch, ReadsTrueOnce)
{
    Sys::Latch latch;
    // Reading changes the latch, so the lambda makes sure that each check converts it exactly
    // once.
    auto read = [&latch] { return static_cast<bool>(latch); };
    EXPECT_FALSE(read());
    latch = true;
    EXPECT_TRUE(read());
    EXPECT_FALSE(read());
    latch = true;
    // Assigning false takes back a true that has not been read yet.
    latch = false;
    EXPECT_FALSE(read());
}

TEST(CRC32, MatchesZlib)
{
    struct Case
    {
        const char* text;
        u32 crc;
    };
    for (Case c : {Case{"", 0u}, Case{"123456789", 0xCBF43926u}, Case{"a", 0xE8B7BE43u},
                   Case{"The quick brown fox jumps over the lazy dog", 0x414FA339u}})
    {
        EXPECT_EQ(c.crc, static_cast<u32>(Sys::CRC32(c.text))) << c.text;
    }

    // Continuing from a base equals checksumming in one go, as zlib does.
    const char* text = "MiniGameFlow_Verbose";
    // The first 8 characters are encoded from base 0, and their result is the base for the rest.
    const u32 head = Sys::CRC32::Encode(0, text, 8);
    EXPECT_EQ(static_cast<u32>(crc32(0, reinterpret_cast<const Bytef*>(text), std::strlen(text))),
              Sys::CRC32::Encode(head, text + 8, std::strlen(text) - 8));

    Sys::CRC32 crc;
    // The length is 9, so the trailing "12" is ignored and the result is that of "123456789"
    // above.
    crc.Build("12345678912", 9);
    EXPECT_EQ(0xCBF43926u, static_cast<u32>(crc));
    EXPECT_EQ(0x77073096u, Sys::CRC32::ms_table[1]);
    EXPECT_EQ(0x2D02EF8Du, Sys::CRC32::ms_table[255]);
}

class Counted : public Sys::RefCountedNonVirtual<Counted>
{
public:
    explicit Counted(int& deleted) : m_deleted(deleted) {}
    // Counts into a variable owned by the test, because the object itself is gone by the time the
    // count is read.
    ~Counted() { ++m_deleted; }

private:
    int& m_deleted;
};

TEST(RefCounted, DeletesWhenTheLastReferenceGoes)
{
    int deleted = 0;
    Counted* c = new Counted(deleted); // starts with one reference
    // Raises the count to two, so the first Release must leave the object alive and the second
    // must delete it.
    c->AddRef();
    c->Release();
    EXPECT_EQ(0, deleted);
    c->Release();
    EXPECT_EQ(1, deleted);
}

TEST(Utils, MinMaxClampTies)
{
    // Ties give the second argument: visible with +0 and -0.
    EXPECT_TRUE(std::signbit(Sys::Min(0.0f, -0.0f)));
    // +0 and -0 compare equal, so only the sign bit can tell which argument was returned.
    EXPECT_FALSE(std::signbit(Sys::Min(-0.0f, 0.0f)));
    EXPECT_TRUE(std::signbit(Sys::Max(0.0f, -0.0f)));
    EXPECT_EQ(2, Sys::Min(2, 3));
    EXPECT_EQ(3ul, Sys::Max(2ul, 3ul));
    EXPECT_EQ(1.0f, Sys::Clamp(5.0f, -1.0f, 1.0f));
    EXPECT_EQ(-1.0f, Sys::Clamp(-5.0f, -1.0f, 1.0f));
    EXPECT_EQ(0.25f, Sys::Clamp(0.25f, -1.0f, 1.0f));
    EXPECT_EQ(0.0f, Sys::Saturate(-0.5f));
    EXPECT_EQ(1.0f, Sys::Saturate(1.5f));
    // Both ends belong to the range, so a range of a single value still contains that value.
    EXPECT_TRUE(Sys::Within(5u, 5u, 5u));
    EXPECT_TRUE(Sys::Within(1.0f, 0.0f, 1.0f));
    EXPECT_FALSE(Sys::Within(6u, 5u, 5u));
}

TEST(Utils, Interpolation)
{
    EXPECT_EQ(2.0f, Sys::Lerp(2.0f, 4.0f, 0.0f));
    EXPECT_EQ(3.0f, Sys::Lerp(2.0f, 4.0f, 0.5f));
    EXPECT_EQ(4.0f, Sys::Lerp(2.0f, 4.0f, 1.0f));
    for (float x : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f})
    {
        // A shape of 0.5 leaves x unchanged. At 0.75 the curve bends upwards, for example x = 0.5
        // gives 1.5 / 2 = 0.75, while 0 and 1 stay where they are.
        EXPECT_FLOAT_EQ(x, Sys::ShapeSegment(x, 0.5f)) << x;
        EXPECT_FLOAT_EQ(3.0f * x / (2.0f * x + 1.0f), Sys::ShapeSegment(x, 0.75f)) << x;
    }
    EXPECT_FLOAT_EQ(Sys::Lerp(10.0f, 20.0f, Sys::ShapeSegment(0.3f, 0.75f)),
                    Sys::ShapedLerp(10.0f, 20.0f, 0.3f, 0.75f));
    EXPECT_TRUE(Sys::EqualsWithinEpsilon(1.0f, 1.0f + 0.5f * FLT_EPSILON));
    // A difference of exactly FLT_EPSILON no longer counts as equal.
    EXPECT_FALSE(Sys::EqualsWithinEpsilon(0.0f, FLT_EPSILON));
}

TEST(Utils, Rounding)
{
    EXPECT_EQ(16384ul, Sys::RoundUp<16384>(1));
    EXPECT_EQ(0ul, Sys::RoundUp<16384>(0));
    EXPECT_EQ(16384ul, Sys::RoundUp<16384>(16384));
    // One byte past 131072 takes a second full block, 262144. Zero and exact multiples stay as
    // they are.
    EXPECT_EQ(262144ul, Sys::RoundUp<131072>(131073));
    // The template form also takes steps that are not powers of two: 7 goes up to 12.
    EXPECT_EQ(12ul, Sys::RoundUp<6>(7));
    EXPECT_EQ(6ul, Sys::RoundUpGeneric(6, 6));
    EXPECT_EQ(32ul, Sys::RoundUpPO2(17, 16));
    // Zero passes this check, so a caller that must exclude it has to do so itself.
    EXPECT_TRUE(Sys::IsPowerOf2(0));
    EXPECT_TRUE(Sys::IsPowerOf2(1));
    EXPECT_TRUE(Sys::IsPowerOf2(0x80000000ul));
    EXPECT_FALSE(Sys::IsPowerOf2(6));
}

TEST(Utils, BitCounting)
{
    EXPECT_EQ(0u, Sys::CountBits32(0));
    EXPECT_EQ(32u, Sys::CountBits32(0xFFFFFFFFu));
    // The hex digits A and 5 have two bits set each, so eight digits give 16.
    EXPECT_EQ(16u, Sys::CountBits32(0xA5A5A5A5u));
    // Zero has no set bit but gives the same answer as bit 0.
    EXPECT_EQ(0u, Sys::GetLowestBitPosition32(0));
    EXPECT_EQ(31u, Sys::GetLowestBitPosition32(0x80000000u));
    for (u32 bit = 0; bit < 32; ++bit)
    {
        EXPECT_EQ(bit, Sys::GetLowestBitPosition32(1u << bit));
        // All higher bits are set as well here, so only a search from the low end finds the right
        // position.
        EXPECT_EQ(bit, Sys::GetLowestBitPosition32(0xFFFFFFFFu << bit));
    }
}

TEST(Utils, NetworkToHostReadsBigEndian)
{
    const unsigned char bytes[4] = {0x12, 0x34, 0x56, 0x78};
    u32 raw;
    // Copying the bytes keeps their order in memory, so the expected value is the same on
    // little-endian and big-endian hosts.
    std::memcpy(&raw, bytes, 4);
    EXPECT_EQ(0x12345678u, Sys::NetworkToHost(raw));
}

TEST(Utils, RandFSpansTheWholeUnitIntervalOfTheConsoleGenerator)
{
    OSControlReset();
    OSSrand(99);
    int draws[64];
    for (int& d : draws)
        d = OSRand();
    // The same seed again, so that each RandF below uses up the same draw that was stored above.
    OSSrand(99);
    // Started at the opposite ends, so the first draws replace both.
    float lowest = 1.0f, highest = 0.0f;
    for (int d : draws)
    {
        const float f = Sys::RandF();
        // Division by 32767, the largest draw, makes exactly 1.0 reachable, so code that scales
        // the result to an index must allow for that.
        EXPECT_EQ(static_cast<float>(d) / 32767.0f, f);
        lowest = Sys::Min(lowest, f);
        highest = Sys::Max(highest, f);
    }
    // Divided by a larger maximum the draws would crowd near 0.
    EXPECT_LT(lowest, 0.2f);
    EXPECT_GT(highest, 0.8f);
    EXPECT_LE(highest, 1.0f);
    EXPECT_EQ(32767, OS_RAND_MAX);
}

} // namespace
