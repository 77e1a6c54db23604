/*
 * Runs the curling game as an inner state machine stepped from Update, beside the minigame base's
 * own flow of rounds, turns and tries. A try goes through aiming, power and spin, push, throw and
 * delivery, and both the computer and the human end up setting the cursor, power and spin of the
 * shared simulation. The state functions use the simulation unchecked, so the machine may run only
 * between Init and Quit. Scoring happens in OnTryQuitEnter after the last rock of an end, and the
 * totals in m_points decide whether the game finishes or goes on as sudden death.
 */
#include "Game_Curling.h"

#include "Game_CharacterCandidate.h"
#include "Game_Core.h"
#include "Game_CurlingAi.h"
#include "Game_CurlingAiPointer.h"
#include "Game_CurlingPlayer.h"
#include "Game_CurlingRock.h"
#include "Game_CurlingSimulation.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"

#include "Base_AudioManager.h"

#include "Sys_Debug.h"

#include "os/os.h"

#include "OgreCamera.h"
#include "OgreEntity.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"
#include "OgreSceneQuery.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace Game
{
namespace
{
MiniGameServices& CurlingServices()
{
    return MiniGameServices::Get();
}

constexpr const char* CURLING_CONTROLLER_PREFIX = "MinigameCurlingPlayer";
constexpr const char* CURLING_MUSIC_GROUP = "General";
constexpr unsigned long CURLING_STANDING_IDLE = 0;
constexpr float CURLING_IDLE_BLEND = 0.3f;
constexpr float CURLING_THROW_BLEND = 0.1f;
constexpr float CURLING_PUSH_BLEND = 0.3f;
// The follow camera takes over once the rock is this far down the sheet, the aim camera once
// it nears the house.
constexpr float CURLING_THROW_START_Y = 6.0f;
constexpr float CURLING_HOUSE_VIEW_Y = 14.0f;
// A practice swing plays above this power.
constexpr float CURLING_PRACTICE_POWER = 0.4f;
// The rock on the sheet turns by this many degrees a second per unit of spin, above this speed.
constexpr float CURLING_SPIN_DEGREES = 35.0f;
constexpr float CURLING_SPIN_DISPLAY_SPEED = 0.1f;
// The ice is the target of the aiming ray.
constexpr Ogre::uint32 CURLING_ICE_QUERY_FLAGS = 3;
// The single-precision values just below 1980 and 990: the sheet's length and its middle, in
// world units, as the pointer's hit on the ice becomes a point of the sheet.
constexpr float CURLING_SHEET_LENGTH = 1979.9998779296875f;
constexpr float CURLING_SHEET_MIDDLE = 989.9999389648438f;
constexpr float CURLING_WORLD_SCALE = 100.0f;
// A player's points are shown, and stored as the result, with this format.
constexpr const char* CURLING_POINTS_FORMAT = "%i";

// The array size is fixed by NUM_CURSORS, so a shorter list would still compile and leave null
// names at its end.
const char* const CURLING_CURSOR_FILES[CursorPack::NUM_CURSORS] = {
    "Cur_cursor_grau.psd",   "Cur_cursor_gruen.psd",    "Cur_cursor_lila.psd",    "Cur_cursor_blau.psd",
    "Cur_cursor_tuerkies.psd", "Cur_cursor_gelb.psd",   "Cur_cursor_orange.psd",  "Cur_cursor_braun.psd",
    "Cur_cursor_schwarz.psd", "Cur_cursor_weiss.psd"};

// The number is cast because "%i" reads an int from the variable arguments; passing the unsigned
// long itself would not match. Player 2 with "char_pos_player_%i" gives "char_pos_player_2". Names
// beyond 63 characters are cut.
std::string CurlingNumbered(const char* format, unsigned long n)
{
    char name[64];
    std::snprintf(name, sizeof name, format, static_cast<int>(n));
    return name;
}

} // namespace

Sys::TypedExternalVariable<float> Curling::m_wiiRotationSpeed("Curling_RotationSpeed", "", 0.1f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Curling::m_inputShakeThreshold("Curling_InputShakeThreshold", "", 0.05f,
                                                                 Sys::AnyFloat());
Sys::TypedExternalVariable<float> Curling::m_inputUpSpeed("Curling_InputUpSpeed", "", 5.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Curling::m_inputDownAcceleration("Curling_InputDownAcceleration", "", 1.0f,
                                                                   Sys::AnyFloat());
Sys::TypedExternalVariable<float> Curling::m_inputStartAccelerationLimit("Curling_InputStartAccelerationLimit", "",
                                                                         0.3f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Curling::m_inputDownTime("Curling_InputDownTime", "", 2.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Curling::m_inputMinLimit("Curling_InputMinLimit", "", 0.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Curling::m_inputMaxLimit("Curling_InputMaxLimit", "", 1.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Curling::m_cursorSpeed("Curling_CusorSpeed", "", 0.001f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Curling::m_curlingRockVelocityFfriction("CURLING_ROCK_VELOCITY_FRICTION", "", 0.1f,
                                                                          Sys::AnyFloat());
Sys::TypedExternalVariable<float> Curling::m_curlingRockOpticalRotationFriction(
    "CURLING_ROCK_OPTICAL_ROTATION_FRICTION", "", 0.2f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Curling::m_curlingPlayerFriction("CURLING_PLAYER_FRICTION", "", 2.0f,
                                                                   Sys::AnyFloat());
Sys::TypedExternalVariable<float> Curling::m_curlingPowerMinVelocity("CURLING_POWER_MIN_VELOCITY", "", 1.25f,
                                                                     Sys::AnyFloat());
Sys::TypedExternalVariable<float> Curling::m_curlingPowerMaxVelocity("CURLING_POWER_MAX_VELOCITY", "", 1.75f,
                                                                     Sys::AnyFloat());
Sys::TypedExternalVariable<float> Curling::m_curlingCollisionSlowdown("CURLING_COLLISION_SLOWDOWN", "", 0.75f,
                                                                      Sys::AnyFloat());
Sys::TypedExternalVariable<float> Curling::m_curlingMovementThreshold("CURLING_MOVEMENT_THRESHOLD", "", 0.01f,
                                                                      Sys::AnyFloat());

// Ties the game's identifier to the factory function and its data folder, so the game can be
// created without naming this class.
MiniGame::Descriptor Curling::ms_descriptor(Options::MINIGAME_CURLING, &Curling::Create, "Data/Curling", "Curling");

// The simulation, the computer and its pointer stay null until Init. The screen size starts at 1
// by 1, which keeps the divisions in ShowAnimRock defined before picking is set up.
Curling::Curling(WeakPtr<MiniGameConfig> config)
    : MiniGame(config), m_simulation(nullptr), m_ai(nullptr), m_cursorPack(CURLING_CURSOR_FILES, "Curling"),
      m_cursorX(0.0f), m_cursorY(0.0f), m_points(), m_wouldWinBeforeTry(0), m_wouldWinAfterTry(0), m_timeLeft(0.0f),
      m_isAimDone(0), m_isTryOver(0), m_onRoundInit(0), m_onTurnInit(0), m_spinLocked(0), m_restoreAiPointer(0),
      m_currentRound(0), m_maxScore(0), m_pRaySceneQuery(nullptr), m_pickingXOffset(0.0f), m_pickingYOffset(0.0f),
      m_screenWidth(1.0f), m_screenHeight(1.0f), m_gui(this), m_isSuddenDeath(0), m_lastGameWinner(NO_PLAYER),
      m_power(0.0f), m_spin(0.0f), m_timer(0.0f), m_animationTimer(0.0f), m_aiPointer(nullptr),
      m_aiSpinDuration(AI_SPIN_DURATION)
{
    // Init sets the machine up again after loading. Until then Update doesn't step it, because
    // m_simulation is null.
    InitStatemachine(S_ROUND_INIT);
}

// The unload has normally called Quit already; its pointers are null by then, so the second pass
// finds nothing left to delete.
Curling::~Curling()
{
    Quit();
}

MiniGame* Curling::Create(WeakPtr<MiniGameConfig> config)
{
    return new Curling(config);
}

// A row carries no state number, so its position in the table has to be the value of its state in
// the enum; a new state must go into both at the same place. Where a row has two transitions their
// conditions exclude each other, so their order makes no difference. StateRoundQuit has one way
// out, which opens while rounds remain; after the last round the machine stays there.
const Curling::Definition& Curling::GetStatemachineDefinition()
{
    typedef Curling C;
    static const Definition definition = {
        "Game::Curling",
        {{&C::StateRoundInit, {{&C::TransitionOnRoundInit, S_TURN_INIT}}},
         {&C::StateTurnInit, {{&C::TransitionIsTurnInitialized, S_TRY_INIT}}},
         {&C::StateTryInit, {{&C::TransitionIsTryInitialized, S_TRY_AIM_CAMERA}}},
         {&C::StateTryAimCamera, {{&C::TransitionCameraSettled, S_TRY_AIM}}},
         {&C::StateTryAim, {{&C::TransitionAimDone, S_TRY_POWER_AND_SPIN}}},
         {&C::StateTryPowerAndSpin, {{&C::TransitionThrowConfirmed, S_TRY_PUSH}}},
         {&C::StateTryPush, {{&C::TransitionTimerDone, S_TRY_START_THROW}}},
         {&C::StateTryStartThrow, {{&C::TransitionRockPastStart, S_TRY_END_THROW}}},
         {&C::StateTryEndThrow, {{&C::TransitionTimerDone, S_TRY_THROW_AND_DELIVER}}},
         {&C::StateTryThrowAndDeliver, {{&C::TransitionSimulationDone, S_TRY_QUIT}}},
         {&C::StateTryQuit, {{&C::TransitionLastTry, S_TURN_QUIT}, {&C::TransitionMoreTries, S_TRY_WAIT_FOR_NEXT_TRY}}},
         {&C::StateTryWaitForNextTry, {{&C::TransitionTimeLeftDone, S_TRY_INIT}}},
         {&C::StateTurnQuit,
          {{&C::TransitionLastTurn, S_ROUND_SCORE_SHOW_WINNER}, {&C::TransitionMoreTurns, S_TURN_WAIT_FOR_NEXT_TURN}}},
         {&C::StateTurnWaitForNextTurn, {{&C::TransitionOnTurnInit, S_TURN_INIT}}},
         {&C::StateRoundScoreShowWinner, {{&C::TransitionTimeLeftDone, S_ROUND_SCORE_SHOW_RUNNER_UP}}},
         {&C::StateRoundScoreShowRunnerUp, {{&C::TransitionTimeLeftDone, S_ROUND_SCORE_SHOW_POINTS}}},
         {&C::StateRoundScoreShowPoints, {{&C::TransitionAlways, S_ROUND_QUIT}}},
         {&C::StateRoundQuit, {{&C::TransitionMoreRounds, S_ROUND_WAIT_FOR_NEXT_ROUND}}},
         {&C::StateRoundWaitForNextRound, {{&C::TransitionOnRoundInit, S_ROUND_INIT}}}}};
    return definition;
}

// Works together with GetNumTrys: two players get 2 turns of 2 tries, three players 3 turns of 1
// try, four players 2 turns of 1 try. Each try puts one new rock into play, so a change here also
// changes how many rocks the simulation must hold.
unsigned int Curling::GetNumTurns() const
{
    return ConfiguredPlayers() == 3 ? 3 : 2;
}

unsigned int Curling::GetNumTrys() const
{
    return ConfiguredPlayers() == 2 ? 2 : 1;
}

void Curling::UpdateControllerConfig()
{
    ConfigureController(CURLING_CONTROLLER_PREFIX);
}

// Emptying the list first keeps repeated calls from piling up entries. The points are the key and
// the player index is the value.
void Curling::UpdateRanking()
{
    m_rankings.clear();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        m_rankings.insert(Rankings::value_type(static_cast<float>(m_points[i]), i));
}

bool Curling::IsCurrentPlayerCPU() const
{
    return CurlingServices().GetPlayer(m_currentPlayer).GetCpuPlayer() != 0;
}

CharacterCandidate* Curling::GetCurrentCharacter() const
{
    return CurlingServices().GetPlayer(m_currentPlayer).GetCharacter();
}

void Curling::Update(float updateTime)
{
    MiniGame::Update(updateTime);
    // The states need the simulation, which exists from the end of loading until the unload. The
    // display is updated afterwards, so it sees what the states set in this same update.
    if (m_simulation)
        UpdateStatemachine();
    m_gui.Update(updateTime);
    // The signals are raised again on every update while their flag is set. OnTryInitEnter and
    // OnTryQuitEnter work the flags out again for each try.
    if (m_wouldWinBeforeTry == 1)
        CurlingServices().SetSignal(SIGNAL_WOULD_WIN_BEFORE_TRY);
    if (m_wouldWinAfterTry == 1)
        CurlingServices().SetSignal(SIGNAL_WOULD_WIN_AFTER_TRY);
}

// Loading

std::array<Base::Sound*, 8> Curling::Sounds()
{
    // Loading, unloading and the two completion checks go through this list. A sound that is
    // initialised but left out here would be neither waited for nor shut down.
    return {&m_sfxCurlingAim00,    &m_sfxCurlingRotateWii00, &m_sfxCurlingRotatePC00, &m_sfxCurlingStartSlide00,
            &m_sfxCurlingSlide00, &m_sfxCurlingStone00,     &m_sfxCurlingWall00,     &m_musTra02};
}

// Starts the loads and returns; IsLoadedImpl is asked until they are complete, and EndLoadImpl
// then does the work that needs the finished scene.
void Curling::BeginLoadImpl()
{
    MiniGame::BeginLoadImpl();
    m_isSuddenDeath = 0;
    // The animations the states play later must be named here. One used in a state but missing
    // from this list would not be requested with the others.
    ConfigurePlayer(CURLING_CONTROLLER_PREFIX,
                    {CURLING_STANDING_IDLE, CharacterCandidate::ANIMATION_STAND_WON_GAME,
                     CharacterCandidate::ANIMATION_STAND_LOST_GAME, CharacterCandidate::ANIMATION_CURLING_CROUCH,
                     CharacterCandidate::ANIMATION_CURLING_TRY, CharacterCandidate::ANIMATION_CURLING_PUSH,
                     CharacterCandidate::ANIMATION_CURLING_PUSH_IDLE, CharacterCandidate::ANIMATION_CURLING_THROW_START,
                     CharacterCandidate::ANIMATION_CURLING_THROW_LOOP, CharacterCandidate::ANIMATION_CURLING_THROW_END,
                     CharacterCandidate::ANIMATION_CURLING_THROW_LOOP_END});
    m_gui.BeginLoad();
    m_sceneLoader.SetResource("MaxScene", "spiel_curling.scene", GetResourceGroup());
    m_loader.AddObject(&m_sceneLoader);
    m_loader.AddObject(&m_cursorPack);
    m_loader.BeginLoad();
    Base::AudioManager* audio = CurlingServices().GetAudioManager();
    const Base::AudioManager::SoundType effect = Base::AudioManager::ST_SOUNDEFFECT;
    m_sfxCurlingAim00.Init(audio, effect, "sfx_curlingaim_00.fsb", GetResourceGroup(), 0);
    m_sfxCurlingRotateWii00.Init(audio, effect, "sfx_curlingrotatewii_00.fsb", GetResourceGroup(), 0);
    m_sfxCurlingRotatePC00.Init(audio, effect, "sfx_curlingrotatepc_00.fsb", GetResourceGroup(), 0);
    m_sfxCurlingStartSlide00.Init(audio, effect, "sfx_curlingstartslide_00.fsb", GetResourceGroup(), 0);
    m_sfxCurlingSlide00.Init(audio, effect, "sfx_curlingslide_00.fsb", GetResourceGroup(), 0);
    m_sfxCurlingStone00.Init(audio, effect, "sfx_curlingstone_00.fsb", GetResourceGroup(), 0);
    m_sfxCurlingWall00.Init(audio, effect, "sfx_curlingwall_00.fsb", GetResourceGroup(), 0);
    m_musTra02.Init(audio, Base::AudioManager::ST_MUSIC, "mus_tra_02.fsb", CURLING_MUSIC_GROUP, 0);
}

// True once the base, the players' animations, the scene with the cursors, the display and every
// sound are ready. It changes nothing, so it can be asked as often as needed.
bool Curling::IsLoadedImpl()
{
    if (!MiniGame::IsLoadedImpl() || !CurlingServices().CandidateAnimationsComplete() || !m_loader.IsLoaded() ||
        !m_gui.IsLoaded())
        return false;
    for (Base::Sound* sound : Sounds())
    {
        if (!sound->IsLoaded())
            return false;
    }
    return true;
}

void Curling::SetCharactersIdle()
{
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        if (CharacterCandidate* character = CurlingServices().GetPlayer(i).GetCharacter())
            character->SetCurrentAnimation(CURLING_STANDING_IDLE, 0.0f, 1, 1, CURLING_IDLE_BLEND, 0);
    }
}

void Curling::EndLoadImpl()
{
    MiniGameServices& services = CurlingServices();
    services.EndCandidateAnimationUpdates();
    MiniGame::EndLoadImpl();
    services.EndCandidateAnimationUpdates();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        Player& player = services.GetPlayer(i);
        // Computer players are left out, as no input is read from them.
        if (!player.GetCpuPlayer())
        {
            if (VirtualController* controller = player.GetController())
                controller->Activate();
        }
    }
    SetCharactersIdle();
    Ogre::SceneManager* scene = services.GetSceneManager();
    // Made with an empty ray and a mask that matches everything; ShowAnimRock sets the real ray
    // and mask before each use. The scene manager owns the query, so EndUnloadImpl gives it back
    // there.
    m_pRaySceneQuery = scene->createRayQuery(Ogre::Ray(), 0xFFFFFFFF);
    scene->getEntity("curling_bahn_eis")->setQueryFlags(CURLING_ICE_QUERY_FLAGS);
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        // Stands in the result and on the score display until ShowPointsInHouse writes real points
        // after the first scoring end.
        services.GetPlayer(i).SetResult("---");
        m_gui.SetScore(i, "---");
    }
    // Comes last because it looks up nodes and entities of the loaded scene.
    Init();
}

void Curling::Init()
{
    Ogre::SceneManager* scene = CurlingServices().GetSceneManager();
    // Everything the game names later is looked up now, so that a scene without it fails at
    // the end of the load with the engine's item-not-found exception naming it.
    m_aimCamera.SetNode(scene->getSceneNode("minigame_cam_02"));
    m_tryPowerAndSpinCamera.SetNode(scene->getSceneNode("minigame_cam_03"));
    scene->getSceneNode("minigame_cam_04");
    scene->getSceneNode("curling_bahn_eis");
    scene->getEntity("curling_stein");
    scene->getEntity("curling_stein_fake");
    for (unsigned long i = 1; i <= ConfiguredPlayers(); ++i)
        scene->getSceneNode(CurlingNumbered("char_pos_player_%i", i));
    // These nodes serve as models or position markers; the second argument hides their child nodes
    // as well.
    for (const char* name : {"curling_stein", "curling_stein_fake", "char_pos_werfer", "bahn_pos"})
        scene->getSceneNode(name)->setVisible(false, true);

    // The three pointers are overwritten without being deleted, so Quit has to run before another
    // Init.
    m_simulation = new CurlingSimulation(WeakPtr<Curling>(this), 1);
    m_ai = new CurlingAi();
    m_aiPointer = new CurlingAiPointer(WeakPtr<Curling>(this));
    for (unsigned int& points : m_points)
        points = 0;
    m_isAimDone = m_isTryOver = m_onRoundInit = m_onTurnInit = m_spinLocked = 0;
    m_currentRound = 0;
    m_maxScore = 0;
    m_restoreAiPointer = 0;
    m_wouldWinBeforeTry = m_wouldWinAfterTry = 0;
    m_gameWinner = NO_PLAYER;
    m_roundWinner = NO_PLAYER;
    InitStatemachine(S_ROUND_INIT);
}

// Stops the machine before anything is deleted, because its state functions use the simulation and
// the computer without checking them. Each pointer is set to null after its delete, which lets the
// unload and the destructor both call this.
void Curling::Quit()
{
    QuitStatemachine();
    if (m_simulation)
    {
        m_simulation->Quit();
        // The rocks' scene objects outlive the ends but not the scene.
        if (CurlingServices().GetSceneManager())
        {
            // Goes over every possible rock rather than those thrown, so it doesn't depend on how
            // far the end had got.
            for (unsigned int player = 0; player < CurlingSimulation::MAX_PLAYERS; ++player)
                for (unsigned int rock = 0; rock < CurlingSimulation::ROCKS_PER_PLAYER; ++rock)
                    CurlingRock::DestroySceneObjects(player, player, rock);
        }
    }
    // The computer was given the simulation in StateTryAim, so it is shut down and deleted while
    // the simulation still exists.
    if (m_ai)
        m_ai->Quit();
    delete m_ai;
    m_ai = nullptr;
    delete m_aiPointer;
    m_aiPointer = nullptr;
    delete m_simulation;
    m_simulation = nullptr;
}

void Curling::BeginUnloadImpl()
{
    MiniGameServices& services = CurlingServices();
    Ogre::SceneManager* scene = services.GetSceneManager();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        CharacterCandidate* character = services.GetPlayer(i).GetCharacter();
        if (!character || !character->GetNode())
            continue;
        // PlaceCurrentPlayer hangs the thrower below a node of the curling scene. Moving the
        // characters to the root keeps them from depending on nodes that go away with that scene.
        character->RemoveFromScene();
        character->AttachToScene(scene->getRootSceneNode());
        character->GetNode()->setVisible(false, true);
    }
    if (Base::Camera* camera = services.GetCamera())
    {
        // The camera behaviours point at scene nodes, and m_autoCamera at one taken from a rock.
        // They are stopped before Quit destroys the rocks and the loader drops the scene.
        camera->Stop(m_aimCamera);
        camera->Stop(m_tryPowerAndSpinCamera);
        camera->Stop(m_autoCamera);
    }
    Quit();
    m_loader.BeginUnload();
    m_gui.SetVisible(0);
    m_gui.BeginUnload();
    for (Base::Sound* sound : Sounds())
        sound->Quit(0);
    MiniGame::BeginUnloadImpl();
}

void Curling::EndUnloadImpl()
{
    // The query came from this scene manager and must go back to it. Without the null test, an
    // unload after an incomplete load would pass it nothing to destroy.
    if (m_pRaySceneQuery)
        CurlingServices().GetSceneManager()->destroyQuery(m_pRaySceneQuery);
    m_pRaySceneQuery = nullptr;
    CurlingServices().EndCandidateAnimationUpdates();
    MiniGame::EndUnloadImpl();
}

bool Curling::IsUnloadedImpl()
{
    if (!MiniGame::IsUnloadedImpl() || !m_loader.IsUnloaded() || !CurlingServices().CandidateAnimationsComplete() ||
        !m_gui.IsUnloaded())
        return false;
    for (Base::Sound* sound : Sounds())
    {
        if (!sound->IsUnloaded())
            return false;
    }
    return true;
}

// The sequencer's hooks

void Curling::OnPauseEnter()
{
    // Remembers the pointer only when it was really showing, so that OnGameRunEnter doesn't bring
    // it up in the middle of a throw or a human's turn.
    if (m_aiPointer && m_aiPointer->IsVisible())
    {
        m_aiPointer->Hide();
        m_restoreAiPointer = 1;
    }
}

void Curling::OnGameRunEnter()
{
    // The flag is cleared on use, so entering the running game without a pause before it shows
    // nothing.
    if (m_restoreAiPointer)
    {
        m_restoreAiPointer = 0;
        if (m_aiPointer)
            m_aiPointer->Show();
    }
}

void Curling::OnTryInitEnter()
{
    // NO_PLAYER asks for the nearest rock of any player. The thrower is ahead before the try when
    // that rock is his own; an empty sheet counts as not ahead.
    const CurlingRock* nearest =
        m_simulation ? m_simulation->GetRockNearestToHouse(CurlingSimulation::NO_PLAYER) : nullptr;
    m_wouldWinBeforeTry = nearest && nearest->GetPlayerSequenceId() == m_currentPlayer;
    m_wouldWinAfterTry = 0;
    ResetPower();
}

void Curling::OnTurnQuitEnter()
{
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        // Each thrower carries his own display rock; hiding all of them covers the one
        // PlaceCurrentPlayer made visible for this turn.
        if (CurlingPlayer* thrower = m_simulation ? m_simulation->GetPlayer(i) : nullptr)
            thrower->SetRockVisible(0);
    }
    SetCharactersIdle();
}

void Curling::OnTurnResultEnter()
{
    SetCharactersIdle();
}

// Runs after every try: it notes whether the thrower now lies nearest and clears rocks outside the
// zone. After the last try of the last turn it goes on to count the end and decide whether the
// game is over, goes on or needs sudden death.
void Curling::OnTryQuitEnter()
{
    if (!m_simulation)
        return;
    const CurlingRock* nearest = m_simulation->GetRockNearestToHouse(CurlingSimulation::NO_PLAYER);
    m_wouldWinAfterTry = nearest && nearest->GetPlayerSequenceId() == m_currentPlayer;
    m_simulation->RemoveRocksOutsideZone();
    // At this hook the finished try is expected to be counted off already, so the last one reads
    // 0, while the last turn still reads 1. The transitions of the inner machine are asked earlier
    // and test the tries for 1 instead.
    if (GetFlow().GetRemainingTrys() != 0 || GetFlow().GetRemainingTurns() != 1)
        return;

    ++m_currentRound;
#ifdef QRO_DEBUG
    // The positions are copied before the next calls, which take rocks off the sheet; the trace
    // would otherwise miss the losing ones.
    std::vector<std::pair<unsigned int, Ogre::Vector2>> closing;
    for (const CurlingRock* rock : m_simulation->GetActiveRocks())
        closing.emplace_back(rock->GetPlayerSequenceId(), rock->GetPos());
#endif
    // The order matters: rocks outside the house go first so that they can't be marked, the
    // nearest and the runner-up are marked next, and the losers' rocks go after that. The winner's
    // rock and its points are read from what remains.
    m_simulation->RemoveRocksOutsideHouse();
    m_simulation->MarkNearestRock();
    m_simulation->MarkNearestRunnerUp();
    m_simulation->RemoveRocksLosers();
    const CurlingRock* winner = m_simulation->GetWinnerRock();
    // Used for the trace alone; ShowPointsInHouse asks for the points again and books them.
    const unsigned int given = m_simulation->GetPointsInHouse(winner);
#ifdef QRO_DEBUG
    for (size_t i = 0; i < closing.size(); ++i)
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "curling end %lu: rock %u of player %u at %.9g %.9g", m_currentRound,
                  static_cast<unsigned int>(i), closing[i].first, closing[i].second.x, closing[i].second.y);
    if (winner)
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "curling end %lu: %u points to player %u", m_currentRound, given,
                  winner->GetPlayerSequenceId());
    else
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "curling end %lu: no points", m_currentRound);
#else
    (void)given;
#endif
    ShowPointsInHouse();

    // Two and three players play 2 ends, four players 4. Later ends are sudden death, so the test
    // below stays true for them and the decision is made anew after each one.
    const unsigned long ends = ConfiguredPlayers() == 2 || ConfiguredPlayers() == 3 ? 2 : 4;
    // A requested sudden death is made to look like a tie at the final end: every player gets 2
    // points, the best score is 2 and nobody leads. The block below then sets m_isSuddenDeath and
    // takes nobody out, since no one is below 2.
    if (m_beginSuddenDeath && !m_isSuddenDeath)
    {
        m_currentRound = ends;
        m_gameWinner = NO_PLAYER;
        for (unsigned int& points : m_points)
            points = 2;
        m_maxScore = 2;
    }
    if (m_currentRound >= ends)
    {
        // ShowPointsInHouse leaves NO_PLAYER when the best score is shared, and so does a game
        // without any points. A single leader ends the game; otherwise another end is played.
        if (m_gameWinner != NO_PLAYER)
            ForceLastRound();
        else
            m_isSuddenDeath = 1;
        for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        {
            // Players below the best score are out: with 5, 5 and 3 points the third is completed
            // and the first two play on.
            if (m_points[i] < m_maxScore)
                CurlingServices().GetPlayer(i).SetCurrentGameCompleted(1);
        }
    }
}

// Books the points of the end for the owner of the winning rock, updates the leader and writes
// every player's total to the results and the display. With no rock in the house the totals and
// texts stay as they are. It adds to m_points, so it may run once per end.
void Curling::ShowPointsInHouse()
{
    SetNumRoundWinner(0);
    const CurlingRock* winner = m_simulation ? m_simulation->GetWinnerRock() : nullptr;
    if (!winner)
        return;
    const unsigned int points = m_simulation->GetPointsInHouse(winner);
    const unsigned long owner = winner->GetPlayerSequenceId();
    SetRoundWinner(owner);
    m_roundWinner = owner;
    m_points[owner] += points;
    if (points > 0)
        CurlingServices().GetPlayer(owner).AddScore(points);
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        // The comparison is strict, so a player who merely reaches the best score doesn't take the
        // lead here; the count of leaders below deals with that case.
        if (m_points[i] > m_maxScore)
        {
            m_maxScore = m_points[i];
            m_gameWinner = i;
        }
    }
    if (m_lastGameWinner != m_gameWinner)
    {
        if (m_lastGameWinner != NO_PLAYER)
            PlayPlayerLost(m_lastGameWinner);
        PlayPlayerWin(m_gameWinner);
        m_lastGameWinner = m_gameWinner;
    }
    unsigned int leaders = 0;
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        if (m_points[i] == m_maxScore)
            ++leaders;
    }
    // A shared best score has no winner: with 3, 3 and 1 points two players lead and the value
    // goes back to NO_PLAYER, which OnTryQuitEnter reads as a tie.
    if (leaders > 1)
        m_gameWinner = NO_PLAYER;
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        // An int needs at most 11 characters and the terminator, so 16 bytes hold any total.
        char text[16];
        std::snprintf(text, sizeof text, CURLING_POINTS_FORMAT, static_cast<int>(m_points[i]));
        CurlingServices().GetPlayer(i).SetResult(text);
        m_gui.SetScore(i, m_points[i]);
    }
}

