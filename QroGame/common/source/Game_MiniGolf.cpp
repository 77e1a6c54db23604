/*
 * Runs a putting game in which the players take turns at one randomly chosen course and score by
 * how near the ball stops to the hole. The base class calls the On... hooks for rounds, turns and
 * tries, and within a try OnTryRunUpdate steps an inner state machine: prepare, aim, flake, roll,
 * result and camera reset. Human input and AI() feed the same button flags, turning and power
 * fields, which the states turn into m_rotation and m_currentFlakePower. Stroke makes a direction
 * and a speed of those two, RollStep moves the ball, and OnTryQuitEnter scores the place where it
 * lies. Loading must have finished before a hook runs, because EndLoadImpl and InitScene look up
 * the scene nodes they use.
 */
#include "Game_MiniGolf.h"

#include "Game_CharacterCandidate.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"

#include "Base_AnimationBlender.h"
#include "Base_AudioManager.h"

#include "Sys_TunedValue.h"

#include "os/os.h"

#include "OgreAnimationState.h"
#include "OgreEntity.h"
#include "OgreMaterialManager.h"
#include "OgrePass.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"
#include "OgreSkeletonInstance.h"
#include "OgreSubEntity.h"
#include "OgreTechnique.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>

namespace Game
{
namespace MiniGolfLocal
{
MiniGameServices& Services()
{
    return MiniGameServices::Get();
}

constexpr const char* CONTROLLER_PREFIX = "MinigamePuttenPlayer";
constexpr const char* MUSIC_GROUP = "General";
constexpr const char* HAND_BONE = "Bone01";
constexpr float IDLE_BLEND = 0.3f;
constexpr float CAMERA_BLEND = 1.0f;
constexpr unsigned long STANDING_IDLE = 0;
// For draws from 0 to this limit, OSRand() * n / RAND_LIMIT gives 0 to n, and n itself only when
// the draw equals the limit. InitScene has to clamp that one case.
constexpr int RAND_LIMIT = 32767;
// The computer turns its aim with this input; a human with twice as much times the factor.
constexpr float AI_TURN_INPUT = 2000.0f;
// The putter animation's marks, seconds: top of the back swing, end of a slow forward swing,
// end of the forward swing, end of the follow-through.
constexpr float SWING_TOP = 0.3f;
constexpr float SWING_SLOW_END = 0.5f;
constexpr float SWING_END = 0.75f;
constexpr float SWING_RESET = 1.3333f;
// A swing direction between -0.01 and 0.01 counts as no movement, so a controller at rest does not
// start the putter.
constexpr float SWING_DEAD_BAND = 0.01f;
// The rolling sound and the swing sound.
constexpr float SWING_SOUND_FALL = 2.0f;
// The least aim turning factor a tuning file can set: a twentieth of the default.
constexpr float LEAST_TURN_FACTOR = 0.025f;

std::string Numbered(const char* format, int n)
{
    // A name longer than 63 characters is cut off, and the node lookup would then ask for the
    // wrong name.
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}
} // namespace MiniGolfLocal


// Width of the computer's aiming error in whole degrees. AI draws OSRand() % range - range / 2, so
// 11 gives -5 to 5 and the default of 1 gives no error.
Sys::TypedExternalVariable<int> MiniGolf::m_AIRange("GAME_MINIGOLF_AI_RANGE", "", 1, Sys::AnyInt());
Sys::TypedExternalVariable<float> MiniGolf::m_AIProbToScore("GAME_MINIGOLF_AI_PROBTOSCORE", "", 1.0f,
                                                            Sys::AnyFloat());
Sys::TypedExternalVariable<float> MiniGolf::m_flakePowerMultiplicator("GAME_MINIGOLF_FLAKE_MULT",
                                                                      "multiplikator for flake power", 2.0f,
                                                                      Sys::AnyFloat());
Sys::TypedExternalVariable<float> MiniGolf::m_wiiRotationSpeed("GAME_MINIGOLF_WII_ROTATION", "rotation speed",
                                                               0.5f, Sys::AnyFloat());
// Degrees the aim may turn to each side of 0, so 30 allows -30 to 30.
Sys::TypedExternalVariable<int> MiniGolf::m_aimRange("GAME_MINIGOLF_AIM_RANGE", "", 30, Sys::AnyInt());
Sys::TypedExternalVariable<float> MiniGolf::m_wiiFlakeOffset("GAME_MINIGOLF_WII_FLAKE_OFFSET", "", 0.05f,
                                                             Sys::AnyFloat());
Sys::TypedExternalVariable<float> MiniGolf::m_inputShakeThreshold("MiniGolf_InputShakeThreshold", "", 0.05f,
                                                                  Sys::AnyFloat());
Sys::TypedExternalVariable<float> MiniGolf::m_inputUpSpeed("MiniGolf_InputUpSpeed", "", 5.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> MiniGolf::m_inputDownAcceleration("MiniGolf_InputDownAcceleration", "",
                                                                    1.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float>
    MiniGolf::m_inputStartAccelerationLimit("MiniGolf_InputStartAccelerationLimit", "", 0.3f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> MiniGolf::m_inputDownTime("MiniGolf_InputDownTime", "", 2.0f,
                                                            Sys::AnyFloat());
Sys::TypedExternalVariable<float> MiniGolf::m_inputMinLimit("MiniGolf_InputMinLimit", "", 0.0f,
                                                            Sys::AnyFloat());
Sys::TypedExternalVariable<float> MiniGolf::m_inputMaxLimit("MiniGolf_InputMaxLimit", "", 1.0f,
                                                            Sys::AnyFloat());
// In hundredths of full power: offset 50 and range 30 let the computer's good putts draw 0.50 to
// 0.80.
Sys::TypedExternalVariable<int> MiniGolf::m_AIScoreOffset("MiniGolf_AIScoreOffset", "", 50, Sys::AnyInt());
Sys::TypedExternalVariable<int> MiniGolf::m_AIScoreRange("MiniGolf_AIScoreRange", "", 30, Sys::AnyInt());
Sys::TypedExternalVariable<float> MiniGolf::m_distanceScore10("MiniGolf_DistanceScore10", "", 21.0f,
                                                              Sys::AnyFloat());
Sys::TypedExternalVariable<float> MiniGolf::m_distanceScore6("MiniGolf_DistanceScore6", "", 47.0f,
                                                             Sys::AnyFloat());
Sys::TypedExternalVariable<float> MiniGolf::m_distanceScore4("MiniGolf_DistanceScore4", "", 73.0f,
                                                             Sys::AnyFloat());
Sys::TypedExternalVariable<float> MiniGolf::m_distanceScore2("MiniGolf_DistanceScore2", "", 99.0f,
                                                             Sys::AnyFloat());
// Besides marking the outermost scoring distance, this value scales the length of a putt in
// Stroke, so changing it also changes how far a given power rolls.
Sys::TypedExternalVariable<float> MiniGolf::m_distanceScore1("MiniGolf_DistanceScore1", "", 124.0f,
                                                             Sys::AnyFloat());

MiniGame::Descriptor MiniGolf::ms_descriptor(Options::MINIGAME_MINIGOLF, &MiniGolf::Create, "Data/Putten", "Putten");

// The scene pointers stay null until EndLoadImpl, since the scene does not exist yet. A sound
// handle of -1 stands for a sound that has not been started.
MiniGolf::MiniGolf(WeakPtr<MiniGameConfig> config)
    : MiniGame(config), m_suddenDeath(0), m_tryOver(0), m_scoreCurrent(), m_roundScore(), m_gui(this),
      m_timeStamp(0.0f), m_balls(0), m_track(1), m_speed(0.0f), m_remainingDistance(0.0f),
      m_maxRemainingDistance(0.0f), m_murmurPlaying(0), m_rotation(START_ROTATION), m_ballDir(Ogre::Vector3::ZERO),
      m_ballNode(nullptr), m_ballStartPos(Ogre::Vector3::ZERO), m_golfClub(nullptr),
      m_clubStartPos(Ogre::Vector3::ZERO), m_trackNode(nullptr), m_clubOrientation(Ogre::Quaternion::IDENTITY),
      m_pPutterNode(nullptr), m_pPutterEntity(nullptr), m_clubOriginalPos(Ogre::Vector3::ZERO),
      m_ballOriginalPos(Ogre::Vector3::ZERO), m_goalPos(Ogre::Vector3::ZERO), m_pCharacterParents(),
      m_flakePower(0.0f), m_audioFlakePower(0.0f), m_oldFlakePower(0.0f), m_rotPower(0.0f),
      m_currentFlakePower(0.0f), AButtonPressed(false), BButtonPressed(false), m_lastPlayer(NO_PLAYER),
      m_lastGameWinner(NO_PLAYER), m_AItargetRotation(0.0f), m_ballCameraNode(nullptr),
      m_ballCameraStartPos(Ogre::Vector3::ZERO), m_sfxPuttenroll00Handle(-1), m_sfxPuttencamera00Handle(-1),
      m_sfxPuttenswing00Handle(-1), m_currentAnimDir(ANIM_GOLF_NONE), m_pPutterAnimState(nullptr),
      m_flakeDirection(0.0f), m_currentFlake(0.0f)
{
}

MiniGolf::~MiniGolf() {}

MiniGame* MiniGolf::Create(WeakPtr<MiniGameConfig> config)
{
    return new MiniGolf(config);
}

const MiniGolf::Definition& MiniGolf::GetStatemachineDefinition()
{
    typedef MiniGolf G;
    // The flake state lists the set power ahead of the released button. AI() sets a power and lets
    // go of B in the same frame, and that must lead to the roll and not back to prepare.
    static const Definition definition = {
        "Game::MiniGolf",
        {{&G::StatePrepare,
          {{&G::TransitionAButtonPressed, S_AIM},
           {&G::TransitionBButtonPressed, S_FLAKE},
           {&G::TransitionHumanIdle, S_ROLL}}},
         {&G::StateAim, {{&G::TransitionAButtonReleased, S_PREPARE}, {&G::TransitionHumanIdle, S_ROLL}}},
         {&G::StateFlake,
          {{&G::TransitionFlakePowerSet, S_ROLL},
           {&G::TransitionBButtonReleased, S_PREPARE},
           {&G::TransitionHumanIdle, S_ROLL}}},
         {&G::StateRoll, {{&G::TransitionFlakePowerExhausted, S_RESULT}}},
         {&G::StateResult, {{&G::TransitionBallsLeft, S_CAMERARESET}}},
         {&G::StateCameraReset, {{&G::TransitionCameraResetComplete, S_PREPARE}}}}};
    return definition;
}

bool MiniGolf::IsCpuPlayer(unsigned long player) const
{
    return MiniGolfLocal::Services().GetPlayer(player).GetCpuPlayer() != 0;
}

CharacterCandidate* MiniGolf::Character(unsigned long player) const
{
    return MiniGolfLocal::Services().GetPlayer(player).GetCharacter();
}

bool MiniGolf::CameraBlending() const
{
    Base::Camera* camera = MiniGolfLocal::Services().GetCamera();
    // Without a camera there is no blend to wait for, so the answer is false.
    return camera && camera->IsInTransition();
}

void MiniGolf::StartCamera(Base::CameraBehaviorNode& behaviour, float seconds)
{
    if (Base::Camera* camera = MiniGolfLocal::Services().GetCamera())
        camera->Start(behaviour, seconds);
}

void MiniGolf::Update(float updateTime)
{
    // Despite its name this holds the length of the frame in seconds. It is set before the base
    // class updates, because Aim, SwingSound and RollStep multiply by it.
    m_timeStamp = updateTime;
    MiniGame::Update(updateTime);
    m_gui.Update(updateTime);
}

void MiniGolf::UpdateControllerConfig()
{
    ConfigureController(MiniGolfLocal::CONTROLLER_PREFIX);
}

void MiniGolf::UpdateRanking()
{
    // Rebuilt from the totals on each call, so no entry with an older score stays behind.
    m_rankings.clear();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        m_rankings.insert(Rankings::value_type(static_cast<float>(m_scoreCurrent[i]), i));
}

// Loading

std::array<Base::Sound*, 5> MiniGolf::Sounds()
{
    // The single list that the loaded check, the unloading and the unloaded check walk through. A
    // new sound belongs here as well as in BeginLoadImpl, or nothing waits for it or releases it.
    return {&m_sfxPuttencamera00, &m_sfxPuttenswing00, &m_sfxPuttenhit00, &m_sfxPuttenroll00, &m_musTra06};
}

void MiniGolf::BeginLoadImpl()
{
    MiniGame::BeginLoadImpl();
    ConfigurePlayer(MiniGolfLocal::CONTROLLER_PREFIX,
                    {MiniGolfLocal::STANDING_IDLE, CharacterCandidate::ANIMATION_STAND_WON_GAME,
                     CharacterCandidate::ANIMATION_STAND_LOST_GAME, CharacterCandidate::ANIMATION_MINIGOLF_IDLE,
                     CharacterCandidate::ANIMATION_MINIGOLF_FLAKE_A, CharacterCandidate::ANIMATION_MINIGOLF_FLAKE_B});
    m_sceneLoader.SetResource("MaxScene", "spiel_putten.scene", GetResourceGroup());
    // The scene has to be in the loader before BeginLoad, since IsLoadedImpl asks the loader and
    // not the scene itself.
    m_loader.AddObject(&m_sceneLoader);
    m_loader.BeginLoad();
    m_gui.BeginLoad();
    Base::AudioManager* audio = MiniGolfLocal::Services().GetAudioManager();
    const Base::AudioManager::SoundType effect = Base::AudioManager::ST_SOUNDEFFECT;
    m_sfxPuttencamera00.Init(audio, effect, "sfx_puttencamera_00.fsb", GetResourceGroup(), 0);
    m_sfxPuttenswing00.Init(audio, effect, "sfx_puttenswing_00.fsb", GetResourceGroup(), 0);
    m_sfxPuttenhit00.Init(audio, effect, "sfx_puttenhit_00.fsb", GetResourceGroup(), 0);
    m_sfxPuttenroll00.Init(audio, effect, "sfx_puttenroll_00.fsb", GetResourceGroup(), 0);
    m_musTra06.Init(audio, Base::AudioManager::ST_MUSIC, "mus_tra_06.fsb", MiniGolfLocal::MUSIC_GROUP, 0);
}

bool MiniGolf::IsLoadedImpl()
{
    // The candidates' animations are waited for as well, because EndLoadImpl starts one on each
    // character straight away.
    if (!MiniGame::IsLoadedImpl() || !m_gui.IsLoaded() || !MiniGolfLocal::Services().CandidateAnimationsComplete() ||
        !m_loader.IsLoaded())
        return false;
    for (Base::Sound* sound : Sounds())
    {
        if (!sound->IsLoaded())
            return false;
    }
    return true;
}

void MiniGolf::EndLoadImpl()
{
    MiniGameServices& services = MiniGolfLocal::Services();
    services.EndCandidateAnimationUpdates();
    MiniGame::EndLoadImpl();
    services.EndCandidateAnimationUpdates();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        Player& player = services.GetPlayer(i);
        if (!player.GetCpuPlayer())
        {
            if (VirtualController* controller = player.GetController())
                controller->Activate();
        }
        CharacterCandidate* character = player.GetCharacter();
        if (!character)
            continue;
        character->SetCurrentAnimation(MiniGolfLocal::STANDING_IDLE, 0.0f, 1, 1, MiniGolfLocal::IDLE_BLEND, 0);
        Ogre::SceneNode* node = character->GetNode();
        // Remembered so that BeginUnloadImpl can hang the character back where it stood before the
        // game. It stays null for a character without a node, which unloading then skips.
        m_pCharacterParents[i] = node ? node->getParentSceneNode() : nullptr;
    }
    Ogre::SceneManager* scene = services.GetSceneManager();
    m_pPutterNode = scene->getSceneNode("putten_putter");
    m_pPutterEntity = scene->getEntity("putten_putter");
    // Has to run before the lines below: it draws m_track, which picks the finish camera, and
    // finds m_golfClub, to which PlaceCharacter attaches the player.
    InitScene();
    for (unsigned long i = 0; i < MAX_PLAYERS; ++i)
    {
        // Slots beyond the configured players are cleared too, but only configured ones have a
        // result to show.
        m_scoreCurrent[i] = m_roundScore[i] = 0;
        if (i < ConfiguredPlayers())
            services.GetPlayer(i).SetResult("0");
    }
    m_ballCameraNode = scene->getSceneNode("minigame_cam_03");
    m_nodeCameraBall.SetNode(m_ballCameraNode);
    // RollStep drags this node along with the ball, so the start position is kept for
    // OnTryRunEnter to restore.
    m_ballCameraStartPos = m_ballCameraNode->getPosition();
    m_nodeCameraDefault.SetNode(scene->getSceneNode("minigame_cam_04"));
    m_nodeCameraAim.SetNode(scene->getSceneNode("minigame_cam_02"));
    m_nodeCameraFinish.SetNode(scene->getSceneNode(MiniGolfLocal::Numbered("minigame_cam_04_%i", m_track)));
    // The results are not used. The lookup makes a missing seat fail the load here and not later,
    // when CharactersToSeats needs it.
    for (int i = 1; i <= static_cast<int>(MAX_PLAYERS); ++i)
        scene->getSceneNode(MiniGolfLocal::Numbered("char_pos_player_%i", i));
    PlaceCharacter();
}

void MiniGolf::InitScene()
{
    // Everything the game names is looked up now, so that a scene without it fails the load
    // with the engine's item-not-found exception naming it.
    Ogre::SceneManager* scene = MiniGolfLocal::Services().GetSceneManager();
    m_lastPlayer = NO_PLAYER;
    // If there were three courses, draws would give 1 to 3, and a draw of exactly 32767 would give
    // 4, which the next test brings back to 3.
    m_track = 1 + (OSRand() * NUM_TRACKS) / MiniGolfLocal::RAND_LIMIT;
    if (m_track > NUM_TRACKS)
        m_track = NUM_TRACKS;
    for (int i = 1; i <= NUM_TRACKS; ++i)
    {
        scene->getSceneNode(MiniGolfLocal::Numbered("putten_bahn_%i", i))->setVisible(false, true);
        scene->getSceneNode(MiniGolfLocal::Numbered("goal_pos_bahn_%i", i))->setVisible(false, true);
        scene->getSceneNode(MiniGolfLocal::Numbered("minigame_cam_04_%i", i));
    }
    m_trackNode = scene->getSceneNode(MiniGolfLocal::Numbered("putten_bahn_%i", m_track));
    m_trackNode->setVisible(true, true);
    m_ballNode = scene->getSceneNode("putten_golfball");
    // The ball moves in its parent's space, the course's; the hole is taken into it, wherever
    // the course stands and whatever the hole's own parent.
    m_goalPos = m_ballNode->getParentSceneNode()->convertWorldToLocalPosition(
        scene->getSceneNode(MiniGolfLocal::Numbered("goal_pos_bahn_%i", m_track))->_getDerivedPosition());
    scene->getEntity("putten_golfball");
    // OnTryRunEnter adds its random shift to these stored positions and not to the current ones,
    // so the shifts of successive tries do not add up.
    m_ballOriginalPos = m_ballNode->getPosition();
    m_golfClub = scene->getSceneNode("char_pos_player_hit");
    m_clubOrientation = m_golfClub->getOrientation();
    m_clubOriginalPos = m_golfClub->getPosition();
    m_ballNode->setVisible(false, true);
    m_golfClub->setVisible(false, true);
}

void MiniGolf::BeginUnloadImpl()
{
    MiniGameServices& services = MiniGolfLocal::Services();
    // The state machine stops first, while the nodes, sounds and camera behaviours its states work
    // with still exist.
    QuitStatemachine();
    // The putter leaves the character's hand before the scene that owns it unloads.
    if (m_pPutterEntity && m_pPutterEntity->isParentTagPoint())
        m_pPutterEntity->detachFromParent();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        CharacterCandidate* character = Character(i);
        Ogre::SceneNode* node = character ? character->GetNode() : nullptr;
        if (!node || !m_pCharacterParents[i])
            continue;
        node->yaw(Ogre::Degree(90.0f));
        character->RemoveFromScene();
        // The characters outlive this scene, so they go back to the parent they had before
        // loading.
        character->AttachToScene(m_pCharacterParents[i]);
        character->GetNode()->setPosition(Ogre::Vector3::ZERO);
    }
    if (Base::Camera* camera = services.GetCamera())
    {
        // The behaviours point at nodes of the scene, so the camera must let go of them before the
        // loader unloads it.
        for (Base::CameraBehaviorNode* behaviour :
             {&m_nodeCameraBall, &m_nodeCameraDefault, &m_nodeCameraAim, &m_nodeCameraFinish})
            camera->Stop(*behaviour);
    }
    for (Base::Sound* sound : Sounds())
        sound->Quit(0);
    m_gui.SetVisible(0);
    m_gui.BeginUnload();
    m_loader.BeginUnload();
    MiniGame::BeginUnloadImpl();
}

void MiniGolf::EndUnloadImpl()
{
    MiniGolfLocal::Services().EndCandidateAnimationUpdates();
    MiniGame::EndUnloadImpl();
}

bool MiniGolf::IsUnloadedImpl()
{
    if (!MiniGame::IsUnloadedImpl() || !m_gui.IsUnloaded() || !m_loader.IsUnloaded() ||
        !MiniGolfLocal::Services().CandidateAnimationsComplete())
        return false;
    for (Base::Sound* sound : Sounds())
    {
        if (!sound->IsUnloaded())
            return false;
    }
    return true;
}

// Characters and the putter

void MiniGolf::PlaceCharacter()
{
    Ogre::SceneManager* scene = MiniGolfLocal::Services().GetSceneManager();
    scene->getEntity("char_pos_player_hit")->setVisible(false);
    const unsigned long p = m_currentPlayer;
    CharacterCandidate* character = Character(p);
    Ogre::Entity* hand = character ? character->GetEntity() : nullptr;
    // The bone is named now, so that a character without it fails here by name.
    if (hand && hand->hasSkeleton())
        hand->getSkeleton()->getBone(MiniGolfLocal::HAND_BONE);
    // The previous player goes back to a seat before the new one steps up. Seats are numbered from
    // 1, so player 0 returns to char_pos_player_1. On the first placement, or when the same player
    // putts again, nobody moves.
    if (m_lastPlayer != NO_PLAYER && m_lastPlayer != p)
    {
        CharacterCandidate* last = Character(m_lastPlayer);
        if (last && last->GetNode())
        {
            last->RemoveFromScene();
            last->AttachToScene(
                scene->getSceneNode(MiniGolfLocal::Numbered("char_pos_player_%i", static_cast<int>(m_lastPlayer) + 1)));
            last->GetNode()->resetToInitialState();
        }
    }
    if (hand && hand->hasSkeleton())
    {
        // From its node or the last player's hand.
        if (m_pPutterEntity->isAttached())
            m_pPutterEntity->detachFromParent();
        // Ogre refuses to attach an object that already has a parent, hence the detaching just
        // before.
        hand->attachObjectToBone(MiniGolfLocal::HAND_BONE, m_pPutterEntity);
    }
    if (character && character->GetNode())
    {
        character->GetNode()->resetToInitialState();
        character->RemoveFromScene();
        // The character becomes a child of the club's node, so the single yaw in Aim turns the
        // player together with the club.
        character->AttachToScene(m_golfClub);
    }
    m_lastPlayer = p;
}

void MiniGolf::HidePutter()
{
    // While the putter is in a hand it does not hang on its own node, so hiding the node alone
    // would leave it visible; the entity is hidden too.
    m_pPutterNode->setVisible(false, true);
    m_pPutterEntity->setVisible(false);
}

void MiniGolf::CharactersToSeats()
{
    Ogre::SceneManager* scene = MiniGolfLocal::Services().GetSceneManager();
    // True only while the putter hangs on a bone. It then returns to its own node, from which the
    // next PlaceCharacter takes it.
    if (m_pPutterEntity->isParentTagPoint())
    {
        m_pPutterEntity->detachFromParent();
        m_pPutterNode->attachObject(m_pPutterEntity);
    }
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        CharacterCandidate* character = Character(i);
        if (!character || !character->GetNode())
            continue;
        character->RemoveFromScene();
        character->AttachToScene(
            scene->getSceneNode(MiniGolfLocal::Numbered("char_pos_player_%i", static_cast<int>(i) + 1)));
        character->GetNode()->resetToInitialState();
        character->SetCurrentAnimation(MiniGolfLocal::STANDING_IDLE, 0.0f, 1, 1, MiniGolfLocal::IDLE_BLEND, 0);
    }
    // The next ball places the current player again.
    m_lastPlayer = NO_PLAYER;
}

void MiniGolf::SetPutterAnimState()
{
    CharacterCandidate* character = Character(m_currentPlayer);
    // Fetched again on entering prepare, aim and flake, because the player may have changed since.
    // Null without a character, which UpdatePutterAnimation tests.
    m_pPutterAnimState = character ? character->GetAnimationBlender().GetSource() : nullptr;
}

void MiniGolf::PlaceBall(const Ogre::Vector3& position)
{
    m_ballNode->setPosition(position);
}

// The sequencer's hooks

void MiniGolf::OnInit()
{
    InitStatemachine(S_PREPARE);
    m_suddenDeath = 0;
}

void MiniGolf::OnRoundInitEnter()
{
    // Only the points of the round are cleared; m_scoreCurrent runs on through the whole game.
    for (int& score : m_roundScore)
        score = 0;
}

void MiniGolf::OnTurnInitEnter()
{
    m_balls = BALLS_PER_TURN;
    m_gui.ShowBalls();
}

void MiniGolf::OnTryRunEnter()
{
    // Gives a shift from 100 (draw 0) through 0 (draw 16384) to -100 (draw 32767). Ball and club
    // get the same shift, so the player keeps standing correctly beside the ball.
    const int shift = 100 - (OSRand() * 200) / MiniGolfLocal::RAND_LIMIT;
    m_ballStartPos = m_ballOriginalPos + Ogre::Vector3(0.0f, 0.0f, static_cast<float>(shift));
    m_clubStartPos = m_clubOriginalPos + Ogre::Vector3(0.0f, 0.0f, static_cast<float>(shift));
    m_currentFlakePower = 0.0f;
    m_golfClub->setOrientation(m_clubOrientation);
    m_ballNode->setPosition(m_ballStartPos);
    m_ballNode->setOrientation(Ogre::Quaternion::IDENTITY);
    m_golfClub->setPosition(m_clubStartPos);
    m_ballNode->setVisible(true, true);
    m_ballCameraNode->setPosition(m_ballCameraStartPos);
    AButtonPressed = BButtonPressed = false;
    // Reset together with the club's orientation above. Aim turns both by steps from here, and
    // Stroke takes its direction from this number alone, so the two must start out matching.
    m_rotation = START_ROTATION;
    m_tryOver = 0;
    m_humanIdle = 0.0f;
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        if (CharacterCandidate* character = Character(i))
            character->SetCurrentAnimation(CharacterCandidate::ANIMATION_MINIGOLF_FLAKE_A, 0.0f, 1, 0,
                                           MiniGolfLocal::IDLE_BLEND, 1);
    }
    PlaceCharacter();
    m_pPutterNode->setVisible(true, true);
    m_pPutterEntity->setVisible(true);
    m_flakePower = 0.0f;
    ResetPower();
    StartCamera(m_nodeCameraDefault, MiniGolfLocal::CAMERA_BLEND);
}

