// The plunger throw. Each player in turn throws three rubber plungers at a target board across
// the studio: a timing bar sweeping up and down gives the throw's angle, the swing of the remote
// its strength. An angle outside the target's green zone bounces off and scores nothing; else
// the plunger sticks at a height that follows from the strength, and its height band scores 6 to
// 10 points. Three rounds on targets 1 to 3; a tie for the lead after the last round adds
// sudden-death rounds on the third target.
//
// Reached only through its registry entry (identifier 21) and the minigame base; one inner state
// machine (Idle, AnimationStart, Ready, AnimationEnd, Flying, Result, Bounce, Quit) runs from the
// sequencer's try run. The console input and the computer live in Game_WiiPlumber.cpp. Main
// thread only.
#pragma once

#include "Game_ExternalVariableString.h"
#include "Game_MiniGame.h"
#include "Game_PlumberGui.h"

#include "Base_AsyncOgreResource.h"
#include "Base_CameraBehaviorAnimationState.h"
#include "Base_CameraBehaviorNode.h"
#include "Base_EntityLoader.h"
#include "Base_Sound.h"

#include "Sys_ExternalVariable.h"
#include "Sys_GroupAsyncObject.h"
#include "Sys_StatemachineOwner.h"

#include "OgreQuaternion.h"
#include "OgreVector.h"

#include <array>
#include <string>
#include <vector>

namespace Ogre
{
class Entity;
class ParticleSystem;
class SceneNode;
} // namespace Ogre

namespace Game
{
class CharacterCandidate;

class Plumber : public MiniGame, public Sys::StatemachineOwner<Plumber>
{
    friend class Sys::StatemachineOwner<Plumber>;

public:
    enum State
    {
        S_IDLE = 0,
        S_READY = 1,
        S_FLYING = 2,
        S_RESULT = 3,
        S_BOUNCE = 4,
        S_QUIT = 5,
        S_ANIMATIONSTART = 6,
        S_ANIMATIONEND = 7
    };

    enum BarDirection
    {
        BD_NONE = 0,
        BD_UP = 1,
        BD_DOWN = 2
    };

    struct ValueRange
    {
        float min;
        float max;
    };

    static constexpr int NUM_TARGETS = 3;
    static constexpr int NUM_BANDS = 9;
    static constexpr int PLUNGERS_PER_TURN = 3;
    // The string tunables are copied into a buffer of this size before they are split.
    static constexpr size_t TUNING_TEXT_SIZE = TUNED_LIST_TEXT_SIZE;
    // Moderator signals: a bounce, 10 points, 8 or 9, 6 or 7.
    static constexpr unsigned int SIGNAL_BOUNCE = 123;
    static constexpr unsigned int SIGNAL_TEN = 124;
    static constexpr unsigned int SIGNAL_HIGH = 125;
    static constexpr unsigned int SIGNAL_LOW = 126;

    explicit Plumber(WeakPtr<MiniGameConfig> config);
    ~Plumber() override;

    static MiniGame* Create(WeakPtr<MiniGameConfig> config);

    void Update(float updateTime) override;
    bool IsTryOver() override { return m_tryOver != 0; }
    unsigned int GetNumRounds() const override { return 3; }
    unsigned int GetNumTrys() const override { return PLUNGERS_PER_TURN; }
    bool SupportParallelPlaying() const override { return false; }
    bool IsSuddenDeath() override { return m_suddenDeath != 0; }
    void UpdateControllerConfig() override;
    MiniGameBaseGui* GetGui() override { return &m_gui; }
    Options::MiniGames GetGameID() const override { return Options::MINIGAME_PLUMBER; }
    void UpdateRanking() override;
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_RANDOM; }
    Base::Sound* GetMusic() override { return &m_musTra05; }
    const char* GetGameCameraName() override { return "minigame_cam_04"; }

    void OnInit() override;
    void OnQuit() override;
    void OnRoundInitEnter() override;
    void OnRoundQuitEnter() override;
    void OnTurnInitEnter() override;
    void OnTurnQuitEnter() override {}
    void OnTryRunEnter() override;
    void OnTryRunUpdate() override;
    void OnTryQuitEnter() override;

