/*
 * Each method joins the name it is given to the archive's folder and asks the DVD library about
 * the result, keeping no state of its own. The inherited listing calls readFolder for each folder
 * it enters and fileLength for each file whose information it collects. Opening leaves the lookup,
 * and the exception for a missing file, to the stream's constructor.
 */
#include "OgreWiiFileSystemArchive.h"

#include "OgreCachedDVDDataStream.h"

#include "OgreException.h"

namespace Ogre
{
namespace
{
const char* const kSource = "OgreWiiFileSystem";
}

WiiFileSystemArchive::WiiFileSystemArchive(const String& name, const String& archType)
    : ListingArchive(name, archType)
{
}

WiiFileSystemArchive::~WiiFileSystemArchive() {}

String WiiFileSystemArchive::fullPath(const String& name) const
{
    // With mName "Data/Common", "a.mesh" gives "Data/Common/a.mesh" and the empty path of a
    // top-level listing gives "Data/Common/".
    return mName.empty() ? name : mName + "/" + name;
}

DataStreamPtr WiiFileSystemArchive::open(const String& filename, bool) const
{
    return std::make_shared<CachedDVDDataStream>(fullPath(filename));
}

bool WiiFileSystemArchive::exists(const String& filename) const
{
    return DVDConvertPathToEntrynum(fullPath(filename).c_str()) != -1;
}

time_t WiiFileSystemArchive::getModifiedTime(const String&) const
{
    return 0;
}

namespace
{
// Closes an open folder however the reading ends.
struct FolderCloser
{
    DVDDir* dir;
    ~FolderCloser() { DVDCloseDir(dir); }
};
} // namespace

void WiiFileSystemArchive::readFolder(const String& path, std::vector<FolderEntry>& entries) const
{
    DVDDir dir;
    if (!DVDOpenDir(fullPath(path).c_str(), &dir))
        OGRE_EXCEPT(Exception::ERR_FILE_NOT_FOUND, "Failed to open dir! " + fullPath(path), kSource);
    // Made only once the open has succeeded, so a folder that failed to open is not closed.
    const FolderCloser closer{&dir};
    DVDDirEntry entry;
    while (DVDReadDir(&dir, &entry))
        entries.push_back(FolderEntry{entry.name, entry.isDir != FALSE});
}

size_t WiiFileSystemArchive::fileLength(const String& path) const
{
    DVDFileInfo file;
    if (!DVDOpen(fullPath(path).c_str(), &file))
        OGRE_EXCEPT(Exception::ERR_FILE_NOT_FOUND, "File not found: " + fullPath(path), kSource);
    const size_t length = file.length;
    DVDClose(&file);
    return length;
}
} // namespace Ogre
