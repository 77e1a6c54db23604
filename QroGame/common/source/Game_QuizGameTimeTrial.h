// The time-trial play pattern of the knowledge minigames: each player in turn answers as many
// questions as the turn time allows. One try of the minigame flow is one player's turn: a
// countdown with the camera on the player, then question after question, each answer followed by
// the result and a short pause. The turn clock runs only while a question is open. Players never
// play in parallel. A round whose best score is shared (or all zero) is followed by another, in
// sudden death.
//
// The game fills the hooks and calls SetAnswered when the open question is answered.
//
// Threads: main thread only.
#pragma once

#include "Game_QuizGame.h"

#include "Sys_StatemachineOwner.h"

namespace Game
{
class QuizGameTimeTrial : public QuizGame, public Sys::StatemachineOwner<QuizGameTimeTrial>
{
    friend class Sys::StatemachineOwner<QuizGameTimeTrial>;

public:
    enum States
    {
        S_INIT = 0,
        S_INITIAL_COUNTDOWN = 1,
        S_SHOW_QUESTION = 2,
        S_SHOW_ANSWER = 3,
        S_WAIT_FOR_COMMENT = 4,
        S_QUIT = 5
    };

    // Time trials have no target: maxScore is NO_TARGET.
    QuizGameTimeTrial(WeakPtr<MiniGameConfig> config, unsigned int maxScore);
    ~QuizGameTimeTrial() override;

    void SetInitialCountdownTime(float t) { m_initialCountdownTime = t; }
    void SetTurnTime(float t) { m_turnTime = t; }
    void SetShowAnswerTime(float t) { m_showAnswerTime = t; }
    void SetAfterAnswerWaitTime(float t) { m_afterAnswerWaitTime = t; }
    // After each result, wait until the commentary is silent before the next question.
    void SetWaitForComment(int wait) { m_waitForComment = wait; }
    // The open question has been answered; also taken when it comes during the pause.
    void SetAnswered() { m_hasAnswered = 1; }

    // The countdown, the result display or the pause, whichever runs.
    float GetTimerState() const { return m_miscTimer; }
    // What is left of the player's turn, for the turn clock.
    float GetTurnTimerState() const { return m_turnTimer; }
    using Sys::StatemachineOwner<QuizGameTimeTrial>::GetCurrentState;

    virtual void OnInitialCountdownEnter() {}
    virtual void OnInitialCountdownUpdate() {}
    virtual void OnInitialCountdownLeave() {}
    // The next question is prepared; it opens after the pause (OnShowQuestionStart).
    virtual void OnShowQuestionEnter() {}
    virtual void OnShowQuestionUpdate() {}
    virtual void OnShowQuestionLeave() {}
    virtual void OnShowQuestionStart() {}
    virtual void OnShowResultEnter() {}
    virtual void OnShowResultUpdate() {}
    virtual void OnShowResultLeave() {}
    virtual void OnTurnStarted() {}
    virtual void OnTurnFinished() {}

    bool IsTryOver() override { return GetCurrentState() == S_QUIT; }
    bool SupportParallelPlaying() const override { return false; }
    // Only resets the turn's machine (the quiz base's idle animations do not run).
    void OnTryRunEnter() override;
    void OnTryRunUpdate() override;
    void OnTryRunLeave() override;
    // The quiz base's turn end, then another round of sudden death while the best score is shared.
    void OnTryQuitEnter() override;

private:
    void StateInit(Sys::ProcessState ps);
    void StateInitialCountdown(Sys::ProcessState ps);
    void StateShowQuestion(Sys::ProcessState ps);
    void StateShowAnswer(Sys::ProcessState ps);
    void StateWaitForComment(Sys::ProcessState ps);
    void StateQuit(Sys::ProcessState ps);

    bool TransitionCommentSilent();
    bool TransitionTimerRunOut() { return m_miscTimer <= 0.0f; }
    bool TransitionTurnOver() { return m_turnTimer <= 0.0f; }
    bool TransitionAnswered() { return m_hasAnswered != 0; }
    bool TransitionResultShownWaitForComment() { return m_miscTimer <= 0.0f && m_waitForComment != 0; }

    static const Definition& GetStatemachineDefinition();
    bool IsStatemachineTraceEnabled() const { return false; }

    void RunQuestionClock(float dt);

    float m_miscTimer;
    float m_turnTimer;
    int m_hasAnswered;
    int m_waitForComment;
    float m_initialCountdownTime;
    float m_turnTime;
    float m_showAnswerTime;
    float m_afterAnswerWaitTime;
};
} // namespace Game
