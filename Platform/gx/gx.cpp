// The GX stand-in: every call is logged and encoded as one command (an opcode byte and its
// arguments, big-endian) into the FIFO ring or the display list being recorded; the
// simulated graphics processor decodes the same bytes and applies them to the state mirror.
#include "gx/gx.h"
#include "gx/gx_control.h"
#include "os/os.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace
{
// These values are the first byte of each encoded command and also index kOps, so both lists must
// keep the same order. OP_COUNT is not a command; CommandLength rejects bytes from there up.
enum Op : u8
{
    OP_NOP,
    OP_SET_MISC,
    OP_DRAW_SYNC,
    OP_PIX_MODE_SYNC,
    OP_DISP_COPY_SRC,
    OP_DISP_COPY_DST,
    OP_DISP_COPY_YSCALE,
    OP_DISP_COPY_GAMMA,
    OP_COPY_FILTER,
    OP_COPY_CLAMP,
    OP_COPY_DISP,
    OP_TEX_COPY_SRC,
    OP_TEX_COPY_DST,
    OP_COPY_TEX,
    OP_VIEWPORT,
    OP_VIEWPORT_JITTER,
    OP_SCISSOR,
    OP_PROJECTION,
    OP_POS_MTX,
    OP_NRM_MTX,
    OP_TEX_MTX,
    OP_CURRENT_MTX,
    OP_BLEND_MODE,
    OP_ALPHA_COMPARE,
    OP_COLOR_UPDATE,
    OP_ALPHA_UPDATE,
    OP_Z_MODE,
    OP_Z_COMP_LOC,
    OP_PIXEL_FMT,
    OP_DITHER,
    OP_CULL_MODE,
    OP_LINE_WIDTH,
    OP_NUM_CHANS,
    OP_CHAN_AMB_COLOR,
    OP_NUM_TEX_GENS,
    OP_NUM_IND_STAGES,
    OP_NUM_TEV_STAGES,
    OP_TEV_ORDER,
    OP_TEV_COLOR_IN,
    OP_TEV_ALPHA_IN,
    OP_TEV_COLOR_OP,
    OP_TEV_ALPHA_OP,
    OP_TEV_COLOR,
    OP_CLEAR_VTX_DESC,
    OP_VTX_DESC,
    OP_VTX_ATTR_FMT,
    OP_ARRAY,
    OP_INVALIDATE_VTX,
    OP_INVALIDATE_TEX,
    OP_DRAW,
    OP_CALL_DL,
    OP_COUNT
};

// Argument layout per opcode: b = u8, h = u16, w = u32, f = f32, p = pointer (8 bytes).
struct OpInfo
{
    // The name under which the call appears in the log, which the control queries search by.
    const char* name;
    const char* layout;
};

// One entry per opcode, in enum order. The layout drives Pack, Unpack and CommandLength alike, so
// changing it also means changing the arguments passed to Emit and the indices used in Execute.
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
};

// Sizes the argument buffers in Emit and Execute. The longest layout, the copy filter's, has 33
// arguments, so a longer one than 40 would need this raised.
constexpr std::size_t kMaxArgs = 40;
constexpr u32 kDisplayListAlign = 32;

// Encoded size of one layout letter. Any letter not listed counts as an 8-byte pointer, so a
// typing error in a layout shows up as a wrong length.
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

// Fixed argument bytes of a command, without the opcode byte. For "bbh" this is 1 + 1 + 2 = 4.
std::size_t LayoutSize(const char* layout)
{
    std::size_t n = 0;
    for (const char* c = layout; *c; ++c)
        n += ArgSize(*c);
    return n;
}

// Encodes `args` by `layout` into `out` (big-endian); returns the byte count.
std::size_t Pack(u8* out, const char* layout, const double* args)
{
    // `args` must hold one value per layout letter, as nothing here checks its length. Letters
    // other than 'f' need non-negative whole values that fit their size; higher bytes are dropped.
    std::size_t n = 0;
    for (const char* c = layout; *c; ++c, ++args)
    {
        u64 bits;
        if (*c == 'f')
        {
            // Floats travel as their 32-bit pattern. Widening an f32 to double and narrowing it
            // again gives the same value, so the argument arrives unchanged.
            const f32 f = static_cast<f32>(*args);
            u32 b32;
            std::memcpy(&b32, &f, 4);
            bits = b32;
        }
        else
            bits = static_cast<u64>(*args);
        const std::size_t size = ArgSize(*c);
        // Highest byte first: 640 as 'h' is 0x0280 and is written as 0x02, 0x80.
        for (std::size_t i = 0; i < size; ++i)
            out[n + i] = static_cast<u8>(bits >> (8 * (size - 1 - i)));
        n += size;
    }
    return n;
}

