/*
 * Drives the bonus menu through whole visits while standing in for its movie. A visit starts with
 * Init and frames of Update until the menu runs; the test then raises "exitAndSave" with money and
 * flags as the movie would, and runs further frames until the menu is done. The results are read
 * from the save record in the shared options, which the menu changes, and from the fixture's fake
 * save game, which counts saves and can hold one back.
 */
#include "Game_BonusMenu.h"

#include "Game_ScreenTestSupport.h"

#include "movie/movie_control.h"

#include <cstring>
#include <vector>

namespace
{
using Game::BonusMenu;
using Game::CharacterManager;
using Game::Options;
using GameGuiTest::Call;
using GameScreenTest::ScreenFixture;

const char* const BONUS_MOVIE = "GUI_Bonusmenue.gfx";

class BonusMenuTest : public ScreenFixture
{
protected:
    void TearDown() override
    {
        // A failed ASSERT leaves a test in mid-visit, so the movie may still be loaded here; it
        // goes before the fixture is torn down.
        m_menu.Quit();
        if (!m_menu.GetGui().IsUnloaded())
            m_menu.GetGui().Unload();
        ScreenFixture::TearDown();
    }
    void Update() { m_menu.Update(); }
    void Enter()
    {
        m_menu.Init();
        ASSERT_TRUE(FramesUntil([this] { Update(); },
                                [this] { return m_menu.GetCurrentState() == BonusMenu::S_RUNNING; }));
    }
    bool RunToDone()
    {
        return FramesUntil([this] { Update(); }, [this] { return m_menu.IsDone(); });
    }
    // "exitAndSave" with the money and seven flag values.
    static std::vector<MovieValue> Report(double money, std::vector<MovieValue> flags)
    {
        // Money goes in front, so flag i becomes argument i + 1 and a complete report has eight
        // values.
        flags.insert(flags.begin(), MovieValue(money));
        return flags;
    }
    static std::vector<MovieValue> NoFlags(double money)
    {
        return Report(money, std::vector<MovieValue>(7, 0.0));
    }
    bool SameRecord(const Options::SaveData& a, const Options::SaveData& b)
    {
        // Comparing the written bytes leaves out struct padding; both buffers start zeroed, so
        // bytes that Write leaves alone match as well.
        std::vector<u8> x(Options::SaveData::SIZE), y(Options::SaveData::SIZE);
        a.Write(x.data());
        b.Write(y.data());
        return x == y;
    }

