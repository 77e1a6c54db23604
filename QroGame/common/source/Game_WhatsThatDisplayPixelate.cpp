/*
 * Shows a picture as coarse blocks that sharpen as the phase rises. BeginLoadImpl builds two
 * quads: one draws the picture into an off-screen texture through a private scene manager, the
 * other shows that texture in the game's scene. SetPhase only stores its value; Update turns it
 * into a Reduction and applies it to both quads, so the size drawn and the part sampled stay
 * matched. Unloading starts in BeginUnloadImpl, waits on a background queue ticket and ends in
 * EndUnloadImpl. Until a load has made the quads, the setters for texture, visibility, position
 * and size do nothing.
 */
#include "Game_WhatsThatDisplayPixelate.h"

#include "Game_MiniGameServices.h"

#include "Base_RenderSurface.h"

#include "Sys_Debug.h"

#include "OgreWiiResourceBackgroundQueue.h"

#include "OgreCamera.h"
#include "OgreHardwarePixelBuffer.h"
#include "OgreMaterialManager.h"
#include "OgrePass.h"
#include "OgreRenderTexture.h"
#include "OgreRoot.h"
#include "OgreSceneManager.h"
#include "OgreSceneManagerEnumerator.h"
#include "OgreTechnique.h"
#include "OgreTextureManager.h"
#include "OgreTextureUnitState.h"
#include "OgreViewport.h"

#include <cfloat>
#include <cmath>

