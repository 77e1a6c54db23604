// The minigolf. One of four putting tracks is drawn when the game loads; the players take turns,
// each putting three balls from a start shifted sideways at random, and every ball scores by how
// near the hole it comes to rest: 10, 6, 4, 2, 1 or 0 points. Three rounds; the highest total
// wins, and a tie at the top after the last round adds rounds for everybody until one leads.
//
// A human aims holding button 1 and tilting the remote, then holds button 2 and swings; letting
// go of button 2 with a power above a quarter strikes. The computer aims at the hole and draws
// its power from a band. Reached only through its registry entry (identifier 14) and the minigame
// base; one inner state machine (Prepare, Aim, Flake, Roll, Result, CameraReset) runs from the
// sequencer's try run. The console input lives in Game_WiiMiniGolf.cpp. Main thread only.
#pragma once

#include "Game_MiniGame.h"
#include "Game_MiniGolfGui.h"

#include "Base_AsyncOgreResource.h"
#include "Base_CameraBehaviorNode.h"
#include "Base_Sound.h"

#include "Sys_ExternalVariable.h"
#include "Sys_GroupAsyncObject.h"
#include "Sys_StatemachineOwner.h"

#include "OgreQuaternion.h"
#include "OgreVector.h"

#include <array>

namespace Ogre
{
class AnimationState;
class Entity;
class SceneNode;
} // namespace Ogre

namespace Game
{
class CharacterCandidate;

class MiniGolf : public MiniGame, public Sys::StatemachineOwner<MiniGolf>
{
    friend class Sys::StatemachineOwner<MiniGolf>;

public:
    enum State
    {
        S_PREPARE = 0,
        S_AIM = 1,
        S_FLAKE = 2,
        S_ROLL = 3,
        S_RESULT = 4,
        S_CAMERARESET = 5
    };

    enum AnimationAction
    {
        ANIM_GOLF_NONE = 0,
        ANIM_GOLF_LEFT = 1,  // back swing
        ANIM_GOLF_FLAKE = 2, // top of the back swing
        ANIM_GOLF_RIGHT = 3, // forward swing
        ANIM_GOLF_BACK = 4   // follow-through
    };

    static constexpr int NUM_TRACKS = 4;
    static constexpr int BALLS_PER_TURN = 3;
    // The aim of every ball's start, degrees.
    static constexpr float START_ROTATION = -30.0f;
    // A stroke needs more power than this.
    static constexpr float STRIKE_POWER = 0.25f;
    // A human who neither turns his aim nor swings this long before his stroke has his ball
    // putted for him with his aim and the weakest stroke there is.
    static constexpr float HUMAN_IDLE_LIMIT = 20.0f;
    static constexpr float HUMAN_IDLE_POWER = STRIKE_POWER + 0.01f;
    // The rolling ball stops below this speed or from this depth on.
    static constexpr float STOP_SPEED = 10.0f;
    static constexpr float DEPTH_LIMIT = 1500.0f;
    // Nearer than this the finish camera takes over.
    static constexpr float FINISH_DISTANCE = 150.0f;
    // Commentary: the putt, a stop on the inner target, on the outer one, off the target.
    static constexpr unsigned int SIGNAL_PUTT = 132;
    static constexpr unsigned int SIGNAL_OUTER = 133;
    static constexpr unsigned int SIGNAL_INNER = 134;
    static constexpr unsigned int SIGNAL_OFF = 135;

    explicit MiniGolf(WeakPtr<MiniGameConfig> config);
    ~MiniGolf() override;

    static MiniGame* Create(WeakPtr<MiniGameConfig> config);

    void Update(float updateTime) override;
    bool IsTryOver() override { return m_tryOver != 0; }
    unsigned int GetNumRounds() const override { return 3; }
    unsigned int GetNumTrys() const override { return BALLS_PER_TURN; }
    bool SupportParallelPlaying() const override { return false; }
    bool IsSuddenDeath() override { return m_suddenDeath != 0; }
    void UpdateControllerConfig() override;
    MiniGameBaseGui* GetGui() override { return &m_gui; }
    Options::MiniGames GetGameID() const override { return Options::MINIGAME_MINIGOLF; }
    void UpdateRanking() override;
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_RANDOM; }
    Base::Sound* GetMusic() override { return &m_musTra06; }
    const char* GetGameCameraName() override { return "minigame_cam_05"; }

    void OnInit() override;
    void OnRoundInitEnter() override;
    void OnRoundQuitEnter() override;
    void OnRoundResultEnter() override;
    void OnTurnInitEnter() override;
    void OnTurnQuitEnter() override {}
    void OnTurnResultEnter() override;
    void OnTurnResultLeave() override {}
    void OnTryRunEnter() override;
    void OnTryRunUpdate() override;
    void OnTryQuitEnter() override;

