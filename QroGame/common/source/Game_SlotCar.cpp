/*
 * Runs the slot car race as a chain of states: start light, race, finish countdown and roll-out.
 * IsReallyParallel splits much of the logic: either all cars race together, or players drive in
 * turn against the best time so far, whose car then runs as a ghost. While the race and the finish
 * countdown last, UpdatePlayer moves the cars, marks finishers and looks for collisions, and the
 * transitions read the flags the cars carry afterwards. UpdateWinner settles the result when the
 * finish countdown is left, and UpdateRanking turns times or distances into scores. The cars,
 * track and display exist from CreateGame, at the end of loading, until DeleteGame.
 */
#include "Game_SlotCar.h"

#include "Game_CharacterCandidate.h"
#include "Game_DigitalDisplay.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"
#include "Game_SlotCarCar.h"
#include "Game_SlotCarTrack.h"

#include "Base_AudioManager.h"
#include "Base_Camera.h"

#include "Sys_Debug.h"
#include "Sys_TunedValue.h"

#include "OgreCamera.h"
#include "OgreEntity.h"
#include "OgreRenderWindow.h"
#include "OgreRoot.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"
#include "OgreViewport.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

namespace Game
{
namespace SlotCarLocal
{
MiniGameServices& Services()
{
    return MiniGameServices::Get();
}

constexpr const char* CONTROLLER_PREFIX = "MinigameFlitzerPlayer";
constexpr const char* MUSIC_GROUP = "General";
constexpr const char* CAMERA_NAME = "minigame_cam_02";
constexpr const char* TRACK_NAME = "miniflitzer_pfad_strecke";
constexpr float ANIMATION_BLEND = 0.3f;
constexpr unsigned long STANDING_IDLE = 0;
constexpr unsigned int START_SECONDS = 3;
constexpr float BEEP_INTERVAL = 1.0f;
// The camera moves only when it is farther than this from the distance it wants.
constexpr float ZOOM_DEAD_BAND = 10.0f;
constexpr float CAMERA_NEAR = 1.0f;
constexpr float CAMERA_FAR = 100000.0f;
// A spread between the cars below this counts as no spread at all.
constexpr float NO_SPREAD = 0.1f;
// A time that counts as none in the one-at-a-time ranking and winner.
constexpr float NO_RANKING_TIME = -999999.9f;
// Race times must lie below this to win. UpdateWinner also starts its search from it, so a best
// time still at the limit means that nobody finished.
constexpr float TIME_LIMIT = 99999.9f;
// With a best time below this the display counts down from it; otherwise it counts the race time
// up.
constexpr float COUNTDOWN_FROM_BEST = 9000.0f;
// A race never takes more laps than this, whatever a tuning file says.
constexpr int MOST_LAPS = 1000;

// Names count from 1 while car indices count from 0, so car 0 is miniflitzer_auto_player_1.
std::string CarName(unsigned int n)
{
    char name[64];
    std::snprintf(name, sizeof name, "miniflitzer_auto_player_%u", n);
    return name;
}
} // namespace SlotCarLocal

using Sys::AnyFloat;
using Sys::AnyInt;

// The camera values are read anew in each UpdateCamera; how they combine is shown there.
Sys::TypedExternalVariable<float> SlotCar::m_maxCarDistance("SlotCar_MaxCarDistance", "MaxCarDistance", 500.0f,
                                                            AnyFloat());
Sys::TypedExternalVariable<float> SlotCar::m_cameraZoomRange("SlotCar_MaxCameraZoomRange", "MaxCameraZoomRange",
                                                             500.0f, AnyFloat());
Sys::TypedExternalVariable<float> SlotCar::m_cameraMinZoom("SlotCar_MinCameraZoomDistance", "MinCameraZoomDistance",
                                                           200.0f, AnyFloat());
Sys::TypedExternalVariable<float> SlotCar::m_cameraZoomSpeed("SlotCar_CameraZoomSpeed", "CameraZoomSpeed", 3.0f,
                                                             AnyFloat());
Sys::TypedExternalVariable<int> SlotCar::m_numRounds("SlotCar_NumRounds", "NumRounds", 8, AnyInt());
Sys::TypedExternalVariable<int> SlotCar::m_maxEndCounter("SlotCar_CountdownTime", "CounterdownTime", 10, AnyInt());
// This value and the other handling values below go to the cars in CreateGame, the top speed
// clamped by TopSpeed.
Sys::TypedExternalVariable<float> SlotCar::m_acceleration("SlotCar_Acceleration", "Acceleration", 0.1f, AnyFloat());
Sys::TypedExternalVariable<float> SlotCar::m_break("SlotCar_Break", "Break", 0.6f, AnyFloat());
Sys::TypedExternalVariable<float> SlotCar::m_maxSpeed("SlotCar_MaxSpeed", "MaxSpeed", 4.0f, AnyFloat());
Sys::TypedExternalVariable<float> SlotCar::m_limitWarning("SlotCar_LimitWarning", "SlotCar_LimitWarning", 1501.0f,
                                                          AnyFloat());
Sys::TypedExternalVariable<float> SlotCar::m_limitRotate("SlotCar_LimitRotate", "SlotCar_LimitRotate", 6501.0f,
                                                         AnyFloat());
Sys::TypedExternalVariable<float> SlotCar::m_rotationMaxTime("SlotCar_TimeRotate", "SlotCar_TimeRotate", 2.0f,
                                                             AnyFloat());
Sys::TypedExternalVariable<float> SlotCar::m_rotationSum("SlotCar_RotationSum", "SlotCar_RotationSum", 360.0f,
                                                         AnyFloat());

MiniGame::Descriptor SlotCar::ms_descriptor(Options::MINIGAME_SLOTCAR, &SlotCar::Create, "Data/Miniflitzer",
                                            "Miniflitzer");

// The start light

SlotCar::TrafficLight::TrafficLight()
    : m_owner(nullptr), m_nodes(), m_counter(0.0f), m_audioDelay(0.0f), m_audioCounter(0),
      m_maxStartCounter(SlotCarLocal::START_SECONDS)
{
}

// Takes its nodes from the loaded scene, so it cannot run before the scene is there; Ogre throws
// when a name is unknown.
void SlotCar::TrafficLight::Init(unsigned int maxStartCounter, SlotCar* owner)
{
    m_maxStartCounter = maxStartCounter;
    m_owner = owner;
    Ogre::SceneManager* scene = SlotCarLocal::Services().GetSceneManager();
    const char* const names[] = {"miniflitzer_ampel_rot_1", "miniflitzer_ampel_rot_2", "miniflitzer_ampel_gruen"};
    for (int i = 0; i < 3; ++i)
        m_nodes[i] = scene->getSceneNode(names[i]);
    Reset();
}

// At most one lamp is lit afterwards: all go dark first, then the chosen one follows set. An index
// above 2 means the green lamp, and Set(0, false) leaves all dark.
void SlotCar::TrafficLight::Set(unsigned int index, bool set)
{
    if (index > 2)
        index = 2;
    for (Ogre::SceneNode* node : m_nodes)
    {
        if (node)
            node->setVisible(false, true);
    }
    if (m_nodes[index])
        m_nodes[index]->setVisible(set, true);
}

void SlotCar::TrafficLight::Reset()
{
    Set(0, false);
    for (int i = 0; i < 2; ++i)
    {
        if (m_nodes[i])
            m_nodes[i]->setVisible(false, true);
    }
    // A counter of 0 makes IsComplete false again, and a delay of 0 lets the first beep sound on
    // the first Update.
    m_counter = 0.0f;
    m_audioDelay = 0.0f;
    m_audioCounter = 0;
}

// The counter holds seconds, and its whole part picks the lamp: from 0 the first red, from 1 the
// second red, from 2 the green, so 1.4 lights lamp 1. At m_maxStartCounter the light stops
// changing and IsComplete turns true, with the last lamp still lit.
void SlotCar::TrafficLight::Update()
{
    // The test for a negative counter comes first because converting a negative float to unsigned
    // is undefined.
    if (m_counter < 0.0f || static_cast<unsigned int>(m_counter) >= m_maxStartCounter)
        return;
    Set(static_cast<unsigned int>(m_counter), true);
    UpdateAudio();
    m_counter += SlotCarLocal::Services().GetUpdateTime();
}

void SlotCar::TrafficLight::UpdateAudio()
{
    // The delay starts at 0, so the first call plays at once. With one-second gaps, beeps 0 and 1
    // share a sound and beep 2 has its own, in step with the three lamps.
    m_audioDelay -= SlotCarLocal::Services().GetUpdateTime();
    if (m_audioDelay > 0.0f)
        return;
    if (m_owner)
    {
        if (m_audioCounter == 0 || m_audioCounter == 1)
            m_owner->GetSfxMiniflitzercountdown00().Play();
        else if (m_audioCounter == 2)
            m_owner->GetSfxMiniflitzercountdown01().Play();
    }
    // Adding the interval instead of assigning it carries the overshoot along: a delay of -0.02
    // becomes 0.98, so slow frames do not push later beeps back.
    m_audioDelay += SlotCarLocal::BEEP_INTERVAL;
    ++m_audioCounter;
}

bool SlotCar::TrafficLight::IsComplete() const
{
    return m_counter >= 0.0f && static_cast<unsigned int>(m_counter) >= m_maxStartCounter;
}

// The game

SlotCar::SlotCar(WeakPtr<MiniGameConfig> config)
    : MiniGame(config), m_camZoomOut(0.0f), m_camInitY(0.0f), m_camera(nullptr),
      m_cameraTarget(Ogre::Vector3::ZERO), m_pathCenter(Ogre::Vector3::ZERO), m_cameraOrigin(Ogre::Vector3::ZERO),
      m_cameraDistance(0.0f), m_pTrack(nullptr), m_pCars(), m_maxStartCounter(SlotCarLocal::START_SECONDS),
      m_gui(this), m_pDisplay(nullptr), m_currentTime(0.0f), m_countdownCounter(0.0f), m_pBestGhostCar(nullptr),
      m_bestTime(NO_TIME), m_playerTime(), m_lastRound(), m_lastGameWinner(NO_PLAYER), m_beginStartCountdown(0)
{
    InitStatemachine(Init);
}

SlotCar::~SlotCar()
{
    DeleteGame();
}

MiniGame* SlotCar::Create(WeakPtr<MiniGameConfig> config)
{
    return new SlotCar(config);
}

// The states form one chain, and Quit has no way out of its own; OnTryRunEnter starts the chain
// again with SetState(Init). The table is built on the first call and shared by all instances.
const SlotCar::Definition& SlotCar::GetStatemachineDefinition()
{
    typedef SlotCar S;
    static const Definition definition = {
        "Game::SlotCar",
        {{&S::StateInit, {{&S::TransitionBeginStartCountdown, StartCountdown}}},
         {&S::StateStartCountdown, {{&S::TransitionStartRace, Race}}},
         {&S::StateRace, {{&S::TransitionBeginFinishCountdown, FinishCountdown}}},
         {&S::StateFinishCountdown, {{&S::TransitionQuitRace, Quit}}},
         {&S::StateQuit, {}}}};
    return definition;
}

// Both ends of the clamp matter. A tuned 0 becomes 1, since a car on round 0 would otherwise count
// as finished at the start, and a negative number would turn into a huge one in the cast. A value
// of 5000 becomes 1000.
unsigned int SlotCar::LapsToFinish() const
{
    return static_cast<unsigned int>(Sys::TunedClamp(m_numRounds, 1, SlotCarLocal::MOST_LAPS));
}

void SlotCar::Update(float updateTime)
{
    // The state handlers move the cars, so the state machine runs before the cars' own Update. The
    // cars are null outside the time between CreateGame and DeleteGame.
    UpdateStatemachine();
    m_gui.Update(SlotCarLocal::Services().GetUpdateTime());
    MiniGame::Update(updateTime);
    for (SlotCarCar* car : m_pCars)
    {
        if (car)
            car->Update();
    }
}

void SlotCar::UpdateControllerConfig()
{
    MiniGameServices& services = SlotCarLocal::Services();
    const ControlMode mode = services.GetControlMode();
    if (!m_config.IsNull())
        m_config->controlMode = mode;
    const bool parallel = IsReallyParallel();
    for (unsigned long i = 0; i < Players(); ++i)
    {
        // With multiple controls each player uses his assigned controller, otherwise all share
        // number 1; a parallel race overrides both with the player's own number. Three players on
        // a single control get 1, 1, 1 in turn play, but 1, 2, 3 in a parallel race.
        unsigned long remote = mode == CM_MULTIPLE_CONTROLS ? services.GetControllerNr(i) : 1;
        if (parallel)
            remote = i + 1;
        Player& player = services.GetPlayer(i);
        // A CPU player has no controller to configure.
        if (!player.GetCpuPlayer())
            services.ConfigureController(player, GetControllerFileName(SlotCarLocal::CONTROLLER_PREFIX, remote).c_str());
    }
}

// Sets up the players themselves; the overload without arguments binds them to their cars instead.
void SlotCar::ConfigurePlayer(const char* vccPrefix, std::vector<unsigned long> animSet)
{
    MiniGameServices& services = SlotCarLocal::Services();
    for (unsigned long i = 0; i < Players(); ++i)
    {
        const unsigned long remote = services.GetControlMode() == CM_MULTIPLE_CONTROLS ? services.GetControllerNr(i) : 1;
        Player& player = services.GetPlayer(i);
        const std::string file = GetControllerFileName(vccPrefix, remote);
        // Player numbers count from 1 here. A CPU player gets null in place of a controller file,
        // though the controller number is still stored for him below.
        services.ConfigurePlayer(player, i + 1, player.GetCpuPlayer() ? nullptr : file.c_str(), animSet);
        player.SetControllerNr(remote);
    }
}

// Loading

std::array<Base::Sound*, 10> SlotCar::Sounds()
{
    // The order is part of the contract: BeginLoadImpl pairs the first nine entries with its list
    // of effect files by index, and the music has to stay last because it is initialised
    // separately. A new effect must go to the same position in both lists.
    return {&m_sfxMiniflitzercountdown00, &m_sfxMiniflitzercountdown01, &m_sfxMiniflitzermotor00High,
            &m_sfxMiniflitzerslip00,      &m_sfxMiniflitzerretire00,    &m_sfxMiniflitzerfinish00,
            &m_sfxMiniflitzerfinish01,    &m_sfxMiniflitzerfinish02,    &m_sfxMiniflitzerfinish03,
            &m_musTra02};
}

void SlotCar::BeginLoadImpl()
{
    MiniGameServices& services = SlotCarLocal::Services();
    MiniGame::BeginLoadImpl();
    // The qualified name calls the base class's version, not the one defined in this class. The
    // list contains the standing idle that EndLoadImpl plays.
    MiniGame::ConfigurePlayer(SlotCarLocal::CONTROLLER_PREFIX,
                              {SlotCarLocal::STANDING_IDLE, CharacterCandidate::ANIMATION_STAND_WON_GAME,
                               CharacterCandidate::ANIMATION_STAND_LOST_GAME});
    m_gui.BeginLoad();
    // One particle system is loaded per car, whatever the number of players. The name is the car's
    // name with the suffix joined on directly, as in miniflitzer_auto_player_1particlesystem.
    for (unsigned int n = 1; n <= NUM_CARS; ++n)
    {
        Base::MovableObjectLoader& loader = m_psLoader[n - 1];
        loader.Setup(services.GetSceneManager(), SlotCarLocal::CarName(n) + "particlesystem", "ParticleSystem");
        loader.GetParams()["templateName"] = "PE/miniflitzer";
        m_loader.AddObject(&loader);
    }
    m_sceneLoader.SetResource("MaxScene", "spiel_miniflitzer.scene", GetResourceGroup());
    // The group covers the particle systems and the scene. The movie and the sounds load outside
    // it, so IsLoadedImpl asks for them separately.
    m_loader.AddObject(&m_sceneLoader);
    m_loader.BeginLoad();
    Base::AudioManager* audio = services.GetAudioManager();
    const Base::AudioManager::SoundType effect = Base::AudioManager::ST_SOUNDEFFECT;
    const char* const effects[] = {"sfx_miniflitzercountdown_00.fsb", "sfx_miniflitzercountdown_01.fsb",
                                   "sfx_miniflitzermotor_00_High.fsb", "sfx_miniflitzerslip_00.fsb",
                                   "sfx_miniflitzerretire_00.fsb",     "sfx_miniflitzerfinish_00.fsb",
                                   "sfx_miniflitzerfinish_01.fsb",     "sfx_miniflitzerfinish_02.fsb",
                                   "sfx_miniflitzerfinish_03.fsb"};
    std::array<Base::Sound*, 10> sounds = Sounds();
    for (size_t i = 0; i < 9; ++i)
        sounds[i]->Init(audio, effect, effects[i], GetResourceGroup(), 0);
    m_musTra02.Init(audio, Base::AudioManager::ST_MUSIC, "mus_tra_02.fsb", SlotCarLocal::MUSIC_GROUP, 0);
}

bool SlotCar::IsLoadedImpl()
{
    // The first part that is not ready ends the query, so the sounds are asked about after all the
    // rest has loaded.
    if (!MiniGame::IsLoadedImpl() || !m_gui.IsLoaded() || !SlotCarLocal::Services().CandidateAnimationsComplete() ||
        !m_loader.IsLoaded())
        return false;
    for (Base::Sound* sound : Sounds())
    {
        if (!sound->IsLoaded())
            return false;
    }
    return true;
}

void SlotCar::EndLoadImpl()
{
    MiniGame::EndLoadImpl();
    SlotCarLocal::Services().EndCandidateAnimationUpdates();
    // CreateGame needs the loaded scene, and ConfigurePlayer needs the cars and the track's start
    // nodes that CreateGame makes, so this order is fixed.
    CreateGame();
    ConfigurePlayer();
    m_pDisplay->Update(0.0f);
    for (unsigned long i = 0; i < Players(); ++i)
    {
        if (CharacterCandidate* character = SlotCarLocal::Services().GetPlayer(i).GetCharacter())
            character->SetCurrentAnimation(SlotCarLocal::STANDING_IDLE, 0.0f, 1, 1, SlotCarLocal::ANIMATION_BLEND, 0);
        // The cars stay hidden until OnTryRunEnter decides which of them take part.
        m_pCars[i]->SetVisible(0);
    }
}

void SlotCar::BeginUnloadImpl()
{
    // The cars are told to quit before the scene and the particle systems begin to unload. The car
    // objects themselves stay until EndUnloadImpl.
    for (SlotCarCar* car : m_pCars)
    {
        if (car)
            car->Quit();
    }
    m_loader.BeginUnload();
    m_gui.SetVisible(false);
    m_gui.BeginUnload();
    for (Base::Sound* sound : Sounds())
        sound->Quit(0);
    MiniGame::BeginUnloadImpl();
}

void SlotCar::EndUnloadImpl()
{
    DeleteGame();
    MiniGame::EndUnloadImpl();
}

bool SlotCar::IsUnloadedImpl()
{
    if (!MiniGame::IsUnloadedImpl() || !m_loader.IsUnloaded() || !m_gui.IsUnloaded())
        return false;
    for (Base::Sound* sound : Sounds())
    {
        // The four finish sounds were told to quit like the others, but the unload does not wait
        // for them.
        if (sound != &m_sfxMiniflitzerfinish00 && sound != &m_sfxMiniflitzerfinish01 &&
            sound != &m_sfxMiniflitzerfinish02 && sound != &m_sfxMiniflitzerfinish03 && !sound->IsUnloaded())
            return false;
    }
    return true;
}

void SlotCar::CreateGame()
{
    Ogre::SceneManager* scene = SlotCarLocal::Services().GetSceneManager();
    // The track comes first because each car is given a pointer to it.
    m_pTrack = new SlotcarTrack(SlotCarLocal::TRACK_NAME, scene);
    m_trafficLight.Init(m_maxStartCounter, this);
    // All NUM_CARS cars are built, even with fewer players; InitCamera, for one, reads car 1 in
    // any case.
    for (unsigned int i = 0; i < NUM_CARS; ++i)
    {
        m_pCars[i] = new SlotCarCar(SlotCarLocal::CarName(i + 1).c_str(), m_pTrack, this);
        m_pCars[i]->ConfigureCar(m_acceleration, m_break, TopSpeed(), m_limitWarning, m_limitRotate,
                                 m_rotationMaxTime, m_rotationSum);
    }
    m_pDisplay = new DigitalDisplay(scene);
    // These two nodes are the paths of the camera and the track, not scenery, so they are hidden
    // with their children.
    scene->getSceneNode("minigame_cam_01_pfad")->setVisible(false, true);
    scene->getSceneNode(SlotCarLocal::TRACK_NAME)->setVisible(false, true);
}

// Called from both EndUnloadImpl and the destructor. Each pointer is nulled after its delete, so
// the second call has nothing left to delete.
void SlotCar::DeleteGame()
{
    delete m_pTrack;
    m_pTrack = nullptr;
    delete m_pDisplay;
    m_pDisplay = nullptr;
    for (SlotCarCar*& car : m_pCars)
    {
        delete car;
        car = nullptr;
    }
    // This points at one of the cars just deleted and owns nothing, so it has to be cleared along
    // with them.
    m_pBestGhostCar = nullptr;
}

void SlotCar::ConfigurePlayer()
{
    MiniGameServices& services = SlotCarLocal::Services();
    for (unsigned long i = 0; i < Players() && i < NUM_CARS; ++i)
    {
        SYS_ASSERT_TEXT(m_pCars[i] != nullptr, "m_pCars[i]", "No SlotCarCar found");
        if (!m_pCars[i])
            continue;
        Player& player = services.GetPlayer(i);
        CharacterCandidate* character = player.GetCharacter();
        // UINT_MAX stands for a player without a character.
        const unsigned int type = character ? character->GetNumber() : UINT_MAX;
        m_pCars[i]->Configure(type, &player, m_pTrack->GetStartNode(static_cast<unsigned int>(i)));
    }
}

// The sequencer's hooks

void SlotCar::OnRoundInitEnter()
{
    for (unsigned long i = 0; i < MAX_PLAYERS; ++i)
    {
        // A time of 0 means that the player has none yet, which UpdateWinner and UpdateRanking
        // both test for. Clearing m_lastRound lets the lap signals fire again.
        m_lastRound[i] = 0;
        m_playerTime[i] = 0.0f;
    }
    for (unsigned long i = 0; i < Players(); ++i)
    {
        // A ghost left from the last round becomes a normal car again.
        if (i < NUM_CARS && m_pCars[i])
            m_pCars[i]->SetGhost(0);
        SetPlayerDone(i, 0);
    }
}

void SlotCar::OnTryRunEnter()
{
    ConfigurePlayer();
    // Entering Init clears m_beginStartCountdown and hides the cars, so the flag and the
    // visibility are set after this call; set before it, they would be undone.
    SetState(Init);
    m_beginStartCountdown = 1;
    // Without a configuration the race is not easy, and further down it counts as multiplayer.
    const bool easy = !m_config.IsNull() && m_config->difficulty == D_EASY;
    for (unsigned long i = 0; i < Players() && i < NUM_CARS; ++i)
    {
        m_pCars[i]->SetState(SlotCarCar::CarState::Idle);
        m_pCars[i]->SetDifficulty(easy ? 1 : 0);
    }
    const ControlMode control = SlotCarLocal::Services().GetControlMode();
    const PlayerMode mode = m_config.IsNull() ? PM_MULTIPLAYER : m_config->playerMode;
    // Visibility is more than looks here: HandleCollision and GetCarsCenter pass over hidden cars,
    // so this choice also decides who can be hit and what the camera follows.
    if (IsReallyParallel())
    {
        for (unsigned long i = 0; i < Players() && i < NUM_CARS; ++i)
            m_pCars[i]->SetVisible(1);
    }
    else if (control == CM_SINGLE_CONTROL && mode == PM_MULTIPLAYER)
    {
        // Players take turns on one control: with current player 2, car 2 is shown and the rest
        // are hidden.
        for (unsigned long i = 0; i < NUM_CARS; ++i)
            m_pCars[i]->SetVisible(i == m_currentPlayer ? 1 : 0);
    }
    else if (control == CM_SINGLE_CONTROL)
    {
        // A single player on one control shares the track with car 1.
        m_pCars[0]->SetVisible(1);
        m_pCars[1]->SetVisible(1);
    }
}

void SlotCar::OnTryQuitEnter()
{
    if (IsReallyParallel())
    {
        for (unsigned long i = 0; i < Players() && i < NUM_CARS; ++i)
            m_playerTime[i] = m_pCars[i]->GetTotalTime();
    }
    else if (m_currentPlayer < NUM_CARS)
    {
        // In turn play this writes the current player's entry alone, so the times of earlier
        // players stay for the comparison.
        m_playerTime[m_currentPlayer] = m_pCars[m_currentPlayer]->GetTotalTime();
    }
}

// The race

bool SlotCar::TakesPart(unsigned long i) const
{
    // Cars are left out in one case only: in multiplayer on a single control without a parallel
    // race, just the current player's car and ghosts take part.
    const ControlMode control = SlotCarLocal::Services().GetControlMode();
    const PlayerMode mode = m_config.IsNull() ? PM_MULTIPLAYER : m_config->playerMode;
    return IsReallyParallel() || control != CM_SINGLE_CONTROL || mode != PM_MULTIPLAYER || m_pCars[i]->IsGhost() ||
           i == m_currentPlayer;
}

// One step of the race, used by both the race and the finish countdown. It picks the leader from
// the state before this frame's move, moves the cars, marks those that reach the last lap, sends
// the progress signals, plays the finish sound, updates the best time and checks collisions last,
// at the new positions.
void SlotCar::UpdatePlayer()
{
    MiniGameServices& services = SlotCarLocal::Services();
    const bool parallel = IsReallyParallel();
    const unsigned int laps = LapsToFinish();
    long leader = -1;
    unsigned int leaderLap = 0;
    float bestDistance = 0.0f;
    float bestTime = NO_TIME;
    long finisher = -1;
    for (unsigned long i = 0; i < Players() && i < NUM_CARS; ++i)
    {
        SlotCarCar* car = m_pCars[i];
        if (!TakesPart(i))
            continue;
        // In a parallel race the longest distance leads, in turn play the shortest time. The
        // distance must exceed 0, so before any car has moved there is no leader and no signal.
        if (parallel)
        {
            if (car->GetTotalDistance() > bestDistance)
            {
                bestDistance = car->GetTotalDistance();
                leader = static_cast<long>(i);
                leaderLap = car->GetCurrentRound();
            }
        }
        else if (car->GetTotalTime() < bestTime)
        {
            bestTime = car->GetTotalTime();
            leader = static_cast<long>(i);
            leaderLap = car->GetCurrentRound();
        }
        // Move has to stand first: it drives the car, and with the flags in front, finished cars
        // and ghosts would stop moving.
        if (car->Move() && !car->IsRaceComplete() && !car->IsGhost())
            m_gui.SetPlayerLaps(i, car->GetCurrentRound());
        // The test for completion makes this happen once per car. A ghost is marked complete as
        // well but is not reported as finisher, so it sets off no finish sound.
        if (car->GetCurrentRound() == laps && !car->IsRaceComplete())
        {
            if (!car->IsGhost())
                finisher = static_cast<long>(i);
            car->SetRaceComplete();
            SetPlayerDone(i, 1);
        }
    }
    // The last signalled lap is kept per car, so a leader triggers each lap once, while another
    // car taking the lead in the same lap may trigger it again.
    if (leaderLap != 0 && leader != -1 && leaderLap != m_lastRound[leader])
    {
        const unsigned int n = laps;
        // The fractions are cut to whole laps: 8 laps give 2, 4 and 6, and 5 laps give 1, 2 and 3.
        // A mark that falls to 0 never matches, because lap 0 was ruled out above.
        if (leaderLap == static_cast<unsigned int>(0.25f * static_cast<float>(n)))
            services.SetSignal(SIGNAL_FIRST_25_RACE);
        else if (leaderLap == static_cast<unsigned int>(0.5f * static_cast<float>(n)))
            services.SetSignal(SIGNAL_FIRST_50_RACE);
        else if (leaderLap == static_cast<unsigned int>(0.75f * static_cast<float>(n)))
            services.SetSignal(SIGNAL_FIRST_75_RACE);
        m_lastRound[leader] = leaderLap;
    }
    if (leader != -1 && m_pCars[leader]->Rotating())
        services.SetSignal(SIGNAL_FIRST_TURN);
    if (finisher != -1)
    {
        // The finisher is already marked, so a count of 1 means it is the first. Ghosts count too,
        // so a player arriving behind a finished ghost gets the second sound.
        unsigned int finished = 0;
        for (unsigned long i = 0; i < Players() && i < NUM_CARS; ++i)
            finished += m_pCars[i]->IsRaceComplete() ? 1u : 0u;
        if (finished == 1)
            m_sfxMiniflitzerfinish00.Play();
        else
            m_sfxMiniflitzerfinish01.Play();
    }
    if (!parallel)
    {
        for (unsigned long i = 0; i < Players() && i < NUM_CARS; ++i)
        {
            // The best time falls as soon as a car finishes; later drivers see it as the display's
            // countdown and are stopped by TransitionBeginFinishCountdown once they exceed it.
            if (m_pCars[i]->IsRaceComplete() && m_pCars[i]->GetTotalTime() < m_bestTime)
                m_bestTime = m_pCars[i]->GetTotalTime();
        }
    }
    HandleCollision();
}

// Tells which of two cars is hit: 1 for a, 2 for b, 0 for neither. It is the one in front. a and b
// are path segments, p is the distance driven on the segment and r what remains of it. With a on
// segment 4 with 3 left and b on segment 5 after 2, the gap is 3 + 2 = 5, and b is hit if HIT_GAP
// is larger than that.
int SlotCar::HitOf(unsigned long a, float pA, float rA, unsigned long b, float pB, float rB)
{
    // The smaller index is taken from the larger, since an unsigned difference would wrap below 0.
    const unsigned long d = a > b ? a - b : b - a;
    if (a < b)
        return d <= 1 && rA + pB < HIT_GAP ? 2 : 0;
    if (a > b)
        return d <= 1 && rB + pA < HIT_GAP ? 1 : 0;
    // On the same segment the sign shows who is ahead; a gap of exactly 0 names neither car and is
    // no hit.
    const float gap = pB - pA;
    if (gap > 0.0f && gap < HIT_GAP)
        return 2;
    if (gap < 0.0f && gap > -HIT_GAP)
        return 1;
    return 0;
}

void SlotCar::HandleCollision()
{
    MiniGameServices& services = SlotCarLocal::Services();
    const unsigned long n = Players() < NUM_CARS ? Players() : NUM_CARS;
    Base::VertexPath& path = m_pTrack->GetTrack();
    for (unsigned long i = 0; i < n; ++i)
    {
        for (unsigned long j = 0; j < n; ++j)
        {
            SlotCarCar* a = m_pCars[i];
            SlotCarCar* b = m_pCars[j];
            // Each pair comes up in both orders, and HitOf names the same victim in both. The
            // victim's collision state keeps the second pass, and later frames, from hitting it
            // again. Ghosts and hidden cars can neither hit nor be hit.
            if (i == j || a->GetCollisionState() || b->GetCollisionState() || a->IsGhost() || b->IsGhost() ||
                !a->IsVisible() || !b->IsVisible())
                continue;
            const unsigned long segA = a->GetCurrentPathNode();
            const unsigned long segB = b->GetCurrentPathNode();
            const int hit = HitOf(segA, a->GetPathDistance(), path.GetLength(segA) - a->GetPathDistance(), segB,
                                  b->GetPathDistance(), path.GetLength(segB) - b->GetPathDistance());
            if (hit == 0)
                continue;
            const unsigned long victim = hit == 1 ? i : j;
            m_pCars[victim]->SetCollision();
            if (CharacterCandidate* character = services.GetPlayer(victim).GetCharacter())
            {
                character->GetLostSound().Play();
                const unsigned int type = character->GetNumber();
                // Type 8 has a signal of its own; the others are offsets, so type 3 sends
                // SIGNAL_HIT_CANDIDATE + 3.
                services.SetSignal(type == 8 ? SIGNAL_HIT_STAR : SIGNAL_HIT_CANDIDATE + type);
            }
            SYS_TRACE(Sys::Debug::CHANNEL_ALL, "collision!!!!");
        }
    }
}

// Decides when the open race ends. In a parallel race one finisher is enough, or knocked-off cars
// leaving at most one still driving. In turn play it ends when the current player finishes,
// exceeds the best time or a collision has run its course.
bool SlotCar::TransitionBeginFinishCountdown()
{
    const unsigned long n = Players() < NUM_CARS ? Players() : NUM_CARS;
    if (IsReallyParallel())
    {
        unsigned int knockedOffEnded = 0;
        unsigned int stillRacing = 0;
        for (unsigned long i = 0; i < n; ++i)
        {
            if (m_pCars[i]->IsRaceComplete())
                return true;
            if (m_pCars[i]->CollisionComplete())
                ++knockedOffEnded;
            else
                ++stillRacing;
        }
        // Of four cars, three knocked off leave one racing and end the race; two knocked off do
        // not. Asking for at least one knocked-off car keeps a car that races alone from ending at
        // once.
        return knockedOffEnded > 0 && stillRacing <= 1;
    }
    SlotCarCar* car = m_pCars[m_currentPlayer];
    if (car->IsRaceComplete())
        return true;
    // Player 0 drives first and has no earlier time to beat. With a best time of 42.0, a later
    // player is stopped as soon as his own passes it.
    if (m_currentPlayer != 0 && car->GetTotalTime() > m_bestTime)
    {
        SetPlayerDone(m_currentPlayer, 1);
        return true;
    }
    for (unsigned long i = 0; i < n; ++i)
    {
        if (m_pCars[i]->CollisionComplete())
            return true;
    }
    return false;
}

// Ends the countdown when its time is up or when there is nothing left to wait for: with three of
// four cars in a collision, 4 - 3 = 1 car is left and the state is quit early.
bool SlotCar::TransitionQuitRace()
{
    if (m_countdownCounter <= 0.0f)
        return true;
    const unsigned long n = Players() < NUM_CARS ? Players() : NUM_CARS;
    long left = static_cast<long>(n);
    bool allFinished = true;
    for (unsigned long i = 0; i < n; ++i)
    {
        left -= m_pCars[i]->GetCollisionState() ? 1 : 0;
        allFinished = allFinished && m_pCars[i]->IsRaceComplete();
    }
    if (allFinished)
        --left;
    return left <= 1;
}

void SlotCar::StateInit(Sys::ProcessState ps)
{
    if (ps != Sys::PS_ENTER)
        return;
    // Cleared on entering, so the countdown waits until OnTryRunEnter raises the flag.
    m_beginStartCountdown = 0;
    m_trafficLight.Reset();
    for (unsigned long i = 0; i < Players() && i < NUM_CARS; ++i)
    {
        // This result stands until UpdateWinner replaces it with a time.
        SlotCarLocal::Services().GetPlayer(i).SetResult("---");
        if (m_pCars[i])
            m_pCars[i]->SetVisible(0);
    }
}

void SlotCar::StateStartCountdown(Sys::ProcessState ps)
{
    // The first lamp is lit on entering, before the first update advances the counter. The camera
    // is set up on leaving, so it is in place when the race begins.
    if (ps == Sys::PS_ENTER)
        m_trafficLight.Set(0, true);
    else if (ps == Sys::PS_UPDATE)
        m_trafficLight.Update();
    else if (ps == Sys::PS_LEAVE)
        InitCamera();
}

void SlotCar::StateRace(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_currentTime = 0.0f;
        for (unsigned long i = 0; i < Players() && i < NUM_CARS; ++i)
            m_pCars[i]->StartEngine();
        m_pDisplay->Update(0.0f);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        // The cars move before the camera, so it follows this frame's positions and not the last
        // ones.
        UpdatePlayer();
        UpdateCamera();
        m_currentTime += SlotCarLocal::Services().GetUpdateTime();
        // In turn play the display shows what is left of the best time: with 42.0 to beat and 12.5
        // driven it shows 29.5, and it stays at 0 once the time is used up.
        if (!IsReallyParallel() && m_bestTime < SlotCarLocal::COUNTDOWN_FROM_BEST)
            m_pDisplay->Update(m_bestTime - m_currentTime > 0.0f ? m_bestTime - m_currentTime : 0.0f);
        else
            m_pDisplay->Update(m_currentTime);
    }
}

