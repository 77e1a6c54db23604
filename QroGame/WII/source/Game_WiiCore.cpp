#include "Game_WiiCore.h"

#include "Game_WiiWindowQuad.h"

#include "Base_EngineYield.h"
#include "Base_GFx_WiiCore.h"
#include "Base_WiiMCSWriteStream.h"
#include "Base_WiiMemory.h"
#include "OgreGXRenderSystem.h"
#include "OgreGXSecondArena.h"
#include "OgreOptimisedUtilPairedSingle.h"
#include "OgreWiiResourceBackgroundQueue.h"
#include "OgreWiiRootFrameStats.h"
#include "OgreWiiTimer.h"
#include "Sys_AsyncObject.h"
#include "Sys_Debug.h"
#include "Sys_Utils.h"
#include "VC_HardwareControllerWii.h"

#include "OgreLogManager.h"
#include "OgreRenderWindow.h"
#include "OgreRoot.h"

#include "gx/gx.h"
#include "kpad/kpad.h"
#include "os/os.h"
#include "sc/sc.h"
#include "vi/vi.h"

#include <cstdio>

namespace Game
{
const char* const WiiCore::ms_strapImagePostfix[10] = {"",        "English", "German", "French", "Spanish",
                                                       "Italian", "Dutch",   "",       "",       ""};

WiiCore::WiiCore()
    : m_saveGameServices(*this), m_saveGame(m_saveGameServices), m_request(REQ_NONE), m_requestTimer(0.0f), m_fadeAlpha(0), m_gxRenderSystem(nullptr),
      m_audioMemory(nullptr)
{
    OSSetResetCallback(&WiiCore::ResetCallback);
    OSSetPowerCallback(&WiiCore::ShutdownCallback);
    // The engine's default log: no file, no debugger output.
    m_ogreLogManager.createLog("", true, false, true);
#ifndef QRO_DEBUG
    OSSrand(OSGetTick());
#endif
}

WiiCore::~WiiCore()
{
    Base::WiiMCSWriteStream::Quit();
    // The console never gets here; the engine's geometry code must not outlive its root.
    Ogre::OptimisedUtilPairedSingle::uninstall();
}

const char* WiiCore::GetStrapImagePostfix() const
{
    const u8 language = SCGetLanguage();
    const char* postfix = language < 10 ? ms_strapImagePostfix[language] : "";
    SYS_ASSERT(*postfix, "Language not supported (%d)", static_cast<int>(language));
    return postfix;
}

void* WiiCore::WPADAlloc32(u32 size)
{
    return Base::WiiMemory::AllocFromHeap(Base::WiiMemory::HEAP_MEM2, size, 32);
}

u8 WiiCore::WPADFree32(void* block)
{
    Base::WiiMemory::FreeToHeap(Base::WiiMemory::HEAP_MEM2, block);
    return 1;
}

bool WiiCore::Init()
{
    // The locked cache speeds up the console's matrix code only; the host has nothing to enable.
    VIInit();
    // The remote library takes its work memory from MEM2 through these, at KPADInit.
    WPADRegisterAllocator(&WPADAlloc32, &WPADFree32);

    m_audioMemory = Base::WiiMemory::AllocFromHeap(Base::WiiMemory::HEAP_MEM2, AUDIO_MEMORY_SIZE, 4);
    m_audioManager.Init(AUDIO_MIX_RATE, AUDIO_CHANNELS, 1, static_cast<unsigned char*>(m_audioMemory),
                        static_cast<int>(AUDIO_MEMORY_SIZE));

    Ogre::Wii::Timer timer;
    Ogre::Root* root = new Ogre::Root("", "", "");
    // The loader thread starts once the root has its window (unless the host asked for none).
    new Ogre::Wii::ResourceBackgroundQueue(root, !ms_threadlessLoader);

    // Static buffers, display lists and textures live in the second arena's heap.
    Ogre::GXSetSecondArenaAllocator(AllocFromMEM2, FreeToMEM2);
    m_gxRenderSystem = new Ogre::GXRenderSystem();
    m_gxRenderSystem->setConfigOption("GXRS Use DisplayLists", "Off");
    root->addRenderSystem(m_gxRenderSystem);
    root->setRenderSystem(m_gxRenderSystem);

    // The engine's geometry work, key frames and frame loop in the console's versions; mesh
    // files checked where the engine would load damage without a word.
    Ogre::OptimisedUtilPairedSingle::install();
    m_halfFloatKeyFrames.install();
    m_meshFileCheck.install();
    m_frameStats.reset(new Ogre::Wii::RootFrameStats(root));

    // Disc archives first, then the disc file system, then the "whi" shader scripts.
    root->installPlugin(&m_archiver);
    root->installPlugin(&m_filesystem);
    root->installPlugin(&m_whiPlugin);

    root->initialise(true, "Taktorum");
    Sys::AsyncObject::SetYieldHook(&WiiCore::LoadYield);

    HardwareControllerWii* hardwareController = new HardwareControllerWii();
    m_hardwareController = hardwareController;
    m_gfxCore = new Base::GFx::WiiCore();

    Core::Init();
    // The disc-error screen draws after render queue group 104, the HOME menu after 105.
    m_dvdErrorHandler.Init(m_sceneManager, 104);
    m_homeMenu.Init(m_sceneManager, 105);
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "Ogre::Root construction + Scene loading took %dms\n",
              static_cast<int>(timer.getMilliseconds()));
    return true;
}

