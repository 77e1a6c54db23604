// The log of one sawing station: five slices, each an entity with a falling animation "faellt"
// and a sawdust particle system that emits while its slice is being cut. Slice i shows the
// entity numbered 5 - i, so slice 4 comes off first and slice 0 last. Main thread only.
#pragma once

#include "Sys_WeakPtr.h"

#include <string>

namespace Ogre
{
class AnimationState;
class Entity;
class ParticleSystem;
} // namespace Ogre

namespace Game
{
class Sawing;

class SawingWoodBlock
{
public:
    static constexpr int NUM_SLICES = 5;

    struct Slice
    {
        Ogre::Entity* entity = nullptr;
        float emitterRate = 0.0f; // the sawdust emitter's rate from its template
        Ogre::ParticleSystem* particleSystem = nullptr;
    };

    SawingWoodBlock();

    // Finds station `index`'s slice entities and sawdust in the loaded scene.
    void Init(unsigned long index, WeakPtr<Sawing> owner);
    // Whole again: five slices, none falling.
    void Reset();
    // One slice fewer (if any is left); the wood sound plays.
    void RemoveSlice();
    // Cut slices fall on; the slice being cut emits sawdust while `sawing`.
    void Update(float dt, bool sawing);
    void InitParticleSystem(const std::string& name, int i);
    void ClearParticleSystem();
    int GetRemainingSlices() const { return m_remainingSlices; }
    // Slice i's fall has ended.
    bool SliceRemoved(int i) const;
    const Slice& GetSlice(int i) const { return m_slice[i]; }

    // The slice's falling animation, or null when its entity has none.
    static Ogre::AnimationState* FallAnimation(Ogre::Entity* entity);

private:
    Slice m_slice[NUM_SLICES];
    int m_remainingSlices;
    WeakPtr<Sawing> m_owner;
};
} // namespace Game
