/*
 * Steps a state machine from the game's frame update: it waits for the resource manager, loads the
 * data, creates the library menu, then waits for HOME. A press leads either through a disc pause
 * into the open menu, or to a timed icon that afterwards goes back to whichever state the load has
 * reached. Drawing is separate: the scene's render queue calls back into the class, which looks at
 * the current state to choose menu, icon or nothing. Button callbacks and menu choices meet in one
 * stored request, which the open menu's next update passes to the core. Init must come before the
 * first Update.
 */
#include "Game_HOMEMenu.h"

#include "Game_HOMEMenuResource.h"
#include "Game_HOMEMenuResourceManager.h"
#include "Game_WiiCore.h"

#include "Base_WiiMemory.h"
#include "OgreGXRenderWindow.h"
#include "Sys_Debug.h"
#include "Sys_Utils.h"
#include "VC_HardwareControllerWii.h"

#include "OgreLogManager.h"
#include "OgreResourceGroupManager.h"
#include "OgreRenderQueueInvocation.h"
#include "OgreRoot.h"
#include "OgreSceneManager.h"

#include "dvd/dvd.h"
#include "gx/gx.h"
#include "sc/sc.h"
#include "vi/vi.h"

namespace Game
{
namespace
{
constexpr long WORK_MEMORY_ALIGNMENT = 4;
constexpr long SOUND_BUFFER_ALIGNMENT = 32;
// The menu's screen: 608 by 456 units centred on the origin, 832 wide on a wide-screen window.
constexpr f32 SCREEN_TOP = 228.0f;
constexpr f32 SCREEN_RIGHT = 304.0f;
constexpr f32 SCREEN_RIGHT_WIDE = 416.0f;
constexpr f32 SCREEN_DEPTH = 500.0f;
// The icon's quad near the upper right corner, in the screen's units.
constexpr f32 ICON_LEFT = 250.0f, ICON_BOTTOM = 132.0f, ICON_RIGHT = 306.0f, ICON_TOP = 188.0f;

// Maps t linearly onto 0..1 between `from` and `to`, held at the ends outside that span; the two
// must differ, because their difference is the divisor. Ramp(0, 0.25, 0.125) gives 0.5.
float Ramp(float from, float to, float t)
{
    return Sys::Saturate((t - from) / (to - from));
}

// Answers false when there is no engine root, no window yet or a window of another type, so
// callers then lay out for the 608-unit screen.
bool IsWideScreen()
{
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    const Ogre::GXRenderWindow* window =
        root ? dynamic_cast<const Ogre::GXRenderWindow*>(root->getAutoCreatedWindow()) : nullptr;
    return window && window->isWideScreen();
}

// Null when the core has no controller or one of another class; ReadControllers then feeds the
// library empty channels.
HardwareControllerWii* Remotes()
{
    return dynamic_cast<HardwareControllerWii*>(WiiCore::GetSingleton().GetHardwareController());
}
} // namespace

HOMEMenu::HOMEMenu(const char* group)
    : m_queueID(0), m_resManager(nullptr), m_iconTpl(nullptr), m_lockCount(0), m_timer(0.0f), m_request(SR_NONE),
      m_hbmData(), m_hbmControllerData(), m_soundBuffer(nullptr), m_oldStatus(0), m_frameTime(0.0f),
      m_menuFailed(false), m_iconPalette(), m_group(group)
{
}

// Unhooks the listener and the callbacks first so that neither can reach a dying object, then
// deletes the library's menu before freeing the work memory it was created on.
HOMEMenu::~HOMEMenu()
{
    if (m_sceneMgr)
        m_sceneMgr->removeRenderQueueListener(this);
    // The core may already be gone when the menu is destroyed, hence the weak pointer instead of
    // WiiCore::GetSingleton.
    if (WeakPtr<Core> core = Core::GetSingletonPtr())
        static_cast<WiiCore&>(*core).GetButtonCallbacks().Remove(this);
    if (IsMenuCreated())
        HBMDelete();
    if (m_soundBuffer)
        Base::WiiMemory::FreeToHeap(Base::WiiMemory::HEAP_MEM2, m_soundBuffer);
    if (m_hbmData.mem)
        Base::WiiMemory::FreeToHeap(Base::WiiMemory::HEAP_MEM2, m_hbmData.mem);
    // The console never destroys its core; the resource manager goes with the engine.
}

// May be called only once with a live scene manager. With a null one the state machine still runs,
// but nothing is drawn because no listener gets registered.
void HOMEMenu::Init(WeakPtr<Ogre::SceneManager> sceneManager, unsigned char queueID)
{
    SYS_ASSERT_TEXT(m_sceneMgr.IsNull(), "m_sceneMgr == 0", "HOME-Menu already initialized");
    m_sceneMgr = sceneManager;
    m_queueID = queueID;
    m_hbmData = HBMDataInfo();
    // If the built-in palette is refused, m_iconTpl stays null and DrawIcon draws nothing.
    TPLBindError error = {};
    if (TPLBind(&m_iconPalette, ms_iconData, ms_iconDataSize, &error))
        m_iconTpl = &m_iconPalette;
    SYS_ASSERT(m_iconTpl, "HOME icon refused: %s at %u: %s", error.field, static_cast<unsigned>(error.offset),
               error.problem);
    if (m_sceneMgr)
    {
        // The result is dropped on purpose: asking for a queue group makes Ogre create it, so the
        // group exists even if the scene puts nothing in it.
        m_sceneMgr->getRenderQueue()->getQueueGroup(queueID);
        m_sceneMgr->addRenderQueueListener(this);
    }
    // The console sets up its paired-single conversions here; the host has none.
    InitStatemachine(S_IDLE_UNLOADED);
}

void HOMEMenu::BeginLoad()
{
    SYS_ASSERT_TEXT(!IsResourceManCreated(), "m_resManager == 0", "HOME-Menu already started loading!");
    if (IsResourceManCreated())
        return;
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    const auto& managers = groups.getResourceManagers();
    const auto registered = managers.find(HOMEMenuResourceManager::RESOURCE_TYPE);
    // Storing the pointer is the signal to the main thread: TransitionToLoad sees it non-null only
    // after the manager is fully constructed.
    m_resManager = registered != managers.end() ? registered->second : new HOMEMenuResourceManager();
}

// The frame time is stored before the step because Icon adds it to its timer. The answer reflects
// the state after the step, so it is already true in the update that enters the menu.
bool HOMEMenu::Update(float frameTime)
{
    m_frameTime = frameTime;
    UpdateStatemachine();
    return GetCurrentState() == S_MENU;
}

void HOMEMenu::Unlock()
{
    SYS_ASSERT(m_lockCount > 0, "HOME menu unlocked more often than locked");
    // The count is unsigned: without this test, an extra unlock would wrap 0 to its largest value
    // and leave the menu locked.
    if (m_lockCount > 0)
        --m_lockCount;
}

// Players are translated to controller numbers through the options, so a remapped remote still
// counts for its player.
bool HOMEMenu::IsAnyHomeButtonPressed()
{
    WiiCore& core = WiiCore::GetSingleton();
    HardwareController* remotes = core.GetHardwareController();
    if (!remotes)
        return false;
    for (unsigned long player = 0; player < 4; ++player)
        if (remotes->GetDeviceObjectDown(core.GetOptions().GetControllerNr(player), HOME_BUTTON))
            return true;
    return false;
}

bool HOMEMenu::IsMenuClosed()
{
    return HBMGetSelectBtnNum() == HBM_SELECT_HOMEBTN;
}

// Polled by Wait after DVDPause, since the pause need not have taken effect when the call returns.
// Any other drive status keeps the menu from opening.
bool HOMEMenu::IsDVDInSafeState()
{
    const s32 status = DVDGetDriveStatus();
    return status == DVD_STATE_PAUSING || status == DVD_STATE_END;
}

// This and TransitionIdleToWait split the same press by the lock state, so at most one of them can
// be true.
bool HOMEMenu::TransitionIdleToIcon()
{
    return IsLocked() && IsAnyHomeButtonPressed();
}

bool HOMEMenu::TransitionIdleToWait()
{
    return !IsLocked() && IsAnyHomeButtonPressed();
}

// The fade-in ramp minus the fade-out ramp. At 0.125 s it is 0.5 - 0 = 0.5, giving 127; at 0.75 s
// 1 - 0, giving 255; at 1.375 s 1 - 0.5, giving 127 again; from 1.5 s on it is 0.
int HOMEMenu::IconAlpha(float seconds)
{
    const float a = Ramp(0.0f, ICON_FADE_IN, seconds) - Ramp(ICON_FADE_OUT_START, ICON_TIME, seconds);
    return static_cast<int>(255.0f * a);
}

// The flag is final: nothing here clears it, so Load neither starts the data again nor retries
// CreateMenu.
void HOMEMenu::ReportLoadError(const std::string& error)
{
    m_menuFailed = true;
    m_loadError = error;
    if (Ogre::LogManager* log = Ogre::LogManager::getSingletonPtr())
        log->logMessage("HOME menu unavailable: " + error, Ogre::LML_CRITICAL);
}

void HOMEMenu::Load(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // Load can be entered again after the icon interrupted it; a load already begun is then
        // left to go on rather than started twice.
        if (m_asyncResource.IsUnloaded() && !m_menuFailed)
        {
            m_asyncResource.SetResource(HOMEMenuResourceManager::RESOURCE_TYPE, "_dummy", m_group);
            m_asyncResource.BeginLoad();
        }
    }
    else if (ps == Sys::PS_UPDATE)
    {
        SYS_ASSERT(!IsMenuCreated(), "Menu has already been created");
        if (m_menuFailed || IsMenuCreated())
            return;
        // Loading is polled here, so the library menu is created in a state step on the main
        // thread, not by the loader.
        m_asyncResource.Update();
        if (m_asyncResource.IsLoaded())
            CreateMenu();
    }
}