// Decodes what Pack wrote; returns the byte count.
std::size_t Unpack(const u8* in, const char* layout, double* args)
{
    std::size_t n = 0;
    for (const char* c = layout; *c; ++c, ++args)
    {
        const std::size_t size = ArgSize(*c);
        u64 bits = 0;
        // Each step shifts the earlier bytes up, so 0x02, 0x80 becomes 2 * 256 + 128 = 640.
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

// The whole simulated device: the CPU-side writer, the breakpoint and callback settings, and the
// processor with the state it has applied. `state` and `status` follow executed commands, so they
// lag behind the calls made while bytes are still pending.
struct GXMachine
{
    // CPU side
    GXFifoObj fifo{nullptr, 0};
    // `written` and `read` keep growing and are reduced modulo the ring size where an address is
    // needed. Their difference is the pending byte count, which stays correct across a wrap.
    u64 written = 0; // bytes written to the ring since GXInit
    u64 read = 0;    // bytes the processor executed
    // The buffer belongs to the caller of GXBeginDisplayList; `dlUsed` is the offset at which the
    // next recorded byte goes.
    u8* dlBase = nullptr;
    u32 dlSize = 0;
    u32 dlUsed = 0;
    bool dlRecording = false;
    // Stays set until the next recording starts, and makes GXEndDisplayList return 0.
    bool dlOverflow = false;
    // A copy taken at call time, so GXSetDispCopyYScale can return a line count without waiting
    // for the processor to execute the source command.
    u16 cpuCopySrcHeight = 0;
    std::deque<GXCallRecord> log;

    // interrupts and the processor
    bool bpEnabled = false;
    // An address inside the ring, compared with the processor's read address before each command.
    u8* bpPtr = nullptr;
    // Set once the current breakpoint hit has been announced, so the callback runs once per hit
    // and the processor then stays held.
    bool bpReported = false;
    GXBreakPtCallback bpCallback = nullptr;
    GXDrawSyncCallback drawSyncCallback = nullptr;
    GXGPMode mode = GX_GP_AUTO;
    // Guards against re-entry: a callback run by the processor may issue GX calls that would start
    // it again.
    bool gpRunning = false;
    GXState state{};
    GXGPStatus status{};
};

GXMachine& M()
{
    // The one instance, shared by all functions here and built on first use.
    static GXMachine machine;
    return machine;
}

void SetDefaultState(GXState& s)
{
    // Clears everything first, so the lines below name just the fields whose default is not zero.
    s = GXState{};
    const f32 vp[6] = {0, 0, 640, 480, 0, 1};
    std::memcpy(s.viewport, vp, sizeof(vp));
    for (int i = 0; i < 4; ++i)
        s.projection[i][i] = 1.0f;
    s.projectionType = GX_ORTHOGRAPHIC;
    // A matrix takes three consecutive rows, so identities start at rows 0, 3, 6 and so on up to
    // 123. Rows 126 and 127 cannot hold a full matrix and stay zero.
    for (int slot = 0; slot + 2 < 128; slot += 3)
        for (int r = 0; r < 3; ++r)
            s.matrices[slot + r][r] = 1.0f;
    for (auto& m : s.normalMatrices)
        for (int r = 0; r < 3; ++r)
            m[r][r] = 1.0f;
    s.scissor[2] = 640;
    s.scissor[3] = 480;
    s.cullMode = GX_CULL_BACK;
    s.lineWidth = 6;
    s.numChans = 0;
    s.numTevStages = 1;
    for (int i = 0; i < GX_MAX_TEVSTAGE; ++i)
    {
        GXTevStageState& t = s.tev[i];
        t.texCoord = GX_TEXCOORD_NULL;
        t.texMap = GX_TEXMAP_NULL;
        t.channel = GX_COLOR_NULL;
        // With the first three inputs zero and the last one the rasterised colour, a stage passes
        // that colour through.
        const u8 cin[4] = {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC};
        const u8 ain[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA};
        std::memcpy(t.colorIn, cin, 4);
        std::memcpy(t.alphaIn, ain, 4);
        t.colorClamp = t.alphaClamp = 1;
    }
    s.blendType = GX_BM_NONE;
    s.blendSrc = GX_BL_ONE;
    s.blendDst = GX_BL_ZERO;
    s.blendLogicOp = GX_LO_COPY;
    s.alphaComp0 = s.alphaComp1 = GX_ALWAYS;
    s.zCompare = 1;
    s.zFunc = GX_LEQUAL;
    s.zUpdate = 1;
    s.zCompLocBeforeTex = 1;
    s.colorUpdate = s.alphaUpdate = s.dither = 1;
    s.dispCopyYScale = 1.0f;
    s.dispCopyGamma = GX_GM_1_0;
}

void Log(const char* name, const double* args, std::size_t count)
{
    GXMachine& m = M();
    // The newest call is appended before the limit is checked, so at the limit each new call
    // pushes out the oldest one.
    m.log.push_back(GXCallRecord{name, std::vector<double>(args, args + count)});
    if (m.log.size() > GX_CONTROL_LOG_LIMIT)
        m.log.pop_front();
}

void Log(const char* name, std::initializer_list<double> args)
{
    Log(name, args.begin(), args.size());
}

// Reports a broken usage rule through OSPanic. Callers rely on control not coming back: they go on
// to use the values they have just checked.
[[noreturn]] void Fail(const char* what)
{
    OSPanic(__FILE__, __LINE__, "GX: %s\n", what);
}

// Declared early because Put runs the processor when the ring is short of space.
u32 RunGP(u32 maxCommands);

// Appends raw bytes to the display list being recorded or to the FIFO ring.
void Put(const u8* bytes, std::size_t n)
{
    GXMachine& m = M();
    if (m.dlRecording)
    {
        // A block is stored whole or not at all. With 30 of 32 bytes used, a 5-byte command is
        // dropped, and so is a later 1-byte one that would have fitted, so the list has no gap in
        // the middle.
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
    // Free space must exceed `n`, so the ring never fills completely and equal read and write
    // addresses mean that it is empty. With 6 bytes free, 5 fit but 6 first run the processor.
    if (m.fifo.size - (m.written - m.read) <= n)
    {
        // Happens in manual mode too, since a full ring leaves no other way to go on. Inside a
        // processor callback it does nothing, because the processor is already running, and the
        // check below then fails.
        RunGP(0xFFFFFFFFu);
        // A processor held at a breakpoint with a full FIFO would stall the console for good.
        if (m.fifo.size - (m.written - m.read) <= n)
            Fail("FIFO overflow while the graphics processor is held");
    }
    // Copied byte by byte with wrapping, since a command may start at the end of the ring and
    // continue at its base.
    for (std::size_t i = 0; i < n; ++i)
        m.fifo.base[(m.written + i) % m.fifo.size] = bytes[i];
    m.written += n;
}

// Logs a call and encodes it as one command.
void Emit(Op op, std::initializer_list<double> args)
{
    // The number of values in `args` must match the opcode's layout, because Pack reads one value
    // per letter.
    const OpInfo& info = kOps[op];
    Log(info.name, args.begin(), args.size());
    // Room for the opcode and 40 arguments of the largest size, 8 bytes: 321 bytes.
    u8 buffer[1 + kMaxArgs * 8];
    buffer[0] = op;
    const std::size_t n = 1 + Pack(buffer + 1, info.layout, args.begin());
    Put(buffer, n);
}

// Logs and writes vertex data inside GXBegin/GXEnd.
void EmitData(const char* name, const char* layout, std::initializer_list<double> args)
{
    Log(name, args.begin(), args.size());
    // No opcode is written: these bytes continue the draw command that GXBegin opened, whose
    // length already includes them. The longest layout in use, "fff", needs 12 bytes.
    u8 buffer[32];
    Put(buffer, Pack(buffer, layout, args.begin()));
}

// Lets an address travel in the same array of doubles as other arguments. A double holds whole
// numbers exactly up to 2^53, so the address must stay below that to survive the trip through
// ToPtr.
double Ptr(const void* p)
{
    return static_cast<double>(reinterpret_cast<uintptr_t>(p));
}
void* ToPtr(double v)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(v));
}

// ---- the processor ----------------------------------------------------------------------

std::size_t CompSize(u8 type)
{
    // Bytes of one component; types not named here, such as 32-bit floats, take 4.
    switch (type)
    {
    case GX_U8:
    case GX_S8:
        return 1;
    case GX_U16:
    case GX_S16:
        return 2;
    default:
        return 4;
    }
}

// Bytes of one vertex under the current descriptors, which CommandLength needs to find where a
// draw ends. Direct f32 XYZ positions with two f32 texture coordinates give 3 * 4 + 2 * 4 = 20;
// with a 16-bit position index instead it is 2 + 8 = 10.
std::size_t VertexSize(const GXState& s, u8 format)
{
    std::size_t size = 0;
    for (int a = 0; a < GX_VA_MAX_ATTR; ++a)
    {
        const u8 type = s.vtxDesc[a];
        if (type == GX_NONE)
            continue;
        // Attributes up to this one are matrix indices, sent as one byte whatever their descriptor
        // type.
        if (a <= GX_VA_TEX7MTXIDX)
        {
            size += 1;
            continue;
        }
        // An indexed attribute sends just its index, so the format's component count and type do
        // not matter.
        if (type == GX_INDEX8)
        {
            size += 1;
            continue;
        }
        if (type == GX_INDEX16)
        {
            size += 2;
            continue;
        }
        // The modulo keeps a format byte from the stream within the table.
        const GXVtxAttrFmtState& f = s.vtxAttrFmt[format % GX_MAX_VTXFMT][a];
        if (a == GX_VA_POS)
            size += (f.count == GX_POS_XY ? 2 : 3) * CompSize(f.type);
        else if (a == GX_VA_NRM)
            size += (f.count == GX_NRM_NBT ? 9 : 3) * CompSize(f.type);
        else if (a == GX_VA_CLR0 || a == GX_VA_CLR1)
        {
            // Colours are sized by packed type rather than by components times size. Types above 5
            // use the last entry, 4 bytes.
            static const std::size_t kColourSizes[6] = {2, 3, 4, 2, 3, 4};
            size += kColourSizes[f.type < 6 ? f.type : 5];
        }
        else
            size += (f.count == GX_TEX_S ? 1 : 2) * CompSize(f.type);
    }
    return size;
}

// Length of the command starting at `at` in a byte source, or 0 when it is unknown.
template <typename ByteAt> std::size_t CommandLength(const GXState& s, ByteAt byteAt)
{
    // Reading through `byteAt` lets the wrapping ring and a flat display list share this code.
    const u8 op = byteAt(0);
    if (op >= OP_COUNT)
        return 0;
    std::size_t len = 1 + LayoutSize(kOps[op].layout);
    if (op == OP_DRAW)
    {
        // A draw is the one command of variable length. Its fixed part is opcode, primitive,
        // format and a 2-byte count, 5 bytes; 4 vertices of 12 bytes make it 53. The descriptors
        // must already be applied, so a length is computed just before its command executes, not
        // ahead of time.
        const u16 count = static_cast<u16>((byteAt(3) << 8) | byteAt(4));
        len += count * VertexSize(s, byteAt(2));
    }
    return len;
}

// Declared early because Execute and this function call each other.
void ExecuteDisplayList(const u8* list, u32 size);

// Applies one whole command to the state mirror. `nested` is set inside a display list.
void Execute(const u8* cmd, bool nested)
{
    GXMachine& m = M();
    GXState& s = m.state;
    GXGPStatus& st = m.status;
    const u8 op = cmd[0];
    // Unpack fills as many entries as the opcode's layout has letters, so each case may read just
    // those.
    double a[kMaxArgs];
    Unpack(cmd + 1, kOps[op].layout, a);
    auto b = [&](int i) { return static_cast<u8>(a[i]); };
    switch (op)
    {
    case OP_NOP:
        break;
    case OP_SET_MISC:
        // Other tokens reach the log and the stream but change nothing in the mirror.
        if (b(0) == GX_MT_XF_FLUSH)
            s.miscXfFlush = static_cast<u32>(a[1]);
        break;
    case OP_DRAW_SYNC:
        // Stored before the callback runs, so GXReadDrawSync called from inside it already gives
        // the new token.
        st.drawSyncToken = static_cast<u16>(a[0]);
        if (m.drawSyncCallback)
            m.drawSyncCallback(st.drawSyncToken);
        break;
    case OP_PIX_MODE_SYNC:
        ++st.pixModeSyncs;
        break;
    case OP_DISP_COPY_SRC:
        for (int i = 0; i < 4; ++i)
            s.dispCopySrc[i] = static_cast<u16>(a[i]);
        break;
    case OP_DISP_COPY_DST:
        s.dispCopyDst[0] = static_cast<u16>(a[0]);
        s.dispCopyDst[1] = static_cast<u16>(a[1]);
        break;
    case OP_DISP_COPY_YSCALE:
        s.dispCopyYScale = static_cast<f32>(a[0]);
        break;
    case OP_DISP_COPY_GAMMA:
        s.dispCopyGamma = b(0);
        break;
    case OP_COPY_FILTER:
        s.copyAA = b(0);
        s.copyVerticalFilter = b(1);
        // Refills the 12 pairs in the order GXSetCopyFilter flattened them: sample 5 goes to pair
        // 2, element 1. The filter taps follow from argument 26, after the 2 flags and 24 samples.
        for (int i = 0; i < 24; ++i)
            s.copySamplePattern[i / 2][i % 2] = b(2 + i);
        for (int i = 0; i < 7; ++i)
            s.copyVFilter[i] = b(26 + i);
        break;
    case OP_COPY_CLAMP:
        s.copyClamp = b(0);
        break;
    case OP_COPY_DISP:
        // No pixels are copied; the count and the last destination are what the mirror keeps. The
        // clear flag is seen in the log alone.
        ++st.displayCopies;
        st.lastDisplayCopy = ToPtr(a[0]);
        break;
    case OP_TEX_COPY_SRC:
        for (int i = 0; i < 4; ++i)
            s.texCopySrc[i] = static_cast<u16>(a[i]);
        break;
    case OP_TEX_COPY_DST:
        s.texCopyDst[0] = static_cast<u16>(a[0]);
        s.texCopyDst[1] = static_cast<u16>(a[1]);
        s.texCopyFormat = b(2);
        s.texCopyMipmap = b(3);
        break;
    case OP_COPY_TEX:
        ++st.texCopies;
        st.lastTexCopy = ToPtr(a[0]);
        break;
    case OP_VIEWPORT:
    case OP_VIEWPORT_JITTER:
        for (int i = 0; i < 6; ++i)
            s.viewport[i] = static_cast<f32>(a[i]);
        // A plain viewport also clears the field left by an earlier jittered one.
        s.viewportField = op == OP_VIEWPORT_JITTER ? static_cast<u32>(a[6]) : 0;
        break;
    case OP_SCISSOR:
        for (int i = 0; i < 4; ++i)
            s.scissor[i] = static_cast<u32>(a[i]);
        break;
    case OP_PROJECTION:
        for (int i = 0; i < 16; ++i)
            s.projection[i / 4][i % 4] = static_cast<f32>(a[i]);
        s.projectionType = b(16);
        break;
    case OP_POS_MTX:
    case OP_TEX_MTX:
    {
        // Position and texture matrices share one array of rows, and the id is the first row.
        // Texture commands carry an extra type byte, so their values start at argument 2 instead
        // of 1.
        const u32 slot = static_cast<u32>(a[0]);
        const int first = op == OP_TEX_MTX ? 2 : 1;
        // A 2x4 texture matrix writes two rows and leaves the third as it was. Rows from 128 up
        // are dropped.
        const int rows = (op == OP_TEX_MTX && b(1) == GX_MTX2x4) ? 2 : 3;
        for (int r = 0; r < rows && slot + r < 128; ++r)
            for (int c = 0; c < 4; ++c)
                s.matrices[slot + r][c] = static_cast<f32>(a[first + r * 4 + c]);
        break;
    }
    case OP_NRM_MTX:
    {
        // Normal ids also step by three, so ids 0, 3, ... 27 select entries 0 to 9 and larger ids
        // are ignored.
        const u32 index = static_cast<u32>(a[0]) / 3;
        if (index < 10)
            for (int i = 0; i < 9; ++i)
                s.normalMatrices[index][i / 3][i % 3] = static_cast<f32>(a[1 + i]);
        break;
    }
    case OP_CURRENT_MTX:
        s.currentMtx = static_cast<u32>(a[0]);
        break;
    case OP_BLEND_MODE:
        s.blendType = b(0);
        s.blendSrc = b(1);
        s.blendDst = b(2);
        s.blendLogicOp = b(3);
        break;
    case OP_ALPHA_COMPARE:
        s.alphaComp0 = b(0);
        s.alphaRef0 = b(1);
        s.alphaOp = b(2);
        s.alphaComp1 = b(3);
        s.alphaRef1 = b(4);
        break;
    case OP_COLOR_UPDATE:
        s.colorUpdate = b(0);
        break;
    case OP_ALPHA_UPDATE:
        s.alphaUpdate = b(0);
        break;
    case OP_Z_MODE:
        s.zCompare = b(0);
        s.zFunc = b(1);
        s.zUpdate = b(2);
        break;
    case OP_Z_COMP_LOC:
        s.zCompLocBeforeTex = b(0);
        break;
    case OP_PIXEL_FMT:
        s.pixelFmt = b(0);
        s.zFmt = b(1);
        break;
    case OP_DITHER:
        s.dither = b(0);
        break;
    case OP_CULL_MODE:
        s.cullMode = b(0);
        break;
    case OP_LINE_WIDTH:
        s.lineWidth = b(0);
        s.lineTexOffset = b(1);
        break;
    case OP_NUM_CHANS:
        s.numChans = b(0);
        break;
    case OP_CHAN_AMB_COLOR:
        // Ids 0 and 1 and the two combined colour-and-alpha ids address the same two entries;
        // other channel ids leave the mirror unchanged.
        if (b(0) < 2)
            s.chanAmbColor[b(0)] = GXColor{b(1), b(2), b(3), b(4)};
        else if (b(0) == GX_COLOR0A0 || b(0) == GX_COLOR1A1)
            s.chanAmbColor[b(0) - GX_COLOR0A0] = GXColor{b(1), b(2), b(3), b(4)};
        break;
    case OP_NUM_TEX_GENS:
        s.numTexGens = b(0);
        break;
    case OP_NUM_IND_STAGES:
        s.numIndStages = b(0);
        break;
    case OP_NUM_TEV_STAGES:
        s.numTevStages = b(0);
        break;
    case OP_TEV_ORDER:
        // Stage numbers come from the stream, so the TEV cases check them before indexing and
        // ignore a stage out of range.
        if (b(0) < GX_MAX_TEVSTAGE)
        {
            s.tev[b(0)].texCoord = b(1);
            s.tev[b(0)].texMap = b(2);
            s.tev[b(0)].channel = b(3);
        }
        break;
    case OP_TEV_COLOR_IN:
    case OP_TEV_ALPHA_IN:
        if (b(0) < GX_MAX_TEVSTAGE)
        {
            // Both commands have the same layout and differ just in the target array.
            u8* in = op == OP_TEV_COLOR_IN ? s.tev[b(0)].colorIn : s.tev[b(0)].alphaIn;
            for (int i = 0; i < 4; ++i)
                in[i] = b(1 + i);
        }
        break;
    case OP_TEV_COLOR_OP:
        if (b(0) < GX_MAX_TEVSTAGE)
        {
            GXTevStageState& t = s.tev[b(0)];
            t.colorOp = b(1);
            t.colorBias = b(2);
            t.colorScale = b(3);
            t.colorClamp = b(4);
            t.colorOut = b(5);
        }
        break;
    case OP_TEV_ALPHA_OP:
        if (b(0) < GX_MAX_TEVSTAGE)
        {
            GXTevStageState& t = s.tev[b(0)];
            t.alphaOp = b(1);
            t.alphaBias = b(2);
            t.alphaScale = b(3);
            t.alphaClamp = b(4);
            t.alphaOut = b(5);
        }
        break;
    case OP_TEV_COLOR:
        if (b(0) < GX_MAX_TEVREG)
            s.tevRegs[b(0)] = GXColor{b(1), b(2), b(3), b(4)};
        break;
    case OP_CLEAR_VTX_DESC:
        // Relies on GX_NONE being zero: VertexSize then skips every attribute until it is
        // described again.
        std::memset(s.vtxDesc, 0, sizeof(s.vtxDesc));
        break;
    case OP_VTX_DESC:
        if (b(0) < GX_VA_MAX_ATTR)
            s.vtxDesc[b(0)] = b(1);
        break;
    case OP_VTX_ATTR_FMT:
        if (b(0) < GX_MAX_VTXFMT && b(1) < GX_VA_MAX_ATTR)
            s.vtxAttrFmt[b(0)][b(1)] = GXVtxAttrFmtState{b(2), b(3), b(4)};
        break;
    case OP_ARRAY:
        if (b(0) < GX_VA_MAX_ATTR)
        {
            // Just the address and stride are kept; the array itself is not read here.
            s.arrayBase[b(0)] = ToPtr(a[1]);
            s.arrayStride[b(0)] = b(2);
        }
        break;
    case OP_INVALIDATE_VTX:
        ++st.vtxInvalidations;
        break;
    case OP_INVALIDATE_TEX:
        ++st.texInvalidations;
        break;
    case OP_DRAW:
        // The vertex data is skipped, not decoded: its length was needed to find the next command,
        // and the count argument is all that is used.
        ++st.drawsExecuted;
        st.verticesExecuted += static_cast<u32>(a[2]);
        break;
    case OP_CALL_DL:
        // The processor cannot nest display lists.
        if (!nested)
        {
            ++st.displayListsCalled;
            ExecuteDisplayList(static_cast<const u8*>(ToPtr(a[0])), static_cast<u32>(a[1]));
        }
        break;
    default:
        break;
    }
}

void ExecuteDisplayList(const u8* list, u32 size)
{
    // A reference, so a vertex descriptor set inside the list already counts for the length of a
    // draw later in the same list.
    const GXState& s = M().state;
    u32 at = 0;
    while (list && at < size)
    {
        // Bytes past the end read as zero, so a header cut off at the end can still be measured
        // without reading outside the list. The size check below then stops before it executes.
        const std::size_t len =
            CommandLength(s, [&](std::size_t i) { return at + i < size ? list[at + i] : u8(0); });
        if (len == 0 || at + len > size)
            break; // a malformed list ends here, as a hang would on the console
        // A list lies flat in memory, so its commands run in place, without the copy that RunGP
        // needs.
        Execute(list + at, true);
        at += static_cast<u32>(len);
    }
}

// Runs the processor at interrupt level; callbacks it reaches run inside.
u32 RunGP(u32 maxCommands)
{
    GXMachine& m = M();
    // A callback that flushes or fills the ring ends up here while the outer loop is active. It
    // gets 0, and the outer loop picks up the new bytes afterwards.
    if (m.gpRunning || !m.fifo.base)
        return 0;
    m.gpRunning = true;
    // Interrupts stay off for the whole run, so callbacks run as they would in an interrupt
    // handler.
    const BOOL level = OSDisableInterrupts();
    u32 done = 0;
    std::vector<u8> command;
    while (done < maxCommands)
    {
        // The breakpoint is tested before the empty check, so one placed at the write position is
        // reported even when no bytes are pending.
        u8* readPtr = m.fifo.base + m.read % m.fifo.size;
        if (m.bpEnabled && readPtr == m.bpPtr)
        {
            if (!m.bpReported)
            {
                // Set before the callback, so a breakpoint the callback enables, which clears the
                // flag, is reported in its turn.
                m.bpReported = true;
                if (m.bpCallback)
                    m.bpCallback();
                continue; // the callback may have moved or disabled the breakpoint
            }
            // On the pass after an unchanged breakpoint the flag is already set, and the processor
            // stops without taking the next command.
            break; // held
        }
        if (m.read == m.written)
            break;
        auto byteAt = [&](std::size_t i) { return m.fifo.base[(m.read + i) % m.fifo.size]; };
        // Measured after all earlier commands were applied, so the vertex descriptors in the
        // mirror are those in force for this one.
        const std::size_t len = CommandLength(m.state, byteAt);
        if (len == 0)
            Fail("undecodable command in the FIFO");
        // GXBegin writes the header before the vertices arrive. A 53-byte draw with 5 bytes
        // written stays in the ring until a later run finds it whole.
        if (m.read + len > m.written)
            break; // the CPU is still writing this command
        // Execute needs contiguous bytes, and in the ring the command may wrap around the end.
        command.resize(len);
        for (std::size_t i = 0; i < len; ++i)
            command[i] = byteAt(i);
        // Advanced before executing, so a callback sees the read position behind this command, and
        // a GXAbortFrame called there is not undone afterwards.
        m.read += len;
        Execute(command.data(), false);
        ++done;
    }
    OSRestoreInterrupts(level);
    m.gpRunning = false;
    return done;
}

void AutoRun()
{
    // In the other modes commands pile up until GXControlRunGP is called or the ring runs short of
    // space.
    if (M().mode == GX_GP_AUTO)
        RunGP(0xFFFFFFFFu);
}
} // namespace

