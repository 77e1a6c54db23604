#include "OgreGXMemoryTexture.h"
#include "OgreGXMemoryPixelBuffer.h"

#include <OgreBitwise.h>
#include <OgreException.h>
#include <OgreImage.h>
#include <OgreResourceGroupManager.h>
#include <OgreStringConverter.h>

#include <algorithm>

namespace Ogre
{
GXMemoryTexture::GXMemoryTexture(ResourceManager* creator, const String& name, ResourceHandle handle,
                                 const String& group, bool isManual, ManualResourceLoader* loader)
    : Texture(creator, name, handle, group, isManual, loader)
{
}

GXMemoryTexture::~GXMemoryTexture()
{
    // Resources must be freed by the subclass, while its overrides still exist.
    unload();
}

namespace
{
// The console's texture unit takes at most 1024 texels a side (its size fields have 10 bits).
constexpr uint32 kMaxTextureSize = 1024;

void RefuseBeyondLimit(const String& name, uint32 width, uint32 height, uint32 depth, const char* where)
{
    if (width > kMaxTextureSize || height > kMaxTextureSize || depth > kMaxTextureSize)
        OGRE_EXCEPT(Exception::ERR_INVALIDPARAMS,
                    "Texture '" + name + "' is " + StringConverter::toString(width) + "x" +
                        StringConverter::toString(height) + ": larger than the console's " +
                        StringConverter::toString(kMaxTextureSize) + " texels a side",
                    where);
}
} // namespace

void GXMemoryTexture::prepareImpl()
{
    // The engine scales an image to powers of two as it reads it; far beyond the limit that
    // resize divides by zero. So a file's size is checked first, on a copy read for the purpose;
    // a file that cannot be read is left to the engine's own reading and its error.
    if (mTextureType == TEX_TYPE_2D && mLayerNames.empty() && !(mUsage & TU_RENDERTARGET))
    {
        Image image;
        bool read = false;
        try
        {
            DataStreamPtr stream = ResourceGroupManager::getSingleton().openResource(mName, mGroup, this);
            const size_t dot = mName.find_last_of('.');
            image.load(stream, dot == String::npos ? BLANKSTRING : mName.substr(dot + 1));
            read = true;
        }
        catch (const Exception&)
        {
        }
        if (read)
            RefuseBeyondLimit(mName, image.getWidth(), image.getHeight(), image.getDepth(),
                              "GXMemoryTexture::prepareImpl");
    }
    Texture::prepareImpl();
}

void GXMemoryTexture::createInternalResourcesImpl()
{
    RefuseBeyondLimit(mName, mWidth, mHeight, mDepth, "GXMemoryTexture::createInternalResources");
    // The engine asks for unlimited mipmaps by default: limit them to the full chain.
    const uint32 largest = std::max(std::max(mWidth, mHeight), mDepth);
    const uint32 fullChain = largest ? Bitwise::mostSignificantBitSet(largest) : 0;
    mNumMipmaps = std::min<uint32>(mNumMipmaps, fullChain);
    mNumRequestedMipmaps = std::min<uint32>(mNumRequestedMipmaps, fullChain);
    if (mFormat == PF_UNKNOWN)
        mFormat = PF_A8R8G8B8;
    mSurfaceList.clear();
    const bool renderTarget = (mUsage & TU_RENDERTARGET) != 0;
    for (uint32 face = 0; face < getNumFaces(); ++face)
    {
        uint32 width = mWidth, height = mHeight, depth = mDepth;
        for (uint32 mip = 0; mip <= mNumMipmaps; ++mip)
        {
            mSurfaceList.push_back(std::make_shared<GXMemoryPixelBuffer>(
                mName, width, height, depth, mFormat, static_cast<HardwareBuffer::Usage>(mUsage),
                renderTarget && mip == 0));
            width = std::max(1u, width / 2);
            height = std::max(1u, height / 2);
            depth = std::max(1u, depth / 2);
        }
    }
}

void GXMemoryTexture::freeInternalResourcesImpl()
{
    mSurfaceList.clear();
}
} // namespace Ogre
