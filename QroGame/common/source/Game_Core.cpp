/*
 * Starts the game's services, times each frame and drives the state machine that leads from the
 * boot screens to the studio. Init builds the managers on the main thread;
 * StartAsyncInitialization then queues DoInitialize, which on the loader thread fills those
 * managers and starts loading the popups and the studio. Each frame UpdateTimer turns the timer
 * into a scaled time step, and UpdateGameLoop hands that step to the services in a fixed order,
 * the state machine among them. The startup state gives way to the studio once the boot screens
 * are over and both loads are done. ReleaseEngineResources must run while the engine is still up,
 * because it deletes engine objects.
 */
#include "Game_Core.h"
#include "Game_WhatsThatDisplayPixelate.h"

#include "Game_PlayerServices.h"
#include "Game_QuestionDatabaseResourceManager.h"
#include "Game_ResourceStream.h"
#include "Game_Startup.h"

#include "Base_AudioResourceManager.h"
#include "Base_GFx_Core.h"
#include "Base_GFx_MovieDefManager.h"
#include "Base_MaxScene.h"
#include "Base_MaxSceneFileManager.h"
#include "Base_VCManager.h"
#include "Base_VirtualControllerResourceManager.h"
#include "OgreWiiRootFrameStats.h"
#include "Sys_Debug.h"
#include "Sys_TunedValue.h"
#include "Sys_Utils.h"
#include "VC_HardwareController.h"
#include "VC_VirtualController.h"

#include "OgreCamera.h"
#include "OgreMeshManager.h"
#include "OgreMovableObject.h"
#include "OgreOverlay.h"
#include "OgreOverlayElement.h"
#include "OgreOverlayManager.h"
#include "OgreOverlaySystem.h"
#include "OgreRenderWindow.h"
#include "OgreResourceGroupManager.h"
#include "OgreRoot.h"
#include "OgreSceneManager.h"
#include "OgreSkeletonManager.h"
#include "OgreTextureManager.h"
#include "OgreViewport.h"
#include "OgreMath.h"

#include "os/os.h"

