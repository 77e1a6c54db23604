// The play patterns' test games on the quiz bench: each asks a fixed set of questions from a
// database in the quiz group, in order, records every hook its pattern calls, and judges the
// answers the test gives it against the question's solution (a point each). The tests decide
// who answers what and when; the pattern decides the phases.
#pragma once

#include "Game_QuizBench.h"

#include "Game_QuestionDatabase.h"
#include "Game_QuizGameQuestionAndAnswer.h"
#include "Game_PointNClickAI.h"
#include "Game_QuizGameQuestionThenAnswer.h"

#include <functional>
#include <string>
#include <vector>

namespace GameQuizBench
{
constexpr Game::Options::MiniGames QUIZ_QUESTION_AND_ANSWER_TEST_ID = static_cast<Game::Options::MiniGames>(27);
constexpr Game::Options::MiniGames QUIZ_QUESTION_THEN_ANSWER_TEST_ID = static_cast<Game::Options::MiniGames>(26);
constexpr const char* PATTERN_QUESTIONS = "PatternQuestions.qdb";

// "Frage 1" to "Frage 3" with the solutions 2, 1 and 4.
std::vector<QuestionDb::Record> PatternQuestionRecords();

template <typename Pattern> class PatternTestGame : public Pattern
{
public:
    explicit PatternTestGame(WeakPtr<Game::MiniGameConfig> config) : Pattern(config, 5), gui(this)
    {
        gui.SetConfig(config);
        gui.Init(GameMiniGameTest::TEST_MINIGAME_MOVIE, "Scaleform");
        typename Pattern::Content content;
        content.display = &gui;
        content.music = QUIZ_TEST_MUSIC;
        content.databaseFile = PATTERN_QUESTIONS;
        content.database = &m_db;
        this->SetContent(content);
    }

    bool SupportParallelPlaying() const override { return supportParallel; }
    void UpdateControllerConfig() override { this->ConfigurePlayer("QuizTest", {}); }
    Game::MiniGameBaseGui* GetGui() override { return &gui; }
    Game::MiniGame::PlayerOrder GetPlayerOrder() const override { return Game::MiniGame::PLAYERORDER_FIRST; }
    unsigned int GetNumRounds() const override { return numRounds; }
    unsigned int GetNumTrys() const override { return numTrys; }

    // The question asked now (the n-th asked, round the set), and the text of one of its fields.
    int QuestionId() const { return m_asked == 0 ? 0 : static_cast<int>((m_asked - 1) % m_db.GetNumQuestions()); }
    std::string Field(QDatabaseFields field) const
    {
        if (m_db.GetNumQuestions() == 0)
            return "";
        const char* text = m_db.GetQuestion(QuestionId()).field[field];
        return text ? text : "";
    }
    unsigned int Solution() const { return static_cast<unsigned int>(std::atoi(Field(QDBF_SOLUTION).c_str())); }
    // The next question is shown.
    void Ask()
    {
        ++m_asked;
        gui.SetQuestion(Field(QDBF_QUESTION).c_str());
        gui.SetQuestionVisible(1);
    }
    // Scores a point for a right answer; true when it was.
    bool Judge(unsigned int player, unsigned int answer)
    {
        answers.emplace_back(player, answer);
        const bool right = answer == Solution();
        if (right)
            this->GetPlayer(player)->AddScore(1);
        return right;
    }
    void Hook(const char* name) { hooks.push_back(name); }

    Game::QuizGameGui gui;
    bool supportParallel = true;
    unsigned int numRounds = 1;
    unsigned int numTrys = 1;
    // Every hook in the order the pattern called it.
    std::vector<std::string> hooks;
    // (player, answer) in the order they were judged.
    std::vector<std::pair<unsigned int, unsigned int>> answers;

protected:
    Game::QuestionDatabase m_db;
    unsigned int m_asked = 0;
};

// Every player answers each question; the test's answers come through Answer, which takes the
// player out of the turn.
class QuestionAndAnswerTestGame : public PatternTestGame<Game::QuizGameQuestionAndAnswer>
{
public:
    explicit QuestionAndAnswerTestGame(WeakPtr<Game::MiniGameConfig> config) : PatternTestGame(config) {}
    static Game::MiniGame* Create(WeakPtr<Game::MiniGameConfig> config)
    {
        return new QuestionAndAnswerTestGame(config);
    }
    Game::Options::MiniGames GetGameID() const override { return QUIZ_QUESTION_AND_ANSWER_TEST_ID; }

