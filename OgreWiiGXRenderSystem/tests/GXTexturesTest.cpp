/*
 * Builds small texture palette files, bitmaps and Photoshop headers in memory, writes them to a
 * temporary folder and loads them through the engine's texture manager to check the resulting
 * console textures. The fixture writes its files before it registers the folder as a resource
 * group and shares both among its tests; a test that writes a file later registers the folder
 * again under another group name. Helper classes count memory blocks and make reads throw, which
 * shows whether an interrupted load gives back what it took. A separate test loads and draws
 * materials from the sample disc.
 */
#include "GXRootHarness.h"
#include "OgreGXHardwarePixelBuffer.h"
#include "OgreGXSecondArena.h"
#include "OgreGXTexture.h"
#include "OgreWiiResourceBackgroundQueue.h"
#include "QroTestFiles.h"

#include "tpl/tpl.h"

#include <gtest/gtest.h>

#include <OgreMaterialManager.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
const char* const GROUP = "GXTexturesTest";

// Appends the highest byte first, the console's byte order. Since it appends, the order of the
// calls in MakeTpl fixes each field's offset.
void Put32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}
void Put16(std::vector<unsigned char>& out, uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

// A texture palette file with one texture of `levels` levels, every texel byte `fill`: the
// file header at 0, descriptor 0 at 12, the texture header at 20, the texels at 64.
std::vector<unsigned char> MakeTpl(uint16_t width, uint16_t height, GXTexFmt format, uint8_t levels,
                                   unsigned char fill)
{
    // The records follow one another: three words of file header end at 12, two words of
    // descriptor end at 20, and the texture header ends at 56. The offsets written as 12, 20 and
    // 64 must be changed along with the layout.
    std::vector<unsigned char> out;
    Put32(out, TPL_VERSION);
    Put32(out, 1);
    Put32(out, 12);
    Put32(out, 20); // texture header
    Put32(out, 0);  // no palette
    Put16(out, height);
    Put16(out, width);
    Put32(out, format);
    Put32(out, 64);
    for (int i = 0; i < 4; ++i)
        Put32(out, 0); // wraps and filters
    Put32(out, 0);     // bias
    out.push_back(0);  // edge LOD
    out.push_back(0);  // min LOD
    // The highest level is stored, not the count: 4 levels give 3, the number getNumMipmaps
    // reports for mipped.tpl.
    out.push_back(static_cast<unsigned char>(levels - 1));
    out.push_back(0);
    // Pads from 56 to 64, so the texels start on a multiple of 32 bytes as the graphics hardware
    // needs.
    out.resize(64, 0);
    // The library gives the size of the whole level chain, tile padding included. A 16 × 16 RGB565
    // texture takes 512 bytes, which makes a file of 576.
    out.resize(64 + GXGetTexBufferSize(width, height, format, levels > 1, levels), fill);
    return out;
}

// Lowest byte first, written over existing bytes: the vector must already be long enough.
void PutLE(std::vector<unsigned char>& bytes, size_t at, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// An uncompressed 24-bit bitmap of width × height grey pixels.
std::vector<unsigned char> Bitmap(uint32_t width, uint32_t height)
{
    // Rounds a row up to four bytes: 40000 pixels are 120000 bytes and need no padding, whereas
    // one pixel would take 4 bytes instead of 3.
    const uint32_t row = (width * 3 + 3) / 4 * 4;
    // The fill value lands in the 54 header bytes as well, which is why fields that are zero are
    // still written out.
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

// Highest byte first, for Photoshop fields; like PutLE it overwrites and never extends the vector.
void PutBE(std::vector<unsigned char>& bytes, size_t at, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * (size - 1 - i)));
}

// A 47-byte Photoshop file: the header of a width × height RGB image, empty sections, raw pixels
// that stop after seven bytes (the codec reads zeros past the end).
std::vector<unsigned char> ShortPhotoshop(uint32_t width, uint32_t height)
{
    // 26 header bytes, 12 for the three lengths, 2 for the compression and 7 of pixel data, far
    // fewer than a 40000 × 1 image needs.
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

class GXTexturesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        GXRootHarness::get();
        folder.reset(new QroTest::TempFolder("gxtextures"));
        // Listed in the order of the engine's face numbers. Face i is filled with the byte 10 + i,
        // so a face loaded into the wrong place can be recognised by its first texel.
        const char* faces[] = {"_rt", "_lf", "_up", "_dn", "_fr", "_bk"};
        for (int i = 0; i < 6; ++i)
            QroTest::WriteFile(*folder / (std::string("sky") + faces[i] + ".tpl"),
                               MakeTpl(8, 8, GX_TF_RGBA8, 1, static_cast<unsigned char>(10 + i)));
        QroTest::WriteFile(*folder / "mipped.tpl", MakeTpl(256, 256, GX_TF_I8, 4, 7));
        // Beyond the console's size limit, and images of other kinds whose decoding once divided by
        // zero inside the engine's resize.
        QroTest::WriteFile(*folder / "wide.tpl", MakeTpl(2000, 4, GX_TF_I8, 1, 3));
        // One row past the limit of 1024; fits.tpl lies exactly on it.
        QroTest::WriteFile(*folder / "tall.tpl", MakeTpl(8, 1025, GX_TF_I8, 1, 3));
        QroTest::WriteFile(*folder / "fits.tpl", MakeTpl(1024, 4, GX_TF_I8, 1, 3));
        QroTest::WriteFile(*folder / "wide.bmp", Bitmap(40000, 1));
        QroTest::WriteFile(*folder / "wide.psd", ShortPhotoshop(40000, 1));
        // Kept in memory after the cut copies are written, so the truncation test can later write
        // it whole and show that the cuts alone caused the failures.
        good = MakeTpl(16, 16, GX_TF_RGB565, 1, 1);
        // Cut at every field boundary of the header records and inside the texels.
        for (size_t cut : cutPoints)
            QroTest::WriteFile(*folder / ("cut" + std::to_string(cut) + ".tpl"),
                               std::vector<unsigned char>(good.begin(), good.begin() + cut));
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        // Added after the files exist, because the names in a location are indexed at this point.
        groups.addResourceLocation(folder->Path(), "FileSystem", GROUP);
        groups.initialiseResourceGroup(GROUP);
    }
    static void TearDownTestSuite()
    {
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup(GROUP);
        // Deletes the folder once the group that reads from it is gone.
        folder.reset();
    }

    // The manager keeps a loaded texture under its name, so a test that wants a fresh load next
    // time removes it when done.
    Ogre::TexturePtr Load(const std::string& name, Ogre::TextureType type = Ogre::TEX_TYPE_2D)
    {
        return Ogre::TextureManager::getSingleton().load(name, GROUP, type);
    }

    static std::unique_ptr<QroTest::TempFolder> folder;
    static std::vector<unsigned char> good;
    static const std::vector<size_t> cutPoints;
};
std::unique_ptr<QroTest::TempFolder> GXTexturesTest::folder;
std::vector<unsigned char> GXTexturesTest::good;
// Cuts fall on record ends (12, 20, 56), a byte before some of them (11, 19, 55), at the start of
// the texels (64) and one byte short of the full 576 (575). Zero gives an empty file. No value may
// exceed the length of `good`, as the copies are cut with begin() + cut.
const std::vector<size_t> GXTexturesTest::cutPoints = {0,  4,  8,  11, 12, 16, 19, 20,  22,
                                                       24, 28, 32, 52, 55, 56, 64, 100, 575};

