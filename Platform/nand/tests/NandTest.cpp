#include "nand/nand.h"
#include "nand/nand_control.h"

#include "QroTestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
class NandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The root comes first, since Reset calls NAND functions that fail without one.
        ASSERT_TRUE(NANDControlSetRoot(root.Path()));
        Reset();
    }
    // Files stay on the host, so in the middle of a test this acts as switching the power on again
    // after a cut.
    void Reset()
    {
        NANDControlReset();
        char home[NAND_MAX_PATH];
        ASSERT_EQ(NAND_RESULT_OK, NANDGetHomeDir(home));
        ASSERT_EQ(NAND_RESULT_OK, NANDChangeDir(home));
    }
    // The state is shared by the whole process, so an armed failure left behind would reach the
    // next test.
    void TearDown() override { NANDControlReset(); }
    // Gives an empty vector for a missing file as well as for an empty one.
    std::vector<u8> HostFile(const char* name)
    {
        std::ifstream in(NANDControlHostPath(std::string(NANDControlHomeDir()) + "/" + name), std::ios::binary);
        return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Creates `name` and writes `bytes` (no checks: a power cut may stop any step).
    s32 WriteFile(const char* name, const std::vector<u8>& bytes)
    {
        // A file that exists already is simply opened and overwritten from its start.
        NANDCreate(name, 0x3c, 0);
        NANDFileInfo info;
        if (const s32 r = NANDOpen(name, &info, NAND_ACCESS_WRITE))
            return r;
        const s32 written = NANDWrite(&info, bytes.data(), static_cast<u32>(bytes.size()));
        NANDClose(&info);
        return written;
    }
    QroTest::TempFolder root{"nand"};
};

TEST_F(NandTest, FilesAreCreatedWrittenReadAndDeletedInTheHomeDirectory)
{
    const std::vector<u8> data(800, 0x5A);
    ASSERT_EQ(800, WriteFile("savegame.dat", data));
    EXPECT_EQ(data, HostFile("savegame.dat"));
    EXPECT_EQ(NAND_RESULT_EXISTS, NANDCreate("savegame.dat", 0x3c, 0));

    NANDFileInfo info;
    ASSERT_EQ(NAND_RESULT_OK, NANDOpen("savegame.dat", &info, NAND_ACCESS_RW));
    u32 length = 0;
    EXPECT_EQ(NAND_RESULT_OK, NANDGetLength(&info, &length));
    EXPECT_EQ(800u, length);
    std::vector<u8> read(1000);
    EXPECT_EQ(800, NANDRead(&info, read.data(), 1000)); // short at the end
    // The last byte of the file; the buffer is larger than what was read.
    EXPECT_EQ(0x5A, read[799]);
    EXPECT_EQ(NAND_RESULT_OK, NANDClose(&info));
    // The first close cleared the open flag, so the record no longer counts as open.
    EXPECT_EQ(NAND_RESULT_INVALID, NANDClose(&info));

    EXPECT_EQ(NAND_RESULT_OK, NANDDelete("savegame.dat"));
    EXPECT_EQ(NAND_RESULT_NOEXISTS, NANDOpen("savegame.dat", &info, NAND_ACCESS_READ));
    EXPECT_EQ(NAND_RESULT_NOEXISTS, NANDDelete("savegame.dat"));
    // Paths never leave the flash memory's folder.
    for (const char* bad : {"../escape", "/title/../../x", "a//b", "thisnameistoolong.dat", ""})
        EXPECT_EQ(NAND_RESULT_INVALID, NANDCreate(bad, 0x3c, 0)) << bad;
}

TEST_F(NandTest, InjectedResultsHitTheChosenOccurrenceOfTheChosenCall)
{
    ASSERT_EQ(4, WriteFile("a.dat", {1, 2, 3, 4}));
    // Counted from here: the first read passes, the second fails, and the third passes because the
    // injection is used up.
    NANDControlInjectResult(NAND_CALL_READ, 2, NAND_RESULT_ECC_CRIT);
    NANDFileInfo info;
    ASSERT_EQ(NAND_RESULT_OK, NANDOpen("a.dat", &info, NAND_ACCESS_READ));
    u8 byte;
    EXPECT_EQ(1, NANDRead(&info, &byte, 1));
    EXPECT_EQ(NAND_RESULT_ECC_CRIT, NANDRead(&info, &byte, 1));
    EXPECT_EQ(1, NANDRead(&info, &byte, 1));
    EXPECT_EQ(2, byte); // the failed read moved nothing
    NANDClose(&info);
}