void MiniGolf::OnTryRunUpdate()
{
    // Taken before the state machine runs, since Aim changes the rotation in there. The input read
    // afterwards takes effect in the next frame.
    const float rotation = m_rotation;
    UpdateStatemachine();
    if (IsCpuPlayer(m_currentPlayer))
        AI();
    else
    {
        ProcessInput();
        CountHumanIdle(m_rotation != rotation);
    }
}

void MiniGolf::CountHumanIdle(bool turned)
{
    // Buttons alone are no play: a player who only presses them never putts. The swing meter
    // holds a small power at rest, so only a meter that moves counts.
    const uint32_t state = GetCurrentState();
    // Time spent watching the ball roll or the camera move is not idling, so in the other states
    // the clock is held at 0.
    const bool waiting = state == S_PREPARE || state == S_AIM || state == S_FLAKE;
    if (!waiting || turned || m_flakePower != m_lastHumanPower)
        m_humanIdle = 0.0f;
    else
        m_humanIdle += MiniGolfLocal::Services().GetUpdateTime();
    m_lastHumanPower = m_flakePower;
}

void MiniGolf::OnTryQuitEnter()
{
    MiniGame::OnTryQuitEnter();
    // The points of this putt have to be added before EndOfTurn compares the totals.
    UpdateScore();
    if (GetRemainingTrys() == 0)
        EndOfTurn();
}

