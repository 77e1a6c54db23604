/*
 * Serves the kit's file requests from the engine's resource system: requests that would modify a
 * file are turned away first, then the name is looked up in the opener's group and the resulting
 * stream is wrapped in a new File.
 */
#include "Base_GFx_FileOpener.h"

#include "Base_GFx_File.h"

#include "OgreException.h"
#include "OgreResourceGroupManager.h"

namespace Base
{
namespace GFx
{
GFile* FileOpener::OpenFileEx(const char* name, GFxLog* log, int flags, int)
{
    if ((flags & Open_Write) || (flags & Open_Truncate) || (flags & Open_Create) || (flags & Open_CreateOnly))
        return nullptr;
    Ogre::DataStreamPtr stream;
    try
    {
        stream =
            Ogre::ResourceGroupManager::getSingleton().openResource(name ? name : "", m_group, nullptr, true);
    }
    catch (const Ogre::Exception& e)
    {
        // OpenFile passes no log, so a lookup that fails through it leaves no message.
        if (log)
            log->LogMessageByType(GFxLogConstants::Log_Error, "%s\n", e.getFullDescription().c_str());
        return nullptr;
    }
    if (!stream)
        return nullptr;
    return new File(stream);
}
} // namespace GFx
} // namespace Base
