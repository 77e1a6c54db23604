// Vertex submission: the descriptor calls, GXBegin/GXEnd and the slow path of the vertex writes
// (inline in gx.h, each a store into the open draw's window and nothing else). GXBegin sizes
// the window from the library's copy of the descriptor, and GXEnd sends the vertices on in one
// piece and checks that the caller wrote what it announced, since a wrong count would derail
// the processor.
#include "gx/gx_internal.h"

using namespace gxi;

namespace gxi
{
namespace
{
// Vertex writes of a directly sent colour, by GXCompType's colour formats.
constexpr u8 kColourWrites[6] = {CALL_COLOR_1U16, CALL_COLOR_3U8, CALL_COLOR_1U32,
                                 CALL_COLOR_1U16, CALL_COLOR_3U8, CALL_COLOR_4U8};

// The values index kIndex8Writes and kIndex16Writes, so the order here and in both tables has to
// stay the same.
enum AttrClass
{
    CLASS_POSITION,
    CLASS_NORMAL,
    CLASS_COLOR,
    CLASS_TEXCOORD
};
constexpr u8 kIndex8Writes[4] = {CALL_POSITION_1X8, CALL_NORMAL_1X8, CALL_COLOR_1X8, CALL_TEXCOORD_1X8};
constexpr u8 kIndex16Writes[4] = {CALL_POSITION_1X16, CALL_NORMAL_1X16, CALL_COLOR_1X16, CALL_TEXCOORD_1X16};

// The vertex writes of one vertex of `format`, in the processor's attribute order.
void ComputeLayout(const GXMachine& m, u8 format, VertexLayout& layout)
{
    // The layout is built over whatever its slot held before, so both sums start from zero.
    layout.numWrites = 0;
    layout.size = 0;
    for (int a = 0; a < GX_VA_MAX_ATTR; ++a)
    {
        const u8 type = m.cpuVtxDesc[a];
        if (type == GX_NONE)
            continue;
        const GXVtxAttrFmtState& f = m.cpuVtxFmt[format][a];
        // GXCompType counts up from GX_U8 = 0 to GX_F32 = 4, and comp is added below to the first
        // call of a group: GX_S16 (3) with GX_POS_XYZ gives CALL_POSITION_3U8 + 3. The call
        // numbers of a group must keep this order. Larger types are held at GX_F32 so that the sum
        // does not run into the next group.
        const u8 comp = f.type < GX_F32 ? f.type : u8(GX_F32);
        const AttrClass cls = a == GX_VA_POS                         ? CLASS_POSITION
                              : a == GX_VA_NRM                       ? CLASS_NORMAL
                              : (a == GX_VA_CLR0 || a == GX_VA_CLR1) ? CLASS_COLOR
                                                                     : CLASS_TEXCOORD;
        u8 call;
        int repeat = 1;
        // Matrix indices are tested first because cls counts them as texture coordinates. They
        // take one byte whatever type the descriptor gives, as long as it is not GX_NONE.
        if (a <= GX_VA_TEX7MTXIDX)
            call = CALL_MATRIX_INDEX_1X8;
        else if (type == GX_INDEX8)
            call = kIndex8Writes[cls];
        else if (type == GX_INDEX16)
            call = kIndex16Writes[cls];
        else if (cls == CLASS_POSITION)
            call = static_cast<u8>((f.count == GX_POS_XY ? CALL_POSITION_2U8 : CALL_POSITION_3U8) + comp);
        else if (cls == CLASS_NORMAL)
        {
            call = static_cast<u8>(CALL_NORMAL_3U8 + comp);
            // Indexed normals were taken by the branches above and count as one write. Direct ones
            // with all three vectors count as three: in floats, 3 x 12 = 36 bytes.
            repeat = f.count == GX_NRM_NBT ? 3 : 1; // normal, binormal, tangent
        }
        else if (cls == CLASS_COLOR)
            call = kColourWrites[f.type < 6 ? f.type : 5];
        else
            call = static_cast<u8>((f.count == GX_TEX_S ? CALL_TEXCOORD_1U8 : CALL_TEXCOORD_2U8) + comp);
        for (int r = 0; r < repeat; ++r)
        {
            layout.writes[layout.numWrites++] = call;
            layout.size = static_cast<u16>(layout.size + kCallArgBytes.bytes[call]);
        }
    }
}

// Layouts are computed on demand and kept per format, with one bit each in layoutsValid. The
// reference points into the machine, so its contents change when the layout is computed anew.
const VertexLayout& LayoutOf(GXMachine& m, u8 format)
{
    // Callers often clear and set the same descriptor again before each draw.
    if (std::memcmp(m.layoutsDesc, m.cpuVtxDesc, sizeof(m.cpuVtxDesc)) != 0)
    {
        // Every layout depends on the whole descriptor, so a change drops all of them. Comparing
        // contents here, instead of dropping layouts in the setters, is what lets a clear followed
        // by the same settings keep them.
        std::memcpy(m.layoutsDesc, m.cpuVtxDesc, sizeof(m.cpuVtxDesc));
        m.layoutsValid = 0;
    }
    if (!(m.layoutsValid & (1u << format)))
    {
        ComputeLayout(m, format, m.layouts[format]);
        m.layoutsValid |= 1u << format;
    }
    return m.layouts[format];
}

// Updates the library's copy only; the caller sends the command. An attribute outside the table
// leaves the copy as it was.
void SetCpuVtxDesc(GXMachine& m, u8 attr, u8 type)
{
    if (attr < GX_VA_MAX_ATTR)
        m.cpuVtxDesc[attr] = type;
}

void SetCpuVtxFmt(GXMachine& m, u8 format, u8 attr, u8 count, u8 type, u8 fraction)
{
    if (format >= GX_MAX_VTXFMT || attr >= GX_VA_MAX_ATTR)
        return;
    GXVtxAttrFmtState& f = m.cpuVtxFmt[format][attr];
    // LayoutOf compares descriptors but not formats, so a changed format must clear its valid bit
    // here. The other formats keep theirs, and setting the same values again clears nothing.
    if (f.count != count || f.type != type || f.fraction != fraction)
        m.layoutsValid &= ~(1u << format);
    f = GXVtxAttrFmtState{count, type, fraction};
}
} // namespace

// layoutsDesc may keep its old contents, because with no valid bit set LayoutOf computes each
// layout afresh. Zero in the descriptor is GX_NONE, so a vertex has no data until an attribute is
// set.
void ResetVertexState(GXMachine& m)
{
    std::memset(m.cpuVtxDesc, 0, sizeof(m.cpuVtxDesc));
    std::memset(m.cpuVtxFmt, 0, sizeof(m.cpuVtxFmt));
    m.layoutsValid = 0;
    m.draw = OpenDraw{};
    gGXVertexWindow = GXVertexWindow{nullptr, nullptr};
}

} // namespace gxi

