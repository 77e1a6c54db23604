/*
 * Runs the common course of a quiz minigame, from loading through scoring to unloading.
 * BeginLoadImpl starts the loads, IsLoadedImpl polls them, and EndLoadImpl then looks up scene
 * nodes and builds the player cameras; the unload methods undo this in the same three stages.
 * During play, OnTryQuitEnter turns the scores into m_gameWinner by way of FindLeader, and Update
 * polls the display for timer beeps. m_sounds, SOUND_FILES and SOUND_MEMBERS are matched by index,
 * so their orders must agree.
 */
#include "Game_QuizGame.h"

#include "Game_CharacterCandidate.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"
#include "Game_QuestionDatabaseResource.h"
#include "Game_QuestionDatabaseResourceManager.h"
#include "Game_QuestionStream.h"
#include "Game_QuizGameGui.h"

#include "Base_AudioManager.h"
#include "Base_CameraBehaviorNode.h"

#include "Sys_Debug.h"

#include "os/os.h"

#include "OgreSceneManager.h"

#include <cstdio>

namespace Game
{
namespace
{
MiniGameServices& QuizServices()
{
    return MiniGameServices::Get();
}

// Entry i is bound to m_sounds[i]. A new effect needs the same position here, in SOUND_MEMBERS and
// in the constructor's list, and the literal counts 13 and 14 in the loops must follow.
const char* const SOUND_FILES[13] = {
    "sfx_question_00.fsb",   "sfx_buzzer_00.fsb",     "sfx_wronganswer_00.fsb", "sfx_rightanswer_00.fsb",
    "sfx_wronganswer_01.fsb", "sfx_rightanswer_01.fsb", "sfx_quizresolve_00.fsb", "sfx_quizpoint_00.fsb",
    "sfx_quizpoint_01.fsb",  "sfx_quizpoint_02.fsb",  "sfx_quizpoint_03.fsb",  "sfx_countdown_00.fsb",
    "sfx_countdown_01.fsb"};

const char* const SOUND_MEMBERS[14] = {
    "m_sfxQuestion00",   "m_sfxBuzzer00",     "m_sfxWronganswer00", "m_sfxRightanswer00", "m_sfxWronganswer01",
    "m_sfxRightanswer01", "m_sfxQuizresolve00", "m_sfxQuizpoint00",   "m_sfxQuizpoint01",   "m_sfxQuizpoint02",
    "m_sfxQuizpoint03",  "m_sfxCountdown00",  "m_sfxCountdown01",   "m_musTra"};

constexpr const char* QUIZ_SOUND_GROUP = "General";
constexpr const char* DATABASE_GROUP = "Quiz";
constexpr float SEATED_IDLE_BLEND_TIME = 0.3f;
} // namespace

QuizGame::QuizGame(WeakPtr<MiniGameConfig> config, unsigned int maxScore)
    : MiniGame(config), m_maxScore(maxScore), m_isSuddenDeath(0),
      m_sounds{&m_sfxQuestion00,   &m_sfxBuzzer00,     &m_sfxWronganswer00, &m_sfxRightanswer00, &m_sfxWronganswer01,
               &m_sfxRightanswer01, &m_sfxQuizresolve00, &m_sfxQuizpoint00,   &m_sfxQuizpoint01,   &m_sfxQuizpoint02,
               &m_sfxQuizpoint03,  &m_sfxCountdown00,  &m_sfxCountdown01,   &m_musTra},
      m_unboundReported(false)
{
    // The camera pointers must be null before anything else happens, because DeletePlayerCameras
    // deletes whatever they hold.
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
    {
        m_playerCameras[i] = nullptr;
        m_players[i].SetGame(this);
        m_lastScore[i] = 0;
    }
    m_sceneLoader.SetResource("MaxScene", SCENE_NAME, SCENE_GROUP);
}

QuizGame::~QuizGame()
{
    DeletePlayerCameras();
}

// Each pointer is nulled after the delete, so repeated calls from EndLoadImpl, EndUnloadImpl and
// the destructor delete nothing twice.
void QuizGame::DeletePlayerCameras()
{
    for (Base::Camera::Behavior*& camera : m_playerCameras)
    {
        delete camera;
        camera = nullptr;
    }
}

WeakPtr<QuizGameGui> QuizGame::GetQuizGameGui()
{
    return dynamic_cast<QuizGameGui*>(GetGui());
}

WeakPtr<QuizGamePlayer> QuizGame::GetPlayer(unsigned int i)
{
    SYS_ASSERT_TEXT(i < MAX_PLAYERS, "_i < MAX_PLAYERS", "INVALID PLAYER");
    return i < MAX_PLAYERS ? &m_players[i] : nullptr;
}

Sys::Bitfield<unsigned long> QuizGame::GetAllPlaying() const
{
    Sys::Bitfield<unsigned long> players(0);
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
        players.SetBit(i, m_players[i].IsPlaying());
    return players;
}

// Both flags are tested because SetPlayingThisTurn skips players who are out of the game, so their
// turn flag may still hold an old value.
Sys::Bitfield<unsigned long> QuizGame::GetAllPlayingThisTurn() const
{
    Sys::Bitfield<unsigned long> players(0);
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
        players.SetBit(i, m_players[i].IsPlaying() && m_players[i].IsPlayingThisTurn());
    return players;
}

void QuizGame::SetPlayingThisTurn(Sys::Bitfield<unsigned long> players)
{
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
    {
        if (m_players[i].IsPlaying())
            m_players[i].SetPlayingThisTurn(players.GetBit(i));
    }
}

// The set is passed as a copy, so an operation that changes a player's playing state does not
// alter which slots are still to be visited.
void QuizGame::ForEachPlayerInBitField(Sys::Bitfield<unsigned long> players, Operation operation)
{
    ForEachSlot(players, [operation](QuizGamePlayer& player) { (player.*operation)(); });
}

void QuizGame::ForEachPlayerInBitField(Sys::Bitfield<unsigned long> players, void (QuizGamePlayer::*operation)(int),
                                       int argument)
{
    ForEachSlot(players, [operation, argument](QuizGamePlayer& player) { (player.*operation)(argument); });
}

void QuizGame::ForEachPlayerInBitField(Sys::Bitfield<unsigned long> players,
                                       void (QuizGamePlayer::*operation)(unsigned int), unsigned int argument)
{
    ForEachSlot(players, [operation, argument](QuizGamePlayer& player) { (player.*operation)(argument); });
}

// A score equal to the best so far removes the leader and a higher one sets a new one, so only a
// tie at the top counts. Scores 5, 5, 7 give slot 2 with best 7; 3, 5, 5 give NO_PLAYER with best
// 5. As best starts at 0, nobody leads before the first point.
unsigned long QuizGame::FindLeader(unsigned int& best, bool playingOnly) const
{
    best = 0;
    unsigned long leader = NO_PLAYER;
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        if (playingOnly && !m_players[i].IsPlaying())
            continue;
        const unsigned int score = m_players[i].GetScore();
        if (score > best)
        {
            best = score;
            leader = i;
        }
        else if (score == best)
            leader = NO_PLAYER;
    }
    return leader;
}

