/*
 * Binds nine spectator groups to named scene nodes and passes every later call on to all of them
 * in array order. Init hands out the nodes; the other methods are plain loops that keep no state
 * of their own.
 */
#include "Game_Morlocks.h"

namespace Game
{
const char* const g_morlockAnimationNodes[14] = {
    "spectators_arm_1_l",   "spectators_arm_1_r",   "spectators_arm_2_l",   "spectators_arm_2_r",
    "spectators_arm_3_l",   "spectators_arm_3_r",   "spectators_arm_4_l",   "spectators_arm_4_r",
    "spectators_arm_5_l",   "spectators_arm_5_r",   "spectators_cluster_a", "spectators_cluster_b",
    "spectators_cluster_c", "spectators_cluster_d"};

namespace
{
const int NUM_ARM_GROUPS = 5;
} // namespace

void Morlocks::Init(int _index, Ogre::SceneManager* sceneManager)
{
    for (int group = 0; group < NUM_ARM_GROUPS; ++group)
    {
        // Arm nodes lie in left and right pairs, so group 3 takes entries 6 and 7, the two arms
        // numbered 4.
        m_morlocks[group].Init(_index, 0, g_morlockAnimationNodes[2 * group], 1, sceneManager);
        m_morlocks[group].Init(_index, 1, g_morlockAnimationNodes[2 * group + 1], 1, sceneManager);
    }
    // The clusters follow the ten arm nodes: group 5 takes entry 10 and group 8 takes entry 13,
    // the last.
    for (int group = NUM_ARM_GROUPS; group < NUM_GROUPS; ++group)
        m_morlocks[group].Init(_index, 0, g_morlockAnimationNodes[NUM_ARM_GROUPS + group], 0, sceneManager);
}

void Morlocks::Start()
{
    for (Morlock& group : m_morlocks)
        group.Start();
}

void Morlocks::Update(float dt)
{
    for (Morlock& group : m_morlocks)
        group.Update(dt);
}

void Morlocks::Quit()
{
    for (Morlock& group : m_morlocks)
        group.Quit();
}

void Morlocks::StartFasching()
{
    for (Morlock& group : m_morlocks)
        group.StartFasching();
}

void Morlocks::StopFasching()
{
    for (Morlock& group : m_morlocks)
        group.StopFasching();
}
} // namespace Game
