// The estimation quiz. Each round asks one question whose answer is a number; the players, one
// after the other, set their estimate on the display's five-digit dial (a computer player
// through the numeric opponent), and the one player whose estimate is closest to the true value
// scores a point; a shared smallest distance scores nobody. First to 5 points wins, with the
// quiz base's tie and sudden-death rules. The dial's visibility is applied at most once every
// half second, since the movie cannot take quicker changes.
//
// Reached only through its registry entry (identifier 6). Main thread only.
#pragma once

#include "Game_BaseGui.h"
#include "Game_NumericInputAI.h"
#include "Game_QuestionDatabase.h"
#include "Game_QuestionStream.h"
#include "Game_QuizGameGui.h"
#include "Game_QuizGameQuestionAndAnswer.h"

#include "os/os_types.h"

namespace Game
{
class Guess : public QuizGameQuestionAndAnswer
{
public:
    static constexpr unsigned int TARGET_SCORE = 5;
    static constexpr const char* RESOURCE_GROUP = "Schaetzen";
    static constexpr const char* DATABASE_FILE = "Schaetzen.qdb";
    // The dial's five digits hold 0 to 99999; an estimate from the movie is kept in that range.
    static constexpr int MAX_ESTIMATE = 99999;
    static constexpr unsigned int DIAL_DIGITS = 5;
    // Seconds between two changes of the dial's visibility.
    static constexpr float DIAL_VISIBILITY_DELAY = 0.5f;
    static constexpr float RESULT_WAIT_TIME = 5.0f;
    // The question has no time-out: a human who has not entered his estimate this long enters
    // the dial's start, 0.
    static constexpr float HUMAN_ANSWER_LIMIT = 60.0f;

    explicit Guess(WeakPtr<MiniGameConfig> config);
    ~Guess() override;

    static MiniGame* Create(WeakPtr<MiniGameConfig> config);

    void Update(float seconds) override;
    unsigned int GetNumRounds() const override { return 0xFFFFFFFFu; }
    bool SupportParallelPlaying() const override { return false; }
    void UpdateControllerConfig() override {}
    MiniGameBaseGui* GetGui() override { return &m_gui; }
    Options::MiniGames GetGameID() const override { return Options::MINIGAME_GUESS; }
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_SEQUENTIALLY; }
    ScoreType GetScoreType() const override { return ST_POINTS; }
    bool HandlePlayerDone() const override { return false; }
    int UseCameraMoveAtTurnQuit() const override { return 0; }

    // The dial visibility wanted; Update applies it.
    void SetNumericInputVisible(int visible) { m_wantedNumericInputFuckupVisible = visible; }
    // The "stellenreglerValue" call: one argument, a string read as a decimal number or a
    // number truncated towards zero; the current player's estimate. Returns 0.
    u32 onValueEntered(void* params) const;
    // The estimate a "stellenreglerValue" argument stands for, within 0..MAX_ESTIMATE; a value of
    // another type is 0.
    static int ReadEstimate(const GFxValue& value);

    // The player with the unique smallest distance to `value`, or NO_PLAYER; only the slots of
    // `players` count (bit i for slot i).
    static unsigned long FindClosest(const int* estimates, unsigned long players, int value);

    void OnRoundInitLeave() override;
    void OnRoundQuitEnter() override;
    void OnTurnQuitEnter() override;
    void OnTryQuitEnter() override;
    void OnPreRoundEnter() override;
    void OnShowQuestionEnter() override;
    void OnShowQuestionUpdate() override;
    void OnShowQuestionLeave() override;
    void OnShowResultEnter() override;
    void OnShowResultLeave() override;

    // For tests.
    int GetPlayerAnswer(unsigned int player) const { return player < MAX_PLAYERS ? m_playerAnswers[player] : -1; }
    const NumericInputAI& GetAI() const { return m_ai; }
    QuizGameGui& GetDisplay() { return m_gui; }
    WeakPtr<QuestionLoader> GetCurrentQuestion() const { return m_currentQuestion; }

    static Descriptor ms_descriptor;

protected:
    void EndLoadImpl() override;

private:
    bool IsComputer(unsigned int player) const;
    // Answer field 1 of the round's question; 0 without one.
    int TrueValue() const;

    QuizGameGui m_gui;
    QuestionDatabase m_questionDatabase;
    QuestionStream m_questionStream;
    WeakPtr<QuestionLoader> m_currentQuestion;
    NumericInputAI m_ai;
    int m_isFirstTurn;
    float m_humanTime = 0.0f;
    int m_playerAnswers[MAX_PLAYERS];
    float m_numericInputFuckupTimer;
    int m_wantedNumericInputFuckupVisible;
    BaseGui::Delegate<Guess> m_valueEnteredDelegate;
};
} // namespace Game