namespace Game
{
namespace WhatsThatPixelateDetail
{
// The texels of one side of the reduced picture: at least one, at most the whole side.
float Side(float size, float fraction)
{
    const float side = std::floor(size * fraction);
    // Written as a negated comparison so that a fraction that is not a number also ends at one
    // texel.
    if (!(side >= 1.0f))
        return 1.0f;
    return side > size ? size : side;
}

// A new surface whose material is a clone of its default one under `name`, in the same group.
Base::RenderSurface* MakeSurface(Ogre::SceneManager* sceneManager, const char* name)
{
    // The caller owns the surface. The clone is registered under its name, which is how
    // setMaterial finds it, so the name must be free when this runs.
    Base::RenderSurface* surface = new Base::RenderSurface(sceneManager);
    surface->getMaterial()->clone(name);
    surface->setMaterial(name);
    surface->setTransform(Ogre::Matrix4::IDENTITY);
    return surface;
}
} // namespace WhatsThatPixelateDetail

// With the default tunables c(0.8) is 0.2 * 0.64 = 0.128 and the parabola climbs from there to 1
// at 0.9, passing about 0.36 at 0.85. The middle piece is entered only when x lies above t1 and
// not above t2, so t1 and t2 differ there and the division by t1 - t2 has no zero divisor.
float WhatsThatDisplayPixelate::ApplyCurve(float x, const Curve& curve)
{
    const float t1 = curve.firstTransition;
    const float t2 = curve.secondTransition;
    if (x <= t1)
        return curve.firstScale * powf(x, curve.firstPower);
    if (x <= t2)
    {
        const float a = curve.parabolaSlope;
        // The recursion is one level deep, because t1 itself falls in the first piece. Taking the
        // start height from that piece keeps the curve free of a jump at t1.
        const float y1 = ApplyCurve(t1, curve);
        // b and k come from solving a*x^2 + b*x + k for the two end points. With the defaults b is
        // -130.68 and k is 52.192, which gives 0.128 at 0.8 and 1 at 0.9.
        const float b = ((y1 - 1.0f) - a * (t1 * t1 - t2 * t2)) / (t1 - t2);
        const float k = y1 - a * t1 * t1 - b * t1;
        return k + (x * (a * x) + b * x);
    }
    return 1.0f;
}

WhatsThatDisplayPixelate::Reduction WhatsThatDisplayPixelate::Reduce(float phase, const Curve& curve)
{
    // The curve gives 0 at phase 0, so the offset of 0.01 sets the coarsest picture: floor(5.12)
    // by floor(2.56), or 5 x 2 texels. At phase 0.5 the default curve gives 0.05, f is 0.0595 and
    // the picture has 30 x 15 texels.
    const float f = 0.01f + 0.99f * ApplyCurve(phase, curve);
    const float width = static_cast<float>(TEXTURE_WIDTH);
    const float height = static_cast<float>(TEXTURE_HEIGHT);
    const float pw = WhatsThatPixelateDetail::Side(width, f);
    const float ph = WhatsThatPixelateDetail::Side(height, f);
    // The fractions are taken from the whole texel counts, not from f, so the sampled corner ends
    // exactly where the drawn picture ends.
    const float sx = pw / width;
    const float sy = ph / height;
    // Ogre scales texture coordinates about the texture's centre and divides by the scale. The
    // scroll moves the result back to the corner, so that 0..1 on the quad samples 0..sx and
    // 0..sy. For 5 of 512 texels the scale is 102.4 and the scroll about -0.495; at full size they
    // are 1 and 0.
    return Reduction{static_cast<unsigned int>(pw), static_cast<unsigned int>(ph), 1.0f / sx, 1.0f / sy,
                     0.5f * sx - 0.5f, 0.5f * sy - 0.5f};
}

WhatsThatDisplayPixelate::WhatsThatDisplayPixelate()
    : m_rttSurface(nullptr), m_rttSceneManager(nullptr), m_rttCamera(nullptr), m_rttViewPort(nullptr),
      m_surface(nullptr), m_phase(0.0f), m_loadingTicket(0),
      m_curveFirstTransition("WhatsThat_Pixelate_FirstTransition",
                             "The first transition point of the curve (from slow to fast). Range 0.0-1.0.", 0.8f,
                             Sys::AnyFloat()),
      m_curveSecondTransition("WhatsThat_Pixelate_SecondTransition",
                              " The second transition point of the curve (from fast to static). Range 0.0-1.0.",
                              0.9f, Sys::AnyFloat()),
      m_curveParabolaSlope("WhatsThat_Pixelate_ParabolaSlope",
                           "The Slope of the parabola which is used for the second part of the curve. Must be > 0.",
                           82.0f, Sys::AnyFloat()),
      m_curveFirstPower("WhatsThat_Pixelate_FirstPower", "The power of the function for the first part of the slope.",
                        2.0f, Sys::AnyFloat()),
      m_curveFirstScale("WhatsThat_Pixelate_FirstScale", "The scale of the function for the first part of the slope.",
                        0.2f, Sys::AnyFloat())
{
}

WhatsThatDisplayPixelate::~WhatsThatDisplayPixelate()
{
    // Owners unload first; a display dropped while loaded still frees its surfaces.
    delete m_rttSurface;
    // EndUnloadImpl leaves both pointers null, so after a completed unload these deletes do
    // nothing.
    delete m_surface;
}

// Reads the tunables at each call, so a value changed while the picture is on screen takes effect
// at the next Update.
WhatsThatDisplayPixelate::Curve WhatsThatDisplayPixelate::GetCurve() const
{
    return Curve{m_curveFirstTransition, m_curveSecondTransition, m_curveParabolaSlope, m_curveFirstPower,
                 m_curveFirstScale};
}

void WhatsThatDisplayPixelate::BeginLoadImpl()
{
    // Made step by step rather than through createManual, which asks the render system about texture
    // kinds this plain 2D target does not use and so needs one even on the offline engine.
    m_rttTarget = Ogre::static_pointer_cast<Ogre::Texture>(Ogre::TextureManager::getSingleton().create(
        TEXTURE_NAME, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, true));
    // Size, format and usage must be set before createInternalResources, which allocates the
    // texture from them.
    m_rttTarget->setTextureType(Ogre::TEX_TYPE_2D);
    m_rttTarget->setWidth(TEXTURE_WIDTH);
    m_rttTarget->setHeight(TEXTURE_HEIGHT);
    m_rttTarget->setDepth(1);
    m_rttTarget->setNumMipmaps(0);
    m_rttTarget->setFormat(Ogre::PF_R8G8B8A8);
    m_rttTarget->setUsage(Ogre::TU_RENDERTARGET);
    m_rttTarget->setHardwareGammaEnabled(false);
    m_rttTarget->setFSAA(0, "");
    m_rttTarget->createInternalResources();
    m_rttSceneManager = Ogre::Root::getSingleton().createSceneManager(
        Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME, SCENE_MANAGER_NAME);
    m_rttCamera = m_rttSceneManager->createCamera(CAMERA_NAME);
    // An engine without a render system (the offline texture manager) has no target to draw
    // into: the display then keeps its surfaces without a viewport.
    if (const Ogre::HardwarePixelBufferSharedPtr& buffer = m_rttTarget->getBuffer())
    {
        // The viewport looks through the camera, so the camera has to exist first.
        m_rttViewPort = buffer->getRenderTarget()->addViewport(m_rttCamera, 0, 0.0f, 0.0f, 1.0f, 1.0f);
        // Overlays are drawn into each viewport that allows them; here they would end up inside
        // the small picture.
        m_rttViewPort->setOverlaysEnabled(false);
        m_rttViewPort->setBackgroundColour(Ogre::ColourValue::Blue);
    }

    // This quad lives in the private scene manager, so the game's own cameras do not draw it and
    // the off-screen camera sees nothing of the game's scene.
    m_rttSurface = WhatsThatPixelateDetail::MakeSurface(m_rttSceneManager, PICTURE_MATERIAL);
    // The engine takes a unit's mipmap count only with its texture: the picture brings its own.
    Ogre::TextureUnitState* picture = m_rttSurface->getMaterial()->getTechnique(0)->getPass(0)->createTextureUnitState();
    // Clamping keeps texels from the opposite edge from bleeding in at the picture's border.
    picture->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);

