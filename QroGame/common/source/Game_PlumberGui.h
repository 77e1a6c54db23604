// The plunger throw's heads-up display on "GUI_Poempel.gfx": the minigame display plus the timing
// and strength bars with the target's green and hit zones, and the plunger icons of a turn.
// Main thread only.
#pragma once

#include "Game_MiniGameBaseGui.h"

namespace Game
{
class PlumberGui : public MiniGameBaseGui
{
public:
    explicit PlumberGui(void* parent);
    ~PlumberGui() override;

    void ShowBar(bool show);
    void ShowPlumber(bool show);
    // The number of plungers left.
    void HidePlumber(unsigned int left);
    // Percentages, truncated by the caller.
    void SetStrength(unsigned int strength);
    void SetRotation(unsigned int rotation);
    void SetGreenZone(float min, float max);
    void SetHitZone(float min, float max);
};
} // namespace Game
