// Assertions and traces of the debug configuration.
//
// SYS_ASSERT(condition, format, ...)      reports a failed condition with a printf-style message,
//                                          once per failure (each site has its own ignore flag),
//                                          then execution carries on with the next statement.
// SYS_ASSERT_TEXT(condition, text, format, ...)
//                                          the same, reporting `text` as the condition (for sites
//                                          whose condition is spelled differently in C++).
// SYS_USERBREAK(format, ...)              an unconditional report with the condition "USERBREAK".
// SYS_USERBREAK_EVERY_TIME(format, ...)   the same without an ignore flag.
// SYS_TRACE(mask, format, ...)            one trace line on a 32-bit channel mask.
//
// Without QRO_DEBUG (the release configuration) all of them compile to nothing and their
// arguments are not evaluated. Sys::LogManager and Sys::Debug::BreakIntoDebugger exist in both.
#pragma once

#include <cstdarg>

namespace Sys
{
namespace Debug
{
// Channel masks of the system's traces.
constexpr unsigned long CHANNEL_ALL = 0xFFFFFFFFul;
constexpr unsigned long CHANNEL_FLOW = 4ul;     // quiz and minigame-flow traces
constexpr unsigned long CHANNEL_SAVEGAME = 1ul; // save-game traces

// The name of a source file without its folders, as assertion reports show it.
constexpr const char* SourceName(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
    {
        if (*p == '/' || *p == '\\')
            name = p + 1;
    }
    return name;
}

// Hands control to an attached debugger; without one the program carries on.
void BreakIntoDebugger();

#ifdef QRO_DEBUG
// Formats one line "[Thread %08X] (t %d)<message>\n" (at most 1023 characters), writes it to the
// console's debug output and passes it to every log listener whose mask shares a bit with `mask`.
// Any thread may call it.
void _trace(unsigned long mask, const char* format, ...) __attribute__((format(printf, 2, 3)));
void _traceV(unsigned long mask, const char* format, va_list args) __attribute__((format(printf, 2, 0)));

// Builds one assertion report (condition, message, file, line, call stack), passes it to the log
// listeners on all channels (or to the debug output while no log manager exists) and breaks into
// the debugger. Returns the new value of the site's ignore flag: 0, so the site reports again.
// Any thread may call it.
int _break(const char* file, int line, const char* expression, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int _breakV(const char* file, int line, const char* expression, const char* format, va_list args)
    __attribute__((format(printf, 4, 0)));
#endif
} // namespace Debug
} // namespace Sys

#ifdef QRO_DEBUG

#define SYS_ASSERT_TEXT(condition, text, ...)                                                                \
    do                                                                                                       \
    {                                                                                                        \
        static int s_sysAssertIgnore = 0;                                                                    \
        if (!(condition) && s_sysAssertIgnore == 0)                                                          \
            s_sysAssertIgnore =                                                                              \
                ::Sys::Debug::_break(::Sys::Debug::SourceName(__FILE__), __LINE__, text, __VA_ARGS__);       \
    } while (0)

#define SYS_ASSERT(condition, ...) SYS_ASSERT_TEXT(condition, #condition, __VA_ARGS__)

#define SYS_USERBREAK(...) SYS_ASSERT_TEXT(false, "USERBREAK", __VA_ARGS__)

#define SYS_USERBREAK_EVERY_TIME(...)                                                                        \
    ((void)::Sys::Debug::_break(::Sys::Debug::SourceName(__FILE__), __LINE__, "USERBREAK", __VA_ARGS__))

#define SYS_TRACE(mask, ...) ::Sys::Debug::_trace(mask, __VA_ARGS__)

#else

// sizeof keeps the condition's names used without evaluating anything.
#define SYS_ASSERT_TEXT(condition, text, ...)                                                                \
    do                                                                                                       \
    {                                                                                                        \
        (void)sizeof((condition) ? 1 : 0);                                                                   \
    } while (0)
#define SYS_ASSERT(condition, ...) SYS_ASSERT_TEXT(condition, #condition, __VA_ARGS__)
#define SYS_USERBREAK(...) ((void)0)
#define SYS_USERBREAK_EVERY_TIME(...) ((void)0)
#define SYS_TRACE(mask, ...) ((void)0)

#endif
