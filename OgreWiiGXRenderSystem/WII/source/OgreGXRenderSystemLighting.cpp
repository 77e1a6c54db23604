// The fixed-function half of the render system's draw set-up: hardware lights and colour
// channels from the engine's lights and surface colours, texture objects and texture
// environment stages from the texture units.
#include "OgreGXHardwarePixelBuffer.h"
#include "OgreGXMappings.h"
#include "OgreGXRenderSystem.h"
#include "OgreGXTexture.h"

#include <OgreFrustum.h>
#include <OgreTextureUnitState.h>

#include <algorithm>
#include <cmath>

namespace Ogre
{
namespace
{
// Light colours above 1 are cut to 255, and the fraction is dropped. Alpha is fixed at 255 because
// the lights are used for colour alone.
GXColor ToGXColor(const ColourValue& c)
{
    auto channel = [](float v)
    {
        const float scaled = 255.0f * v;
        return scaled >= 255.0f ? u8(255) : (scaled <= 0.0f ? u8(0) : static_cast<u8>(scaled));
    };
    return GXColor{channel(c.r), channel(c.g), channel(c.b), 255};
}

// Negative components count as black too. setGXLight uses this to save the second hardware slot of
// a light without a specular part.
bool IsBlack(const ColourValue& c)
{
    return c.r <= 0.0f && c.g <= 0.0f && c.b <= 0.0f;
}

Vector3 NormalDirection(const Matrix4& view, const Vector3& direction)
{
    // Directions go through the inverse transpose of the view's rotation part.
    Vector3 d = view.linear().inverse().transpose() * direction;
    // The inverse transpose can change the length, so the result is brought back to length 1 for
    // the light functions.
    d.normalise();
    return d;
}

// The argument of a colour or an alpha operation.
u8 Arg(int alpha, GXTevAlphaArg alphaArg, GXTevColorArg colourArg)
{
    // The two GX enumerations give different meanings to the same numbers, so an argument is valid
    // just for the kind of operation it was chosen for. The byte fits the argument arrays of a
    // texture unit.
    return alpha ? static_cast<u8>(alphaArg) : static_cast<u8>(colourArg);
}

bool IsPowerOfTwo(uint32 n)
{
    // n - 1 clears the lowest set bit and sets those below it: 64 & 63 is 0, but 96 & 95 is 64.
    // Zero is ruled out first.
    return n && !(n & (n - 1));
}

// The sphere-map matrix: normals in -1..1 to texture coordinates in 0..1, t downwards.
const Matrix4 kSphereMatrix(0.5f, 0, 0, 0.5f, 0, -0.5f, 0, 0.5f, 0, 0, 1, 0, 0, 0, 0, 1);
// Clip space to image space for projective texturing.
const Matrix4 kClipToImage(0.5f, 0, 0, 0.5f, 0, -0.5f, 0, 0.5f, 0, 0, 1, 0, 0, 0, 0, 1);
} // namespace

// Rounds to the nearest eighth that a stage can select as a constant. The limits lie halfway
// between eighths, so 0.3 gives 2/8 and 0.3125 already 3/8. The ends stay at 1/8 and 7/8: a factor
// of 0 gives 1/8, and 1 gives 7/8.
GXTevKColorSel GXRenderSystem::manualBlendSelection(Real factor)
{
    if (factor < 0.1875f)
        return GX_TEV_KCSEL_1_8;
    if (factor < 0.3125f)
        return GX_TEV_KCSEL_2_8;
    if (factor < 0.4375f)
        return GX_TEV_KCSEL_3_8;
    if (factor < 0.5625f)
        return GX_TEV_KCSEL_4_8;
    if (factor < 0.6875f)
        return GX_TEV_KCSEL_5_8;
    if (factor < 0.8125f)
        return GX_TEV_KCSEL_6_8;
    return GX_TEV_KCSEL_7_8;
}

// ---- lights ---------------------------------------------------------------------------------

void GXRenderSystem::setGXLight(const Light::LightTypes type, const Vector4& position,
                                const Vector3& direction, const ColourValue& diffuse,
                                const ColourValue& specular, const Vector4& attenuation, const Vector4& spot)
{
    // Appends the light at the next free hardware slot, with a second slot for its specular part.
    // The caller has checked that a first slot is free; mViewMatrix must be current, because GX
    // lights in view space.
    const uint32 n = mCurrentLights;
    GXLightObj& light = mLights[n];
    LightInfo& info = mLightInfos[n];
    info = LightInfo{};
    GXInitLightColor(&light, ToGXColor(diffuse));
    const Vector3 worldPos(position.x, position.y, position.z);
    const Vector3 viewPos = mViewMatrix * worldPos;
    // The x component of the attenuation is not used. The other three are the constant, linear and
    // quadratic terms of the distance.
    const float k0 = attenuation.y, k1 = attenuation.z, k2 = attenuation.w;
    uint32 typeBit = LIGHT_POINT;
    // Brightness over the angle is a0 + a1 * c + a2 * c * c, with c the cosine between the light's
    // axis and the direction to the surface. The values 1, 0, 0 mean no cone.
    float a0 = 1, a1 = 0, a2 = 0;
    Vector3 viewDir = NormalDirection(mViewMatrix, direction);
    if (type == Light::LT_DIRECTIONAL)
    {
        typeBit = LIGHT_DIRECTIONAL;
        // GX lights have a position but no directional type, so the light is placed very far
        // against its direction: one shining along (0, 0, -1) goes to (0, 0, 1e18). The square of
        // that distance, 1e36, still fits in a float.
        const Vector3 far = viewDir * -1e18f;
        GXInitLightPos(&light, far.x, far.y, far.z);
        GXInitLightAttn(&light, 1, 0, 0, 1, 0, 0);
    }
    else
    {
        GXInitLightPos(&light, viewPos.x, viewPos.y, viewPos.z);
        if (type == Light::LT_SPOTLIGHT)
        {
            typeBit = LIGHT_SPOT;
            // ci and co are the cosines of the inner and outer angle, so ci is the larger one in a
            // normal cone.
            const float ci = spot.x, co = spot.y, falloff = spot.z;
            const float d = ci - co;
            // With no width between the angles the edge is steep: 1000 * (c - co) is 0 at the
            // outer angle and reaches 1 when c is 0.001 larger. This also avoids dividing by zero.
            if (d <= 0.0f)
                a0 = -1000.0f * co, a1 = 1000.0f, a2 = 0.0f;
            else if (falloff < 2.0f)
                a0 = -co / d, a1 = 1.0f / d, a2 = 0.0f;
            else
                a0 = co * co / (d * d), a1 = -2.0f * co / (d * d), a2 = 1.0f / (d * d);
            GXInitLightDir(&light, viewDir.x, viewDir.y, viewDir.z);
        }
        GXInitLightAttn(&light, a0, a1, a2, k0, k1, k2);
    }
    info.type = typeBit | LIGHT_DIFFUSE;
    info.a0 = light.a0, info.a1 = light.a1, info.a2 = light.a2;
    info.k0 = light.k0, info.k1 = light.k1, info.k2 = light.k2;
    // Bit n stands for slot n, the same number that getLightID gets when the light is loaded.
    mDiffuseMask |= 1u << n;
    ++mCurrentLights;

    // The specular part needs its own slot, because a hardware light has one colour and one set of
    // attenuation terms. If no slot is left, the light stays with its diffuse part.
    if (IsBlack(specular) || mCurrentLights >= MAX_LIGHTS)
        return;
    const uint32 s = mCurrentLights;
    LightInfo& spec = mLightInfos[s];
    spec = LightInfo{};
    spec.type = typeBit | LIGHT_SPECULAR;
    spec.specularLightColor = ToGXColor(specular);
    // The direction of a directional light is the same for every object, so it can be finished
    // here. For point and spot lights it depends on the object, and setupLightAndSurface works it
    // out for each draw.
    if (type == Light::LT_DIRECTIONAL)
    {
        GXInitLightColor(&mLights[s], spec.specularLightColor);
        GXInitSpecularDir(&mLights[s], viewDir.x, viewDir.y, viewDir.z);
    }
    else
    {
        for (int i = 0; i < 3; ++i)
        {
            // Position and direction stay in world space, since they are later compared with the
            // object's world position.
            spec.position[i] = worldPos[i];
            spec.direction[i] = direction[i];
        }
        spec.a0 = a0, spec.a1 = a1, spec.a2 = a2;
        spec.k0 = k0, spec.k1 = k1, spec.k2 = k2;
        mSpecularPointMask |= 1u << s;
    }
    mSpecularMask |= 1u << s;
    ++mCurrentLights;
}

// Sets the colour channels and stage 0 from the lights and surface colours. It restarts mNumStages
// at 1, so it has to run before setupTextureEnvironments, which appends its stages. _render must
// have set mCurrentFormat, mLightingEnabled and mUseSpecular for the mesh.
void GXRenderSystem::setupLightAndSurface(const Matrix4& world)
{
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    if (!mLightingEnabled)
    {
        if (mCurrentFormat & 2)
        {
            GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
            // The vertex colour enters as the channel's ambient part with no lights selected. The
            // channel multiplies that by the material colour, which is white here, so the vertex
            // colour comes out unchanged.
            GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_VTX, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
            GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
        }
        else
        {
            // A channel with lighting off gives its material register, here the diffuse surface
            // colour.
            GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
            GXSetChanMatColor(GX_COLOR0A0, mMaterialColors[1]);
            GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        }
        GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetNumChans(1);
        mNumStages = 1;
        return;
    }

    // Konstant colour 0: emissive plus the ambient material in the scene's ambient light.
    const GXColor& e = mMaterialColors[3];
    const GXColor& a = mMaterialColors[0];
    // Adds one component and cuts the sum to 255: emissive 20 and ambient 100 in a global light of
    // 0.5 give 70. A negative global light counts as 0.
    auto add = [](u8 emissive, u8 ambient, float global)
    { return static_cast<u8>(std::min(255.0f, emissive + ambient * std::max(0.0f, global))); };
    GXSetTevKColor(GX_KCOLOR0, GXColor{add(e.r, a.r, mGlobalAmbient.r), add(e.g, a.g, mGlobalAmbient.g),
                                       add(e.b, a.b, mGlobalAmbient.b), 255});
    // Black, because the ambient part is already in the konstant colour. In the channel it would
    // be multiplied by the diffuse material instead of the ambient one, and counted a second time.
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, 255});
    GXSetChanMatColor(GX_COLOR0A0, mMaterialColors[1]);
    // Loads the diffuse entries alone. The specular ones wait until their direction and
    // attenuation have been set for this object.
    for (uint32 n = 0; n < mCurrentLights; ++n)
        if (mLightInfos[n].type & LIGHT_DIFFUSE)
            GXLoadLightObjImm(&mLights[n], GXMappings::getLightID(n));
    GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, mDiffuseMask, GX_DF_CLAMP, GX_AF_SPOT);
    // Alpha isn't lit: it is taken from the material register, so it is the alpha of the diffuse
    // surface colour.
    GXSetChanCtrl(GX_ALPHA0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);

    if (mUseSpecular)
    {
        // The object's origin stands for the whole object: per light, one direction, one distance
        // and one cone value are worked out for it.
        const Vector3 pivot = world.getTrans();
        uint32 used = 0;
        for (uint32 n = 0; n < mCurrentLights; ++n)
        {
            const LightInfo& info = mLightInfos[n];
            if (!(info.type & LIGHT_SPECULAR))
                continue;
            GXLightObj& light = mLights[n];
            // Directional lights got their direction and colour in setGXLight and need just the
            // shininess below.
            if (!(info.type & LIGHT_DIRECTIONAL))
            {
                const Vector3 pos(info.position[0], info.position[1], info.position[2]);
                Vector3 toPivot = pivot - pos;
                // Has to be measured before toPivot is normalised in the spotlight branch.
                const float dist = toPivot.length();
                const Vector3 dir = NormalDirection(mViewMatrix, toPivot);
                GXInitSpecularDir(&light, dir.x, dir.y, dir.z);
                float factor = 1.0f;
                if (info.type & LIGHT_SPOT)
                {
                    Vector3 spotDir(info.direction[0], info.direction[1], info.direction[2]);
                    spotDir.normalise();
                    toPivot.normalise();
                    const float c = spotDir.dotProduct(toPivot);
                    // The cone and the distance are worked out in software, because the light's
                    // attenuation terms are needed for the shininess.
                    factor = info.a0 + info.a1 * c + info.a2 * c * c;
                    // Skipping leaves the light out of the used mask, so the specular channel
                    // doesn't read it.
                    if (factor <= 0.0f)
                        continue; // the pivot is outside the cone
                }
                if (!(info.k0 == 1.0f && info.k1 == 0.0f && info.k2 == 0.0f))
                {
                    // The distance matters only if there is a linear or quadratic term. With terms
                    // 1, 0 and 0.01, a distance of 10 gives a denominator of 2, and a component of
                    // 200 becomes 100.
                    const float d = (info.k1 == 0.0f && info.k2 == 0.0f) ? 0.0f : dist;
                    const float denominator = info.k0 + info.k1 * d + info.k2 * d * d;
                    // A denominator of zero or below leaves the factor as it is.
                    if (denominator > 0.0f)
                        factor /= denominator;
                }
                auto scale = [factor](u8 v) { return static_cast<u8>(std::min(255.0f, v * factor)); };
                // Scaling starts from the stored colour, not from the light object. Otherwise the
                // light would get darker with each draw.
                const GXColor& sc = info.specularLightColor;
                GXInitLightColor(&light, GXColor{scale(sc.r), scale(sc.g), scale(sc.b), 255});
            }
            // This is GX's way to give a shininess. For 20 the terms are 10, 0 and -9, so the
            // highlight is c * c / (10 - 9 * c * c): 1 in the centre and about 0.3 at a cosine of
            // 0.9. It replaces the light's distance terms.
            GXInitLightAttn(&light, 0, 0, 1, mShininess / 2, 0, 1 - mShininess / 2);
            GXLoadLightObjImm(&light, GXMappings::getLightID(n));
            used |= 1u << n;
        }
        GXSetChanAmbColor(GX_COLOR1A1, GXColor{0, 0, 0, 255});
        GXSetChanMatColor(GX_COLOR1A1, mMaterialColors[2]);
        // Takes the lights collected in used, so those whose cone misses the object are left out.
        // The diffuse function is off, so the angle to the surface doesn't dim the highlight a
        // second time.
        GXSetChanCtrl(GX_COLOR1, GX_TRUE, GX_SRC_REG, GX_SRC_REG, used, GX_DF_NONE, GX_AF_SPEC);
        GXSetChanCtrl(GX_ALPHA1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetNumChans(2);
    }
    else
    {
        GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetNumChans(1);
    }
    // Stage 0: the lit colour plus the emissive and ambient part.
    GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
    // A stage computes d + (1 - c) * a + c * b. With c at zero this is the rasterised colour plus
    // the konstant, and the clamp keeps the sum in range.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_KONST, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    // Texture stages follow from number 1.
    mNumStages = 1;
}

