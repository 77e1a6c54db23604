// Opening a file of the engine's resource groups by name: first in the named group, then in
// whichever group holds it. Null when no group has it. Callers hold the engine lock.
#pragma once

#include "OgreDataStream.h"
#include "OgreResourceGroupManager.h"

#include <strings.h>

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

// For the report of a file not found by `name`: " (the disc has "<other>": names must match in
// case)" when a group lists it in another case (the engine's lookups match case exactly), else
// nothing.
inline std::string DescribeOtherCase(const Ogre::String& name)
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const Ogre::String& group : groups.getResourceGroups())
    {
        const Ogre::StringVectorPtr names = groups.listResourceNames(group);
        for (const Ogre::String& listed : *names)
        {
            if (listed != name && strcasecmp(listed.c_str(), name.c_str()) == 0)
                return " (the disc has \"" + listed + "\": names must match in case)";
        }
    }
    return std::string();
}
} // namespace Game
