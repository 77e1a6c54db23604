// The console's HOME-button menu over the paused game. Its data loads in the background once the
// second start-up stage has created the resource manager; HOME on any player's remote then opens
// the menu when nothing holds a lock (the start-up advice, a disc error, the save game, a pending
// end of the program), else shows for 1.5 s the icon saying the menu cannot open now. While it
// is open the drive and the sound are paused, the pointers are hidden, the reset and power
// buttons end the program at once, and the menu is drawn after the render queue group given to
// Init. Its reset and system-menu choices end the program at once, without a fade.
// Main thread only, except BeginLoad (loader thread) and the button callbacks (any time).
#pragma once

#include "Base_AsyncOgreResource.h"
#include "Sys_Bitfield.h"
#include "Sys_StatemachineOwner.h"
#include "Sys_WeakPtr.h"

#include "OgreRenderQueueListener.h"

#include "hbm/hbm.h"
#include "tpl/tpl.h"

#include <atomic>
#include <string>

namespace Ogre
{
class ResourceManager;
class SceneManager;
} // namespace Ogre

namespace Game
{
class HOMEMenu : public Ogre::RenderQueueListener, public Sys::StatemachineOwner<HOMEMenu>
{
    friend class Sys::StatemachineOwner<HOMEMenu>;

public:
    enum ShutdownRequest
    {
        SR_NONE = 0,
        SR_RESET = 1,
        SR_SHUTDOWN = 2,
        SR_MENU = 3
    };
    enum State
    {
        S_IDLE_UNLOADED = 0,
        S_LOAD = 1,
        S_IDLE = 2,
        S_WAIT = 3,
        S_MENU = 4,
        S_ICON = 5
    };

    // Seconds the icon shows; it fades in over the first quarter second and out over the last.
    static constexpr float ICON_TIME = 1.5f;
    static constexpr float ICON_FADE_IN = 0.25f;
    static constexpr float ICON_FADE_OUT_START = 1.25f;
    // The HOME button of a remote, as the hardware controller numbers its objects.
    static constexpr unsigned long HOME_BUTTON = 8;
    // The menu library's work area and sound buffer in the second heap, as on the console.
    static constexpr unsigned int WORK_MEMORY_SIZE = 0x80000;
    static constexpr unsigned int SOUND_BUFFER_SIZE = 0x18700;
    // The device type the library is given for a remote it should ignore.
    static constexpr u32 NO_DEVICE = 253;
    // A wide-screen window stretches the 608-unit menu to 832 units.
    static constexpr float WIDE_ADJUST_X = 832.0f / 608.0f;

    // The built-in icon: a texture palette generated at build time.
    static const unsigned char ms_iconData[];
    static const unsigned int ms_iconDataSize;

    // `group`: where the data files are looked for first ("Startup" in the program).
    explicit HOMEMenu(const char* group = "Startup");
    ~HOMEMenu() override;

    void Init(WeakPtr<Ogre::SceneManager> sceneManager, unsigned char queueID);
    // Loader thread: creates the resource manager (or takes the one already registered: the
    // engine knows one manager per type), after which the data starts loading.
    void BeginLoad();
    // One step; true while the menu is open (the game loop then does not run).
    bool Update(float frameTime);

    // Locks nest; while any is outstanding a HOME press shows only the icon.
    void Lock() { ++m_lockCount; }
    // An unlock without a lock is a programming error; the count stays at 0.
    void Unlock();
    bool IsLocked() const { return m_lockCount != 0; }
    unsigned int GetLockCount() const { return m_lockCount; }

    bool IsAnyHomeButtonPressed();
    bool IsResourceManCreated() const { return m_resManager.load() != nullptr; }
    bool IsMenuCreated() const { return m_hbmData.layoutBuf != nullptr; }
    bool IsTimerInvalid() const { return m_timer > ICON_TIME; }
    bool IsMenuClosed();
    bool IsDVDInSafeState();

    ShutdownRequest GetRequest() const { return m_request; }
    float GetIconTimer() const { return m_timer; }
    // The icon's alpha (0..255) at `seconds` after it appeared.
    static int IconAlpha(float seconds);
    // Empty unless the menu's data could not be loaded or was refused; then why, naming the file.
    const std::string& GetLoadError() const { return m_loadError; }
    const HBMDataInfo& GetDataInfo() const { return m_hbmData; }
    const TPLPalette* GetIcon() const { return m_iconTpl; }

    void renderQueueStarted(Ogre::uint8, const Ogre::String&, bool&) override {}
    void renderQueueEnded(Ogre::uint8 queueGroupId, const Ogre::String& invocation, bool& repeat) override;

    // Installed while the menu is open: only store the request and start the black-out.
    static void ResetCallback();
    static void PowerCallback();

private:
    void Idle(Sys::ProcessState) {}
    void Load(Sys::ProcessState ps);
    void Wait(Sys::ProcessState ps);
    void Menu(Sys::ProcessState ps);
    void Icon(Sys::ProcessState ps);
    bool TransitionToLoad() { return IsResourceManCreated(); }
    bool TransitionToIcon() { return IsAnyHomeButtonPressed(); }
    bool TransitionLoaded() { return IsMenuCreated(); }
    bool TransitionIdleToIcon();
    bool TransitionIdleToWait();
    bool TransitionToMenu() { return IsDVDInSafeState(); }
    bool TransitionMenuClosed() { return IsMenuClosed(); }
    bool TransitionIconToIdle() { return IsTimerInvalid() && IsMenuCreated(); }
    bool TransitionIconToLoad() { return IsTimerInvalid() && IsResourceManCreated(); }
    bool TransitionIconToUnloaded() { return IsTimerInvalid(); }
    static const Definition& GetStatemachineDefinition();

    void CreateMenu();
    void ReadControllers();
    void MakeRequest();
    void DrawIcon();
    void ReportLoadError(const std::string& error);

    unsigned char m_queueID;
    WeakPtr<Ogre::SceneManager> m_sceneMgr;
    Base::AsyncOgreResource m_asyncResource;
    // Written on the loader thread, read on the main thread.
    std::atomic<Ogre::ResourceManager*> m_resManager;
    TPLPalette* m_iconTpl;
    unsigned int m_lockCount;
    float m_timer;
    ShutdownRequest m_request;
    HBMDataInfo m_hbmData;
    HBMControllerData m_hbmControllerData;
    void* m_soundBuffer;
    Sys::Bitfield<unsigned long> m_oldStatus;
    float m_frameTime;
    // The data could not be used: the menu stays uncreated and HOME keeps showing the icon.
    bool m_menuFailed;
    std::string m_loadError;
    TPLPalette m_iconPalette;
    std::string m_group;
};
} // namespace Game