    BonusMenu m_menu;
};

TEST_F(BonusMenuTest, TheMovieGetsTheMoneyAndTheSevenFlagsInItsOrder)
{
    m_options.GetSaveData().money = 5000;
    m_options.GetSaveData().unlockData.characters[CharacterManager::CHARACTER_FEMALE_CANDIDATE4] = 1;
    Enter();
    // The sixth flag is the character unlocked above; the seventh is expected true without this
    // test setting it.
    const std::vector<Call> expected = {
        {"_root.initScreen", {5000.0, false, false, false, false, false, true, true}}};
    EXPECT_EQ(expected, CallsOf("_root.initScreen"));
    EXPECT_FALSE(m_menu.GetGui().HasDataChanged());
}

TEST_F(BonusMenuTest, EachReportedFlagUnlocksItsItem)
{
    Options::SaveData& save = m_options.GetSaveData();
    s32* const flags[7] = {
        &save.unlockData.difficulty[Game::D_HARD],
        &save.unlockData.miniGames[9],
        &save.unlockData.miniGames[14],
        &save.unlockData.characters[CharacterManager::CHARACTER_FEMALE_CANDIDATE1],
        &save.unlockData.characters[CharacterManager::CHARACTER_MALE_CANDIDATE3],
        &save.unlockData.characters[CharacterManager::CHARACTER_FEMALE_CANDIDATE4],
        &save.unlockData.characters[CharacterManager::CHARACTER_MALE_CANDIDATE2],
    };
    const Options::SaveData fresh = save;
    for (int position = 0; position < 7; ++position)
    {
        // Each round starts from the same record, so an earlier unlock can't hide a missing one;
        // the tested item is then cleared in case it starts unlocked.
        save = fresh;
        *flags[position] = 0;
        Options::SaveData expected = save;
        std::vector<MovieValue> report(7, 0.0);
        report[position] = 1.0;
        Enter();
        MovieControlRaiseCall(BONUS_MOVIE, "exitAndSave", Report(0.0, report));
        ASSERT_TRUE(RunToDone());
        // The same menu object is entered again in the next round, so this visit is closed first.
        m_menu.Quit();
        EXPECT_EQ(1, *flags[position]) << position;
        *flags[position] = 0;
        EXPECT_TRUE(SameRecord(expected, save)) << "nothing else changed, position " << position;
    }
}

TEST_F(BonusMenuTest, LeavingWithoutBuyingSavesNothingAndFlagsAreNeverCleared)
{
    Options::SaveData& save = m_options.GetSaveData();
    save.money = 300;
    save.unlockData.miniGames[9] = 1;
    const Options::SaveData before = save;
    Enter();
    // Unlocked items reported as 0, and values that are not exactly 1, change nothing.
    MovieControlRaiseCall(BONUS_MOVIE, "exitAndSave", Report(300.0, {true, 0.0, 0.5, "1", 0.0, 0.0, 0.0}));
    Frame([this] { Update(); });
    EXPECT_EQ(BonusMenu::S_UNLOADING, m_menu.GetCurrentState());
    ASSERT_TRUE(RunToDone());
    EXPECT_EQ(0, m_saveGame.saves);
    EXPECT_TRUE(SameRecord(before, save));
}

TEST_F(BonusMenuTest, APurchaseIsStoredAtOnceAndSavedOnceTheMenuUnloads)
{
    Options::SaveData& save = m_options.GetSaveData();
    save.money = 10000;
    // Keeps the save pending until `finished` is set below, so the wait for it can be observed.
    m_saveGame.holdSaves = true;
    Enter();
    MovieControlRaiseCall(BONUS_MOVIE, "exitAndSave", Report(2500.0, {1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}));
    // The frame is split up so that the checks run straight after Update, before EndFrame.
    NextFrame();
    Update();
    EXPECT_EQ(2500u, save.money);
    EXPECT_EQ(1, save.unlockData.difficulty[Game::D_HARD]);
    EXPECT_TRUE(m_menu.GetGui().HasDataChanged());
    EndFrame();
    Frame([this] { Update(); });
    EXPECT_EQ(1, m_saveGame.saves);
    for (int i = 0; i < 5; ++i)
        Frame([this] { Update(); });
    EXPECT_FALSE(m_menu.IsDone()); // until the save has finished
    m_saveGame.finished = true;
    ASSERT_TRUE(RunToDone());
    EXPECT_EQ(1, m_saveGame.saves);
}

TEST_F(BonusMenuTest, AFreeUnlockIsSavedToo)
{
    Options::SaveData& save = m_options.GetSaveData();
    save.money = 700;
    Enter();
    // The money equals the stored 700, so only the new flag can cause the save.
    MovieControlRaiseCall(BONUS_MOVIE, "exitAndSave", Report(700.0, {0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0}));
    ASSERT_TRUE(RunToDone());
    EXPECT_EQ(1, save.unlockData.miniGames[14]);
    EXPECT_EQ(700u, save.money);
    EXPECT_EQ(1, m_saveGame.saves);
}

TEST_F(BonusMenuTest, TheRightButtonAsksTheMovieToLeaveOnce)
{
    Enter();
    // Three frames with the button down must give a single call, and the menu keeps running until
    // the movie answers with its report.
    Frame([this] { Update(); }, true);
    Frame([this] { Update(); }, true);
    Frame([this] { Update(); }, true);
    EXPECT_EQ(std::vector<Call>(1, Call{"_root.leaveScreen", {}}), CallsOf("_root.leaveScreen"));
    EXPECT_EQ(BonusMenu::S_RUNNING, m_menu.GetCurrentState());
    MovieControlRaiseCall(BONUS_MOVIE, "exitAndSave", NoFlags(0.0));
    ASSERT_TRUE(RunToDone());
    EXPECT_EQ(0, m_saveGame.saves);
}

TEST_F(BonusMenuTest, AnIncompleteReportOnlyLeavesTheMenu)
{
    Options::SaveData& save = m_options.GetSaveData();
    save.money = 900;
    const Options::SaveData before = save;
    // In turn: no values, no flags, six flags instead of seven, and money as a string. Where money
    // is given it differs from the stored 900, so an accepted report would show in the record.
    const std::vector<std::vector<MovieValue>> refused = {
        {},
        {100.0},
        {100.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0},
        {"100", 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0},
    };
    for (size_t i = 0; i < refused.size(); ++i)
    {
        save = before;
        Enter();
        MovieControlRaiseCall(BONUS_MOVIE, "exitAndSave", refused[i]);
        ASSERT_TRUE(RunToDone()) << i;
        m_menu.Quit();
        EXPECT_TRUE(SameRecord(before, save)) << i;
        // The counter runs on across the rounds, so the single save expected at the end belongs to
        // the last visit alone.
        EXPECT_EQ(0, m_saveGame.saves) << i;
    }
    // The next visit still takes a full report.
    Enter();
    // No flag is set here: the change from 900 to 400 is enough for a save.
    MovieControlRaiseCall(BONUS_MOVIE, "exitAndSave", NoFlags(400.0));
    ASSERT_TRUE(RunToDone());
    EXPECT_EQ(400u, save.money);
    EXPECT_EQ(1, m_saveGame.saves);
}
} // namespace