void SlotCar::StateFinishCountdown(Sys::ProcessState ps)
{
    const bool parallel = IsReallyParallel();
    if (ps == Sys::PS_ENTER)
    {
        // The inner cast reads the tuned value out of its wrapper as an int, the outer one makes
        // it the float the countdown is kept in.
        m_countdownCounter = static_cast<float>(static_cast<int>(m_maxEndCounter));
        if (!parallel)
        {
            for (unsigned long i = 0; i < Players() && i < NUM_CARS; ++i)
            {
                if (m_pCars[i]->IsRaceComplete())
                    SetPlayerDone(i, 1);
            }
        }
    }
    else if (ps == Sys::PS_UPDATE)
    {
        // The race goes on during the countdown, so other cars can still finish or be knocked off.
        UpdatePlayer();
        UpdateCamera();
        m_countdownCounter -= SlotCarLocal::Services().GetUpdateTime();
        m_pDisplay->Update(m_countdownCounter);
        // In turn play on one control nobody else is driving, so the countdown drops to 0 as soon
        // as the current player is home and TransitionQuitRace lets the state end.
        if (!parallel && SlotCarLocal::Services().GetControlMode() == CM_SINGLE_CONTROL &&
            m_pCars[m_currentPlayer]->IsRaceComplete())
            m_countdownCounter = 0.0f;
    }
    else if (ps == Sys::PS_LEAVE)
    {
        m_pDisplay->Update(0.0f);
        // The result has to be settled here, because entering Quit marks all cars as complete,
        // whether they drove their laps or not.
        UpdateWinner();
    }
}