    // The console input of a human current player and the meter's reset (Game_WiiMiniGolf.cpp).
    void ProcessInput();
    // The idle clock of a human current player: it runs while he waits to putt and stops when he
    // turns his aim or swings.
    void CountHumanIdle(bool turned);
    void ResetPower();
    // Whether a swing has armed the shared meter in this run; the bench may disarm it.
    static bool IsMeterArmed();
    static void SetMeterArmed(bool armed);
    // The computer's aiming, swinging and drawing of the power.
    void AI();
    // The computer's stroke power: from its scoring band with its chance, else far too strong
    // (0.90 to 1.00) or too weak (0.00 to 0.50).
    static float AIDrawPower();
    // The leader, the round's winners, and sudden death after a tied last round.
    void EndOfTurn();
    // The points of a ball resting `distance` from the hole.
    static int PointsAt(float distance);
    // The aim's range to either side (at least 0) and its turning factor (at least a small
    // positive one), degrees, as the tuning files set them.
    static float AimRange();
    static float TurnFactor();
    // The computer's aim at the hole seen from the ball, before its random error.
    static float AimAt(const Ogre::Vector3& ball, const Ogre::Vector3& hole);
    // Three-dimensional distance from the ball to the hole.
    float GetDistance() const;
    static const char* GetResourceGroup() { return "Putten"; }

    // For the bench.
    int GetScoreCurrent(unsigned long player) const { return m_scoreCurrent[player]; }
    void SetScoreCurrent(unsigned long player, int score) { m_scoreCurrent[player] = score; }
    int GetRoundScore(unsigned long player) const { return m_roundScore[player]; }
    void SetRoundScore(unsigned long player, int score) { m_roundScore[player] = score; }
    int GetTrack() const { return m_track; }
    int GetBalls() const { return m_balls; }
    float GetRotation() const { return m_rotation; }
    void SetRotation(float rotation) { m_rotation = rotation; }
    float GetAITargetRotation() const { return m_AItargetRotation; }
    float GetSpeed() const { return m_speed; }
    float GetFlakePower() const { return m_flakePower; }
    float GetCurrentFlakePower() const { return m_currentFlakePower; }
    void SetCurrentFlakePower(float power) { m_currentFlakePower = power; }
    float GetRemainingDistance() const { return m_remainingDistance; }
    const Ogre::Vector3& GetGoalPos() const { return m_goalPos; }
    Ogre::SceneNode* GetBallNode() const { return m_ballNode; }
    Ogre::SceneNode* GetTrackNode() const { return m_trackNode; }
    AnimationAction GetAnimationPhase() const { return m_currentAnimDir; }
    bool IsAButtonPressed() const { return AButtonPressed; }
    bool IsBButtonPressed() const { return BButtonPressed; }
    // Puts the ball at a position (as a start shift does).
    void PlaceBall(const Ogre::Vector3& position);

    static Sys::TypedExternalVariable<int> m_AIRange;
    static Sys::TypedExternalVariable<float> m_AIProbToScore;
    static Sys::TypedExternalVariable<float> m_flakePowerMultiplicator;
    static Sys::TypedExternalVariable<float> m_wiiRotationSpeed;
    static Sys::TypedExternalVariable<int> m_aimRange;
    static Sys::TypedExternalVariable<float> m_wiiFlakeOffset;
    static Sys::TypedExternalVariable<float> m_inputShakeThreshold;
    static Sys::TypedExternalVariable<float> m_inputUpSpeed;
    static Sys::TypedExternalVariable<float> m_inputDownAcceleration;
    static Sys::TypedExternalVariable<float> m_inputStartAccelerationLimit;
    static Sys::TypedExternalVariable<float> m_inputDownTime;
    static Sys::TypedExternalVariable<float> m_inputMinLimit;
    static Sys::TypedExternalVariable<float> m_inputMaxLimit;
    static Sys::TypedExternalVariable<int> m_AIScoreOffset;
    static Sys::TypedExternalVariable<int> m_AIScoreRange;
    static Sys::TypedExternalVariable<float> m_distanceScore10;
    static Sys::TypedExternalVariable<float> m_distanceScore6;
    static Sys::TypedExternalVariable<float> m_distanceScore4;
    static Sys::TypedExternalVariable<float> m_distanceScore2;
    static Sys::TypedExternalVariable<float> m_distanceScore1;
    static Descriptor ms_descriptor;

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    bool IsLoadedImpl() override;
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    bool IsUnloadedImpl() override;

private:
    void StatePrepare(Sys::ProcessState ps);
    void StateAim(Sys::ProcessState ps);
    void StateFlake(Sys::ProcessState ps);
    void StateRoll(Sys::ProcessState ps);
    void StateResult(Sys::ProcessState ps);
    void StateCameraReset(Sys::ProcessState ps);
    bool TransitionAButtonPressed() { return AButtonPressed && !CameraBlending(); }
    bool TransitionBButtonPressed() { return BButtonPressed && !CameraBlending(); }
    bool TransitionAButtonReleased() { return !AButtonPressed; }
    bool TransitionFlakePowerSet() { return m_currentFlakePower > STRIKE_POWER && !BButtonPressed; }
    bool TransitionBButtonReleased() { return !BButtonPressed && !CameraBlending(); }
    bool TransitionHumanIdle() { return m_humanIdle >= HUMAN_IDLE_LIMIT; }
    bool TransitionFlakePowerExhausted() { return m_speed <= 0.0f; }
    bool TransitionBallsLeft() { return m_balls > 0; }
    bool TransitionCameraResetComplete() { return !CameraBlending(); }
    static const Definition& GetStatemachineDefinition();

