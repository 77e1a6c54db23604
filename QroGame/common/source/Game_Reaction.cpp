/*
 * Plays a minigame of shooting lamps against the clock. Loading is started by BeginLoadImpl and
 * polled by IsLoadedImpl, after which EndLoadImpl links each field with its lamp and particle
 * burst. The hooks of the outer flow raise flags for an inner state machine that runs from init
 * through intro, countdown, clear and extro to quit and back. In the countdown lamps light one at
 * a time, in the clear state all light at once, and Step drives both on one m_timer that starts at
 * the best time so far. Result turns the time left into score and best player.
 */
#include "Game_Reaction.h"

#include "Game_CharacterCandidate.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"

#include "Base_AudioManager.h"

#include "Sys_TunedValue.h"

#include "OgreCamera.h"
#include "OgreEntity.h"
#include "OgreParticleEmitter.h"
#include "OgreParticleSystem.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>

namespace Game
{
namespace ReactionLocal
{
MiniGameServices& Services()
{
    return MiniGameServices::Get();
}

constexpr const char* MUSIC_GROUP = "General";
constexpr float ANIMATION_BLEND = 0.3f;
constexpr unsigned long STANDING_IDLE = 0;
// No duration a tuning file gives runs longer than a day of play, so every clock runs out.
constexpr float LONGEST_DURATION = 86400.0f;
// The longest sequence of single lamps a tuning file can ask for.
constexpr int LONGEST_SEQUENCE = 100000;

// Rows and columns count from 1 here: FieldName(2, 3) gives reaktion_feld_rot_2_3. A field's
// entity and scene node are both looked up by this name, and its particle system adds a suffix to
// it, so the format has to match the scene file.
std::string FieldName(unsigned long row, unsigned long column)
{
    char name[64];
    std::snprintf(name, sizeof name, "reaktion_feld_rot_%i_%i", static_cast<int>(row), static_cast<int>(column));
    return name;
}

// A duration from a tuning file: finite and not negative.
float Duration(const Sys::TypedExternalVariable<float>& tuned)
{
    return Sys::TunedClamp(static_cast<float>(tuned), 0.0f, LONGEST_DURATION, tuned.GetName());
}
} // namespace ReactionLocal

using Sys::AnyFloat;

Sys::TypedExternalVariable<float> Reaction::m_introDuration("Reaction_IntroDuration", "IntroDuration", 2.0f,
                                                            AnyFloat());
Sys::TypedExternalVariable<float> Reaction::m_defaultBestTime("Reaction_DefaultBestTime", "DefaultBestTime", 180.0f,
                                                              AnyFloat());
Sys::TypedExternalVariable<float> Reaction::m_extroDuration("Reaction_ExtroDuration", "ExtroDuration", 1.0f,
                                                            AnyFloat());
Sys::TypedExternalVariable<int> Reaction::m_sequenceLength("Reaction_SequenceLength", "SequenceLength", 50,
                                                           Sys::AnyInt());
Sys::TypedExternalVariable<float> Reaction::m_buttonRespawnTime("Reaction_ButtonRespawnTime", "ButtonRespawnTime",
                                                                0.2f, AnyFloat());
Sys::TypedExternalVariable<float> Reaction::m_aiMinTime("Reaction_AIMinTime", "", 0.5f, AnyFloat());
Sys::TypedExternalVariable<float> Reaction::m_aiMaxTime("Reaction_AIMaxTime", "", 1.5f, AnyFloat());

MiniGame::Descriptor Reaction::ms_descriptor(Options::MINIGAME_REACTION, &Reaction::Create, "Data/Reaktion",
                                             "Reaktion");

// Field bursts

void Reaction::ClickArea::StartParticle()
{
    // A hit on a field whose burst is still running starts its time again. The timer and the
    // active flag are set even without an emitter, so Update ends the burst the same way.
    m_particleTimer = BURST_TIME;
    if (m_pParticleSystem && m_pParticleSystem->getNumEmitters() > 0)
    {
        // EndLoadImpl saved the emitter's rate and set it to 0, so the rate has to be put back
        // along with the enabled state.
        m_pParticleSystem->getEmitter(0)->setEmissionRate(m_emitterRate);
        m_pParticleSystem->getEmitter(0)->setEnabled(true);
    }
    m_particleActive = 1;
}

void Reaction::ClickArea::Update(float updateTime)
{
    if (!m_particleActive)
        return;
    m_particleTimer -= updateTime;
    if (m_particleTimer >= 0.0f)
        return;
    if (m_pParticleSystem && m_pParticleSystem->getNumEmitters() > 0)
    {
        m_pParticleSystem->getEmitter(0)->setEmissionRate(0.0f);
        m_pParticleSystem->getEmitter(0)->setEnabled(false);
    }
    m_particleTimer = 0.0f;
    m_particleActive = 0;
}

// The game

Reaction::Reaction(WeakPtr<MiniGameConfig> config)
    : MiniGame(config), m_gui(this), m_startIntro(0), m_restart(0), m_turnQuit(0), m_timer(0.0f), m_bestTime(0.0f),
      m_bestPlayer(NO_PLAYER), m_sequenceIndex(0), m_currentClickArea(NO_PLAYER), m_pCurrentEntity(nullptr),
      m_playerTime(), m_buttonRespawnTimer(0.0f), m_isSuddenDeath(0), m_cpuReactionTimer(0.0f), m_updateTime(0.0f),
      m_pRaySceneQuery(nullptr)
{
    m_bestTime = DefaultBestTime();
    InitStatemachine(S_INIT);
}

Reaction::~Reaction() {}

MiniGame* Reaction::Create(WeakPtr<MiniGameConfig> config)
{
    return new Reaction(config);
}

unsigned long Reaction::SequenceLength()
{
    // The lower bound of 0 matters for the cast: a tuned -1 would otherwise wrap to a huge
    // unsigned length. With a length of 0 the countdown is over at once and the full wall follows.
    return static_cast<unsigned long>(
        Sys::TunedClamp(static_cast<int>(m_sequenceLength), 0, ReactionLocal::LONGEST_SEQUENCE, m_sequenceLength.GetName()));
}

float Reaction::DefaultBestTime()
{
    return ReactionLocal::Duration(m_defaultBestTime);
}

const Reaction::Definition& Reaction::GetStatemachineDefinition()
{
    typedef Reaction R;
    // Each row pairs a state's handler with its exit. Every state here has exactly one, so the
    // machine is a ring that has to pass S_QUIT to reach S_INIT again.
    static const Definition definition = {"Game::Reaction",
                                          {{&R::StateInit, {{&R::TransitionStartIntro, S_INTRO}}},
                                           {&R::StateIntro, {{&R::TransitionIntroOver, S_COUNTDOWN}}},
                                           {&R::StateCountdown, {{&R::TransitionSequenceOver, S_CLEAR}}},
                                           {&R::StateClear, {{&R::TransitionWallOver, S_EXTRO}}},
                                           {&R::StateExtro, {{&R::TransitionExtroOver, S_QUIT}}},
                                           {&R::StateQuit, {{&R::TransitionRestart, S_INIT}}}}};
    return definition;
}

bool Reaction::IsCpuPlayer(unsigned long player) const
{
    return ReactionLocal::Services().GetPlayer(player).GetCpuPlayer() != 0;
}

void Reaction::Update(float updateTime)
{
    // The state handlers receive only a process state, so the time step is left in m_updateTime
    // for them and has to be stored before the machine runs.
    m_updateTime = updateTime;
    UpdateStatemachine();
    m_gui.Update(ReactionLocal::Services().GetUpdateTime());
    MiniGame::Update(updateTime);
}

void Reaction::UpdateRanking()
{
    m_rankings.clear();
    // Without a best player, after a tie or when nobody has finished, the ranking stays empty.
    // Otherwise the best player gets 1 and each other configured player 0.
    if (m_bestPlayer == NO_PLAYER)
        return;
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        m_rankings.insert(Rankings::value_type(i == m_bestPlayer ? 1.0f : 0.0f, i));
}

// Loading

std::array<Base::Sound*, 5> Reaction::Sounds()
{
    // This list serves IsLoadedImpl, BeginUnloadImpl and IsUnloadedImpl. A new sound has to be
    // added here as well as to the Init calls in BeginLoadImpl, or the load does not wait for it
    // and the unload does not quit it.
    return {&m_sfxReaktionlight00, &m_sfxReaktionlight01, &m_sfxReaktionhit00, &m_sfxReaktionmiss00, &m_musTra08};
}

void Reaction::BeginLoadImpl()
{
    MiniGameServices& services = ReactionLocal::Services();
    MiniGame::BeginLoadImpl();
    services.UpdateCandidateAnimations({ReactionLocal::STANDING_IDLE, CharacterCandidate::ANIMATION_STAND_WON_GAME,
                                        CharacterCandidate::ANIMATION_STAND_LOST_GAME});
    m_gui.BeginLoad();
    m_sceneLoader.SetResource("MaxScene", "spiel_reaktion.scene", GetResourceGroup());
    m_loader.AddObject(&m_sceneLoader);
    m_loader.BeginLoad();
    for (unsigned long r = 1; r <= ROWS; ++r)
    {
        for (unsigned long c = 1; c <= COLUMNS; ++c)
        {
            // Row 1, column 1 maps to index 0 and row 2, column 1 to COLUMNS. EndLoadImpl uses the
            // same formula, so a loader's particle system ends up at the lamp of its own field.
            std::unique_ptr<Base::MovableObjectLoader>& loader = m_particleLoaders[(r - 1) * COLUMNS + (c - 1)];
            loader.reset(new Base::MovableObjectLoader());
            loader->Setup(services.GetSceneManager(), ReactionLocal::FieldName(r, c) + "particlesystem",
                          "ParticleSystem");
            loader->GetParams()["templateName"] = "PE/reaktion";
            loader->BeginLoad();
        }
    }
    Base::AudioManager* audio = services.GetAudioManager();
    const Base::AudioManager::SoundType effect = Base::AudioManager::ST_SOUNDEFFECT;
    m_sfxReaktionlight00.Init(audio, effect, "sfx_reaktionlight_00.fsb", GetResourceGroup(), 0);
    m_sfxReaktionlight01.Init(audio, effect, "sfx_reaktionlight_01.fsb", GetResourceGroup(), 0);
    m_sfxReaktionhit00.Init(audio, effect, "sfx_reaktionhit_00.fsb", GetResourceGroup(), 0);
    m_sfxReaktionmiss00.Init(audio, effect, "sfx_reaktionmiss_00.fsb", GetResourceGroup(), 0);
    m_musTra08.Init(audio, Base::AudioManager::ST_MUSIC, "mus_tra_08.fsb", ReactionLocal::MUSIC_GROUP, 0);
}

bool Reaction::IsLoadedImpl()
{
    if (!MiniGame::IsLoadedImpl() || !m_loader.IsLoaded() || !ReactionLocal::Services().CandidateAnimationsComplete() ||
        !m_gui.IsLoaded())
        return false;
    for (const std::unique_ptr<Base::MovableObjectLoader>& loader : m_particleLoaders)
    {
        if (loader && !loader->IsLoaded())
            return false;
    }
    for (Base::Sound* sound : Sounds())
    {
        if (!sound->IsLoaded())
            return false;
    }
    return true;
}

void Reaction::EndLoadImpl()
{
    MiniGameServices& services = ReactionLocal::Services();
    services.EndCandidateAnimationUpdates();
    MiniGame::EndLoadImpl();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        Player& player = services.GetPlayer(i);
        if (CharacterCandidate* character = player.GetCharacter())
            character->SetCurrentAnimation(ReactionLocal::STANDING_IDLE, 0.0f, 1, 1, ReactionLocal::ANIMATION_BLEND, 0);
        player.SetResult("00:00:00");
    }
    // Every field is looked up now, so that a scene without one fails the load naming it.
    Ogre::SceneManager* scene = services.GetSceneManager();
    m_pRaySceneQuery = scene->createRayQuery(Ogre::Ray());
    for (unsigned long r = 1; r <= ROWS; ++r)
    {
        for (unsigned long c = 1; c <= COLUMNS; ++c)
        {
            const unsigned long index = (r - 1) * COLUMNS + (c - 1);
            const std::string name = ReactionLocal::FieldName(r, c);
            ClickArea& area = m_clickAreas[index];
            area = ClickArea();
            area.m_pEntity = scene->getEntity(name);
            area.m_pEntity->setQueryFlags(LAMP_QUERY_FLAG);
            area.m_pEntity->setVisible(false);
            area.m_pParticleSystem = static_cast<Ogre::ParticleSystem*>(m_particleLoaders[index]->GetMovableObject());
            Ogre::SceneNode* node = scene->getSceneNode(name);
            if (area.m_pParticleSystem)
            {
                node->attachObject(area.m_pParticleSystem);
                // Without the particle plug-in a template has no emitters: nothing to switch.
                if (area.m_pParticleSystem->getNumEmitters() > 0)
                {
                    Ogre::ParticleEmitter* emitter = area.m_pParticleSystem->getEmitter(0);
                    // The rate is saved before it is zeroed; the other way round StartParticle
                    // would restore 0 and the bursts would emit nothing.
                    area.m_emitterRate = emitter->getEmissionRate();
                    emitter->setEmissionRate(0.0f);
                    emitter->setEnabled(false);
                }
            }
        }
    }
    m_bestPlayer = NO_PLAYER;
    m_bestTime = DefaultBestTime();
    m_gameWinner = NO_PLAYER;
}

