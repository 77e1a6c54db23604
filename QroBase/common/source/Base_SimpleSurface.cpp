#include "Base_SimpleSurface.h"

#include "OgreMaterialManager.h"
#include "OgrePass.h"
#include "OgreTechnique.h"
#include "OgreTextureUnitState.h"

#include <cstdint>
#include <string>

namespace Base
{
SimpleSurface::SimpleSurface(Ogre::SceneManager* sceneManager) : RenderSurface(sceneManager)
{
    m_pMaterial =
        m_pMaterial->clone("SimpleSurface@" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    Ogre::Pass* pass = m_pMaterial->getTechnique(0)->getPass(0);
    // Mipmap counts belong to the texture in this engine version; the unit samples no mipmaps.
    pass->createTextureUnitState()->setTextureFiltering(Ogre::FT_MIP, Ogre::FO_NONE);
    pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
}

SimpleSurface::~SimpleSurface()
{
    Ogre::MaterialManager::getSingleton().remove(m_pMaterial->getHandle());
}

Ogre::TextureUnitState* SimpleSurface::textureUnit()
{
    return m_pMaterial->getTechnique(0)->getPass(0)->getTextureUnitState(0);
}

void SimpleSurface::setTexture(const Ogre::TexturePtr& texture)
{
    if (!texture)
        textureUnit()->setBlank();
    else
        // By pointer rather than by name: the engine's groups are strict, and a name alone
        // would be looked up in the material's group only.
        textureUnit()->setTexture(texture);
}

void SimpleSurface::setTransform(int x, int y, unsigned width, unsigned height)
{
    Ogre::Matrix4 transform;
    transform.makeTransform(Ogre::Vector3(Ogre::Real(x), Ogre::Real(y), 0),
                            Ogre::Vector3(Ogre::Real(width), Ogre::Real(height), 1),
                            Ogre::Quaternion::IDENTITY);
    setTransform(transform);
}
} // namespace Base
