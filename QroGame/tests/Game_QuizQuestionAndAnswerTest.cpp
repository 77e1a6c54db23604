// The pattern in which every player answers each question, on its test game: the phases one
// update at a time, the commentary waits, the question time, the turn rule in parallel and in
// sequential play, and whole games on the bench with the fixed questions.
#include "Game_QuizPatternBench.h"

#include "Game_AudioCommentsManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace GameQuizBench
{
namespace
{
using QaGameplay = Game::QuizGameQuestionAndAnswer::Gameplay;
using QaComments = Game::AudioCommentsManager;

class QuizQuestionAndAnswerTest : public QuizBench
{
protected:
    // A game of the setup, not loaded, at the start of a round: every player plays the turn.
    QuestionAndAnswerTestGame& Started(ShowSetup setup, bool waits = false)
    {
        Configure(setup);
        Create(QUIZ_QUESTION_AND_ANSWER_TEST_ID);
        QuestionAndAnswerTestGame& game = Game();
        for (unsigned int i = 0; i < m_config.numPlayers; ++i)
        {
            game.GetPlayer(i)->Init(i);
            game.GetPlayer(i)->SetPlaying(1);
        }
        game.SetDisablePreRoundAudio(!waits);
        game.SetDisableQuestionAudio(!waits);
        game.SetCurrentPlayer(0);
        game.OnRoundInitLeave();
        return game;
    }
    QuestionAndAnswerTestGame& Game() { return dynamic_cast<QuestionAndAnswerTestGame&>(*m_game); }
    uint32_t State() { return Game().GetGameplay().GetCurrentState(); }
    // Updates of the flow's try run, each a frame of 1/60 s; the states after each.
    std::vector<uint32_t> TryRun(int updates)
    {
        std::vector<uint32_t> states;
        for (int i = 0; i < updates; ++i)
        {
            Game().OnTryRunUpdate();
            states.push_back(State());
        }
        return states;
    }
    // Until the question phase is open.
    void ToQuestion()
    {
        for (int i = 0; i < 10 && State() != QaGameplay::S_SHOW_QUESTION; ++i)
            Game().OnTryRunUpdate();
        ASSERT_EQ(QaGameplay::S_SHOW_QUESTION, State());
    }
};

TEST_F(QuizQuestionAndAnswerTest, WithoutCommentaryWaitsTheQuestionOpensOnTheFifthUpdateOneStepPerUpdate)
{
    QuestionAndAnswerTestGame& game = Started(PARTY_OWN_REMOTES);
    EXPECT_EQ(Sys::STATE_NONE, State());
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3, 4}), TryRun(5));
    EXPECT_EQ((std::vector<std::string>{"PreRoundEnter", "PreRoundUpdate", "PreRoundLeave", "QuestionEnter"}),
              game.hooks);
    EXPECT_FALSE(game.IsTryOver());
    EXPECT_FLOAT_EQ(15.0f, game.GetGameplay().GetTimer());
    // The question phase raises both question signals in each of its updates.
    m_gameServices.signals.clear();
    TryRun(1);
    EXPECT_EQ((std::set<unsigned int>{QaComments::S_STATE_SHOW_QUESTION, QaComments::S_STATE_SHOW_ANSWERS}),
              m_gameServices.signals);
}

TEST_F(QuizQuestionAndAnswerTest, TheGameplayWaitsForTheTryRunTheCommentaryAndThePreRound)
{
    QuestionAndAnswerTestGame& game = Started(PARTY_OWN_REMOTES, true);
    game.preRoundLength = 3;
    // Updates of the try quit do not start it.
    game.OnTryQuitUpdate();
    game.OnTryQuitUpdate();
    EXPECT_EQ(0u, State());
    m_gameServices.voiceOverPlaying = true;
    EXPECT_EQ((std::vector<uint32_t>{1, 1, 1}), TryRun(3));
    m_gameServices.voiceOverPlaying = false;
    EXPECT_EQ((std::vector<uint32_t>{2, 2, 2, 3}), TryRun(4));
    m_gameServices.voiceOverPlaying = true;
    EXPECT_EQ((std::vector<uint32_t>{3, 3}), TryRun(2));
    m_gameServices.voiceOverPlaying = false;
    EXPECT_EQ((std::vector<uint32_t>{4}), TryRun(1));
    EXPECT_EQ(3, game.preRoundUpdates);
}

