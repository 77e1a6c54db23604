// The boot screens, played while the second start-up stage loads the game on the loader
// thread: a white background, the strap-usage advice in the console's language, five logos
// one after another and a loading phase in which the white background fades out once the game
// is loaded. Init also registers the game's content folders and starts the second stage.
// Main thread only; driven by the game core's start-up state (Init, Run, Quit).
#pragma once

#include "Base_AsyncOgreResource.h"
#include "Sys_StatemachineOwner.h"

#include "OgreMaterial.h"

namespace Base
{
class RenderSurface;
}

namespace Game
{
class Startup : public Sys::StatemachineOwner<Startup>
{
    friend class Sys::StatemachineOwner<Startup>;

public:
    static constexpr unsigned int NUM_LOGOS = 5;
    // The five logo textures of group "Startup", shown in this order.
    static const char* const m_logoNames[NUM_LOGOS];

    enum State
    {
        S_PREPARE = 0,
        S_STRAPUSAGE_FADEIN = 1,
        S_STRAPUSAGE = 2,
        S_STRAPUSAGE_FADEOUT = 3,
        S_LOGOS = 4,
        S_LOADING = 5
    };

    // Seconds of each phase. The advice can be skipped with A once it has been fully visible
    // for one second.
    static constexpr float FADE_TIME = 0.5f;
    static constexpr float STRAP_TIME = 20.0f;
    static constexpr float STRAP_SKIP_AFTER = 19.0f; // remaining time from which A skips
    static constexpr float LOGO_TIME = 3.0f;
    static constexpr float LOADING_FADE_TIME = 1.0f;
    // The first remote's button A as the hardware controller names it.
    static constexpr unsigned long BUTTON_DEVICE = 1;
    static constexpr unsigned long BUTTON_A = 6;

    Startup();
    ~Startup();

    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    // Registers the content folders, builds the white background, starts the loads and the
    // second stage. With a null name the advice is skipped (the machine starts at the logos).
    void Init(const char* adviceImageFile);
    // One step of the machine.
    void Run();
    // Leaves the current state, ends the start-up of the core and releases the screens.
    void Quit();
    // In the loading phase, faded out, and the background queue is empty.
    bool IsFinished() const;

private:
    void StatePrepare(Sys::ProcessState ps);
    void StateStrapUsageFadeIn(Sys::ProcessState ps);
    void StateStrapUsage(Sys::ProcessState ps);
    void StateStrapUsageFadeOut(Sys::ProcessState ps);
    void StateLogos(Sys::ProcessState ps);
    void StateLoading(Sys::ProcessState ps);
    bool TransitionPrepareToStrapUsageFadeIn();
    bool TransitionStrapUsageFadeInToStrapUsage();
    bool TransitionStrapUsageToStrapUsageFadeOut();
    bool TransitionStrapUsageFadeOutToLogos();
    bool TransitionLogosToLoading();
    static const Definition& GetStatemachineDefinition();

    // Scales the surface to the screen's height, centred horizontally.
    static void FitToScreen(Base::RenderSurface* surface, float imageWidth, float imageHeight);
    static void SetAlpha(const Ogre::MaterialPtr& material, float alpha);
    float FrameTime() const;

    Ogre::MaterialPtr m_whiteMaterial;
    Base::RenderSurface* m_whiteSurface;
    Base::RenderSurface* m_adviceSurface;
    Base::AsyncOgreResource m_adviceMaterial;
    Ogre::MaterialPtr m_logoMaterial;
    Base::RenderSurface* m_logoSurfaces[NUM_LOGOS];
    Base::AsyncOgreResource m_logoTextures[NUM_LOGOS];
    unsigned int m_currentImg;
    float m_totalTimer;
};
} // namespace Game
