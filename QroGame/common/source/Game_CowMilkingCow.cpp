/*
 * Puts the cow's loaded entity on a node of its own, blends its idle and angry animations and
 * books milk out of the udder levels. Init has to come first, since the entity, the node and the
 * blender get their values there. Milk notes the strength of the current pull and, for a real
 * pull, restarts the refill rate; Update ends with UpdateUdder, which works on the same arrays.
 * Anger begins with SetCondition and is ended by Update shortly before the animation is through.
 */
#include "Game_CowMilkingCow.h"

#include "Game_MiniGameServices.h"

#include "OgreAnimationState.h"
#include "OgreEntity.h"
#include "OgreMeshManager.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <cfloat>

namespace Game
{
namespace CowMilkingCowLocal
{
constexpr const char* COW_MESH = "Char_kuh.mesh";
constexpr const char* COW_NAME = "Char_kuh";
constexpr float BLEND_TIME = 0.3f;
// A strength above this restarts the refill rate.
constexpr float PULL_RESTARTS_RATE = 0.01f;
} // namespace CowMilkingCowLocal

using Sys::AnyFloat;

Sys::TypedExternalVariable<float> CowMilkingCow::m_milkRegenerationValue(
    "CowMilking_CowMilkRegenerationValue", "CowMilking_CowMilkRegenerationValue", 4.0f, AnyFloat());
Sys::TypedExternalVariable<float> CowMilkingCow::m_milkRegenerationScale(
    "CowMilking_CowMilkRegenerationScale", "CowMilking_CowMilkRegenerationScale", 16.0f, AnyFloat());
// Millilitres in a full udder: Milk multiplies level units by this and divides by 100, so at 100
// one unit gives 1 ml and at 200 it would give 2 ml.
Sys::TypedExternalVariable<float> CowMilkingCow::m_milkAmount("CowMilking_CowMilkAmount",
                                                              "CowMilking_CowMilkAmount", 100.0f, AnyFloat());
Sys::TypedExternalVariable<float> CowMilkingCow::m_minRegenerationLimit(
    "CowMilking_CowMinMilkRegenerationLimit", "CowMilking_CowMinMilkRegenerationLimit", 10.0f, AnyFloat());

// Levels and rates start at zero, so the udders are empty until Init fills them through Reset.
CowMilkingCow::CowMilkingCow()
    : m_cowAnimations{"idle", "attraction"}, m_pCowEntity(nullptr), m_pCowNode(nullptr),
      m_currentCondition(ConditionNormal), m_currentStrength(), m_milk(), m_regenerattion()
{
}

// The scene must already hold the entity, and parentNode is used without a null check.
void CowMilkingCow::Init(const char*, Ogre::SceneNode* parentNode)
{
    Ogre::SceneManager* scene = MiniGameServices::Get().GetSceneManager();
    m_pCowMesh = Ogre::MeshManager::getSingleton().getByName(CowMilkingCowLocal::COW_MESH,
                                                              Ogre::RGN_AUTODETECT);
    m_pCowEntity = scene->getEntity(CowMilkingCowLocal::COW_NAME);
    Ogre::SceneNode* parent = parentNode->getParentSceneNode() ? parentNode->getParentSceneNode()
                                                                : scene->getRootSceneNode();
    // Ogre refuses an object that already hangs on a node and a second node of the same name.
    // Detaching and destroying first lets Init run again in the same scene.
    if (m_pCowEntity->getParentSceneNode())
        m_pCowEntity->detachFromParent();
    if (scene->hasSceneNode(CowMilkingCowLocal::COW_NAME))
        scene->destroySceneNode(CowMilkingCowLocal::COW_NAME);
    m_pCowNode = parent->createChildSceneNode(CowMilkingCowLocal::COW_NAME);
    m_pCowNode->attachObject(m_pCowEntity);
    m_cowAnimationBlender.Init(m_pCowEntity, m_cowAnimations[0], 1, scene);
    m_pCowNode->_setDerivedPosition(parentNode->_getDerivedPosition());
    m_pCowNode->_setDerivedOrientation(parentNode->_getDerivedOrientation());
    Ogre::AnimationState* idle = m_pCowEntity->getAnimationState(m_cowAnimations[0]);
    idle->setEnabled(true);
    idle->setLoop(true);
    Ogre::AnimationState* angry = m_pCowEntity->getAnimationState(m_cowAnimations[1]);
    angry->setEnabled(false);
    angry->setLoop(true);
    Reset();
}

void CowMilkingCow::Reset()
{
    // Slot 0 belongs to None and is filled too, so the enum values index the arrays directly.
    for (int u = 0; u < MaxDugs; ++u)
    {
        m_milk[u] = FULL;
        m_currentStrength[u] = 0.0f;
    }
}

float CowMilkingCow::Milk(Udder dug, float strength)
{
    if (strength > CowMilkingCowLocal::PULL_RESTARTS_RATE)
        m_regenerattion[dug] = m_milkRegenerationValue;
    // The full strength is kept even when the udder holds less, so an empty udder still counts as
    // pulled.
    m_currentStrength[dug] = strength;
    m_milk[dug] -= strength;
    float taken = strength;
    if (m_milk[dug] < 0.0f)
    {
        // The level is negative here, so adding it leaves what was really there: level 3 and
        // strength 5 give -2, then 5 - 2 = 3 taken.
        taken = strength + m_milk[dug];
        m_milk[dug] = 0.0f;
    }
    return taken * m_milkAmount / 100.0f;
}

void CowMilkingCow::SetCondition(Condition condition)
{
    m_currentCondition = condition;
    // The calm condition starts no animation here; Update blends back to idle itself.
    if (condition == ConditionAngry)
        m_cowAnimationBlender.Blend(m_cowAnimations[1], Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING,
                                    CowMilkingCowLocal::BLEND_TIME, 0, MiniGameServices::Get().GetSceneManager());
}

void CowMilkingCow::Update()
{
    MiniGameServices& services = MiniGameServices::Get();
    m_cowAnimationBlender.Update(services.GetUpdateTime());
    const Ogre::AnimationState* source = m_cowAnimationBlender.GetSource();
    // The return starts one blend time before the end: a 2 second animation goes back from 1.7
    // seconds on.
    if (m_currentCondition == ConditionAngry && source &&
        source->getTimePosition() >= source->getLength() - CowMilkingCowLocal::BLEND_TIME)
    {
        SetCondition(ConditionNormal);
        m_cowAnimationBlender.Blend(m_cowAnimations[0], Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING,
                                    CowMilkingCowLocal::BLEND_TIME, 1, services.GetSceneManager());
    }
    UpdateUdder();
}
} // namespace Game