TEST_F(QuizQuestionAndAnswerTest, WithoutTimeOutTheQuestionLastsUntilEveryoneHasAnswered)
{
    QuestionAndAnswerTestGame& game = Started(PARTY_OWN_REMOTES);
    game.SetQuestionTime(1.0f);
    ToQuestion();
    // Far beyond the question time.
    TryRun(240);
    EXPECT_EQ(QaGameplay::S_SHOW_QUESTION, State());
    EXPECT_FLOAT_EQ(0.0f, game.GetGameplay().GetTimer());
    for (unsigned int i = 0; i < 3; ++i)
        game.Answer(i, 2);
    TryRun(1);
    EXPECT_EQ(QaGameplay::S_SHOW_QUESTION, State());
    game.Answer(3, 1);
    // Turn evaluation, then the result of the round in the try.
    EXPECT_EQ((std::vector<uint32_t>{5, 7}), TryRun(2));
    EXPECT_FALSE(game.IsTryOver());
}

// A setup per test: the bench's display system is configured once per test.
class QuizQuestionAndAnswerSetupTest : public QuizQuestionAndAnswerTest,
                                       public ::testing::WithParamInterface<ShowSetup>
{
};

class QuizQuestionAndAnswerParallelTest : public QuizQuestionAndAnswerSetupTest
{
};

TEST_P(QuizQuestionAndAnswerParallelTest, TheResultFollowsTheQuestionAlsoAfterATimeOut)
{
    const ShowSetup setup = GetParam();
    {
        QuestionAndAnswerTestGame& game = Started(setup);
        game.SetTimeoutEnabled(1);
        game.SetQuestionTime(0.5f);
        game.SetResultWaitTime(0.25f);
        ToQuestion();
        // Nobody answers: 0.5 s are 30 updates, the 30th finds the time run out.
        const std::vector<uint32_t> states = TryRun(30);
        EXPECT_EQ(29, std::count(states.begin(), states.end(), QaGameplay::S_SHOW_QUESTION))
            << SetupName(setup);
        EXPECT_EQ(QaGameplay::S_TURN_EVALUATION, states.back()) << SetupName(setup);
        EXPECT_EQ((std::vector<uint32_t>{7}), TryRun(1)) << SetupName(setup);
        EXPECT_FALSE(game.IsTryOver());
        // The result lasts its wait (15 updates, give or take the rounding of the sum); leaving it
        // ends the try.
        TryRun(14);
        EXPECT_EQ(QaGameplay::S_SHOW_RESULT_IN_TRY_RUN, State()) << SetupName(setup);
        TryRun(State() == QaGameplay::S_SHOW_RESULT_IN_TRY_RUN ? 1 : 0);
        TryRun(State() == QaGameplay::S_SHOW_RESULT_IN_TRY_RUN ? 1 : 0);
        EXPECT_EQ(QaGameplay::S_SHOW_RESULT_IN_TRY_QUIT, State()) << SetupName(setup);
        EXPECT_TRUE(game.IsTryOver()) << SetupName(setup);
        // The result stays on through the try quit until the round ends.
        game.GameplayOnTryRunLeave();
        game.OnTryQuitUpdate();
        EXPECT_EQ(QaGameplay::S_SHOW_RESULT_IN_TRY_QUIT, State());
        game.OnRoundQuitEnter();
        EXPECT_EQ(Sys::STATE_NONE, State());
        const std::vector<std::string> tail(game.hooks.end() - 4, game.hooks.end());
        EXPECT_EQ((std::vector<std::string>{"ResultUpdate", "ResultUpdate", "ResultUpdate", "ResultLeave"}), tail)
            << SetupName(setup);
    }
}

INSTANTIATE_TEST_SUITE_P(Setups, QuizQuestionAndAnswerParallelTest,
                         ::testing::Values(PARTY_OWN_REMOTES, DUEL_TWO_REMOTES, DUEL_AGAINST_COMPUTER, ARENA));

class QuizQuestionAndAnswerByTurnsTest : public QuizQuestionAndAnswerSetupTest
{
};

