// The time-trial pattern on the quiz bench: a test game answering from a fixed question set,
// played turn by turn at fixed frame times.
#include "Game_QuizBench.h"

#include "Game_AudioCommentsManager.h"
#include "Game_MiniGameFlow.h"
#include "Game_QuestionDatabase.h"
#include "Game_QuizGameTimeTrial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <deque>
#include <string>
#include <vector>

namespace GameQuizBench
{
namespace
{
using TimeTrial = Game::QuizGameTimeTrial;

constexpr Game::Options::MiniGames QUIZ_TIME_TRIAL_TEST_ID = static_cast<Game::Options::MiniGames>(25);
constexpr const char* TIME_TRIAL_QUESTIONS = "TimeTrialQuestions.qdb";

// One hook call: which, the update it came in (counted from the try's start), the clocks then.
struct Event
{
    std::string hook;
    int update;
    float turnTimer;
    float miscTimer;
};

// Asks the questions of its set in order; the test answers them through Answer.
class TimeTrialTestGame : public TimeTrial
{
public:
    explicit TimeTrialTestGame(WeakPtr<Game::MiniGameConfig> config) : TimeTrial(config, NO_TARGET), gui(this)
    {
        gui.SetConfig(config);
        gui.Init(GameMiniGameTest::TEST_MINIGAME_MOVIE, "Scaleform");
        Content content;
        content.display = &gui;
        content.music = QUIZ_TEST_MUSIC;
        content.databaseFile = TIME_TRIAL_QUESTIONS;
        content.database = &m_db;
        SetContent(content);
    }
    ~TimeTrialTestGame() override
    {
        if (!IsUnloaded())
            Unload();
        if (!gui.IsUnloaded())
            gui.Unload();
    }
    static Game::MiniGame* Create(WeakPtr<Game::MiniGameConfig> config) { return new TimeTrialTestGame(config); }

    void UpdateControllerConfig() override { ConfigurePlayer("QuizTest", {}); }
    Game::MiniGameBaseGui* GetGui() override { return &gui; }
    Game::Options::MiniGames GetGameID() const override { return QUIZ_TIME_TRIAL_TEST_ID; }
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_FIRST; }

    // The player's answer to the question on the display: scored now, taken by the pattern at its
    // next test.
    void Answer(const std::string& answer)
    {
        if (answer == m_db.GetQuestion(m_question).field[QDBF_SOLUTION])
            GetPlayer(GetCurrentPlayer())->AddScore(1);
        SetAnswered();
    }
    void AnswerRight() { Answer(m_db.GetQuestion(m_question).field[QDBF_SOLUTION]); }

    void OnTryRunEnter() override
    {
        TimeTrial::OnTryRunEnter();
        m_updates = 0;
    }
    void OnTryRunUpdate() override
    {
        ++m_updates;
        TimeTrial::OnTryRunUpdate();
    }
    void OnTurnStarted() override { Log("TurnStarted"); }
    void OnInitialCountdownEnter() override { Log("CountdownEnter"); }
    void OnInitialCountdownLeave() override { Log("CountdownLeave"); }
    void OnShowQuestionEnter() override
    {
        m_question = m_asked++ % static_cast<int>(m_db.GetNumQuestions());
        Log("QuestionEnter");
    }
    void OnShowQuestionStart() override
    {
        gui.SetQuestion(m_db.GetQuestion(m_question).field[QDBF_QUESTION]);
        Log("QuestionStart");
    }
    void OnShowQuestionUpdate() override { clock.push_back(GetTurnTimerState()); }
    void OnShowQuestionLeave() override { Log("QuestionLeave"); }
    void OnShowResultEnter() override { Log("ResultEnter"); }
    void OnShowResultUpdate() override { clock.push_back(GetTurnTimerState()); }
    void OnShowResultLeave() override { Log("ResultLeave"); }
    void OnTurnFinished() override { Log("TurnFinished"); }

    // The hooks in order, or only those named `hook`.
    std::vector<std::string> Hooks() const
    {
        std::vector<std::string> names;
        for (const Event& e : events)
            names.push_back(e.hook);
        return names;
    }
    const Event* Find(const std::string& hook, int nth = 0) const
    {
        for (const Event& e : events)
            if (e.hook == hook && nth-- == 0)
                return &e;
        return nullptr;
    }
    int Updates() const { return m_updates; }

    Game::QuizGameGui gui;
    // A deque: an event found stays valid while later ones are added.
    std::deque<Event> events;
    // The turn clock after each update of a question or a result.
    std::vector<float> clock;

