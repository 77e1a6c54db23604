// Where archive images live: blocks of the second memory arena on the console.
#pragma once

#include <cstddef>

namespace Ogre
{
namespace Wii
{
// Images start on this boundary, as the console's cache lines and transfers need.
constexpr size_t ARCHIVE_IMAGE_ALIGNMENT = 32;

// A block of at least `size` bytes aligned to ARCHIVE_IMAGE_ALIGNMENT; never null
// (exhaustion is the allocator's to report). Any thread.
void* AllocArchiveImage(size_t size);
// Null is ignored.
void FreeArchiveImage(void* block);
} // namespace Wii
} // namespace Ogre