// ---- command stream ----------------------------------------------------------------------

GXFifoObj* GXInit(void* base, u32 size)
{
    GXMachine& m = M();
    // The ring must be 32-byte aligned and a multiple of 32 bytes long. The buffer stays the
    // caller's and must outlive its use as the FIFO.
    if (!base || (reinterpret_cast<uintptr_t>(base) & 31) || size < GX_FIFO_MINSIZE || (size & 31))
        Fail("GXInit needs a 32-byte aligned FIFO of at least 64 KiB");
    Log("GXInit", {Ptr(base), double(size)});
    // Starts an empty ring with default state. The registered callbacks, the processor mode and
    // the log are kept; GXControlReset clears those as well.
    m.fifo = GXFifoObj{static_cast<u8*>(base), size};
    m.written = m.read = 0;
    m.bpEnabled = m.bpReported = false;
    m.bpPtr = nullptr;
    m.dlRecording = false;
    SetDefaultState(m.state);
    m.status = GXGPStatus{};
    return &m.fifo;
}

GXFifoObj* GXGetCPUFifo()
{
    // Null until GXInit has supplied a buffer.
    return M().fifo.base ? &M().fifo : nullptr;
}

void GXGetFifoPtrs(GXFifoObj* fifo, void** readPtr, void** writePtr)
{
    GXMachine& m = M();
    if (!fifo || !fifo->base)
        Fail("GXGetFifoPtrs without a FIFO");
    // The running totals are turned into ring addresses, which can be handed to GXEnableBreakPt.
    // Either output may be null when it is not wanted.
    if (readPtr)
        *readPtr = fifo->base + m.read % fifo->size;
    if (writePtr)
        *writePtr = fifo->base + m.written % fifo->size;
}