// A round winner is a player whose score changed since the previous call, so several slots can be
// marked at once. Call it once per turn: m_lastScore is renewed here, and a second call would find
// no change.
void QuizGame::ProcessTurnQuitWinner()
{
    ClearRoundWinner();
    unsigned int best = 0;
    const unsigned long leader = FindLeader(best);
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        const unsigned int score = m_players[i].GetScore();
        if (score != m_lastScore[i])
            SetRoundWinner(i);
        m_lastScore[i] = score;
    }
    m_gameWinner = leader;
}

// With a target of 10, scores 10, 8, 6 have a leader and lead to ForceLastRound. Scores 10, 10, 7
// have none, so a round is added and slot 2 is taken out, which also removes it from later
// FindLeader calls. Below the target only m_gameWinner is renewed.
void QuizGame::ProcessRoundQuitWithScore(unsigned int target)
{
    bool reached = false;
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        reached = reached || (m_players[i].IsPlaying() && m_players[i].GetScore() >= target);
    unsigned int best = 0;
    const unsigned long leader = FindLeader(best);
    if (reached)
    {
        if (leader != NO_PLAYER)
            ForceLastRound();
        else
        {
            m_isSuddenDeath = 1;
            IncNumRounds();
            for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
            {
                if (m_players[i].IsPlaying() && m_players[i].GetScore() != best)
                    m_players[i].SetPlaying(0);
            }
        }
    }
    m_gameWinner = leader;
}