// Helpers of the states

void Curling::Simulate()
{
    m_simulation->Update();
}

// Stops at exactly 0: 0.01 seconds left less a step of 0.02 gives 0, not -0.01.
void Curling::CountDown(float& value, float dt)
{
    value -= dt;
    if (value < 0.0f)
        value = 0.0f;
}

void Curling::StartCamera(Base::Camera::Behavior& behaviour, float seconds)
{
    if (Base::Camera* camera = CurlingServices().GetCamera())
        camera->Start(behaviour, seconds);
}

// Maps a spin from -1 to 1 onto the display's scale: -0.5 gives 25 and 0.5 gives 75. No spin,
// within 0.001 of zero, gives 0 instead of the middle value 50. The full deflections are held at 1
// and 99, so the strongest negative spin can't be mistaken for that 0.
unsigned int Curling::GetSpinDisplayValue(float spin)
{
    float value = 0.0f;
    if (spin < -0.001f)
    {
        value = 50.0f - 50.0f * std::fabs(spin);
        if (value <= 1.0f)
            value = 1.0f;
    }
    else if (spin > 0.001f)
    {
        value = 50.0f + 50.0f * std::fabs(spin);
        if (value >= 99.0f)
            value = 99.0f;
    }
    return static_cast<unsigned int>(value);
}