// Fills a local info block and copies it to m_hbmData only on success. IsMenuCreated looks at that
// member, so every failure path leaves the menu uncreated and the destructor with nothing of it to
// free.
void HOMEMenu::CreateMenu()
{
    SYS_ASSERT(m_asyncResource.IsLoaded(), "Resources not yet loaded! Invalid state transition!");
    const HOMEMenuResource* resource = static_cast<const HOMEMenuResource*>(m_asyncResource.GetResource().get());
    if (!resource || !resource->isLoaded())
    {
        ReportLoadError("HOME menu data did not load");
        return;
    }
    // A resource can count as loaded and still carry an error text, so both are checked.
    if (!resource->GetError().empty())
    {
        ReportLoadError(resource->GetError());
        return;
    }
    HBMDataInfo info = HBMDataInfo();
    // These buffers belong to the resource; m_asyncResource has to hold it for as long as the menu
    // exists.
    info.layoutBuf = resource->GetLayoutBuf();
    info.spkSeBuf = resource->GetSpkSeBuf();
    info.msgBuf = resource->GetMsgBuf();
    info.configBuf = resource->GetConfigBuf();
    info.configBufSize = resource->GetConfigBufSize();
    info.mem = Base::WiiMemory::AllocFromHeap(Base::WiiMemory::HEAP_MEM2, WORK_MEMORY_SIZE, WORK_MEMORY_ALIGNMENT);
    info.memSize = WORK_MEMORY_SIZE;
    info.sound_callback = nullptr;
    info.backFlag = 0;
    info.region = SCGetLanguage();
    info.cursor = 0;
    info.messageFlag = -1;
    // PAL runs at 50 frames a second against 60, so each frame advances the animations by 60 / 50
    // = 1.2 steps.
    info.frameDelta = VIGetTvFormat() == VI_PAL ? 1.2f : 1.0f;
    // The factor, about 1.368, equals 416 / 304, the ratio of the two projection half-widths in
    // renderQueueEnded; changing one requires changing the other.
    info.adjust.x = IsWideScreen() ? WIDE_ADJUST_X : 1.0f;
    info.adjust.y = 1.0f;
    info.pAllocator = nullptr;
    if (!HBMCreate(&info))
    {
        // m_hbmData does not own the block yet, so it must be freed here or it would leak.
        Base::WiiMemory::FreeToHeap(Base::WiiMemory::HEAP_MEM2, info.mem);
        ReportLoadError("HOME menu data refused by the menu library (" + resource->LayoutFileName() + " and the other HOME files)");
        return;
    }
    // From here on IsMenuCreated is true, which lets the state machine leave Load for Idle.
    m_hbmData = info;
    HBMSetAdjustFlag(TRUE);
    m_soundBuffer = Base::WiiMemory::AllocFromHeap(Base::WiiMemory::HEAP_MEM2, SOUND_BUFFER_SIZE, SOUND_BUFFER_ALIGNMENT);
}

