#include "DiscFixture.h"

#include "OgreWiiEngineLock.h"
#include "OgreWiiResourceBackgroundQueue.h"

#include "OgreException.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace
{
using DiscTest::Pattern;
using Ogre::CachedDVDDataStream;

constexpr u32 kWindow = CachedDVDDataStream::CACHE_SIZE;

class CachedDVDDataStreamTest : public DiscTest::DiscFixture
{
protected:
    void SetUp() override
    {
        DiscFixture::SetUp();
        AddFile("Data/big.bin", Pattern(kBigLength));
        AddFile("Data/tail.bin", Pattern(kTailLength));
        AddFile("Data/other.bin", Pattern(64));
        InsertDisc();
    }

    std::string Read(CachedDVDDataStream& stream, size_t count)
    {
        std::string out(count, '\0');
        out.resize(stream.read(&out[0], count));
        return out;
    }

    static constexpr size_t kBigLength = 300000;
    static constexpr size_t kTailLength = 1000; // no multiple of 32
};

TEST_F(CachedDVDDataStreamTest, ReadAcrossTheWindowEdgeRefillsAtTheNextPosition)
{
    CachedDVDDataStream stream("Data/big.bin");
    EXPECT_EQ(kBigLength, stream.size());
    const std::string big = Pattern(kBigLength);

    EXPECT_EQ(big.substr(0, kWindow - 2), Read(stream, kWindow - 2));
    // 2 bytes come from the window, the other 8 from the next one.
    EXPECT_EQ(big.substr(kWindow - 2, 10), Read(stream, 10));
    EXPECT_EQ(kWindow + 8, stream.tell());

    const std::vector<DVDControlRead> reads = DVDControlGetReads();
    ASSERT_EQ(2u, reads.size());
    EXPECT_EQ(0u, reads[0].offset);
    EXPECT_EQ(kWindow, reads[0].length);
    EXPECT_EQ(kWindow, reads[1].offset);
    EXPECT_EQ(kWindow, reads[1].length);
}

TEST_F(CachedDVDDataStreamTest, RefillStartsAtThePositionRoundedDownToFour)
{
    CachedDVDDataStream stream("Data/big.bin");
    const std::string big = Pattern(kBigLength);
    stream.seek(200003);
    EXPECT_EQ(big.substr(200003, 5), Read(stream, 5));
    // The last window runs to the file's end: 100000 bytes, already a multiple of 32.
    stream.seek(200000);
    EXPECT_EQ(big.substr(200000), Read(stream, kBigLength));
    EXPECT_TRUE(stream.eof());

    const std::vector<DVDControlRead> reads = DVDControlGetReads();
    ASSERT_EQ(1u, reads.size());
    EXPECT_EQ(200000u, reads[0].offset);
    EXPECT_EQ(100000u, reads[0].length);
}

TEST_F(CachedDVDDataStreamTest, TailOfAFileNeverReturnsBytesPastItsEnd)
{
    CachedDVDDataStream stream("Data/tail.bin");
    const std::string tail = Pattern(kTailLength);
    stream.seek(kTailLength - 10);
    std::string buffer(64, 'x');
    EXPECT_EQ(10u, stream.read(&buffer[0], buffer.size()));
    EXPECT_EQ(tail.substr(kTailLength - 10), buffer.substr(0, 10));
    EXPECT_EQ(std::string(54, 'x'), buffer.substr(10)); // untouched, no fill bytes
    EXPECT_TRUE(stream.eof());

    // The transfer itself was rounded up to 32 and reached past the end.
    ASSERT_EQ(1u, DVDControlGetReadCount());
    EXPECT_EQ(kTailLength - 12, DVDControlGetReads()[0].offset);
    EXPECT_EQ(32u, DVDControlGetReads()[0].length);

    stream.seek(0);
    EXPECT_EQ(tail, stream.getAsString());
}

TEST_F(CachedDVDDataStreamTest, EmptyAndOutOfRangeReadsReturnNothingWithoutDriveAccess)
{
    const struct
    {
        const char* what;
        size_t seekTo;
        long skipBy;
        size_t count;
    } cases[] = {
        {"zero bytes at the start", 0, 0, 0},
        {"zero bytes in the middle", 500, 0, 0},
        {"at the end", kTailLength, 0, 16},
        {"seek past the end", kTailLength + 5000, 0, 16},
        {"seek far past 4 GiB", size_t(1) << 33, 0, 16},
        {"skip past the end", 900, 200, 16},
        {"skip before the start", 10, -20, 16},
        {"huge count past the end", kTailLength + 1, 0, ~size_t(0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CachedDVDDataStream stream("Data/tail.bin");
        stream.seek(c.seekTo);
        stream.skip(c.skipBy);
        char buffer[16] = {};
        EXPECT_EQ(0u, stream.read(buffer, c.count));
        EXPECT_EQ(0u, DVDControlGetReadCount());
        EXPECT_EQ(c.count == 0 && c.seekTo < kTailLength, !stream.eof());
    }
}

TEST_F(CachedDVDDataStreamTest, StreamsShareTheWindowAndSwitchingFilesRefillsIt)
{
    CachedDVDDataStream first("Data/big.bin");
    CachedDVDDataStream second("DATA/BIG.BIN");
    CachedDVDDataStream other("Data/other.bin");
    const std::string big = Pattern(kBigLength);

    EXPECT_EQ(big.substr(0, 100), Read(first, 100));
    second.seek(5000);
    EXPECT_EQ(big.substr(5000, 100), Read(second, 100));
    EXPECT_EQ(1u, DVDControlGetReadCount());

    EXPECT_EQ(Pattern(64), Read(other, 64));
    EXPECT_EQ(big.substr(100, 100), Read(first, 100));
    EXPECT_EQ(3u, DVDControlGetReadCount());
}

TEST_F(CachedDVDDataStreamTest, ReadOffTheLoaderThreadWarnsOncePerReadAndReturnsTheSameData)
{
    CachedDVDDataStream stream("Data/tail.bin");
    CachedDVDDataStream::setLoaderThreadQuery(DiscTest::LoaderThreadNo);
    testing::internal::CaptureStdout();
    const std::string head = Read(stream, 100);
    Read(stream, 0);
    EXPECT_EQ("***********************Synchronous File-IO!\n"
              "***********************Synchronous File-IO!\n",
              testing::internal::GetCapturedStdout());
    EXPECT_EQ(Pattern(100), head);

    // No queue at all counts as off the loader thread too.
    CachedDVDDataStream::setLoaderThreadQuery(nullptr);
    testing::internal::CaptureStdout();
    Read(stream, 1);
    EXPECT_EQ("***********************Synchronous File-IO!\n", testing::internal::GetCapturedStdout());

    CachedDVDDataStream::setLoaderThreadQuery(DiscTest::LoaderThreadYes);
    testing::internal::CaptureStdout();
    Read(stream, 1);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

TEST_F(CachedDVDDataStreamTest, RefillWaitsForTheDiscAndFailsOnAFatalDriveError)
{
    CachedDVDDataStream stream("Data/tail.bin");
    DVDControlSetDriveStatus(DVD_STATE_NO_DISK);
    std::atomic<bool> done{false};
    std::string data;
    std::thread reader(
        [&]
        {
            data = Read(stream, 20);
            done = true;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(done);
    EXPECT_EQ(0u, DVDControlGetReadCount());
    DVDControlSetDriveStatus(DVD_STATE_END);
    reader.join();
    EXPECT_EQ(Pattern(20), data);

    CachedDVDDataStream::invalidateCache();
    DVDControlSetDriveStatus(DVD_STATE_FATAL_ERROR);
    char buffer[8];
    EXPECT_THROW(stream.read(buffer, sizeof buffer), Ogre::InternalErrorException);
    DVDControlSetDriveStatus(DVD_STATE_END);
}

TEST_F(CachedDVDDataStreamTest, OpenMissingFileThrowsAndClosingReleasesTheFile)
{
    EXPECT_THROW(CachedDVDDataStream("Data/missing.bin"), Ogre::FileNotFoundException);
    EXPECT_THROW(CachedDVDDataStream("Data"), Ogre::FileNotFoundException);
    {
        CachedDVDDataStream stream("Data/other.bin");
        EXPECT_EQ(1, DVDControlGetOpenFileCount());
        stream.close();
        EXPECT_EQ(0, DVDControlGetOpenFileCount());
        CachedDVDDataStream kept("Data/other.bin");
        EXPECT_EQ(1, DVDControlGetOpenFileCount());
    }
    EXPECT_EQ(0, DVDControlGetOpenFileCount());
}

// Reads a whole disc file on the loader thread, inside the request.
class ReadInThread : public Ogre::Wii::ResourceBackgroundQueue::Listener
{
public:
    explicit ReadInThread(const char* path) : m_path(path) {}
    void operationCompleted(Ogre::Wii::BackgroundProcessTicket) override {}
    void operationCompletedInThread(Ogre::Wii::BackgroundProcessTicket) override
    {
        CachedDVDDataStream stream(m_path);
        data.resize(stream.size());
        data.resize(stream.read(&data[0], data.size()));
    }

    std::string data;

private:
    const char* m_path;
};

// (drive problem, with a loader thread)
class LoaderWaitTest : public CachedDVDDataStreamTest, public ::testing::WithParamInterface<std::tuple<s32, bool>>
{
};

// The main thread's frames, each ending with the pause that lets the loader thread in, go on
// while a loader read waits for the drive; the read completes once the drive is ready. Without a
// thread the request is served at each frame's end: its read gives the frame back instead of
// waiting, and the request is served again at the next one.
TEST_P(LoaderWaitTest, ALoaderReadWaitingForTheDriveLetsTheMainThreadRunFrames)
{
    const s32 driveStatus = std::get<0>(GetParam());
    const bool threaded = std::get<1>(GetParam());
    constexpr int kFramesWhileWaiting = 120;
    constexpr OSTime kField = OS_TIMER_CLOCK / 60;
    OSControlSetClockMode(OS_CLOCK_VIRTUAL);
    CachedDVDDataStream::setLoaderThreadQuery(nullptr); // the queue says which thread loads
    Ogre::Wii::ResourceBackgroundQueue queue(nullptr, threaded);
    queue.initialise(); // with a thread, the main thread now holds the engine lock between frames
    DVDControlSetDriveStatus(driveStatus);

    // Before the fix the main thread never got the lock back: a watchdog lets the drive
    // recover after a while of real time, so that the test fails instead of hanging.
    std::mutex watch;
    std::condition_variable done;
    bool framesDone = false;
    bool watchdogFired = false;
    std::thread watchdog(
        [&]
        {
            std::unique_lock<std::mutex> lock(watch);
            if (!done.wait_for(lock, std::chrono::seconds(10), [&] { return framesDone; }))
            {
                watchdogFired = true;
                DVDControlSetDriveStatus(DVD_STATE_END);
            }
        });

    ReadInThread reader("Data/big.bin");
    const Ogre::Wii::BackgroundProcessTicket ticket = queue.listenThread(reader);
    int frames = 0;
    for (; frames < kFramesWhileWaiting && !queue.isProcessComplete(ticket); ++frames)
    {
        OSControlAdvanceTime(kField);
        queue._endOfFrame();
    }
    {
        std::lock_guard<std::mutex> lock(watch);
        framesDone = true;
    }
    done.notify_all();
    watchdog.join();
    EXPECT_FALSE(watchdogFired) << "the main thread ran no frame while the drive reported " << driveStatus;
    EXPECT_EQ(kFramesWhileWaiting, frames);
    EXPECT_EQ(0u, DVDControlGetReadCount());
    EXPECT_EQ(threaded ? 1u : 0u, Ogre::Wii::EngineLock::heldLevels());

    DVDControlSetDriveStatus(DVD_STATE_END);
    for (int more = 0; more < 10000 && !queue.isProcessComplete(ticket); ++more)
    {
        OSControlAdvanceTime(kField);
        queue._endOfFrame();
    }
    EXPECT_TRUE(queue.isProcessComplete(ticket));
    queue.shutdown();
    EXPECT_EQ(0u, Ogre::Wii::EngineLock::heldLevels());
    EXPECT_TRUE(reader.data == Pattern(kBigLength)) << "the bytes read after the wait differ";
}

INSTANTIATE_TEST_SUITE_P(DriveProblems, LoaderWaitTest,
                         ::testing::Combine(::testing::Values(DVD_STATE_COVER_OPEN, DVD_STATE_NO_DISK,
                                                              DVD_STATE_WRONG_DISK, DVD_STATE_RETRY,
                                                              DVD_STATE_BUSY),
                                            ::testing::Bool()));

TEST_F(CachedDVDDataStreamTest, ACancelledReadFailsAndTheStreamStillClosesItsFile)
{
    // The drive reports the command cancelled while it is queued: the read fails with the
    // engine's exception and the stream closes without a drive command left running.
    EXPECT_EXIT(
        {
            {
                CachedDVDDataStream stream("Data/tail.bin");
                DVDControlSetDriveStatus(DVD_STATE_CANCELED);
                char buffer[8];
                try
                {
                    stream.read(buffer, sizeof buffer);
                    std::exit(3);
                }
                catch (const Ogre::InternalErrorException&)
                {
                }
            }
            std::exit(DVDControlGetOpenFileCount() == 0 ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace
