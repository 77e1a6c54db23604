/*
 * Passes the bar-counter game's display calls on to the Flash movie named in the constructor. Each
 * call asks for the movie view again and does nothing while there is none. Most hand over one
 * number at most; the best player's panel needs five values of mixed type, so it fills a GFxValue
 * array and calls the inner movie directly.
 */
#include "Game_BeerGui.h"

#include "Base_GFx_MovieView.h"

#include <cstdio>

namespace Game
{
BeerGui::BeerGui(void* parent) : MiniGameBaseGui(parent)
{
    Init("GUI_Theke.gfx", "Scaleform");
}

BeerGui::~BeerGui() {}

void BeerGui::ShowCounter(unsigned int counter)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showTheke", nullptr, counter);
}

void BeerGui::ShowPower(unsigned int value)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showPower", nullptr, value);
}

void BeerGui::SetColor(unsigned int color)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setColor", nullptr, color);
}

void BeerGui::SetFadeState(unsigned int state)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.fadeBar", nullptr, state);
}

void BeerGui::SetBestPlayer(unsigned long player, unsigned int color, const char* name, int distance,
                            float marker)
{
    Base::GFx::MovieView* view = GetMoveview();
    // The inner movie is used without the wrapper here, so it needs a null check of its own.
    if (!view || !view->GetMovieView())
        return;
    char text[32];
    std::snprintf(text, sizeof text, "%i cm", distance);
    GFxValue values[5];
    values[0].SetNumber(static_cast<double>(player + 1));
    values[1].SetNumber(static_cast<double>(color));
    values[2].SetString(name ? name : "");
    values[3].SetString(text);
    // The marker's fraction is cut off, not rounded: 57.8 goes out as 57.
    values[4].SetNumber(static_cast<double>(static_cast<int>(marker)));
    view->GetMovieView()->Invoke("_root.setBestPlayer", nullptr, values, 5);
}

void BeerGui::ShowBestPlayer()
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showBestPlayer", nullptr);
}

void BeerGui::HideBestplayer()
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.hideBestPlayer", nullptr);
}
} // namespace Game
