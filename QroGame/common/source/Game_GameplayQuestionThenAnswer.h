// The state machine of the buzzer play pattern: one question per try. The question is open
// until somebody buzzes; the buzzing player answers alone; a wrong answer or none in time opens
// a retry for the others (announced by a popup when they share one remote); the result closes
// the question. The game reports the buzz and its judgement of the answer; every phase has a
// time-out, and a time-out of 0.0 (the default) ends its phase at the first update.
//
// Threads: main thread only.
#pragma once

#include "Sys_Bitfield.h"
#include "Sys_Latch.h"
#include "Sys_StatemachineOwner.h"
#include "Sys_WeakPtr.h"

namespace Game
{
class QuizGameQuestionThenAnswer;

class GameplayQuestionThenAnswer : public Sys::StatemachineOwner<GameplayQuestionThenAnswer>
{
    friend class Sys::StatemachineOwner<GameplayQuestionThenAnswer>;

public:
    enum State
    {
        S_INIT = 0,
        S_QUIT = 1,
        S_PRE_ROUND = 2,
        S_SHOW_QUESTION = 3,
        S_SHOW_ANSWERS = 4,
        S_SHOW_ANSWERS_DELEGATE_FAIL = 5,
        S_SHOW_ANSWERS_RETRY_POPUP = 6,
        S_SHOW_ANSWERS_RETRY = 7,
        S_SHOW_RESULT = 8
    };
    enum LastInput
    {
        LI_NONE = 0,
        LI_BUZZ = 1,
        LI_ANSWER_CORRECT = 2,
        LI_ANSWER_WRONG = 3
    };
    enum Flag
    {
        F_ANSWER_RETRY = 0,
        F_QUESTION_WAITS_FOR_COMMENT = 2
    };

    explicit GameplayQuestionThenAnswer(WeakPtr<QuizGameQuestionThenAnswer> game);

    void SetShowQuestionTimeOut(float seconds) { m_showQuestionTimeOut = seconds; }
    void SetShowAnswersTimeOut(float seconds) { m_showAnswersTimeOut = seconds; }
    void SetShowAnswersRetryTimeOut(float seconds) { m_showAnswersRetryTimeOut = seconds; }
    void SetShowResultTimeOut(float seconds) { m_showResultTimeOut = seconds; }
    float GetShowQuestionTimeOut() const { return m_showQuestionTimeOut; }
    void SetAnswerRetryEnabled(int on) { m_flags.SetBit(F_ANSWER_RETRY, on != 0); }
    // The first question of a round waits for the voice-over commentary to end.
    void SetQuestionWaitForComment(int on) { m_flags.SetBit(F_QUESTION_WAITS_FOR_COMMENT, on != 0); }

    // At every round start: the round's first question goes through the pre-round.
    void RoundInit() { m_isFirstTurn = true; }
    // At every try start: no state; the first update enters the init state.
    void Init();
    // Leaves the current state (its leave step runs) and stops.
    void Quit();
    // The timer, the current state's update and transitions; the game's input is used up.
    void Update(float seconds);

    void SetBuzzed() { m_lastInput = LI_BUZZ; }
    // The judged answer; the current state's own step for it runs at once, the state changes
    // at the next transition test.
    void SetAnswerCorrect();
    void SetAnswerWrong();

    bool IsFinished() const { return GetCurrentState() == S_QUIT; }
    uint32_t GetCurrentState() const { return StatemachineOwner::GetCurrentState(); }
    float GetTimerState() const { return m_timer; }
    // The part of the current phase still to run, 1 down to 0; 0 outside the timed phases.
    float GetTimerPhase() const;
    LastInput GetLastInput() const { return m_lastInput; }

private:
    static const Definition& GetStatemachineDefinition();
    // The switches of this machine are not traced.
    bool IsStatemachineTraceEnabled() const { return false; }

    // The game's hooks of a state: its enter, update and leave steps and the two judgements
    // (user steps 3 and 4; null where the state has none).
    typedef void (QuizGameQuestionThenAnswer::*Hook)();
    struct Hooks
    {
        Hook enter, update, leave, correct, wrong;
    };
    void CallHooks(Sys::ProcessState ps, const Hooks& hooks);

    // Init, quit and answer failed only wait for their transitions.
    void StateWaiting(Sys::ProcessState ps) { (void)ps; }
    void StatePreRound(Sys::ProcessState ps);
    void StateShowQuestion(Sys::ProcessState ps);
    void StateShowAnswers(Sys::ProcessState ps);
    void StateShowAnswersRetryPopup(Sys::ProcessState ps);
    void StateShowAnswersRetry(Sys::ProcessState ps);
    void StateShowResult(Sys::ProcessState ps);

    bool TransitionFirstTurn() { return m_isFirstTurn; }
    bool TransitionOtherwise() { return true; }
    bool TransitionPreRoundFinished();
    bool TransitionTimedOut();
    bool TransitionBuzzed() { return m_lastInput == LI_BUZZ; }
    bool TransitionAnswerCorrect() { return m_lastInput == LI_ANSWER_CORRECT; }
    bool TransitionAnswerWrong() { return m_lastInput == LI_ANSWER_WRONG; }
    bool TransitionRetryDisabled() { return !m_flags.GetBit(F_ANSWER_RETRY); }
    bool TransitionNeedsRetryPopup();
    bool TransitionRetryPlayerConfirmed();
    bool TransitionNobodyLeftToRetry();

    WeakPtr<QuizGameQuestionThenAnswer> m_game;
    float m_timer;
    float m_showQuestionTimeOut;
    float m_showAnswersTimeOut;
    float m_showResultTimeOut;
    float m_showAnswersRetryTimeOut;
    Sys::Bitfield<unsigned long> m_flags;
    Sys::Latch m_isFirstTurn;
    LastInput m_lastInput;
};
} // namespace Game