#include <cmath>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Game
{
// Holds the scaled time, not the raw frame time. It is zero until the first UpdateGameLoop and
// keeps its last value between loops.
float g_timestep = 0.0f;

namespace
{
const char* const TEXT_PACK = "Ingame.text";
const char* const TEXT_GROUP = "Texts";
const char* const GLOBAL_VARIABLES = "global_variables.ini";
const char* const VOICE_OVER = "VoiceOver.asm";
const char* const FONT_MOVIE = "fonts.gfx";
const char* const DEBUG_OVERLAY = "Debug/Overlay";
const char* const DEBUG_OVERLAY_TEXT = "Debug/StatPanel/Text";
const unsigned long CONSOLE_LINES = 18;
} // namespace

// What players and pointers ask of the core.
class Core::PlayerServicesImpl final : public PlayerServices
{
public:
    // Only the reference is stored, as this runs inside the core's own constructor. Each call
    // below asks the core anew, so services created later in Init are seen without installing this
    // object again. The core owns it, so the reference stays valid for its whole life.
    explicit PlayerServicesImpl(Core& core) : m_core(core) {}
    HardwareController* GetHardwareController() override { return m_core.GetHardwareController(); }
    Ogre::SceneManager* GetSceneManager() override { return m_core.GetSceneManager(); }
    float GetUpdateTime() override { return m_core.GetUpdateTime(); }
    int IsSingleControl() override { return m_core.GetOptions().GetControlMode() == CM_SINGLE_CONTROL; }
    unsigned long GetControllerNr(unsigned long slot) override
    {
        return m_core.GetOptions().GetControllerNr(slot);
    }
    void SetMouseEnabled(unsigned int mouse, int enabled) override
    {
        // The movie core may be absent; the request is then dropped.
        if (m_core.GetGFxCore())
            m_core.GetGFxCore()->SetMouseEnabled(mouse, enabled);
    }
    CharacterManager* GetCharacterManager() override { return m_core.GetCharacterManager(); }

private:
    Core& m_core;
};

// Called on the loader thread when the queue reaches the listener. DoInitialize is virtual, so a
// derived core's version of the second stage is the one that runs.
void Core::RBGQListener::operationCompletedInThread(Ogre::Wii::BackgroundProcessTicket)
{
    Core::GetSingleton().DoInitialize();
}

// The managers start as null and are created in Init. The hardware controller and the movie core
// are not created in this class at all, which is why their uses here test for null first.
Core::Core()
    : m_onEVChangedDelegate(*this, &Core::OnExternalVariableChanged), m_gfxCore(nullptr),
      m_audioResourceManager(nullptr), m_camera(nullptr), m_extVarManager(nullptr),
      m_timeStepScale(
          "GAMECORE_TIMESTEPSCALE",
          "Multiplier for the global timestep.\nValues < 1 will make the game run in slow motion.\n"
          "Values > 1 will make the game run in fast forward mode.",
          1.0f, Sys::Unbounded(0.0f, 1.0f)),
      m_debug_enableConsoleLog("GAMECORE_DEBUG_ENABLECONSOLELOG", "Enable/Disable on-screen debug messages",
                               false, Sys::Unbounded(false, true)),
      m_debug_enableStats("GAMECORE_DEBUG_ENABLESTATISTICS", "Enable/Disable on-screen statistics", true,
                          Sys::Unbounded(false, true)),
      m_sceneManager(nullptr), m_viewPort(nullptr), m_root(nullptr), m_renderSystem(nullptr),
      m_maxSceneFileManager(nullptr), m_onSceneLoad(*this, &Core::OnSceneLoad), m_vcManager(nullptr),
      m_hardwareController(nullptr), m_virtualControllerManager(nullptr), m_lastUpdateTime(0.0f),
      m_lastTimerValue(0), m_isReadyToQuit(0), m_isPauseForced(0), m_isAsyncInitStarted(0),
      m_pCharacterManager(nullptr), m_tokenReplacer('#'), m_tokenReplacerAdapterTextHandler(&m_textHandler),
      m_defaultCursorPack(CursorPack::DEFAULT_CURSOR_FILES, Ogre::RGN_DEFAULT), m_loopObserver(nullptr),
      m_loopObserverContext(nullptr), m_playerServices(new PlayerServicesImpl(*this))
{
    // Movable objects created from now on carry no query flags, so a scene query's mask finds none
    // of them unless an object is given flags of its own.
    Ogre::MovableObject::setDefaultQueryFlags(0);
    InitStatemachine(S_STARTUP);
}

Core::~Core()
{
    // Members are destroyed in reverse order of declaration, so the listener goes before the log
    // manager. It has to be taken off the log here, or the log would keep a pointer to a destroyed
    // listener.
    if (Ogre::Log* log = m_ogreLogManager.getDefaultLog())
        log->removeListener(&m_ogreTraceLogListener);
    // Withdraws the services only if they are still this core's own; ones installed by somebody
    // else in the meantime stay in place.
    if (PlayerServices::Get() == m_playerServices.get())
        PlayerServices::Install(nullptr);
}

bool Core::Init()
{
    // The engine's log is muted (no file, no debugger output): its lines reach the console
    // output as the game's traces.
    if (Ogre::Log* log = m_ogreLogManager.getDefaultLog())
        log->addListener(&m_ogreTraceLogListener);
    m_root = Ogre::Root::getSingletonPtr();
    m_renderSystem = m_root->getRenderSystem();
    // The core is a frame listener itself: from here on the engine's render loop calls it for
    // every frame.
    m_root->addFrameListener(this);

    // The particle plug-in is the engine's own; it is loaded, not linked (not exported).
    const char* pluginDir = std::getenv("QRO_OGRE_PLUGIN_DIR");
    // The environment variable wins over the directory built into the program; an empty value
    // counts as not set.
    const std::string dir = pluginDir && *pluginDir ? pluginDir : QRO_OGRE_PLUGIN_DIR;
    m_root->loadPlugin(dir + "/Plugin_ParticleFX");
    // Images of the disc (the boot screens' bitmaps, cursors) decode through the engine's codec.
    m_root->loadPlugin(dir + "/Codec_STBI");

    m_sceneManager = m_root->createSceneManager();
    // Creating the overlay system also creates the overlay manager singleton. If a manager exists
    // already, its system belongs to someone else: m_overlaySystem stays null and
    // ReleaseEngineResources leaves that system alone.
    if (!Ogre::OverlayManager::getSingletonPtr())
    {
        m_overlaySystem = new Ogre::OverlaySystem();
        // The overlay system adds its overlays to the render queue through this listener; without
        // it they would be loaded but not drawn.
        m_sceneManager->addRenderQueueListener(m_overlaySystem);
    }
    m_lastUpdateTime = 0.0f;
    m_lastFrameTime = 0.0f;
    m_timer.reset();
    m_lastTimerValue = m_timer.getMicroseconds();

    m_audioResourceManager = new Base::AudioResourceManager(&m_audioManager);

    Ogre::RenderWindow* window = m_root->getAutoCreatedWindow();
    m_camera = m_sceneManager->createCamera(CAMERA_NAME);
    m_camera->setAutoAspectRatio(true);
    // The camera controller poses the camera's node.
    m_sceneManager->getRootSceneNode()->createChildSceneNode()->attachObject(m_camera);
    m_baseCamera.reset(new Base::Camera(m_camera));
    // The default pose of the studio camera.
    m_defaultBehavior.Set(Ogre::Vector3(-263.259f, 265.32f, 308.55f),
                          Ogre::Quaternion(0.898373f, 0.075656f, 0.42522f, -0.0799385f));
    m_baseCamera->Start(m_defaultBehavior, 0.0f);
    m_baseCamera->Update(0.0f);
    // Without a window the viewport stays null, and the two Scaleform conversions then leave their
    // arguments untouched.
    if (window)
        m_viewPort = window->addViewport(m_camera, 0, 0.0f, 0.0f, 1.0f, 1.0f);

    m_extVarManager = new ExternalVariableManager();
    // Subscribed before the second stage adds the tuning file, so that changes made by the file
    // reach OnExternalVariableChanged too.
    m_extVarManager->AddSubscriber(m_onEVChangedDelegate);

    m_tokenReplacer.AddAdapter(Base::TokenReplacer::MakeCode("text"), &m_tokenReplacerAdapterTextHandler);

    m_vcManager = new Base::VCManager();
    m_virtualControllerManager = new Base::VirtualControllerResourceManager();
    if (m_hardwareController)
        m_hardwareController->Init();

    m_questionDatabaseResourceManager = new QuestionDatabaseResourceManager();
    m_maxSceneFileManager = new Base::MaxSceneFileManager();
    // The scene loader gets its scene manager by calling back into OnSceneLoad, so the callback
    // must be set before the first scene is loaded.
    Base::MaxScene::SetLoadCB(&m_onSceneLoad);

    m_pCharacterManager = new CharacterManager();
    // Installed after the character manager exists, so whoever asks through the services gets a
    // real one and not null.
    PlayerServices::Install(m_playerServices.get());

    InitStatemachine(S_STARTUP);
    return true;
}

void Core::Run()
{
    // Through the program's side of the root where there is one: it times frames when asked.
    if (Ogre::Wii::RootFrameStats* frames = Ogre::Wii::RootFrameStats::getSingletonPtr())
        frames->startRendering();
    else
        m_root->startRendering();
}

// Call it after Init: DoInitialize uses the variable, controller and character managers without
// testing them for null.
void Core::StartAsyncInitialization()
{
    Ogre::Wii::ResourceBackgroundQueue::getSingleton().listenThread(m_initializationListener);
}

void Core::LoadTextPack()
{
    Ogre::DataStreamPtr stream = OpenResourceSearchingGroups(TEXT_PACK, TEXT_GROUP);
    // The assertion reports the missing pack, and the test after it keeps the function from using
    // an empty stream when the assertion lets the program go on.
    SYS_ASSERT_TEXT(stream, "textPackStream.isNull() == false", "%s", TEXT_PACK);
    if (!stream)
    {
        OSReport("Game::Core: \"%s\" not found; the game runs without texts%s\n", TEXT_PACK,
                 DescribeOtherCase(TEXT_PACK).c_str());
        return;
    }
    const size_t size = stream->size();
    m_textPack.reset(new u8[size ? size : 1]);
    const size_t read = stream->read(m_textPack.get(), size);
    stream->close();
    // The check at the end ORs the first four bytes, so it is zero only when all four are zero,
    // whatever the byte order. Bytes 0, 0, 0, 5 give 5 and pass as a pack with entries.
    const u8* pack = m_textPack.get();
    // After a short read the pack is not registered at all, as the second operand is evaluated
    // only when the sizes match.
    if (read != size || !m_textHandler.RegisterTextPack(0, pack, static_cast<unsigned long>(size)))
        OSReport("Game::Core: \"%s\" refused: %s\n", TEXT_PACK, m_textHandler.GetLastError());
    // A pack zeroed by damage is a valid pack of no entries: every text would read "missing text".
    else if ((pack[0] | pack[1] | pack[2] | pack[3]) == 0)
        OSReport("Game::Core: \"%s\" holds no texts; the game runs without texts\n", TEXT_PACK);
}

// Runs its steps in a fixed order on the loader thread. Each step prints its name before it
// starts, so the last trace tells where a start got stuck. A missing text pack, voice-over or font
// file is reported and the remaining steps still run.
void Core::DoInitialize()
{
    OSReport("Game::Core: second stage: text pack\n");
    LoadTextPack();

    OSReport("Game::Core: second stage: tuning file\n");
    m_extVarManager->AddSource(GLOBAL_VARIABLES);

    OSReport("Game::Core: second stage: voice-over\n");
    try
    {
        m_audioCommentsManager.Init(VOICE_OVER, Ogre::RGN_DEFAULT, &m_audioManager, Base::AudioManager::ST_SPEECH,
                                    "ModeratorAudio", AudioCommentsManager::ms_signalNames,
                                    AudioCommentsManager::NUM_SIGNAL_NAMES);
#ifdef QRO_DEBUG
        m_audioCommentsManager.RunDebugChecks();
#endif
    }
    // Either way the game runs without comments, as the selector stays uninitialised.
    catch (const Ogre::FileNotFoundException& e)
    {
        // This handler must come before the general one: the exception derives from
        // Ogre::Exception, which would otherwise catch it and lose the hint about a file name in
        // other case.
        OSReport("Game::Core: %s%s\n", e.getDescription().c_str(), DescribeOtherCase(VOICE_OVER).c_str());
    }
    catch (const Ogre::Exception& e)
    {
        OSReport("Game::Core: %s\n", e.getDescription().c_str());
    }
    // Pushes the volumes even if the tuning file changed none of them; OnExternalVariableChanged
    // does so only after a change to the options.
    ApplyAudioOptions();

    OSReport("Game::Core: second stage: controller group\n");
    m_virtualControllerManager->loadResourceGroup("Input");

    OSReport("Game::Core: second stage: movie core\n");
    if (m_gfxCore)
    {
        // The movie core gets its controller, scene manager and token replacer before its Init,
        // and the "Input" group it is initialised with has been loaded just above.
        m_gfxCore->SetHardwareController(m_hardwareController);
        m_gfxCore->SetSceneManager(m_sceneManager);
        m_gfxCore->SetTokenReplacer(&m_tokenReplacer);
        m_gfxCore->Init("Input");
        try
        {
            // The font movie is kept in a member so that it stays referenced after its fonts have
            // been added to the library. A failed load costs only these fonts; the movie core
            // stays in use.
            m_gfxFontFile = Base::GFx::MovieDefManager::GetSingleton().load(FONT_MOVIE, "Scaleform");
            if (m_gfxFontFile && m_gfxFontFile->getMovieDef() && m_gfxCore->GetFontLib())
                m_gfxCore->GetFontLib()->AddFontsFrom(m_gfxFontFile->getMovieDef(), true);
        }
        catch (const Ogre::Exception& e)
        {
            OSReport("Game::Core: %s\n", e.getDescription().c_str());
        }
    }

    OSReport("Game::Core: second stage: characters and players\n");
    m_pCharacterManager->Init(m_sceneManager, &m_audioManager);
    m_playerManager.Init();

    OSReport("Game::Core: second stage: popups and studio\n");
    m_popups.BeginLoad();
    m_studioState.BeginLoad();
    // The release store pairs with the acquire load in IsAsyncInitializationComplete: a thread
    // that reads 1 also sees everything written above. It must stay the last statement, after both
    // BeginLoad calls, or the main thread could look at load states that are not set up yet.
    m_isAsyncInitStarted.store(1, std::memory_order_release);
}

bool Core::IsAsyncInitializationComplete()
{
    if (!m_isAsyncInitStarted.load(std::memory_order_acquire))
        return false;
    // The queue is tested besides the two load states because it also carries work of others, such
    // as resource locations queued through AddResourceLocation.
    return m_studioState.IsLoaded() && m_popups.IsLoaded() &&
           Ogre::Wii::ResourceBackgroundQueue::getSingleton().isEmpty();
}

void Core::FinishAsyncInitialization()
{
    m_popups.SetVisible(1);
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    if (m_debug_enableStats.GetValue())
    {
        m_debugOverlay = overlays ? overlays->getByName(DEBUG_OVERLAY) : nullptr;
        // The engine throws when asked for an unknown element, so its existence is checked first.
        // Looking up an overlay by name just gives null.
        m_debugOverlayElement = overlays && overlays->hasOverlayElement(DEBUG_OVERLAY_TEXT)
                                    ? overlays->getOverlayElement(DEBUG_OVERLAY_TEXT)
                                    : nullptr;
        SYS_ASSERT(m_debugOverlay, "Overlay \"%s\" not found", DEBUG_OVERLAY);
        // With the counter at zero the call below normally only adds the current frame's time, so
        // the first caption appears about one second later.
        m_timeSinceLastDebugOverlayUpdate = 0.0f;
        UpdateDebugOutput();
        SetDebugOverlayEnabled(true);
    }
    if (m_debug_enableConsoleLog.GetValue())
    {
        // The listener is initialised before it joins the log manager, so no line can reach it
        // unprepared.
        m_consoleLogListener.Init(CONSOLE_LINES);
        GetLogManager().AddListener(m_consoleLogListener);
        SetConsoleOverlayEnabled(1);
    }
}

void Core::UpdateTimer()
{
    const u32 now = m_timer.getMicrosecondsCPU();
    // Unsigned subtraction gives the right difference even when the 32-bit counter wraps, about
    // every 71 minutes. With a last value of 4294967000 and a new one of 704 the result is 1000
    // microseconds, or 0.001 s. The cast back to u32 keeps it so.
    m_lastFrameTime = static_cast<float>(static_cast<u32>(now - m_lastTimerValue)) / 1000000.0f;
    m_lastUpdateTime = m_lastFrameTime;
    m_lastTimerValue = now;
    // Never clamped: a long frame passes as it was. A scale that would run time backwards (or
    // make it no number) stalls every timer, so such a value is refused for the default.
    const float scale = m_timeStepScale.GetValue();
    // Only the update time is scaled; m_lastFrameTime keeps the real duration. A frame of 0.02 s
    // at scale 0.5 gives an update time of 0.01 s, while a refused scale leaves 0.02 s.
    m_lastUpdateTime *= Sys::TunedInRange(scale, 0.0f, FLT_MAX, m_timeStepScale.GetName()) ? scale : 1.0f;
}

void Core::ReleaseEngineResources()
{
    if (m_engineReleased)
        return;
    // The flag also makes UpdateDebugOutput and SetConsoleOverlayEnabled return early, so neither
    // touches overlays after the system is gone.
    m_engineReleased = true;
    for (unsigned long i = 0; i < PlayerManager::MAX_PLAYERS; ++i)
        if (Player* player = m_playerManager.GetPlayer(i))
            player->GetPointer().Quit();
    // The pointers are cleared before the overlay system is deleted, because the overlays they
    // refer to go with it.
    m_debugOverlay = nullptr;
    m_debugOverlayElement = nullptr;
    if (m_overlaySystem)
    {
        // The scene manager holds a plain pointer to the listener and would call a deleted object
        // in its next render.
        if (m_sceneManager)
            m_sceneManager->removeRenderQueueListener(m_overlaySystem);
        delete m_overlaySystem;
        m_overlaySystem = nullptr;
    }
}

void Core::UpdateDebugOutput()
{
    if (m_engineReleased)
        return;
    if (m_debug_enableStats.GetValue())
    {
        m_timeSinceLastDebugOverlayUpdate += m_lastUpdateTime;
        if (m_debugOverlayElement && m_timeSinceLastDebugOverlayUpdate >= 1.0f)
        {
            // Subtracting one second instead of clearing keeps the remainder, so 1.02 leaves 0.02
            // and the rhythm does not drift. After a frame of 3.5 s the counter goes 2.5, 1.5,
            // 0.5, with a refresh in each of three successive calls. The seconds are scaled ones:
            // at scale 0.5 a refresh comes every two real seconds.
            m_timeSinceLastDebugOverlayUpdate -= 1.0f;
            m_debugOverlayElement->setCaption(BuildDebugOverlayText());
        }
    }
    if (m_debug_enableConsoleLog.GetValue())
        m_consoleLogListener.Update();
}

std::string Core::BuildDebugOverlayText()
{
    std::string text;
    char line[128];
    Ogre::RenderWindow* window = m_root ? m_root->getAutoCreatedWindow() : nullptr;
    // The engine here keeps a window's figures in its statistics record.
    const float fps = window ? window->getStatistics().lastFPS : 0.0f;
    const unsigned triangles = window ? static_cast<unsigned>(window->getStatistics().triangleCount) : 0u;
    // Text longer than the buffer is cut by snprintf, not written past its end, so a longer format
    // needs a larger buffer.
    std::snprintf(line, sizeof(line), "FPS: %.2f\nTriangle Count: %u\n", fps, triangles);
    text += line;
    const Ogre::Wii::RootFrameStats* frames = Ogre::Wii::RootFrameStats::getSingletonPtr();
    // The memory figures are left out while the program's root tracks its frame statistics.
    // SetDebugOverlayEnabled switches that tracking off, which brings them back.
    if (!frames || !frames->getTrackingFrameStats())
    {
        std::snprintf(line, sizeof(line), "Mesh: %lukB\nTexture: %lukB\nAnimation: %lukB\n",
                      static_cast<unsigned long>(Ogre::MeshManager::getSingleton().getMemoryUsage() / 1024),
                      static_cast<unsigned long>(Ogre::TextureManager::getSingleton().getMemoryUsage() / 1024),
                      static_cast<unsigned long>(Ogre::SkeletonManager::getSingleton().getMemoryUsage() / 1024));
        text += line;
        std::snprintf(line, sizeof(line), "Scaleform: %lukB\nFMod: %ukB / max %u kB\n",
                      m_gfxCore ? m_gfxCore->GetMemoryUsage() / 1024 : 0ul,
                      m_audioManager.GetCurrentMemUsage() / 1024, m_audioManager.GetMaxMemUsage() / 1024);
        text += line;
    }
    // The derived core's lines come last, after either form of the text.
    AppendDebugOutput(text);
    return text;
}

std::string Core::GetDebugOverlayText() const
{
    return m_debugOverlayElement ? std::string(m_debugOverlayElement->getCaption()) : std::string();
}

void Core::SetDebugOverlayEnabled(bool enabled)
{
    if (!m_debug_enableStats.GetValue())
        return;
    // Tracking is switched off for showing and hiding alike, and even when the overlay was not
    // found.
    if (Ogre::Wii::RootFrameStats* frames = Ogre::Wii::RootFrameStats::getSingletonPtr())
        frames->setTrackingFrameStats(false);
    if (!m_debugOverlay)
        return;
    if (enabled)
        m_debugOverlay->show();
    else
        m_debugOverlay->hide();
}

void Core::SetConsoleOverlayEnabled(int enabled)
{
    if (!m_debug_enableConsoleLog.GetValue() || m_engineReleased)
        return;
    if (enabled)
        m_consoleLogListener.Show();
    else
        m_consoleLogListener.Hide();
}

void Core::UpdateGameLoop()
{
    const float dt = GetUpdateTime();
    // Set before any service runs, so code that reads the global during this loop sees the same
    // step as the services that are passed dt.
    g_timestep = dt;
    Observe(LOOP_MOVIES);
    if (m_gfxCore)
        m_gfxCore->Update(dt);
    Observe(LOOP_CHARACTERS);
    if (m_pCharacterManager)
        m_pCharacterManager->Update(dt);
    Observe(LOOP_PLAYERS);
    m_playerManager.Update(dt);
    Observe(LOOP_STATEMACHINE);
    // State updates run after the movies, characters and players and before the popups, so what a
    // state changes in the popups is picked up in the same frame. A new service needs its own
    // LoopStep at the matching place.
    UpdateStatemachine();
    Observe(LOOP_POPUPS);
    m_popups.Update(dt);
    Observe(LOOP_CAMERA);
    if (m_baseCamera)
        m_baseCamera->Update(dt);
    Observe(LOOP_VOICEOVER);
    m_audioCommentsManager.Update();
    Observe(LOOP_AUDIO);
    m_audioManager.Update(m_lastUpdateTime);
    // A forced pause lasts only to the end of the loop; whoever needs it longer has to call
    // ForcePause again every frame.
    ForcePause(0);
}

bool Core::IsStartupFinished()
{
    return GetStartupState().IsFinished();
}

void Core::StartupInit()
{
    // An unsupported language is reported by the console core; the start goes on.
    const char* postfix = GetStrapImagePostfix();
    // A null postfix is taken as empty and gives "strapA_.bmp".
    const std::string file = std::string("strapA_") + (postfix ? postfix : "") + ".bmp";
    GetStartupState().Init(file.c_str());
    // Popup texts name the save game's block count through "#save#...#" tokens.
    if (Base::TokenReplacerAdapter* adapter = dynamic_cast<Base::TokenReplacerAdapter*>(&GetSaveGame()))
        m_tokenReplacer.AddAdapter(Base::TokenReplacer::MakeCode("save"), adapter);
}

void Core::StartupRun()
{
    GetStartupState().Run();
}

void Core::StartupQuit()
{
    GetStartupState().Quit();
}

void Core::StateStartup(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        StartupInit();
    else if (ps == Sys::PS_UPDATE)
        StartupRun();
    else if (ps == Sys::PS_LEAVE)
        StartupQuit();
}

bool Core::TransitionStartupToStudio()
{
    // Asks for less than IsAsyncInitializationComplete: work still waiting in the background queue
    // does not hold up the change to the studio.
    return IsStartupFinished() && m_studioState.IsLoaded() && m_popups.IsLoaded();
}

void Core::StateStudio(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        SYS_ASSERT(m_studioState.IsLoaded(), "%s", "Studio state not loaded");
    }
    else if (ps == Sys::PS_UPDATE)
    {
        m_studioState.Update();
        // A finished studio ends the program: ScheduleQuit only sets a flag, and the loop runs on
        // to its end. Quit is called here and again when the state is left, so StudioState::Quit
        // has to bear a second call.
        if (m_studioState.IsFinished())
        {
            m_studioState.Quit();
            ScheduleQuit();
        }
    }
    else if (ps == Sys::PS_LEAVE)
    {
        m_studioState.Quit();
    }
}

