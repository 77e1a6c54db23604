/*
 * Creates and deletes disc archives on the heap; the type name is a function static, so the
 * reference getType returns outlives the call.
 */
#include "OgreWiiFileSystemArchiveFactory.h"

#include "OgreWiiFileSystemArchive.h"

namespace Ogre
{
const String& WiiFileSystemArchiveFactory::getType() const
{
    static const String type = "FileSystem";
    return type;
}

Archive* WiiFileSystemArchiveFactory::createInstance(const String& name, bool)
{
    return new WiiFileSystemArchive(name, getType());
}

void WiiFileSystemArchiveFactory::destroyInstance(Archive* archive)
{
    delete archive;
}
} // namespace Ogre
