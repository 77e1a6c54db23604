/*
 * Shows the strap advice and then the logos over a white surface while resources load, and finally
 * fades the white away. Init must come first: it makes the white surface the states use, registers
 * the content folders, begins the loads and picks the first state. Run then steps the state
 * machine until IsFinished holds, and Quit releases what is left. The timed states share one
 * countdown, m_totalTimer, which a state sets on entry and lowers in its updates, so its value
 * means something only together with the current state.
 */
#include "Game_Startup.h"

#include "Game_Core.h"
#include "Game_MiniGame.h"

#include "Base_RenderSurface.h"
#include "OgreWiiResourceBackgroundQueue.h"
#include "Sys_Debug.h"
#include "VC_HardwareController.h"

#include "OgreMaterialManager.h"
#include "OgreMath.h"
#include "OgrePass.h"
#include "OgreResourceGroupManager.h"
#include "OgreTechnique.h"
#include "OgreTexture.h"
#include "OgreTextureUnitState.h"
#include "OgreViewport.h"

#include "os/os.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Game
{
namespace
{
const char* const STARTUP_GROUP = "Startup";
const char* const WHITE_MATERIAL = "StartupWhiteMaterial";
const char* const ADVICE_MATERIAL = "StartupStrapUsage";
const char* const LOGO_MATERIAL = "LogoMaterial";
// Lower queue groups draw first, so the images in 101 land on top of the white surface in 100.
const Ogre::uint8 WHITE_QUEUE_GROUP = 100;
const Ogre::uint8 IMAGE_QUEUE_GROUP = 101;

// The content folders and their groups, registered in this order.
struct ContentFolder
{
    const char* directory;
    const char* group;
};
const ContentFolder CONTENT_FOLDERS[] = {
    {"", Ogre::RGN_DEFAULT},
    {"Data/Common", Ogre::RGN_DEFAULT},
    {"Data/Input", "Input"},
    {"Data/Scaleform", "Scaleform"},
    {"Data/Quiz", "Quiz"},
    {"Data/Texts/german", "Texts"},
    {"Data/TeaserSpiel", "TeaserSpiel"},
    {"Data/Startup", STARTUP_GROUP},
    {"Data/ModeratorAudio", "ModeratorAudio"},
    {"Data/ShowFinale", "ShowFinale"},
};

// Works on a clone so that later changes of blending and alpha leave the shared BaseWhite
// untouched. If BaseWhite is missing and the assertion lets it pass, a new default material takes
// its place.
Ogre::MaterialPtr CopyBaseWhite(const char* name, const Ogre::String& group)
{
    Ogre::MaterialPtr base =
        Ogre::MaterialManager::getSingleton().getByName("BaseWhite", Ogre::RGN_AUTODETECT);
    SYS_ASSERT(base, "BaseWhiteMaterial not found!");
    if (!base)
        return Ogre::MaterialManager::getSingleton().create(name, group);
    Ogre::MaterialPtr copy = base->clone(name, true, group);
    return copy;
}

Ogre::Viewport* MainViewport()
{
    WeakPtr<Ogre::Viewport> viewport = Core::GetSingleton().GetViewPort();
    return viewport;
}

// Without a viewport the size falls back to 640 by 480, so the layout code needs no null check.
float ViewportWidth()
{
    Ogre::Viewport* viewport = MainViewport();
    return viewport ? static_cast<float>(viewport->getActualWidth()) : 640.0f;
}

float ViewportHeight()
{
    Ogre::Viewport* viewport = MainViewport();
    return viewport ? static_cast<float>(viewport->getActualHeight()) : 480.0f;
}
} // namespace

// The order here is the order of display; the same index picks a logo's name, texture and surface.
const char* const Startup::m_logoNames[NUM_LOGOS] = {"logo_publisher.bmp", "logo_developer.bmp",
                                                     "logo_engine.bmp", "logo_movies.bmp", "logo_audio.bmp"};

Startup::Startup()
    : m_whiteSurface(nullptr), m_adviceSurface(nullptr), m_logoSurfaces(), m_currentImg(0), m_totalTimer(0.0f)
{
    InitStatemachine(S_PREPARE);
}

// Quit and the states null the surfaces they delete, so what they have already freed is not
// deleted again here.
Startup::~Startup()
{
    delete m_adviceSurface;
    delete m_whiteSurface;
    for (Base::RenderSurface*& surface : m_logoSurfaces)
        delete surface;
}

void Startup::Init(const char* adviceImageFile)
{
    Core& core = Core::GetSingleton();

    m_whiteMaterial = CopyBaseWhite(WHITE_MATERIAL, Ogre::RGN_DEFAULT);
    // The white surface fades through its diffuse alpha, which shows only with alpha blending.
    m_whiteMaterial->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    m_whiteSurface = new Base::RenderSurface(core.GetSceneManager());
    m_whiteSurface->setMaterial(m_whiteMaterial);
    m_whiteSurface->setRenderQueueGroup(WHITE_QUEUE_GROUP);
    Ogre::Matrix4 full = Ogre::Matrix4::IDENTITY;
    full.setScale(Ogre::Vector3(ViewportWidth(), ViewportHeight(), 1.0f));
    m_whiteSurface->setTransform(full);
    m_whiteSurface->setVisible(false);

    // The archive names are not used: folders are read from the disc as they lie.
    for (const ContentFolder& folder : CONTENT_FOLDERS)
        core.AddResourceLocation(folder.directory, "", folder.group, 1);
    Ogre::Wii::ResourceBackgroundQueue& queue = Ogre::Wii::ResourceBackgroundQueue::getSingleton();
    // Creating a resource group whose name already exists throws, hence the test first.
    if (!Ogre::ResourceGroupManager::getSingleton().resourceGroupExists("Banner"))
        Ogre::ResourceGroupManager::getSingleton().createResourceGroup("Banner");
    queue.addResourceLocation("Data/Banner", "FileSystem", "Banner");
    // Minigames bring their own folders through the linked list of descriptors; one without a
    // location adds nothing.
    for (MiniGame::Descriptor* d = MiniGame::Descriptor::GetHead(); d; d = d->GetNext())
    {
        if (d->GetResourceGroupLocation())
            core.AddResourceLocation(d->GetResourceGroupLocation(), "", d->GetResourceGroupName(), 1);
    }

    if (adviceImageFile)
    {
        Ogre::MaterialPtr advice = CopyBaseWhite(ADVICE_MATERIAL, STARTUP_GROUP);
        advice->getTechnique(0)->getPass(0)->createTextureUnitState(adviceImageFile);
        m_adviceMaterial.SetResource("Material", ADVICE_MATERIAL, STARTUP_GROUP);
        m_adviceMaterial.BeginLoad();
        InitStatemachine(S_PREPARE);
    }
    else
    {
        // Without an advice image no advice load is begun, so waiting in S_PREPARE would serve
        // nothing; the run starts at the logos and passes over the four states before them.
        InitStatemachine(S_LOGOS);
    }
    for (unsigned int i = 0; i < NUM_LOGOS; ++i)
    {
        m_logoTextures[i].SetResource("Texture", m_logoNames[i], STARTUP_GROUP);
        m_logoTextures[i].BeginLoad();
    }
    queue.initialiseAllResourceGroups(nullptr);
    core.StartAsyncInitialization();
}

// Call it once per frame: an update of a timed state takes a whole frame's time off the countdown.
void Startup::Run()
{
    UpdateStatemachine();
}

void Startup::Quit()
{
    QuitStatemachine();
    Core::GetSingleton().FinishAsyncInitialization();
    if (m_whiteMaterial)
    {
        // The manager keeps its own reference to the material. Resetting the pointer alone would
        // leave the name taken, and cloning under it in a later Init would fail.
        Ogre::MaterialManager::getSingleton().remove(m_whiteMaterial);
        m_whiteMaterial.reset();
    }
    m_adviceMaterial.BeginUnload();
    for (Base::AsyncOgreResource& texture : m_logoTextures)
        texture.BeginUnload();
    delete m_adviceSurface;
    m_adviceSurface = nullptr;
    delete m_whiteSurface;
    m_whiteSurface = nullptr;
}

bool Startup::IsFinished() const
{
    // The state is tested as well because the countdown also reaches zero at the end of earlier
    // states. An empty queue is needed too, so background loads can hold up the end after the
    // fade.
    return GetCurrentState() == S_LOADING && m_totalTimer <= 0.0f &&
           Ogre::Wii::ResourceBackgroundQueue::getSingleton().isEmpty();
}

float Startup::FrameTime() const
{
    return Core::GetSingleton().GetUpdateTime();
}

// Scales the image to the full viewport height, keeps its proportions and centres it sideways. On
// a 640 by 480 viewport a 400 by 400 image gets scale 1.2, width 480 and left edge 80. An image
// wider than the viewport's proportions gets a negative left edge and is cut equally on both
// sides.
void Startup::FitToScreen(Base::RenderSurface* surface, float imageWidth, float imageHeight)
{
    const float height = ViewportHeight();
    const float scale = imageHeight > 0.0f ? height / imageHeight : 1.0f;
    const float width = imageWidth * scale;
    Ogre::Matrix4 transform = Ogre::Matrix4::IDENTITY;
    transform.setTrans(Ogre::Vector3((ViewportWidth() - width) / 2.0f, 0.0f, 0.0f));
    // setScale writes only the matrix diagonal, so the offset set before it stays.
    transform.setScale(Ogre::Vector3(width, height, 1.0f));
    surface->setTransform(transform);
}

void Startup::SetAlpha(const Ogre::MaterialPtr& material, float alpha)
{
    if (material)
        material->setDiffuse(1.0f, 1.0f, 1.0f, alpha);
}

// Has no work of its own: its transition polls the advice material and moves on once that is
// loaded.
void Startup::StatePrepare(Sys::ProcessState) {}

void Startup::StateStrapUsageFadeIn(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // The lock lasts through the three advice states and is released when the fade-out is
        // left.
        Core::GetSingleton().LockHOMEMenu();
        Ogre::MaterialPtr advice = Ogre::static_pointer_cast<Ogre::Material>(m_adviceMaterial.GetResource());
        m_adviceSurface = new Base::RenderSurface(Core::GetSingleton().GetSceneManager());
        m_adviceSurface->setMaterial(advice);
        m_adviceSurface->setRenderQueueGroup(IMAGE_QUEUE_GROUP);
        // Modulation multiplies the image with what lies below it, so the image brightens as the
        // white surface under it fades in.
        advice->setSceneBlending(Ogre::SBT_MODULATE);
        Ogre::Technique* technique = advice->getBestTechnique();
        Ogre::TextureUnitState* unit =
            technique && technique->getNumPasses() && technique->getPass(0)->getNumTextureUnitStates()
                ? technique->getPass(0)->getTextureUnitState(0)
                : nullptr;
        // The conditional yields a temporary, which the const reference keeps alive to the end of
        // the block.
        const Ogre::TexturePtr& texture = unit ? unit->_getTexturePtr() : Ogre::TexturePtr();
        // A missing or unreadable image leaves the engine's blank texture in the unit.
        const bool shown =
            unit && texture && texture->isLoaded() && texture->getName() == unit->getTextureName();
        if (!shown)
            OSReport("Startup: the advice image '%s' is missing or cannot be read; the advice shows blank\n",
                     unit ? unit->getTextureName().c_str() : "");
        if (texture)
            FitToScreen(m_adviceSurface, static_cast<float>(texture->getWidth()),
                        static_cast<float>(texture->getHeight()));
        // Both stay hidden until the first update has set their alpha, so neither flashes up at an
        // old value.
        m_adviceSurface->setVisible(false);
        m_whiteSurface->setVisible(false);
        m_totalTimer = FADE_TIME;
    }
    else if (ps == Sys::PS_UPDATE)
    {
        // Runs from 0 with the full time left to 0.5 at half of it. The timer drops only after the
        // alpha is set, so the last step can fall short of 1; the next state's entry sets exactly
        // 1.
        const float alpha = 1.0f - m_totalTimer / FADE_TIME;
        SetAlpha(m_adviceSurface->getMaterial(), alpha);
        SetAlpha(m_whiteMaterial, alpha);
        m_adviceSurface->setVisible(true);
        m_whiteSurface->setVisible(true);
        m_totalTimer -= FrameTime();
    }
}

