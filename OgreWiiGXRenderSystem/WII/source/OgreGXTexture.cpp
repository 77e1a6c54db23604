/*
 * Gives a texture its texel memory and cuts it into one pixel buffer per face and mipmap level.
 * Texels come either from palette files, one per face, or from a single block that the texture
 * allocates itself. loadImpl reads the files first, which also sets size, format and mipmap count,
 * and createInternalResourcesImpl then chooses between the two sources by whether mTplPalettes is
 * empty. Both kinds of memory come from the second arena and are given back by
 * freeInternalResourcesImpl.
 */
#include "OgreGXTexture.h"
#include "OgreGXHardwarePixelBuffer.h"
#include "OgreGXMappings.h"
#include "OgreGXSecondArena.h"
#include "Swizzler.h"

#include "gx/gx.h"

#include <OgreException.h>
#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreStringConverter.h>

#include <algorithm>
#include <memory>

namespace Ogre
{
// The order fixes the face numbers: files are loaded in this order, and the position in
// mTplPalettes is the face index.
const char* const GXTexture::CUBE_FACE_SUFFIXES[6] = {"_rt", "_lf", "_up", "_dn", "_fr", "_bk"};

namespace
{
uint32 RoundUpTextureSize32(uint32 n)
{
    return (n + 31) & ~uint32(31);
}

void LogTextureNormal(const String& message)
{
    if (LogManager* log = LogManager::getSingletonPtr())
        log->logMessage(message, LML_NORMAL);
}
} // namespace

GXTexture::GXTexture(ResourceManager* creator, const String& name, ResourceHandle handle, const String& group,
                     bool isManual, ManualResourceLoader* loader)
    : Texture(creator, name, handle, group, isManual, loader), mpPixelData(nullptr),
      mGXFormat(GXMappings::NO_GX_FORMAT)
{
}

GXTexture::~GXTexture()
{
    // This has to happen here, because once this destructor ends the base class can no longer
    // reach freeInternalResourcesImpl. The last freeFiles covers files that were read without
    // surfaces being made, and finds an empty list otherwise.
    if (isLoaded())
        unload();
    else
        freeInternalResources();
    freeFiles();
}

const char* GXTexture::formatName(uint32 format)
{
    static const char* const kPlain[15] = {"I4",        "I8",        "IA4",       "IA8",       "RGB565",
                                           "RGB5A3",    "RGBA8",     "<invalid>", "<invalid>", "<invalid>",
                                           "<invalid>", "<invalid>", "<invalid>", "<invalid>", "CMPR"};
    static const char* const kCopy[11] = {"Copy R4",    "<invalid>", "Copy RA4", "Copy RA8",
                                          "Copy YUVA8", "Copy A8",   "Copy R8",  "Copy G8",
                                          "Copy B8",    "Copy RG8",  "Copy GB8"};
    static const char* const kDepth[7] = {"<invalid>", "Depth Z8",  "<invalid>",  "Depth Z16",
                                          "<invalid>", "<invalid>", "Depth Z24X8"};
    static const char* const kDepthCopy[13] = {
        "Depth-Copy Z4",  "<invalid>", "<invalid>",      "<invalid>", "<invalid>",
        "<invalid>",      "<invalid>", "<invalid>",      "<invalid>", "Depth-Copy Z8M",
        "Depth-Copy Z8L", "<invalid>", "Depth-Copy Z16L"};
    // Bits 0x30 choose the table and the rest is the index: 0x16 selects the depth table at 6,
    // "Depth Z24X8". Higher bits stay in the index, so a value above 0x3F lands outside the tables
    // and reads as invalid.
    const uint32 index = format & ~uint32(0x30);
    switch (format & 0x30)
    {
    case 0x00:
        return index < 15 ? kPlain[index] : "<invalid>";
    case 0x20:
        return index < 11 ? kCopy[index] : "<invalid>";
    case 0x10:
        return index < 7 ? kDepth[index] : "<invalid>";
    default:
        return index < 13 ? kDepthCopy[index] : "<invalid>";
    }
}

namespace
{
// The console's texture unit takes at most 1024 texels a side (its size fields have 10 bits).
constexpr uint32 MAX_TEXTURE_SIZE = 1024;

void RefuseBeyondLimit(const String& name, uint32 width, uint32 height, const char* where)
{
    if (width > MAX_TEXTURE_SIZE || height > MAX_TEXTURE_SIZE)
        OGRE_EXCEPT(Exception::ERR_INVALIDPARAMS,
                    "Texture '" + name + "' is " + StringConverter::toString(width) + "x" +
                        StringConverter::toString(height) + ": larger than the console's " +
                        StringConverter::toString(MAX_TEXTURE_SIZE) + " texels a side",
                    where);
}
} // namespace

void GXTexture::loadImpl()
{
    if (mUsage & TU_RENDERTARGET)
    {
        // A render target has no file. With mTplPalettes empty, the creation step allocates its
        // surface.
        createInternalResources();
        return;
    }
    freeFiles();
    std::vector<String> names;
    if (mTextureType == TEX_TYPE_CUBE_MAP)
    {
        // The suffix goes before the extension, so "sky.tpl" opens "sky_rt.tpl" and its five
        // companions. A name without a dot gets the suffix at its end.
        const size_t dot = mName.find_last_of('.');
        const String base = dot == String::npos ? mName : mName.substr(0, dot);
        const String ext = dot == String::npos ? String() : mName.substr(dot);
        for (const char* suffix : CUBE_FACE_SUFFIXES)
            names.push_back(base + suffix + ext);
    }
    else
        names.push_back(mName);
    try
    {
        for (const String& name : names)
        {
            DataStreamPtr stream = ResourceGroupManager::getSingleton().openResource(name, mGroup, this);
            mTplPalettes.push_back(loadTPLFromStream(stream));
        }
    }
    catch (...)
    {
        // If a later face fails, the faces already read are freed, so a repeated load starts from
        // an empty list.
        freeFiles();
        throw;
    }
    createInternalResources();
}

// Reads one palette file whole, checks it and takes the texture's size, format and mipmap count
// from its first descriptor. These fields are shared by the whole texture, so the files of a cube
// map must agree on them.
GXTexture::LoadedFile GXTexture::loadTPLFromStream(DataStreamPtr& stream)
{
    const String fileName = stream->getName();
    const size_t size = stream->size();
    // 0xFFFFFFE0 is the largest size that can be rounded up to 32 within 32 bits. One byte more
    // would wrap to 0.
    if (size == 0 || size > 0xFFFFFFE0u)
        OGRE_EXCEPT(Exception::ERR_INVALIDPARAMS,
                    "Texture palette file '" + fileName + "' has no usable size",
                    "GXTexture::loadTPLFromStream");
    // Held here until the file is returned. A read that waits for the drive leaves by an
    // exception, like the refusals below, and the load is started again from the top later.
    std::unique_ptr<uint8, void (*)(void*)> block(
        static_cast<uint8*>(GXAllocFromSecondArena(RoundUpTextureSize32(static_cast<uint32>(size)), 32)),
        &GXFreeToSecondArena);
    if (!block)
        OGRE_EXCEPT(Exception::ERR_INTERNAL_ERROR, "Out of memory for texture '" + fileName + "'",
                    "GXTexture::loadTPLFromStream");
    LoadedFile file{};
    file.block = block.get();
    const size_t read = stream->read(file.block, size);
    stream->close();
    TPLBindError error{};
    // The tests run in order: binding is tried only on a file that was read whole, and the
    // descriptor is fetched only after binding succeeded.
    if (read != size || !TPLBind(&file.palette, file.block, static_cast<u32>(size), &error) ||
        !TPLGet(&file.palette, 0, &file.descriptor))
    {
        // `error` starts zeroed, so if nothing filled it in the message reads "descriptor 0 at
        // byte 0: missing".
        const String why = read != size ? String("the file could not be read whole")
                                        : String(error.field ? error.field : "descriptor 0") + " at byte " +
                                              StringConverter::toString(error.offset) + ": " +
                                              (error.problem ? error.problem : "missing");
        OGRE_EXCEPT(Exception::ERR_INVALIDPARAMS, "Bad texture palette file '" + fileName + "': " + why,
                    "GXTexture::loadTPLFromStream");
    }
    const TPLHeader& header = file.descriptor.textureHeader;
    // Checked before the texture's own fields are written, so an oversized file leaves them
    // unchanged.
    RefuseBeyondLimit(fileName, header.width, header.height, "GXTexture::loadTPLFromStream");
    // The count leaves out the full-size image: detail levels 0 to 3 mean 3 mipmaps and 4 surfaces
    // per face.
    mNumMipmaps = mNumRequestedMipmaps = static_cast<uint32>(header.maxLOD - header.minLOD);
    mWidth = header.width;
    mHeight = header.height;
    mDepth = 1;
    mGXFormat = header.format;
    mFormat = GXMappings::getOgreFormat(static_cast<_GXTexFmt>(header.format));
    // The graphics processor reads main memory, not the CPU's cache, so the file's bytes must be
    // written back before it can draw with them.
    DCStoreRange(file.block, static_cast<u32>(size));
    // Ownership moves to the returned LoadedFile, whose block freeFiles later releases.
    block.release();
    return file;
}

void GXTexture::freeFiles()
{
    for (LoadedFile& file : mTplPalettes)
        GXFreeToSecondArena(file.block);
    mTplPalettes.clear();
}

// With files loaded, a face beyond the last one gives null. Without files, the start of the
// texture's own block is returned whatever the face.
const uint8* GXTexture::getTexels(size_t face) const
{
    if (!mTplPalettes.empty())
        return face < mTplPalettes.size() ? mTplPalettes[face].descriptor.texels : nullptr;
    return mpPixelData;
}

size_t GXTexture::calculateSize() const
{
    if (mGXFormat == GXMappings::NO_GX_FORMAT)
        return 0;
    // The level count is one more than the mipmap count because the full-size image is included.
    return getNumFaces() *
           size_t(GXGetTexBufferSize(static_cast<u16>(mWidth), static_cast<u16>(mHeight), mGXFormat,
                                     mNumMipmaps > 0 ? GX_TRUE : GX_FALSE, static_cast<u8>(mNumMipmaps + 1)));
}

void GXTexture::createInternalResourcesImpl()
{
    if (mTplPalettes.empty())
    {
        // A texture made by hand: one surface of its own, at least a tile in each direction.
        if (mpPixelData)
            OGRE_EXCEPT(Exception::ERR_INVALID_STATE, "Failed assertion mpPixelData == 0",
                        "GXTexture::createInternalResourcesImpl");
        RefuseBeyondLimit(mName, mWidth, mHeight, "GXTexture::createInternalResourcesImpl");
        mGXFormat = GXMappings::getGXFormat(mFormat);
        if (mGXFormat == GXMappings::NO_GX_FORMAT)
            OGRE_EXCEPT(Exception::ERR_INVALIDPARAMS,
                        "Texture '" + mName + "': the format " + PixelUtil::getFormatName(mFormat) +
                            " has no console texture format",
                        "GXTexture::createInternalResourcesImpl");
        // The size is raised to at least one tile before anything is computed from it, as the
        // mipmap chain and calculateSize below both use the new values.
        mWidth = std::max<uint32>(mWidth, GetGXTileWidth(static_cast<GXTexFmt>(mGXFormat)));
        mHeight = std::max<uint32>(mHeight, GetGXTileHeight(static_cast<GXTexFmt>(mGXFormat)));
        mDepth = 1;
        // Made by hand, the engine asks for unlimited mipmaps by default: keep the full chain.
        const uint32 largest = std::max(mWidth, mHeight);
        // Counts the halvings until the longer side is 1: 256 gives 8, so a request for more
        // mipmaps is cut to 8.
        uint32 chain = 0;
        while ((largest >> chain) > 1)
            ++chain;
        mNumMipmaps = std::min(mNumMipmaps, chain);
        // calculateSize reads the format, size and mipmap count, so this must follow the lines
        // that settle them. The block holds all faces, one after another.
        mpPixelData = static_cast<uint8*>(GXAllocFromSecondArena(calculateSize(), 32));
        if (!mpPixelData)
            OGRE_EXCEPT(Exception::ERR_INTERNAL_ERROR, "Out of memory for texture '" + mName + "'",
                        "GXTexture::createInternalResourcesImpl");
    }
    mSurfaceList.clear();
    const bool renderTarget = (mUsage & TU_RENDERTARGET) != 0;
    const size_t faces = getNumFaces();
    const uint32 faceBytes = static_cast<uint32>(calculateSize() / std::max<size_t>(faces, 1));
    // Surfaces are stored face by face with the levels in order, so a surface's index is face *
    // (mNumMipmaps + 1) + level.
    for (size_t face = 0; face < faces; ++face)
    {
        uint8* texels = mTplPalettes.empty() ? mpPixelData + face * faceBytes
                                             : const_cast<uint8*>(mTplPalettes[face].descriptor.texels);
        // Every face has the same number of levels: the mipmap count plus the full size.
        for (uint32 level = 0; level <= mNumMipmaps; ++level)
        {
            // The size of a chain of `level` levels is where the next level starts. In a 64 by 64
            // RGB565 texture level 1 begins at byte 8192 and level 2 at 10240.
            const uint32 offset = level == 0 ? 0
                                             : RoundUpTextureSize32(GXGetTexBufferSize(
                                                   static_cast<u16>(mWidth), static_cast<u16>(mHeight),
                                                   mGXFormat, GX_TRUE, static_cast<u8>(level)));
            // The shorter side stops at 1 while the longer one keeps halving: level 5 of a 256 by
            // 16 texture is 8 by 1.
            const uint32 width = std::max<uint32>(1, mWidth >> level);
            const uint32 height = std::max<uint32>(1, mHeight >> level);
            // Only the full-size level of a render target is marked as one that can be rendered
            // to.
            mSurfaceList.push_back(std::make_shared<GXHardwarePixelBuffer>(
                mName, texels + offset, renderTarget && level == 0, mGXFormat, width, height, 1));
        }
    }
    mSrcWidth = mWidth;
    mSrcHeight = mHeight;
    LogTextureNormal("Texture: created " + mName + ". Fmt:" + formatName(mGXFormat) +
                     ", Mip:" + StringConverter::toString(mNumMipmaps) +
                     ", Size:" + StringConverter::toString(calculateSize()));
}

void GXTexture::freeInternalResourcesImpl()
{
    LogTextureNormal("Texture: freed " + mName + ", Size:" + StringConverter::toString(calculateSize()));
    // The surfaces were given addresses inside the texel memory, so they are dropped before it is
    // freed.
    mSurfaceList.clear();
    // Null when the texels came from files, which the free function ignores. freeFiles then
    // releases those blocks, so one path serves both kinds of texture.
    GXFreeToSecondArena(mpPixelData);
    mpPixelData = nullptr;
    freeFiles();
}
} // namespace Ogre
