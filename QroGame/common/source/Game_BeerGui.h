// The bar-counter slide's heads-up display on "GUI_Theke.gfx": the minigame display plus the
// counter in play, the power bar with its colour and fades, and the best player's panel. The
// movie numbers players from 1. Main thread only.
#pragma once

#include "Game_MiniGameBaseGui.h"

namespace Game
{
class BeerGui : public MiniGameBaseGui
{
public:
    explicit BeerGui(void* parent);
    ~BeerGui() override;

    // The counter index 0..3.
    void ShowCounter(unsigned int counter);
    void ShowPower(unsigned int value);
    // 1 while the power fills the bar, else 0.
    void SetColor(unsigned int color);
    // 2 when a turn starts, 3 when a try ends.
    void SetFadeState(unsigned int state);
    void SetBestPlayer(unsigned long player, unsigned int color, const char* name, int distance, float marker);
    void ShowBestPlayer();
    void HideBestplayer();
};
} // namespace Game
