// The bar-counter slide. Each player in turn grabs a beer mug at one end of a counter and pushes
// it with a swing of the remote so that it stops as close as possible to the far end without
// falling off. Distances are scene units shown as centimetres; the best distance over all rounds
// counts, and from the third round on a round that ends with a single leader ends the game.
//
// Reached only through its registry entry (identifier 13) and the minigame base; one inner state
// machine (Init, Intro, Idle, Picked, Slide, Fall, Result) runs once a frame from Update. The
// console input lives in Game_WiiBeerCounter.cpp. Main thread only.
#pragma once

#include "Game_BeerGui.h"
#include "Game_MiniGame.h"

#include "Base_AsyncOgreResource.h"
#include "Base_CameraBehaviorNode.h"
#include "Base_Sound.h"

#include "Sys_ExternalVariable.h"
#include "Sys_GroupAsyncObject.h"
#include "Sys_StatemachineOwner.h"

#include "OgreVector.h"

#include <array>

namespace Ogre
{
class SceneNode;
}

namespace Game
{
class BeerCounter : public MiniGame, public Sys::StatemachineOwner<BeerCounter>
{
    friend class Sys::StatemachineOwner<BeerCounter>;

public:
    enum State
    {
        S_INIT = 0,
        S_INTRO = 1,
        S_IDLE = 2,
        S_PICKED = 3,
        S_SLIDE = 4,
        S_FALL = 5,
        S_RESULT = 6
    };

    static constexpr int NUM_COUNTERS = 4;
    // A player's best distance before any slide counted.
    static constexpr int NO_DISTANCE = 99999;
    // The power a release must exceed to push the mug.
    static constexpr float RELEASE_POWER = 0.25f;
    // The spin a slide starts with (degrees per second) and where it stops.
    static constexpr float SPIN_RATE = 15.0f;
    static constexpr float SPIN_LIMIT = 45.0f;
    // The computer holds the mug this long before it pushes.
    static constexpr float AI_PICKING_TIME = 2.0f;
    // A human whose swing has shown no power this long has the mug taken and pushed for him as
    // the computer does, with the weakest push there is.
    static constexpr float HUMAN_IDLE_LIMIT = 20.0f;
    static constexpr float HUMAN_IDLE_POWER = RELEASE_POWER + 0.01f;
    // Voice-over signals while the mug slides and while it falls.
    static constexpr unsigned int SIGNAL_SLIDE = 0x80;
    static constexpr unsigned int SIGNAL_FALL = 0x81;

    explicit BeerCounter(WeakPtr<MiniGameConfig> config);
    ~BeerCounter() override;

    static MiniGame* Create(WeakPtr<MiniGameConfig> config);

    void Update(float updateTime) override;
    unsigned int GetNumRounds() const override { return 0xFFFFFFFFu; }
    unsigned int GetNumTurns() const override { return 1; }
    unsigned int GetNumTrys() const override { return 1; }
    bool IsTryOver() override { return m_tryOver != 0; }
    bool SupportParallelPlaying() const override { return false; }
    bool IsSuddenDeath() override { return m_isSuddenDeath != 0; }
    void UpdateControllerConfig() override;
    MiniGameBaseGui* GetGui() override { return &m_gui; }
    Options::MiniGames GetGameID() const override { return Options::MINIGAME_BEERCOUNTER; }
    void UpdateRanking() override;
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_RANDOM; }
    Base::Sound* GetMusic() override { return &m_musTra02; }
    const char* GetGameCameraName() override { return "minigame_cam_03_1"; }

    void OnRoundInitEnter() override;
    void OnTurnInitEnter() override;
    void OnTryInitEnter() override;
    void OnTryQuitEnter() override;
    void OnRoundQuitEnter() override;

    // The console input of a human current player (Game_WiiBeerCounter.cpp).
    void ProcessInput();
    // The computer's pick and push.
    void ProcessAI();
    // The computer's pick, and after its picking time its own push or the weakest one.
    void HoldAndPush(bool weakest);
    // The computer's push once it has held the mug long enough: aimed, full or short.
    float AIPushPower();
    // The power bar's value of a power: 100 power / the bar's full power, less the end offset.
    static float PowerBarValue(float power);
    static const char* GetResourceGroup() { return "Theke"; }

    // For the bench.
    unsigned long GetCurrentTable() const { return m_currentTable; }
    void SetCurrentTable(unsigned long table);
    unsigned long GetCurrentRound() const { return m_currentRound; }
    int GetPlayerDistance(unsigned long player) const { return m_playerDistance[player]; }
    void SetPlayerDistance(unsigned long player, int distance) { m_playerDistance[player] = distance; }
    int GetPlayerBestDistance(unsigned long player) const { return m_playerBestDistance[player]; }
    float GetPower() const { return m_power; }
    void SetPower(float power) { m_power = power; }
    void SetGlassPicked(bool picked) { m_glassPicked = picked ? 1 : 0; }
    float GetSpeed() const { return m_speed; }
    float GetRotationSum() const { return m_rotationSum; }
    float GetMaxDistance() const { return m_maxDistance; }
    void SetMaxDistance(float distance) { m_maxDistance = distance; }
    float GetMaxTableLength() const { return m_maxTableLength; }
    float GetCurrentDistance() const { return m_currentDistance; }
    Ogre::SceneNode* GetMug() const { return m_mug; }
    float GetAIPickingTime() const { return m_aiPickingTime; }