TEST_F(NandTest, WritesReachTheFileWholeOrNotAtAllAcrossPowerCuts)
{
    const std::vector<u8> oldData(800, 0x11), newData(800, 0x22);
    ASSERT_EQ(800, WriteFile("savegame.dat", oldData));

    // One byte short of the 800 to be written. Creating and opening use none of this allowance.
    NANDControlCutPowerAfterBytes(799);
    EXPECT_EQ(NAND_RESULT_FATAL_ERROR, WriteFile("savegame.dat", newData));
    EXPECT_TRUE(NANDControlIsPowerCut());
    EXPECT_EQ(oldData, HostFile("savegame.dat"));
    NANDFileInfo info;
    EXPECT_EQ(NAND_RESULT_FATAL_ERROR, NANDOpen("savegame.dat", &info, NAND_ACCESS_READ));

    Reset();
    // Bytes 0 to 99 become new and byte 100 onwards stays old, which the two checks at the border
    // show.
    NANDControlTearWrite(1, 100);
    EXPECT_EQ(800, WriteFile("savegame.dat", newData));
    const std::vector<u8> torn = HostFile("savegame.dat");
    ASSERT_EQ(800u, torn.size());
    EXPECT_EQ(0x22, torn[99]);
    EXPECT_EQ(0x11, torn[100]);
    EXPECT_TRUE(NANDControlIsPowerCut());

    Reset();
    NANDControlCutPowerAtCall(2); // create passes, open does not
    // The create has already left an empty file, and the content never reaches it.
    EXPECT_EQ(NAND_RESULT_FATAL_ERROR, WriteFile("other.dat", newData));
    EXPECT_TRUE(HostFile("other.dat").empty());
}

TEST_F(NandTest, CheckAnswersWhatDoesNotFit)
{
    // A start value other than 0 shows that the call really writes its answer.
    u32 answer = 99;
    EXPECT_EQ(NAND_RESULT_OK, NANDCheck(5, 2, &answer));
    EXPECT_EQ(0u, answer);
    // Five blocks do not fit in 4, nor two inodes in 1; the system side has plenty, so its bits
    // must stay clear.
    NANDControlSetFree(4, 1, 100, 100);
    EXPECT_EQ(NAND_RESULT_OK, NANDCheck(5, 2, &answer));
    EXPECT_EQ(NAND_CHECK_HOME_NOSPACE | NAND_CHECK_HOME_NOINODE, answer);
    NANDControlSetFree(100, 100, 4, 1);
    EXPECT_EQ(NAND_RESULT_OK, NANDCheck(5, 2, &answer));
    EXPECT_EQ(NAND_CHECK_SYS_NOSPACE | NAND_CHECK_SYS_NOINODE, answer);
}

TEST_F(NandTest, BannerHeaderHoldsTitleAndTwoBitIconSpeeds)
{
    NANDBanner banner;
    const u16 title[] = {'T', 'a', 'k', 0};
    NANDInitBanner(&banner, 0, title, nullptr);
    EXPECT_EQ(0x57, banner.signature[0]);
    EXPECT_EQ(0x4E, banner.signature[3]);
    // The low byte of the second character, at 2 * 1 + 1.
    EXPECT_EQ('a', banner.comment[0][3]);
    // A null comment leaves the zeroed field as it is.
    EXPECT_EQ(0, banner.comment[1][1]);
    NANDSetIconSpeed(&banner, 0, NAND_BANNER_SPEED_SLOW);
    NANDSetIconSpeed(&banner, 3, NAND_BANNER_SPEED_SLOW);
    // Frame 0 fills bits 0 and 1, frame 3 bits 6 and 7: 0x03 + 0xC0 = 0xC3.
    EXPECT_EQ(0xC3, NANDGetIconSpeed(&banner));
    NANDSetIconSpeed(&banner, 3, 0);
    EXPECT_EQ(0x03, NANDGetIconSpeed(&banner));
}

// Runs without the fixture, as it needs a root that fails. Later fixture tests set their own root
// again.
TEST(NandRoot, AFolderThatCannotBeMadeIsRefused)
{
    // Linux does not let a program make folders in /proc.
    EXPECT_FALSE(NANDControlSetRoot("/proc/nand-cannot-be-here"));
    char home[NAND_MAX_PATH];
    EXPECT_EQ(NAND_RESULT_FATAL_ERROR, NANDGetHomeDir(home));
}
} // namespace
