/*
 * Tests tuning values and reports bad ones through OSReport, then through Assert, which breaks
 * only when QRO_DEBUG is defined.
 */
#include "Game_QuizOpponentTuning.h"

#include "Sys_Debug.h"

#include "os/os.h"

namespace Game
{
namespace QuizOpponentTuning
{
namespace
{
void Assert(const Assertion& assertion)
{
#ifdef QRO_DEBUG
    ::Sys::Debug::_break("Game_QuizOpponentTuning.cpp", __LINE__, assertion.condition, "%s", assertion.message);
#else
    (void)assertion;
#endif
}
} // namespace

// Exactly 0 and 1 pass; a NaN fails the comparisons and is reported as bad.
bool CheckChance(const char* setter, float chance, const Assertion& assertion)
{
    if (chance >= 0.0f && chance <= 1.0f)
        return true;
    OSReport("%s(%g): a chance outside 0 to 1; used as given\n", setter, static_cast<double>(chance));
    Assert(assertion);
    return false;
}

// Equal bounds pass. A bad pair returns false on every call, but prints only while `reported` is
// false.
bool CheckBounds(const char* setters, float min, float max, bool& reported, const Assertion& assertion)
{
    if (min <= max)
        return true;
    if (!reported)
    {
        OSReport("%s: the earliest %g is after the latest %g; used as given\n", setters, static_cast<double>(min),
                 static_cast<double>(max));
        Assert(assertion);
    }
    reported = true;
    return false;
}
} // namespace QuizOpponentTuning
} // namespace Game
