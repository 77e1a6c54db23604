/*
 * Wraps the two calls the options screen makes into its movie; both do nothing while there is no
 * movie view.
 */
#include "Game_ScreenOptionsGui.h"

#include "Base_GFx_MovieView.h"

namespace Game
{
ScreenOptionsGui::ScreenOptionsGui(void* owner) : BaseGui(owner)
{
    Init("GUI_Optionsmenue.gfx", "Scaleform");
}

ScreenOptionsGui::~ScreenOptionsGui() {}

void ScreenOptionsGui::InitScreen(const float effectsVolume, const float voicesVolume,
                                  const float musicVolume, const float ambienceVolume)
{
    Base::GFx::MovieView* view = GetMoveview();
    if (!view)
        return;
    // The movie receives the values by position, so this order has to match the parameters of its
    // initScreen: effects, voices, music, ambience.
    GFxValue values[4];
    values[0].SetNumber(effectsVolume);
    values[1].SetNumber(voicesVolume);
    values[2].SetNumber(musicVolume);
    values[3].SetNumber(ambienceVolume);
    view->GetMovieView()->Invoke("_root.initScreen", nullptr, values, 4);
}

void ScreenOptionsGui::CloseOptionsPopup()
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.callPopupOrLeave", nullptr);
}
} // namespace Game
