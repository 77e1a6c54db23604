// One tribune of the studio audience: nine spectator groups, five pairs of arms (two nodes and a
// transition each) and four clusters (one node, no transition), bound to the tribune's copy of
// the spectator scene.
//
// Threads: main thread only.
#pragma once

#include "Game_Morlock.h"

namespace Game
{
// The group nodes of the spectator scene, arms first.
extern const char* const g_morlockAnimationNodes[14];

class Morlocks
{
public:
    static constexpr int NUM_GROUPS = 9;

    Morlocks() {}
    Morlocks(const Morlocks&) = delete;
    Morlocks& operator=(const Morlocks&) = delete;

    // Binds the groups of tribune `_index` (0 to 7) in the scene manager (the game core's when null).
    void Init(int _index, Ogre::SceneManager* sceneManager = nullptr);
    void Start();
    void Update(float dt);
    void Quit();
    void StartFasching();
    void StopFasching();

    Morlock& GetGroup(int index) { return m_morlocks[index]; }

private:
    Morlock m_morlocks[NUM_GROUPS];
};
} // namespace Game
