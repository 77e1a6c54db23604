#include "OgreWiiArchiverMemory.h"

#include <new>

namespace Ogre
{
namespace Wii
{
// The second arena's heap belongs to the game core, above this library; until it hands its
// allocator down, images come from the host's aligned allocator.
void* AllocArchiveImage(size_t size)
{
    return ::operator new(size, std::align_val_t(ARCHIVE_IMAGE_ALIGNMENT));
}

void FreeArchiveImage(void* block)
{
    if (block)
        ::operator delete(block, std::align_val_t(ARCHIVE_IMAGE_ALIGNMENT));
}
} // namespace Wii
} // namespace Ogre
