// The curling game. Players take turns sliding rocks down the ice towards the house: a throw is
// aimed by clicking with the pointer at a point of the far zone (confirmed with the movie's OK),
// its power set by swinging the remote while button 1 is held, its spin by tilting it, and it
// is released with a click; the thrower slides out, lets go, and the rock follows its curve to
// the aim and slides on. After every end (a round of the sequencer) the owner of the rock
// nearest to the centre scores one point for each of its rocks nearer than any other player's;
// after 2 ends (two or three players) or 4 ends (one or four) the player with the most points
// wins, and a tie for the lead is played off end by end in sudden death.
//
// Reached only through its registry entry (identifier 23). Its inner state machine of nineteen
// states runs beside the sequencer, synchronised through the sequencer's hooks and the try-over
// flag. The rocks and throwers are the simulation's, the computer's throws its opponent's; the
// console input lives in Game_WiiCurling.cpp. Main thread only.
#pragma once

#include "Game_CursorPack.h"
#include "Game_CurlingAiMove.h"
#include "Game_CurlingGui.h"
#include "Game_MiniGame.h"

#include "Base_AsyncOgreResource.h"
#include "Base_CameraBehaviorNode.h"
#include "Base_Sound.h"

#include "Sys_ExternalVariable.h"
#include "Sys_GroupAsyncObject.h"
#include "Sys_StatemachineOwner.h"

#include "OgreSimpleSpline.h"

#include <array>

namespace Ogre
{
class RaySceneQuery;
}

namespace Game
{
class CharacterCandidate;
class CurlingAi;
class CurlingAiPointer;
class CurlingSimulation;

class Curling : public MiniGame, public Sys::StatemachineOwner<Curling>
{
    friend class Sys::StatemachineOwner<Curling>;

public:
    enum State
    {
        S_ROUND_INIT = 0,
        S_TURN_INIT = 1,
        S_TRY_INIT = 2,
        S_TRY_AIM_CAMERA = 3,
        S_TRY_AIM = 4,
        S_TRY_POWER_AND_SPIN = 5,
        S_TRY_PUSH = 6,
        S_TRY_START_THROW = 7,
        S_TRY_END_THROW = 8,
        S_TRY_THROW_AND_DELIVER = 9,
        S_TRY_QUIT = 10,
        S_TRY_WAIT_FOR_NEXT_TRY = 11,
        S_TURN_QUIT = 12,
        S_TURN_WAIT_FOR_NEXT_TURN = 13,
        S_ROUND_SCORE_SHOW_WINNER = 14,
        S_ROUND_SCORE_SHOW_RUNNER_UP = 15,
        S_ROUND_SCORE_SHOW_POINTS = 16,
        S_ROUND_QUIT = 17,
        S_ROUND_WAIT_FOR_NEXT_ROUND = 18
    };

    // Voice-over signals raised every frame while the current player owns the nearest rock
    // before the try ("S_CUR_WOULD_WIN_BEFORE_TRY") and after it ("S_CUR_WOULD_WIN_AFTER_TRY").
    static constexpr unsigned int SIGNAL_WOULD_WIN_BEFORE_TRY = 167;
    static constexpr unsigned int SIGNAL_WOULD_WIN_AFTER_TRY = 168;
    // A click is accepted on the ice between these lines of the sheet.
    static constexpr float AIM_MIN_Y = 14.0f;
    static constexpr float AIM_MAX_Y = 19.75f;
    // A throw is confirmed above these powers.
    static constexpr float HUMAN_MIN_POWER = 0.25f;
    static constexpr float CPU_MIN_POWER = 0.1f;
    // A human who neither aims anew nor swings or turns the spin this long has his aim
    // taken where it is (the house's centre when he placed none), and then his rock thrown with
    // his power, raised to HUMAN_IDLE_POWER.
    static constexpr float HUMAN_IDLE_LIMIT = 20.0f;
    static constexpr float HUMAN_IDLE_POWER = HUMAN_MIN_POWER + 0.01f;
    // The rock's spin is this share of the spin input.
    static constexpr float SPIN_SCALE = 0.2f;
    // The computer's spin bar wanders for this long before its power shows.
    static constexpr float AI_SPIN_DURATION = 3.0f;
    static constexpr float CAMERA_BLEND = 1.0f;

    explicit Curling(WeakPtr<MiniGameConfig> config);
    ~Curling() override;

    static MiniGame* Create(WeakPtr<MiniGameConfig> config);

    void Update(float updateTime) override;
    bool IsTryOver() override { return m_isTryOver != 0; }
    // Never runs out by itself: the game ends its last end.
    unsigned int GetNumRounds() const override { return 0xFFFFFFFFu; }
    unsigned int GetNumTurns() const override;
    unsigned int GetNumTrys() const override;
    bool SupportParallelPlaying() const override { return false; }
    bool IsSuddenDeath() override { return m_isSuddenDeath != 0; }
    void UpdateControllerConfig() override;
    MiniGameBaseGui* GetGui() override { return &m_gui; }
    Options::MiniGames GetGameID() const override { return Options::MINIGAME_CURLING; }
    void UpdateRanking() override;
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_SEQUENTIALLY; }
    Base::Sound* GetMusic() override { return &m_musTra02; }
    const char* GetGameCameraName() override { return "minigame_cam_02"; }
    int HandleCharacterAnimations() const override { return 1; }

