// The star-player choice's movie "GUI_Werspieltzarn.gfx": "player1", "player2" or "back".
#pragma once

#include "Game_BaseGui.h"

namespace Game
{
class ZarnSelectionState;

class ZarnSelectionStateGui : public BaseGui
{
public:
    explicit ZarnSelectionStateGui(ZarnSelectionState* owner);
    ~ZarnSelectionStateGui() override;

    void Callback(const char* methodName, const GFxValue* args, unsigned int argCount) override;
};
} // namespace Game
