// The console layer of assertions and traces: one lock serialises all output, one timer
// measures the milliseconds between trace lines.
#include "Sys_Debug.h"
#include "Sys_DebugControl.h"
#include "Sys_LogManager.h"
#include "Sys_StackTraceWii.h"

#include "OgreWiiMutex.h"
#include "OgreWiiScopedLock.h"
#include "OgreWiiTimer.h"
#include "os/os.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
#ifdef QRO_DEBUG
// Every trace line and report is built in one buffer of this size on the stack.
constexpr std::size_t kLineSize = 1024;
// Return addresses listed in one report.
constexpr unsigned long kCallstackDepth = 32;
#endif

struct DebugState
{
    Ogre::Mutex mutex;      // serialises all trace and report output; guards the rest
    Ogre::Wii::Timer timer; // restarted after every trace line
    Sys::DebugControl::BreakHandler breakHandler;
    Sys::DebugControl::OutputHandler outputHandler;
};

// Built on first use, so traces from other static initialisers find it ready.
DebugState& State()
{
    static DebugState state;
    return state;
}

// Starts the timer at static initialisation.
const bool s_started = (State(), true);

#ifdef QRO_DEBUG
void WriteDebugOutput(DebugState& state, const char* text)
{
    if (state.outputHandler)
        state.outputHandler(text);
    else
        OSReport("%s", text);
}

// Appends formatted text, cut to what is left of the buffer.
void AppendV(char* buffer, std::size_t& used, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
void AppendV(char* buffer, std::size_t& used, const char* format, va_list args)
{
    const std::size_t room = kLineSize - used;
    const int written = std::vsnprintf(buffer + used, room, format, args);
    if (written > 0)
        used = std::min(used + static_cast<std::size_t>(written), kLineSize - 1);
}

void Append(char* buffer, std::size_t& used, const char* format, ...) __attribute__((format(printf, 3, 4)));
void Append(char* buffer, std::size_t& used, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendV(buffer, used, format, args);
    va_end(args);
}

unsigned ThreadIdentity()
{
    // The console's thread handle as a number; here the control block's address, cut to 32 bits.
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(OSGetCurrentThread()));
}
#endif
} // namespace

namespace Sys
{
namespace Debug
{
void BreakIntoDebugger()
{
    // Raise the trap only when a debugger is attached; otherwise the program carries on.
    bool traced = false;
    if (std::FILE* status = std::fopen("/proc/self/status", "r"))
    {
        char line[256];
        while (std::fgets(line, sizeof(line), status))
        {
            if (std::strncmp(line, "TracerPid:", 10) == 0)
            {
                traced = std::atoi(line + 10) != 0;
                break;
            }
        }
        std::fclose(status);
    }
    if (traced)
        std::raise(SIGTRAP);
}

#ifdef QRO_DEBUG
void _traceV(unsigned long mask, const char* format, va_list args)
{
    DebugState& state = State();
    Ogre::ScopedLock lock(state.mutex);

    char line[kLineSize];
    std::size_t used = 0;
    Append(line, used, "[Thread %08X] (t %d)", ThreadIdentity(),
           static_cast<int>(state.timer.getMilliseconds()));
    // The message may fill the buffer up to the line break.
    const std::size_t room = kLineSize - 1 - used;
    const int written = std::vsnprintf(line + used, room, format, args);
    if (written > 0)
        used += std::min(static_cast<std::size_t>(written), room - 1);
    line[used++] = '\n';
    line[used] = '\0';

    WriteDebugOutput(state, line);
    if (LogManager* manager = LogManager::GetSingletonPtr())
        manager->Log(mask, line);
    state.timer.reset();
}

int _breakV(const char* file, int line, const char* expression, const char* format, va_list args)
{
    DebugState& state = State();
    Ogre::ScopedLock lock(state.mutex);

    char report[kLineSize];
    std::size_t used = 0;
    Append(report, used, "%s\n", expression);
    const std::size_t messageBegin = used;
    AppendV(report, used, format, args);
    const std::size_t messageEnd = used;
    Append(report, used, "\nFile: %s\nLine: %d\n", file, line);
    Append(report, used, "\nCallstack");
    void* callstack[kCallstackDepth];
    const uint32_t depth = StackTraceWii::Store(callstack, kCallstackDepth, 1);
    for (uint32_t i = 0; i < depth; ++i)
        Append(report, used, "0x%08lx",
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(callstack[i])));

    if (LogManager* manager = LogManager::GetSingletonPtr())
        manager->Log(0xFFFFFFFFul, report);
    else
        WriteDebugOutput(state, report);

    if (state.breakHandler)
    {
        char message[kLineSize];
        std::memcpy(message, report + messageBegin, messageEnd - messageBegin);
        message[messageEnd - messageBegin] = '\0';
        const DebugControl::AssertionReport view = {file, line, expression, message, report};
        state.breakHandler(view);
    }
    else
    {
        BreakIntoDebugger();
    }
    return 0;
}
#endif
} // namespace Debug

namespace DebugControl
{
BreakHandler SetBreakHandler(BreakHandler handler)
{
    DebugState& state = State();
    Ogre::ScopedLock lock(state.mutex);
    std::swap(state.breakHandler, handler);
    return handler;
}

OutputHandler SetOutputHandler(OutputHandler handler)
{
    DebugState& state = State();
    Ogre::ScopedLock lock(state.mutex);
    std::swap(state.outputHandler, handler);
    return handler;
}

void Reset()
{
    DebugState& state = State();
    Ogre::ScopedLock lock(state.mutex);
    state.breakHandler = nullptr;
    state.outputHandler = nullptr;
    state.timer.reset();
}

ScopedAssertionRecorder::ScopedAssertionRecorder()
{
    m_previous = SetBreakHandler(
        [this](const AssertionReport& report) {
            m_reports.push_back({report.file, report.line, report.expression, report.message, report.text});
        });
}

ScopedAssertionRecorder::~ScopedAssertionRecorder()
{
    SetBreakHandler(m_previous);
}

ScopedOutputCapture::ScopedOutputCapture()
{
    m_previous = SetOutputHandler([this](const char* text) { m_texts.push_back(text); });
}

ScopedOutputCapture::~ScopedOutputCapture()
{
    SetOutputHandler(m_previous);
}
} // namespace DebugControl
} // namespace Sys
