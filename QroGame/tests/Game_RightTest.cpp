// The true-or-false quiz on the quiz bench: what a solution text means, the statement or its
// resolution in the result, the result sounds, crosses to the last player standing and to
// sudden death, the recording once a round on a shared remote, and the computer's tuned chance
// and answer time.
#include "Game_KnowledgeBench.h"

#include "Game_Right.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace GameKnowledgeBench;
using Game::Right;
using GameBench::ScopedTunable;

TEST(RightRules, ASolutionOtherThanZeroIsTrueAndAnythingElseFalse)
{
    // The text counts by the number it starts with: "2" and "-1" are not zero and so mean true,
    // while "abc", an empty text and no text at all count as zero. "0x1" pins down that reading is
    // decimal: it stops at the x with 0, so the answer is B.
    const std::pair<const char*, unsigned int> cases[] = {
        {"1", Right::ANSWER_A},  {"0", Right::ANSWER_B},  {"abc", Right::ANSWER_B}, {"2", Right::ANSWER_A},
        {"-1", Right::ANSWER_A}, {nullptr, Right::ANSWER_B}, {"", Right::ANSWER_B}, {"0x1", Right::ANSWER_B}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, Right::AnswerOfSolution(c.first)) << (c.first ? c.first : "(none)");
}

TEST(RightRules, TunedTimesAndChanceAreBoundedSoNoValueWaitsForEver)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Each pair is the value set and the value expected back: not-a-number and a negative time
    // become 0, infinity becomes the upper bound, and 2.5 inside the range passes unchanged.
    const std::pair<float, float> times[] = {{std::nanf(""), 0.0f}, {inf, Right::MAX_TUNED_SECONDS},
                                             {-7.5f, 0.0f},         {2.5f, 2.5f}};
    // Pointers to members let one loop check the three times, each name paired with the field that
    // Tuned() fills from it.
    const std::pair<const char*, float Right::Tuning::*> tunables[] = {
        {"Right_QuestionTime", &Right::Tuning::questionTime},
        {"Right_ResultWaitTime", &Right::Tuning::resultWait},
        {"Right_AI_TimeToAnswer", &Right::Tuning::cpuTimeToAnswer}};
    for (const auto& tunable : tunables)
        for (const auto& c : times)
        {
            // Has to be in place before Tuned() reads the value, and lasts for this one pass of
            // the loop.
            ScopedTunable<float> value(tunable.first, c.first);
            testing::internal::CaptureStdout();
            const Right::Tuning tuning = Right::Tuned();
            const std::string output = testing::internal::GetCapturedStdout();
            EXPECT_EQ(c.second, tuning.*tunable.second) << tunable.first << " " << c.first;
            // Only the negative time is held to a printed message that names the tunable. The
            // comparison is exact because both sides are the same literal.
            if (c.first == -7.5f)
            {
                EXPECT_NE(std::string::npos, output.find(std::string("tuned value ") + tunable.first)) << output;
            }
        }
    // Whole percent in, fraction out: 35 becomes 0.35. 150 is held at 1 and -5 at 0.
    const std::pair<int, float> chances[] = {{0, 0.0f}, {35, 0.35f}, {100, 1.0f}, {150, 1.0f}, {-5, 0.0f}};
    for (const auto& c : chances)
    {
        ScopedTunable<int> value("Right_AI_RightAnswerChance", c.first);
        testing::internal::CaptureStdout();
        EXPECT_FLOAT_EQ(c.second, Right::Tuned().cpuRightChance) << c.first;
        // The text is dropped, but the capture must end here: googletest allows only one capture
        // of stdout at a time, and the next pass starts another.
        testing::internal::GetCapturedStdout();
    }
}

// Builds a database record for one statement. The resolution travels in the first answer's field;
// left empty, the statement has none to give way to.
QuestionDb::Record Statement(const std::string& text, const std::string& solution, const std::string& resolution = "",
                             const std::string& audio = "")
{
    QuestionDb::Record record;
    record.field[QDBF_QUESTION] = text;
    record.field[QDBF_SOLUTION] = solution;
    record.field[QDBF_ANSWER1] = resolution;
    record.field[QDBF_AUDIO] = audio;
    return record;
}

// Fixture for whole rounds of the quiz. It keeps a short result time tuned from before a test
// calls Start() until the bench is torn down, so that several rounds fit into the frame limits.
class RightBench : public KnowledgeBench
{
protected:
    void SetUp() override
    {
        KnowledgeBench::SetUp();
        m_wait.reset(new ScopedTunable<float>("Right_ResultWaitTime", 0.5f));
    }
    void TearDown() override
    {
        // The reverse of SetUp(): the bench goes first, while the tuned value is still in place.
        KnowledgeBench::TearDown();
        m_wait.reset();
    }

