// Letter counting: the levels, the points and the level changes as tables; on the knowledge
// bench the level table of a database (with a level or every level without words), the duel's
// scoring and texts, the word drawn before or after judging, and the spoken word's repeat.
#include "Game_KnowledgeBench.h"

#include "Game_AudioCommentsManager.h"
#include "Game_Letters.h"
#include "Game_LettersQuestionThenAnswer.h"
#include "Game_LettersTimeTrial.h"

#include "Base_SoundResource.h"

#include "audio/audio_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Game::GameplayQuestionThenAnswer;
using Game::Letters;
using Game::LettersQuestionThenAnswer;
using Game::LettersTimeTrial;
using GameBench::ScopedTunable;
using GameKnowledgeBench::KnowledgeBench;

// The ranges overlap, so one word can serve several levels: 8 letters still fit level 0 and
// already fit level 2, while 10 letters have left level 0 and entered level 3. Below 4 and above
// 20 no level takes the word.
TEST(LettersLevelTest, AWordCountsForEveryLevelWhoseRangeHoldsIt)
{
    struct Case
    {
        unsigned int letters;
        const char* levels; // one character per level 0..3
    };
    const Case cases[] = {{3, "----"},  {4, "0---"},  {6, "01--"},  {8, "012-"},  {10, "-123"},
                          {12, "-123"}, {13, "--23"}, {16, "--23"}, {17, "---3"}, {20, "---3"}, {21, "----"}};
    for (const Case& c : cases)
    {
        std::string levels;
        // A level that rejects the length leaves a dash in its place, so the string shows wrong
        // extra levels as well as missing ones; 10 letters give "-123".
        for (unsigned int d = 0; d < Letters::NUM_LEVELS; ++d)
            levels += Letters::InLevel(c.letters, d) ? char('0' + d) : '-';
        EXPECT_EQ(c.levels, levels) << c.letters << " letters";
    }
}

TEST(LettersScoringTest, ATimeTrialCountScoresTwiceTheLettersLessTheSecondsAtLeastOne)
{
    struct Case
    {
        unsigned int letters;
        float seconds;
        unsigned int points;
    };
    // Seven letters after 3.5 seconds give 14 - 3.5 = 10.5, which counts as 10; dropping the
    // fraction of the seconds first would give 11. Seven letters after 20 seconds would be -6 and
    // are held at 1, which also keeps the unsigned result from wrapping.
    const Case cases[] = {{7, 3.5f, 10}, {7, 20.0f, 1}, {20, 0.0f, 40}, {4, 7.5f, 1}, {4, 6.9f, 1}, {8, 0.6f, 15}};
    for (const Case& c : cases)
        EXPECT_EQ(c.points, Letters::TimeTrialPoints(c.letters, c.seconds)) << c.letters << " after " << c.seconds;
}