    m_surface = WhatsThatPixelateDetail::MakeSurface(MiniGameServices::Get().GetSceneManager(), SCREEN_MATERIAL);
    // The unit refers to the render texture by name, so the target has to be registered before
    // this point.
    Ogre::TextureUnitState* screen =
        m_surface->getMaterial()->getTechnique(0)->getPass(0)->createTextureUnitState(TEXTURE_NAME);
    // Filtering would blend neighbouring texels and soften the block edges.
    screen->setTextureFiltering(Ogre::TFO_NONE);
    screen->setNumMipmaps(0);
    screen->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
    m_surface->setRenderQueueGroup(SCREEN_QUEUE_GROUP);
}

// Takes things down in the reverse order of their use: the viewport refers to the camera, and the
// camera belongs to the scene manager. The surfaces stay alive until EndUnloadImpl, which still
// needs their material handles.
void WhatsThatDisplayPixelate::BeginUnloadImpl()
{
    SetVisible(0);
    if (m_rttViewPort && m_rttTarget)
        m_rttTarget->getBuffer()->getRenderTarget()->removeViewport(m_rttViewPort->getZOrder());
    m_rttViewPort = nullptr;
    if (m_rttCamera && m_rttSceneManager)
        m_rttSceneManager->destroyCamera(m_rttCamera);
    m_rttCamera = nullptr;
    if (m_rttSceneManager)
        Ogre::Root::getSingleton().destroySceneManager(m_rttSceneManager);
    m_rttSceneManager = nullptr;
    Ogre::Wii::ResourceBackgroundQueue& queue = Ogre::Wii::ResourceBackgroundQueue::getSingleton();
    const Ogre::String& materials = Ogre::MaterialManager::getSingleton().getResourceType();
    // Each request overwrites the ticket, so IsUnloadedImpl asks about the last one made, normally
    // that of the render texture.
    if (m_surface)
        m_loadingTicket = queue.unload(materials, m_surface->getMaterial()->getHandle());
    if (m_rttSurface)
        m_loadingTicket = queue.unload(materials, m_rttSurface->getMaterial()->getHandle());
    if (m_rttTarget)
        m_loadingTicket = queue.unload(Ogre::TextureManager::getSingleton().getResourceType(), m_rttTarget->getHandle());
}