// The matching DVDResume is in Menu's leave step; the two pair up because Wait leads nowhere but
// to Menu.
void HOMEMenu::Wait(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        DVDPause();
}

// What entering pauses, hides or installs, leaving undoes; a step added to one side needs its
// counterpart on the other.
void HOMEMenu::Menu(Sys::ProcessState ps)
{
    WiiCore& core = WiiCore::GetSingleton();
    if (ps == Sys::PS_ENTER)
    {
        HBMInit();
        const HOMEMenuResource* resource = static_cast<const HOMEMenuResource*>(m_asyncResource.GetResource().get());
        HBMCreateSound(resource ? resource->GetSoundData() : nullptr, m_soundBuffer, SOUND_BUFFER_SIZE);
        core.GetAudioManager().PauseAll();
        // The mask of pointers that were active is kept so that leaving restores just those.
        m_oldStatus = core.GetPlayermanager().DisableAllPointers();
        core.GetButtonCallbacks().Push(this, &HOMEMenu::ResetCallback, &HOMEMenu::PowerCallback);
        // Clears what the previous opening left behind. ReadControllers keeps old values for a
        // busy channel, so these must start out as "no remote".
        for (HBMKPadData& remote : m_hbmControllerData.wiiCon)
        {
            remote.kpad = nullptr;
            remote.pos = {0.0f, 0.0f};
            remote.use_devtype = NO_DEVICE;
        }
    }
    else if (ps == Sys::PS_UPDATE)
    {
        // Input is read before HBMCalc so that the library works on this frame's samples, and the
        // choice is queried after it.
        ReadControllers();
        HBMCalc(&m_hbmControllerData);
        HBMUpdateSound();
        // A request already set by the reset or power button wins over a choice made in the menu.
        if (m_request == SR_NONE)
        {
            const HBMSelectBtnNum choice = HBMGetSelectBtnNum();
            if (choice == HBM_SELECT_BTN2)
                m_request = SR_RESET;
            else if (choice == HBM_SELECT_BTN1)
                m_request = SR_MENU;
        }
        MakeRequest();
    }
    else if (ps == Sys::PS_LEAVE)
    {
        HBMDeleteSound();
        core.GetAudioManager().ResumeAll();
        core.GetPlayermanager().SetActivePlayerPointers(m_oldStatus);
        core.GetButtonCallbacks().Remove(this);
        DVDResume();
    }
}