GXVertexWindow gGXVertexWindow{nullptr, nullptr};

// Sends a full window on and starts again at its beginning, which is how a long draw leaves its
// latest vertices in the log record. With 3000 vertices of 4 bytes and 2048 kept, the first spill
// sends 8192 bytes and opens a window for the other 952 vertices, 3808 bytes.
void GXVertexSpill(const u8* bytes, std::size_t n)
{
    OpenDraw& d = M().draw;
    GXVertexWindow& w = gGXVertexWindow;
    if (!d.open)
        Fail("vertex data outside GXBegin/GXEnd");
    // The window ends on a vertex: a write that straddles it does not fit the descriptor.
    const u32 inWindow = d.vertexSize ? static_cast<u32>((w.at - d.data) / d.vertexSize) : 0;
    // Going on needs a window filled exactly and vertices still to come. In a draw of one vertex,
    // a second one finds the window full, but inWindow = 1 already reaches d.vertices.
    if (w.at != w.end || d.flushed + inWindow >= d.vertices)
        Fail("vertex data beyond what GXBegin announced with the vertex descriptor");
    // PutRaw is called directly because PutSlow refuses everything while a draw is open.
    PutRaw(d.data, static_cast<std::size_t>(w.at - d.data));
    d.flushed += inWindow;
    const u32 left = d.vertices - d.flushed;
    w.at = d.data;
    w.end = d.data + std::size_t(left < d.kept ? left : d.kept) * d.vertexSize;
    // The new window can still be too small, for a write larger than all the vertices left or a
    // descriptor without attributes.
    if (n > static_cast<std::size_t>(w.end - w.at))
        Fail("vertex data beyond what GXBegin announced with the vertex descriptor");
    std::memcpy(w.at, bytes, n);
    w.at += n;
}

void GXClearVtxDesc()
{
    std::memset(M().cpuVtxDesc, 0, sizeof(M().cpuVtxDesc));
    Emit<OP_CLEAR_VTX_DESC>();
}

void GXSetVtxDesc(GXAttr attr, GXAttrType type)
{
    SetCpuVtxDesc(M(), static_cast<u8>(attr), static_cast<u8>(type));
    Emit<OP_VTX_DESC>(static_cast<u8>(attr), static_cast<u8>(type));
}

void GXSetVtxAttrFmt(GXVtxFmt format, GXAttr attr, GXCompCnt count, GXCompType type, u8 fraction)
{
    SetCpuVtxFmt(M(), static_cast<u8>(format), static_cast<u8>(attr), static_cast<u8>(count),
                 static_cast<u8>(type), fraction);
    Emit<OP_VTX_ATTR_FMT>(static_cast<u8>(format), static_cast<u8>(attr), static_cast<u8>(count),
                          static_cast<u8>(type), fraction);
}