void SlotCar::StateQuit(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // Marking the cars complete keeps UpdatePlayer's finish handling from applying to them;
        // from here on they roll on at half the top speed.
        for (unsigned long i = 0; i < Players() && i < NUM_CARS; ++i)
            m_pCars[i]->SetRaceComplete();
        m_sfxMiniflitzerfinish03.Play();
        QuitCamera();
    }
    else if (ps == Sys::PS_UPDATE)
    {
        const float step = 0.5f * TopSpeed();
        for (unsigned long i = 0; i < Players() && i < NUM_CARS; ++i)
            m_pCars[i]->Move(step, 0);
    }
    else if (ps == Sys::PS_LEAVE)
    {
        const PlayerMode mode = m_config.IsNull() ? PM_MULTIPLAYER : m_config->playerMode;
        if (!IsReallyParallel() && SlotCarLocal::Services().GetControlMode() == CM_SINGLE_CONTROL &&
            mode == PM_MULTIPLAYER)
        {
            // The best car stays a ghost for the next player to race against, and the others go
            // back to normal.
            for (SlotCarCar* car : m_pCars)
            {
                if (car && car != m_pBestGhostCar)
                    car->SetGhost(0);
            }
        }
    }
}

// Results

void SlotCar::UpdateWinner()
{
    // Finds the winner, updates scores and ghost, then writes each player's result text. A
    // parallel race is decided at once, while turn play is judged again after each player and
    // scored after the last.
    MiniGameServices& services = SlotCarLocal::Services();
    const unsigned long n = Players() < NUM_CARS ? Players() : NUM_CARS;
    const unsigned int laps = LapsToFinish();
    if (IsReallyParallel())
    {
        // The first car home wins; the distance summed at segment changes falls shorter the faster
        // a car drives, so it decides only when nobody has finished.
        float best = 0.0f;
        unsigned long winner = NO_PLAYER;
        float bestTime = SlotCarLocal::TIME_LIMIT;
        for (unsigned long i = 0; i < n; ++i)
        {
            if (m_pCars[i]->GetCurrentRound() >= laps && m_pCars[i]->GetTotalTime() < bestTime)
            {
                bestTime = m_pCars[i]->GetTotalTime();
                winner = i;
            }
        }
        // Runs only while no car has finished, since bestTime is then still at the limit. If no
        // car has covered any distance either, there is no winner and no score.
        for (unsigned long i = 0; i < n && bestTime >= SlotCarLocal::TIME_LIMIT; ++i)
        {
            if (m_pCars[i]->GetTotalDistance() > best)
            {
                best = m_pCars[i]->GetTotalDistance();
                winner = i;
            }
        }
        if (winner != NO_PLAYER)
        {
            m_roundWinner = m_gameWinner = winner;
            services.GetPlayer(winner).AddScore(1);
            PlayPlayerWin(winner);
            ClearRoundWinner();
            SetRoundWinner(winner);
        }
    }
    else
    {
        SlotCarCar* current = m_pCars[m_currentPlayer];
        // A time is entered here only for a player who drove all laps.
        if (current->GetCurrentRound() == laps)
            m_playerTime[m_currentPlayer] = current->GetTotalTime();
        float best = SlotCarLocal::TIME_LIMIT;
        unsigned long winner = NO_PLAYER;
        // Players after the current one have not driven yet and are left out. The strict
        // comparison gives a tie to the earlier player.
        for (unsigned long i = 0; i <= m_currentPlayer && i < n; ++i)
        {
            if (m_playerTime[i] > 0.0f && m_playerTime[i] < best)
            {
                best = m_playerTime[i];
                winner = i;
            }
        }
        if (winner != NO_PLAYER)
        {
            m_pBestGhostCar = m_pCars[winner];
            m_roundWinner = m_gameWinner = winner;
            // The winner is acclaimed when the lead changes hands, not again after each turn in
            // which he keeps it.
            if (winner != m_lastGameWinner)
            {
                PlayPlayerWin(winner);
                m_lastGameWinner = winner;
            }
            if (m_currentPlayer != winner)
                PlayPlayerLost(m_currentPlayer);
            ClearRoundWinner();
            SetRoundWinner(winner);
            // The score is added after the last player's turn: with three players, leading after
            // turns 0 and 1 earns nothing yet.
            if (m_currentPlayer == n - 1)
                services.GetPlayer(winner).AddScore(1);
        }
        if (m_pBestGhostCar)
        {
            m_pBestGhostCar->SetGhost(1);
            m_pBestGhostCar->GetGhostPtr()->Stop();
        }
    }
    for (unsigned long i = 0; i < n; ++i)
    {
        // The round is checked as well because a car can be marked complete without its laps, as
        // StateQuit does.
        if (m_pCars[i]->IsRaceComplete() && m_pCars[i]->GetCurrentRound() >= laps)
        {
            char text[64];
            std::snprintf(text, sizeof text, "%02f", static_cast<double>(m_pCars[i]->GetTotalTime()));
            services.GetPlayer(i).SetResult(text);
        }
        else
        {
            services.GetPlayer(i).SetResult("---");
        }
    }
}

