// The console's yield of blocking loads. The engine layer installs a hook that keeps the
// disc-error screen alive (renders a frame while an error is shown, releasing the engine lock);
// the default only lets other threads run.
#include "Sys_AsyncObject.h"

#include "os/os.h"

namespace Sys
{
namespace
{
// Sleep between two polls of a blocking wait on the console.
constexpr u32 kYieldSleepMicroseconds = 10;

AsyncObject::YieldHook s_yieldHook = nullptr;
void* s_yieldContext = nullptr;
} // namespace

void AsyncObject::SetYieldHook(YieldHook hook, void* context)
{
    s_yieldHook = hook;
    s_yieldContext = context;
}

void AsyncObject::YieldImpl()
{
    if (s_yieldHook)
        s_yieldHook(s_yieldContext);
    else
        OSSleepMicroseconds(kYieldSleepMicroseconds);
}
} // namespace Sys
