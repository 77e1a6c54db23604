/*
 * Runs a turn-based contest in which each player pushes a beer mug along a counter and the
 * smallest distance left to the counter's end wins. The outer sequencer calls the On...Enter hooks
 * for rounds, turns and tries, while an inner state machine takes one push from idle through hold,
 * slide and possible fall to its result. The two meet in shared flags and in the per-player
 * distances: the states write m_nextTurn, m_tryOver and m_playerDistance, and OnTryQuitEnter turns
 * the distances into leader, ties and last round. EndLoadImpl must have looked up the scene nodes
 * before any state or hook runs.
 */
#include "Game_BeerCounter.h"

#include "Game_CharacterCandidate.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"

#include "Base_AudioManager.h"

#include "Sys_TunedValue.h"

#include "os/os.h"

#include "OgreEntity.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>

namespace Game
{
namespace BeerCounterLocal
{
MiniGameServices& Services()
{
    return MiniGameServices::Get();
}

constexpr const char* CONTROLLER_PREFIX = "MinigameThekePlayer";
constexpr const char* MUSIC_GROUP = "General";
constexpr float IDLE_BLEND = 0.3f;
constexpr float CAMERA_BLEND = 1.0f;
// The first entry of every candidate's animation table.
constexpr unsigned long STANDING_IDLE = 0;
// The leader is the best distance below this; the panel and the marker below these.
constexpr int LEADER_LIMIT = 9999;
constexpr float PANEL_LIMIT = 9999.9f;
constexpr int MARKER_LIMIT = 9000;
// The developer switch's distance for everybody in the first round's last turn.
constexpr int SHORTCUT_DISTANCE = 100;
// Matches the round number from which OnTryQuitEnter lets a leader end the game, so the shortcut
// lands directly in that decision.
constexpr int SHORTCUT_ROUND = 3;
// The bar's value is shown as an unsigned number; beyond this it is the same full bar.
constexpr float BAR_LIMIT = 1000000.0f;
// The least stopping speed a tuning file can set: a slide's speed falls by its own share every
// second and would never reach a stopping speed of 0 or less.
constexpr float LEAST_STOP_SPEED = 0.01f;
// The longest intro and fall a tuning file can set, seconds.
constexpr float LONGEST_TIMER = 60.0f;

std::string Numbered(const char* format, unsigned long n)
{
    // A name longer than 63 characters is cut, and the node lookup that uses it would then fail.
    // "theke_tisch_%i" with 1 gives "theke_tisch_1".
    char name[64];
    std::snprintf(name, sizeof name, format, static_cast<int>(n));
    return name;
}

// A number drawn from 0 to range - 1; a range below 1 (a counter too short to halve) gives 0,
// the range's lower bound, instead of a remainder by 0.
int DrawBelow(int range)
{
    return range > 0 ? OSRand() % range : 0;
}
} // namespace BeerCounterLocal


Sys::TypedExternalVariable<float> BeerCounter::m_introDuration("BeerCounter_IntroDuration", "", 1.0f,
                                                               Sys::AnyFloat());
Sys::TypedExternalVariable<float> BeerCounter::m_extroDuration("BeerCounter_ExtroDuration", "", 1.0f,
                                                               Sys::AnyFloat());
Sys::TypedExternalVariable<float> BeerCounter::m_gravitation("BeerCounter_Gravitation", "", 9.81f,
                                                             Sys::AnyFloat());
// Read when the fall begins and clamped to 0 to 60 seconds. The mug tips at 90 degrees per second,
// so the default of 0.5 tips it about 45 degrees.
Sys::TypedExternalVariable<float> BeerCounter::m_fallDuration("BeerCounter_FallDuration", "", 0.5f,
                                                              Sys::AnyFloat());
// A slide ends once its speed drops below this. Because each step takes from the speed exactly the
// length it moved, a slide covers its starting speed minus about this value: 891 at the start
// gives roughly 861.
Sys::TypedExternalVariable<float> BeerCounter::m_minSpeed("BeerCounter_MinSpeed", "", 30.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<int> BeerCounter::m_cpuOffset("BeerCounter_CpuOffset", "", 0, Sys::AnyInt());
// Width of the random spread added to m_cpuOffset when the computer aims near the end: the
// defaults leave a target of 0 to 499 before the end.
Sys::TypedExternalVariable<int> BeerCounter::m_cpuRange("BeerCounter_CpuRange", "", 500, Sys::AnyInt());
// Compared with a draw from 0 to 99, so 99 or more makes every computer push an aimed one, as the
// default does; lower values let the other two kinds of push occur.
Sys::TypedExternalVariable<int> BeerCounter::m_cpuGoal("BeerCounter_CpuGoal", "", 500, Sys::AnyInt());
// Consulted only after the m_cpuGoal draw has failed. The comparison includes equality, so 10
// means 11 draws in 100.
Sys::TypedExternalVariable<int> BeerCounter::m_cpuFall("BeerCounter_CpuFall", "", 10, Sys::AnyInt());
// The power that counts as a full but still good push: it scales the bar and the computer's power,
// sets the colour change in StatePicked and enters the starting speed in StateSlide. Changing it
// therefore alters the feel of human and computer pushes together, and PowerBarValue divides by
// it.
Sys::TypedExternalVariable<float> BeerCounter::m_maxSpeedLimit("BeerCounter_MaxSpeedLimit", "", 0.9f,
                                                               Sys::AnyFloat());
// Subtracted from the bar's value, so a push at m_maxSpeedLimit reads 95 with the default instead
// of 100.
Sys::TypedExternalVariable<int> BeerCounter::m_guiTableEndOffset("BeerCounter_GuiTableEndOffset", "", 5,
                                                                 Sys::AnyInt());
// Remaining distance below which the follow camera is let go, so that it does not ride with the
// mug to the end or over it.
Sys::TypedExternalVariable<float> BeerCounter::m_cameraTrackingLimit("BeerCounter_CameraTrackingLimit", "",
                                                                     200.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> BeerCounter::m_inputShakeThreshold("BeerCounter_InputShakeThreshold", "",
                                                                     0.05f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> BeerCounter::m_inputUpSpeed("BeerCounter_InputUpSpeed", "", 5.0f,
                                                              Sys::AnyFloat());
Sys::TypedExternalVariable<float> BeerCounter::m_inputDownAcceleration("BeerCounter_InputDownAcceleration",
                                                                       "", 1.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float>
    BeerCounter::m_inputStartAccelerationLimit("BeerCounter_InputStartAccelerationLimit", "", 0.3f,
                                               Sys::AnyFloat());
Sys::TypedExternalVariable<float> BeerCounter::m_inputDownTime("BeerCounter_InputDownTime", "", 2.0f,
                                                               Sys::AnyFloat());
Sys::TypedExternalVariable<float> BeerCounter::m_inputMinLimit("BeerCounter_InputMinLimit", "", 0.0f,
                                                               Sys::AnyFloat());
Sys::TypedExternalVariable<float> BeerCounter::m_inputMaxLimit("BeerCounter_InputMaxLimit", "", 1.0f,
                                                               Sys::AnyFloat());

MiniGame::Descriptor BeerCounter::ms_descriptor(Options::MINIGAME_BEERCOUNTER, &BeerCounter::Create, "Data/Theke",
                                                "Theke");

BeerCounter::BeerCounter(WeakPtr<MiniGameConfig> config)
    : MiniGame(config), m_currentTable(0), m_currentRound(0), m_bestMarker(0.0f), m_playerDistance(),
      m_playerPower(), m_playerBestDistance(), m_playerBestPower(), m_timer(0.0f), m_power(0.0f), m_speed(0.0f),
      m_fall(0.0f), m_angle(0.0f), m_rotation(0.0f), m_rotationSum(0.0f), m_maxTableLength(0.0f),
      m_maxDistance(0.0f), m_lastDistance(0.0f), m_currentDistance(0.0f), m_direction(Ogre::Vector3::ZERO),
      m_sfxSlideHandle(-1), m_sfxMaxPower(0.0f), m_lastGameWinner(NO_PLAYER), m_startIntro(0), m_tryOver(0),
      m_glassPicked(0), m_nextTurn(0), m_isSuddenDeath(0), m_powerPosition(0.0f), m_aiPickingTime(0.0f),
      m_shortcutRound(false), m_mug(nullptr), m_beer(nullptr), m_counters(), m_start(nullptr), m_ends(),
      m_marker(nullptr), m_beerCameraNode(nullptr), m_mugOrientation(Ogre::Quaternion::IDENTITY),
      m_beerOrientation(Ogre::Quaternion::IDENTITY), m_gui(this)
{
    // The bests must not start at 0: a try improves a best only when it is smaller, and no
    // positive distance is smaller than 0.
    for (int& best : m_playerBestDistance)
        best = NO_DISTANCE;
}

BeerCounter::~BeerCounter() {}

MiniGame* BeerCounter::Create(WeakPtr<MiniGameConfig> config)
{
    return new BeerCounter(config);
}

const BeerCounter::Definition& BeerCounter::GetStatemachineDefinition()
{
    typedef BeerCounter B;
    // Each row pairs a state's function with its transitions and the state each leads to.
    // StateResult leads back to StateIdle, so the intro plays once and the loop has no final
    // state; QuitStatemachine in BeginUnloadImpl ends it. The table is a function-local static
    // shared by all instances.
    static const Definition definition = {
        "Game::BeerCounter",
        {{&B::StateInit, {{&B::TransitionStartIntro, S_INTRO}}},
         {&B::StateIntro, {{&B::TransitionIntroOver, S_IDLE}}},
         {&B::StateIdle, {{&B::TransitionGlassPicked, S_PICKED}}},
         {&B::StatePicked, {{&B::TransitionReleased, S_SLIDE}, {&B::TransitionPutDown, S_IDLE}}},
         {&B::StateSlide, {{&B::TransitionFalling, S_FALL}, {&B::TransitionStopped, S_RESULT}}},
         {&B::StateFall, {{&B::TransitionFallOver, S_RESULT}}},
         {&B::StateResult, {{&B::TransitionNextTurn, S_IDLE}}}}};
    return definition;
}

bool BeerCounter::IsCpuPlayer(unsigned long player) const
{
    return BeerCounterLocal::Services().GetPlayer(player).GetCpuPlayer() != 0;
}

void BeerCounter::Update(float updateTime)
{
    // The states run first, so the power and score they set reach the screen before its movie
    // advances. The states and the screen take their time step from the services, while only the
    // base receives the argument.
    UpdateStatemachine();
    m_gui.Update(BeerCounterLocal::Services().GetUpdateTime());
    MiniGame::Update(updateTime);
}

void BeerCounter::UpdateControllerConfig()
{
    ConfigureController(BeerCounterLocal::CONTROLLER_PREFIX);
}

void BeerCounter::UpdateRanking()
{
    m_rankings.clear();
    // On a tie m_gameWinner is NO_PLAYER, which matches no index, so every player ranks with 0.
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        m_rankings.insert(Rankings::value_type(i == m_gameWinner ? 1.0f : 0.0f, i));
}

float BeerCounter::PowerBarValue(float power)
{
    // With the defaults a power of 0 gives -5, 0.45 gives 45, 0.9 gives 95 and a full 1.0 about
    // 106. The negative start is why the result passes through BarToUnsigned before it is shown.
    return 100.0f * power / m_maxSpeedLimit - static_cast<float>(m_guiTableEndOffset);
}

namespace BeerCounterLocal
{
// Truncated; negative values (and a value that is not a number) give 0, as an empty bar.
unsigned int BarToUnsigned(float value)
{
    // The negated comparison also catches a NaN, which would pass a plain test for values at or
    // below 0.
    if (!(value > 0.0f))
        return 0;
    return Sys::TunedToInt(value, 0u, UINT_MAX, "BeerCounter_MaxSpeedLimit, BeerCounter_GuiTableEndOffset");
}
} // namespace BeerCounterLocal

// Loading

std::array<Base::Sound*, 6> BeerCounter::Sounds()
{
    // The one list used for waiting on load, quitting and waiting on unload. A sound initialised
    // in BeginLoadImpl but absent here would be neither waited for nor released.
    return {&m_sfxTheketake00,  &m_sfxThekepush00,  &m_sfxThekepull00,
            &m_sfxThekeslide00, &m_sfxThekebreak00, &m_musTra02};
}

void BeerCounter::BeginLoadImpl()
{
    MiniGame::BeginLoadImpl();
    ConfigurePlayer(BeerCounterLocal::CONTROLLER_PREFIX,
                    {BeerCounterLocal::STANDING_IDLE, CharacterCandidate::ANIMATION_STAND_WON_GAME,
                     CharacterCandidate::ANIMATION_STAND_LOST_GAME});
    m_sceneLoader.SetResource("MaxScene", "spiel_theke.scene", GetResourceGroup());
    m_loader.AddObject(&m_sceneLoader);
    // The scene loader has to be added before the load of the group starts. Scene, sounds and
    // screen then load side by side, and IsLoadedImpl holds the game back until all have finished.
    m_loader.BeginLoad();
    Base::AudioManager* audio = BeerCounterLocal::Services().GetAudioManager();
    const Base::AudioManager::SoundType effect = Base::AudioManager::ST_SOUNDEFFECT;
    m_sfxTheketake00.Init(audio, effect, "sfx_theketake_00.fsb", GetResourceGroup(), 0);
    m_sfxThekepush00.Init(audio, effect, "sfx_thekepush_00.fsb", GetResourceGroup(), 0);
    m_sfxThekepull00.Init(audio, effect, "sfx_thekepull_00.fsb", GetResourceGroup(), 0);
    m_sfxThekeslide00.Init(audio, effect, "sfx_thekeslide_00.fsb", GetResourceGroup(), 0);
    m_sfxThekebreak00.Init(audio, effect, "sfx_thekebreak_00.fsb", GetResourceGroup(), 0);
    m_musTra02.Init(audio, Base::AudioManager::ST_MUSIC, "mus_tra_02.fsb", BeerCounterLocal::MUSIC_GROUP, 0);
    m_gui.BeginLoad();
}

bool BeerCounter::IsLoadedImpl()
{
    // The candidates' animations are shared through the services rather than owned here, so they
    // are polled separately; EndLoadImpl closes their update before it starts the idle animation.
    if (!MiniGame::IsLoadedImpl() || !BeerCounterLocal::Services().CandidateAnimationsComplete())
        return false;
    for (Base::Sound* sound : Sounds())
    {
        if (!sound->IsLoaded())
            return false;
    }
    return m_loader.IsLoaded() && m_gui.IsLoaded();
}

void BeerCounter::EndLoadImpl()
{
    MiniGameServices& services = BeerCounterLocal::Services();
    services.EndCandidateAnimationUpdates();
    MiniGame::EndLoadImpl();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        if (CharacterCandidate* character = services.GetPlayer(i).GetCharacter())
            character->SetCurrentAnimation(BeerCounterLocal::STANDING_IDLE, 0.0f, 1, 1, BeerCounterLocal::IDLE_BLEND,
                                           0);
    }

    // Everything the game names is looked up now, so that a scene without it fails the load
    // with the engine's item-not-found exception naming it.
    Ogre::SceneManager* scene = services.GetSceneManager();
    m_mug = scene->getSceneNode("theke_bierkrug");
    // The mug and its beer hang on separate nodes, so every move of one has to be repeated for the
    // other or the beer leaves the glass.
    m_beer = scene->getEntity("theke_bier")->getParentSceneNode();
    for (unsigned long i = 0; i < NUM_COUNTERS; ++i)
    {
        m_counters[i] = scene->getSceneNode(BeerCounterLocal::Numbered("theke_tisch_%i", i + 1));
        m_ends[i] = scene->getSceneNode(BeerCounterLocal::Numbered("theke_tisch_pos_end_%i", i + 1));
        // The end nodes serve only as positions to measure from; hiding them cascades to their
        // children.
        m_ends[i]->setVisible(false, true);
    }
    m_start = scene->getSceneNode("theke_bierkrug_pos_start");
    m_marker = scene->getSceneNode("theke_tisch_markierung");
    m_marker->setVisible(false, true);
    m_start->setVisible(false, true);
    // Saved before the first InitBeer, which writes these values back. Saving them later would
    // store the constructor's identity rotation instead of the scene's.
    m_mugOrientation = m_mug->getOrientation();
    m_beerOrientation = m_beer->getOrientation();

    m_startIntro = 1;
    m_currentTable = static_cast<unsigned long>(OSRand() % NUM_COUNTERS);
    ShowCounterOnly();
    InitBeer();
    // Measured once to the last counter's end and kept for the whole game, whichever counter is in
    // play. It scales both the starting speed and the computer's power, so equal power gives equal
    // slides on every counter.
    m_maxTableLength = m_start->_getDerivedPosition().distance(m_ends[NUM_COUNTERS - 1]->_getDerivedPosition());

    // The following camera sits where the default camera is, on the beer.
    Ogre::SceneNode* defaultView = scene->getSceneNode("minigame_cam_03_1");
    // Created after InitBeer because the default view is converted into the beer's local space:
    // with the beer at its start the two views coincide, and the child node then travels with the
    // beer.
    m_beerCameraNode = m_beer->createChildSceneNode("beer_camera_relative");
    m_beerCameraNode->setPosition(m_beer->convertWorldToLocalPosition(defaultView->_getDerivedPosition()));
    m_beerCameraNode->setOrientation(m_beer->convertWorldToLocalOrientation(defaultView->_getDerivedOrientation()));
    m_pickCamera.SetNode(scene->getSceneNode("minigame_cam_02"));
    m_defaultCamera.SetNode(defaultView);
    m_followCamera.SetNode(m_beerCameraNode);

    m_roundWinner = NO_PLAYER;
    m_currentRound = 0;
    for (int& best : m_playerBestDistance)
        best = NO_DISTANCE;
    // Comes last because the states use the nodes, cameras and counters prepared above.
    // m_currentRound starts at 0 since OnRoundInitEnter raises it before play, making the first
    // round 1.
    InitStatemachine(S_INIT);
}

void BeerCounter::BeginUnloadImpl()
{
    MiniGameServices& services = BeerCounterLocal::Services();
    if (m_gameWinner != NO_PLAYER)
        m_gui.HideBestplayer();
    QuitStatemachine();
    // The cameras are stopped before the node goes, because m_followCamera still refers to
    // m_beerCameraNode. The node in turn has to be destroyed while the scene that holds its parent
    // is still loaded.
    if (Base::Camera* camera = services.GetCamera())
    {
        camera->Stop(m_pickCamera);
        camera->Stop(m_defaultCamera);
        camera->Stop(m_followCamera);
    }
    if (m_beerCameraNode)
    {
        // The scene's unload knows only its own nodes.
        services.GetSceneManager()->destroySceneNode(m_beerCameraNode);
        m_beerCameraNode = nullptr;
    }
    for (Base::Sound* sound : Sounds())
        sound->Quit(0);
    m_loader.BeginUnload();
    m_gui.SetVisible(0);
    m_gui.BeginUnload();
    MiniGame::BeginUnloadImpl();
}

void BeerCounter::EndUnloadImpl()
{
    BeerCounterLocal::Services().EndCandidateAnimationUpdates();
    MiniGame::EndUnloadImpl();
}

bool BeerCounter::IsUnloadedImpl()
{
    if (!MiniGame::IsUnloadedImpl())
        return false;
    for (Base::Sound* sound : Sounds())
    {
        if (!sound->IsUnloaded())
            return false;
    }
    return m_loader.IsUnloaded() && m_gui.IsUnloaded() && BeerCounterLocal::Services().CandidateAnimationsComplete();
}

// Scene

void BeerCounter::SetCurrentTable(unsigned long table)
{
    // The remainder wraps the index, so a caller may simply count upwards: NUM_COUNTERS gives the
    // first counter again. m_maxDistance is not updated here; StateIdle measures it on entry.
    m_currentTable = table % NUM_COUNTERS;
    ShowCounterOnly();
    InitBeer();
}

void BeerCounter::ShowCounterOnly()
{
    for (unsigned long i = 0; i < NUM_COUNTERS; ++i)
        m_counters[i]->setVisible(i == m_currentTable, true);
}

void BeerCounter::InitBeer()
{
    const Ogre::Vector3 start = m_start->_getDerivedPosition();
    // The start is a world position, while setPosition expects one relative to the parent. Each
    // node converts through its own parent, so the two need not share one.
    m_mug->setPosition(m_mug->getParentSceneNode()->convertWorldToLocalPosition(start));
    m_beer->setPosition(m_beer->getParentSceneNode()->convertWorldToLocalPosition(start));
    m_mug->setOrientation(m_mugOrientation);
    m_beer->setOrientation(m_beerOrientation);
}

float BeerCounter::DistanceToEnd() const
{
    // A straight-line length and so never negative: a mug that passes the end shows a distance
    // that shrinks and then grows again. SlideStep keeps the previous value in m_lastDistance to
    // make that turn visible.
    return m_ends[m_currentTable]->_getDerivedPosition().distance(m_mug->_getDerivedPosition());
}

void BeerCounter::StartCamera(Base::CameraBehaviorNode& behaviour)
{
    if (Base::Camera* camera = BeerCounterLocal::Services().GetCamera())
        camera->Start(behaviour, BeerCounterLocal::CAMERA_BLEND);
}

// Input

void BeerCounter::ReadInput()
{
    // The mug is taken only while a try runs: a push before the turn has begun would be
    // scored for whoever the sequencer names next.
    if (GetFlow().GetCurrentState() != MiniGameFlow::S_TRY_RUN)
        return;
    if (IsCpuPlayer(m_currentPlayer))
    {
        ProcessAI();
        return;
    }
    // Once the limit is reached the player's input is no longer read in this try, since nothing
    // raises m_power through ProcessInput to reset the counter. OnTryInitEnter sets it back to 0,
    // so the next try starts with the full time.
    if (m_humanIdle >= HUMAN_IDLE_LIMIT)
    {
        HoldAndPush(true);
        return;
    }
    ProcessInput();
    // The swing meter holds a small power at rest: only a meter that moves is play.
    if (m_power != m_lastHumanPower)
        m_humanIdle = 0.0f;
    else
        m_humanIdle += BeerCounterLocal::Services().GetUpdateTime();
    m_lastHumanPower = m_power;
    // The idle push starts from a mug put down, as the computer's does.
    if (m_humanIdle >= HUMAN_IDLE_LIMIT)
        m_glassPicked = 0;
}

void BeerCounter::ProcessAI()
{
    HoldAndPush(false);
}

// Imitates a hold and release over several frames. The first call picks up the mug and arms the
// timer, later calls keep the power at 0, and the call in which the timer drops below 0 sets the
// power and clears m_glassPicked together, the pair TransitionReleased waits for. The next call
// would start a new hold.
void BeerCounter::HoldAndPush(bool weakest)
{
    const float dt = BeerCounterLocal::Services().GetUpdateTime();
    if (!m_glassPicked)
        m_aiPickingTime = AI_PICKING_TIME;
    m_glassPicked = 1;
    m_aiPickingTime -= dt;
    if (m_aiPickingTime >= 0.0f)
    {
        m_power = 0.0f;
        return;
    }
    m_power = weakest ? HUMAN_IDLE_POWER : AIPushPower();
    m_glassPicked = 0;
}

float BeerCounter::AIPushPower()
{
    if (OSRand() % 100 <= m_cpuGoal)
    {
        const int range = Sys::TunedClamp(m_cpuRange, 1, INT_MAX);
        const float target = static_cast<float>(m_cpuOffset) + static_cast<float>(BeerCounterLocal::DrawBelow(range));
        // Converts a wanted remaining distance into power. With 1000 for both lengths, a limit of
        // 0.9 and a target of 100, the power is 0.81; StateSlide makes that a speed of 891, and
        // after about 861 the mug stops some 139 before the end. The stopping speed is not
        // compensated, so pushes end slightly short of the target.
        return (m_maxDistance - target) / m_maxTableLength * m_maxSpeedLimit;
    }
    // Full power starts at 1.1 times the table length with a limit of 0.9, enough to carry the mug
    // over the end.
    if (OSRand() % 100 <= m_cpuFall)
        return 1.0f;
    // A push that stops in the first half.
    const unsigned int half = m_maxDistance > 0.0f ? static_cast<unsigned int>(m_maxDistance) / 2 : 0;
    // For a distance of 1000 the target is 500 to 999 before the end. A distance below 2 makes
    // half 0, and DrawBelow then avoids the remainder by 0.
    const int target = static_cast<int>(half) + BeerCounterLocal::DrawBelow(static_cast<int>(half));
    return (m_maxDistance - static_cast<float>(target)) / m_maxTableLength * m_maxSpeedLimit;
}

// The inner state machine

void BeerCounter::StateInit(Sys::ProcessState) {}

void BeerCounter::StateIntro(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // Clears the request that EndLoadImpl raised.
        m_startIntro = 0;
        m_timer = Sys::TunedClamp(m_introDuration, 0.0f, BeerCounterLocal::LONGEST_TIMER);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        m_timer -= BeerCounterLocal::Services().GetUpdateTime();
    }
    else if (ps == Sys::PS_LEAVE)
    {
        m_timer = 0.0f;
    }
}

void BeerCounter::StateIdle(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_nextTurn = 0;
        m_tryOver = 0;
        m_gui.ShowCounter(static_cast<unsigned int>(m_currentTable));
        StartCamera(m_defaultCamera);
        // Measured with the mug at the start, so InitBeer must have run first; leaving StateResult
        // and each new turn both do that. The computer's aim and the start of the slide rely on
        // this value.
        m_maxDistance = DistanceToEnd();
        m_power = 0.0f;
    }
    else if (ps == Sys::PS_UPDATE)
    {
        ReadInput();
        m_gui.ShowPower(BeerCounterLocal::BarToUnsigned(PowerBarValue(m_power)));
    }
}

void BeerCounter::StatePicked(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        StartCamera(m_pickCamera);
        m_sfxTheketake00.Play();
        m_power = 0.0f;
    }
    else if (ps == Sys::PS_UPDATE)
    {
        ReadInput();
        // Kept beyond this state because StateSlide clears m_power; StateResult stores it as the
        // bar position belonging to the player's distance.
        m_powerPosition = PowerBarValue(m_power);
        m_gui.ShowPower(BeerCounterLocal::BarToUnsigned(m_powerPosition));
        m_gui.SetColor(m_power >= m_maxSpeedLimit ? 1 : 0);
    }
}

bool BeerCounter::TransitionReleased()
{
    Base::Camera* camera = BeerCounterLocal::Services().GetCamera();
    // A release counts only when the camera has finished blending, so the slide cannot begin in
    // the middle of the pick-up move. Without a camera nothing holds it back.
    return m_power > RELEASE_POWER && !m_glassPicked && !(camera && camera->IsInTransition());
}

void BeerCounter::StateSlide(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_currentDistance = m_maxDistance;
        // Fixed for the whole slide and used again in the fall, where a direction measured past
        // the end would point backwards.
        m_direction = (m_ends[m_currentTable]->_getDerivedPosition() - m_mug->_getDerivedPosition()).normalisedCopy();
        // Equals power times table length times (2 - limit). With a length of 1000 and a limit of
        // 0.9, a power of 0.9 starts at 990 and a power of 1.0 at 1100. m_power is read here
        // before it is cleared below.
        m_speed = m_power * (m_maxTableLength + m_maxTableLength * (1.0f - m_maxSpeedLimit));
        StartCamera(m_followCamera);
        m_sfxThekepush00.Play();
        m_sfxSlideHandle = m_sfxThekeslide00.Play();
        m_sfxMaxPower = m_power;
        m_rotationSum = 0.0f;
        m_rotation = SPIN_RATE;
        m_power = 0.0f;
    }
    else if (ps == Sys::PS_UPDATE)
    {
        SlideStep(BeerCounterLocal::Services().GetUpdateTime());
    }
    else if (ps == Sys::PS_LEAVE)
    {
        // Runs on both ways out, a stop and a fall, so the looping handle is ended in either case.
        m_sfxThekeslide00.Stop(&m_sfxSlideHandle);
    }
}

