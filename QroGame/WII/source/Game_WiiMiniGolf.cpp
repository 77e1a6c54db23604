// The minigolf's console input: aiming with button 1 and the tilt, the stroke with button 2 and
// the swing meter, which arms on the first real swing of the run.
#include "Game_MiniGameServices.h"
#include "Game_MiniGolf.h"
#include "Game_Player.h"
#include "Game_WiiMiniGameController.h"
#include "Game_WiiSwingInput.h"

#include <cmath>

namespace Game
{
namespace WiiMiniGolfLocal
{
constexpr long BUTTON_AIM = 1;
constexpr long BUTTON_STROKE = 2;
constexpr long AXIS_TILT = 1;
// A sideways swing this strong arms the meter for the rest of the run.
constexpr float ARMING_THRESHOLD = 0.341f;
// The aim reads the tilt in 1/4096 of the axis' fixed point and turns beyond half a percent of
// its span, at this input times the turning factor.
constexpr float AIM_UNIT = 4096.0f;
constexpr float AIM_THRESHOLD_SHARE = 0.5f / 100.0f;
constexpr float HUMAN_TURN_INPUT = 4000.0f;
// The putter's swing input while the back swing is drawn.
constexpr float BACK_SWING = -0.1f;
constexpr float FORWARD_SWING_POWER = 0.3f;

// Whether a swing has armed the meter; shared by all minigolf games of the run.
bool g_meterArmed = false;
} // namespace WiiMiniGolfLocal

// One meter for all players: they putt one after another.
WiiMiniGameController g_miniGolfController;

bool MiniGolf::IsMeterArmed()
{
    return WiiMiniGolfLocal::g_meterArmed;
}

void MiniGolf::SetMeterArmed(bool armed)
{
    WiiMiniGolfLocal::g_meterArmed = armed;
}

void MiniGolf::ResetPower()
{
    g_miniGolfController.Reset();
}

void MiniGolf::ProcessInput()
{
    VirtualController* controller = MiniGameServices::Get().GetPlayer(m_currentPlayer).GetController();
    if (!controller)
        return;
    AButtonPressed = WiiSwingInput::Held(*controller, WiiMiniGolfLocal::BUTTON_AIM);
    BButtonPressed = WiiSwingInput::Held(*controller, WiiMiniGolfLocal::BUTTON_STROKE);
    const WiiSwingInput::Acceleration a = WiiSwingInput::ReadAcceleration(*controller);
    if (std::fabs(a.x) >= WiiMiniGolfLocal::ARMING_THRESHOLD)
        WiiMiniGolfLocal::g_meterArmed = true;
    m_flakePower = g_miniGolfController.GetPower(a.x, a.y, a.z);
    // After the power, so that a change takes effect in the next frame.
    if (WiiMiniGolfLocal::g_meterArmed)
        g_miniGolfController.Init(m_inputShakeThreshold, m_inputUpSpeed, m_inputDownAcceleration,
                                  m_inputStartAccelerationLimit, m_inputDownTime, m_inputMinLimit, m_inputMaxLimit);

    const uint32_t state = GetCurrentState();
    if (state == S_PREPARE || state == S_FLAKE)
    {
        if (m_currentAnimDir == ANIM_GOLF_NONE || m_currentAnimDir == ANIM_GOLF_LEFT)
            m_flakeDirection = WiiMiniGolfLocal::BACK_SWING;
        else
            m_flakeDirection =
                m_flakePower >= WiiMiniGolfLocal::FORWARD_SWING_POWER ? m_flakePower : WiiMiniGolfLocal::BACK_SWING;
    }
    else
    {
        m_flakeDirection = m_flakePower;
    }

    if (const Axis* tilt = controller->GetAxisByID(WiiMiniGolfLocal::AXIS_TILT))
    {
        const float value = static_cast<float>(tilt->GetDeflection()) / WiiMiniGolfLocal::AIM_UNIT;
        const float lo = static_cast<float>(tilt->GetMinValue()) / WiiMiniGolfLocal::AIM_UNIT;
        const float hi = static_cast<float>(tilt->GetMaxValue()) / WiiMiniGolfLocal::AIM_UNIT;
        const float threshold = std::fabs(lo - hi) * WiiMiniGolfLocal::AIM_THRESHOLD_SHARE;
        if (value != 0.0f && std::fabs(value) >= threshold)
            m_rotPower = (value > 0.0f ? 1.0f : -1.0f) * WiiMiniGolfLocal::HUMAN_TURN_INPUT * TurnFactor();
    }
}
} // namespace Game
