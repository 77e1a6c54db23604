/*
 * Converts between floats and 16-bit halves by integer work on their bit patterns. fromFloat()
 * picks a case by the exponent field, and toRawFloat() rebuilds the float from the stored bits. A
 * half taken to float and back keeps its bits, except that NaNs collapse into one pattern.
 */
#include "OgreWiiHalfFloat.h"

#include <cstring>

namespace Ogre
{
namespace
{
// Difference of the float and half exponent biases (127 - 15).
constexpr int EXPONENT_BIAS_DIFFERENCE = 112;
// The pattern every NaN becomes, whatever its sign.
constexpr uint16_t HALF_NAN = 0xFE00;
constexpr uint16_t HALF_INFINITY = 0x7C00;
} // namespace

void HalfFloat::fromFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const uint32_t sign = (bits >> 16) & 0x8000;
    const int exponent = static_cast<int>((bits >> 23) & 0xFF);
    const uint32_t mantissa = bits & 0x7FFFFF;

    if (exponent == 0) // zero or a float subnormal
    {
        m_data = static_cast<uint16_t>(sign);
        return;
    }
    if (exponent == 255)
    {
        m_data = mantissa == 0 ? static_cast<uint16_t>(sign | HALF_INFINITY) : HALF_NAN;
        return;
    }
    const int halfExponent = exponent - EXPONENT_BIAS_DIFFERENCE;
    if (halfExponent >= 31)
    {
        m_data = static_cast<uint16_t>(sign | HALF_INFINITY);
        return;
    }
    if (halfExponent <= 0)
    {
        // Counts the value in units of 2^-24, the smallest half. For 2^-15 halfExponent is 0, and
        // 0x800000 >> 14 gives 512 units. At shift 24 only the rounding bit is left, so 2^-25
        // still becomes 1 unit; smaller values become a signed zero.
        const int shift = 14 - halfExponent;
        if (shift > 24)
        {
            m_data = static_cast<uint16_t>(sign);
            return;
        }
        const uint32_t full = mantissa | 0x800000;
        uint32_t half = full >> shift;
        if ((full >> (shift - 1)) & 1) // a carry may reach the smallest normal number
            ++half;
        m_data = static_cast<uint16_t>(sign | half);
        return;
    }
    uint32_t half = sign | (static_cast<uint32_t>(halfExponent) << 10) | (mantissa >> 13);
    // 65520 yields 0x7BFF with the dropped bit set, and the carry makes it 0x7C00, infinity.
    if (mantissa & 0x1000) // a carry moves into the exponent, up to infinity
        ++half;
    m_data = static_cast<uint16_t>(half);
}

uint32_t HalfFloat::toRawFloat() const
{
    const uint32_t sign = static_cast<uint32_t>(m_data & 0x8000) << 16;
    const uint32_t exponent = (m_data >> 10) & 0x1F;
    uint32_t mantissa = m_data & 0x3FF;

    // Zero must leave here, because the normalising loop below would never end on an empty
    // mantissa.
    if ((m_data & 0x7FFF) == 0)
        return sign;
    if (exponent == 0) // subnormal: normalise
    {
        uint32_t shifts = 0;
        while ((mantissa & 0x400) == 0)
        {
            mantissa <<= 1;
            ++shifts;
        }
        // Mantissa 1 takes ten shifts, giving exponent 113 - 10 = 103, which is 2^-24.
        return sign | ((113 - shifts) << 23) | ((mantissa & 0x3FF) << 13);
    }
    if (exponent == 31)
        return mantissa == 0 ? (sign | 0x7F800000) : 0xFFC00000;
    return sign | ((exponent + EXPONENT_BIAS_DIFFERENCE) << 23) | (mantissa << 13);
}

float HalfFloat::toFloat() const
{
    const uint32_t bits = toRawFloat();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
} // namespace Ogre