void MiniGolf::OnTurnResultEnter()
{
    HidePutter();
    CharactersToSeats();
}

void MiniGolf::OnRoundQuitEnter()
{
    if (m_gameWinner != NO_PLAYER)
        HidePutter();
    CharactersToSeats();
}

void MiniGolf::OnRoundResultEnter()
{
    HidePutter();
}

// Scores

int MiniGolf::PointsAt(float distance)
{
    // Tested from the inside out with inclusive limits, so the tuned distances must rise from here
    // on. With the defaults 21 gives 10 points, 21.5 gives 6 and 130 gives none.
    if (distance <= m_distanceScore10)
        return 10;
    if (distance <= m_distanceScore6)
        return 6;
    if (distance <= m_distanceScore4)
        return 4;
    if (distance <= m_distanceScore2)
        return 2;
    if (distance <= m_distanceScore1)
        return 1;
    return 0;
}

float MiniGolf::GetDistance() const
{
    // Both points are in the space of the ball's parent; InitScene converted the hole into it.
    return m_ballNode->getPosition().distance(m_goalPos);
}

void MiniGolf::UpdateScore()
{
    MiniGameServices& services = MiniGolfLocal::Services();
    const unsigned long p = m_currentPlayer;
    const int points = PointsAt(GetDistance());
    // One signal for a full 10, another for 1 to 6 points, and off for a miss.
    services.SetSignal(points == 10 ? SIGNAL_INNER : points > 0 ? SIGNAL_OUTER : SIGNAL_OFF);
    m_roundScore[p] += points;
    m_scoreCurrent[p] += points;
    if (points > 0)
        services.PlayApplause();
    char text[16];
    std::snprintf(text, sizeof text, "%i", m_scoreCurrent[p]);
    services.GetPlayer(p).SetResult(text);
    m_gui.SetScore(p, text);
}

