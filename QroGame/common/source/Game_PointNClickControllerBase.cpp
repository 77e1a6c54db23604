/*
 * Moves one controller configuration in and out of memory through the background resource queue
 * and keeps one buzz bit per player. Loading and unloading each run as begin, poll and end; begin
 * stores the queue's ticket, the poll asks about that ticket, and end takes or drops the resource
 * pointer. Update clears the buzz bits before it advances the controller, so a bit set earlier in
 * the frame does not survive it.
 */
#include "Game_PointNClickControllerBase.h"

#include "Game_Player.h"

#include "Base_VirtualControllerResourceManager.h"
#include "Sys_Debug.h"

#include "OgreWiiResourceBackgroundQueue.h"

#include "VC_VirtualController.h"

namespace Game
{
PointNClickControllerBase::PointNClickControllerBase() : m_loadingTicket(0), m_buzzed(0ul), m_playerAnswer(0) {}

PointNClickControllerBase::~PointNClickControllerBase() {}

int PointNClickControllerBase::HasPlayerBuzzed(unsigned int player) const
{
    return player < NUM_PLAYERS ? m_buzzed.GetBit(player) : 0;
}

void PointNClickControllerBase::SetBuzzed(unsigned int player)
{
    SYS_ASSERT_TEXT(player < NUM_PLAYERS, "_playerId < NUM_PLAYERS", "Player %u out of range", player);
    if (player < NUM_PLAYERS)
        m_buzzed.SetBit(player);
}

void PointNClickControllerBase::ResetBuzzer()
{
    m_buzzed = 0ul;
}

void PointNClickControllerBase::Update(float dt)
{
    m_buzzed = 0ul;
    // The controller takes its time step in units of 1/4096 s, so a dt of 0.5 s is passed as 2048;
    // the cast drops any fraction of a unit.
    if (VirtualController* controller = GetVirtualController())
        controller->Update(static_cast<long>(dt * 4096.0f));
}

VirtualController* PointNClickControllerBase::GetVirtualController() const
{
    return m_virtualController ? &m_virtualController->getVirtualController() : nullptr;
}

void PointNClickControllerBase::BeginLoadImpl()
{
    m_loadingTicket = Ogre::Wii::ResourceBackgroundQueue::getSingleton().load(
        Base::VirtualControllerResourceManager::GetSingleton().getResourceType(), FILE_NAME, GROUP_NAME);
}

bool PointNClickControllerBase::IsLoadedImpl()
{
    return Ogre::Wii::ResourceBackgroundQueue::getSingleton().isProcessComplete(m_loadingTicket);
}

void PointNClickControllerBase::EndLoadImpl()
{
    // The lookup by name relies on the queue having finished the load, so IsLoadedImpl must have
    // returned true first.
    m_virtualController = Base::VirtualControllerResourceManager::GetSingleton().getByName(FILE_NAME, GROUP_NAME);
    if (VirtualController* controller = GetVirtualController())
        Player::ActivateSharedController(*controller);
    m_buzzed = 0ul;
}

void PointNClickControllerBase::BeginUnloadImpl()
{
    m_loadingTicket = 0;
    if (!m_virtualController)
        return;
    // Deactivation comes before the unload is queued, while the controller still exists. The
    // pointer itself is held until EndUnloadImpl, after the queue has finished.
    m_virtualController->getVirtualController().Deactivate();
    m_loadingTicket = Ogre::Wii::ResourceBackgroundQueue::getSingleton().unload(
        Base::VirtualControllerResourceManager::GetSingleton().getResourceType(), m_virtualController->getHandle());
}

bool PointNClickControllerBase::IsUnloadedImpl()
{
    return Ogre::Wii::ResourceBackgroundQueue::getSingleton().isProcessComplete(m_loadingTicket);
}

void PointNClickControllerBase::EndUnloadImpl()
{
    m_virtualController.reset();
}
} // namespace Game
