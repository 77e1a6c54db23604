/*
 * Connects the arena's selection movie with its owning state. The unlock flags go out to the movie
 * through SelectionScreen. The movie's answers arrive in Callback, which sets the back flag or,
 * once the identifier has passed its checks, the chosen game and the start flag on the owner.
 */
#include "Game_MinigameArenaSelectionStateGui.h"

#include "Game_GuiValues.h"
#include "Game_MiniGame.h"
#include "Game_MinigameArenaSelectionState.h"
#include "Game_Options.h"
#include "Game_ScreenServices.h"
#include "Game_SelectionScreen.h"

#include "Sys_Debug.h"

#include <cstring>

namespace Game
{
MinigameArenaSelectionStateGui::MinigameArenaSelectionStateGui(MinigameArenaSelectionState* owner)
    : BaseGui(owner)
{
    Init("GUI_Minispielauswahl_Arena.gfx", "Scaleform");
}

MinigameArenaSelectionStateGui::~MinigameArenaSelectionStateGui() {}

void MinigameArenaSelectionStateGui::Init(const int* unlockedMiniGames)
{
    SelectionScreen::InvokeSetGames(*this, unlockedMiniGames);
}

void MinigameArenaSelectionStateGui::Callback(const char* methodName, const GFxValue* args,
                                              unsigned int argCount)
{
    BaseGui::Callback(methodName, args, argCount);
    if (!methodName)
        return;
    MinigameArenaSelectionState* owner = static_cast<MinigameArenaSelectionState*>(GetParent());
    if (!std::strcmp(methodName, "backSelected"))
    {
        owner->SetBackButton(1);
        return;
    }
    if (std::strcmp(methodName, "selectMiniGame"))
        return;
    // Only a registered game that the save data has unlocked is handed on; anything else
    // leaves the list open.
    if (!GuiValues::IsNumber(args, argCount, 0))
        return;
    const unsigned long id = GuiValues::ToUnsigned(args, argCount, 0);
    const int position = SelectionScreen::PositionOf(id);
    // The position is tested first, because a negative one, for an identifier that is not in the
    // list, must not index the unlock flags.
    const bool unlocked =
        position >= 0 && ScreenServices::Get().GetOptions().GetSaveData().unlockData.miniGames[position] != 0;
    if (!unlocked || !MiniGame::Descriptor::GetByID(static_cast<Options::MiniGames>(id)))
    {
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "selectMiniGame(%lu): no registered, unlocked minigame", id);
        return;
    }
    // The identifier is stored before the start flag, so the flag is not set without its matching
    // game.
    owner->SetSelectMiniGame(id);
    owner->SetStartMiniGame(1);
}
} // namespace Game
