// The play pattern in which every player answers each question: all at once when the game is
// played in parallel, otherwise one after the other, each in a turn of their own. The result is
// shown once everybody has answered. The pattern decides when the pre-round, question and result
// phases start and end, waits for the voice-over commentary and tells the flow when a try is
// over; the games fill the phases through the hooks.
//
// The pattern never clears a player's playing-this-turn flag itself: the game clears the flag
// of each player whose answer is complete, and the round start sets them all again. The result
// phase can only be left by the round end, so the try that shows it must be the round's last
// (one turn and one try, which sequential play turns into one turn per player).
//
// Threads: main thread only.
#pragma once

#include "Game_QuizGame.h"

#include "Sys_Bitfield.h"
#include "Sys_StatemachineOwner.h"
#include "Sys_WeakPtr.h"

namespace Game
{
class QuizGameQuestionAndAnswer : public QuizGame
{
public:
    class Gameplay : public Sys::StatemachineOwner<Gameplay>
    {
        friend class Sys::StatemachineOwner<Gameplay>;

    public:
        enum State
        {
            S_WAIT_FOR_TRY_RUN = 0,
            S_WAIT_FOR_PRE_ROUND_COMMENT = 1,
            S_PRE_ROUND = 2,
            S_WAIT_FOR_QUESTION_COMMENT = 3,
            S_SHOW_QUESTION = 4,
            S_TURN_EVALUATION = 5,
            S_WAIT_FOR_NEXT_TRY = 6,
            S_SHOW_RESULT_IN_TRY_RUN = 7,
            S_SHOW_RESULT_IN_TRY_QUIT = 8
        };
        enum Flag
        {
            F_IN_TRY_RUN = 0,
            F_TRY_OVER = 1,
            F_TIMEOUT_ENABLED = 2,
            F_NO_PRE_ROUND_COMMENT = 3,
            F_NO_QUESTION_COMMENT = 4
        };

        explicit Gameplay(WeakPtr<QuizGameQuestionAndAnswer> instance);

        // At the round start: no state; the first update enters state 0.
        void Init();
        // Leaves the current state (its leave step runs) and stops.
        void Quit();
        // One update in the flow's try run or try quit.
        void TryRunUpdate();
        void TryQuitUpdate();
        void TryRunLeave() { m_flags.ClearBit(F_TRY_OVER); }
        // The frame time off the timer; the current state's update and transitions.
        void Update();

        int IsTryOver() const { return m_flags.GetBit(F_TRY_OVER); }
        int IsLastShowQuestion();
        float GetTimer() const { return m_timer; }
        uint32_t GetCurrentState() const { return StatemachineOwner::GetCurrentState(); }

        void SetQuestionTime(float seconds) { m_questionTime = seconds; }
        void SetResultWaitTime(float seconds) { m_resultWaitTime = seconds; }
        void SetTimeoutEnabled(int on) { m_flags.SetBit(F_TIMEOUT_ENABLED, on != 0); }
        void SetDisablePreRoundAudio(int on) { m_flags.SetBit(F_NO_PRE_ROUND_COMMENT, on != 0); }
        void SetDisableQuestionAudio(int on) { m_flags.SetBit(F_NO_QUESTION_COMMENT, on != 0); }

    private:
        static const Definition& GetStatemachineDefinition();

        // States 0, 1, 3 and 5 only wait for their transitions.
        void StateWaiting(Sys::ProcessState ps) { (void)ps; }
        void StatePreRound(Sys::ProcessState ps);
        void StateShowQuestion(Sys::ProcessState ps);
        void StateWaitForNextTry(Sys::ProcessState ps);
        void StateShowResultInTryRun(Sys::ProcessState ps);
        void StateShowResultInTryQuit(Sys::ProcessState ps);

        bool TransitionInTryRun() { return m_flags.GetBit(F_IN_TRY_RUN) != 0; }
        bool TransitionPreRoundCommentNotAwaited() { return m_flags.GetBit(F_NO_PRE_ROUND_COMMENT) != 0; }
        bool TransitionQuestionCommentNotAwaited() { return m_flags.GetBit(F_NO_QUESTION_COMMENT) != 0; }
        bool TransitionCommentNotPlaying();
        bool TransitionPreRoundFinished();
        bool TransitionTurnDone();
        bool TransitionTimedOut();
        bool TransitionLastShowQuestion() { return IsLastShowQuestion() != 0; }
        bool TransitionOtherwise() { return true; }
        bool TransitionResultWaited() { return m_timer <= 0.0f; }

        WeakPtr<QuizGameQuestionAndAnswer> m_instance;
        Sys::Bitfield<unsigned long> m_flags;
        float m_timer;
        float m_questionTime;
        float m_resultWaitTime;
    };

    QuizGameQuestionAndAnswer(WeakPtr<MiniGameConfig> config, unsigned int maxScore);
    ~QuizGameQuestionAndAnswer() override;

    virtual int IsPreRoundFinished() { return 1; }
    virtual void OnPreRoundEnter() {}
    virtual void OnPreRoundUpdate() {}
    virtual void OnPreRoundLeave() {}
    virtual void OnShowQuestionEnter() {}
    virtual void OnShowQuestionUpdate() {}
    virtual void OnShowQuestionLeave() {}
    virtual void OnShowResultEnter() {}
    virtual void OnShowResultUpdate() {}
    virtual void OnShowResultLeave() {}

    void SetQuestionTime(float seconds) { m_gameplay.SetQuestionTime(seconds); }
    void SetResultWaitTime(float seconds) { m_gameplay.SetResultWaitTime(seconds); }
    // The question phase ends when its time runs out; without it the phase lasts until every
    // player has answered.
    void SetTimeoutEnabled(int on) { m_gameplay.SetTimeoutEnabled(on); }
    // Do not wait for the voice-over commentary before the pre-round or the question phase.
    void SetDisablePreRoundAudio(int on) { m_gameplay.SetDisablePreRoundAudio(on); }
    void SetDisableQuestionAudio(int on) { m_gameplay.SetDisableQuestionAudio(on); }
    // Whether this is the last question phase of the round.
    int IsLastShowQuestion() { return m_gameplay.IsLastShowQuestion(); }
    // The turn rule. Played in parallel (the game supports it, and every player has a remote or
    // there is only one human) the try is done when nobody plays this turn any more and it is
    // always the last; by turns the try is done when the current player no longer plays this
    // turn and it is the last when nobody does.
    void CheckPlayers(int& isTryDone, int& isLastTry);
    void GameplayOnTryRunLeave() { m_gameplay.TryRunLeave(); }
    const Gameplay& GetGameplay() const { return m_gameplay; }

    bool IsTryOver() override { return m_gameplay.IsTryOver() != 0; }
    void ForceFinish() override;
    void OnRoundInitLeave() override;
    void OnRoundQuitEnter() override;
    void OnTryRunUpdate() override;
    void OnTryRunLeave() override { GameplayOnTryRunLeave(); }
    void OnTryQuitUpdate() override;

private:
    Gameplay m_gameplay;
};
} // namespace Game