    void Answer(unsigned int player, unsigned int answer)
    {
        Judge(player, answer);
        GetPlayer(player)->SetPlayingThisTurn(0);
    }

    int IsPreRoundFinished() override { return preRoundUpdates >= preRoundLength; }
    void OnPreRoundEnter() override { Hook("PreRoundEnter"); }
    void OnPreRoundUpdate() override
    {
        Hook("PreRoundUpdate");
        ++preRoundUpdates;
    }
    void OnPreRoundLeave() override { Hook("PreRoundLeave"); }
    void OnShowQuestionEnter() override
    {
        Hook("QuestionEnter");
        Ask();
    }
    void OnShowQuestionUpdate() override
    {
        Hook("QuestionUpdate");
        if (onQuestionUpdate)
            onQuestionUpdate(*this);
    }
    void OnShowQuestionLeave() override { Hook("QuestionLeave"); }
    void OnShowResultEnter() override { Hook("ResultEnter"); }
    void OnShowResultUpdate() override { Hook("ResultUpdate"); }
    void OnShowResultLeave() override { Hook("ResultLeave"); }

    int preRoundLength = 0;
    int preRoundUpdates = 0;
    // Runs in each update of the question phase (answers given from there).
    std::function<void(QuestionAndAnswerTestGame&)> onQuestionUpdate;

    static Descriptor ms_descriptor;
};

// A question; the first buzz takes the answer; a retry for those the game leaves in the turn.
// The players who may buzz play the turn from each try's start.
class QuestionThenAnswerTestGame : public PatternTestGame<Game::QuizGameQuestionThenAnswer>
{
public:
    explicit QuestionThenAnswerTestGame(WeakPtr<Game::MiniGameConfig> config) : PatternTestGame(config) {}
    static Game::MiniGame* Create(WeakPtr<Game::MiniGameConfig> config)
    {
        return new QuestionThenAnswerTestGame(config);
    }
    Game::Options::MiniGames GetGameID() const override { return QUIZ_QUESTION_THEN_ANSWER_TEST_ID; }

    void OnTryRunEnter() override
    {
        PatternTestGame::OnTryRunEnter();
        SetPlayingThisTurn(GetAvailablePlayers());
        answering = NO_PLAYER;
    }
    // The first buzz of a question.
    void Buzz(unsigned int player)
    {
        answering = player;
        m_gameplay.SetBuzzed();
    }
    // The answering player's answer, judged; a wrong one takes the player out of the turn.
    void Answer(unsigned int player, unsigned int answer)
    {
        answering = player;
        if (Judge(player, answer))
        {
            m_gameplay.SetAnswerCorrect();
            return;
        }
        GetPlayer(player)->SetPlayingThisTurn(0);
        m_gameplay.SetAnswerWrong();
    }

