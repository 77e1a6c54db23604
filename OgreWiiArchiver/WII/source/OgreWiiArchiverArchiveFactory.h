// Makes WiiArchiverArchives for the engine's archive type "Zip".
#pragma once

#include "OgreArchiveFactory.h"

namespace Ogre
{
class WiiFileSystemArchive;

class WiiArchiverArchiveFactory : public ArchiveFactory
{
public:
    WiiArchiverArchiveFactory();
    ~WiiArchiverArchiveFactory() override;

    // "Zip".
    const String& getType() const override;
    using ArchiveFactory::createInstance;
    // Reads the archive file `name` (a path from the disc root) whole into a new archive.
    // Throws the engine's FileNotFoundException when the disc has no such file, and the
    // archive's exception when the file is not a valid archive.
    Archive* createInstance(const String& name, bool readOnly) override;
    void destroyInstance(Archive* archive) override;

private:
    // The disc root, through which archive files are read.
    WiiFileSystemArchive* mpDVDRoot;
};
} // namespace Ogre