// ---- texture units ----------------------------------------------------------------------------

void GXRenderSystem::_setTexture(size_t unit, bool enabled, const TexturePtr& texture)
{
    // Units beyond the array are ignored, as in the other setters here. They record values, and
    // the processor gets them at the draw.
    if (unit >= MAX_TEXTURE_UNITS)
        return;
    TextureInfo& info = mTextureInfos[unit];
    // A unit can be enabled without a texture. Its stage still runs then, and
    // setupTextureEnvironments deals with the absent texture through info.enabled.
    info.stageEnabled = enabled;
    if (enabled && texture)
    {
        // Makes the engine load the texture if that hasn't happened yet, as setupTexture needs its
        // pixel buffer.
        texture->touch();
        info.pTex = texture;
        info.enabled = 1;
    }
    else
    {
        info.pTex.reset();
        info.enabled = 0;
        if (!enabled)
            info.stageEnabled = 0;
    }
}

void GXRenderSystem::_setSampler(size_t unit, Sampler& sampler)
{
    if (unit >= MAX_TEXTURE_UNITS)
        return;
    TextureInfo& info = mTextureInfos[unit];
    // The order is minification, magnification, mipmap, and setupTexture reads it by these
    // numbers. The third addressing direction is dropped, since GX textures are flat.
    info.filterOptions[0] = sampler.getFiltering(FT_MIN);
    info.filterOptions[1] = sampler.getFiltering(FT_MAG);
    info.filterOptions[2] = sampler.getFiltering(FT_MIP);
    const Sampler::UVWAddressingMode& uvw = sampler.getAddressingMode();
    info.wrapModes[0] = GXMappings::getTexWrapMode(uvw.u);
    info.wrapModes[1] = GXMappings::getTexWrapMode(uvw.v);
    info.mipMapBias = sampler.getMipmapBias();
    info.maxAnisotropy = sampler.getAnisotropy();
}

