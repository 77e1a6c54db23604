// The arena's minigame list "GUI_Minispielauswahl_Arena.gfx": told which of the two lockable
// minigames are open, it sends back the identifier of the chosen game, or "back".
#pragma once

#include "Game_BaseGui.h"

namespace Game
{
class MinigameArenaSelectionState;

class MinigameArenaSelectionStateGui : public BaseGui
{
public:
    explicit MinigameArenaSelectionStateGui(MinigameArenaSelectionState* owner);
    ~MinigameArenaSelectionStateGui() override;

    using BaseGui::Init;
    // "_root.setGames"(MoreOrLess unlocked, Sawing unlocked) from the save data's 21 minigame
    // unlock flags.
    void Init(const int* unlockedMiniGames);

    // "selectMiniGame"(identifier) of a registered, unlocked minigame; "backSelected".
    void Callback(const char* methodName, const GFxValue* args, unsigned int argCount) override;
};
} // namespace Game
