// The slot-car race. Up to four players race slot cars round one closed track, each setting
// the speed of a car by tilting the remote; a car that takes a curve too fast slides or spins,
// and a car that runs into the car ahead knocks it off the track. When the race is really
// parallel all cars race at once and the longest distance wins; otherwise the players race one
// after the other against the best run so far (shown as a ghost car) and the best time wins.
//
// Reached only through its registry entry (identifier 18) and the minigame base; the race's state
// machine (Init, StartCountdown, Race, FinishCountdown, Quit) runs from the game's Update. The
// cars, the track and the ghost record are Game_SlotCarCar, Game_SlotCarTrack, Game_SlotCarGhost.
// Main thread only.
#pragma once

#include "Game_MiniGame.h"
#include "Game_SlotCarGui.h"

#include "Base_AsyncOgreResource.h"
#include "Base_EntityLoader.h"
#include "Base_Sound.h"

#include "Sys_ExternalVariable.h"
#include "Sys_GroupAsyncObject.h"
#include "Sys_StatemachineOwner.h"

#include "OgreVector.h"

#include <array>
#include <memory>

namespace Ogre
{
class Camera;
class SceneNode;
} // namespace Ogre

namespace Game
{
class DigitalDisplay;
class SlotCarCar;
class SlotcarTrack;

class SlotCar : public MiniGame, public Sys::StatemachineOwner<SlotCar>
{
    friend class Sys::StatemachineOwner<SlotCar>;

public:
    enum State
    {
        Init = 0,
        StartCountdown = 1,
        Race = 2,
        FinishCountdown = 3,
        Quit = 4
    };

    static constexpr unsigned int NUM_CARS = 4;
    // Moderator signals: the leader at a quarter, half and three quarters of the laps, the
    // leader spinning, and a knocked-off car's character (157 the star, 158 + its type).
    static constexpr unsigned int SIGNAL_FIRST_25_RACE = 153;
    static constexpr unsigned int SIGNAL_FIRST_50_RACE = 154;
    static constexpr unsigned int SIGNAL_FIRST_75_RACE = 155;
    static constexpr unsigned int SIGNAL_FIRST_TURN = 156;
    static constexpr unsigned int SIGNAL_HIT_STAR = 157;
    static constexpr unsigned int SIGNAL_HIT_CANDIDATE = 158;
    // Bounds of the tuned divisors: the cars' top speed (path units a frame) and the spread of
    // the cars that maps to the full zoom range (at least the least spread that counts).
    static constexpr float LEAST_TOP_SPEED = 0.1f;
    static constexpr float MOST_TOP_SPEED = 1000.0f;
    static constexpr float LEAST_FULL_ZOOM_SPREAD = 0.1f;
    // Cars closer than this along the track hit.
    static constexpr float HIT_GAP = 10.0f;
    static constexpr float NO_TIME = 9999.9f;

    // The start light: red, red, green for a second each, with a beep at each.
    class TrafficLight
    {
    public:
        TrafficLight();
        void Init(unsigned int maxStartCounter, SlotCar* owner);
        void Reset();
        void Set(unsigned int index, bool set);
        void Update();
        void UpdateAudio();
        bool IsComplete() const;
        int GetAudioCounter() const { return m_audioCounter; }

    private:
        SlotCar* m_owner;
        Ogre::SceneNode* m_nodes[3];
        float m_counter;
        float m_audioDelay;
        int m_audioCounter;
        unsigned int m_maxStartCounter;
    };

    explicit SlotCar(WeakPtr<MiniGameConfig> config);
    ~SlotCar() override;

    static MiniGame* Create(WeakPtr<MiniGameConfig> config);

    void Update(float updateTime) override;
    bool IsTryOver() override { return GetCurrentState() == Quit; }
    bool SupportParallelPlaying() const override { return true; }
    bool IsSuddenDeath() override { return false; }
    void UpdateControllerConfig() override;
    void ConfigurePlayer(const char* vccPrefix, std::vector<unsigned long> animSet) override;
    MiniGameBaseGui* GetGui() override { return &m_gui; }
    Options::MiniGames GetGameID() const override { return Options::MINIGAME_SLOTCAR; }
    void UpdateRanking() override;
    PlayerOrder GetPlayerOrder() const override { return PLAYERORDER_FIRST; }
    Base::Sound* GetMusic() override { return &m_musTra02; }
    bool HandlePlayerDone() const override { return false; }
    void OnQuit() override { QuitCamera(); }
    void OnRoundInitEnter() override;
    void OnTryRunEnter() override;
    void OnTryQuitEnter() override;

    Base::Sound& GetSfxMiniflitzercountdown00() { return m_sfxMiniflitzercountdown00; }
    Base::Sound& GetSfxMiniflitzercountdown01() { return m_sfxMiniflitzercountdown01; }
    Base::Sound& GetSfxMiniflitzermotor00High() { return m_sfxMiniflitzermotor00High; }
    Base::Sound& GetSfxMiniflitzerslip00() { return m_sfxMiniflitzerslip00; }
    Base::Sound& GetSfxMiniflitzerretire00() { return m_sfxMiniflitzerretire00; }