TEST_P(QuizQuestionAndAnswerByTurnsTest, ATimedOutTurnEndsTheTryAndTheResultWaitsForEveryFlag)
{
    const ShowSetup setup = GetParam();
    {
        QuestionAndAnswerTestGame& game = Started(setup);
        game.SetTimeoutEnabled(1);
        game.SetQuestionTime(0.1f);
        ToQuestion();
        // Player 1's time (6 updates, give or take the rounding) runs out while they still play
        // the turn: the try ends without a result.
        TryRun(5);
        EXPECT_EQ(QaGameplay::S_SHOW_QUESTION, State());
        for (int i = 0; i < 2 && State() == QaGameplay::S_SHOW_QUESTION; ++i)
            TryRun(1);
        EXPECT_EQ(QaGameplay::S_TURN_EVALUATION, State());
        EXPECT_EQ((std::vector<uint32_t>{6}), TryRun(1)) << SetupName(setup);
        EXPECT_TRUE(game.IsTryOver());
        EXPECT_EQ(0u, game.IsLastShowQuestion());
        // The flow's next try: player 2 answers; player 1's flag is still set.
        game.GameplayOnTryRunLeave();
        EXPECT_FALSE(game.IsTryOver());
        game.OnTryQuitUpdate();
        EXPECT_EQ(QaGameplay::S_WAIT_FOR_NEXT_TRY, State());
        game.SetCurrentPlayer(1);
        EXPECT_EQ((std::vector<uint32_t>{3, 4}), TryRun(2)) << SetupName(setup);
        EXPECT_FALSE(game.IsTryOver());
        game.Answer(1, 1);
        for (unsigned int i = 2; i < m_config.numPlayers; ++i)
            game.GetPlayer(i)->SetPlayingThisTurn(0);
        EXPECT_EQ((std::vector<uint32_t>{5, 6}), TryRun(2)) << SetupName(setup);
        // Only when player 1 has answered too does the result come.
        game.GameplayOnTryRunLeave();
        game.SetCurrentPlayer(0);
        EXPECT_EQ((std::vector<uint32_t>{3, 4}), TryRun(2));
        game.Answer(0, 2);
        EXPECT_EQ(1u, game.IsLastShowQuestion());
        EXPECT_EQ((std::vector<uint32_t>{5, 7}), TryRun(2)) << SetupName(setup);
    }
}

INSTANTIATE_TEST_SUITE_P(Setups, QuizQuestionAndAnswerByTurnsTest, ::testing::Values(DUEL_ONE_REMOTE, PARTY_ONE_REMOTE));

TEST_F(QuizQuestionAndAnswerTest, TheTurnRuleTellsParallelFromSequentialPlayByTheOptions)
{
    struct Case
    {
        Game::PlayerMode player;
        Game::ControlMode control;
        bool support;
        bool parallel;
    };
    const Case cases[] = {
        {Game::PM_MULTIPLAYER, Game::CM_MULTIPLE_CONTROLS, true, true},
        {Game::PM_SINGLEPLAYER, Game::CM_SINGLE_CONTROL, true, true},
        {Game::PM_MULTIPLAYER, Game::CM_SINGLE_CONTROL, true, false},
        {Game::PM_MULTIPLAYER, Game::CM_MULTIPLE_CONTROLS, false, false},
        {Game::PM_SINGLEPLAYER, Game::CM_SINGLE_CONTROL, false, false},
    };
    QuestionAndAnswerTestGame& game = Started(PARTY_OWN_REMOTES);
    for (const Case& c : cases)
    {
        m_config.playerMode = c.player;
        m_config.controlMode = c.control;
        game.supportParallel = c.support;
        game.OnRoundInitLeave();
        game.SetCurrentPlayer(1);
        int done = 0, last = 0;
        // The current player has answered, the others have not.
        game.GetPlayer(1)->SetPlayingThisTurn(0);
        game.CheckPlayers(done, last);
        EXPECT_EQ(c.parallel ? 0 : 1, done) << c.player << " " << c.control << " " << c.support;
        EXPECT_EQ(c.parallel ? 1 : 0, last) << c.player << " " << c.control << " " << c.support;
        // Everybody has.
        game.SetPlayingThisTurn(0);
        game.CheckPlayers(done, last);
        EXPECT_EQ(1, done);
        EXPECT_EQ(1, last);
    }
}

