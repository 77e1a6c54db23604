// The cow milking's heads-up display on "GUI_Melken.gfx": the minigame display plus the two
// udder bars, the time left, the best player with the amount to beat and the current amount.
// Main thread only.
#pragma once

#include "Game_MiniGameBaseGui.h"

#include <string>

namespace Game
{
class CowMilkingGui : public MiniGameBaseGui
{
public:
    enum DugID
    {
        DUG_LEFT = 1,
        DUG_RIGHT = 2
    };

    explicit CowMilkingGui(void* parent);
    ~CowMilkingGui() override;

    // Resets the bars, then shows or hides the bars, the time, the best player and the amount.
    void Show(bool show);
    void ShowDugBar(bool show);
    void ShowTimeLeft(bool show);
    void ShowBestPlayer(bool show);
    void ShowPlayerMilkAmount(bool show);
    void ResetDugBar();
    void SetBestPlayerName(const char* name);
    // "---" when empty, else the whole millilitres as "%i ml".
    void SetBestPlayerMilkAmount(float amount, bool empty);
    void SetPlayerMilkAmount(float amount, bool empty);
    // "MM:SS:hh"; a negative time shows "00:00:00".
    void SetTimeLeft(float timeLeft);
    // How much has been taken from the udder, 0 to 100.
    void SetDugBarPosition(DugID melkerID, unsigned int position);
    void PlayerMilking(DugID melkerID, bool milking);

    // Whole millilitres and hundredths of `milk`, truncated; returns them as one amount.
    static float GetMilkAmount(float milk, int& milliliters, int& microseconds);
    // The texts the display is given.
    static std::string AmountText(float amount, bool empty);
    static std::string TimeText(float timeLeft);
};
} // namespace Game
