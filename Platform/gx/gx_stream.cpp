// The CPU side of the GX stand-in: every call is logged and encoded as one command (an opcode
// byte and its arguments, big-endian) into the FIFO ring or the display list being recorded.
#include "gx/gx_internal.h"
#include "os/os.h"

#include <cstring>

namespace gxi
{
const OpInfo kOps[OP_COUNT] = {
    {"GXNop", ""},
    {"GXSetMisc", "bw"},
    {"GXSetDrawSync", "h"},
    {"GXPixModeSync", ""},
    {"GXSetDispCopySrc", "hhhh"},
    {"GXSetDispCopyDst", "hh"},
    {"GXSetDispCopyYScale", "f"},
    {"GXSetDispCopyGamma", "b"},
    {"GXSetCopyFilter", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"}, // aa, vf, 24 samples, 7 filter taps
    {"GXSetCopyClamp", "b"},
    {"GXCopyDisp", "pb"},
    {"GXSetTexCopySrc", "hhhh"},
    {"GXSetTexCopyDst", "hhbb"},
    {"GXCopyTex", "pb"},
    {"GXSetViewport", "ffffff"},
    {"GXSetViewportJitter", "ffffffw"},
    {"GXSetScissor", "wwww"},
    {"GXSetProjection", "ffffffffffffffffb"},
    {"GXLoadPosMtxImm", "wffffffffffff"},
    {"GXLoadNrmMtxImm", "wfffffffff"},
    {"GXLoadTexMtxImm", "wbffffffffffff"},
    {"GXSetCurrentMtx", "w"},
    {"GXSetBlendMode", "bbbb"},
    {"GXSetAlphaCompare", "bbbbb"},
    {"GXSetColorUpdate", "b"},
    {"GXSetAlphaUpdate", "b"},
    {"GXSetZMode", "bbb"},
    {"GXSetZCompLoc", "b"},
    {"GXSetPixelFmt", "bb"},
    {"GXSetDither", "b"},
    {"GXSetCullMode", "b"},
    {"GXSetLineWidth", "bb"},
    {"GXSetNumChans", "b"},
    {"GXSetChanAmbColor", "bbbbb"},
    {"GXSetNumTexGens", "b"},
    {"GXSetNumIndStages", "b"},
    {"GXSetNumTevStages", "b"},
    {"GXSetTevOrder", "bbbb"},
    {"GXSetTevColorIn", "bbbbb"},
    {"GXSetTevAlphaIn", "bbbbb"},
    {"GXSetTevColorOp", "bbbbbb"},
    {"GXSetTevAlphaOp", "bbbbbb"},
    {"GXSetTevColor", "bbbbb"},
    {"GXClearVtxDesc", ""},
    {"GXSetVtxDesc", "bb"},
    {"GXSetVtxAttrFmt", "bbbbb"},
    {"GXSetArray", "bpb"},
    {"GXInvalidateVtxCache", ""},
    {"GXInvalidateTexAll", ""},
    {"GXBegin", "bbh"},
    {"GXCallDisplayList", "pw"},
    {"GXSetChanCtrl", "bbbbwbb"},
    {"GXSetChanMatColor", "bbbbb"},
    {"GXLoadLightObjImm", "wbbbbffffffffffff"}, // id, colour, position, direction, a0-a2, k0-k2
    {"GXSetFog", "bffffbbbb"},
    {"GXSetPointSize", "bb"},
    {"GXSetZScaleOffset", "ff"},
    {"GXSetTevDirect", "b"},
    {"GXSetTevKColor", "bbbbb"},
    {"GXSetTevKColorSel", "bb"},
    {"GXSetTevKAlphaSel", "bb"},
    {"GXSetTevSwapModeTable", "bbbbb"},
    {"GXSetTevSwapMode", "bbb"},
    {"GXSetTexCoordGen2", "bbbwbw"},
    {"GXLoadTexObj", "bpwhhbbbbbfffbbb"}, // map, image, format, size, wraps, mipmap, filters, LOD
    {"GXSetIndTexOrder", "bbb"},
    {"GXSetIndTexCoordScale", "bbb"},
    {"GXSetIndTexMtx", "bffffffb"},           // id, 2 x 3 matrix, exponent (two's complement)
    {"GXSetTevIndirect", "bbbbbbbbbb"},
    {"GXSetTevColorS10", "bhhhh"},            // components in two's complement
    {"GXFastCallDisplayList", "pw"},

};

std::size_t ArgSize(char c)
{
    switch (c)
    {
    case 'b':
        return 1;
    case 'h':
        return 2;
    case 'w':
    case 'f':
        return 4;
    default:
        return 8; // 'p'
    }
}

std::size_t LayoutSize(const char* layout)
{
    std::size_t n = 0;
    for (const char* c = layout; *c; ++c)
        n += ArgSize(*c);
    return n;
}

std::size_t Pack(u8* out, const char* layout, const double* args)
{
    std::size_t n = 0;
    for (const char* c = layout; *c; ++c, ++args)
    {
        u64 bits;
        if (*c == 'f')
        {
            const f32 f = static_cast<f32>(*args);
            u32 b32;
            std::memcpy(&b32, &f, 4);
            bits = b32;
        }
        else
            bits = static_cast<u64>(*args);
        const std::size_t size = ArgSize(*c);
        for (std::size_t i = 0; i < size; ++i)
            out[n + i] = static_cast<u8>(bits >> (8 * (size - 1 - i)));
        n += size;
    }
    return n;
}

std::size_t Unpack(const u8* in, const char* layout, double* args)
{
    std::size_t n = 0;
    for (const char* c = layout; *c; ++c, ++args)
    {
        const std::size_t size = ArgSize(*c);
        u64 bits = 0;
        for (std::size_t i = 0; i < size; ++i)
            bits = (bits << 8) | in[n + i];
        n += size;
        if (*c == 'f')
        {
            const u32 b32 = static_cast<u32>(bits);
            f32 f;
            std::memcpy(&f, &b32, 4);
            *args = f;
        }
        else
            *args = static_cast<double>(bits);
    }
    return n;
}

GXMachine& M()
{
    static GXMachine machine;
    return machine;
}

void Log(const char* name, const double* args, std::size_t count)
{
    M().log.push(name, args, count);
}

void Log(const char* name, std::initializer_list<double> args)
{
    Log(name, args.begin(), args.size());
}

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
        if (m.dlOverflow || m.dlUsed + n > m.dlSize)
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
    for (std::size_t i = 0; i < n; ++i)
        m.fifo.base[(m.written + i) % m.fifo.size] = bytes[i];
    m.written += n;
}

void Emit(Op op, const double* args, std::size_t count)
{
    const OpInfo& info = kOps[op];
    Log(info.name, args, count);
    u8 buffer[1 + kMaxArgs * 8];
    buffer[0] = op;
    const std::size_t n = 1 + Pack(buffer + 1, info.layout, args);
    Put(buffer, n);
}

void Encode(Op op, std::initializer_list<double> args)
{
    u8 buffer[1 + kMaxArgs * 8];
    buffer[0] = op;
    Put(buffer, 1 + Pack(buffer + 1, kOps[op].layout, args.begin()));
}

void Emit(Op op, std::initializer_list<double> args)
{
    Emit(op, args.begin(), args.size());
}

void EmitData(const char* name, const char* layout, std::initializer_list<double> args)
{
    Log(name, args.begin(), args.size());
    u8 buffer[32];
    Put(buffer, Pack(buffer, layout, args.begin()));
}

double Ptr(const void* p)
{
    return static_cast<double>(reinterpret_cast<uintptr_t>(p));
}
void* ToPtr(double v)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(v));
}
} // namespace gxi
