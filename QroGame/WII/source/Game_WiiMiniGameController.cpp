#include "Game_WiiMiniGameController.h"

#include "Game_MiniGameServices.h"

#include "Sys_Debug.h"

#include <algorithm>
#include <cmath>

namespace Game
{
WiiMiniGameController::WiiMiniGameController()
    : m_power(0.0f), m_upSpeed(0.0f), m_downSpeed(0.0f), m_downSpeedAcc(0.0f), m_shakeThreshold(0.0f),
      m_startAcc(0.0f), m_downTime(0.0f), m_timer(0.0f), m_minLimit(0.0f), m_maxLimit(0.0f)
{
}

void WiiMiniGameController::Reset()
{
    m_power = 0.0f;
    m_upSpeed = 0.0f;
    m_downSpeed = 0.0f;
    m_downSpeedAcc = 0.0f;
    m_shakeThreshold = 0.0f;
    m_startAcc = 0.0f;
}

void WiiMiniGameController::Init(const float _shakeThreshold, const float _upSpeed, const float _downSpeedAcc,
                                 const float _startAcc, const float _downTime, const float _clampMin,
                                 const float _clampMax)
{
    m_shakeThreshold = _shakeThreshold;
    m_upSpeed = _upSpeed;
    m_downSpeedAcc = _downSpeedAcc;
    m_startAcc = _startAcc;
    m_downTime = _downTime;
    m_minLimit = _clampMin;
    m_maxLimit = _clampMax;
}

float WiiMiniGameController::GetPower(const float _x, const float _y, const float _z)
{
    float len = std::sqrt(_x * _x + _y * _y + _z * _z) - m_startAcc;
    if (len < 0.0f)
        len = 0.0f;
    // Inside the dead band the meter holds: the timer pauses too.
    if (std::fabs(len - m_power) < m_shakeThreshold)
        return m_power;

    const float updateTime = MiniGameServices::Get().GetUpdateTime();
    if (len > m_power)
    {
        m_power = std::min(m_power + m_upSpeed * updateTime, len);
        m_downSpeed = 0.0f;
        m_timer = 0.0f;
    }
    else
    {
        m_downSpeed += m_downSpeedAcc * updateTime;
        m_power = std::max(m_power - m_downSpeed * updateTime, len);
        // Armed on the first falling frame and counted down in the same frame.
        if (m_timer == 0.0f && m_power > 0.0f)
            m_timer = m_downTime;
        if (m_timer > 0.0f)
        {
            m_timer -= updateTime;
            if (m_timer <= 0.0f)
            {
                m_timer = 0.0f;
                m_power = 0.0f;
            }
        }
    }
    m_power = std::max(0.0f, std::min(m_power, 1.0f));

    // The band multiplies by factor / (1 - factor), so a band wider than about 0.618 can give
    // more than 1; the banded value is what the next frame compares against.
    const float factor = m_maxLimit - m_minLimit;
    if (factor > 0.0f && factor < 1.0f)
    {
        m_power = std::min(m_power, m_maxLimit) - m_minLimit;
        if (m_power < 0.0f)
            m_power = 0.0f;
        m_power *= factor / (1.0f - factor);
    }
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "POWER: %.4f, LENGTH:%.4f", m_power, len);
    return m_power;
}
} // namespace Game