void MiniGolf::EndOfTurn()
{
    const unsigned long players = ConfiguredPlayers();
    unsigned long leader = NO_PLAYER;
    int best = 0, bestRound = 0;
    ClearRoundWinner();
    for (unsigned long i = 0; i < players; ++i)
    {
        // Finds a sole leader. Totals of 10, 16, 16 end with NO_PLAYER because the third equals
        // the best, while 10, 10, 16 end with player 2. As best starts at 0, a player without
        // points cannot lead.
        if (m_scoreCurrent[i] > best)
        {
            best = m_scoreCurrent[i];
            leader = i;
        }
        else if (m_scoreCurrent[i] == best)
        {
            leader = NO_PLAYER;
        }
        if (m_roundScore[i] > bestRound)
            bestRound = m_roundScore[i];
    }
    m_gameWinner = leader;
    m_roundWinner = m_gameWinner;
    // The comment is played only when the lead has changed since the last turn, so a leader who
    // stays ahead is not announced again.
    if (m_gameWinner != m_lastGameWinner)
    {
        PlayPlayerWin(m_gameWinner);
        m_lastGameWinner = m_gameWinner;
    }
    for (unsigned long i = 0; i < players; ++i)
    {
        // Several players can share the round, and if nobody has scored in it, bestRound is 0 and
        // each of them is marked.
        if (m_roundScore[i] == bestRound)
            SetRoundWinner(i);
    }
    // The round winner is the leader, not the last of the list.
    m_roundWinner = m_gameWinner;
    if (m_beginSuddenDeath && !m_suddenDeath)
    {
        GetFlow().SetNumRounds(1);
        // Only the local leader is dropped, to let the next test add the extra round; m_gameWinner
        // keeps the real standing.
        leader = NO_PLAYER;
    }
    // In the last turn of the last round a tie, or nobody having scored, adds one more round. The
    // test does not look at m_suddenDeath, so an extra round that ends level leads to another.
    if (GetRemainingTurns() == 1 && GetRemainingRounds() == 1 && leader == NO_PLAYER)
    {
        m_suddenDeath = 1;
        IncNumRounds();
    }
}

