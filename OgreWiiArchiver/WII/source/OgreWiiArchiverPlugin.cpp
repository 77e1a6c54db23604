/*
 * Puts the disc archive factory in the engine's slot for its type while installed, keeps the one
 * it displaced and hands that back on uninstall, which the destructor runs as well.
 */
#include "OgreWiiArchiverPlugin.h"

#include "OgreWiiArchiveFactorySwap.h"
#include "OgreWiiArchiverArchiveFactory.h"

namespace Ogre
{
WiiArchiverPlugin::WiiArchiverPlugin() {}

WiiArchiverPlugin::~WiiArchiverPlugin()
{
    uninstall();
}

const String& WiiArchiverPlugin::getName() const
{
    static const String name = "Archiver";
    return name;
}

void WiiArchiverPlugin::install()
{
    // A second swap would return our own factory and lose the engine's.
    if (mArchiverFactory)
        return;
    mArchiverFactory = new WiiArchiverArchiveFactory;
    mReplacedFactory = Wii::swapArchiveFactory(mArchiverFactory->getType(), mArchiverFactory);
}

void WiiArchiverPlugin::uninstall()
{
    if (!mArchiverFactory)
        return;
    // The manager may already be gone: the restore then does nothing.
    Wii::restoreArchiveFactory(mArchiverFactory->getType(), mArchiverFactory, mReplacedFactory);
    delete mArchiverFactory;
    mArchiverFactory = nullptr;
    mReplacedFactory = nullptr;
}
} // namespace Ogre