void GXFlush()
{
    // Flushing is logged but adds no command. It is here, not in each call, that the automatic
    // mode normally catches up.
    Log("GXFlush", {});
    AutoRun();
}

void GXAbortFrame()
{
    GXMachine& m = M();
    Log("GXAbortFrame", {});
    // Pending commands are dropped without being executed, so the state mirror stays as the last
    // executed command left it.
    m.read = m.written;
    m.bpEnabled = m.bpReported = false;
}

void GXSetMisc(GXMiscToken token, u32 value)
{
    Emit(OP_SET_MISC, {double(token), double(value)});
}
void GXSetVerifyLevel(GXWarningLevel level)
{
    // Appears in the log alone; no command is written and no checking depends on it.
    Log("GXSetVerifyLevel", {double(level)});
}

// ---- breakpoints and draw sync -------------------------------------------------------------

void GXEnableBreakPt(void* breakPtr)
{
    GXMachine& m = M();
    Log("GXEnableBreakPt", {Ptr(breakPtr)});
    // Takes effect at once instead of travelling through the FIFO. Clearing the reported flag arms
    // the breakpoint again, even at the same address.
    m.bpEnabled = true;
    m.bpPtr = static_cast<u8*>(breakPtr);
    m.bpReported = false;
}

void GXDisableBreakPt()
{
    GXMachine& m = M();
    Log("GXDisableBreakPt", {});
    // A held processor is released but does not move until something runs it again, such as
    // GXFlush in automatic mode.
    m.bpEnabled = m.bpReported = false;
}

