// The swing power meter: turns the remote's acceleration into a power that rises quickly while
// the player swings and falls off after the swing. The games that throw one player after
// another keep one meter at file scope for all their players; the caller reads the axes and
// passes plain floats. Main thread only.
#pragma once

namespace Game
{
class WiiMiniGameController
{
public:
    // Everything 0, as the games' file-scope instances start.
    WiiMiniGameController();

    // Clears the same six fields as the constructor.
    void Reset();
    // Stores the parameters; power, fall speed and timer are untouched, so it may run every frame.
    void Init(const float _shakeThreshold, const float _upSpeed, const float _downSpeedAcc,
              const float _startAcc, const float _downTime, const float _clampMin, const float _clampMax);
    // Advances the meter by one frame of the game's update time and returns the new power.
    // Call it once a frame: every call outside the dead band consumes one update time.
    float GetPower(const float _x, const float _y, const float _z);

    float GetDownSpeed() const { return m_downSpeed; }
    float GetTimer() const { return m_timer; }

private:
    float m_power;
    float m_upSpeed;
    float m_downSpeed;
    float m_downSpeedAcc;
    float m_shakeThreshold;
    float m_startAcc;
    float m_downTime;
    float m_timer;
    float m_minLimit;
    float m_maxLimit;
};
} // namespace Game