    static Sys::TypedExternalVariable<float> m_introDuration;
    static Sys::TypedExternalVariable<float> m_extroDuration;
    static Sys::TypedExternalVariable<float> m_gravitation;
    static Sys::TypedExternalVariable<float> m_fallDuration;
    static Sys::TypedExternalVariable<float> m_minSpeed;
    static Sys::TypedExternalVariable<int> m_cpuOffset;
    static Sys::TypedExternalVariable<int> m_cpuRange;
    static Sys::TypedExternalVariable<int> m_cpuGoal;
    static Sys::TypedExternalVariable<int> m_cpuFall;
    static Sys::TypedExternalVariable<float> m_maxSpeedLimit;
    static Sys::TypedExternalVariable<int> m_guiTableEndOffset;
    static Sys::TypedExternalVariable<float> m_cameraTrackingLimit;
    static Sys::TypedExternalVariable<float> m_inputShakeThreshold;
    static Sys::TypedExternalVariable<float> m_inputUpSpeed;
    static Sys::TypedExternalVariable<float> m_inputDownAcceleration;
    static Sys::TypedExternalVariable<float> m_inputStartAccelerationLimit;
    static Sys::TypedExternalVariable<float> m_inputDownTime;
    static Sys::TypedExternalVariable<float> m_inputMinLimit;
    static Sys::TypedExternalVariable<float> m_inputMaxLimit;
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
    void StateIntro(Sys::ProcessState ps);
    void StateIdle(Sys::ProcessState ps);
    void StatePicked(Sys::ProcessState ps);
    void StateSlide(Sys::ProcessState ps);
    void StateFall(Sys::ProcessState ps);
    void StateResult(Sys::ProcessState ps);
    bool TransitionStartIntro() { return m_startIntro != 0; }
    bool TransitionIntroOver() { return m_timer < 0.0f; }
    bool TransitionGlassPicked() { return m_glassPicked != 0; }
    bool TransitionReleased();
    bool TransitionPutDown() { return m_glassPicked == 0; }
    bool TransitionFalling() { return m_lastDistance < m_currentDistance; }
    bool TransitionStopped() { return m_speed <= 0.0f; }
    bool TransitionFallOver() { return m_timer < 0.0f; }
    bool TransitionNextTurn() { return m_nextTurn != 0; }
    static const Definition& GetStatemachineDefinition();

    bool IsCpuPlayer(unsigned long player) const;
    // The mug's input while it stands or is held, once the sequencer runs a try.
    void ReadInput();
    void ShowCounterOnly();
    // Mug and beer at the start node in their loaded orientations.
    void InitBeer();
    void StartCamera(Base::CameraBehaviorNode& behaviour);
    void UpdatePlayerScore();
    void SetScoreText(unsigned long player, int distance, bool valid);
    void SlideStep(float dt);
    void FallStep(float dt);
    float DistanceToEnd() const;
    // The six sounds in loading order.
    std::array<Base::Sound*, 6> Sounds();

    unsigned long m_currentTable;
    unsigned long m_currentRound;
    float m_bestMarker;
    int m_playerDistance[MAX_PLAYERS];
    float m_playerPower[MAX_PLAYERS];
    int m_playerBestDistance[MAX_PLAYERS];
    float m_playerBestPower[MAX_PLAYERS];
    float m_timer;
    float m_power;
    float m_speed;
    float m_fall;
    float m_angle;
    float m_rotation;
    float m_rotationSum;
    float m_maxTableLength;
    float m_maxDistance;
    float m_lastDistance;
    float m_currentDistance;
    Ogre::Vector3 m_direction;
    int m_sfxSlideHandle;
    float m_sfxMaxPower;
    unsigned long m_lastGameWinner;
    int m_startIntro;
    int m_tryOver;
    int m_glassPicked;
    int m_nextTurn;
    int m_isSuddenDeath;
    // The power-bar value of the mug while it was held last.
    float m_powerPosition;
    float m_aiPickingTime;
    float m_humanIdle = 0.0f;
    float m_lastHumanPower = 0.0f;
    // The developer switch made this round the sudden death's start.
    bool m_shortcutRound;

    Ogre::SceneNode* m_mug;
    Ogre::SceneNode* m_beer;
    Ogre::SceneNode* m_counters[NUM_COUNTERS];
    Ogre::SceneNode* m_start;
    Ogre::SceneNode* m_ends[NUM_COUNTERS];
    Ogre::SceneNode* m_marker;
    Ogre::SceneNode* m_beerCameraNode;
    Ogre::Quaternion m_mugOrientation;
    Ogre::Quaternion m_beerOrientation;
    Ogre::Vector3 m_beerOffset;
    Base::CameraBehaviorNode m_pickCamera;
    Base::CameraBehaviorNode m_defaultCamera;
    Base::CameraBehaviorNode m_followCamera;

    Sys::GroupAsyncObject m_loader;
    Base::AsyncOgreResource m_sceneLoader;
    BeerGui m_gui;
    Base::Sound m_sfxTheketake00;
    Base::Sound m_sfxThekepush00;
    Base::Sound m_sfxThekepull00;
    Base::Sound m_sfxThekeslide00;
    Base::Sound m_sfxThekebreak00;
    Base::Sound m_musTra02;
};
} // namespace Game
