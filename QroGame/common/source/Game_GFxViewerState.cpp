#include "Game_GFxViewerState.h"

#include "Game_Core.h"

#include "Base_GFx_Core.h"
#include "Base_GFx_MovieDefManager.h"
#include "Base_GFx_MovieView.h"
#include "Sys_Debug.h"

#include "OgreCamera.h"
#include "OgreRenderWindow.h"
#include "OgreRoot.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"
#include "OgreViewport.h"

namespace Game
{
namespace
{
const char* const TEST_MOVIE = "test.gfx";
const char* const MOVIE_GROUP = "Scaleform";
} // namespace

GFxViewerState::GFxViewerState()
    : m_movieView(nullptr), m_viewport(nullptr), m_sceneManager(nullptr), m_camera(nullptr),
      m_previousCamera(nullptr)
{
}

bool GFxViewerState::Init()
{
    Core& core = Core::GetSingleton();
    m_movieDef = Base::GFx::MovieDefManager::GetSingleton().load(TEST_MOVIE, MOVIE_GROUP);
    m_movieView = m_movieDef ? m_movieDef->createInstance() : nullptr;
    SYS_ASSERT(m_movieView, "Movie \"%s\" could not be instantiated", TEST_MOVIE);

    // The engine here has no interior scene type without its plug-in: the generic one serves.
    m_sceneManager = core.GetRoot()->createSceneManager();
    m_camera = m_sceneManager->createCamera(Core::CAMERA_NAME);
    m_camera->setNearClipDistance(1.0f);
    m_sceneManager->getRootSceneNode()->attachObject(m_camera);

    // The window's z-order 0 is the game's viewport: the viewer borrows it rather than adding a
    // second one at the same order, which the engine refuses.
    Ogre::RenderWindow* window = core.GetRoot()->getAutoCreatedWindow();
    m_viewport = window && window->hasViewportWithZOrder(0) ? window->getViewportByZOrder(0) : nullptr;
    if (m_viewport)
    {
        m_previousCamera = m_viewport->getCamera();
        m_viewport->setCamera(m_camera);
    }
    else if (window)
    {
        m_viewport = window->addViewport(m_camera, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    }

    if (Base::GFx::Core* movies = core.GetGFxCore())
    {
        m_previousMovieSceneManager = movies->GetSceneManager();
        movies->SetSceneManager(m_sceneManager);
    }
    core.SetDebugOverlayEnabled(true);
    return true;
}

bool GFxViewerState::Update()
{
    if (m_movieView)
        m_movieView->Update(Core::GetSingleton().GetUpdateTime());
    return true;
}

bool GFxViewerState::Quit()
{
    Core& core = Core::GetSingleton();
    if (m_movieView)
        m_movieDef->destroyInstance(m_movieView);
    m_movieView = nullptr;
    m_movieDef.reset();

    if (m_viewport)
    {
        if (m_previousCamera)
            m_viewport->setCamera(m_previousCamera);
        else if (Ogre::RenderWindow* window = core.GetRoot()->getAutoCreatedWindow())
            window->removeViewport(0);
    }
    m_viewport = nullptr;
    m_previousCamera = nullptr;

    // The movie core draws in the game's scene again, and the viewer's own scene goes.
    if (Base::GFx::Core* movies = core.GetGFxCore())
        movies->SetSceneManager(m_previousMovieSceneManager);
    m_previousMovieSceneManager = nullptr;
    if (m_sceneManager)
    {
        m_sceneManager->destroyCamera(m_camera);
        core.GetRoot()->destroySceneManager(m_sceneManager);
    }
    m_camera = nullptr;
    m_sceneManager = nullptr;
    return true;
}
} // namespace Game
