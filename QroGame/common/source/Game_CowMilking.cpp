/*
 * Runs one player's turn at milking the cow and works out who milked the most. A seven-state
 * machine takes the camera from the cow to the milking seat and back, with the Run state between.
 * In Run, each update turns the human's or the computer's input into one speed and two button
 * states, which drive the hand animation, the cow's udders, the sounds and the display. The milk
 * gathers in m_milk until Run is left, when it is compared with the best amount so far. Hooks
 * called by the turn sequence and the states signal each other through integer flags such as
 * m_startIntro and m_turnQuit.
 */
#include "Game_CowMilking.h"

#include "Game_CharacterCandidate.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"

#include "Base_AnimationBlender.h"
#include "Base_AudioManager.h"
#include "Base_Camera.h"

#include "Sys_Debug.h"
#include "Sys_TunedValue.h"
#include "Sys_Utils.h"

#include "VC_VirtualController.h"

#include "os/os.h"

#include "OgreAnimationState.h"
#include "OgreEntity.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>

namespace Game
{
namespace CowMilkingLocal
{
MiniGameServices& Services()
{
    return MiniGameServices::Get();
}

// Used for both the controller and the player configuration, so a change here moves both to
// another set of settings.
constexpr const char* CONTROLLER_PREFIX = "MinigameKuhmelken";
constexpr const char* MUSIC_GROUP = "General";
constexpr const char* COW_NAME = "Char_kuh";
constexpr const char* COW_MESH = "Char_kuh.mesh";
constexpr float CAMERA_SECONDS = 1.0f;
constexpr float ANIMATION_BLEND = 0.3f;
constexpr unsigned long STANDING_IDLE = 0;
// A stroke starts at once when the hand is this close to the side's start position.
constexpr float AT_START = 0.01f;
// The higher milking sound rises with the turn's milk up to this amount.
constexpr float SOUND_RISE_MILK = 5000.0f;
constexpr float MILK_SOUND_FADE = 0.5f;
constexpr int RAND_LIMIT = 32767;

// Player indices count from 0 but the scene's markers from 1, so player 0 stands at
// "char_pos_player_1". The prefix has 16 characters and an int at most 11, so the text and its
// terminator fit the 32 bytes.
std::string PlayerPosition(unsigned long player)
{
    char name[32];
    std::snprintf(name, sizeof name, "char_pos_player_%i", static_cast<int>(player + 1));
    return name;
}
} // namespace CowMilkingLocal

using Sys::AnyFloat;
using Sys::AnyInt;

// StateRun starts m_timer from this value, and HandleAudioSignals measures the quarters of the
// turn against it.
Sys::TypedExternalVariable<float> CowMilking::m_milkingDuration("CowMilking_MilkingDuration",
                                                                "CowMilking_MilkingDuration", 90.0f, AnyFloat());
// Animation time covered per unit of update time while the hand moves to a start position: at 4.0,
// an update of 0.02 moves it by 0.08.
Sys::TypedExternalVariable<float> CowMilking::m_speedMoveToInitialPosition(
    "CowMilking_SpeedMoveToInitialPos", "CowMilking_SpeedMoveToInitialPos", 4.0f, AnyFloat());
Sys::TypedExternalVariable<int> CowMilking::m_cpuStartMin("CowMilking_CpuStartMin", "CowMilking_CpuStartMin", 80,
                                                          AnyInt());
Sys::TypedExternalVariable<int> CowMilking::m_cpuStartMax("CowMilking_CpuStartMax", "CowMilking_CpuStartMax", 90,
                                                          AnyInt());
Sys::TypedExternalVariable<int> CowMilking::m_cpuEndMin("CowMilking_CpuEndMin", "CowMilking_CpuEndMin", 25, AnyInt());
Sys::TypedExternalVariable<int> CowMilking::m_cpuEndMax("CowMilking_CpuEndMax", "CowMilking_CpuEndMax", 0, AnyInt());
Sys::TypedExternalVariable<float> CowMilking::m_minMilkingSpeed("CowMilking_MinMilkingSpeed",
                                                                "CowMilking_MinMilkingSpeed", 0.6f, AnyFloat());
Sys::TypedExternalVariable<float> CowMilking::m_maxMilkingSpeed("CowMilking_MaxMilkingSpeed",
                                                                "CowMilking_MaxMilkingSpeed", 1.0f, AnyFloat());
Sys::TypedExternalVariable<float> CowMilking::m_milkSpeed("CowMilking_MilkSpeed", "CowMilking_MilkSpeed", 0.25f,
                                                          AnyFloat());
// Compared with the milk still in an udder, not with the milk taken: a new stroke on an udder
// holding less than this angers the cow.
Sys::TypedExternalVariable<float> CowMilking::m_angryLevel("CowMilking_CowAngryLevel", "CowMilking_CowAngryLevel",
                                                           10.0f, AnyFloat());
// The two timer values bound the random offset in CpuPhaseTime, which swaps them if they are in
// the wrong order.
Sys::TypedExternalVariable<float> CowMilking::m_cpuMinTimer("CowMilking_CpuMinTimer", "CowMilking_CpuMinTimer", 0.0f,
                                                            AnyFloat());
Sys::TypedExternalVariable<float> CowMilking::m_cpuMaxTimer("CowMilking_CpuMaxTimer", "CowMilking_CpuMaxTimer", 0.01f,
                                                            AnyFloat());
// Read by nothing: the game's traces are the state machine's.
Sys::TypedExternalVariable<bool> g_cowMilkingVerbose("CowMilking_Verbose",
                                                     "Switch debug-output for minigame 'cow milking' on/off", true,
                                                     Sys::Range<bool>(true, false));

MiniGame::Descriptor CowMilking::ms_descriptor(Options::MINIGAME_COWMILKING, &CowMilking::Create, "Data/Kuhmelken",
                                               "Kuhmelken");

CowMilking::CowMilking(WeakPtr<MiniGameConfig> config)
    : MiniGame(config), m_gui(this), m_startIntro(0), m_restart(0), m_turnQuit(0), m_timer(0.0f),
      m_characterInPosition(0), m_pCharacterAnimationState(nullptr), m_milk(0.0f), m_bestMilking(0.0f),
      m_bestPlayer(NO_PLAYER), m_milkPerPlayer(), m_isSuddenDeath(0), m_maxControllerLength(0.0f),
      m_minControllerAcceleration(0.0f), m_currentSum(0.0f), m_pMilkingPos(nullptr), m_pCowPos(nullptr),
      m_rightButtonDown(0), m_leftButtonDown(0), m_rightStartPos(0.0f), m_leftStartPos(0.0f), m_animLength(0.0f),
      m_moveDist(0.0f), m_moveForward(0), m_initLeft(0), m_cpuMoveDir(CPU_NOT_STARTED), m_cpuTimer(0.0f),
      m_pRightButton(nullptr), m_pLeftButton(nullptr), m_rightXAxis(nullptr), m_rightYAxis(nullptr),
      m_rightZAxis(nullptr), m_leftXAxis(nullptr), m_leftYAxis(nullptr), m_leftZAxis(nullptr),
      m_rightSpeed(nullptr), m_rightValue(nullptr), m_leftSpeed(nullptr), m_leftValue(nullptr),
      m_sfxCowAngryHandle(0xFFFFFFFFu), m_sfxMilk00HandleLeft(0), m_sfxMilk01HandleLeft(0),
      m_sfxMilk00HandleRight(0), m_sfxMilk01HandleRight(0)
{
    InitStatemachine(Init);
}

// The body of the destructor runs before the members are destroyed, so the camera lets go of both
// behaviours while they still exist.
CowMilking::~CowMilking()
{
    ReleaseCameras();
}

// The camera may still hold one of the game's behaviours (a game ended in a camera move): let it
// go, so that the camera never reaches a destroyed behaviour.
void CowMilking::ReleaseCameras()
{
    if (Base::Camera* camera = CowMilkingLocal::Services().GetCamera())
    {
        camera->Stop(m_cowCam);
        camera->Stop(m_milkingCam);
    }
}

// Nothing here keeps the pointer, so whoever calls this has to delete the game.
MiniGame* CowMilking::Create(WeakPtr<MiniGameConfig> config)
{
    return new CowMilking(config);
}

// The rows form a single closed cycle, each state with one way out, and Quit leads back to Init
// for the next turn. Run can therefore only be reached through both intro states, and its result
// is in place before the extro starts. The table is built on the first call and shared by all
// instances.
const CowMilking::Definition& CowMilking::GetStatemachineDefinition()
{
    typedef CowMilking C;
    static const Definition definition = {
        "Game::CowMilking",
        {{&C::StateInit, {{&C::TransitionStartIntro, IntroCowCam}}},
         {&C::StateIntroCowCam, {{&C::TransitionCameraToMilkingPos, IntroToMilkingCam}}},
         {&C::StateIntroToMilkingCam, {{&C::TransitionStartRun, Run}}},
         {&C::StateRun, {{&C::TransitionCameraToCowPos, ExtroToCowCam}}},
         {&C::StateExtroToCowCam, {{&C::TransitionStartExtro, ExtroCowCam}}},
         {&C::StateExtroCowCam, {{&C::TransitionQuit, Quit}}},
         {&C::StateQuit, {{&C::TransitionRestart, Init}}}}};
    return definition;
}

bool CowMilking::IsCpuPlayer(unsigned long player) const
{
    return CowMilkingLocal::Services().GetPlayer(player).GetCpuPlayer() != 0;
}

CharacterCandidate* CowMilking::Character(unsigned long player) const
{
    return CowMilkingLocal::Services().GetPlayer(player).GetCharacter();
}

// The display runs on the services' update time, the same clock that StateRun takes off m_timer,
// and not on the updateTime passed in.
void CowMilking::Update(float updateTime)
{
    m_gui.Update(CowMilkingLocal::Services().GetUpdateTime());
    MiniGame::Update(updateTime);
    UpdateStatemachine();
}

void CowMilking::UpdateControllerConfig()
{
    ConfigureController(CowMilkingLocal::CONTROLLER_PREFIX);
}

// Rebuilt from nothing on each call. Result overwrites a player's entry, so the ranking rests on
// whole millilitres from that player's latest turn, or on the 0 set at the end of loading.
void CowMilking::UpdateRanking()
{
    m_rankings.clear();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        m_rankings.insert(Rankings::value_type(m_milkPerPlayer[i], i));
}

// Loading

std::array<Base::Sound*, 4> CowMilking::Sounds()
{
    return {&m_sfxMilk00, &m_sfxMilk01, &m_sfxCowAngry, &m_musTra09};
}

void CowMilking::BeginLoadImpl()
{
    MiniGameServices& services = CowMilkingLocal::Services();
    MiniGame::BeginLoadImpl();
    ConfigurePlayer(CowMilkingLocal::CONTROLLER_PREFIX,
                    {CowMilkingLocal::STANDING_IDLE, CharacterCandidate::ANIMATION_SIT_MILKING,
                     CharacterCandidate::ANIMATION_STAND_WON_GAME, CharacterCandidate::ANIMATION_STAND_LOST_GAME});
    Base::AudioManager* audio = services.GetAudioManager();
    const Base::AudioManager::SoundType effect = Base::AudioManager::ST_SOUNDEFFECT;
    m_sfxMilk00.Init(audio, effect, "sfx_kuhmelkenmilk_00.fsb", GetResourceGroup(), 0);
    m_sfxMilk01.Init(audio, effect, "sfx_kuhmelkenmilk_01.fsb", GetResourceGroup(), 0);
    m_sfxCowAngry.Init(audio, effect, "sfx_kuhmelkencow_00.fsb", GetResourceGroup(), 0);
    m_musTra09.Init(audio, Base::AudioManager::ST_MUSIC, "mus_tra_09.fsb", CowMilkingLocal::MUSIC_GROUP, 0);
    m_gui.BeginLoad();
    m_sceneLoader.SetResource("MaxScene", "spiel_kuhmelken.scene", GetResourceGroup());
    // The mesh loaded here is the one that the cow's entity names in its "mesh" parameter, and it
    // is added to the loader before the entity.
    m_cowLoader.SetResource("Mesh", CowMilkingLocal::COW_MESH, GetResourceGroup());
    m_cowEntityLoader.Setup(services.GetSceneManager(), CowMilkingLocal::COW_NAME, "Entity");
    m_cowEntityLoader.GetParams()["mesh"] = CowMilkingLocal::COW_MESH;
    m_loader.AddObject(&m_sceneLoader);
    m_loader.AddObject(&m_cowLoader);
    m_loader.AddObject(&m_cowEntityLoader);
    m_loader.BeginLoad();
    m_isSuddenDeath = 0;
}

// Polled until all parts are ready. EndLoadImpl relies on this, because InitScene looks up
// entities and nodes that exist only once the scene file has been loaded.
bool CowMilking::IsLoadedImpl()
{
    if (!MiniGame::IsLoadedImpl() || !m_loader.IsLoaded() ||
        !CowMilkingLocal::Services().CandidateAnimationsComplete())
        return false;
    for (Base::Sound* sound : Sounds())
    {
        if (!sound->IsLoaded())
            return false;
    }
    return m_gui.IsLoaded();
}

void CowMilking::EndLoadImpl()
{
    CowMilkingLocal::Services().EndCandidateAnimationUpdates();
    MiniGame::EndLoadImpl();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        if (CharacterCandidate* character = Character(i))
            character->SetCurrentAnimation(CowMilkingLocal::STANDING_IDLE, 0.0f, 1, 1, 0.0f, 1);
    }
    InitParameter();
    InitScene();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        m_gui.SetPlayerMilkAmount(0.0f, true);
        m_gui.SetScore(i, "---");
        m_milkPerPlayer[i] = 0.0f;
    }
}

