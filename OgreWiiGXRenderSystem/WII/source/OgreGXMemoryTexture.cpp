#include "OgreGXMemoryTexture.h"
#include "OgreGXMemoryPixelBuffer.h"

#include <OgreBitwise.h>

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

void GXMemoryTexture::createInternalResourcesImpl()
{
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
