/*
 * Exercises the simulated disc drive through its public calls, using a small host folder as the
 * disc and an OS fatal hook that throws, so that broken rules can be asserted. The fixture writes
 * the folder, indexes it and then initialises the library; the tests open files by path, queue
 * transfers and poll their command blocks. Drive errors and pauses are injected through the
 * control calls, and the transfer counter shows whether a queued read really ran. Because the
 * drive state is global, it is reset both before and after each test.
 */
#include "dvd/dvd_control.h"
#include "os/os_control.h"

#include "QroTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace
{
namespace fs = std::filesystem;

// A type of its own lets EXPECT_THROW tell a fatal report apart from other exceptions.
struct FatalError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

void ThrowOnFatal(const char* msg)
{
    // Throwing leaves the failing library call at once, so nothing after the fatal report in that
    // call runs.
    throw FatalError(msg);
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    QroTest::WriteFile(path.string(), bytes);
}

class DVDTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The resets come first so that no disc, injected error or counter from an earlier test is
        // left over.
        OSControlReset();
        DVDControlReset();
        OSControlSetFatalHook(ThrowOnFatal);
        m_folder.reset(new QroTest::TempFolder("dvd"));
        m_root = m_folder->Path();
        WriteFile(m_root / "Data" / "Common" / "Model.mesh", "mesh-bytes");
        WriteFile(m_root / "Data" / "Common" / "alpha.txt", std::string(100, 'a'));
        WriteFile(m_root / "Data" / "Common" / "Zeta.txt", "z");
        WriteFile(m_root / "Data" / "Studio" / "scene.scene", "<scene/>");
        WriteFile(m_root / "readme.txt", "root file");
        // This link points back at its own ancestor. An index that followed it would descend
        // through Data/Common/loop/Common/loop without end.
        fs::create_directory_symlink(m_root / "Data", m_root / "Data" / "Common" / "loop");
        // The tree must be complete before this call, because the index is taken once and later
        // files are not on the disc.
        ASSERT_TRUE(DVDControlSetDiscRoot(m_root.string()));
        // Must follow DVDControlReset, which leaves the library uninitialised; path lookups before
        // DVDInit are fatal.
        DVDInit();
    }
    void TearDown() override
    {
        // The disc is taken out before its host folder is deleted.
        DVDControlReset();
        OSControlReset();
        m_folder.reset();
    }

    // Runs a whole read through the asynchronous calls, as a caller that polls would.
    s32 ReadAll(DVDFileInfo& file, void* buffer, s32 length, s32 offset)
    {
        EXPECT_TRUE(DVDReadAsyncPrio(&file, buffer, length, offset, nullptr, 2));
        s32 state;
        // Polling is what drives the transfer. The loop ends on every state except busy, so an
        // injected error is returned to the test instead of spinning.
        while ((state = DVDGetCommandBlockStatus(&file.cb)) == DVD_STATE_BUSY)
        {
        }
        return state;
    }

    // Held by pointer so that the folder is created in SetUp and deleted in TearDown, at a chosen
    // point between the resets.
    std::unique_ptr<QroTest::TempFolder> m_folder;
    fs::path m_root;
};