void CowMilking::InitParameter()
{
    // The controller speed that counts as a full pull. HandleCharacterAnimation divides by it, so
    // it must not be 0.
    m_maxControllerLength = 8.0f;
    m_minControllerAcceleration = 0.01f;
}

// The marker entities are hidden because only their places matter: characters are put at the
// nodes. Both camera behaviours get their nodes here, before any state can start them.
void CowMilking::InitScene()
{
    // Everything the game names is looked up now, so that a scene without it fails the load with
    // the engine's item-not-found exception naming it.
    Ogre::SceneManager* scene = CowMilkingLocal::Services().GetSceneManager();
    m_pMilkingPos = scene->getEntity("char_pos_melken");
    m_pMilkingPos->setVisible(false);
    m_pCowPos = scene->getEntity("char_pos_kuh");
    m_pCowPos->setVisible(false);
    scene->getEntity("minigame_cam_01_pfad")->setVisible(false);
    m_cowCam.SetNode(scene->getSceneNode("minigame_cam_02"));
    m_milkingCam.SetNode(scene->getSceneNode("minigame_cam_03"));
    scene->getSceneNode("char_pos_melken");
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        scene->getSceneNode(CowMilkingLocal::PlayerPosition(i));
    m_cow.Init("", scene->getSceneNode("char_pos_kuh"));
}