TEST(LettersScoringTest, QuickRightCountsRaiseTheLevelSlowWrongOnesLowerIt)
{
    struct Case
    {
        unsigned int level;
        bool right;
        float seconds;
        unsigned int next;
    };
    // Both limits are inclusive on the side that favours the player: a right count at exactly 6
    // seconds still raises the level, and a wrong one at exactly 8 seconds does not yet lower it.
    // A quick wrong count changes nothing, and the level stays within 0 to 3.
    const Case cases[] = {
        {1, true, 6.0f, 2},  {1, true, 6.01f, 1}, {3, true, 0.5f, 3},  {0, true, 4.0f, 1},
        {2, false, 8.0f, 2}, {2, false, 8.01f, 1}, {2, false, 1.0f, 2}, {0, false, 99.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.next, Letters::NextLevel(c.level, c.right, c.seconds))
            << "level " << c.level << (c.right ? " right" : " wrong") << " after " << c.seconds;
}

TEST(LettersScoringTest, TheComputersExactChanceFallsWithTheLettersAndNeverBelowZero)
{
    ScopedTunable<int> percent(Letters::ms_cpuForceCorrectChance, 50);
    ScopedTunable<float> degradation(Letters::ms_cpuDifficultyDegradation, 1.0f);
    // Each letter takes two percentage points times the degradation: 50 - 2 * 4 = 42 percent for 4
    // letters and 50 - 2 * 20 = 10 percent for 20.
    EXPECT_NEAR(0.42f, Letters::ExactAnswerChance(4), 1e-5f);
    EXPECT_NEAR(0.10f, Letters::ExactAnswerChance(20), 1e-5f);
    // This covers the same variable as degradation above. Locals are destroyed in reverse order,
    // so the inner override goes first.
    ScopedTunable<float> steep(Letters::ms_cpuDifficultyDegradation, 10.0f);
    // 50 - 2 * 4 * 10 would be -30 percent. The clamp yields exactly zero, so this comparison
    // needs no tolerance.
    EXPECT_EQ(0.0f, Letters::ExactAnswerChance(4));
}


// Builds a database row for ReplaceDatabase. The solution is the letter count as text, and without
// an audio argument the audio field stays as the record was constructed, which the game treats as
// a word without a recording.
QuestionDb::Record LettersWord(const char* word, const char* count, const char* audio = nullptr)
{
    QuestionDb::Record record;
    record.field[QDBF_QUESTION] = word;
    record.field[QDBF_SOLUTION] = count;
    if (audio)
        record.field[QDBF_AUDIO] = audio;
    return record;
}

// The bench; every draw of a word takes the first word of its level unless a test says otherwise.
class LettersBench : public KnowledgeBench
{
protected:
    // The bench is torn down first so that the tuned values stay in force until it is done; only
    // then are the overrides dropped.
    void TearDown() override
    {
        KnowledgeBench::TearDown();
        m_tuned.clear();
    }
    // The override has to outlive this call, so the fixture owns it until TearDown. It handles
    // float tunables only; an int one needs its own ScopedTunable.
    void Tune(const char* name, float value) { m_tuned.emplace_back(new ScopedTunable<float>(name, value)); }
    // Both forms of the game keep their word logic in a Letters object. The cast to the duel is
    // checked and tells the forms apart; anything else is taken to be the time trial, so a Letters
    // game must have been started.
    Letters& Logic()
    {
        if (auto* duel = dynamic_cast<LettersQuestionThenAnswer*>(&Quiz()))
            return duel->GetLogic();
        return static_cast<LettersTimeTrial&>(Quiz()).GetLogic();
    }
    // Unchecked cast: use it only after starting a duel show, and Trial only after a party or
    // arena show.
    LettersQuestionThenAnswer& Duel() { return static_cast<LettersQuestionThenAnswer&>(Quiz()); }
    LettersTimeTrial& Trial() { return static_cast<LettersTimeTrial&>(Quiz()); }
    uint32_t DuelState() { return Duel().GetGameplay().GetCurrentState(); }
    // Gives the text of the latest setCategory call, or an empty string when there was none or it
    // had no arguments.
    std::string Category()
    {
        const std::vector<MovieInvokeRecord> calls = Calls("_root.setCategory");
        return calls.empty() || calls.back().args.empty() ? "" : calls.back().args[0].string;
    }
    unsigned int Score(unsigned int player) { return Quiz().GetPlayer(player)->GetScore(); }
    // Starts a show whose draws are predictable. It returns false instead of asserting, because
    // the ASSERT macros can only be used in functions that return void; callers wrap it in
    // ASSERT_TRUE.
    bool StartFirstWords(const GameQuizBench::BenchShow& show)
    {
        if (!Start(Game::Options::MINIGAME_LETTERS, show))
            return false;
        // A random value of 0 picks the first entry of the current level, so with the sample words
        // the drawn record's number equals the level.
        Logic().SetRandom([] { return 0; });
        // The duel drew its first word when it loaded: drawn again by the script.
        if (show.gameMode == Game::GM_DUELL)
            Logic().QuestionPrepare();
        return true;
    }
    // Minimum and maximum are both 100 seconds, far beyond what these tests play, so only the
    // human's Shake can end the question early. The tests call it before the show starts.
    void QuietComputer()
    {
        Tune("Letters_Show_AI_MinBuzzTime", 100.0f);
        Tune("Letters_Show_AI_MaxBuzzTime", 100.0f);
    }
    // Channels that play the current word's recording now.
    int SpeechChannels()
    {
        // A word without a recording has no audio resource to follow below.
        if (!Logic().GetCurrentQuestion().HasAudio())
            return 0;
        // Channels are matched by the address of the sample, so music and other effects that play
        // at the same time are not counted.
        const FSOUND_SAMPLE* sample = &*Logic().GetCurrentQuestion().GetAudio()->GetResource()->GetSample();
        int playing = 0;
        for (const AudioControlChannel& channel : AudioControlGetChannels())
            playing += channel.sample == sample ? 1 : 0;
        return playing;
    }

    std::vector<std::unique_ptr<ScopedTunable<float>>> m_tuned;
};

TEST_F(LettersBench, TheDuelGetsTheBuzzerFormAndPartyAndArenaTheTimeTrial)
{
    const Game::MiniGame::Descriptor* descriptor = Game::MiniGame::Descriptor::GetByID(Game::Options::MINIGAME_LETTERS);
    ASSERT_NE(nullptr, descriptor);
    EXPECT_STREQ("Data/Buchstaben", descriptor->GetResourceGroupLocation());
    EXPECT_STREQ("Buchstaben", descriptor->GetResourceGroupName());
    for (Game::GameMode mode : {Game::GM_DUELL, Game::GM_PARTY, Game::GM_ARENA})
    {
        Game::MiniGameConfig config{Game::CM_MULTIPLE_CONTROLS, Game::PM_MULTIPLAYER, Game::D_NORMAL, 2, mode};
        // The caller owns the game that Create returns; the unique_ptr deletes it at the end of
        // each round of the loop.
        std::unique_ptr<Game::MiniGame> game(descriptor->Create(&config));
        ASSERT_NE(nullptr, game);
        // Each mode is checked both ways: the expected class must be there and the other must not.
        EXPECT_EQ(mode == Game::GM_DUELL, dynamic_cast<LettersQuestionThenAnswer*>(game.get()) != nullptr);
        EXPECT_EQ(mode != Game::GM_DUELL, dynamic_cast<LettersTimeTrial*>(game.get()) != nullptr);
        EXPECT_EQ(Game::Options::MINIGAME_LETTERS, game->GetGameID());
    }
}

TEST_F(LettersBench, TheSampleWordsFillEachLevelWithARunOfThree)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_LETTERS, GameQuizBench::ShowOf(GameQuizBench::DUEL_AGAINST_COMPUTER)));
    ASSERT_EQ(6u, Logic().GetDatabase().GetNumQuestions());
    for (unsigned int d = 0; d < Letters::NUM_LEVELS; ++d)
    {
        // A level is stored as a first record and a length, so its words must lie next to each
        // other in the database. Level 0 holds records 0 to 2, level 1 holds 1 to 3, and level 3
        // ends with record 5, the last of the six.
        EXPECT_EQ(static_cast<int>(d), Logic().GetLevel(d).baseId) << "level " << d;
        EXPECT_EQ(3u, Logic().GetLevel(d).numEntries) << "level " << d;
    }
}

