// The cow milking's console input, its computer and the udders' refill.
#include "Game_CowMilking.h"
#include "Game_CowMilkingCow.h"
#include "Game_MiniGameServices.h"
#include "Game_WiiSwingInput.h"

#include "VC_Axis.h"

#include <cmath>

namespace Game
{
namespace WiiCowMilkingLocal
{
// The remote tilted this far (of full deflection) pulls with full strength.
constexpr float FULL_PULL_DEFLECTION = 0.2f;
// Smaller shares of a full pull pull nothing.
constexpr float DEAD_ZONE = 0.1f;
// The computer pulls this much harder than a human.
constexpr float CPU_PULL_FACTOR = 1.5f;
// A pull below this lets the udder refill.
constexpr float REFILL_BELOW_STRENGTH = 0.1f;
} // namespace WiiCowMilkingLocal

void CowMilking::HandleHumanDeflection(float deflection, float& speed, int& left, int& right)
{
    float d = deflection / WiiCowMilkingLocal::FULL_PULL_DEFLECTION;
    d = d < -1.0f ? -1.0f : (d > 1.0f ? 1.0f : d);
    left = right = 0;
    speed = 0.0f;
    float pull = 0.0f;
    if (d < -WiiCowMilkingLocal::DEAD_ZONE)
    {
        pull = 100.0f * std::fabs(d);
        right = 1;
    }
    else if (d > WiiCowMilkingLocal::DEAD_ZONE)
    {
        pull = 100.0f * std::fabs(d);
        left = 1;
    }
    float emptied = 0.0f;
    if (left)
        emptied = CowMilkingCow::FULL - m_cow.GetMilk(CowMilkingCow::Dug02);
    if (right)
        emptied = CowMilkingCow::FULL - m_cow.GetMilk(CowMilkingCow::Dug01);
    speed = emptied < pull ? static_cast<float>(m_milkSpeed) : 0.0f;
}

void CowMilking::HandleHuman(float& speed, int& left, int& right)
{
    // Axes 1 and 2 are bound too but do not pull.
    const float deflection =
        m_rightZAxis ? static_cast<float>(m_rightZAxis->GetDeflection()) / WiiSwingInput::FIXED_ONE : 0.0f;
    HandleHumanDeflection(deflection, speed, left, right);
}

void CowMilking::HandleCpu(float& speed, int& left, int& right)
{
    if (m_cpuMoveDir == CPU_NOT_STARTED)
    {
        m_cpuTimer = CpuPhaseTime(CPU_FIRST_PHASE);
        m_cpuMoveDir = CPU_RIGHT;
    }
    if (m_cpuTimer > 0.0f)
    {
        m_cpuTimer -= MiniGameServices::Get().GetUpdateTime();
        if (m_cpuTimer <= 0.0f)
            m_cpuTimer = 0.0f;
    }
    if (m_cpuTimer <= 0.0f)
    {
        m_cpuMoveDir = m_cpuMoveDir == CPU_RIGHT ? CPU_LEFT : CPU_RIGHT;
        m_cpuTimer = CpuPhaseTime(CPU_PHASE);
    }
    right = m_cpuMoveDir == CPU_RIGHT ? 1 : 0;
    left = m_cpuMoveDir == CPU_LEFT ? 1 : 0;
    // The computer does not look at the udders.
    speed = WiiCowMilkingLocal::CPU_PULL_FACTOR * m_milkSpeed;
}

void CowMilkingCow::UpdateUdder()
{
    UpdateUdder(MiniGameServices::Get().GetUpdateTime());
}

void CowMilkingCow::UpdateUdder(float seconds)
{
    for (int u = None; u < MaxDugs; ++u)
    {
        if (m_milk[u] < FULL && m_currentStrength[u] < WiiCowMilkingLocal::REFILL_BELOW_STRENGTH)
        {
            m_regenerattion[u] *= m_milkRegenerationScale;
            m_milk[u] += seconds * m_regenerattion[u];
            if (m_milk[u] > FULL)
                m_milk[u] = FULL;
        }
    }
}
} // namespace Game
