// The push-your-luck dice game. Players take turns at a table: each throw of the cup adds its
// face to the player's running score, a six wipes out the turn's throws and ends the turn, and
// after every good throw the player throws again or banks the running score. The game ends
// after a round in which a single leader has banked 50 or more; a tie at the top from 50 on
// puts everybody below out and the tied players play on in sudden death.
//
// Reached only through its registry entry (identifier 17) and the minigame base; one inner
// state machine (Decision, ThrowDice, EndTry) runs once a frame from the sequencer's try run.
// The console input and the computer's timing live in Game_WiiDice.cpp. Main thread only.
#pragma once

#include "Game_DiceCup.h"
#include "Game_DiceGui.h"
#include "Game_MiniGame.h"

#include "Base_AsyncOgreResource.h"
#include "Base_Sound.h"

#include "Sys_ExternalVariable.h"
#include "Sys_GroupAsyncObject.h"
#include "Sys_StatemachineOwner.h"

#include <array>

namespace Game
{
class Dice : public MiniGame, public Sys::StatemachineOwner<Dice>
{
    friend class Sys::StatemachineOwner<Dice>;

public:
    enum Decision
    {
        DEC_NONE = 0,
        DEC_THROW = 1,
        DEC_SAVE = 2
    };

    enum State
    {
        S_DECISION = 0,
        S_THROWDICE = 1,
        S_ENDTRY = 2
    };

    // The score that ends the game at the end of a round.
    static constexpr int WINNING_SCORE = 50;
    // The voice-over signal raised while the cup shows a six ("S_WUE_IS_6").
    static constexpr unsigned int SIGNAL_IS_SIX = 152;
    // The minimum thinking time before a decision counts.
    static constexpr float DECISION_DELAY = 1.5f;
    // How long the computer shakes before it lets go of the cup.
    static constexpr float AI_SHAKE_DURATION = 2.0f;
    // A human who has not decided this long banks when he can and throws otherwise; one who has
    // not shaken the cup this long in a throw has it shaken and thrown as the computer does.
    static constexpr float HUMAN_IDLE_LIMIT = 10.0f;

    explicit Dice(WeakPtr<MiniGameConfig> config);
    ~Dice() override;

    static MiniGame* Create(WeakPtr<MiniGameConfig> config);

    void Update(float updateTime) override;
    bool IsTryOver() override { return m_tryOver != 0; }
    bool SupportParallelPlaying() const override { return false; }
    bool IsSuddenDeath() override { return m_isSuddenDeath != 0; }
    void UpdateControllerConfig() override;
    MiniGameBaseGui* GetGui() override { return &m_gui; }
    Options::MiniGames GetGameID() const override { return Options::MINIGAME_DICE; }
    unsigned int GetGameWinner() const override { return static_cast<unsigned int>(m_gameWinner); }
    void UpdateRanking() override;
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_RANDOM; }
    Base::Sound* GetMusic() override { return &m_musTra10; }

    void OnInit() override;
    void OnQuit() override;
    void OnRoundQuitEnter() override;
    void OnTurnQuitEnter() override;
    void OnTurnQuitLeave() override;
    void OnTurnResultEnter() override;
    void OnTurnResultUpdate() override;
    void OnTryRunEnter() override;
    void OnTryRunUpdate() override;
    void OnTryRunLeave() override;
    void OnTryQuitEnter() override;
    void OnTryQuitWaitUpdate() override;

    // At least one good throw in the current turn.
    bool CanSave() const;
    void AddResult();
    void ResetScore();
    void SaveScore();
    void UpdateWinner();
    void AIMakeDecision();
    // The chance to throw on after `thoughts` frames of thinking, with the running and saved
    // score and the best bank of all players; never below `m`.
    static float AIThrowProbability(float m, float n, int thoughts, int running, int saved, int best);
    // 100 times that chance with the tuned M and N, as the integer the draw (0 to 100) is
    // compared with; values no int holds are bounded and reported.
    static int AIThrowPercent(int thoughts, int running, int saved, int best);
    void AIThrowDice();
    // Hides the table that the player count does not use and seats the first two players.
    void PrepareScene();
    // The console input of a human current player (Game_WiiDice.cpp).
    void ProcessInput();
    // The human's input of this frame, or after HUMAN_IDLE_LIMIT the idle choice.
    void ProcessHumanTurn(bool throwing);
    static const char* GetResourceGroup() { return "Wuerfeln"; }

