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
    // Refuses an image file beyond the console's texture size before the engine scales it.
    void prepareImpl() override;
    // Refuses sizes beyond the console's texture size (the engine's invalid-parameters exception
    // naming the texture).
    void createInternalResourcesImpl() override;
    void freeInternalResourcesImpl() override;
};
} // namespace Ogre