// The camera drops the game's behaviours before the base class begins its own unloading.
void CowMilking::BeginUnloadImpl()
{
    for (Base::Sound* sound : Sounds())
        sound->Quit(0);
    m_loader.BeginUnload();
    m_gui.SetVisible(false);
    m_gui.BeginUnload();
    ReleaseCameras();
    MiniGame::BeginUnloadImpl();
}

// The entity is looked for by name first, which also covers an unload after a load that never got
// as far as creating the cow.
void CowMilking::EndUnloadImpl()
{
    MiniGame::EndUnloadImpl();
    Ogre::SceneManager* scene = CowMilkingLocal::Services().GetSceneManager();
    if (scene && scene->hasEntity(CowMilkingLocal::COW_NAME))
        scene->destroyEntity(CowMilkingLocal::COW_NAME);
}

bool CowMilking::IsUnloadedImpl()
{
    if (!MiniGame::IsUnloadedImpl())
        return false;
    for (Base::Sound* sound : Sounds())
    {
        if (!sound->IsUnloaded())
            return false;
    }
    return m_gui.IsUnloaded();
}

// The sequencer's hooks

void CowMilking::OnTurnInitEnter()
{
    m_startIntro = 1;
    m_turnQuit = 0;
}

void CowMilking::OnTurnQuitEnter()
{
    m_restart = 1;
}