GXBreakPtCallback GXSetBreakPtCallback(GXBreakPtCallback callback)
{
    // The log holds 1 for a callback and 0 for none, not its address.
    Log("GXSetBreakPtCallback", {callback ? 1.0 : 0.0});
    GXBreakPtCallback old = M().bpCallback;
    M().bpCallback = callback;
    return old;
}

void GXSetDrawSync(u16 token)
{
    // The token becomes readable when the processor reaches this command, which is after
    // everything issued before it.
    Emit(OP_DRAW_SYNC, {double(token)});
}
u16 GXReadDrawSync()
{
    // The last token the processor executed, or 0 after a reset; tokens still in the ring do not
    // show.
    return M().status.drawSyncToken;
}

GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback callback)
{
    Log("GXSetDrawSyncCallback", {callback ? 1.0 : 0.0});
    GXDrawSyncCallback old = M().drawSyncCallback;
    M().drawSyncCallback = callback;
    return old;
}

void GXPixModeSync()
{
    Emit(OP_PIX_MODE_SYNC, {});
}

// ---- copies ------------------------------------------------------------------------------

void GXSetDispCopySrc(u16 left, u16 top, u16 width, u16 height)
{
    // Recorded at call time, even when the command itself goes into a display list, so set the
    // source before the vertical scale that depends on it.
    M().cpuCopySrcHeight = height;
    Emit(OP_DISP_COPY_SRC, {double(left), double(top), double(width), double(height)});
}