void Core::StateViewer(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        m_viewerState.Init();
    else if (ps == Sys::PS_UPDATE)
        m_viewerState.Update();
    else if (ps == Sys::PS_LEAVE)
        m_viewerState.Quit();
}

void Core::StateCharacter(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        m_characterState.Init();
    else if (ps == Sys::PS_UPDATE)
        m_characterState.Update();
    else if (ps == Sys::PS_LEAVE)
        m_characterState.Quit();
}

void Core::StateGFxViewer(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        m_gfxViewerState.Init();
    else if (ps == Sys::PS_UPDATE)
        m_gfxViewerState.Update();
    else if (ps == Sys::PS_LEAVE)
        m_gfxViewerState.Quit();
}

void Core::StateTest(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // The background colour is remembered on entry and put back on leaving, so the red does
        // not leak into another state.
        m_testSavedBackground = m_viewPort->getBackgroundColour();
        m_viewPort->setBackgroundColour(Ogre::ColourValue::Red);
        m_testDisplay = new WhatsThatDisplayPixelate();
        m_testDisplay->Load();
        m_testTexture = Ogre::TextureManager::getSingleton().load("04_WiD_Tucan.png", "WhatsThat", Ogre::TEX_TYPE_2D,
                                                                  Ogre::MIP_DEFAULT, 1.0f);
        m_testDisplay->SetTexture(m_testTexture);
        m_testDisplay->SetPosition(0, 0);
        m_testDisplay->SetSize(640, 320);
        m_testDisplay->SetVisible(1);
        m_testPhase = 0.0f;
    }
    else if (ps == Sys::PS_UPDATE)
    {
        const float dt = GetUpdateTime();
        // The phase grows by 0.5 radians per second, so one full swing takes 4 pi, about 12.6
        // seconds. One subtraction is enough to wrap it as long as a single frame is shorter than
        // that.
        m_testPhase += 0.5f * dt;
        if (m_testPhase > 2.0f * Ogre::Math::PI)
            m_testPhase -= 2.0f * Ogre::Math::PI;
        // Maps the sine's range of -1 to 1 onto 0 to 1. The phase starts at 0, giving 0.5, and
        // reaches 1 after about 3.14 seconds.
        m_testDisplay->SetPhase(0.5f + 0.5f * std::sin(m_testPhase));
        m_testDisplay->Update(dt);
    }
    else if (ps == Sys::PS_LEAVE)
    {
        // The display is unloaded and deleted before the texture reference is dropped, so it does
        // not outlive the picture it shows.
        m_testDisplay->Unload();
        delete m_testDisplay;
        m_testDisplay = nullptr;
        m_testTexture.reset();
        m_viewPort->setBackgroundColour(m_testSavedBackground);
    }
}

