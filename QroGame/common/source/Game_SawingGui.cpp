/*
 * Forwards the sawing display's calls to script functions at the movie's root, casting each
 * argument to double; a call made while GetMoveview() returns null is dropped.
 */
#include "Game_SawingGui.h"

#include "Base_GFx_MovieView.h"

namespace Game
{
SawingGui::SawingGui(void* parent) : MiniGameBaseGui(parent)
{
    Init("GUI_Saegen.gfx", "Scaleform");
}

SawingGui::~SawingGui() {}

void SawingGui::ShowMessage(unsigned long playerNumber, int message)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showMessage", nullptr, static_cast<double>(playerNumber), static_cast<double>(message));
}

void SawingGui::ShowArrow(unsigned long playerNumber, int direction)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showArrow", nullptr, static_cast<double>(playerNumber), static_cast<double>(direction));
}

// Takes a zero-based index, while the two calls above pass their player number on unchanged: index
// 0 reaches the movie as 1.
void SawingGui::SetScore(unsigned long playerIndex, float seconds)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setScore", nullptr, static_cast<double>(playerIndex + 1), static_cast<double>(seconds));
}
} // namespace Game