void QuizGame::ShowPlayerCamera(unsigned int i, float seconds)
{
    Base::Camera* camera = QuizServices().GetCamera();
    Base::Camera::Behavior* behavior = GetPlayerCamera(i);
    if (camera && behavior)
        camera->Start(*behavior, seconds);
}

void QuizGame::ShowGameCamera(float seconds)
{
    Base::Camera* camera = QuizServices().GetCamera();
    if (camera && GetGameCamera())
        camera->Start(*GetGameCamera(), seconds);
}

// The final beep takes precedence over the ordinary one, and at most one sound starts per call.
void QuizGame::UpdateGuiSoundEvents()
{
    WeakPtr<QuizGameGui> gui = GetQuizGameGui();
    if (gui.IsNull())
        return;
    Base::Sound* beep = nullptr;
    if (gui->ShouldPlayFinalTimerBeep())
        beep = &m_sfxCountdown01;
    else if (gui->ShouldPlayTimerBeep())
        beep = &m_sfxCountdown00;
    if (beep && beep->IsLoaded())
        beep->Play();
}

// QuizGameGui::Update clears the beep flags, so they are read on both sides of the base update:
// first those raised since the last frame, then those raised during it and still set.
void QuizGame::Update(float seconds)
{
    UpdateGuiSoundEvents();
    MiniGame::Update(seconds);
    UpdateGuiSoundEvents();
}

// The key is built so that higher is better. Crosses are negated: 2 crosses (-2) rank above 3
// (-3). In other games the double bonus adds half a point, which only separates equal scores: 7
// with the bonus gives 7.5, above 7 and below 8.
void QuizGame::UpdateRanking()
{
    m_rankings.clear();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        const QuizGamePlayer& player = m_players[i];
        float value;
        if (GetScoreType() == ST_CROSS)
            value = -static_cast<float>(player.GetNumCrosses());
        else
            value = static_cast<float>(player.GetScore()) + (player.GetDoubleBonus() ? 0.5f : 0.0f);
        m_rankings.insert(Rankings::value_type(value, i));
    }
}

// ProcessTurnQuitWinner compares with m_lastScore, so old values left here would mark false round
// winners in the first turn.
void QuizGame::OnInit()
{
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        m_lastScore[i] = 0;
    MiniGame::OnInit();
}

void QuizGame::OnTryRunEnter()
{
    MiniGame::OnTryRunEnter();
    for (QuizGamePlayer& player : m_players)
    {
        if (!player.GetPlayer().IsNull())
            player.AnimateIdle();
    }
}

void QuizGame::OnTryQuitEnter()
{
    MiniGame::OnTryQuitEnter();
    if (GetScoreType() == ST_CROSS || m_maxScore == NO_TARGET)
        return;
    ProcessTurnQuitWinner();
    // The target is tested only with no try and one turn remaining, so a player who reaches it
    // early does not cut the round short.
    if (GetRemainingTrys() == 0 && GetRemainingTurns() == 1)
        ProcessRoundQuitWithScore(m_maxScore);
}

// Without separate controllers only the humans are counted: one human against three CPU players
// qualifies, two humans do not.
bool QuizGame::EachHumanHasOwnRemote() const
{
    MiniGameServices& services = QuizServices();
    if (!services.GetUseOnlyOneController() && services.GetControlMode() == CM_MULTIPLE_CONTROLS)
        return true;
    unsigned int humans = 0;
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        humans += services.GetPlayer(i).GetCpuPlayer() ? 0 : 1;
    return humans <= 1;
}

