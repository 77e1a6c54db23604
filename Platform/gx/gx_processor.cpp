// The simulated graphics processor: decodes the FIFO (and called display lists) command by
// command, stops at the armed breakpoint, passes draw-sync tokens and applies each command
// to the state mirror.
#include "gx/gx_internal.h"
#include "os/os.h"

#include <cstring>

namespace gxi
{
void SetDefaultState(GXState& s)
{
    s = GXState{};
    const f32 vp[6] = {0, 0, 640, 480, 0, 1};
    std::memcpy(s.viewport, vp, sizeof(vp));
    for (int i = 0; i < 4; ++i)
        s.projection[i][i] = 1.0f;
    s.projectionType = GX_ORTHOGRAPHIC;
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

std::size_t VertexSize(const GXState& s, u8 format)
{
    std::size_t size = 0;
    for (int a = 0; a < GX_VA_MAX_ATTR; ++a)
    {
        const u8 type = s.vtxDesc[a];
        if (type == GX_NONE)
            continue;
        if (a <= GX_VA_TEX7MTXIDX)
        {
            size += 1;
            continue;
        }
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
        const GXVtxAttrFmtState& f = s.vtxAttrFmt[format % GX_MAX_VTXFMT][a];
        if (a == GX_VA_POS)
            size += (f.count == GX_POS_XY ? 2 : 3) * CompSize(f.type);
        else if (a == GX_VA_NRM)
            size += (f.count == GX_NRM_NBT ? 9 : 3) * CompSize(f.type);
        else if (a == GX_VA_CLR0 || a == GX_VA_CLR1)
        {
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
    const u8 op = byteAt(0);
    if (op >= OP_COUNT)
        return 0;
    std::size_t len = 1 + LayoutSize(kOps[op].layout);
    if (op == OP_DRAW)
    {
        const u16 count = static_cast<u16>((byteAt(3) << 8) | byteAt(4));
        len += count * VertexSize(s, byteAt(2));
    }
    return len;
}

void ExecuteDisplayList(const u8* list, u32 size);

// Applies one whole command to the state mirror. `nested` is set inside a display list.
void Execute(const u8* cmd, bool nested)
{
    GXMachine& m = M();
    GXState& s = m.state;
    GXGPStatus& st = m.status;
    const u8 op = cmd[0];
    double a[kMaxArgs];
    Unpack(cmd + 1, kOps[op].layout, a);
    auto b = [&](int i) { return static_cast<u8>(a[i]); };
    switch (op)
    {
    case OP_NOP:
        break;
    case OP_SET_MISC:
        if (b(0) == GX_MT_XF_FLUSH)
            s.miscXfFlush = static_cast<u32>(a[1]);
        break;
    case OP_DRAW_SYNC:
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
        for (int i = 0; i < 24; ++i)
            s.copySamplePattern[i / 2][i % 2] = b(2 + i);
        for (int i = 0; i < 7; ++i)
            s.copyVFilter[i] = b(26 + i);
        break;
    case OP_COPY_CLAMP:
        s.copyClamp = b(0);
        break;
    case OP_COPY_DISP:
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
        const u32 slot = static_cast<u32>(a[0]);
        const int first = op == OP_TEX_MTX ? 2 : 1;
        const int rows = (op == OP_TEX_MTX && b(1) == GX_MTX2x4) ? 2 : 3;
        for (int r = 0; r < rows && slot + r < 128; ++r)
            for (int c = 0; c < 4; ++c)
                s.matrices[slot + r][c] = static_cast<f32>(a[first + r * 4 + c]);
        break;
    }
    case OP_NRM_MTX:
    {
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
        ++st.drawsExecuted;
        st.verticesExecuted += static_cast<u32>(a[2]);
        break;
    case OP_CHAN_CTRL:
        if (b(0) < 4 || b(0) == GX_COLOR0A0 || b(0) == GX_COLOR1A1)
        {
            const GXChanState c{b(1), b(2), b(3), static_cast<u32>(a[4]), b(5), b(6)};
            if (b(0) < 4)
                s.chans[b(0)] = c;
            else
                s.chans[b(0) - GX_COLOR0A0] = s.chans[b(0) - GX_COLOR0A0 + 2] = c;
        }
        break;
    case OP_CHAN_MAT_COLOR:
    {
        const u8 chan = b(0) < 4 ? b(0) % 2 : static_cast<u8>(b(0) - GX_COLOR0A0);
        if (chan < 2)
            s.chanMatColor[chan] = GXColor{b(1), b(2), b(3), b(4)};
        break;
    }
    case OP_LOAD_LIGHT:
    {
        const u32 mask = static_cast<u32>(a[0]);
        for (int n = 0; n < 8; ++n)
            if (mask == (1u << n))
            {
                GXLightObj& l = s.lights[n];
                l.color = GXColor{b(1), b(2), b(3), b(4)};
                for (int i = 0; i < 3; ++i)
                {
                    l.pos[i] = static_cast<f32>(a[5 + i]);
                    l.dir[i] = static_cast<f32>(a[8 + i]);
                }
                l.a0 = static_cast<f32>(a[11]);
                l.a1 = static_cast<f32>(a[12]);
                l.a2 = static_cast<f32>(a[13]);
                l.k0 = static_cast<f32>(a[14]);
                l.k1 = static_cast<f32>(a[15]);
                l.k2 = static_cast<f32>(a[16]);
            }
        break;
    }
    case OP_FOG:
        s.fog = GXFogState{b(0),
                           static_cast<f32>(a[1]),
                           static_cast<f32>(a[2]),
                           static_cast<f32>(a[3]),
                           static_cast<f32>(a[4]),
                           GXColor{b(5), b(6), b(7), b(8)}};
        break;
    case OP_POINT_SIZE:
        s.pointSize = b(0);
        s.pointTexOffset = b(1);
        break;
    case OP_Z_SCALE_OFFSET:
        s.zScale = static_cast<f32>(a[0]);
        s.zOffset = static_cast<f32>(a[1]);
        break;
    case OP_TEV_DIRECT:
        if (b(0) < GX_MAX_TEVSTAGE)
            s.tev[b(0)].indirect = 0;
        break;
    case OP_TEV_KCOLOR:
        if (b(0) < 4)
            s.kColors[b(0)] = GXColor{b(1), b(2), b(3), b(4)};
        break;
    case OP_TEV_KCOLOR_SEL:
        if (b(0) < GX_MAX_TEVSTAGE)
            s.tev[b(0)].kColorSel = b(1);
        break;
    case OP_TEV_KALPHA_SEL:
        if (b(0) < GX_MAX_TEVSTAGE)
            s.tev[b(0)].kAlphaSel = b(1);
        break;
    case OP_TEV_SWAP_TABLE:
        if (b(0) < 4)
            for (int i = 0; i < 4; ++i)
                s.swapTable[b(0)][i] = b(1 + i);
        break;
    case OP_TEV_SWAP_MODE:
        if (b(0) < GX_MAX_TEVSTAGE)
        {
            s.tev[b(0)].rasSwap = b(1);
            s.tev[b(0)].texSwap = b(2);
        }
        break;
    case OP_TEXCOORD_GEN:
        if (b(0) < GX_MAX_TEXCOORD)
            s.texGens[b(0)] = GXTexGenState{b(1), b(2), static_cast<u32>(a[3]), b(4), static_cast<u32>(a[5])};
        break;
    case OP_LOAD_TEX_OBJ:
        if (b(0) < GX_MAX_TEXMAP)
        {
            GXTexObj& t = s.texMaps[b(0)];
            t.image = ToPtr(a[1]);
            t.format = static_cast<u32>(a[2]);
            t.width = static_cast<u16>(a[3]);
            t.height = static_cast<u16>(a[4]);
            t.wrapS = b(5);
            t.wrapT = b(6);
            t.mipmap = b(7);
            t.minFilter = b(8);
            t.magFilter = b(9);
            t.minLod = static_cast<f32>(a[10]);
            t.maxLod = static_cast<f32>(a[11]);
            t.lodBias = static_cast<f32>(a[12]);
            t.biasClamp = b(13);
            t.edgeLod = b(14);
            t.maxAniso = b(15);
        }
        break;
    case OP_CALL_DL:
    case OP_FAST_CALL_DL:
        // The processor cannot nest display lists.
        if (!nested)
        {
            ++st.displayListsCalled;
            ExecuteDisplayList(static_cast<const u8*>(ToPtr(a[0])), static_cast<u32>(a[1]));
        }
        break;
    default:
        ExecuteIndirect(op, a, s);
        break;
    }
}

void ExecuteDisplayList(const u8* list, u32 size)
{
    const GXState& s = M().state;
    u32 at = 0;
    while (list && at < size)
    {
        const std::size_t len =
            CommandLength(s, [&](std::size_t i) { return at + i < size ? list[at + i] : u8(0); });
        if (len == 0 || at + len > size)
            break; // a malformed list ends here, as a hang would on the console
        Execute(list + at, true);
        at += static_cast<u32>(len);
    }
}

u32 RunGP(u32 maxCommands)
{
    GXMachine& m = M();
    if (m.gpRunning || !m.fifo.base)
        return 0;
    m.gpRunning = true;
    const BOOL level = OSDisableInterrupts();
    u32 done = 0;
    u8 command[1 + kMaxArgs * 8]; // a command's header; vertex data is not decoded
    while (done < maxCommands)
    {
        u8* readPtr = m.fifo.base + m.read % m.fifo.size;
        if (m.bpEnabled && readPtr == m.bpPtr)
        {
            if (!m.bpReported)
            {
                m.bpReported = true;
                if (m.bpCallback)
                    m.bpCallback();
                continue; // the callback may have moved or disabled the breakpoint
            }
            break; // held
        }
        if (m.read == m.written)
            break;
        auto byteAt = [&](std::size_t i) { return m.fifo.base[(m.read + i) % m.fifo.size]; };
        const std::size_t len = CommandLength(m.state, byteAt);
        if (len == 0)
            Fail("undecodable command in the FIFO");
        if (m.read + len > m.written)
            break; // the CPU is still writing this command
        const std::size_t header = 1 + LayoutSize(kOps[byteAt(0)].layout);
        for (std::size_t i = 0; i < header; ++i)
            command[i] = byteAt(i);
        m.read += len;
        Execute(command, false);
        ++done;
    }
    OSRestoreInterrupts(level);
    m.gpRunning = false;
    return done;
}

void AutoRun()
{
    if (M().mode == GX_GP_AUTO)
        RunGP(0xFFFFFFFFu);
}
} // namespace gxi