// Having no best player at this point means that the top amount is shared or that nobody got above
// 0. The best amount goes back to 0 so that the extra round is judged on its own amounts and not
// against the tied one.
void CowMilking::OnTryQuitEnter()
{
    if (GetRemainingTrys() == 0 && GetRemainingTurns() == 1 && m_bestPlayer == NO_PLAYER)
    {
        m_isSuddenDeath = 1;
        m_bestMilking = 0.0f;
        OverrideNumRounds(2);
    }
}

// The camera and the characters

bool CowMilking::CameraMoving() const
{
    Base::Camera* camera = CowMilkingLocal::Services().GetCamera();
    return camera && camera->IsInTransition();
}

void CowMilking::StartCamera(Base::CameraBehaviorNode& behaviour)
{
    if (Base::Camera* camera = CowMilkingLocal::Services().GetCamera())
        camera->Start(behaviour, CowMilkingLocal::CAMERA_SECONDS);
}

// With init true the current player's character goes to the milking seat and sits down; with false
// it returns to its own marker and stands idle. A player without a character is skipped.
void CowMilking::PlaceCurrentCharacter(bool init)
{
    Ogre::SceneManager* scene = CowMilkingLocal::Services().GetSceneManager();
    Ogre::SceneNode* target = scene->getSceneNode(init ? std::string("char_pos_melken")
                                                       : CowMilkingLocal::PlayerPosition(m_currentPlayer));
    CharacterCandidate* character = Character(m_currentPlayer);
    if (!character)
        return;
    if (Ogre::SceneNode* node = character->GetNode())
    {
        // Ogre gives position and orientation relative to the parent node, so the character lands
        // on the marker only if both nodes' parents have the same transform.
        node->setPosition(target->getPosition());
        node->setOrientation(target->getOrientation());
    }
    if (init)
        character->SetCurrentAnimation(CharacterCandidate::ANIMATION_SIT_MILKING, 0.0f, 1, 0,
                                       CowMilkingLocal::ANIMATION_BLEND, 1);
    else
        character->SetCurrentAnimation(CowMilkingLocal::STANDING_IDLE, 0.0f, 1, 1, CowMilkingLocal::ANIMATION_BLEND,
                                       0);
}

// NO_PLAYER must not reach GetPlayer, so dashes stand in for the name. The amount is still shown,
// so after a tie the display gives the tied amount without a name.
void CowMilking::UpdateBestPlayer()
{
    if (m_bestPlayer == NO_PLAYER)
        m_gui.SetBestPlayerName(" ----- ");
    else
        m_gui.SetBestPlayerName(CowMilkingLocal::Services().GetPlayer(m_bestPlayer).GetDisplayName());
    m_gui.SetBestPlayerMilkAmount(m_bestMilking, false);
}

// The turn's state machine

void CowMilking::StateInit(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_restart = 0;
        m_turnQuit = 0;
        m_milk = 0.0f;
        m_gui.ResetDugBar();
        m_cow.Reset();
    }
    else if (ps == Sys::PS_UPDATE)
    {
        UpdateScene();
    }
}