// Words of 4, 5 and 6 letters only: levels 2 and 3 take level 1's word, and the load says so.
TEST_F(LettersBench, ALevelWithoutWordsDrawsFromTheNearestLevelWithWords)
{
    ReplaceDatabase(Letters::DATABASE_FILE, {LettersWord("Haus", "4"), LettersWord("Stuhl", "5"),
                                             LettersWord("Garten", "6")});
    // The messages appear during loading, so the capture has to begin before Start. It ends before
    // the first assertion, since a failure that returned early would leave the output captured.
    testing::internal::CaptureStdout();
    const bool started =
        Start(Game::Options::MINIGAME_LETTERS, GameQuizBench::ShowOf(GameQuizBench::DUEL_AGAINST_COMPUTER));
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started);
    EXPECT_NE(std::string::npos, output.find("holds no word of 8 to 16 letters for level 2; the words of level 1"))
        << output;
    EXPECT_NE(std::string::npos, output.find("holds no word of 10 to 20 letters for level 3; the words of level 1"))
        << output;
    for (unsigned int d : {2u, 3u})
    {
        // Record 2 is Garten, the only word that level 1 accepts: 4 and 5 letters are too short
        // for it.
        EXPECT_EQ(2, Logic().GetLevel(d).baseId);
        EXPECT_EQ(1u, Logic().GetLevel(d).numEntries);
        // The draw uses the current level, so the difficulty is set before QuestionPrepare. With
        // one entry in the level the result does not depend on the random value.
        Logic().SetDifficulty(d);
        Logic().QuestionPrepare();
        Logic().QuestionInit();
        EXPECT_EQ(6u, Logic().GetQuestionAnswer());
    }
}

