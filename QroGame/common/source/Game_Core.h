// The root object of the game: owns every long-lived service, initialises them in two stages
// (the first on the main thread in Init, the second on the engine's loader thread while the
// boot screens play), runs the game loop once per frame and holds the core state machine whose
// normal road is boot screens -> studio. Every other part reaches the services through the
// getters here. The console core (WiiCore) derives from it.
//
// Threads: the main thread runs construction, Init, the frame and the game loop with the
// engine lock held; DoInitialize runs on the loader thread. The two meet only through the load
// states of the objects the second stage starts, the background queue's emptiness and
// m_isAsyncInitStarted, which the loader thread writes last.
#pragma once

#include "Game_AudioCommentsManager.h"
#include "Game_CharacterAnimationManager.h"
#include "Game_CharacterManager.h"
#include "Game_CharacterState.h"
#include "Game_CursorPack.h"
#include "Game_ExternalVariableManager.h"
#include "Game_GFxViewerState.h"
#include "Game_Options.h"
#include "Game_PlayerManager.h"
#include "Game_Popups.h"
#include "Game_SaveGame.h"
#include "Game_StudioState.h"
#include "Game_ViewerState.h"
#include "Game_WhatsThatDisplay.h"

#include "Base_AudioManager.h"
#include "Base_Camera.h"
#include "Base_ConsoleLogListener.h"
#include "Base_OgreTraceLogListener.h"
#include "Base_GFx_MovieDef.h"
#include "Base_TextHandler.h"
#include "Base_TokenReplacer.h"
#include "Base_TokenReplacerAdapterTextHandler.h"
#include "OgreWiiResourceBackgroundQueue.h"
#include "OgreWiiTimer.h"
#include "Sys_ExternalVariable.h"
#include "Sys_LogManager.h"
#include "Sys_PublishSubscribe.h"
#include "Sys_Singleton.h"
#include "Sys_StatemachineOwner.h"
#include "Sys_WeakPtr.h"

#include "OgreColourValue.h"
#include "OgreFrameListener.h"
#include "OgreLogManager.h"

#include <atomic>
#include <memory>
#include <string>

class HardwareController;
class VirtualController;

namespace Ogre
{
class Overlay;
class OverlayElement;
class OverlaySystem;
class Camera;
class RenderSystem;
class Root;
class SceneManager;
class Viewport;
} // namespace Ogre

namespace Base
{
class AudioResourceManager;
class MaxSceneFileManager;
class VCManager;
class VirtualControllerResourceManager;
namespace GFx
{
class Core;
}
} // namespace Base

namespace Game
{
class QuestionDatabaseResourceManager;
class Startup;

// The frame time of the current game-loop frame, for code that has no core at hand.
extern float g_timestep;

class Core : public Sys::Singleton<Core>, public Ogre::FrameListener, public Sys::StatemachineOwner<Core>
{
    friend class Sys::StatemachineOwner<Core>;

public:
    enum State
    {
        S_STARTUP = 0,
        S_VIEWER = 1,
        S_CHARACTER = 2,
        S_STUDIO = 3,
        S_GFXVIEWER = 4,
        S_TEST = 5
    };

    // The services UpdateGameLoop runs, in its order; an observer sees each before it runs.
    enum LoopStep
    {
        LOOP_MOVIES,
        LOOP_CHARACTERS,
        LOOP_PLAYERS,
        LOOP_STATEMACHINE,
        LOOP_POPUPS,
        LOOP_CAMERA,
        LOOP_VOICEOVER,
        LOOP_AUDIO,
        NUM_LOOP_STEPS
    };
    typedef void (*LoopObserver)(LoopStep step, void* context);

    // The engine names the viewport camera so.
    static constexpr const char* CAMERA_NAME = "ViewerCamera";
    // The movie stage the screens are laid out on.
    static constexpr float STAGE_WIDTH = 1280.0f;
    static constexpr float STAGE_HEIGHT = 720.0f;

    Core();
    ~Core() override;

    // First stage, main thread, after the console core has made the engine root, render
    // system, window, hardware controller and movie core. Returns true.
    bool Init();
    // The engine's render loop until a frame listener answers false.
    void Run();

    // Queues the second stage on the loader thread.
    void StartAsyncInitialization();
    // The second stage (loader thread).
    virtual void DoInitialize();
    // The second stage has queued its work, the studio and the popups are loaded and the
    // background queue is empty.
    bool IsAsyncInitializationComplete();
    // The boot screens are over: popups visible, debug output switched on as tuned.
    void FinishAsyncInitialization();

