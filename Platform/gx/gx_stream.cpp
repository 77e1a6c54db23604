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

void SyncWriter(GXMachine& m)
{
    CommandWindow& w = m.writer;
    const u32 n = static_cast<u32>(w.at - w.start);
    w.start = w.at;
    if (n == 0)
        return;
    if (m.dlRecording)
        m.dlUsed += n;
    else
    {
        m.written += n;
        m.writeOffset += n;
        if (m.writeOffset == m.fifo.size)
            m.writeOffset = 0;
    }
}

void OpenWriter(GXMachine& m)
{
    SyncWriter(m);
    CommandWindow& w = m.writer;
    w = CommandWindow{};
    if (m.draw.open)
        return;
    if (m.dlRecording)
    {
        if (!m.dlOverflow)
            w = CommandWindow{m.dlBase + m.dlUsed, m.dlBase + m.dlSize, m.dlBase + m.dlUsed};
        return;
    }
    if (!m.fifo.base)
        return;
    // The FIFO never fills completely: a writer that would fill it stalls (PutRaw).
    const u64 room = m.fifo.size - 1 - (m.written - m.read);
    const u32 toEnd = m.fifo.size - m.writeOffset;
    u8* const at = m.fifo.base + m.writeOffset;
    w = CommandWindow{at, at + (room < toEnd ? room : toEnd), at};
}

void PutSlow(const u8* bytes, std::size_t n)
{
    GXMachine& m = M();
    if (m.draw.open)
        Fail("command issued between GXBegin and GXEnd");
    PutRaw(bytes, n);
    OpenWriter(m);
}

void PutRaw(const u8* bytes, std::size_t n)
{
    GXMachine& m = M();
    SyncWriter(m);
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