    // The console input of a human thrower (Game_WiiPlumber.cpp): the swing meter's power, the
    // throw button and the timing bar.
    void ProcessInput();
    // The computer's throw (Game_WiiPlumber.cpp).
    void AI();
    // A value from 0 to `range` in steps of 0.01.
    static float RandFloat(float range);
    // The height band of a power in an interval: 0 below, 8 above, 1 to 8 inside.
    static int Band(float power, const ValueRange& interval);
    // The plunger's height change over its flight to a board `height` high: below the interval
    // the power becomes 0 and the plunger ends at the board's foot, above it 1 and at its top.
    static float FinalYDeflection(float& power, const ValueRange& interval, float height, float halfHeight);
    // Splits a tunable's text, cut to the buffer's size, into at most `capacity` numbers; the
    // numbers left over are reported naming the tunable. Returns the numbers read.
    static std::vector<float> SplitNumbers(const ExternalVariableString& variable, size_t capacity);
    static const char* GetResourceGroup() { return "Poempel"; }

    // For the bench.
    int GetScoreCurrent(unsigned long player) const { return m_scoreCurrent[player]; }
    void SetScoreCurrent(unsigned long player, int score) { m_scoreCurrent[player] = score; }
    int GetRoundScore(unsigned long player) const { return m_roundScore[player]; }
    void SetRoundScore(unsigned long player, int score) { m_roundScore[player] = score; }
    int GetTargetID() const { return m_targetID; }
    float GetRotation() const { return m_rotation; }
    void SetRotation(float rotation) { m_rotation = rotation; }
    float GetPower() const { return m_power; }
    void SetPower(float power) { m_power = power; }
    BarDirection GetBarDirection() const { return m_barDirection; }
    void SetBarDirection(BarDirection direction) { m_barDirection = direction; }
    bool HasBeenThrown() const { return m_hasBeenThrown; }
    bool IsButtonPressed() const { return m_buttonPressed; }
    void SetButtonPressed(bool pressed) { m_buttonPressed = pressed; }
    const ValueRange& GetRotRange(int target) const { return m_rotRange[target]; }
    const ValueRange& GetPowerRange(int target) const { return m_powerRange[target]; }
    float GetBarSpeedRotation(int target) const { return m_barSpeedRotation[target]; }
    float GetFinalYDeflection() const { return m_finalYDeflection; }
    float GetTargetHeight() const { return m_targetHeight; }
    float GetPlumberHalfHeight() const { return m_plumberHalfHeight; }
    unsigned int GetCurrentRegionScore() const { return m_currentRegionScore; }
    Ogre::SceneNode* GetPlumberNode() const { return m_plumberNode; }
    // One step of the timing bar by `seconds` (part of the human input).
    void MoveTimingBar(float seconds);
    // The scoring of the throw as it stands, as on entering Result.
    void UpdateScore();

    static ExternalVariableString m_rotationIntervalls;
    static ExternalVariableString m_powerIntervalls;
    static Sys::TypedExternalVariable<float> m_rotSpeed;
    static Sys::TypedExternalVariable<float> m_moveSpeed;
    static Sys::TypedExternalVariable<float> m_bounceSpeed;
    static ExternalVariableString m_barSpeedRotationText;
    static ExternalVariableString m_barSpeedPowerText;
    static Sys::TypedExternalVariable<float> m_aiRotProb;
    static Sys::TypedExternalVariable<float> m_aiPowProb;
    static Sys::TypedExternalVariable<float> m_throwRotationIdent;
    static Sys::TypedExternalVariable<float> m_throwPowerMin;
    static Sys::TypedExternalVariable<float> m_throwPowerMax;
    static Sys::TypedExternalVariable<float> m_throwPowerOffset;
    static Sys::TypedExternalVariable<float> m_throwBarReset;
    static Sys::TypedExternalVariable<float> m_throwBarTimer;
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
    void StateIdle(Sys::ProcessState ps);
    void StateReady(Sys::ProcessState ps);
    void StateFlying(Sys::ProcessState ps);
    void StateResult(Sys::ProcessState ps);
    void StateBounce(Sys::ProcessState ps);
    void StateQuit(Sys::ProcessState ps);
    void StateAnimationStart(Sys::ProcessState ps);
    void StateAnimationEnd(Sys::ProcessState ps);
    bool TransitionStartThrow();
    bool TransitionStartShown();
    bool TransitionThrown() { return m_hasBeenThrown; }
    bool TransitionAnimationEnded();
    bool TransitionReachedTarget();
    bool TransitionBounces() { return OutsideGreenZone(); }
    bool TransitionResultShown() { return m_resultTimer <= 0.0f; }
    bool TransitionFallen();
    bool TransitionAlways() { return true; }
    static const Definition& GetStatemachineDefinition();

