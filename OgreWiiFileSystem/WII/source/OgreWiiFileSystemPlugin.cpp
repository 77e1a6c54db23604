/*
 * Swaps a disc-backed factory into the archive manager and keeps the displaced one until
 * uninstall. A non-null mFileSystemArchiveFactory marks the installed state, so repeated calls to
 * install or uninstall do nothing. The destructor relies on this when uninstall has already run.
 */
#include "OgreWiiFileSystemPlugin.h"

#include "OgreWiiArchiveFactorySwap.h"
#include "OgreWiiFileSystemArchiveFactory.h"
#include "dvd/dvd.h"

namespace Ogre
{
WiiFileSystemPlugin::WiiFileSystemPlugin() {}

WiiFileSystemPlugin::~WiiFileSystemPlugin()
{
    uninstall();
}

const String& WiiFileSystemPlugin::getName() const
{
    static const String name = "FileSystem";
    return name;
}

void WiiFileSystemPlugin::install()
{
    if (mFileSystemArchiveFactory)
        return;
    mFileSystemArchiveFactory = new WiiFileSystemArchiveFactory;
    // Null when the type had no factory; restoring then erases the entry.
    mReplacedFactory =
        Wii::swapArchiveFactory(mFileSystemArchiveFactory->getType(), mFileSystemArchiveFactory);
}

void WiiFileSystemPlugin::initialise()
{
    DVDInit();
}

void WiiFileSystemPlugin::uninstall()
{
    if (!mFileSystemArchiveFactory)
        return;
    // The manager may already be gone: the restore then does nothing.
    Wii::restoreArchiveFactory(mFileSystemArchiveFactory->getType(), mFileSystemArchiveFactory, mReplacedFactory);
    delete mFileSystemArchiveFactory;
    mFileSystemArchiveFactory = nullptr;
    mReplacedFactory = nullptr;
}
} // namespace Ogre