    // The knock-off rule for car A on segment a at p(A) into it with r(A) left of it, and car B:
    // 0 nobody hit, 1 A hit, 2 B hit.
    static int HitOf(unsigned long a, float pA, float rA, unsigned long b, float pB, float rB);
    // The camera's step along its view: +speed back, -speed forward, 0 inside the dead band.
    static float ZoomStep(float actual, float wanted, float zoomSpeed);
    // The tuned top speed of the cars and the spread of the cars that maps to the full zoom
    // range, as the race divides by them.
    static float TopSpeed();
    static float FullZoomSpread();
    static const char* GetResourceGroup() { return "Miniflitzer"; }

    // For the bench.
    SlotCarCar* GetCar(unsigned int i) const { return m_pCars[i]; }
    SlotcarTrack* GetTrack() const { return m_pTrack; }
    DigitalDisplay* GetDisplay() const { return m_pDisplay; }
    TrafficLight& GetTrafficLight() { return m_trafficLight; }
    float GetCurrentTime() const { return m_currentTime; }
    float GetCountdownCounter() const { return m_countdownCounter; }
    float GetBestTime() const { return m_bestTime; }
    float GetPlayerTime(unsigned long player) const { return m_playerTime[player]; }
    SlotCarCar* GetBestGhostCar() const { return m_pBestGhostCar; }
    Ogre::Camera* GetCamera() const { return m_camera; }
    void UpdateCamera();
    void HandleCollision();

    static Sys::TypedExternalVariable<float> m_maxCarDistance;
    static Sys::TypedExternalVariable<float> m_cameraZoomRange;
    static Sys::TypedExternalVariable<float> m_cameraMinZoom;
    static Sys::TypedExternalVariable<float> m_cameraZoomSpeed;
    static Sys::TypedExternalVariable<int> m_numRounds;
    static Sys::TypedExternalVariable<int> m_maxEndCounter;
    static Sys::TypedExternalVariable<float> m_acceleration;
    static Sys::TypedExternalVariable<float> m_break;
    static Sys::TypedExternalVariable<float> m_maxSpeed;
    static Sys::TypedExternalVariable<float> m_limitWarning;
    static Sys::TypedExternalVariable<float> m_limitRotate;
    static Sys::TypedExternalVariable<float> m_rotationMaxTime;
    static Sys::TypedExternalVariable<float> m_rotationSum;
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
    void StateStartCountdown(Sys::ProcessState ps);
    void StateRace(Sys::ProcessState ps);
    void StateFinishCountdown(Sys::ProcessState ps);
    void StateQuit(Sys::ProcessState ps);
    bool TransitionBeginStartCountdown() { return m_beginStartCountdown != 0; }
    bool TransitionStartRace() { return m_trafficLight.IsComplete(); }
    bool TransitionBeginFinishCountdown();
    bool TransitionQuitRace();
    static const Definition& GetStatemachineDefinition();

    void CreateGame();
    void DeleteGame();
    void ConfigurePlayer();
    void UpdatePlayer();
    void UpdateWinner();
    void InitCamera();
    void QuitCamera();
    Ogre::Vector3 GetCarsCenter() const;
    float GetMaxCarDistance() const;
    unsigned long Players() const { return ConfiguredPlayers(); }
    bool TakesPart(unsigned long i) const;
    // The lap count that completes the race, at least one.
    unsigned int LapsToFinish() const;
    std::array<Base::Sound*, 10> Sounds();

    Sys::GroupAsyncObject m_loader;
    Base::AsyncOgreResource m_sceneLoader;
    Base::MovableObjectLoader m_psLoader[NUM_CARS];
    float m_camZoomOut;
    float m_camInitY;
    Ogre::Camera* m_camera;
    Ogre::Vector3 m_cameraTarget;
    Ogre::Vector3 m_pathCenter;
    Ogre::Vector3 m_cameraOrigin;
    float m_cameraDistance;
    SlotcarTrack* m_pTrack;
    SlotCarCar* m_pCars[NUM_CARS];
    TrafficLight m_trafficLight;
    unsigned int m_maxStartCounter;
    SlotCarGui m_gui;
    DigitalDisplay* m_pDisplay;
    float m_currentTime;
    float m_countdownCounter;
    SlotCarCar* m_pBestGhostCar;
    float m_bestTime;
    float m_playerTime[MAX_PLAYERS];
    unsigned int m_lastRound[MAX_PLAYERS];
    unsigned long m_lastGameWinner;
    Base::Sound m_sfxMiniflitzercountdown00;
    Base::Sound m_sfxMiniflitzercountdown01;
    Base::Sound m_sfxMiniflitzermotor00High;
    Base::Sound m_sfxMiniflitzerslip00;
    Base::Sound m_sfxMiniflitzerretire00;
    Base::Sound m_sfxMiniflitzerfinish00;
    Base::Sound m_sfxMiniflitzerfinish01;
    Base::Sound m_sfxMiniflitzerfinish02;
    Base::Sound m_sfxMiniflitzerfinish03;
    Base::Sound m_musTra02;
    int m_beginStartCountdown;
};
} // namespace Game
