// The picture quiz. Each question shows a picture that starts as a handful of coarse blocks and
// sharpens over the question time (the pixelated display); the first player to buzz stops it and
// picks one of four answers. Outside the duel an early buzz is worth more: from
// "WhatsThat_MaxScorePerTurn" at the start down to "WhatsThat_MinScorePerTurn" at the end; in the
// duel every buzz is worth 1 and the target is 7. A wrong answer or none in time gives the
// others a retry (not in the duel), in which a right answer earns a double-points marker.
//
// Reached only through its registry entry (identifier 3). Main thread only.
#pragma once

#include "Game_PointNClickAI.h"
#include "Game_QuestionDatabase.h"
#include "Game_QuestionStream.h"
#include "Game_QuizGameQuestionThenAnswer.h"
#include "Game_QuizShowAnswerWidget.h"
#include "Game_WhatsThatGui.h"
#include "Game_WiiPointNClickController.h"

#include "Sys_ExternalVariable.h"

namespace Game
{
class WhatsThat : public QuizGameQuestionThenAnswer
{
public:
    static constexpr const char* RESOURCE_GROUP = "WhatsThat";
    static constexpr const char* DATABASE_FILE = "Wid.qdb";
    static constexpr unsigned int DUEL_TARGET = 7;
    static constexpr float RESULT_TIME = 7.0f;
    // The result shows the picture, then the answers for its last seconds.
    static constexpr float RESULT_ANSWERS_TIME = 2.0f;

    explicit WhatsThat(WeakPtr<MiniGameConfig> config);
    ~WhatsThat() override;

    static MiniGame* Create(WeakPtr<MiniGameConfig> config);

    Options::MiniGames GetGameID() const override { return Options::MINIGAME_WHATSTHAT; }
    unsigned int GetNumRounds() const override { return 0xFFFFFFFFu; }
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_RANDOM; }
    bool SupportParallelPlaying() const override { return true; }
    bool HandlePlayerDone() const override { return false; }
    int UseCameraMoveAtTurnQuit() const override { return 0; }
    ScoreType GetScoreType() const override;
    unsigned int GetNumRemainingPlayers() const override;
    MiniGameBaseGui* GetGui() override { return &m_gui; }
    void UpdateControllerConfig() override {}
    void OnQuit() override {}

    void Update(float seconds) override;
    void OnInit() override;

    void OnRoundInitLeave() override;
    void OnTryRunEnter() override;
    void OnTryRunLeave() override;
    void OnTryQuitLeave() override;
    void OnShowQuestionEnter() override;
    void OnShowQuestionUpdate() override;
    void OnShowQuestionLeave() override;
    void OnShowAnswersEnter() override;
    void OnShowAnswersLeave() override;
    void OnShowAnswersCorrect() override;
    void OnShowAnswersWrong() override;
    void OnShowAnswersRetryEnter() override;
    void OnShowAnswersRetryLeave() override;
    void OnShowAnswersCommonEnter() override;
    void OnShowAnswersCommonUpdate() override;
    void OnShowAnswersCommonLeave() override;
    void OnShowResultEnter() override;
    void OnShowResultUpdate() override;

    // The worth of a buzz with `remaining` of `total` question seconds left: from `max` at the
    // start to `min` at the end (the other way round when min > max), truncated; a value no
    // unsigned number holds saturates (reported).
    static unsigned int BuzzValue(float remaining, float total, int min, int max);

    // The tuned times and the target as the game uses them: times bounded to
    // 0.1..MAX_TUNED_SECONDS, the target to 1..MAX_TUNED_SCORE (reported by name).
    struct Tuned
    {
        float descramblingImageTime;
        float timeToAnswer;
        unsigned int maxScore;
    };
    static constexpr float MAX_TUNED_SECONDS = 600.0f;
    static constexpr int MAX_TUNED_SCORE = 1000000;
    static Tuned TunedValues();

    // For tests.
    WeakPtr<QuestionLoader> GetCurrentQuestion() const { return m_currentQuestion; }
    QuizShowAnswerWidget& GetShowAnswer() { return m_showAnswer; }
    PointNClickAI& GetAI() { return m_ai; }
    WhatsThatGui& GetWhatsThatGui() { return m_gui; }
    int GetResultAnswersShown() const { return m_resultAnswersShown; }
    int HasBuzzed() const { return m_hasBuzzed; }
    // The answer (1..4, game order) a player gave on this question; 0 for none.
    unsigned int GetAnswer(unsigned int player) const;

    static Sys::TypedExternalVariable<float> m_descramblingImageTime;
    static Sys::TypedExternalVariable<float> m_timeToAnswer;
    static Sys::TypedExternalVariable<int> m_maxScore;
    static Sys::TypedExternalVariable<int> m_minScorePerTurn;
    static Sys::TypedExternalVariable<int> m_maxScorePerTurn;
    static Sys::TypedExternalVariable<float> ms_cpuMinBuzzTime;
    static Sys::TypedExternalVariable<float> ms_cpuMaxBuzzTime;
    static Sys::TypedExternalVariable<float> ms_cpuBuzzCurve;
    static Sys::TypedExternalVariable<float> ms_cpuMinSelectionTime;
    static Sys::TypedExternalVariable<float> ms_cpuMaxSelectionTime;
    static Sys::TypedExternalVariable<float> ms_cpuMinSelectionTimeRetry;
    static Sys::TypedExternalVariable<float> ms_cpuMaxSelectionTimeRetry;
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
    bool IsDuel() const;
    bool IsSinglePlayer() const;
    unsigned int Solution() const;
    void WrongOrTimedOut();

    WeakPtr<QuestionLoader> m_currentQuestion;
    int m_resultAnswersShown;
    Sys::Bitfield<unsigned long> m_aiHint;
    int m_hasBuzzed;
    QuestionDatabase m_questionDatabase;
    QuestionStream m_questionStream;
    WhatsThatGui m_gui;
    WiiPointNClickController m_controller;
    PointNClickAI m_ai;
    QuizShowAnswerWidget m_showAnswer;
};
} // namespace Game