void CowMilking::StateIntroCowCam(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_characterInPosition = 0;
        m_startIntro = 0;
        StartCamera(m_cowCam);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        UpdateScene();
        // The character is seated only after the camera has reached the cow, and the flag keeps
        // this to once per entry; without it the sitting animation would be set again on each
        // update.
        if (!CameraMoving() && !m_characterInPosition)
        {
            PlaceCurrentCharacter(true);
            m_characterInPosition = 1;
        }
    }
}

void CowMilking::StateIntroToMilkingCam(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_startIntro = 0;
        m_characterInPosition = 0;
        StartCamera(m_milkingCam);
        m_gui.Show(true);
        UpdateBestPlayer();
        m_gui.SetPlayerMilkAmount(0.0f, true);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        UpdateScene();
    }
}

// The ids have to match the buttons and axes set up in the controller configuration. StateRun sets
// all these pointers to null first, so a player without a controller does not inherit those of the
// previous turn.
void CowMilking::BindController()
{
    VirtualController* controller = CowMilkingLocal::Services().GetPlayer(m_currentPlayer).GetController();
    if (!controller)
        return;
    m_pRightButton = controller->GetButtonByID(2);
    m_pLeftButton = controller->GetButtonByID(1);
    m_rightXAxis = controller->GetAxisByID(1);
    m_rightYAxis = controller->GetAxisByID(2);
    m_rightZAxis = controller->GetAxisByID(3);
    m_leftXAxis = controller->GetAxisByID(4);
    m_leftYAxis = controller->GetAxisByID(5);
    m_leftZAxis = controller->GetAxisByID(6);
    m_rightSpeed = controller->GetAxisByID(9);
    m_rightValue = controller->GetAxisByID(10);
    m_leftSpeed = controller->GetAxisByID(7);
    m_leftValue = controller->GetAxisByID(8);
}

void CowMilking::StateRun(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_timer = m_milkingDuration;
        CharacterCandidate* character = Character(m_currentPlayer);
        SYS_ASSERT_TEXT(character != nullptr, "INVALID CHARACTER", "INVALID CHARACTER");
        m_pCharacterAnimationState = character ? character->GetAnimationBlender().GetSource() : nullptr;
        SYS_ASSERT_TEXT(m_pCharacterAnimationState != nullptr, "ANIMATIONSTATE NOT FOUND", "ANIMATIONSTATE NOT FOUND");
        if (m_pCharacterAnimationState)
        {
            // HandlePlayer plans hand moves that cross the end or the beginning of the animation.
            // They reach their goal only because a looping state wraps its time.
            m_pCharacterAnimationState->setLoop(true);
            m_pCharacterAnimationState->setEnabled(true);
        }
        m_currentSum = 0.0f;
        m_pRightButton = m_pLeftButton = nullptr;
        m_rightXAxis = m_rightYAxis = m_rightZAxis = m_leftXAxis = m_leftYAxis = m_leftZAxis = nullptr;
        m_rightSpeed = m_rightValue = m_leftSpeed = m_leftValue = nullptr;
        if (IsCpuPlayer(m_currentPlayer))
        {
            m_cpuMoveDir = CPU_NOT_STARTED;
            // Read without effect on the computer's play.
            (void)(m_cpuStartMin + m_cpuStartMax + m_cpuEndMin + m_cpuEndMax);
        }
        else
        {
            BindController();
        }
    }
    else if (ps == Sys::PS_UPDATE)
    {
        UpdateScene();
        m_timer -= CowMilkingLocal::Services().GetUpdateTime();
        m_gui.SetTimeLeft(m_timer);
        HandlePlayer();
        HandleAudioSignals();
    }
    else if (ps == Sys::PS_LEAVE)
    {
        // Scoring happens on leaving, so each turn is counted once, whatever number of updates Run
        // lasted.
        Result();
    }
}

void CowMilking::StateExtroToCowCam(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        StartCamera(m_cowCam);
        m_gui.Show(false);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        UpdateScene();
    }
}

void CowMilking::StateExtroCowCam(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_characterInPosition = 0;
        m_startIntro = 0;
    }
    else if (ps == Sys::PS_UPDATE)
    {
        UpdateScene();
        // Unlike the intro, this does not look at the camera: the character goes back to its
        // marker on the first update of this state.
        if (!m_characterInPosition)
        {
            PlaceCurrentCharacter(false);
            m_characterInPosition = 1;
        }
    }
}

void CowMilking::StateQuit(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_turnQuit = 1;
        m_characterInPosition = 0;
    }
    else if (ps == Sys::PS_UPDATE)
    {
        UpdateScene();
    }
}

// Milking

