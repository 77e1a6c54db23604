#include "Sys_Debug.h"

#ifdef QRO_DEBUG
namespace Sys
{
namespace Debug
{
void _trace(unsigned long mask, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    _traceV(mask, format, args);
    va_end(args);
}

int _break(const char* file, int line, const char* expression, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int result = 0;
    try
    {
        result = _breakV(file, line, expression, format, args);
    }
    catch (...)
    {
        // A test's assertion handler may throw; the argument list is still released.
        va_end(args);
        throw;
    }
    va_end(args);
    return result;
}
} // namespace Debug
} // namespace Sys
#endif
