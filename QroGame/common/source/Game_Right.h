// The true-or-false quiz. Each round shows (and reads out) a statement; every player secretly
// presses A for "true" or B for "false". A wrong or missing answer earns a cross, four crosses
// put a player out, and the last player left wins (the hidden-choice pattern's rules). In the
// result a false statement is replaced by its resolution, the true fact.
//
// Reached only through its registry entry (identifier 2). Main thread only.
#pragma once

#include "Game_QuestionDatabase.h"
#include "Game_QuestionStream.h"
#include "Game_QuizGameGui.h"
#include "Game_QuizQuestionAnswerHiddenChoice.h"

#include "Sys_ExternalVariable.h"

namespace Game
{
class Right : public QuizQuestionAnswerHiddenChoice
{
public:
    static constexpr unsigned int TARGET_SCORE = 4;
    static constexpr const char* RESOURCE_GROUP = "Stimmts";
    static constexpr const char* DATABASE_FILE = "Stimmts.qdb";
    static constexpr float MAX_TUNED_SECONDS = 60.0f;

    explicit Right(WeakPtr<MiniGameConfig> config);
    ~Right() override;

    static MiniGame* Create(WeakPtr<MiniGameConfig> config);

    void Update(float seconds) override;
    unsigned int GetNumRounds() const override { return 0xFFFFFFFFu; }
    bool SupportParallelPlaying() const override { return true; }
    void UpdateControllerConfig() override {}
    MiniGameBaseGui* GetGui() override { return &m_gui; }
    Options::MiniGames GetGameID() const override { return Options::MINIGAME_RIGHT; }
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_RANDOM; }
    bool HandlePlayerDone() const override { return false; }
    bool HandleResultEvaluation() const override { return false; }
    int UseCameraMoveAtTurnQuit() const override { return 0; }

    // A (true) when the statement's solution reads as a number other than 0, else B (false);
    // A without a statement.
    unsigned int GetCorrectAnswer() override;
    // The answer a solution text stands for: a text that is not a number reads as 0, false.
    static unsigned int AnswerOfSolution(const char* solution);

    void OnRoundInitLeave() override;
    void OnRoundQuitEnter() override;
    void OnShowQuestionEnter() override;
    void OnShowQuestionLeave() override;
    void OnShowResultEnter() override;
    void OnShowResultLeave() override;

    // The tuned times and the computer's chance as the game uses them: bounded (reported by
    // name), so that no value of a tuning file keeps a result or the computer waiting for ever.
    struct Tuning
    {
        float questionTime;
        float resultWait;
        float cpuRightChance; // 0..1
        float cpuTimeToAnswer;
    };
    static Tuning Tuned();

    // For tests.
    QuizGameGui& GetDisplay() { return m_gui; }
    WeakPtr<QuestionLoader> GetCurrentQuestion() const { return m_currentQuestion; }

    static Sys::TypedExternalVariable<float> ms_questionTime;
    static Sys::TypedExternalVariable<float> ms_resultWaitTime;
    static Sys::TypedExternalVariable<int> ms_cpuRightAnswerChance;
    static Sys::TypedExternalVariable<float> ms_cpuTimeToAnswer;
    static Descriptor ms_descriptor;

protected:
    void EndLoadImpl() override;

private:
    QuizGameGui m_gui;
    QuestionDatabase m_questionDatabase;
    QuestionStream m_questionStream;
    WeakPtr<QuestionLoader> m_currentQuestion;
    int m_isFirstTurn;
};
} // namespace Game