void GXRenderSystem::_setTextureCoordSet(size_t unit, size_t index)
{
    // Used for plain texture coordinates only. Environment maps read the normal and projective
    // textures the position.
    if (unit < MAX_TEXTURE_UNITS)
        mTextureInfos[unit].texGenSrc = GXMappings::getTexGenSrc(index);
}

void GXRenderSystem::_setTextureCoordCalculation(size_t unit, TexCoordCalcMethod method,
                                                 const Frustum* frustum)
{
    if (unit >= MAX_TEXTURE_UNITS)
        return;
    mTextureInfos[unit].calcMethod = method;
    // The frustum isn't owned and is read at the draw, so it must live until then.
    mTextureInfos[unit].pFrustum = frustum;
}

void GXRenderSystem::_setTextureMatrix(size_t unit, const Matrix4& xform)
{
    if (unit < MAX_TEXTURE_UNITS)
        ToGX34(xform, mTextureInfos[unit].texMtx);
}

void GXRenderSystem::_setTextureBlendMode(size_t unit, const LayerBlendModeEx& bm)
{
    if (unit >= MAX_TEXTURE_UNITS)
        return;
    // Translates one blend operation into the four inputs of a stage, which computes d + (1 - c) *
    // a + c * b, or subtracts the blend from d. Colour and alpha come in separate calls and are
    // kept apart, so one doesn't disturb the other.
    TextureInfo& info = mTextureInfos[unit];
    const int alpha = bm.blendType == LBT_ALPHA ? 1 : 0;
    TEVOp& op = info.tevOp[alpha];
    // Starts from plain addition without bias or scale and with no manual positions, so nothing is
    // left of the operation set before.
    op = TEVOp{GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TEV_KCSEL_8_8, {-1, -1}, 0, 0, 1};

    // The GX argument of each source, noting lit channels and manual colours.
    u8 src[2];
    const LayerBlendSource sources[2] = {bm.source1, bm.source2};
    for (int i = 0; i < 2; ++i)
    {
        switch (sources[i])
        {
        case LBS_CURRENT:
            src[i] = Arg(alpha, GX_CA_APREV, GX_CC_CPREV);
            op.colorChannelUsed = -1;
            break;
        case LBS_TEXTURE:
            src[i] = Arg(alpha, GX_CA_TEXA, GX_CC_TEXC);
            op.colorChannelUsed = -1;
            break;
        case LBS_DIFFUSE:
            src[i] = Arg(alpha, GX_CA_RASA, GX_CC_RASC);
            break;
        case LBS_SPECULAR:
            src[i] = Arg(alpha, GX_CA_RASA, GX_CC_RASC);
            op.colorChannelUsed = 1;
            break;
        default: // manual
        {
            src[i] = Arg(alpha, GX_CA_KONST, GX_CC_KONST);
            op.colorChannelUsed = -1;
            GXColor& m = info.manual[alpha];
            if (alpha)
                m.a = static_cast<u8>(255.0f * (i == 0 ? bm.alphaArg1 : bm.alphaArg2));
            else
            {
                const ColourValue& c = i == 0 ? bm.colourArg1 : bm.colourArg2;
                m = GXColor{static_cast<u8>(255.0f * c.r), static_cast<u8>(255.0f * c.g),
                            static_cast<u8>(255.0f * c.b), m.a};
            }
            break;
        }
        }
    }
    const u8 zero = Arg(alpha, GX_CA_ZERO, GX_CC_ZERO);
    const u8 one = Arg(alpha, GX_CA_KONST, GX_CC_ONE);
    // Inputs that a case doesn't set stay zero and drop out of the sum.
    u8 a = zero, b = zero, c = zero, d = zero;
    int slot1 = -1, slot2 = -1; // where source 1 and 2 went: 0..3 = a..d
    switch (bm.operation)
    {
    case LBX_SOURCE1:
        // With a, b and c at zero the stage gives d alone.
        d = src[0], slot1 = 3;
        break;
    case LBX_SOURCE2:
        d = src[1], slot2 = 3;
        break;
    case LBX_MODULATE_X2:
        op.scale = GX_CS_SCALE_2;
        // Leaves c * b, the product of both sources, and the scale then doubles it.
        b = src[0], c = src[1], slot1 = 1, slot2 = 2;
        break;
    case LBX_MODULATE_X4:
        op.scale = GX_CS_SCALE_4;
        b = src[0], c = src[1], slot1 = 1, slot2 = 2;
        break;
    case LBX_ADD:
    case LBX_ADD_SMOOTH:
        // With c at one, b counts in full: the result is source 1 plus source 2.
        b = src[1], c = one, d = src[0], slot1 = 3, slot2 = 1;
        break;
    case LBX_ADD_SIGNED:
        // As the addition, less one half, so two sources of 0.5 give 0.5.
        op.bias = GX_TB_SUBHALF;
        b = src[1], c = one, d = src[0], slot1 = 3, slot2 = 1;
        break;
    case LBX_SUBTRACT:
        // Gives source 1 minus source 2, so the sources can't be swapped as they could be in an
        // addition.
        op.op = GX_TEV_SUB;
        b = src[1], c = one, d = src[0], slot1 = 3, slot2 = 1;
        break;
    case LBX_BLEND_DIFFUSE_ALPHA:
        // The blend cases share this layout: at c = 0.25 the result is a quarter of source 1 and
        // three quarters of source 2. Just the input for c differs.
        a = src[1], b = src[0], c = Arg(alpha, GX_CA_RASA, GX_CC_RASA), slot1 = 1, slot2 = 0;
        op.colorChannelUsed = 0;
        break;
    case LBX_BLEND_TEXTURE_ALPHA:
        a = src[1], b = src[0], c = Arg(alpha, GX_CA_TEXA, GX_CC_TEXA), slot1 = 1, slot2 = 0;
        break;
    case LBX_BLEND_CURRENT_ALPHA:
        a = src[1], b = src[0], c = Arg(alpha, GX_CA_APREV, GX_CC_APREV), slot1 = 1, slot2 = 0;
        break;
    case LBX_BLEND_MANUAL:
        a = src[1], b = src[0], c = Arg(alpha, GX_CA_KONST, GX_CC_KONST), slot1 = 1, slot2 = 0;
        op.blendManually = 1;
        // The factor isn't a free number but an eighth selected as the stage's konstant. Here it
        // is noted, and setupTextureEnvironments sends it once the stage is known.
        op.factor = manualBlendSelection(bm.factor);
        break;
    case LBX_BLEND_DIFFUSE_COLOUR:
        if (!alpha)
        {
            a = src[1], b = src[0], c = GX_CC_RASC, slot1 = 1, slot2 = 0;
            op.colorChannelUsed = 0;
            break;
        }
        b = src[0], c = src[1], slot1 = 1, slot2 = 2; // alpha: as modulate
        break;
    default: // modulate, dot product
        b = src[0], c = src[1], slot1 = 1, slot2 = 2;
        break;
    }
    // Notes where a manual source went, because the konstant or register for it is chosen at the
    // draw. For a product with a manual source 2 this is position 2, input c. A source the
    // operation doesn't use stays at -1.
    if (sources[0] == LBS_MANUAL && slot1 >= 0)
        op.manualPos[0] = static_cast<int8>(slot1);
    if (sources[1] == LBS_MANUAL && slot2 >= 0)
        op.manualPos[1] = static_cast<int8>(slot2);
    uint8* args = alpha ? info.alphaArgs : info.colorArgs;
    args[0] = a, args[1] = b, args[2] = c, args[3] = d;
}

