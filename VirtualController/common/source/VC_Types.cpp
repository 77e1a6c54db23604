/*
 * Converts floats, seconds and 64-bit intermediates to 32-bit integers, with range tests before
 * the casts because an out-of-range cast from floating point is undefined.
 */
#include "VC_Types.h"

#include <cmath>
#include <limits>

int32_t VCSaturate(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t VCTimeFromSeconds(float seconds)
{
    // NaN fails both range tests below and would reach the cast, so it is taken out first.
    if (std::isnan(seconds))
        return 0;
    const double units = double(seconds) * VC_TIME_UNITS_PER_SECOND;
    if (units >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (units <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(units);
}

int32_t VCFixedFromFloat(float value)
{
    if (std::isnan(value))
        return 0;
    // computed in single precision, as the console does; the product is exact (a power of two)
    const float scaled = value * 1073741824.0f;
    // The test uses 2^31 because a float cannot hold 2^31 - 1; 2.0f scales to exactly 2^31 and
    // gives the maximum.
    if (scaled >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (scaled <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(scaled);
}
