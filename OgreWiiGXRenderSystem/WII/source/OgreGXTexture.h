// The engine texture on the console. Texture palette files (".tpl") are read whole into the
// second arena and sampled in place; a cube map is six files named after the texture. A
// texture made by hand gets a tiled surface of its own. Loads run wherever the engine loads
// resources (normally the loader thread, under the engine lock).
#pragma once

#include "tpl/tpl.h"

#include <OgreTexture.h>

#include <vector>

namespace Ogre
{
class GXTexture : public Texture
{
public:
    // Tells the file names of a cube map's faces apart, in the engine's face order.
    static const char* const CUBE_FACE_SUFFIXES[6];

    GXTexture(ResourceManager* creator, const String& name, ResourceHandle handle, const String& group,
              bool isManual, ManualResourceLoader* loader);
    ~GXTexture();

    uint32 getGXFormat() const { return mGXFormat; }
    // The tiled texels of a face, level 0 first and every further level after it.
    const uint8* getTexels(size_t face = 0) const;

    // The log's name of a GX texture format ("RGBA8", "CMPR", "Copy A8", "<invalid>").
    static const char* formatName(uint32 gxFormat);

protected:
    // Files are read in loadImpl; the engine's image preparation does not apply.
    void prepareImpl() override {}
    void unprepareImpl() override {}
    void loadImpl() override;
    void createInternalResourcesImpl() override;
    void freeInternalResourcesImpl() override;
    size_t calculateSize() const override;

private:
    struct LoadedFile
    {
        uint8* block; // the whole file, 32-byte aligned, in the second arena
        TPLPalette palette;
        TPLDescriptor descriptor;
    };

    // Reads one file whole and checks it; a bad file throws the engine's exception naming it.
    LoadedFile loadTPLFromStream(DataStreamPtr& stream);
    void freeFiles();

    std::vector<LoadedFile> mTplPalettes;
    uint8* mpPixelData;
    uint32 mGXFormat;
};
} // namespace Ogre
