// Loads (or unloads) the one-animation skeleton file of one animation slot.
#pragma once

#include "Base_AsyncOgreResource.h"

#include "Sys_AsyncObject.h"
#include "Sys_GroupAsyncObject.h"
#include "Sys_WeakPtr.h"

#include "OgreWiiResourceBackgroundQueue.h"

namespace Game
{
struct CharacterAnimationData;

// Main thread; the skeleton is read on the loader thread and only the tickets cross threads.
class CharacterAnimationDataLoader : public Sys::AsyncObject
{
public:
    // `load`: this loader loads rather than unloads. `alreadyLoaded`: starts loaded.
    CharacterAnimationDataLoader(WeakPtr<CharacterAnimationData> data, int load, int alreadyLoaded);
    ~CharacterAnimationDataLoader() override;

    int GetLoad() const { return m_load; }
    // The load goes on (the loader thread reads this object until it is done) but its result is
    // no longer wanted: the slot is not marked for linking.
    void Abandon() { m_abandoned = 1; }
    WeakPtr<CharacterAnimationData> GetData() const { return m_data; }

protected:
    void BeginLoadImpl() override;
    // Marks the slot for linking.
    void EndLoadImpl() override;
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    bool IsLoadedImpl() override;
    bool IsUnloadedImpl() override;

private:
    Sys::GroupAsyncObject m_loader;
    WeakPtr<CharacterAnimationData> m_data;
    Base::AsyncOgreResource m_animationLoader;
    Ogre::Wii::BackgroundProcessTicket m_loadingTicket;
    int m_load;
    int m_abandoned = 0;
};
} // namespace Game
