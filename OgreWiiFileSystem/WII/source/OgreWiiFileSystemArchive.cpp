#include "OgreWiiFileSystemArchive.h"

#include "OgreCachedDVDDataStream.h"

#include "OgreException.h"
#include "OgreString.h"

namespace Ogre
{
namespace
{
const char* const kSource = "OgreWiiFileSystem";
}

WiiFileSystemArchive::WiiFileSystemArchive(const String& name, const String& archType)
    : Archive(name, archType)
{
}

WiiFileSystemArchive::~WiiFileSystemArchive() {}

String WiiFileSystemArchive::fullPath(const String& name) const
{
    return mName.empty() ? name : mName + "/" + name;
}

DataStreamPtr WiiFileSystemArchive::open(const String& filename, bool) const
{
    return std::make_shared<CachedDVDDataStream>(fullPath(filename));
}

StringVectorPtr WiiFileSystemArchive::list(bool recursive, bool dirs) const
{
    return find("*", recursive, dirs);
}

FileInfoListPtr WiiFileSystemArchive::listFileInfo(bool recursive, bool dirs) const
{
    return findFileInfo("*", recursive, dirs);
}

StringVectorPtr WiiFileSystemArchive::find(const String& pattern, bool recursive, bool dirs) const
{
    StringVectorPtr names = std::make_shared<StringVector>();
    listRek(pattern, names.get(), nullptr, recursive, dirs);
    return names;
}

FileInfoListPtr WiiFileSystemArchive::findFileInfo(const String& pattern, bool recursive, bool dirs) const
{
    FileInfoListPtr infos = std::make_shared<FileInfoList>();
    listRek(pattern, nullptr, infos.get(), recursive, dirs);
    return infos;
}

bool WiiFileSystemArchive::exists(const String& filename) const
{
    return DVDConvertPathToEntrynum(fullPath(filename).c_str()) != -1;
}

time_t WiiFileSystemArchive::getModifiedTime(const String&) const
{
    return 0;
}

void WiiFileSystemArchive::listRek(const String& pattern, StringVector* names, FileInfoList* infos,
                                   bool recursive, bool dirs) const
{
    // No name on the disc holds a zero byte, and the drive would read the path only up to it.
    if (pattern.find('\0') != String::npos)
        return;
    String mask, path;
    StringUtil::splitFilename(pattern, mask, path);
    listFolder(path, mask, names, infos, recursive, dirs);
}

namespace
{
// Closes an open folder however the listing ends.
struct FolderCloser
{
    DVDDir* dir;
    ~FolderCloser() { DVDCloseDir(dir); }
};
} // namespace

void WiiFileSystemArchive::listFolder(const String& path, const String& mask, StringVector* names,
                                      FileInfoList* infos, bool recursive, bool dirs) const
{
    DVDDir dir;
    if (!DVDOpenDir(fullPath(path).c_str(), &dir))
        OGRE_EXCEPT(Exception::ERR_FILE_NOT_FOUND, "Failed to open dir! " + fullPath(path), kSource);
    const FolderCloser closer{&dir};

    DVDDirEntry entry;
    while (DVDReadDir(&dir, &entry))
    {
        const String name = entry.name;
        const String fullName = path + name;
        if (entry.isDir)
        {
            // The folder's own path goes down as it stands: split again, a name with a backslash
            // would name another folder (or this one, without end).
            if (recursive)
                listFolder(fullName + "/", mask, names, infos, recursive, dirs);
            if (dirs && names && StringUtil::match(name, mask))
                names->push_back(fullName);
            continue;
        }
        if (!StringUtil::match(name, mask))
            continue;
        if (names)
        {
            names->push_back(fullName);
            continue;
        }
        DVDFileInfo file;
        if (!DVDOpen(fullPath(fullName).c_str(), &file))
            OGRE_EXCEPT(Exception::ERR_FILE_NOT_FOUND, "File not found: " + fullPath(fullName), kSource);
        const size_t length = file.length;
        DVDClose(&file);
        infos->push_back(FileInfo{this, fullName, path, name, length, length});
    }
}
} // namespace Ogre
