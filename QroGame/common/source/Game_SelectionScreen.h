// What the arena's and the party's minigame selections share: the lockable minigames the
// movies are told of, and the Run state's steps.
#pragma once

namespace Game
{
class BaseGui;

namespace SelectionScreen
{
// Positions of the two lockable minigames in the available-minigame list.
constexpr unsigned int POSITION_MOREORLESS = 9;
constexpr unsigned int POSITION_SAWING = 14;

// "_root.setGames"(MoreOrLess unlocked, Sawing unlocked).
void InvokeSetGames(BaseGui& gui, const int* unlockedMiniGames);
// Entering Run: the movie shown, told the save data's unlocks, only player 0's pointer.
void EnterRun(BaseGui& gui);
// A frame of Run: the right button asks to go back; back or a choice hides the movie and starts
// its unload once.
void UpdateRun(BaseGui& gui, int& back, int& quit, int selected);
// The position of a minigame identifier in the available-minigame list; -1 for none.
int PositionOf(unsigned long miniGame);
} // namespace SelectionScreen
} // namespace Game
