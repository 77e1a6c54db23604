// The picture quiz's pixelated picture: the picture is drawn small into a corner of an
// off-screen render texture ("WiiPixelate", 512 x 256) by a scene manager of its own, and that
// corner is stretched without filtering over the display rectangle, so every texel of the
// reduced picture becomes a hard-edged block. The phase drives the reduction through a reveal
// curve: slow up to the first transition, a parabola up to full detail at the second.
//
// The engine objects have fixed names: one display can be loaded at a time. The five curve
// tunables belong to each display and are registered while it exists. Main thread only.
#pragma once

#include "Game_WhatsThatDisplay.h"

#include "Sys_ExternalVariable.h"

namespace Ogre
{
class Camera;
class SceneManager;
class Viewport;
} // namespace Ogre

namespace Base
{
class RenderSurface;
}

namespace Game
{
class WhatsThatDisplayPixelate : public WhatsThatDisplay
{
public:
    static constexpr const char* TEXTURE_NAME = "WiiPixelate";
    static constexpr const char* SCENE_MANAGER_NAME = "Pixelate";
    static constexpr const char* CAMERA_NAME = "Pixelate";
    static constexpr const char* PICTURE_MATERIAL = "PixelateRTTMaterial";
    static constexpr const char* SCREEN_MATERIAL = "PixelateMaterial";
    static constexpr unsigned int TEXTURE_WIDTH = 512;
    static constexpr unsigned int TEXTURE_HEIGHT = 256;
    // The screen quad draws after this render-queue group, over the movie's own.
    static constexpr unsigned char SCREEN_QUEUE_GROUP = 99;

    // The reveal curve's shape: transitions t1 and t2, parabola slope a, first piece s * x^p.
    struct Curve
    {
        float firstTransition;
        float secondTransition;
        float parabolaSlope;
        float firstPower;
        float firstScale;
    };
    // What one phase shows: the reduced picture's texels and the screen texture's transform.
    struct Reduction
    {
        unsigned int width;
        unsigned int height;
        float scaleU, scaleV;
        float scrollU, scrollV;
    };

    // The curve at phase x: s * x^p up to t1, the parabola through (t1, c(t1)) and (t2, 1) with
    // leading coefficient a up to t2, 1.0 above.
    static float ApplyCurve(float x, const Curve& curve);
    // The reduction at a phase. The reduced picture keeps at least one texel each way whatever
    // the curve gives (so the texture scale stays finite), and at most the whole texture.
    static Reduction Reduce(float phase, const Curve& curve);

    WhatsThatDisplayPixelate();
    ~WhatsThatDisplayPixelate() override;

    int GetVisible() override;
    void SetTexture(Ogre::TexturePtr texture) override;
    void SetVisible(int visible) override;
    void SetPosition(unsigned int x, unsigned int y) override;
    void SetSize(unsigned int width, unsigned int height) override;
    void SetPhase(float phase) override;
    // Applies the phase's reduction; nothing before a texture was set. The frame time is unused.
    void Update(float seconds) override;

    float ApplyCurve(float x) const { return ApplyCurve(x, GetCurve()); }
    Curve GetCurve() const;
    float GetPhase() const { return m_phase; }

    // For tests: the engine objects (null while unloaded).
    Base::RenderSurface* GetPictureSurface() const { return m_rttSurface; }
    Base::RenderSurface* GetScreenSurface() const { return m_surface; }
    Ogre::SceneManager* GetPictureSceneManager() const { return m_rttSceneManager; }
    Ogre::Viewport* GetPictureViewport() const { return m_rttViewPort; }
    const Ogre::TexturePtr& GetRenderTexture() const { return m_rttTarget; }

protected:
    void BeginLoadImpl() override;
    void BeginUnloadImpl() override;
    bool IsUnloadedImpl() override;
    void EndUnloadImpl() override;

private:
    Base::RenderSurface* m_rttSurface;
    Ogre::SceneManager* m_rttSceneManager;
    Ogre::Camera* m_rttCamera;
    Ogre::Viewport* m_rttViewPort;
    Ogre::TexturePtr m_rttTarget;
    Base::RenderSurface* m_surface;
    float m_phase;
    unsigned long m_loadingTicket;
    Sys::TypedExternalVariable<float> m_curveFirstTransition;
    Sys::TypedExternalVariable<float> m_curveSecondTransition;
    Sys::TypedExternalVariable<float> m_curveParabolaSlope;
    Sys::TypedExternalVariable<float> m_curveFirstPower;
    Sys::TypedExternalVariable<float> m_curveFirstScale;
};
} // namespace Game
