// The slot car's remote input: the throttle from the tilt of the remote.
#include "Game_MiniGameServices.h"
#include "Game_Player.h"
#include "Game_SlotCarCar.h"
#include "Game_WiiSwingInput.h"

namespace Game
{
namespace Wii32SlotCarLocal
{
// Axis 2 of the controller file is the remote's tilt forward and back.
constexpr long TILT_AXIS = 2;
} // namespace Wii32SlotCarLocal

void SlotCarCar::MovePlayer()
{
    VirtualController* controller = m_pPlayer ? m_pPlayer->GetController() : nullptr;
    const float tilt = controller ? WiiSwingInput::Deflection(*controller, Wii32SlotCarLocal::TILT_AXIS) : 0.0f;
    m_targetSpeed = TargetSpeedFromTilt(tilt, m_maxSpeed);
    m_currentSpeed = FollowTarget(m_currentSpeed, m_targetSpeed, m_maxSpeed, MiniGameServices::Get().GetUpdateTime());
}
} // namespace Game