void GXSetDispCopyDst(u16 width, u16 height)
{
    Emit(OP_DISP_COPY_DST, {double(width), double(height)});
}

u32 GXSetDispCopyYScale(f32 yScale)
{
    Emit(OP_DISP_COPY_YSCALE, {yScale});
    // A source height of 240 with scale 2.0 returns 480 lines.
    return GXGetNumXfbLines(M().cpuCopySrcHeight, yScale);
}

void GXSetDispCopyGamma(GXGamma gamma)
{
    Emit(OP_DISP_COPY_GAMMA, {double(gamma)});
}

void GXSetCopyFilter(GXBool aa, const u8 samplePattern[12][2], GXBool verticalFilter, const u8 vfilter[7])
{
    double args[33] = {double(aa), double(verticalFilter)};
    // Without a pattern each sample coordinate becomes 6. Without a vertical filter the middle tap
    // is 64 and the other six are 0.
    for (int i = 0; i < 24; ++i)
        args[2 + i] = samplePattern ? samplePattern[i / 2][i % 2] : 6;
    for (int i = 0; i < 7; ++i)
        args[26 + i] = vfilter ? vfilter[i] : (i == 3 ? 64 : 0);
    // Does by hand what Emit does, because the 33 arguments are in an array rather than an
    // initializer list. All are bytes, so opcode and arguments take 34.
    Log(kOps[OP_COPY_FILTER].name, args, 33);
    u8 buffer[34];
    buffer[0] = OP_COPY_FILTER;
    Put(buffer, 1 + Pack(buffer + 1, kOps[OP_COPY_FILTER].layout, args));
}

void GXSetCopyClamp(GXFBClamp clamp)
{
    Emit(OP_COPY_CLAMP, {double(clamp)});
}
void GXCopyDisp(void* dest, GXBool clear)
{
    Emit(OP_COPY_DISP, {Ptr(dest), double(clear)});
}

void GXSetTexCopySrc(u16 left, u16 top, u16 width, u16 height)
{
    Emit(OP_TEX_COPY_SRC, {double(left), double(top), double(width), double(height)});
}

void GXSetTexCopyDst(u16 width, u16 height, GXTexFmt format, GXBool mipmap)
{
    Emit(OP_TEX_COPY_DST, {double(width), double(height), double(format), double(mipmap)});
}

void GXCopyTex(void* dest, GXBool clear)
{
    Emit(OP_COPY_TEX, {Ptr(dest), double(clear)});
}

f32 GXGetYScaleFactor(u16 efbHeight, u16 xfbHeight)
{
    // A zero source height gives 1.0 instead of dividing by zero; 480 lines from 240 give 2.0.
    return efbHeight ? static_cast<f32>(xfbHeight) / static_cast<f32>(efbHeight) : 1.0f;
}

u16 GXGetNumXfbLines(u16 efbHeight, f32 yScale)
{
    // Rounds to the nearest line, with halves going up: 3 lines at 0.5 are 1.5, so 2.
    return static_cast<u16>(std::lround(static_cast<double>(efbHeight) * yScale));
}

// ---- state -------------------------------------------------------------------------------

void GXSetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ)
{
    Emit(OP_VIEWPORT, {left, top, width, height, nearZ, farZ});
}

void GXSetViewportJitter(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ, u32 field)
{
    Emit(OP_VIEWPORT_JITTER, {left, top, width, height, nearZ, farZ, double(field)});
}

