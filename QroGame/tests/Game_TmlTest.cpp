// The sidekick's buzzer quiz on the knowledge bench: its states in each way of playing, its
// scoring with the retry, the retry popup on a shared remote, the result's full text and the
// wait after each try.
#include "Game_KnowledgeBench.h"

#include "Game_AudioCommentsManager.h"
#include "Game_Tml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using GameKnowledgeBench::KnowledgeBench;
using Tml = Game::Tml;

// A database whose questions all read for two seconds.
std::vector<QuestionDb::Record> TmlRecords(bool withRecording = true)
{
    // Each row gets the same answers and solution, so the tests depend on the flow of a question
    // and not on which of the three is drawn.
    std::vector<QuestionDb::Record> records;
    for (const char* text : {"Erste Frage zum Vorlesen", "Zweite Frage zum Vorlesen", "Dritte Frage zum Vorlesen"})
    {
        QuestionDb::Record record;
        record.field[QDBF_QUESTION] = text;
        // Without a recording the audio field keeps its default, which is how the test of a
        // question shown at once gets its data.
        if (withRecording)
            record.field[QDBF_AUDIO] = "tml_frage_02.fsb";
        record.field[QDBF_SOLUTION] = "3";
        record.field[QDBF_ANSWER1] = "a";
        record.field[QDBF_ANSWER2] = "b";
        record.field[QDBF_ANSWER3] = "c";
        record.field[QDBF_ANSWER4] = "d";
        records.push_back(record);
    }
    return records;
}

// Runs the quiz on the bench with short, fixed times and records the states it passes. A test
// tunes what it needs, calls StartWith, then drives the game with Until, Buzz and Answer; visited
// holds the path for comparison.
class TmlTest : public KnowledgeBench
{
protected:
    void SetUp() override
    {
        KnowledgeBench::SetUp();
        Tune("Tml_ShowResultTime", 0.5f);
        Tune("Tml_Answertime", 1.0f);
        Tune("Tml_QuestionCountdownTime", 2.0f);
        // The computer buzzes only when a test asks it to.
        Tune("Tml_AI_MinBuzzTime", 60.0f);
        // Equal minimum and maximum leave no spread in the computer's buzz time. At 60 seconds it
        // lies far beyond the two seconds of reading plus two of countdown, so an unanswered
        // question ends before the computer acts.
        Tune("Tml_AI_MaxBuzzTime", 60.0f);
        Tune("Tml_AI_MinSelectionTime", 0.2f);
        Tune("Tml_AI_MaxSelectionTime", 0.2f);
    }
    void TearDown() override
    {
        // The bench is torn down while the tuned values are still held; they are released only
        // afterwards.
        KnowledgeBench::TearDown();
        m_tuned.clear();
    }
    void Tune(const char* name, float value)
    {
        // The object is kept until TearDown, so the value outlasts this call. A test can tune a
        // name again after SetUp, but a value the game reads at its creation must be set before
        // StartWith.
        m_tuned.emplace_back(new GameBench::ScopedTunable<float>(name, value));
    }
    bool StartWith(GameQuizBench::ShowSetup setup, bool withRecording = true)
    {
        // The records are replaced before the start so that the game begins with these questions.
        ReplaceDatabase(Tml::DATABASE_FILE, TmlRecords(withRecording));
        return Start(Game::Options::MINIGAME_TML, setup);
    }