    bool IsCpuPlayer(unsigned long player) const;
    CharacterCandidate* Character(unsigned long player) const;
    bool OutsideGreenZone() const;
    void ParseTuning();
    void InitScene();
    void SetTargetNodeState(int index, bool visible);
    void SetTarget();
    void ShowStrengthAndRotation();
    void PlayersToSeats();
    void AttachPlungerToNode();
    void FlightStep(float dt);
    void ResultStep(float dt);
    void SetScoreTexts(unsigned long player, int shown);
    void Cut(Base::Camera::Behavior& behaviour);
    // The eleven sounds in loading order.
    std::array<Base::Sound*, 11> Sounds();

    PlumberGui m_gui;
    Sys::GroupAsyncObject m_loader;
    Base::AsyncOgreResource m_sceneLoader;
    Base::MovableObjectLoader m_psLoader;
    Base::CameraBehaviorNode m_nodeCameraCandidates;
    Base::CameraBehaviorNode m_nodeCameraTarget;
    Base::CameraBehaviorAnimationState m_animatedCamera02;
    Base::CameraBehaviorAnimationState m_animatedCameraShock;
    Base::CameraBehaviorAnimationState m_animatedCameraShockFail;
    int m_scoreCurrent[MAX_PLAYERS];
    int m_roundScore[MAX_PLAYERS];
    unsigned int m_targetScore;
    unsigned int m_currentScore;
    unsigned int m_currentRegionScore;
    float m_resultTimer;
    unsigned long m_lastGameWinner;
    int m_tryOver;
    int m_suddenDeath;
    int m_remainingPlumber;
    bool m_hasBeenThrown;
    bool m_hasReachedTarget;
    bool m_buttonPressed;
    bool m_plumberReleased;
    bool m_throwSoundsPlayed;
    BarDirection m_barDirection;
    int m_targetID;
    Ogre::SceneNode* m_targetNode;
    Ogre::SceneNode* m_plumberNode;
    Ogre::Entity* m_plumberEntity;
    Ogre::SceneNode* m_charposNode;
    Ogre::SceneNode* m_particleHelper;
    Ogre::Vector3 m_plumberBackupPosition;
    Ogre::Quaternion m_plumberBackupOrientation;
    float m_plumberHalfHeight;
    float m_plumberWidth;
    float m_rotation;
    float m_power;
    float m_maxDistance;
    float m_currentDistance;
    float m_maxRotation;
    float m_currentRotation;
    float m_finalYDeflection;
    float m_yDeflectionSpeed;
    float m_targetHeight;
    float m_barSpeedRotation[NUM_TARGETS];
    float m_barSpeedPower[NUM_TARGETS];
    ValueRange m_rotRange[NUM_TARGETS];
    ValueRange m_powerRange[NUM_TARGETS];
    int m_scores[NUM_BANDS];
    bool m_aabbInited;
    float m_emitterRate;
    Ogre::ParticleSystem* m_particleSystem;
    float m_timeStamp;
    Base::Sound m_musTra05;
    Base::Sound m_sfxPoempelthrow00;
    Base::Sound m_sfxPoempelthrow01;
    Base::Sound m_sfxPoempelmiss00;
    Base::Sound m_sfxPoempelhit00;
    Base::Sound m_sfxPoempelscore00;
    Base::Sound m_sfxPoempelscore01;
    Base::Sound m_sfxPoempelscore02;
    Base::Sound m_sfxPoempelscore03;
    Base::Sound m_sfxPoempelscore04;
    Base::Sound m_sfxPoempelscore05;
    int m_sfxPoempelthrow00Handle;
    int m_sfxPoempelthrow01Handle;
};
} // namespace Game
