// Test control of assertions and traces. Game and engine code never include this.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Sys
{
namespace DebugControl
{
#ifdef QRO_DEBUG
constexpr bool kReportsEnabled = true;
#else
constexpr bool kReportsEnabled = false; // assertions and traces are compiled out
#endif

// One assertion report as the handler sees it; the pointers live for the handler's call only.
struct AssertionReport
{
    const char* file;
    int line;
    const char* expression;
    const char* message;
    const char* text; // the whole report as the log listeners received it
};

// Called for every assertion report after it was logged, instead of breaking into the
// debugger. It may throw to end the asserting code. Returns the previous handler.
typedef std::function<void(const AssertionReport&)> BreakHandler;
BreakHandler SetBreakHandler(BreakHandler handler);

// Receives what traces and reports write to the console's debug output, instead of it.
typedef std::function<void(const char* text)> OutputHandler;
OutputHandler SetOutputHandler(OutputHandler handler);

// Removes both handlers and restarts the trace timer (call after OSControlReset()).
void Reset();

struct RecordedAssertion
{
    std::string file;
    int line;
    std::string expression;
    std::string message;
    std::string text;
};

// Records every assertion report while it lives; restores the previous handler after.
class ScopedAssertionRecorder
{
public:
    ScopedAssertionRecorder();
    ~ScopedAssertionRecorder();
    ScopedAssertionRecorder(const ScopedAssertionRecorder&) = delete;
    ScopedAssertionRecorder& operator=(const ScopedAssertionRecorder&) = delete;

    const std::vector<RecordedAssertion>& Reports() const { return m_reports; }
    std::size_t Count() const { return m_reports.size(); }
    void Clear() { m_reports.clear(); }

private:
    BreakHandler m_previous;
    std::vector<RecordedAssertion> m_reports;
};

// Collects the debug output while it lives instead of printing it.
class ScopedOutputCapture
{
public:
    ScopedOutputCapture();
    ~ScopedOutputCapture();
    ScopedOutputCapture(const ScopedOutputCapture&) = delete;
    ScopedOutputCapture& operator=(const ScopedOutputCapture&) = delete;

    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    OutputHandler m_previous;
    std::vector<std::string> m_texts;
};
} // namespace DebugControl
} // namespace Sys