// Keeps the engine log's lines.
struct LogLines : Ogre::LogListener
{
    std::vector<std::string> lines;
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&,
                       bool&) override
    {
        lines.push_back(message);
    }
};

TEST_F(GXTexturesTest, ACubeMapLoadsItsSixFacesInTheEnginesOrder)
{
    // No sky.tpl is written: the loader has to form the six names, such as sky_rt.tpl, from this
    // one.
    Ogre::TexturePtr sky = Load("sky.tpl", Ogre::TEX_TYPE_CUBE_MAP);
    auto* gx = static_cast<Ogre::GXTexture*>(sky.get());
    ASSERT_EQ(6u, sky->getNumFaces());
    for (size_t face = 0; face < 6; ++face)
    {
        // Adding 3 * face skips the suffixes of earlier faces, so a failure on face 2 prints
        // "_up_dn_fr_bk" and the first three characters name the face.
        EXPECT_EQ(10 + face, gx->getTexels(face)[0]) << "face " << face << " is "
                                                     << "_rt_lf_up_dn_fr_bk" + 3 * face;
        // A face's buffer must point at the texels themselves, not at a copy of them.
        EXPECT_EQ(gx->getTexels(face),
                  static_cast<Ogre::GXHardwarePixelBuffer*>(sky->getBuffer(face, 0).get())->getSurface());
    }
    Ogre::TextureManager::getSingleton().remove(sky);
}