    // The cast is unchecked: it is valid only once StartWith has started this minigame.
    Tml& Game() { return static_cast<Tml&>(Quiz()); }
    // Frames until the machine is in `state`, noting every state it passes.
    void Until(int state, int limit = 1200)
    {
        // A failed assertion leaves only this helper; the calling test carries on with its next
        // statement.
        ASSERT_TRUE(FramesUntil(
            [&] {
                // Noted before the comparison, so the awaited state itself is also entered in
                // visited.
                Note();
                return Game().GetCurrentState() == state;
            },
            limit))
            << "state " << state;
    }
    void Note()
    {
        const int state = Game().GetCurrentState();
        // Only the last entry is compared: a state held for many frames appears once, while one
        // entered again later appears again.
        if (visited.empty() || visited.back() != state)
            visited.push_back(state);
    }
    // The states passed from the start of the question to its end.
    std::vector<int> Question(const std::function<void()>& during = nullptr)
    {
        Until(Tml::StateReadQuestion);
        // Drops the states passed on the way here, so the returned path starts with the reading.
        visited = {Tml::StateReadQuestion};
        // After 1200 frames the loop gives up and returns a path without StateQuit, which then
        // fails the caller's comparison.
        for (int frame = 0; frame < 1200 && Game().GetCurrentState() != Tml::StateQuit; ++frame)
        {
            if (during)
                during();
            Frame();
            Note();
        }
        return visited;
    }
    // B on a remote once the buzzer listens.
    void Buzz(unsigned int remote)
    {
        ASSERT_TRUE(FramesUntil([&] { return Game().GetController().GetBuzzDelayTimer() <= 0.0f; }, 120));
        Press(remote, "B");
        // Waiting for the camera move confirms that the press was taken as a buzz. Remotes count
        // from 1 and players from 0, so remote 1 buzzes for player 0.
        ASSERT_TRUE(FramesUntil([&] { return Game().GetCurrentState() == Tml::StateMoveCameraToAnswer; }, 10));
    }
    void Answer(unsigned int player, bool right)
    {
        const unsigned int solution = Game().GetSolution();
        // The wrong answer is the next one, wrapping within 1 to 4: solution 2 gives 3, solution 4
        // gives 1. It never equals the solution.
        Game().GetShowAnswer().SetPlayerAnswered(player, right ? solution : solution % 4 + 1);
    }
    std::vector<unsigned int> Scores()
    {
        std::vector<unsigned int> scores;
        for (unsigned long i = 0; i < Quiz().GetNumPlayers(); ++i)
            scores.push_back(Quiz().GetPlayer(static_cast<unsigned int>(i))->GetScore());
        return scores;
    }

    std::vector<int> visited;
    std::vector<std::unique_ptr<GameBench::ScopedTunable<float>>> m_tuned;
};

TEST_F(TmlTest, OnASharedRemoteThePlayerAnswersOnceTheQuestionIsReadWithoutACountdown)
{
    ASSERT_TRUE(StartWith(GameQuizBench::DUEL_ONE_REMOTE));
    const std::vector<int> states = Question();
    // Nobody buzzed and the time ran out: the next player's point, no retry.
    EXPECT_EQ((std::vector<int>{1, 3, 4, 9, 10}), states);
    // With two players, 1 - current is the index of the other one.
    const unsigned int current = Quiz().GetCurrentPlayer();
    EXPECT_EQ(0u, Quiz().GetPlayer(current)->GetScore());
    EXPECT_EQ(1u, Quiz().GetPlayer(1 - current)->GetScore());
}

TEST_F(TmlTest, ABuzzWhileReadingJumpsToTheAnswerAndTheResultShowsTheWholeText)
{
    ASSERT_TRUE(StartWith(GameQuizBench::DUEL_AGAINST_COMPUTER));
    Until(Tml::StateReadQuestion);
    visited = {Tml::StateReadQuestion};
    Buzz(1);
    // Read right after the buzz, while the text is still incomplete; its length is compared again
    // once the result has been shown.
    const std::string text = Game().GetReadQuestion().GetQuestionText();
    // Stopped where it was.
    EXPECT_LT(Game().GetReadQuestion().GetNumCharactersPrinted(), text.size());
    Until(Tml::StateShowAnswer);
    Answer(0, true);
    Until(Tml::StateQuit);
    EXPECT_EQ((std::vector<int>{1, 3, 4, 5, 9, 10}), visited);
    EXPECT_EQ(text.size(), Game().GetReadQuestion().GetNumCharactersPrinted());
    EXPECT_EQ((std::vector<unsigned int>{1, 0}), Scores());
}

TEST_F(TmlTest, InParallelPlayReadingEndsInACountdownAndNobodyScoresWhenItRunsOut)
{
    ASSERT_TRUE(StartWith(GameQuizBench::DUEL_AGAINST_COMPUTER));
    // No state of answering is passed: the countdown leads straight to the end of the try.
    EXPECT_EQ((std::vector<int>{1, 2, 9, 10}), Question());
    EXPECT_EQ((std::vector<unsigned int>{0, 0}), Scores());
}

