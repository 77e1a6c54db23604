// The four player slots of the game, updated once a frame; shows and hides their pointers as
// sets. Main thread only, except Init (loader thread, during start-up).
#pragma once

#include "Game_Player.h"

#include "Sys_Bitfield.h"
#include "Sys_WeakPtr.h"

namespace Game
{
class CursorPack;

class PlayerManager
{
public:
    static constexpr unsigned long MAX_PLAYERS = 4;
    // Bit i stands for slot i.
    typedef Sys::Bitfield<unsigned long> PlayerSet;

    // Slot i gets the index i.
    PlayerManager();
    virtual ~PlayerManager();

    PlayerManager(const PlayerManager&) = delete;
    PlayerManager& operator=(const PlayerManager&) = delete;

    void Init();
    // Updates players 0 to 3 in slot order; each reads the frame time itself.
    void Update(float dt);

    // Slot `index`; an index of MAX_PLAYERS or more is refused: reported, null returned.
    Player* GetPlayer(unsigned long index);
    const Player* GetPlayer(unsigned long index) const;

    // The slots whose pointer is visible.
    PlayerSet GetActivePlayerPointers() const;
    // Each returns the set visible before, for a later SetActivePlayerPointers.
    PlayerSet DisableAllPointers();
    // An index of MAX_PLAYERS or more is refused: reported, nothing changed.
    PlayerSet EnableSinglePointer(unsigned int index);
    // Shows exactly the pointers of bits 0 to 3.
    PlayerSet SetActivePlayerPointers(PlayerSet pointers);

    // Active players that have not finished the running minigame.
    unsigned long GetNumPlayingPlayers() const;

    // Stores the pack and hands it to the four pointers in slot order.
    void SetCursorPack(WeakPtr<CursorPack> cursorPack);
    WeakPtr<CursorPack> GetCursorPack() const { return m_cursorPack; }

private:
    Player m_player[MAX_PLAYERS];
    WeakPtr<CursorPack> m_cursorPack;
};
} // namespace Game
