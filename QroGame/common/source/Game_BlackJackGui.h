// The blackjack game's heads-up display on "GUI_Blackjack.gfx": the minigame display plus the
// total of the hand in view and the draw and stand controls of a human hand. Main thread only.
#pragma once

#include "Game_MiniGameBaseGui.h"

namespace Game
{
class BlackJackGui : public MiniGameBaseGui
{
public:
    explicit BlackJackGui(void* parent);
    ~BlackJackGui() override;

    void ShowNumber();
    void SetNumber(unsigned int number);
    void hideNumber();
    void ShowControls(int draw, int stand);
};
} // namespace Game
