/*
 * Counts the calls of three channel-closing functions in atomic counters and does nothing else.
 * HIOControlGetCalls reads them one by one, so calls from other threads may fall between the
 * reads.
 */
#include "hio.h"
#include "hio_control.h"

#include <atomic>

namespace
{
std::atomic<int> g_close{0};
std::atomic<int> g_unregister{0};
std::atomic<int> g_destroy{0};
} // namespace

namespace nw4r
{
namespace mcs
{
void Mcs_Close()
{
    ++g_close;
}

void FileIO_UnregisterBuffer()
{
    ++g_unregister;
}

void Mcs_DestroyDeviceObject()
{
    ++g_destroy;
}
} // namespace mcs
} // namespace nw4r

void HIOControlReset()
{
    g_close = 0;
    g_unregister = 0;
    g_destroy = 0;
}

HIOControlCalls HIOControlGetCalls()
{
    HIOControlCalls calls;
    calls.close = g_close;
    calls.unregisterBuffer = g_unregister;
    calls.destroyDeviceObject = g_destroy;
    return calls;
}