// Limits the spin to -1 to 1 and pulls small values to zero: 1.3 becomes 1 and 0.005 becomes 0.
// The dead zone includes -0.01 but not 0.01.
float Curling::SnapSpin(float spin)
{
    if (spin >= 1.0f)
        spin = 1.0f;
    if (spin <= -1.0f)
        spin = -1.0f;
    if (spin >= -0.01f && spin < 0.01f)
        spin = 0.0f;
    return spin;
}

void Curling::GuiShowSpin(float spin)
{
    m_gui.SetRotation(GetSpinDisplayValue(spin));
}

// Turns a screen point into a point of the sheet by casting a ray at the ice, then moves the
// cursor and the aiming rock there. False means there was no camera, no hit or a point outside the
// aiming range; the cursor and the rock then stay where they were.
bool Curling::ShowAnimRock(float px, float py)
{
    Base::Camera* camera = CurlingServices().GetCamera();
    if (!camera || !m_pRaySceneQuery || m_screenWidth == 0.0f || m_screenHeight == 0.0f)
        return false;
    // Ogre wants the viewport position as fractions from 0 to 1: pixel 320 of a width of 640
    // without an offset gives 0.5.
    const float u = (px + m_pickingXOffset) / m_screenWidth;
    const float v = (py + m_pickingYOffset) / m_screenHeight;
    const Ogre::Ray ray = camera->GetOgreCamera()->getCameraToViewportRay(u, v);
    m_pRaySceneQuery->setRay(ray);
    m_pRaySceneQuery->setSortByDistance(true);
    m_pRaySceneQuery->setQueryTypeMask(Ogre::SceneManager::ENTITY_TYPE_MASK);
    // Ogre compares the flags with a bitwise AND, so any entity sharing one of these bits can be
    // hit as well, not the ice alone.
    m_pRaySceneQuery->setQueryMask(CURLING_ICE_QUERY_FLAGS);
    const Ogre::RaySceneQueryResult& hits = m_pRaySceneQuery->execute();
    const Ogre::RaySceneQueryResultEntry* found = nullptr;
    // The hits are sorted by distance, so the first visible one is the nearest. Hidden objects are
    // skipped, as the query itself also returns them.
    for (const Ogre::RaySceneQueryResultEntry& hit : hits)
    {
        if (hit.movable && hit.movable->isVisible())
        {
            found = &hit;
            break;
        }
    }
    if (!found)
        return false;
    const Ogre::Vector3 point = ray.getPoint(found->distance);
    const Ogre::Vector3 ice = CurlingServices().GetSceneManager()->getSceneNode("curling_bahn_eis")->_getDerivedPosition();
    const float x = (point.z - ice.z) / CURLING_WORLD_SCALE;
    // The sheet runs along the world's x axis and across its z axis, so the two change places, at
    // 100 world units to one of the sheet. A hit at the ice node's own position gives x 0 and y
    // about 9.9; 100 units further along x gives about 10.9.
    const float y = (CURLING_SHEET_LENGTH - (CURLING_SHEET_MIDDLE + (ice.x - point.x))) / CURLING_WORLD_SCALE;
    if (y > AIM_MAX_Y || y < AIM_MIN_Y)
        return false;
    m_simulation->SetCursor(x, y);
    if (CurlingPlayer* thrower = m_simulation->GetCurrentPlayer())
        thrower->ShowAimRock(point);
    return true;
}

