/*
 * Runs the archive against a small disc built for each test. The fixtures add their files first
 * and then insert the disc; the archives are members, so they are constructed before any file is
 * there. Answers of find are sorted and joined into one string, which makes the comparisons
 * independent of listing order. Counters of open files, open folders and reads show that listings
 * clean up after themselves.
 */
#include "DiscFixture.h"

#include "OgreWiiFileSystemArchive.h"

#include "OgreException.h"

#include <algorithm>

namespace
{
using Ogre::WiiFileSystemArchive;

// A find and the names it answers, sorted and joined.
struct FindCase
{
    // Held with its length, so a pattern can contain zero bytes, as the odd-names cases need.
    std::string pattern;
    bool recursive;
    bool dirs;
    std::string expected;
};

// Works on its own copy, which it may sort. The order is by byte value, so capitals precede small
// letters: base.material and Model.mesh give "Model.mesh base.material ", with a space after the
// last name too. No names give an empty string.
std::string Joined(Ogre::StringVector names)
{
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& n : names)
        out += n + " ";
    return out;
}

class WiiFileSystemArchiveTest : public DiscTest::DiscFixture
{
protected:
    void SetUp() override
    {
        DiscFixture::SetUp();
        AddFile("Data/Common/Model.mesh", "0123456789");
        AddFile("Data/Common/base.material", "material base {}");
        // 33 bytes is one past a multiple of 32, so a length rounded to 32-byte blocks would fail
        // the size checks below.
        AddFile("Data/Common/Textures/Wood.png", std::string(33, 'w'));
        AddFile("Data/Common/Textures/Deep/Stone.png", "s");
        AddFile("Data/Common/Sounds/intro.fsb", "snd");
        // Lies beside the archive's folder, not in it: the tests use it to show that names do not
        // reach outside.
        AddFile("Data/Studio/scene.scene", "<scene/>");
        InsertDisc();
    }

    WiiFileSystemArchive m_common{"Data/Common", "FileSystem"};
};

TEST_F(WiiFileSystemArchiveTest, OpenAndExistsIgnoreCase)
{
    EXPECT_FALSE(m_common.isCaseSensitive());
    Ogre::DataStreamPtr stream = m_common.open("MODEL.MESH");
    ASSERT_TRUE(stream);
    // The stream's name is the archive's folder plus the name as requested, not as spelled on the
    // disc.
    EXPECT_EQ("Data/Common/MODEL.MESH", stream->getName());
    EXPECT_EQ(10u, stream->size());
    EXPECT_EQ("0123456789", stream->getAsString());

    EXPECT_TRUE(m_common.exists("textures/wood.PNG"));
    EXPECT_TRUE(m_common.exists("Textures")); // folders are in the file table too
    EXPECT_FALSE(m_common.exists("scene.scene"));
    EXPECT_FALSE(m_common.exists("../Studio/scene.scene"));
    EXPECT_EQ(0, m_common.getModifiedTime("Model.mesh"));
}

TEST_F(WiiFileSystemArchiveTest, OpenMissingFileThrowsFileNotFound)
{
    try
    {
        // Caught by hand because the description and source are checked too, which EXPECT_THROW
        // cannot do.
        m_common.open("Missing.mesh");
        FAIL() << "no exception";
    }
    catch (const Ogre::FileNotFoundException& e)
    {
        EXPECT_EQ("File not found: Data/Common/Missing.mesh", e.getDescription());
        EXPECT_EQ("OgreWiiFileSystem", e.getSource());
    }
}

TEST_F(WiiFileSystemArchiveTest, ListAndFindFollowPathMaskAndFlags)
{
    const FindCase cases[] = {
        {"*", false, false, "Model.mesh base.material "},
        {"*", true, false,
         "Model.mesh Sounds/intro.fsb Textures/Deep/Stone.png Textures/Wood.png base.material "},
        {"*", false, true, "Model.mesh Sounds Textures base.material "},
        {"*", true, true,
         "Model.mesh Sounds Sounds/intro.fsb Textures Textures/Deep Textures/Deep/Stone.png "
         "Textures/Wood.png "
         "base.material "},
        {"*.png", true, false, "Textures/Deep/Stone.png Textures/Wood.png "},
        {"*.PNG", true, false, ""}, // the mask is case-sensitive
        {"Textures/*.png", false, false, "Textures/Wood.png "},
        {"textures/*", true, true, "textures/Deep textures/Deep/Stone.png textures/Wood.png "},
        {"T*", false, true, "Textures "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pattern + (c.recursive ? " recursive" : "") + (c.dirs ? " dirs" : ""));
        EXPECT_EQ(c.expected, Joined(*m_common.find(c.pattern, c.recursive, c.dirs)));
    }
    EXPECT_EQ(Joined(*m_common.find("*", true, false)), Joined(*m_common.list(true, false)));
    EXPECT_EQ(0u, DVDControlGetOpenFileCount());
}

