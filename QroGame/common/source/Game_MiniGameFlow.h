// Plays one minigame as rounds of turns of tries: decides whose turn it is, counts what is
// left, shows the ready popup and the proceed popups, waits for confirmations, moves the camera
// between result and game views, switches the studio lighting, starts and stops the music and
// raises the moderator's commentary signals. The minigame plays in the hooks this calls.
//
// Threads: main thread only, inside the minigame's update.
#pragma once

#include "Game_MiniGameBaseGui.h"
#include "Game_MiniGameConfig.h"

#include "Sys_ExternalVariable.h"
#include "Sys_StatemachineOwner.h"
#include "Sys_WeakPtr.h"

namespace Game
{
class MiniGame;

// Drives the game through the State values. The Transition predicates read the counters, the
// confirmation flag and the timer that the state handlers share, so a handler has to leave those
// fields right for the predicates that judge it. The public setters write straight into the same
// fields, so a call in the middle of a game takes effect at the next check.
class MiniGameFlow : public Sys::StatemachineOwner<MiniGameFlow>
{
    // The base is a template over this class and gets access here to private members, such as the
    // static definition and the trace switch.
    friend class Sys::StatemachineOwner<MiniGameFlow>;

public:
    enum State
    {
        S_INIT = 0,
        S_QUIT = 1,
        S_ROUND_INIT = 2,
        S_ROUND_QUIT = 3,
        S_ROUND_RESULT = 4,
        S_TURN_INIT = 5,
        S_TURN_QUIT = 6,
        S_TURN_RESULT = 7,
        S_TURN_RESET_GAME_CAMERA = 8,
        S_TRY_INIT = 9,
        S_TRY_RUN = 10,
        S_TRY_QUIT = 11,
        S_TRY_QUIT_WAIT = 12,
        // Counts the states above, 0 to 12. A new state needs the next free value, and this count
        // must grow with it.
        NUM_STATES = 13
    };

    // The studio's lighting modes this switches to.
    enum Lighting
    {
        LIGHTING_STUDIO = 0,
        LIGHTING_MINIGAME = 1,
        LIGHTING_ATTRACTION = 2
    };

    static constexpr float RESULT_TIME = 1.0f;
    static constexpr float CAMERA_MOVE_TIME = 2.0f;
    // Far above the zero that the timer predicates test for, so an m_timer holding this value does
    // not satisfy TransitionTimeOut.
    static constexpr float TIMER_IDLE = 9999.9f;

    explicit MiniGameFlow(WeakPtr<MiniGame> miniGame);

    // Held weakly: the flow does not keep the config alive, so its owner must do so for as long as
    // the flow needs it.
    void SetConfig(WeakPtr<MiniGameConfig> config) { m_config = config; }
    // Resets the machine, the counters and the players, draws the first player.
    void Init();
    void Update(float updateTime);
    // Leaves the current state; none is entered.
    void Quit();
    // The base call has to stay qualified. This method hides the one in the base, and an
    // unqualified call would recurse without end.
    uint32_t GetCurrentState() const { return StatemachineOwner<MiniGameFlow>::GetCurrentState(); }
    bool IsFinished() const { return GetCurrentState() == S_QUIT; }

    unsigned int GetRemainingRounds() const { return m_roundsLeft; }
    unsigned int GetRemainingTurns() const { return m_turnsLeft; }
    unsigned int GetRemainingTrys() const { return m_trysLeft; }
    unsigned int GetCurrentPlayer() const { return m_currentPlayer; }
    unsigned int GetFirstPlayer() const { return m_firstPlayer; }
    // Overwrites the rounds still to play, not a total. Zero makes TransitionRoundLeft fail at its
    // next check.
    void SetNumRounds(unsigned int n) { m_roundsLeft = n; }
    void IncNumRounds()
    {
        // Saturates at the largest unsigned value. One more increment would wrap to 0, and
        // TransitionRoundLeft would then report that no round is left.
        if (m_roundsLeft != 0xFFFFFFFFu)
            ++m_roundsLeft;
    }
    unsigned int GetMaxTurnsLeft() const;
    void SetTryQuitWaitTime(float seconds) { m_tryQuitWaitTime = seconds; }
    void SetWaitForCameraReset(int wait) { m_waitForCameraReset = wait; }
    void SetTestGame(int testGame) { m_testGame = testGame; }
    void SetPopupParameter(const float startTime, const float lifetime)
    {
        m_timerStartPopup = startTime;
        m_popupLifetime = lifetime;
    }

    bool CheckPlayerConfirm(unsigned int player);
    bool _CheckPlayerConfirm(unsigned int player, int all);
    void SwitchToNextPlayer();
    unsigned int GetNextPlayerIndex() const;
    unsigned int GetFirstPlayerIndex() const { return GetFirstPlayerIndex(m_firstPlayer); }
    unsigned int GetFirstPlayerIndex(unsigned int start) const;
    void ClearNameTags();
    void UpdateNameTags();
    void UpdateNextPlayerPopup(unsigned int player, MiniGameBaseGui::ReadyPopupMode mode,
                               MiniGameBaseGui::ReadyPopupPlayer who);