TEST_F(GXTexturesTest, MipmapLevelsAreConsecutiveBuffersOfHalvingSize)
{
    LogLines log;
    // Attached before the load so that the line about creation is caught too.
    Ogre::LogManager::getSingleton().getDefaultLog()->addListener(&log);
    Ogre::TexturePtr tex = Load("mipped.tpl");
    auto* gx = static_cast<Ogre::GXTexture*>(tex.get());
    EXPECT_EQ(3u, tex->getNumMipmaps());
    EXPECT_EQ(Ogre::PF_L8, tex->getFormat());
    const uint8_t* level0 = gx->getTexels(0);
    const uint32_t widths[] = {256, 128, 64, 32};
    size_t offset = 0;
    for (uint32_t level = 0; level <= 3; ++level)
    {
        auto* buffer = static_cast<Ogre::GXHardwarePixelBuffer*>(tex->getBuffer(0, level).get());
        EXPECT_EQ(widths[level], buffer->getWidth()) << "level " << level;
        EXPECT_EQ(level0 + offset, buffer->getSurface()) << "level " << level;
        // The offsets run 0, 65536, 81920, 86016. Width squared is enough because the levels are
        // square and even the last, 32 × 32, divides into whole 8 × 4 tiles without padding.
        offset += widths[level] * widths[level]; // one byte per texel, whole tiles
    }
    EXPECT_THROW(tex->getBuffer(0, 4), Ogre::Exception) << "no level past the last";
    const size_t size = GXGetTexBufferSize(256, 256, GX_TF_I8, GX_TRUE, 4);
    Ogre::TextureManager::getSingleton().remove(tex);
    // The manager's reference is gone by now and this drops the test's own, so the texture is
    // really freed and the line about it is logged while the listener is still attached.
    tex.reset();
    // The listener lives on this test's stack and must be detached before it goes out of scope.
    Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(&log);
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(),
                        "Texture: created mipped.tpl. Fmt:I8, Mip:3, Size:" + std::to_string(size)),
              log.lines.end());
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(),
                        "Texture: freed mipped.tpl, Size:" + std::to_string(size)),
              log.lines.end());
}

TEST_F(GXTexturesTest, TexturesMadeByHandAreRaisedToTheTileSize)
{
    struct Case
    {
        Ogre::PixelFormat format;
        uint32_t width, height, wantWidth, wantHeight;
        u32 gxFormat;
    };
    // I8 tiles are 8 × 4 texels, so 16 × 2 grows to 16 × 4; RGBA8 tiles are 4 × 4, so 2 × 2 grows
    // to 4 × 4. The last case is already whole tiles and must stay as it is.
    const Case cases[] = {{Ogre::PF_L8, 16, 2, 16, 4, GX_TF_I8},
                          {Ogre::PF_R8G8B8A8, 2, 2, 4, 4, GX_TF_RGBA8},
                          {Ogre::PF_R5G6B5, 64, 32, 64, 32, GX_TF_RGB565}};
    for (const Case& c : cases)
    {
        Ogre::TexturePtr tex = Ogre::TextureManager::getSingleton().createManual(
            "ByHand", GROUP, Ogre::TEX_TYPE_2D, c.width, c.height, 0, c.format);
        EXPECT_EQ(c.wantWidth, tex->getWidth());
        EXPECT_EQ(c.wantHeight, tex->getHeight());
        EXPECT_EQ(c.gxFormat, static_cast<Ogre::GXTexture*>(tex.get())->getGXFormat());
        // The next case uses the same name, and the manager refuses a second texture under a name
        // it still holds.
        Ogre::TextureManager::getSingleton().remove(tex);
    }
    // A format with no console counterpart is reported as unknown by the query and refused with an
    // exception on creation, never replaced by another format.
    EXPECT_EQ(Ogre::PF_UNKNOWN,
              Ogre::TextureManager::getSingleton().getNativeFormat(Ogre::TEX_TYPE_2D, Ogre::PF_A8B8G8R8, 0));
    EXPECT_THROW(Ogre::TextureManager::getSingleton().createManual("NoGX", GROUP, Ogre::TEX_TYPE_2D, 4, 4, 0,
                                                                   Ogre::PF_A8B8G8R8),
                 Ogre::InvalidParametersException);
    // The failed creation can leave an entry under this name, so it is cleared for later tests.
    Ogre::TextureManager::getSingleton().remove("NoGX", GROUP);
}

