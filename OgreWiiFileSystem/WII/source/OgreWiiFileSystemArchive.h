// A folder of the game disc as an engine archive of type "FileSystem".
#pragma once

#include "OgreWiiListingArchive.h"

namespace Ogre
{
// The archive's name is the folder's path from the disc root ("Data/Common"); an empty
// name is the disc root itself. Names are not case-sensitive, as on the disc. Opened files
// are CachedDVDDataStreams. Threads: any; reading belongs on the loader thread.
class WiiFileSystemArchive : public Wii::ListingArchive
{
public:
    WiiFileSystemArchive(const String& name, const String& archType);
    ~WiiFileSystemArchive() override;

    bool isCaseSensitive() const override { return false; }
    // The disc's file table is always at hand: nothing to load or unload.
    void load() override {}
    void unload() override {}

    // Throws the engine's FileNotFoundException when the file does not exist. The disc is
    // read-only whatever `readOnly` says.
    DataStreamPtr open(const String& filename, bool readOnly = true) const override;
    // True for files and folders alike.
    bool exists(const String& filename) const override;
    // The disc keeps no times: always 0.
    time_t getModifiedTime(const String& filename) const override;

protected:
    void readFolder(const String& path, std::vector<FolderEntry>& entries) const override;
    size_t fileLength(const String& path) const override;

private:
    String fullPath(const String& name) const;
};
} // namespace Ogre