    void UpdateTimer();
    // Refreshes the statistics overlay once a second and the on-screen console every frame,
    // each only when its tunable is set.
    void UpdateDebugOutput();
    // Shows or hides the statistics overlay (switching the engine's frame statistics off);
    // nothing unless the statistics tunable is set.
    void SetDebugOverlayEnabled(bool enabled);
    // Shows or hides the on-screen console; nothing unless the console tunable is set.
    void SetConsoleOverlayEnabled(int enabled);
    // Lets go of what the core holds of the engine before the engine shuts down: each player's
    // pointer (its material copy and surface) and the overlay system with the overlays the
    // debug output shows. Once only, when the program ends: the debug output stays off after.
    void ReleaseEngineResources();
    // The statistics text as last built (empty before the first refresh).
    std::string GetDebugOverlayText() const;
    Base::ConsoleLogListener& GetConsoleLogListener() { return m_consoleLogListener; }
    void UpdateGameLoop();
    void ForcePause(int pause) { m_isPauseForced = pause; }
    int IsPauseForced() const { return m_isPauseForced; }
    void ScheduleQuit() { m_isReadyToQuit = 1; }
    int IsReadyToQuit() const { return m_isReadyToQuit; }

    bool IsStartupFinished();
    void StartupInit();
    void StartupRun();
    void StartupQuit();

    // Registers a disc folder as a "FileSystem" location of the group: queued on the loader
    // thread when `queued` is 1, else at once. The archive name is not used.
    void AddResourceLocation(const std::string& directory, const std::string& archive,
                             const std::string& group, int queued);
    // Loads the configuration file (group "Input") into the controller for the player (only
    // player 1 is supported) and binds it to the hardware controller, which starts afresh.
    void ConfigureController(VirtualController& controller, unsigned int player, const char* configuration);
    void ConvertPositionScaleformToScreen(int& x, int& y) const;
    void ConvertSizeScaleformToScreen(unsigned& w, unsigned& h) const;
    // Pushes the save data's four volume groups to the six sound types.
    void ApplyAudioOptions();
    static void ApplyAudioOptions(const Options& options, Base::AudioManager& audio);
    u32 OnExternalVariableChanged(void* payload) const;
    u32 OnSceneLoad(void* payload) const;

    Ogre::SceneManager* GetSceneManager() { return m_sceneManager; }
    WeakPtr<Ogre::Viewport> GetViewPort() const { return m_viewPort; }
    // The controller of the viewport's engine camera.
    Base::Camera* GetCamera();
    float GetUpdateTime() const { return m_lastUpdateTime; }
    // The same frame's time before the time-step scale: the console's own fades run on it.
    float GetFrameTime() const { return m_lastFrameTime; }
    ExternalVariableManager* GetEVManager() const { return m_extVarManager; }
    Base::AudioManager& GetAudioManager() { return m_audioManager; }
    AudioCommentsManager& GetAudioCommentsManager() { return m_audioCommentsManager; }
    CharacterAnimationManager& GetCharacterAnimationManager() { return m_characterAnimationManager; }
    CharacterManager* GetCharacterManager() { return m_pCharacterManager; }
    PlayerManager& GetPlayermanager() { return m_playerManager; }
    HardwareController* GetHardwareController() { return m_hardwareController; }
    const Base::TextHandler& GetTextHandler() const { return m_textHandler; }
    Base::TokenReplacer& GetTokenReplacer() { return m_tokenReplacer; }
    CursorPack& GetDefaultCursorPack() { return m_defaultCursorPack; }
    Popups& GetPopups() { return m_popups; }
    Options& GetOptions() { return m_options; }
    StudioState& GetStudioState() { return m_studioState; }
    ViewerState& GetViewerState() { return m_viewerState; }
    GFxViewerState& GetGFxViewerState() { return m_gfxViewerState; }
    CharacterState& GetCharacterState() { return m_characterState; }
    // The developer test state's pixelated picture; null outside that state.
    WhatsThatDisplay* GetTestDisplay() { return m_testDisplay; }
    Base::GFx::Core* GetGFxCore() { return m_gfxCore; }
    Ogre::Root* GetRoot() { return m_root; }
    Sys::LogManager& GetLogManager();

    // The boot screens and the language name of the advice image: the console core's.
    virtual Startup& GetStartupState() = 0;
    // The save game of the console, through its portable face.
    virtual SaveGame& GetSaveGame() = 0;
    // The HOME-menu lock (nested) of the console.
    virtual void LockHOMEMenu() = 0;
    virtual void UnlockHOMEMenu() = 0;
    virtual const char* GetStrapImagePostfix() const = 0;

    // Sees every step of the game loop before it runs (null: none). For tools and tests.
    void SetLoopObserver(LoopObserver observer, void* context);

protected:
    // Runs the second stage when the loader thread reaches it.
    class RBGQListener : public Ogre::Wii::ResourceBackgroundQueue::Listener
    {
    public:
        void operationCompleted(Ogre::Wii::BackgroundProcessTicket) override {}
        void operationCompletedInThread(Ogre::Wii::BackgroundProcessTicket) override;
    };