void GXSetVtxDescv(const GXVtxDescList* list)
{
    GXMachine& m = M();
    u8 args[2 * GX_VA_MAX_ATTR] = {};
    std::size_t n = 0;
    // The list ends at GX_VA_NULL; a longer one is cut after GX_VA_MAX_ATTR pairs, which is what
    // args and commands hold. If an attribute occurs twice, the later entry wins.
    for (const GXVtxDescList* e = list; e->attr != GX_VA_NULL && n + 2 <= sizeof(args); ++e)
    {
        args[n++] = static_cast<u8>(e->attr);
        args[n++] = static_cast<u8>(e->type);
    }
    LogList(CALL_SET_VTX_DESCV, args, n);
    // One command per attribute, sent together.
    constexpr std::size_t size = kCommandSizes.bytes[OP_VTX_DESC];
    u8 commands[GX_VA_MAX_ATTR * size];
    for (std::size_t i = 0; i < n; i += 2)
    {
        SetCpuVtxDesc(m, args[i], args[i + 1]);
        // i counts bytes of args, two per attribute: i = 4 is the third pair and goes to 2 * size.
        Store(Store(Store(commands + i / 2 * size, static_cast<u8>(OP_VTX_DESC)), args[i]), args[i + 1]);
    }
    Put(commands, n / 2 * size);
}

void GXSetVtxAttrFmtv(GXVtxFmt format, const GXVtxAttrFmtList* list)
{
    GXMachine& m = M();
    // Room for the format and nine entries of four bytes, 37 in all. The loop stops before an
    // entry that would not fit whole.
    u8 args[1 + 4 * 9] = {};
    std::size_t n = 0;
    args[n++] = static_cast<u8>(format);
    for (const GXVtxAttrFmtList* e = list; e->attr != GX_VA_NULL && n + 4 <= sizeof(args); ++e)
    {
        args[n++] = static_cast<u8>(e->attr);
        args[n++] = static_cast<u8>(e->count);
        args[n++] = static_cast<u8>(e->type);
        args[n++] = e->fraction;
    }
    LogList(CALL_SET_VTX_ATTR_FMTV, args, n);
    for (std::size_t i = 1; i < n; i += 4)
    {
        SetCpuVtxFmt(m, args[0], args[i], args[i + 1], args[i + 2], args[i + 3]);
        Encode<OP_VTX_ATTR_FMT>(args[0], args[i], args[i + 1], args[i + 2], args[i + 3]);
    }
}

// The library keeps no copy of the array: an indexed attribute puts only its index into the draw,
// so the layout does not depend on it.
void GXSetArray(GXAttr attr, const void* base, u8 stride)
{
    Emit<OP_ARRAY>(static_cast<u8>(attr), base, stride);
}
void GXInvalidateVtxCache()
{
    Emit<OP_INVALIDATE_VTX>();
}

// Builds the log record and the command in one place: the command header, the number and list of
// vertex writes, then room for the kept vertices. Only the header enters the stream here; the
// vertices are written into the record and sent from there.
void GXBegin(GXPrimitive type, GXVtxFmt format, u16 vertexCount)
{
    GXMachine& m = M();
    if (m.draw.open)
        Fail("GXBegin between GXBegin and GXEnd");
    const VertexLayout& layout = LayoutOf(m, static_cast<u8>(format % GX_MAX_VTXFMT));
    const u32 kept = CallLog::KeptVertices(vertexCount, layout.numWrites);
    const std::size_t header = kCommandSizes.bytes[OP_DRAW];
    u8* const record = m.log.Append(OP_DRAW, header + 1 + layout.numWrites + std::size_t(kept) * layout.size);
    u8* p = Store(record, static_cast<u8>(OP_DRAW));
    p = Store(p, static_cast<u8>(type));
    p = Store(p, static_cast<u8>(format));
    p = Store(p, vertexCount);
    *p++ = layout.numWrites;
    std::memcpy(p, layout.writes, layout.numWrites);
    p += layout.numWrites;
    // The tally takes the announced count, although the record may keep fewer vertices.
    for (u8 w = 0; w < layout.numWrites; ++w)
        m.log.AddIssued(layout.writes[w], vertexCount);
    // The header must go out before d.open is set, since PutSlow fails while a draw is open.
    Put(record, header);

    OpenDraw& d = m.draw;
    d.open = true;
    d.data = p;
    OpenWriter(m); // none while the draw is open
    gGXVertexWindow = GXVertexWindow{p, p + std::size_t(kept) * layout.size};
    d.vertices = vertexCount;
    d.kept = kept;
    d.flushed = 0;
    d.vertexSize = layout.size;
}

void GXEnd()
{
    OpenDraw& d = M().draw;
    if (!d.open)
        Fail("GXEnd without GXBegin");
    // Bytes are compared, so a half-written vertex is caught too. For 3000 vertices of 4 bytes
    // with 2048 flushed, 8192 + 3808 must equal 12000.
    const std::size_t pending = static_cast<std::size_t>(gGXVertexWindow.at - d.data);
    if (u64(d.flushed) * d.vertexSize + pending != u64(d.vertices) * d.vertexSize)
        Fail("GXEnd before the vertices GXBegin announced with the vertex descriptor were written");
    // Saved because the reset clears d.data. The reset in turn must precede OpenWriter, which
    // gives out no window while a draw is open.
    const u8* data = d.data;
    d = OpenDraw{};
    gGXVertexWindow = GXVertexWindow{nullptr, nullptr};
    PutRaw(data, pending);
    OpenWriter(M());
    Log<CALL_END>();
}