void Reaction::BeginUnloadImpl()
{
    // The state machine stops first, while the lamps, sounds and gui that its states use have not
    // yet begun to unload.
    QuitStatemachine();
    for (ClickArea& area : m_clickAreas)
    {
        // The particle systems come from the loaders below, so they leave their scene nodes and
        // the areas forget them before those loaders unload.
        if (area.m_pParticleSystem && area.m_pParticleSystem->isAttached())
            area.m_pParticleSystem->detachFromParent();
        area.m_pParticleSystem = nullptr;
    }
    for (std::unique_ptr<Base::MovableObjectLoader>& loader : m_particleLoaders)
    {
        if (loader)
            loader->BeginUnload();
    }
    m_loader.BeginUnload();
    m_gui.SetVisible(0);
    m_gui.BeginUnload();
    for (Base::Sound* sound : Sounds())
        sound->Quit(0);
    MiniGame::BeginUnloadImpl();
}

void Reaction::EndUnloadImpl()
{
    if (m_pRaySceneQuery)
    {
        // Ogre queries are destroyed through the scene manager that created them. With the pointer
        // null afterwards, ShootAt treats a shot as a miss.
        if (Ogre::SceneManager* scene = ReactionLocal::Services().GetSceneManager())
            scene->destroyQuery(m_pRaySceneQuery);
        m_pRaySceneQuery = nullptr;
    }
    MiniGame::EndUnloadImpl();
}

