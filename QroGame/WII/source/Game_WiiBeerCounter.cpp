// The bar-counter slide's console input: the swing meter's power and button 1 holding the mug.
#include "Game_BeerCounter.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"
#include "Game_WiiMiniGameController.h"
#include "Game_WiiSwingInput.h"

namespace Game
{
// One meter for all players: they push one after another. Never reset by this game.
WiiMiniGameController g_beerCounterController;

void BeerCounter::ProcessInput()
{
    VirtualController* controller = MiniGameServices::Get().GetPlayer(m_currentPlayer).GetController();
    if (!controller)
        return;
    g_beerCounterController.Init(m_inputShakeThreshold, m_inputUpSpeed, m_inputDownAcceleration,
                                 m_inputStartAccelerationLimit, m_inputDownTime, m_inputMinLimit, m_inputMaxLimit);
    const WiiSwingInput::Acceleration a = WiiSwingInput::ReadAcceleration(*controller);
    m_power = g_beerCounterController.GetPower(a.x, a.y, a.z);
    // Button 1 of the controller file holds the mug.
    m_glassPicked = WiiSwingInput::Held(*controller, 1) ? 1 : 0;
}
} // namespace Game