// A row's place in the table is its State value, so the rows must keep the order of the enum: the
// fourth row is S_STUDIO, 3. A state with an empty list has no transition of its own and stays
// until somebody switches it.
const Core::Definition& Core::GetStatemachineDefinition()
{
    // States 1, 2 and 4 are the developer viewers, 5 the developer test; only a developer
    // switches to them.
    static const Definition definition = {
        "Game::Core",
        {{&Core::StateStartup, {{&Core::TransitionStartupToStudio, S_STUDIO}}},
         {&Core::StateViewer, {}},
         {&Core::StateCharacter, {}},
         {&Core::StateStudio, {}},
         {&Core::StateGFxViewer, {}},
         {&Core::StateTest, {}}}};
    return definition;
}

void Core::ConfigureController(VirtualController& controller, unsigned int player, const char* configuration)
{
    SYS_ASSERT(player == 1, "Currently, a controller can only be for player 1");
    controller.Init();
    m_vcManager->Init();
    // The controller is made the manager's current one before the configuration is loaded, so that
    // the file's settings go to it.
    m_vcManager->SetNewVirtualController(&controller);
    m_vcManager->LoadConfiguration(configuration);
    if (m_hardwareController)
        m_hardwareController->Init();
    // The reset comes after the configuration and before the hardware is attached, so the
    // controller starts without leftover input. Without hardware it is configured but bound to
    // nothing.
    controller.ResetAll();
    if (m_hardwareController)
        controller.AddHardwareController(m_hardwareController);
}

