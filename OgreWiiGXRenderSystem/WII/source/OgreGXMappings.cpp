/*
 * Turns engine enumerations and small indices into the values GX calls expect. The enumeration
 * half is a set of plain switches whose default branch supplies the fallback; the index half goes
 * through Indexed, which counts upward from the first GX identifier, except for lights, which are
 * single bits. The functions keep no state, so they can be called in any order. An index out of
 * range yields the first identifier, so a caller that must notice the error has to check the index
 * itself.
 */
#include "OgreGXMappings.h"

namespace Ogre
{
GXBlendFactor GXMappings::getBlendFactor(SceneBlendFactor factor)
{
    switch (factor)
    {
    case SBF_ONE:
        return GX_BL_ONE;
    case SBF_ZERO:
        return GX_BL_ZERO;
    // GX has one value for a colour factor: it means the destination colour when used as the
    // source factor and the source colour when used as the destination factor. Both engine names
    // can therefore share it.
    case SBF_DEST_COLOUR:
    case SBF_SOURCE_COLOUR:
        return GX_BL_SRCCLR;
    case SBF_ONE_MINUS_DEST_COLOUR:
    case SBF_ONE_MINUS_SOURCE_COLOUR:
        return GX_BL_INVSRCCLR;
    case SBF_DEST_ALPHA:
        return GX_BL_DSTALPHA;
    case SBF_SOURCE_ALPHA:
        return GX_BL_SRCALPHA;
    case SBF_ONE_MINUS_DEST_ALPHA:
        return GX_BL_INVDSTALPHA;
    case SBF_ONE_MINUS_SOURCE_ALPHA:
        return GX_BL_INVSRCALPHA;
    default:
        return GX_BL_ONE;
    }
}

GXCompare GXMappings::getCompareFunc(CompareFunction func)
{
    switch (func)
    {
    case CMPF_ALWAYS_FAIL:
        return GX_NEVER;
    case CMPF_ALWAYS_PASS:
        return GX_ALWAYS;
    case CMPF_LESS:
        return GX_LESS;
    case CMPF_LESS_EQUAL:
        return GX_LEQUAL;
    case CMPF_EQUAL:
        return GX_EQUAL;
    case CMPF_NOT_EQUAL:
        return GX_NEQUAL;
    case CMPF_GREATER_EQUAL:
        return GX_GEQUAL;
    case CMPF_GREATER:
        return GX_GREATER;
    default:
        // An unknown comparison rejects everything, the same result as CMPF_ALWAYS_FAIL.
        return GX_NEVER;
    }
}

GXTexWrapMode GXMappings::getTexWrapMode(TextureAddressingMode mode)
{
    switch (mode)
    {
    case TAM_MIRROR:
        return GX_MIRROR;
    case TAM_CLAMP:
        return GX_CLAMP;
    default: // wrap, border and anything else
        return GX_REPEAT;
    }
}

GXPrimitive GXMappings::getPrimitiveType(RenderOperation::OperationType type)
{
    switch (type)
    {
    case RenderOperation::OT_POINT_LIST:
        return GX_POINTS;
    case RenderOperation::OT_LINE_LIST:
        return GX_LINES;
    case RenderOperation::OT_LINE_STRIP:
        return GX_LINESTRIP;
    case RenderOperation::OT_TRIANGLE_STRIP:
        return GX_TRIANGLESTRIP;
    case RenderOperation::OT_TRIANGLE_FAN:
        return GX_TRIANGLEFAN;
    default:
        // This is also the path that OT_TRIANGLE_LIST takes.
        return GX_TRIANGLES;
    }
}

GXCompType GXMappings::getCompType(VertexElementType type)
{
    switch (type)
    {
    case VET_COLOUR:
    case VET_UBYTE4:
    case VET_COLOUR_ARGB:
    case VET_COLOUR_ABGR:
    case VET_UBYTE4_NORM: // the engine's colour type since 1.10
        return GX_RGBA8;
    case VET_SHORT1:
    case VET_SHORT2:
    case VET_SHORT3:
    case VET_SHORT4:
        return GX_S16;
    default:
        return GX_F32;
    }
}

u32 GXMappings::getGXFormat(PixelFormat format)
{
    switch (format)
    {
    case PF_L8:
        return GX_TF_I8;
    case PF_R5G6B5:
        return GX_TF_RGB565;
    case PF_A8R8G8B8:
    case PF_X8R8G8B8:
    case PF_R8G8B8A8:
        // Three engine formats share one GX format, so the trip back through getOgreFormat loses
        // the difference: PF_A8R8G8B8 goes to GX_TF_RGBA8 and returns as PF_R8G8B8A8.
        return GX_TF_RGBA8;
    default:
        return NO_GX_FORMAT;
    }
}

PixelFormat GXMappings::getOgreFormat(_GXTexFmt format)
{
    switch (format)
    {
    case GX_TF_I8:
        return PF_L8;
    case GX_TF_RGB565:
        return PF_R5G6B5;
    case GX_TF_RGBA8:
        return PF_R8G8B8A8;
    case GX_TF_CMPR:
        // This works in one direction only: getGXFormat gives NO_GX_FORMAT for PF_DXT1.
        return PF_DXT1;
    default: // GX_TF_IA4 too: the engine has no 8-bit alpha-luminance format any more
        return PF_UNKNOWN;
    }
}

namespace
{
template <typename T> T Indexed(size_t n, size_t count, T first, u32 step = 1)
{
    // The sum is made in u32 because the enumerations have no arithmetic of their own. With first
    // at 30, step 3 and n = 2 the result is 36.
    return n < count ? static_cast<T>(static_cast<u32>(first) + static_cast<u32>(n) * step) : first;
}
} // namespace

GXLightID GXMappings::getLightID(size_t n)
{
    // Light identifiers are bits that can be combined in a mask, so n = 3 gives 8 and not
    // GX_LIGHT0 + 3.
    return n < 8 ? static_cast<GXLightID>(1u << n) : GX_LIGHT0;
}
GXTevStageID GXMappings::getTEVID(size_t n)
{
    return Indexed(n, 16, GX_TEVSTAGE0);
}
GXTexCoordID GXMappings::getCoordStage(size_t n)
{
    return Indexed(n, 8, GX_TEXCOORD0);
}
GXTexMapID GXMappings::getMAPID(size_t n)
{
    return Indexed(n, 8, GX_TEXMAP0);
}
GXTexGenSrc GXMappings::getTexGenSrc(size_t n)
{
    return Indexed(n, 8, GX_TG_TEX0);
}
GXAttr GXMappings::getVertTexAttr(size_t n)
{
    return Indexed(n, 8, GX_VA_TEX0);
}
u32 GXMappings::getTexMtx(size_t n)
{
    // A matrix fills three rows of matrix memory, hence the step of 3 between identifiers.
    return Indexed<u32>(n, 10, GX_TEXMTX0, 3);
}
u32 GXMappings::getPTTexMtx(size_t n)
{
    return Indexed<u32>(n, 20, GX_PTTEXMTX0, 3);
}
GXTevRegID GXMappings::getTEVRegID(size_t n)
{
    // Index 0 is GX_TEVREG0, so GX_TEVPREV can't be reached through here.
    return Indexed(n, 3, GX_TEVREG0);
}
GXTevKColorID GXMappings::getTevKColorID(size_t n)
{
    return Indexed(n, 4, GX_KCOLOR0);
}
GXTevSwapSel GXMappings::getTevSwapSel(size_t n)
{
    return Indexed(n, 4, GX_TEV_SWAP0);
}
GXIndTexStageID GXMappings::getIndTexStageID(size_t n)
{
    return Indexed(n, 4, GX_INDTEXSTAGE0);
}
GXIndTexMtxID GXMappings::getIndirectMtx(size_t n)
{
    return Indexed(n, 3, GX_ITM_0);
}
} // namespace Ogre
