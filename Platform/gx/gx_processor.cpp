// The simulated graphics processor: decodes the FIFO (and called display lists) command by
// command, stops at the armed breakpoint, passes draw-sync tokens and applies each command
// to the state mirror.
#include "gx/gx_internal.h"
#include "os/os.h"

#include <cstring>

namespace gxi
{
// Consumes the command stream in order and turns it into register values and counters in
// GXMachine. RunGP loops over the ring: RunSpan takes the whole commands lying in one piece, and
// RunGP itself takes one that wraps around the end. Both hand each command to Execute, which may
// walk a display list through ExecuteDisplayList. A draw's length depends on the vertex registers
// set by earlier commands, so a command must be executed before the next one is measured. The read
// position moves before any command that can reach a callback, since callbacks may look at it or
// write more commands.
void SetDefaultState(GXState& s)
{
    // Value-initialising first drops whatever earlier commands left, so the lines below only state
    // the defaults that matter.
    s = GXState{};
    const f32 vp[6] = {0, 0, 640, 480, 0, 1};
    std::memcpy(s.viewport, vp, sizeof(vp));
    for (int i = 0; i < 4; ++i)
        s.projection[i][i] = 1.0f;
    s.projectionType = GX_ORTHOGRAPHIC;
    // Each group of three rows becomes a 3 x 4 identity: slot 3 sets rows 3, 4 and 5 in columns 0,
    // 1 and 2. The last group starts at 123, so rows 126 and 127 stay zero.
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
        // With the first three inputs zero, a stage's result is its fourth input, here the
        // rasterised colour, and likewise the rasterised alpha below.
        const u8 cin[4] = {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC};
        const u8 ain[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA};
        std::memcpy(t.colorIn, cin, 4);
        std::memcpy(t.alphaIn, ain, 4);
        t.colorClamp = t.alphaClamp = 1;
    }
    for (int i = 0; i < GX_MAX_TEVSTAGE; ++i)
    {
        s.tev[i].kColorSel = GX_TEV_KCSEL_8_8;
        s.tev[i].kAlphaSel = GX_TEV_KASEL_8_8;
    }
    // Each swap table starts as the identity, passing every component through unchanged.
    for (int t = 0; t < 4; ++t)
        for (int c = 0; c < 4; ++c)
            s.swapTable[t][c] = static_cast<u8>(c);
    for (auto& g : s.texGens)
        g = GXTexGenState{GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0, GX_PTIDENTITY};
    for (auto& c : s.kColors)
        c = GXColor{255, 255, 255, 255};
    s.pointSize = 6;
    s.zScale = 1.0f;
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

namespace
{
// The command sizes with this file's linkage, so the processor's loop reads them directly.
constexpr CommandSizes kSizes = kCommandSizes;

// Bytes of one component. GX_F32 takes the default branch, as does a type the switch does not
// know.
std::size_t CompSize(u8 type)
{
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

// Adds up the bytes of one vertex from the descriptor and the format. A direct position of three
// floats, a direct four-byte colour and a 16-bit texture coordinate index give 12 + 4 + 2 = 18.
// The sum must equal what the CPU wrote per vertex, or the processor would look for the next
// command in the middle of vertex data.
std::size_t ComputeVertexSize(const GXState& s, u8 format)
{
    std::size_t size = 0;
    for (int a = 0; a < GX_VA_MAX_ATTR; ++a)
    {
        const u8 type = s.vtxDesc[a];
        if (type == GX_NONE)
            continue;
        // The matrix indices come first in the attribute numbering and take one byte each, so
        // neither an index type nor a format is consulted for them.
        if (a <= GX_VA_TEX7MTXIDX)
        {
            size += 1;
            continue;
        }
        // An indexed attribute puts only its index in the stream; the format describes the array
        // it points into and does not affect the size here.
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
        // Direct data takes its component count times the component size: a position of three s16
        // is 3 * 2 = 6 bytes, and a normal with binormal and tangent in s8 is 9.
        const GXVtxAttrFmtState& f = s.vtxAttrFmt[format][a];
        if (a == GX_VA_POS)
            size += (f.count == GX_POS_XY ? 2 : 3) * CompSize(f.type);
        else if (a == GX_VA_NRM)
            size += (f.count == GX_NRM_NBT ? 9 : 3) * CompSize(f.type);
        else if (a == GX_VA_CLR0 || a == GX_VA_CLR1)
        {
            // Colours are packed, so the type alone gives the size. A type above 5 uses the last
            // entry, which keeps the index inside the table.
            static const std::size_t kColourSizes[6] = {2, 3, 4, 2, 3, 4};
            size += kColourSizes[f.type < 6 ? f.type : 5];
        }
        else
            size += (f.count == GX_TEX_S ? 1 : 2) * CompSize(f.type);
    }
    return size;
}

// The size of a vertex of `format` as the processor's registers lay it out, kept until they
// change.
std::size_t VertexSize(GXMachine& m, u8 format)
{
    // The format comes straight from a command byte; the remainder keeps the array index and the
    // shift below in range.
    format %= GX_MAX_VTXFMT;
    // A descriptor change affects the size under every format, so all of them are dropped.
    // Comparing contents at the time of use means that a descriptor cleared and set up again
    // identically between two draws costs no recomputation.
    if (std::memcmp(m.gpVertexSizesDesc, m.state.vtxDesc, sizeof(m.state.vtxDesc)) != 0)
    {
        std::memcpy(m.gpVertexSizesDesc, m.state.vtxDesc, sizeof(m.state.vtxDesc));
        m.gpVertexSizesValid = 0;
    }
    // The bit, not the descriptor match, says that a size exists: at start-up both descriptors are
    // zero and would compare equal before anything was computed.
    if (!(m.gpVertexSizesValid & (1u << format)))
    {
        m.gpVertexSizes[format] = static_cast<u16>(ComputeVertexSize(m.state, format));
        m.gpVertexSizesValid |= 1u << format;
    }
    return m.gpVertexSizes[format];
}

// Length of the command at `cmd`, whose first `available` bytes are readable; 0 when the opcode
// is unknown or the bytes do not yet tell.
std::size_t CommandLength(GXMachine& m, const u8* cmd, std::size_t available)
{
    const u8 op = cmd[0];
    // This check comes first because the opcode indexes the size table.
    if (op >= OP_COUNT)
        return 0;
    std::size_t len = kCommandSizes.bytes[op];
    if (op == OP_DRAW)
    {
        // The vertex count and format sit in the draw's header, so nothing can be said until all
        // of it is readable.
        if (available < len)
            return 0;
        // Four vertices of 18 bytes add 72 to the header. The result may exceed `available`, so
        // callers compare it with what they have.
        len += LoadU16(cmd + 3) * VertexSize(m, cmd[2]);
    }
    return len;
}

// Reads a command's arguments in order.
struct ArgReader
{
    // The next unread byte. Nothing checks for the end, so callers must have made sure that the
    // command's arguments are complete.
    const u8* p;
    u8 B() { return *p++; }
    u16 H()
    {
        const u16 v = LoadU16(p);
        p += 2;
        return v;
    }
    u32 W()
    {
        const u32 v = LoadU32(p);
        p += 4;
        return v;
    }
    f32 F()
    {
        const f32 v = LoadF32(p);
        p += 4;
        return v;
    }
    void* P()
    {
        void* v = LoadPtr(p);
        // Pointers occupy eight bytes in the stream.
        p += 8;
        return v;
    }
};

// Declared ahead because Execute and ExecuteDisplayList call each other; `nested` limits that to
// one level.
void ExecuteDisplayList(const u8* list, u32 size);

// Applies one whole command to the state mirror. `nested` is set inside a display list.
// Inlined into the processor's loops, which run it for every command.
[[gnu::always_inline]] inline void Execute(GXMachine& m, const u8* cmd, bool nested)
{
    GXState& s = m.state;
    GXGPStatus& st = m.status;
    const u8 op = cmd[0];
    const u8* const a = cmd + 1;
    // Two ways into the same bytes: `a` stays put for fixed offsets, while `r` moves with each
    // read, so its reads must follow the order in which the arguments were stored.
    ArgReader r{a};
    switch (op)
    {
    case OP_NOP:
        break;
    case OP_SET_MISC:
        if (r.B() == GX_MT_XF_FLUSH)
            s.miscXfFlush = r.W();
        break;
    case OP_DRAW_SYNC:
        // Stored before the callback runs, so a callback that looks at the status finds its own
        // token there.
        st.drawSyncToken = r.H();
        if (m.drawSyncCallback)
            m.drawSyncCallback(st.drawSyncToken);
        break;
    case OP_PIX_MODE_SYNC:
        ++st.pixModeSyncs;
        break;
    case OP_DISP_COPY_SRC:
        for (u16& v : s.dispCopySrc)
            v = r.H();
        break;
    case OP_DISP_COPY_DST:
        s.dispCopyDst[0] = r.H();
        s.dispCopyDst[1] = r.H();
        break;
    case OP_DISP_COPY_YSCALE:
        s.dispCopyYScale = r.F();
        break;
    case OP_DISP_COPY_GAMMA:
        s.dispCopyGamma = a[0];
        break;
    case OP_COPY_FILTER:
        s.copyAA = a[0];
        s.copyVerticalFilter = a[1];
        // The 24 bytes are 12 pairs: i = 5 goes to pair 2, second value. The seven filter values
        // start right after them, at 2 + 24 = 26.
        for (int i = 0; i < 24; ++i)
            s.copySamplePattern[i / 2][i % 2] = a[2 + i];
        for (int i = 0; i < 7; ++i)
            s.copyVFilter[i] = a[26 + i];
        break;
    case OP_COPY_CLAMP:
        s.copyClamp = a[0];
        break;
    case OP_COPY_DISP:
        // Only the count and the destination are recorded; no pixels are written to that memory.
        ++st.displayCopies;
        st.lastDisplayCopy = r.P();
        break;
    case OP_TEX_COPY_SRC:
        for (u16& v : s.texCopySrc)
            v = r.H();
        break;
    case OP_TEX_COPY_DST:
        s.texCopyDst[0] = r.H();
        s.texCopyDst[1] = r.H();
        s.texCopyFormat = r.B();
        s.texCopyMipmap = r.B();
        break;
    case OP_COPY_TEX:
        ++st.texCopies;
        st.lastTexCopy = r.P();
        break;
    case OP_VIEWPORT:
    case OP_VIEWPORT_JITTER:
        for (f32& v : s.viewport)
            v = r.F();
        // Only the jitter command carries a field word after its six floats. The plain one resets
        // the field to 0, since reading a word would run past its arguments.
        s.viewportField = op == OP_VIEWPORT_JITTER ? r.W() : 0;
        break;
    case OP_SCISSOR:
        for (u32& v : s.scissor)
            v = r.W();
        break;
    case OP_PROJECTION:
        for (int i = 0; i < 16; ++i)
            s.projection[i / 4][i % 4] = r.F();
        s.projectionType = r.B();
        break;
    case OP_POS_MTX:
    case OP_TEX_MTX:
    {
        const u32 slot = r.W();
        // Only the texture matrix command stores a type byte, between the slot and the floats; a
        // position matrix always has three rows. Afterwards r.p points at the first float in both
        // cases.
        const u8 type = op == OP_TEX_MTX ? r.B() : u8(GX_MTX3x4);
        const int rows = type == GX_MTX2x4 ? 2 : 3;
        // Rows that would fall outside matrix memory are dropped: three rows at slot 126 store
        // only 126 and 127.
        for (int row = 0; row < rows && slot + row < 128; ++row)
            for (int c = 0; c < 4; ++c)
                s.matrices[slot + row][c] = LoadF32(r.p + 4 * (row * 4 + c));
        break;
    }
    case OP_NRM_MTX:
    {
        // Normal matrix ids step by three like the position slots, so id 6 is entry 2. A result of
        // 10 or more is ignored.
        const u32 index = r.W() / 3;
        if (index < 10)
            for (int i = 0; i < 9; ++i)
                s.normalMatrices[index][i / 3][i % 3] = r.F();
        break;
    }
    case OP_CURRENT_MTX:
        s.currentMtx = r.W();
        break;
    case OP_BLEND_MODE:
        s.blendType = a[0];
        s.blendSrc = a[1];
        s.blendDst = a[2];
        s.blendLogicOp = a[3];
        break;
    case OP_ALPHA_COMPARE:
        s.alphaComp0 = a[0];
        s.alphaRef0 = a[1];
        s.alphaOp = a[2];
        s.alphaComp1 = a[3];
        s.alphaRef1 = a[4];
        break;
    case OP_COLOR_UPDATE:
        s.colorUpdate = a[0];
        break;
    case OP_ALPHA_UPDATE:
        s.alphaUpdate = a[0];
        break;
    case OP_Z_MODE:
        s.zCompare = a[0];
        s.zFunc = a[1];
        s.zUpdate = a[2];
        break;
    case OP_Z_COMP_LOC:
        s.zCompLocBeforeTex = a[0];
        break;
    case OP_PIXEL_FMT:
        s.pixelFmt = a[0];
        s.zFmt = a[1];
        break;
    case OP_DITHER:
        s.dither = a[0];
        break;
    case OP_CULL_MODE:
        s.cullMode = a[0];
        break;
    case OP_LINE_WIDTH:
        s.lineWidth = a[0];
        s.lineTexOffset = a[1];
        break;
    case OP_NUM_CHANS:
        s.numChans = a[0];
        break;
    case OP_CHAN_AMB_COLOR:
        if (a[0] < 2)
            s.chanAmbColor[a[0]] = GXColor{a[1], a[2], a[3], a[4]};
        else if (a[0] == GX_COLOR0A0 || a[0] == GX_COLOR1A1)
            s.chanAmbColor[a[0] - GX_COLOR0A0] = GXColor{a[1], a[2], a[3], a[4]};
        break;
    case OP_NUM_TEX_GENS:
        s.numTexGens = a[0];
        break;
    case OP_NUM_IND_STAGES:
        s.numIndStages = a[0];
        break;
    case OP_NUM_TEV_STAGES:
        s.numTevStages = a[0];
        break;
    case OP_TEV_ORDER:
        // The stage number is unchecked stream data. As in the other stage commands, one out of
        // range changes nothing, and the processor goes on with the next command.
        if (a[0] < GX_MAX_TEVSTAGE)
        {
            s.tev[a[0]].texCoord = a[1];
            s.tev[a[0]].texMap = a[2];
            s.tev[a[0]].channel = a[3];
        }
        break;
    case OP_TEV_COLOR_IN:
    case OP_TEV_ALPHA_IN:
        // Both commands have the same layout, a stage and four inputs, so the opcode only picks
        // the destination.
        if (a[0] < GX_MAX_TEVSTAGE)
            std::memcpy(op == OP_TEV_COLOR_IN ? s.tev[a[0]].colorIn : s.tev[a[0]].alphaIn, a + 1, 4);
        break;
    case OP_TEV_COLOR_OP:
        if (a[0] < GX_MAX_TEVSTAGE)
        {
            GXTevStageState& t = s.tev[a[0]];
            t.colorOp = a[1];
            t.colorBias = a[2];
            t.colorScale = a[3];
            t.colorClamp = a[4];
            t.colorOut = a[5];
        }
        break;
    case OP_TEV_ALPHA_OP:
        if (a[0] < GX_MAX_TEVSTAGE)
        {
            GXTevStageState& t = s.tev[a[0]];
            t.alphaOp = a[1];
            t.alphaBias = a[2];
            t.alphaScale = a[3];
            t.alphaClamp = a[4];
            t.alphaOut = a[5];
        }
        break;
    case OP_TEV_COLOR:
        if (a[0] < GX_MAX_TEVREG)
            s.tevRegs[a[0]] = GXColor{a[1], a[2], a[3], a[4]};
        break;
    case OP_CLEAR_VTX_DESC:
        // Zero marks an attribute as absent. The cached sizes need no handling here, because
        // VertexSize compares the descriptor itself.
        std::memset(s.vtxDesc, 0, sizeof(s.vtxDesc));
        break;
    case OP_VTX_DESC:
        if (a[0] < GX_VA_MAX_ATTR)
            s.vtxDesc[a[0]] = a[1];
        break;
    case OP_VTX_ATTR_FMT:
        if (a[0] < GX_MAX_VTXFMT && a[1] < GX_VA_MAX_ATTR)
        {
            GXVtxAttrFmtState& f = s.vtxAttrFmt[a[0]][a[1]];
            // The test must precede the assignment below. Only a real change drops the cached
            // size, and only that of this format, so repeated set-up stays cheap.
            if (f.count != a[2] || f.type != a[3] || f.fraction != a[4])
                m.gpVertexSizesValid &= ~(1u << a[0]);
            f = GXVtxAttrFmtState{a[2], a[3], a[4]};
        }
        break;
    case OP_ARRAY:
    {
        const u8 attr = r.B();
        const void* base = r.P();
        if (attr < GX_VA_MAX_ATTR)
        {
            // The address is kept, not the array's contents.
            s.arrayBase[attr] = base;
            s.arrayStride[attr] = r.B();
        }
        break;
    }
    case OP_INVALIDATE_VTX:
        ++st.vtxInvalidations;
        break;
    case OP_INVALIDATE_TEX:
        ++st.texInvalidations;
        break;
    case OP_DRAW:
        ++st.drawsExecuted;
        // Draws are only counted; their vertex data is skipped without being read. The offset a +
        // 2 is the same count field that CommandLength reads at cmd + 3.
        st.verticesExecuted += LoadU16(a + 2);
        break;
    case OP_CHAN_CTRL:
        if (a[0] < 4 || a[0] == GX_COLOR0A0 || a[0] == GX_COLOR1A1)
        {
            const GXChanState c{a[1], a[2], a[3], LoadU32(a + 4), a[8], a[9]};
            // A combined id sets a colour channel and the alpha channel two entries later:
            // GX_COLOR0A0 writes entries 0 and 2, GX_COLOR1A1 entries 1 and 3.
            if (a[0] < 4)
                s.chans[a[0]] = c;
            else
                s.chans[a[0] - GX_COLOR0A0] = s.chans[a[0] - GX_COLOR0A0 + 2] = c;
        }
        break;
    case OP_CHAN_MAT_COLOR:
    {
        // Ids 0 to 3 fold onto two registers, so 3 gives 1, and the combined ids count from
        // GX_COLOR0A0. Larger ids give 2 or more and fail the check below.
        const u8 chan = a[0] < 4 ? a[0] % 2 : static_cast<u8>(a[0] - GX_COLOR0A0);
        if (chan < 2)
            s.chanMatColor[chan] = GXColor{a[1], a[2], a[3], a[4]};
        break;
    }
    case OP_LOAD_LIGHT:
    {
        const u32 mask = r.W();
        // The mask must have exactly one bit set: 0x04 loads light 2. With no bit, or with
        // several, no light matches and nothing is stored.
        for (int n = 0; n < 8; ++n)
            if (mask == (1u << n))
            {
                GXLightObj& l = s.lights[n];
                l.color = GXColor{r.B(), r.B(), r.B(), r.B()};
                for (f32& v : l.pos)
                    v = r.F();
                for (f32& v : l.dir)
                    v = r.F();
                l.a0 = r.F();
                l.a1 = r.F();
                l.a2 = r.F();
                l.k0 = r.F();
                l.k1 = r.F();
                l.k2 = r.F();
            }
        break;
    }
    case OP_FOG:
        // Brace initialisation evaluates its elements from left to right, which the moving reader
        // depends on. As arguments of an ordinary function call, the same reads could happen in
        // another order.
        s.fog = GXFogState{r.B(), r.F(), r.F(), r.F(), r.F(), GXColor{r.B(), r.B(), r.B(), r.B()}};
        break;
    case OP_POINT_SIZE:
        s.pointSize = a[0];
        s.pointTexOffset = a[1];
        break;
    case OP_Z_SCALE_OFFSET:
        s.zScale = r.F();
        s.zOffset = r.F();
        break;
    case OP_TEV_DIRECT:
        // Only the flag is cleared; the stage's entry in tevIndirect keeps its last values.
        if (a[0] < GX_MAX_TEVSTAGE)
            s.tev[a[0]].indirect = 0;
        break;
    case OP_TEV_KCOLOR:
        if (a[0] < 4)
            s.kColors[a[0]] = GXColor{a[1], a[2], a[3], a[4]};
        break;
    case OP_TEV_KCOLOR_SEL:
        if (a[0] < GX_MAX_TEVSTAGE)
            s.tev[a[0]].kColorSel = a[1];
        break;
    case OP_TEV_KALPHA_SEL:
        if (a[0] < GX_MAX_TEVSTAGE)
            s.tev[a[0]].kAlphaSel = a[1];
        break;
    case OP_TEV_SWAP_TABLE:
        if (a[0] < 4)
            std::memcpy(s.swapTable[a[0]], a + 1, 4);
        break;
    case OP_TEV_SWAP_MODE:
        if (a[0] < GX_MAX_TEVSTAGE)
        {
            s.tev[a[0]].rasSwap = a[1];
            s.tev[a[0]].texSwap = a[2];
        }
        break;
    case OP_TEXCOORD_GEN:
        if (a[0] < GX_MAX_TEXCOORD)
            s.texGens[a[0]] = GXTexGenState{a[1], a[2], LoadU32(a + 3), a[7], LoadU32(a + 8)};
        break;
    case OP_LOAD_TEX_OBJ:
    {
        const u8 map = r.B();
        if (map < GX_MAX_TEXMAP)
        {
            GXTexObj& t = s.texMaps[map];
            // These reads follow the command's byte order, so a field moved here would shift every
            // later one. The image is stored as an address only.
            t.image = r.P();
            t.format = r.W();
            t.width = r.H();
            t.height = r.H();
            t.wrapS = r.B();
            t.wrapT = r.B();
            t.mipmap = r.B();
            t.minFilter = r.B();
            t.magFilter = r.B();
            t.minLod = r.F();
            t.maxLod = r.F();
            t.lodBias = r.F();
            t.biasClamp = r.B();
            t.edgeLod = r.B();
            t.maxAniso = r.B();
        }
        break;
    }
    case OP_CALL_DL:
    case OP_FAST_CALL_DL:
        // The processor cannot nest display lists.
        if (!nested)
        {
            // A call met inside a list is neither counted nor run, and the outer list continues
            // behind it.
            ++st.displayListsCalled;
            const u8* list = static_cast<const u8*>(r.P());
            // The address comes before the size in the command, hence its own statement above.
            ExecuteDisplayList(list, r.W());
        }
        break;
    default:
        ExecuteIndirect(op, a, s);
        break;
    }
}

// Runs a list from its own memory to its end. The breakpoint is not looked at in here, and for
// RunGP's limit the whole list counts as the one command that called it.
void ExecuteDisplayList(const u8* list, u32 size)
{
    GXMachine& m = M();
    u32 at = 0;
    // A null list or a size of 0 executes nothing.
    while (list && at < size)
    {
        // Measured only after the previous command has run, because a list may change the vertex
        // descriptor or a format and then draw with it.
        const std::size_t len = CommandLength(m, list + at, size - at);
        if (len == 0 || at + len > size)
            break; // a malformed list ends here, as a hang would on the console
        Execute(m, list + at, true);
        at += static_cast<u32>(len);
    }
}
} // namespace

namespace
{
// Moves the read position on by `n` bytes of one piece of the ring.
void Consume(GXMachine& m, std::size_t n)
{
    m.read += n;
    m.readOffset += static_cast<u32>(n);
    // Testing for equality is enough, since `n` never reaches beyond the ring's end; the offset
    // stays below the size. `read` keeps growing as a total.
    if (m.readOffset == m.fifo.size)
        m.readOffset = 0;
}

// Runs the whole commands in `span` bytes from `at` (one piece of the ring, before the
// breakpoint). A command that can reach a callback (a draw-sync token, a display list) ends
// the run once it has executed, since the callback may change what the processor must do
// next; the read position is up to date before it executes. Returns the commands run.
u32 RunSpan(GXMachine& m, const u8* at, std::size_t span, u32 maxCommands)
{
    // A breakpoint 60 bytes ahead cuts a span of 200 to 60. One exactly at the start needs no
    // test, because RunGP checks that before it calls.
    if (m.bpEnabled && m.bpPtr > at && m.bpPtr < at + span)
        span = static_cast<std::size_t>(m.bpPtr - at);
    const u8* const start = at;
    const u8* const end = at + span;
    u32 done = 0;
    while (done < maxCommands && at < end)
    {
        const u8 op = *at;
        if (op >= OP_COUNT)
            break;
        std::size_t len = kSizes.bytes[op];
        // The count and format are read only if the draw's header lies inside the span. Otherwise
        // `len` is already too long and the next check ends the run.
        if (op == OP_DRAW && len <= static_cast<std::size_t>(end - at))
            len += LoadU16(at + 3) * VertexSize(m, at[2]);
        // An incomplete command stays unconsumed, and RunGP decides whether it wraps or is still
        // being written.
        if (len > static_cast<std::size_t>(end - at))
            break;
        ++done;
        if (op == OP_DRAW_SYNC || op == OP_CALL_DL || op == OP_FAST_CALL_DL)
        {
            // The distance from `start` also covers the plain commands run before this one, which
            // have not been consumed yet.
            Consume(m, static_cast<std::size_t>(at + len - start));
            Execute(m, at, false);
            return done;
        }
        Execute(m, at, false);
        at += len;
    }
    // Plain commands reach no callback, so nobody can see the position between them and one update
    // for the whole run is enough.
    Consume(m, static_cast<std::size_t>(at - start));
    return done;
}
} // namespace

u32 RunGP(u32 maxCommands)
{
    GXMachine& m = M();
    // A callback may flush more commands and so end up here again. The inner call returns 0, and
    // the outer loop picks up the new bytes at its next SyncWriter.
    if (m.gpRunning || !m.fifo.base)
        return 0;
    m.gpRunning = true;
    const BOOL level = OSDisableInterrupts();
    u32 done = 0;
    u8 wrapped[256]; // a command's header that wraps around the ring's end
    while (done < maxCommands)
    {
        SyncWriter(m); // commands written so far, also by callbacks of this run
        const u8* readPtr = m.fifo.base + m.readOffset;
        if (m.bpEnabled && readPtr == m.bpPtr)
        {
            if (!m.bpReported)
            {
                // Set before the call so that it cannot overwrite anything the callback changes.
                // If the breakpoint still stands on the next pass, the loop stops without
                // reporting it again.
                m.bpReported = true;
                if (m.bpCallback)
                    m.bpCallback();
                continue; // the callback may have moved or disabled the breakpoint
            }
            break; // held
        }
        // The totals tell a full ring from an empty one, which equal offsets could not.
        const u64 pending = m.written - m.read;
        if (pending == 0)
            break;
        // In a ring of 1000 bytes with the offset at 960 and 100 bytes pending, RunSpan gets only
        // the 40 up to the end.
        const std::size_t contiguous = m.fifo.size - m.readOffset;
        if (const u32 ran =
                RunSpan(m, readPtr, pending < contiguous ? static_cast<std::size_t>(pending) : contiguous,
                        maxCommands - done))
        {
            done += ran;
            continue;
        }
        // One command that the span could not take: it wraps around the ring's end, is not
        // whole yet or is undecodable. The header in one piece: in place, or copied when it
        // wraps (vertex data is skipped unread).
        const u8* command = readPtr;
        const std::size_t header = readPtr[0] < OP_COUNT ? kCommandSizes.bytes[readPtr[0]] : 1;
        const std::size_t available = pending < header ? static_cast<std::size_t>(pending) : header;
        if (contiguous < available)
        {
            // A header of 20 bytes with 8 left before the end takes 8 from there and 12 from the
            // ring's base.
            std::memcpy(wrapped, readPtr, contiguous);
            std::memcpy(wrapped + contiguous, m.fifo.base, available - contiguous);
            command = wrapped;
        }
        const std::size_t len = CommandLength(m, command, available);
        // A length of 0 has two meanings. An unknown opcode is fatal, because its length and thus
        // the next command's place cannot be known; a partial draw header just waits for more
        // bytes.
        if (len == 0 && command[0] >= OP_COUNT)
            Fail("undecodable command in the FIFO");
        if (len == 0 || len > pending)
            break; // the CPU is still writing this command
        // Advanced before Execute, as in RunSpan, because this command too may reach a callback.
        m.read += len;
        m.readOffset += static_cast<u32>(len); // len <= pending < the ring's size
        // With a ring of 1000, offset 960 and length 70, the offset becomes 1030 and then 30.
        if (m.readOffset >= m.fifo.size)
            m.readOffset -= m.fifo.size;
        Execute(m, command, false);
        ++done;
    }
    OSRestoreInterrupts(level);
    m.gpRunning = false;
    return done;
}

void AutoRun()
{
    // In manual mode flushed commands stay pending until RunGP is called another way. The limit
    // passed below is the largest u32, in effect none.
    if (M().mode == GX_GP_AUTO)
        RunGP(0xFFFFFFFFu);
}
} // namespace gxi