// The computer's thinking is advanced on each update, but the aiming rock moves only while its
// pointer is in the click state. The sign of y is turned because the pointer's y falls going down
// the screen, while the pick measures from the top.
void Curling::HandleAiAim()
{
    m_ai->Update();
    if (m_aiPointer->GetCurrentState() == CurlingAiPointer::S_CLICK)
    {
        const Ogre::Vector3& position = m_aiPointer->GetCurrentPosition();
        ShowAnimRock(position.x, -position.y);
    }
}

// Lets the computer appear to set its throw over m_aiSpinDuration. The power is handed over when
// the timer runs out, and as IsThrowConfirmed needs both, the throw can't start earlier.
void Curling::HandleAiPowerAndSpin()
{
    if (m_timer > 0.0f)
    {
        m_timer -= CurlingServices().GetUpdateTime();
        if (m_timer <= 0.0f)
        {
            m_timer = 0.0f;
            m_simulation->SetPower(m_aiMove.power);
        }
        // Runs from 0 to 1 as the timer falls: a duration of 2 seconds with 0.5 left gives 0.75.
        // The spline value moves the display alone; the rock's spin comes from m_aiMove.
        const float t = (m_aiSpinDuration - m_timer) / m_aiSpinDuration;
        if (t > 0.0f)
        {
            GuiShowSpin(m_aiSpinSpline.interpolate(t).x);
            m_spinLocked = 0;
        }
    }
    m_simulation->SetSpin(m_aiMove.spin);
}

