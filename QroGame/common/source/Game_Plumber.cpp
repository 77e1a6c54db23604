/*
 * Runs the plunger throwing minigame on two levels. The outer hooks (OnInit, the round, turn and
 * try hooks) prepare target, thrower and scores, while an inner state machine, driven by
 * OnTryRunUpdate, takes one throw from aiming through animation, flight and result back to idle.
 * Two shared values decide a throw: m_rotation has to lie in the target's green zone, and m_power
 * then picks the points and the height of the hit. StateQuit reports the end of a throw through
 * m_tryOver. Loading is polled, and the scene objects are looked up in EndLoadImpl, so the hooks
 * need a finished load.
 */
#include "Game_Plumber.h"

#include "Game_CharacterCandidate.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"

#include "Base_AnimationBlender.h"
#include "Base_AudioManager.h"

#include "Sys_Debug.h"
#include "Sys_TunedValue.h"

#include "os/os.h"

#include "OgreAnimationState.h"
#include "OgreEntity.h"
#include "OgreParticleEmitter.h"
#include "OgreParticleSystem.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Game
{
namespace PlumberLocal
{
MiniGameServices& Services()
{
    return MiniGameServices::Get();
}

constexpr const char* CONTROLLER_PREFIX = "MinigamePoempelPlayer";
constexpr const char* MUSIC_GROUP = "General";
constexpr float ANIMATION_BLEND = 0.3f;
constexpr unsigned long STANDING_IDLE = 0;
// The flying plunger's particle marker rides this high above the plunger's height change.
constexpr float PARTICLE_HEIGHT = 35.0f;
constexpr float PARTICLE_OFFSET_X = 20.0f;
// The plunger on the thrower's hand: turned over and lifted into the grip.
constexpr float HAND_TURN_DEGREES = 180.0f;
constexpr float HAND_OFFSET_Y = 20.0f;
// The throwing animation lets go of the plunger at 60 % and makes its sounds at 40 %.
constexpr float RELEASE_AT = 0.6f;
constexpr float SOUNDS_AT = 0.4f;
// Seconds for which the points of a hit stay on display before the total is counted up.
constexpr float RESULT_SHOW_TIME = 2.0f;
// Seconds between two steps of that count, so ten points take about one second.
constexpr float COUNT_STEP_TIME = 0.1f;
// Total given to a player whose last try ends while m_beginSuddenDeath is set; equal totals then
// lead to a tie.
constexpr int SUDDEN_DEATH_SHORTCUT_SCORE = 30;
// The smallest speeds the flight and the fall accept, so that every throw ends.
constexpr float LEAST_SPEED = 1.0f;
// Divisor in RandFloat: an OSRand result of 32767 yields the full range.
constexpr int RAND_LIMIT = 32767;

// The format has to hold exactly one %i, as the compiler can't check it here. Names are cut at 63
// characters. "poempel_ziel_%i" with 2 gives "poempel_ziel_2".
std::string Numbered(const char* format, int n)
{
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// The same for two numbers: target 1 and points 6 give "poempel_ziel_1_6_punkte".
std::string Numbered(const char* format, int n, int m)
{
    char name[64];
    std::snprintf(name, sizeof name, format, n, m);
    return name;
}

// A speed from a tuning file that must move things on: at least the least speed.
float Speed(const Sys::TypedExternalVariable<float>& tuned)
{
    // StateFlying divides by the move speed, and a bounce speed of zero or less would never take
    // the plunger below height 0, where the fall ends.
    return Sys::TunedClamp(tuned, LEAST_SPEED, FLT_MAX);
}

// A share of 0..1 shown on a bar in percent, truncated.
unsigned int Percent(float share, const char* tunables)
{
    // 0.255 gives 25. A share above 1 isn't cut to 100 here.
    return Sys::TunedToInt(100.0f * share, 0u, UINT_MAX, tunables);
}
} // namespace PlumberLocal


// Pairs of minimum and maximum, one pair per target in order, on the same scale as m_rotation. The
// defaults narrow from 0.2..0.8 for the first target to 0.4..0.6 for the third, so the later ones
// are harder.
ExternalVariableString Plumber::m_rotationIntervalls("GAME_PLUMBER_ROTATION_INTERVALLS",
                                                     "each intervall consists of min, max value",
                                                     "0.2, 0.8, 0.3, 0.7, 0.4, 0.6");
// Same layout for m_power. Inside the interval the points rise towards the middle and fall again;
// outside it a throw still gets the lowest points.
ExternalVariableString Plumber::m_powerIntervalls("GAME_PLUMBER_POWER_INTERVALLS",
                                                  "each intervall consists of min, max value",
                                                  "0.2, 0.8, 0.3, 0.7, 0.4, 0.6");
// Degrees per second in flight; the fall after a miss turns at half of it.
Sys::TypedExternalVariable<float> Plumber::m_rotSpeed("GAME_PLUMBER_ROTSPEED", "rotation speed", 720.0f,
                                                      Sys::AnyFloat());
// Horizontal scene units per second. Together with the distance from SetTarget it fixes the flight
// time.
Sys::TypedExternalVariable<float> Plumber::m_moveSpeed("GAME_PLUMBER_MOVESPEED", "move speed", 600.0f,
                                                       Sys::AnyFloat());
// Downward scene units per second after a miss; the sideways speed is half of it.
Sys::TypedExternalVariable<float> Plumber::m_bounceSpeed("GAME_PLUMBER_BOUNCESPEED", "bounce speed", 150.0f,
                                                         Sys::AnyFloat());
// One number per target, in bar lengths per second: at 1.0 the bar needs one second from empty to
// full.
ExternalVariableString Plumber::m_barSpeedRotationText("GAME_PLUMBER_BARSPEED_ROTATION", "rotation bar speed",
                                                       "1.0, 1.0, 1.0");
ExternalVariableString Plumber::m_barSpeedPowerText("GAME_PLUMBER_BARSPEED_POWER", "power bar speed",
                                                    "1.0, 1.0, 1.0");
Sys::TypedExternalVariable<float>
    Plumber::m_aiRotProb("GAME_PLUMBER_AI_ROTPROB", "probability of valid rotation", 0.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Plumber::m_aiPowProb("GAME_PLUMBER_AI_POWPROB",
                                                       "probability of valid power", 0.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Plumber::m_throwRotationIdent("GAME_PLUMBER_THROW_ROTATION_IDENT", "",
                                                                24.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Plumber::m_throwPowerMin("GAME_PLUMBER_THROW_POWER_MIN", "", 0.0f,
                                                           Sys::AnyFloat());
Sys::TypedExternalVariable<float> Plumber::m_throwPowerMax("GAME_PLUMBER_THROW_POWER_MAX", "", 1.0f,
                                                           Sys::AnyFloat());
Sys::TypedExternalVariable<float> Plumber::m_throwPowerOffset("GAME_PLUMBER_THROW_POWER_OFFSET", "", 0.2f,
                                                              Sys::AnyFloat());
Sys::TypedExternalVariable<float> Plumber::m_throwBarReset("GAME_PLUMBER_THROW_BAR_RESET", "", 1.0f,
                                                           Sys::AnyFloat());
Sys::TypedExternalVariable<float> Plumber::m_throwBarTimer("GAME_PLUMBER_THROW_BAR_TIMER", "", 1.0f,
                                                           Sys::AnyFloat());
Sys::TypedExternalVariable<float> Plumber::m_inputShakeThreshold("Plumber_InputShakeThreshold", "", 0.05f,
                                                                 Sys::AnyFloat());
Sys::TypedExternalVariable<float> Plumber::m_inputUpSpeed("Plumber_InputUpSpeed", "", 5.0f,
                                                          Sys::AnyFloat());
Sys::TypedExternalVariable<float> Plumber::m_inputDownAcceleration("Plumber_InputDownAcceleration", "", 1.0f,
                                                                   Sys::AnyFloat());
Sys::TypedExternalVariable<float>
    Plumber::m_inputStartAccelerationLimit("Plumber_InputStartAccelerationLimit", "", 0.3f,
                                           Sys::AnyFloat());
Sys::TypedExternalVariable<float> Plumber::m_inputDownTime("Plumber_InputDownTime", "", 2.0f,
                                                           Sys::AnyFloat());
Sys::TypedExternalVariable<float> Plumber::m_inputMinLimit("Plumber_InputMinLimit", "", 0.0f,
                                                           Sys::AnyFloat());
Sys::TypedExternalVariable<float> Plumber::m_inputMaxLimit("Plumber_InputMaxLimit", "", 1.0f,
                                                           Sys::AnyFloat());

MiniGame::Descriptor Plumber::ms_descriptor(Options::MINIGAME_PLUMBER, &Plumber::Create, "Data/Poempel", "Poempel");

Plumber::Plumber(WeakPtr<MiniGameConfig> config)
    : MiniGame(config), m_gui(this), m_scoreCurrent(), m_roundScore(), m_targetScore(0), m_currentScore(0),
      m_currentRegionScore(0), m_resultTimer(0.0f), m_lastGameWinner(NO_PLAYER), m_tryOver(0), m_suddenDeath(0),
      m_remainingPlumber(0), m_hasBeenThrown(false), m_hasReachedTarget(false), m_buttonPressed(false),
      m_plumberReleased(false), m_throwSoundsPlayed(false), m_barDirection(BD_UP), m_targetID(0),
      m_targetNode(nullptr), m_plumberNode(nullptr), m_plumberEntity(nullptr), m_charposNode(nullptr),
      m_particleHelper(nullptr), m_plumberBackupPosition(Ogre::Vector3::ZERO),
      m_plumberBackupOrientation(Ogre::Quaternion::IDENTITY), m_plumberHalfHeight(0.0f), m_plumberWidth(0.0f),
      m_rotation(0.0f), m_power(0.0f), m_maxDistance(0.0f), m_currentDistance(0.0f), m_maxRotation(0.0f),
      m_currentRotation(0.0f), m_finalYDeflection(0.0f), m_yDeflectionSpeed(0.0f), m_targetHeight(0.0f),
      m_barSpeedRotation(), m_barSpeedPower(), m_rotRange(), m_powerRange(), m_scores{6, 7, 8, 9, 10, 9, 8, 7, 6},
      m_aabbInited(false), m_emitterRate(0.0f), m_particleSystem(nullptr),
      m_timeStamp(0.0f), m_sfxPoempelthrow00Handle(-1), m_sfxPoempelthrow01Handle(-1)
{
    // The texts are split once per game object, so a text changed later has no effect on the
    // arrays of this one.
    ParseTuning();
}

Plumber::~Plumber() {}

MiniGame* Plumber::Create(WeakPtr<MiniGameConfig> config)
{
    return new Plumber(config);
}

// ParseTuning writes the result into arrays of `capacity` entries without a check of its own, so
// it relies on getting no more numbers than that.
std::vector<float> Plumber::SplitNumbers(const ExternalVariableString& variable, size_t capacity)
{
    return SplitTunedNumbers(variable, capacity);
}

// Targets for which the text has no number keep the zeros from the constructor. The text "0.2,
// 0.8, 0.3" fills the first pair, drops the lone 0.3 and leaves the second target with 0..0.
void Plumber::ParseTuning()
{
    const std::vector<float> rotationBar = SplitNumbers(m_barSpeedRotationText, NUM_TARGETS);
    const std::vector<float> powerBar = SplitNumbers(m_barSpeedPowerText, NUM_TARGETS);
    const std::vector<float> rotations = SplitNumbers(m_rotationIntervalls, 2 * NUM_TARGETS);
    const std::vector<float> powers = SplitNumbers(m_powerIntervalls, 2 * NUM_TARGETS);
    for (size_t i = 0; i < rotationBar.size(); ++i)
        m_barSpeedRotation[i] = rotationBar[i];
    for (size_t i = 0; i < powerBar.size(); ++i)
        m_barSpeedPower[i] = powerBar[i];
    // Complete pairs only.
    for (size_t i = 0; i + 1 < rotations.size(); i += 2)
        m_rotRange[i / 2] = {rotations[i], rotations[i + 1]};
    for (size_t i = 0; i + 1 < powers.size(); i += 2)
        m_powerRange[i / 2] = {powers[i], powers[i + 1]};
}

// The entries carry no state number, so their order has to match the S_ values used as transition
// targets. A throw runs through Idle, AnimationStart, Ready, AnimationEnd, Flying and Result; from
// there a miss takes the way over Bounce, and both ways meet in Quit, which leads back to Idle.
const Plumber::Definition& Plumber::GetStatemachineDefinition()
{
    typedef Plumber P;
    static const Definition definition = {
        "Game::Plumber",
        {{&P::StateIdle, {{&P::TransitionStartThrow, S_ANIMATIONSTART}}},
         {&P::StateReady, {{&P::TransitionThrown, S_ANIMATIONEND}}},
         {&P::StateFlying, {{&P::TransitionReachedTarget, S_RESULT}}},
         {&P::StateResult, {{&P::TransitionBounces, S_BOUNCE}, {&P::TransitionResultShown, S_QUIT}}},
         {&P::StateBounce, {{&P::TransitionFallen, S_QUIT}}},
         {&P::StateQuit, {{&P::TransitionAlways, S_IDLE}}},
         {&P::StateAnimationStart, {{&P::TransitionStartShown, S_READY}}},
         {&P::StateAnimationEnd, {{&P::TransitionAnimationEnded, S_FLYING}}}}};
    return definition;
}

bool Plumber::IsCpuPlayer(unsigned long player) const
{
    return PlumberLocal::Services().GetPlayer(player).GetCpuPlayer() != 0;
}

// Callers have to expect null. The throw still goes on then, because the animation transitions
// treat a missing character as an animation that is done.
CharacterCandidate* Plumber::Character(unsigned long player) const
{
    return PlumberLocal::Services().GetPlayer(player).GetCharacter();
}

void Plumber::Update(float updateTime)
{
    // Stored ahead of the base update, so that whatever runs in it sees this frame's time; the
    // movie follows last and gets the values set in the same frame.
    m_timeStamp = updateTime;
    MiniGame::Update(updateTime);
    m_gui.Update(updateTime);
}

void Plumber::UpdateControllerConfig()
{
    ConfigureController(PlumberLocal::CONTROLLER_PREFIX);
}

void Plumber::UpdateRanking()
{
    // Rebuilt from nothing with the score as key, as the insertions would otherwise add to the
    // previous ranking.
    m_rankings.clear();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        m_rankings.insert(Rankings::value_type(static_cast<float>(m_scoreCurrent[i]), i));
}

// Loading

std::array<Base::Sound*, 11> Plumber::Sounds()
{
    // Loading, the two polling checks and unloading go through this list. A sound missing here
    // would be neither waited for nor quit, so a new one needs an entry and a larger array size.
    return {&m_musTra05,         &m_sfxPoempelthrow00, &m_sfxPoempelthrow01, &m_sfxPoempelmiss00,
            &m_sfxPoempelhit00,  &m_sfxPoempelscore00, &m_sfxPoempelscore01, &m_sfxPoempelscore02,
            &m_sfxPoempelscore03, &m_sfxPoempelscore04, &m_sfxPoempelscore05};
}

// Only starts the work; results may be used once IsLoadedImpl has returned true. Anything started
// here needs its counterpart in IsLoadedImpl, BeginUnloadImpl and IsUnloadedImpl.
void Plumber::BeginLoadImpl()
{
    MiniGameServices& services = PlumberLocal::Services();
    MiniGame::BeginLoadImpl();
    m_gui.BeginLoad();
    ConfigurePlayer(PlumberLocal::CONTROLLER_PREFIX,
                    {PlumberLocal::STANDING_IDLE, CharacterCandidate::ANIMATION_STAND_WON_GAME,
                     CharacterCandidate::ANIMATION_STAND_LOST_GAME, CharacterCandidate::ANIMATION_PLUMBER_START,
                     CharacterCandidate::ANIMATION_PLUMBER_LOOP, CharacterCandidate::ANIMATION_PLUMBER_IDLE,
                     CharacterCandidate::ANIMATION_PLUMBER_END});
    Base::AudioManager* audio = services.GetAudioManager();
    const Base::AudioManager::SoundType effect = Base::AudioManager::ST_SOUNDEFFECT;
    m_musTra05.Init(audio, Base::AudioManager::ST_MUSIC, "mus_tra_05.fsb", PlumberLocal::MUSIC_GROUP, 0);
    m_sfxPoempelthrow00.Init(audio, effect, "sfx_poempelthrow_00.fsb", GetResourceGroup(), 0);
    m_sfxPoempelthrow01.Init(audio, effect, "sfx_poempelthrow_01.fsb", GetResourceGroup(), 0);
    m_sfxPoempelmiss00.Init(audio, effect, "sfx_poempelmiss_00.fsb", GetResourceGroup(), 0);
    m_sfxPoempelhit00.Init(audio, effect, "sfx_poempelhit_00.fsb", GetResourceGroup(), 0);
    Base::Sound* scores[] = {&m_sfxPoempelscore00, &m_sfxPoempelscore01, &m_sfxPoempelscore02,
                             &m_sfxPoempelscore03, &m_sfxPoempelscore04, &m_sfxPoempelscore05};
    // Sounds 00 to 04 belong to 6 to 10 points, see StateResult; 05 is played for a miss in
    // UpdateScore.
    for (int i = 0; i < 6; ++i)
        scores[i]->Init(audio, effect, PlumberLocal::Numbered("sfx_poempelscore_0%i.fsb", i), GetResourceGroup(), 0);
    m_psLoader.Setup(services.GetSceneManager(), "poempel_particlesystem", "ParticleSystem");
    // Has to be set before m_loader.BeginLoad below starts the loading.
    m_psLoader.GetParams()["templateName"] = "PE/poempel_fail";
    m_sceneLoader.SetResource("MaxScene", "spiel_poempel.scene", GetResourceGroup());
    m_loader.AddObject(&m_psLoader);
    m_loader.AddObject(&m_sceneLoader);
    m_loader.BeginLoad();
}

bool Plumber::IsLoadedImpl()
{
    // One unfinished part is enough for false, since EndLoadImpl touches the scene, the characters
    // and the particle system without asking again.
    if (!MiniGame::IsLoadedImpl() || !m_loader.IsLoaded() || !PlumberLocal::Services().CandidateAnimationsComplete() ||
        !m_gui.IsLoaded())
        return false;
    for (Base::Sound* sound : Sounds())
    {
        if (!sound->IsLoaded())
            return false;
    }
    return true;
}

void Plumber::EndLoadImpl()
{
    MiniGameServices& services = PlumberLocal::Services();
    // The candidate animations have been reported complete at this point, so their updates end
    // before the characters get their new animation.
    services.EndCandidateAnimationUpdates();
    MiniGame::EndLoadImpl();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        if (CharacterCandidate* character = Character(i))
            character->SetCurrentAnimation(CharacterCandidate::ANIMATION_PLUMBER_IDLE, 0.0f, 1, 1,
                                           PlumberLocal::ANIMATION_BLEND, 0);
    }
    InitScene();
    m_power = m_rotation = 0.0f;
    // Makes the next SetTarget measure the plunger of the newly loaded scene.
    m_aabbInited = false;
}

void Plumber::InitScene()
{
    // Everything the game names is looked up now, so that a scene without it fails the load
    // with the engine's item-not-found exception naming it.
    Ogre::SceneManager* scene = PlumberLocal::Services().GetSceneManager();
    // The scene counts its targets from 1 while m_targetID counts from 0; the 6 to 10 in the inner
    // loop are the point values of the rings of nodes.
    for (int t = 1; t <= NUM_TARGETS; ++t)
    {
        scene->getSceneNode(PlumberLocal::Numbered("poempel_ziel_%i", t));
        for (int k = 6; k <= 10; ++k)
            scene->getSceneNode(PlumberLocal::Numbered("poempel_ziel_%i_%i_punkte", t, k));
        scene->getSceneNode(PlumberLocal::Numbered("minigame_cam_03_%i", t));
        scene->getAnimationState(PlumberLocal::Numbered("anim_minigame_cam_03_%i", t));
        scene->getAnimationState(PlumberLocal::Numbered("anim_minigame_cam_03_%i_fail", t));
    }
    // SetTargetNodeState moves this node when it shows a target, so the lookup comes before any
    // use of that method.
    m_particleHelper = scene->getSceneNode("particle_emitter_pos");
    m_targetID = 0;
    SetTargetNodeState(1, false);
    SetTargetNodeState(2, false);
    m_plumberNode = scene->getSceneNode("poempel_poempel");
    m_plumberEntity = scene->getEntity("poempel_poempel");
    m_plumberNode->setVisible(false, true);
    // The loaded pose is the starting point of every throw: tries and the end of a fall return to
    // it, and SetTarget measures the flight distance from it.
    m_plumberBackupPosition = m_plumberNode->getPosition();
    m_plumberBackupOrientation = m_plumberNode->getOrientation();
    // Half the mesh's own z size, without any scale of the node. FinalYDeflection subtracts it
    // from the height of the hit.
    m_plumberHalfHeight = 0.5f * m_plumberEntity->getBoundingBox().getSize().z;
    m_charposNode = scene->getSceneNode("char_pos_werfer");
    m_charposNode->setVisible(false, true);
    m_nodeCameraCandidates.SetNode(scene->getSceneNode("minigame_cam_02"));
    m_animatedCamera02.SetAnimationState(scene->getAnimationState("anim_minigame_cam_02"), 1);

    m_particleSystem = static_cast<Ogre::ParticleSystem*>(m_psLoader.GetMovableObject());
    if (m_particleSystem)
    {
        m_particleHelper->attachObject(m_particleSystem);
        // Without the particle plug-in a template has no emitters: nothing to switch.
        if (m_particleSystem->getNumEmitters() > 0)
        {
            // The template's own rate is remembered and the emitter set to 0, which keeps the
            // effect quiet until StateBounce puts the rate back.
            m_emitterRate = m_particleSystem->getEmitter(0)->getEmissionRate();
            m_particleSystem->getEmitter(0)->setEmissionRate(0.0f);
        }
    }
    m_particleHelper->setVisible(false, true);
}

void Plumber::BeginUnloadImpl()
{
    MiniGameServices& services = PlumberLocal::Services();
    // The states work on scene nodes, so the machine stops before anything of the scene goes.
    QuitStatemachine();
    // The plunger may still hang on a character's bone or be loose; it goes back to its own node
    // before the scene is unloaded.
    AttachPlungerToNode();
    if (m_particleSystem && m_particleSystem->isAttached())
        m_particleSystem->detachFromParent();
    // Dropped here because m_loader, which created the system, unloads it below.
    m_particleSystem = nullptr;
    if (Base::Camera* camera = services.GetCamera())
    {
        // These behaviours point at nodes and animations of the scene, so the camera has to let go
        // of them before m_loader.BeginUnload.
        for (Base::Camera::Behavior* behaviour : std::initializer_list<Base::Camera::Behavior*>{
                 &m_nodeCameraCandidates, &m_nodeCameraTarget, &m_animatedCamera02, &m_animatedCameraShock,
                 &m_animatedCameraShockFail})
            camera->Stop(*behaviour);
    }
    m_loader.BeginUnload();
    m_gui.SetVisible(0);
    m_gui.BeginUnload();
    for (Base::Sound* sound : Sounds())
        sound->Quit(0);
    MiniGame::BeginUnloadImpl();
}

void Plumber::EndUnloadImpl()
{
    PlumberLocal::Services().EndCandidateAnimationUpdates();
    MiniGame::EndUnloadImpl();
}

bool Plumber::IsUnloadedImpl()
{
    // Polled like IsLoadedImpl: the movie, the scene, the candidate animations and all sounds must
    // be gone.
    if (!MiniGame::IsUnloadedImpl() || !m_loader.IsUnloaded() ||
        !PlumberLocal::Services().CandidateAnimationsComplete() || !m_gui.IsUnloaded())
        return false;
    for (Base::Sound* sound : Sounds())
    {
        if (!sound->IsUnloaded())
            return false;
    }
    return true;
}

// Targets

void Plumber::SetTargetNodeState(int index, bool visible)
{
    // `index` counts from 0: index 0 switches "poempel_ziel_1" and its five point nodes,
    // "poempel_ziel_1_6_punkte" to "poempel_ziel_1_10_punkte".
    Ogre::SceneManager* scene = PlumberLocal::Services().GetSceneManager();
    Ogre::SceneNode* target = scene->getSceneNode(PlumberLocal::Numbered("poempel_ziel_%i", index + 1));
    target->setVisible(visible, true);
    if (visible)
    {
        // Puts the particle marker beside the shown target. Its height is provisional, as
        // StateFlying replaces y once the height of the hit is known.
        m_particleHelper->setPosition(target->getPosition() + Ogre::Vector3(PlumberLocal::PARTICLE_OFFSET_X, 0, 0));
        m_particleHelper->setVisible(true, true);
    }
    for (int k = 6; k <= 10; ++k)
        scene->getSceneNode(PlumberLocal::Numbered("poempel_ziel_%i_%i_punkte", index + 1, k))
            ->setVisible(visible, true);
}

void Plumber::SetTarget()
{
    Ogre::SceneManager* scene = PlumberLocal::Services().GetSceneManager();
    // Measured once per load, so that the poses the plunger takes in later throws can't change the
    // flight distance from round to round.
    if (!m_aabbInited)
    {
        // The world box is a cached value; without this update it could still be that of an
        // earlier position.
        m_plumberNode->_update(true, false);
        m_plumberWidth = 2.0f * m_plumberNode->_getWorldAABB().getHalfSize().x;
        m_aabbInited = true;
    }
    // All targets go off before the current one comes on, so whatever an earlier round left
    // visible disappears.
    for (int t = 0; t < NUM_TARGETS; ++t)
        SetTargetNodeState(t, false);
    SetTargetNodeState(m_targetID, true);
    const int number = m_targetID + 1;
    m_targetNode = scene->getSceneNode(PlumberLocal::Numbered("poempel_ziel_%i_6_punkte", number));
    m_targetNode->_update(true, false);
    // The node for 6 points stands for the full height of the target, which FinalYDeflection
    // divides into nine equal strips.
    m_targetHeight = m_targetNode->_getWorldAABB().getSize().y;
    // The plunger's width comes off so that it stops in front of the target. With the plunger at x
    // = -400, the target at 300 and a width of 40, the way is 700 - 40 = 660.
    m_maxDistance = std::fabs(m_plumberBackupPosition.x - m_targetNode->_getDerivedPosition().x) - m_plumberWidth;
    m_nodeCameraTarget.SetNode(scene->getSceneNode(PlumberLocal::Numbered("minigame_cam_03_%i", number)));
    m_animatedCameraShock.SetAnimationState(
        scene->getAnimationState(PlumberLocal::Numbered("anim_minigame_cam_03_%i", number)), 1);
    m_animatedCameraShockFail.SetAnimationState(
        scene->getAnimationState(PlumberLocal::Numbered("anim_minigame_cam_03_%i_fail", number)), 1);
    // The bars show the same ranges that OutsideGreenZone and Band test, so display and scoring
    // agree.
    m_gui.SetGreenZone(m_rotRange[m_targetID].min, m_rotRange[m_targetID].max);
    m_gui.SetHitZone(m_powerRange[m_targetID].min, m_powerRange[m_targetID].max);
}

// Helpers

void Plumber::Cut(Base::Camera::Behavior& behaviour)
{
    // Without a camera the cut is left out, and TransitionReachedTarget doesn't wait for one
    // either.
    if (Base::Camera* camera = PlumberLocal::Services().GetCamera())
        camera->Start(behaviour, 0.0f);
}

void Plumber::ShowStrengthAndRotation()
{
    // Negative values are shown as 0, because the percentage is unsigned.
    m_gui.SetStrength(PlumberLocal::Percent(std::fmax(0.0f, m_power), "Plumber_InputMinLimit, Plumber_InputMaxLimit"));
    m_gui.SetRotation(PlumberLocal::Percent(std::fmax(0.0f, m_rotation), "GAME_PLUMBER_BARSPEED_ROTATION"));
}

void Plumber::PlayersToSeats()
{
    Ogre::SceneManager* scene = PlumberLocal::Services().GetSceneManager();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        CharacterCandidate* character = Character(i);
        Ogre::SceneNode* node = character ? character->GetNode() : nullptr;
        if (!node)
            continue;
        // The seats count from 1, the players from 0. World values are written as local ones,
        // which fits character nodes whose parent has no transform of its own.
        Ogre::SceneNode* seat = scene->getSceneNode(PlumberLocal::Numbered("char_pos_player_%i", static_cast<int>(i) + 1));
        node->setPosition(seat->_getDerivedPosition());
        node->setOrientation(seat->_getDerivedOrientation());
    }
}

void Plumber::AttachPlungerToNode()
{
    // Can be called in any state of the plunger: not loaded, on its node, on a bone or loose. Ogre
    // raises an exception when an object that is already attached is attached again, hence the
    // cases.
    if (!m_plumberEntity)
        return;
    if (m_plumberEntity->isAttached() && !m_plumberEntity->isParentTagPoint() &&
        m_plumberEntity->getParentSceneNode() == m_plumberNode)
        return;
    // From the hand's bone, or free after the release.
    if (m_plumberEntity->isAttached())
        m_plumberEntity->detachFromParent();
    m_plumberNode->attachObject(m_plumberEntity);
}

bool Plumber::OutsideGreenZone() const
{
    // Both bounds count as inside: with 0.2..0.8 a rotation of 0.8 hits and 0.81 misses. Camera
    // choice, score and signal each ask again after the flight, so m_rotation must stay unchanged
    // until the result is done.
    const ValueRange& zone = m_rotRange[m_targetID];
    return m_rotation < zone.min || m_rotation > zone.max;
}

// Returns the index into m_scores. With 0.2..0.8 and power 0.5, `reached` is 7 * 0.3 = 2.1 and the
// width 0.6; 2.1 passes 0.6, 1.2 and 1.8 but not 2.4, so the band is 4 and worth 10 points. Power
// 0.25 stays in band 1, worth 7.
int Plumber::Band(float power, const ValueRange& interval)
{
    if (power < interval.min)
        return 0;
    if (power > interval.max)
        return NUM_BANDS - 1;
    const double width = static_cast<double>(interval.max) - interval.min;
    // An interval of no width holds only its bound, which counts as its maximum.
    if (!(width > 0.0))
        return NUM_BANDS - 1;
    // Band k starts at min + (k - 1) / 7 of the width. In double the differences of the floats
    // and their multiples by up to 7 are exact, so every bound is met exactly and the maximum
    // itself is band 8 (a quotient in float can fall just short of a whole band).
    const double reached = 7.0 * (static_cast<double>(power) - interval.min);
    // The bound of NUM_BANDS - 1 keeps the index inside m_scores even when `reached` equals the
    // full seven widths.
    int band = 1;
    while (band < NUM_BANDS - 1 && reached >= band * width)
        ++band;
    return band;
}

// Turns power into the height change of the flight and sets a power outside the interval to 0 or 1
// for the caller. The target is cut into ninths: the lowest and highest lie outside the interval,
// the seven between match Band. With height 90, half height 10 and power 0.5 in 0.2..0.8 the share
// is 0.5, giving 10 + 0.5 * 70 - 10 = 35.
float Plumber::FinalYDeflection(float& power, const ValueRange& interval, float height, float halfHeight)
{
    if (power < interval.min)
    {
        power = 0.0f;
        return -halfHeight;
    }
    if (power > interval.max)
    {
        power = 1.0f;
        return height - halfHeight;
    }
    const float width = interval.max - interval.min;
    // An interval without width can't be divided by; its single value counts as the maximum, as in
    // Band.
    const float share = width > 0.0f ? (power - interval.min) / width : 1.0f;
    return height / 9.0f + share * (height - 2.0f * height / 9.0f) - halfHeight;
}

float Plumber::RandFloat(float range)
{
    // Works in whole hundredths: a range of 0.5 is 50 steps, and an OSRand result of 16384 makes
    // 50 * 16384 / 32767 = 25, so 0.25. The product is formed in long long, since a large range
    // would overflow an int.
    const long long steps = Sys::TunedToInt(100.0f * range, INT_MIN, INT_MAX,
                                            "GAME_PLUMBER_ROTATION_INTERVALLS, GAME_PLUMBER_POWER_INTERVALLS");
    return static_cast<float>(steps * OSRand() / PlumberLocal::RAND_LIMIT) / 100.0f;
}

void Plumber::MoveTimingBar(float seconds)
{
    // Swings the rotation between 0 and 1. What goes beyond an end is dropped and the direction
    // turns: from 0.95 a step of 0.1 ends at exactly 1.0, and the next one leads down to 0.9.
    const float speed = m_barSpeedRotation[m_targetID];
    if (m_barDirection == BD_UP)
    {
        m_rotation += seconds * speed;
        if (m_rotation > 1.0f)
        {
            m_rotation = 1.0f;
            m_barDirection = BD_DOWN;
        }
    }
    else if (m_barDirection == BD_DOWN)
    {
        m_rotation -= seconds * speed;
        if (m_rotation < 0.0f)
        {
            m_rotation = 0.0f;
            m_barDirection = BD_UP;
        }
    }
}

// The sequencer's hooks

void Plumber::SetScoreTexts(unsigned long player, int shown)
{
    char text[16];
    // Two numbers on purpose: the player's result takes the full total, while the movie gets
    // `shown`, which lags behind during the count in ResultStep.
    std::snprintf(text, sizeof text, "%i", m_scoreCurrent[player]);
    PlumberLocal::Services().GetPlayer(player).SetResult(text);
    m_gui.SetScore(player, static_cast<unsigned int>(shown));
}

void Plumber::OnInit()
{
    InitStatemachine(S_IDLE);
    m_gui.ShowBar(true);
    m_suddenDeath = 0;
    // All slots are cleared, but only configured players have a score on display.
    for (unsigned long i = 0; i < MAX_PLAYERS; ++i)
    {
        m_scoreCurrent[i] = m_roundScore[i] = 0;
        if (i < ConfiguredPlayers())
            SetScoreTexts(i, 0);
    }
}

void Plumber::OnQuit()
{
    m_gui.ShowBar(false);
    m_gui.ShowPlumber(false);
}

void Plumber::OnRoundInitEnter()
{
    for (int& score : m_roundScore)
        score = 0;
    // Uses the target that OnRoundQuitEnter chose at the end of the previous round.
    SetTarget();
}

void Plumber::OnRoundQuitEnter()
{
    // The last target stays in place for further rounds, such as those added for sudden death.
    if (m_targetID < NUM_TARGETS - 1)
        ++m_targetID;
    PlayersToSeats();
}

void Plumber::OnTurnInitEnter()
{
    m_gui.SetStrength(0);
    m_gui.SetRotation(0);
    m_remainingPlumber = PLUNGERS_PER_TURN;
    m_gui.ShowPlumber(true);
    // Everyone is seated first, then the thrower is moved to the throwing spot; the other way
    // round the thrower would be put back on the seat.
    PlayersToSeats();
    CharacterCandidate* thrower = Character(m_currentPlayer);
    if (Ogre::SceneNode* node = thrower ? thrower->GetNode() : nullptr)
    {
        node->setPosition(m_charposNode->_getDerivedPosition());
        node->setOrientation(m_charposNode->_getDerivedOrientation());
    }
}

void Plumber::OnTryRunEnter()
{
    // After a hit the plunger is still at the target, as only the fall after a miss resets it, so
    // each try starts by bringing it back.
    m_plumberNode->setPosition(m_plumberBackupPosition);
    m_plumberNode->setOrientation(m_plumberBackupOrientation);
    m_plumberNode->setVisible(true, true);
    CharacterCandidate* thrower = Character(m_currentPlayer);
    if (thrower && thrower->GetEntity())
    {
        // The earlier throw may have left the plunger elsewhere. Bringing it to its node first
        // gives detachObject a known parent, and the entity is then free for the bone. A thrower
        // without an entity leaves the plunger visible on its node.
        AttachPlungerToNode();
        m_plumberNode->detachObject(m_plumberEntity);
        thrower->GetEntity()->attachObjectToBone(
            "Bone01", m_plumberEntity,
            Ogre::Quaternion(Ogre::Degree(PlumberLocal::HAND_TURN_DEGREES), Ogre::Vector3::UNIT_X),
            Ogre::Vector3(0.0f, PlumberLocal::HAND_OFFSET_Y, 0.0f));
    }
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        if (CharacterCandidate* character = Character(i))
            character->SetCurrentAnimation(i == m_currentPlayer
                                               ? static_cast<unsigned long>(CharacterCandidate::ANIMATION_PLUMBER_IDLE)
                                               : PlumberLocal::STANDING_IDLE,
                                           0.0f, 1, 1, PlumberLocal::ANIMATION_BLEND, 0);
    }
}

void Plumber::OnTryRunUpdate()
{
    // The machine moves first, so the state read below is the current one. A button press taken in
    // by ProcessInput therefore acts in the next update.
    UpdateStatemachine();
    const uint32_t state = GetCurrentState();
    // Input counts while aiming, in Idle and Ready; during animation, flight and result it is
    // ignored, so rotation and power can't be altered by a late press.
    if (state != S_IDLE && state != S_READY)
        return;
    if (IsCpuPlayer(m_currentPlayer))
        AI();
    else
        ProcessInput();
}

void Plumber::OnTryQuitEnter()
{
    const unsigned long p = m_currentPlayer;
    if (CharacterCandidate* character = Character(p))
        character->SetCurrentAnimation(CharacterCandidate::ANIMATION_PLUMBER_IDLE, 0.0f, 1, 1,
                                       PlumberLocal::ANIMATION_BLEND, 0);
    // The standings are judged after the player's last try of the turn, not after each throw.
    if (GetRemainingTrys() != 0)
        return;
    const unsigned long players = ConfiguredPlayers();
    // Shortcut into sudden death: the total is set to the fixed score whatever was thrown, and the
    // last turn cuts the game to one round. When all totals are 30, the search below finds a tie.
    // m_suddenDeath keeps this from acting again in the extra rounds.
    if (m_beginSuddenDeath && !m_suddenDeath)
    {
        m_scoreCurrent[p] = PlumberLocal::SUDDEN_DEATH_SHORTCUT_SCORE;
        m_gui.SetScore(p, static_cast<unsigned int>(PlumberLocal::SUDDEN_DEATH_SHORTCUT_SCORE));
        if (GetRemainingTurns() == 1)
            GetFlow().SetNumRounds(1);
    }
    // A tie for the best total leaves no leader. Totals of 12, 15 and 15 give NO_PLAYER, 15, 15
    // and 20 give player 2. As `best` starts at 0, a game without points has no leader.
    int best = 0;
    unsigned long leader = NO_PLAYER;
    for (unsigned long i = 0; i < players; ++i)
    {
        if (m_scoreCurrent[i] > best)
        {
            best = m_scoreCurrent[i];
            leader = i;
        }
        else if (m_scoreCurrent[i] == best)
        {
            leader = NO_PLAYER;
        }
    }
    int bestRound = 0;
    // Read before ClearRoundWinner below, as the old value is still needed when nobody has scored
    // in this round.
    unsigned long roundWinner = m_roundWinner;
    for (unsigned long i = 0; i < players; ++i)
    {
        if (m_roundScore[i] > bestRound)
        {
            bestRound = m_roundScore[i];
            roundWinner = i;
        }
    }
    // All players with the best round score are marked: 15, 20 and 20 mark players 1 and 2, while
    // roundWinner is 1. With no points at all everybody is marked.
    ClearRoundWinner();
    for (unsigned long i = 0; i < players; ++i)
    {
        if (m_roundScore[i] == bestRound)
            SetRoundWinner(i);
    }
    // The first player with the best round score won it (or, nobody scoring, the last winner).
    m_roundWinner = roundWinner;
    m_gameWinner = leader;
    // Reacts to a change of leader only, so a player who stays ahead isn't announced after every
    // turn. A tie that takes the lead away counts as a change too.
    if (leader != m_lastGameWinner)
    {
        PlayPlayerWin(leader);
        m_lastGameWinner = leader;
    }
    // A tie after the last turn of the last round adds a round, and a tie at the end of that one
    // adds another.
    if (GetRemainingTurns() == 1 && GetRemainingRounds() == 1 && leader == NO_PLAYER)
    {
        m_suddenDeath = 1;
        IncNumRounds();
    }
}

// Scoring

void Plumber::UpdateScore()
{
    MiniGameServices& services = PlumberLocal::Services();
    const unsigned long p = m_currentPlayer;
    // A target score of 0 marks a miss for ResultStep. A hit can't produce it, since the lowest
    // entry of m_scores is 6.
    m_targetScore = m_currentScore = 0;
    if (OutsideGreenZone())
    {
        services.PlayMurmur();
        m_resultTimer = 0.0f;
        SetScoreTexts(p, m_scoreCurrent[p]);
        m_sfxPoempelscore05.Play();
        m_sfxPoempelmiss00.Play();
        return;
    }
    const int band = Band(m_power, m_powerRange[m_targetID]);
    const int points = m_scores[band];
    // Start and end of the count. With a total of 12 and 9 points, the movie shows 9 for two
    // seconds and then counts from 13 up to 21.
    m_currentScore = static_cast<unsigned int>(m_scoreCurrent[p]);
    m_gui.SetScore(p, static_cast<unsigned int>(points));
    m_roundScore[p] += points;
    m_scoreCurrent[p] += points;
    m_targetScore = static_cast<unsigned int>(m_scoreCurrent[p]);
    m_currentRegionScore = static_cast<unsigned int>(points);
    char text[16];
    std::snprintf(text, sizeof text, "%i", m_scoreCurrent[p]);
    // The player's result has the new total at once, without waiting for the count in the movie.
    services.GetPlayer(p).SetResult(text);
    m_resultTimer = PlumberLocal::RESULT_SHOW_TIME;
    m_sfxPoempelhit00.Play();
    services.PlayApplause();
}

// The inner state machine

bool Plumber::TransitionStartThrow()
{
    // The cast drops the fraction, so a rotation of 0.99 still passes and 1.0 doesn't. StateIdle
    // clears both values on entry, which makes the button press the deciding part.
    return static_cast<int>(m_rotation) == 0 && m_buttonPressed;
}

bool Plumber::TransitionStartShown()
{
    CharacterCandidate* thrower = Character(m_currentPlayer);
    Ogre::AnimationState* source = thrower ? thrower->GetAnimationBlender().GetSource() : nullptr;
    // StateAnimationStart has rewound the outgoing animation, so its position is in the first half
    // and the state ends quickly. With no character or no blend running there is nothing to wait
    // for.
    return !source || source->getTimePosition() < 0.5f * source->getLength();
}

bool Plumber::TransitionAnimationEnded()
{
    CharacterCandidate* thrower = Character(m_currentPlayer);
    return !thrower || thrower->AnimationHasEnded();
}

bool Plumber::TransitionReachedTarget()
{
    Base::Camera* camera = PlumberLocal::Services().GetCamera();
    // Arrival alone isn't enough: a camera still in transition holds the result back until it has
    // settled.
    return m_hasReachedTarget && !(camera && camera->IsInTransition());
}

bool Plumber::TransitionFallen()
{
    // The fall ends below height 0 of the plunger node's own position, not at a floor found in the
    // scene.
    return m_plumberNode->getPosition().y < 0.0f;
}

void Plumber::StateIdle(Sys::ProcessState ps)
{
    if (ps != Sys::PS_ENTER)
        return;
    // A press left over from the last throw would start the next one straight away, because the
    // rotation is set to 0 here as well.
    m_hasBeenThrown = m_hasReachedTarget = m_buttonPressed = false;
    // Takes back the end of try that StateQuit set for the previous throw.
    m_tryOver = 0;
    m_barDirection = BD_UP;
    m_power = m_rotation = 0.0f;
    Cut(m_nodeCameraCandidates);
    ShowStrengthAndRotation();
}

void Plumber::StateAnimationStart(Sys::ProcessState ps)
{
    CharacterCandidate* thrower = Character(m_currentPlayer);
    if (ps == Sys::PS_ENTER)
    {
        if (thrower)
        {
            thrower->SetCurrentAnimation(CharacterCandidate::ANIMATION_PLUMBER_START, 0.0f, 0, 1,
                                         PlumberLocal::ANIMATION_BLEND, 0);
            // The start is shown only as the beginning of the blend: the outgoing animation is
            // rewound with it, so the state lasts one update.
            if (Ogre::AnimationState* outgoing = thrower->GetAnimationBlender().GetSource())
                outgoing->setTimePosition(0.0f);
        }
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "####++++---- ANIMATION STARTED\n");
        const int handle = m_sfxPoempelthrow00.Play();
        // Half volume at power 0, full volume at power 1.
        m_sfxPoempelthrow00.SetVolume(handle, 0.5f + 0.5f * m_power);
    }
    else if (ps == Sys::PS_LEAVE && thrower)
    {
        // The loop runs through the Ready state, until StateAnimationEnd starts the actual throw.
        thrower->SetCurrentAnimation(CharacterCandidate::ANIMATION_PLUMBER_LOOP, 0.0f, 1, 1,
                                     PlumberLocal::ANIMATION_BLEND, 0);
    }
}

void Plumber::StateReady(Sys::ProcessState ps)
{
    if (ps == Sys::PS_UPDATE)
        ShowStrengthAndRotation();
}

void Plumber::StateAnimationEnd(Sys::ProcessState ps)
{
    CharacterCandidate* thrower = Character(m_currentPlayer);
    if (ps == Sys::PS_ENTER)
    {
        if (thrower)
            thrower->SetCurrentAnimation(CharacterCandidate::ANIMATION_PLUMBER_END, 0.0f, 0, 0, 0.0f, 0);
        m_plumberReleased = false;
        m_throwSoundsPlayed = false;
        Cut(m_animatedCamera02);
        // -1 stands for no sound started yet, as in the constructor; StateFlying hands the second
        // handle to Stop when it is left.
        m_sfxPoempelthrow00Handle = m_sfxPoempelthrow01Handle = -1;
    }
    else if (ps == Sys::PS_UPDATE)
    {
        const float position = thrower ? thrower->AnimationGetTimePos() : 0.0f;
        const float length = thrower ? thrower->AnimationGetLenght() : 0.0f;
        // For an animation of 1.5 seconds the plunger comes off at 0.9 and the sounds start at
        // 0.6. Comparing with >= and a flag makes each happen once, even if a long frame skips the
        // exact moment. Without a thrower both values are 0 and it happens in the first update.
        if (!m_plumberReleased && position >= PlumberLocal::RELEASE_AT * length)
        {
            m_plumberReleased = true;
            // From here until the state is left the plunger hangs on nothing and so isn't drawn.
            if (m_plumberEntity->isParentTagPoint())
                m_plumberEntity->detachFromParent();
        }
        if (!m_throwSoundsPlayed && position >= PlumberLocal::SOUNDS_AT * length)
        {
            m_throwSoundsPlayed = true;
            m_sfxPoempelthrow00Handle = m_sfxPoempelthrow00.Play();
            m_sfxPoempelthrow00.SetVolume(m_sfxPoempelthrow00Handle, 0.5f + 0.5f * m_power);
            m_sfxPoempelthrow01Handle = m_sfxPoempelthrow01.Play();
            // Power also changes the speed of the sound: 0.75 at power 0, 1.0 at 0.5 and 1.25 at
            // full power.
            m_sfxPoempelthrow01.SetSpeed(m_sfxPoempelthrow01Handle, 0.75f + 0.5f * m_power);
        }
    }
    else if (ps == Sys::PS_LEAVE)
    {
        // The flight moves the node, so the plunger has to be on it again, also when the state
        // ended before the release.
        AttachPlungerToNode();
        if (Ogre::AnimationState* animation = m_animatedCamera02.GetAnimationState())
        {
            // Rewound and switched off so that the camera animation starts from its beginning in
            // the next throw.
            animation->setEnabled(false);
            animation->setTimePosition(0.0f);
        }
    }
}

void Plumber::StateFlying(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // Also changes m_power: outside the interval it becomes 0 or 1 before UpdateScore reads
        // it.
        m_finalYDeflection = FinalYDeflection(m_power, m_powerRange[m_targetID], m_targetHeight, m_plumberHalfHeight);
        Ogre::Vector3 marker = m_particleHelper->getPosition();
        marker.y = PlumberLocal::PARTICLE_HEIGHT + m_finalYDeflection;
        m_particleHelper->setPosition(marker);
        // A way of 660 at speed 600 takes 1.1 seconds. Height and turning are spread over this
        // time so that they finish together with the way; without a distance the height speed
        // stays 0.
        const float flightTime = m_maxDistance / PlumberLocal::Speed(m_moveSpeed);
        m_yDeflectionSpeed = flightTime > 0.0f ? m_finalYDeflection / flightTime : 0.0f;
        m_currentRotation = m_currentDistance = 0.0f;
        m_maxRotation = flightTime * m_rotSpeed;
        // Turned ahead by the full flight rotation plus 90 degrees. FlightStep turns it back by
        // m_maxRotation, for 1.1 seconds at 720 that is 792 degrees, so the plunger arrives at
        // exactly 90 degrees.
        m_plumberNode->roll(Ogre::Degree(90.0f + m_maxRotation), Ogre::Node::TS_WORLD);
        Cut(m_nodeCameraTarget);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        FlightStep(PlumberLocal::Services().GetUpdateTime());
    }
    else if (ps == Sys::PS_LEAVE)
    {
        // Chosen by the same test that UpdateScore uses, so picture and points fit together.
        Cut(OutsideGreenZone() ? m_animatedCameraShockFail : m_animatedCameraShock);
        m_sfxPoempelthrow01.Stop(&m_sfxPoempelthrow01Handle);
    }
}

