/*
 * Moves an axis over time in 2.30 fixed point. Update picks a driving or fading move for the
 * frame, Step turns speed and time into a distance, and the result becomes both the driver's
 * running value and the axis's deflection. Sums are made in 64 bits and saturated last, so a large
 * step cannot wrap.
 */
#include "VC_Dsp.h"

#include <cstdint>

namespace
{
// Distance moved in dt at a speed in 1/4096 of full scale per second: ((s · dt) >> 12) << 18,
// held within 32 bits so that long frames saturate instead of wrapping.
int64_t Step(int32_t speed, long dt)
{
    // Speed 8192 with dt 2048 gives q = 4096 and a step of 4096 · 2^18 = VC_ONE: half a second at
    // two full scales per second.
    const int64_t q = (int64_t(speed) * VCSaturate(dt)) >> 12;
    if (q > (int64_t(INT32_MAX) >> 18) || q < (int64_t(INT32_MIN) >> 18))
        return q > 0 ? INT32_MAX : INT32_MIN;
    return q * (int64_t(1) << 18);
}
} // namespace

int64_t Dsp::FadeBack(int64_t value, long dt) const
{
    if (value < 0)
    {
        value += Step(m_speedFadeBack, dt);
        if (value > 0)
            value = 0;
    }
    else if (value > 0)
    {
        value -= Step(m_speedFadeBack, dt);
        if (value < 0)
            value = 0;
    }
    return value;
}

void Dsp::Update(long dt, DIRECTION direction)
{
    if (!m_pAxis)
        return;
    if (m_addMode == 1)
        m_deflection = m_pAxis->GetDeflection();
    int64_t value = m_deflection;
    switch (direction)
    {
    case DIRECTION_POSITIVE:
        // With a fade-back speed set, a value on the opposite side first returns toward 0 and goes
        // no further in this frame.
        if (m_speedFadeBack != 0 && value < 0)
            value = FadeBack(value, dt);
        else
        {
            value += Step(m_speed, dt);
            if (value > m_pAxis->GetMaxValue())
                value = m_pAxis->GetMaxValue();
        }
        break;
    case DIRECTION_NEGATIVE:
        if (m_speedFadeBack != 0 && value > 0)
            value = FadeBack(value, dt);
        else
        {
            value -= Step(m_speed, dt);
            if (value < m_pAxis->GetMinValue())
                value = m_pAxis->GetMinValue();
        }
        break;
    case DIRECTION_FADEBACK:
        value = FadeBack(value, dt);
        break;
    default:
        break;
    }
    m_deflection = VCSaturate(value);
    m_pAxis->SetDeflection(m_deflection);
}

void Dsp::Reset()
{
    if (!m_pAxis)
        return;
    m_deflection = 0;
    m_pAxis->SetDeflection(0);
}