void SlotCar::UpdateRanking()
{
    m_rankings.clear();
    const unsigned long n = Players() < NUM_CARS ? Players() : NUM_CARS;
    for (unsigned long i = 0; i < n; ++i)
    {
        float score;
        if (IsReallyParallel())
        {
            // With a winner the score merely sets him apart from the rest; without one the
            // distances rank the cars.
            if (m_gameWinner != NO_PLAYER)
                score = i == m_gameWinner ? 1.0f : 0.0f;
            else
                score = m_pCars[i] ? m_pCars[i]->GetTotalDistance() : 0.0f;
        }
        else
        {
            // Times are negated so that a larger score is better: 40.0 becomes -40.0 and beats
            // -42.5. A player without a time gets a score far below any real race.
            score = m_playerTime[i] == 0.0f ? SlotCarLocal::NO_RANKING_TIME : -m_playerTime[i];
        }
        m_rankings.insert(Rankings::value_type(score, i));
    }
}

// The camera

float SlotCar::ZoomStep(float actual, float wanted, float zoomSpeed)
{
    // Returns the signed distance to move this frame, positive for away from the cars. At a speed
    // of 3, actual 200 and wanted 260 give 3, while wanted 205 lies in the dead band and gives 0.
    if (std::fabs(actual - wanted) <= SlotCarLocal::ZOOM_DEAD_BAND)
        return 0.0f;
    // A gap no larger than one step gives 0, so the camera never overshoots: a gap of 12 at a
    // speed of 15 leaves it where it is.
    if (actual < wanted && wanted - actual > zoomSpeed)
        return zoomSpeed;
    if (actual > wanted && actual - wanted > zoomSpeed)
        return -zoomSpeed;
    return 0.0f;
}