void Core::AddResourceLocation(const std::string& directory, const std::string&, const std::string& group,
                               int queued)
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // The engine's groups must exist before resources are declared in them; the location
    // itself may follow on the loader thread.
    if (!groups.resourceGroupExists(group))
        groups.createResourceGroup(group);
    // Only the exact value 1 queues the location; any other number registers it at once on the
    // calling thread. The final false in the direct call means that subfolders are not searched.
    if (queued == 1)
        Ogre::Wii::ResourceBackgroundQueue::getSingleton().addResourceLocation(directory, "FileSystem",
                                                                               group);
    else
        groups.addResourceLocation(directory, "FileSystem", group, false);
}

void Core::ConvertPositionScaleformToScreen(int& x, int& y) const
{
    Ogre::RenderWindow* window = m_root ? m_root->getAutoCreatedWindow() : nullptr;
    if (!window || !m_viewPort)
        return;
    // The stage is scaled to the window's height and centred sideways, so a narrower viewport cuts
    // off both edges equally. With a height of 480 and a viewport width of 640 the scale is 2/3
    // and the stage 853 wide; x = 640 becomes 426, less 106 is 320, and y = 360 becomes 240. In a
    // viewport wider than the stage the offset is negative and moves x to the right.
    const float scale = static_cast<float>(window->getHeight()) / STAGE_HEIGHT;
    const int stageWidth = static_cast<int>(STAGE_WIDTH * scale);
    x = static_cast<int>(static_cast<float>(x) * scale);
    y = static_cast<int>(static_cast<float>(y) * scale);
    x -= (stageWidth - m_viewPort->getActualWidth()) / 2;
}

