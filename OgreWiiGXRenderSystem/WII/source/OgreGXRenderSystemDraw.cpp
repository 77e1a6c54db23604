// The drawing half of the render system: render state recorded from the engine and applied
// to the processor at every draw.
#include "OgreGXGpuProgram.h"
#include "OgreGXHardwareIndexBuffer.h"
#include "OgreGXHardwareVertexBuffer.h"
#include "OgreGXMappings.h"
#include "OgreGXRenderSystem.h"
#include "OgreGXRenderSystemData.h"
#include "OgreGXSoftwareProcessing.h"

#include <OgreGpuProgramParams.h>
#include <OgreLogManager.h>
#include <OgreStringConverter.h>
#include <OgreRenderTarget.h>
#include <OgreViewport.h>

#include <algorithm>
#include <cstring>

// The engine marks its per-renderable slot deprecated; it is the render system's to use.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace Ogre
{
namespace
{
// Scales a colour component from 0..1 to a byte, dropping the fraction: 0.5 gives 127.5 and so
// 127. Values outside the range end at 0 or 255 instead of wrapping round in the cast.
u8 Channel(float c)
{
    const float v = 255.0f * c;
    return v >= 255.0f ? 255 : (v <= 0.0f ? 0 : static_cast<u8>(v));
}

// The fixed formats preset at initialisation, by attribute bits and component type.
GXVtxFmt FixedVertexFormat(uint32 bits, bool allFloat, bool allShort)
{
    // Bit 1 stands for a normal, 2 for a diffuse colour, 4 for a specular colour and 8 upwards for
    // texture coordinates. A preset is chosen for an exact match only: normal plus one texture set
    // is 9 and, all in floats, gives GX_VTXFMT5. Colours, a second texture set or mixed types fall
    // to GX_VTXFMT0, which _render describes anew for the draw.
    switch (bits)
    {
    case 0:
        return allFloat ? GX_VTXFMT1 : (allShort ? GX_VTXFMT2 : GX_VTXFMT0);
    case 1:
        return allFloat ? GX_VTXFMT3 : (allShort ? GX_VTXFMT4 : GX_VTXFMT0);
    case 1 | 8:
        return allFloat ? GX_VTXFMT5 : (allShort ? GX_VTXFMT6 : GX_VTXFMT0);
    case 8:
        return allFloat ? GX_VTXFMT7 : GX_VTXFMT0;
    default:
        return GX_VTXFMT0;
    }
}

// The engine's fixed-function block keeps two free slots for fog.
constexpr size_t kFogColourConstant = 18;
constexpr size_t kFogParamsConstant = 19;

// With IsShort this tells _render whether a declaration can use a preset format. A type that is
// neither float nor short, such as a byte type, clears both flags.
bool IsFloat(VertexElementType t)
{
    return t == VET_FLOAT1 || t == VET_FLOAT2 || t == VET_FLOAT3 || t == VET_FLOAT4;
}
bool IsShort(VertexElementType t)
{
    return t == VET_SHORT1 || t == VET_SHORT2 || t == VET_SHORT3 || t == VET_SHORT4;
}
} // namespace

// ---- state setters ------------------------------------------------------------------------

void GXRenderSystem::setColourBlendState(const ColourBlendState& state)
{
    mCurrentBlend = state;
    // The processor has one write switch for red, green and blue together, so a mask that opens
    // one of them opens all three. Both switches are kept here and sent by _render, while the
    // blend factors below are sent at once. With blending off, the factors one and zero write the
    // source unchanged.
    mColorUpdate = state.writeR || state.writeG || state.writeB;
    mAlphaUpdate = state.writeA;
    if (state.blendingEnabled())
        GXSetBlendMode(GX_BM_BLEND, GXMappings::getBlendFactor(state.sourceFactor),
                       GXMappings::getBlendFactor(state.destFactor), GX_LO_CLEAR);
    else
        GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
}

void GXRenderSystem::_setAlphaRejectSettings(CompareFunction func, unsigned char value, bool)
{
    // Kept until _render sends it. There it is joined by OR with a second test that never passes,
    // so this comparison alone decides. The last argument of the call is ignored.
    mAlphaCompareFnc = GXMappings::getCompareFunc(func);
    mAlphaCompareValue = value;
}

void GXRenderSystem::_setDepthBufferParams(bool depthTest, bool depthWrite, CompareFunction depthFunction)
{
    // Kept for _render. The depth test also governs fog: getGXFogType returns no fog while it is
    // off.
    mDepthTest = depthTest;
    mDepthWrite = depthWrite;
    mDepthFunc = GXMappings::getCompareFunc(depthFunction);
}

void GXRenderSystem::_setDepthBias(float constantBias, float slopeScaleBias)
{
    // The slope bias becomes a scale around 1 and the constant bias an offset, so two zeros leave
    // depth as it is. This goes to the processor at once and isn't sent again at the draw.
    GXSetZScaleOffset(1.0f + slopeScaleBias, constantBias);
}

void GXRenderSystem::_setCullingMode(CullingMode mode)
{
    mCullingMode = mode;
    // The mode is kept unflipped for the wireframe path of _render, which hands it to cullPolygon.
    // The flip concerns just the processor's setting.
    mCurrentCulling = mode;
    // Mirroring by the target and inverted winding cancel each other, so front and back are
    // swapped only when exactly one of them applies. Without an active target nothing is swapped.
    // The test is made here and not at the draw, so a change of target or winding shows after the
    // next call of this method.
    const bool flip =
        mActiveRenderTarget && mActiveRenderTarget->requiresTextureFlipping() != mInvertVertexWinding;
    switch (mode)
    {
    // GX takes clockwise triangles as front faces, which is why culling clockwise means culling
    // the front when there is no flip.
    case CULL_NONE:
        GXSetCullMode(GX_CULL_NONE);
        break;
    case CULL_CLOCKWISE:
        GXSetCullMode(flip ? GX_CULL_BACK : GX_CULL_FRONT);
        break;
    default:
        GXSetCullMode(flip ? GX_CULL_FRONT : GX_CULL_BACK);
        break;
    }
}

void GXRenderSystem::_convertProjectionMatrix(const Matrix4& matrix, Matrix4& dest, bool)
{
    // The engine's depth runs from -w to w, while GX clips from -w to 0. The new third row is (z -
    // w) / 2: the near plane z = -w stays at -w and the far plane z = w goes to 0. The fourth row
    // is read but not changed, so x, y and w keep their values.
    dest = matrix;
    for (int c = 0; c < 4; ++c)
        dest[2][c] = (matrix[2][c] - matrix[3][c]) * 0.5f;
}

GXFogType GXRenderSystem::getGXFogType() const
{
    if (!mDepthTest)
        return GX_FOG_NONE;
    // The bottom right element is 0 in a perspective projection, whose w comes from depth, and 1
    // in an orthographic one. applyFixedFunctionParams uses the same test to choose the projection
    // type, so both must change together.
    const bool ortho = mProjection[3][3] != 0.0f;
    switch (mFogMode)
    {
    case FOG_EXP:
        return ortho ? GX_FOG_ORTHO_EXP : GX_FOG_PERSP_EXP;
    case FOG_EXP2:
        return ortho ? GX_FOG_ORTHO_EXP2 : GX_FOG_PERSP_EXP2;
    case FOG_LINEAR:
        return ortho ? GX_FOG_ORTHO_LIN : GX_FOG_PERSP_LIN;
    default:
        return GX_FOG_NONE;
    }
}

void GXRenderSystem::setupFog()
{
    GXSetFog(getGXFogType(), mFogStart, mFogEnd, static_cast<f32>(mNearClip), static_cast<f32>(mFarClip),
             mFogColor);
}

// ---- fixed-function parameters ----------------------------------------------------------------

const GpuProgramParametersPtr& GXRenderSystem::getFixedFunctionParams(TrackVertexColourType, FogMode fog)
{
    // The mode has to be stored here because the fog parameters don't carry it:
    // applyFixedFunctionParams reads mFogMode to decide how density, start and end are to be used.
    mFogMode = fog;
    mCurrentTracking = 0; // vertex-colour tracking is not supported
    if (!mFixedFunctionParams)
        initFixedFunctionParams();
    // The engine's block carries fog only when the render system asks for it.
    if (fog != FOG_NONE)
    {
        mFixedFunctionParams->setAutoConstant(kFogColourConstant, GpuProgramParameters::ACT_FOG_COLOUR);
        mFixedFunctionParams->setAutoConstant(kFogParamsConstant, GpuProgramParameters::ACT_FOG_PARAMS);
    }
    else
    {
        // Without fog the two entries leave the list, so the walk in applyFixedFunctionParams no
        // longer meets them. The parameter set itself is shared between calls and is changed in
        // place.
        mFixedFunctionParams->clearAutoConstant(kFogColourConstant);
        mFixedFunctionParams->clearAutoConstant(kFogParamsConstant);
    }
    return mFixedFunctionParams;
}

void GXRenderSystem::_useLights(unsigned short limit)
{
    // The limit also bounds the light loop in applyFixedFunctionParams. Slots from the limit up to
    // MAX_LIGHTS are passed as disabled, so that entries of an earlier, larger limit don't remain.
    mLightLimit = limit;
    if (!mFixedFunctionParams)
        initFixedFunctionParams();
    for (size_t i = 0; i < MAX_LIGHTS; ++i)
        setFFPLightParams(i, i < limit);
}

// Copies the automatic constants selected by the mask into members, which _render and the set-up
// methods read at the draw. Matrices and lights are finished after the loop, because a result
// needs several entries and they may come in any order. A null parameter set changes nothing.
void GXRenderSystem::applyFixedFunctionParams(const GpuProgramParametersPtr& params, uint16 mask)
{
    if (!params)
        return;
    // Gathers the entries of one light until all have been read. An entry that doesn't come leaves
    // its default: black colours, constant attenuation 1 and a spot vector that means no cone.
    struct EngineLight
    {
        Vector4 position{0, 0, 1, 0};
        Vector3 direction{0, 0, -1};
        ColourValue diffuse = ColourValue::Black, specular = ColourValue::Black;
        Vector4 attenuation{100000, 1, 0, 0};
        Vector4 spot{1, 0, 0, 1};
        // Set by the position entry alone, so a light whose position isn't in this update is
        // passed over below.
        bool seen = false;
    };
    EngineLight lights[MAX_LIGHTS];
    bool matricesChanged = false;
    bool lightsChanged = false;
    for (const GpuProgramParameters::AutoConstantEntry& e : params->getAutoConstantList())
    {
        // An entry outside the mask is skipped, and the member it would fill keeps the value of an
        // earlier call.
        if (!(e.variability & mask))
            continue;
        const float* f = params->getFloatPointer(e.physicalIndex);
        const size_t light = e.data;
        switch (e.paramType)
        {
        case GpuProgramParameters::ACT_WORLD_MATRIX:
            mWorldMatrix = Matrix4(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11],
                                   f[12], f[13], f[14], f[15]);
            matricesChanged = true;
            break;
        case GpuProgramParameters::ACT_VIEW_MATRIX:
            mViewMatrix = Matrix4(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11],
                                  f[12], f[13], f[14], f[15]);
            matricesChanged = true;
            break;
        case GpuProgramParameters::ACT_PROJECTION_MATRIX:
            mProjectionMatrix = Matrix4(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10],
                                        f[11], f[12], f[13], f[14], f[15]);
            // The copy in GX's own layout outlives this call, since getGXFogType reads its last
            // element at each draw.
            for (int i = 0; i < 16; ++i)
                mProjection[i / 4][i % 4] = f[i];
            GXSetProjection(mProjection, mProjection[3][3] != 0.0f ? GX_ORTHOGRAPHIC : GX_PERSPECTIVE);
            break;
        case GpuProgramParameters::ACT_SURFACE_AMBIENT_COLOUR:
        case GpuProgramParameters::ACT_SURFACE_DIFFUSE_COLOUR:
        case GpuProgramParameters::ACT_SURFACE_SPECULAR_COLOUR:
        case GpuProgramParameters::ACT_SURFACE_EMISSIVE_COLOUR:
            // The offset from the ambient constant is the index: 0 ambient, 1 diffuse, 2 specular,
            // 3 emissive. setupLightAndSurface and the specular test in _render rely on this
            // order.
            mMaterialColors[e.paramType - GpuProgramParameters::ACT_SURFACE_AMBIENT_COLOUR] =
                GXColor{Channel(f[0]), Channel(f[1]), Channel(f[2]), Channel(f[3])};
            break;
        case GpuProgramParameters::ACT_SURFACE_SHININESS:
            mShininess = f[0];
            break;
        case GpuProgramParameters::ACT_POINT_PARAMS:
            // GX counts point sizes in sixths of a pixel, so a size of 10 becomes 60. The byte
            // limits it to 255, which is 42.5 pixels.
            GXSetPointSize(static_cast<u8>(std::min(255.0f, std::max(0.0f, 6.0f * f[0]))), GX_TO_ZERO);
            break;
        case GpuProgramParameters::ACT_AMBIENT_LIGHT_COLOUR:
            mGlobalAmbient = ColourValue(f[0], f[1], f[2], 1.0f);
            break;
        case GpuProgramParameters::ACT_FOG_COLOUR:
            mFogColor = GXColor{Channel(f[0]), Channel(f[1]), Channel(f[2]), Channel(f[3])};
            break;
        case GpuProgramParameters::ACT_FOG_PARAMS:
            // (density, start, end, 1 / (end - start)); the mode came with the parameter set.
            if (mFogMode == FOG_EXP || mFogMode == FOG_EXP2)
            {
                mFogStart = 0.0f;
                // The exponential modes have a density but no end, so the end is derived from it:
                // density 0.01 gives 800 for FOG_EXP and about 283 for FOG_EXP2. A density of zero
                // gives an end of 0 instead of a division by zero.
                mFogEnd = f[0] > 0.0f ? (mFogMode == FOG_EXP ? 8.0f : 2.8284271f) / f[0] : 0.0f;
            }
            else
            {
                mFogStart = f[1];
                mFogEnd = f[2];
            }
            break;
        case GpuProgramParameters::ACT_LIGHT_POSITION:
            if (light < MAX_LIGHTS)
            {
                lights[light].position = Vector4(f[0], f[1], f[2], f[3]);
                lights[light].seen = lightsChanged = true;
            }
            break;
        case GpuProgramParameters::ACT_LIGHT_DIRECTION:
            if (light < MAX_LIGHTS)
                lights[light].direction = Vector3(f[0], f[1], f[2]);
            break;
        case GpuProgramParameters::ACT_LIGHT_DIFFUSE_COLOUR:
            if (light < MAX_LIGHTS)
                lights[light].diffuse = ColourValue(f[0], f[1], f[2], f[3]);
            break;
        case GpuProgramParameters::ACT_LIGHT_SPECULAR_COLOUR:
            if (light < MAX_LIGHTS)
                lights[light].specular = ColourValue(f[0], f[1], f[2], f[3]);
            break;
        case GpuProgramParameters::ACT_LIGHT_ATTENUATION:
            if (light < MAX_LIGHTS)
                lights[light].attenuation = Vector4(f[0], f[1], f[2], f[3]);
            break;
        case GpuProgramParameters::ACT_SPOTLIGHT_PARAMS:
            if (light < MAX_LIGHTS)
                lights[light].spot = Vector4(f[0], f[1], f[2], f[3]);
            break;
        default:
            break;
        }
    }
    // Done after the loop, because view and world may come in either order or one without the
    // other. The one that didn't come is taken from its member.
    if (matricesChanged)
        mModelViewMatrix = mViewMatrix * mWorldMatrix;
    // The hardware lights are rebuilt from nothing, as setGXLight appends to mCurrentLights and
    // the masks. This must come after the loop, since setGXLight moves positions into view space
    // with mViewMatrix. An update for lights that brings no positions ends with lighting off.
    if (lightsChanged || (mask & GPV_LIGHTS))
    {
        mDiffuseMask = mSpecularMask = mSpecularPointMask = 0;
        mCurrentLights = 0;
        size_t given = 0;
        for (size_t i = 0; i < std::min<size_t>(mLightLimit, MAX_LIGHTS); ++i)
        {
            if (!lights[i].seen)
                continue;
            ++given;
            // A light with a specular colour can take two hardware slots, so these may run out
            // before the engine's lights do. This check also keeps setGXLight from writing behind
            // its arrays.
            if (mCurrentLights >= MAX_LIGHTS)
                continue;
            const EngineLight& l = lights[i];
            // The type isn't passed on, so it is read from the values: w = 0 is a directional
            // light, and a spot vector starting with (1, 0, 0) is a point light. Any other spot
            // vector means a cone.
            const Light::LightTypes type =
                l.position.w == 0.0f
                    ? Light::LT_DIRECTIONAL
                    : ((l.spot.y != 0.0f || l.spot.z != 0.0f || l.spot.x != 1.0f) ? Light::LT_SPOTLIGHT
                                                                                  : Light::LT_POINT);
            setGXLight(type, l.position, l.direction, l.diffuse, l.specular, l.attenuation, l.spot);
        }
#ifdef QRO_DEBUG
        if (mCurrentLights < given && given > 0)
            LogManager::getSingleton().logWarning("Too many visible lights (" +
                                                  StringConverter::toString(given) + ")");
#endif
        (void)given;
        mLightingEnabled = mCurrentLights > 0;
    }
}