Ogre::Vector3 SlotCar::GetCarsCenter() const
{
    Ogre::Vector3 sum = Ogre::Vector3::ZERO;
    unsigned int counted = 0;
    for (unsigned long i = 0; i < Players() && i < NUM_CARS; ++i)
    {
        // Cars in a collision are left out, so the view does not follow a car that is thrown off
        // the track.
        if (m_pCars[i]->IsVisible() && !m_pCars[i]->GetCollisionState())
        {
            sum += m_pCars[i]->GetSceneNode()->_getDerivedPosition();
            ++counted;
        }
    }
    // No car to follow: the camera stays on the centre it had.
    return counted ? sum / static_cast<float>(counted) : m_cameraTarget;
}

// Used both for the cars' handling and for the roll-out in StateQuit, so both keep to the same
// limits.
float SlotCar::TopSpeed()
{
    return Sys::TunedClamp(m_maxSpeed, LEAST_TOP_SPEED, MOST_TOP_SPEED);
}

// UpdateCamera divides by this value, which is why the tuned number gets a lower bound.
float SlotCar::FullZoomSpread()
{
    return Sys::TunedClamp(m_maxCarDistance, LEAST_FULL_ZOOM_SPREAD, FLT_MAX);
}

float SlotCar::GetMaxCarDistance() const
{
    Ogre::Vector3 low(99999.0f, 99999.0f, 99999.9f);
    Ogre::Vector3 high(Ogre::Vector3::ZERO);
    for (unsigned long i = 0; i < Players() && i < NUM_CARS; ++i)
    {
        if (m_pCars[i]->GetCollisionState())
            continue;
        const Ogre::Vector3 p = m_pCars[i]->GetSceneNode()->_getDerivedPosition();
        low.makeFloor(p);
        high.makeCeil(p);
    }
    const float spread = (high - low).length();
    return spread < SlotCarLocal::NO_SPREAD ? 0.0f : spread;
}