    // The cast is unchecked, so call this only after Start() with MINIGAME_RIGHT.
    Right& Game() { return static_cast<Right&>(Quiz()); }
    bool QuestionOpen()
    {
        return GameplayState() == Game::QuizGameQuestionAndAnswer::Gameplay::S_SHOW_QUESTION;
    }
    bool ResultShown()
    {
        // A result is shown in either of two states, and a round may reach the one or the other,
        // so both count.
        const uint32_t state = GameplayState();
        return state == Game::QuizGameQuestionAndAnswer::Gameplay::S_SHOW_RESULT_IN_TRY_RUN ||
               state == Game::QuizGameQuestionAndAnswer::Gameplay::S_SHOW_RESULT_IN_TRY_QUIT;
    }
    // Plays a round on two remotes: each presses its button; true when the result came.
    bool Round(const char* first, const char* second)
    {
        if (!FramesUntil([this] { return QuestionOpen(); }, 3000))
            return false;
        // Remote 1 plays for player 0 and remote 2 for player 1, which is why the tests press with
        // 1 and 2 but ask for players 0 and 1.
        Press(1, first);
        Press(2, second);
        return FramesUntil([this] { return ResultShown(); }, 600);
    }
    std::string LastQuestionText()
    {
        // The last call decides: while the question is open it carries the statement, and in the
        // result the resolution if there is one. Without a call the text is empty.
        const std::vector<MovieInvokeRecord> calls = Calls("_root.setQuestion");
        return calls.empty() || calls.back().args.empty() ? "" : calls.back().args[0].string;
    }
    // Counts starts since the test last cleared the list, so clear it just before the answers
    // whose sounds matter.
    int Started(const std::string& sound)
    {
        return static_cast<int>(std::count_if(sounds.begin(), sounds.end(),
                                               [&](const std::pair<int, std::string>& s) { return s.second == sound; }));
    }

    std::unique_ptr<ScopedTunable<float>> m_wait;
};

TEST_F(RightBench, AFalseStatementGivesWayToItsResolutionAndBWasRight)
{
    // With a single record in the database the test knows which statement will be asked.
    ReplaceDatabase(Right::DATABASE_FILE, {Statement("Spinnen sind Insekten.", "0", "Spinnen sind Spinnentiere.")});
    ASSERT_TRUE(Start(Game::Options::MINIGAME_RIGHT, GameQuizBench::DUEL_TWO_REMOTES));
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpen(); }, 3000));
    EXPECT_EQ("Spinnen sind Insekten.", LastQuestionText());
    EXPECT_EQ(Right::ANSWER_B, Game().GetCorrectAnswer());
    sounds.clear();
    Press(1, "B");
    Press(2, "A");
    ASSERT_TRUE(FramesUntil([this] { return ResultShown(); }, 600));
    // One more frame in the result state before the movie calls and sounds are looked at.
    Frame();
    EXPECT_EQ("Spinnen sind Spinnentiere.", LastQuestionText());
    EXPECT_EQ(MovieValue(true), Calls("_root.setQuestionVisible").back().args.at(0));
    EXPECT_EQ(0u, Game().GetPlayer(0)->GetNumCrosses());
    EXPECT_EQ(1u, Game().GetPlayer(1)->GetNumCrosses());
    // One player being right is enough for the right sound, and the wrong one then stays silent
    // although player 1 got a cross.
    EXPECT_EQ(1, Started("sfx_rightanswer_00"));
    EXPECT_EQ(0, Started("sfx_wronganswer_00"));
}

TEST_F(RightBench, ATrueStatementStaysInTheResultAndWhenNobodyIsRightTheWrongSoundPlaysWithoutApplause)
{
    ReplaceDatabase(Right::DATABASE_FILE, {Statement("Ein Jahr hat zwölf Monate.", "1")});
    ASSERT_TRUE(Start(Game::Options::MINIGAME_RIGHT, GameQuizBench::DUEL_TWO_REMOTES));
    ASSERT_TRUE(FramesUntil([this] { return QuestionOpen(); }, 3000));
    EXPECT_EQ(Right::ANSWER_A, Game().GetCorrectAnswer());
    sounds.clear();
    // The counter is not reset like the sound list, so the test compares it with its value from
    // before the answers.
    const int applause = m_gameServices.applause;
    Press(1, "B");
    Press(2, "B");
    ASSERT_TRUE(FramesUntil([this] { return ResultShown(); }, 600));
    Frame();
    EXPECT_EQ("Ein Jahr hat zwölf Monate.", LastQuestionText());
    EXPECT_EQ(1u, Game().GetPlayer(0)->GetNumCrosses());
    EXPECT_EQ(1u, Game().GetPlayer(1)->GetNumCrosses());
    EXPECT_EQ(0, Started("sfx_rightanswer_00"));
    EXPECT_EQ(1, Started("sfx_wronganswer_00"));
    EXPECT_EQ(applause, m_gameServices.applause);
    // Nothing is read out for a statement without a recording.
    EXPECT_FALSE(Game().GetCurrentQuestion()->HasAudio());
}