    // The commentary: the ranking signals, then the every-frame signals.
    void EvaluateRankingsForAudio();
    void EvaluateGameRankings();
    void EvaluateRoundRankings();
    void EvaluateTurnRankings();
    void SetBasicAudioStateMachineSignals();

    bool TransitionRoundLeft() { return m_roundsLeft != 0; }
    bool TransitionTurnLeft() { return m_turnsLeft != 0; }
    // Shares the confirmation test with TransitionFinishTurn and splits on the tries left, so at
    // most one of the two holds. Once confirmed, 2 tries left lead to another try and 0 finish the
    // turn; unconfirmed, neither passes.
    bool TransitionNextTry() { return m_playerConfirmed && m_trysLeft != 0; }
    bool TransitionFinishTurn() { return m_playerConfirmed && m_trysLeft == 0; }
    // Needs both conditions: a confirmation given while m_timer is still 0.4 passes only once the
    // timer has run down to zero.
    bool TransitionIsConfirmedByCurrentPlayer() { return m_playerConfirmed && m_timer <= 0.0f; }
    bool TransitionTimeOut() { return m_timer <= 0.0f; }
    bool TransitionTurnGameCameraResetted();

    // Read by tests and the reactions.
    int IsLastTryInGame() const { return m_isLastTryInGame; }
    int IsLastTryInRound() const { return m_isLastTryInRound; }
    int IsLastTryInTurn() const { return m_isLastTryInTurn; }
    int IsPlayerConfirmed() const { return m_playerConfirmed; }
    int IsPopupVisible() const { return m_popupVisible; }
    float GetTimer() const { return m_timer; }

    static Sys::TypedExternalVariable<bool> ms_debug_verbose;
#ifdef QRO_DEBUG
    // Exists only in QRO_DEBUG builds, so code that reads it needs the same guard to compile
    // elsewhere.
    static Sys::TypedExternalVariable<bool> ms_debug_QuestionTest;
#endif

private:
    bool IsStatemachineTraceEnabled() const { return ms_debug_verbose.GetValue(); }
    static const Definition& GetStatemachineDefinition();
    bool IsTurnTaking() const;
    unsigned int NumPlayers() const;
    bool HasCompleted(unsigned int player) const;
    void SetLighting(Lighting lighting);
    void TickResultTimer();
    bool QuestionTest() const;
    bool TransitionQuestionTest() { return QuestionTest(); }
    bool TransitionTryRunQuestionTest();
    bool TransitionAlways() { return true; }
    bool TransitionInitDone();
    bool TransitionRoundInitialized();
    bool TransitionTurnInitialized();
    bool TransitionTryInitialized();
    bool TransitionTryOver();
    // Tests nothing itself. It means that no round is left only where TransitionRoundLeft has been
    // tried first and failed; the turn variant below depends on TransitionTurnLeft in the same
    // way.
    bool TransitionNoRoundLeft() { return true; }
    bool TransitionNoTurnLeft() { return true; }

    void StateInit(Sys::ProcessState ps);
    void StateQuit(Sys::ProcessState ps);
    void StateRoundInit(Sys::ProcessState ps);
    void StateRoundQuit(Sys::ProcessState ps);
    void StateRoundResult(Sys::ProcessState ps);
    void StateTurnInit(Sys::ProcessState ps);
    void StateTurnQuit(Sys::ProcessState ps);
    void StateTurnResult(Sys::ProcessState ps);
    void StateTurnResetGameCamera(Sys::ProcessState ps);
    void StateTryInit(Sys::ProcessState ps);
    void StateTryRun(Sys::ProcessState ps);
    void StateTryQuit(Sys::ProcessState ps);
    void StateTryQuitWait(Sys::ProcessState ps);

    WeakPtr<MiniGameConfig> m_config;
    WeakPtr<MiniGame> m_miniGame;
    // The three counters are unsigned, so decrementing one at 0 wraps to 0xFFFFFFFF and its
    // predicate would see plenty left. Check for zero before counting down.
    unsigned int m_roundsLeft;
    unsigned int m_turnsLeft;
    unsigned int m_trysLeft;
    int m_isFirstRound;
    int m_isLastTryInGame;
    int m_isLastTryInRound;
    int m_isLastTryInTurn;
    int m_testGame;
    int m_waitForCameraReset;
    unsigned int m_firstPlayer;
    unsigned int m_currentPlayer;
    unsigned int m_currentLeader;
    // Shared by TransitionTimeOut and TransitionIsConfirmedByCurrentPlayer. A value of zero or
    // less left from an earlier wait satisfies the timeout at once.
    float m_timer;
    // Gates three predicates. If it stays set from an earlier wait, the next one counts as
    // confirmed without new input.
    int m_playerConfirmed;
    int m_suddenDeathStarted;
    int m_musicHandle;
    float m_tryQuitWaitTime;
    float m_popupTimer;
    int m_popupVisible;
    float m_timerStartPopup;
    float m_popupLifetime;
};
} // namespace Game