    void OnPauseEnter() override;
    void OnGameRunEnter() override;
    void OnRoundInitEnter() override { m_onRoundInit = 1; }
    void OnTurnInitEnter() override { m_onTurnInit = 1; }
    void OnTryInitEnter() override;
    void OnTryQuitEnter() override;
    void OnTurnQuitEnter() override;
    void OnTurnResultEnter() override;

    Base::Sound& GetSfxCurlingSlide00() { return m_sfxCurlingSlide00; }
    Base::Sound& GetSfxCurlingStone00() { return m_sfxCurlingStone00; }
    Base::Sound& GetSfxCurlingWall00() { return m_sfxCurlingWall00; }
    Base::Sound& GetSfxCurlingAim00() { return m_sfxCurlingAim00; }
    float GetPower() const { return m_power; }
    float GetSpin() const { return SPIN_SCALE * m_spin; }
    bool IsCurrentPlayerCPU() const;

    // The console input (Game_WiiCurling.cpp): the swing meter and the tilt of the current
    // player's remote.
    void HandleUserInput();
    void ResetPower();
    // A pointer position (-1..1, y up) to an aim point; false when the ray misses the ice or
    // the point lies outside the accepted lines.
    bool ShowAnimRock(float px, float py);
    // A throw is confirmed by a human's power above 0.25 with a click this frame, or by the
    // computer's power above 0.1 once its bars have run (`timer` down to 0).
    static bool IsThrowConfirmed(bool cpu, float power, bool clicked, float timer);
    // The spin bar's value for a spin input of -1..1.
    static unsigned int GetSpinDisplayValue(float spin);
    // Snaps a spin input: limited to -1..1, and |spin| below 0.01 (with -0.01) becomes 0.
    static float SnapSpin(float spin);
    static const char* GetResourceGroup() { return "Curling"; }

    // For the bench.
    CurlingSimulation* GetSimulation() const { return m_simulation; }
    CurlingAi* GetAi() const { return m_ai; }
    CurlingAiPointer* GetAiPointer() const { return m_aiPointer; }
    CurlingGui& GetCurlingGui() { return m_gui; }
    const CurlingAiMove& GetAiMove() const { return m_aiMove; }
    unsigned int GetPoints(unsigned long player) const { return player < MAX_PLAYERS ? m_points[player] : 0; }
    unsigned long GetCurrentRound() const { return m_currentRound; }
    float GetCursorX() const { return m_cursorX; }
    float GetCursorY() const { return m_cursorY; }
    void SetCursor(float x, float y)
    {
        m_cursorX = x;
        m_cursorY = y;
    }
    float GetRawSpin() const { return m_spin; }
    void SetRawSpin(float spin) { m_spin = spin; }
    bool IsAimDone() const { return m_isAimDone != 0; }
    bool IsSpinLocked() const { return m_spinLocked != 0; }
    int GetWouldWinBeforeTry() const { return m_wouldWinBeforeTry; }
    int GetWouldWinAfterTry() const { return m_wouldWinAfterTry; }
    Base::CameraBehaviorNode& GetAimCamera() { return m_aimCamera; }
    Base::CameraBehaviorNode& GetPowerAndSpinCamera() { return m_tryPowerAndSpinCamera; }
    Base::CameraBehaviorNode& GetAutoCamera() { return m_autoCamera; }
    // The end bookkeeping of the sequencer's last try of an end (tests drive it directly).
    void ShowPointsInHouse();

