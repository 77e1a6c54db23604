// Engine plug-in that serves the archive type "FileSystem" from the game disc.
#pragma once

#include "OgrePlugin.h"

namespace Ogre
{
class WiiFileSystemArchiveFactory;

// Constructed with no arguments and installed with Root::installPlugin. Main thread.
class WiiFileSystemPlugin : public Plugin
{
public:
    WiiFileSystemPlugin();
    ~WiiFileSystemPlugin() override;

    // "FileSystem".
    const String& getName() const override;
    // Creates the factory and puts it in place of the engine's own "FileSystem" factory.
    void install() override;
    // Initialises the DVD library.
    void initialise() override;
    // Nothing to stop: the disc stays readable until the program ends.
    void shutdown() override {}
    // Puts the engine's factory back and deletes ours.
    void uninstall() override;

private:
    WiiFileSystemArchiveFactory* mFileSystemArchiveFactory = nullptr;
    ArchiveFactory* mReplacedFactory = nullptr;
};
} // namespace Ogre
