/*
 * Keeps the state of a log in one number, m_remainingSlices, which splits the slice array: indexes
 * below it are still on the log, indexes from it upward are falling or have fallen. RemoveSlice
 * only lowers the number and plays the sound; the next Update starts the fall and moves the
 * sawdust on to the next slice. Init has to fill the entities and emitters from the loaded scene
 * before the other methods have anything to animate.
 */
#include "Game_SawingWoodBlock.h"

#include "Game_MiniGameServices.h"
#include "Game_Sawing.h"

#include "OgreAnimationState.h"
#include "OgreEntity.h"
#include "OgreParticleEmitter.h"
#include "OgreParticleSystem.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <cstdio>

namespace Game
{
namespace SawingWoodBlockLocal
{
constexpr const char* FALL_ANIMATION = "faellt";
} // namespace SawingWoodBlockLocal

SawingWoodBlock::SawingWoodBlock() : m_slice(), m_remainingSlices(NUM_SLICES), m_owner() {}

Ogre::AnimationState* SawingWoodBlock::FallAnimation(Ogre::Entity* entity)
{
    // Ogre's getAnimationState throws for an unknown name, so the name is tested first and a
    // missing animation becomes null.
    if (!entity || !entity->hasAnimationState(SawingWoodBlockLocal::FALL_ANIMATION))
        return nullptr;
    return entity->getAnimationState(SawingWoodBlockLocal::FALL_ANIMATION);
}

void SawingWoodBlock::Init(unsigned long index, WeakPtr<Sawing> owner)
{
    m_owner = owner;
    m_remainingSlices = NUM_SLICES;
    Ogre::SceneManager* scene = MiniGameServices::Get().GetSceneManager();
    for (int i = 0; i < NUM_SLICES; ++i)
    {
        char name[64];
        // The scene numbers slices against the array: for index 2, i = 0 gives
        // "saw2isaegen_baumscheibe_5" and i = 4 gives "saw2isaegen_baumscheibe_1".
        std::snprintf(name, sizeof name, "saw%isaegen_baumscheibe_%i", static_cast<int>(index), NUM_SLICES - i);
        m_slice[i] = Slice();
        // Looked up with the engine's throwing lookup: a log without the slice fails the load.
        m_slice[i].entity = scene->getEntity(name);
        // The fall is the slice's own animation: a slice without one would never come to rest.
        m_slice[i].entity->getAnimationState(SawingWoodBlockLocal::FALL_ANIMATION);
        InitParticleSystem(name, i);
    }
}

void SawingWoodBlock::InitParticleSystem(const std::string& name, int i)
{
    Ogre::SceneManager* scene = MiniGameServices::Get().GetSceneManager();
    Slice& slice = m_slice[i];
    slice.particleSystem = scene->getParticleSystem(name + "particlesystem");
    scene->getSceneNode(name)->attachObject(slice.particleSystem);
    // Without the particle plug-in a template has no emitters: nothing to switch.
    if (slice.particleSystem->getNumEmitters() > 0)
    {
        // The template's rate has to be read before it is zeroed, because Update restores it from
        // here.
        slice.emitterRate = slice.particleSystem->getEmitter(0)->getEmissionRate();
        slice.particleSystem->getEmitter(0)->setEmissionRate(0.0f);
    }
}

// Detaches the systems without destroying them. Ogre refuses to attach an object that already has
// a parent, so this has to come before another Init on the same scene.
void SawingWoodBlock::ClearParticleSystem()
{
    for (Slice& slice : m_slice)
    {
        if (slice.particleSystem && slice.particleSystem->isAttached())
            slice.particleSystem->detachFromParent();
        slice.particleSystem = nullptr;
    }
}

void SawingWoodBlock::Reset()
{
    m_remainingSlices = NUM_SLICES;
    for (Slice& slice : m_slice)
    {
        if (Ogre::AnimationState* fall = FallAnimation(slice.entity))
        {
            fall->setTimePosition(0.0f);
            fall->setEnabled(false);
        }
    }
}

void SawingWoodBlock::RemoveSlice()
{
    if (m_remainingSlices <= 0)
        return;
    --m_remainingSlices;
    if (!m_owner.IsNull())
        m_owner->GetSoundWood().Play();
}

void SawingWoodBlock::Update(float dt, bool sawing)
{
    for (int i = 0; i < NUM_SLICES; ++i)
    {
        Slice& slice = m_slice[i];
        // With 3 slices remaining, slices 3 and 4 fall and slice 2 is the one that emits.
        if (i >= m_remainingSlices)
        {
            if (Ogre::AnimationState* fall = FallAnimation(slice.entity))
            {
                fall->setEnabled(true);
                // A looping state never reports hasEnded, and SliceRemoved waits for that.
                fall->setLoop(false);
                fall->addTime(dt);
            }
        }
        if (slice.particleSystem && slice.particleSystem->getNumEmitters() > 0)
            slice.particleSystem->getEmitter(0)->setEmissionRate(
                sawing && i == m_remainingSlices - 1 ? slice.emitterRate : 0.0f);
    }
}

bool SawingWoodBlock::SliceRemoved(int i) const
{
    if (i < 0 || i >= NUM_SLICES)
        return false;
    const Ogre::AnimationState* fall = FallAnimation(m_slice[i].entity);
    // A cut slice without a fall animation counts as removed at once, so nobody waits for it.
    return i >= m_remainingSlices && (!fall || fall->hasEnded());
}
} // namespace Game