    bool IsCpuPlayer(unsigned long player) const;
    CharacterCandidate* Character(unsigned long player) const;
    bool CameraBlending() const;
    void StartCamera(Base::CameraBehaviorNode& behaviour, float seconds);
    void InitScene();
    void PlaceCharacter();
    // Every player's character back at its seat, standing idle; the putter hidden.
    void CharactersToSeats();
    void HidePutter();
    void UpdateScore();
    void HandleStrenghtBar();
    void ResetStrengthBar();
    void SetBallTransparency(bool on);
    void UpdatePutterAnimation();
    void Aim();
    void Stroke();
    void RollStep(float dt);
    void SwingSound(float dt);
    void SetPutterAnimState();
    // The five sounds in loading order.
    std::array<Base::Sound*, 5> Sounds();

    int m_suddenDeath;
    int m_tryOver;
    int m_scoreCurrent[MAX_PLAYERS];
    int m_roundScore[MAX_PLAYERS];
    MiniGolfGui m_gui;
    float m_timeStamp;
    Sys::GroupAsyncObject m_loader;
    Base::AsyncOgreResource m_sceneLoader;
    int m_balls;
    int m_track;
    float m_speed;
    float m_remainingDistance;
    float m_maxRemainingDistance;
    int m_murmurPlaying;
    float m_rotation;
    Ogre::Vector3 m_ballDir;
    Ogre::SceneNode* m_ballNode;
    Ogre::Vector3 m_ballStartPos;
    Ogre::SceneNode* m_golfClub;
    Ogre::Vector3 m_clubStartPos;
    Ogre::SceneNode* m_trackNode;
    Ogre::Quaternion m_clubOrientation;
    Ogre::SceneNode* m_pPutterNode;
    Ogre::Entity* m_pPutterEntity;
    Ogre::Vector3 m_clubOriginalPos;
    Ogre::Vector3 m_ballOriginalPos;
    Ogre::Vector3 m_goalPos;
    Ogre::SceneNode* m_pCharacterParents[MAX_PLAYERS];
    float m_flakePower;
    float m_audioFlakePower;
    float m_oldFlakePower;
    float m_rotPower;
    float m_currentFlakePower;
    bool AButtonPressed;
    bool BButtonPressed;
    float m_humanIdle = 0.0f;
    float m_lastHumanPower = 0.0f;
    unsigned long m_lastPlayer;
    unsigned long m_lastGameWinner;
    float m_AItargetRotation;
    Ogre::SceneNode* m_ballCameraNode;
    Base::CameraBehaviorNode m_nodeCameraBall;
    Base::CameraBehaviorNode m_nodeCameraDefault;
    Base::CameraBehaviorNode m_nodeCameraAim;
    Base::CameraBehaviorNode m_nodeCameraFinish;
    Ogre::Vector3 m_ballCameraStartPos;
    Base::Sound m_sfxPuttencamera00;
    Base::Sound m_sfxPuttenswing00;
    Base::Sound m_sfxPuttenhit00;
    Base::Sound m_sfxPuttenroll00;
    Base::Sound m_musTra06;
    int m_sfxPuttenroll00Handle;
    int m_sfxPuttencamera00Handle;
    int m_sfxPuttenswing00Handle;
    AnimationAction m_currentAnimDir;
    Ogre::AnimationState* m_pPutterAnimState;
    float m_flakeDirection;
    float m_currentFlake;
};
} // namespace Game