void WiiCore::DoInitialize()
{
    // The HOME menu's resources load first.
    m_homeMenu.BeginLoad();
    Core::DoInitialize();
#ifdef QRO_DEBUG
    m_debugController.InitController(m_hardwareController, 3);
#endif
}

bool WiiCore::frameStarted(const Ogre::FrameEvent&)
{
#ifdef QRO_DEBUG
    // Still the previous frame's time.
    if (m_debugController.Initialized())
        m_debugController.Update(GetUpdateTime());
#endif
    UpdateTimer();
    UpdateDebugOutput();
    if (m_hardwareController)
        m_hardwareController->Update();
    m_saveGame.Update();
    const bool error = m_dvdErrorHandler.Update();
    const bool menu = m_homeMenu.Update(GetFrameTime());
    if (error || menu)
        ForcePause(1);
    else
        UpdateGameLoop();
    return !IsReadyToQuit();
}

bool WiiCore::frameRenderingQueued(const Ogre::FrameEvent&)
{
    return !ProcessRequest();
}

bool WiiCore::frameEnded(const Ogre::FrameEvent&)
{
    return true;
}

void WiiCore::AppendDebugOutput(std::string& text)
{
    char line[96];
    const Base::WiiMemory::Heaps heaps[] = {Base::WiiMemory::HEAP_MEM1, Base::WiiMemory::HEAP_MEM2};
    for (Base::WiiMemory::Heaps heap : heaps)
    {
        std::snprintf(line, sizeof(line), "MEM%d: %lukB/%lukB\n", heap == Base::WiiMemory::HEAP_MEM1 ? 1 : 2,
                      Base::WiiMemory::GetTotalHeapFree(heap) / 1024, Base::WiiMemory::GetTotalHeapSize(heap) / 1024);
        text += line;
    }
}

void WiiCore::DoRequest(REQUEST request, int atOnce)
{
    m_request = request;
    m_requestTimer = 0.0f;
    if (m_hardwareController)
        m_hardwareController->Quit();
    m_homeMenu.Lock();
    if (atOnce)
        ScheduleQuit();
}

bool WiiCore::ProcessRequest()
{
    if (m_request == REQ_NONE || IsReadyToQuit())
        return false;
    m_fadeAlpha = static_cast<int>(255.0f * Sys::Saturate(m_requestTimer));
    // Always one second of the console's time, whatever the time-step scale says.
    m_requestTimer += GetFrameTime();
    DrawFade(static_cast<u8>(m_fadeAlpha));
    return m_requestTimer > REQUEST_FADE_TIME;
}

void WiiCore::DrawFade(u8 alpha)
{
    Ogre::RenderWindow* window = m_root ? m_root->getAutoCreatedWindow() : nullptr;
    if (!window)
        return;
    const f32 width = static_cast<f32>(window->getWidth());
    const f32 height = static_cast<f32>(window->getHeight());
    SetWindowProjection(width, height);
    DrawWindowQuad(width, height, GXColor{0, 0, 0, alpha});
}

void WiiCore::Quit()
{
    m_audioManager.Quit();
    VISetBlack(TRUE);
    VIFlush();
    VIWaitForRetrace();
    m_saveGame.Quit();
    ReleaseEngineResources();
    switch (m_request)
    {
    case REQ_RESET:
        OSRestart(0);
    case REQ_RETURNTOMENU:
        OSReturnToMenu();
    case REQ_RETURNTODATAMANAGER:
        OSReturnToDataManager();
    case REQ_SHUTDOWN:
        OSShutdownSystem();
    case REQ_NONE:
    default:
        // The show ended on its own (its main menu's exit): back to the system menu, as the
        // console would leave a finished title.
        OSReturnToMenu();
    }
}

void WiiCore::LoadYield(void*)
{
    WiiCore& core = GetSingleton();
    if (core.m_dvdErrorHandler.IsInitialized())
        core.m_dvdErrorHandler.Update();
    Base::EngineYield(nullptr);
}

void WiiCore::ResetCallback()
{
    GetSingleton().StartReset(0);
}

void WiiCore::ShutdownCallback()
{
    GetSingleton().StartShutdown(0);
}
} // namespace Game
