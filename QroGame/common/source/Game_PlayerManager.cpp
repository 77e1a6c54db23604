/*
 * Holds the players in a fixed array and passes start-up, frame updates and the cursor pack on to
 * them. Pointer visibility is handled as bit sets read afresh from the pointers, so no copy of it
 * is kept here that could go stale. The methods that change visibility return the set from before
 * the change, which lets a caller hide pointers for a while and hand the same set back later.
 */
#include "Game_PlayerManager.h"

#include "Sys_Debug.h"

#include <vector>

namespace Game
{
PlayerManager::PlayerManager()
{
    for (unsigned long i = 0; i < MAX_PLAYERS; ++i)
        m_player[i].SetIndex(i);
}

PlayerManager::~PlayerManager() {}

void PlayerManager::Init()
{
    for (Player& player : m_player)
        player.Init();
}

void PlayerManager::Update(float dt)
{
    (void)dt;
    // One list, empty at the start of every call, goes through all players of the pass.
    std::vector<const VirtualController*> updated;
    updated.reserve(MAX_PLAYERS);
    for (Player& player : m_player)
        player.Update(&updated);
}

Player* PlayerManager::GetPlayer(unsigned long index)
{
    SYS_ASSERT_TEXT(index < MAX_PLAYERS, "_index < MAX_PLAYERS", "Player::GetPlayer - INVALID INDEX");
    return index < MAX_PLAYERS ? &m_player[index] : nullptr;
}

const Player* PlayerManager::GetPlayer(unsigned long index) const
{
    return const_cast<PlayerManager*>(this)->GetPlayer(index);
}

PlayerManager::PlayerSet PlayerManager::GetActivePlayerPointers() const
{
    PlayerSet set(0);
    for (unsigned long i = 0; i < MAX_PLAYERS; ++i)
        if (m_player[i].GetPointer().GetVisible())
            set.SetBit(i);
    return set;
}

PlayerManager::PlayerSet PlayerManager::DisableAllPointers()
{
    const PlayerSet before = GetActivePlayerPointers();
    for (unsigned long i = 0; i < MAX_PLAYERS; ++i)
        if (before.GetBit(i))
            m_player[i].GetPointer().SetVisible(0);
    return before;
}

PlayerManager::PlayerSet PlayerManager::EnableSinglePointer(unsigned int index)
{
    SYS_ASSERT(index < MAX_PLAYERS, "Invalid pointer index %u", index);
    if (index >= MAX_PLAYERS)
        return GetActivePlayerPointers();
    // The range check stands before this line, so a refused index hides nothing.
    const PlayerSet before = DisableAllPointers();
    m_player[index].GetPointer().SetVisible(1);
    return before;
}

PlayerManager::PlayerSet PlayerManager::SetActivePlayerPointers(PlayerSet pointers)
{
    // Hides first, then shows. With pointers 0 and 1 visible and a request for 1 and 2, both
    // visible ones go off, 1 and 2 come on, and the set of 0 and 1 is returned.
    const PlayerSet before = DisableAllPointers();
    for (unsigned long i = 0; i < MAX_PLAYERS; ++i)
        if (pointers.GetBit(i))
            m_player[i].GetPointer().SetVisible(1);
    return before;
}

unsigned long PlayerManager::GetNumPlayingPlayers() const
{
    unsigned long count = 0;
    for (const Player& player : m_player)
        if (player.GetActive() && !player.GetCurrentGameCompleted())
            ++count;
    return count;
}

void PlayerManager::SetCursorPack(WeakPtr<CursorPack> cursorPack)
{
    m_cursorPack = cursorPack;
    for (Player& player : m_player)
        player.GetPointer().SetCursorPack(cursorPack);
}
} // namespace Game
