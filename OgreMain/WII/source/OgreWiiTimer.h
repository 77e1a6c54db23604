// Elapsed time on the console's time base. The engine's own Ogre::Timer measures host
// time with 64-bit results; game code that times frames and traces uses this one.
#pragma once

#include "os/os.h"

namespace Ogre
{
namespace Wii
{
// No lock: each timer belongs to one user.
class Timer
{
public:
    Timer() { reset(); }

    // Stores the current time-base count as the start.
    void reset();

    // Milliseconds since the last reset, low 32 bits (wraps after about 49.7 days).
    u32 getMilliseconds() const;
    // Microseconds since the last reset, low 32 bits (wraps after about 71.6 minutes).
    // Differences of successive readings stay right across a wrap as unsigned values.
    u32 getMicroseconds() const;
    // The console has no separate CPU clock: the same as getMicroseconds().
    u32 getMicrosecondsCPU() const { return getMicroseconds(); }

private:
    OSTime m_lastTime = 0;
};
} // namespace Wii
} // namespace Ogre