    int IsPreRoundFinished() override { return preRoundFinished; }
    void OnPreRoundEnter() override { Hook("PreRoundEnter"); }
    void OnPreRoundLeave() override { Hook("PreRoundLeave"); }
    void OnShowQuestionEnter() override
    {
        Hook("QuestionEnter");
        Ask();
        if (ComputerSlot() != NO_PLAYER)
            computer.InitBuzz();
    }
    // The computer buzzes like a player when its time has come.
    void OnShowQuestionUpdate() override
    {
        if (onQuestionUpdate)
            onQuestionUpdate(*this);
        const unsigned long cpu = ComputerSlot();
        if (cpu == NO_PLAYER || answering != NO_PLAYER)
            return;
        computer.Update(Game::MiniGameServices::Get().GetUpdateTime());
        if (!computer.HasBuzzed())
            return;
        computer.QuitBuzz();
        computerBuzzTime = m_gameplay.GetShowQuestionTimeOut() - m_gameplay.GetTimerState();
        Buzz(static_cast<unsigned int>(cpu));
    }
    void OnShowQuestionLeave() override { Hook("QuestionLeave"); }
    void OnShowAnswersEnter() override
    {
        Hook("AnswersEnter");
        PatternTestGame::OnShowAnswersEnter();
        if (answering != NO_PLAYER && answering == ComputerSlot())
            computer.InitSelection(Solution(), Sys::Bitfield<unsigned long>(0));
    }
    // The computer picks its answer after its selection time.
    void OnShowAnswersUpdate() override
    {
        PatternTestGame::OnShowAnswersUpdate();
        if (onAnswersUpdate)
            onAnswersUpdate(*this);
        if (answering == NO_PLAYER || answering != ComputerSlot())
            return;
        computer.Update(Game::MiniGameServices::Get().GetUpdateTime());
        if (!computer.HasSelected())
            return;
        const unsigned int pick = computer.GetSelection();
        computer.QuitSelection();
        Answer(static_cast<unsigned int>(answering), pick);
    }
    // The lowest slot the computer plays, or NO_PLAYER.
    unsigned long ComputerSlot() const
    {
        for (unsigned long i = 0; i < GetNumPlayers(); ++i)
            if (Game::MiniGameServices::Get().GetPlayer(i).GetCpuPlayer())
                return i;
        return NO_PLAYER;
    }
    void OnShowAnswersCorrect() override
    {
        Hook("AnswersCorrect");
        PatternTestGame::OnShowAnswersCorrect();
    }
    void OnShowAnswersWrong() override
    {
        Hook("AnswersWrong");
        PatternTestGame::OnShowAnswersWrong();
    }
    void OnShowAnswersRetryEnter() override
    {
        Hook("RetryEnter");
        PatternTestGame::OnShowAnswersRetryEnter();
    }
    void OnShowAnswersRetryCorrect() override
    {
        Hook("RetryCorrect");
        PatternTestGame::OnShowAnswersRetryCorrect();
    }
    void OnShowAnswersRetryWrong() override
    {
        Hook("RetryWrong");
        PatternTestGame::OnShowAnswersRetryWrong();
    }
    void OnShowAnswersRetryLeave() override
    {
        Hook("RetryLeave");
        PatternTestGame::OnShowAnswersRetryLeave();
    }
    void OnShowAnswersCommonCorrect() override { Hook("CommonCorrect"); }
    void OnShowAnswersCommonWrong() override { Hook("CommonWrong"); }
    void OnShowAnswersRetryPopupEnter() override
    {
        Hook("PopupEnter");
        PatternTestGame::OnShowAnswersRetryPopupEnter();
    }
    void OnShowAnswersRetryPopupLeave() override
    {
        Hook("PopupLeave");
        PatternTestGame::OnShowAnswersRetryPopupLeave();
    }
    void OnShowResultEnter() override { Hook("ResultEnter"); }
    void OnShowResultLeave() override { Hook("ResultLeave"); }

    int preRoundFinished = 1;
    unsigned long answering = NO_PLAYER;
    // The computer contestant's buzzer and pick, and the question time at which it buzzed.
    Game::PointNClickAI computer;
    float computerBuzzTime = -1.0f;
    // Run in each update of the question and of the first answer phase.
    std::function<void(QuestionThenAnswerTestGame&)> onQuestionUpdate;
    std::function<void(QuestionThenAnswerTestGame&)> onAnswersUpdate;

    static Descriptor ms_descriptor;
};
} // namespace GameQuizBench
