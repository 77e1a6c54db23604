// A texture whose faces and mipmaps are memory pixel buffers. It lets the engine load,
// create and render into textures until the console's texture Part takes over.
#pragma once

#include <OgreTexture.h>

namespace Ogre
{
class GXMemoryTexture : public Texture
{
public:
    GXMemoryTexture(ResourceManager* creator, const String& name, ResourceHandle handle, const String& group,
                    bool isManual, ManualResourceLoader* loader);
    ~GXMemoryTexture();

protected:
    void createInternalResourcesImpl() override;
    void freeInternalResourcesImpl() override;
};
} // namespace Ogre
