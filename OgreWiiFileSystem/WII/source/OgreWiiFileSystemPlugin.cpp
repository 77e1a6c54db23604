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
    // Only when ours is still the registered one; the manager may already be gone.
    ArchiveFactory* current = Wii::swapArchiveFactory(mFileSystemArchiveFactory->getType(), mReplacedFactory);
    if (current != mFileSystemArchiveFactory)
        Wii::swapArchiveFactory(mFileSystemArchiveFactory->getType(), current);
    delete mFileSystemArchiveFactory;
    mFileSystemArchiveFactory = nullptr;
    mReplacedFactory = nullptr;
}
} // namespace Ogre
