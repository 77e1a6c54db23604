/*
 * Holds the console settings in one process-wide record, which the control calls change and the
 * getters and status poll read.
 */
#include "sc/sc.h"
#include "sc/sc_control.h"

namespace
{
struct SCState
{
    u8 aspect = SC_ASPECT_RATIO_16x9;
    u8 language = SC_LANG_ENGLISH;
    u32 busyPolls = 0;
    u32 busyLeft = 0;
};

SCState& S()
{
    static SCState state;
    return state;
}
} // namespace

void SCInit()
{
    // Rearms the countdown: with busyPolls at 2, the next two status checks report busy and the
    // third ready.
    S().busyLeft = S().busyPolls;
}

u32 SCCheckStatus()
{
    if (S().busyLeft > 0)
    {
        --S().busyLeft;
        return SC_STATUS_BUSY;
    }
    return SC_STATUS_READY;
}

u8 SCGetAspectRatio()
{
    return S().aspect;
}
u8 SCGetLanguage()
{
    return S().language;
}

void SCControlReset()
{
    S() = SCState{};
}
void SCControlSetAspectRatio(u8 ratio)
{
    S().aspect = ratio;
}
void SCControlSetLanguage(u8 language)
{
    S().language = language;
}
void SCControlSetBusyPolls(u32 polls)
{
    S().busyPolls = polls;
}