class QuizQuestionAndAnswerGameTest : public QuizQuestionAndAnswerTest
{
protected:
    void SetUp() override
    {
        QuizQuestionAndAnswerTest::SetUp();
        AddDatabase(PATTERN_QUESTIONS, PatternQuestionRecords());
    }
    // A loaded game of the setup in which each player gives `answers[player]` one second into
    // the question phase.
    QuestionAndAnswerTestGame& Play(ShowSetup setup, std::vector<unsigned int> answers)
    {
        Configure(setup);
        Create(QUIZ_QUESTION_AND_ANSWER_TEST_ID);
        EXPECT_TRUE(Load());
        m_driver->confirmEveryFrame = true;
        QuestionAndAnswerTestGame& game = Game();
        game.SetQuestionTime(5.0f);
        game.SetTimeoutEnabled(1);
        game.onQuestionUpdate = [answers](QuestionAndAnswerTestGame& g)
        {
            if (g.GetGameplay().GetTimer() > 4.0f)
                return;
            for (unsigned int i = 0; i < answers.size(); ++i)
                if (g.GetPlayer(i)->IsPlayingThisTurn() && (g.IsMultipleControls() || i == g.GetCurrentPlayer()))
                    g.Answer(i, answers[i]);
        };
        return game;
    }
};

TEST_F(QuizQuestionAndAnswerGameTest, TogetherEveryoneAnswersTheSameQuestionAndTheRoundShowsOneResult)
{
    QuestionAndAnswerTestGame& game = Play(PARTY_OWN_REMOTES, {2, 1, 2, 3});
    ASSERT_TRUE(m_driver->RunUntilFinished(3000));
    EXPECT_EQ((std::vector<std::pair<unsigned int, unsigned int>>{{0, 2}, {1, 1}, {2, 2}, {3, 3}}), game.answers);
    EXPECT_EQ(1, std::count(game.hooks.begin(), game.hooks.end(), "QuestionEnter"));
    EXPECT_EQ(1, std::count(game.hooks.begin(), game.hooks.end(), "ResultEnter"));
    EXPECT_EQ(1, std::count(game.hooks.begin(), game.hooks.end(), "ResultLeave"));
    EXPECT_EQ(std::vector<unsigned int>({1, 0, 1, 0}),
              (std::vector<unsigned int>{game.GetPlayer(0)->GetScore(), game.GetPlayer(1)->GetScore(),
                                         game.GetPlayer(2)->GetScore(), game.GetPlayer(3)->GetScore()}));
}

TEST_F(QuizQuestionAndAnswerGameTest, ByTurnsOnOneRemoteEachPlayerAnswersAQuestionOfTheirOwn)
{
    QuestionAndAnswerTestGame& game = Play(DUEL_ONE_REMOTE, {2, 1});
    ASSERT_TRUE(m_driver->RunUntilFinished(3000));
    EXPECT_FALSE(game.IsMultipleControls());
    // Player 1 gets "Frage 1" (solution 2), player 2 "Frage 2" (solution 1): both right.
    EXPECT_EQ((std::vector<std::pair<unsigned int, unsigned int>>{{0, 2}, {1, 1}}), game.answers);
    EXPECT_EQ(2, std::count(game.hooks.begin(), game.hooks.end(), "QuestionEnter"));
    EXPECT_EQ(1, std::count(game.hooks.begin(), game.hooks.end(), "ResultEnter"));
    EXPECT_EQ(1u, game.GetPlayer(0)->GetScore());
    EXPECT_EQ(1u, game.GetPlayer(1)->GetScore());
}

TEST_F(QuizQuestionAndAnswerGameTest, ForceFinishInTheQuestionPhaseLeavesIt)
{
    QuestionAndAnswerTestGame& game = Play(PARTY_OWN_REMOTES, {});
    ASSERT_TRUE(FramesUntil([this] { return State() == QaGameplay::S_SHOW_QUESTION; }, 1000));
    game.ForceFinish();
    EXPECT_EQ("QuestionLeave", game.hooks.back());
    EXPECT_EQ(Sys::STATE_NONE, State());
    EXPECT_TRUE(m_driver->RunUntilFinished(600));
    EXPECT_EQ(1, std::count(game.hooks.begin(), game.hooks.end(), "QuestionLeave"));
}
} // namespace
} // namespace GameQuizBench