void Core::ConvertSizeScaleformToScreen(unsigned& w, unsigned& h) const
{
    if (!m_viewPort)
        return;
    // Sizes are only scaled, with no sideways offset, and fractions are cut off: at a height of
    // 480 a width of 300 becomes 200.
    const float scale = static_cast<float>(m_viewPort->getActualHeight()) / STAGE_HEIGHT;
    w = static_cast<unsigned>(static_cast<float>(w) * scale);
    h = static_cast<unsigned>(static_cast<float>(h) * scale);
}

void Core::ApplyAudioOptions()
{
    ApplyAudioOptions(m_options, m_audioManager);
}

void Core::ApplyAudioOptions(const Options& options, Base::AudioManager& audio)
{
    // Jingles follow the music volume and ambient effects the ambient one, so a change to either
    // group must reach two sound types.
    const float* volumes = options.GetSaveData().volumeGroups;
    audio.SetTypeVolume(Base::AudioManager::ST_MUSIC, volumes[Options::VG_MUSIC]);
    audio.SetTypeVolume(Base::AudioManager::ST_JINGLE, volumes[Options::VG_MUSIC]);
    audio.SetTypeVolume(Base::AudioManager::ST_SOUNDEFFECT, volumes[Options::VG_EFFECT]);
    audio.SetTypeVolume(Base::AudioManager::ST_AMBIENT, volumes[Options::VG_AMBIENT]);
    audio.SetTypeVolume(Base::AudioManager::ST_AMBIENTEFFECT, volumes[Options::VG_AMBIENT]);
    audio.SetTypeVolume(Base::AudioManager::ST_SPEECH, volumes[Options::VG_VOICE]);
}

