// Numeric helpers of the foundation: comparisons, interpolation, rounding, bit counting and
// random numbers.
#pragma once

#include "os/os.h"

#include <cfloat>
#include <cmath>

namespace Sys
{

// Both return the second argument on ties.
template <typename T> inline T Min(const T& a, const T& b)
{
    return a < b ? a : b;
}
template <typename T> inline T Max(const T& a, const T& b)
{
    return a > b ? a : b;
}

template <typename T> inline T Clamp(const T& x, const T& lo, const T& hi)
{
    return x < lo ? lo : (x > hi ? hi : x);
}

inline float Saturate(float x)
{
    return Clamp(x, 0.0f, 1.0f);
}

template <typename T> inline T Lerp(const T& a, const T& b, float f)
{
    return a + f * (b - a);
}

// Bends the unit interval onto itself: slope 0.5 is the identity, larger slopes push results
// towards 1. The slope must not be 0.
inline float ShapeSegment(float x, float slope)
{
    return x / (x + (1.0f - 1.0f / slope) * (x - 1.0f));
}
inline float ShapedLerp(float a, float b, float f, float slope)
{
    return Lerp(a, b, ShapeSegment(f, slope));
}

// Both ends included.
template <typename T> inline bool Within(const T& a, const T& min, const T& max)
{
    return min <= a && a <= max;
}

inline bool EqualsWithinEpsilon(float a, float b)
{
    return std::fabs(a - b) < FLT_EPSILON;
}

// A float in [0, 1] from the program's one random generator. Its range is the console C
// library's 15 bits, so 1.0 is reached; the host's rand() would give a different range.
inline float RandF()
{
    return static_cast<float>(OSRand()) / static_cast<float>(OS_RAND_MAX);
}

// Also true for 0.
inline bool IsPowerOf2(unsigned long v)
{
    return (v & (v - 1)) == 0;
}

// m must be a power of two.
inline unsigned long RoundUpPO2(unsigned long v, unsigned long m)
{
    return (v + m - 1) & ~(m - 1);
}
inline unsigned long RoundUpGeneric(unsigned long v, unsigned long m)
{
    return (v + m - 1) - ((v + m - 1) % m);
}

template <unsigned long N> inline unsigned long RoundUp(unsigned long v)
{
    static_assert(N != 0, "RoundUp needs a non-zero multiple");
    return IsPowerOf2(N) ? RoundUpPO2(v, N) : RoundUpGeneric(v, N);
}

inline u32 CountBits32(u32 v)
{
    v = v - ((v >> 1) & 0x55555555u);
    v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
    return (((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24;
}

// Positions of the de Bruijn sequence 0x077CB531: the lowest set bit, isolated and multiplied
// by the sequence, leaves a unique pattern in the top five bits.
inline constexpr u8 g_debruijnPositionTable32[32] = {0,  1,  28, 2,  29, 14, 24, 3,  30, 22, 20,
                                                     15, 25, 17, 4,  8,  31, 27, 13, 23, 21, 19,
                                                     16, 7,  26, 12, 18, 6,  11, 5,  10, 9};

// 0 for v = 0, like for v = 1.
inline u32 GetLowestBitPosition32(u32 v)
{
    return g_debruijnPositionTable32[((v & (0u - v)) * 0x077CB531u) >> 27];
}

// Big-endian (network order) to the host's order. The console is big-endian and left values
// alone; this host swaps them.
inline u32 NetworkToHost(u32 v)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return __builtin_bswap32(v);
#else
    return v;
#endif
}

} // namespace Sys
