// Test control of the VI stand-in. Game and engine code never include this.
#pragma once

#include "vi/vi.h"

// Back to the start-up state: NTSC, not initialised, no callbacks, screen black, retrace 0.
void VIControlReset();
// The TV format the console reports (VI_NTSC, VI_PAL, VI_EURGB60, ...).
void VIControlSetTvFormat(u32 format);
// Runs one retrace now: the virtual clock moves one field, committed registers take
// effect, the pre- and post-retrace callbacks run, then the graphics processor moves on.
void VIControlRetrace();
// What the video interface shows (as of the last retrace).
void* VIControlShownFrameBuffer();
BOOL VIControlIsBlack();
// Calls of VISetBlack since the reset.
u32 VIControlBlackCalls();
// The last mode passed to VIConfigure, or null.
const GXRenderModeObj* VIControlConfiguredMode();
// Length of one field of the configured mode in time-base ticks.
s64 VIControlFieldTicks();
