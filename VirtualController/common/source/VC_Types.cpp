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

int32_t VCFixedFromFloat(float value)
{
    if (std::isnan(value))
        return 0;
    // computed in single precision, as the console does; the product is exact (a power of two)
    const float scaled = value * 1073741824.0f;
    if (scaled >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (scaled <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(scaled);
}
