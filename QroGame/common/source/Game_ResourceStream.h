// Opening a file of the engine's resource groups by name: first in the named group, then in
// whichever group holds it. Null when no group has it. Callers hold the engine lock.
#pragma once

#include "OgreDataStream.h"
#include "OgreResourceGroupManager.h"

namespace Game
{
inline Ogre::DataStreamPtr OpenResourceSearchingGroups(const Ogre::String& name, const Ogre::String& group)
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    try
    {
        if (groups.resourceGroupExists(group) && groups.resourceExists(group, name))
            return groups.openResource(name, group, nullptr, false);
        if (groups.resourceExistsInAnyGroup(name))
            return groups.openResource(name, groups.findGroupContainingResource(name), nullptr, false);
    }
    catch (const Ogre::Exception&)
    {
        // A file listed but unreadable counts as missing: the caller reports it.
    }
    return Ogre::DataStreamPtr();
}
} // namespace Game
