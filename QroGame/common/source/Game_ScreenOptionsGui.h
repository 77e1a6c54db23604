// The options screen's movie "GUI_Optionsmenue.gfx": four volume sliders on a scale of 0 to 10.
#pragma once

#include "Game_BaseGui.h"

namespace Game
{
class ScreenOptionsGui : public BaseGui
{
public:
    explicit ScreenOptionsGui(void* owner);
    ~ScreenOptionsGui() override;

    // "_root.initScreen"(effects, voices, music, ambience), each on the slider scale.
    void InitScreen(const float effectsVolume, const float voicesVolume, const float musicVolume,
                    const float ambienceVolume);
    // "_root.callPopupOrLeave": the movie asks for confirmation or leaves.
    void CloseOptionsPopup();
};
} // namespace Game