bool Reaction::IsUnloadedImpl()
{
    if (!MiniGame::IsUnloadedImpl() || !m_loader.IsUnloaded() || !m_gui.IsUnloaded())
        return false;
    for (const std::unique_ptr<Base::MovableObjectLoader>& loader : m_particleLoaders)
    {
        if (loader && !loader->IsUnloaded())
            return false;
    }
    for (Base::Sound* sound : Sounds())
    {
        if (!sound->IsUnloaded())
            return false;
    }
    return true;
}

// The sequencer's hooks

void Reaction::OnInit()
{
    m_isSuddenDeath = 0;
}

void Reaction::OnQuit()
{
    QuitStatemachine();
}

void Reaction::OnRoundInitEnter()
{
    if (Base::Camera* camera = ReactionLocal::Services().GetCamera())
    {
        if (m_gameCamera)
            camera->Start(*m_gameCamera, 0.0f);
    }
}

void Reaction::OnTurnInitEnter()
{
    m_startIntro = 1;
    m_turnQuit = 0;
    HideAllClickAreas();
}

void Reaction::OnTurnQuitEnter()
{
    m_gui.ShowTimeLeft(false);
    m_gui.ShowBestPlayer(false);
    m_gui.ShowPlayerTime(false);
    m_restart = 1;
}