TEST_F(GXTexturesTest, LogNamesTheFormatsByGroup)
{
    const std::pair<u32, const char*> names[] = {{GX_TF_I4, "I4"},         {GX_TF_RGBA8, "RGBA8"},
                                                 {GX_TF_CMPR, "CMPR"},     {0x7, "<invalid>"},
                                                 {0x24, "Copy YUVA8"},     {GX_TF_Z24X8, "Depth Z24X8"},
                                                 {0x39, "Depth-Copy Z8M"}, {0x3C, "Depth-Copy Z16L"}};
    for (const auto& n : names)
        EXPECT_STREQ(n.second, Ogre::GXTexture::formatName(n.first)) << n.first;
}

TEST_F(GXTexturesTest, ATruncatedFileFailsOnlyItsOwnLoadNamingTheFile)
{
    for (size_t cut : cutPoints)
    {
        const std::string name = "cut" + std::to_string(cut) + ".tpl";
        try
        {
            // Any engine exception will do here, since the cuts break different parts of the file,
            // but each message must name the file.
            Load(name);
            ADD_FAILURE() << name << " loaded";
        }
        catch (const Ogre::Exception& e)
        {
            EXPECT_NE(std::string::npos, e.getDescription().find(name)) << e.getDescription();
        }
        // The manager may keep an entry for a resource whose load failed. That is allowed as long
        // as it is not marked loaded, and it is removed so that nothing is left behind.
        Ogre::TexturePtr tex = Ogre::TextureManager::getSingleton().getByName(name, GROUP);
        EXPECT_TRUE(!tex || !tex->isLoaded()) << name;
        if (tex)
            Ogre::TextureManager::getSingleton().remove(tex);
    }
    QroTest::WriteFile(*folder / "whole.tpl", good);
    // The same folder under a second group: whole.tpl did not exist when the first group indexed
    // it.
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(folder->Path(), "FileSystem",
                                                                   "GXTexturesWhole");
    Ogre::TexturePtr whole = Ogre::TextureManager::getSingleton().load("whole.tpl", "GXTexturesWhole");
    EXPECT_TRUE(whole->isLoaded()) << "the uncut file loads";
    Ogre::TextureManager::getSingleton().remove(whole);
    Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("GXTexturesWhole");
}

// The second arena's blocks taken while an instance lives, and not yet given back.
class SecondArenaBlocks
{
public:
    // The hooks are plain functions, so the record of blocks is static and two instances must not
    // be alive together.
    SecondArenaBlocks() { Ogre::GXSetSecondArenaAllocator(&Allocate, &Free); }
    ~SecondArenaBlocks() { Ogre::GXSetSecondArenaAllocator(nullptr, nullptr); }
    size_t Held() const { return live().size(); }

private:
    static std::set<void*>& live()
    {
        // Outlives the instances, so a block not given back under one of them would still be
        // counted by the next.
        static std::set<void*> blocks;
        return blocks;
    }
    static void* Allocate(unsigned long size, long alignment)
    {
        // aligned_alloc wants a size that is a multiple of the alignment: 100 bytes at 32 become
        // 128.
        void* block = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
        live().insert(block);
        return block;
    }
    static void Free(void* block)
    {
        live().erase(block);
        std::free(block);
    }
};

// A file whose read finds the drive busy: it gives the frame back the way the disc stream does
// when the queue serves requests without a thread.
class DriveWaitStream : public Ogre::DataStream
{
public:
    explicit DriveWaitStream(const Ogre::DataStreamPtr& file) : DataStream(file->getName()), mFile(file)
    {
        // The true size is passed on, so a loader that takes memory according to it does so before
        // the read throws. That is the moment the memory test is after.
        mSize = file->size();
    }
    // Throws before touching the wrapped file, so its position does not move.
    size_t read(void*, size_t) override { throw Ogre::Wii::ResourceBackgroundQueue::DriveWait(); }
    void skip(long count) override { mFile->skip(count); }
    void seek(size_t pos) override { mFile->seek(pos); }
    size_t tell() const override { return mFile->tell(); }
    bool eof() const override { return mFile->eof(); }
    void close() override { mFile->close(); }

private:
    Ogre::DataStreamPtr mFile;
};