// ---- GPU programs -----------------------------------------------------------------------------

void GXRenderSystem::bindGpuProgram(GpuProgram* prg)
{
    RenderSystem::bindGpuProgram(prg);
    // A fragment program of another class gives null in the cast, and _render then takes the
    // fixed-function route. Programs of other types don't touch mpProg.
    if (prg && prg->getType() == GPT_FRAGMENT_PROGRAM)
        mpProg = dynamic_cast<GXGpuProgram*>(prg);
}

void GXRenderSystem::bindGpuProgramParameters(GpuProgramType gptype, const GpuProgramParametersPtr& params,
                                              uint16)
{
    // Held until the draw, when _render passes them to setupProgram.
    if (gptype == GPT_FRAGMENT_PROGRAM)
        mProgParams = params;
}

void GXRenderSystem::unbindGpuProgram(GpuProgramType gptype)
{
    RenderSystem::unbindGpuProgram(gptype);
    if (gptype != GPT_FRAGMENT_PROGRAM)
        return;
    mpProg = nullptr;
    mProgParams.reset();
    // Puts back the stage state a program may have changed: indirect stages, channel swaps and
    // dithering. The fixed-function set-up doesn't send these itself, so leftovers would show in
    // the draws that follow.
    GXSetNumIndStages(0);
    for (int stage = 0; stage < GX_MAX_TEVSTAGE; ++stage)
    {
        GXSetTevDirect(static_cast<GXTevStageID>(stage));
        GXSetTevSwapMode(static_cast<GXTevStageID>(stage), GX_TEV_SWAP0, GX_TEV_SWAP0);
    }
    // Swap table 0 maps each channel to itself, and all stages were just pointed at it.
    GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
    GXSetDither(GX_TRUE);
}

