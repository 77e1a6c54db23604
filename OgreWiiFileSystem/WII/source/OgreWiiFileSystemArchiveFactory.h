// Makes WiiFileSystemArchives for the engine's archive type "FileSystem".
#pragma once

#include "OgreArchiveFactory.h"

namespace Ogre
{
class WiiFileSystemArchiveFactory : public ArchiveFactory
{
public:
    ~WiiFileSystemArchiveFactory() override {}

    // "FileSystem".
    const String& getType() const override;
    using ArchiveFactory::createInstance;
    // A new archive on the disc folder `name`; the disc is read-only whatever `readOnly` says.
    Archive* createInstance(const String& name, bool readOnly) override;
    void destroyInstance(Archive* archive) override;
};
} // namespace Ogre
