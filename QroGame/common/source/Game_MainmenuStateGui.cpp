/*
 * Loads the main menu's Scaleform movie and passes the two money values to it.
 */
#include "Game_MainmenuStateGui.h"

#include "Base_GFx_MovieView.h"
#include "Sys_Debug.h"

namespace Game
{
MainmenuStateGui::MainmenuStateGui(void* owner) : BaseGui(owner)
{
    Init("GUI_Hauptmenue.gfx", "Scaleform");
}

MainmenuStateGui::~MainmenuStateGui() {}

bool MainmenuStateGui::SetMoneyValues(unsigned int jackpot, unsigned int money)
{
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "setValues(%d,%d)", static_cast<int>(jackpot),
              static_cast<int>(money));
    Base::GFx::MovieView* view = GetMoveview();
    // Without a view the call is skipped and false returned, so the caller can simply try again
    // later.
    return view && view->Invoke("_root.setValues", nullptr, jackpot, money);
}
} // namespace Game