bool WhatsThatDisplayPixelate::IsUnloadedImpl()
{
    return Ogre::Wii::ResourceBackgroundQueue::getSingleton().isProcessComplete(m_loadingTicket);
}

void WhatsThatDisplayPixelate::EndUnloadImpl()
{
    // Removing the texture and both materials from their managers frees the fixed names, so that a
    // later load can create them again.
    if (m_rttTarget)
        Ogre::TextureManager::getSingleton().remove(m_rttTarget->getHandle());
    m_rttTarget.reset();
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // The handle is read through the surface, so the material must be removed before the surface
    // is deleted.
    if (m_rttSurface)
        materials.remove(m_rttSurface->getMaterial()->getHandle());
    delete m_rttSurface;
    m_rttSurface = nullptr;
    if (m_surface)
        materials.remove(m_surface->getMaterial()->getHandle());
    delete m_surface;
    m_surface = nullptr;
}

// Passes on only the texture's name. A null texture leaves the previous picture in place.
void WhatsThatDisplayPixelate::SetTexture(Ogre::TexturePtr texture)
{
    if (!m_rttSurface || !texture)
        return;
    m_rttSurface->getMaterial()->getTechnique(0)->getPass(0)->getTextureUnitState(0)->setTextureName(
        texture->getName(), Ogre::TEX_TYPE_2D);
}

void WhatsThatDisplayPixelate::SetVisible(int visible)
{
    if (m_rttSurface)
        m_rttSurface->setVisible(visible != 0);
    if (m_surface)
        m_surface->setVisible(visible != 0);
}

int WhatsThatDisplayPixelate::GetVisible()
{
    return m_rttSurface && m_rttSurface->getVisible() ? 1 : 0;
}

// Replaces only the translation, as SetSize replaces only the scale, so the two can be called in
// either order. Position 100, 50 gives a translation of 100.5, 50.5.
void WhatsThatDisplayPixelate::SetPosition(unsigned int x, unsigned int y)
{
    if (!m_surface)
        return;
    Ogre::Matrix4 transform = m_surface->getTransform();
    transform.setTrans(Ogre::Vector3(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0.0f));
    m_surface->setTransform(transform);
}

void WhatsThatDisplayPixelate::SetSize(unsigned int width, unsigned int height)
{
    if (!m_surface)
        return;
    Ogre::Matrix4 transform = m_surface->getTransform();
    transform.setScale(Ogre::Vector3(static_cast<float>(width), static_cast<float>(height), 1.0f));
    m_surface->setTransform(transform);
}

void WhatsThatDisplayPixelate::SetPhase(float phase)
{
    SYS_ASSERT_TEXT(phase >= 0.0f && phase <= 1.0f, "_phase >= 0.0f && _phase <= 1.0f", "Invalid phase");
    m_phase = phase;
}

void WhatsThatDisplayPixelate::Update(float seconds)
{
    (void)seconds;
    if (!m_rttSurface || !m_surface)
        return;
    Ogre::TextureUnitState* picture = m_rttSurface->getMaterial()->getTechnique(0)->getPass(0)->getTextureUnitState(0);
    // The unit is created without a texture, so an empty name means that SetTexture has not
    // supplied one yet.
    if (picture->getTextureName().empty())
        return;
    const Reduction reduction = Reduce(m_phase, GetCurve());
    // Starting from identity leaves the translation at zero, which keeps the reduced picture in
    // the corner that the screen quad samples.
    Ogre::Matrix4 transform = Ogre::Matrix4::IDENTITY;
    transform.setScale(Ogre::Vector3(static_cast<float>(reduction.width), static_cast<float>(reduction.height), 1.0f));
    m_rttSurface->setTransform(transform);
    Ogre::TextureUnitState* screen = m_surface->getMaterial()->getTechnique(0)->getPass(0)->getTextureUnitState(0);
    screen->setTextureScale(reduction.scaleU, reduction.scaleV);
    screen->setTextureScroll(reduction.scrollU, reduction.scrollV);
}
} // namespace Game