void GXSetScissor(u32 left, u32 top, u32 width, u32 height)
{
    Emit(OP_SCISSOR, {double(left), double(top), double(width), double(height)});
}

void GXSetProjection(const f32 mtx[4][4], GXProjectionType type)
{
    // Flattened row by row, the order in which Execute rebuilds the 4x4 matrix.
    const f32* f = &mtx[0][0];
    Emit(OP_PROJECTION, {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12],
                         f[13], f[14], f[15], double(type)});
}

void GXLoadPosMtxImm(const f32 mtx[3][4], u32 id)
{
    // `id` is a row number, so matrices that must not overlap need ids three apart.
    const f32* f = &mtx[0][0];
    Emit(OP_POS_MTX, {double(id), f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11]});
}

void GXLoadNrmMtxImm(const f32 mtx[3][4], u32 id)
{
    // Sends the left 3x3 part and skips the fourth column, as normals are not translated.
    Emit(OP_NRM_MTX, {double(id), mtx[0][0], mtx[0][1], mtx[0][2], mtx[1][0], mtx[1][1], mtx[1][2], mtx[2][0],
                      mtx[2][1], mtx[2][2]});
}

void GXLoadTexMtxImm(const f32 mtx[3][4], u32 id, GXTexMtxType type)
{
    const f32* f = &mtx[0][0];
    // The third row is not read for a 2x4 matrix, so the caller may pass two rows. Zeros fill its
    // place because the layout has a fixed length.
    const bool three = type == GX_MTX3x4;
    Emit(OP_TEX_MTX, {double(id), double(type), f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7],
                      three ? f[8] : 0, three ? f[9] : 0, three ? f[10] : 0, three ? f[11] : 0});
}

void GXSetCurrentMtx(u32 id)
{
    Emit(OP_CURRENT_MTX, {double(id)});
}

void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op)
{
    Emit(OP_BLEND_MODE, {double(type), double(src), double(dst), double(op)});
}

void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1)
{
    Emit(OP_ALPHA_COMPARE, {double(comp0), double(ref0), double(op), double(comp1), double(ref1)});
}

void GXSetColorUpdate(GXBool enable)
{
    Emit(OP_COLOR_UPDATE, {double(enable)});
}
void GXSetAlphaUpdate(GXBool enable)
{
    Emit(OP_ALPHA_UPDATE, {double(enable)});
}

void GXSetZMode(GXBool compare, GXCompare func, GXBool update)
{
    Emit(OP_Z_MODE, {double(compare), double(func), double(update)});
}

void GXSetZCompLoc(GXBool beforeTexture)
{
    Emit(OP_Z_COMP_LOC, {double(beforeTexture)});
}
void GXSetPixelFmt(GXPixelFmt pixelFormat, GXZFmt16 zFormat)
{
    Emit(OP_PIXEL_FMT, {double(pixelFormat), double(zFormat)});
}
void GXSetDither(GXBool enable)
{
    Emit(OP_DITHER, {double(enable)});
}
void GXSetCullMode(GXCullMode mode)
{
    Emit(OP_CULL_MODE, {double(mode)});
}
void GXSetLineWidth(u8 width, GXTexOffset texOffset)
{
    Emit(OP_LINE_WIDTH, {double(width), double(texOffset)});
}

void GXSetNumChans(u8 count)
{
    Emit(OP_NUM_CHANS, {double(count)});
}

void GXSetChanAmbColor(GXChannelID channel, GXColor c)
{
    // Packed colours travel as four separate bytes in r, g, b, a order, which is how Execute puts
    // them back together.
    Emit(OP_CHAN_AMB_COLOR, {double(channel), double(c.r), double(c.g), double(c.b), double(c.a)});
}

void GXSetNumTexGens(u8 count)
{
    Emit(OP_NUM_TEX_GENS, {double(count)});
}
void GXSetNumIndStages(u8 count)
{
    Emit(OP_NUM_IND_STAGES, {double(count)});
}
void GXSetNumTevStages(u8 count)
{
    Emit(OP_NUM_TEV_STAGES, {double(count)});
}

void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, GXTexMapID map, GXChannelID channel)
{
    // The stage number leads each TEV command, and Execute uses it to choose the entry to change.
    Emit(OP_TEV_ORDER, {double(stage), double(coord), double(map), double(channel)});
}

void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d)
{
    Emit(OP_TEV_COLOR_IN, {double(stage), double(a), double(b), double(c), double(d)});
}

void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d)
{
    Emit(OP_TEV_ALPHA_IN, {double(stage), double(a), double(b), double(c), double(d)});
}

void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out)
{
    Emit(OP_TEV_COLOR_OP,
         {double(stage), double(op), double(bias), double(scale), double(clamp), double(out)});
}

void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out)
{
    Emit(OP_TEV_ALPHA_OP,
         {double(stage), double(op), double(bias), double(scale), double(clamp), double(out)});
}

void GXSetTevColor(GXTevRegID reg, GXColor c)
{
    Emit(OP_TEV_COLOR, {double(reg), double(c.r), double(c.g), double(c.b), double(c.a)});
}

// ---- vertices ----------------------------------------------------------------------------

void GXClearVtxDesc()
{
    Emit(OP_CLEAR_VTX_DESC, {});
}
void GXSetVtxDesc(GXAttr attr, GXAttrType type)
{
    // Changes the vertex size of the draws that follow, so it must agree with the data calls made
    // between GXBegin and GXEnd.
    Emit(OP_VTX_DESC, {double(attr), double(type)});
}

void GXSetVtxAttrFmt(GXVtxFmt format, GXAttr attr, GXCompCnt count, GXCompType type, u8 fraction)
{
    // Count and type decide the size of direct data; `fraction` is stored but does not change it.
    Emit(OP_VTX_ATTR_FMT, {double(format), double(attr), double(count), double(type), double(fraction)});
}

void GXSetArray(GXAttr attr, const void* base, u8 stride)
{
    Emit(OP_ARRAY, {double(attr), Ptr(base), double(stride)});
}
void GXInvalidateVtxCache()
{
    Emit(OP_INVALIDATE_VTX, {});
}
void GXInvalidateTexAll()
{
    Emit(OP_INVALIDATE_TEX, {});
}

void GXBegin(GXPrimitive type, GXVtxFmt format, u16 vertexCount)
{
    // Exactly `vertexCount` times the vertex size must follow through the data calls. With too few
    // bytes the processor waits, and then takes the next commands' bytes as vertex data.
    Emit(OP_DRAW, {double(type), double(format), double(vertexCount)});
}

