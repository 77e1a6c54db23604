// The technical-terms quiz. Each round asks one question about a technical term with four
// answers; the players answer one after another, each in a turn of their own, by pointing at an
// answer (a computer player through the point-and-click opponent). Nobody sees the earlier
// players' choices. When the last player has answered, the solution and every choice are
// revealed together and each player who chose the solution scores a point. First to 5 points
// wins, with the quiz base's tie and sudden-death rules.
//
// Reached only through its registry entry (identifier 12). Main thread only.
#pragma once

#include "Game_PointNClickAI.h"
#include "Game_QuestionDatabase.h"
#include "Game_QuestionStream.h"
#include "Game_QuizGameQuestionAndAnswer.h"
#include "Game_QuizShowAnswerWidget.h"
#include "Game_TermGui.h"
#include "Game_WiiPointNClickController.h"

#include "Sys_ExternalVariable.h"

namespace Game
{
class Term : public QuizGameQuestionAndAnswer
{
public:
    static constexpr unsigned int TARGET_SCORE = 5;
    static constexpr const char* RESOURCE_GROUP = "Fachwoerter";
    static constexpr const char* DATABASE_FILE = "fac.qdb";
    // The question has no time-out: a human who has not chosen an answer this long passes his
    // turn without one.
    static constexpr float HUMAN_ANSWER_LIMIT = 60.0f;

    explicit Term(WeakPtr<MiniGameConfig> config);
    ~Term() override;

    static MiniGame* Create(WeakPtr<MiniGameConfig> config);

    void Update(float seconds) override;
    unsigned int GetNumRounds() const override { return 0xFFFFFFFFu; }
    bool SupportParallelPlaying() const override { return false; }
    void UpdateControllerConfig() override {}
    MiniGameBaseGui* GetGui() override { return &m_gui; }
    Options::MiniGames GetGameID() const override { return Options::MINIGAME_TERM; }
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_SEQUENTIALLY; }
    int HandleAudienceOnTurnQuit() const override { return 0; }
    bool HandlePlayerDone() const override { return false; }
    int UseCameraMoveAtTurnQuit() const override { return 0; }
    ScoreType GetScoreType() const override { return ST_POINTS; }

    void OnRoundInitLeave() override;
    void OnRoundQuitEnter() override;
    void OnTryRunLeave() override;
    void OnShowQuestionEnter() override;
    void OnShowQuestionUpdate() override;
    void OnShowQuestionLeave() override;
    void OnShowResultEnter() override;
    void OnShowResultLeave() override;

    // The tuned result wait and computer think times as the game uses them: bounded to
    // 0..MAX_TUNED_SECONDS (reported by name), so that no value of a tuning file (not a number,
    // infinite) keeps a result or the computer's choice waiting for ever.
    struct Times
    {
        float resultWait;
        float cpuMinSelection;
        float cpuMaxSelection;
    };
    static constexpr float MAX_TUNED_SECONDS = 60.0f;
    static Times TunedTimes();

    // For tests: the answer (1..4, the question's own order) each slot chose this round, 0 for
    // none; the answer widget; the computer opponent.
    unsigned int GetAnswer(unsigned int player) const { return player < MAX_PLAYERS ? m_answers[player] : 0; }
    QuizShowAnswerWidget& GetShowAnswer() { return m_showAnswer; }
    const PointNClickAI& GetAI() const { return m_ai; }
    WeakPtr<QuestionLoader> GetCurrentQuestion() const { return m_currentQuestion; }

    static Sys::TypedExternalVariable<float> ms_questionTime;
    static Sys::TypedExternalVariable<float> ms_resultWaitTime;
    static Sys::TypedExternalVariable<float> ms_cpuMinSelectionTime;
    static Sys::TypedExternalVariable<float> ms_cpuMaxSelectionTime;
    static Sys::TypedExternalVariable<float> ms_cpuCorrectSelectionChance;
    static Sys::TypedExternalVariable<float> ms_cpuWrongHintConsideration;
    static Descriptor ms_descriptor;

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    bool IsLoadedImpl() override;
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    bool IsUnloadedImpl() override;

private:
    bool IsComputer(unsigned int player) const;
    // The current player has chosen `answer`: out of the turn, marked done.
    void Chosen(unsigned int player, unsigned int answer);

    TermGui m_gui;
    QuestionDatabase m_questionDatabase;
    QuestionStream m_questionStream;
    WeakPtr<QuestionLoader> m_currentQuestion;
    unsigned int m_answers[MAX_PLAYERS];
    int m_isFirstTurn;
    float m_humanTime = 0.0f;
    QuizShowAnswerWidget m_showAnswer;
    PointNClickAI m_ai;
    WiiPointNClickController m_controller;
};
} // namespace Game