void SlotCar::InitCamera()
{
    Ogre::SceneManager* scene = SlotCarLocal::Services().GetSceneManager();
    Ogre::SceneNode* node = scene->getSceneNode(SlotCarLocal::CAMERA_NAME);
    // This runs after each start countdown, and Ogre throws when a camera name is created twice,
    // so an existing camera is used again.
    if (scene->hasCamera(SlotCarLocal::CAMERA_NAME))
    {
        m_camera = scene->getCamera(SlotCarLocal::CAMERA_NAME);
    }
    else
    {
        m_camera = scene->createCamera(SlotCarLocal::CAMERA_NAME);
        node->attachObject(m_camera);
    }
    Ogre::SceneNode* parent = m_camera->getParentSceneNode() ? m_camera->getParentSceneNode() : node;
    m_camInitY = parent->getPosition().y;
    m_camera->setNearClipDistance(SlotCarLocal::CAMERA_NEAR);
    m_camera->setFarClipDistance(SlotCarLocal::CAMERA_FAR);
    // getSingleton needs an existing Root, so the pointer is tested first. Without a window the
    // camera is set up but not shown.
    Ogre::RenderWindow* window = Ogre::Root::getSingletonPtr() ? Ogre::Root::getSingleton().getAutoCreatedWindow()
                                                                : nullptr;
    if (window && window->getNumViewports() > 0)
        window->getViewport(0)->setCamera(m_camera);
    const Ogre::Vector3 centre = GetCarsCenter();
    // Ogre cameras look along their negative z axis, so that axis is the one turned towards the
    // cars.
    parent->lookAt(centre, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
    // Read after the turn, since turning the parent can move a camera that sits off its centre.
    m_cameraOrigin = m_camera->getDerivedPosition();
    m_cameraDistance = m_cameraOrigin.distance(centre);
    // The first UpdateCamera moves the camera by the new centre minus this value, which is the
    // position of car 1's parent node plus whatever the centre has moved since.
    m_cameraTarget = centre - m_pCars[1]->GetSceneNode()->getParentSceneNode()->getPosition();
    m_pathCenter = m_pTrack->GetTrack().GetPathCenter();
}

void SlotCar::UpdateCamera()
{
    if (!m_camera)
        return;
    Ogre::SceneNode* node = m_camera->getParentSceneNode();
    if (!node)
        return;
    const Ogre::Vector3 centre = GetCarsCenter();
    const float spread = GetMaxCarDistance();
    // The wanted distance grows linearly with the spread of the cars. With a minimum of 200, a
    // range of 500 and a full-zoom spread of 500, cars 250 apart give 200 + 0.5 * 500 = 450.
    const float wanted = m_cameraMinZoom + spread / FullZoomSpread() * m_cameraZoomRange;
    const float actual = m_camera->getDerivedPosition().distance(centre);
    const float step = ZoomStep(actual, wanted, m_cameraZoomSpeed);
    // The direction points into the view, so the minus sign makes a positive step back the camera
    // away.
    if (step != 0.0f)
        node->translate(-step * m_camera->getDerivedDirection(), Ogre::Node::TS_WORLD);
    // The camera shifts by as much as the centre has moved since the last frame, which keeps its
    // angle; the centre is then stored for the next difference.
    node->translate(centre - m_cameraTarget, Ogre::Node::TS_WORLD);
    m_cameraTarget = centre;
}

void SlotCar::QuitCamera()
{
    MiniGameServices& services = SlotCarLocal::Services();
    Base::Camera* camera = services.GetCamera();
    if (!camera)
        return;
    Ogre::Viewport* viewport = services.GetSceneManager()->getCurrentViewport();
    // The viewport gets the shared camera back before the game camera's behaviour starts on it;
    // otherwise the picture would still come from the race camera.
    if (viewport && camera->GetOgreCamera())
        viewport->setCamera(camera->GetOgreCamera());
    if (Base::Camera::Behavior* game = GetGameCamera())
        camera->Start(*game, 0.0f);
}
} // namespace Game
