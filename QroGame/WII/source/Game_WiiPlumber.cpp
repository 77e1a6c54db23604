// The plunger throw's console input and its computer thrower.
#include "Game_MiniGameServices.h"
#include "Game_Player.h"
#include "Game_Plumber.h"
#include "Game_WiiMiniGameController.h"
#include "Game_WiiSwingInput.h"

#include "os/os.h"

namespace Game
{
namespace WiiPlumberLocal
{
// The controller file's button 2 is the remote's A, the pointer's left button: held to aim, let
// go to throw.
constexpr long BUTTON_THROW = 2;
// A remote pointed down this far starts the throw as the button does.
constexpr float POINTED_DOWN = -0.25f;
constexpr int RAND_LIMIT = 32767;

// A reading inside `range` with the chance `probability`; else below or above it.
float Reading(const Plumber::ValueRange& range, float probability)
{
    if (Plumber::RandFloat(1.0f) <= probability)
        return range.min + Plumber::RandFloat(range.max - range.min);
    if (OSRand() * 2 / RAND_LIMIT != 0)
        return Plumber::RandFloat(range.min);
    return range.max + Plumber::RandFloat(1.0f - range.max);
}
} // namespace WiiPlumberLocal

// One meter for all players: they throw one after another. Never reset by this game.
WiiMiniGameController g_plumberCounterController;

void Plumber::ProcessInput()
{
    MiniGameServices& services = MiniGameServices::Get();
    VirtualController* controller = services.GetPlayer(m_currentPlayer).GetController();
    if (!controller)
        return;
    g_plumberCounterController.Init(m_inputShakeThreshold, m_inputUpSpeed, m_inputDownAcceleration,
                                    m_inputStartAccelerationLimit, m_inputDownTime, m_inputMinLimit,
                                    m_inputMaxLimit);
    const WiiSwingInput::Acceleration a = WiiSwingInput::ReadAcceleration(*controller);
    const Button* button = controller->GetButtonByID(WiiPlumberLocal::BUTTON_THROW);
    if (button && button->GetReleased())
        m_hasBeenThrown = true;
    m_buttonPressed = a.z < WiiPlumberLocal::POINTED_DOWN || m_power > 0.0f ||
                      WiiSwingInput::Held(*controller, WiiPlumberLocal::BUTTON_THROW);
    m_power = g_plumberCounterController.GetPower(a.x, a.y, a.z);
    MoveTimingBar(services.GetUpdateTime());
}

void Plumber::AI()
{
    if (!m_buttonPressed || m_hasBeenThrown)
    {
        m_buttonPressed = true;
        return;
    }
    m_rotation = WiiPlumberLocal::Reading(m_rotRange[m_targetID], m_aiRotProb);
    m_power = WiiPlumberLocal::Reading(m_powerRange[m_targetID], m_aiPowProb);
    m_hasBeenThrown = true;
    m_buttonPressed = true;
}
} // namespace Game