void GXEnd()
{
    // Writes nothing to the stream: the vertex count, not this call, decides where the draw ends.
    Log("GXEnd", {});
}

void GXPosition3f32(f32 x, f32 y, f32 z)
{
    EmitData("GXPosition3f32", "fff", {x, y, z});
}
void GXPosition1x16(u16 index)
{
    // Two bytes, matching a 16-bit index descriptor; the 8-bit variant below writes one.
    EmitData("GXPosition1x16", "h", {double(index)});
}
void GXPosition1x8(u8 index)
{
    EmitData("GXPosition1x8", "b", {double(index)});
}
void GXNormal3f32(f32 x, f32 y, f32 z)
{
    EmitData("GXNormal3f32", "fff", {x, y, z});
}
void GXColor4u8(u8 r, u8 g, u8 b, u8 a)
{
    EmitData("GXColor4u8", "bbbb", {double(r), double(g), double(b), double(a)});
}
void GXColor1u32(u32 rgba)
{
    // Writes the same four bytes as GXColor4u8 when red is the highest byte: 0x11223344 becomes 11
    // 22 33 44.
    EmitData("GXColor1u32", "w", {double(rgba)});
}
void GXTexCoord2f32(f32 s, f32 t)
{
    EmitData("GXTexCoord2f32", "ff", {s, t});
}

// ---- display lists -----------------------------------------------------------------------

void GXBeginDisplayList(void* list, u32 size)
{
    GXMachine& m = M();
    // There is one recording slot, so lists cannot be recorded inside each other.
    if (m.dlRecording)
        Fail("GXBeginDisplayList while a list is being recorded");
    if (!list || (reinterpret_cast<uintptr_t>(list) & 31) || (size & 31))
        Fail("display lists need a 32-byte aligned buffer of a multiple of 32 bytes");
    Log("GXBeginDisplayList", {Ptr(list), double(size)});
    m.dlBase = static_cast<u8*>(list);
    m.dlSize = size;
    m.dlUsed = 0;
    m.dlOverflow = false;
    // From here on Put fills this buffer instead of the ring, so recorded commands do not reach
    // the state mirror until the list is called.
    m.dlRecording = true;
}

u32 GXEndDisplayList()
{
    GXMachine& m = M();
    if (!m.dlRecording)
        Fail("GXEndDisplayList without GXBeginDisplayList");
    // Padding goes through Put, so it must come before recording is switched off. 45 used bytes
    // get 19 no-ops and become 64; since the buffer is itself a multiple of 32, padding cannot
    // overflow it.
    const u8 nop = OP_NOP;
    while (!m.dlOverflow && m.dlUsed % kDisplayListAlign != 0)
        Put(&nop, 1);
    m.dlRecording = false;
    // 0 tells the caller that the commands did not fit and the list must not be used.
    const u32 size = m.dlOverflow ? 0 : m.dlUsed;
    Log("GXEndDisplayList", {double(size)});
    return size;
}

void GXCallDisplayList(const void* list, u32 size)
{
    // Just the address and size are queued, so the list must stay unchanged until the processor
    // has executed the call.
    Emit(OP_CALL_DL, {Ptr(list), double(size)});
}

// ---- control -----------------------------------------------------------------------------

void GXControlReset()
{
    GXMachine& m = M();
    // Without a ring, commands fail until GXInit is called again, unless a display list is being
    // recorded.
    m.fifo = GXFifoObj{nullptr, 0};
    m.written = m.read = 0;
    m.dlBase = nullptr;
    m.dlSize = m.dlUsed = 0;
    m.dlRecording = m.dlOverflow = false;
    m.cpuCopySrcHeight = 0;
    m.log.clear();
    m.bpEnabled = m.bpReported = false;
    m.bpPtr = nullptr;
    m.bpCallback = nullptr;
    m.drawSyncCallback = nullptr;
    m.mode = GX_GP_AUTO;
    SetDefaultState(m.state);
    m.status = GXGPStatus{};
}

const std::deque<GXCallRecord>& GXControlCalls()
{
    // A live reference: later GX calls add to it and may drop its oldest entries.
    return M().log;
}
void GXControlClearCalls()
{
    M().log.clear();
}

std::vector<GXCallRecord> GXControlCallsNamed(const char* name)
{
    // Copies of the matching records, oldest first, which stay valid when the log changes.
    std::vector<GXCallRecord> found;
    for (const GXCallRecord& call : M().log)
        if (call.name == name)
            found.push_back(call);
    return found;
}

std::size_t GXControlCountCalls(const char* name)
{
    std::size_t n = 0;
    for (const GXCallRecord& call : M().log)
        n += call.name == name;
    return n;
}

const GXCallRecord* GXControlLastCall(const char* name)
{
    const auto& log = M().log;
    // Searches from the newest call back. The pointer refers into the log, so it is valid until
    // that entry is dropped or the log is cleared.
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (it->name == name)
            return &*it;
    return nullptr;
}

void GXControlSetGPMode(GXGPMode mode)
{
    // Switching to automatic does not run what is already pending; the next flush or hardware tick
    // does.
    M().mode = mode;
}
GXGPMode GXControlGetGPMode()
{
    return M().mode;
}
u32 GXControlRunGP(u32 maxCommands)
{
    // Works in every mode. The result can be less than `maxCommands` when the ring empties, a draw
    // is incomplete or a breakpoint holds the processor.
    return RunGP(maxCommands);
}
void GXControlHardwareTick()
{
    // Lets the processor catch up without a GX call in the log; it does nothing in manual mode.
    AutoRun();
}

BOOL GXControlIsGPHeld()
{
    const GXMachine& m = M();
    // The address is compared too, so a breakpoint that was reported but no longer lies at the
    // read position does not count as held.
    return (m.fifo.base && m.bpEnabled && m.bpReported && m.fifo.base + m.read % m.fifo.size == m.bpPtr)
               ? TRUE
               : FALSE;
}

u32 GXControlPendingBytes()
{
    // Includes the bytes of a draw whose vertices are still being written, but not those recorded
    // into a display list.
    return static_cast<u32>(M().written - M().read);
}
const GXState& GXControlState()
{
    // Shows what the processor has executed, so run it first when checking calls that were only
    // just issued.
    return M().state;
}
const GXGPStatus& GXControlGPStatus()
{
    return M().status;
}