// Builds a texture object from the unit's texture and sampler values and loads it as the given
// map. The two numbers can differ, since maps are given out to textured units without gaps.
void GXRenderSystem::setupTexture(size_t unit, size_t map)
{
    TextureInfo& info = mTextureInfos[unit];
    GXTexture* texture = static_cast<GXTexture*>(info.pTex.get());
    // Level 0 is enough: with mipmaps on, the processor looks for the smaller levels right behind
    // it in memory.
    auto* buffer = static_cast<GXHardwarePixelBuffer*>(texture->getBuffer(0, 0).get());
    uint8* texels = buffer->gxLock(HardwareBuffer::HBL_READ_ONLY);
    buffer->gxUnlock();
    uint8 wrapS = info.wrapModes[0], wrapT = info.wrapModes[1];
    const uint32 width = buffer->getWidth(), height = buffer->getHeight();
    // GX can repeat or mirror only sizes that are powers of two. A 640 by 480 texture is clamped
    // whatever the sampler asks for.
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))
        wrapS = wrapT = GX_CLAMP;
    const uint32 mips = texture->getNumMipmaps();
    // Takes both a texture with further levels and a sampler that wants them.
    const bool mipmapped = mips > 0 && info.filterOptions[2] != FO_NONE;
    GXTexObj obj;
    GXInitTexObj(&obj, texels, static_cast<u16>(width), static_cast<u16>(height),
                 static_cast<GXTexFmt>(buffer->getGXFormat()), static_cast<GXTexWrapMode>(wrapS),
                 static_cast<GXTexWrapMode>(wrapT), mipmapped ? GX_TRUE : GX_FALSE);
    GXTexFilter minFilter;
    GXAnisotropy aniso = GX_ANISO_1;
    const FilterOptions fmin = info.filterOptions[0], fmip = info.filterOptions[2];
    if (fmin == FO_ANISOTROPIC || fmip == FO_ANISOTROPIC)
    {
        minFilter = GX_LIN_MIP_LIN;
        // GX knows 1, 2 and 4 samples, so the wish is rounded down: 3 gives 2, and 16 gives 4.
        // More than one needs the trilinear filter set above.
        aniso = info.maxAnisotropy >= 4 ? GX_ANISO_4 : (info.maxAnisotropy >= 2 ? GX_ANISO_2 : GX_ANISO_1);
    }
    else if (!mipmapped)
        minFilter = fmin == FO_POINT ? GX_NEAR : GX_LINEAR;
    else if (fmip == FO_POINT)
    {
        minFilter = GX_LIN_MIP_LIN;
        aniso = GX_ANISO_4;
    }
    else
        minFilter = fmin == FO_POINT ? GX_NEAR_MIP_LIN : GX_LIN_MIP_LIN;
    // An enlarged texture uses the base level, so point or linear is the whole choice.
    const GXTexFilter magFilter = info.filterOptions[1] == FO_POINT ? GX_NEAR : GX_LINEAR;
    // The largest level is the number of mipmaps, so 5 mipmaps allow levels 0 to 5. Edge detail is
    // on because GX asks for it with 2 or 4 samples.
    GXInitTexObjLOD(&obj, minFilter, magFilter, 0.0f, mipmapped ? static_cast<f32>(mips) : 0.0f,
                    info.mipMapBias, GX_FALSE, GX_TRUE, aniso);
    GXLoadTexObj(&obj, GXMappings::getMAPID(map));
    // The processor reads the texels after this method has returned, so the buffer is marked in
    // use, like the vertex and index buffers in _render.
    buffer->touch(mCurrentToken);
}

