// The save game over a temporary flash-memory folder, the threadless queue, the popup screen
// of the sample disc (its buttons raised as the movie would) and the virtual clock.
#include "Game_WiiSaveGame.h"

#include "Game_CharacterTestSupport.h"
#include "Game_GuiTestSupport.h"
#include "Game_Options.h"
#include "Game_Popups.h"

#include "QroTestFiles.h"
#include "Sys_DebugControl.h"

#include "OgreResourceGroupManager.h"

#include "movie/movie_control.h"
#include "nand/nand_control.h"
#include "tpl/tpl.h"
#include "vi/vi.h"
#include "vi/vi_control.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace
{
typedef Game::WiiSaveGame W;

// The save game's way out to the rest of the program, replaced by flags and counters the tests
// read. The fixture owns one instance for the whole test and hands it to each new save game, so
// what one start recorded is still there at the next unless the test clears it.
class FakeSaveServices : public W::Services
{
public:
    Game::Popups* GetPopups() override { return popups; }
    float GetUpdateTime() override { return updateTime; }
    Game::Options::SaveData& GetSaveData() override { return *record; }
    // Locks are counted rather than flagged, so a lock without its unlock leaves the counter off
    // 0. It reads 1 while the start-up popup waits and must be back at 0 once the machine is idle
    // again.
    void LockHOMEMenu() override { ++locks; }
    void UnlockHOMEMenu() override { --locks; }
    const char* GetErrorText(const char* id) override
    {
        // The caller keeps only a bare pointer. A deque's push_back leaves the existing strings in
        // place, whereas a growing vector could move them and leave earlier pointers dangling.
        errorTexts.push_back(std::string("text of ") + id);
        return errorTexts.back().c_str();
    }
    void ShowErrorScreen(const char* text) override { shown = text; }
    void ReturnToDataManager() override { dataManager = true; }
    void StopRemotes() override { remotesStopped = true; }
    void Halt() override { halted = true; }

    Game::Popups* popups = nullptr;
    // Seconds per frame, and the only clock the save game gets from here. The power-cut tests
    // raise it to 1.0 so that waits of one or two seconds pass in as many frames.
    float updateTime = 1.0f / 60.0f;
    Game::Options::SaveData* record = nullptr;
    int locks = 0;
    std::deque<std::string> errorTexts; // texts handed out stay where they are
    std::string shown;
    bool dataManager = false;
    bool remotesStopped = false;
    bool halted = false;
};

// Joins the name to the console-side home directory, then maps that to the host's file system. The
// result lies in the temporary folder only after NANDControlSetRoot has been called, which SetUp
// does.
std::string HomeFile(const char* name)
{
    return NANDControlHostPath(std::string(NANDControlHomeDir()) + "/" + name);
}

// ReadFile gives characters, which may be signed. As u8 they compare directly with the vectors
// from SaveFileOf and can be passed to ReadSaveFile.
std::vector<u8> SaveBytes(const std::string& s)
{
    return std::vector<u8>(s.begin(), s.end());
}

class SaveGameTest : public GameGuiTest::GuiFixture
{
protected:
    // Builds everything around the save game but not the save game itself: tests lay out their
    // files first and then call Start. The default record is copied before a test can change the
    // live one. A failed ASSERT here skips the test body but not TearDown, which is why TearDown
    // checks its pointers for null.
    void SetUp() override
    {
        GuiFixture::SetUp();
        StartRemotes();
        m_popups.reset(new Game::Popups());
        ASSERT_TRUE(LoadAsync(*m_popups));
        m_popups->SetVisible(1);
        UseBannerFolder(GameTest::Disc::Root() + "/Data/Banner");
        m_nand.reset(new QroTest::TempFolder("savegame"));
        ASSERT_TRUE(NANDControlSetRoot(m_nand->Path()));
        NANDControlReset();
        m_options.reset(new Game::Options());
        m_default = m_options->GetSaveData();
        VIControlReset();
        VIInit();
        m_services.popups = m_popups.get();
        m_services.record = &m_options->GetSaveData();
    }
    void TearDown() override
    {
        if (m_saveGame && !m_saveGame->IsFinished())
            m_saveGame->Quit(); // a popup left open
        EndFrame(); // the queue's notifications reach the save game while it exists
        m_saveGame.reset();
        NANDControlReset();
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("Banner");
        if (m_popups && !m_popups->IsUnloaded())
        {
            EXPECT_TRUE(UnloadAsync(*m_popups));
        }
        m_popups.reset();
        GuiFixture::TearDown();
    }
    void UseBannerFolder(const std::string& folder)
    {
        // An existing group is destroyed first, because adding a second location to it would keep
        // the previous folder's files findable beside the new ones. The check is for the call from
        // SetUp, when there may be no such group yet.
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        if (groups.resourceGroupExists("Banner"))
            groups.destroyResourceGroup("Banner");
        groups.addResourceLocation(folder, "FileSystem", "Banner");
        groups.initialiseResourceGroup("Banner");
    }
    // A new start over the folder as it is: the power is back.
    W& Start()
    {
        // The old save game must still exist during EndFrame, as the queue reports to it. The
        // reset of the flash-memory control comes after that, so tests set injected results, free
        // space and power cuts only after Start has returned. A reference from an earlier Start
        // dangles from here on.
        if (m_saveGame && !m_saveGame->IsFinished())
            m_saveGame->Quit(); // a popup left open
        EndFrame();
        m_saveGame.reset();
        NANDControlReset();
        m_saveGame.reset(new W(m_services));
        return *m_saveGame;
    }
    // One frame as the core runs it: save game first, popups in the game loop, the queue at
    // the end of the frame.
    void Frame()
    {
        if (!m_bare)
            NextFrame(m_services.updateTime);
        m_saveGame->Update();
        if (!m_bare)
            m_popups->Update(m_services.updateTime);
        // Jobs queued by this frame's Update are served here, so the save game can act on their
        // results in the next frame's Update at the earliest.
        EndFrame();
    }
    // Frames of the save game and the queue alone (no movie or remotes): for the tables of
    // thousands of starts that press no button.
    bool m_bare = false;
    // Frames until the machine is in `state`; false after `limit` frames.
    bool RunTo(u32 state, int limit = 600)
    {
        // The state is tested before each frame, so a machine already in the wanted state runs no
        // frame at all. This matters after Press, which has run one itself.
        for (int i = 0; i < limit && m_saveGame->GetCurrentState() != state; ++i)
            Frame();
        return m_saveGame->GetCurrentState() == state;
    }
    // Frames until the start-up check settles: in state 0 or a popup waiting for the player.
    u32 RunInit(int limit = 600)
    {
        for (int i = 0; i < limit; ++i)
        {
            const u32 s = m_saveGame->GetCurrentState();
            // State 0 is also where a new save game may still be before its first update, so it
            // counts as settled only after at least one frame.
            if (s == W::S_WAITFORCOMMAND && i > 0)
                return s;
            if (s == W::S_INIT_POPUP_CREATE || s == W::S_INIT_POPUP_CORRUPT || s == W::S_HALT ||
                s == W::S_POPUP_RECOVERABLE || s == W::S_INIT_POPUP_INSSPACE || s == W::S_INIT_POPUP_INSINODE)
                return s;
            Frame();
        }
        // When the limit is reached the current state is returned as it is, so the caller's
        // assertion prints where the machine got stuck.
        return m_saveGame->GetCurrentState();
    }
    void Press(const char* button)
    {
        // The call is raised as the movie would raise it, and the frame after it lets the popups
        // and the save game react. Callers can therefore check the new state right away.
        MovieControlRaiseCall("GUI_Popups.gfx", button, {});
        Frame();
    }
    std::vector<u8> SaveFileOf(const Game::Options::SaveData& record)
    {
        // Uses the same MakeSaveFile as the save game, so a comparison covers all 800 bytes,
        // checksum and padding included.
        std::vector<u8> file(W::SAVE_FILE_SIZE);
        W::MakeSaveFile(record, file.data());
        return file;
    }
    // Both files as a finished earlier run leaves them, the record with `money`.
    void WriteGoodFiles(u32 money)
    {
        // Works on a copy, leaving the live record alone. If `money` later shows up in the live
        // record, it was loaded from the file. A banner of zeros in the full size is enough for
        // start-up to reach state 0 without asking.
        Game::Options::SaveData record = m_options->GetSaveData();
        record.money = money;
        ASSERT_TRUE(QroTest::WriteFile(HomeFile(W::SAVE_FILE), SaveFileOf(record)));
        ASSERT_TRUE(QroTest::WriteFile(HomeFile(W::BANNER_FILE), std::vector<unsigned char>(NAND_BANNER_SIZE, 0)));
    }

    std::unique_ptr<Game::Popups> m_popups;
    std::unique_ptr<QroTest::TempFolder> m_nand;
    std::unique_ptr<Game::Options> m_options;
    Game::Options::SaveData m_default; // the record a fresh run starts with
    FakeSaveServices m_services;
    // Declared last and so destroyed first, before the services and popups it refers to.
    std::unique_ptr<W> m_saveGame;
};

TEST_F(SaveGameTest, FirstStartOnEmptyMemoryAsksThenCreatesBothFilesWithTheDefaultRecord)
{
    W& save = Start();
    EXPECT_EQ(0, m_services.locks);
    save.BeginInit();
    int loadingFrames = 0;
    while (save.GetCurrentState() != W::S_INIT_POPUP_CREATE && loadingFrames < 600)
    {
        Frame();
        // The comparison adds 1 or 0, so only frames that show the loading status count. At 1/60 s
        // a frame, 60 of them make the one second.
        loadingFrames += save.GetStatusDisplay() == W::SD_LOADING;
    }
    ASSERT_EQ(W::S_INIT_POPUP_CREATE, save.GetCurrentState());
    EXPECT_GE(loadingFrames, 60); // at least 1 s of the loading status before the check
    EXPECT_EQ(1, m_services.locks);

    Press("button1");
    int savingFrames = 0;
    while (save.GetCurrentState() != W::S_WAITFORCOMMAND && savingFrames < 600)
    {
        savingFrames += save.GetStatusDisplay() == W::SD_SAVING;
        Frame();
    }
    ASSERT_EQ(W::S_WAITFORCOMMAND, save.GetCurrentState());
    EXPECT_GE(savingFrames, 60);
    EXPECT_EQ(0, m_services.locks);
    EXPECT_TRUE(save.IsSaveEnabled());
    const char* text = nullptr;
    int length = 0;
    // Token names are passed with their length, 13 letters for this one, and the answer comes back
    // as pointer and length, so the string is built from both rather than up to a terminator. A
    // token the save game does not know gives "missing_text".
    save.GetToken("blocks_needed", 13, &text, &length);
    EXPECT_EQ("1", std::string(text, length)); // 5 file-system blocks fit in one
    save.GetToken("other", 5, &text, &length);
    EXPECT_EQ("missing_text", std::string(text, length));

    const std::vector<u8> file = SaveBytes(QroTest::ReadFile(HomeFile(W::SAVE_FILE)));
    ASSERT_EQ(800u, file.size());
    EXPECT_EQ(SaveFileOf(m_default), file);
    // The content ends at byte 784 and 16 zero bytes fill the file up to 800, a multiple of 32.
    EXPECT_TRUE(std::all_of(file.begin() + 784, file.end(), [](u8 b) { return b == 0; }));
    Game::Options::SaveData read;
    EXPECT_TRUE(W::ReadSaveFile(file.data(), 800, read));

    const std::vector<u8> banner = SaveBytes(QroTest::ReadFile(HomeFile(W::BANNER_FILE)));
    ASSERT_EQ(61600u, banner.size());
    const NANDBanner* record = reinterpret_cast<const NANDBanner*>(banner.data());
    EXPECT_EQ(0x57, record->signature[0]);
    EXPECT_EQ('T', record->comment[0][1]);
    // Each frame takes two bits from the lowest up: four times 3 gives 0xFF, and the zero pair
    // above it ends the animation.
    EXPECT_EQ(0x00FF, NANDGetIconSpeed(record)); // four frames at speed 3, then the end
    // The banner image is texture 0 of the disc's "banner.tpl", copied as it is.
    const std::string tplBytes = QroTest::ReadFile(GameTest::Disc::Root() + "/Data/Banner/banner.tpl");
    TPLPalette tpl;
    ASSERT_TRUE(TPLBind(&tpl, tplBytes.data(), static_cast<u32>(tplBytes.size())));
    TPLDescriptor d;
    ASSERT_TRUE(TPLGet(&tpl, 0, &d));
    EXPECT_EQ(0, std::memcmp(d.texels, record->bannerTexture, NAND_BANNER_TEXTURE_SIZE));
}

// One way to spoil a good save file. Each row changes a single thing, so a failure points to the
// check that let it through.
struct BadSave
{
    const char* what;
    int length;            // 0: keep 800
    // Counted from the start of the file, lowest bit of each byte first: 8 * 100 + 3 = 803 is byte
    // 803 / 8 = 100, bit 803 % 8 = 3, so that byte is XORed with 0x08.
    int flipBit;           // -1: none
    u32 firstWord;         // 0: keep
    bool refusedRecord;    // CRC-correct, but the record fails its own checks
    s32 readResult;        // injected into the save file's read
};

const BadSave kBadSaves[] = {
    {"799 bytes", 799, -1, 0, false, 0},
    {"801 bytes", 801, -1, 0, false, 0},
    {"first word 4", 0, -1, 4, false, 0},
    {"one bit flipped", 0, 8 * 100 + 3, 0, false, 0},
    {"record refused", 0, -1, 0, true, 0},
    {"ECC_CRIT on read", 0, -1, 0, false, NAND_RESULT_ECC_CRIT},
    {"AUTHENTICATION on read", 0, -1, 0, false, NAND_RESULT_AUTHENTICATION},
};

TEST_F(SaveGameTest, ADamagedSaveFileOffersToEraseItAndEraseWritesAFreshOne)
{
    for (const BadSave& bad : kBadSaves)
    {
        SCOPED_TRACE(bad.what);
        WriteGoodFiles(777);
        std::vector<u8> file = SaveBytes(QroTest::ReadFile(HomeFile(W::SAVE_FILE)));
        // The whole file is rebuilt around the bad record, so its checksum fits and only the range
        // check on the volume can refuse it.
        if (bad.refusedRecord)
        {
            Game::Options::SaveData record = m_options->GetSaveData();
            record.volumeGroups[0] = 2.0f; // volumes lie within 0..1
            file = SaveFileOf(record);
        }
        // The first word is big-endian, so its low byte is the fourth one. Only that byte is
        // replaced, which limits the table to values below 256.
        if (bad.firstWord)
            file[3] = static_cast<u8>(bad.firstWord);
        if (bad.flipBit >= 0)
            file[bad.flipBit / 8] ^= static_cast<u8>(1u << (bad.flipBit % 8));
        // Cutting to 799 drops a padding zero and growing to 801 adds one, so the length alone is
        // wrong and the content still fits.
        if (bad.length)
            file.resize(bad.length, 0);
        ASSERT_TRUE(QroTest::WriteFile(HomeFile(W::SAVE_FILE), file));

        W& save = Start();
        if (bad.readResult)
            NANDControlInjectResult(NAND_CALL_READ, 2, bad.readResult); // the banner is read first
        save.BeginInit();
        ASSERT_EQ(W::S_INIT_POPUP_CORRUPT, RunInit());
        // The refused record must not have reached the live one, even in part. Erasing then writes
        // the live record, which is what the file is compared with below.
        EXPECT_NE(777u, m_options->GetSaveData().money);
        Press("button1"); // erase
        ASSERT_TRUE(RunTo(W::S_WAITFORCOMMAND));
        EXPECT_EQ(SaveFileOf(m_options->GetSaveData()), SaveBytes(QroTest::ReadFile(HomeFile(W::SAVE_FILE))));
        EXPECT_TRUE(save.IsSaveEnabled());
    }
}

TEST_F(SaveGameTest, AMissingBannerAloneIsRecreatedSilentlyAndTheRecordStays)
{
    WriteGoodFiles(4321);
    std::remove(HomeFile(W::BANNER_FILE).c_str());
    W& save = Start();
    save.BeginInit();
    std::vector<u32> states;
    // The test for an empty list forces one frame even though the machine may start in state 0.
    // Each state is noted once on entry, so the exact list also proves that no popup state was
    // passed through.
    for (int i = 0; i < 600 && (states.empty() || save.GetCurrentState() != W::S_WAITFORCOMMAND); ++i)
    {
        Frame();
        if (states.empty() || states.back() != save.GetCurrentState())
            states.push_back(save.GetCurrentState());
    }
    EXPECT_EQ((std::vector<u32>{W::S_INIT, W::S_INIT_GETANDSETHOMEDIR, W::S_INIT_CHECKFILES, W::S_INIT_CREATEFILES,
                                W::S_WAITFORCOMMAND}),
              states);
    EXPECT_EQ(4321u, m_options->GetSaveData().money);
    EXPECT_EQ(61600u, QroTest::ReadFile(HomeFile(W::BANNER_FILE)).size());
    Game::Options::SaveData read;
    const std::vector<u8> file = SaveBytes(QroTest::ReadFile(HomeFile(W::SAVE_FILE)));
    ASSERT_TRUE(W::ReadSaveFile(file.data(), static_cast<u32>(file.size()), read));
    // Checks the file as well as the live record: recreating the banner must not have put a
    // default record in place of the good save.
    EXPECT_EQ(4321u, read.money);
}

TEST_F(SaveGameTest, CancelThenConfirmEntersNoSaveModeAndLaterSavesWriteNothing)
{
    W& save = Start();
    save.BeginInit();
    ASSERT_EQ(W::S_INIT_POPUP_CREATE, RunInit());
    Press("button2");
    EXPECT_EQ(W::S_POPUP_CONFIRMNOSAVE_CREATE, save.GetCurrentState());
    Press("button2");
    EXPECT_EQ(W::S_INIT_POPUP_CREATE, save.GetCurrentState());
    Press("button2");
    Press("button1");
    ASSERT_TRUE(RunTo(W::S_WAITFORCOMMAND, 5));
    EXPECT_FALSE(save.IsSaveEnabled());
    // Taken after start-up has finished, so further calls could come only from the save. The 300
    // frames are 5 s, well past the 2 s a save waits before writing.
    const u32 calls = NANDControlGetCallCount();
    save.BeginSave();
    for (int i = 0; i < 300; ++i)
        Frame();
    EXPECT_EQ(W::S_WAITFORCOMMAND, save.GetCurrentState());
    EXPECT_EQ(calls, NANDControlGetCallCount());
    EXPECT_TRUE(QroTest::ReadFile(HomeFile(W::SAVE_FILE)).empty());
}

TEST_F(SaveGameTest, TooLittleSpaceOrTooFewEntriesOfferDataManagementOrNoSaveMode)
{
    W& save = Start();
    // One block fewer than needed, with plenty of entries. The second half turns this round, with
    // one entry where two are needed and plenty of blocks, so each popup has a single possible
    // cause.
    NANDControlSetFree(4, 100, 1000, 1000); // the files need 5 blocks
    save.BeginInit();
    ASSERT_EQ(W::S_INIT_POPUP_CREATE, RunInit());
    Press("button1");
    ASSERT_TRUE(RunTo(W::S_INIT_POPUP_INSSPACE));
    Press("button2");
    EXPECT_EQ(W::S_DATAMANAGER, save.GetCurrentState());
    EXPECT_TRUE(m_services.dataManager);
    EXPECT_TRUE(save.IsFinished());

    W& again = Start();
    NANDControlSetFree(1000, 1, 1000, 1000); // the files need 2 entries
    again.BeginInit();
    ASSERT_EQ(W::S_INIT_POPUP_CREATE, RunInit());
    Press("button1");
    ASSERT_TRUE(RunTo(W::S_INIT_POPUP_INSINODE));
    Press("button1");
    EXPECT_EQ(W::S_POPUP_CONFIRMNOSAVE_INSINODE, again.GetCurrentState());
    Press("button1");
    ASSERT_TRUE(RunTo(W::S_WAITFORCOMMAND, 5));
    EXPECT_FALSE(again.IsSaveEnabled());
}

struct Unrecoverable
{
    s32 result;
    const char* text;
};

TEST_F(SaveGameTest, AnUnrecoverableResultHaltsOnTheErrorScreenWithItsText)
{
    // The fake answers "text of " plus the id, so the expected string shows which id was looked
    // up. FATAL_ERROR has no such prefix: its text does not come from that lookup.
    const Unrecoverable cases[] = {{NAND_RESULT_BUSY, "text of nand_11"},
                                   {NAND_RESULT_ALLOC_FAILED, "text of nand_11"},
                                   {NAND_RESULT_CORRUPT, "text of nand_08"},
                                   {NAND_RESULT_UNKNOWN, "text of nand_12"},
                                   {NAND_RESULT_FATAL_ERROR, "FATAL_ERROR"}};
    for (const Unrecoverable& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The services outlive the restarts, so flags left by the previous case would hide a
        // missing call in this one.
        m_services.halted = m_services.remotesStopped = false;
        W& save = Start();
        NANDControlInjectResult(NAND_CALL_CHANGEDIR, 1, c.result);
        save.BeginInit();
        ASSERT_EQ(W::S_HALT, RunInit());
        EXPECT_EQ(c.text, m_services.shown);
        EXPECT_TRUE(m_services.remotesStopped);
        // RunInit stops on entering S_HALT, when the error text is already up and the remotes are
        // stopped. The halt itself follows only in the next update.
        EXPECT_FALSE(m_services.halted);
        Frame();
        EXPECT_TRUE(m_services.halted);
    }
}

TEST_F(SaveGameTest, ARecoverableResultShowsTheDeveloperPopupAndEndsInNoSaveMode)
{
    W& save = Start();
    // The first check call comes after the player has agreed to create the files, so the create
    // popup still appears and the injected result shows only after button1.
    NANDControlInjectResult(NAND_CALL_CHECK, 1, NAND_RESULT_MAXFD);
    save.BeginInit();
    ASSERT_EQ(W::S_INIT_POPUP_CREATE, RunInit());
    Press("button1");
    ASSERT_TRUE(RunTo(W::S_POPUP_RECOVERABLE));
    EXPECT_STREQ("MAXFD", W::GetResultName(save.GetResult()));
    Press("button1");
    ASSERT_TRUE(RunTo(W::S_WAITFORCOMMAND, 5));
    EXPECT_FALSE(save.IsSaveEnabled());
}

TEST_F(SaveGameTest, ASaveShowsItsStatusForTwoSecondsBeforeItWrites)
{
    WriteGoodFiles(10);
    W& save = Start();
    save.BeginInit();
    ASSERT_EQ(W::S_WAITFORCOMMAND, RunInit());
    m_options->GetSaveData().money = 20;
    save.BeginSave();
    m_options->GetSaveData().money = 30; // the snapshot was taken by BeginSave
    int frames = 0;
    // Writes are counted against this baseline, so that only those of the save end the loop.
    const std::vector<NANDCall> before = NANDControlGetCalls();
    const u32 writesBefore = static_cast<u32>(std::count(before.begin(), before.end(), NAND_CALL_WRITE));
    for (; frames < 600; ++frames)
    {
        Frame();
        const std::vector<NANDCall> calls = NANDControlGetCalls();
        if (static_cast<u32>(std::count(calls.begin(), calls.end(), NAND_CALL_WRITE)) > writesBefore)
            break;
    }
    // The loop breaks before counting the frame that wrote. A write in the 120th frame leaves 119
    // here, and 120 frames at 1/60 s are the 2 s.
    EXPECT_GE(frames, 119); // 2 s at 60 frames a second
    ASSERT_TRUE(RunTo(W::S_WAITFORCOMMAND));
    Game::Options::SaveData read;
    const std::vector<u8> file = SaveBytes(QroTest::ReadFile(HomeFile(W::SAVE_FILE)));
    ASSERT_TRUE(W::ReadSaveFile(file.data(), static_cast<u32>(file.size()), read));
    EXPECT_EQ(20u, read.money);
}

TEST_F(SaveGameTest, QuitWhileASaveWaitsWritesItFirst)
{
    WriteGoodFiles(10);
    W& save = Start();
    save.BeginInit();
    ASSERT_EQ(W::S_WAITFORCOMMAND, RunInit());
    m_options->GetSaveData().money = 55;
    save.BeginSave();
    Frame();
    ASSERT_EQ(W::S_SAVE_WAIT, save.GetCurrentState());
    // No frame runs between Quit and reading the file, so Quit itself must have finished the write
    // before it returned.
    save.Quit();
    EXPECT_TRUE(save.IsFinished());
    Game::Options::SaveData read;
    const std::vector<u8> file = SaveBytes(QroTest::ReadFile(HomeFile(W::SAVE_FILE)));
    ASSERT_TRUE(W::ReadSaveFile(file.data(), static_cast<u32>(file.size()), read));
    EXPECT_EQ(55u, read.money);
}

TEST_F(SaveGameTest, ASaveAskedForWhileAJobRunsIsHeldAndWrittenAfterIt)
{
    WriteGoodFiles(10);
    W& save = Start();
    save.BeginInit();
    // Between the update that queues a job and the end of the frame that serves it.
    for (int i = 0; i < 600 && save.GetResult() != W::RESULT_PENDING; ++i)
    {
        // The usual order is turned round, with the queue served before the update. When the loop
        // ends, the job just queued is thus still waiting and BeginSave meets it in that state.
        EndFrame();
        NextFrame(m_services.updateTime);
        save.Update();
    }
    ASSERT_EQ(W::RESULT_PENDING, save.GetResult());
    m_options->GetSaveData().money = 66;
    save.BeginSave(); // the job's buffer stays where it is
    EndFrame();
    ASSERT_EQ(W::S_WAITFORCOMMAND, RunInit());
    // The machine first returns to state 0 when start-up is done, then goes into the save wait by
    // itself. That shows the request was kept and not dropped.
    ASSERT_TRUE(RunTo(W::S_SAVE_WAIT, 5));
    ASSERT_TRUE(RunTo(W::S_WAITFORCOMMAND));
    Game::Options::SaveData read;
    const std::vector<u8> file = SaveBytes(QroTest::ReadFile(HomeFile(W::SAVE_FILE)));
    ASSERT_TRUE(W::ReadSaveFile(file.data(), static_cast<u32>(file.size()), read));
    EXPECT_EQ(66u, read.money);
}

// What the next start finds after a run was cut: the old or the new record loads, or the player
// is asked to create or erase; never a mixed record.
void ExpectOldNewOrAsked(SaveGameTest* test, u32 state, u32 money, u32 oldMoney, u32 newMoney, const char* where)
{
    (void)test;
    // Any other state fails too, including the halt, the developer popup and a start that never
    // settled.
    if (state == W::S_WAITFORCOMMAND)
        EXPECT_TRUE(money == oldMoney || money == newMoney) << where << ": money " << money;
    else
        EXPECT_TRUE(state == W::S_INIT_POPUP_CREATE || state == W::S_INIT_POPUP_CORRUPT) << where << ": state " << state;
}

TEST_F(SaveGameTest, APowerCutDuringASaveLeavesTheOldOrTheNewRecord)
{
    m_services.updateTime = 1.0f; // the display times pass in one frame
    Sys::DebugControl::SetOutputHandler([](const char*) {}); // thousands of starts: no traces
    m_bare = true;
    enum Cut
    {
        AT_BYTE,
        AT_CALL,
        TORN
    };
    for (Cut cut : {AT_BYTE, AT_CALL, TORN})
        for (u32 k = 0; k < 800; k += cut == AT_CALL ? 200 : 1)
        {
            const std::string where = std::to_string(cut) + "/" + std::to_string(k);
            WriteGoodFiles(100);
            W& save = Start();
            save.BeginInit();
            ASSERT_EQ(W::S_WAITFORCOMMAND, RunInit()) << where;
            m_options->GetSaveData().money = 200;
            save.BeginSave();
            // Armed after start-up and BeginSave, so the bytes and calls of start-up do not use up
            // the count.
            if (cut == AT_BYTE)
                NANDControlCutPowerAfterBytes(k);
            else if (cut == AT_CALL)
                NANDControlCutPowerAtCall(k / 200 + 1); // open, write, close
            else
                NANDControlTearWrite(1, k);
            for (int i = 0; i < 4; ++i) // waits, saves (or is cut), back in 0 or halted
                Frame();
            // An unfinished save game would be quit by the next Start, and Quit writes a waiting
            // save, which would undo the cut being tested.
            EXPECT_TRUE(save.IsFinished()) << where;

            // The live record still holds 200 from this run. Without this, a start that loaded
            // nothing could pass for one that found the new record.
            m_options->GetSaveData() = m_default;
            W& next = Start();
            next.BeginInit();
            const u32 state = RunInit();
            ExpectOldNewOrAsked(this, state, m_options->GetSaveData().money, 100, 200, where.c_str());
        }
}

TEST_F(SaveGameTest, APowerCutWhileCreatingTheFilesLeavesSomethingTheNextStartHandles)
{
    m_services.updateTime = 1.0f;
    Sys::DebugControl::SetOutputHandler([](const char*) {});
    // Both files together are 800 + 61600 = 62400 bytes, so steps of 32 give 1951 rounds. The last
    // has k equal to the total and lets every byte through.
    for (u32 k = 0; k <= 800 + NAND_BANNER_SIZE; k += 32)
    {
        const std::string where = "byte " + std::to_string(k);
        std::remove(HomeFile(W::SAVE_FILE).c_str()); // empty flash memory again
        std::remove(HomeFile(W::BANNER_FILE).c_str());
        m_options->GetSaveData() = m_default;
        W& save = Start();
        save.BeginInit();
        ASSERT_EQ(W::S_INIT_POPUP_CREATE, RunInit()) << where;
        // Set before the button is pressed, because Press already runs a frame in which creation
        // may begin.
        NANDControlCutPowerAfterBytes(k);
        Press("button1");
        for (int i = 0; i < 4; ++i) // waits, creates (or is cut), back in 0 or halted
            Frame();
        EXPECT_TRUE(save.IsFinished()) << where;

        W& next = Start();
        next.BeginInit();
        const u32 state = RunInit();
        // Old and new are both the default here, since no other record ever existed: a start that
        // asks nothing must show that amount.
        ExpectOldNewOrAsked(this, state, m_options->GetSaveData().money, m_default.money, m_default.money,
                            where.c_str());
    }
}

TEST_F(SaveGameTest, BadBannerImagesAreReportedAndLeftBlankWhileTheSaveGoesOn)
{
    QroTest::TempFolder banner("banner");
    // A banner file cut short, and an icon file of ten frames (two more than fit).
    const std::string good = QroTest::ReadFile(GameTest::Disc::Root() + "/Data/Banner/banner.tpl");
    ASSERT_TRUE(QroTest::WriteFile(banner / "banner.tpl", good.substr(0, 100)));
    const std::string icons = QroTest::ReadFile(GameTest::Disc::Root() + "/Data/Banner/icon.tpl");
    TPLPalette tpl;
    ASSERT_TRUE(TPLBind(&tpl, icons.data(), static_cast<u32>(icons.size())));
    // Ten descriptors all naming texture 0: count and descriptor array rewritten.
    std::string ten = icons;
    // The count is a big-endian word at offset 4, so byte 7 is its low byte. The new array goes at
    // the end of the file, which leaves all existing offsets valid, and its position is stored
    // high byte first: 0x1234 would become 00 00 12 34.
    ten[7] = 10;
    const u32 array = static_cast<u32>(ten.size());
    for (int i = 0; i < 10; ++i)
        ten += icons.substr(12, 8);
    ten[8] = static_cast<char>(array >> 24);
    ten[9] = static_cast<char>(array >> 16);
    ten[10] = static_cast<char>(array >> 8);
    ten[11] = static_cast<char>(array);
    ASSERT_TRUE(QroTest::WriteFile(banner / "icon.tpl", ten));
    UseBannerFolder(banner.Path());

    W& save = Start();
    save.BeginInit();
    ASSERT_EQ(W::S_INIT_POPUP_CREATE, RunInit());
    Press("button1");
    ASSERT_TRUE(RunTo(W::S_WAITFORCOMMAND));
    const std::vector<u8> file = SaveBytes(QroTest::ReadFile(HomeFile(W::BANNER_FILE)));
    ASSERT_EQ(61600u, file.size());
    const NANDBanner* record = reinterpret_cast<const NANDBanner*>(file.data());
    EXPECT_TRUE(std::all_of(record->bannerTexture, record->bannerTexture + NAND_BANNER_TEXTURE_SIZE,
                            [](u8 b) { return b == 0; }));
    // Eight frames of two bits fill the 16-bit value, so the ninth and tenth have no place and are
    // left out. The save file must be written in full all the same.
    EXPECT_EQ(0xFFFF, NANDGetIconSpeed(record)); // eight frames, all at speed 3
    EXPECT_EQ(800u, QroTest::ReadFile(HomeFile(W::SAVE_FILE)).size());
}
} // namespace