// Puts the thrower in the crouch at the throwing place and shows his rock. The character may come
// from another parent node, so it is taken out of the scene before it is attached again.
void Curling::PlaceCurrentPlayer()
{
    CharacterCandidate* character = GetCurrentCharacter();
    CurlingPlayer* thrower = m_simulation->GetCurrentPlayer();
    if (character && character->GetNode())
    {
        Ogre::SceneManager* scene = CurlingServices().GetSceneManager();
        character->ClearAnimationSequence();
        character->AddAnimationSequence(CharacterCandidate::ANIMATION_CURLING_CROUCH,
                                        Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING, CURLING_THROW_BLEND, 1, 1);
        character->UpdateAnimationSequence();
        character->RemoveFromScene();
        // The character goes below the parent of "bahn_pos" so that the marker's local position
        // and orientation can be copied as they are; PlaceThrower later adds its offsets in the
        // same space.
        character->AttachToScene(scene->getSceneNode("bahn_pos")->getParentSceneNode());
        Ogre::SceneNode* place = scene->getSceneNode("char_pos_werfer");
        character->GetNode()->setPosition(place->getPosition());
        character->GetNode()->setOrientation(place->getOrientation());
    }
    if (thrower)
        thrower->SetRockVisible(1);
}

// Keeps the character and the shown rock in step with the simulated thrower. It is called from the
// try states up to the delivery, because the thrower slides along with the rock.
void Curling::PlaceThrower()
{
    CurlingPlayer* thrower = m_simulation->GetCurrentPlayer();
    if (!thrower)
        return;
    CharacterCandidate* character = GetCurrentCharacter();
    if (character && character->GetNode())
    {
        const Ogre::Vector3 place =
            CurlingServices().GetSceneManager()->getSceneNode("char_pos_werfer")->getPosition();
        // The simulation's y runs along the sheet, which is x in the scene, and its x runs across,
        // which is z. A thrower at y 6 is therefore shown 600 units from the marker.
        character->GetNode()->setPosition(
            place + Ogre::Vector3(CURLING_WORLD_SCALE * thrower->GetPosY(), 0.0f, CURLING_WORLD_SCALE * thrower->GetPosX()));
    }
    thrower->UpdateRock();
    CurlingRock* rock = m_simulation->GetCurrentRock();
    if (!rock)
        return;
    // The rock counts as released once the throw's end state is reached and the throw loop is
    // playing. The comparison relies on the order of the states in the enum, so a state inserted
    // there must respect it.
    const bool released = GetCurrentState() >= S_TRY_END_THROW && character &&
                          character->GetCurrentAnimation() == CharacterCandidate::ANIMATION_CURLING_THROW_LOOP;
    // Either the rock on the sheet or the one in the thrower's hand is shown; switching both from
    // one value keeps two rocks from appearing at once.
    const bool onSheet = released || !thrower->AimRockVisible();
    if (Ogre::Entity* entity = rock->GetEntity())
        entity->setVisible(onSheet);
    thrower->SetRockVisible(onSheet ? 0 : 1);
}