void Startup::StateStrapUsage(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_totalTimer = STRAP_TIME;
        SetAlpha(m_adviceSurface->getMaterial(), 1.0f);
        SetAlpha(m_whiteMaterial, 1.0f);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        m_totalTimer -= FrameTime();
    }
}

void Startup::StateStrapUsageFadeOut(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_totalTimer = FADE_TIME;
        // Modulation ignores the source alpha, so the image must switch to alpha blending before
        // it can fade out over the white, which stays opaque.
        if (m_adviceSurface->getMaterial())
            m_adviceSurface->getMaterial()->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        SetAlpha(m_adviceSurface->getMaterial(), std::max(0.0f, m_totalTimer / FADE_TIME));
        m_totalTimer -= FrameTime();
    }
    else if (ps == Sys::PS_LEAVE)
    {
        delete m_adviceSurface;
        // Nulled because Quit and the destructor delete this pointer too.
        m_adviceSurface = nullptr;
        Core::GetSingleton().UnlockHOMEMenu();
    }
}

// Shows the logos one after another through a single shared material. A logo takes one update to
// build its surface and bind its texture, then runs its time; the counter moves on when that time
// is up.
void Startup::StateLogos(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_whiteSurface->setVisible(true);
        for (Base::RenderSurface*& surface : m_logoSurfaces)
            surface = nullptr;
        // Made through the manager (1.12 materials outside it have no creator to compile with).
        m_logoMaterial = Ogre::MaterialManager::getSingleton().create(LOGO_MATERIAL, Ogre::RGN_DEFAULT);
        Ogre::Pass* pass = m_logoMaterial->getTechnique(0)->getPass(0);
        pass->setDiffuse(1.0f, 1.0f, 1.0f, 1.0f);
        pass->setSpecular(0.0f, 0.0f, 0.0f, 0.0f);
        // The diffuse colour, and with it the alpha that SetAlpha writes, takes effect only with
        // lighting on.
        pass->setLightingEnabled(true);
        pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
        pass->setDepthCheckEnabled(false);
        // An empty slot that takes the texture of one logo after another.
        pass->createTextureUnitState();
        // Compiling sorts out the supported techniques, from which getBestTechnique picks below.
        m_logoMaterial->compile();
        m_currentImg = 0;
        m_totalTimer = LOGO_TIME;
    }
    else if (ps == Sys::PS_UPDATE)
    {
        // After the last logo the counter equals NUM_LOGOS; without this test a further update
        // would index past the arrays.
        if (m_currentImg >= NUM_LOGOS)
            return;
        Base::RenderSurface*& surface = m_logoSurfaces[m_currentImg];
        if (!surface)
        {
            // A logo waits for its texture before its time starts.
            if (!m_logoTextures[m_currentImg].IsLoaded())
                return;
            surface = new Base::RenderSurface(Core::GetSingleton().GetSceneManager());
            surface->setMaterial(m_logoMaterial);
            surface->setRenderQueueGroup(IMAGE_QUEUE_GROUP);
            surface->setVisible(false);
            Ogre::TexturePtr texture =
                Ogre::static_pointer_cast<Ogre::Texture>(m_logoTextures[m_currentImg].GetResource());
            // Bound by pointer: the texture lives in "Startup", the material in the default
            // group, and the engine looks names up in the material's group only.
            Ogre::Technique* technique = m_logoMaterial->getBestTechnique();
            // This changes the texture for the earlier logos' surfaces as well, since they use the
            // same material. It does not show, because the previous logo ended at an alpha of
            // about 0.
            if (technique && texture)
                technique->getPass(0)->getTextureUnitState(0)->setTexture(texture);
            if (texture)
                FitToScreen(surface, static_cast<float>(texture->getSrcWidth()),
                            static_cast<float>(texture->getSrcHeight()));
            // Leaves the countdown at LOGO_TIME, so the first visible frame starts at p = 0.
            return;
        }
        // The countdown can overshoot below zero; the clamp keeps p at 1 at most, which the end
        // test below relies on.
        const float p = 1.0f - std::max(0.0f, m_totalTimer / LOGO_TIME);
        // Doubling the sine and cutting it at 1 gives a fade with a hold: p = 1/12 gives about
        // 0.52, p = 1/6 reaches 1, and from p = 5/6 it falls back to 0.
        const float alpha = std::min(1.0f, 2.0f * std::sin(Ogre::Math::PI * p));
        SetAlpha(m_logoMaterial, alpha);
        for (unsigned int i = 0; i < m_currentImg; ++i)
        {
            if (m_logoSurfaces[i])
                m_logoSurfaces[i]->setVisible(false);
        }
        surface->setVisible(true);
        if (p >= 1.0f)
        {
            ++m_currentImg;
            m_totalTimer = LOGO_TIME;
        }
        else
        {
            m_totalTimer -= FrameTime();
        }
    }
    else if (ps == Sys::PS_LEAVE)
    {
        // The surfaces go before the material they draw with is removed from the manager.
        for (Base::RenderSurface*& surface : m_logoSurfaces)
        {
            delete surface;
            surface = nullptr;
        }
        if (m_logoMaterial)
        {
            Ogre::MaterialManager::getSingleton().remove(m_logoMaterial);
            m_logoMaterial.reset();
        }
    }
}

