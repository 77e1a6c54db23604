/*
 * Loads the movie that asks for the star's player and turns its named calls into calls on the
 * owning state, which acts on them in its own update.
 */
#include "Game_ZarnSelectionStateGui.h"

#include "Game_ZarnSelectionState.h"

#include <cstring>

namespace Game
{
ZarnSelectionStateGui::ZarnSelectionStateGui(ZarnSelectionState* owner) : BaseGui(owner)
{
    Init("GUI_Werspieltzarn.gfx", "Scaleform");
}

ZarnSelectionStateGui::~ZarnSelectionStateGui() {}

void ZarnSelectionStateGui::Callback(const char* methodName, const GFxValue* args, unsigned int argCount)
{
    BaseGui::Callback(methodName, args, argCount);
    if (!methodName)
        return;
    // The cast relies on the constructor, which accepts a ZarnSelectionState as the parent.
    ZarnSelectionState* owner = static_cast<ZarnSelectionState*>(GetParent());
    if (!std::strcmp(methodName, "player1"))
        owner->SetPlayer(0);
    else if (!std::strcmp(methodName, "player2"))
        owner->SetPlayer(1);
    else if (!std::strcmp(methodName, "back"))
        owner->SetBackButton(1);
}
} // namespace Game
