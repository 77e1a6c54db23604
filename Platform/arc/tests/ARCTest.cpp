/*
 * Builds small archive images in memory with the writer from arc_control.h and reads them back
 * through the archive calls, so writer and reader are checked against each other. The fixture
 * makes a fresh image with nested folders and an empty member, then sets up a handle on it; its
 * tests list folders, look up paths, open and close members and offer a wrong length. The
 * open-file counter outlives a single test, so SetUp resets it first.
 */
#include "arc/arc.h"
#include "arc/arc_control.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
std::vector<u8> Bytes(const std::string& text)
{
    return std::vector<u8>(text.begin(), text.end());
}

class ARCTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ARCControlReset();
        // "Sub/after" is given after the top-level "empty" but must still be listed inside Sub, so
        // the writer has to gather a folder's members even when they are not adjacent.
        m_image = ARCControlMakeImage({{"top.txt", Bytes("top")},
                                       {"Sub/inner.bin", Bytes("inner bytes")},
                                       {"Sub/Deep/leaf", Bytes("leaf")},
                                       {"empty", {}},
                                       {"Sub/after", Bytes("after")}});
        ASSERT_TRUE(ARCInitHandleSized(m_image.data(), static_cast<u32>(m_image.size()), &m_handle));
    }

    // Gives each entry as "d:" or "f:" plus its name, so one comparison covers order, kind and
    // spelling.
    std::vector<std::string> List(const char* folder)
    {
        std::vector<std::string> names;
        ARCDir dir;
        EXPECT_TRUE(ARCOpenDir(&m_handle, folder, &dir)) << folder;
        ARCDirEntry entry;
        while (ARCReadDir(&dir, &entry))
            names.push_back(std::string(entry.isDir ? "d:" : "f:") + entry.name);
        EXPECT_TRUE(ARCCloseDir(&dir));
        return names;
    }

    // Must keep its storage as long as m_handle is used: the handle points into these bytes.
    std::vector<u8> m_image;
    ARCHandle m_handle;
};

TEST_F(ARCTest, FoldersListTheirOwnEntriesInTheArchivesOrder)
{
    EXPECT_EQ((std::vector<std::string>{"f:top.txt", "d:Sub", "f:empty"}), List(""));
    EXPECT_EQ((std::vector<std::string>{"f:inner.bin", "d:Deep", "f:after"}), List("sub"));
    EXPECT_EQ((std::vector<std::string>{"f:leaf"}), List("/SUB/deep/"));
    ARCDir dir;
    EXPECT_FALSE(ARCOpenDir(&m_handle, "top.txt", &dir));
    EXPECT_FALSE(ARCOpenDir(&m_handle, "missing", &dir));
}

TEST_F(ARCTest, PathsMatchWithoutRegardToCaseAndNeverClimbOut)
{
    // The empty path is the root, which counts as found. "top.txt/x" fails because a file has no
    // children.
    struct
    {
        const char* path;
        bool found;
    } cases[] = {{"top.txt", true},
                 {"TOP.TXT", true},
                 {"/Sub/Inner.BIN", true},
                 {"sub//./deep/leaf", true},
                 {"", true},
                 {"sub/../top.txt", false},
                 {"top", false},
                 {"top.txt/x", false},
                 {"Sub/Deep/leaf2", false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.found, ARCConvertPathToEntrynum(&m_handle, c.path) != -1) << c.path;
}

TEST_F(ARCTest, OpenedMembersLieInsideTheImageAndAreCountedUntilClosed)
{
    ARCFileInfo file;
    ASSERT_TRUE(ARCOpen(&m_handle, "sub/DEEP/leaf", &file));
    EXPECT_EQ(1, ARCControlGetOpenFileCount());
    EXPECT_EQ(0u, ARCGetStartOffset(&file) % ARC_DATA_ALIGNMENT);
    EXPECT_EQ("leaf",
              std::string(static_cast<const char*>(ARCGetStartAddrInMem(&file)), ARCGetLength(&file)));
    EXPECT_TRUE(ARCClose(&file));
    // A second close must be refused and must not count down again, or the counter would end at
    // -1.
    EXPECT_FALSE(ARCClose(&file));
    EXPECT_EQ(0, ARCControlGetOpenFileCount());

    ASSERT_TRUE(ARCOpen(&m_handle, "empty", &file));
    EXPECT_EQ(0u, ARCGetLength(&file));
    ARCClose(&file);
    EXPECT_FALSE(ARCOpen(&m_handle, "Sub", &file));
}

TEST_F(ARCTest, TheTwoArgumentInitTrustsTheHeadersLength)
{
    ARCHandle handle;
    EXPECT_TRUE(ARCInitHandle(m_image.data(), &handle));
    EXPECT_EQ(m_image.size(), handle.length);
    // A length past the real image is caught only by the sized call.
    EXPECT_FALSE(ARCInitHandleSized(m_image.data(), static_cast<u32>(m_image.size() - 1), &handle));
}

TEST(ARCWriterTest, RefusesEmptyPartsAndPathsGivenTwice)
{
    EXPECT_THROW(ARCControlMakeImage({{"a//b", {}}}), std::invalid_argument);
    EXPECT_THROW(ARCControlMakeImage({{"a/..", {}}}), std::invalid_argument);
    // "A" equals "a" because names match without case; in the next line "a" would have to be a
    // file and a folder at once.
    EXPECT_THROW(ARCControlMakeImage({{"a", {}}, {"A", {}}}), std::invalid_argument);
    EXPECT_THROW(ARCControlMakeImage({{"a", {}}, {"a/b", {}}}), std::invalid_argument);
    ARCHandle handle;
    std::vector<u8> empty = ARCControlMakeImage({});
    EXPECT_TRUE(ARCInitHandleSized(empty.data(), static_cast<u32>(empty.size()), &handle));
}
} // namespace
