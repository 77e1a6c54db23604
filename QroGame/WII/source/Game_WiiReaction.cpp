// The reaction wall's console input: the human's pointer and the computer's timing.
#include "Game_MiniGameServices.h"
#include "Game_Reaction.h"

#include "Base_Camera.h"

#include "Sys_TunedValue.h"

#include "os/os.h"

#include "OgreCamera.h"
#include "OgreEntity.h"
#include "OgreViewport.h"

#include <climits>

namespace Game
{
namespace WiiReactionLocal
{
// The computer fails one attempt in this many.
constexpr int CPU_MISS_ONE_IN = 4;
// The computer's reaction times are drawn in whole milliseconds.
constexpr float MILLISECONDS = 1000.0f;
// On the full wall the computer reacts this many times faster.
constexpr float WALL_SPEEDUP = 3.0f;
} // namespace WiiReactionLocal

void Reaction::HandlePlayer()
{
    MiniGameServices& services = MiniGameServices::Get();
    if (!services.IsButtonReleased(m_currentPlayer, MiniGameServices::BUTTON_LEFT))
        return;
    unsigned int x = 0, y = 0;
    services.GetPointerPosition(m_currentPlayer, x, y);
    Base::Camera* camera = services.GetCamera();
    const Ogre::Camera* ogreCamera = camera ? camera->GetOgreCamera() : nullptr;
    const Ogre::Viewport* viewport = ogreCamera ? ogreCamera->getViewport() : nullptr;
    if (!viewport || viewport->getActualWidth() <= 0 || viewport->getActualHeight() <= 0)
    {
        // Without a picture there is nothing to point at.
        GetMissSound().Play();
        return;
    }
    ShootAt(static_cast<float>(x) / static_cast<float>(viewport->getActualWidth()),
            static_cast<float>(y) / static_cast<float>(viewport->getActualHeight()));
}

float Reaction::GetNextCpuReactionTime()
{
    const float minimum = m_aiMinTime;
    const int spread =
        Sys::TunedToInt(WiiReactionLocal::MILLISECONDS * (m_aiMaxTime - m_aiMinTime), 0, INT_MAX,
                        "Reaction_AIMinTime, Reaction_AIMaxTime");
    // A spread under a millisecond leaves nothing to draw: the minimum it is.
    if (spread < 1)
        return minimum;
    return minimum + static_cast<float>(OSRand() % spread) / WiiReactionLocal::MILLISECONDS;
}

std::array<unsigned long, Reaction::NUM_FIELDS> Reaction::SnakeOrder()
{
    std::array<unsigned long, NUM_FIELDS> order{};
    size_t n = 0;
    for (unsigned long pair = 0; pair < COLUMNS / 2; ++pair)
    {
        const bool down = pair % 2 == 1;
        for (unsigned long step = 0; step < ROWS; ++step)
        {
            const unsigned long row = down ? ROWS - 1 - step : step;
            order[n++] = row * COLUMNS + 2 * pair;
            order[n++] = row * COLUMNS + 2 * pair + 1;
        }
    }
    return order;
}

bool Reaction::CpuClearWall()
{
    for (unsigned long index : SnakeOrder())
    {
        Ogre::Entity* lamp = m_clickAreas[index].m_pEntity;
        if (!lamp || !lamp->isVisible())
            continue;
        if (OSRand() % WiiReactionLocal::CPU_MISS_ONE_IN > 0)
        {
            CurrentClickAreaClicked(lamp);
            return true;
        }
    }
    return false;
}

void Reaction::HandleCpu(float updateTime)
{
    if (m_sequenceIndex >= SequenceLength() + NUM_FIELDS)
        return;
    m_cpuReactionTimer -= updateTime;
    if (m_cpuReactionTimer >= 0.0f)
        return;
    if (OSRand() % WiiReactionLocal::CPU_MISS_ONE_IN == 0)
    {
        GetMissSound().Play();
        return;
    }
    if (GetCurrentState() == S_COUNTDOWN)
    {
        m_cpuReactionTimer = GetNextCpuReactionTime();
        CurrentClickAreaClicked(m_pCurrentEntity);
    }
    else
    {
        m_cpuReactionTimer = GetNextCpuReactionTime() / WiiReactionLocal::WALL_SPEEDUP;
        CpuClearWall();
    }
}
} // namespace Game
