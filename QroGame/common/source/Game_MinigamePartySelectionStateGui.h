// The party's minigame choice "GUI_Minispielauswahl_Party.gfx": told which of the two lockable
// minigames are open, it sends one result string "points,flag0,flag1,...", or "back".
#pragma once

#include "Game_BaseGui.h"

#include <string>

namespace Game
{
class MinigamePartySelectionState;

class MinigamePartySelectionStateGui : public BaseGui
{
public:
    // The victory points and one flag per position of the available-minigame list (a 22nd
    // flag is read and ignored).
    static constexpr unsigned int NUM_VALUES = 23;
    static constexpr unsigned int MAX_FLAGS = 22;
    // The result string is cut to this many characters before it is split.
    static constexpr unsigned int BUFFER_SIZE = 64;

    explicit MinigamePartySelectionStateGui(MinigamePartySelectionState* owner);
    ~MinigamePartySelectionStateGui() override;

    // "_root.setGames"(MoreOrLess unlocked, Sawing unlocked).
    void InitGuiValues(const int* unlockedMiniGames);

    // Splits the result string at "," (runs of commas are one separator) and reads each token
    // as a decimal number (leading spaces and a sign accepted, no digits give 0).
    static void ParseResult(const char* text, unsigned long (&values)[NUM_VALUES]);

    // "startePartymodus"(result string); "backSelected".
    void Callback(const char* methodName, const GFxValue* args, unsigned int argCount) override;
};
} // namespace Game
