// The main menu's movie "GUI_Hauptmenue.gfx": shows the jackpot and the players' money.
#pragma once

#include "Game_BaseGui.h"

namespace Game
{
class MainmenuStateGui : public BaseGui
{
public:
    explicit MainmenuStateGui(void* owner);
    ~MainmenuStateGui() override;

    // "_root.setValues"(jackpot, money); false while the movie does not accept the call (its
    // function exists only once the movie has started) or there is no movie.
    bool SetMoneyValues(unsigned int jackpot, unsigned int money);
};
} // namespace Game
