// Textures beyond the console's size limit are refused with the engine's exception naming the
// file, before the engine scales the image into the texture's surfaces.
#include "GXRootHarness.h"

#include <gtest/gtest.h>

#include <OgreTextureManager.h>

#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Stores the low `size` bytes of value, lowest first: 40000 (0x9C40) in four bytes becomes 40 9C
// 00 00. The vector must already reach at + size, since nothing here grows it.
void PutLE(std::vector<unsigned char>& bytes, size_t at, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// An uncompressed 24-bit bitmap of width × height grey pixels.
std::vector<unsigned char> Bitmap(uint32_t width, uint32_t height)
{
    // Bitmap rows are padded to a multiple of four bytes: width 1 needs 3 bytes and takes 4, while
    // width 1024 takes 3072 with no padding.
    const uint32_t row = (width * 3 + 3) / 4 * 4;
    // The 54 bytes are a 14-byte file header and a 40-byte info header. The grey fill covers them
    // too, so even the zero fields have to be written below.
    std::vector<unsigned char> bytes(54 + size_t(row) * height, 0x80);
    bytes[0] = 'B', bytes[1] = 'M';
    PutLE(bytes, 2, uint32_t(bytes.size()), 4);
    PutLE(bytes, 6, 0, 4);
    PutLE(bytes, 10, 54, 4);
    PutLE(bytes, 14, 40, 4);
    PutLE(bytes, 18, width, 4);
    PutLE(bytes, 22, height, 4);
    PutLE(bytes, 26, 1, 2);
    PutLE(bytes, 28, 24, 2);
    PutLE(bytes, 30, 0, 4);
    PutLE(bytes, 34, row * height, 4);
    PutLE(bytes, 38, 2835, 4);
    PutLE(bytes, 42, 2835, 4);
    PutLE(bytes, 46, 0, 4);
    PutLE(bytes, 50, 0, 4);
    return bytes;
}

// The same as PutLE with the highest byte first, as Photoshop files want it: 40000 in four bytes
// becomes 00 00 9C 40.
void PutBE(std::vector<unsigned char>& bytes, size_t at, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * (size - 1 - i)));
}

// A 47-byte Photoshop file: the header of a width × height RGB image, empty sections, raw pixels
// that stop after seven bytes (the codec reads zeros past the end).
std::vector<unsigned char> ShortPhotoshop(uint32_t width, uint32_t height)
{
    // 26 bytes of header, three 4-byte lengths, 2 bytes of compression and 7 of pixels make 47.
    // The zero fill already supplies the fields not set below.
    std::vector<unsigned char> bytes(47, 0);
    bytes[0] = '8', bytes[1] = 'B', bytes[2] = 'P', bytes[3] = 'S';
    PutBE(bytes, 4, 1, 2);       // version
    PutBE(bytes, 12, 3, 2);      // channels
    PutBE(bytes, 14, height, 4); // rows
    PutBE(bytes, 18, width, 4);  // columns
    PutBE(bytes, 22, 8, 2);      // bits per channel
    PutBE(bytes, 24, 3, 2);      // RGB
    // colour mode data, image resources, layers: three empty lengths; compression 0 (raw)
    return bytes;
}

class GXTextureLimitTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        GXRootHarness& harness = GXRootHarness::get();
        // An unset and an empty variable both fall back to the usual system folder.
        const char* dir = std::getenv("QRO_OGRE_PLUGIN_DIR");
        harness.root->loadPlugin(std::string(dir && *dir ? dir : "/usr/lib/x86_64-linux-gnu/OGRE") +
                                 "/Codec_STBI");
        // The process id keeps test processes running at the same time out of each other's folder.
        folder = ::testing::TempDir() + "qro_gx_images_" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        const struct
        {
            const char* name;
            // 1025 is one past the limit and 1024 is exactly on it, so the two sides of the
            // boundary are both tried.
            uint32_t width, height;
        } images[] = {{"wide.bmp", 40000, 1}, {"tall.bmp", 1, 1025}, {"fits.bmp", 1024, 2}};
        for (const auto& image : images)
            Write(image.name, Bitmap(image.width, image.height));
        Write("wide.psd", ShortPhotoshop(40000, 1));
        // The files are written first because the engine indexes a location's names when it is
        // added.
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(folder, "FileSystem", GROUP);
        Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup(GROUP);
    }
    static void Write(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        std::ofstream(folder + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static void TearDownTestSuite()
    {
        // The group goes before its folder, so the engine has let go of the files when they are
        // deleted.
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup(GROUP);
        std::filesystem::remove_all(folder);
    }

    static constexpr const char* GROUP = "TextureLimit";
    // Static because the suite's set-up and tear-down are static and run once for all its tests.
    static std::string folder;
};
std::string GXTextureLimitTest::folder;

TEST_F(GXTextureLimitTest, ImagesBeyondTheLimitAreRefusedNamingTheFile)
{
    for (const char* name : {"wide.bmp", "tall.bmp", "wide.psd"})
    {
        try
        {
            // Reaching the next line means the image was accepted. An exception of another type is
            // not caught below and fails the test too.
            Ogre::TextureManager::getSingleton().load(name, GROUP);
            ADD_FAILURE() << name << " loaded";
        }
        catch (const Ogre::InvalidParametersException& e)
        {
            EXPECT_NE(e.getDescription().find(name), std::string::npos) << e.getDescription();
            // The message must also tell the user the limit, not just the file.
            EXPECT_NE(e.getDescription().find("1024"), std::string::npos) << e.getDescription();
        }
    }
    // The limit is inclusive: a width of exactly 1024 loads and is not scaled.
    Ogre::TexturePtr fits = Ogre::TextureManager::getSingleton().load("fits.bmp", GROUP);
    EXPECT_TRUE(fits->isLoaded());
    EXPECT_EQ(1024u, fits->getWidth());
}

TEST_F(GXTextureLimitTest, ManualTexturesBeyondTheLimitAreRefused)
{
    // No image file is involved here, so the check has to sit in the texture's own creation as
    // well as in file loading; just the exception type is tested.
    EXPECT_THROW(Ogre::TextureManager::getSingleton().createManual("huge", GROUP, Ogre::TEX_TYPE_2D, 40000, 1,
                                                                   0, Ogre::PF_A8R8G8B8),
                 Ogre::InvalidParametersException);
}
} // namespace
