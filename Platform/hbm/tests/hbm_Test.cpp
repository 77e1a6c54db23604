/*
 * Drives the menu through its public calls and checks the results through HBMControlGetLog. Files
 * builds a valid set of buffers, which a test may spoil in one field or pass on whole. The fixture
 * resets the clock, the remotes and the menu before each test, because all three outlive a single
 * test. Scripted choices depend on frames, which the tests move forward with OSControlAdvanceTime.
 */
#include "hbm/hbm.h"
#include "hbm/hbm_control.h"

#include "kpad/kpad_control.h"
#include "os/os_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The menu's files as a reader hands them over: one zero byte after each file.
struct Files
{
    std::vector<u8> layout = Padded(HBMControlMakeFile(HBM_FILE_LAYOUT, "ENG"));
    std::vector<u8> speaker = Padded(HBMControlMakeFile(HBM_FILE_SPEAKER_SOUND, ""));
    std::vector<u8> messages = Padded(HBMControlMakeFile(HBM_FILE_MESSAGES, "id,text\n"));
    // Left without the zero byte, since this file is checked against configBufSize.
    std::vector<u8> config = HBMControlMakeFile(HBM_FILE_CONFIG, "x=1\n");
    std::vector<u8> sound = Padded(HBMControlMakeFile(HBM_FILE_MENU_SOUND, ""));
    std::vector<u8> work = std::vector<u8>(1024);

    static std::vector<u8> Padded(std::vector<u8> bytes)
    {
        bytes.push_back(0);
        return bytes;
    }

    // The record points into this object's vectors, so it is valid only while they live and are
    // not resized.
    HBMDataInfo Info()
    {
        HBMDataInfo info = {};
        info.layoutBuf = layout.data();
        info.spkSeBuf = speaker.data();
        info.msgBuf = messages.data();
        info.configBuf = config.data();
        info.configBufSize = u32(config.size());
        info.mem = work.data();
        info.memSize = u32(work.size());
        info.frameDelta = 1.2f;
        info.adjust = {1.368421f, 1.0f};
        return info;
    }
};

class HbmTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OSControlReset();
        KPADControlReset();
        HBMControlReset();
    }
    // Runs after each test, including those that never claimed the lines, so the claim does not
    // carry over into the next one.
    void TearDown() override { KPADControlUnregisterLineKind("home"); }

    Files files;
};

TEST_F(HbmTest, RefusesBuffersThatAreNotItsFilesNamingThem)
{
    // This one has the right magic but the wrong kind code, so it gets as far as the second
    // comparison. The short file already differs at its third byte, where the zero stands.
    std::vector<u8> wrongKind = Files::Padded(HBMControlMakeFile(HBM_FILE_MENU_SOUND, ""));
    std::vector<u8> shortFile = {'H', 'B', 0};
    struct Case
    {
        // The field name the refusal must start with.
        const char* buffer;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*spoil)(HBMDataInfo&, void* bad);
    };
    // Each case damages one field of a valid record. The last two ignore the bad buffer and test a
    // null pointer and a size below the 12 bytes of the configuration header.
    const Case cases[] = {
        {"layoutBuf", [](HBMDataInfo& i, void* bad) { i.layoutBuf = bad; }},
        {"spkSeBuf", [](HBMDataInfo& i, void* bad) { i.spkSeBuf = bad; }},
        {"msgBuf", [](HBMDataInfo& i, void* bad) { i.msgBuf = bad; }},
        {"layoutBuf", [](HBMDataInfo& i, void*) { i.layoutBuf = nullptr; }},
        {"configBuf", [](HBMDataInfo& i, void*) { i.configBufSize = 3; }},
    };
    for (void* bad : {static_cast<void*>(wrongKind.data()), static_cast<void*>(shortFile.data())})
    {
        for (const Case& c : cases)
        {
            // Clears lastError, so that the text checked below comes from this case.
            HBMControlReset();
            HBMDataInfo info = files.Info();
            c.spoil(info, bad);
            EXPECT_FALSE(HBMCreate(&info)) << c.buffer;
            const HBMControlLog log = HBMControlGetLog();
            EXPECT_FALSE(log.created);
            // A position of 0 means that the message begins with the field name.
            EXPECT_EQ(0u, log.lastError.find(c.buffer)) << log.lastError;
        }
    }
    // The undamaged record is accepted, which shows that the refusals above came from the spoiled
    // fields.
    HBMDataInfo info = files.Info();
    EXPECT_TRUE(HBMCreate(&info));
    EXPECT_TRUE(HBMControlGetLog().created);
}

