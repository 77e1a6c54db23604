// Translation of engine enumerations and small indices into GX values. Each is a table
// lookup with a fixed fallback for values outside the table; none fails.
#pragma once

#include "gx/gx.h"

#include <OgreBlendMode.h>
#include <OgreCommon.h>
#include <OgreHardwareVertexBuffer.h>
#include <OgreMatrix4.h>
#include <OgrePixelFormat.h>
#include <OgreRenderOperation.h>
#include <OgreTextureUnitState.h>

namespace Ogre
{
class GXMappings
{
public:
    // Value of getGXFormat for a pixel format with no GX counterpart.
    static constexpr u32 NO_GX_FORMAT = 0xFFFF;

    static GXBlendFactor getBlendFactor(SceneBlendFactor factor);
    static GXCompare getCompareFunc(CompareFunction func);
    static GXTexWrapMode getTexWrapMode(TextureAddressingMode mode);
    static GXPrimitive getPrimitiveType(RenderOperation::OperationType type);
    static GXCompType getCompType(VertexElementType type);

    // A GXTexFmt value, or NO_GX_FORMAT (which is outside the enumeration's range).
    static u32 getGXFormat(PixelFormat format);
    static PixelFormat getOgreFormat(_GXTexFmt format);

    static GXLightID getLightID(size_t n);
    static GXTevStageID getTEVID(size_t n);
    static GXTexCoordID getCoordStage(size_t n);
    static GXTexMapID getMAPID(size_t n);
    static GXTexGenSrc getTexGenSrc(size_t n);
    static GXAttr getVertTexAttr(size_t n);
    static u32 getTexMtx(size_t n);
    static u32 getPTTexMtx(size_t n);
    static GXTevRegID getTEVRegID(size_t n);
    static GXTevKColorID getTevKColorID(size_t n);
    static GXTevSwapSel getTevSwapSel(size_t n);
    static GXIndTexStageID getIndTexStageID(size_t n);
    static GXIndTexMtxID getIndirectMtx(size_t n);
};

// The top three rows of an engine matrix as a GX matrix.
inline void ToGX34(const Matrix4& m, f32 out[3][4])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            out[r][c] = static_cast<f32>(m[r][c]);
}
} // namespace Ogre