// Channels are filled from the probe result: a working remote is passed on, a busy one keeps its
// last position and type, and one with another error is blanked.
void HOMEMenu::ReadControllers()
{
    HardwareControllerWii* remotes = Remotes();
    for (long channel = 0; channel < 4; ++channel)
    {
        HBMKPadData& remote = m_hbmControllerData.wiiCon[channel];
        if (!remotes)
        {
            remote.kpad = nullptr;
            remote.pos = {0.0f, 0.0f};
            continue;
        }
        // The library reads the samples and never writes them.
        KPADStatus* data = const_cast<KPADStatus*>(remotes->GetKPADStatus(channel));
        const s32 probe = remotes->GetWiimoteProbeStatus(channel);
        if (probe == WPAD_ERR_NONE)
        {
            remote.kpad = data;
            remote.pos = {data ? data->pos.x : 0.0f, data ? data->pos.y : 0.0f};
        }
        else if (probe == WPAD_ERR_BUSY)
        {
            // Busy is treated as passing: a remote that was present stays present with fresh
            // samples, while an absent one does not appear until its probe succeeds.
            if (remote.kpad)
                remote.kpad = data;
        }
        else
        {
            remote.kpad = nullptr;
            remote.pos = {0.0f, 0.0f};
        }
        if (probe != WPAD_ERR_BUSY)
            remote.use_devtype = remotes->GetWiimoteType(channel);
    }
}

void HOMEMenu::MakeRequest()
{
    WiiCore& core = WiiCore::GetSingleton();
    switch (m_request)
    {
    case SR_RESET: core.StartReset(1); break;
    case SR_SHUTDOWN: core.StartShutdown(1); break;
    case SR_MENU: core.StartReturnToMenu(1); break;
    case SR_NONE: break;
    }
}

// Leaving this state depends on the timer alone, so another HOME press does not extend the icon.
// Starting from 0 on entry gives each showing its full time.
void HOMEMenu::Icon(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        m_timer = 0.0f;
    else if (ps == Sys::PS_UPDATE)
        m_timer += m_frameTime;
}

// Static, so it finds the menu through the core. It overwrites any earlier request; the core is
// told only when Menu's next update runs MakeRequest.
void HOMEMenu::ResetCallback()
{
    HOMEMenu& menu = WiiCore::GetSingleton().GetHOMEMenu();
    menu.m_request = SR_RESET;
    HBMStartBlackOut();
}

void HOMEMenu::PowerCallback()
{
    HOMEMenu& menu = WiiCore::GetSingleton().GetHOMEMenu();
    menu.m_request = SR_SHUTDOWN;
    HBMStartBlackOut();
}

