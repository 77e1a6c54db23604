// The arena's and the party's minigame selections.
#include "Game_MiniGame.h"
#include "Game_MinigameArenaSelectionState.h"
#include "Game_MinigamePartySelectionState.h"

#include "Game_ScreenTestSupport.h"

#include "movie/movie_control.h"

#include <string>
#include <vector>

namespace
{
using Game::Options;
using GameGuiTest::Call;
using GameScreenTest::ScreenFixture;

const char* const ARENA_MOVIE = "GUI_Minispielauswahl_Arena.gfx";
const char* const PARTY_MOVIE = "GUI_Minispielauswahl_Party.gfx";

// Stands in where a descriptor needs a function to create its game. The selection tests choose
// games but start none, so null is enough.
Game::MiniGame* CreateNothing(WeakPtr<Game::MiniGameConfig>)
{
    return nullptr;
}

// Runs either selection state frame by frame against its recorded movie. Templated because both
// states are driven through the same calls: Init, Update, GetCurrentState, UnloadComplete and
// Quit.
template <class State> class SelectionFixture : public ScreenFixture
{
protected:
    void TearDown() override
    {
        // Also runs after tests that have already called Quit themselves, so Quit has to accept a
        // second call. The state is a member and outlives TearDown, so it has to let go of its
        // screen before the base fixture is taken down.
        m_state.Quit();
        if (!m_state.GetGui().IsUnloaded())
            m_state.GetGui().Unload();
        ScreenFixture::TearDown();
    }
    void Update() { m_state.Update(); }
    void Enter()
    {
        // The ASSERT macros return from the function they stand in, so this helper has to return
        // void. RunToQuit returns a bool instead, for the test itself to assert on.
        m_state.Init();
        ASSERT_TRUE(
            FramesUntil([this] { Update(); }, [this] { return m_state.GetCurrentState() == State::S_RUN; }));
    }
    bool RunToQuit()
    {
        return FramesUntil([this] { Update(); }, [this] { return m_state.UnloadComplete(); });
    }

    // One object serves all visits of a test, so whatever a visit leaves in it is still there at
    // the next Init.
    State m_state;
};

typedef SelectionFixture<Game::MinigameArenaSelectionState> ArenaSelectionTest;
typedef SelectionFixture<Game::MinigamePartySelectionState> PartySelectionTest;

TEST_F(ArenaSelectionTest, TheListIsToldWhichLockableGamesAreOpenOnceItHasLoaded)
{
    struct Case
    {
        int moreOrLess;
        int sawing;
    };
    // Each case is a complete visit from Init to Quit. Opening one game at a time shows that the
    // two arguments are not swapped: {1, 0} has to arrive as (true, false).
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{0, 1}})
    {
        Options::SaveData& save = m_options.GetSaveData();
        // The lockable games sit at positions 9 and 14 of the unlock data, the same positions as
        // their bits in the party's selection mask.
        save.unlockData.miniGames[9] = c.moreOrLess;
        save.unlockData.miniGames[14] = c.sawing;
        // Without this the calls of the previous case would still be counted, and the comparison
        // below expects exactly one.
        MovieControlClearRecords();
        m_state.Init();
        Frame([this] { Update(); }, true); // a back press while loading is not seen
        EXPECT_TRUE(CallsOf("_root.setGames").empty());
        ASSERT_TRUE(
            FramesUntil([this] { Update(); }, [this]
                        { return m_state.GetCurrentState() == Game::MinigameArenaSelectionState::S_RUN; }));
        EXPECT_EQ(std::vector<Call>(1, Call{"_root.setGames", {c.moreOrLess != 0, c.sawing != 0}}),
                  CallsOf("_root.setGames"));
        EXPECT_EQ(1u, static_cast<unsigned long>(m_players.GetActivePlayerPointers()));
        EXPECT_FALSE(m_state.GetBackButton());
        MovieControlRaiseCall(ARENA_MOVIE, "backSelected", {});
        ASSERT_TRUE(RunToQuit());
        m_state.Quit();
    }
}

