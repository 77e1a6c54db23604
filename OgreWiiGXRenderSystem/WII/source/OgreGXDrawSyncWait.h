// The wait of every CPU writer of data the graphics processor reads in place (vertex, index
// and pixel buffers, display lists): until the processor has passed the draw-sync token of
// the last draw that read it.
#pragma once

#include <OgrePrerequisites.h>

namespace Ogre
{
// Polls at most MAX_POLLS times, POLL_MICROSECONDS apart, flushing the FIFO each time (a real
// processor runs by itself; the stand-in's runs when commands are flushed). Returns true
// when the token was passed, false when the polls ran out and the caller goes ahead anyway.
// Data that no draw has read since the last wait (`touched` false) needs none. Any thread.
bool GXWaitForDrawSync(bool touched, uint16 token);

constexpr int GX_DRAW_SYNC_MAX_POLLS = 1000;
constexpr uint32 GX_DRAW_SYNC_POLL_MICROSECONDS = 10;
} // namespace Ogre
