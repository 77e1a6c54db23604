// The console core: brings up the console libraries, the engine and its console plug-ins in a
// fixed order, runs the per-frame work before the game loop (controller read, then the game
// loop unless the game is held), owns the console-only objects (the boot screens) and turns
// the console's reset and power buttons and the in-game requests into a fade to black and a
// final call into the console operating system. Exactly one exists; main creates it and never
// destroys it. Main thread, except DoInitialize (loader thread).
#pragma once

#include "Game_Core.h"
#include "Base_DebugController.h"
#include "Game_HOMEMenu.h"
#include "Game_WiiButtonCallbacks.h"
#include "Game_Startup.h"
#include "Game_WiiDVDErrorHandler.h"
#include "Game_WiiErrorTextHandler.h"
#include "Game_WiiSaveGame.h"
#include "Game_WiiSaveGameCoreServices.h"

#include "OgreWHIPlugin.h"
#include "OgreWiiArchiverPlugin.h"
#include "OgreWiiFileSystemPlugin.h"
#include "OgreWiiHalfFloatKeyFrames.h"
#include "OgreWiiMeshFileCheck.h"

#include <memory>

namespace Ogre
{
class GXRenderSystem;
namespace Wii
{
class RootFrameStats;
}
} // namespace Ogre

namespace Game
{
class WiiCore : public Core
{
public:
    enum REQUEST
    {
        REQ_NONE = 0,
        REQ_SHUTDOWN = 1,
        REQ_RESET = 2,
        REQ_RETURNTOMENU = 3,
        REQ_RETURNTODATAMANAGER = 4
    };

    // Audio: a block of the second arena, mixed at 32000 Hz on 32 channels.
    static constexpr size_t AUDIO_MEMORY_SIZE = 0x700000;
    static constexpr unsigned int AUDIO_MIX_RATE = 32000;
    static constexpr unsigned int AUDIO_CHANNELS = 32;
    // Seconds of the fade to black before a requested end.
    static constexpr float REQUEST_FADE_TIME = 1.0f;
    // The advice image's language name, by the console's language code (0..9).
    static const char* const ms_strapImagePostfix[10];
    static inline bool ms_threadlessLoader = false;

    WiiCore();
    ~WiiCore() override;

    static WiiCore& GetSingleton() { return static_cast<WiiCore&>(Core::GetSingleton()); }

    // Before Init: the loader queue runs without its thread, served by the main thread at the
    // end of each frame, so a scripted run reaches every state at the same frame on any host.
    static void SetThreadlessLoader(bool threadless) { ms_threadlessLoader = threadless; }

    // Always true.
    bool Init();
    // After the render loop: stops audio and video and ends in the console call of the
    // request. Never returns.
    [[noreturn]] void Quit();

    void StartReset(int atOnce) { DoRequest(REQ_RESET, atOnce); }
    void StartShutdown(int atOnce) { DoRequest(REQ_SHUTDOWN, atOnce); }
    void StartReturnToMenu(int atOnce) { DoRequest(REQ_RETURNTOMENU, atOnce); }
    void StartReturnToDataManager(int atOnce) { DoRequest(REQ_RETURNTODATAMANAGER, atOnce); }
    REQUEST GetRequest() const { return m_request; }
    float GetRequestTimer() const { return m_requestTimer; }
    // The black fade's alpha of the last processed frame (0..255).
    int GetFadeAlpha() const { return m_fadeAlpha; }

    Startup& GetStartupState() override { return m_stateStartup; }
    HOMEMenu& GetHOMEMenu() { return m_homeMenu; }
    // Who has the reset and power buttons: the core, or the HOME menu or disc-error screen over it.
    WiiButtonCallbacks& GetButtonCallbacks() { return m_buttonCallbacks; }
    WiiDVDErrorHandler& GetWiiDVDErrorHandler() { return m_dvdErrorHandler; }
    const WiiErrorTextHandler& GetErrorTextHandler() const { return m_errorTextHandler; }
    SaveGame& GetSaveGame() override { return m_saveGame; }
    WiiSaveGame& GetWiiSaveGame() { return m_saveGame; }
    void LockHOMEMenu() override { m_homeMenu.Lock(); }
    void UnlockHOMEMenu() override { m_homeMenu.Unlock(); }
    const char* GetStrapImagePostfix() const override;
    static const char* const* GetStrapImageLanguagePostfix() { return ms_strapImagePostfix; }
#ifdef QRO_DEBUG
    Base::DebugController& GetDebugController() { return m_debugController; }
#endif

    bool frameStarted(const Ogre::FrameEvent& evt) override;
    bool frameRenderingQueued(const Ogre::FrameEvent& evt) override;
    bool frameEnded(const Ogre::FrameEvent& evt) override;

    void DoInitialize() override;

    static void ResetCallback();
    // The wait step of blocking loads: keeps the disc-error screen's machine running, then
    // lets the loader thread in.
    static void LoadYield(void* context);
    static void ShutdownCallback();
    // The remote library's allocator: 32-byte aligned blocks of the second arena.
    static void* WPADAlloc32(u32 size);
    static u8 WPADFree32(void* block);

private:
    void DoRequest(REQUEST request, int atOnce);
    // The fade to black; true once it has lasted its second.
    bool ProcessRequest();
    // One black quad of that alpha over the whole window, blended over the rendered frame.
    void DrawFade(u8 alpha);
    // The heaps' free and total sizes.
    void AppendDebugOutput(std::string& text) override;

    Startup m_stateStartup;
    WiiButtonCallbacks m_buttonCallbacks;
    HOMEMenu m_homeMenu;
    WiiDVDErrorHandler m_dvdErrorHandler;
    WiiErrorTextHandler m_errorTextHandler;
    WiiSaveGameCoreServices m_saveGameServices;
    WiiSaveGame m_saveGame;
    Ogre::WiiArchiverPlugin m_archiver;
    Ogre::WiiFileSystemPlugin m_filesystem;
    Ogre::WHIPlugin m_whiPlugin;
    // Skeletons keep their keys at the console's half precision.
    Ogre::Wii::HalfFloatKeyFrames m_halfFloatKeyFrames;
    Ogre::Wii::MeshFileCheck m_meshFileCheck;
    // The frame loop with the root's frame statistics (off unless switched on).
    std::unique_ptr<Ogre::Wii::RootFrameStats> m_frameStats;
    REQUEST m_request;
    float m_requestTimer;
    int m_fadeAlpha;
    Ogre::GXRenderSystem* m_gxRenderSystem;
    void* m_audioMemory;
#ifdef QRO_DEBUG
    // The developer's pad recorder: set up by the second stage, fed at each frame start.
    Base::DebugController m_debugController;
#endif
};
} // namespace Game
