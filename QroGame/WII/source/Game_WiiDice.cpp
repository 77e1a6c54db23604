// The dice game's console input and the computer's throwing.
#include "Game_Dice.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"

#include "VC_Axis.h"
#include "VC_Button.h"
#include "VC_VirtualController.h"

#include <cmath>

namespace Game
{
namespace
{
// The controller file's ids: button 1 picks up the cup, button 2 banks, axis 1 shakes.
constexpr long BUTTON_PICK = 1;
constexpr long BUTTON_SAVE = 2;
constexpr long AXIS_SHAKE = 1;
// Deflections are 2.30 fixed point.
constexpr float DICE_FIXED_ONE = 1073741824.0f;
// A swing above this deflection shakes the cup.
constexpr float SHAKE_LIMIT = 0.35f;

bool Held(const VirtualController& controller, long id)
{
    const Button* button = controller.GetButtonByID(id);
    return button && button->GetPressed();
}
} // namespace

void Dice::ProcessInput()
{
    VirtualController* controller = MiniGameServices::Get().GetPlayer(m_currentPlayer).GetController();
    if (!controller)
        return;
    if (m_descision == DEC_THROW)
    {
        m_diceCup.SetPickState(Held(*controller, BUTTON_PICK));
    }
    else if (m_descision == DEC_NONE)
    {
        if (Held(*controller, BUTTON_PICK))
            m_descision = DEC_THROW;
        else if (CanSave() && Held(*controller, BUTTON_SAVE))
            m_descision = DEC_SAVE;
    }
    if (const Axis* axis = controller->GetAxisByID(AXIS_SHAKE))
    {
        if (std::fabs(static_cast<float>(axis->GetDeflection()) / DICE_FIXED_ONE) > SHAKE_LIMIT)
            m_diceCup.SetShakeImpulse();
    }
}

void Dice::AIThrowDice()
{
    if (m_diceCup.IsShaking())
    {
        if (aiShakeDuration > AI_SHAKE_DURATION)
            m_diceCup.SetPickState(false);
        else
            aiShakeDuration += m_timeStamp;
    }
    else
    {
        m_diceCup.SetPickState(true);
        m_diceCup.SetShakeImpulse();
    }
}
} // namespace Game