bool QuizGame::IsReallyParallel() const
{
    if (MiniGame::IsReallyParallel())
        return true;
    // Two humans sharing one remote take turns: played in parallel, the second would be bound
    // to a remote that is not there and could never answer.
    return !m_config.IsNull() && m_config->gameMode == GM_DUELL && SupportParallelPlaying() && EachHumanHasOwnRemote();
}

void QuizGame::BeginLoadImpl()
{
    MiniGame::BeginLoadImpl();
    m_sceneLoader.BeginLoad();
    MiniGameServices& services = QuizServices();
    std::vector<unsigned long> animations = {
        CharacterCandidate::ANIMATION_SIT_IDLE,     CharacterCandidate::ANIMATION_SIT_LOST_GAME,
        CharacterCandidate::ANIMATION_SIT_LOST_ROUND, CharacterCandidate::ANIMATION_SIT_WON_GAME,
        CharacterCandidate::ANIMATION_SIT_WON_ROUND, CharacterCandidate::ANIMATION_SIT_BUZZ};
    services.UpdateCandidateAnimations(animations);
    // After the request: what a game adds reaches only the players' configuration.
    RegisterCustomAnimations(animations);
    // Visits the unused slots too, so that none stays in the game from an earlier load with more
    // players.
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
    {
        if (i < ConfiguredPlayers())
        {
            m_players[i].Init(i);
            services.ConfigurePlayer(services.GetPlayer(i), i + 1, nullptr, animations);
            m_players[i].SetPlaying(1);
        }
        else
            m_players[i].SetPlaying(0);
    }
    Base::AudioManager* audio = services.GetAudioManager();
    // Binds the effects only. The music at index 13 follows in BeginLoadContent if the content
    // names a bank, yet IsLoadedImpl waits for all 14.
    for (unsigned int i = 0; i < 13; ++i)
        m_sounds[i]->Init(audio, Base::AudioManager::ST_SOUNDEFFECT, SOUND_FILES[i], QUIZ_SOUND_GROUP, 0);
    m_unboundReported = false;
    BeginLoadContent();
}

// The file resource gets its target database before the load starts, so the questions are read
// into the game's own object. The stream is added with the file as its prerequisite, while the
// display depends on neither. The group is started even when empty, because IsLoadedImpl waits for
// it.
void QuizGame::BeginLoadContent()
{
    m_contentLoader.Reset();
    if (m_content.databaseFile && m_content.database)
    {
        m_databaseFile.SetResource(QuestionDatabaseResourceManager::RESOURCE_TYPE, m_content.databaseFile,
                                   DATABASE_GROUP);
        QuestionDatabaseResourcePtr(m_databaseFile.GetResource())->SetQuestionDatabase(m_content.database);
        m_contentLoader.AddObject(&m_databaseFile);
        if (m_content.stream)
        {
            m_content.stream->SetQuestionDatabase(m_content.database);
            if (m_content.streamGroup)
                m_content.stream->SetResourceGroup(m_content.streamGroup);
            m_contentLoader.AddObject(m_content.stream, &m_databaseFile);
        }
    }
    if (m_content.display)
        m_contentLoader.AddObject(m_content.display);
    m_contentLoader.BeginLoad();
    if (m_content.music)
        m_musTra.Init(QuizServices().GetAudioManager(), Base::AudioManager::ST_MUSIC, m_content.music,
                      QUIZ_SOUND_GROUP, 0);
}