void Reaction::OnTryQuitLeave()
{
    // No best player means either a tie or that nobody finished in time. Setting m_isSuddenDeath
    // also keeps Result from applying its shortcut times again in the added round.
    if (GetFlow().GetRemainingTrys() == 0 && GetFlow().GetRemainingTurns() == 1 && m_bestPlayer == NO_PLAYER)
    {
        m_isSuddenDeath = 1;
        m_bestTime = DefaultBestTime();
        // The new round is a fresh contest: a time from the tied round would otherwise stand as
        // best against the new round's finishers, even for a player who then runs out of time.
        for (float& time : m_playerTime)
            time = 0.0f;
        IncNumRounds();
    }
}

// The wall

void Reaction::HideAllClickAreas()
{
    for (ClickArea& area : m_clickAreas)
    {
        if (area.m_pEntity)
            area.m_pEntity->setVisible(false);
    }
}

void Reaction::ShowAllClickAreas()
{
    for (ClickArea& area : m_clickAreas)
    {
        if (area.m_pEntity)
            area.m_pEntity->setVisible(true);
    }
    m_sfxReaktionlight01.Play();
    ReactionLocal::Services().SetSignal(SIGNAL_WALL);
}

void Reaction::NextClickArea()
{
    // Drawing again until the field differs makes the lamp move after each hit of the sequence.
    // The loop needs at least two fields to end.
    unsigned long next;
    do
        next = static_cast<unsigned long>(OSRand() % static_cast<int>(NUM_FIELDS));
    while (next == m_currentClickArea);
    m_currentClickArea = next;
    m_pCurrentEntity = m_clickAreas[next].m_pEntity;
    m_buttonRespawnTimer = ReactionLocal::Duration(m_buttonRespawnTime);
}