void CowMilking::HandlePlayer()
{
    SYS_ASSERT_TEXT(m_pCharacterAnimationState != nullptr, "NO ANIMATIONSTATE FOUND", "NO ANIMATIONSTATE FOUND");
    Ogre::AnimationState* animation = m_pCharacterAnimationState;
    float speed = 0.0f;
    int left = 0;
    int right = 0;
    if (IsCpuPlayer(m_currentPlayer))
        HandleCpu(speed, left, right);
    else
        HandleHuman(speed, left, right);
    const float t = animation ? animation->getTimePosition() : 0.0f;
    m_animLength = animation ? animation->getLength() : 0.0f;
    m_rightStartPos = 0.75f * m_animLength;
    m_leftStartPos = 0.25f * m_animLength;

    // Releases come before presses, so a change of sides within one update clears the stroke sum
    // before the new side begins; a press does not clear it. A release leaves m_moveDist alone, so
    // a hand move already under way runs on.
    if (!left && m_leftButtonDown)
    {
        m_leftButtonDown = 0;
        m_currentSum = 0.0f;
        m_gui.PlayerMilking(CowMilkingGui::DUG_LEFT, false);
        m_sfxMilk00.FadeAndStop(m_sfxMilk00HandleLeft, CowMilkingLocal::MILK_SOUND_FADE, 1.0f, 0.0f);
        m_sfxMilk01.FadeAndStop(m_sfxMilk01HandleLeft, CowMilkingLocal::MILK_SOUND_FADE, 1.0f, 0.0f);
    }
    if (!right && m_rightButtonDown)
    {
        m_rightButtonDown = 0;
        m_currentSum = 0.0f;
        m_gui.PlayerMilking(CowMilkingGui::DUG_RIGHT, false);
        m_sfxMilk00.FadeAndStop(m_sfxMilk00HandleRight, CowMilkingLocal::MILK_SOUND_FADE, 1.0f, 0.0f);
        m_sfxMilk01.FadeAndStop(m_sfxMilk01HandleRight, CowMilkingLocal::MILK_SOUND_FADE, 1.0f, 0.0f);
    }
    const float quarter = 0.25f * m_animLength;
    // The left stroke starts at a quarter of the animation, and the hand takes the shorter way
    // there. With length 4 the start positions are 1 for left and 3 for right. From t = 2 it moves
    // back by 1; from t = 0.5 it moves forward by 0.5; from t = 3.5 it moves forward by 1 + 0.5 =
    // 1.5, through the end of the loop to 1.
    if (left && !m_leftButtonDown)
    {
        m_leftButtonDown = 1;
        const float s = m_leftStartPos;
        if (s - CowMilkingLocal::AT_START < t && t < s + CowMilkingLocal::AT_START)
        {
            m_moveDist = 0.0f;
        }
        else
        {
            m_initLeft = 1;
            if (s < t && t < m_rightStartPos)
            {
                m_moveForward = 0;
                m_moveDist = t - s;
            }
            else
            {
                m_moveForward = 1;
                m_moveDist = t < s ? s - t : quarter + (m_animLength - t);
            }
        }
        m_sfxMilk00HandleLeft = m_sfxMilk00.Play();
        m_sfxMilk00.SetSpeed(m_sfxMilk00HandleLeft, 0.9f + 0.2f * Sys::RandF());
        m_sfxMilk01HandleLeft = m_sfxMilk01.Play();
    }
    // The mirror image of the left side, with three quarters as the goal. With length 4, t = 2
    // moves forward by 1, t = 3.5 moves back by 0.5, and t = 0.5 moves back by 0.5 + 1 = 1.5,
    // through the beginning of the loop to 3. If both buttons go down in one update, this block
    // runs last and its distance and direction replace those of the left.
    if (right && !m_rightButtonDown)
    {
        m_rightButtonDown = 1;
        const float s = m_rightStartPos;
        if (s - CowMilkingLocal::AT_START < t && t < s + CowMilkingLocal::AT_START)
        {
            m_moveDist = 0.0f;
        }
        else
        {
            m_initLeft = 0;
            if (m_leftStartPos < t && t < s)
            {
                m_moveForward = 1;
                m_moveDist = s - t;
            }
            else
            {
                m_moveForward = 0;
                m_moveDist = t < m_leftStartPos ? t + quarter : std::fabs(t - s);
            }
        }
        m_sfxMilk00HandleRight = m_sfxMilk00.Play();
        m_sfxMilk00.SetSpeed(m_sfxMilk00HandleRight, 0.9f + 0.2f * Sys::RandF());
        m_sfxMilk01HandleRight = m_sfxMilk01.Play();
    }

    // While the hand is still on its way the speed is dropped, so no milk flows. Milking begins on
    // the update after the one that ends the move.
    if (m_moveDist > 0.0f)
        MoveAnimationToStartPos();
    else
        HandleCharacterAnimation(speed);

    // The bars show what has been taken, not what is left: an udder 30 below FULL puts its bar at
    // 30. Dug01 belongs to the right side and Dug02 to the left, as in HandleCharacterAnimation.
    const unsigned int takenRight = Sys::TunedToInt(CowMilkingCow::FULL - m_cow.GetMilk(CowMilkingCow::Dug01), 0u,
                                                    100u, "CowMilking_CowMilkAmount");
    const unsigned int takenLeft = Sys::TunedToInt(CowMilkingCow::FULL - m_cow.GetMilk(CowMilkingCow::Dug02), 0u,
                                                   100u, "CowMilking_CowMilkAmount");
    m_gui.SetDugBarPosition(CowMilkingGui::DUG_RIGHT, takenRight);
    m_gui.SetDugBarPosition(CowMilkingGui::DUG_LEFT, takenLeft);

    // With no milk the speed is 0.75, at 2500 it is 1.125, and from 5000 on it stays at 1.5.
    const float pitch = 0.75f + 0.75f * std::min(1.0f, m_milk / CowMilkingLocal::SOUND_RISE_MILK);
    if (m_leftButtonDown)
        m_sfxMilk01.SetSpeed(m_sfxMilk01HandleLeft, pitch);
    if (m_rightButtonDown)
        m_sfxMilk01.SetSpeed(m_sfxMilk01HandleRight, pitch);
}