TEST_F(ArenaSelectionTest, OnlyARegisteredUnlockedGameIsChosenAndAChoiceAndBackAreBothKept)
{
    // Both games are registered, but sawing is still locked, so its refusal below can come only
    // from the lock. More-or-less has no descriptor here.
    Game::MiniGame::Descriptor flags(Options::MINIGAME_FLAGS, &CreateNothing, nullptr, "Flags");
    Game::MiniGame::Descriptor sawing(Options::MINIGAME_SAWING, &CreateNothing, nullptr, "Sawing");
    Enter();
    // No game 5, a game that is not registered, a locked one, no number, a negative number.
    const std::vector<std::vector<MovieValue>> refused = {
        {5.0}, {double(Options::MINIGAME_MOREORLESS)}, {double(Options::MINIGAME_SAWING)}, {}, {"4"}, {-4.0}};
    for (const std::vector<MovieValue>& args : refused)
        MovieControlRaiseCall(ARENA_MOVIE, "selectMiniGame", args);
    // Two frames give a wrongly accepted choice time to start closing the screen. The state must
    // still be running with its movie view in place.
    Frame([this] { Update(); });
    Frame([this] { Update(); });
    EXPECT_FALSE(m_state.StartMiniGame());
    EXPECT_EQ(Game::MinigameArenaSelectionState::S_RUN, m_state.GetCurrentState());
    EXPECT_NE(nullptr, m_state.GetGui().GetMoveview());

    MovieControlRaiseCall(ARENA_MOVIE, "selectMiniGame", {double(Options::MINIGAME_FLAGS)});
    // The back press falls in the frame that follows the choice, before the screen has closed.
    // Neither may cancel the other.
    Frame([this] { Update(); }, true);
    ASSERT_TRUE(RunToQuit());
    EXPECT_TRUE(m_state.StartMiniGame());
    EXPECT_TRUE(m_state.GetBackButton());
    EXPECT_EQ(unsigned(Options::MINIGAME_FLAGS), m_state.GetSelectedMiniGame());
    m_state.Quit();

    // Unlocked by the bonus menu, sawing can be chosen on the next visit, which starts afresh.
    m_options.GetSaveData().unlockData.miniGames[14] = 1;
    Enter();
    EXPECT_FALSE(m_state.StartMiniGame());
    EXPECT_FALSE(m_state.GetBackButton());
    EXPECT_EQ(0u, m_state.GetSelectedMiniGame());
    MovieControlRaiseCall(ARENA_MOVIE, "selectMiniGame", {double(Options::MINIGAME_SAWING)});
    ASSERT_TRUE(RunToQuit());
    EXPECT_EQ(unsigned(Options::MINIGAME_SAWING), m_state.GetSelectedMiniGame());
    EXPECT_FALSE(m_state.GetBackButton());
}

// Checks ParseResult alone, without a screen. The first value is the victory points, and the
// others are the flags of the games by position.
TEST(PartySelectionParserTest, TheResultStringIsSplitAndReadLikeTheCLibrary)
{
    typedef Game::MinigamePartySelectionStateGui Gui;
    std::string allOn = "7";
    for (int i = 0; i < 21; ++i)
        allOn += ",1";
    // Has 81 characters. The first 63 would still hold 31 flags, so reading stops after the 22nd
    // because of the number of values, not because of the text length.
    std::string longText = "7";
    for (int i = 0; i < 40; ++i)
        longText += ",1";
    // Only the first 63 characters are read: the flag after them, and the end of a number.
    const std::string cutBeforeFlag = std::string(62, ' ') + "5,1";
    const std::string cutInNumber = std::string(60, ' ') + "1234";
    struct Case
    {
        std::string text;
        std::vector<unsigned long> values; // the first values; the rest 0
    };
    // Seven points and n flags set.
    auto sevenAnd = [](size_t n)
    {
        std::vector<unsigned long> v(n + 1, 1);
        v[0] = 7;
        return v;
    };
    // Empty fields are skipped and not read as 0, so ",,5,,,1," gives 5 and 1. A number ends at
    // the first character that does not fit ("2y" is 2), and text without a number is 0. Too large
    // a number stops at 2147483647, and -1 becomes 4294967295 when stored unsigned.
    const Case cases[] = {
        {"7", {7}},
        {allOn, sevenAnd(21)},
        {"3,,1", {3, 1}},
        {allOn + ",1", sevenAnd(22)},     // a 22nd flag is read (and names no game)
        {allOn + ",1,1,1", sevenAnd(22)}, // and no more
        {longText, sevenAnd(22)},
        {cutBeforeFlag, {5}},
        {cutInNumber, {123}},
        {",,5,,,1,", {5, 1}},
        {" 4,+1,-0,x,2y", {4, 1, 0, 0, 2}},
        {"99999999999,1", {2147483647, 1}},
        {"-1", {4294967295ul}},
        {"", {}},
    };
    for (const Case& c : cases)
    {
        // Left uninitialised on purpose: all NUM_VALUES are compared, so ParseResult has to write
        // the zeros after the last value as well.
        unsigned long values[Gui::NUM_VALUES];
        Gui::ParseResult(c.text.c_str(), values);
        std::vector<unsigned long> expected = c.values;
        expected.resize(Gui::NUM_VALUES, 0);
        EXPECT_EQ(expected, std::vector<unsigned long>(values, values + Gui::NUM_VALUES))
            << '"' << c.text << '"';
    }
}