// The power bar, the putter and the ball

void MiniGolf::HandleStrenghtBar()
{
    // Stroke takes its strength from this copy, which ResetStrengthBar leaves alone.
    m_currentFlakePower = m_flakePower;
    if (m_flakePower > 0.0f)
    {
        // Turns 0.42 into 42. The power depends on tuning values, and a plain cast of a float
        // outside the range of int is undefined, hence the bounded conversion.
        const int value = Sys::TunedToInt(100.0f * m_flakePower, INT_MIN, INT_MAX,
                                          "MiniGolf_InputMinLimit, MiniGolf_InputMaxLimit");
        // A power above 1.0 strikes, but leaves the bar as it was.
        if (value >= 0 && value <= 100)
            m_gui.SetStrength(static_cast<unsigned int>(value));
    }
    else
    {
        m_flakePower = 0.0f;
        m_gui.SetStrength(0);
    }
}

void MiniGolf::ResetStrengthBar()
{
    m_flakePower = 0.0f;
    m_gui.SetStrength(0);
}

void MiniGolf::SetBallTransparency(bool on)
{
    Ogre::Entity* ball = MiniGolfLocal::Services().GetSceneManager()->getEntity("putten_golfball");
    if (ball->getNumSubEntities() == 0)
        return;
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(
        ball->getSubEntity(0)->getMaterialName(), Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    if (!material)
        return;
    // Ogre has no best technique for a material without a supported one; the first technique then
    // serves, if there is any.
    Ogre::Technique* technique = material->getBestTechnique();
    if (!technique)
        technique = material->getNumTechniques() > 0 ? material->getTechnique(0) : nullptr;
    if (!technique || technique->getNumPasses() == 0)
        return;
    Ogre::Pass* pass = technique->getPass(0);
    Ogre::ColourValue diffuse = pass->getDiffuse();
    if (on)
    {
        // Blending is switched on here and not off again in the other branch: with an alpha of 1 a
        // blended ball looks solid. The material is shared, so the change shows on anything else
        // that uses it.
        pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
        pass->setSeparateSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA, Ogre::SBT_TRANSPARENT_ALPHA);
        diffuse.a = 0.5f;
    }
    else
    {
        diffuse.a = 1.0f;
    }
    pass->setDiffuse(diffuse);
}

