/*
 * Carries the money and unlock flags between the save data and the bonus menu's movie. InitScreen
 * sends them as one number and seven booleans and clears the change mark; Callback takes the
 * report back, writes it straight into the save data and sets the mark when something differs.
 * Both directions share one order, which Flag ties to the save-data fields.
 */
#include "Game_BonusMenuGui.h"

#include "Game_GuiValues.h"
#include "Game_ScreenServices.h"

#include "Base_GFx_MovieView.h"
#include "Sys_Debug.h"

#include <cstring>

namespace Game
{
BonusMenuGui::BonusMenuGui(void* owner) : BaseGui(owner), m_hasDataChanged(0)
{
    Init("GUI_Bonusmenue.gfx", "Scaleform");
}

BonusMenuGui::~BonusMenuGui() {}

s32& BonusMenuGui::Flag(Options::SaveData& save, unsigned int index)
{
    Options::SaveDataUnlockData& unlock = save.unlockData;
    switch (index)
    {
    case 0:
        return unlock.difficulty[D_HARD];
    case 1:
        return unlock.miniGames[9]; // MoreOrLess
    case 2:
        return unlock.miniGames[14]; // Sawing
    case 3:
        return unlock.characters[CharacterManager::CHARACTER_FEMALE_CANDIDATE1];
    case 4:
        return unlock.characters[CharacterManager::CHARACTER_MALE_CANDIDATE3];
    case 5:
        return unlock.characters[CharacterManager::CHARACTER_FEMALE_CANDIDATE4];
    // Index 6 belongs here. A larger one trips the assertion, and if execution goes on it gets the
    // same field, so the returned reference is valid either way.
    default:
        SYS_ASSERT(index == 6, "Invalid bonus flag %u", index);
        return unlock.characters[CharacterManager::CHARACTER_MALE_CANDIDATE2];
    }
}

void BonusMenuGui::InitScreen(const unsigned long money, const int difficulty, const int miniGame1,
                              const int miniGame2, const int character1, const int character2,
                              const int character3, const int character4)
{
    if (Base::GFx::MovieView* view = GetMoveview())
    {
        const int flags[NUM_FLAGS] = {difficulty, miniGame1,  miniGame2, character1,
                                      character2, character3, character4};
        GFxValue values[NUM_ARGUMENTS];
        values[0].SetNumber(static_cast<double>(money));
        // The money takes slot 0, so flag i sits at i + 1: index 3, the first character, goes to
        // values[4].
        for (unsigned int i = 0; i < NUM_FLAGS; ++i)
            values[i + 1].SetBoolean(flags[i] != 0);
        view->GetMovieView()->Invoke("_root.initScreen", nullptr, values, NUM_ARGUMENTS);
    }
    m_hasDataChanged = 0;
}

void BonusMenuGui::LeaveScreen()
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.leaveScreen", nullptr);
}

void BonusMenuGui::Callback(const char* methodName, const GFxValue* args, unsigned int argCount)
{
    // Subscribers hear of the call first, so BonusMenu has noted the exit before the data is
    // stored; its state machine acts on that at a later poll.
    BaseGui::Callback(methodName, args, argCount);
    if (!methodName || std::strcmp(methodName, "exitAndSave"))
        return;
    // A shorter report only leaves the screen: half a purchase is never stored.
    if (!args || argCount < NUM_ARGUMENTS || !GuiValues::IsNumber(args, argCount, 0))
    {
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "exitAndSave: %u arguments, nothing stored", argCount);
        return;
    }
    Options::SaveData& save = ScreenServices::Get().GetOptions().GetSaveData();
    // With 500 in the save data and a report of 300 plus 1.0 at position 2, money becomes 300,
    // miniGames[9] becomes 1 and the change mark is set.
    const u32 money = GuiValues::ToUnsigned(args, argCount, 0);
    if (money != save.money)
    {
        save.money = money;
        m_hasDataChanged = 1;
    }
    for (unsigned int i = 0; i < NUM_FLAGS; ++i)
    {
        const GFxValue& v = args[i + 1];
        // Only the number 1.0 unlocks. A boolean true is skipped, and so is 0.0, which leaves an
        // existing unlock in place.
        if (!v.IsNumber() || v.GetNumber() != 1.0)
            continue;
        s32& flag = Flag(save, i);
        // A new unlock must reach the flash memory even when it cost nothing.
        if (!flag)
            m_hasDataChanged = 1;
        flag = 1;
    }
}
} // namespace Game
