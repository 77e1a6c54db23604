// The console's HOME-button menu, as far as it exists so far: the lock counter. While any
// lock is outstanding the menu may not open (a HOME press only shows the "not now" icon).
// Locks nest: the start-up screens, every end-of-program request, the disc-error screen and
// the save game take them. Main thread only.
#pragma once

namespace Game
{
class HOMEMenu
{
public:
    HOMEMenu() : m_lockCount(0) {}

    void Lock() { ++m_lockCount; }
    // An unlock without a lock is a programming error; the count stays at 0.
    void Unlock();
    bool IsLocked() const { return m_lockCount != 0; }
    unsigned int GetLockCount() const { return m_lockCount; }

private:
    unsigned int m_lockCount;
};
} // namespace Game
