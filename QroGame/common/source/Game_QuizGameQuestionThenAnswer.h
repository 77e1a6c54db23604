// The buzzer play pattern of the knowledge games: a question is shown, the first player to buzz
// answers alone, a correct answer ends the question, and a wrong one (or none in time) opens a
// retry for the players the game leaves playing this turn, announced by the current-player
// popup when they share one remote. One question per try of the flow; the games fill the
// phases through the hooks and report the buzz and the judged answer to the state machine.
//
// Threads: main thread only.
#pragma once

#include "Game_GameplayQuestionThenAnswer.h"
#include "Game_QuizGame.h"

namespace Game
{
class QuizGameQuestionThenAnswer : public QuizGame
{
public:
    QuizGameQuestionThenAnswer(WeakPtr<MiniGameConfig> config, unsigned int maxScore);
    ~QuizGameQuestionThenAnswer() override;

    // The init and quit states do not call these.
    virtual void OnInitEnter() {}
    virtual void OnInitUpdate() {}
    virtual void OnInitLeave() {}
    virtual void OnQuitEnter() {}
    virtual void OnQuitUpdate() {}
    virtual void OnQuitLeave() {}
    virtual void OnPreRoundEnter() {}
    virtual void OnPreRoundUpdate() {}
    virtual void OnPreRoundLeave() {}
    virtual int IsPreRoundFinished() { return 1; }
    virtual void OnShowQuestionEnter() {}
    virtual void OnShowQuestionUpdate() {}
    virtual void OnShowQuestionLeave() {}
    // The buzzing player's answer; each forwards to the common hook, enter forgets whether
    // anybody was right, a correct answer records it.
    virtual void OnShowAnswersEnter();
    virtual void OnShowAnswersUpdate() { OnShowAnswersCommonUpdate(); }
    virtual void OnShowAnswersLeave() { OnShowAnswersCommonLeave(); }
    virtual void OnShowAnswersCorrect();
    virtual void OnShowAnswersWrong() { OnShowAnswersCommonWrong(); }
    // The retry: the same forwarding; its enter keeps what the first answer recorded.
    virtual void OnShowAnswersRetryEnter() { OnShowAnswersCommonEnter(); }
    virtual void OnShowAnswersRetryUpdate() { OnShowAnswersCommonUpdate(); }
    virtual void OnShowAnswersRetryLeave() { OnShowAnswersCommonLeave(); }
    virtual void OnShowAnswersRetryCorrect();
    virtual void OnShowAnswersRetryWrong() { OnShowAnswersCommonWrong(); }
    // A game that treats the first answer and the retry alike overrides these.
    virtual void OnShowAnswersCommonEnter() {}
    virtual void OnShowAnswersCommonUpdate() {}
    virtual void OnShowAnswersCommonLeave() {}
    virtual void OnShowAnswersCommonCorrect() {}
    virtual void OnShowAnswersCommonWrong() {}
    virtual void OnShowResultEnter() {}
    virtual void OnShowResultUpdate() {}
    virtual void OnShowResultLeave() {}
    // The current-player popup for the lowest slot that plays this turn, with the question
    // hidden meanwhile; leaving hides the popup and shows the question as it was.
    virtual void OnShowAnswersRetryPopupEnter();
    virtual void OnShowAnswersRetryPopupUpdate() {}
    virtual void OnShowAnswersRetryPopupLeave();

    void SetAnswerRetryEnabled(int on) { m_gameplay.SetAnswerRetryEnabled(on); }
    int IsAnyPlayerCorrect() const { return m_anyPlayerCorrect; }
    // Who may buzz: every playing slot with a remote each, else the flow's current and next player.
    Sys::Bitfield<unsigned long> GetAvailablePlayers() const;
    // One of the players who play this turn has confirmed (slots in order, the first one counts).
    int CheckRetryPlayerConfirm();
    // The retry is announced when players of a multiplayer game share a remote.
    int NeedsRetryPopup() const;
    GameplayQuestionThenAnswer& GetGameplay() { return m_gameplay; }

    bool IsTryOver() override { return m_gameplay.IsFinished(); }
    void OnRoundInitLeave() override { m_gameplay.RoundInit(); }
    void OnTryRunEnter() override;
    void OnTryRunUpdate() override;
    void OnTryRunLeave() override;

protected:
    GameplayQuestionThenAnswer m_gameplay;
    int m_anyPlayerCorrect;
    int m_questionVisible;
};
} // namespace Game
