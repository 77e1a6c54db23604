/*
 * Keeps the process-wide pointer to the installed player services and answers the viewport
 * question from the Ogre root. Install replaces the pointer without deleting the earlier object.
 */
#include "Game_PlayerServices.h"

#include "OgreException.h"
#include "OgreRenderWindow.h"
#include "OgreRoot.h"
#include "OgreViewport.h"

namespace Game
{
namespace
{
PlayerServices* g_playerServices = nullptr;
}

void PlayerServices::Install(PlayerServices* services)
{
    g_playerServices = services;
}

PlayerServices* PlayerServices::Get()
{
    return g_playerServices;
}

PlayerServices& PlayerServices::Require()
{
    if (!g_playerServices)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE, "No player services installed",
                    "Game::PlayerServices");
    return *g_playerServices;
}

// Writes width and height on success only, so on false the caller's values stay as they were; a
// missing root, window or viewport all count as failure.
bool PlayerServices::GetViewportSize(Ogre::Real& width, Ogre::Real& height)
{
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    Ogre::RenderWindow* window = root ? root->getAutoCreatedWindow() : nullptr;
    if (!window || window->getNumViewports() == 0)
        return false;
    const Ogre::Viewport* viewport = window->getViewport(0);
    width = Ogre::Real(viewport->getActualWidth());
    height = Ogre::Real(viewport->getActualHeight());
    return true;
}
} // namespace Game
