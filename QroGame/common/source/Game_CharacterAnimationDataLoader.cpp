/*
 * Moves one animation slot's skeleton file in or out of memory in the background. Loading goes
 * through a group that is polled until done, then flags the slot for refresh unless the load was
 * abandoned. Unloading queues a request, polls its ticket and finally drops the slot's animation
 * pointer.
 */
#include "Game_CharacterAnimationDataLoader.h"

#include "Game_Character.h"

#include "OgreSkeletonManager.h"

namespace Game
{
CharacterAnimationDataLoader::CharacterAnimationDataLoader(WeakPtr<CharacterAnimationData> data, int load,
                                                           int alreadyLoaded)
    : m_data(data), m_loadingTicket(0), m_load(load)
{
    if (alreadyLoaded)
        SetLoaded(1);
}

CharacterAnimationDataLoader::~CharacterAnimationDataLoader() {}

void CharacterAnimationDataLoader::BeginLoadImpl()
{
    // The skeleton files live in the characters' group (strict resource groups).
    m_animationLoader.SetResource(Ogre::SkeletonManager::getSingleton().getResourceType(),
                                  m_data->animationName, Character::RESOURCE_GROUP);
    m_loader.Reset();
    // The group gets the address of a member, so this object has to stay alive until the load is
    // done.
    m_loader.AddObject(&m_animationLoader);
    m_loader.BeginLoad();
}

void CharacterAnimationDataLoader::EndLoadImpl()
{
    if (!m_abandoned)
        m_data->refreshAnimation = 1;
}

void CharacterAnimationDataLoader::BeginUnloadImpl()
{
    // The ticket is kept because IsUnloadedImpl learns of completion only by polling it.
    m_loadingTicket = Ogre::Wii::ResourceBackgroundQueue::getSingleton().unload(
        Ogre::SkeletonManager::getSingleton().getResourceType(), m_data->animationName, nullptr,
        Character::RESOURCE_GROUP);
}

void CharacterAnimationDataLoader::EndUnloadImpl()
{
    m_data->animation = nullptr;
}

bool CharacterAnimationDataLoader::IsLoadedImpl()
{
    return m_loader.IsLoaded();
}

bool CharacterAnimationDataLoader::IsUnloadedImpl()
{
    return Ogre::Wii::ResourceBackgroundQueue::getSingleton().isProcessComplete(m_loadingTicket);
}
} // namespace Game
