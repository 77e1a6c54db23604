#include "GXRootHarness.h"
#include "OgreGXHardwareBufferManager.h"
#include "OgreGXHardwareIndexBuffer.h"
#include "OgreGXHardwarePixelBuffer.h"
#include "OgreGXHardwareVertexBuffer.h"
#include "OgreGXRenderTexture.h"
#include "Swizzler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
class GXBuffersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        harness = &GXRootHarness::get();
        // A flush in automatic mode lets the processor catch up, so draws left pending by an
        // earlier test cannot disturb this one.
        GXControlSetGPMode(GX_GP_AUTO);
        GXFlush();
    }
    void TearDown() override { GXControlSetGPMode(GX_GP_AUTO); }

    // A draw that the processor has not reached yet: its token stays unpassed while the
    // processor runs only when the test says so.
    uint16_t PendingDraw()
    {
        // Manual mode must come before the token is sent, or the processor could pass it at once
        // and there would be nothing to wait for.
        GXControlSetGPMode(GX_GP_MANUAL);
        const uint16_t token = harness->rs->_acquireToken();
        GXSetDrawSync(token);
        // Drops the calls made while setting up, so the tests count from zero.
        GXControlClearCalls();
        return token;
    }

    GXRootHarness* harness = nullptr;
};

TEST_F(GXBuffersTest, ReadOnlyLocksNeverWaitOthersWaitBoundedForTheProcessor)
{
    Ogre::HardwareVertexBufferSharedPtr vb = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        12, 30, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    auto* gxvb = static_cast<Ogre::GXHardwareVertexBuffer*>(vb.get());
    EXPECT_TRUE(gxvb->inSecondArena());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(gxvb->getDataPtr(0)) % 32);
    // Ties the buffer to the unfinished draw; without this the locks below would have nothing to
    // wait for.
    gxvb->touch(PendingDraw());

    vb->lock(Ogre::HardwareBuffer::HBL_READ_ONLY);
    vb->unlock();
    EXPECT_EQ(0u, GXControlCountCalls("GXFlush")) << "a read-only lock does not wait";

    vb->lock(Ogre::HardwareBuffer::HBL_NORMAL);
    vb->unlock();
    EXPECT_EQ(1000u, GXControlCountCalls("GXFlush")) << "1000 polls, each flushing, then on anyway";
    // The read-only unlock counts as well: both lock pairs since PendingDraw flushed the data
    // cache once each.
    EXPECT_EQ(2u, GXControlCountCalls("DCFlushRange")) << "every unlock hands the data to the processor";

    // The processor still has not passed the token. A count of zero now shows that a wait which
    // ran out also forgets its token, so the 1000 polls are not paid for again.
    GXControlClearCalls();
    vb->lock(Ogre::HardwareBuffer::HBL_NORMAL);
    vb->unlock();
    EXPECT_EQ(0u, GXControlCountCalls("GXFlush")) << "untouched since the last wait";
}

TEST_F(GXBuffersTest, AWaitEndsOnceTheProcessorPassesTheToken)
{
    Ogre::HardwareIndexBufferSharedPtr ib = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_16BIT, 6, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    auto* gxib = static_cast<Ogre::GXHardwareIndexBuffer*>(ib.get());
    gxib->touch(PendingDraw());
    // Has to follow PendingDraw, which switches to manual mode.
    GXControlSetGPMode(GX_GP_AUTO); // the first flush lets the processor pass it
    ib->lock(Ogre::HardwareBuffer::HBL_NORMAL);
    ib->unlock();
    // One flush means that the token was found passed right after the first poll, and polling
    // stopped there.
    EXPECT_EQ(1u, GXControlCountCalls("GXFlush"));
}

TEST_F(GXBuffersTest, WritingAnIndexBufferMarksItChangedReadingDoesNot)
{
    Ogre::HardwareIndexBufferSharedPtr ib = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_16BIT, 6, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    auto* gxib = static_cast<Ogre::GXHardwareIndexBuffer*>(ib.get());
    EXPECT_TRUE(gxib->hasChanged()) << "new";
    // A new buffer already counts as changed, so the flag must be cleared before the read-only
    // lock can prove anything.
    gxib->resetChanged();
    ib->lock(Ogre::HardwareBuffer::HBL_READ_ONLY);
    ib->unlock();
    EXPECT_FALSE(gxib->hasChanged());
    // Even a lock that promises not to overwrite data in use counts as a write.
    ib->lock(Ogre::HardwareBuffer::HBL_NO_OVERWRITE);
    ib->unlock();
    EXPECT_TRUE(gxib->hasChanged());
}

