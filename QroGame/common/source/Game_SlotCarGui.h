// The slot-car race's heads-up display on "GUI_Miniflitzer.gfx": the minigame display, with the
// players' lap counts as their points. Main thread only.
#pragma once

#include "Game_MiniGameBaseGui.h"

namespace Game
{
class SlotCarGui : public MiniGameBaseGui
{
public:
    explicit SlotCarGui(void* parent);
    ~SlotCarGui() override;

    void SetPlayerLaps(unsigned long player, unsigned int numPoints) { SetPoints(player, numPoints); }
};
} // namespace Game