TEST_F(DVDTest, PathsResolveCaseInsensitivelyAndNeverLeaveTheDisc)
{
    // The exactly spelled path gives the reference entry that the accepted variants must match.
    const s32 mesh = DVDConvertPathToEntrynum("Data/Common/Model.mesh");
    ASSERT_GE(mesh, 0);
    const struct
    {
        std::string path;
        // False means that the lookup must give -1. The host's absolute path is among those cases:
        // it is searched from the disc root, where no such folder exists.
        bool found;
    } cases[] = {
        {"DATA/common/MODEL.MESH", true},     {"/Data/Common/Model.mesh", true},
        {"Data//Common/./Model.mesh", true},  {"Data/Common/../Common/Model.mesh", false},
        {"../Data/Common/Model.mesh", false}, {(m_root / "Data/Common/Model.mesh").string(), false},
        {"Data/Common/Model.mesh/x", false},  {"Data/Common/missing.mesh", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const s32 entry = DVDConvertPathToEntrynum(c.path.c_str());
        if (c.found)
            EXPECT_EQ(mesh, entry);
        else
            EXPECT_EQ(-1, entry);
    }
    EXPECT_GE(DVDConvertPathToEntrynum("data/studio"), 0); // folders are in the table too

    DVDFileInfo file;
    // A folder has a table entry but cannot be opened as a file, and neither failed open may raise
    // the open-file count.
    EXPECT_FALSE(DVDOpen("Data/Common", &file));
    EXPECT_FALSE(DVDOpen("Data/Common/../../readme.txt", &file));
    EXPECT_EQ(0, DVDControlGetOpenFileCount());
}

TEST_F(DVDTest, FoldersListInCaseInsensitiveOrderWithoutLinkedFolders)
{
    DVDDir dir;
    ASSERT_TRUE(DVDOpenDir("data/COMMON/", &dir));
    std::string names;
    DVDDirEntry entry;
    while (DVDReadDir(&dir, &entry))
        names += std::string(entry.name) + (entry.isDir ? "/ " : " ");
    EXPECT_TRUE(DVDCloseDir(&dir));
    // Plain byte order would put "Model.mesh" before "alpha.txt"; ignoring case puts it second.
    // The missing "loop/" shows that linked folders are left out.
    EXPECT_EQ("alpha.txt Model.mesh Zeta.txt ", names);

    // An empty path has no components to follow, so it names the disc root.
    ASSERT_TRUE(DVDOpenDir("", &dir));
    names.clear();
    while (DVDReadDir(&dir, &entry))
        names += std::string(entry.name) + (entry.isDir ? "/ " : " ");
    EXPECT_EQ("Data/ readme.txt ", names);
    EXPECT_FALSE(DVDOpenDir("readme.txt", &dir));
    EXPECT_FALSE(DVDOpenDir("Nowhere", &dir));
}

TEST_F(DVDTest, FilesHaveDistinctAlignedDiscPositions)
{
    DVDFileInfo a, b;
    ASSERT_TRUE(DVDOpen("Data/Common/alpha.txt", &a));
    ASSERT_TRUE(DVDOpen("Data/Common/Model.mesh", &b));
    EXPECT_EQ(100u, a.length);
    EXPECT_EQ(10u, b.length);
    // startAddr counts units of 4 bytes, so it is multiplied by 4 before the 32-byte alignment is
    // checked.
    EXPECT_EQ(0u, (a.startAddr * 4) % 32);
    // alpha.txt sorts before Model.mesh, so the second file must start at or after the end of the
    // first.
    EXPECT_GE(b.startAddr * 4, a.startAddr * 4 + a.length);
    EXPECT_EQ(2, DVDControlGetOpenFileCount());
    EXPECT_TRUE(DVDClose(&a));
    EXPECT_TRUE(DVDClose(&b));
    // A second close of the same file is refused and must not push the open count below zero.
    EXPECT_FALSE(DVDClose(&b));
    EXPECT_EQ(0, DVDControlGetOpenFileCount());
}

TEST_F(DVDTest, ReadCopiesTheFileAndFillsPastItsEnd)
{
    DVDFileInfo file;
    ASSERT_TRUE(DVDOpen("Data/Common/Model.mesh", &file));
    alignas(32) unsigned char buffer[64];
    std::memset(buffer, 0, sizeof buffer);
    EXPECT_EQ(DVD_STATE_END, ReadAll(file, buffer, 32, 0));
    EXPECT_EQ("mesh-bytes", std::string(reinterpret_cast<char*>(buffer), 10));
    // The file has 10 bytes, so bytes 10 to 31 of the 32-byte transfer hold the fill value, while
    // byte 32 lies outside the transfer and keeps its zero.
    EXPECT_EQ(DVD_CONTROL_PAST_END_FILL, buffer[10]);
    EXPECT_EQ(DVD_CONTROL_PAST_END_FILL, buffer[31]);
    EXPECT_EQ(0, buffer[32]);

    EXPECT_EQ(32, DVDReadPrio(&file, buffer, 32, 4, 2));
    // Offset 4 skips "mesh", which leaves the six bytes "-bytes" before the fill.
    EXPECT_EQ("-bytes", std::string(reinterpret_cast<char*>(buffer), 6));
    ASSERT_EQ(2u, DVDControlGetReadCount());
    EXPECT_EQ(4u, DVDControlGetReads()[1].offset);
    EXPECT_EQ(32u, DVDControlGetReads()[1].length);
    EXPECT_EQ(file.entryNum, DVDControlGetReads()[1].entryNum);
    DVDClose(&file);
}

TEST_F(DVDTest, TransfersBreakingTheDrivesRulesAreFatal)
{
    DVDFileInfo file;
    ASSERT_TRUE(DVDOpen("Data/Common/alpha.txt", &file)); // 100 bytes
    alignas(32) unsigned char buffer[256];
    const struct
    {
        const char* what;
        void* addr;
        s32 length;
        s32 offset;
    } cases[] = {
        {"unaligned buffer", buffer + 4, 32, 0},
        {"length not a multiple of 32", buffer, 20, 0},
        {"zero length", buffer, 0, 0},
        {"offset not a multiple of 4", buffer, 32, 2},
        {"more than 31 bytes past the end", buffer, 160, 0},
        {"offset past the end", buffer, 32, 104},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The exception must come from queuing the read, before any polling. With 100 bytes in the
        // file, length 160 reaches 60 bytes past the end, and offset 104 starts beyond it.
        EXPECT_THROW(DVDReadAsyncPrio(&file, c.addr, c.length, c.offset, nullptr, 2), FatalError);
    }
    // The largest legal transfer at the last offset: 31 bytes over.
    EXPECT_EQ(DVD_STATE_END, ReadAll(file, buffer, 32, 96));
    // 128 is the file's 100 bytes rounded up to a multiple of 32, so the whole-file read is legal
    // although it passes the end.
    EXPECT_EQ(DVD_STATE_END, ReadAll(file, buffer, 128, 0));
    // Just the two legal reads count; the six refused ones never reached the drive.
    EXPECT_EQ(2u, DVDControlGetReadCount());
    DVDClose(&file);

    DVDControlReset();
    EXPECT_THROW(DVDConvertPathToEntrynum("readme.txt"), FatalError); // before DVDInit
}

TEST_F(DVDTest, ReadsWaitWhileTheDriveReportsAnErrorAndResumeAfter)
{
    DVDFileInfo file;
    ASSERT_TRUE(DVDOpen("readme.txt", &file));
    alignas(32) unsigned char buffer[32];
    for (s32 status : {DVD_STATE_NO_DISK, DVD_STATE_COVER_OPEN, DVD_STATE_WRONG_DISK, DVD_STATE_RETRY})
    {
        SCOPED_TRACE(status);
        DVDControlSetDriveStatus(status);
        EXPECT_EQ(status, DVDGetDriveStatus());
        const u32 before = DVDControlGetReadCount();
        ASSERT_TRUE(DVDReadAsyncPrio(&file, buffer, 32, 0, nullptr, 2));
        EXPECT_EQ(status, DVDGetCommandBlockStatus(&file.cb));
        // Polling during the error must report it without carrying out the transfer.
        EXPECT_EQ(before, DVDControlGetReadCount());
        DVDControlSetDriveStatus(DVD_STATE_END);
        // The same queued read completes on the first poll after the error clears; it is not
        // queued again.
        EXPECT_EQ(DVD_STATE_END, DVDGetCommandBlockStatus(&file.cb));
        EXPECT_EQ(before + 1, DVDControlGetReadCount());
    }

    // A blocking read on another thread finishes once the disc is back.
    DVDControlSetDriveStatus(DVD_STATE_NO_DISK);
    s32 result = 0;
    std::thread reader([&] { result = DVDReadPrio(&file, buffer, 32, 0, 2); });
    const u32 before = DVDControlGetReadCount();
    // The block still shows the previous read's finished state until the other thread queues its
    // own, so this waits until that read is visibly blocked.
    while (DVDGetCommandBlockStatus(&file.cb) != DVD_STATE_NO_DISK)
        std::this_thread::yield();
    EXPECT_EQ(before, DVDControlGetReadCount());
    DVDControlSetDriveStatus(DVD_STATE_END);
    reader.join();
    EXPECT_EQ(32, result);
    EXPECT_EQ("root file", std::string(reinterpret_cast<char*>(buffer), 9));
}

TEST_F(DVDTest, CancelEndsAWaitingReadWithoutATransferSoTheFileCloses)
{
    DVDFileInfo file;
    ASSERT_TRUE(DVDOpen("readme.txt", &file));
    alignas(32) unsigned char buffer[32] = {};
    DVDControlSetDriveStatus(DVD_STATE_COVER_OPEN);
    ASSERT_TRUE(DVDReadAsyncPrio(&file, buffer, 32, 0, nullptr, 2));
    EXPECT_EQ(DVD_STATE_COVER_OPEN, DVDGetCommandBlockStatus(&file.cb));
    EXPECT_EQ(0, DVDCancel(&file.cb));
    EXPECT_EQ(DVD_STATE_CANCELED, DVDGetCommandBlockStatus(&file.cb));
    DVDControlSetDriveStatus(DVD_STATE_END);
    // Clearing the drive error must not revive the dropped read.
    EXPECT_EQ(DVD_STATE_CANCELED, DVDGetCommandBlockStatus(&file.cb));
    EXPECT_EQ(0u, DVDControlGetReadCount());
    // The buffer starts zeroed, so a zero here shows that no data arrived.
    EXPECT_EQ(0, buffer[0]);
    EXPECT_TRUE(DVDClose(&file));

    // A finished command keeps its state.
    ASSERT_TRUE(DVDOpen("readme.txt", &file));
    EXPECT_EQ(32, DVDReadPrio(&file, buffer, 32, 0, 2));
    EXPECT_EQ(0, DVDCancel(&file.cb));
    EXPECT_EQ(DVD_STATE_END, DVDGetCommandBlockStatus(&file.cb));
    EXPECT_TRUE(DVDClose(&file));
}

TEST_F(DVDTest, DriveStatusReportsPauseMissingDiscAndFatalErrors)
{
    EXPECT_EQ(DVD_STATE_END, DVDGetDriveStatus());
    DVDFileInfo file;
    ASSERT_TRUE(DVDOpen("readme.txt", &file));
    alignas(32) unsigned char buffer[32];

    DVDPause();
    EXPECT_EQ(DVD_STATE_PAUSING, DVDGetDriveStatus());
    ASSERT_TRUE(DVDReadAsyncPrio(&file, buffer, 32, 0, nullptr, 2));
    // A pause is not an error, so the waiting read reports busy rather than the drive's pausing
    // state.
    EXPECT_EQ(DVD_STATE_BUSY, DVDGetCommandBlockStatus(&file.cb));
    DVDResume();
    EXPECT_EQ(DVD_STATE_END, DVDGetCommandBlockStatus(&file.cb));

    DVDControlSetDriveStatus(DVD_STATE_FATAL_ERROR);
    // Unlike the waiting errors, a fatal one makes the blocking read return instead of waiting for
    // the disc.
    EXPECT_EQ(DVD_STATE_FATAL_ERROR, DVDReadPrio(&file, buffer, 32, 0, 2));
    // The one transfer is the read that was resumed; the fatal one moved no data.
    EXPECT_EQ(1u, DVDControlGetReadCount());

    DVDControlReset();
    EXPECT_EQ(DVD_STATE_NO_DISK, DVDGetDriveStatus());
    // The path names a file, not a folder, so it cannot become a disc.
    EXPECT_FALSE(DVDControlSetDiscRoot((m_root / "readme.txt").string()));
    EXPECT_EQ(DVD_STATE_NO_DISK, DVDGetDriveStatus());
}

TEST_F(DVDTest, CallbackRunsWhenTheTransferFinishes)
{
    DVDFileInfo file;
    ASSERT_TRUE(DVDOpen("readme.txt", &file));
    alignas(32) unsigned char buffer[32];
    // A lambda passed as a plain function pointer cannot capture, so its results go through
    // statics, which are cleared below in case the test runs again.
    static s32 s_result;
    static DVDFileInfo* s_file;
    s_result = 0;
    s_file = nullptr;
    ASSERT_TRUE(DVDReadAsyncPrio(
        &file, buffer, 32, 0,
        [](s32 result, DVDFileInfo* info)
        {
            s_result = result;
            s_file = info;
        },
        2));
    // The poll that completes the transfer also runs the callback, so both results are ready when
    // it returns.
    EXPECT_EQ(DVD_STATE_END, DVDGetCommandBlockStatus(&file.cb));
    EXPECT_EQ(32, s_result);
    EXPECT_EQ(&file, s_file);
}
} // namespace