TEST_F(GXBuffersTest, ThirtyTwoBitIndicesAreRefused)
{
    // The refusal must come from creation itself, before any buffer exists.
    EXPECT_THROW(Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
                     Ogre::HardwareIndexBuffer::IT_32BIT, 6, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY),
                 Ogre::InvalidParametersException);
}

TEST_F(GXBuffersTest, ADiscardLockZeroesWholeCacheLinesInsideTheLockedRangeOnly)
{
    Ogre::HardwareVertexBufferSharedPtr vb = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        4, 64, Ogre::HardwareBuffer::HBU_DYNAMIC_WRITE_ONLY);
    // The pointer is taken once and read after every lock, so the test relies on the storage
    // staying in place. It covers 64 vertices of 4 bytes, 256 bytes in all.
    uint8_t* data = static_cast<Ogre::GXHardwareVertexBuffer*>(vb.get())->getDataPtr(0);
    std::memset(data, 0xAB, 256);
    struct Case
    {
        size_t offset, length, zeroFrom, zeroTo;
    };
    // Start is rounded up and end rounded down to multiples of 32. Lock 8+64 spans bytes 8 to 72,
    // so 32 to 64 is cleared; 40+20 holds no whole line, so nothing is; 32+100 ends at 132 and
    // clears up to 128. Bytes in partly covered lines must survive, since neighbours outside the
    // lock share those lines.
    const Case cases[] = {{8, 64, 32, 64}, {0, 96, 0, 96}, {40, 20, 0, 0}, {32, 100, 32, 128}};
    for (const Case& c : cases)
    {
        // Refilled for each case, so zeros from the one before cannot pass for a result.
        std::memset(data, 0xAB, 256);
        vb->lock(c.offset, c.length, Ogre::HardwareBuffer::HBL_DISCARD);
        vb->unlock();
        for (size_t i = 0; i < 256; ++i)
        {
            const bool zeroed = i >= c.zeroFrom && i < c.zeroTo;
            ASSERT_EQ(zeroed ? 0 : 0xAB, data[i])
                << "byte " << i << " of a lock at " << c.offset << "+" << c.length;
        }
    }
}

// A 64 x 64 RGBA8 texture made by hand; the surface is what the processor samples.
class GXPixelBufferTest : public GXBuffersTest
{
protected:
    void SetUp() override
    {
        GXBuffersTest::SetUp();
        // The name is the same for every test of this fixture, so TearDown must remove the texture
        // before the next SetUp can create it again.
        texture = Ogre::TextureManager::getSingleton().createManual(
            "PixelBufferTest", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D, 64,
            64, 0, Ogre::PF_R8G8B8A8);
        // A plain pointer into the texture, valid only while the texture lives; TearDown clears it
        // first.
        buffer = static_cast<Ogre::GXHardwarePixelBuffer*>(texture->getBuffer().get());
    }
    void TearDown() override
    {
        buffer = nullptr;
        // The manager holds a reference of its own, so resetting the test's pointer alone would
        // not free the texture.
        Ogre::TextureManager::getSingleton().remove(texture);
        texture.reset();
        GXBuffersTest::TearDown();
    }

    Ogre::TexturePtr texture;
    Ogre::GXHardwarePixelBuffer* buffer = nullptr;
};

TEST_F(GXPixelBufferTest, ALockedAndChangedSurfaceIsTiledBackAndFlushed)
{
    ASSERT_EQ(u32(GX_TF_RGBA8), buffer->getGXFormat());
    std::vector<uint8_t> linear(64 * 64 * 4);
    // Steps of 7 give the four bytes of a texel different values (3, 10, 17, 24 for the first), so
    // swapped halves or channels would show.
    for (size_t i = 0; i < linear.size(); ++i)
        linear[i] = static_cast<uint8_t>(i * 7 + 3);
    GXControlClearCalls();
    const Ogre::PixelBox& box = buffer->lock(Ogre::Box(0, 0, 64, 64), Ogre::HardwareBuffer::HBL_NORMAL);
    // One copy for the whole image works because the locked box has no padding between rows: 64 *
    // 64 * 4 = 16384 bytes.
    std::memcpy(box.data, linear.data(), linear.size());
    buffer->unlock();

    std::vector<uint8_t> tiled(64 * 64 * 4);
    // The expected surface is tiled separately from the same pixels, so the comparison covers both
    // the content and the layout written by unlock.
    SwizzleTexture(tiled.data(), linear.data(), 64, 64, GX_TF_RGBA8);
    EXPECT_EQ(0, std::memcmp(tiled.data(), buffer->getSurface(), tiled.size())) << "retiled";
    // Call records keep their arguments as doubles, hence the casts. The flush must start at the
    // surface and cover all 16384 bytes.
    const GXCallRecord* flush = GXControlLastCall("DCFlushRange");
    ASSERT_NE(nullptr, flush);
    EXPECT_EQ(double(reinterpret_cast<uintptr_t>(buffer->getSurface())), flush->args[0]);
    EXPECT_EQ(double(tiled.size()), flush->args[1]);

    // Read-only: the unchanged pixels are written back, nothing is flushed.
    GXControlClearCalls();
    buffer->lock(Ogre::Box(0, 0, 64, 64), Ogre::HardwareBuffer::HBL_READ_ONLY);
    buffer->unlock();
    EXPECT_EQ(0, std::memcmp(tiled.data(), buffer->getSurface(), tiled.size()));
    EXPECT_EQ(0u, GXControlCountCalls("DCFlushRange"));
}

TEST_F(GXPixelBufferTest, ASubBoxLockReadsAndWritesThatBoxsTexels)
{
    Ogre::Image before(Ogre::PF_R8G8B8A8, 64, 64);
    // Red follows x and green follows y, so a box read from the wrong place gives a different
    // colour: texel (8,4) has 0.125 and 0.0625, the origin has 0 and 0.
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            before.setColourAt(Ogre::ColourValue(x / 64.0f, y / 64.0f, 0.5f, 1.0f), x, y, 0);
    buffer->blitFromMemory(before.getPixelBox());

    // Right and bottom are exclusive, so this is a 16 x 16 box. Inside the lock, coordinates count
    // from its corner: (0,0) there is texel (8,4) of the surface.
    const Ogre::Box box(8, 4, 24, 20);
    const Ogre::PixelBox& locked = buffer->lock(box, Ogre::HardwareBuffer::HBL_NORMAL);
    EXPECT_EQ(before.getColourAt(8, 4, 0), locked.getColourAt(0, 0, 0)) << "reads the box, not the origin";
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            const_cast<Ogre::PixelBox&>(locked).setColourAt(Ogre::ColourValue::Red, x, y, 0);
    buffer->unlock();

    Ogre::Image after(Ogre::PF_R8G8B8A8, 64, 64);
    buffer->blitToMemory(after.getPixelBox());
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x)
        {
            const bool inside = x >= 8 && x < 24 && y >= 4 && y < 20;
            // Exact comparison works because both colours come out of images with the same 8-bit
            // channels, rounded alike. Texels outside the box prove that unlock left its
            // surroundings alone.
            ASSERT_EQ(inside ? Ogre::ColourValue::Red : before.getColourAt(x, y, 0),
                      after.getColourAt(x, y, 0))
                << x << "," << y;
        }
}

TEST_F(GXBuffersTest, RenderTargetsOfTheSameNameGetDistinctRenderTextures)
{
    // The buffers work directly on this memory, which is aligned to whole cache lines and outlives
    // both of them.
    alignas(32) static uint8_t surfaces[2][16 * 16 * 4];
    auto* a = new Ogre::GXHardwarePixelBuffer("Twin", surfaces[0], true, GX_TF_RGBA8, 16, 16, 1);
    auto* b = new Ogre::GXHardwarePixelBuffer("Twin", surfaces[1], true, GX_TF_RGBA8, 16, 16, 1);
    // Copied as strings, because the render targets go away with their buffers while nameB is
    // still needed afterwards.
    const std::string nameA = a->getRenderTarget()->getName();
    const std::string nameB = b->getRenderTarget()->getName();
    EXPECT_NE(nameA, nameB);
    // The buffer's own address ends the name, which keeps two live buffers apart even when both
    // are called "Twin".
    EXPECT_EQ("rtt/Twin/" + std::to_string(reinterpret_cast<size_t>(a)), nameA);
    EXPECT_NE(nullptr, harness->rs->getRenderTarget(nameB));
    // Starts as true, so the check fails if the attribute call writes nothing.
    bool isWindow = true;
    a->getRenderTarget()->getCustomAttribute("isWindow", &isWindow);
    EXPECT_FALSE(isWindow);
    delete a;
    delete b;
    EXPECT_EQ(nullptr, harness->rs->getRenderTarget(nameB)) << "detached with its buffer";
}
} // namespace