TEST_F(HbmTest, RecordsWhatItIsGivenAndTakesTheChoiceOnce)
{
    HBMDataInfo info = files.Info();
    ASSERT_TRUE(HBMCreate(&info));
    HBMSetAdjustFlag(TRUE);
    HBMInit();
    HBMCreateSound(files.sound.data(), files.work.data(), u32(files.work.size()));

    KPADStatus remote = {};
    HBMControllerData data = {};
    // Only slot 2 is filled; the others keep the null pointer from the empty initialiser, which is
    // checked in the log below.
    data.wiiCon[2].kpad = &remote;
    data.wiiCon[2].pos = {0.25f, -0.5f};
    data.wiiCon[2].use_devtype = 253;
    EXPECT_EQ(HBM_SELECT_NULL, HBMCalc(&data));
    HBMDraw();
    HBMControlSetChoice(HBM_SELECT_BTN2);
    EXPECT_EQ(HBM_SELECT_BTN2, HBMCalc(&data));
    EXPECT_EQ(HBM_SELECT_BTN2, HBMCalc(&data)); // the choice stays until the menu opens again
    EXPECT_EQ(HBM_SELECT_BTN2, HBMGetSelectBtnNum());

    const HBMControlLog log = HBMControlGetLog();
    EXPECT_TRUE(log.adjustFlag);
    EXPECT_TRUE(log.soundCreated);
    EXPECT_FLOAT_EQ(1.2f, log.info.frameDelta);
    EXPECT_FLOAT_EQ(1.368421f, log.info.adjust.x);
    EXPECT_EQ(1, log.draws);
    // Three HBMCalc calls give three frames, although the second call had already closed the menu.
    ASSERT_EQ(3u, log.frames.size());
    EXPECT_EQ(&remote, log.frames[0].wiiCon[2].kpad);
    EXPECT_EQ(nullptr, log.frames[0].wiiCon[0].kpad);
    EXPECT_FLOAT_EQ(-0.5f, log.frames[0].wiiCon[2].pos.y);

    // Reopening clears the old choice, and as it was used up, the following HBMCalc finds nothing
    // to take.
    HBMInit();
    EXPECT_EQ(HBM_SELECT_NULL, HBMGetSelectBtnNum());
    EXPECT_EQ(HBM_SELECT_NULL, HBMCalc(&data));
}

TEST_F(HbmTest, ScriptedHomeLinesChooseAtTheirFrame)
{
    ASSERT_TRUE(HBMControlRegisterScriptLines());
    std::string error;
    ASSERT_TRUE(KPADControlLoadScriptText("2 home close\n5 home reset\n6 home menu\n", "s", &error)) << error;
    // The refused line queues nothing, so the three choices loaded before it remain.
    EXPECT_FALSE(KPADControlLoadScriptText("1 home sleep\n", "bad", &error));
    EXPECT_EQ("bad:1: a home line needs one of close, reset, menu", error);

    HBMDataInfo info = files.Info();
    ASSERT_TRUE(HBMCreate(&info));
    HBMControllerData data = {};
    HBMInit();
    EXPECT_EQ(HBM_SELECT_NULL, HBMCalc(&data)); // frame 0: nothing yet
    // At frame 3 the line for frame 2 is due and the one for frame 5 is not, so the reopened menu
    // below gets no choice.
    OSControlAdvanceTime(KPAD_FRAME_TICKS * 3);
    EXPECT_EQ(HBM_SELECT_HOMEBTN, HBMCalc(&data));
    HBMInit();
    EXPECT_EQ(HBM_SELECT_NULL, HBMCalc(&data));
    // At frame 6 both remaining lines are due. The reset line comes first, and the menu line waits
    // for the next HBMInit without any further time passing.
    OSControlAdvanceTime(KPAD_FRAME_TICKS * 3);
    EXPECT_EQ(HBM_SELECT_BTN2, HBMCalc(&data));
    HBMInit();
    EXPECT_EQ(HBM_SELECT_BTN1, HBMCalc(&data));
}

TEST_F(HbmTest, ChoiceWaitsForAnOpenMenu)
{
    HBMControllerData data = {};
    // Set before the menu exists: HBMCalc returns early while the menu is closed and does not use
    // the choice up, so it is still there after HBMInit.
    HBMControlSetChoice(HBM_SELECT_BTN1);
    EXPECT_EQ(HBM_SELECT_NULL, HBMCalc(&data)); // not created, not open
    HBMDataInfo info = files.Info();
    ASSERT_TRUE(HBMCreate(&info));
    HBMInit();
    EXPECT_EQ(HBM_SELECT_BTN1, HBMCalc(&data));
    HBMStartBlackOut();
    EXPECT_EQ(1, HBMControlGetLog().blackOuts);
}
} // namespace

namespace
{
// No menu is created here, as HBMCalc logs its name and input even when closed. After 512 calls
// the size runs from 257 to 512 again and again, and 10000 calls end at 272, inside the limits
// checked.
TEST(HBMLogTest, AMenuOpenForHoursKeepsABoundedLog)
{
    HBMControlReset();
    HBMControllerData controllers = {};
    for (int frame = 0; frame < 10000; ++frame)
        HBMCalc(&controllers);
    const HBMControlLog log = HBMControlGetLog();
    EXPECT_GE(log.calls.size(), HBM_CONTROL_LOG_KEEP);
    EXPECT_LT(log.calls.size(), 2 * HBM_CONTROL_LOG_KEEP);
    EXPECT_GE(log.frames.size(), HBM_CONTROL_LOG_KEEP);
    EXPECT_LT(log.frames.size(), 2 * HBM_CONTROL_LOG_KEEP);
    EXPECT_EQ(log.calls.back(), "HBMCalc");
}
} // namespace