    Base::Sound& GetSfxWuerfelntakecup00() { return m_sfxWuerfelntakecup00; }
    Base::Sound& GetSfxWuerfelnshakecup00() { return m_sfxWuerfelnshakecup00; }
    Base::Sound& GetSfxWuerfelnrolldice00() { return m_sfxWuerfelnrolldice00; }
    Base::Sound& GetSfxWuerfelnliftcup00() { return m_sfxWuerfelnliftcup00; }
    Base::Sound& GetSfxWuerfelndiceincup00() { return m_sfxWuerfelndiceincup00; }
    Base::Sound& GetSfxPoempelscore00() { return m_sfxRightanswer00; }
    Base::Sound& GetSfxPoempelscore05() { return m_sfxWronganswer05; }

    // For the bench and the heads-up display's owner.
    DiceCup& GetDiceCup() { return m_diceCup; }
    int GetScoreCurrent(unsigned long player) const
    {
        return player < MAX_PLAYERS ? m_scoreCurrent[player] : 0;
    }
    int GetScoreSaved(unsigned long player) const { return player < MAX_PLAYERS ? m_scoreSaved[player] : 0; }
    void SetScores(unsigned long player, int current, int saved)
    {
        m_scoreCurrent[player] = current;
        m_scoreSaved[player] = saved;
    }
    Decision GetDecision() const { return m_descision; }
    void SetDecision(Decision decision) { m_descision = decision; }
    int GetAIDecisions() const { return m_aiDecisions; }
    void SetAIDecisions(int n) { m_aiDecisions = n; }
    bool IsGameEnd() const { return m_gameEnd != 0; }
    unsigned long GetCurrentRound() const { return m_currentRound; }
    unsigned int GetResult() const { return m_result; }

    static Sys::TypedExternalVariable<float> m_varN;
    static Sys::TypedExternalVariable<float> m_varM;
    static Descriptor ms_descriptor;

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    bool IsLoadedImpl() override;
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    bool IsUnloadedImpl() override;

private:
    void StateDecision(Sys::ProcessState ps);
    void StateThrowDice(Sys::ProcessState ps);
    void StateEndTry(Sys::ProcessState ps);
    bool TransitionSaveScore();
    bool TransitionThrowDice();
    bool TransitionLegalResult();
    bool TransitionIllegalResult();
    bool TransitionAlways() { return true; }
    static const Definition& GetStatemachineDefinition();

    bool IsCpuPlayer(unsigned long player) const;
    void EvaluateThrow();
    void SetEveryHudScore();
    void SetCharactersIdle();
    // The nine sounds in loading order.
    std::array<Base::Sound*, 9> Sounds();

    DiceCup m_diceCup;
    int m_scoreCurrent[MAX_PLAYERS];
    int m_scoreSaved[MAX_PLAYERS];
    Decision m_descision;
    int m_aiDecisions;
    int m_tryOver;
    int m_gameEnd;
    int m_isSuddenDeath;
    unsigned long m_lastGameWinner;
    unsigned int m_result;
    float m_timeStamp;
    float m_timer;
    unsigned long m_currentRound;
    float aiShakeDuration;
    float m_humanIdle = 0.0f; // seconds the human current player has not decided or shaken
    Sys::GroupAsyncObject m_loader;
    Base::AsyncOgreResource m_sceneLoader;
    DiceGui m_gui;
    Base::Sound m_sfxWuerfelntakecup00;
    Base::Sound m_sfxWuerfelnputcupaway00;
    Base::Sound m_sfxWuerfelnshakecup00;
    Base::Sound m_sfxWuerfelnrolldice00;
    Base::Sound m_sfxWuerfelnliftcup00;
    Base::Sound m_sfxWuerfelndiceincup00;
    Base::Sound m_sfxRightanswer00;
    Base::Sound m_sfxWronganswer05;
    Base::Sound m_musTra10;
};
} // namespace Game