void BeerCounter::SlideStep(float dt)
{
    MiniGameServices& services = BeerCounterLocal::Services();
    const Ogre::Vector3 step = m_direction * m_speed * dt;
    m_mug->translate(step, Ogre::Node::TS_WORLD);
    m_beer->translate(step, Ogre::Node::TS_WORLD);
    m_lastDistance = m_currentDistance;
    m_currentDistance = DistanceToEnd();
    // The speed loses as much as the mug has just moved, which makes the length of a slide nearly
    // independent of the frame rate. At 891 and a step of 0.02 s the mug moves 17.82 and slows to
    // 873.18.
    m_speed -= m_speed * dt;
    if (m_speed < Sys::TunedClamp(m_minSpeed, BeerCounterLocal::LEAST_STOP_SPEED, FLT_MAX))
        m_speed = 0.0f;
    // Only the mug turns. The turn rate itself drops by 1 degree per second each second, and the
    // last step may carry the sum slightly beyond SPIN_LIMIT.
    if (m_rotationSum < SPIN_LIMIT)
    {
        const float spin = m_rotation * dt;
        m_rotationSum += spin;
        m_mug->yaw(Ogre::Degree(spin), Ogre::Node::TS_WORLD);
        m_rotation -= dt;
    }
    if (m_currentDistance < m_cameraTrackingLimit)
    {
        if (Base::Camera* camera = services.GetCamera())
            camera->Stop(m_followCamera);
    }
    UpdatePlayerScore();
    const float r = m_sfxMaxPower > 0.0f ? m_power / m_sfxMaxPower : 0.0f;
    m_sfxThekeslide00.SetSpeed(m_sfxSlideHandle, 0.7f + 0.3f * r);
    m_sfxThekeslide00.SetVolume(m_sfxSlideHandle, 0.5f + 0.5f * r);
    services.SetSignal(SIGNAL_SLIDE);
}