void Plumber::FlightStep(float dt)
{
    float step = m_rotSpeed * dt;
    // The last step is shortened to what is left: after 790 of 792 degrees, a step of 12 becomes
    // 2. Otherwise the plunger would arrive tilted by the length of a frame.
    if (m_currentRotation + step > m_maxRotation)
        step = m_maxRotation - m_currentRotation;
    m_plumberNode->roll(Ogre::Degree(-step), Ogre::Node::TS_WORLD);
    m_currentRotation += step;
    const float move = PlumberLocal::Speed(m_moveSpeed) * dt;
    m_plumberNode->translate(Ogre::Vector3(move, m_yDeflectionSpeed * dt, 0.0f));
    m_currentDistance += move;
    // The part beyond the target is taken back in x: at 665 of 660 the plunger moves back by 5.
    // This also holds for further steps while the camera is still in transition.
    if (m_currentDistance >= m_maxDistance)
    {
        m_hasReachedTarget = true;
        m_plumberNode->translate(Ogre::Vector3(m_maxDistance - m_currentDistance, 0.0f, 0.0f));
        m_currentDistance = m_maxDistance;
    }
}

void Plumber::StateResult(Sys::ProcessState ps)
{
    MiniGameServices& services = PlumberLocal::Services();
    if (ps == Sys::PS_ENTER)
    {
        m_remainingPlumber -= 1;
        // The count has already gone down, so with three plungers the first throw passes 2, then
        // 1, then 0.
        m_gui.HidePlumber(static_cast<unsigned int>(m_remainingPlumber > 0 ? m_remainingPlumber : 0));
        // Has to run before the switch, which reads the points it stores.
        UpdateScore();
        // A miss leaves the points of an earlier throw in m_currentRegionScore, so it has to
        // return before the switch.
        if (OutsideGreenZone())
        {
            services.SetSignal(SIGNAL_BOUNCE);
            return;
        }
        // Points choose sound and signal: 6 and 7 are low, 8 and 9 high, and 10 takes the default
        // branch.
        switch (m_currentRegionScore)
        {
        case 6:
            m_sfxPoempelscore00.Play();
            services.SetSignal(SIGNAL_LOW);
            break;
        case 7:
            m_sfxPoempelscore01.Play();
            services.SetSignal(SIGNAL_LOW);
            break;
        case 8:
            m_sfxPoempelscore02.Play();
            services.SetSignal(SIGNAL_HIGH);
            break;
        case 9:
            m_sfxPoempelscore03.Play();
            services.SetSignal(SIGNAL_HIGH);
            break;
        default:
            m_sfxPoempelscore04.Play();
            services.SetSignal(SIGNAL_TEN);
            break;
        }
    }
    else if (ps == Sys::PS_UPDATE)
    {
        ResultStep(services.GetUpdateTime());
    }
}

