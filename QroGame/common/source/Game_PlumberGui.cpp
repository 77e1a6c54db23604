/*
 * Passes the display values of the plunger throw on to the Flash movie, one Invoke of a root
 * function per method. No value is kept here: a call made while GetMoveview gives no view is
 * dropped, so the caller has to make it again once there is one.
 */
#include "Game_PlumberGui.h"

#include "Base_GFx_MovieView.h"

namespace Game
{
PlumberGui::PlumberGui(void* parent) : MiniGameBaseGui(parent)
{
    Init("GUI_Poempel.gfx", "Scaleform");
}

PlumberGui::~PlumberGui() {}

void PlumberGui::ShowBar(bool show)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showBar", nullptr, show);
}

void PlumberGui::ShowPlumber(bool show)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showPlungers", nullptr, show);
}

void PlumberGui::HidePlumber(unsigned int left)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.hidePlunger", nullptr, left);
}

void PlumberGui::SetStrength(unsigned int strength)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setStrength", nullptr, strength);
}

void PlumberGui::SetRotation(unsigned int rotation)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setRotation", nullptr, rotation);
}

// The zone bounds go out as floats, while SetStrength and SetRotation send whole numbers.
void PlumberGui::SetGreenZone(float min, float max)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setGreenZone", nullptr, min, max);
}

void PlumberGui::SetHitZone(float min, float max)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setHitZone", nullptr, min, max);
}
} // namespace Game