void Startup::StateLoading(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_whiteSurface->setVisible(true);
        m_totalTimer = LOADING_FADE_TIME;
    }
    else if (ps == Sys::PS_UPDATE)
    {
        // The seconds left serve directly as alpha: 0.4 s left gives 0.4, and values below zero
        // count as 0.
        SetAlpha(m_whiteMaterial, std::max(0.0f, m_totalTimer));
        // The countdown stands still until the core's initialization is complete, so the white
        // cover stays up however long that takes.
        if (Core::GetSingleton().IsAsyncInitializationComplete())
            m_totalTimer -= FrameTime();
    }
}

bool Startup::TransitionPrepareToStrapUsageFadeIn()
{
    return m_adviceMaterial.IsLoaded();
}

bool Startup::TransitionStrapUsageFadeInToStrapUsage()
{
    return m_totalTimer <= 0.0f;
}

bool Startup::TransitionStrapUsageToStrapUsageFadeOut()
{
    if (m_totalTimer <= 0.0f)
        return true;
    HardwareController* controller = Core::GetSingleton().GetHardwareController();
    // The countdown holds time left, not time passed: button A counts only once STRAP_SKIP_AFTER
    // or less remains, which keeps the advice up for a minimum time. Without a controller the full
    // time runs.
    return m_totalTimer <= STRAP_SKIP_AFTER && controller &&
           controller->GetDeviceObjectDown(BUTTON_DEVICE, BUTTON_A);
}

