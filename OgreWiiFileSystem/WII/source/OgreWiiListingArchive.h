// The listing shared by the program's archives: folders read one level at a time, filtered by
// the pattern's file mask, recursing into sub-folders.
#pragma once

#include "OgreArchive.h"

#include <vector>

namespace Ogre
{
namespace Wii
{
class ListingArchive : public Archive
{
public:
    using Archive::Archive;

    // `list` is find("*"), `listFileInfo` findFileInfo("*").
    StringVectorPtr list(bool recursive = true, bool dirs = false) const override;
    FileInfoListPtr listFileInfo(bool recursive = true, bool dirs = false) const override;
    // `pattern` is a path part and a file mask ("sub/*.mesh"); the mask matches
    // case-sensitively. Files are listed whatever `dirs` says; with `dirs`, folders whose
    // names match are listed too (by name only, never as file information). A folder that
    // does not exist throws the engine's FileNotFoundException.
    StringVectorPtr find(const String& pattern, bool recursive = true, bool dirs = false) const override;
    FileInfoListPtr findFileInfo(const String& pattern, bool recursive = true,
                                 bool dirs = false) const override;

protected:
    struct FolderEntry
    {
        String name;
        bool isDir;
    };
    // The entries of the folder at `path` (a path part: empty or ending in "/"), in the
    // archive's order. Throws the engine's FileNotFoundException when there is no such folder.
    virtual void readFolder(const String& path, std::vector<FolderEntry>& entries) const = 0;
    // The length of the file at `path`, relative to the archive.
    virtual size_t fileLength(const String& path) const = 0;

private:
    // Fills exactly one of `names` and `infos`.
    void listRek(const String& pattern, StringVector* names, FileInfoList* infos, bool recursive,
                 bool dirs) const;
    // One folder (`path` empty or ending in "/") and, when recursive, the folders below it.
    void listFolder(const String& path, const String& mask, StringVector* names, FileInfoList* infos,
                    bool recursive, bool dirs) const;
};
} // namespace Wii
} // namespace Ogre