    static Descriptor ms_descriptor;

private:
    void Log(const char* hook) { events.push_back({hook, m_updates, GetTurnTimerState(), GetTimerState()}); }

    Game::QuestionDatabase m_db;
    int m_asked = 0;
    int m_question = 0;
    int m_updates = 0;
};

Game::MiniGame::Descriptor TimeTrialTestGame::ms_descriptor(QUIZ_TIME_TRIAL_TEST_ID, &TimeTrialTestGame::Create,
                                                            nullptr, "Quiz");

class QuizTimeTrialTest : public QuizBench
{
protected:
    // A loaded game of the setup at frames of dt, with short times: countdown 1 s, turn 10 s,
    // result 0.5 s, pause 0.5 s.
    TimeTrialTestGame& Start(ShowSetup setup, float dt)
    {
        if (!m_haveQuestions)
        {
            std::vector<QuestionDb::Record> records(3);
            for (unsigned int i = 0; i < records.size(); ++i)
            {
                records[i].field[QDBF_QUESTION] = "Frage " + std::to_string(i + 1);
                records[i].field[QDBF_SOLUTION] = std::to_string(i + 1);
            }
            AddDatabase(TIME_TRIAL_QUESTIONS, records);
            m_haveQuestions = true;
        }
        // One setup per test: the remotes' core is brought up once.
        if (!m_configured)
            Configure(setup);
        m_configured = true;
        Create(QUIZ_TIME_TRIAL_TEST_ID);
        EXPECT_TRUE(Load());
        m_gameServices.updateTime = dt;
        m_driver->confirmEveryFrame = true;
        TimeTrialTestGame& game = Game();
        game.SetInitialCountdownTime(1.0f);
        game.SetTurnTime(10.0f);
        game.SetShowAnswerTime(0.5f);
        game.SetAfterAnswerWaitTime(0.5f);
        return game;
    }
    TimeTrialTestGame& Game() { return dynamic_cast<TimeTrialTestGame&>(*m_game); }
    bool InTry() { return !m_driver->GetStates().empty() && m_driver->GetStates().back() == Game::MiniGameFlow::S_TRY_RUN; }
    // Frames until the pattern is in `state` within a try.
    bool Until(uint32_t state, int limit = 600)
    {
        return FramesUntil([&] { return InTry() && Game().GetCurrentState() == state; }, limit);
    }

    // Frames until the turn's `nth` end (the flow leaves the try in the same update).
    bool UntilTurnOver(int nth = 0, int limit = 600)
    {
        return FramesUntil([&] { return Game().Find("TurnFinished", nth) != nullptr; }, limit);
    }