void Plumber::ResultStep(float dt)
{
    m_resultTimer -= dt;
    // Waits out the show time first, then the short pause between the steps of the count.
    if (m_resultTimer >= 0.0f)
        return;
    m_currentScore += 1;
    // A miss has no points to count, so the display is left alone.
    if (m_targetScore == 0)
    {
        m_resultTimer = 0.0f;
        return;
    }
    // The pause applies while numbers are still to come; on the last one the timer is 0, so
    // nothing holds the result any longer.
    m_resultTimer = m_currentScore < m_targetScore ? PlumberLocal::COUNT_STEP_TIME : 0.0f;
    SetScoreTexts(m_currentPlayer, static_cast<int>(m_currentScore));
}

void Plumber::StateBounce(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        if (m_particleSystem && m_particleSystem->getNumEmitters() > 0)
            m_particleSystem->getEmitter(0)->setEmissionRate(m_emitterRate);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        const float dt = PlumberLocal::Services().GetUpdateTime();
        const float speed = PlumberLocal::Speed(m_bounceSpeed);
        // Falls and drifts back from the target at half the falling speed: at 150 and 0.02 seconds
        // that is 3 down and 1.5 back. The turn goes against the one in flight.
        m_plumberNode->translate(Ogre::Vector3(-0.5f * speed * dt, -speed * dt, 0.0f));
        m_plumberNode->roll(Ogre::Degree(0.5f * m_rotSpeed * dt), Ogre::Node::TS_WORLD);
    }
    else if (ps == Sys::PS_LEAVE)
    {
        if (m_particleSystem && m_particleSystem->getNumEmitters() > 0)
            m_particleSystem->getEmitter(0)->setEmissionRate(0.0f);
        // TransitionFallen tests this position, so it is reset on leaving and not before. The
        // plunger stays hidden until OnTryRunEnter shows it for the next try.
        m_plumberNode->setPosition(m_plumberBackupPosition);
        m_plumberNode->setOrientation(m_plumberBackupOrientation);
        m_plumberNode->setVisible(false, true);
    }
}

void Plumber::StateQuit(Sys::ProcessState ps)
{
    // The machine moves on to Idle by itself, and StateIdle clears the flag again on entry.
    if (ps == Sys::PS_ENTER)
        m_tryOver = 1;
}
} // namespace Game