void Curling::ShowRockSpin()
{
    CurlingRock* rock = m_simulation->GetCurrentRock();
    if (!rock || !rock->GetRockNode() || rock->GetVelocity() <= CURLING_SPIN_DISPLAY_SPEED)
        return;
    rock->GetRockNode()->yaw(
        Ogre::Degree(CURLING_SPIN_DEGREES * m_simulation->GetSpin() * CurlingServices().GetUpdateTime()),
        Ogre::Node::TS_WORLD);
}

// Chooses the thrower's animation while power and spin are being set: a practice swing for a
// strong pull, the push pose while the spin is locked, the crouch otherwise.
void Curling::UpdateThrowerAnimation()
{
    if (m_animationTimer > 0.0f)
        CountDown(m_animationTimer, CurlingServices().GetUpdateTime());
    CharacterCandidate* character = GetCurrentCharacter();
    if (!character)
        return;
    typedef CharacterCandidate C;
    const Base::AnimationBlender::BlendMode blend = Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING;
    if (GetPower() > CURLING_PRACTICE_POWER && m_animationTimer <= 0.0f)
    {
        character->SetCurrentAnimation(C::ANIMATION_CURLING_TRY, 0.0f, 0, 1, CURLING_THROW_BLEND, 0);
        // Read after the swing has been set, so this is the swing's own length. Until it has run
        // down, continued power above the limit doesn't start the swing again from the beginning.
        m_animationTimer = character->AnimationGetLenght();
    }
    else if (character->GetCurrentAnimation() == C::ANIMATION_CURLING_TRY && character->AnimationHasEnded())
    {
        if (m_spinLocked && character->GetCurrentAnimation() != C::ANIMATION_CURLING_PUSH_IDLE)
        {
            character->ClearAnimationSequence();
            character->AddAnimationSequence(C::ANIMATION_CURLING_PUSH_IDLE, blend, CURLING_PUSH_BLEND, 1, 1);
            character->UpdateAnimationSequence();
        }
        else if (!m_spinLocked && character->GetCurrentAnimation() != C::ANIMATION_CURLING_CROUCH)
        {
            character->ClearAnimationSequence();
            character->AddAnimationSequence(C::ANIMATION_CURLING_CROUCH, blend, CURLING_THROW_BLEND, 1, 1);
            character->UpdateAnimationSequence();
        }
    }
    // Read again because the branches above may just have changed the animation. A running swing
    // is left to finish; the branch above picks the next pose when it has ended.
    const unsigned int current = character->GetCurrentAnimation();
    if (m_spinLocked && current != C::ANIMATION_CURLING_PUSH_IDLE && current != C::ANIMATION_CURLING_TRY)
    {
        character->ClearAnimationSequence();
        character->AddAnimationSequence(C::ANIMATION_CURLING_PUSH, blend, CURLING_PUSH_BLEND, 1, 0);
        character->AddAnimationSequence(C::ANIMATION_CURLING_PUSH_IDLE, blend, CURLING_PUSH_BLEND, 1, 1);
        character->UpdateAnimationSequence();
    }
}

// The inner state machine

void Curling::StateRoundInit(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        // Sets the simulation up afresh for each end; StateRoundWaitForNextRound has shut the
        // previous one down on leaving.
        m_simulation->Init();
        break;
    case Sys::PS_UPDATE:
        Simulate();
        break;
    case Sys::PS_LEAVE:
        // Cleared on leaving so that the wait after this end needs a new signal and doesn't pass
        // on the old one.
        m_onRoundInit = 0;
        break;
    default:
        break;
    }
}

void Curling::StateTurnInit(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        // Taken over once per turn; the later states and the hooks use m_currentPlayer for the
        // whole turn.
        m_currentPlayer = GetFlow().GetCurrentPlayer();
        break;
    case Sys::PS_UPDATE:
        Simulate();
        break;
    case Sys::PS_LEAVE:
        m_onTurnInit = 0;
        break;
    default:
        break;
    }
}

void Curling::StateTryInit(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // The player is set first because the new rock is made for the simulation's current
        // player.
        m_simulation->SetCurrentPlayer(m_currentPlayer);
        m_simulation->NewRockForPlayer();
    }
    else if (ps == Sys::PS_UPDATE)
    {
        Simulate();
        PlaceThrower();
    }
}

void Curling::StateTryAimCamera(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        StartCamera(m_aimCamera, CAMERA_BLEND);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        Simulate();
        PlaceThrower();
    }
}

bool Curling::TransitionCameraSettled()
{
    Base::Camera* camera = CurlingServices().GetCamera();
    // Without a camera there is no movement to wait for, so the game goes on instead of standing
    // still here.
    return !camera || !camera->IsInTransition();
}

