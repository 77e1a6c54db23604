#include "OgreWiiArchiverArchiveFactory.h"

#include "OgreWiiArchiverArchive.h"
#include "OgreWiiFileSystemArchive.h"

namespace Ogre
{
WiiArchiverArchiveFactory::WiiArchiverArchiveFactory() : mpDVDRoot(new WiiFileSystemArchive("", "FileSystem"))
{
}

WiiArchiverArchiveFactory::~WiiArchiverArchiveFactory()
{
    delete mpDVDRoot;
}

const String& WiiArchiverArchiveFactory::getType() const
{
    static const String type = "Zip";
    return type;
}

Archive* WiiArchiverArchiveFactory::createInstance(const String& name, bool)
{
    // The stream goes when this returns: the archive keeps only its image.
    return new WiiArchiverArchive(name, getType(), mpDVDRoot->open(name));
}

void WiiArchiverArchiveFactory::destroyInstance(Archive* archive)
{
    delete archive;
}
} // namespace Ogre
