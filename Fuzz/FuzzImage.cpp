// Images: decoded by the engine's codec (chosen by the file's magic number) and loaded as a texture of the console render system, mipmaps and all; a bad image ends in
// an engine exception.
#include "QroFuzz.h"
#include "QroFuzzRenderSystem.h"

#include "OgreCodec.h"
#include "OgreDataStream.h"
#include "OgreException.h"
#include "OgreImage.h"
#include "OgreResourceGroupManager.h"
#include "OgreTextureManager.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// The texture's file extension, as its name on the disc would give it: the engine's codec
// identifies by magic number only some of the formats it decodes.
std::string Extension(const std::vector<uint8_t>& bytes)
{
    const std::string head(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 4));
    if (head.rfind("BM", 0) == 0)
        return "bmp";
    if (head == "8BPS")
        return "psd";
    if (head == "\x89PNG")
        return "png";
    if (head.rfind("\xFF\xD8", 0) == 0)
        return "jpg";
    if (head.rfind("GIF", 0) == 0)
        return "gif";
    return ""; // the engine's codec decides, or refuses
}

uint32_t LE(const std::vector<uint8_t>& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | (at + i < b.size() ? b[at + i] : 0);
    return v;
}

uint32_t BE(const std::vector<uint8_t>& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | (at + i < b.size() ? b[at + i] : 0);
    return v;
}

// The pixels the header declares (0 when it is not known): the engine's decoders allocate the
// whole image before they read it, so a few bytes can ask for gigabytes. That is the host
// decoder's limit, not the texture path's: the harness leaves such inputs out.
uint64_t DeclaredPixels(const std::vector<uint8_t>& b, const std::string& extension)
{
    if (extension == "bmp")
        return uint64_t(LE(b, 18, 4)) * uint64_t(std::abs(int32_t(LE(b, 22, 4))));
    if (extension == "psd")
        return uint64_t(BE(b, 14, 4)) * BE(b, 18, 4);
    if (extension == "png")
        return uint64_t(BE(b, 16, 4)) * BE(b, 20, 4);
    if (extension == "gif")
        return uint64_t(LE(b, 6, 2)) * LE(b, 8, 2);
    uint64_t largest = 0; // a JPEG's frame headers, wherever they are
    for (size_t i = 0; i + 9 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] >= 0xC0 && b[i + 1] <= 0xCF && b[i + 1] != 0xC4 && b[i + 1] != 0xC8 &&
            b[i + 1] != 0xCC)
            largest = std::max<uint64_t>(largest, uint64_t(BE(b, i + 5, 2)) * BE(b, i + 7, 2));
    return largest;
}
constexpr uint64_t MAX_DECODED_PIXELS = 4096 * 4096;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QroFuzz::Start();
    QroFuzz::ConsoleRenderRoot("Codec_STBI");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(copy.data(), copy.size(), false, true));
    const std::string extension = Extension(copy);
    if (DeclaredPixels(copy, extension) > MAX_DECODED_PIXELS)
        return 0;
    Ogre::Image image;
    try
    {
        image.load(stream, extension);
    }
    catch (const Ogre::Exception&)
    {
        return 0;
    }
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    try
    {
        Ogre::TexturePtr texture =
            textures.loadImage("fuzz", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, image);
        textures.remove(texture);
    }
    catch (const Ogre::Exception&)
    {
        if (Ogre::ResourcePtr left = textures.getResourceByName("fuzz"))
            textures.remove(left);
    }
    return 0;
}
