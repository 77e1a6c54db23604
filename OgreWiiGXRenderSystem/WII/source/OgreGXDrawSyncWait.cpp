#include "OgreGXDrawSyncWait.h"
#include "OgreGXRenderSystem.h"

#include "gx/gx.h"
#include "os/os.h"

namespace Ogre
{
bool GXWaitForDrawSync(bool touched, uint16 token)
{
    if (!touched)
        return true;
    for (int poll = 0; poll < GX_DRAW_SYNC_MAX_POLLS; ++poll)
    {
        if (GXRenderSystem::isReadyForChange(GXReadDrawSync(), token))
            return true;
        GXFlush();
        // On the virtual clock nothing moves while the CPU sleeps: the polls only flush.
        if (!OSIsClockVirtual())
            OSSleepMicroseconds(GX_DRAW_SYNC_POLL_MICROSECONDS);
    }
    return GXRenderSystem::isReadyForChange(GXReadDrawSync(), token);
}
} // namespace Ogre
