/*
 * Runs a race in which players saw the slices off a log and the shortest time wins. Each station
 * is a SawingPlayer with its saw, its log and its result; this class loads their scenes, creates
 * them as loading ends, feeds them the frame time during a try and compares their times
 * afterwards. Depending on the configuration the players saw together or by turns, which
 * IsSimultaneous and Plays decide for the hooks. A result of 0 stands for no time. Stations are
 * deleted when unloading ends, so code that may run without them tests for null.
 */
#include "Game_Sawing.h"

#include "Game_CharacterCandidate.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"
#include "Game_SawingPlayer.h"

#include "Base_AudioManager.h"

#include "os/os.h"

#include "OgreEntity.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <cfloat>
#include <cstdio>
#include <string>

namespace Game
{
namespace SawingLocal
{
MiniGameServices& Services()
{
    return MiniGameServices::Get();
}

constexpr const char* CONTROLLER_PREFIX = "MinigameSaegenPlayer";
constexpr const char* MUSIC_GROUP = "General";
constexpr const char* HAND_BONE = "Bone01";
// The saws not in use wait at this marker, hidden.
constexpr const char* SAW_PARKING = "char_pos_player_2";
constexpr float ANIMATION_BLEND = 0.3f;
constexpr unsigned long STANDING_IDLE = 0;

std::string Numbered(const char* format, int n)
{
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// A random start into the idle loop, in twentieths.
float IdleStart()
{
    // The remainder is at most 19, so the start stays below a full loop: a draw of 47 leaves 7 and
    // gives 0.35.
    return static_cast<float>(OSRand() % 20) / 20.0f;
}
} // namespace SawingLocal

MiniGame::Descriptor Sawing::ms_descriptor(Options::MINIGAME_SAWING, &Sawing::Create, "Data/Saegen", "Saegen");

Sawing::Sawing(WeakPtr<MiniGameConfig> config)
    : MiniGame(config), m_sawingPlayer(), m_gui(this), m_currentTime(0.0f), m_timeStamp(0.0f), m_isSuddenDeath(0),
      m_playerHasSelectedGuiUpdated(), m_lastGameWinner(NO_PLAYER)
{
}

Sawing::~Sawing()
{
    // The game owns its stations. EndUnloadImpl deletes them too, and since both set the slot to
    // null, a station is never deleted twice.
    for (SawingPlayer*& station : m_sawingPlayer)
    {
        delete station;
        station = nullptr;
    }
}

MiniGame* Sawing::Create(WeakPtr<MiniGameConfig> config)
{
    return new Sawing(config);
}

// Held at NUM_STATIONS because the result is used as the bound for the per-station arrays.
unsigned long Sawing::Players() const
{
    const unsigned long n = ConfiguredPlayers();
    return n < NUM_STATIONS ? n : NUM_STATIONS;
}

// True with a control for each player, and also with a single control when there is just one
// player, who has nobody to take turns with. Without a configuration the game falls back to turns.
bool Sawing::IsSimultaneous() const
{
    if (m_config.IsNull())
        return false;
    return m_config->controlMode == CM_MULTIPLE_CONTROLS ||
           (m_config->controlMode == CM_SINGLE_CONTROL && m_config->playerMode == PM_SINGLEPLAYER);
}

// Whether station `i` takes part in the current try: when sawing together every existing station
// does, otherwise just the current player's.
bool Sawing::Plays(unsigned long i) const
{
    return m_sawingPlayer[i] && (IsSimultaneous() || i == m_currentPlayer);
}

void Sawing::Update(float updateTime)
{
    // OnTryRunUpdate takes no arguments and reads the frame time and the clock from these members,
    // so both are brought up to date before the base's update.
    m_timeStamp = updateTime;
    m_currentTime += updateTime;
    MiniGame::Update(updateTime);
    m_gui.Update(updateTime);
}

// When sawing together the try lasts until the slowest station is through, and a missing station
// keeps it open. By turns the current player's station alone decides, after a check that its index
// lies within the array.
bool Sawing::IsTryOver()
{
    if (IsSimultaneous())
    {
        for (unsigned long i = 0; i < Players(); ++i)
        {
            if (!m_sawingPlayer[i] || !m_sawingPlayer[i]->IsTryOver())
                return false;
        }
        return true;
    }
    return m_currentPlayer < NUM_STATIONS && m_sawingPlayer[m_currentPlayer] &&
           m_sawingPlayer[m_currentPlayer]->IsTryOver();
}

void Sawing::UpdateControllerConfig()
{
    ConfigureController(SawingLocal::CONTROLLER_PREFIX);
}

float Sawing::TimeOf(unsigned long i) const
{
    // A log given up keeps the result of one not yet through, which is no time.
    const SawingPlayer* station = m_sawingPlayer[i];
    return station && !station->HasGivenUp() ? station->GetResult() : 0.0f;
}

void Sawing::UpdateRanking()
{
    m_rankings.clear();
    for (unsigned long i = 0; i < Players(); ++i)
    {
        const float result = TimeOf(i);
        // Times are negated so that the faster one has the greater key: 12.5 seconds gives -12.5,
        // which ranks above the -20 of a 20 second run. Players without a time share NO_TIME_KEY.
        m_rankings.insert(Rankings::value_type(result > 0.0f ? -result : NO_TIME_KEY, i));
    }
}

// Index of the smallest positive time, or NO_PLAYER when there is none. Zeros are passed over, and
// the strict comparison leaves a tie with the lower index: 12, 0, 9.5, 9.5 gives 2.
unsigned long Sawing::BestOf(const float* results, unsigned long count)
{
    unsigned long winner = NO_PLAYER;
    float best = FLT_MAX;
    for (unsigned long i = 0; i < count; ++i)
    {
        if (results[i] > 0.0f && results[i] < best)
        {
            best = results[i];
            winner = i;
        }
    }
    return winner;
}

// Loading

std::array<Base::Sound*, 4> Sawing::Sounds()
{
    return {&m_soundForwards, &m_soundBackwards, &m_soundWood, &m_musTra09};
}

void Sawing::BeginLoadImpl()
{
    MiniGameServices& services = SawingLocal::Services();
    MiniGame::BeginLoadImpl();
    typedef CharacterCandidate C;
    ConfigurePlayer(SawingLocal::CONTROLLER_PREFIX,
                    {SawingLocal::STANDING_IDLE, C::ANIMATION_STAND_WON_GAME, C::ANIMATION_STAND_LOST_GAME,
                     C::ANIMATION_SAWING1_FORW, C::ANIMATION_SAWING1_BACW, C::ANIMATION_SAWING2_FORW,
                     C::ANIMATION_SAWING2_BACW, C::ANIMATION_SAWING3_FORW, C::ANIMATION_SAWING3_BACW,
                     C::ANIMATION_SAWING4_FORW, C::ANIMATION_SAWING4_BACW, C::ANIMATION_SAWING5_FORW,
                     C::ANIMATION_SAWING5_BACW, C::ANIMATION_SAWING6_FORW, C::ANIMATION_SAWING6_BACW,
                     C::ANIMATION_SAWING_IDLE, C::ANIMATION_SAWING_PLACE_SAW, C::ANIMATION_SAWING_DISPLACE_SAW,
                     C::ANIMATION_SAWING_REPLACE_SAW});
    m_loader.Reset();
    // Slot 0 holds the main scene, and slots 1 to Players() hold one log scene for each player.
    m_sceneLoader[0].SetResource("MaxScene", "spiel_saegen.scene", GetResourceGroup());
    m_loader.AddObject(&m_sceneLoader[0]);
    for (unsigned long p = 1; p <= Players(); ++p)
    {
        // Two countings meet here: loaders, scene names and "bock_pos_" nodes count from 1, while
        // the "saw" prefix counts from 0. The second player (p = 2) therefore gets the prefix
        // "saw1", the node "bock_pos_2" and the resource "sawing_scene2". EndLoadImpl finds the
        // saw by the same prefix.
        const int station = static_cast<int>(p - 1);
        Base::AsyncOgreResource& log = m_sceneLoader[p];
        log.SetNameValuePair("FileName", "spiel_saegen_XRefs.scene");
        log.SetNameValuePair("Prefix", SawingLocal::Numbered("saw%i", station));
        log.SetNameValuePair("SceneNode", SawingLocal::Numbered("bock_pos_%i", static_cast<int>(p)));
        log.SetResource("MaxScene", SawingLocal::Numbered("sawing_scene%i", static_cast<int>(p)), GetResourceGroup());
        m_loader.AddObject(&log, &m_sceneLoader[0]);
        for (unsigned long j = 0; j < NUM_SLICES; ++j)
        {
            // Each player has a block of NUM_SLICES consecutive loaders, so the second player's
            // begin at index NUM_SLICES. The number in the name runs the other way: j = 0 gets
            // NUM_SLICES and the last j gets 1.
            Base::MovableObjectLoader& particles = m_psLoader[(p - 1) * NUM_SLICES + j];
            particles.Setup(services.GetSceneManager(),
                            "saw" + std::to_string(station) + "saegen_baumscheibe_" + std::to_string(NUM_SLICES - j) +
                                "particlesystem",
                            "ParticleSystem");
            particles.GetParams()["templateName"] = "PE/saegen";
            m_loader.AddObject(&particles);
        }
    }
    // Started after the scenes and particle systems have been added to the group. The sounds and
    // the display load outside it, which is why IsLoadedImpl asks for them separately.
    m_loader.BeginLoad();
    Base::AudioManager* audio = services.GetAudioManager();
    const Base::AudioManager::SoundType effect = Base::AudioManager::ST_SOUNDEFFECT;
    m_soundForwards.Init(audio, effect, "sfx_saegenforwards_00.fsb", GetResourceGroup(), 0);
    m_soundBackwards.Init(audio, effect, "sfx_saegenbackwards_00.fsb", GetResourceGroup(), 0);
    m_soundWood.Init(audio, effect, "sfx_saegenwood_00.fsb", GetResourceGroup(), 0);
    m_musTra09.Init(audio, Base::AudioManager::ST_MUSIC, "mus_tra_09.fsb", SawingLocal::MUSIC_GROUP, 0);
    m_gui.BeginLoad();
}

bool Sawing::IsLoadedImpl()
{
    // Polled until everything is there; the candidates' animations are part of it, since
    // EndLoadImpl starts the idle animation at once.
    if (!MiniGame::IsLoadedImpl() || !m_loader.IsLoaded() || !SawingLocal::Services().CandidateAnimationsComplete())
        return false;
    for (Base::Sound* sound : Sounds())
    {
        if (!sound->IsLoaded())
            return false;
    }
    return m_gui.IsLoaded();
}

void Sawing::EndLoadImpl()
{
    MiniGameServices& services = SawingLocal::Services();
    services.EndCandidateAnimationUpdates();
    for (unsigned long i = 0; i < Players(); ++i)
    {
        Player& player = services.GetPlayer(i);
        // Computer players have no use for a controller, and a human player may have none at the
        // moment, hence both tests.
        if (!player.GetCpuPlayer())
        {
            if (VirtualController* controller = player.GetController())
                controller->Activate();
        }
    }
    for (unsigned long i = 0; i < Players(); ++i)
    {
        // Deleting a null pointer does nothing, so this line matters when a station is left from
        // an earlier load, which would otherwise leak.
        delete m_sawingPlayer[i];
        m_sawingPlayer[i] = new SawingPlayer(&services.GetPlayer(i), &m_gui);
        m_sawingPlayer[i]->GetSaw().SetOwner(this);
    }
    // Everything the game names is looked up with the engine's throwing lookups, so a scene
    // without it fails the load naming it.
    Ogre::SceneManager* scene = services.GetSceneManager();
    for (unsigned long i = 0; i < Players(); ++i)
    {
        Player& player = services.GetPlayer(i);
        StartIdle(i);
        SawingSaw& saw = m_sawingPlayer[i]->GetSaw();
        saw.SetPlayer(&player);
        // The name is the prefix given to the player's log scene followed by the entity's own
        // name, "saw0saegen_saege" for the first player.
        Ogre::Entity* sawEntity = scene->getEntity(SawingLocal::Numbered("saw%isaegen_saege", static_cast<int>(i)));
        saw.SetEntity(sawEntity);
        sawEntity->setVisible(true);
        // Ogre refuses to attach an object that already has a parent, so the saw leaves its place
        // in the scene before it goes to the hand. Without a character or its entity it stays
        // detached.
        if (sawEntity->isAttached())
            sawEntity->detachFromParent();
        CharacterCandidate* character = player.GetCharacter();
        if (character && character->GetEntity())
            character->GetEntity()->attachObjectToBone(SawingLocal::HAND_BONE, sawEntity, Ogre::Quaternion::IDENTITY,
                                                       Ogre::Vector3::ZERO);
        m_sawingPlayer[i]->GetWoodblock().Init(i, this);
    }
    // Runs over all stations and not just those in use, so the markers of empty places disappear
    // as well.
    for (int n = 1; n <= static_cast<int>(NUM_STATIONS); ++n)
        scene->getEntity(SawingLocal::Numbered("bock_pos_%i", n))->setVisible(false);
    MiniGame::EndLoadImpl();
}

void Sawing::BeginUnloadImpl()
{
    // Goes over every slot and skips the empty ones, so it does not depend on the number of
    // players configured at this moment.
    for (unsigned long i = 0; i < NUM_STATIONS; ++i)
    {
        if (!m_sawingPlayer[i])
            continue;
        // The log lets go of its particle systems here, before m_loader begins to unload them
        // below.
        m_sawingPlayer[i]->GetWoodblock().ClearParticleSystem();
        // A saw still on a hand would outlive its scene on the character.
        Ogre::Entity* saw = m_sawingPlayer[i]->GetSaw().GetEntity();
        // A saw parked by DetachSaw hangs on a scene node instead of a bone and is left where it
        // is. The pointer is cleared below in either case, so later calls to DetachSaw return
        // early.
        if (saw && saw->isAttached() && saw->isParentTagPoint())
            saw->detachFromParent();
        m_sawingPlayer[i]->GetSaw().SetEntity(nullptr);
    }
    for (Base::Sound* sound : Sounds())
        sound->Quit(0);
    m_loader.BeginUnload();
    m_gui.SetVisible(0);
    m_gui.BeginUnload();
    MiniGame::BeginUnloadImpl();
}

void Sawing::EndUnloadImpl()
{
    // Closes the animation updates whose completion IsUnloadedImpl waited for, as EndLoadImpl does
    // after loading.
    SawingLocal::Services().EndCandidateAnimationUpdates();
    for (SawingPlayer*& station : m_sawingPlayer)
    {
        delete station;
        station = nullptr;
    }
    MiniGame::EndUnloadImpl();
}

bool Sawing::IsUnloadedImpl()
{
    if (!MiniGame::IsUnloadedImpl())
        return false;
    for (Base::Sound* sound : Sounds())
    {
        if (!sound->IsUnloaded())
            return false;
    }
    return m_loader.IsUnloaded() && m_gui.IsUnloaded() && SawingLocal::Services().CandidateAnimationsComplete();
}

// The sequencer's hooks

void Sawing::StartIdle(unsigned long i)
{
    if (CharacterCandidate* character = SawingLocal::Services().GetPlayer(i).GetCharacter())
        character->SetCurrentAnimation(CharacterCandidate::ANIMATION_SAWING_IDLE, SawingLocal::IdleStart(), 1, 1,
                                       SawingLocal::ANIMATION_BLEND, 0);
}

// Moves the saw from the hand to the parking node. It has to be detached first because a node does
// not accept an object that has a parent; calling this again for a parked saw merely parks it
// anew. A station or saw that does not exist is skipped.
void Sawing::DetachSaw(unsigned long i)
{
    if (i >= NUM_STATIONS || !m_sawingPlayer[i])
        return;
    Ogre::Entity* saw = m_sawingPlayer[i]->GetSaw().GetEntity();
    if (!saw)
        return;
    if (saw->isAttached())
        saw->detachFromParent();
    SawingLocal::Services().GetSceneManager()->getSceneNode(SawingLocal::SAW_PARKING)->attachObject(saw);
    saw->setVisible(false);
}

void Sawing::OnInit()
{
    m_gameWinner = NO_PLAYER;
    m_isSuddenDeath = 0;
    // Without a configuration the computer players are prepared for normal difficulty.
    const Difficulty difficulty = m_config.IsNull() ? D_NORMAL : m_config->difficulty;
    for (SawingPlayer* station : m_sawingPlayer)
    {
        if (station)
            station->PrepareAI(difficulty);
    }
}

void Sawing::OnQuit()
{
    for (unsigned long i = 0; i < Players(); ++i)
        DetachSaw(i);
}

void Sawing::OnRoundInitEnter()
{
    // These flags let OnTryRunUpdate report each player's finish once; clearing them here makes
    // that once a round.
    for (int& reported : m_playerHasSelectedGuiUpdated)
        reported = 0;
    for (unsigned long i = 0; i < Players(); ++i)
    {
        // Back to 0, so that a player who has not sawed yet in this round counts as having no time
        // in TimeOf.
        if (m_sawingPlayer[i])
            m_sawingPlayer[i]->SetResult(0.0f);
        m_gui.SetScore(i, 0.0f);
    }
    Base::Camera* camera = SawingLocal::Services().GetCamera();
    if (camera && GetGameCamera())
        camera->Start(*GetGameCamera(), 0.0f);
}

void Sawing::OnTryInitEnter()
{
    // Everyone is put into the idle animation first, and the loop below replaces it for those who
    // play in this try. By turns, the waiting players thus keep idling while the current one
    // places the saw.
    for (unsigned long i = 0; i < Players(); ++i)
        StartIdle(i);
    for (unsigned long i = 0; i < Players(); ++i)
    {
        if (!Plays(i))
            continue;
        if (CharacterCandidate* character = SawingLocal::Services().GetPlayer(i).GetCharacter())
            character->SetCurrentAnimation(CharacterCandidate::ANIMATION_SAWING_PLACE_SAW, 0.0f, 0, 1,
                                           SawingLocal::ANIMATION_BLEND, 0);
        m_sawingPlayer[i]->Reset();
    }
    // Shows the saws of waiting players too, undoing the hiding at the end of the previous try.
    for (unsigned long i = 0; i < Players(); ++i)
    {
        if (m_sawingPlayer[i] && m_sawingPlayer[i]->GetSaw().GetEntity())
            m_sawingPlayer[i]->GetSaw().GetEntity()->setVisible(true);
    }
}

void Sawing::OnTryRunEnter()
{
    // Update advances the clock in every phase, so it is set to zero here to keep the time spent
    // before the run out of the result.
    m_currentTime = 0.0f;
}

void Sawing::OnTryRunUpdate()
{
    const bool simultaneous = IsSimultaneous();
    for (unsigned long i = 0; i < Players(); ++i)
    {
        if (!Plays(i))
            continue;
        SawingPlayer* station = m_sawingPlayer[i];
        // The running clock is shown while slices remain; after the last one it no longer
        // overwrites the player's score.
        if (station->GetWoodblock().GetRemainingSlices() > 0)
            m_gui.SetScore(i, m_currentTime);
        station->Update(m_timeStamp, m_currentTime);
        // Tested after the station's update, so a finish is noticed in the frame in which it
        // happens. IsTryOver stays true in the frames after it, and the flag keeps those from
        // reporting again.
        if (station->IsTryOver() && !m_playerHasSelectedGuiUpdated[i])
        {
            // Skipped just when the players saw together and IsReallyParallel holds. The flag
            // below is set in both cases.
            if (!simultaneous || !IsReallyParallel())
                SetPlayerDone(i, 1);
            m_playerHasSelectedGuiUpdated[i] = 1;
        }
    }
}

void Sawing::OnTryQuitEnter()
{
    // Starts at zero, so stations without a player count as having no time. By turns this compares
    // the times made so far in the round, as those still to come are 0.
    float results[NUM_STATIONS] = {};
    for (unsigned long i = 0; i < Players(); ++i)
        results[i] = TimeOf(i);
    m_gameWinner = BestOf(results, Players());
    m_roundWinner = m_gameWinner;
    // The win effect marks a change of leader. By turns, a first player with 14 seconds gets it, a
    // second with 16 changes nothing, and a third with 12 takes the lead and gets it again.
    if (m_gameWinner != m_lastGameWinner)
    {
        m_lastGameWinner = m_gameWinner;
        // Without a time nobody leads; the win effect would go to the current player.
        if (m_gameWinner != NO_PLAYER)
            PlayPlayerWin(m_gameWinner);
    }
    ClearRoundWinner();
    if (m_roundWinner != NO_PLAYER)
        SetRoundWinner(m_roundWinner);
    // All saws are hidden between tries, whoever played; OnTryInitEnter shows them again.
    for (unsigned long i = 0; i < Players(); ++i)
    {
        if (m_sawingPlayer[i] && m_sawingPlayer[i]->GetSaw().GetEntity())
            m_sawingPlayer[i]->GetSaw().GetEntity()->setVisible(false);
    }
}
} // namespace Game
