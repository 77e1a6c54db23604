/*
 * Makes question databases known to the engine under their type name, so that a request for that
 * type ends in createImpl.
 */
#include "Game_QuestionDatabaseResourceManager.h"

#include "OgreResourceGroupManager.h"

namespace Game
{
QuestionDatabaseResourceManager::QuestionDatabaseResourceManager()
{
    mResourceType = RESOURCE_TYPE;
    Ogre::ResourceGroupManager::getSingleton()._registerResourceManager(mResourceType, this);
}

QuestionDatabaseResourceManager::~QuestionDatabaseResourceManager()
{
    // Unregistering comes first, so the group manager cannot reach this manager while its
    // resources are being removed.
    Ogre::ResourceGroupManager::getSingleton()._unregisterResourceManager(mResourceType);
    removeAll();
}

Ogre::Resource* QuestionDatabaseResourceManager::createImpl(const Ogre::String& name,
                                                            Ogre::ResourceHandle handle,
                                                            const Ogre::String& group, bool isManual,
                                                            Ogre::ManualResourceLoader* loader,
                                                            const Ogre::NameValuePairList*)
{
    // The new resource has no view yet; SetQuestionDatabase must follow before loading, or
    // loadImpl asserts.
    return new QuestionDatabaseResource(this, name, handle, group, isManual, loader);
}
} // namespace Game
