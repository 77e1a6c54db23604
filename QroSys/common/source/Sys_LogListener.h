// Receiver of trace lines and assertion reports from Sys::LogManager.
#pragma once

#include <cstdint>

namespace Sys
{
class LogListener
{
public:
    LogListener() : m_mask(0xFFFFFFFFu) {}
    virtual ~LogListener() {}

    // Called with one whole line or report. It may come from any thread that traces; a listener
    // that keeps state locks it itself.
    virtual void Log(const char* message) = 0;

    // Channels this listener receives; all by default.
    uint32_t GetMask() const { return m_mask; }

protected:
    uint32_t m_mask;
};
} // namespace Sys
