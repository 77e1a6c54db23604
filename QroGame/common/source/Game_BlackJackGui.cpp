/*
 * Forwards each call to a function under _root in the Scaleform movie; when GetMoveview returns no
 * view the call is dropped, and nothing is kept for a later one.
 */
#include "Game_BlackJackGui.h"

#include "Base_GFx_MovieView.h"

namespace Game
{
BlackJackGui::BlackJackGui(void* parent) : MiniGameBaseGui(parent)
{
    Init("GUI_Blackjack.gfx", "Scaleform");
}

BlackJackGui::~BlackJackGui() {}

void BlackJackGui::ShowNumber()
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showNumber", nullptr);
}

void BlackJackGui::SetNumber(unsigned int number)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setNumber", nullptr, number);
}

void BlackJackGui::hideNumber()
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.hideNumber", nullptr);
}

void BlackJackGui::ShowControls(int draw, int stand)
{
    // The movie receives booleans: a draw of 2 arrives as true, a stand of 0 as false.
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showControls", nullptr, draw != 0, stand != 0);
}
} // namespace Game