TEST_F(WiiFileSystemArchiveTest, FileInfoRecordsCarryPathBaseNameAndLength)
{
    Ogre::FileInfoListPtr infos = m_common.findFileInfo("Textures/*", true, true);
    ASSERT_EQ(2u, infos->size()); // folders get no record
    // The order of records is not relied on; sorted, Textures/Deep precedes Textures/Wood.png.
    std::sort(infos->begin(), infos->end(),
              [](const Ogre::FileInfo& a, const Ogre::FileInfo& b) { return a.filename < b.filename; });
    const Ogre::FileInfo& stone = (*infos)[0];
    EXPECT_EQ(&m_common, stone.archive);
    EXPECT_EQ("Textures/Deep/Stone.png", stone.filename);
    // The path keeps its final slash, so path plus basename gives the filename.
    EXPECT_EQ("Textures/Deep/", stone.path);
    EXPECT_EQ("Stone.png", stone.basename);
    EXPECT_EQ(1u, stone.uncompressedSize);
    EXPECT_EQ("Textures/Wood.png", (*infos)[1].filename);
    EXPECT_EQ(33u, (*infos)[1].compressedSize);
    EXPECT_EQ(33u, (*infos)[1].uncompressedSize);

    EXPECT_EQ(5u, m_common.listFileInfo(true, false)->size());
    EXPECT_EQ(0u, DVDControlGetOpenFileCount());
    EXPECT_EQ(0u, DVDControlGetReadCount()); // lengths come from the file table
}

TEST_F(WiiFileSystemArchiveTest, RootArchiveAndMissingFolders)
{
    // An empty name puts the archive at the top of the disc, so its names begin with Data and no
    // slash.
    WiiFileSystemArchive root("", "FileSystem");
    EXPECT_EQ("Data ", Joined(*root.find("*", false, true)));
    EXPECT_EQ("Data/Studio/scene.scene ", Joined(*root.find("Data/Studio/*")));
    EXPECT_EQ("<scene/>", root.open("data/studio/SCENE.scene")->getAsString());

    EXPECT_THROW(m_common.find("Nowhere/*"), Ogre::FileNotFoundException);
    // Naming a folder that does not exist is no error at construction; the first listing throws.
    WiiFileSystemArchive missing("Data/Nowhere", "FileSystem");
    EXPECT_THROW(missing.list(), Ogre::FileNotFoundException);
}
} // namespace

namespace
{
// Folder names the engine's path splitting would read as other folders, and patterns no name
// can match: the listing ends, names what is there and leaves no folder open.
class WiiFileSystemOddNamesTest : public DiscTest::DiscFixture
{
protected:
    void SetUp() override
    {
        DiscFixture::SetUp();
        AddFile("Data/Odd/top.png", "t");
        AddFile("Data/Odd/back\\slash/in.png", "i");
        AddFile("Data/Odd/\\/x.png", "x");
        AddFile("Data/Odd/dot\\./y.png", "y");
        InsertDisc();
    }
    WiiFileSystemArchive m_odd{"Data/Odd", "FileSystem"};
};

TEST_F(WiiFileSystemOddNamesTest, BackslashFoldersAndZeroBytesEndAndCloseEveryFolder)
{
    // The patterns with zero bytes are built with explicit lengths. Without the 4, the first would
    // end at its zero byte and become a plain "*", which matches everything.
    const FindCase cases[] = {
        {"*", true, false, "\\/x.png back\\slash/in.png dot\\./y.png top.png "},
        {"*.png", true, true, "\\/x.png back\\slash/in.png dot\\./y.png top.png "},
        {"*", false, true, "\\ back\\slash dot\\. top.png "},
        {std::string("*\0/*", 4), true, false, ""},
        {std::string("\0", 1), true, true, ""},
        {std::string("x\0.png", 6), false, false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pattern + (c.recursive ? " recursive" : "") + (c.dirs ? " dirs" : ""));
        EXPECT_EQ(c.expected, Joined(*m_odd.find(c.pattern, c.recursive, c.dirs)));
        // Checked after each case, so a folder left open is reported with the pattern that caused
        // it.
        EXPECT_EQ(0, DVDControlGetOpenDirCount());
    }
    EXPECT_EQ(4u, m_odd.findFileInfo("*", true, false)->size());
    EXPECT_THROW(m_odd.find("Nowhere/*", true), Ogre::FileNotFoundException);
    // The find that throws must leave no folder open either.
    EXPECT_EQ(0, DVDControlGetOpenDirCount());
}
} // namespace