void BeerCounter::StateFall(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_timer = Sys::TunedClamp(m_fallDuration, 0.0f, BeerCounterLocal::LONGEST_TIMER);
        m_fall = 0.0f;
        m_angle = 90.0f;
        // Zero marks the try as having no result: the score text becomes "--- cm", and StateResult
        // leaves the stored distance alone.
        m_currentDistance = 0.0f;
        UpdatePlayerScore();
        PlayPlayerLost(NO_PLAYER);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        FallStep(BeerCounterLocal::Services().GetUpdateTime());
    }
    else if (ps == Sys::PS_LEAVE)
    {
        m_sfxThekebreak00.Play();
        m_mug->setOrientation(m_mugOrientation);
        m_beer->setOrientation(m_beerOrientation);
        m_timer = 0.0f;
        StartCamera(m_pickCamera);
    }
}

void BeerCounter::FallStep(float dt)
{
    m_fall -= m_gravitation * dt;
    const Ogre::Vector3 step = m_direction * m_speed * dt + Ogre::Vector3(0.0f, m_fall, 0.0f);
    for (Ogre::SceneNode* node : {m_mug, m_beer})
    {
        // The mug keeps the horizontal speed it had at the edge, since m_speed is not reduced
        // during the fall.
        node->translate(step, Ogre::Node::TS_WORLD);
        node->roll(Ogre::Degree(m_angle * dt), Ogre::Node::TS_WORLD);
    }
    m_timer -= dt;
    BeerCounterLocal::Services().SetSignal(SIGNAL_FALL);
}

