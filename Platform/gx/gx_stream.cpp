// The CPU side of the GX stand-in's stream: commands go into the FIFO ring or the display list
// being recorded, in one copy each.
#include "gx/gx_internal.h"
#include "os/os.h"

namespace gxi
{
GXMachine gMachine;

[[noreturn]] void Fail(const char* what)
{
    OSPanic(__FILE__, __LINE__, "GX: %s\n", what);
}

// Retraces a stalled writer waits at most: a minute of fields, then the hang is reported.
constexpr u32 kMaxStallRounds = 3600;

void Put(const u8* bytes, std::size_t n)
{
    GXMachine& m = M();
    if (m.dlRecording)
    {
        if (m.dlOverflow || n > m.dlSize - m.dlUsed)
        {
            m.dlOverflow = true;
            return;
        }
        std::memcpy(m.dlBase + m.dlUsed, bytes, n);
        m.dlUsed += static_cast<u32>(n);
        return;
    }
    if (!m.fifo.base)
        Fail("command issued before GXInit");
    // A full FIFO stalls the writer until the processor has made room. Held at a breakpoint,
    // it moves on only when something at interrupt level (a retrace) releases it, so the
    // stall lets the hardware run; with nothing that could ever release it, fail.
    for (u32 round = 0; m.fifo.size - (m.written - m.read) <= n; ++round)
    {
        RunGP(0xFFFFFFFFu);
        if (m.fifo.size - (m.written - m.read) > n)
            break;
        if (!m.stallCallback || round >= kMaxStallRounds || !m.stallCallback())
            Fail("FIFO full while the graphics processor is held, and nothing releases it");
    }
    // The room check keeps n below the ring's size: at most one wrap.
    const std::size_t first = n < m.fifo.size - m.writeOffset ? n : m.fifo.size - m.writeOffset;
    std::memcpy(m.fifo.base + m.writeOffset, bytes, first);
    if (first < n)
        std::memcpy(m.fifo.base, bytes + first, n - first);
    m.writeOffset += static_cast<u32>(n);
    if (m.writeOffset >= m.fifo.size)
        m.writeOffset -= m.fifo.size;
    m.written += n;
}
} // namespace gxi
