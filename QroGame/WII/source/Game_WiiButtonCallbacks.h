// The console's reset and power buttons as one chain of handlers. The HOME menu and the
// disc-error screen each take the buttons over while they are shown and give them back when
// they end; their times overlap in any order (a disc error during the open menu, the menu
// closing while the error is still shown). Each of them pushes its pair and later removes its
// own entry, wherever it stands: the newest entry left has the buttons, and with none left the
// handlers found before the first push have them again. Main thread only.
#pragma once

#include "os/os.h"

#include <vector>

namespace Game
{
class WiiButtonCallbacks
{
public:
    WiiButtonCallbacks() : m_baseReset(nullptr), m_basePower(nullptr) {}

    // `owner` names the entry for Remove; an owner that is already in the chain is moved to
    // its top with the new pair.
    void Push(const void* owner, OSResetCallback reset, OSPowerCallback power);
    // Takes the owner's entry out (nothing when it has none) and installs the newest left.
    void Remove(const void* owner);
    bool Holds(const void* owner) const;
    size_t GetDepth() const { return m_entries.size(); }

private:
    struct Entry
    {
        const void* owner;
        OSResetCallback reset;
        OSPowerCallback power;
    };
    void Install();

    std::vector<Entry> m_entries;
    OSResetCallback m_baseReset;
    OSPowerCallback m_basePower;
};
} // namespace Game