    static Sys::TypedExternalVariable<float> m_wiiRotationSpeed;
    static Sys::TypedExternalVariable<float> m_inputShakeThreshold;
    static Sys::TypedExternalVariable<float> m_inputUpSpeed;
    static Sys::TypedExternalVariable<float> m_inputDownAcceleration;
    static Sys::TypedExternalVariable<float> m_inputStartAccelerationLimit;
    static Sys::TypedExternalVariable<float> m_inputDownTime;
    static Sys::TypedExternalVariable<float> m_inputMinLimit;
    static Sys::TypedExternalVariable<float> m_inputMaxLimit;
    static Sys::TypedExternalVariable<float> m_cursorSpeed;
    static Sys::TypedExternalVariable<float> m_curlingRockVelocityFfriction;
    static Sys::TypedExternalVariable<float> m_curlingRockOpticalRotationFriction;
    static Sys::TypedExternalVariable<float> m_curlingPlayerFriction;
    static Sys::TypedExternalVariable<float> m_curlingPowerMinVelocity;
    static Sys::TypedExternalVariable<float> m_curlingPowerMaxVelocity;
    static Sys::TypedExternalVariable<float> m_curlingCollisionSlowdown;
    static Sys::TypedExternalVariable<float> m_curlingMovementThreshold;
    static Descriptor ms_descriptor;

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    bool IsLoadedImpl() override;
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    bool IsUnloadedImpl() override;

private:
    void StateRoundInit(Sys::ProcessState ps);
    void StateTurnInit(Sys::ProcessState ps);
    void StateTryInit(Sys::ProcessState ps);
    void StateTryAimCamera(Sys::ProcessState ps);
    void StateTryAim(Sys::ProcessState ps);
    void StateTryPowerAndSpin(Sys::ProcessState ps);
    void StateTryPush(Sys::ProcessState ps);
    void StateTryStartThrow(Sys::ProcessState ps);
    void StateTryEndThrow(Sys::ProcessState ps);
    void StateTryThrowAndDeliver(Sys::ProcessState ps);
    void StateTryQuit(Sys::ProcessState ps);
    void StateTryWaitForNextTry(Sys::ProcessState ps);
    void StateTurnQuit(Sys::ProcessState ps);
    void StateTurnWaitForNextTurn(Sys::ProcessState ps);
    void StateRoundScoreShowWinner(Sys::ProcessState ps);
    void StateRoundScoreShowRunnerUp(Sys::ProcessState ps);
    void StateRoundScoreShowPoints(Sys::ProcessState ps);
    void StateRoundQuit(Sys::ProcessState ps);
    void StateRoundWaitForNextRound(Sys::ProcessState ps);
    bool TransitionOnRoundInit() { return m_onRoundInit != 0; }
    bool TransitionOnTurnInit() { return m_onTurnInit != 0; }
    bool TransitionIsTurnInitialized() { return IsTurnInitialized(); }
    bool TransitionIsTryInitialized() { return IsTryInitialized(); }
    bool TransitionCameraSettled();
    bool TransitionAimDone();
    bool TransitionThrowConfirmed();
    bool TransitionTimerDone() { return m_timer <= 0.0f; }
    bool TransitionRockPastStart();
    bool TransitionSimulationDone();
    bool TransitionLastTry();
    bool TransitionMoreTries();
    bool TransitionTimeLeftDone() { return m_timeLeft <= 0.0f; }
    bool TransitionLastTurn();
    bool TransitionMoreTurns();
    bool TransitionAlways() { return true; }
    bool TransitionMoreRounds();
    static const Definition& GetStatemachineDefinition();

    void Init();
    void Quit();
    // The computer's random draws and the pointer's own input are in Game_WiiCurling.cpp.
    void HandleUserInputAim();
    void HandleUserInputPowerAndSpin();
    void HandleAiAim();
    void HandleAiPowerAndSpin();
    bool PointerLeftReleased() const;
    // Counts the human's idle time (back to 0 when `active`); true once it reaches the limit.
    bool HumanIdleExpired(bool active);
    void InitPicking();
    void GuiShowSpin(float spin);
    void PlaceCurrentPlayer();
    void PlaceThrower();
    void UpdateThrowerAnimation();
    void ShowRockSpin();
    void Simulate();
    void CountDown(float& value, float dt);
    void StartCamera(Base::Camera::Behavior& behaviour, float seconds);
    void SetCharactersIdle();
    CharacterCandidate* GetCurrentCharacter() const;
    std::array<Base::Sound*, 8> Sounds();

    CurlingSimulation* m_simulation;
    CurlingAi* m_ai;
    CurlingAiMove m_aiMove;
    CursorPack m_cursorPack;
    Base::Sound m_musTra02;
    Base::Sound m_sfxCurlingAim00;
    Base::Sound m_sfxCurlingRotateWii00;
    Base::Sound m_sfxCurlingRotatePC00;
    Base::Sound m_sfxCurlingStartSlide00;
    Base::Sound m_sfxCurlingSlide00;
    Base::Sound m_sfxCurlingStone00;
    Base::Sound m_sfxCurlingWall00;
    float m_cursorX;
    float m_cursorY;
    unsigned int m_points[MAX_PLAYERS];
    int m_wouldWinBeforeTry;
    int m_wouldWinAfterTry;
    float m_timeLeft;
    int m_isAimDone;
    int m_isTryOver;
    int m_onRoundInit;
    int m_onTurnInit;
    int m_spinLocked;
    int m_restoreAiPointer;
    unsigned long m_currentRound;
    unsigned int m_maxScore;
    Ogre::RaySceneQuery* m_pRaySceneQuery;
    float m_pickingXOffset;
    float m_pickingYOffset;
    float m_screenWidth;
    float m_screenHeight;
    Sys::GroupAsyncObject m_loader;
    Base::AsyncOgreResource m_sceneLoader;
    CurlingGui m_gui;
    int m_isSuddenDeath;
    unsigned long m_lastGameWinner;
    float m_power;
    float m_spin;
    float m_timer;
    float m_animationTimer;
    Base::CameraBehaviorNode m_aimCamera;
    Base::CameraBehaviorNode m_tryPowerAndSpinCamera;
    Base::CameraBehaviorNode m_autoCamera;
    CurlingAiPointer* m_aiPointer;
    Ogre::SimpleSpline m_aiSpinSpline;
    float m_aiSpinDuration;
    float m_humanIdle = 0.0f; // seconds the human current player has not played
    int m_idleThrow = 0;      // the idle human's rock is thrown for him
};
} // namespace Game
