// Engine plug-in that serves the archive type "Zip" from archive files on the game disc.
#pragma once

#include "OgrePlugin.h"

namespace Ogre
{
class WiiArchiverArchiveFactory;

// Constructed with no arguments and installed with Root::installPlugin. Main thread.
class WiiArchiverPlugin : public Plugin
{
public:
    WiiArchiverPlugin();
    ~WiiArchiverPlugin() override;

    // "Archiver".
    const String& getName() const override;
    // Creates the factory and puts it in place of the engine's own "Zip" factory.
    void install() override;
    // Archives need nothing beyond the disc, which the disc file system brings up.
    void initialise() override {}
    void shutdown() override {}
    // Puts the engine's factory back and deletes ours.
    void uninstall() override;

private:
    WiiArchiverArchiveFactory* mArchiverFactory = nullptr;
    ArchiveFactory* mReplacedFactory = nullptr;
};
} // namespace Ogre
