// The VI stand-in. A retrace happens when someone waits for one: VIWaitForRetrace, the main
// thread sleeping on a thread queue (the OS idle hook), or a test. With the virtual clock
// it moves the clock by one field; with the real clock it first sleeps until the field is
// due. No thread of its own, so runs are repeatable.
#include "vi/vi.h"
#include "gx/gx_control.h"
#include "os/os.h"
#include "os/os_control.h"

#include <chrono>
#include <thread>

namespace
{
// Field rates of the TV systems.
constexpr s64 kFieldTicks60Hz = OS_TIMER_CLOCK / 60;
constexpr s64 kFieldTicks50Hz = OS_TIMER_CLOCK / 50;

struct VIState
{
    bool initialised = false;
    u32 tvFormat = VI_NTSC;
    const GXRenderModeObj* mode = nullptr;
    // staged by the setters, committed by VIFlush, shown from the next retrace
    void* stagedFrameBuffer = nullptr;
    BOOL stagedBlack = TRUE;
    void* committedFrameBuffer = nullptr;
    BOOL committedBlack = TRUE;
    void* shownFrameBuffer = nullptr;
    BOOL shownBlack = TRUE;
    u32 blackCalls = 0;
    u32 retraceCount = 0;
    u32 nextField = VI_FIELD_ABOVE;
    OSTime lastRetrace = 0;
    VIRetraceCallback pre = nullptr;
    VIRetraceCallback post = nullptr;
};

VIState& V()
{
    static VIState state;
    return state;
}

s64 FieldTicks()
{
    const VIState& v = V();
    const u32 format = v.mode ? static_cast<u32>(v.mode->viTVmode) >> 2 : v.tvFormat;
    return (format == VI_PAL || format == VI_DEBUG_PAL) ? kFieldTicks50Hz : kFieldTicks60Hz;
}

void Retrace()
{
    VIState& v = V();
    if (OSIsClockVirtual())
        OSControlAdvanceTime(FieldTicks());
    else
    {
        const OSTime due = v.lastRetrace + FieldTicks();
        const OSTime now = OSGetTime();
        if (due > now)
            std::this_thread::sleep_for(std::chrono::nanoseconds(OSTicksToNanoseconds(due - now)));
    }
    v.lastRetrace = OSGetTime();

    const BOOL level = OSDisableInterrupts();
    ++v.retraceCount;
    v.shownFrameBuffer = v.committedFrameBuffer;
    v.shownBlack = v.committedBlack;
    // Interlaced modes alternate fields; non-interlaced ones always show the same.
    if (!v.mode || (static_cast<u32>(v.mode->viTVmode) & 3) == 0)
        v.nextField ^= 1;
    if (v.pre)
        v.pre(v.retraceCount);
    if (v.post)
        v.post(v.retraceCount);
    OSRestoreInterrupts(level);
    GXControlHardwareTick();
}

BOOL IdleRetrace()
{
    if (!V().initialised)
        return FALSE;
    Retrace();
    return TRUE;
}
} // namespace

void VIInit()
{
    VIState& v = V();
    v.initialised = true;
    v.lastRetrace = OSGetTime();
    OSControlSetIdleCallback(IdleRetrace);
    // A writer stalled on the graphics processor waits for retraces, as on the console.
    GXControlSetStallCallback(IdleRetrace);
}

void VIConfigure(const GXRenderModeObj* mode)
{
    if (!V().initialised || !mode)
        OSPanic(__FILE__, __LINE__, "VIConfigure: VIInit first, with a render mode\n");
    V().mode = mode;
}

void VISetNextFrameBuffer(void* frameBuffer)
{
    V().stagedFrameBuffer = frameBuffer;
}

void VISetBlack(BOOL black)
{
    V().stagedBlack = black;
    ++V().blackCalls;
}

void VIFlush()
{
    VIState& v = V();
    const BOOL level = OSDisableInterrupts();
    v.committedFrameBuffer = v.stagedFrameBuffer;
    v.committedBlack = v.stagedBlack;
    OSRestoreInterrupts(level);
}

void VIWaitForRetrace()
{
    if (!V().initialised)
        OSPanic(__FILE__, __LINE__, "VIWaitForRetrace before VIInit\n");
    Retrace();
}

u32 VIGetTvFormat()
{
    return V().tvFormat;
}
u32 VIGetNextField()
{
    return V().nextField;
}
u32 VIGetRetraceCount()
{
    return V().retraceCount;
}

namespace
{
VIRetraceCallback Exchange(VIRetraceCallback& slot, VIRetraceCallback callback)
{
    const BOOL level = OSDisableInterrupts();
    VIRetraceCallback old = slot;
    slot = callback;
    OSRestoreInterrupts(level);
    return old;
}
} // namespace

VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback)
{
    return Exchange(V().pre, callback);
}
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback)
{
    return Exchange(V().post, callback);
}

void VIControlReset()
{
    if (V().initialised)
    {
        OSControlSetIdleCallback(nullptr);
        GXControlSetStallCallback(nullptr);
    }
    V() = VIState{};
}

void VIControlSetTvFormat(u32 format)
{
    V().tvFormat = format;
}
void VIControlRetrace()
{
    Retrace();
}
void* VIControlShownFrameBuffer()
{
    return V().shownFrameBuffer;
}
BOOL VIControlIsBlack()
{
    return V().shownBlack;
}
u32 VIControlBlackCalls()
{
    return V().blackCalls;
}
const GXRenderModeObj* VIControlConfiguredMode()
{
    return V().mode;
}
s64 VIControlFieldTicks()
{
    return FieldTicks();
}
