/*
 * Opens the selection movie with the save data's unlock flags, turns a back request or a choice
 * into the movie's unload, and looks up where a minigame stands in the available list.
 */
#include "Game_SelectionScreen.h"

#include "Game_BaseGui.h"
#include "Game_Options.h"
#include "Game_PlayerManager.h"
#include "Game_ScreenServices.h"

#include "Base_GFx_MovieView.h"
#include "Sys_Debug.h"

namespace Game
{
namespace SelectionScreen
{
void InvokeSetGames(BaseGui& gui, const int* unlockedMiniGames)
{
    if (Base::GFx::MovieView* view = gui.GetMoveview())
        view->Invoke("_root.setGames", nullptr, unlockedMiniGames[POSITION_MOREORLESS] != 0,
                     unlockedMiniGames[POSITION_SAWING] != 0);
}

void EnterRun(BaseGui& gui)
{
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "*** SETTING GUI TO VISIBLE ***");
    ScreenServices& services = ScreenServices::Get();
    gui.SetVisible(1);
    InvokeSetGames(gui, services.GetOptions().GetSaveData().unlockData.miniGames);
    services.GetPlayerManager().EnableSinglePointer(0);
}

void UpdateRun(BaseGui& gui, int& back, int& quit, int selected)
{
    if (ScreenServices::Get().IsBackReleased())
        back = 1;
    // Once quit is 1 neither half can hold, so a back or selected flag that stays set starts no
    // second unload.
    if ((back && !quit) || (selected && !quit))
    {
        gui.SetVisible(0);
        gui.BeginUnload();
        quit = 1;
    }
}

int PositionOf(unsigned long miniGame)
{
    // The index counts from 0, so callers must test for -1 and not for 0.
    for (unsigned int i = 0; i < Options::AVAILABLE_MINIGAMES; ++i)
    {
        if (static_cast<unsigned long>(Options::GetAvailableMiniGame(i)) == miniGame)
            return static_cast<int>(i);
    }
    return -1;
}
} // namespace SelectionScreen
} // namespace Game
