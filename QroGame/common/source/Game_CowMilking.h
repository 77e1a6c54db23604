// Cow milking. The players, one after the other, sit down by a cow and milk it for a fixed time
// (90 seconds): tilting the remote to one side or the other pulls the left or the right teat;
// milk flows only while the pull is larger than the share already taken from that udder, and an
// udder let go fills up again within a few updates, so alternating the sides gives the most
// milk. Pulling a nearly empty udder makes the cow angry for a moment. The most millilitres win;
// a tie for the best amount after the last turn adds a sudden-death round. The computer
// alternates the sides on a fixed rhythm.
//
// Reached only through its registry entry (identifier 19) and the minigame base; the turn's state
// machine (Init, IntroCowCam, IntroToMilkingCam, Run, ExtroToCowCam, ExtroCowCam, Quit) runs from
// the game's Update. The console input, the computer and the udders' refill live in
// Game_WiiCowMilking.cpp. Main thread only.
#pragma once

#include "Game_CowMilkingCow.h"
#include "Game_CowMilkingGui.h"
#include "Game_MiniGame.h"

#include "Base_AsyncOgreResource.h"
#include "Base_CameraBehaviorNode.h"
#include "Base_EntityLoader.h"
#include "Base_Sound.h"

#include "Sys_ExternalVariable.h"
#include "Sys_GroupAsyncObject.h"
#include "Sys_StatemachineOwner.h"

#include <array>

namespace Ogre
{
class AnimationState;
class Entity;
} // namespace Ogre

class Axis;
class Button;

namespace Game
{
class CharacterCandidate;

class CowMilking : public MiniGame, public Sys::StatemachineOwner<CowMilking>
{
    friend class Sys::StatemachineOwner<CowMilking>;

public:
    enum State
    {
        Init = 0,
        IntroCowCam = 1,
        IntroToMilkingCam = 2,
        Run = 3,
        ExtroToCowCam = 4,
        ExtroCowCam = 5,
        Quit = 6
    };

    // Computer phases.
    enum CpuMove
    {
        CPU_NOT_STARTED = 0,
        CPU_RIGHT = 1,
        CPU_LEFT = 2
    };

    // Moderator signals: a quarter, half and three quarters of the time gone.
    static constexpr unsigned int SIGNAL_25_TIME = 120;
    static constexpr unsigned int SIGNAL_50_TIME = 121;
    static constexpr unsigned int SIGNAL_75_TIME = 122;
    // The computer's first phase and every later one, in seconds before the spread.
    static constexpr float CPU_FIRST_PHASE = 0.445f;
    static constexpr float CPU_PHASE = 0.89f;

    explicit CowMilking(WeakPtr<MiniGameConfig> config);
    ~CowMilking() override;

    static MiniGame* Create(WeakPtr<MiniGameConfig> config);

    void Update(float updateTime) override;
    bool IsTryOver() override { return m_turnQuit != 0; }
    bool SupportParallelPlaying() const override { return false; }
    bool IsSuddenDeath() override { return m_isSuddenDeath != 0; }
    void UpdateControllerConfig() override;
    MiniGameBaseGui* GetGui() override { return &m_gui; }
    Options::MiniGames GetGameID() const override { return Options::MINIGAME_COWMILKING; }
    void UpdateRanking() override;
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_RANDOM; }
    Base::Sound* GetMusic() override { return &m_musTra09; }

    void OnIntroUpdate() override { m_cow.Update(); }
    void OnTurnInitEnter() override;
    void OnTurnQuitEnter() override;
    void OnTryQuitEnter() override;

    // The seconds of a computer phase of base `base`: the base plus a draw of tenths within the
    // spread of "CowMilking_CpuMinTimer" to "...MaxTimer", less the offset |min|. Offsets in the
    // wrong order are swapped (and reported).
    static float CpuPhaseTime(float base);
    static const char* GetResourceGroup() { return "Kuhmelken"; }

    // For the bench.
    CowMilkingCow& GetCow() { return m_cow; }
    CowMilkingGui& GetDisplay() { return m_gui; }
    float GetMilk() const { return m_milk; }
    void SetMilk(float milk) { m_milk = milk; }
    float GetTimer() const { return m_timer; }
    float GetBestMilking() const { return m_bestMilking; }
    unsigned long GetBestPlayer() const { return m_bestPlayer; }
    float GetMilkPerPlayer(unsigned long player) const { return m_milkPerPlayer[player]; }
    unsigned int GetCpuMoveDir() const { return m_cpuMoveDir; }
    float GetCpuTimer() const { return m_cpuTimer; }
    float GetMoveDist() const { return m_moveDist; }
    bool IsRightButtonDown() const { return m_rightButtonDown != 0; }
    bool IsLeftButtonDown() const { return m_leftButtonDown != 0; }
    Ogre::AnimationState* GetMilkingAnimation() const { return m_pCharacterAnimationState; }
    // The human's pull from a deflection of axis 3 in [-1, 1] (Game_WiiCowMilking.cpp): fills
    // the speed and the side flags as the remote would.
    void HandleHumanDeflection(float deflection, float& speed, int& left, int& right);