bool Startup::TransitionStrapUsageFadeOutToLogos()
{
    return m_totalTimer <= 0.0f;
}

bool Startup::TransitionLogosToLoading()
{
    return m_currentImg >= NUM_LOGOS;
}

const Startup::Definition& Startup::GetStatemachineDefinition()
{
    // Built once, on the first call. The states form a straight line with no way back, and
    // S_LOADING has no exit, so the end shows only through IsFinished.
    static const Definition definition = {
        "Game::Startup",
        {{&Startup::StatePrepare, {{&Startup::TransitionPrepareToStrapUsageFadeIn, S_STRAPUSAGE_FADEIN}}},
         {&Startup::StateStrapUsageFadeIn,
          {{&Startup::TransitionStrapUsageFadeInToStrapUsage, S_STRAPUSAGE}}},
         {&Startup::StateStrapUsage,
          {{&Startup::TransitionStrapUsageToStrapUsageFadeOut, S_STRAPUSAGE_FADEOUT}}},
         {&Startup::StateStrapUsageFadeOut, {{&Startup::TransitionStrapUsageFadeOutToLogos, S_LOGOS}}},
         {&Startup::StateLogos, {{&Startup::TransitionLogosToLoading, S_LOADING}}},
         {&Startup::StateLoading, {}}}};
    return definition;
}
} // namespace Game
