// The dice game's heads-up display on "GUI_Wuerfeln.gfx": the minigame display plus the dice
// rows, the bad-six and saved marks, the throw/save prompt and the end-of-round clear-out.
// Player indices are 0..3; the movie numbers players from 1. Main thread only.
#pragma once

#include "Game_MiniGameBaseGui.h"

namespace Game
{
class DiceGui : public MiniGameBaseGui
{
public:
    explicit DiceGui(void* parent);
    ~DiceGui() override;

    void BadSix(unsigned long player);
    void AddDice(unsigned long player, unsigned int face);
    void ShowDices(unsigned long player, bool show);
    void SaveDices(unsigned long player);
    void InitAllDices();
    void ShowControls(bool show, bool canSave);
    void CommitArmageddon();
};
} // namespace Game