    static Sys::TypedExternalVariable<float> m_milkingDuration;
    static Sys::TypedExternalVariable<float> m_speedMoveToInitialPosition;
    static Sys::TypedExternalVariable<int> m_cpuStartMin;
    static Sys::TypedExternalVariable<int> m_cpuStartMax;
    static Sys::TypedExternalVariable<int> m_cpuEndMin;
    static Sys::TypedExternalVariable<int> m_cpuEndMax;
    static Sys::TypedExternalVariable<float> m_minMilkingSpeed;
    static Sys::TypedExternalVariable<float> m_maxMilkingSpeed;
    static Sys::TypedExternalVariable<float> m_milkSpeed;
    static Sys::TypedExternalVariable<float> m_angryLevel;
    static Sys::TypedExternalVariable<float> m_cpuMinTimer;
    static Sys::TypedExternalVariable<float> m_cpuMaxTimer;
    static Descriptor ms_descriptor;

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    bool IsLoadedImpl() override;
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    bool IsUnloadedImpl() override;

private:
    void StateInit(Sys::ProcessState ps);
    void StateIntroCowCam(Sys::ProcessState ps);
    void StateIntroToMilkingCam(Sys::ProcessState ps);
    void StateRun(Sys::ProcessState ps);
    void StateExtroToCowCam(Sys::ProcessState ps);
    void StateExtroCowCam(Sys::ProcessState ps);
    void StateQuit(Sys::ProcessState ps);
    bool TransitionStartIntro() { return m_startIntro != 0; }
    bool TransitionCameraToMilkingPos() { return !CameraMoving() && m_characterInPosition != 0; }
    bool TransitionStartRun() { return !CameraMoving(); }
    bool TransitionCameraToCowPos() { return m_timer <= 0.0f; }
    bool TransitionStartExtro() { return !CameraMoving(); }
    bool TransitionQuit() { return m_characterInPosition != 0; }
    bool TransitionRestart() { return m_restart != 0; }
    static const Definition& GetStatemachineDefinition();

    bool CameraMoving() const;
    void StartCamera(Base::CameraBehaviorNode& behaviour);
    void ReleaseCameras();
    bool IsCpuPlayer(unsigned long player) const;
    CharacterCandidate* Character(unsigned long player) const;
    void InitParameter();
    void InitScene();
    void UpdateScene() { m_cow.Update(); }
    void PlaceCurrentCharacter(bool init);
    void BindController();
    void HandlePlayer();
    void HandleHuman(float& speed, int& left, int& right);
    void HandleCpu(float& speed, int& left, int& right);
    void HandleCharacterAnimation(float dy);
    void MoveAnimationToStartPos();
    void HandleAudioSignals();
    void UpdateBestPlayer();
    void Result();
    std::array<Base::Sound*, 4> Sounds();

    CowMilkingCow m_cow;
    CowMilkingGui m_gui;
    Sys::GroupAsyncObject m_loader;
    Base::MovableObjectLoader m_cowEntityLoader;
    Base::AsyncOgreResource m_sceneLoader;
    Base::AsyncOgreResource m_cowLoader;
    int m_startIntro;
    int m_restart;
    int m_turnQuit;
    float m_timer;
    Base::CameraBehaviorNode m_cowCam;
    Base::CameraBehaviorNode m_milkingCam;
    int m_characterInPosition;
    Ogre::AnimationState* m_pCharacterAnimationState;
    float m_milk;
    float m_bestMilking;
    unsigned long m_bestPlayer;
    float m_milkPerPlayer[MAX_PLAYERS];
    int m_isSuddenDeath;
    float m_maxControllerLength;
    float m_minControllerAcceleration;
    float m_currentSum;
    Ogre::Entity* m_pMilkingPos;
    Ogre::Entity* m_pCowPos;
    int m_rightButtonDown;
    int m_leftButtonDown;
    float m_rightStartPos;
    float m_leftStartPos;
    float m_animLength;
    float m_moveDist;
    int m_moveForward;
    int m_initLeft;
    unsigned int m_cpuMoveDir;
    float m_cpuTimer;
    Button* m_pRightButton;
    Button* m_pLeftButton;
    Axis* m_rightXAxis;
    Axis* m_rightYAxis;
    Axis* m_rightZAxis;
    Axis* m_leftXAxis;
    Axis* m_leftYAxis;
    Axis* m_leftZAxis;
    Axis* m_rightSpeed;
    Axis* m_rightValue;
    Axis* m_leftSpeed;
    Axis* m_leftValue;
    Base::Sound m_sfxMilk00;
    Base::Sound m_sfxMilk01;
    Base::Sound m_sfxCowAngry;
    unsigned int m_sfxCowAngryHandle;
    Base::Sound m_musTra09;
    int m_sfxMilk00HandleLeft;
    int m_sfxMilk01HandleLeft;
    int m_sfxMilk00HandleRight;
    int m_sfxMilk01HandleRight;
};
} // namespace Game
