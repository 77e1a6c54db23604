/*
 * Reads an archive stream into one aligned memory image and serves its members straight from
 * there. The constructor loads and checks the image, load sets the handle up again, and the
 * lookups and folder listing all go through that handle. Opened streams point into the image and
 * own none of it, so they must not be read after the archive is destroyed.
 */
#include "OgreWiiArchiverArchive.h"

#include "OgreWiiArchiverMemory.h"

#include "OgreException.h"

#include "os/os.h"

#include <cstring>
#include <limits>

namespace Ogre
{
namespace
{
const char* const kSource = "OgreWiiArchiver";

// The console's own checks of this class: fatal in the debug configuration only.
#ifdef QRO_DEBUG
#define QRO_ARC_ASSERT(cond, text)                                                                           \
    do                                                                                                       \
    {                                                                                                        \
        if (!(cond))                                                                                         \
            OSPanic(__FILE__, __LINE__, "%s", text);                                                         \
    } while (0)
#else
// sizeof does not evaluate its operand, so the condition has no effect here and must not contain
// work that is needed.
#define QRO_ARC_ASSERT(cond, text)                                                                           \
    do                                                                                                       \
    {                                                                                                        \
        (void)sizeof(cond);                                                                                  \
    } while (0)
#endif
} // namespace

WiiArchiverArchive::WiiArchiverArchive(const String& name, const String& archType,
                                       const DataStreamPtr& stream)
    : ListingArchive(name, archType)
{
    const size_t size = stream->size();
    // Leaves room for the rounding below, so that the padded size still fits in 32 bits.
    if (size > std::numeric_limits<u32>::max() - IMAGE_ALIGNMENT)
        OGRE_EXCEPT(Exception::ERR_INVALIDPARAMS, "Archive file too large: " + name, kSource);
    // Rounds up to a multiple of the alignment, which must be a power of two for the mask to work.
    // With 32, a size of 100 would become 128.
    mImageSize = (size + IMAGE_ALIGNMENT - 1) & ~(IMAGE_ALIGNMENT - 1);
    mDataSize = static_cast<u32>(size);
    mpArchiveData = static_cast<u8*>(Wii::AllocArchiveImage(mImageSize));
    // Clears the padding as well, which the stream never fills.
    std::memset(mpArchiveData, 0, mImageSize);
    const size_t read = size ? stream->read(mpArchiveData, size) : 0;
    // The whole image is checked now, in both configurations, so that no later call can read
    // outside it; a refused archive leaves no location behind.
    if (read != size || !ARCInitHandleSized(mpArchiveData, mDataSize, &mARCHandle))
    {
        // A constructor that throws gets no destructor call, so the image has to be released here.
        Wii::FreeArchiveImage(mpArchiveData);
        mpArchiveData = nullptr;
        OGRE_EXCEPT(Exception::ERR_INVALIDPARAMS,
                    read != size ? "Archive file could not be read whole: " + name
                                 : "Archive file is not a valid archive: " + name,
                    kSource);
    }
}

WiiArchiverArchive::~WiiArchiverArchive()
{
    Wii::FreeArchiveImage(mpArchiveData);
}

void WiiArchiverArchive::load()
{
    // Works on the image already in memory; the stream is not read again.
    const BOOL ok = ARCInitHandleSized(mpArchiveData, mDataSize, &mARCHandle);
    QRO_ARC_ASSERT(ok, "ARCInit failed");
    (void)ok;
}

DataStreamPtr WiiArchiverArchive::open(const String& filename, bool) const
{
    ARCFileInfo file;
    if (!ARCOpen(&mARCHandle, filename.c_str(), &file))
        OGRE_EXCEPT(Exception::ERR_FILE_NOT_FOUND, "File not found: " + filename + " in " + mName, kSource);
    // Taken before the file is closed, like the start offset below. The stream's last two
    // arguments mean that it does not free the memory and is read-only.
    const u32 length = ARCGetLength(&file);
    // A zero-length member gets an empty stream; every member's file is closed either way,
    // the stream needs nothing of it.
    DataStreamPtr stream = std::make_shared<MemoryDataStream>(
        filename, mpArchiveData + ARCGetStartOffset(&file), length, false, true);
    const BOOL closed = ARCClose(&file);
    QRO_ARC_ASSERT(closed, "Error on close");
    (void)closed;
    return stream;
}

bool WiiArchiverArchive::exists(const String& filename) const
{
    // A missing name is an ordinary answer here, whereas open and fileLength throw for it.
    return ARCConvertPathToEntrynum(&mARCHandle, filename.c_str()) != -1;
}

time_t WiiArchiverArchive::getModifiedTime(const String&) const
{
    // The same 0 for every name, without checking that the member exists.
    return 0;
}

void WiiArchiverArchive::readFolder(const String& path, std::vector<FolderEntry>& entries) const
{
    ARCDir dir;
    if (!ARCOpenDir(&mARCHandle, path.c_str(), &dir))
        OGRE_EXCEPT(Exception::ERR_FILE_NOT_FOUND, "Failed to open dir! " + path + " in " + mName, kSource);
    ARCDirEntry entry;
    // Entries are appended, so whatever the caller's vector already holds stays in front.
    while (ARCReadDir(&dir, &entry))
        entries.push_back(FolderEntry{entry.name, entry.isDir != FALSE});
    ARCCloseDir(&dir);
}

size_t WiiArchiverArchive::fileLength(const String& path) const
{
    ARCFileInfo file;
    if (!ARCOpen(&mARCHandle, path.c_str(), &file))
        OGRE_EXCEPT(Exception::ERR_FILE_NOT_FOUND, "File not found: " + path + " in " + mName, kSource);
    const size_t length = ARCGetLength(&file);
    ARCClose(&file);
    return length;
}
} // namespace Ogre
