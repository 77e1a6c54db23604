// The program's single owner of the movie kit: creates the kit's shared objects, registers
// the movie-file resource manager, keeps the list of every movie view, drives four kit mice
// from the "UI" virtual controller and draws every view, lowest depth first, when render
// queue group 100 of the scene manager starts (never in a shadow pass).
#pragma once

#include "Base_VCManager.h"

#include "OgreWiiMutex.h"

#include "Sys_Singleton.h"
#include "Sys_WeakPtr.h"

#include "VC_VirtualController.h"

#include "OgreRenderQueueListener.h"

#include "movie/movie.h"

#include <list>
#include <string>
#include <vector>

class HardwareController;

namespace Ogre
{
class SceneManager;
}

namespace Base
{
class TokenReplacer;

namespace GFx
{
class Log;
class Loader;
class MouseHandler;
class MovieDefManager;
class MovieView;
class TaskManager;

class Core : public Sys::Singleton<Core>, public Ogre::RenderQueueListener
{
public:
    static constexpr Ogre::uint8 RENDER_QUEUE_GROUP = 100;
    static constexpr const char* UI_CONFIGURATION = "GFx.vcc";
    // The UI virtual controller counts time in 1/4096 s.
    static constexpr float UI_TIME_UNITS_PER_SECOND = 4096.0f;

    // Shuts down (see Shutdown) and releases the mouse handlers.
    ~Core() override;

    // Both before Init.
    void SetHardwareController(WeakPtr<HardwareController> controller) { m_hardwareController = controller; }
    void SetTokenReplacer(WeakPtr<TokenReplacer> replacer) { m_tokenReplacer = replacer; }
    // Moves the drawing hook to the scene manager (null removes it); before or after Init.
    void SetSceneManager(WeakPtr<Ogre::SceneManager> sceneManager);
    WeakPtr<Ogre::SceneManager> GetSceneManager() const { return m_sceneManager; }

    // Loader thread during start-up, once: creates the kit objects, registers the resource
    // manager "Base_GFx_MovieDef" with the engine and sets up the UI input from "GFx.vcc" of
    // `group`. Returns 1.
    int Init(const char* group);
    // Main thread, once a frame (frame time in seconds); nothing before Init.
    void Update(float dt);

    // Main thread. Pointers enable the mouse of their number while shown.
    void SetMouseEnabled(unsigned int _i, int enabled);
    // Sets the kit log's trace channels; before Init it does nothing.
    void SetLogMask(unsigned long mask);
    // Bytes the kit has allocated; 0 before Init.
    unsigned long GetMemoryUsage() const;

    // New references to the shared kit objects (null before Init).
    GPtr<GFxRenderConfig> GetRenderConfig() const { return m_gfxRenderConfig; }
    GPtr<GFxLog> GetLog() const;
    GPtr<GFxFontLib> GetFontLib() const { return m_gfxFontLib; }
    GPtr<GFxTranslator> GetTranslator() const { return m_gfxTranslator; }
    GPtr<TaskManager> GetTaskManager() const;
    // A new loader for the group with one reference, which the caller releases.
    Loader* GetLoader(const std::string& group);

    // Platform points.
    virtual unsigned int GetMouseCount() const = 0;
    virtual GSysAlloc* CreateSysAlloc() = 0;
    virtual GPtr<GRenderer> CreateRenderer() = 0;
    virtual void UpdateRenderer(float dt) = 0;

    // Called by MovieView only. Registration may come from the loader thread; the list is
    // guarded, and walks use a snapshot.
    void _RegisterMovieView(WeakPtr<MovieView> view);
    int _UnregisterMovieView(WeakPtr<MovieView> view);
    void _OnMovieViewVisibilityChanged(MovieView& view, int visible);

    // Draws at the start of group 100 of a normal pass; never skips the group.
    void renderQueueStarted(Ogre::uint8 queueGroupId, const Ogre::String& invocation,
                            bool& skipThisInvocation) override;
    void renderQueueEnded(Ogre::uint8 queueGroupId, const Ogre::String& invocation,
                          bool& repeatThisInvocation) override;
    // Draws every registered view once, lowest depth first (equal depths in no fixed order).
    void Render();

    int IsInitialized() const { return m_initialized; }
    VirtualController& GetVirtualController() { return m_virtualController; }
    MouseHandler& GetMouseHandler(unsigned int i);
    // The views that exist, in the order of creation.
    std::vector<MovieView*> GetMovieViews() const;

protected:
    // The variant passes its mouse count: a virtual call made while the base is being built
    // would not reach the variant.
    explicit Core(unsigned int mouseCount);

    // Main thread, once views are gone; later calls do nothing. Leaves the scene manager,
    // unloads every movie definition (also those still referenced elsewhere, which then stay
    // unloaded), releases the kit objects and the movie-definition manager (unregistered from
    // the engine), and only then the system object and the log: the kit gives its memory
    // back through the variant's allocator. A variant whose allocator is a member therefore
    // calls this from its own destructor, while that member still exists.
    void Shutdown();

private:
    bool IsRegistered(const MovieView* view) const;

    MouseHandler* m_mouseHandlers;
    unsigned int m_numMouseHandlers;
    MovieDefManager* m_movieDefManager;
    std::list<WeakPtr<MovieView>> m_movieViewList;
    mutable Ogre::Mutex m_movieViewListMutex;
    WeakPtr<Ogre::SceneManager> m_sceneManager;
    WeakPtr<TokenReplacer> m_tokenReplacer;
    VirtualController m_virtualController;
    WeakPtr<HardwareController> m_hardwareController;
    VCManager m_vcManager;
    GFxSystem* m_gfxSystem;
    Log* m_gfxLog;
    GPtr<GFxRenderConfig> m_gfxRenderConfig;
    GPtr<GRenderer> m_gfxRenderer;
    GSysAlloc* m_gfxSysAlloc;
    GPtr<GFxFontLib> m_gfxFontLib;
    GPtr<GFxTranslator> m_gfxTranslator;
    GPtr<TaskManager> m_gfxTaskManager;
    int m_initialized;
};
} // namespace GFx
} // namespace Base
