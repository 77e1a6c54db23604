#include "VC_Axis.h"

namespace
{
// (x · 2^30) / (2^30 − dz), truncated toward zero. A dead zone of 1.0 or more leaves nothing
// to rescale: whatever passes it counts as full scale.
int64_t Rescale(int64_t x, int64_t deadZone)
{
    const int64_t range = int64_t(VC_ONE) - deadZone;
    if (range <= 0)
        return x < 0 ? -int64_t(VC_ONE) : int64_t(VC_ONE);
    return VCSaturate((x * VC_ONE) / range);
}

// Exponents beyond any sensible curve; the cap keeps a corrupt file from costing seconds a
// frame (a base just below 1.0 falls by one unit a step).
constexpr int32_t MAX_ATTENUATION = 4096;

// d0 raised to the power n + 1 in 2.30 fixed point.
int64_t Curve(int64_t d0, int32_t attenuation)
{
    int64_t d = d0;
    const int32_t steps = attenuation < MAX_ATTENUATION ? attenuation : MAX_ATTENUATION;
    for (int32_t i = 0; i < steps; ++i)
    {
        const int64_t next = VCSaturate((d * d0) >> 30);
        if (next == d)
            break; // 0, ±1.0 and saturated values stay where they are
        d = next;
    }
    return d;
}
} // namespace

void Axis::SetDeflection(long value)
{
    const int64_t v = VCSaturate(value);
    const int64_t dz = m_deadZone;
    int64_t d = 0;
    if (m_min < 0 && v < -dz)
    {
        d = Curve(Rescale(v + dz, dz), m_attenuation);
        if (d > 0)
            d = -d;
        d = (d * -int64_t(m_min)) >> 30;
    }
    else if (m_min < 0 && v < 0)
        d = 0;
    else if (v > dz)
        d = (Curve(Rescale(v - dz, dz), m_attenuation) * m_max) >> 30;
    if (d < m_min)
        d = m_min;
    if (d > m_max)
        d = m_max;
    m_deflection = VCSaturate(d);
}