    bool m_haveQuestions = false;
    bool m_configured = false;
};

TEST_F(QuizTimeTrialTest, TheTurnClockRunsOnlyWhileAQuestionIsOpen)
{
    // Frame times the clocks add up exactly.
    for (float dt : {0.25f, 0.0625f})
    {
        SCOPED_TRACE(dt);
        TimeTrialTestGame& game = Start(ARENA, dt);
        ASSERT_TRUE(Until(TimeTrial::S_SHOW_QUESTION));
        // The countdown is over: the full turn time, and the first question opens at the first
        // update, charged with the frame beyond its tiny pause.
        EXPECT_EQ(10.0f, game.GetTurnTimerState());
        const Event* countdown = game.Find("CountdownEnter");
        const Event* countdownEnd = game.Find("CountdownLeave");
        ASSERT_TRUE(countdown && countdownEnd);
        EXPECT_NEAR(1.0f, (countdownEnd->update - countdown->update) * dt, dt * 0.01f + 1e-4f);
        Frame();
        const Event* open = game.Find("QuestionStart");
        ASSERT_NE(nullptr, open);
        EXPECT_EQ(countdownEnd->update + 1, open->update);
        EXPECT_FLOAT_EQ(10.0f - dt + FLT_EPSILON, game.GetTurnTimerState());

        // Two seconds on the question, then the answer.
        for (int i = 0; i < static_cast<int>(2.0f / dt + 0.5f) - 1; ++i)
            Frame();
        EXPECT_NEAR(8.0f, game.GetTurnTimerState(), 1e-4f);
        // The update that takes the answer still counts the open question's time.
        game.Answer("1");
        Frame();
        EXPECT_EQ(TimeTrial::S_SHOW_ANSWER, game.GetCurrentState());
        const float atAnswer = game.GetTurnTimerState();
        EXPECT_NEAR(8.0f - dt, atAnswer, 1e-4f);
        // The clock stands during the result and the pause; the next question opens after both.
        ASSERT_TRUE(FramesUntil([&] { return game.Find("QuestionStart", 1) != nullptr; }, 200));
        EXPECT_EQ(atAnswer, game.Find("QuestionStart", 1)->turnTimer);
        EXPECT_EQ(atAnswer, game.Find("ResultLeave")->turnTimer);
        const int resultFrames = game.Find("ResultLeave")->update - game.Find("ResultEnter")->update;
        const int pauseFrames = game.Find("QuestionStart", 1)->update - game.Find("ResultLeave")->update;
        EXPECT_EQ(static_cast<int>(std::ceil(0.5f / dt - 1e-3f)), resultFrames);
        EXPECT_EQ(static_cast<int>(std::ceil(0.5f / dt - 1e-3f)), pauseFrames);
        EXPECT_EQ(1u, game.GetPlayer(0)->GetScore());

        // The turn runs out on the open question.
        ASSERT_TRUE(UntilTurnOver());
        for (float shown : game.clock)
            EXPECT_LE(shown, 10.0f);
        EXPECT_LE(game.GetTurnTimerState(), 0.0f);
        const std::vector<std::string> hooks = game.Hooks();
        const std::vector<std::string> tail(hooks.end() - 2, hooks.end());
        EXPECT_EQ((std::vector<std::string>{"QuestionLeave", "TurnFinished"}), tail);
        ASSERT_TRUE(FramesUntil([&] { return m_game->IsFinished(); }));
        EXPECT_TRUE(Unload());
        m_game.reset();
    }
}

// Pauses that end exactly on 0 at dt 0.25 (0.5 s) and pauses that end inside a frame (0.6 s).
TEST_F(QuizTimeTrialTest, EveryPauseOpensItsQuestionAndTheFrameBeyondItIsCharged)
{
    struct Case
    {
        float pause;
        float charged; // taken off the clock by the update that opens the question
    };
    for (const Case& c : {Case{0.5f, 0.0f}, Case{0.6f, 0.15f}})
    {
        SCOPED_TRACE(c.pause);
        TimeTrialTestGame& game = Start(ARENA, 0.25f);
        game.SetAfterAnswerWaitTime(c.pause);
        ASSERT_TRUE(Until(TimeTrial::S_SHOW_QUESTION));
        for (int question = 0; question < 3; ++question)
        {
            ASSERT_TRUE(FramesUntil([&] { return game.Find("QuestionStart", question) != nullptr; }, 20));
            Frame();
            game.Answer("x");
            ASSERT_TRUE(Until(TimeTrial::S_SHOW_ANSWER));
            const float before = game.GetTurnTimerState();
            ASSERT_TRUE(FramesUntil([&] { return game.Find("QuestionStart", question + 1) != nullptr; }, 20));
            EXPECT_EQ(before, game.Find("QuestionStart", question + 1)->turnTimer);
            EXPECT_NEAR(before - c.charged, game.GetTurnTimerState(), 1e-5f);
        }
        for (float shown : game.clock)
            EXPECT_LE(shown, 10.0f);
        EXPECT_TRUE(Unload());
        m_game.reset();
    }
}

TEST_F(QuizTimeTrialTest, AnAnswerDuringThePauseIsTakenAtTheNextTest)
{
    TimeTrialTestGame& game = Start(ARENA, 0.25f);
    ASSERT_TRUE(FramesUntil([&] { return game.Find("QuestionStart") != nullptr; }));
    game.Answer("1");
    ASSERT_TRUE(Until(TimeTrial::S_SHOW_ANSWER));
    ASSERT_TRUE(Until(TimeTrial::S_SHOW_QUESTION));
    // The second question is prepared and its pause runs: an answer now ends it unopened.
    ASSERT_EQ(nullptr, game.Find("QuestionStart", 1));
    ASSERT_NE(nullptr, game.Find("QuestionEnter", 1));
    game.Answer("2");
    Frame();
    EXPECT_EQ(TimeTrial::S_SHOW_ANSWER, game.GetCurrentState());
    EXPECT_EQ(nullptr, game.Find("QuestionStart", 1));
    EXPECT_EQ(2u, game.GetPlayer(0)->GetScore());
}

TEST_F(QuizTimeTrialTest, ATimeOutBeatsAnAnswerInTheSameUpdate)
{
    TimeTrialTestGame& game = Start(ARENA, 0.25f);
    game.SetTurnTime(1.0f);
    ASSERT_TRUE(FramesUntil([&] { return game.Find("QuestionStart") != nullptr; }));
    // The update that leaves the clock at 0 or less ends the turn.
    ASSERT_TRUE(FramesUntil([&] { return game.GetTurnTimerState() <= 0.25f; }, 10));
    EXPECT_EQ(TimeTrial::S_SHOW_QUESTION, game.GetCurrentState());
    game.SetAnswered();
    Frame();
    EXPECT_NE(nullptr, game.Find("TurnFinished"));
    EXPECT_EQ(nullptr, game.Find("ResultEnter"));
}

TEST_F(QuizTimeTrialTest, TheNextQuestionWaitsForTheCommentWhenAsked)
{
    TimeTrialTestGame& game = Start(ARENA, 0.25f);
    game.SetWaitForComment(1);
    ASSERT_TRUE(FramesUntil([&] { return game.Find("QuestionStart") != nullptr; }));
    m_gameServices.voiceOverPlaying = true;
    game.Answer("1");
    ASSERT_TRUE(Until(TimeTrial::S_WAIT_FOR_COMMENT));
    const float clock = game.GetTurnTimerState();
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(TimeTrial::S_WAIT_FOR_COMMENT, game.GetCurrentState());
    EXPECT_EQ(nullptr, game.Find("QuestionEnter", 1));
    m_gameServices.voiceOverPlaying = false;
    Frame();
    EXPECT_EQ(TimeTrial::S_SHOW_QUESTION, game.GetCurrentState());
    EXPECT_EQ(clock, game.GetTurnTimerState());
    // Without the wish the result leads straight to the next question.
    game.SetWaitForComment(0);
    m_gameServices.voiceOverPlaying = true;
    ASSERT_TRUE(FramesUntil([&] { return game.Find("QuestionStart", 1) != nullptr; }));
    game.Answer("2");
    ASSERT_TRUE(FramesUntil([&] { return game.Find("QuestionEnter", 2) != nullptr; }, 20));
}

// A duel: each player answers `right[round][player]` questions right, then lets the turn run out.
// A tie makes the added rounds sudden death.
TEST_F(QuizTimeTrialTest, EqualBestScoresAddARoundOfSuddenDeathAndScoresAddUp)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<int>> right; // per round played, per player
        std::vector<unsigned int> scores;
        bool suddenDeath;
    };
    const Case cases[] = {
        {"a leader after one round", {{2, 1}}, {2, 1}, false},
        {"a tie, then a leader", {{1, 1}, {0, 1}}, {1, 2}, true},
        {"all zero twice, then a leader", {{0, 0}, {0, 0}, {1, 0}}, {1, 0}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t signalsBefore = signals.size();
        TimeTrialTestGame& game = Start(DUEL_ONE_REMOTE, 0.25f);
        game.SetTurnTime(3.0f);
        EXPECT_FALSE(game.IsReallyParallel());
        int turns = 0;
        for (const std::vector<int>& round : c.right)
        {
            for (int turn = 0; turn < 2; ++turn)
            {
                ASSERT_TRUE(Until(TimeTrial::S_INIT)) << turn;
                const unsigned long player = game.GetCurrentPlayer();
                ASSERT_LT(player, 2ul);
                for (int i = 0; i < round[player]; ++i)
                {
                    ASSERT_TRUE(Until(TimeTrial::S_SHOW_QUESTION));
                    Frame();
                    game.AnswerRight();
                    ASSERT_TRUE(Until(TimeTrial::S_SHOW_ANSWER));
                }
                ASSERT_TRUE(UntilTurnOver(turns));
                ++turns;
            }
        }
        ASSERT_TRUE(FramesUntil([&] { return m_game->IsFinished(); }, 1200));
        const auto& states = m_driver->GetStates();
        EXPECT_EQ(c.right.size() * 2,
                  static_cast<size_t>(std::count(states.begin(), states.end(), Game::MiniGameFlow::S_TRY_RUN)));
        EXPECT_EQ(c.scores[0], game.GetPlayer(0)->GetScore());
        EXPECT_EQ(c.scores[1], game.GetPlayer(1)->GetScore());
        EXPECT_EQ(c.suddenDeath, game.IsSuddenDeath());
        EXPECT_EQ(c.suddenDeath ? 1 : 0,
                  std::count_if(signals.begin() + static_cast<long>(signalsBefore), signals.end(),
                                [](const std::pair<int, unsigned int>& s)
                                { return s.second == Game::AudioCommentsManager::S_MODE_SUDDEN_DEATH; }));
        EXPECT_TRUE(Unload());
        m_game.reset();
    }
}
} // namespace
} // namespace GameQuizBench