// Lets the current player choose the target: the computer with its simulated pointer, the human
// with the remote. On leaving, the cursor holds the final target and the pointer, the aiming rock
// and the cursor pack are taken away again.
void Curling::StateTryAim(Sys::ProcessState ps)
{
    MiniGameServices& services = CurlingServices();
    const bool cpu = IsCurrentPlayerCPU();
    switch (ps)
    {
    case Sys::PS_ENTER:
        m_simulation->ShowCursor();
        m_isAimDone = 0;
        services.SetCursorPack(&m_cursorPack);
        PlaceCurrentPlayer();
        if (cpu)
        {
            // The computer gets the simulation before the pointer gets the computer, since the
            // pointer acts on what the computer works out.
            m_ai->Init(m_simulation);
            m_aiPointer->Init(m_currentPlayer, m_cursorPack, m_ai);
            m_aiPointer->Show();
            // Stays blocked through the computer's whole throw; StateTryThrowAndDeliver releases
            // it on leaving.
            SetProceedPopupBlocked(1);
        }
        else
        {
            InitPicking();
            services.GetPlayer(m_currentPlayer).GetPointer().SetVisible(1);
            m_humanIdle = 0.0f;
        }
        break;
    case Sys::PS_UPDATE:
        if (cpu)
        {
            m_aiPointer->Update();
            HandleAiAim();
        }
        else
        {
            // Only a new aim (a click elsewhere, a direction button) is play: clicks on the
            // spot already aimed at hold nothing up.
            const float pointerX = m_cursorX;
            const float pointerY = m_cursorY;
            HandleUserInputAim();
            if (HumanIdleExpired(m_cursorX != pointerX || m_cursorY != pointerY) && !m_isAimDone)
            {
                // When the time for a human is up, an aim already made is kept. Without one the
                // house's centre is taken, so that the throw has a target.
                CurlingPlayer* thrower = m_simulation->GetCurrentPlayer();
                if (!thrower || !thrower->AimRockVisible())
                    m_simulation->SetCursor(CurlingSimulation::HOUSE_X, CurlingSimulation::HOUSE_Y);
                m_isAimDone = 1;
            }
        }
        PlaceThrower();
        Simulate();
        break;
    case Sys::PS_LEAVE:
        if (cpu)
        {
            // The move is copied here and used on through the next state. Its exact target
            // replaces the point the pointer clicked, which went through the screen and the ray.
            m_aiMove = m_ai->GetAIMove();
            m_simulation->SetCursor(m_aiMove.cursorX, m_aiMove.cursorY);
            m_aiPointer->Hide();
            m_aiPointer->Quit();
        }
        else
        {
            m_gui.ShowButton(false);
            services.GetPlayer(m_currentPlayer).GetPointer().SetVisible(0);
        }
        if (CurlingPlayer* thrower = m_simulation->GetCurrentPlayer())
            thrower->HideAimRock();
        services.SetCursorPack(nullptr);
        break;
    default:
        break;
    }
}

bool Curling::TransitionAimDone()
{
    // Both are needed: the move may be worked out before the pointer has visibly clicked, and
    // leaving earlier would cut that short.
    if (IsCurrentPlayerCPU())
        return m_ai->IsDone() && m_aiPointer->IsDone();
    return m_isAimDone != 0;
}

// Collects power and spin until the throw is confirmed. Everything is set back on entering, so
// nothing of the last throw carries over to this one.
void Curling::StateTryPowerAndSpin(Sys::ProcessState ps)
{
    const bool cpu = IsCurrentPlayerCPU();
    switch (ps)
    {
    case Sys::PS_ENTER:
        StartCamera(m_tryPowerAndSpinCamera, CAMERA_BLEND);
        m_power = 0.0f;
        m_simulation->SetPower(0.0f);
        m_simulation->SetSpin(0.0f);
        m_gui.ShowBar(true);
        GuiShowSpin(0.0f);
        m_gui.SetStrength(0);
        m_aiSpinSpline.clear();
        m_aiSpinSpline.addPoint(Ogre::Vector3(0.0f, 0.0f, 0.0f));
        // The two middle points are random tenths from 0 to 0.9, so the needle wanders differently
        // before each of the computer's throws.
        m_aiSpinSpline.addPoint(Ogre::Vector3(static_cast<float>(OSRand() % 10) / 10.0f, 0.0f, 0.0f));
        m_aiSpinSpline.addPoint(Ogre::Vector3(static_cast<float>(OSRand() % 10) / 10.0f, 0.0f, 0.0f));
        m_aiSpinSpline.addPoint(Ogre::Vector3(m_simulation->GetSpin(), 0.0f, 0.0f));
        m_aiSpinDuration = AI_SPIN_DURATION;
        m_timer = AI_SPIN_DURATION;
        m_animationTimer = 0.0f;
        m_humanIdle = 0.0f;
        m_idleThrow = 0;
        break;
    case Sys::PS_UPDATE:
        if (cpu)
        {
            HandleAiPowerAndSpin();
        }
        else if (!m_idleThrow)
        {
            // A swing (button 1 held) or a turn of the spin is play; a click without the power
            // to throw is not.
            const float spin = m_spin;
            HandleUserInputPowerAndSpin();
            if (HumanIdleExpired(m_spinLocked || m_spin != spin))
            {
                // A human who has waited too long gets at least HUMAN_IDLE_POWER; a stronger pull
                // already made is kept. m_idleThrow stands in for the click and also stops the
                // reading of input, which could otherwise lower the power again before the throw.
                m_power = std::max(m_power, HUMAN_IDLE_POWER);
                m_simulation->SetPower(m_power);
                m_idleThrow = 1;
            }
        }
        Simulate();
        PlaceThrower();
        UpdateThrowerAnimation();
        // The bar counts in percent, so a power of 0.5 shows 50.
        m_gui.SetStrength(static_cast<unsigned int>(100.0f * m_simulation->GetPower()));
        break;
    case Sys::PS_LEAVE:
        m_gui.ShowBar(false);
        m_simulation->HideCursor();
        // The counterpart of the Init in StateTryAim; the move itself was copied into m_aiMove and
        // outlives it.
        if (cpu)
            m_ai->Quit();
        break;
    default:
        break;
    }
}

// The computer throws when its power is above the minimum and its timer is done; a human needs
// enough power and a click, and the timer is ignored. A power exactly at the minimum is not
// enough.
bool Curling::IsThrowConfirmed(bool cpu, float power, bool clicked, float timer)
{
    if (cpu)
        return power > CPU_MIN_POWER && timer <= 0.0f;
    return power > HUMAN_MIN_POWER && clicked;
}

bool Curling::TransitionThrowConfirmed()
{
    const bool cpu = IsCurrentPlayerCPU();
    // For the computer the click is false without the pointer being asked. For a human an expired
    // wait counts as one.
    return IsThrowConfirmed(cpu, m_simulation->GetPower(), !cpu && (m_idleThrow || PointerLeftReleased()), m_timer);
}

// Adds up the frame time while nothing is played and starts again from 0 at any play. It has to be
// called once per update, as a second call would count the same frame twice. Both input states set
// the sum to 0 on entering.
bool Curling::HumanIdleExpired(bool active)
{
    m_humanIdle = active ? 0.0f : m_humanIdle + CurlingServices().GetUpdateTime();
    return m_humanIdle >= HUMAN_IDLE_LIMIT;
}

void Curling::StateTryPush(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        CurlingRock* rock = m_simulation->GetCurrentRock();
        Ogre::Node* follow = rock ? rock->GetAutoCameraNode() : nullptr;
        if (follow)
        {
            Ogre::SceneNode* start = CurlingServices().GetSceneManager()->getSceneNode("minigame_cam_04");
            // Zeroing the position first makes the following translation start at the parent;
            // otherwise the offset of an earlier throw would be added to it.
            follow->setPosition(Ogre::Vector3::ZERO);
            follow->translate(start->_getDerivedPosition(), Ogre::Node::TS_WORLD);
            // A node's orientation is relative to its parent. Multiplying by the inverse of the
            // parent's leaves the camera node facing exactly as "minigame_cam_04" does in the
            // world.
            follow->setOrientation(follow->getParent()->_getDerivedOrientation().Inverse() *
                                   start->_getDerivedOrientation());
            m_autoCamera.SetNode(follow);
            StartCamera(m_autoCamera, CAMERA_BLEND);
        }
        // No waiting time of its own: the state is there to start the follow camera before the
        // throw.
        m_timer = 0.0f;
    }
    else if (ps == Sys::PS_UPDATE)
    {
        CountDown(m_timer, CurlingServices().GetUpdateTime());
        PlaceThrower();
        Simulate();
    }
}