void CowMilking::MoveAnimationToStartPos()
{
    SYS_ASSERT_TEXT(m_pCharacterAnimationState != nullptr, "NO ANIMATIONSTATE FOUND", "NO ANIMATIONSTATE FOUND");
    if (m_moveDist <= 0.0f)
        return;
    const float step = CowMilkingLocal::Services().GetUpdateTime() * m_speedMoveToInitialPosition;
    m_moveDist -= step;
    // The last step would overshoot, so the time is set to the exact start position instead. With
    // 0.05 left and a step of 0.08, the distance falls to -0.03 and the hand snaps to the side
    // that m_initLeft names.
    if (m_moveDist < 0.0f)
    {
        m_moveDist = 0.0f;
        if (m_pCharacterAnimationState)
            m_pCharacterAnimationState->setTimePosition(m_initLeft ? m_leftStartPos : m_rightStartPos);
    }
    else if (m_pCharacterAnimationState)
    {
        m_pCharacterAnimationState->addTime(m_moveForward ? step : -step);
    }
}

// The button states of the last milking step: one pair for all turns.
namespace CowMilkingLocal
{
int g_lastRightDown = 0;
int g_lastLeftDown = 0;
} // namespace CowMilkingLocal

// Called only when the hand has no distance left to its start position. Milk is added to the
// turn's total, while m_currentSum measures how far the present stroke has played.
void CowMilking::HandleCharacterAnimation(float dy)
{
    SYS_ASSERT_TEXT(m_pCharacterAnimationState != nullptr, "NO ANIMATIONSTATE FOUND", "NO ANIMATIONSTATE FOUND");
    const float speed = dy;
    // The cow is called with no pull for each udder value below MaxDugs, whether or not a button
    // is held, and what comes back counts as the player's milk.
    for (int u = CowMilkingCow::None; u < CowMilkingCow::MaxDugs; ++u)
        m_milk += m_cow.Milk(static_cast<CowMilkingCow::Udder>(u), 0.0f);
    if (m_rightButtonDown || m_leftButtonDown)
    {
        const float half = 0.5f * m_animLength;
        // One stroke covers half of the animation. With length 4 and speed 2, a step is 2 * 2 / 8
        // = 0.5. Once the sum reaches 2 the hand stands still until a release sets the sum back to
        // 0. Speeds up to 0.01 do not move it.
        if (speed > m_minControllerAcceleration && m_currentSum < half)
        {
            float step = speed * half / m_maxControllerLength;
            m_currentSum += step;
            if (m_currentSum >= half)
                step = m_currentSum - half;
            if (m_pCharacterAnimationState)
                m_pCharacterAnimationState->addTime(step);
        }
        // Scales the speed so that the full controller length gives 100: a speed of 2 gives a pull
        // of 25.
        const float pull = 100.0f * speed / m_maxControllerLength;
        // With both buttons held only the right udder is pulled.
        const bool rightSide = m_rightButtonDown != 0;
        const CowMilkingCow::Udder udder = rightSide ? CowMilkingCow::Dug01 : CowMilkingCow::Dug02;
        m_gui.PlayerMilking(rightSide ? CowMilkingGui::DUG_RIGHT : CowMilkingGui::DUG_LEFT, true);
        m_milk += m_cow.Milk(udder, pull);
        const int wasHeld = rightSide ? CowMilkingLocal::g_lastRightDown : CowMilkingLocal::g_lastLeftDown;
        // The cow's temper is checked only on the first milking step of a press, after that step's
        // pull. At a level of 10, a stroke that begins on an udder with 8 left angers her, while
        // one that begins at 12 and drains it to 8 does not.
        if (!wasHeld && m_cow.GetMilk(udder) < m_angryLevel &&
            m_cow.GetCondition() != CowMilkingCow::ConditionAngry)
        {
            m_cow.SetCondition(CowMilkingCow::ConditionAngry);
            if (!m_sfxCowAngry.IsPlaying(static_cast<int>(m_sfxCowAngryHandle)))
                m_sfxCowAngryHandle = static_cast<unsigned int>(m_sfxCowAngry.Play());
        }
        m_gui.SetPlayerMilkAmount(m_milk, m_milk <= 0.0f);
    }
    // Stored only when a milking step has run. While the hand moves to its start these keep their
    // old values, so the first step after the move still counts as a new press.
    CowMilkingLocal::g_lastRightDown = m_rightButtonDown;
    CowMilkingLocal::g_lastLeftDown = m_leftButtonDown;
}

