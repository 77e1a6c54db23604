#include "Game_HOMEMenu.h"

#include "Sys_Debug.h"

namespace Game
{
void HOMEMenu::Unlock()
{
    SYS_ASSERT(m_lockCount > 0, "HOME menu unlocked more often than locked");
    if (m_lockCount > 0)
        --m_lockCount;
}
} // namespace Game