// While `busy`, the files whose names hold `waiting` wait for the drive.
class BusyDrive : public Ogre::ResourceLoadingListener
{
public:
    explicit BusyDrive(const std::string& waiting) : mWaiting(waiting)
    {
        // The engine holds a single loading listener; the earlier one is remembered and put back
        // by the destructor.
        mPrevious = Ogre::ResourceGroupManager::getSingleton().getLoadingListener();
        Ogre::ResourceGroupManager::getSingleton().setLoadingListener(this);
    }
    ~BusyDrive() override { Ogre::ResourceGroupManager::getSingleton().setLoadingListener(mPrevious); }
    void resourceStreamOpened(const Ogre::String& name, const Ogre::String&, Ogre::Resource*,
                              Ogre::DataStreamPtr& stream) override
    {
        // The stream is passed by reference, so assigning it makes the engine read from the
        // wrapper, which in turn keeps the real file open.
        if (busy && name.find(mWaiting) != std::string::npos)
            stream = std::make_shared<DriveWaitStream>(stream);
    }
    bool busy = true;

private:
    std::string mWaiting;
    Ogre::ResourceLoadingListener* mPrevious;
};

TEST_F(GXTexturesTest, ALoadThatWaitsForTheDriveGivesItsMemoryBackEachTime)
{
    // Served again every frame while the drive is busy, the load must not keep what it took:
    // neither the waiting file's block nor the faces read before it.
    struct Case
    {
        const char* name;
        Ogre::TextureType type;
        const char* waiting;
        // Also the number of blocks expected after a successful load, one for each file read.
        size_t files;
    };
    const Case cases[] = {{"mipped.tpl", Ogre::TEX_TYPE_2D, "mipped", 1},
                          {"sky.tpl", Ogre::TEX_TYPE_CUBE_MAP, "_up", 6}};
    for (const Case& c : cases)
    {
        // Declared before the drive and the texture, so the counting hooks outlast both and see
        // every release.
        SecondArenaBlocks blocks;
        BusyDrive drive(c.waiting);
        for (int frame = 0; frame < 100; ++frame)
        {
            // The same call is made each time, so a load broken off this way must leave the
            // texture in a state from which it can be loaded again.
            EXPECT_THROW(Load(c.name, c.type), Ogre::Wii::ResourceBackgroundQueue::DriveWait) << c.name;
            // Checked after each frame, so a single kept block stops the test at once with the
            // frame number.
            ASSERT_EQ(0u, blocks.Held()) << c.name << " after " << frame + 1 << " frames of a busy drive";
        }
        drive.busy = false;
        Ogre::TexturePtr tex = Load(c.name, c.type);
        EXPECT_TRUE(tex->isLoaded()) << c.name;
        EXPECT_EQ(c.files, blocks.Held()) << c.name;
        Ogre::TextureManager::getSingleton().remove(tex);
        // The test's reference has to go before the count can fall to zero, and before the
        // allocator hooks are taken away.
        tex.reset();
        EXPECT_EQ(0u, blocks.Held()) << c.name;
    }
}

TEST_F(GXTexturesTest, ACompressedSurfaceIsNotWrittenBackOnUnlock)
{
    // At 8 × 8 a CMPR surface is 32 bytes, so the comparison below covers all of it.
    QroTest::WriteFile(*folder / "packed.tpl", MakeTpl(8, 8, GX_TF_CMPR, 1, 0x5A));
    // A group of its own, because packed.tpl is written after the fixture's group was indexed.
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(folder->Path(), "FileSystem",
                                                                   "GXTexturesCmpr");
    Ogre::TexturePtr tex = Ogre::TextureManager::getSingleton().load("packed.tpl", "GXTexturesCmpr");
    auto* buffer = static_cast<Ogre::GXHardwarePixelBuffer*>(tex->getBuffer().get());
    const std::vector<uint8_t> before(buffer->getSurface(), buffer->getSurface() + 32);
    const Ogre::PixelBox& box = buffer->lock(Ogre::Box(0, 0, 8, 8), Ogre::HardwareBuffer::HBL_NORMAL);
    // DXT1 takes 8 bytes per 4 × 4 block, 32 in all. If unlock copied these zeros back, the 0x5A
    // bytes saved in `before` would no longer match.
    std::memset(box.data, 0, Ogre::PixelUtil::getMemorySize(8, 8, 1, Ogre::PF_DXT1));
    buffer->unlock();
    EXPECT_EQ(before, std::vector<uint8_t>(buffer->getSurface(), buffer->getSurface() + 32));
    Ogre::TextureManager::getSingleton().remove(tex);
    Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("GXTexturesCmpr");
}
} // namespace