// The timer counts down, so little time left means much time gone. With a duration of 90, the 25
// signal is set below 67.5, the 50 signal below 45 and the 75 signal below 22.5. Each is set again
// on every later update of the turn, so near the end all three are set together.
void CowMilking::HandleAudioSignals()
{
    MiniGameServices& services = CowMilkingLocal::Services();
    const float duration = m_milkingDuration;
    if (m_timer < 0.25f * duration)
        services.SetSignal(SIGNAL_75_TIME);
    if (m_timer < 0.5f * duration)
        services.SetSignal(SIGNAL_50_TIME);
    if (m_timer < 0.75f * duration)
        services.SetSignal(SIGNAL_25_TIME);
}

// Shifts the base time by a random offset in steps of a tenth, drawn from the spread between the
// two timer tunables.
float CowMilking::CpuPhaseTime(float base)
{
    float min = m_cpuMinTimer;
    float max = m_cpuMaxTimer;
    if (min > max)
    {
        // Offsets in the wrong order would turn a negative spread into a huge unsigned one. Each
        // pair is reported once, not at every phase.
        static float reportedMin = 0.0f;
        static float reportedMax = 0.0f;
        if (min != reportedMin || max != reportedMax)
            SYS_USERBREAK_EVERY_TIME("tunables CowMilking_CpuMinTimer (%f) and CowMilking_CpuMaxTimer (%f) are in the wrong "
                      "order; swapped",
                                     static_cast<double>(min), static_cast<double>(max));
        reportedMin = min;
        reportedMax = max;
        std::swap(min, max);
    }
    const char* const names = "CowMilking_CpuMinTimer, CowMilking_CpuMaxTimer";
    unsigned int n;
    // Working in tenths lets a whole random number carry one decimal. With -1 and 2 the spread is
    // 30 tenths, r runs from 0 to 29, and the result lies between base - 1 and base + 1.9. In the
    // other branch the limit is divided by 10 first, so that the product stays within RAND_LIMIT.
    if (min < 0.0f)
        n = Sys::TunedToInt(10.0f * (max - min), 0u, static_cast<unsigned int>(CowMilkingLocal::RAND_LIMIT), names);
    else
        n = 10u * Sys::TunedToInt(max - min, 0u, static_cast<unsigned int>(CowMilkingLocal::RAND_LIMIT / 10), names);
    // A spread that converts to 0 gives no offset and avoids a modulo by zero.
    const unsigned int r = n != 0 ? static_cast<unsigned int>(OSRand()) % n : 0u;
    return base + static_cast<float>(r) / 10.0f - std::fabs(min);
}

// Result

void CowMilking::Result()
{
    MiniGameServices& services = CowMilkingLocal::Services();
    m_timer = 0.0f;
    m_gui.SetDugBarPosition(CowMilkingGui::DUG_LEFT, 0);
    m_gui.SetDugBarPosition(CowMilkingGui::DUG_RIGHT, 0);
    int whole = 0;
    int hundredths = 0;
    // Only the whole millilitres go into the result text, the ranking and the comparison. Two
    // players whose amounts differ by a fraction therefore tie, and comparing the floats for
    // equality works because both hold whole numbers.
    CowMilkingGui::GetMilkAmount(m_milk, whole, hundredths);
    char text[32];
    std::snprintf(text, sizeof text, "%i ml", whole);
    const unsigned long current = m_currentPlayer;
    services.GetPlayer(current).SetResult(text);
    m_milkPerPlayer[current] = static_cast<float>(whole);
    const float amount = static_cast<float>(whole);
    if (amount > m_bestMilking)
    {
        m_bestMilking = amount;
        m_bestPlayer = current;
        m_gameWinner = m_roundWinner = current;
        m_numRoundWinner = 1;
        m_winners[0] = current;
        PlayPlayerWin(current);
    }
    else if (amount == m_bestMilking)
    {
        m_gameWinner = NO_PLAYER;
        m_bestPlayer = NO_PLAYER;
    }
    else
    {
        PlayPlayerLost(current);
    }
    // Wipes the outcome just set, so that no winner or amount is carried into sudden death. Once
    // m_isSuddenDeath is set this is skipped, and the results of the deciding turns stand.
    if (m_beginSuddenDeath && !m_isSuddenDeath)
    {
        m_bestMilking = 0.0f;
        m_bestPlayer = m_gameWinner = m_roundWinner = NO_PLAYER;
        m_numRoundWinner = 2;
        m_winners[0] = NO_PLAYER;
    }
    // Comes last because it displays m_bestPlayer and m_bestMilking, which the steps above may
    // have changed or cleared.
    UpdateBestPlayer();
}
} // namespace Game
