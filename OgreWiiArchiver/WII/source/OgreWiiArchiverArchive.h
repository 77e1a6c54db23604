// An archive file of the game disc, read whole into memory, as an engine archive of type "Zip".
#pragma once

#include "arc/arc.h"

#include "OgreWiiListingArchive.h"

#include "OgreDataStream.h"

namespace Ogre
{
// The archive's name is the archive file's path from the disc root. Its members are listed,
// found and opened in the image without further disc access; names are not case-sensitive.
// Opened members are memory streams over the image: they must not outlive the archive.
// Threads: created on whichever thread adds the location (the loader thread when queued);
// afterwards reading members touches no shared state.
class WiiArchiverArchive : public Wii::ListingArchive
{
public:
    // Image blocks start on this boundary and their length is rounded up to it, the tail zeroed.
    static constexpr size_t IMAGE_ALIGNMENT = 32;
    static_assert(IMAGE_ALIGNMENT == 32, "the image allocator's boundary");

    // Reads the whole of `stream` into the image and checks it as a whole (every name, offset
    // and length inside it). A short read or an image that is not a valid archive throws the
    // engine's exception naming the archive, and nothing is kept.
    WiiArchiverArchive(const String& name, const String& archType, const DataStreamPtr& stream);
    ~WiiArchiverArchive() override;

    bool isCaseSensitive() const override { return false; }
    // Sets up the handle on the image.
    void load() override;
    // The image stays until the archive goes.
    void unload() override {}

    // Throws the engine's FileNotFoundException when the member does not exist. The image is
    // read-only whatever `readOnly` says.
    DataStreamPtr open(const String& filename, bool readOnly = true) const override;
    // True for members and folders alike.
    bool exists(const String& filename) const override;
    // Archive files keep no times: always 0.
    time_t getModifiedTime(const String& filename) const override;

    const u8* getImage() const { return mpArchiveData; }
    size_t getImageSize() const { return mImageSize; }

protected:
    // Folders are paths inside the archive.
    void readFolder(const String& path, std::vector<FolderEntry>& entries) const override;
    size_t fileLength(const String& path) const override;

private:
    u8* mpArchiveData = nullptr;
    size_t mImageSize = 0; // the padded block
    u32 mDataSize = 0;     // the file's bytes
    ARCHandle mARCHandle;
};
} // namespace Ogre
