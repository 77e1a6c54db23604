// The standings screen after every hosted minigame (and first when a saved show resumes): the
// players' names and, per played game, its winner; in party mode the victory points needed,
// in arena mode each player's wins. Its buttons go to the owner (the minigame host): the next
// game, leave, repeat, or choose another game. Main thread only.
#pragma once

#include "Game_BaseGui.h"

#include "os/os_types.h"

namespace Game
{
class IntermediateResultGui : public BaseGui
{
public:
    // What the screen asks of its owner (the minigame host).
    class Owner
    {
    public:
        virtual void SetStartNextGame() = 0;
        virtual void QuitGame() = 0;
        virtual void SetRepeatGame() = 0;
        // The argument is the movie's wish; the host only notes that a choice is wanted.
        virtual void SetSelectGame(int select) = 0;

    protected:
        ~Owner() {}
    };

    // Names the movie; loading starts with BeginLoad. A null owner ignores the buttons.
    explicit IntermediateResultGui(Owner* owner);
    ~IntermediateResultGui() override;

    // Filling the movie: every value goes as a number; players and games are 1-based there.
    void SetGameMode(u32 mode);
    void SetPlayerNames(u32 player, const char* name);
    // A game without winner (all bits set) arrives as player 0.
    void AllocatePoints(u32 player, u32 game);
    void SetWinningPoints(u32 points);
    void SetNumPlayers(u32 count);

    // "proceedSelected", "backSelected", "repeatSelected", "chooseSelected"; every call is
    // then published.
    void Callback(const char* methodName, const GFxValue* args, unsigned int argCount) override;

private:
    Owner* m_owner;
};
} // namespace Game