void Curling::StateTryStartThrow(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        if (CharacterCandidate* character = GetCurrentCharacter())
        {
            const Base::AnimationBlender::BlendMode blend = Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING;
            character->ClearAnimationSequence();
            character->AddAnimationSequence(CharacterCandidate::ANIMATION_CURLING_THROW_START, blend,
                                            CURLING_THROW_BLEND, 1, 0);
            character->AddAnimationSequence(CharacterCandidate::ANIMATION_CURLING_THROW_LOOP, blend,
                                            CURLING_THROW_BLEND, 1, 1);
            character->UpdateAnimationSequence();
        }
        // From here on the simulation moves the thrower and the rock; the updates merely follow
        // their positions.
        m_simulation->StartSimulation();
    }
    else if (ps == Sys::PS_UPDATE)
    {
        PlaceThrower();
        Simulate();
    }
}

bool Curling::TransitionRockPastStart()
{
    const CurlingRock* rock = m_simulation->GetCurrentRock();
    // Without a current rock the answer is no, so the state waits rather than ending the throw.
    return rock && rock->GetPosY() >= CURLING_THROW_START_Y;
}

void Curling::StateTryEndThrow(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // Stays 0 when there is no character, so the state doesn't wait for an animation nobody
        // plays. Otherwise it gets the length of the whole sequence queued below.
        m_timer = 0.0f;
        if (CharacterCandidate* character = GetCurrentCharacter())
        {
            const Base::AnimationBlender::BlendMode blend = Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING;
            character->ClearAnimationSequence();
            character->AddAnimationSequence(CharacterCandidate::ANIMATION_CURLING_THROW_LOOP, blend,
                                            CURLING_THROW_BLEND, 1, 0);
            character->AddAnimationSequence(CharacterCandidate::ANIMATION_CURLING_THROW_END, blend,
                                            CURLING_THROW_BLEND, 1, 0);
            character->AddAnimationSequence(CharacterCandidate::ANIMATION_CURLING_THROW_LOOP_END, blend,
                                            CURLING_THROW_BLEND, 1, 1);
            character->UpdateAnimationSequence();
            m_timer = character->GetSequenceLength();
        }
        PlaceThrower();
    }
    else if (ps == Sys::PS_UPDATE)
    {
        CountDown(m_timer, CurlingServices().GetUpdateTime());
        PlaceThrower();
        Simulate();
        ShowRockSpin();
    }
}

void Curling::StateTryThrowAndDeliver(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        m_gui.SetRotation(0);
        m_gui.SetStrength(0);
        break;
    case Sys::PS_UPDATE:
    {
        PlaceThrower();
        Simulate();
        const CurlingRock* rock = m_simulation->GetCurrentRock();
        // Near the house the view changes with a blend time of 0, which is a cut. The start is
        // repeated on each update from that line on.
        if (rock && rock->GetPosY() >= CURLING_HOUSE_VIEW_Y)
            StartCamera(m_aimCamera, 0.0f);
        ShowRockSpin();
        break;
    }
    case Sys::PS_LEAVE:
        // Releases the block set when the computer began to aim. A human's try didn't set it and
        // leaves it alone.
        if (IsCurrentPlayerCPU())
            SetProceedPopupBlocked(0);
        break;
    default:
        break;
    }
}

bool Curling::TransitionSimulationDone()
{
    return m_simulation->IsSimulationDone();
}

void Curling::StateTryQuit(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        // Tells the outer flow that the try is finished. It is taken back on leaving, so that the
        // next try doesn't count as over from its start.
        m_isTryOver = 1;
        // With more than one try remaining the computer throws again straight away, so the popup
        // is blocked through the change as well.
        if (IsCurrentPlayerCPU() && GetFlow().GetRemainingTrys() > 1)
            SetProceedPopupBlocked(1);
        break;
    case Sys::PS_UPDATE:
        Simulate();
        break;
    case Sys::PS_LEAVE:
        m_isTryOver = 0;
        break;
    default:
        break;
    }
}

bool Curling::TransitionLastTry()
{
    return GetFlow().GetRemainingTrys() == 1;
}

bool Curling::TransitionMoreTries()
{
    return GetFlow().GetRemainingTrys() != 1;
}

void Curling::StateTryWaitForNextTry(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // No pause is added between two tries; the countdown goes below zero with the first
        // update.
        m_timeLeft = 0.0f;
    }
    else if (ps == Sys::PS_UPDATE)
    {
        Simulate();
        m_timeLeft -= g_timestep;
    }
}

void Curling::StateTurnQuit(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        CharacterCandidate* character = GetCurrentCharacter();
        if (character && character->GetNode())
        {
            // Players count from 0 and the markers from 1, so player 0 goes back to
            // "char_pos_player_1". Only the position is set here.
            Ogre::SceneNode* place = CurlingServices().GetSceneManager()->getSceneNode(
                CurlingNumbered("char_pos_player_%i", m_currentPlayer + 1));
            character->GetNode()->setPosition(place->getPosition());
        }
    }
    else if (ps == Sys::PS_UPDATE)
    {
        Simulate();
    }
}

bool Curling::TransitionLastTurn()
{
    return GetFlow().GetRemainingTurns() == 1;
}

bool Curling::TransitionMoreTurns()
{
    return GetFlow().GetRemainingTurns() != 1;
}

void Curling::StateTurnWaitForNextTurn(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_timeLeft = 0.0f;
    }
    else if (ps == Sys::PS_UPDATE)
    {
        Simulate();
        m_timeLeft -= g_timestep;
    }
}

void Curling::StateRoundScoreShowWinner(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // Holds the result for one second of game steps while the simulation goes on.
        m_timeLeft = 1.0f;
    }
    else if (ps == Sys::PS_UPDATE)
    {
        m_timeLeft -= g_timestep;
        Simulate();
    }
}

void Curling::StateRoundScoreShowRunnerUp(Sys::ProcessState ps)
{
    // Uses the winner's handler, whose enter step sets the countdown to 1 again, so this part
    // lasts another second.
    StateRoundScoreShowWinner(ps);
}

// Has no enter step, so the countdown simply runs on from the runner-up state; the way out of this
// state doesn't depend on it.
void Curling::StateRoundScoreShowPoints(Sys::ProcessState ps)
{
    if (ps == Sys::PS_UPDATE)
    {
        m_timeLeft -= g_timestep;
        Simulate();
    }
}

void Curling::StateRoundQuit(Sys::ProcessState ps)
{
    if (ps == Sys::PS_UPDATE)
        Simulate();
}

bool Curling::TransitionMoreRounds()
{
    return GetRemainingRounds() != 0;
}

// The rocks stay on the sheet while waiting and are dropped on leaving, just before StateRoundInit
// sets the simulation up again.
void Curling::StateRoundWaitForNextRound(Sys::ProcessState ps)
{
    if (ps == Sys::PS_UPDATE)
        Simulate();
    else if (ps == Sys::PS_LEAVE)
        m_simulation->Quit();
}
} // namespace Game
