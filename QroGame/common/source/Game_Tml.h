// The sidekick's buzzer quiz. The sidekick stands in for the moderator and reads each question
// aloud while its text appears word by word; the players buzz, the buzzing player picks one of
// four answers. A right answer is a point; a wrong one (or none) gives the others a point each
// and a retry, in which a right answer gains and a wrong one loses a point; when every retry
// player is wrong the answering player gets a point back. With one shared remote there is no
// countdown: the player whose turn it is answers once the question is read. First to 7 wins,
// with the quiz base's tie and sudden-death rules.
//
// Each try runs the game's own machine of eleven states, from waiting for the commentary to the
// result. Reached only through its registry entry (identifier 1). Main thread only.
#pragma once

#include "Game_PointNClickAI.h"
#include "Game_QuestionDatabase.h"
#include "Game_QuestionStream.h"
#include "Game_QuizGame.h"
#include "Game_QuizGameGui.h"
#include "Game_QuizReadQuestionWidget.h"
#include "Game_QuizShowAnswerWidget.h"
#include "Game_WiiPointNClickController.h"

#include "Base_Camera.h"

#include "Sys_ExternalVariable.h"
#include "Sys_GroupAsyncObject.h"

namespace Game
{
class Character;

class Tml : public QuizGame
{
public:
    enum State
    {
        STATE_NONE = -1,
        StateWaitCommentDone = 0,
        StateReadQuestion = 1,
        StateQuestionCountdown = 2,
        StateMoveCameraToAnswer = 3,
        StateShowAnswer = 4,
        StateEvaluateAnswer = 5,
        StateMoveCameraToRetry = 6,
        StateAnswerRetryPopup = 7,
        StateAnswerRetry = 8,
        StateShowResult = 9,
        StateQuit = 10
    };

    static constexpr unsigned int TARGET_SCORE = 7;
    static constexpr const char* RESOURCE_GROUP = "Tml";
    static constexpr const char* DATABASE_FILE = "Tirmeland.qdb";
    static constexpr const char* MOVIE = "GUI_Tirmeland.gfx";
    static constexpr const char* SIDEKICK_NODE = "char_pos_quizmaster";
    static constexpr const char* SIDEKICK_CAMERA_NODE = "minigame_cam_04";
    static constexpr unsigned int ANIMATION_IDLE = 0;
    static constexpr unsigned int ANIMATION_TALK = 1;
    // The longest time a tuning file may give any of the game's waits.
    static constexpr float MAX_TUNED_SECONDS = 600.0f;

    explicit Tml(WeakPtr<MiniGameConfig> config);
    ~Tml() override;

    static MiniGame* Create(WeakPtr<MiniGameConfig> config);

    void Update(float seconds) override;
    unsigned int GetNumRounds() const override { return 0xFFFFFFFFu; }
    bool SupportParallelPlaying() const override { return true; }
    bool IsModeratorSetManually() const override { return true; }
    void UpdateControllerConfig() override {}
    MiniGameBaseGui* GetGui() override { return &m_gui; }
    Options::MiniGames GetGameID() const override { return Options::MINIGAME_TML; }
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_SEQUENTIALLY; }
    bool HandlePlayerDone() const override { return false; }
    int UseCameraMoveAtTurnQuit() const override { return 0; }
    ScoreType GetScoreType() const override { return ST_POINTS; }
    bool IsTryOver() override { return m_state == StateQuit; }
    void ForceFinish() override;

    void OnInit() override;
    void OnTryRunEnter() override;
    void OnTryRunUpdate() override;
    void OnTryQuitEnter() override;

    // A tuned time as the game uses it: bounded to 0..MAX_TUNED_SECONDS (reported by name), so
    // that no value of a tuning file (not a number, infinite) keeps a state waiting for ever.
    static float TunedSeconds(const Sys::TypedExternalVariable<float>& tunable);

    // For tests.
    int GetCurrentState() const { return m_state; }
    unsigned int GetActivePlayer() const { return m_activePlayer; }
    unsigned int GetPlayerAnswer(unsigned int player) const { return player < MAX_PLAYERS ? m_playerAnswers[player] : 0; }
    unsigned int GetSolution() const;
    WeakPtr<QuestionLoader> GetCurrentQuestion() const { return m_currentQuestion; }
    QuizShowAnswerWidget& GetShowAnswer() { return m_showAnswer; }
    QuizReadQuestionWidget& GetReadQuestion() { return m_readQuestion; }
    WiiPointNClickController& GetController() { return m_controller; }
    Character* GetSidekick() const { return m_pUlvig; }
    float GetTimer() const { return m_timer; }
    float GetTryQuitWait() const { return m_tryQuitWait; }

    static Sys::TypedExternalVariable<float> ms_cpuMinBuzzTime;
    static Sys::TypedExternalVariable<float> ms_cpuMaxBuzzTime;
    static Sys::TypedExternalVariable<float> ms_cpuBuzzCurve;
    static Sys::TypedExternalVariable<float> ms_cpuMinSelectionTime;
    static Sys::TypedExternalVariable<float> ms_cpuMaxSelectionTime;
    static Sys::TypedExternalVariable<float> ms_cpuCorrectSelectionChance;
    static Sys::TypedExternalVariable<float> ms_cpuWrongHintConsideration;
    static Sys::TypedExternalVariable<float> ms_questionCountdownTime;
    static Sys::TypedExternalVariable<float> ms_answerTime;
    static Sys::TypedExternalVariable<float> ms_showResultTime;
    static Descriptor ms_descriptor;

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    bool IsLoadedImpl() override;
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    bool IsUnloadedImpl() override;

private:
    bool IsSinglePlayer() const;
    bool IsComputer(unsigned int player);
    // Leaves the current state and enters `state`.
    void SetState(int state);
    void Enter(int state);
    void UpdateState(int state);
    void Leave(int state);
    // The next state, or STATE_NONE to stay.
    int Transition(int state);
    // Leaves the running state; the widgets quit and the question goes back to the stream.
    void Shutdown();
    // States 1 and 2: the first player playing this turn who buzzed answers.
    void BuzzScan();
    // After a wrong first answer: every other playing player, or the next player on one remote.
    Sys::Bitfield<unsigned long> RetryPlayers() const;
    void StartCamera(Base::Camera::Behavior* behavior, float seconds);
    void SidekickAnimation(unsigned int animation);

    void EnterShowAnswer();
    void UpdateShowAnswer();
    void LeaveShowAnswer();
    void EnterAnswerRetry();
    void UpdateAnswerRetry();
    void LeaveAnswerRetry();
    void EnterShowResult();

    float m_timer;
    WeakPtr<QuestionLoader> m_currentQuestion;
    unsigned int m_activePlayer;
    int m_hasBuzzed;
    unsigned int m_playerAnswers[MAX_PLAYERS];
    int m_isPlayerCorrect;
    Sys::GroupAsyncObject m_loader;
    QuizGameGui m_gui;
    QuizShowAnswerWidget m_showAnswer;
    QuizReadQuestionWidget m_readQuestion;
    WiiPointNClickController m_controller;
    QuestionStream m_questionStream;
    QuestionDatabase m_questionDatabase;
    PointNClickAI m_ai;
    Character* m_pUlvig;
    Character* m_pModerator;
    Base::Camera::Behavior* m_ulvigCamera;
    int m_state;
    // The wait after each try, as it was when the game was made.
    float m_tryQuitWait;
};
} // namespace Game