TEST_F(RightBench, FourCrossesPutAPlayerOutAndTheLastOneStandingWins)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_RIGHT, GameQuizBench::DUEL_TWO_REMOTES));
    for (int round = 0; round < 4; ++round)
    {
        ASSERT_TRUE(FramesUntil([this] { return QuestionOpen(); }, 3000)) << round;
        // The sample statements come in no order known here, so the buttons follow from the game's
        // own answer: if A is correct, player 0 presses A and player 1 B, otherwise the reverse.
        // The question must be open before the answer is read.
        const bool isTrue = Game().GetCorrectAnswer() == Right::ANSWER_A;
        ASSERT_TRUE(Round(isTrue ? "A" : "B", isTrue ? "B" : "A")) << round;
        EXPECT_EQ(unsigned(round + 1), Game().GetPlayer(1)->GetNumCrosses());
    }
    ASSERT_TRUE(FramesUntil([this] { return Game().IsFinished(); }, 3000));
    EXPECT_EQ(0u, Game().GetGameWinner());
    EXPECT_EQ(0u, Game().GetPlayer(0)->GetNumCrosses());
    EXPECT_FALSE(Game().GetPlayer(1)->IsPlaying());
}

TEST_F(RightBench, WhenBothWouldGoOutTogetherSuddenDeathDecides)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_RIGHT, GameQuizBench::DUEL_TWO_REMOTES));
    for (int round = 0; round < 5; ++round)
    {
        ASSERT_TRUE(FramesUntil([this] { return QuestionOpen(); }, 3000)) << round;
        const bool isTrue = Game().GetCorrectAnswer() == Right::ANSWER_A;
        const char* right = isTrue ? "A" : "B";
        const char* wrong = isTrue ? "B" : "A";
        // Both wrong four times, then player 1 right in sudden death.
        ASSERT_TRUE(Round(wrong, round == 4 ? right : wrong)) << round;
        // After the fourth round (index 3) both have been wrong four times. Putting both out would
        // leave no winner, so both must still be playing, now in sudden death. In the fifth round
        // only player 1 is right and wins.
        if (round == 3)
        {
            EXPECT_TRUE(Game().IsSuddenDeath());
            EXPECT_TRUE(Game().GetPlayer(0)->IsPlaying());
            EXPECT_TRUE(Game().GetPlayer(1)->IsPlaying());
        }
    }
    ASSERT_TRUE(FramesUntil([this] { return Game().IsFinished(); }, 3000));
    EXPECT_EQ(1u, Game().GetGameWinner());
    EXPECT_FALSE(Game().GetPlayer(0)->IsPlaying());
}

TEST_F(RightBench, OnASharedRemoteTheStatementIsReadOutInTheRoundsFirstTurnOnly)
{
    ASSERT_TRUE(Start(Game::Options::MINIGAME_RIGHT, GameQuizBench::DUEL_ONE_REMOTE));
    EXPECT_FALSE(Game().IsMultipleControls());
    // The first callback fetches the current question anew at each call, the second answers for
    // whoever's turn it is on the one remote. However many turns the round takes, the recording
    // may start once.
    EXPECT_EQ(1, RecordingStartsInARound([this] { return Game().GetCurrentQuestion(); }, [this] { Press(1, "A"); }));
}

TEST_F(RightBench, TheComputerAnswersWithItsTunedChanceWithinItsTunedTime)
{
    // Both values are set before Start(), and the checks after it show that they reached the
    // computer: 100 percent as 1.0, and 2.0 seconds as the longest answer time with 0 as the
    // shortest.
    ScopedTunable<int> chance("Right_AI_RightAnswerChance", 100);
    ScopedTunable<float> time("Right_AI_TimeToAnswer", 2.0f);
    ASSERT_TRUE(Start(Game::Options::MINIGAME_RIGHT, GameQuizBench::DUEL_AGAINST_COMPUTER));
    EXPECT_FLOAT_EQ(1.0f, Game().GetAI().GetCorrectAnswerChance());
    EXPECT_FLOAT_EQ(0.0f, Game().GetAI().GetMinAnswerTime());
    EXPECT_FLOAT_EQ(2.0f, Game().GetAI().GetMaxAnswerTime());
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE(FramesUntil([this] { return QuestionOpen(); }, 3000)) << round;
        int frames = 0;
        // The limit of 600 frames ends the wait if the computer never answers; the check on the
        // frame count then fails instead of the test hanging.
        while (Game().GetPlayerAnswer(1) == Right::NO_ANSWER && frames < 600)
        {
            Frame();
            ++frames;
        }
        // At 60 frames a second, 2.0 seconds are 120 frames; two more are allowed.
        EXPECT_LE(frames, 122) << round;
        EXPECT_EQ(Game().GetCorrectAnswer(), Game().GetPlayerAnswer(1)) << round;
        // The human answers last so that the round can end. Even if A is wrong each time he has
        // three crosses after three rounds, one short of going out.
        Press(1, "A");
        ASSERT_TRUE(FramesUntil([this] { return ResultShown(); }, 600));
    }
    EXPECT_EQ(0u, Game().GetPlayer(1)->GetNumCrosses());
}
} // namespace
