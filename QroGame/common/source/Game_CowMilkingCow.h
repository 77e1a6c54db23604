// The cow of the milking game: its model in the scene with the idle and angry animations, and the
// milk model of its udders. Each udder has a level from 0 to 100, the pull strength of the
// current update and a refill rate; pulling takes from the level and gives millilitres, and an
// udder let go refills at a rate that grows sixteenfold on every update, so it is full again a
// few updates later. The regeneration step lives in the console input file.
//
// Main thread only.
#pragma once

#include "Base_AnimationBlender.h"

#include "Sys_ExternalVariable.h"

#include "OgreMesh.h"

#include <string>

namespace Ogre
{
class Entity;
class SceneNode;
} // namespace Ogre

namespace Game
{
class CowMilkingCow
{
public:
    enum Udder
    {
        None = 0,
        Dug01 = 1, // pulled with the right side
        Dug02 = 2, // pulled with the left side
        MaxDugs = 3
    };

    enum Condition
    {
        ConditionNormal = 0,
        ConditionAngry = 1,
        MaxCondition = 2
    };

    static constexpr float FULL = 100.0f;

    CowMilkingCow();
    virtual ~CowMilkingCow() {}
    CowMilkingCow(const CowMilkingCow&) = delete;
    CowMilkingCow& operator=(const CowMilkingCow&) = delete;

    // Puts the cow's entity "Char_kuh" on a new node beside `parentNode`, where that node is in
    // the world, starts its idle animation and fills the udders. The name is not used.
    void Init(const char* name, Ogre::SceneNode* parentNode);
    // Every udder full and not pulled; the rates keep their values.
    void Reset();
    // Takes `strength` level units from the udder (what is left when less) and returns the
    // millilitres they give. A strength above 0.01 restarts the udder's refill rate.
    float Milk(Udder dug, float strength);
    float GetMilk(Udder dug) const { return m_milk[dug]; }
    float GetRegeneration(Udder dug) const { return m_regenerattion[dug]; }
    void SetCondition(Condition condition);
    Condition GetCondition() const { return m_currentCondition; }
    // Once per update of the game: the animations, the return from anger, the refill.
    void Update();
    // The refill with the core's frame time (Game_WiiCowMilking.cpp).
    void UpdateUdder();
    // The refill over `seconds`: an udder below full and not pulled this update refills at its
    // rate, which grows by the regeneration scale first.
    void UpdateUdder(float seconds);

    Ogre::Entity* GetEntity() const { return m_pCowEntity; }
    Ogre::SceneNode* GetNode() const { return m_pCowNode; }
    const Base::AnimationBlender& GetBlender() const { return m_cowAnimationBlender; }

    static Sys::TypedExternalVariable<float> m_milkRegenerationValue;
    static Sys::TypedExternalVariable<float> m_milkRegenerationScale;
    static Sys::TypedExternalVariable<float> m_milkAmount;
    static Sys::TypedExternalVariable<float> m_minRegenerationLimit;

private:
    std::string m_cowAnimations[2];
    Base::AnimationBlender m_cowAnimationBlender;
    Ogre::MeshPtr m_pCowMesh;
    Ogre::Entity* m_pCowEntity;
    Ogre::SceneNode* m_pCowNode;
    Condition m_currentCondition;
    float m_currentStrength[MaxDugs];
    float m_milk[MaxDugs];
    float m_regenerattion[MaxDugs];
};
} // namespace Game