TEST_F(TmlTest, ReadingEndingInTheFrameOfABuzzPassesTheCountdownForOneUpdate)
{
    // The computer buzzes half a frame after the two seconds of reading: in the frame the
    // reading is seen to end.
    Tune("Tml_AI_MinBuzzTime", 2.0f + 0.5f / 60.0f);
    // At 60 frames a second the reading ends at frame 120 and this time falls halfway to frame
    // 121. It is set before the start, in place of the 60 seconds from SetUp.
    Tune("Tml_AI_MaxBuzzTime", 2.0f + 0.5f / 60.0f);
    ASSERT_TRUE(StartWith(GameQuizBench::DUEL_AGAINST_COMPUTER));
    Until(Tml::StateReadQuestion);
    visited = {Tml::StateReadQuestion};
    int countdownFrames = 0;
    ASSERT_TRUE(FramesUntil(
        [&] {
            Note();
            // Counts the checks that find the countdown current, so the test proves both that it
            // is entered and that it lasts one update.
            countdownFrames += Game().GetCurrentState() == Tml::StateQuestionCountdown ? 1 : 0;
            return Game().GetCurrentState() == Tml::StateMoveCameraToAnswer;
        },
        600));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), visited);
    EXPECT_EQ(1, countdownFrames);
    EXPECT_EQ(1u, Game().GetActivePlayer());
}

TEST_F(TmlTest, ScoringOfTheFirstAnswerAndTheRetryWithARemoteEach)
{
    ASSERT_TRUE(StartWith(GameQuizBench::PARTY_OWN_REMOTES));
    struct Step
    {
        const char* name;
        unsigned int buzzer;
        int first;                 // 1 right, 0 wrong, -1 silent
        std::vector<int> retry;    // per player, as `first`; the buzzer's entry unused
        std::vector<unsigned int> scores;
        // The result announces a right answer: anybody's in this question, whoever answered last.
        bool announcedRight;
    };
    // Scores carry over from step to step, so the order matters. In the third step players 0, 1
    // and 3 gain a point from the silent buzzer and lose it again by their wrong retries: 3, 0 and
    // 1 stay as they were. The buzzer, player 2, rises from 0 to 1 because nobody in the retry was
    // right. The fourth step does the same for player 3, from 1 to 2.
    const Step steps[] = {
        {"first answer right", 0, 1, {}, {1, 0, 0, 0}, true},
        // The others +1 each, then +1 / -1 / 0 in the retry.
        {"wrong, then right, wrong and silent", 1, 0, {1, 0, 0, -1}, {3, 0, 0, 1}, true},
        {"silent, then every retry player wrong", 2, -1, {0, 0, 0, 0}, {3, 0, 1, 1}, false},
        {"wrong, every retry player wrong", 3, 0, {0, 0, 0, 0}, {3, 0, 1, 2}, false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        Until(Tml::StateReadQuestion);
        Buzz(step.buzzer + 1);
        EXPECT_EQ(step.buzzer, Game().GetActivePlayer());
        Until(Tml::StateShowAnswer);
        // Signals of earlier questions must go, or an old right answer would satisfy the check at
        // the end of this step.
        signals.clear();
        // A silent buzzer gets no answer here; the answer time has to run out before the retry
        // comes.
        if (step.first >= 0)
            Answer(step.buzzer, step.first == 1);
        if (step.first != 1)
        {
            Until(Tml::StateAnswerRetry);
            for (unsigned int i = 0; i < step.retry.size(); ++i)
            {
                if (i != step.buzzer && step.retry[i] >= 0)
                    Answer(i, step.retry[i] == 1);
            }
        }
        Until(Tml::StateQuit);
        EXPECT_EQ(step.scores, Scores());
        // Only the signal is compared; the first value of the pair does not matter.
        const bool right = std::find_if(signals.begin(), signals.end(), [](const std::pair<int, unsigned int>& s) {
                               return s.second == Game::AudioCommentsManager::S_GAME_RIGHT_ANSWER;
                           }) != signals.end();
        EXPECT_EQ(step.announcedRight, right);
    }
}

TEST_F(TmlTest, OnASharedRemoteTheNextPlayerScoresAndRetriesAfterThePopup)
{
    ASSERT_TRUE(StartWith(GameQuizBench::DUEL_ONE_REMOTE));
    Until(Tml::StateReadQuestion);
    visited = {Tml::StateReadQuestion};
    const unsigned int current = Quiz().GetCurrentPlayer();
    Until(Tml::StateShowAnswer);
    Answer(current, false);
    Until(Tml::StateAnswerRetry);
    Answer(1 - current, true);
    Until(Tml::StateQuit);
    EXPECT_EQ((std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9, 10}), visited);
    EXPECT_EQ(0u, Quiz().GetPlayer(current)->GetScore());
    // One point for the wrong first answer and one for the right retry.
    EXPECT_EQ(2u, Quiz().GetPlayer(1 - current)->GetScore());
}

