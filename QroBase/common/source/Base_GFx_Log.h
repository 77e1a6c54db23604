// Turns the movie kit's messages into trace lines of the program.
#pragma once

#include "movie/movie.h"

namespace Base
{
namespace GFx
{
class Log : public GFxLog
{
public:
    // Every channel.
    Log() : m_mask(0xFFFFFFFFul) {}

    // Traces the message on the log's channel mask (the message type is not used); the
    // release configuration, which has no traces, drops it.
    void LogMessageVarg(LogMessageType type, const char* format, va_list args) override;

    void SetMask(unsigned long mask) { m_mask = mask; }
    unsigned long GetMask() const { return m_mask; }

private:
    unsigned long m_mask;
};
} // namespace GFx
} // namespace Base