void Reaction::CurrentClickAreaClicked(Ogre::MovableObject* object)
{
    // The burst is looked up by entity and not by m_currentClickArea, because on the full wall any
    // lamp can be the one hit.
    for (ClickArea& area : m_clickAreas)
    {
        if (area.m_pEntity && area.m_pEntity == object)
        {
            area.StartParticle();
            break;
        }
    }
    m_sfxReaktionhit00.Play();
    if (object)
        object->setVisible(false);
    // Tested before the increment. With a length of 50 the fiftieth hit still sees index 49 and
    // draws one more field, then raises the index to 50, which ends the countdown. Hits on the
    // full wall start at index 50 and draw none.
    if (m_sequenceIndex < SequenceLength())
        NextClickArea();
    ++m_sequenceIndex;
}

bool Reaction::ShootAt(float x, float y)
{
    Base::Camera* camera = ReactionLocal::Services().GetCamera();
    Ogre::Camera* ogreCamera = camera ? camera->GetOgreCamera() : nullptr;
    if (ogreCamera && m_pRaySceneQuery)
    {
        // x and y are viewport coordinates from 0 to 1, as Ogre's getCameraToViewportRay expects.
        // The sorting matters because the loop below judges the nearest visible entity and then
        // stops.
        m_pRaySceneQuery->setRay(ogreCamera->getCameraToViewportRay(x, y));
        m_pRaySceneQuery->setSortByDistance(true);
        m_pRaySceneQuery->setQueryMask(LAMP_QUERY_FLAG);
        m_pRaySceneQuery->setQueryTypeMask(Ogre::SceneManager::ENTITY_TYPE_MASK);
        for (const Ogre::RaySceneQueryResultEntry& entry : m_pRaySceneQuery->execute())
        {
            if (!entry.movable || !(entry.movable->getQueryFlags() & LAMP_QUERY_FLAG) || !entry.movable->isVisible())
                continue;
            // Every entity carries the flag unless its scene says otherwise: the first visible one
            // is a hit only when it is a lamp (the wall behind the lamps is a miss, never shot).
            for (const ClickArea& area : m_clickAreas)
            {
                if (area.m_pEntity == entry.movable)
                {
                    CurrentClickAreaClicked(entry.movable);
                    return true;
                }
            }
            break;
        }
    }
    m_sfxReaktionmiss00.Play();
    return false;
}

void Reaction::UpdateParticles(float updateTime)
{
    for (ClickArea& area : m_clickAreas)
        area.Update(updateTime);
}

