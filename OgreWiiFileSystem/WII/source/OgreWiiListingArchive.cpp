#include "OgreWiiListingArchive.h"

#include "OgreString.h"

namespace Ogre
{
namespace Wii
{
StringVectorPtr ListingArchive::list(bool recursive, bool dirs) const
{
    return find("*", recursive, dirs);
}

FileInfoListPtr ListingArchive::listFileInfo(bool recursive, bool dirs) const
{
    return findFileInfo("*", recursive, dirs);
}

StringVectorPtr ListingArchive::find(const String& pattern, bool recursive, bool dirs) const
{
    StringVectorPtr names = std::make_shared<StringVector>();
    listRek(pattern, names.get(), nullptr, recursive, dirs);
    return names;
}

FileInfoListPtr ListingArchive::findFileInfo(const String& pattern, bool recursive, bool dirs) const
{
    FileInfoListPtr infos = std::make_shared<FileInfoList>();
    listRek(pattern, nullptr, infos.get(), recursive, dirs);
    return infos;
}

void ListingArchive::listRek(const String& pattern, StringVector* names, FileInfoList* infos, bool recursive,
                             bool dirs) const
{
    // No name holds a zero byte, and the drive would read the path only up to it.
    if (pattern.find('\0') != String::npos)
        return;
    String mask, path;
    StringUtil::splitFilename(pattern, mask, path);
    listFolder(path, mask, names, infos, recursive, dirs);
}

void ListingArchive::listFolder(const String& path, const String& mask, StringVector* names,
                                FileInfoList* infos, bool recursive, bool dirs) const
{
    std::vector<FolderEntry> entries;
    readFolder(path, entries);
    for (const FolderEntry& entry : entries)
    {
        const String fullName = path + entry.name;
        if (entry.isDir)
        {
            // The folder's own path goes down as it stands: split again, a name with a backslash
            // would name another folder (or this one, without end).
            if (recursive)
                listFolder(fullName + "/", mask, names, infos, recursive, dirs);
            if (dirs && names && StringUtil::match(entry.name, mask))
                names->push_back(fullName);
            continue;
        }
        if (!StringUtil::match(entry.name, mask))
            continue;
        if (names)
        {
            names->push_back(fullName);
            continue;
        }
        const size_t length = fileLength(fullName);
        infos->push_back(FileInfo{this, fullName, path, entry.name, length, length});
    }
}
} // namespace Wii
} // namespace Ogre