void BeerCounter::StateResult(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_power = 0.0f;
        if (m_currentDistance > 0.0f)
        {
            // Cut to whole centimetres, so 137.9 is stored as 137. A fallen mug does not reach
            // this line, and a distance from an earlier try of the same round stays in place.
            m_playerDistance[m_currentPlayer] = static_cast<int>(m_currentDistance);
            m_playerPower[m_currentPlayer] = m_powerPosition;
        }
        StartCamera(m_pickCamera);
        m_tryOver = 1;
    }
    else if (ps == Sys::PS_LEAVE)
    {
        m_mug->setOrientation(m_mugOrientation);
        InitBeer();
    }
}

// Scores

void BeerCounter::SetScoreText(unsigned long player, int distance, bool valid)
{
    char text[32];
    if (valid)
        std::snprintf(text, sizeof text, "%i cm", distance);
    else
        std::snprintf(text, sizeof text, "--- cm");
    // The same text goes to the screen and to the player's result, which keeps both displays in
    // step.
    m_gui.SetScore(player, text);
    BeerCounterLocal::Services().GetPlayer(player).SetResult(text);
}

void BeerCounter::UpdatePlayerScore()
{
    SetScoreText(m_currentPlayer, static_cast<int>(m_currentDistance), m_currentDistance > 0.0f);
}