TEST_F(TmlTest, ScoresNeverDropBelowZeroAndNoPopupComesWithARemoteEach)
{
    ASSERT_TRUE(StartWith(GameQuizBench::PARTY_OWN_REMOTES));
    // A scripted mix of buzzers, answers and silences.
    for (unsigned int question = 0; question < 4 && !Quiz().IsFinished(); ++question)
    {
        SCOPED_TRACE(question);
        Until(Tml::StateReadQuestion);
        const unsigned int buzzer = question % 4;
        Buzz(buzzer + 1);
        Until(Tml::StateShowAnswer);
        // Questions 0 and 3 are answered right and have no retry; 1 and 2 are answered wrong.
        Answer(buzzer, question % 3 == 0);
        if (question % 3 != 0)
        {
            Until(Tml::StateAnswerRetry);
            for (unsigned int i = 0; i < 4; ++i)
            {
                // In question 1 player 0 is wrong, player 2 silent and player 3 right; in question
                // 2 player 0 is right, player 1 silent and player 3 wrong.
                if (i != buzzer && (i + question) % 3 != 0)
                    Answer(i, (i + question) % 2 == 0);
            }
        }
        Until(Tml::StateQuit);
        // Scores are unsigned, so one that dropped below zero would wrap to a huge number and
        // break this upper bound.
        for (unsigned int score : Scores())
            EXPECT_LE(score, Tml::TARGET_SCORE + 3);
        // The path is not reset between questions here, so the check covers all those played so
        // far.
        EXPECT_EQ(std::find(visited.begin(), visited.end(), Tml::StateAnswerRetryPopup), visited.end());
    }
}

TEST_F(TmlTest, AQuestionWithoutARecordingShowsItsTextAtOnce)
{
    ASSERT_TRUE(StartWith(GameQuizBench::DUEL_AGAINST_COMPUTER, false));
    Until(Tml::StateReadQuestion);
    Frame();
    EXPECT_TRUE(Game().GetReadQuestion().IsFinished());
    // Five frames are far fewer than the 120 a two-second reading would take.
    Until(Tml::StateQuestionCountdown, 5);
    EXPECT_EQ(Game().GetReadQuestion().GetQuestionText().size(), Game().GetReadQuestion().GetNumCharactersPrinted());
}

TEST_F(TmlTest, TheWaitAfterATryIsTheOneOfTheGamesCreation)
{
    ASSERT_TRUE(StartWith(GameQuizBench::DUEL_AGAINST_COMPUTER));
    // Changed after the game was created, so the half second from SetUp must still apply.
    Tune("Tml_ShowResultTime", 5.0f);
    EXPECT_FLOAT_EQ(0.5f, Game().GetTryQuitWait());
    Until(Tml::StateQuit);
    int frames = 0;
    // Counting starts at the end of the try. Half a second is about 30 frames, which leaves the
    // limit of 200 ample room for the steps in between.
    ASSERT_TRUE(FramesUntil(
        [&] {
            ++frames;
            return Game().GetCurrentState() == Tml::StateWaitCommentDone;
        },
        600));
    // Half a second and the flow's own steps to the next try; five seconds would be 300 frames.
    EXPECT_LT(frames, 200);
}
} // namespace
