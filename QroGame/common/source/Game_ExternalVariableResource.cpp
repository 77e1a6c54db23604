/*
 * Lets the engine's resource system apply a tuning file: loading opens the stream and hands it to
 * the creating manager, which parses it.
 */
#include "Game_ExternalVariableResource.h"

#include "Game_ExternalVariableManager.h"

#include "Sys_Debug.h"

#include "OgreResourceGroupManager.h"

namespace Game
{
ExternalVariableResource::ExternalVariableResource(ExternalVariableManager* creator, const Ogre::String& name,
                                                   Ogre::ResourceHandle handle, const Ogre::String& group,
                                                   bool isManual, Ogre::ManualResourceLoader* loader)
    : Ogre::Resource(creator, name, handle, group, isManual, loader)
{
}

ExternalVariableResource::~ExternalVariableResource()
{
    SYS_ASSERT(!isLoaded(), "%s", "");
    // Must happen here: once the base destructor runs, this class's unloadImpl can no longer be
    // reached.
    unload();
}

void ExternalVariableResource::loadImpl()
{
    // The creator is the game core's manager; it applies the file and publishes the changes.
    Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource(mName, mGroup, this);
    // The result is ignored, so a file that changes no variable still counts as loaded.
    static_cast<ExternalVariableManager*>(mCreator)->ParseSource(stream);
}
} // namespace Game
