/*
 * Forwards the kit's formatted messages to the debug trace, or discards them without QRO_DEBUG.
 */
#include "Base_GFx_Log.h"

#include "Sys_Debug.h"

namespace Base
{
namespace GFx
{
void Log::LogMessageVarg(LogMessageType, const char* format, va_list args)
{
#ifdef QRO_DEBUG
    Sys::Debug::_traceV(m_mask, format, args);
#else
    (void)format;
    (void)args;
#endif
}
} // namespace GFx
} // namespace Base
