// What vertex and index locks share: the wait for the processor and the cache handling.
#pragma once

#include <OgreHardwareBuffer.h>

namespace Ogre
{
// Waits for the processor unless the lock is read-only (reporting a wait that ran out in the
// debug configuration with `what`), then clears `touched`. A discarding or no-overwrite lock
// claims the locked range's cache lines without reading memory: only whole 32-byte lines
// inside [start, start + length), so nothing outside the range is zeroed.
void GXPrepareBufferLock(uint8* start, size_t length, HardwareBuffer::LockOptions options, int& touched,
                         uint16 lastToken, const char* what);
} // namespace Ogre
