// The buzzer pattern on its test game: the phases and their time-outs, the judged answers, the
// retry and its popup by the options, the pre-round of a round's first question, a judgement in
// the update in which the answer time runs out, and whole games with the fixed questions.
#include "Game_QuizPatternBench.h"

#include "Game_AudioCommentsManager.h"

#include "os/os.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace GameQuizBench
{
namespace
{
using QtaGameplay = Game::GameplayQuestionThenAnswer;
using QtaComments = Game::AudioCommentsManager;
using Hooks = std::vector<std::string>;
using Answers = std::vector<std::pair<unsigned int, unsigned int>>;

class QuizQuestionThenAnswerTest : public QuizBench
{
protected:
    void SetUp() override
    {
        QuizBench::SetUp();
        AddDatabase(PATTERN_QUESTIONS, PatternQuestionRecords());
    }
    // A loaded game of the setup at the start of a round and of its first try; players 1 and
    // 2 are the flow's current and next player.
    QuestionThenAnswerTestGame& Started(ShowSetup setup)
    {
        Configure(setup);
        Create(QUIZ_QUESTION_THEN_ANSWER_TEST_ID);
        EXPECT_TRUE(Load());
        QuestionThenAnswerTestGame& game = Game();
        game.SetCurrentPlayer(0);
        game.SetNextPlayer(1);
        game.OnRoundInitLeave();
        game.OnTryRunEnter();
        return game;
    }
    QuestionThenAnswerTestGame& Game() { return dynamic_cast<QuestionThenAnswerTestGame&>(*m_game); }
    QtaGameplay& Play() { return Game().GetGameplay(); }
    uint32_t State() { return Play().GetCurrentState(); }
    // Updates of the try run, a frame of 1/60 s each; the states after each.
    std::vector<uint32_t> Run(int updates)
    {
        std::vector<uint32_t> states;
        for (int i = 0; i < updates; ++i)
        {
            Game().OnTryRunUpdate();
            states.push_back(State());
        }
        return states;
    }
    void RunUntil(uint32_t state, int limit = 600)
    {
        for (int i = 0; i < limit && State() != state; ++i)
            Game().OnTryRunUpdate();
        ASSERT_EQ(state, State());
    }
    void Times(float question, float answers, float retry, float result)
    {
        Play().SetShowQuestionTimeOut(question);
        Play().SetShowAnswersTimeOut(answers);
        Play().SetShowAnswersRetryTimeOut(retry);
        Play().SetShowResultTimeOut(result);
    }
    // The next try of the flow.
    void NextTry()
    {
        Game().OnTryRunLeave();
        Game().OnTryRunEnter();
    }
};

TEST_F(QuizQuestionThenAnswerTest, TimeOutsOfZeroEndTheirPhaseAtTheFirstUpdate)
{
    QuestionThenAnswerTestGame& game = Started(PARTY_OWN_REMOTES);
    // Init, pre-round, question (no buzz in time), result, quit.
    EXPECT_EQ((std::vector<uint32_t>{0, 2, 3, 8, 1}), Run(5));
    EXPECT_TRUE(game.IsTryOver());
    EXPECT_EQ((Hooks{"PreRoundEnter", "PreRoundLeave", "QuestionEnter", "QuestionLeave", "ResultEnter", "ResultLeave"}),
              game.hooks);
    // The question is open long enough for a buzz; no answer and the retry end at their first
    // update.
    NextTry();
    Play().SetShowQuestionTimeOut(1.0f);
    EXPECT_EQ((std::vector<uint32_t>{0, 3}), Run(2));
    game.Buzz(0);
    EXPECT_EQ((std::vector<uint32_t>{4}), Run(1));
    EXPECT_EQ((std::vector<uint32_t>{5, 7, 8, 1}), Run(4));
}

TEST_F(QuizQuestionThenAnswerTest, ABuzzOpensTheAnswerAndACorrectAnswerTheResult)
{
    QuestionThenAnswerTestGame& game = Started(PARTY_OWN_REMOTES);
    Times(5.0f, 3.0f, 4.0f, 1.0f);
    RunUntil(QtaGameplay::S_SHOW_QUESTION);
    EXPECT_FLOAT_EQ(1.0f, Play().GetTimerPhase());
    Run(30);
    EXPECT_NEAR(0.9f, Play().GetTimerPhase(), 1e-4f);
    EXPECT_EQ(QtaComments::S_STATE_SHOW_QUESTION, *m_gameServices.signals.begin());
    game.Buzz(2);
    EXPECT_EQ((std::vector<uint32_t>{4}), Run(1));
    EXPECT_FLOAT_EQ(3.0f, Play().GetTimerState());
    EXPECT_EQ(0, game.IsAnyPlayerCorrect());
    m_gameServices.signals.clear();
    Run(90);
    EXPECT_EQ(QtaGameplay::S_SHOW_ANSWERS, State());
    EXPECT_NEAR(0.5f, Play().GetTimerPhase(), 1e-4f);
    EXPECT_EQ((std::set<unsigned int>{QtaComments::S_STATE_SHOW_ANSWERS}), m_gameServices.signals);
    // "Frage 1": 2 is right. The judgement's hooks run inside the call.
    game.Answer(2, 2);
    EXPECT_EQ((Hooks{"AnswersCorrect", "CommonCorrect"}), Hooks(game.hooks.end() - 2, game.hooks.end()));
    EXPECT_EQ(1, game.IsAnyPlayerCorrect());
    EXPECT_EQ((std::vector<uint32_t>{8}), Run(1));
    EXPECT_EQ(0.0f, Play().GetTimerPhase() - 1.0f); // the result's full second
    Run(59);
    EXPECT_FALSE(game.IsTryOver());
    RunUntil(QtaGameplay::S_QUIT, 2);
    EXPECT_TRUE(game.IsTryOver());
    EXPECT_EQ((Hooks{"PreRoundEnter", "PreRoundLeave", "QuestionEnter", "QuestionLeave", "AnswersEnter",
                     "AnswersCorrect", "CommonCorrect", "ResultEnter", "ResultLeave"}),
              game.hooks);
    EXPECT_EQ((Answers{{2, 2}}), game.answers);
    EXPECT_EQ(1u, game.GetPlayer(2)->GetScore());
    // Leaving the try quits the gameplay.
    game.OnTryRunLeave();
    EXPECT_EQ(Sys::STATE_NONE, State());
}

TEST_F(QuizQuestionThenAnswerTest, WithoutRetryAWrongAnswerOrNoneInTimeGoesToTheResult)
{
    QuestionThenAnswerTestGame& game = Started(PARTY_ONE_REMOTE);
    Times(5.0f, 1.0f, 4.0f, 1.0f);
    game.SetAnswerRetryEnabled(0);
    RunUntil(QtaGameplay::S_SHOW_QUESTION);
    game.Buzz(0);
    Run(1);
    game.Answer(0, 3);
    EXPECT_EQ((std::vector<uint32_t>{5, 8}), Run(2));
    EXPECT_EQ(0, game.IsAnyPlayerCorrect());
    // No answer in time.
    RunUntil(QtaGameplay::S_QUIT);
    NextTry();
    RunUntil(QtaGameplay::S_SHOW_QUESTION);
    game.Buzz(1);
    Run(1);
    RunUntil(QtaGameplay::S_SHOW_ANSWERS_DELEGATE_FAIL, 61);
    EXPECT_EQ((std::vector<uint32_t>{8}), Run(1));
    EXPECT_EQ(0, std::count(game.hooks.begin(), game.hooks.end(), "RetryEnter"));
    EXPECT_EQ(0, std::count(game.hooks.begin(), game.hooks.end(), "PopupEnter"));
}

TEST_F(QuizQuestionThenAnswerTest, TheRetryPopupDependsOnThePlayersAndTheirRemotes)
{
    struct Case
    {
        const char* name;
        Game::PlayerMode player;
        Game::GameMode game;
        Game::ControlMode control;
        int onlyOne;
        bool computerSecond;
        int popup;
        unsigned long available; // with players 1 and 2 current and next
    };
    const Case cases[] = {
        {"arena", Game::PM_SINGLEPLAYER, Game::GM_ARENA, Game::CM_SINGLE_CONTROL, 0, false, 0, 0x3},
        {"duel against the computer", Game::PM_SINGLEPLAYER, Game::GM_DUELL, Game::CM_SINGLE_CONTROL, 0, true, 0, 0xF},
        {"party on own remotes", Game::PM_MULTIPLAYER, Game::GM_PARTY, Game::CM_MULTIPLE_CONTROLS, 0, false, 0, 0xF},
        {"duel on two remotes", Game::PM_MULTIPLAYER, Game::GM_DUELL, Game::CM_MULTIPLE_CONTROLS, 0, false, 0, 0xF},
        {"party on one remote", Game::PM_MULTIPLAYER, Game::GM_PARTY, Game::CM_SINGLE_CONTROL, 0, false, 1, 0x3},
        // Two humans sharing one remote in a duel play by turns: the retry is announced.
        {"duel on one remote", Game::PM_MULTIPLAYER, Game::GM_DUELL, Game::CM_SINGLE_CONTROL, 1, false, 1, 0x3},
        {"duel, one remote chosen, two connected", Game::PM_MULTIPLAYER, Game::GM_DUELL, Game::CM_MULTIPLE_CONTROLS,
         1, false, 1, 0x3},
    };
    QuestionThenAnswerTestGame& game = Started(PARTY_OWN_REMOTES);
    for (const Case& c : cases)
    {
        m_config.playerMode = c.player;
        m_config.gameMode = c.game;
        m_config.controlMode = c.control;
        m_gameServices.controlMode = c.control;
        m_gameServices.onlyOneController = c.onlyOne;
        m_gameServices.players[1].SetCpuPlayer(c.computerSecond);
        EXPECT_EQ(c.popup, game.NeedsRetryPopup()) << c.name;
        EXPECT_EQ(c.available, static_cast<unsigned long>(game.GetAvailablePlayers())) << c.name;
    }
}

TEST_F(QuizQuestionThenAnswerTest, OnASharedRemoteTheRetryWaitsForAConfirmOfAPlayerStillInTheTurn)
{
    QuestionThenAnswerTestGame& game = Started(PARTY_ONE_REMOTE);
    Times(5.0f, 3.0f, 4.0f, 1.0f);
    // By turns the current and the next player may buzz.
    EXPECT_EQ(0x3ul, static_cast<unsigned long>(game.GetAllPlayingThisTurn()));
    RunUntil(QtaGameplay::S_SHOW_QUESTION);
    EXPECT_EQ(1, game.gui.GetQuestionVisible());
    game.Buzz(0);
    Run(1);
    game.Answer(0, 1);
    EXPECT_EQ((std::vector<uint32_t>{5, 6}), Run(2));
    // The popup names player 2, the lowest slot still in the turn, and hides the question.
    EXPECT_TRUE(game.CurrentPlayerPopupVisible());
    EXPECT_EQ(0, game.gui.GetQuestionVisible());
    Run(120);
    EXPECT_EQ(QtaGameplay::S_SHOW_ANSWERS_RETRY_POPUP, State());
    // Player 1 is out of the turn: their confirm counts for nothing.
    m_gameServices.Release(0, Game::MiniGameServices::BUTTON_CONFIRM);
    EXPECT_EQ((std::vector<uint32_t>{6}), Run(1));
    m_gameServices.releases.clear();
    m_gameServices.signals.clear();
    m_gameServices.Release(1, Game::MiniGameServices::BUTTON_CONFIRM);
    EXPECT_EQ((std::vector<uint32_t>{7}), Run(1));
    m_gameServices.releases.clear();
    EXPECT_EQ(1u, m_gameServices.signals.count(QtaComments::S_GAME_WRONG_ANSWER_PLAYER));
    EXPECT_FALSE(game.CurrentPlayerPopupVisible());
    EXPECT_EQ(1, game.gui.GetQuestionVisible());
    EXPECT_FLOAT_EQ(4.0f, Play().GetTimerState());
    // Player 2's right answer in the retry.
    game.Answer(1, 2);
    EXPECT_EQ(1, game.IsAnyPlayerCorrect());
    EXPECT_EQ((Hooks{"PopupEnter", "PopupLeave", "RetryEnter", "RetryCorrect", "CommonCorrect"}),
              Hooks(game.hooks.end() - 5, game.hooks.end()));
}

TEST_F(QuizQuestionThenAnswerTest, ARetryEndsAtOnceWhenTheGameClearsEveryFlag)
{
    QuestionThenAnswerTestGame& game = Started(PARTY_OWN_REMOTES);
    Times(5.0f, 3.0f, 4.0f, 1.0f);
    RunUntil(QtaGameplay::S_SHOW_QUESTION);
    game.Buzz(3);
    Run(1);
    game.Answer(3, 1);
    // One remote each: no popup.
    EXPECT_EQ((std::vector<uint32_t>{5, 7}), Run(2));
    EXPECT_EQ(0x7ul, static_cast<unsigned long>(game.GetAllPlayingThisTurn()));
    // Judged retry answers alone do not end the retry: player 1 is right ("Frage 1": 2) and
    // still in the turn.
    game.Answer(0, 2);
    EXPECT_EQ(1, game.IsAnyPlayerCorrect());
    game.GetPlayer(2)->SetPlayingThisTurn(0);
    EXPECT_EQ((std::vector<uint32_t>{7}), Run(1));
    game.Answer(1, 4);
    EXPECT_EQ((std::vector<uint32_t>{7}), Run(1));
    // The game takes the last one out: the retry ends at once, long before its 4 s.
    game.GetPlayer(0)->SetPlayingThisTurn(0);
    EXPECT_EQ((std::vector<uint32_t>{8}), Run(1));
    EXPECT_EQ((Hooks{"RetryEnter", "RetryCorrect", "CommonCorrect", "RetryWrong", "CommonWrong", "RetryLeave",
                     "ResultEnter"}),
              Hooks(game.hooks.end() - 7, game.hooks.end()));
}

TEST_F(QuizQuestionThenAnswerTest, OnlyTheRoundsFirstQuestionHasThePreRoundAndWaitsForTheCommentary)
{
    QuestionThenAnswerTestGame& game = Started(DUEL_TWO_REMOTES);
    game.preRoundFinished = 0;
    m_gameServices.voiceOverPlaying = true;
    EXPECT_EQ((std::vector<uint32_t>{0, 2, 2}), Run(3));
    game.preRoundFinished = 1;
    EXPECT_EQ((std::vector<uint32_t>{2, 2}), Run(2));
    m_gameServices.voiceOverPlaying = false;
    EXPECT_EQ((std::vector<uint32_t>{3}), Run(1));
    RunUntil(QtaGameplay::S_QUIT);
    // The second question of the round goes straight to the question.
    NextTry();
    EXPECT_EQ((std::vector<uint32_t>{0, 3}), Run(2));
    // A question that does not wait for the commentary; a new round has the pre-round again.
    Play().SetQuestionWaitForComment(0);
    m_gameServices.voiceOverPlaying = true;
    game.OnTryRunLeave();
    game.OnRoundInitLeave();
    game.OnTryRunEnter();
    EXPECT_EQ((std::vector<uint32_t>{0, 2, 3}), Run(3));
    EXPECT_EQ(2, std::count(game.hooks.begin(), game.hooks.end(), "PreRoundEnter"));
}

// A judgement that comes in the update in which the answer time runs out is taken as it is.
TEST_F(QuizQuestionThenAnswerTest, AnAnswerInTheUpdateInWhichTheTimeRunsOutCountsAsGiven)
{
    struct Case
    {
        const char* name;
        int answer; // 0: none
        uint32_t after;
    };
    const Case cases[] = {{"right", 2, QtaGameplay::S_SHOW_RESULT},
                          {"wrong", 3, QtaGameplay::S_SHOW_ANSWERS_DELEGATE_FAIL},
                          {"none", 0, QtaGameplay::S_SHOW_ANSWERS_DELEGATE_FAIL}};
    QuestionThenAnswerTestGame& game = Started(PARTY_OWN_REMOTES);
    Times(5.0f, 0.5f, 4.0f, 1.0f);
    for (const Case& c : cases)
    {
        game.hooks.clear();
        game.SetPlayingThisTurn(game.GetAvailablePlayers());
        for (unsigned int i = 0; i < 4; ++i)
            game.GetPlayer(i)->SetScore(0);
        RunUntil(QtaGameplay::S_SHOW_QUESTION);
        game.Buzz(0);
        Run(1);
        int judged = 0;
        game.onAnswersUpdate = [&c, &judged](QuestionThenAnswerTestGame& g)
        {
            if (g.GetGameplay().GetTimerState() == 0.0f && c.answer && !judged++)
                g.Answer(0, static_cast<unsigned int>(c.answer));
        };
        RunUntil(c.after, 60);
        RunUntil(QtaGameplay::S_QUIT);
        EXPECT_EQ(c.answer == 2 ? 1 : 0, game.IsAnyPlayerCorrect()) << c.name;
        // A right answer is paid once and opens no retry.
        EXPECT_EQ(c.answer == 2 ? 1u : 0u, game.GetPlayer(0)->GetScore()) << c.name;
        EXPECT_EQ(c.answer == 2 ? 0 : 1, std::count(game.hooks.begin(), game.hooks.end(), "RetryEnter")) << c.name;
        game.onAnswersUpdate = nullptr;
        NextTry();
    }
}

TEST_F(QuizQuestionThenAnswerTest, AGameOfThreeQuestionsOnOwnRemotes)
{
    Configure(PARTY_OWN_REMOTES);
    Create(QUIZ_QUESTION_THEN_ANSWER_TEST_ID);
    ASSERT_TRUE(Load());
    m_driver->confirmEveryFrame = true;
    QuestionThenAnswerTestGame& game = Game();
    game.numTrys = 3;
    Times(3.0f, 2.0f, 2.0f, 0.5f);
    // Question 1: player 1 buzzes and is right (2). Question 2: player 2 is wrong (3), player
    // 3 right in the retry (1). Question 3: nobody buzzes.
    game.onQuestionUpdate = [](QuestionThenAnswerTestGame& g)
    {
        if (g.GetGameplay().GetTimerState() > 2.5f || g.answering != Game::MiniGame::NO_PLAYER)
            return;
        if (g.QuestionId() < 2)
            g.Buzz(g.QuestionId());
    };
    game.onAnswersUpdate = [](QuestionThenAnswerTestGame& g)
    {
        if (g.GetGameplay().GetTimerState() > 1.5f || g.answers.size() > static_cast<size_t>(g.QuestionId() * 2))
            return;
        g.Answer(static_cast<unsigned int>(g.answering), g.QuestionId() == 0 ? 2 : 3);
    };
    int retried = 0;
    ASSERT_TRUE(FramesUntil(
        [&game, &retried]
        {
            if (game.GetGameplay().GetCurrentState() == QtaGameplay::S_SHOW_ANSWERS_RETRY && !retried++)
            {
                game.Answer(2, 1);
                game.SetPlayingThisTurn(0);
            }
            return game.IsFinished();
        },
        3000));
    EXPECT_EQ((Answers{{0, 2}, {1, 3}, {2, 1}}), game.answers);
    EXPECT_EQ(3, std::count(game.hooks.begin(), game.hooks.end(), "QuestionEnter"));
    EXPECT_EQ(1, std::count(game.hooks.begin(), game.hooks.end(), "PreRoundEnter"));
    EXPECT_EQ(3, std::count(game.hooks.begin(), game.hooks.end(), "ResultEnter"));
    EXPECT_EQ((std::vector<unsigned int>{1, 0, 1, 0}),
              (std::vector<unsigned int>{game.GetPlayer(0)->GetScore(), game.GetPlayer(1)->GetScore(),
                                         game.GetPlayer(2)->GetScore(), game.GetPlayer(3)->GetScore()}));
}
// A duel against the computer: it buzzes within its buzz time and picks within its selection
// time like a player; a wrong pick gives the human the retry without a popup.
TEST_F(QuizQuestionThenAnswerTest, TheComputerBuzzesAndAnswersThroughThePattern)
{
    struct Case
    {
        float chance;
        unsigned int score;
        int retries;
    };
    const Case cases[] = {{1.0f, 1u, 0}, {0.0f, 0u, 1}};
    QuestionThenAnswerTestGame& game = Started(DUEL_AGAINST_COMPUTER);
    Times(5.0f, 3.0f, 1.0f, 0.5f);
    EXPECT_EQ(1ul, game.ComputerSlot());
    EXPECT_EQ(0, game.NeedsRetryPopup());
    game.computer.SetMinBuzzTime(1.0f);
    game.computer.SetMaxBuzzTime(2.0f);
    game.computer.SetMinSelectionTime(0.5f);
    game.computer.SetMaxSelectionTime(1.0f);
    OSSrand(5);
    for (const Case& c : cases)
    {
        game.hooks.clear();
        game.answers.clear();
        game.GetPlayer(1)->SetScore(0);
        game.computer.SetCorrectSelectionChance(c.chance);
        RunUntil(QtaGameplay::S_SHOW_ANSWERS, 200);
        EXPECT_EQ(1ul, game.answering);
        EXPECT_GE(game.computerBuzzTime, 1.0f - 1e-3f);
        EXPECT_LE(game.computerBuzzTime, 2.0f + 1e-3f);
        // The pick comes after 0.5 to 1 s of the answer time.
        Run(29);
        EXPECT_TRUE(game.answers.empty());
        RunUntil(c.retries ? QtaGameplay::S_SHOW_ANSWERS_RETRY : QtaGameplay::S_SHOW_RESULT, 33);
        ASSERT_EQ(1u, game.answers.size());
        EXPECT_EQ(c.chance > 0.5f, game.answers[0].second == game.Solution()) << c.chance;
        EXPECT_EQ(c.score, game.GetPlayer(1)->GetScore());
        EXPECT_EQ(c.retries, std::count(game.hooks.begin(), game.hooks.end(), "RetryEnter"));
        EXPECT_EQ(0, std::count(game.hooks.begin(), game.hooks.end(), "PopupEnter"));
        RunUntil(QtaGameplay::S_QUIT);
        NextTry();
    }
}
} // namespace
} // namespace GameQuizBench
