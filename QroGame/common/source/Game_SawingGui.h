// The sawing game's heads-up display on "GUI_Saegen.gfx": the minigame display plus the band of
// each player's last stroke, the direction arrow of the stroke under way and each player's clock.
// Main thread only.
#pragma once

#include "Game_MiniGameBaseGui.h"

namespace Game
{
class SawingGui : public MiniGameBaseGui
{
public:
    explicit SawingGui(void* parent);
    ~SawingGui() override;

    // `message`: the pause band 0 ... 5 of the player's last stroke.
    void ShowMessage(unsigned long playerNumber, int message);
    // `direction`: 1 during a forward stroke, 0 during a backward one.
    void ShowArrow(unsigned long playerNumber, int direction);
    void SetScore(unsigned long playerIndex, float seconds);
};
} // namespace Game
