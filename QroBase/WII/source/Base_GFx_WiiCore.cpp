/*
 * Creates the movie kit's renderer and hands it the video mode to draw in.
 */
#include "Base_GFx_WiiCore.h"

#include "OgreGXRenderWindow.h"

#include "OgreRoot.h"

namespace Base
{
namespace GFx
{
GPtr<GRenderer> WiiCore::CreateRenderer()
{
    GRendererWii* renderer = GRendererWii::CreateRenderer();
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    // A missing root, a missing window and a window of another type all give a null mode.
    Ogre::GXRenderWindow* window =
        root ? dynamic_cast<Ogre::GXRenderWindow*>(root->getAutoCreatedWindow()) : nullptr;
    renderer->SetDependentVideoMode(window ? window->getRenderMode() : nullptr, nullptr, 0, 0);
    return GPtr<GRenderer>(*renderer);
}
} // namespace GFx
} // namespace Base