namespace
{
// The sample disc's render samples load through the console textures and draw.
TEST(GXSampleDisc, CubeMapMipmappedTextureAndSampleMaterialsLoad)
{
    GXRootHarness& harness = GXRootHarness::get();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(QroTest::SampleDisc() + "/Data/Common", "FileSystem", "GXSampleDisc");
    groups.initialiseResourceGroup("GXSampleDisc");
    Ogre::TexturePtr sky =
        Ogre::TextureManager::getSingleton().load("sky.tpl", "GXSampleDisc", Ogre::TEX_TYPE_CUBE_MAP);
    EXPECT_EQ(6u, sky->getNumFaces());
    Ogre::TexturePtr mipped = Ogre::TextureManager::getSingleton().load("mipmapped.tpl", "GXSampleDisc");
    EXPECT_EQ(3u, mipped->getNumMipmaps());
    for (const char* name :
         {"RenderSamples/Sky", "RenderSamples/ManualBlend", "RenderSamples/EnvironmentMap"})
    {
        Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(name, "GXSampleDisc");
        // Stops the test here, as the next line would dereference a null pointer.
        ASSERT_TRUE(material) << name;
        material->load();
        EXPECT_TRUE(material->isLoaded()) << name;
    }
    // Drawn once each on a plane in front of the camera.
    Ogre::Entity* plane = harness.scene->createEntity(Ogre::SceneManager::PT_PLANE);
    Ogre::SceneNode* node = harness.scene->getRootSceneNode()->createChildSceneNode();
    node->attachObject(plane);
    for (const char* name :
         {"RenderSamples/Sky", "RenderSamples/ManualBlend", "RenderSamples/EnvironmentMap"})
    {
        plane->setMaterialName(name, "GXSampleDisc");
        // The record is emptied before each frame, so the count below belongs to this material
        // alone and not to the one drawn before.
        GXControlClearCalls();
        ASSERT_TRUE(harness.root->renderOneFrame(1.0f / 60.0f)) << name;
        EXPECT_GT(GXControlCountIssued("GXLoadTexObj"), 0u) << name;
    }
    // Undone from the inside out: the plane is detached before it is destroyed, and its node goes
    // last, so the shared scene is left as it was found.
    node->detachAllObjects();
    harness.scene->destroyEntity(plane);
    harness.scene->destroySceneNode(node);
    // The references are dropped first, so the test holds no texture of the group when it is
    // destroyed.
    sky.reset();
    mipped.reset();
    groups.destroyResourceGroup("GXSampleDisc");
}
TEST_F(GXTexturesTest, TexturesBeyondTheConsolesSizeAreRefusedNamingTheFile)
{
    // One file is too wide (2000) and the other too tall (1025), so both dimensions have to be
    // checked.
    for (const char* name : {"wide.tpl", "tall.tpl"})
    {
        try
        {
            Load(name);
            ADD_FAILURE() << name << " loaded";
        }
        catch (const Ogre::InvalidParametersException& e)
        {
            EXPECT_NE(e.getDescription().find(name), std::string::npos) << e.getDescription();
            EXPECT_NE(e.getDescription().find("1024"), std::string::npos) << e.getDescription();
        }
    }
    // These are decoded by the engine's image codecs instead of the palette loader; here the file
    // name alone is looked for in the message.
    for (const char* name : {"wide.bmp", "wide.psd"})
    {
        try
        {
            Load(name);
            ADD_FAILURE() << name << " loaded";
        }
        catch (const Ogre::InvalidParametersException& e)
        {
            EXPECT_NE(e.getDescription().find(name), std::string::npos) << e.getDescription();
        }
    }
    // Exactly 1024 is still accepted, which pins the limit as inclusive.
    Ogre::TexturePtr fits = Load("fits.tpl");
    EXPECT_TRUE(fits->isLoaded());
    EXPECT_EQ(1024u, fits->getWidth());
    EXPECT_THROW(Ogre::TextureManager::getSingleton().createManual("huge", GROUP, Ogre::TEX_TYPE_2D, 40000, 1, 0,
                                                                   Ogre::PF_A8R8G8B8),
                 Ogre::InvalidParametersException);
}
} // namespace