u32 Core::OnExternalVariableChanged(void* payload) const
{
    // The delegate's function is const; the core it serves is not.
    Core& core = const_cast<Core&>(*this);
    // Both receivers are offered the change, even when the first has taken it. Changed options are
    // pushed to the audio manager before it handles the change itself. The result is 1 if either
    // took it.
    const int options = core.m_options.OnExternalVariablesChanged(payload);
    if (options)
        core.ApplyAudioOptions();
    const int audio = core.m_audioManager.OnExternalVariablesChanged(payload);
    return (options || audio) ? 1 : 0;
}

// The payload is the address of the caller's scene manager pointer, which is filled in here; it
// must not be null.
u32 Core::OnSceneLoad(void* payload) const
{
    *static_cast<Ogre::SceneManager**>(payload) = m_sceneManager;
    return 1;
}

Base::Camera* Core::GetCamera()
{
    SYS_ASSERT(m_baseCamera, "Camera not initialized!");
    return m_baseCamera.get();
}

Sys::LogManager& Core::GetLogManager()
{
    // Merely asking for the manager creates it, so a call made just to look also changes where
    // assertion reports go.
    if (!m_logManager)
        m_logManager.reset(new Sys::LogManager());
    return *m_logManager;
}

void Core::SetLoopObserver(LoopObserver observer, void* context)
{
    // The context is handed back unchanged at each step and is not owned, so it must stay valid
    // until the observer is replaced or set to null.
    m_loopObserver = observer;
    m_loopObserverContext = context;
}
} // namespace Game
