// The where-is-what game's console input: the current player's pointer and its direction
// buttons.
#include "Game_MiniGameServices.h"
#include "Game_WheresWhat.h"

#include "VC_Button.h"

namespace Game
{
bool WheresWhat::ReadClick(unsigned int& px, unsigned int& py)
{
    MiniGameServices& services = MiniGameServices::Get();
    const unsigned long player = GetCurrentPlayer();
    // A click counts on release, not on press. Without one, px and py keep the caller's values.
    if (!services.IsButtonReleased(player, MiniGameServices::BUTTON_LEFT))
        return false;
    services.GetPointerPosition(player, px, py);
    return true;
}

bool WheresWhat::ReadDirection(int& dx, int& dy)
{
    const WeakPtr<Button> buttons[] = {m_controllerLeft, m_controllerRight, m_controllerUp, m_controllerDown};
    // Row i belongs to button i above, so both orders must change together. Up is negative y.
    static const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    // The first pressed button wins: with left and up both down the step is (-1, 0), never a
    // diagonal.
    for (int i = 0; i < 4; ++i)
    {
        if (!buttons[i].IsNull() && buttons[i]->GetPressed())
        {
            dx = steps[i][0];
            dy = steps[i][1];
            return true;
        }
    }
    return false;
}
} // namespace Game
