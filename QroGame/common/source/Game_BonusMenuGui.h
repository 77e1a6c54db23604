// The bonus menu's movie "GUI_Bonusmenue.gfx": it receives the money and the seven unlock
// flags, sells the extras, and reports the new money and flags with "exitAndSave". Prices and
// the buying are the movie's; the money total it reports is taken over.
#pragma once

#include "Game_BaseGui.h"
#include "Game_Options.h"

namespace Game
{
class BonusMenuGui : public BaseGui
{
public:
    // The money and seven flags that cross the movie interface.
    static constexpr unsigned int NUM_ARGUMENTS = 8;
    static constexpr unsigned int NUM_FLAGS = 7;

    explicit BonusMenuGui(void* owner);
    ~BonusMenuGui() override;

    // "_root.initScreen"(money, hard, MoreOrLess, Sawing, four characters); nothing changed.
    void InitScreen(const unsigned long money, const int difficulty, const int miniGame1, const int miniGame2,
                    const int character1, const int character2, const int character3, const int character4);
    // "_root.leaveScreen": the movie ends itself with "exitAndSave".
    void LeaveScreen();
    // The money or an unlock flag changed in the save data since InitScreen.
    int HasDataChanged() const { return m_hasDataChanged; }

    // Publishes every call; "exitAndSave" with all eight arguments also stores the money and
    // sets the flags reported as 1.0 (a flag is never cleared).
    void Callback(const char* methodName, const GFxValue* args, unsigned int argCount) override;

    // The save-data flag behind position index + 1 of the interface (index 0..6).
    static s32& Flag(Options::SaveData& save, unsigned int index);

private:
    int m_hasDataChanged;
};
} // namespace Game
