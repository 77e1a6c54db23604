// A render surface with its own copy of the plain white material, alpha blending and one
// texture slot, placed by pixel position and size.
#pragma once

#include "Base_RenderSurface.h"

#include "OgreTexture.h"

namespace Base
{
// Main thread only.
class SimpleSurface : public RenderSurface
{
public:
    // Clones "BaseWhite" as "SimpleSurface@<this object's address in decimal>".
    explicit SimpleSurface(Ogre::SceneManager* sceneManager);
    // Removes the cloned material from the material manager.
    ~SimpleSurface() override;

    // A null texture blanks the texture slot.
    void setTexture(const Ogre::TexturePtr& texture);

    using RenderSurface::setTransform;
    // Covers the pixel rectangle from (x, y) of the given size.
    void setTransform(int x, int y, unsigned width, unsigned height);

private:
    Ogre::TextureUnitState* textureUnit();
};
} // namespace Base