void Reaction::UpdateTexts()
{
    const std::string player = ReactionGui::FormatTime(m_playerTime[m_currentPlayer < MAX_PLAYERS ? m_currentPlayer : 0], false);
    m_gui.SetPlayerTime(player.c_str());
    m_gui.SetTimeLeft(ReactionGui::FormatTime(m_timer, true).c_str());
    m_gui.SetBestPlayerTime(ReactionGui::FormatTime(m_bestTime, true).c_str());
    if (m_bestPlayer < MAX_PLAYERS)
        m_gui.SetBestPlayerName(ReactionLocal::Services().GetPlayer(m_bestPlayer).GetDisplayName());
    else
        m_gui.SetBestPlayerName("------");
}

void Reaction::ShowPointer(bool show)
{
    if (m_currentPlayer >= MAX_PLAYERS || IsCpuPlayer(m_currentPlayer))
        return;
    MiniGameServices& services = ReactionLocal::Services();
    const unsigned long bit = 1ul << m_currentPlayer;
    const unsigned long pointers = services.GetActivePlayerPointers();
    // Only this player's bit changes. For player 2 and a current set of 1, showing gives 1 | 4 = 5
    // and hiding gives 1 again.
    services.SetActivePlayerPointers(show ? (pointers | bit) : (pointers & ~bit));
}

// The wall argument is true in the countdown, where one lamp is lit at a time, and false in the
// clear state, where all of them are.
void Reaction::Step(float updateTime, bool wall)
{
    const unsigned long p = m_currentPlayer < MAX_PLAYERS ? m_currentPlayer : 0;
    m_timer -= updateTime;
    // m_timer began at m_bestTime, so the difference is the time used: with a best time of 180 and
    // 150.5 left it is 29.5. m_bestTime must therefore stay fixed until Result. Once the timer is
    // below 0, the value lies just above the best time and cannot beat it.
    m_playerTime[p] = m_bestTime - m_timer;
    if (wall && m_buttonRespawnTimer > 0.0f)
    {
        m_buttonRespawnTimer -= updateTime;
        if (m_buttonRespawnTimer < 0.0f)
        {
            if (m_pCurrentEntity)
                m_pCurrentEntity->setVisible(true);
            m_buttonRespawnTimer = 0.0f;
            m_sfxReaktionlight00.Play();
        }
    }
    // Nobody may shoot while the next lamp is waiting to light. The clear state has no such wait,
    // so a respawn time left over from the last hit of the sequence is ignored there.
    if (!wall || m_buttonRespawnTimer <= 0.0f)
    {
        if (IsCpuPlayer(p))
            HandleCpu(updateTime);
        else
            HandlePlayer();
    }
    UpdateTexts();
    UpdateParticles(updateTime);
}

void Reaction::Result(float timeLeft)
{
    MiniGameServices& services = ReactionLocal::Services();
    const unsigned long players = ConfiguredPlayers();
    const unsigned long current = m_currentPlayer < MAX_PLAYERS ? m_currentPlayer : 0;
    // With at least two players and a shortcut time between 0 and the default, these equal times
    // make the loop below end in a tie, which OnTryQuitLeave can turn into a sudden-death round.
    if (m_beginSuddenDeath && !m_isSuddenDeath)
    {
        for (unsigned long i = 0; i < MAX_PLAYERS; ++i)
            m_playerTime[i] = SUDDEN_DEATH_SHORTCUT_TIME;
    }
    Player& player = services.GetPlayer(current);
    if (timeLeft > 0.0f)
    {
        player.SetCurrentScore(Sys::TunedToInt(m_playerTime[current], 0ul, TIMED_OUT_SCORE, "Reaction_DefaultBestTime"));
        // The best time is worked out afresh from all stored times. With a default of 180 and
        // times of 40, 35, 0 and 0, player 0 leads first and player 1 takes over with 35; the
        // zeros are slots without a time.
        m_bestTime = DefaultBestTime();
        unsigned long roundWinner = NO_PLAYER;
        for (unsigned long i = 0; i < players; ++i)
        {
            const float t = m_playerTime[i];
            if (t > 0.0f && t < m_bestTime)
            {
                m_bestPlayer = i;
                m_gameWinner = i;
                m_bestTime = t;
                if (i == current)
                    PlayPlayerWin(NO_PLAYER);
                roundWinner = i;
            }
            else if (std::fabs(t - m_bestTime) <= FLT_EPSILON)
            {
                // FLT_EPSILON is so small that above 2 seconds only equal floats tie. A tie drops
                // the best player but keeps the best time, so a faster player later in the loop
                // can still win.
                m_bestPlayer = NO_PLAYER;
                m_gameWinner = NO_PLAYER;
            }
            else if (i == current)
            {
                PlayPlayerLost(NO_PLAYER);
            }
        }
        ClearRoundWinner();
        m_roundWinner = roundWinner;
        SetRoundWinner(roundWinner);
        const std::string text = ReactionGui::FormatTime(m_playerTime[current], false);
        m_gui.SetPlayerTime(text.c_str());
        player.SetResult(text.c_str());
    }
    else
    {
        // When time has run out, the best player and best time stay as they were, so the next
        // player still has to beat them.
        player.SetResult("---");
        player.SetCurrentScore(TIMED_OUT_SCORE);
    }
    UpdateTexts();
}