// ---- drawing ------------------------------------------------------------------------------------

void GXRenderSystem::loadModelView()
{
    f32 mv[3][4];
    // GX position matrices have three rows, so the bottom row of the model-view matrix is left
    // out. The normal matrix in _render goes to the same slot, GX_PNMTX0.
    ToGX34(mModelViewMatrix, mv);
    GXLoadPosMtxImm(mv, GX_PNMTX0);
}

void GXRenderSystem::_render(const RenderOperation& op)
{
    // Sends the recorded state first, then the vertex layout, matrices, lights and textures, and
    // last the geometry, either from a display list or vertex by vertex. The order matters: the
    // light set-up reads mCurrentFormat and mUseSpecular, which are worked out on the way.
    RenderSystem::_render(op);
    // Marks the buffers used by this draw. The same token is put behind the draw commands with
    // GXSetDrawSync, so its arrival shows that the processor has got past them.
    const uint16 token = _acquireToken();

    // Range.
    GXHardwareIndexBuffer* indexBuffer = nullptr;
    const uint16* indices = nullptr;
    uint32 first, end;
    GXRenderSystemData* data = nullptr;
    if (op.srcRenderable)
    {
        Renderable::RenderSystemDataPtr slot = op.srcRenderable->getRenderSystemData();
        data = static_cast<GXRenderSystemData*>(slot.get());
        if (!data)
        {
            // The renderable owns the data from here on, and the raw pointer is used during this
            // call. New data starts out of date, so its first draw can't replay a list.
            data = new GXRenderSystemData();
            op.srcRenderable->setRenderSystemData(Renderable::RenderSystemDataPtr(data));
        }
    }
    if (op.useIndexes && op.indexData && op.indexData->indexBuffer)
    {
        indexBuffer = static_cast<GXHardwareIndexBuffer*>(op.indexData->indexBuffer.get());
        indexBuffer->touch(token);
        // A display list holds the index values themselves, so new indices make this renderable's
        // recording out of date. Vertex values aren't in it: they are fetched through the arrays
        // set below when the list runs.
        if (indexBuffer->hasChanged())
        {
            indexBuffer->resetChanged();
            if (data)
                data->invalidateDisplayList();
        }
        indices = reinterpret_cast<const uint16*>(indexBuffer->getDataPtr(0));
        first = static_cast<uint32>(op.indexData->indexStart);
        end = first + static_cast<uint32>(op.indexData->indexCount);
    }
    else
    {
        // Starts at 0 even if vertexStart isn't 0, because the array addresses below already
        // include vertexStart.
        first = 0;
        end = static_cast<uint32>(op.vertexData->vertexCount);
    }

    // Pixel state.
    GXSetZMode(mDepthTest, mDepthFunc, mDepthWrite);
    GXSetColorUpdate(mColorUpdate);
    GXSetAlphaUpdate(mAlphaUpdate);
    // The second comparison never passes, so under OR the result is that of the first.
    GXSetAlphaCompare(mAlphaCompareFnc, mAlphaCompareValue, GX_AOP_OR, GX_NEVER, 0);
    // Depth is compared after texturing, so a pixel thrown out by the alpha test doesn't write
    // depth.
    GXSetZCompLoc(GX_FALSE);
    setupFog();

    // Vertex declaration.
    GXVtxDescList desc[GX_VA_MAX_ATTR + 1];
    GXVtxAttrFmtList fmt[GX_VA_MAX_ATTR + 1];
    size_t numDesc = 0;
    // One number describes the vertex: it picks the preset format, is part of the display list's
    // key and tells sendVertex which indices to send.
    uint32 bits = 0;
    int textureElements = 0;
    bool allFloat = true, allShort = true;
    bool posThree = false;
    const void* positions = nullptr;
    VertexElementType positionType = VET_FLOAT3;
    size_t positionStride = 0;
    // Attributes of the previous draw would otherwise stay enabled, and the processor would expect
    // indices that sendVertex doesn't send.
    GXClearVtxDesc();
    const VertexDeclaration::VertexElementList& elements = op.vertexData->vertexDeclaration->getElements();
    for (const VertexElement& e : elements)
    {
        if (!op.vertexData->vertexBufferBinding->isBufferBound(e.getSource()))
            continue;
        GXAttr attr;
        GXCompCnt count;
        switch (e.getSemantic())
        {
        case VES_POSITION:
            attr = GX_VA_POS;
            posThree = e.getType() == VET_FLOAT3 || e.getType() == VET_SHORT3;
            count = posThree ? GX_POS_XYZ : GX_POS_XY;
            break;
        case VES_NORMAL:
            attr = GX_VA_NRM;
            count = GX_NRM_XYZ;
            bits |= 1;
            break;
        case VES_DIFFUSE:
            attr = GX_VA_CLR0;
            count = GX_CLR_RGBA;
            bits |= 2;
            break;
        case VES_SPECULAR:
            attr = GX_VA_CLR1;
            count = GX_CLR_RGBA;
            bits |= 4;
            break;
        case VES_TEXTURE_COORDINATES:
            attr = GXMappings::getVertTexAttr(e.getIndex());
            count = GX_TEX_ST;
            // Texture bits are given by order of appearance, not by set number, so they have no
            // gaps: two sets give 8 + 16 = 24. The count before sendVertex depends on this.
            bits |= 8u << textureElements++;
            break;
        default:
            continue;
        }
        auto* vb = static_cast<GXHardwareVertexBuffer*>(
            op.vertexData->vertexBufferBinding->getBuffer(e.getSource()).get());
        vb->touch(token);
        const size_t vertexSize = vb->getVertexSize();
        // Points at this element in the first vertex of the draw: offset 12, vertex size 32 and
        // vertexStart 10 give byte 332. Index 0 then reads that vertex.
        const uint8* base = vb->getDataPtr(e.getOffset() + vertexSize * op.vertexData->vertexStart);
        if (attr == GX_VA_POS)
        {
            positions = base;
            positionType = e.getType();
            positionStride = vertexSize;
        }
        const GXCompType type = GXMappings::getCompType(e.getType());
        if (attr != GX_VA_CLR0 && attr != GX_VA_CLR1)
        {
            allFloat = allFloat && IsFloat(e.getType());
            allShort = allShort && IsShort(e.getType());
        }
        else
            allFloat = allShort = false;
        // The stride is a byte, so a vertex can be at most 255 bytes long. All attributes are sent
        // as 16-bit indices into arrays like this one.
        GXSetArray(attr, base, static_cast<u8>(vertexSize));
        desc[numDesc] = GXVtxDescList{attr, GX_INDEX16};
        fmt[numDesc] = GXVtxAttrFmtList{attr, count, type, 0};
        ++numDesc;
    }
    // The null attribute ends both lists, which is why the arrays have one place more than there
    // are attributes.
    desc[numDesc] = GXVtxDescList{GX_VA_NULL, GX_NONE};
    fmt[numDesc] = GXVtxAttrFmtList{GX_VA_NULL, GX_POS_XYZ, GX_F32, 0};
    mCurrentFormat = bits;
    // The presets have three position components, so flat positions go to GX_VTXFMT0, whose layout
    // has to be sent each time.
    GXVtxFmt format = posThree ? FixedVertexFormat(bits, allFloat, allShort) : GX_VTXFMT0;
    if (format == GX_VTXFMT0)
        GXSetVtxAttrFmtv(GX_VTXFMT0, fmt);
    GXSetVtxDescv(desc);

    // Matrices.
    loadModelView();
    // Lighting needs normals. A mesh without them is drawn unlit even while lights are active.
    const bool lit = mLightingEnabled && (bits & 1);
    if (bits & 1)
    {
        // Normals need the inverse transpose to stay at right angles to the surface under uneven
        // scaling. The result is kept, since setupTextureEnvironments uses it for environment
        // maps.
        const Matrix4 inv = mModelViewMatrix.inverse().transpose();
        ToGX34(inv, mInvXposModelViewMatrix);
        GXLoadNrmMtxImm(mInvXposModelViewMatrix, GX_PNMTX0);
    }
    const uint8 lightingBefore = mLightingEnabled;
    // The set-up below reads the member, so it holds this mesh's value for a while. It is put back
    // afterwards because it describes the lights, not the mesh.
    mLightingEnabled = lit;
    // The specular channel costs a further stage, so it takes a lit mesh, a specular light and a
    // material whose specular colour isn't black.
    mUseSpecular = lit && mSpecularMask != 0 &&
                   (mMaterialColors[2].r != 0 || mMaterialColors[2].g != 0 || mMaterialColors[2].b != 0);

    setupLightAndSurface(mWorldMatrix);
    if (mpProg)
    {
        size_t map = 0;
        // Texture maps are numbered without gaps: with units 0 and 2 active, the program finds
        // them in maps 0 and 1.
        for (size_t unit = 0; unit < MAX_TEXTURE_UNITS; ++unit)
            if (mTextureInfos[unit].stageEnabled && mTextureInfos[unit].pTex)
                setupTexture(unit, map++);
        mpProg->setupProgram(mProgParams);
    }
    else
        setupTextureEnvironments();
    mLightingEnabled = lightingBefore;

    // Primitive and batches.
    GXPrimitive primitive = GXMappings::getPrimitiveType(op.operationType);
    if (mCurrentPolygonMode == PM_POINTS)
        primitive = GX_POINTS;
    // The processor culls polygons but not lines, so wireframe triangles are tested in software.
    // The outcome changes with the model-view matrix, which is why such draws aren't recorded.
    const bool manualCulling =
        (mCurrentPolygonMode == PM_POINTS || mCurrentPolygonMode == PM_WIREFRAME) && mManualCulling;
    // Normally the whole range is one batch. For specular triangles without a program it is cut
    // into whole triangles: 50 polygons per pivot make batches of 150 indices, and 960 indices
    // then take seven batches, the last with 60.
    uint32 batch = end - first;
    if (mUseSpecular && mNumPolysPerPivot != 0xFFFFFFFFu && mNumPolysPerPivot != 0 && !mpProg &&
        primitive == GX_TRIANGLES)
        batch = 3 * mNumPolysPerPivot;
    const bool oneBatch = batch >= end - first;
    const bool useLists = mUseDisplayLists && data && !manualCulling && oneBatch;
    bool recording = false;
    if (useLists)
    {
        // The state above has been sent directly in either case, so a replay stands in for the
        // vertex commands alone. Recording starts after that state for the same reason.
        if (data->callDisplayList(first, end, op.indexData, bits, mCurrentPolygonMode))
        {
            data->touch(token);
            GXSetDrawSync(token);
            return;
        }
        data->startDisplayList(first, end, op.indexData, bits, mCurrentPolygonMode);
        recording = true;
    }

    // The indices of one vertex, one per present attribute.
    const bool normal = bits & 1, diffuse = bits & 2, specular = bits & 4;
    int textures = 0;
    while (bits & (8u << textures))
        ++textures;
    auto sendVertex = [&](uint32 n)
    {
        // All attributes of a vertex share one index. Without an index buffer the counter itself
        // is used, cut to 16 bits.
        const uint16 index = indices ? indices[n] : static_cast<uint16>(n);
        // GX expects position, normal, colours and texture coordinates in this order, whatever the
        // order of the declaration.
        GXPosition1x16(index);
        if (normal)
            GXNormal1x16(index);
        if (diffuse)
            GXColor1x16(index);
        if (specular)
            GXColor1x16(index);
        for (int t = 0; t < textures; ++t)
            GXTexCoord1x16(index);
    };

    do
    {
        // In an empty range the batch is 0 as well, but the condition fails before the step could
        // matter.
        for (uint32 start = first; start < end; start += batch)
        {
            const uint32 stop = std::min(end, start + batch);
            // Points and lines have no edges to derive, so they are drawn the same way in
            // wireframe.
            if (mCurrentPolygonMode != PM_WIREFRAME || primitive == GX_LINES || primitive == GX_LINESTRIP ||
                primitive == GX_POINTS)
            {
                // The vertex count is 16 bits wide, which limits one batch to 65535 vertices.
                GXBegin(primitive, format, static_cast<u16>(stop - start));
                for (uint32 n = start; n < stop; ++n)
                    sendVertex(n);
                GXEnd();
            }
            else if (primitive == GX_TRIANGLES)
            {
                const bool cpuCull = manualCulling && !mUseSpecular;
                // GXBegin needs the exact number of vertices in advance, so the triangles are
                // counted first and then drawn with the same test. Both loops must agree, or the
                // processor would take the following commands for vertices.
                uint32 drawn = 0;
                for (uint32 n = start; n + 3 <= stop; n += 3)
                    if (!cpuCull ||
                        !GXSoftwareProcessing::cullPolygon(mModelViewMatrix, mCurrentCulling, positions,
                                                           positionType, positionStride, indices, n))
                        ++drawn;
                GXBegin(GX_LINES, format, static_cast<u16>(6 * drawn));
                for (uint32 n = start; n + 3 <= stop; n += 3)
                {
                    if (cpuCull &&
                        GXSoftwareProcessing::cullPolygon(mModelViewMatrix, mCurrentCulling, positions,
                                                          positionType, positionStride, indices, n))
                        continue;
                    // The three edges as separate lines: for n = 6 these are 6-7, 7-8 and 8-6.
                    // Hence six vertices per triangle in the count above.
                    const uint32 pairs[6] = {n, n + 1, n + 1, n + 2, n + 2, n};
                    for (uint32 v : pairs)
                        sendVertex(v);
                }
                GXEnd();
            }
            // other primitives draw nothing in wireframe
        }
    } while (!recording && updatePassIterationRenderState());

    // While recording, the commands went into the buffer and not to the processor, so it is this
    // call that draws.
    if (recording)
        data->endDisplayList();
    if (useLists)
        data->touch(token);
    // Must follow the geometry, since the token tells that the draw's buffers are no longer being
    // read.
    GXSetDrawSync(token);
}
} // namespace Ogre