// Appends one stage per enabled unit behind stage 0, and the specular stage last. It is the
// fixed-function route; with a program bound, _render calls setupProgram instead.
void GXRenderSystem::setupTextureEnvironments()
{
    uint32 textured = 0;
    uint32 konstantUsed = 0;  // konstant colours 1 to 3 taken in this draw
    uint32 registersUsed = 0; // colour registers 0 and 1 taken
    uint32 postMatrix = 0;
    // Ends at the first unit that isn't enabled, so units must be in use from 0 without gaps.
    for (size_t unit = 0; unit < MAX_TEXTURE_UNITS && mTextureInfos[unit].stageEnabled; ++unit)
    {
        TextureInfo& info = mTextureInfos[unit];
        const GXTevStageID stage = GXMappings::getTEVID(mNumStages++);
        // 1. The rasterised channel the operations read.
        int channel = info.tevOp[0].colorChannelUsed;
        if (channel < 0)
            channel = info.tevOp[1].colorChannelUsed;
        const GXChannelID chan = channel < 0 ? GX_COLOR_NULL : (channel == 0 ? GX_COLOR0A0 : GX_COLOR1A1);
        // 2./3. Texture coordinates and the stage order.
        bool passColour = false, passAlpha = false;
        if (info.enabled && info.pTex)
        {
            // Coordinates, matrices and maps are counted by textured units, not by stages. If unit
            // 0 has no texture and unit 1 has one, unit 1 uses stage 2 but coordinate 0 and map 0.
            const uint32 n = textured++;
            const GXTexCoordID coord = GXMappings::getCoordStage(n);
            const u32 texMtx = GXMappings::getTexMtx(n);
            // The stored matrix has three rows. The fourth is taken from the identity so that it
            // can be multiplied.
            Matrix4 unitMatrix = Matrix4::IDENTITY;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c)
                    unitMatrix[r][c] = info.texMtx[r][c];
            f32 m[3][4];
            if (info.calcMethod == TEXCALC_ENVIRONMENT_MAP ||
                info.calcMethod == TEXCALC_ENVIRONMENT_MAP_PLANAR ||
                info.calcMethod == TEXCALC_ENVIRONMENT_MAP_NORMAL)
            {
                // The normal is turned into view space by the matrix _render worked out for this
                // mesh, and normalised. The second matrix then maps it into the texture: (0, 0, 1)
                // lands in the middle at 0.5, 0.5, and a normal pointing up at t = 0. The three
                // environment methods share this route.
                GXLoadTexMtxImm(mInvXposModelViewMatrix, texMtx, GX_MTX3x4);
                const u32 post = GXMappings::getPTTexMtx(postMatrix++);
                ToGX34(unitMatrix * kSphereMatrix, m);
                GXLoadTexMtxImm(m, post, GX_MTX3x4);
                GXSetTexCoordGen2(coord, GX_TG_MTX3x4, GX_TG_NRM, texMtx, GX_TRUE, post);
            }
            else if (info.calcMethod == TEXCALC_PROJECTIVE_TEXTURE && info.pFrustum)
            {
                // Starts from the untransformed vertex position, so the world matrix has to be
                // part of the product. The unit's own matrix follows as the second step. Without a
                // frustum the unit falls through to plain coordinates.
                const Matrix4 projective = kClipToImage * info.pFrustum->getProjectionMatrixWithRSDepth() *
                                           info.pFrustum->getViewMatrix() * mWorldMatrix;
                ToGX34(projective, m);
                GXLoadTexMtxImm(m, texMtx, GX_MTX3x4);
                const u32 post = GXMappings::getPTTexMtx(postMatrix++);
                GXLoadTexMtxImm(info.texMtx, post, GX_MTX3x4);
                GXSetTexCoordGen2(coord, GX_TG_MTX3x4, GX_TG_POS, texMtx, GX_FALSE, post);
            }
            else
            {
                // Two rows are enough here, as s and t are all a flat texture needs.
                GXLoadTexMtxImm(info.texMtx, texMtx, GX_MTX2x4);
                GXSetTexCoordGen2(coord, GX_TG_MTX2x4, static_cast<GXTexGenSrc>(info.texGenSrc), texMtx,
                                  GX_FALSE, GX_PTIDENTITY);
            }
            GXSetTevOrder(stage, coord, GXMappings::getMAPID(n), chan);
            // Must get the same number n that the stage order above refers to.
            setupTexture(unit, n);
        }
        else
        {
            GXSetTevOrder(stage, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, chan);
            // Without a texture the texture inputs have no valid source. If one of the four reads
            // it, that half of the stage hands on the previous result instead. Colour and alpha
            // are decided separately.
            for (int i = 0; i < 4; ++i)
            {
                passColour = passColour || info.colorArgs[i] == GX_CC_TEXC || info.colorArgs[i] == GX_CC_TEXA;
                passAlpha = passAlpha || info.alphaArgs[i] == GX_CA_TEXA;
            }
        }
        // 4. Manual colours into konstant colours or colour registers.
        bool stageKonstant = info.tevOp[0].blendManually || info.tevOp[1].blendManually;
        for (int alpha = 0; alpha < 2; ++alpha)
        {
            TEVOp& op = info.tevOp[alpha];
            uint8* args = alpha ? info.alphaArgs : info.colorArgs;
            for (int s = 0; s < 2; ++s)
            {
                if (op.manualPos[s] < 0)
                    continue;
                // The colour is held per operation, as set by _setTextureBlendMode.
                const GXColor colour = info.manual[alpha];
                int k = 0;
                // A stage can select one konstant for colour, so a manual blend factor or an
                // earlier manual colour in this stage closes it for others. Number 0 isn't
                // offered, as stage 0 holds the emissive and ambient part there.
                for (int cand = 1; cand <= 3 && !stageKonstant; ++cand)
                    if (!(konstantUsed & (1u << cand)))
                    {
                        k = cand;
                        break;
                    }
                if (k)
                {
                    konstantUsed |= 1u << k;
                    stageKonstant = true;
                    GXSetTevKColor(GXMappings::getTevKColorID(k), colour);
                    GXSetTevKColorSel(stage, static_cast<GXTevKColorSel>(GX_TEV_KCSEL_K0 + k));
                    GXSetTevKAlphaSel(stage, static_cast<GXTevKAlphaSel>(GX_TEV_KASEL_K0_A + k));
                    // Overwrites the stored argument. manualPos stays, so the next draw finds the
                    // place again and can choose another konstant.
                    args[op.manualPos[s]] = Arg(alpha, GX_CA_KONST, GX_CC_KONST);
                }
                else
                {
                    // Registers take the manual colours for which the stage has no konstant free,
                    // beginning with register 0.
                    const int reg = (registersUsed & 1) ? 1 : 0;
                    registersUsed |= 1u << reg;
                    GXSetTevColor(reg ? GX_TEVREG1 : GX_TEVREG0, colour);
                    args[op.manualPos[s]] =
                        (reg ? Arg(alpha, GX_CA_A1, GX_CC_C1) : Arg(alpha, GX_CA_A0, GX_CC_C0));
                }
            }
            // Manual blending kept stageKonstant set from the start, so no colour selection was
            // sent for this stage that this could overwrite. The eighths have the same values in
            // both selection types, which makes the cast for alpha possible.
            if (op.blendManually)
            {
                if (alpha)
                    GXSetTevKAlphaSel(stage, static_cast<GXTevKAlphaSel>(op.factor));
                else
                    GXSetTevKColorSel(stage, static_cast<GXTevKColorSel>(op.factor));
            }
        }
        // 5. Inputs and operations.
        const uint8* c = info.colorArgs;
        const uint8* a = info.alphaArgs;
        // Zero inputs with the previous result as d hand that result on.
        if (passColour)
            GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
        else
            GXSetTevColorIn(stage, GXTevColorArg(c[0]), GXTevColorArg(c[1]), GXTevColorArg(c[2]),
                            GXTevColorArg(c[3]));
        if (passAlpha)
            GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
        else
            GXSetTevAlphaIn(stage, GXTevAlphaArg(a[0]), GXTevAlphaArg(a[1]), GXTevAlphaArg(a[2]),
                            GXTevAlphaArg(a[3]));
        const TEVOp& co = info.tevOp[0];
        const TEVOp& ao = info.tevOp[1];
        GXSetTevColorOp(stage, GXTevOp(co.op), GXTevBias(co.bias), GXTevScale(co.scale), GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaOp(stage, GXTevOp(ao.op), GXTevBias(ao.bias), GXTevScale(ao.scale), GX_TRUE, GX_TEVPREV);
        info.tevOp[0].wasSet = info.tevOp[1].wasSet = 0;
    }
    // Comes after the texture stages, so the highlight is added on top and not tinted by the
    // textures. The alpha inputs multiply the previous alpha by that of the specular channel.
    if (mUseSpecular)
    {
        const GXTevStageID stage = GXMappings::getTEVID(mNumStages++);
        GXSetTevOrder(stage, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR1A1);
        GXSetTevColorIn(stage, GX_CC_RASC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
        GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_APREV, GX_CA_RASA, GX_CA_ZERO);
        GXSetTevColorOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    }
    // The processor runs exactly these counts. Two textured units with specular make 2 coordinates
    // and 4 stages: stage 0, one for each unit and the highlight.
    GXSetNumTexGens(static_cast<u8>(textured));
    GXSetNumTevStages(static_cast<u8>(mNumStages));
}
} // namespace Ogre