// The inner state machine

void Reaction::StateInit(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        m_restart = 0;
        m_turnQuit = 0;
        m_currentClickArea = NO_PLAYER;
    }
}

void Reaction::StateIntro(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
            ReactionLocal::Services().GetPlayer(i).SetCurrentScore(0);
        m_gui.ShowTimeLeft(true);
        m_gui.ShowBestPlayer(true);
        m_gui.ShowPlayerTime(true);
        m_startIntro = 0;
        // m_timer is shared by the states: the intro's length here, the time left to play in the
        // countdown and clear states, and the extro's length after that.
        m_timer = ReactionLocal::Duration(m_introDuration);
        m_buttonRespawnTimer = ReactionLocal::Duration(m_buttonRespawnTime);
        ShowPointer(true);
        break;
    case Sys::PS_UPDATE:
        m_timer -= m_updateTime;
        break;
    case Sys::PS_LEAVE:
        m_timer = 0.0f;
        break;
    default:
        break;
    }
}

void Reaction::StateCountdown(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        // The limit is the best time so far, so whoever finishes with time left has beaten it.
        m_timer = m_bestTime;
        m_sequenceIndex = 0;
        NextClickArea();
        break;
    case Sys::PS_UPDATE:
        Step(m_updateTime, true);
        break;
    case Sys::PS_LEAVE:
        // Unlike the other timed states, this one does not reset m_timer on leaving, since the
        // clear state goes on with the time left.
        UpdateTexts();
        break;
    default:
        break;
    }
}

void Reaction::StateClear(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        // A countdown that ran out arrives here with m_timer below 0, so the wall stays dark and
        // TransitionWallOver holds straight away.
        if (m_timer > 0.0f)
            ShowAllClickAreas();
        break;
    case Sys::PS_UPDATE:
        Step(m_updateTime, false);
        break;
    case Sys::PS_LEAVE:
        // Result needs the time left, so it has to come before the reset.
        Result(m_timer);
        m_timer = 0.0f;
        break;
    default:
        break;
    }
}

void Reaction::StateExtro(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        m_timer = ReactionLocal::Duration(m_extroDuration);
        ShowPointer(false);
        break;
    case Sys::PS_UPDATE:
        m_timer -= m_updateTime;
        UpdateParticles(m_updateTime);
        break;
    case Sys::PS_LEAVE:
        m_timer = 0.0f;
        break;
    default:
        break;
    }
}

void Reaction::StateQuit(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        m_turnQuit = 1;
}

bool Reaction::TransitionSequenceOver()
{
    return m_sequenceIndex >= SequenceLength() || m_timer < 0.0f;
}

bool Reaction::TransitionWallOver()
{
    // The index runs on from the sequence. A lamp that was shot is hidden and ShootAt skips hidden
    // ones, so NUM_FIELDS more hits clear the wall: with a length of 50 it is done at 50 +
    // NUM_FIELDS.
    return m_sequenceIndex >= SequenceLength() + NUM_FIELDS || m_timer < 0.0f;
}
} // namespace Game
