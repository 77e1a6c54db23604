// The developer movie viewer: the test movie "test.gfx" over an empty scene of its own.
#pragma once

#include "Base_GFx_MovieDef.h"
#include "Sys_WeakPtr.h"

namespace Ogre
{
class Camera;
class SceneManager;
class Viewport;
} // namespace Ogre

namespace Base
{
namespace GFx
{
class MovieView;
}
} // namespace Base

namespace Game
{
class GFxViewerState
{
public:
    GFxViewerState();

    // Loads the movie, makes its scene and shows it in the window's main viewport.
    bool Init();
    // Advances the movie by the game's frame time.
    bool Update();
    // Gives back the movie, the main viewport's camera and the movie core's scene manager,
    // and destroys the viewer's scene.
    bool Quit();

    Base::GFx::MovieView* GetMovieView() const { return m_movieView; }
    Ogre::SceneManager* GetSceneManager() const { return m_sceneManager; }

private:
    Base::GFx::MovieDefPtr m_movieDef;
    Base::GFx::MovieView* m_movieView;
    Ogre::Viewport* m_viewport;
    Ogre::SceneManager* m_sceneManager;
    Ogre::Camera* m_camera;
    // What the viewer borrowed from the game while it runs.
    Ogre::Camera* m_previousCamera;
    WeakPtr<Ogre::SceneManager> m_previousMovieSceneManager;
};
} // namespace Game