TEST_F(PartySelectionTest, TheResultSelectsUnlockedGamesAndStaysForTheNextVisit)
{
    std::string allOn = "7";
    for (int i = 0; i < 21; ++i)
        allOn += ",1";
    Enter();
    EXPECT_EQ(std::vector<Call>(1, Call{"_root.setGames", {false, false}}), CallsOf("_root.setGames"));
    MovieControlRaiseCall(PARTY_MOVIE, "startePartymodus", {allOn});
    ASSERT_TRUE(RunToQuit());
    EXPECT_TRUE(m_state.StartMiniGame());
    EXPECT_EQ(7u, m_state.GetVictoryPoints());
    // Everything but the two locked games.
    EXPECT_EQ(0x1FFFFFul & ~((1ul << 9) | (1ul << 14)),
              static_cast<unsigned long>(m_state.GetSelectedMiniGames()));
    m_state.Quit();

    // Back on the next visit: the last result is kept.
    Enter();
    // The start flag belongs to one visit and is cleared, while points and selection outlive it.
    EXPECT_FALSE(m_state.StartMiniGame());
    MovieControlRaiseCall(PARTY_MOVIE, "backSelected", {});
    ASSERT_TRUE(RunToQuit());
    EXPECT_TRUE(m_state.GetBackButton());
    EXPECT_EQ(7u, m_state.GetVictoryPoints());
    EXPECT_EQ(0x1FFFFFul & ~((1ul << 9) | (1ul << 14)),
              static_cast<unsigned long>(m_state.GetSelectedMiniGames()));
    m_state.Quit();

    // A new result replaces it; "3,,1" selects position 0.
    Enter();
    MovieControlRaiseCall(PARTY_MOVIE, "startePartymodus", {"3,,1"});
    ASSERT_TRUE(RunToQuit());
    EXPECT_EQ(3u, m_state.GetVictoryPoints());
    EXPECT_EQ(1ul, static_cast<unsigned long>(m_state.GetSelectedMiniGames()));
}

TEST_F(PartySelectionTest, AResultWithNoUnlockedGameOrNoPointsIsIgnoredAndTheScreenStaysOpen)
{
    Enter();
    // Leaves 5 points and the mask 3 behind, so the checks after the refused results can tell an
    // untouched selection from an emptied one.
    MovieControlRaiseCall(PARTY_MOVIE, "startePartymodus", {"5,1,1"});
    ASSERT_TRUE(RunToQuit());
    m_state.Quit();
    Enter();
    // In the second text nine zeros follow the points, so the first 1 is at position 9, and four
    // more zeros put the other at position 14.
    const std::vector<std::vector<MovieValue>> refused = {
        {"7"},                               // no game at all
        {"7,0,0,0,0,0,0,0,0,0,1,0,0,0,0,1"}, // only the two locked games
        {"0,1,1"},                           // no victory points
        {"x,1"},                             // no number: 0 points
        {},                                  // no string
        {7.0},                               // a number instead of the string
    };
    for (const std::vector<MovieValue>& args : refused)
        MovieControlRaiseCall(PARTY_MOVIE, "startePartymodus", args);
    Frame([this] { Update(); });
    Frame([this] { Update(); });
    EXPECT_FALSE(m_state.StartMiniGame());
    EXPECT_EQ(Game::MinigamePartySelectionState::S_RUN, m_state.GetCurrentState());
    EXPECT_EQ(5u, m_state.GetVictoryPoints());
    EXPECT_EQ(3ul, static_cast<unsigned long>(m_state.GetSelectedMiniGames()));

    // With MoreOrLess unlocked it counts, and the screen still answers.
    m_options.GetSaveData().unlockData.miniGames[9] = 1;
    MovieControlRaiseCall(PARTY_MOVIE, "startePartymodus", {"2,0,0,0,0,0,0,0,0,0,1"});
    ASSERT_TRUE(RunToQuit());
    EXPECT_EQ(2u, m_state.GetVictoryPoints());
    EXPECT_EQ(1ul << 9, static_cast<unsigned long>(m_state.GetSelectedMiniGames()));
}
} // namespace