void MiniGolf::UpdatePutterAnimation()
{
    const float dir = m_flakeDirection;
    // Swing speed as a multiple of normal time. The computer's -0.1 gives 0.4, so its back swing
    // of 0.3 seconds takes 0.75, and its 0.4 gives 1.6 for the forward swing.
    const float f = 4.0f * std::fabs(dir);
    const float dt = MiniGolfLocal::Services().GetUpdateTime();
    float& t = m_currentFlake;
    if (dir < -MiniGolfLocal::SWING_DEAD_BAND && m_currentAnimDir == ANIM_GOLF_NONE)
        m_currentAnimDir = ANIM_GOLF_LEFT;
    if (m_currentAnimDir == ANIM_GOLF_LEFT)
    {
        // A back swing once begun runs on to the top at normal speed even if the player stops
        // pulling. There it holds until a forward movement comes.
        t += dir < -MiniGolfLocal::SWING_DEAD_BAND ? f * dt : dt;
        if (t >= MiniGolfLocal::SWING_TOP)
        {
            t = MiniGolfLocal::SWING_TOP;
            m_currentAnimDir = ANIM_GOLF_FLAKE;
        }
    }
    if (dir > MiniGolfLocal::SWING_DEAD_BAND && m_currentAnimDir == ANIM_GOLF_FLAKE)
        m_currentAnimDir = ANIM_GOLF_RIGHT;
    if (m_currentAnimDir == ANIM_GOLF_RIGHT)
    {
        // While the player pushes, the swing runs at the player's speed up to 0.75. Without a push
        // it coasts at normal speed to 0.5, or goes straight to the follow-through if it is past
        // that.
        if (dir > MiniGolfLocal::SWING_DEAD_BAND)
        {
            t += f * dt;
        }
        else if (t > MiniGolfLocal::SWING_SLOW_END)
        {
            m_currentAnimDir = ANIM_GOLF_BACK;
        }
        else
        {
            t += dt;
            if (t >= MiniGolfLocal::SWING_SLOW_END)
                m_currentAnimDir = ANIM_GOLF_BACK;
        }
        if (t >= MiniGolfLocal::SWING_END)
        {
            t = MiniGolfLocal::SWING_END;
            m_currentAnimDir = ANIM_GOLF_BACK;
        }
    }
    // A separate test and not an else, so a forward swing that has just ended begins its
    // follow-through in the same frame.
    if (m_currentAnimDir == ANIM_GOLF_BACK)
    {
        t += dt;
        if (t >= MiniGolfLocal::SWING_RESET)
        {
            t = 0.0f;
            m_currentAnimDir = ANIM_GOLF_NONE;
        }
    }
    if (m_pPutterAnimState)
        m_pPutterAnimState->setTimePosition(t);
}

void MiniGolf::SwingSound(float dt)
{
    // A rising power lifts the sound at once; afterwards it fades by 2 per second, so a level of
    // 0.8 is silent after 0.4 seconds.
    if (m_flakePower > m_oldFlakePower)
        m_audioFlakePower = m_flakePower;
    m_oldFlakePower = m_flakePower;
    m_audioFlakePower = std::fmax(0.0f, m_audioFlakePower - MiniGolfLocal::SWING_SOUND_FALL * dt);
    // At level 1 the sound plays at speed 1.5 and full volume, at level 0 at speed 0.75 and
    // silent. It can therefore keep playing through the whole prepare state.
    m_sfxPuttenswing00.SetSpeed(m_sfxPuttenswing00Handle, 0.75f + 0.75f * m_audioFlakePower);
    m_sfxPuttenswing00.SetVolume(m_sfxPuttenswing00Handle, m_audioFlakePower);
}

void MiniGolf::Aim()
{
    const float aim = AimRange();
    const float rot = TurnFactor();
    const bool cpu = IsCpuPlayer(m_currentPlayer);
    if (cpu)
    {
        if (m_AItargetRotation > m_rotation)
            m_rotPower = MiniGolfLocal::AI_TURN_INPUT;
        else if (m_AItargetRotation < m_rotation)
            m_rotPower = -MiniGolfLocal::AI_TURN_INPUT;
    }
    // Degrees for this frame. The computer's 2000 with a factor of 0.5 makes 10 degrees per
    // second, about 0.17 in a frame of a sixtieth.
    float step = m_timeStamp * (m_rotPower * rot / 100.0f);
    // The step is limited and not the result, so that the club and m_rotation turn by the same
    // amount. With a range of 30, a rotation of 29.9 and a step of 0.2, the step becomes 0.1.
    if (m_rotation + step <= -aim)
        step = -aim - m_rotation;
    else if (m_rotation + step >= aim)
        step = m_rotation < aim ? aim - m_rotation : 0.0f;
    if (step != 0.0f)
    {
        m_golfClub->yaw(Ogre::Degree(step), Ogre::Node::TS_WORLD);
        // A step that would pass the computer's target sets the rotation to exactly that target,
        // because AI() ends its aiming only when the two are equal.
        if (cpu && ((step > 0.0f && m_rotation + step > m_AItargetRotation) ||
                    (step < 0.0f && m_rotation + step < m_AItargetRotation)))
            m_rotation = m_AItargetRotation;
        else
            m_rotation += step;
        if (!m_sfxPuttencamera00.IsPlaying(m_sfxPuttencamera00Handle))
            m_sfxPuttencamera00Handle = m_sfxPuttencamera00.Play();
    }
    // Used up here, so input that is not renewed turns the club for one frame only.
    m_rotPower = 0.0f;
}

