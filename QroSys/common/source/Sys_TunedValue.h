// Tuned values on their way into integers, indices, enumerations, counts and divisors.
//
// Tunables come from files a player can change, so any float (1e30, -1e30, inf, nan) and any int
// (-1, 99, INT_MIN) may arrive. A float converted to an integer type it does not fit is undefined
// behaviour, an identifier outside its enumeration is too, an index past its table reads beyond
// it, and a zero divisor or a negative count can make a game endless. So game code never casts a
// tuned value, or a value computed from tuned values, itself: it passes it through one of the
// three calls below with the bounds its use needs, and nothing a file says makes it undefined.
//
//   // A percentage computed from tunables: saturates at the bounds (NaN gives the lower one).
//   const int percent = Sys::TunedToInt(100.0f * probability, 0, 100, "GAME_DICE_VAR_M, GAME_DICE_VAR_N");
//
//   // A tunable read as a float whose use needs bounds (a divisor, a duration, a speed); the
//   // variable's own name goes into the report.
//   const float seconds = Sys::TunedClamp(s_turnTime, 0.5f, 60.0f);
//
//   // A value that only some numbers are (an identifier, a table index): refuse the rest and
//   // take the use's own failure path.
//   if (!Sys::TunedInRange(id, 1, 31, "OPTIONS_MINIGAME"))
//       return false;
//
// Every value that is bounded or refused is reported on the console output in both
// configurations, naming the tunable, the value and the bounds ("tuned value OPTIONS_MINIGAME:
// 99 is outside 1 to 31; refused"), once per tunable and value, so a per-frame use does not flood
// the output. Any thread may call these.
#pragma once

#include "Sys_ExternalVariable.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace Sys
{
namespace TunedValueDetail
{
// Writes the report unless the same tunable was last reported with the same value. `used` is
// null for a refusal.
void Report(const char* tunable, double value, double min, double max, const double* used);
} // namespace TunedValueDetail

// `value` as an integer of type Int within [min, max]: values outside are saturated to the
// nearer bound, NaN becomes `min`; either is reported naming `tunable`.
template <typename Int, typename Float>
Int TunedToInt(Float value, Int min, Int max, const char* tunable)
{
    static_assert(std::is_integral<Int>::value && std::is_floating_point<Float>::value,
                  "TunedToInt converts a floating value to an integer type");
    // Compared as long double, which holds every bound of every integer type up to 64 bits.
    const long double v = value;
    Int result;
    if (std::isnan(v))
        result = min;
    else if (v < static_cast<long double>(min))
        result = min;
    else if (v > static_cast<long double>(max))
        result = max;
    else
        return static_cast<Int>(value);
    const double used = static_cast<double>(result);
    TunedValueDetail::Report(tunable, static_cast<double>(value), static_cast<double>(min),
                             static_cast<double>(max), &used);
    return result;
}

// `value` within [min, max]: values outside are replaced by the nearer bound, NaN by `min`;
// either is reported naming `tunable`. For floats and integers alike.
template <typename T> T TunedClamp(T value, T min, T max, const char* tunable)
{
    static_assert(std::is_arithmetic<T>::value, "TunedClamp bounds a number");
    T result;
    if (value != value) // NaN
        result = min;
    else if (value < min)
        result = min;
    else if (value > max)
        result = max;
    else
        return value;
    const double used = static_cast<double>(result);
    TunedValueDetail::Report(tunable, static_cast<double>(value), static_cast<double>(min),
                             static_cast<double>(max), &used);
    return result;
}

// The tunable's current value within [min, max], reported under its own name.
template <typename T> T TunedClamp(const TypedExternalVariable<T>& tunable, T min, T max)
{
    return TunedClamp(tunable.GetValue(), min, max, tunable.GetName());
}

// True when `value` lies within [min, max] (not NaN); otherwise false after a report naming
// `tunable`: the caller refuses the value through its own failure path.
template <typename T> bool TunedInRange(T value, T min, T max, const char* tunable)
{
    static_assert(std::is_arithmetic<T>::value, "TunedInRange checks a number");
    if (min <= value && value <= max)
        return true;
    TunedValueDetail::Report(tunable, static_cast<double>(value), static_cast<double>(min),
                             static_cast<double>(max), nullptr);
    return false;
}

} // namespace Sys
