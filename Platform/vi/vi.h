// Stand-in for the console's VI video interface: render-mode set-up, the frame buffer on
// screen, the black screen and the retrace callbacks. Retraces come from the stand-in
// clock: one field per retrace. Test control lives in vi_control.h.
#pragma once

#include "gx/gx.h"
#include "os/os_types.h"

// TV formats as VIGetTvFormat reports them.
constexpr u32 VI_NTSC = 0;
constexpr u32 VI_PAL = 1;
constexpr u32 VI_MPAL = 2;
constexpr u32 VI_DEBUG = 3;
constexpr u32 VI_DEBUG_PAL = 4;
constexpr u32 VI_EURGB60 = 5;

// Fields as VIGetNextField reports them.
constexpr u32 VI_FIELD_BELOW = 0;
constexpr u32 VI_FIELD_ABOVE = 1;

// Called at interrupt level on every retrace with the retrace count.
typedef void (*VIRetraceCallback)(u32 retraceCount);

void VIInit();
void VIConfigure(const GXRenderModeObj* mode);
// Register writes are staged; VIFlush commits them and they take effect at the next retrace.
void VISetNextFrameBuffer(void* frameBuffer);
void VISetBlack(BOOL black);
void VIFlush();
// Returns after the next retrace.
void VIWaitForRetrace();
u32 VIGetTvFormat();
u32 VIGetNextField();
u32 VIGetRetraceCount();
// Both setters return the callback installed before.
VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback);
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback);
