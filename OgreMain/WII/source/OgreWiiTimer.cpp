#include "OgreWiiTimer.h"

namespace Ogre
{
namespace Wii
{
void Timer::reset()
{
    m_lastTime = OSGetTime();
}

u32 Timer::getMilliseconds() const
{
    const u64 elapsed = static_cast<u64>(OSGetTime() - m_lastTime);
    const u64 ticksPerMillisecond = OSGetBusClock() / 4 / 1000;
    return static_cast<u32>(elapsed / ticksPerMillisecond);
}

u32 Timer::getMicroseconds() const
{
    // Scaled by 8 so that the divisor stays a whole number on the console's clock.
    const u64 elapsed = static_cast<u64>(OSGetTime() - m_lastTime);
    const u64 ticksPer8Microseconds = OSGetBusClock() / 4 / 125000;
    return static_cast<u32>((elapsed * 8) / ticksPer8Microseconds);
}
} // namespace Wii
} // namespace Ogre