bool QuizGame::IsLoadedImpl()
{
    if (!MiniGame::IsLoadedImpl() || !m_sceneLoader.IsLoaded() ||
        !QuizServices().CandidateAnimationsComplete() || !m_contentLoader.IsLoaded())
        return false;
    for (unsigned int i = 0; i < 14; ++i)
    {
        if (m_sounds[i]->IsLoaded())
            continue;
        // A sound with a name is merely still loading; one without a name was never bound and
        // would hold up the loading for good.
        if (m_sounds[i]->GetName().empty() && !m_unboundReported)
        {
            OSReport("Game::QuizGame: the sound %s of minigame %d was never bound, so the game never finishes "
                     "loading\n",
                     SOUND_MEMBERS[i], static_cast<int>(GetGameID()));
            m_unboundReported = true;
        }
        return false;
    }
    return true;
}

void QuizGame::EndLoadImpl()
{
    MiniGame::EndLoadImpl();
    MiniGameServices& services = QuizServices();
    services.EndCandidateAnimationUpdates();
    const unsigned long players = ConfiguredPlayers();
    for (unsigned long i = 0; i < players; ++i)
        m_players[i].SetGui(GetQuizGameGui());
    Ogre::SceneManager* scene = services.GetSceneManager();
    // Exactly one desk is shown: Spielerpult_2 for up to two players, Spielerpult_4 for more.
    // UseAlternateCharacterPositions uses the same limit for the camera names, so change both
    // together.
    scene->getSceneNode("Spielerpult_2")->setVisible(GetNumPlayers() <= 2, true);
    scene->getSceneNode("Spielerpult_4")->setVisible(GetNumPlayers() > 2, true);
    DeletePlayerCameras();
    for (unsigned long i = 0; i < players; ++i)
    {
        char name[64];
        // The node names count from 1: slot 0 gives minigame_cam_03_1_b at the small desk, slot 2
        // gives minigame_cam_03_3 at the large one.
        std::snprintf(name, sizeof(name), "minigame_cam_03_%d%s", static_cast<int>(i + 1),
                      UseAlternateCharacterPositions() ? "_b" : "");
        m_playerCameras[i] = new Base::CameraBehaviorNode(scene->getSceneNode(name));
        if (CharacterCandidate* character = services.GetPlayer(i).GetCharacter())
            character->SetCurrentAnimation(CharacterCandidate::ANIMATION_SIT_IDLE, 0.0f, 1, 1, SEATED_IDLE_BLEND_TIME,
                                           0);
    }
    WeakPtr<QuizGameGui> gui = GetQuizGameGui();
    if (GetScoreType() == ST_POINTS && !gui.IsNull())
        gui->SetMaxScore(m_maxScore);
    // A game that opens in sudden death starts all its players level at m_maxScore, in crosses or
    // in score.
    if (m_beginSuddenDeath)
    {
        for (unsigned long i = 0; i < players; ++i)
        {
            if (GetScoreType() == ST_CROSS)
                m_players[i].SetNumCrosses(m_maxScore);
            else
                m_players[i].SetScore(m_maxScore);
        }
    }
}

void QuizGame::BeginUnloadImpl()
{
    for (Base::Sound* sound : m_sounds)
        sound->Quit(0);
    // The camera was handed these behaviors by reference, so they are stopped while they still
    // exist; EndUnloadImpl deletes them later.
    if (Base::Camera* camera = QuizServices().GetCamera())
    {
        for (Base::Camera::Behavior* behavior : m_playerCameras)
        {
            if (behavior)
                camera->Stop(*behavior);
        }
    }
    m_sceneLoader.BeginUnload();
    m_contentLoader.BeginUnload();
    QuizServices().ResetCandidateAnimations();
    MiniGame::BeginUnloadImpl();
}

bool QuizGame::IsUnloadedImpl()
{
    if (!MiniGame::IsUnloadedImpl())
        return false;
    for (Base::Sound* sound : m_sounds)
    {
        if (!sound->IsUnloaded())
            return false;
    }
    // The candidate animations are awaited as well, because BeginUnloadImpl has asked for their
    // reset.
    return m_sceneLoader.IsUnloaded() && m_contentLoader.IsUnloaded() &&
           QuizServices().CandidateAnimationsComplete();
}

void QuizGame::EndUnloadImpl()
{
    DeletePlayerCameras();
    MiniGame::EndUnloadImpl();
}
} // namespace Game
