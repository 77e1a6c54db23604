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

    // What the standings show after a game.
    struct Standings
    {
        u32 gameMode;         // GM_DUELL, GM_PARTY or GM_ARENA
        u32 numPlayers;       // configured players, at most 4
        u32 victoryPoints;    // party: victories that win the show
        const char* names[4]; // display names of the configured players
        u32 gamesPlayed;      // duel and party: the positions played
        const u32* winners;   // duel and party: the recorded winner of each position played
        u32 wins[4];          // arena: games won per player since the main menu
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
    // The host's filling in its order: outside duel the number of players, in party the victory
    // points; the mode; the names; then per played position its winner (duel, party) or, per
    // player with wins, the number of wins (arena).
    void Fill(const Standings& standings);

    // "proceedSelected", "backSelected", "repeatSelected", "chooseSelected"; every call is
    // then published.
    void Callback(const char* methodName, const GFxValue* args, unsigned int argCount) override;

private:
    Owner* m_owner;
};
} // namespace Game
