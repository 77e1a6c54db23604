// The character selection's movie "GUI_Spielcharacter_waehlen.gfx": told the number of players
// and each chooser's state; sends "WeiterSelected" (confirm), "BackSelected" and whether the
// pointer is over its confirm button ("enterButtonWeiter" / "leaveButtonWeiter").
#pragma once

#include "Game_BaseGui.h"

namespace Game
{
class CharacterSelectionState;

class CharacterSelectionStateGui : public BaseGui
{
public:
    // The chooser's state as the movie shows it.
    enum CharacterState
    {
        STATE_CHOOSING = 1,
        STATE_CLICKED = 2
    };

    explicit CharacterSelectionStateGui(CharacterSelectionState* owner);
    ~CharacterSelectionStateGui() override;

    void SetNumPlayers(unsigned int numPlayers);
    // `player` is the player index; the movie counts from 1.
    void SetCharacterState(unsigned int player, unsigned int state);
    void SetMoveOver(int moveOver) { m_moveOver = moveOver; }
    int MoveOver() const { return m_moveOver; }

    void Callback(const char* methodName, const GFxValue* args, unsigned int argCount) override;

private:
    int m_moveOver;
};
} // namespace Game
