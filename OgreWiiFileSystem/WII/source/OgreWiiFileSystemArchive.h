// A folder of the game disc as an engine archive of type "FileSystem".
#pragma once

#include "OgreArchive.h"

namespace Ogre
{
// The archive's name is the folder's path from the disc root ("Data/Common"); an empty
// name is the disc root itself. Names are not case-sensitive, as on the disc. Opened files
// are CachedDVDDataStreams. Threads: any; reading belongs on the loader thread.
class WiiFileSystemArchive : public Archive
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
    StringVectorPtr list(bool recursive = true, bool dirs = false) const override;
    FileInfoListPtr listFileInfo(bool recursive = true, bool dirs = false) const override;
    // `pattern` is a path part and a file mask ("sub/*.mesh"); the mask matches
    // case-sensitively. Files are listed whatever `dirs` says; with `dirs`, folders whose
    // names match are listed too (by name only, never as file information). A folder that
    // does not exist throws the engine's FileNotFoundException.
    StringVectorPtr find(const String& pattern, bool recursive = true, bool dirs = false) const override;
    FileInfoListPtr findFileInfo(const String& pattern, bool recursive = true,
                                 bool dirs = false) const override;
    // True for files and folders alike.
    bool exists(const String& filename) const override;
    // The disc keeps no times: always 0.
    time_t getModifiedTime(const String& filename) const override;

private:
    String fullPath(const String& name) const;
    // Fills exactly one of `names` and `infos`.
    void listRek(const String& pattern, StringVector* names, FileInfoList* infos, bool recursive,
                 bool dirs) const;
    // One folder (`path` empty or ending in "/") and, when recursive, the folders below it.
    void listFolder(const String& path, const String& mask, StringVector* names, FileInfoList* infos,
                    bool recursive, bool dirs) const;
};
} // namespace Ogre