void MiniGolf::Stroke()
{
    MiniGameServices& services = MiniGolfLocal::Services();
    const float p = m_currentFlakePower;
    const float ds1 = m_distanceScore1;
    m_ballNode->setOrientation(m_golfClub->getOrientation());
    m_ballNode->yaw(Ogre::Degree(90.0f), Ogre::Node::TS_WORLD);
    const Ogre::Vector3 pos = m_ballNode->getPosition();
    Ogre::Vector3 toHole = m_goalPos - pos;
    // The distance to the hole is measured on the ground; a difference in height must not lengthen
    // the putt.
    toHole.y = 0.0f;
    const float d = toHole.length();
    // With the default of 124 this is 620 * p + d - 465, so a power of 0.75 rolls exactly the
    // distance d to the hole. A power of 0.5 ends 155 short of it and 1.0 ends 155 beyond.
    const float length = p * (2.0f * 2.5f * ds1) + (d - 1.5f * 2.5f * ds1);
    // Rotation 0 points along +x, and a positive rotation turns towards -z as a yaw does, hence
    // the minus sign.
    const float theta = -m_rotation * Ogre::Math::PI / 180.0f;
    const Ogre::Vector3 target(pos.x + length * std::cos(theta), 0.0f, pos.z + length * std::sin(theta));
    m_ballDir = target - pos;
    const float length2 = m_ballDir.length();
    m_ballDir.normalise();
    m_maxRemainingDistance = m_remainingDistance = length2;
    // Speed and length are the same number on purpose. RollStep moves the ball by speed * dt and
    // takes the same amount off the speed, so the path covered equals the speed lost: a start of
    // 300 rolls about 300, less the small speed at which the ball is stopped.
    m_speed = length2;
    StartCamera(m_nodeCameraBall, MiniGolfLocal::CAMERA_BLEND);
    m_sfxPuttenroll00Handle = m_sfxPuttenroll00.Play();
    m_sfxPuttenhit00.Play();
    services.SetSignal(SIGNAL_PUTT);
    m_murmurPlaying = 0;
}

void MiniGolf::RollStep(float dt)
{
    MiniGameServices& services = MiniGolfLocal::Services();
    UpdatePutterAnimation();
    Ogre::Vector3 step = m_ballDir * m_speed * dt;
    step.y = 0.0f;
    const Ogre::Vector3 ball = m_ballNode->getPosition() + step;
    // The camera's node makes the same step as the ball and so keeps its distance to it.
    const Ogre::Vector3 camera = m_ballCameraNode->getPosition() + step;
    m_remainingDistance = std::fmax(0.0f, m_remainingDistance - step.length());
    m_speed -= m_speed * dt;
    // A speed that is not a number (from a tuning value that is none) stops the ball too.
    if (!(m_speed >= STOP_SPEED) || ball.z >= DEPTH_LIMIT)
        m_speed = 0.0f;
    m_ballNode->setPosition(ball);
    m_ballCameraNode->setPosition(camera);
    // The spin follows the distance left and so slows down with the ball: with 300 left it is 1500
    // degrees per second, or 25 in a frame of a sixtieth.
    m_ballNode->roll(Ogre::Degree(-10.0f * m_remainingDistance * 0.5f * dt), Ogre::Node::TS_WORLD);

    // Brings the node's world bounds up to date before they are read below.
    m_trackNode->_update(true, false);
    const Ogre::AxisAlignedBox& box = m_trackNode->_getWorldAABB();
    const Ogre::Vector3 centre = box.getCenter();
    const Ogre::Vector3 half = box.getHalfSize();
    // The track's box is in the world, so the ball is too.
    const Ogre::Vector3 seen = m_ballNode->_getDerivedPosition();
    const bool outside = seen.x < centre.x - half.x || seen.x > centre.x + half.x ||
                         seen.z < centre.z - half.z || seen.z > centre.z + half.z;
    // The flag lets the audience react once per putt, though the ball may stay outside for many
    // frames. Leaving the course does not end the roll.
    if (outside && !m_murmurPlaying)
    {
        services.PlayMurmur();
        m_murmurPlaying = 1;
        PlayPlayerLost(NO_PLAYER);
    }
    // A blend time of 0 cuts to the finish camera at once.
    if (GetDistance() < FINISH_DISTANCE)
        StartCamera(m_nodeCameraFinish, 0.0f);
    // The ratio falls from 1 to 0, taking the speed of the sound from 1.25 to 0.25 and its volume
    // from 0.33 to 0. The test also prevents a division by 0 for a putt without length.
    if (m_maxRemainingDistance > 0.0f && m_remainingDistance > 0.0f)
    {
        const float r = m_remainingDistance / m_maxRemainingDistance;
        m_sfxPuttenroll00.SetSpeed(m_sfxPuttenroll00Handle, 0.25f + r);
        m_sfxPuttenroll00.SetVolume(m_sfxPuttenroll00Handle, 0.33f * r);
    }
}

// The inner state machine

void MiniGolf::StatePrepare(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        ResetStrengthBar();
        // Both levels start equal to the power, so SwingSound does not take the first frame for a
        // rise.
        m_audioFlakePower = m_oldFlakePower = m_flakePower;
        SetBallTransparency(true);
        m_sfxPuttenswing00Handle = m_sfxPuttenswing00.Play();
        SetPutterAnimState();
        m_gui.ShowBar(true);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        HandleStrenghtBar();
        UpdatePutterAnimation();
        SwingSound(m_timeStamp);
    }
    else if (ps == Sys::PS_LEAVE)
    {
        m_sfxPuttenswing00.Stop(&m_sfxPuttenswing00Handle);
    }
}

void MiniGolf::StateAim(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_rotPower = 0.0f;
        m_sfxPuttencamera00Handle = -1;
        StartCamera(m_nodeCameraAim, MiniGolfLocal::CAMERA_BLEND);
        SetPutterAnimState();
        m_gui.ShowBar(false);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        Aim();
    }
    else if (ps == Sys::PS_LEAVE)
    {
        // Applies to both ways out of the aim. If the player idled, Stroke starts the ball camera
        // on entering the roll and replaces this one.
        StartCamera(m_nodeCameraDefault, MiniGolfLocal::CAMERA_BLEND);
    }
}