// The sequencer's hooks

void BeerCounter::OnRoundInitEnter()
{
    ++m_currentRound;
    InitBeer();
    m_gui.SetVisible(1);
    // Only the shown texts are cleared; the best distances carry over from round to round.
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        SetScoreText(i, 0, false);
}

void BeerCounter::OnTurnInitEnter()
{
    m_nextTurn = 1;
    m_tryOver = 0;
    m_power = 0.0f;
    InitBeer();
    m_gui.ShowCounter(static_cast<unsigned int>(m_currentTable));
    m_gui.SetFadeState(2);
}

void BeerCounter::OnTryInitEnter()
{
    m_gui.ShowPower(0);
    m_humanIdle = 0.0f;
}

void BeerCounter::OnTryQuitEnter()
{
    const unsigned long players = ConfiguredPlayers();
    MiniGameServices& services = BeerCounterLocal::Services();
    m_gui.SetFadeState(3);
    m_gameWinner = NO_PLAYER;
    ClearRoundWinner();
    m_roundWinner = NO_PLAYER;

    if (m_beginSuddenDeath && m_currentRound == 1)
    {
        // With the developer switch on, the first round's tries are left unevaluated until one
        // turn remains. Then everybody gets 100 in round 3, so two or more players who have no
        // better distance tie at once and enter sudden death.
        if (GetFlow().GetRemainingTurns() != 1)
            return;
        m_currentRound = BeerCounterLocal::SHORTCUT_ROUND;
        for (unsigned long i = 0; i < players; ++i)
            m_playerDistance[i] = BeerCounterLocal::SHORTCUT_DISTANCE;
        m_shortcutRound = true;
    }

    for (unsigned long i = 0; i < players; ++i)
    {
        // Zero means no result. The strict comparison keeps a player's older equal best, and it
        // keeps distances still stored from earlier tries from counting as new improvements.
        if (m_playerDistance[i] > 0 && m_playerDistance[i] < m_playerBestDistance[i])
        {
            m_playerBestDistance[i] = m_playerDistance[i];
            m_playerBestPower[i] = m_playerPower[i];
            m_roundWinner = i;
        }
    }

    int best = NO_DISTANCE;
    for (unsigned long i = 0; i < players; ++i)
    {
        // Equal bests leave the lower player index in front for now; the count of round winners
        // further down decides whether it is really a tie.
        if (m_playerBestDistance[i] < BeerCounterLocal::LEADER_LIMIT && m_playerBestDistance[i] < best)
        {
            if (m_gameWinner == NO_PLAYER)
                m_gui.ShowBestPlayer();
            best = m_playerBestDistance[i];
            m_gameWinner = i;
            m_bestMarker = m_playerBestPower[i];
        }
    }
    if (static_cast<float>(best) < BeerCounterLocal::PANEL_LIMIT && m_gameWinner != NO_PLAYER)
    {
        const CharacterCandidate* character = services.GetPlayer(m_gameWinner).GetCharacter();
        m_gui.SetBestPlayer(m_gameWinner, character ? static_cast<unsigned int>(character->GetColor()) : 0,
                            character ? character->GetDisplayName().c_str() : "", best, m_bestMarker);
    }

    // Compared before a tie clears m_gameWinner, so the win and lose reactions play only when the
    // lead changes hands and not again because of a tie.
    if (m_gameWinner != m_lastGameWinner)
    {
        if (m_lastGameWinner != NO_PLAYER)
            PlayPlayerLost(m_lastGameWinner);
        PlayPlayerWin(NO_PLAYER);
        m_lastGameWinner = m_gameWinner;
    }

    // The list holds everybody who matched the leader's best in this round; the round winner
    // stays the last player who improved in this try.
    const unsigned long improved = m_roundWinner;
    ClearRoundWinner();
    for (unsigned long i = 0; i < players; ++i)
    {
        if (m_playerDistance[i] == best)
            SetRoundWinner(i);
    }
    // Nobody improved in this try (a fallen mug, a longer slide): the one leader the list holds
    // is the round winner, never none beside a listed winner.
    if (improved != NO_PLAYER || GetNumRoundWinner() != 1)
        m_roundWinner = improved;
    else
        m_roundWinner = GetRoundWinner(0);
    // If players 0 and 1 both reached 120 in this round, player 0 led above, but both are listed
    // here and the game has no winner for now.
    if (GetNumRoundWinner() >= 2)
        m_gameWinner = NO_PLAYER;

    // Evaluated after every try from round 3 on, not just at the round's end, so a later try can
    // still overturn the decision.
    if (m_currentRound >= 3)
    {
        if (m_gameWinner != NO_PLAYER)
        {
            ForceLastRound();
        }
        else
        {
            m_isSuddenDeath = 1;
            // A leader earlier in this round may have made it the last: the tie plays on.
            if (GetRemainingRounds() == 0)
                OverrideNumRounds(GetNumRounds());
        }
    }

    if (best < BeerCounterLocal::MARKER_LIMIT)
    {
        const Ogre::Vector3 end = m_ends[m_currentTable]->_getDerivedPosition();
        const Ogre::Vector3 toStart = (m_start->_getDerivedPosition() - end).normalisedCopy();
        Ogre::SceneNode* parent = m_marker->getParentSceneNode();
        // Distances are measured from the counter's end, so the mark is set back from there
        // towards the start: a best of 120 puts it 120 units before the end.
        m_marker->setPosition(parent->convertWorldToLocalPosition(end + toStart * static_cast<float>(best)));
        m_marker->setVisible(true, true);
    }
}

void BeerCounter::OnRoundQuitEnter()
{
    MiniGameServices& services = BeerCounterLocal::Services();
    const unsigned long players = ConfiguredPlayers();
    for (unsigned long i = 0; i < players; ++i)
    {
        const int best = m_playerBestDistance[i];
        // A player without a valid slide still holds NO_DISTANCE, and the upper bound serves to
        // show dashes for values longer than the table.
        SetScoreText(i, best, best > 0 && static_cast<float>(best) <= m_maxTableLength);
    }
    // A tie leaves NO_PLAYER and gives no points. A normal round is worth 1 point, a shortcut
    // round three per configured player, so 6 with two players.
    if (m_gameWinner != NO_PLAYER && m_gameWinner < players)
        services.GetPlayer(m_gameWinner).AddScore(m_shortcutRound ? 3 * players : 1);
    m_shortcutRound = false;
    // Clearing the distances limits the next round's tie check to slides made in that round; the
    // bests are kept. All slots are cleared, not just the configured players'.
    for (unsigned long i = 0; i < MAX_PLAYERS; ++i)
    {
        m_playerDistance[i] = 0;
        m_playerPower[i] = 0.0f;
    }
}
} // namespace Game
