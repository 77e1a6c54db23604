// Reading the arguments of movie calls. Values come from movies, so a missing argument, a
// non-number, NaN or a value beyond the target type never leads to an undefined conversion.
#pragma once

#include "movie/movie.h"

#include <cmath>
#include <cstdint>

namespace Game
{
namespace GuiValues
{
// Argument `index` is present and a number.
inline bool IsNumber(const GFxValue* args, unsigned int argCount, unsigned int index)
{
    return args && index < argCount && args[index].IsNumber();
}

// A number argument as a 32-bit unsigned value, truncated toward zero and saturated (NaN and
// negative values give 0); `fallback` for a missing or non-numeric argument.
inline uint32_t ToUnsigned(const GFxValue* args, unsigned int argCount, unsigned int index,
                           uint32_t fallback = 0)
{
    if (!IsNumber(args, argCount, index))
        return fallback;
    const double v = args[index].GetNumber();
    if (!(v > 0.0))
        return 0;
    if (v >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(v);
}
} // namespace GuiValues
} // namespace Game