// Runs after each queue group, so it filters for its own group and skips the shadow pass, which
// would otherwise draw the menu a second time. In Wait only the projection is set.
void HOMEMenu::renderQueueEnded(Ogre::uint8 queueGroupId, const Ogre::String& invocation, bool&)
{
    const u32 state = GetCurrentState();
    if ((state != S_WAIT && state != S_MENU && state != S_ICON) || queueGroupId != m_queueID ||
        invocation == Ogre::RenderQueueInvocation::RENDER_QUEUE_INVOCATION_SHADOWS)
        return;
    const f32 right = IsWideScreen() ? SCREEN_RIGHT_WIDE : SCREEN_RIGHT;
    // Orthographic: x = 304 (416 when wide) and y = 228 map to 1. Depth becomes -z / 500 - 1, so z
    // = 0 lands on -1, the near end of GX's -1..0 range, and z = -500 on 0, the far end.
    f32 projection[4][4] = {};
    projection[0][0] = 1.0f / right;
    projection[1][1] = 1.0f / SCREEN_TOP;
    projection[2][2] = -1.0f / SCREEN_DEPTH;
    projection[2][3] = -1.0f;
    projection[3][3] = 1.0f;
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    if (state == S_MENU)
        HBMDraw();
    else if (state == S_ICON)
        DrawIcon();
}

// Sets up its own matrix, blending, texture and vertex format, as the scene drawn before may have
// left others, and does not restore them afterwards.
void HOMEMenu::DrawIcon()
{
    TPLDescriptor icon = {};
    if (!m_iconTpl || !TPLGet(m_iconTpl, 0, &icon))
        return;
    const f32 identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetCullMode(GX_CULL_NONE);
    // No depth test and no depth write: the icon covers the scene whatever its depth.
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);

    GXTexObj texture;
    GXInitTexObj(&texture, icon.texels, icon.textureHeader.width, icon.textureHeader.height,
                 static_cast<GXTexFmt>(icon.textureHeader.format), GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXLoadTexObj(&texture, GX_TEXMAP0);

    // White, its alpha the icon's alpha times the texture's.
    GXSetNumChans(0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    // Register 0 is what the stage inputs below read as C0 and A0.
    GXSetTevColor(GX_TEVREG0, GXColor{255, 255, 255, static_cast<u8>(IconAlpha(m_timer))});
    // A stage computes d + (1 - c) * a + c * b. With a, b and c zero the colour is C0, plain
    // white, and the texture's own colour is ignored.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
    // Here b is the texture's alpha and c the icon's, so the product remains: a half-faded icon
    // (127) over an opaque texel (255) gives about 127.
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0, GX_CA_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);

    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    // The count must match the vertices sent before GXEnd, each a position followed by its texture
    // coordinate, in the order of the descriptors above.
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    // Corners go clockwise from the upper left. Screen y grows upwards but texture t downwards, so
    // the top edge takes t = 0.
    GXPosition3f32(ICON_LEFT, ICON_TOP, 0.0f);
    GXTexCoord2f32(0.0f, 0.0f);
    GXPosition3f32(ICON_RIGHT, ICON_TOP, 0.0f);
    GXTexCoord2f32(1.0f, 0.0f);
    GXPosition3f32(ICON_RIGHT, ICON_BOTTOM, 0.0f);
    GXTexCoord2f32(1.0f, 1.0f);
    GXPosition3f32(ICON_LEFT, ICON_BOTTOM, 0.0f);
    GXTexCoord2f32(0.0f, 1.0f);
    GXEnd();
}

// The rows follow the State enum, whose values are compared with GetCurrentState, so both must be
// reordered together. Idle serves two rows, before and after loading, with different exits. Icon's
// exits run from strictest to loosest: the last is true whenever either of the others is, so it
// must stay last. After a failed load, Icon returns to Load, which then does nothing but wait for
// the next HOME press.
const HOMEMenu::Definition& HOMEMenu::GetStatemachineDefinition()
{
    typedef HOMEMenu H;
    static const Definition definition = {
        "Game::HOMEMenu",
        {{&H::Idle, {{&H::TransitionToLoad, S_LOAD}, {&H::TransitionToIcon, S_ICON}}},
         {&H::Load, {{&H::TransitionLoaded, S_IDLE}, {&H::TransitionToIcon, S_ICON}}},
         {&H::Idle, {{&H::TransitionIdleToIcon, S_ICON}, {&H::TransitionIdleToWait, S_WAIT}}},
         {&H::Wait, {{&H::TransitionToMenu, S_MENU}}},
         {&H::Menu, {{&H::TransitionMenuClosed, S_IDLE}}},
         {&H::Icon,
          {{&H::TransitionIconToIdle, S_IDLE},
           {&H::TransitionIconToLoad, S_LOAD},
           {&H::TransitionIconToUnloaded, S_IDLE_UNLOADED}}}}};
    return definition;
}
} // namespace Game
