/*
 * Connects the character selection state to its Scaleform movie in both directions. The setters
 * trace a value and invoke a function in the movie, while Callback turns the movie's named events
 * into calls on the owning state or into the m_moveOver flag.
 */
#include "Game_CharacterSelectionStateGui.h"

#include "Game_CharacterSelectionState.h"

#include "Base_GFx_MovieView.h"
#include "Sys_Debug.h"

#include <cstring>

namespace Game
{
CharacterSelectionStateGui::CharacterSelectionStateGui(CharacterSelectionState* owner)
    : BaseGui(owner), m_moveOver(0)
{
    Init("GUI_Spielcharacter_waehlen.gfx", "Scaleform");
}

CharacterSelectionStateGui::~CharacterSelectionStateGui()
{
    m_moveOver = 0;
}

void CharacterSelectionStateGui::SetNumPlayers(unsigned int numPlayers)
{
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "setNumPlayers(%d)", static_cast<int>(numPlayers));
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setNumPlayers", nullptr, numPlayers);
}

void CharacterSelectionStateGui::SetCharacterState(unsigned int player, unsigned int state)
{
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "setState(%d,%d)", static_cast<int>(player + 1), static_cast<int>(state));
    // Without a movie view the call is only traced. The movie counts players from 1, so player
    // index 0 is sent as 1.
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setState", nullptr, player + 1, state);
}

void CharacterSelectionStateGui::Callback(const char* methodName, const GFxValue* args, unsigned int argCount)
{
    BaseGui::Callback(methodName, args, argCount);
    if (!methodName)
        return;
    // The cast relies on the parent being the CharacterSelectionState that the constructor handed
    // to BaseGui. Names not matched below are left to the base class.
    CharacterSelectionState* owner = static_cast<CharacterSelectionState*>(GetParent());
    if (!std::strcmp(methodName, "WeiterSelected"))
        owner->ConfirmPlayer();
    else if (!std::strcmp(methodName, "BackSelected"))
        owner->SetBackButton();
    else if (!std::strcmp(methodName, "enterButtonWeiter"))
        m_moveOver = 1;
    else if (!std::strcmp(methodName, "leaveButtonWeiter"))
        m_moveOver = 0;
}
} // namespace Game
