/*
 * Sets up the movie kit, feeds it input and draws its views. Init builds the kit objects and then
 * the UI controller that the mouse handlers read. Update advances the renderer, the controller and
 * the mice in that order before handing mouse events to the views, while drawing is triggered
 * separately by the scene manager's render queue callback. Both walks run over a copy of the view
 * list and look each view up again before using it, because the list can change meanwhile.
 */
#include "Base_GFx_Core.h"

#include "Base_GFx_Loader.h"
#include "Base_GFx_Log.h"
#include "Base_GFx_MouseHandler.h"
#include "Base_GFx_MovieDefManager.h"
#include "Base_GFx_MovieView.h"
#include "Base_GFx_TaskManager.h"
#include "Base_GFx_Translator.h"

#include "OgreWiiScopedLock.h"

#include "Sys_Debug.h"
#include "VC_Types.h"

#include "OgreRenderQueue.h"
#include "OgreRenderQueueInvocation.h"
#include "OgreResourceGroupManager.h"
#include "OgreSceneManager.h"

#include <algorithm>

namespace Base
{
namespace GFx
{
namespace
{
// Ascending order puts higher views on top: depths 5, 1 and 3 are drawn as 1, 3, 5.
bool sort_by_z(const MovieView* a, const MovieView* b)
{
    return a->GetZOrder() < b->GetZOrder();
}
} // namespace

Core::Core(unsigned int mouseCount)
    : m_mouseHandlers(new MouseHandler[mouseCount]), m_numMouseHandlers(mouseCount),
      m_movieDefManager(nullptr), m_gfxSystem(nullptr), m_gfxLog(nullptr), m_gfxSysAlloc(nullptr),
      m_initialized(0)
{
}

// Shutdown calls none of the pure virtual functions, so it can run here after the derived part is
// gone. If the variant has already called it, the pointers are null and nothing is released twice.
Core::~Core()
{
    Shutdown();
    delete[] m_mouseHandlers;
}

void Core::Shutdown()
{
    // Removes the render queue listener first, so no drawing is triggered while the kit is being
    // taken apart.
    SetSceneManager(nullptr);
    // The engine's unloadAll skips groups outside the global pool: walk every definition.
    if (m_movieDefManager)
        for (auto it = m_movieDefManager->getResourceIterator(); it.hasMoreElements(); it.moveNext())
            it.peekNextValue()->unload();
    // Pinned font movies and the loaders' references go with these.
    m_gfxTaskManager = nullptr;
    m_gfxTranslator = nullptr;
    m_gfxFontLib = nullptr;
    m_gfxRenderer = nullptr;
    m_gfxRenderConfig = nullptr;
    if (m_movieDefManager)
    {
        // The engine has to forget the manager before it is deleted, or it would keep a dangling
        // pointer.
        Ogre::ResourceGroupManager::getSingleton()._unregisterResourceManager(
            m_movieDefManager->getResourceType());
        delete m_movieDefManager;
        m_movieDefManager = nullptr;
    }
    if (m_gfxLog)
        m_gfxLog->Release();
    m_gfxLog = nullptr;
    delete m_gfxSystem;
    m_gfxSystem = nullptr;
    // Only forgotten, not deleted: the allocator belongs to the variant that supplied it.
    m_gfxSysAlloc = nullptr;
    m_initialized = 0;
}

void Core::SetSceneManager(WeakPtr<Ogre::SceneManager> sceneManager)
{
    // Detaches from the old scene manager before the pointer is replaced; otherwise the old one
    // would go on calling this object.
    if (!m_sceneManager.IsNull())
        m_sceneManager->removeRenderQueueListener(this);
    m_sceneManager = sceneManager;
    if (!m_sceneManager.IsNull())
    {
        m_sceneManager->addRenderQueueListener(this);
        // Asking for the group creates it if it does not exist. The queue then has a group 100 to
        // announce even when no scene object uses it, and that announcement is what triggers
        // drawing.
        m_sceneManager->getRenderQueue()->getQueueGroup(RENDER_QUEUE_GROUP);
    }
}

int Core::Init(const char* group)
{
    SYS_ASSERT_TEXT(!m_hardwareController.IsNull(), "m_hardwareController",
                    "HardwareController must be set before Init()!");
    m_gfxSysAlloc = CreateSysAlloc();
    // Has to precede every other kit object, since it installs the allocator from which they take
    // their memory.
    m_gfxSystem = new GFxSystem(m_gfxSysAlloc);
    // Kept as a raw pointer holding the initial reference, which Shutdown gives back with Release.
    m_gfxLog = new Log();
    // Assigning from a dereferenced new hands the initial reference to the smart pointer without
    // adding another, so clearing the pointer in Shutdown gives up the core's only reference.
    m_gfxRenderConfig = *new GFxRenderConfig();
    m_gfxRenderer = CreateRenderer();
    m_gfxFontLib = *new GFxFontLib();
    m_gfxTranslator = *new Translator(m_tokenReplacer);
    m_gfxTaskManager = *new TaskManager();
    m_gfxRenderConfig->SetRenderer(m_gfxRenderer);
    m_gfxRenderConfig->SetRenderFlags(GFxRenderConfig::RF_EdgeAA);

    m_movieDefManager = new MovieDefManager();
    Ogre::ResourceGroupManager::getSingleton()._registerResourceManager(m_movieDefManager->getResourceType(),
                                                                        m_movieDefManager);

    // The group has to be set before LoadConfiguration, which looks for the file there.
    m_vcManager.SetResourceGroup(group);
    m_virtualController.Init();
    m_vcManager.Init();
    m_vcManager.SetNewVirtualController(&m_virtualController);
    m_vcManager.LoadConfiguration(UI_CONFIGURATION);
    m_virtualController.AddHardwareController(m_hardwareController);
    m_virtualController.Activate();

    // The handlers exist since construction but can only be tied to the controller here, once it
    // is configured.
    for (unsigned int i = 0; i < m_numMouseHandlers; ++i)
        m_mouseHandlers[i].Init(&m_virtualController, i);
    m_initialized = 1;
    return 1;
}

void Core::Update(float dt)
{
    if (!m_initialized)
        return;
    UpdateRenderer(dt);
    m_virtualController.Update(VCTimeFromSeconds(dt));
    for (unsigned int i = 0; i < m_numMouseHandlers; ++i)
        m_mouseHandlers[i].Update();
    // A movie's call may destroy views (its own or others) while the events are handed out.
    for (MovieView* view : GetMovieViews())
    {
        for (unsigned int i = 0; i < m_numMouseHandlers; ++i)
        {
            // Checked again for every mouse, because the events of the previous one may have
            // destroyed or hidden the view. The registration test comes first so that a destroyed
            // view is never dereferenced.
            if (!IsRegistered(view) || !view->GetMovieView()->GetVisible())
                break;
            m_mouseHandlers[i].UpdateMovieView(*view);
        }
    }
}

void Core::SetMouseEnabled(unsigned int _i, int enabled)
{
    SYS_ASSERT(_i < GetMouseCount(), "Invalid mouse %u", _i);
    if (_i >= m_numMouseHandlers)
        return;
    m_mouseHandlers[_i].SetEnabled(enabled);
}

void Core::SetLogMask(unsigned long mask)
{
    if (m_gfxLog)
        m_gfxLog->SetMask(mask);
}

unsigned long Core::GetMemoryUsage() const
{
    return m_gfxSysAlloc ? m_gfxSysAlloc->GetUsedSpace() : 0;
}

MouseHandler& Core::GetMouseHandler(unsigned int i)
{
    return m_mouseHandlers[i];
}

GPtr<GFxLog> Core::GetLog() const
{
    return GPtr<GFxLog>(m_gfxLog);
}

GPtr<TaskManager> Core::GetTaskManager() const
{
    return m_gfxTaskManager;
}

Loader* Core::GetLoader(const std::string& group)
{
    return new Loader(group.c_str());
}

void Core::_RegisterMovieView(WeakPtr<MovieView> view)
{
    Ogre::ScopedLock lock(m_movieViewListMutex);
    m_movieViewList.push_back(view);
}

// Returns 1 if the view was in the list and 0 if it was not, in which case nothing changes.
int Core::_UnregisterMovieView(WeakPtr<MovieView> view)
{
    Ogre::ScopedLock lock(m_movieViewListMutex);
    auto it = std::find(m_movieViewList.begin(), m_movieViewList.end(), view);
    if (it == m_movieViewList.end())
        return 0;
    m_movieViewList.erase(it);
    return 1;
}

void Core::_OnMovieViewVisibilityChanged(MovieView& view, int visible)
{
    for (unsigned int i = 0; i < m_numMouseHandlers; ++i)
        m_mouseHandlers[i].OnMovieViewVisibilityChanged(view, visible);
}

// Copies the list under the lock and releases it on return, so views can register or unregister
// while the caller walks the copy. The copy does not keep views alive; check IsRegistered before
// using an entry.
std::vector<MovieView*> Core::GetMovieViews() const
{
    Ogre::ScopedLock lock(m_movieViewListMutex);
    std::vector<MovieView*> views;
    views.reserve(m_movieViewList.size());
    for (const WeakPtr<MovieView>& view : m_movieViewList)
        views.push_back(const_cast<MovieView*>(static_cast<const MovieView*>(view)));
    return views;
}

bool Core::IsRegistered(const MovieView* view) const
{
    Ogre::ScopedLock lock(m_movieViewListMutex);
    for (const WeakPtr<MovieView>& registered : m_movieViewList)
        if (registered == const_cast<MovieView*>(view))
            return true;
    return false;
}

void Core::renderQueueStarted(Ogre::uint8 queueGroupId, const Ogre::String& invocation, bool&)
{
    // Shadow passes announce the same group, so without the second test the views would be drawn
    // into the shadow pass as well.
    if (queueGroupId == RENDER_QUEUE_GROUP &&
        invocation != Ogre::RenderQueueInvocation::RENDER_QUEUE_INVOCATION_SHADOWS)
        Render();
}

void Core::renderQueueEnded(Ogre::uint8, const Ogre::String&, bool&) {}

void Core::Render()
{
    std::vector<MovieView*> views = GetMovieViews();
    std::sort(views.begin(), views.end(), sort_by_z);
    for (MovieView* view : views)
    {
        if (IsRegistered(view))
            view->Render();
    }
}
} // namespace GFx
} // namespace Base