    void StateStartup(Sys::ProcessState ps);
    void StateStudio(Sys::ProcessState ps);
    void StateViewer(Sys::ProcessState ps);
    void StateGFxViewer(Sys::ProcessState ps);
    void StateCharacter(Sys::ProcessState ps);
    // The developer test: the picture quiz's pixelated picture of a test image, its phase
    // swinging between coarse and sharp.
    void StateTest(Sys::ProcessState ps);
    bool TransitionStartupToStudio();
    static const Definition& GetStatemachineDefinition();

    void Observe(LoopStep step)
    {
        if (m_loopObserver)
            m_loopObserver(step, m_loopObserverContext);
    }
    // Reads the text pack into a buffer kept for the run; a missing pack is reported and the
    // game runs without texts.
    void LoadTextPack();
    // The console core's lines of the statistics text (its heaps).
    virtual void AppendDebugOutput(std::string& text) { (void)text; }
    std::string BuildDebugOverlayText();

    RBGQListener m_initializationListener;
    Sys::SubscriberDelegate<Core> m_onEVChangedDelegate;
    // Before the log manager: a listener outlives the manager that calls it.
    Base::ConsoleLogListener m_consoleLogListener;
    // The game's log fan-out, made with its first listener (the debug listeners): until one
    // exists, assertion reports go straight to the console output instead of to nobody.
    std::unique_ptr<Sys::LogManager> m_logManager;
    Ogre::LogManager m_ogreLogManager;
    Base::OgreTraceLogListener m_ogreTraceLogListener;
    Base::GFx::Core* m_gfxCore;
    Base::GFx::MovieDefPtr m_gfxFontFile;
    Base::AudioManager m_audioManager;
    Base::AudioResourceManager* m_audioResourceManager;
    AudioCommentsManager m_audioCommentsManager;
    CharacterAnimationManager m_characterAnimationManager;
    Ogre::Camera* m_camera;
    // The studio's default pose, started as a cut; the camera lets go of it before it goes.
    Base::Camera::BehaviorStatic m_defaultBehavior;
    std::unique_ptr<Base::Camera> m_baseCamera;
    ExternalVariableManager* m_extVarManager;
    Sys::TypedExternalVariable<float> m_timeStepScale;
    Sys::TypedExternalVariable<bool> m_debug_enableConsoleLog;
    Sys::TypedExternalVariable<bool> m_debug_enableStats;
    Ogre::SceneManager* m_sceneManager;
    Ogre::Viewport* m_viewPort;
    Ogre::Root* m_root;
    Ogre::RenderSystem* m_renderSystem;
    Base::MaxSceneFileManager* m_maxSceneFileManager;
    Sys::SubscriberDelegate<Core> m_onSceneLoad;
    // The developer viewers: states the normal program never enters.
    ViewerState m_viewerState;
    GFxViewerState m_gfxViewerState;
    CharacterState m_characterState;
    WhatsThatDisplay* m_testDisplay = nullptr;
    Ogre::TexturePtr m_testTexture;
    float m_testPhase = 0.0f;
    Ogre::ColourValue m_testSavedBackground;
    StudioState m_studioState;
    Base::VCManager* m_vcManager;
    HardwareController* m_hardwareController;
    Base::VirtualControllerResourceManager* m_virtualControllerManager;
    // Question databases of the knowledge minigames; kept to the end of the run.
    QuestionDatabaseResourceManager* m_questionDatabaseResourceManager = nullptr;
    // The engine's overlays (statistics, console, viewers); before any resource group is
    // initialised, so their scripts are read.
    Ogre::OverlaySystem* m_overlaySystem = nullptr;
    bool m_engineReleased = false;
    WeakPtr<Ogre::Overlay> m_debugOverlay;
    WeakPtr<Ogre::OverlayElement> m_debugOverlayElement;
    float m_timeSinceLastDebugOverlayUpdate = 0.0f;
    // The time base of the console (the virtual clock in headless runs).
    Ogre::Wii::Timer m_timer;
    float m_lastUpdateTime;
    float m_lastFrameTime = 0.0f;
    u32 m_lastTimerValue;
    int m_isReadyToQuit;
    int m_isPauseForced;
    std::atomic<int> m_isAsyncInitStarted;
    CharacterManager* m_pCharacterManager;
    PlayerManager m_playerManager;
    Base::TextHandler m_textHandler;
    Base::TokenReplacer m_tokenReplacer;
    Base::TokenReplacerAdapterTextHandler m_tokenReplacerAdapterTextHandler;
    CursorPack m_defaultCursorPack;
    Popups m_popups;
    Options m_options;
    // The text pack's bytes, kept for the whole run.
    std::unique_ptr<u8[]> m_textPack;

    LoopObserver m_loopObserver;
    void* m_loopObserverContext;

private:
    class PlayerServicesImpl;
    std::unique_ptr<PlayerServicesImpl> m_playerServices;
};
} // namespace Game
