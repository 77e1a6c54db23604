/*
 * Keeps the reset and power handler pairs in a list, at most one per owner, whose last entry is
 * the pair installed in the operating system.
 */
#include "Game_WiiButtonCallbacks.h"

#include <algorithm>

namespace Game
{
void WiiButtonCallbacks::Push(const void* owner, OSResetCallback reset, OSPowerCallback power)
{
    // Removing first matters for a sole owner: it puts the base handlers back, so the set calls
    // below return those and not the owner's old pair.
    Remove(owner);
    const OSResetCallback previousReset = OSSetResetCallback(reset);
    const OSPowerCallback previousPower = OSSetPowerCallback(power);
    if (m_entries.empty())
    {
        m_baseReset = previousReset;
        m_basePower = previousPower;
    }
    m_entries.push_back({owner, reset, power});
}

void WiiButtonCallbacks::Remove(const void* owner)
{
    const auto entry =
        std::find_if(m_entries.begin(), m_entries.end(), [owner](const Entry& e) { return e.owner == owner; });
    if (entry == m_entries.end())
        return;
    m_entries.erase(entry);
    // Taking out a lower entry just installs the top pair again.
    Install();
}

bool WiiButtonCallbacks::Holds(const void* owner) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [owner](const Entry& e) { return e.owner == owner; });
}

void WiiButtonCallbacks::Install()
{
    if (m_entries.empty())
    {
        OSSetResetCallback(m_baseReset);
        OSSetPowerCallback(m_basePower);
        return;
    }
    OSSetResetCallback(m_entries.back().reset);
    OSSetPowerCallback(m_entries.back().power);
}
} // namespace Game