TEST_F(LettersBench, ADatabaseWithoutAnyUsableWordEndsTheGameWithNoWinner)
{
    // One word is too short and the other, with 21 letters, is just one over the longest range.
    ReplaceDatabase(Letters::DATABASE_FILE, {LettersWord("Ei", "2"), LettersWord("Donaudampfschifffahrt", "21")});
    testing::internal::CaptureStdout();
    const bool started =
        Start(Game::Options::MINIGAME_LETTERS, GameQuizBench::ShowOf(GameQuizBench::DUEL_AGAINST_COMPUTER));
    const std::string output = testing::internal::GetCapturedStdout();
    // Loading still succeeds; the game then finishes by itself, without a winner or points, and
    // can be unloaded normally.
    ASSERT_TRUE(started);
    EXPECT_NE(std::string::npos, output.find("holds no word of 4 to 20 letters")) << output;
    EXPECT_TRUE(FramesUntil([this] { return Quiz().IsFinished(); }, 120));
    EXPECT_EQ(Game::MiniGame::NO_PLAYER, Quiz().GetGameWinner());
    EXPECT_EQ(0u, Score(0));
    EXPECT_EQ(0u, Score(1));
    EXPECT_TRUE(Unload(300));
}

// One duel round: what the human does, the points expected for both players and the category text
// shown. The name becomes part of the test's name, so it must be unique and contain only letters,
// digits or underscores.
struct LettersDuelCase
{
    const char* name;
    bool buzzes;
    int answer; // -1: none
    unsigned int human, computer;
    const char* text;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second Test base
// beside the one from the bench.
class LettersDuelTest : public LettersBench, public ::testing::WithParamInterface<LettersDuelCase>
{
};

// The first word of level 0 has 4 letters.
TEST_P(LettersDuelTest, ScoresTheBuzzingPlayerOrTheOtherOrNobody)
{
    const LettersDuelCase& c = GetParam();
    QuietComputer();
    // Short limits let the cases without a buzz or without an answer run out within the 600 frames
    // allowed below.
    Tune("Letters_Show_ShowQuestionTime", 2.0f);
    Tune("Letters_Show_ShowAnswerTime", 1.0f);
    ASSERT_TRUE(StartFirstWords(GameQuizBench::ShowOf(GameQuizBench::DUEL_AGAINST_COMPUTER)));
    ASSERT_TRUE(FramesUntil([this] { return DuelState() == GameplayQuestionThenAnswer::S_SHOW_QUESTION; }, 3000));
    EXPECT_EQ(4u, Logic().GetQuestionAnswer());
    EXPECT_EQ("#text#txt_buc_question#", Calls("_root.setQuestion").back().args.at(0).string);
    // Without a buzz the duel goes from the question to the result by itself. With a buzz but no
    // answer, the answer time has to run out first.
    if (c.buzzes)
    {
        Shake(1);
        ASSERT_TRUE(FramesUntil([this] { return DuelState() == GameplayQuestionThenAnswer::S_SHOW_ANSWERS; }, 60));
        if (c.answer >= 0)
            Raise("stellenreglerValue", {MovieValue(double(c.answer))});
    }
    ASSERT_TRUE(FramesUntil([this] { return DuelState() == GameplayQuestionThenAnswer::S_SHOW_RESULT; }, 600));
    // Scores and text are read one frame after the result state is first seen.
    Frame();
    EXPECT_EQ(c.human, Score(0));
    EXPECT_EQ(c.computer, Score(1));
    EXPECT_EQ(c.text, Category());
}

// A buzz is a risk: a wrong count and a missing one both give the point to the other player. When
// nobody buzzes nobody scores. Except after a right count, the text reveals the true number.
const LettersDuelCase LETTERS_DUEL_CASES[] = {
    {"Right", true, 4, 1, 0, "Richtig!"},
    {"Wrong", true, 5, 0, 1, "Falsch! (4 Buchstaben)"},
    {"TimesOut", true, -1, 0, 1, "4 Buchstaben"},
    {"NobodyBuzzes", false, -1, 0, 0, "4 Buchstaben"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LettersDuelTest, ::testing::ValuesIn(LETTERS_DUEL_CASES),
                         [](const ::testing::TestParamInfo<LettersDuelCase>& info)
                         { return std::string(info.param.name); });

// A quick right count raises the level from 0 to 1: the duel has drawn its next word at level 0
// already (record 0), the time trial draws it after judging, at level 1 (record 1).
TEST_F(LettersBench, TheDuelDrawsTheNextWordBeforeJudging)
{
    QuietComputer();
    ASSERT_TRUE(StartFirstWords(GameQuizBench::ShowOf(GameQuizBench::DUEL_AGAINST_COMPUTER)));
    ASSERT_TRUE(FramesUntil([this] { return DuelState() == GameplayQuestionThenAnswer::S_SHOW_QUESTION; }, 3000));
    Shake(1);
    ASSERT_TRUE(FramesUntil([this] { return DuelState() == GameplayQuestionThenAnswer::S_SHOW_ANSWERS; }, 60));
    Raise("stellenreglerValue", {MovieValue(4.0)});
    ASSERT_TRUE(FramesUntil([this] { return DuelState() == GameplayQuestionThenAnswer::S_SHOW_RESULT; }, 60));
    EXPECT_EQ(1u, Logic().GetDifficulty());
    // Record 0 is the first word of level 0. A draw made after the level rose would have given
    // record 1.
    EXPECT_EQ(0, Logic().GetCurrentQuestion().GetQuestionID());
}

TEST_F(LettersBench, TheTimeTrialDrawsTheNextWordAfterJudging)
{
    Tune("Letters_Arena_InitialCountdownTime", 0.2f);
    ASSERT_TRUE(StartFirstWords(GameQuizBench::ShowOf(GameQuizBench::ARENA)));
    ASSERT_TRUE(FramesUntil([this] { return Trial().GetCurrentState() == LettersTimeTrial::S_SHOW_QUESTION; }, 3000));
    // The dial's value arrives here as text, while other tests send a number; the game has to
    // accept both.
    Raise("stellenreglerValue", {MovieValue("4")});
    ASSERT_TRUE(FramesUntil([this] { return Trial().GetCurrentState() == LettersTimeTrial::S_SHOW_ANSWER; }, 60));
    EXPECT_EQ(1u, Logic().GetDifficulty());
    EXPECT_EQ(1, Logic().GetCurrentQuestion().GetQuestionID());
}

// The time trial's points, doubled for a player who holds the double marker.
TEST_F(LettersBench, ARightTimeTrialCountScoresByItsTimeAndTheMarkerDoublesIt)
{
    Tune("Letters_Arena_InitialCountdownTime", 0.2f);
    ASSERT_TRUE(StartFirstWords(GameQuizBench::ShowOf(GameQuizBench::ARENA)));
    ASSERT_TRUE(FramesUntil([this] { return Trial().GetCurrentState() == LettersTimeTrial::S_SHOW_QUESTION; }, 3000));
    // About 1.5 seconds lies in the middle of a point's span: 8 - 1.5 = 6.5 counts as 6, and so
    // does anything from just over 1 to 2 seconds. The few frames until judging therefore do not
    // change the points.
    Seconds(1.5f);
    Quiz().GetPlayer(0)->SetDoubleBonus(1);
    const float seconds = Logic().GetQuestionTimer();
    Raise("stellenreglerValue", {MovieValue(4.0)});
    ASSERT_TRUE(FramesUntil([this] { return Trial().GetCurrentState() == LettersTimeTrial::S_SHOW_ANSWER; }, 60));
    const unsigned int points = Letters::TimeTrialPoints(4, Logic().GetQuestionTimer());
    // The timer is read before and after judging, and both readings must give the same points.
    EXPECT_EQ(Letters::TimeTrialPoints(4, seconds), points);
    EXPECT_EQ("Richtig! (" + std::to_string(points) + " Punkte)", Category());
    // The marker doubles the score but not the text: a count worth 6 shows 6 points and adds 12.
    EXPECT_EQ(2 * points, Score(0));
}

// "repeat" while the word is spoken starts it again; it never plays twice at once.
TEST_F(LettersBench, RepeatRestartsTheWordInsteadOfOverlappingIt)
{
    QuietComputer();
    ASSERT_TRUE(StartFirstWords(GameQuizBench::ShowOf(GameQuizBench::DUEL_AGAINST_COMPUTER)));
    ASSERT_TRUE(FramesUntil([this] { return DuelState() == GameplayQuestionThenAnswer::S_SHOW_QUESTION; }, 3000));
    Frame();
    ASSERT_TRUE(Logic().GetCurrentQuestion().HasAudio());
    EXPECT_EQ(1, SpeechChannels());
    Shake(1);
    ASSERT_TRUE(FramesUntil([this] { return DuelState() == GameplayQuestionThenAnswer::S_SHOW_ANSWERS; }, 60));
    const int first = Logic().GetAudioHandle();
    Raise("repeat", {});
    Seconds(0.1f);
    // Two checks are needed: a new handle shows that the word was started again, and a single
    // channel shows that the earlier playback was stopped.
    EXPECT_NE(first, Logic().GetAudioHandle());
    EXPECT_EQ(1, SpeechChannels());
    // The second repeat checks that a playback started by repeat is itself replaced.
    Raise("repeat", {});
    Seconds(0.1f);
    EXPECT_EQ(1, SpeechChannels());
}

// A word without its recording is shown without sound, and "repeat" does nothing.
TEST_F(LettersBench, AWordWithoutItsRecordingIsAskedInSilence)
{
    ReplaceDatabase(Letters::DATABASE_FILE, {LettersWord("Haus", "4")});
    QuietComputer();
    ASSERT_TRUE(StartFirstWords(GameQuizBench::ShowOf(GameQuizBench::DUEL_AGAINST_COMPUTER)));
    ASSERT_TRUE(FramesUntil([this] { return DuelState() == GameplayQuestionThenAnswer::S_SHOW_QUESTION; }, 3000));
    EXPECT_FALSE(Logic().GetCurrentQuestion().HasAudio());
    Shake(1);
    ASSERT_TRUE(FramesUntil([this] { return DuelState() == GameplayQuestionThenAnswer::S_SHOW_ANSWERS; }, 60));
    Raise("repeat", {});
    Seconds(0.1f);
    // No playback was started, so the handle is still -1 after the repeat.
    EXPECT_EQ(-1, Logic().GetAudioHandle());
    Raise("stellenreglerValue", {MovieValue(4.0)});
    ASSERT_TRUE(FramesUntil([this] { return DuelState() == GameplayQuestionThenAnswer::S_SHOW_RESULT; }, 60));
    // The missing recording does not affect judging: the right count still earns its point.
    EXPECT_EQ(1u, Score(0));
}
} // namespace
