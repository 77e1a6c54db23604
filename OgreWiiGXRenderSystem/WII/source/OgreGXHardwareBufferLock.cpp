/*
 * Prepares a buffer range for CPU writing: first the wait, then the cache lines.
 */
#include "OgreGXHardwareBufferLock.h"
#include "OgreGXDrawSyncWait.h"

#include "gx/gx.h"
#include "os/os.h"

#include <cstdint>

namespace Ogre
{
void GXPrepareBufferLock(uint8* start, size_t length, HardwareBuffer::LockOptions options, int& touched,
                         uint16 lastToken, const char* what)
{
    if (options == HardwareBuffer::HBL_READ_ONLY)
        return;
    if (!GXWaitForDrawSync(touched != 0, lastToken))
    {
#ifdef QRO_DEBUG
        OSReport("%s", what);
#else
        (void)what;
#endif
    }
    touched = 0;
    if (options == HardwareBuffer::HBL_DISCARD || options == HardwareBuffer::HBL_NO_OVERWRITE)
    {
        // With start 40 and length 100, begin is 64 and end is 128: bytes 64 to 127 are zeroed,
        // the partial lines keep their contents.
        const uintptr_t begin = (reinterpret_cast<uintptr_t>(start) + 31) & ~uintptr_t(31);
        const uintptr_t end = (reinterpret_cast<uintptr_t>(start) + length) & ~uintptr_t(31);
        // A short range may hold no whole line: start 40 and length 20 give begin 64 and end 32,
        // and the unsigned difference would wrap.
        if (end > begin)
            DCZeroRange(reinterpret_cast<void*>(begin), static_cast<u32>(end - begin));
    }
}
} // namespace Ogre