void MiniGolf::StateFlake(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // Cleared so that a putt gets its strength from this swing and not from a power left over
        // from prepare.
        m_currentFlakePower = 0.0f;
        ResetStrengthBar();
        SetBallTransparency(false);
        m_gui.ShowBar(true);
        SetPutterAnimState();
    }
    else if (ps == Sys::PS_UPDATE)
    {
        HandleStrenghtBar();
        UpdatePutterAnimation();
    }
    else if (ps == Sys::PS_LEAVE)
    {
        // When the state ends in a putt, the bar stays up and shows the power that was struck.
        if (!TransitionFlakePowerSet() && !TransitionHumanIdle())
            m_gui.ShowBar(false);
    }
}

void MiniGolf::StateRoll(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // A player who has waited too long gets a putt of fixed strength. The idle time can still
        // be read here because OnTryRunUpdate steps the state machine before CountHumanIdle resets
        // it.
        if (TransitionHumanIdle())
            m_currentFlakePower = HUMAN_IDLE_POWER;
        Stroke();
    }
    else if (ps == Sys::PS_UPDATE)
    {
        RollStep(m_timeStamp);
    }
    else if (ps == Sys::PS_LEAVE)
    {
        m_sfxPuttenroll00.Stop(&m_sfxPuttenroll00Handle);
        m_balls -= 1;
        // The number left is also the index to hide: going from 3 balls to 2 hides ball 2. It is
        // kept at 0 or above before the cast to unsigned.
        m_gui.HideBall(static_cast<unsigned int>(m_balls > 0 ? m_balls : 0));
        m_flakeDirection = 0.0f;
    }
}

void MiniGolf::StateResult(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        m_tryOver = 1;
}

// Nothing to do here: the state only lasts until its transition reports that the camera is back.
void MiniGolf::StateCameraReset(Sys::ProcessState) {}

// The computer

float MiniGolf::AimRange()
{
    // A negative range would put the upper limit of the aim below the lower one, so it is held at
    // 0 or more.
    return static_cast<float>(Sys::TunedClamp(m_aimRange, 0, 180));
}

float MiniGolf::TurnFactor()
{
    // The computer turns until it meets its aim: a factor of 0 or less (or none) would hold it
    // in the aim for ever.
    return Sys::TunedClamp(m_wiiRotationSpeed, MiniGolfLocal::LEAST_TURN_FACTOR, FLT_MAX);
}

float MiniGolf::AimAt(const Ogre::Vector3& ball, const Ogre::Vector3& hole)
{
    const float dx = hole.x - ball.x;
    const float dz = hole.z - ball.z;
    // The arc tangent measures from the z axis, while m_rotation measures from +x, hence the shift
    // by 90. A hole 100 ahead in x and 20 towards -z gives -78.7 and so 11.3. With dz at 0 the
    // quotient is infinite, the angle 90 and the result 0, straight ahead.
    const float a = std::atan(dx / dz) * 180.0f / Ogre::Math::PI;
    return a > 0.0f ? a - 90.0f : a + 90.0f;
}

float MiniGolf::AIDrawPower()
{
    // A 64-bit limit makes the products below 64-bit where it matters: a large tuned score range
    // times the draw would not fit an int.
    const long long limit = MiniGolfLocal::RAND_LIMIT;
    const int percent = Sys::TunedToInt(100.0f * m_AIProbToScore, INT_MIN, INT_MAX, "GAME_MINIGOLF_AI_PROBTOSCORE");
    // A percentage of 100 passes for each draw up to the limit. With the defaults the power is
    // then 0.50 to 0.80, where 0.80 ends about 31 beyond the hole if the aim is true.
    if ((OSRand() * 100) / limit <= percent)
        return static_cast<float>(m_AIScoreOffset + (OSRand() * static_cast<long long>(m_AIScoreRange)) / limit) /
               100.0f;
    // A bad putt is too hard or too soft with about equal chance: 0.90 to 1.00 rolls well past the
    // hole, and 0 to 0.50 stays short.
    if ((OSRand() * 2) / limit == 0)
        return static_cast<float>(90 + (OSRand() * 10) / limit) / 100.0f;
    return static_cast<float>((OSRand() * 50) / limit) / 100.0f;
}

void MiniGolf::AI()
{
    switch (GetCurrentState())
    {
    case S_PREPARE:
    {
        // Prepare is passed twice, before the aim and after it. On the second pass B is already
        // held, and pressing A again would send the computer back to aiming.
        if (!BButtonPressed)
            AButtonPressed = true;
        // A range below 1 leaves no error to draw: 1 gives none, without a remainder by 0.
        const int range = Sys::TunedClamp(m_AIRange, 1, INT_MAX);
        // A range of 11 draws -5 to 5, while an even range leans to the left side: 10 draws -5 to
        // 4.
        const int error = OSRand() % range - range / 2;
        float target = AimAt(m_ballNode->getPosition(), m_goalPos) + static_cast<float>(error);
        // The aim never leaves its range, so a hole far to the side is aimed at as near as it goes.
        const float aim = AimRange();
        // Written as a negated comparison so that a target that is not a number also ends up at
        // the limit.
        if (!(target >= -aim))
            target = -aim;
        if (target > aim)
            target = aim;
        m_AItargetRotation = target;
        break;
    }
    case S_AIM:
        if (m_rotation == m_AItargetRotation)
        {
            // Letting go of A leads back to prepare, and the held B leads from there on to the
            // flake state.
            AButtonPressed = false;
            BButtonPressed = true;
        }
        m_flakeDirection = 0.0f;
        break;
    case S_FLAKE:
        // Pulls back until the putter has reached its top, then swings forward, and rests during
        // the follow-through.
        if (m_currentAnimDir == ANIM_GOLF_NONE || m_currentAnimDir == ANIM_GOLF_LEFT)
            m_flakeDirection = -0.1f;
        else if (m_currentAnimDir == ANIM_GOLF_FLAKE || m_currentAnimDir == ANIM_GOLF_RIGHT)
            m_flakeDirection = 0.4f;
        else
            m_flakeDirection = 0.0f;
        // Strikes once the forward swing has passed 0.5. From the top at 0.3 with 1.6 times normal
        // speed that takes an eighth of a second, so the putter is seen swinging before the ball
        // leaves.
        if (m_currentFlake > MiniGolfLocal::SWING_SLOW_END && m_currentAnimDir == ANIM_GOLF_RIGHT)
        {
            m_flakePower = AIDrawPower();
            BButtonPressed = false;
        }
        break;
    default:
        break;
    }
}
} // namespace Game
