/*
 * Runs the show around the minigames as a state machine: presentation, teaser, pregame screen,
 * intro, game, end screen and standings, then round again, or out through the finale or the menu.
 * The state methods are called with enter, update and leave, and the table in
 * GetStatemachineDefinition names the Transition tests that lead out of each state. States work
 * together through shared flags such as m_startTeaser, m_showWinner and m_returnToMainmenu.
 * Loading is often begun in one state and awaited by a later test. StatePregameInit has the game
 * created; it must be unloaded before DeleteMiniGame removes it.
 */
#include "Game_MiniGameState.h"

#include "Game_AudioCommentsManager.h"
#include "Game_CharacterCandidate.h"
#include "Game_Core.h"
#include "Game_ExternalVariableManager.h"
#include "Game_MiniGame.h"
#include "Game_PlayerManager.h"
#include "Game_SaveGame.h"
#include "Game_StudioState.h"

#include "Sys_Debug.h"

#include "OgreAnimationState.h"
#include "OgreEntity.h"
#include "OgreResourceGroupManager.h"
#include "OgreSceneManager.h"
#include "OgreSceneNode.h"
#include "OgreViewport.h"
#include "OgreWiiResourceBackgroundQueue.h"

#include "os/os.h"

#include <cstdio>

namespace Game
{
// Read when StateCameraToMenuPos fades the applause; the fade at the end of the presentation uses
// a fixed second instead.
Sys::TypedExternalVariable<float>
    MiniGameState::ms_applauseFadeTime("MiniGameState_ApplauseFadeTime",
                                       "Time in seconds how long the heavy applause fades out", 1.0f,
                                       Sys::Range<float>(1.0f, 0.0f));
// Delay before the popups of the intro and of the end screen. It is also handed to a game's flow
// when the game is created.
Sys::TypedExternalVariable<float> MiniGameState::ms_popupStartTime("MiniGame_PopupStartTime",
                                                                   "MiniGame_PopupStartTime", 0.5f,
                                                                   Sys::Range<float>(1.0f, 0.0f));
Sys::TypedExternalVariable<float> MiniGameState::ms_popupLifetime("MiniGame_PopupLifetime",
                                                                  "MiniGame_PopupLifetime", 2.0f,
                                                                  Sys::Range<float>(1.0f, 0.0f));
// While this is on, GetCurrentMiniGameID answers the slot car game whatever the order says.
Sys::TypedExternalVariable<bool> MiniGameState::ms_showFinale("MiniGame_ShowFinale", "MiniGame_ShowFinale",
                                                              false, Sys::Range<bool>(true, false));
Sys::TypedExternalVariable<int> MiniGameState::ms_pointsTie("MiniGame_PointsTie", "MiniGame_PointsTie", 60,
                                                            Sys::Range<int>(1, 0));
Sys::TypedExternalVariable<int> MiniGameState::ms_pointsPartyWin("MiniGame_PointsPartyWin",
                                                                 "MiniGame_PointsPartyWin", 7,
                                                                 Sys::Range<int>(1, 0));

// Indexed directly by the difficulty value, so the names must stand in the order of that
// enumeration.
const char* const MiniGameState::DIFFICULTY_FILES[MAX_DIFFICULTY] = {
    "minigames_easy.ini", "minigames_normal.ini", "minigames_hard.ini"};

namespace
{
Core& TheCore()
{
    return Core::GetSingleton();
}

Options& TheOptions()
{
    return TheCore().GetOptions();
}

Player& PlayerAt(u32 index)
{
    return *TheCore().GetPlayermanager().GetPlayer(index);
}

// Gives null when the scene or the node is missing. The node is tested for first because Ogre's
// getSceneNode raises an error for an unknown name.
Ogre::SceneNode* SceneNode(const char* name)
{
    Ogre::SceneManager* scene = TheCore().GetSceneManager();
    return scene && scene->hasSceneNode(name) ? scene->getSceneNode(name) : nullptr;
}

// The character of a player slot, or null.
CharacterCandidate* CharacterOf(u32 player)
{
    return PlayerAt(player).GetCharacter();
}

// The choices of ButtonReleased, whose default case answers for BUTTON_SKIP.
enum WhichButton
{
    BUTTON_LEFT,
    BUTTON_CONFIRM,
    BUTTON_RIGHT,
    BUTTON_PAUSE,
    BUTTON_SKIP
};
} // namespace

// The configuration set here only gives the members defined values; Init replaces it from the
// options before a show runs. Sound handles start at -1, which stands for nothing playing.
MiniGameState::MiniGameState()
    : m_soundQuizmasterPresentationHandle(-1),
      m_miniGame(nullptr), m_miniGameConfig{CM_SINGLE_CONTROL, PM_SINGLEPLAYER, D_EASY, 1, GM_DUELL},
      m_currentMinigame(0), m_currentMinigameID(Options::MINIGAME_NONE), m_pregameGui(this),
      m_IntermediateResultGui(this), m_showWinner(0), m_moderator(nullptr), m_timer(0.0f),
      m_teaserTimeout(0.0f), m_playerConfirmed{0, 0, 0, 0}, m_numWonMiniGames{0, 0, 0, 0}, m_startNextGame(0),
      m_winner(NO_PLAYER), m_allGamesComplete(0), m_startPresentation(0), m_startTeaser(0),
      m_player1Confirmed(0), m_presentationComplete(0), m_pause(0), m_testGame(0), m_repeatGame(0),
      m_selectGame(0), m_unloadComplete(0), m_returnToMainmenu(0), m_isUnloading(0), m_pointerStates(0),
      m_cameraInPosition(0), m_controllerError(0), m_continueGame(0), m_popupTimer(0.0f), m_popupVisible(0),
      m_ambMinigameDoneHandle(-1), m_testGameEnded(0), m_finaleCameraStarted(0),
      m_moderatorAnimationsRequested(0)
{
    InitStatemachine(S_INIT);
    m_statemachineData.initialState = S_INIT;
}

MiniGameState::~MiniGameState()
{
    // The normal way out is DeleteMiniGame, which also takes the game away from the reactions.
    // That is why the game is expected to be gone by now.
    SYS_ASSERT(m_miniGame == nullptr, "The minigame must be deleted before its host");
    delete m_miniGame;
}

void MiniGameState::ClearResults()
{
    // These are the arena's wins, counted up in EnterStandings. The other modes take their winners
    // from the options.
    for (u32& wins : m_numWonMiniGames)
        wins = 0;
}

// ---------------------------------------------------------------------------------------------
// Called by the studio state

void MiniGameState::Init()
{
    // Chooses where the show begins. A continued show takes its position from the options. A new
    // one resets the game there, starts at position 0 and shuffles the order. The test mode uses
    // the single identifier set in the options. An arena outside the test mode keeps the position
    // and identifier it already has.
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "MiniGameState::Init");
    m_returnToMainmenu = 0;
    Options& options = TheOptions();
    m_miniGameConfig.playerMode = options.GetPlayerMode();
    m_miniGameConfig.controlMode = options.GetControlMode();
    // The chosen difficulty acts through the tuning file only.
    m_miniGameConfig.difficulty = D_EASY;
    m_miniGameConfig.numPlayers = options.GetNumPlayer();
    m_miniGameConfig.gameMode = options.GetGameMode();
    const bool arena = m_miniGameConfig.gameMode == GM_ARENA;

    // Only a new show may reset the options' game, because a continued one still needs its stored
    // position and results.
    if (!m_continueGame && !arena)
        options.ResetGame();
    if (m_continueGame && !arena)
    {
        m_currentMinigame = options.GetCurrentMiniGame();
        m_currentMinigameID = GetCurrentMiniGameID();
    }
    if (!m_continueGame && !options.IsMiniGameTestMode() && !arena)
    {
        m_currentMinigame = 0;
        options.SetCurrentMiniGame(0);
        options.RandomizeMiniGameOrder(m_miniGameConfig.gameMode == GM_PARTY);
        // Looked up after the shuffle; before it, position 0 would still name a game of the
        // previous order.
        m_currentMinigameID = GetCurrentMiniGameID();
    }
    // A winner left over from an earlier show would make UpdateQuit go to the finale after the
    // first game.
    m_showWinner = 0;
    if (options.IsMiniGameTestMode() && !m_continueGame)
    {
        m_currentMinigame = 0;
        m_currentMinigameID = options.GetMiniGameID();
    }
    InitStatemachine(S_INIT);
    // Left at 1, this flag would keep TransitionStartNextGame from being taken and open the way to
    // the finale.
    m_allGamesComplete = 0;

    m_defaultCamera.SetNode(SceneNode(DEFAULT_CAMERA_NODE));
    Ogre::SceneManager* scene = TheCore().GetSceneManager();
    // Ogre raises an error for an unknown animation state, hence the test. With null the show
    // camera has no animation, which StatePresentationLoader allows for when it rewinds.
    m_showCamera.SetAnimationState(scene && scene->hasAnimationState(SHOW_CAMERA_ANIMATION)
                                       ? scene->getAnimationState(SHOW_CAMERA_ANIMATION)
                                       : nullptr,
                                   1);
}

void MiniGameState::Update()
{
    // The signal is the game's number less one, so game 5 sends 4. It goes out before the state
    // machine runs, and signals set by the states follow it in the same frame.
    if (m_miniGame)
        SetSignal(static_cast<unsigned int>(m_miniGame->GetGameID()) - 1);
    UpdateStatemachine();
    // Comes after the states, so the applause and animations they ask for in this frame have
    // already been requested.
    TheCore().GetCharacterAnimationManager().Update();
}

void MiniGameState::Quit()
{
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "MiniGameState::Quit");
    QuitStatemachine();
}

void MiniGameState::ContinueGame()
{
    // Reverses what UpdateGameRun does when a pause begins: the page goes, the game is told and
    // its screen returns. The pointers and the cursor pack saved at that moment are then put back.
    m_pregameGui.SetVisible(0);
    m_pause = 0;
    if (m_miniGame)
    {
        m_miniGame->OnPauseLeave();
        m_miniGame->GetGui()->SetVisible(1);
    }
    PlayerManager& players = TheCore().GetPlayermanager();
    players.SetActivePlayerPointers(m_pointerStates);
    // With no saved pack the one in force stays.
    if (!m_savedCursorPack.IsNull())
        players.SetCursorPack(m_savedCursorPack);
}

void MiniGameState::SetStartNextGame()
{
    // Arena has no next game of its own: the players choose one.
    if (m_miniGameConfig.gameMode == GM_ARENA)
        m_selectGame = 1;
    else
        m_startNextGame = 1;
}

void MiniGameState::SetRepeatGame()
{
    // A show goes on with its next position (or its finale): no game of it is played twice.
    if (m_miniGameConfig.gameMode == GM_ARENA)
        m_repeatGame = 1;
    else
        m_startNextGame = 1;
}

// ---------------------------------------------------------------------------------------------
// Helpers

u32 MiniGameState::GetCurrentMiniGameID() const
{
    // The override comes first, so the order is not consulted while it is on. Otherwise
    // m_currentMinigame must be a position the order holds; EnterStandings tests that before it
    // calls this after the last game.
    if (ms_showFinale)
        return Options::MINIGAME_SLOTCAR;
    return TheOptions().GetMiniGameByOrder(m_currentMinigame);
}

bool MiniGameState::InitMiniGame()
{
    // Creates the game for m_currentMinigameID unless one already exists, and answers false when
    // no game is registered under that number. m_miniGame then stays null and m_returnToMainmenu
    // is raised. The loading states still pass, because a missing game counts as loaded, and
    // StatePregameReady leaves for the menu.
    m_repeatGame = 0;
    m_selectGame = 0;
    m_allGamesComplete = 0;
    if (m_miniGame)
        return true;
    // Only numbers the enumeration holds are identifiers (a save file's order may say anything).
    const MiniGame::Descriptor* desc =
        m_currentMinigameID <= Options::MINIGAME_ID_LIMIT
            ? MiniGame::Descriptor::GetByID(static_cast<Options::MiniGames>(m_currentMinigameID))
            : nullptr;
    if (!desc)
    {
        // An older save's order or a bad test-mode setting: the players go back to the menu.
        OSReport("Game::MiniGameState: no minigame is registered under identifier %u; back to the menu\n",
                 m_currentMinigameID);
        m_returnToMainmenu = 1;
        return false;
    }
    // The remotes may have changed since the show began, and an earlier game's choice of one
    // shared remote holds until the players choose again.
    m_miniGameConfig.controlMode = TheOptions().GetControlMode();
    // The game receives a weak pointer to this host's own member, so the host must outlive the
    // game.
    m_miniGame = desc->Create(WeakPtr<MiniGameConfig>(&m_miniGameConfig));
    m_miniGame->GetFlow().SetPopupParameter(ms_popupStartTime, ms_popupLifetime);
    return true;
}

void MiniGameState::InitModerator(const char* nodeName)
{
    // Moves the moderator to the named node, or creates it there if it is in no scene yet. Without
    // a moderator or without the node nothing happens.
    Ogre::SceneNode* node = SceneNode(nodeName);
    if (!m_moderator || !node)
        return;
    if (m_moderator->IsInScene())
    {
        // Detached from the old node first, since an Ogre object can hang on one node only.
        m_moderator->RemoveFromScene();
        m_moderator->AttachToScene(node);
    }
    else
        m_moderator->CreateAndAttachToScene(node);
    // Both ways end in this animation. A caller that wants another one must set it after this
    // call, as StateIntroLoop does.
    m_moderator->SetCurrentAnimation(2, 0.0f, 1, 1, 0.3f, 0);
}

void MiniGameState::CheckController()
{
    // Counted afresh at each call, so the error goes away by itself once the remotes answer again.
    // One human player without a reachable controller is enough to raise it; computer players are
    // passed over.
    int error = 0;
    for (u32 i = 0; i < m_miniGameConfig.numPlayers && i < MAX_PLAYERS; ++i)
    {
        if (IsHuman(i) && !TheOptions().ControllerReachable(i))
            error = 1;
    }
    m_controllerError = error;
}

int MiniGameState::PauseTriggered()
{
    // Gives the slot of the player who paused, or -1 for nobody. A pause forced by the core is put
    // down to slot 0, so a caller must test for zero or more, not for a non-zero value.
    if (TheCore().IsPauseForced())
        return 0;
    // When several players press in the same frame, the lowest slot gets the pause.
    for (u32 i = 0; i < m_miniGameConfig.numPlayers && i < MAX_PLAYERS; ++i)
    {
        if (IsHuman(i) && ButtonReleased(i, BUTTON_PAUSE))
            return static_cast<int>(i);
    }
    return -1;
}

void MiniGameState::DeleteMiniGame()
{
    if (!m_miniGame)
        return;
    // The reactions keep a plain pointer to the running game, which would dangle after the delete.
    // If another game is registered there, it stays.
    if (TheCore().GetCharacterAnimationManager().GetRunningMiniGame() == m_miniGame)
        TheCore().GetCharacterAnimationManager().SetRunningMiniGame(nullptr);
    delete m_miniGame;
    // Null again, so that InitMiniGame creates the next game instead of keeping this one.
    m_miniGame = nullptr;
}

void MiniGameState::ShowOnlyPointer(unsigned int player)
{
    TheCore().GetPlayermanager().EnableSinglePointer(player);
}

void MiniGameState::HidePointers()
{
    TheCore().GetPlayermanager().DisableAllPointers();
}

void MiniGameState::MoveCamera(Base::Camera::Behavior& behaviour, float seconds)
{
    // Without a camera no move is started, and CameraStill then answers true, so states that wait
    // for a move go on.
    if (Base::Camera* camera = TheCore().GetCamera())
        camera->Start(behaviour, seconds);
}

bool MiniGameState::CameraStill()
{
    Base::Camera* camera = TheCore().GetCamera();
    // The absence of a camera counts as standing still.
    return !camera || !camera->IsInTransition();
}

void MiniGameState::FadeOutHeavyApplause(float seconds)
{
    Base::Sound& heavy = TheCore().GetStudioState().GetAmbApplauseHeavy();
    const int handle = static_cast<int>(TheCore().GetCharacterAnimationManager().GetHeavyApplauseHandle());
    // The handle is the one the animation manager keeps for its applause. When that has ended
    // there is nothing to fade.
    if (heavy.IsPlaying(handle))
        heavy.FadeAndStop(handle, seconds, 1.0f, 0.0f);
}

bool MiniGameState::CandidatesReady()
{
    CharacterManager* characters = TheCore().GetCharacterManager();
    return !characters || characters->AllCandidateUpdatesComplete();
}

bool MiniGameState::ModeratorLoaded()
{
    // Polled while the show waits. Once the moderator is loaded it asks for animations 1, 2 and 3,
    // and from then on reports whether that update is complete. Without a moderator there is
    // nothing to wait for.
    if (!m_moderator)
        return true;
    if (!m_moderator->IsLoaded())
        return false;
    // The flag keeps the polling from starting the update again in each frame.
    // StateInitMiniGameState clears it for every new round.
    if (!m_moderatorAnimationsRequested)
    {
        m_moderator->UpdateCurrentAnimationList({1, 2, 3});
        m_moderatorAnimationsRequested = 1;
    }
    return m_moderator->UpdateCurrentAnimationListComplete();
}

bool MiniGameState::ModeratorUnloaded()
{
    // The counterpart of ModeratorLoaded: a missing moderator satisfies both.
    return !m_moderator || m_moderator->IsUnloaded();
}

bool MiniGameState::MiniGameLoaded()
{
    // With no game both this and MiniGameUnloaded are true, so neither wait can hang on a game
    // that could not be created.
    return !m_miniGame || m_miniGame->IsLoaded();
}

bool MiniGameState::MiniGameUnloaded()
{
    return !m_miniGame || m_miniGame->IsUnloaded();
}

bool MiniGameState::IsHuman(u32 player)
{
    // A slot outside the player range counts as not human, and the range is tested before the
    // player is fetched.
    return player < MAX_PLAYERS && !PlayerAt(player).GetCpuPlayer();
}

bool MiniGameState::ButtonReleased(u32 player, int which)
{
    // A player outside the slots, such as the value for no winner, has released nothing.
    if (player >= MAX_PLAYERS)
        return false;
    Pointer& pointer = PlayerAt(player).GetPointer();
    WeakPtr<::Button> button;
    switch (which)
    {
    case BUTTON_LEFT:
        button = pointer.GetButtonLeft();
        break;
    case BUTTON_CONFIRM:
        button = pointer.GetButtonConfirm();
        break;
    case BUTTON_RIGHT:
        button = pointer.GetButtonRight();
        break;
    case BUTTON_PAUSE:
        button = pointer.GetButtonPause();
        break;
    default:
        button = pointer.GetButtonSkip();
        break;
    }
    // A null button counts as not released.
    return !button.IsNull() && button->GetReleased();
}

void MiniGameState::SetSignal(unsigned int signal)
{
    TheCore().GetAudioCommentsManager().SetSignal(signal);
}

void MiniGameState::BeginPregameLoad()
{
    // May be called repeatedly: a load that is finished or under way is left alone. StateTeaser
    // calls it early and StatePregameInit once more for the ways that skip the teaser.
    if (!m_pregameGui.IsLoaded() && !m_pregameGui.IsLoading())
        m_pregameGui.BeginLoad();
}

// ---------------------------------------------------------------------------------------------
// States

void MiniGameState::StateInitMiniGameState(Sys::ProcessState ps)
{
    Core& core = TheCore();
    if (ps == Sys::PS_ENTER)
    {
        // UpdateQuit does its work only while this is 0, so each new round has to clear it.
        m_unloadComplete = 0;
        m_moderatorAnimationsRequested = 0;
        if (CharacterManager* characters = core.GetCharacterManager())
        {
            m_moderator = characters->LoadCharacter(CharacterManager::CHARACTER_MODERATOR);
            // Only begins the update. The tests leading out wait for CandidatesReady, and the
            // update is ended when this state is left.
            characters->UpdateAllCandidates({0, 14});
        }
        // A continued show opens on the standings, so their screen is loaded at once;
        // TransitionInitToResult waits for it.
        if (m_continueGame)
            m_IntermediateResultGui.BeginLoad();
        for (u32 i = 0; i < m_miniGameConfig.numPlayers && i < MAX_PLAYERS; ++i)
        {
            if (IsHuman(i))
                PlayerAt(i).GetPointer().SetVisible(0);
        }
    }
    else if (ps == Sys::PS_LEAVE)
    {
        // Ends the updates whose completion the way out has just waited for, so that the
        // animations can be used by InitModerator below.
        if (CharacterManager* characters = core.GetCharacterManager())
            characters->EndUpdateAllCandidates();
        if (m_moderator && m_moderator->IsLoaded())
            m_moderator->EndUpdateCurrentAnimationList();
        InitModerator();
        // The moderator is in its place but hidden, with everything below its node, until the
        // presentation or the teaser shows it.
        if (m_moderator && m_moderator->GetNode())
            m_moderator->GetNode()->setVisible(false, true);
    }
}

bool MiniGameState::TransitionInitToPresentation()
{
    return CandidatesReady() && ModeratorLoaded() && m_startPresentation;
}

bool MiniGameState::TransitionInitToTeaser()
{
    return CandidatesReady() && ModeratorLoaded() && m_startTeaser;
}

bool MiniGameState::TransitionInitToPregame()
{
    // The test mode goes straight to the pregame screen, without presentation or teaser.
    return TheOptions().IsMiniGameTestMode() && CandidatesReady() && ModeratorLoaded();
}

bool MiniGameState::TransitionInitToResult()
{
    return m_continueGame && CandidatesReady() && ModeratorLoaded() && m_IntermediateResultGui.IsLoaded();
}

void MiniGameState::StatePresentationLoader(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        char name[32];
        // One of three recordings is drawn: the remainder is 0, 1 or 2, so a draw of 7 gives
        // number 1.
        std::snprintf(name, sizeof(name), PRESENTATION_VOICE, static_cast<int>(OSRand() % 3));
        m_soundQuizmasterPresentation.Init(&TheCore().GetAudioManager(), Base::AudioManager::ST_SPEECH, name,
                                           PRESENTATION_VOICE_GROUP, 0);
    }
    else if (ps == Sys::PS_LEAVE)
    {
        // Rewound before the camera starts to follow it, so that the move begins at the start of
        // the animation and not where an earlier show left it.
        if (Ogre::AnimationState* state = m_showCamera.GetAnimationState())
            state->setTimePosition(0.0f);
        MoveCamera(m_showCamera, 1.0f);
    }
}

bool MiniGameState::TransitionPresentationLoaded()
{
    // Waiting here lets StatePresentation play the voice at once when it is entered.
    return m_soundQuizmasterPresentation.IsLoaded();
}

void MiniGameState::StatePresentation(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // The shortest time the presentation lasts, even if the voice is shorter. The countdown
        // and the voice run side by side, and TransitionPresentationComplete needs both to be
        // over.
        m_timer = PRESENTATION_TIME;
        m_currentMinigame = 0;
        m_currentMinigameID = GetCurrentMiniGameID();
        m_presentationComplete = 0;
        m_soundQuizmasterPresentationHandle = m_soundQuizmasterPresentation.Play();
        // The moderator stands at one of the character selection places here. It is moved only if
        // it is already in the scene.
        if (m_moderator && m_moderator->IsInScene())
        {
            m_moderator->RemoveFromScene();
            if (Ogre::SceneNode* node = SceneNode("char_sel_pos_11"))
            {
                m_moderator->AttachToScene(node);
                node->setVisible(true, true);
            }
        }
        // Player slots 0 and 1 go to these two places, on either side of the moderator's number
        // 11.
        const char* const nodes[2] = {"char_sel_pos_10", "char_sel_pos_12"};
        for (u32 i = 0; i < 2; ++i)
        {
            CharacterCandidate* character = CharacterOf(i);
            Ogre::SceneNode* node = SceneNode(nodes[i]);
            if (!character || !node)
                continue;
            if (character->IsInScene())
                character->RemoveFromScene();
            character->AttachToScene(node);
            // The character's own node may still carry an offset from its earlier place. With zero
            // position and identity rotation it stands exactly on the new node.
            if (Ogre::SceneNode* own = character->GetNode())
            {
                own->setPosition(Ogre::Vector3::ZERO);
                own->setOrientation(Ogre::Quaternion::IDENTITY);
            }
            node->setVisible(true, true);
            // The second value is drawn for each character from 0.1 to 1.0 in steps of a tenth. A
            // draw of 37 leaves 7, plus 1 is 8, which gives 0.8.
            character->SetCurrentAnimation(CharacterCandidate::ANIMATION_STAND_CHOSEN,
                                           static_cast<float>(OSRand() % 10 + 1) / 10.0f, 1, 1, 0.3f, 0);
        }
    }
    else if (ps == Sys::PS_UPDATE)
    {
        m_timer -= TheCore().GetUpdateTime();
        // Held at zero while the voice or the camera still needs time.
        if (m_timer < 0.0f)
            m_timer = 0.0f;
        // Happens once, when the voice has ended: the sound is given back and the flag keeps the
        // following frames from doing it again.
        if (!m_presentationComplete &&
            !m_soundQuizmasterPresentation.IsPlaying(m_soundQuizmasterPresentationHandle))
        {
            m_soundQuizmasterPresentation.Quit(0);
            m_soundQuizmasterPresentationHandle = -1;
            m_presentationComplete = 1;
        }
    }
    else if (ps == Sys::PS_LEAVE)
    {
        // The teaser loader is the next state, and TransitionTeaserLoaded lets it end only when
        // this flag is set.
        m_startTeaser = 1;
        FadeOutHeavyApplause(1.0f);
        Ogre::SceneManager* scene = TheCore().GetSceneManager();
        for (u32 i = 0; i < 2 && scene; ++i)
        {
            CharacterCandidate* character = CharacterOf(i);
            if (character && character->IsInScene())
            {
                // The two characters go from the selection places to the root of the scene.
                // Without a scene manager the loop does not run.
                character->RemoveFromScene();
                character->AttachToScene(scene->getRootSceneNode());
            }
        }
    }
}

bool MiniGameState::TransitionPresentationComplete()
{
    // The voice must be unloaded as well as over, and the camera must have finished the move begun
    // in StatePresentationLoader.
    return m_soundQuizmasterPresentation.IsUnloaded() && m_presentationComplete && CameraStill() &&
           m_timer <= 0.0f;
}

void MiniGameState::StateTeaserLoader(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        for (u32 i = 0; i < m_miniGameConfig.numPlayers && i < MAX_PLAYERS; ++i)
        {
            if (IsHuman(i))
                PlayerAt(i).GetPointer().SetVisible(0);
        }
        // Undoes the hiding at the end of StateInitMiniGameState.
        if (m_moderator && m_moderator->GetNode())
            m_moderator->GetNode()->setVisible(true, true);
        // The teaser is set up only when this move of two seconds has ended.
        MoveCamera(m_defaultCamera, 2.0f);
        TheCore().GetCharacterAnimationManager().PlayApplause();
    }
    else if (ps == Sys::PS_UPDATE)
    {
        // An earlier teaser must be gone before this one is set up. Once its load has begun the
        // teaser no longer counts as unloaded, so later frames leave it alone.
        if (CameraStill() && m_teaser.IsUnloaded())
        {
            Base::Camera* camera = TheCore().GetCamera();
            // The teaser counts games from one, positions count from zero: position 0 gives 1 and
            // position 4 gives 5. An arena has no running count and passes 0.
            const u32 number = m_miniGameConfig.gameMode == GM_ARENA ? 0 : m_currentMinigame + 1;
            m_teaser.Init(camera ? camera->GetOgreCamera() : nullptr, number,
                          static_cast<Options::MiniGames>(m_currentMinigameID));
            m_teaser.BeginLoad();
        }
    }
}

bool MiniGameState::TransitionTeaserLoaded()
{
    // This test has a side effect. It consumes m_startTeaser in the call that answers true, so a
    // caller must act on that answer at once; asked again, it says false.
    if (m_startTeaser && m_teaser.IsLoaded() && CandidatesReady() && CameraStill())
    {
        m_startTeaser = 0;
        return true;
    }
    return false;
}

void MiniGameState::StateTeaser(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // The pregame screen loads while the teaser plays, and the teaser does not end before the
        // screen is ready.
        BeginPregameLoad();
        // Counts down below zero during the updates, so a teaser that completes early still stays
        // for this time.
        m_teaserTimeout = TEASER_MIN_TIME;
        m_teaser.Start();
    }
    else if (ps == Sys::PS_UPDATE)
    {
        m_teaserTimeout -= TheCore().GetUpdateTime();
        m_teaser.Update();
    }
    else if (ps == Sys::PS_LEAVE)
        m_teaser.Quit();
}

bool MiniGameState::TransitionTeaserComplete()
{
    return m_pregameGui.IsLoaded() && m_teaserTimeout < 0.0f && m_teaser.TeaserComplete();
}

// Nothing to do: the state exists only to wait until the camera stands still.
void MiniGameState::StateCameraTeaserPregame(Sys::ProcessState) {}

bool MiniGameState::TransitionCameraStill()
{
    return CameraStill();
}

void MiniGameState::StatePregameInit(Sys::ProcessState ps)
{
    // The preparation is done on leaving, after which the loading states follow.
    if (ps == Sys::PS_UPDATE)
        m_pregameGui.Update(TheCore().GetUpdateTime());
    else if (ps == Sys::PS_LEAVE)
    {
        m_allGamesComplete = 0;
        // Left set from an earlier round, this would start the intro as soon as the game is
        // loaded, without anyone asking for it.
        m_player1Confirmed = 0;
        // After a test game the choice is open again: the next start is a real one unless a test
        // is asked for once more.
        m_testGame = 0;
        // Its load began with the teaser (or, in the test mode, just now).
        BeginPregameLoad();
        // Comes before InitScreen, which fills the movie. In the test mode the load may have begun
        // only a moment ago.
        m_pregameGui.Load();
        m_pregameGui.SetVisible(1);
        Options& options = TheOptions();
        // The screen offers the choice the remotes allow, even after one shared remote was
        // chosen for an earlier game.
        m_pregameGui.InitScreen(m_currentMinigameID, MiniGamePregameGui::PAGE_PREGAME,
                                m_miniGameConfig.gameMode, options.GetPossibleControlMode(),
                                options.GetUseOnlyOneController());
        // TransitionStartIntro waits for the end of this unload.
        if (!m_teaser.IsUnloaded())
            m_teaser.BeginUnload();
        // Clears the texts of the previous game, which StateEndscreen would otherwise show if the
        // next game set none.
        for (u32 i = 0; i < MAX_PLAYERS; ++i)
            PlayerAt(i).SetResult("");
        InitMiniGame();
        ShowOnlyPointer(0);
        // Everything is silenced first and the ambient sound started afterwards; the other way
        // round it would be stopped too.
        TheCore().GetAudioManager().StopAll();
        TheCore().GetStudioState().PlayAmbient();
    }
}

void MiniGameState::StatePregameLoadingExtvars(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // Taken from the options and not from m_miniGameConfig, where Init puts D_EASY whatever
        // the players chose.
        const Difficulty difficulty = TheOptions().GetDifficulty();
        // Lets go of the file of an earlier round before a different one may be set.
        m_extVarLoader.Unload();
        if (difficulty < D_EASY || difficulty > D_HARD)
        {
            // There is no file to wait for, so the loader is marked as loaded by hand. The same is
            // done below when the file is missing.
            m_extVarLoader.SetLoaded(1);
            return;
        }
        const char* file = DIFFICULTY_FILES[difficulty];
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        if (!groups.resourceExists(Ogre::RGN_DEFAULT, file))
        {
            OSReport(
                "Game::MiniGameState: tuning file \"%s\" not found; the game runs with the values in force\n",
                file);
            m_extVarLoader.SetLoaded(1);
            return;
        }
        m_extVarLoader.SetResource(ExternalVariableManager::RESOURCE_TYPE, file, Ogre::RGN_DEFAULT);
        m_extVarLoader.BeginLoad();
    }
    else if (ps == Sys::PS_UPDATE)
        m_pregameGui.Update(TheCore().GetUpdateTime());
    else if (ps == Sys::PS_LEAVE)
    {
        // A loader with a file is unloaded. One that was only marked as loaded has that mark taken
        // back, so it does not count as loaded in the next round.
        if (m_extVarLoader.IsLoaded() && !m_extVarLoader.GetName().empty())
            m_extVarLoader.BeginUnload();
        else
            m_extVarLoader.SetLoaded(0);
    }
}

void MiniGameState::StatePregameLoadingMinigame(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        StudioState& studio = TheCore().GetStudioState();
        // The ticker's text loads alongside the game, and TransitionMiniGameLoaded waits for both.
        studio.PrepareTextTicker(0);
        if (m_miniGame)
            m_miniGame->BeginLoad();
    }
    else if (ps == Sys::PS_UPDATE)
        m_pregameGui.Update(TheCore().GetUpdateTime());
    else if (ps == Sys::PS_LEAVE)
    {
        // The game's own screen stays hidden behind the pregame screen until the players start.
        if (m_miniGame)
            m_miniGame->GetGui()->SetVisible(0);
    }
}

bool MiniGameState::TransitionMiniGameLoaded()
{
    // A missing game counts as loaded, so this wait also ends when no game could be created.
    return TheCore().GetStudioState().IsTextTickerLoaded() && MiniGameLoaded();
}

void MiniGameState::StatePregameReady(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // From here on the movie may offer the start, because the game and the ticker are loaded.
        m_pregameGui.SetGetReady();
        TheCore().GetStudioState().SetTextTicker(0);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        // Updated before its flags are read, so that a flag set during the update counts in this
        // frame.
        m_pregameGui.Update(TheCore().GetUpdateTime());
        // The movie's flag stays set, so m_player1Confirmed makes sure that the controller mode is
        // updated once only.
        if (m_pregameGui.GetStartGame() && !m_player1Confirmed)
        {
            m_player1Confirmed = 1;
            // The players' remote choice takes effect before the game begins: the options
            // choose the control mode and the game is played under it.
            TheOptions().UpdateControllerMode();
        }
        // Only marks the run as a test. The way to the intro still depends on m_player1Confirmed,
        // which follows GetStartGame.
        if (m_pregameGui.GetStartTestGame())
            m_testGame = 1;
        if (ButtonReleased(0, BUTTON_RIGHT))
            m_pregameGui.GoBack();
        ShowOnlyPointer(0);
    }
    else if (ps == Sys::PS_LEAVE)
    {
        HidePointers();
        m_pregameGui.SetVisible(0);
        // Undoes the hiding done when loading ended. There may be no game here when the players
        // are on their way back to the menu.
        if (m_miniGame)
            m_miniGame->GetGui()->SetVisible(1);
    }
}

bool MiniGameState::TransitionStartIntro()
{
    // The first test matters: without a game the intro states, which use m_miniGame unchecked,
    // cannot be reached.
    return m_miniGame && m_miniGame->IsLoaded() && m_teaser.IsUnloaded() && m_player1Confirmed;
}

bool MiniGameState::TransitionReturnWithLoadedGame()
{
    // A return to the menu waits until a game that is still loading has finished. The pregame,
    // running and pause states share this way out.
    return m_returnToMainmenu && MiniGameLoaded();
}

void MiniGameState::StateIntroLoop(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // Confirmations of an earlier intro would end this one at once.
        for (int& confirmed : m_playerConfirmed)
            confirmed = 0;
        MiniGameBaseGui* gui = m_miniGame->GetGui();
        // The screen is set up for the game and the number of players first; then the players are
        // entered one by one.
        gui->InitGui(m_miniGame->GetGameID(), m_miniGameConfig.numPlayers, m_miniGameConfig.gameMode);
        for (u32 i = 0; i < m_miniGameConfig.numPlayers && i < MAX_PLAYERS; ++i)
        {
            CharacterCandidate* character = CharacterOf(i);
            // A player without a character is shown with colour 0.
            gui->SetPlayer(i, character ? character->GetColor() : 0, PlayerAt(i).GetDisplayName());
        }
        gui->SetVisible(1);
        if (Ogre::SceneManager* scene = TheCore().GetSceneManager())
        {
            // The same name serves for an entity in the scene and for the node. The entity is
            // hidden here, and the moderator may be attached to the node below.
            if (scene->hasEntity(MODERATOR_GAME_NODE))
                scene->getEntity(MODERATOR_GAME_NODE)->setVisible(false);
        }
        // Some games place the moderator themselves; theirs is left where it is.
        if (!m_miniGame->IsModeratorSetManually())
        {
            InitModerator(MODERATOR_GAME_NODE);
            // Replaces the animation InitModerator has just started.
            if (m_moderator && m_moderator->IsInScene())
                m_moderator->SetCurrentAnimation(1, 0.0f, 1, 1, 0.3f, 0);
        }
        // UpdateIntro and TransitionIntroComplete ask the game for its current player, so the
        // flow's choice must reach it first.
        m_miniGame->SetCurrentPlayer(m_miniGame->GetFlow().GetCurrentPlayer());
        if (Base::Camera::Behavior* intro = m_miniGame->GetIntroCamera())
            MoveCamera(*intro, 2.0f);
        m_miniGame->GetFlow().ClearNameTags();
        m_miniGame->GetFlow().UpdateNameTags();
        m_popupTimer = ms_popupStartTime;
        // How long a computer player waits before it confirms; UpdateIntro runs it down.
        m_timer = CPU_CONFIRM_TIME;
        TheCore().GetCharacterAnimationManager().PlayApplause();
    }
    else if (ps == Sys::PS_UPDATE)
        UpdateIntro();
    else if (ps == Sys::PS_LEAVE)
    {
        // The popup may still be showing when the players confirm quickly or the intro ends early.
        m_miniGame->HideCurrentPlayerPopup();
        m_miniGame->GetFlow().UpdateNameTags();
    }
}

void MiniGameState::UpdateIntro()
{
    // Brings the popup after its delay, collects the confirmations and keeps the game, its screen
    // and the voice-over signals going. In a parallel game the human players confirm one by one.
    // In any other game only the current player's confirmation counts.
    const float dt = TheCore().GetUpdateTime();
    const u32 current = m_miniGame->GetCurrentPlayer();
    // The popup also comes when the frame times add up to exactly its delay.
    if (m_popupTimer > 0.0f)
    {
        // With the default delay of 0.5 and two frames of 0.25 seconds the timer reaches exactly 0
        // in the second frame, and the popup is shown then.
        m_popupTimer -= dt;
        if (m_popupTimer <= 0.0f)
        {
            m_miniGame->ShowCurrentPlayerPopup(current, MiniGameBaseGui::READY_ONE_LINE,
                                               MiniGameBaseGui::READY_SHOW_PLAYER);
            // Exactly zero, so the outer test fails from now on and the popup is shown only once.
            m_popupTimer = 0.0f;
        }
    }
    if (m_miniGame->IsReallyParallel())
    {
        for (u32 i = 0; i < m_miniGameConfig.numPlayers && i < MAX_PLAYERS; ++i)
        {
            // A player who has confirmed is skipped, so the popup is hidden once for each player.
            if (!m_playerConfirmed[i] && IsHuman(i) &&
                (ButtonReleased(i, BUTTON_LEFT) || ButtonReleased(i, BUTTON_CONFIRM)))
            {
                m_playerConfirmed[i] = 1;
                // The screen numbers these popups from one: slot 0 hides popup 1.
                m_miniGame->GetGui()->HideProceedPopup(i + 1);
            }
        }
    }
    else if (current < MAX_PLAYERS)
    {
        // A human current player must press for himself. For a computer player, player 0 may press
        // instead, and if nobody does the waiting time decides.
        if (IsHuman(current))
        {
            if (ButtonReleased(current, BUTTON_LEFT) || ButtonReleased(current, BUTTON_CONFIRM))
                m_playerConfirmed[current] = 1;
        }
        else if (ButtonReleased(0, BUTTON_LEFT) || ButtonReleased(0, BUTTON_CONFIRM))
            m_playerConfirmed[current] = 1;
        else
        {
            // Runs down only in frames in which player 0 has not pressed.
            m_timer -= dt;
            if (m_timer < 0.0f)
                m_playerConfirmed[current] = 1;
        }
    }
    m_miniGame->OnIntroUpdate();
    m_miniGame->GetGui()->Update(dt);
    SetSignal(AudioCommentsManager::S_STATE_GAME_INTRO);
    m_miniGame->GetFlow().SetBasicAudioStateMachineSignals();
}

bool MiniGameState::TransitionIntroComplete()
{
    // A parallel game waits for all its human players and for the camera; computer players are not
    // waited for. Otherwise the current player's confirmation is enough, even while the intro
    // camera is still moving.
    if (m_miniGame->IsReallyParallel())
    {
        for (u32 i = 0; i < m_miniGameConfig.numPlayers && i < MAX_PLAYERS; ++i)
        {
            if (!m_playerConfirmed[i] && IsHuman(i))
                return false;
        }
        return CameraStill();
    }
    const u32 current = m_miniGame->GetCurrentPlayer();
    return current < MAX_PLAYERS && m_playerConfirmed[current];
}

void MiniGameState::StateSetGameCamera(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // A game may do without a camera of its own; the view then stays as the intro left it.
        if (Base::Camera::Behavior* game = m_miniGame->GetGameCamera())
            MoveCamera(*game, 2.0f);
        HidePointers();
    }
    else if (ps == Sys::PS_UPDATE)
    {
        // The intro's updates go on during the move, so the game and its screen do not freeze
        // before the first turn.
        m_miniGame->OnIntroUpdate();
        m_miniGame->GetGui()->Update(TheCore().GetUpdateTime());
    }
}

bool MiniGameState::TransitionGameCameraReady()
{
    // Without a game camera no move was begun here, so there is none to wait for.
    return !m_miniGame->GetGameCamera() || CameraStill();
}

void MiniGameState::StateGameRun(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // The presentation is shown once for a show. Cleared here, the flag cannot bring it back
        // when the next round passes through the initial state.
        m_startPresentation = 0;
        TheCore().GetCharacterAnimationManager().SetRunningMiniGame(m_miniGame);
        // The state is entered again after a pause and after a controller error, so a game must
        // expect this call and OnGameRunLeave more than once.
        m_miniGame->OnGameRunEnter();
        m_testGameEnded = 0;
        // The flow and the screen are told separately that this is a test. The screen is told only
        // when it is one, and that is taken back on leaving.
        m_miniGame->GetFlow().SetTestGame(m_testGame);
        if (m_testGame)
            m_miniGame->GetGui()->SetTestGameEnabled(1);
    }
    else if (ps == Sys::PS_UPDATE)
        UpdateGameRun();
    else if (ps == Sys::PS_LEAVE)
    {
        m_miniGame->OnGameRunLeave();
        if (m_testGame)
            m_miniGame->GetGui()->SetTestGameEnabled(0);
    }
}

void MiniGameState::UpdateGameRun()
{
    Core& core = TheCore();
    // Checked in every frame, also after a test game has ended, so that a lost remote can
    // interrupt the game.
    CheckController();
    // An ended test game has been forced to finish and is not updated again. The state only waits
    // for the camera.
    if (!m_testGameEnded)
    {
        m_miniGame->OnGameRunUpdate();
        m_miniGame->Update(core.GetUpdateTime());
    }
    if (!m_pause)
    {
        const int player = PauseTriggered();
        // Slot 0 is a valid answer, so the test is for zero or more. An ended test game can no
        // longer be paused.
        if (player >= 0 && !m_testGameEnded)
        {
            m_pause = 1;
            // The game is told before its screen is hidden, and ContinueGame later tells it before
            // the screen is shown.
            m_miniGame->OnPauseEnter();
            Options& options = TheOptions();
            m_pregameGui.InitScreen(m_currentMinigameID, MiniGamePregameGui::PAGE_PAUSE,
                                    m_miniGameConfig.gameMode, options.GetPossibleControlMode(),
                                    options.GetUseOnlyOneController());
            m_pregameGui.SetVisible(1);
            PlayerManager& players = core.GetPlayermanager();
            // Only the player who paused keeps a pointer. The returned set is what was visible
            // before, and ContinueGame brings it back.
            m_pointerStates = players.EnableSinglePointer(static_cast<unsigned int>(player));
            // Saved before the default pack replaces it on the next line; the pause page is used
            // with the default cursors.
            m_savedCursorPack = players.GetCursorPack();
            players.SetCursorPack(&core.GetDefaultCursorPack());
            m_miniGame->GetGui()->SetVisible(0);
        }
    }
    if (m_testGame && !m_testGameEnded)
    {
        for (u32 i = 0; i < m_miniGameConfig.numPlayers && i < MAX_PLAYERS; ++i)
        {
            // Any human player may end a test game.
            if (IsHuman(i) && ButtonReleased(i, BUTTON_SKIP))
            {
                // From the next frame on the game is no longer updated. ForceFinish lets
                // TransitionTestGameFinished become true once the camera has come to rest.
                m_testGameEnded = 1;
                m_miniGame->GetGui()->SetVisible(0);
                m_miniGame->ForceFinish();
                MoveCamera(m_defaultCamera, 2.0f);
                // One press is enough; a second in the same frame would finish the game twice.
                break;
            }
        }
    }
}

bool MiniGameState::TransitionTestGameFinished()
{
    // A test game goes straight back towards the pregame screen, without end screen or stored
    // result. This and TransitionGameFinished differ only in m_testGame, so they cannot both be
    // true.
    return m_miniGame->IsFinished() && CameraStill() && m_testGame;
}

bool MiniGameState::TransitionGameFinished()
{
    return m_miniGame->IsFinished() && CameraStill() && !m_testGame;
}

void MiniGameState::StateGamePause(Sys::ProcessState ps)
{
    Core& core = TheCore();
    if (ps == Sys::PS_ENTER)
    {
        // Sounds are held, not stopped, so they go on where they were. The lock keeps the
        // voice-over from choosing a comment during the pause.
        core.GetAudioManager().PauseAll();
        core.GetAudioCommentsManager().Lock();
    }
    else if (ps == Sys::PS_UPDATE)
        m_pregameGui.Update(core.GetUpdateTime());
    else if (ps == Sys::PS_LEAVE)
    {
        // The lock is nested, so each one taken on entering needs exactly this one release;
        // otherwise the comments would stay silent for the rest of the show.
        core.GetAudioCommentsManager().Unlock();
        core.GetAudioManager().ResumeAll();
    }
}

void MiniGameState::StateGameControllerError(Sys::ProcessState ps)
{
    Core& core = TheCore();
    if (ps == Sys::PS_ENTER)
    {
        // Holds the sound in the same way as a pause. The controllers have to be checked in this
        // state too, because UpdateGameRun does not run here and the error could not clear.
        core.GetAudioManager().PauseAll();
        core.GetAudioCommentsManager().Lock();
    }
    else if (ps == Sys::PS_UPDATE)
        CheckController();
    else if (ps == Sys::PS_LEAVE)
    {
        core.GetAudioCommentsManager().Unlock();
        core.GetAudioManager().ResumeAll();
    }
}

void MiniGameState::StateLoadPregame(Sys::ProcessState ps)
{
    // Leaving means that the unload begun in StateCameraToMenuPos is done. The object is deleted
    // then, and StatePregameInit creates a new one under the same identifier.
    if (ps == Sys::PS_LEAVE)
        DeleteMiniGame();
}

// ---------------------------------------------------------------------------------------------
// End screen

void MiniGameState::StatePrepareEndscreen(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        EnterEndscreen();
    else if (ps == Sys::PS_UPDATE)
        m_miniGame->Update(TheCore().GetUpdateTime());
}

void MiniGameState::EnterEndscreen()
{
    MiniGameBaseGui* gui = m_miniGame->GetGui();
    // Nobody is on turn any more.
    for (u32 i = 0; i < m_miniGameConfig.numPlayers && i < MAX_PLAYERS; ++i)
        gui->SetActiveState(i, MiniGameBaseGui::AS_INACTIVE);
    // Without an end camera the view stays where it is and the end screen follows as soon as the
    // camera is still.
    if (Base::Camera::Behavior* end = m_miniGame->GetEndCamera())
        MoveCamera(*end, 1.0f);
    // May be a number outside the slots when nobody has won. No slot equals it then, so every
    // character plays the lost animation and no winner is announced.
    const u32 winner = m_miniGame->GetGameWinner();
    // A game that moves its characters itself is left alone, including their won and lost sounds.
    if (m_miniGame->HandleCharacterAnimations())
    {
        const bool sitting = m_miniGame->PlayersAreSitting() != 0;
        // Seated games need the sitting variants throughout; 0 is the standing idle.
        const u32 idle = sitting ? CharacterCandidate::ANIMATION_SIT_IDLE : 0;
        const Base::AnimationBlender::BlendMode blend = Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING;
        for (u32 i = 0; i < m_miniGameConfig.numPlayers && i < MAX_PLAYERS; ++i)
        {
            CharacterCandidate* character = CharacterOf(i);
            if (!character)
                continue;
            // Whatever is left from the last turn is dropped, so the new sequence starts at once.
            // It has up to three parts: an idle pass when the camera moves at the turn's end, the
            // won or lost animation, and idle again.
            character->ClearAnimationSequence();
            if (m_miniGame->UseCameraMoveAtTurnQuit())
                character->AddAnimationSequence(idle, blend, 0.3f, 1u, 0);
            if (i == winner)
            {
                character->AddAnimationSequence(sitting ? CharacterCandidate::ANIMATION_SIT_WON_GAME
                                                        : CharacterCandidate::ANIMATION_STAND_WON_GAME,
                                                blend, 0.3f, 1u, 0);
                if (character->GetWonSound().IsLoaded())
                    character->GetWonSound().Play();
            }
            else
            {
                character->AddAnimationSequence(sitting ? CharacterCandidate::ANIMATION_SIT_LOST_GAME
                                                        : CharacterCandidate::ANIMATION_STAND_LOST_GAME,
                                                blend, 0.3f, 1u, 0);
                if (character->GetLostSound().IsLoaded())
                    character->GetLostSound().Play();
            }
            character->AddAnimationSequence(idle, blend, 0.3f, 1u, 1);
        }
    }
    Base::Sound& jingle = m_miniGame->GetJinMinigameDone();
    // The handle is kept even when the jingle is not loaded. At -1 the end screen asks for a sound
    // that was not started.
    m_ambMinigameDoneHandle = jingle.IsLoaded() ? jingle.Play() : -1;
    TheCore().GetCharacterAnimationManager().PlayHeavyApplause(1);
    if (winner < MAX_PLAYERS)
        gui->ShowReadyPopup(PlayerAt(winner).GetDisplayName(), MiniGameBaseGui::READY_ONE_LINE,
                            MiniGameBaseGui::READY_PLAYER_WINS);
}

void MiniGameState::StateEndscreen(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        MiniGameBaseGui* gui = m_miniGame->GetGui();
        const u32 winner = m_miniGame->GetGameWinner();
        if (winner < MAX_PLAYERS)
            gui->ShowLeader(winner);
        // Some games show scores of their own; for the others the players' result texts are used.
        if (!m_miniGame->IsGuiScoreSetManually())
        {
            for (u32 i = 0; i < m_miniGameConfig.numPlayers && i < MAX_PLAYERS; ++i)
                gui->SetScore(i, PlayerAt(i).GetResult());
        }
        // Recorded before the search for a show winner and before saving, so that both can take
        // this game into account.
        if (!m_testGame)
            TheOptions().SetMiniGameResult(m_currentMinigame, winner);
        m_player1Confirmed = 0;
        m_popupTimer = ms_popupStartTime;
        m_popupVisible = 0;
        const GameMode mode = m_miniGameConfig.gameMode;
        if (mode != GM_ARENA && !m_returnToMainmenu)
        {
            // Holds the winner's slot plus one, and 0 while the show is undecided: 3 means slot 2,
            // which is what the finale is given. UpdateQuit later reads it to choose between
            // finale and next game.
            m_showWinner = CheckEndGameGetWinner(mode);
            if (m_showWinner > 0)
                m_showFinal.Init(static_cast<u32>(m_showWinner - 1), m_miniGameConfig, m_currentMinigame + 1);
        }
        // An arena is not saved. For the other modes the end screen stays until the save game
        // reports that it has finished.
        if (!m_testGame && mode != GM_ARENA)
            SaveState();
    }
    else if (ps == Sys::PS_UPDATE)
        UpdateEndscreen();
    else if (ps == Sys::PS_LEAVE)
    {
        m_miniGame->HideProceedPopup();
        m_miniGame->GetGui()->HideReadyPopup();
        m_miniGame->GetGui()->SetVisible(0);
        // A game may have changed the lighting, so the studio's own is set for what follows.
        TheCore().GetStudioState().SetStudioLighting(StudioState::SL_STUDIO);
    }
}

void MiniGameState::UpdateEndscreen()
{
    Core& core = TheCore();
    const float dt = core.GetUpdateTime();
    // While the save game is still working neither the popup nor a button press counts, so the
    // players cannot leave the screen during the save.
    const bool saved = core.GetSaveGame().IsFinished();
    Base::Sound& jingle = m_miniGame->GetJinMinigameDone();
    m_popupTimer -= dt;
    // Comes once, after the delay and after the jingle. m_popupVisible stops it from being shown
    // again.
    if (saved && m_popupTimer <= 0.0f && !m_popupVisible && !jingle.IsPlaying(m_ambMinigameDoneHandle))
    {
        m_winner = m_miniGame->GetGameWinner();
        m_miniGame->ShowProceedPopup(m_winner, 1);
        m_popupTimer = ms_popupLifetime;
        m_popupVisible = 1;
    }
    m_miniGame->Update(dt);
    if (saved)
    {
        m_winner = m_miniGame->GetGameWinner();
        // A human winner confirms. For a computer winner, or when nobody won, player 0 does:
        // winner 2 played by the computer gives 0.
        const u32 confirming = m_winner < MAX_PLAYERS && IsHuman(m_winner) ? m_winner : 0;
        if (ButtonReleased(confirming, BUTTON_LEFT) || ButtonReleased(confirming, BUTTON_CONFIRM))
        {
            m_player1Confirmed = 1;
            m_miniGame->HideProceedPopup();
        }
    }
    SetSignal(AudioCommentsManager::S_STATE_GAME_RESULT);
}

bool MiniGameState::TransitionEndscreenDone()
{
    // A press during the jingle is remembered in m_player1Confirmed and takes effect when the
    // jingle is over.
    return m_player1Confirmed && !m_miniGame->GetJinMinigameDone().IsPlaying(m_ambMinigameDoneHandle) &&
           TheCore().GetSaveGame().IsFinished();
}

void MiniGameState::StateCameraToMenuPos(Sys::ProcessState ps)
{
    Core& core = TheCore();
    if (ps == Sys::PS_ENTER)
    {
        // After a real game the pregame screen makes room for the standings. After a test game it
        // stays loaded, because the players come back to it.
        if (!m_testGame)
        {
            m_pregameGui.BeginUnload();
            m_IntermediateResultGui.BeginLoad();
        }
        MoveCamera(m_defaultCamera, 2.0f);
        FadeOutHeavyApplause(ms_applauseFadeTime);
        core.GetStudioState().PlayMusic();
    }
    else if (ps == Sys::PS_UPDATE)
    {
        // The test game is unloaded only when the camera has left it. It is no longer loaded after
        // that, so the unload is not begun again.
        if (m_testGame && CameraStill() && m_miniGame && m_miniGame->IsLoaded())
        {
            InitModerator();
            SYS_TRACE(Sys::Debug::CHANNEL_ALL, "m_miniGame->BeginUnload()");
            m_miniGame->BeginUnload();
        }
    }
}

bool MiniGameState::TransitionToResult()
{
    // The two screens are exchanged completely before the standings appear.
    return CameraStill() && m_pregameGui.IsUnloaded() && m_IntermediateResultGui.IsLoaded() && !m_testGame;
}

bool MiniGameState::TransitionToTestGame()
{
    return CameraStill() && m_testGame;
}

// ---------------------------------------------------------------------------------------------
// Standings

void MiniGameState::StateResult(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        EnterStandings();
    else if (ps == Sys::PS_UPDATE)
    {
        m_IntermediateResultGui.Update(TheCore().GetUpdateTime());
        UpdateShowRanking();
        UpdateAudioSignals();
    }
    else if (ps == Sys::PS_LEAVE)
        m_IntermediateResultGui.SetVisible(0);
}

void MiniGameState::EnterStandings()
{
    // Also the first state of a continued show, which arrives here without a game. The position
    // taken from the options therefore counts as the one played last, and the step below moves on
    // from it.
    Core& core = TheCore();
    Options& options = TheOptions();
    core.GetStudioState().PlayMusic();
    ShowOnlyPointer(0);
    if (Ogre::SceneNode* node = SceneNode(MODERATOR_NODE))
    {
        node->setVisible(false, true);
        InitModerator();
    }
    // Old answers are cleared before the screen appears, because TransitionResultDone takes any
    // one of these flags as the players' decision.
    m_player1Confirmed = 0;
    m_startNextGame = 0;
    m_returnToMainmenu = 0;
    m_repeatGame = 0;
    m_selectGame = 0;
    if (m_miniGame)
    {
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "m_miniGame->BeginUnload()");
        // Only the unload begins here. TransitionResultDone waits for it, and StateQuit deletes
        // the object.
        m_miniGame->BeginUnload();
    }
    const GameMode mode = m_miniGameConfig.gameMode;
    if (mode != GM_ARENA)
    {
        // After this step the position equals the number of games played: when position 2 has just
        // ended it becomes 3, and the results 0 to 2 are read below.
        ++m_currentMinigame;
        // After the order's last position there is no next game to look up.
        if (m_currentMinigame < Options::NUM_ORDER_SLOTS)
            m_currentMinigameID = GetCurrentMiniGameID();
    }
    IntermediateResultGui::Standings standings{};
    standings.gameMode = mode;
    standings.numPlayers = m_miniGameConfig.numPlayers;
    standings.victoryPoints = options.GetNumVictoryPoints();
    u32 winners[Options::NUM_ORDER_SLOTS];
    for (u32 i = 0; i < m_miniGameConfig.numPlayers && i < MAX_PLAYERS; ++i)
        standings.names[i] = PlayerAt(i).GetDisplayName();
    if (mode != GM_ARENA)
    {
        // Limited to the size of the local array that is filled from it.
        standings.gamesPlayed =
            m_currentMinigame < Options::NUM_ORDER_SLOTS ? m_currentMinigame : Options::NUM_ORDER_SLOTS;
        for (u32 g = 0; g < standings.gamesPlayed; ++g)
            winners[g] = options.GetMiniGameResult(g);
        // Points to an array of this method, so the entries are valid only until it returns.
        standings.winners = winners;
    }
    else
    {
        // A game without winner counts for nobody.
        const u32 winner = options.GetMiniGameResult(m_currentMinigame);
        // Counted each time the standings are entered in an arena, so one game must lead here only
        // once.
        if (winner < MAX_PLAYERS)
            ++m_numWonMiniGames[winner];
        for (u32 i = 0; i < MAX_PLAYERS; ++i)
            standings.wins[i] = m_numWonMiniGames[i];
    }
    IntermediateResultGui& screen = m_IntermediateResultGui;
    // Filled before it is shown, so the old standings are not seen.
    screen.Fill(standings);
    screen.SetVisible(1);
}

bool MiniGameState::TransitionResultDone()
{
    // Any one decision is enough, but none takes effect while the game is still unloading, because
    // StateQuit deletes it on entering.
    return MiniGameUnloaded() &&
           (m_returnToMainmenu || m_player1Confirmed || m_startNextGame || m_repeatGame || m_selectGame);
}

// ---------------------------------------------------------------------------------------------
// Leaving

void MiniGameState::StateReturnMainMenu(Sys::ProcessState ps)
{
    Core& core = TheCore();
    if (ps == Sys::PS_ENTER)
    {
        // The players may come from a pause, so the flag and the page are cleared here as
        // ContinueGame would do it.
        m_pause = 0;
        m_pregameGui.SetVisible(0);
        if (m_miniGame)
            m_miniGame->GetGui()->SetVisible(0);
        Base::Camera* camera = core.GetCamera();
        WeakPtr<Ogre::Viewport> viewport = core.GetViewPort();
        // The core's camera goes back into the viewport first, so that the move started next is
        // the one that is seen.
        if (camera && !viewport.IsNull())
            viewport->setCamera(camera->GetOgreCamera());
        MoveCamera(m_defaultCamera, 2.0f);
        core.GetStudioState().PlayMusic();
        // Makes the block below run once in each visit.
        m_isUnloading = 0;
    }
    else if (ps == Sys::PS_UPDATE)
    {
        // Once: the game and the screen begin to unload when the camera has come back.
        if (!m_isUnloading && CameraStill() && MiniGameLoaded())
        {
            m_isUnloading = 1;
            ShowOnlyPointer(0);
            InitModerator();
            SYS_TRACE(Sys::Debug::CHANNEL_ALL, "m_miniGame->BeginUnload()");
            if (m_miniGame)
            {
                // A game abandoned in the middle is brought to its end before it is unloaded.
                if (!m_miniGame->IsFinished())
                    m_miniGame->ForceFinish();
                m_miniGame->BeginUnload();
            }
            m_pregameGui.BeginUnload();
            // An arena keeps its characters for the next game; the other modes let them go with
            // the show.
            if (m_miniGameConfig.gameMode != GM_ARENA)
            {
                if (CharacterManager* characters = core.GetCharacterManager())
                    characters->ClearAllCharacter();
            }
        }
    }
}

bool MiniGameState::TransitionReturnDone()
{
    // m_isUnloading shows that the unloads have really been begun. Before that, a missing game
    // would already count as unloaded.
    return m_returnToMainmenu && m_isUnloading && MiniGameUnloaded() && m_pregameGui.IsUnloaded() &&
           CandidatesReady();
}

void MiniGameState::StateQuit(Sys::ProcessState ps)
{
    Core& core = TheCore();
    if (ps == Sys::PS_ENTER)
    {
        // Both are cleared so that only a decision made from here on chooses how the next round
        // begins: UpdateQuit may start a teaser, and TransitionRepeatGame sets the flag itself.
        m_startTeaser = 0;
        m_startPresentation = 0;
        core.GetStudioState().SetStudioLighting(StudioState::SL_STUDIO);
        // Both ways into this state wait until the game is unloaded, so it can be deleted at once.
        DeleteMiniGame();
        m_IntermediateResultGui.BeginUnload();
        // The flag served StateReturnMainMenu and is now taken over by UpdateQuit, which does
        // nothing while it is set.
        m_isUnloading = 0;
        if (CharacterManager* characters = core.GetCharacterManager())
        {
            // The moderator is given back after each round and loaded again in the initial state.
            // The ways out wait until this is done.
            if (m_moderator && !m_moderator->IsUnloaded())
                characters->ClearCharacter(m_moderator);
        }
        // Comes after the deletion, because only then are the resources held by the game alone
        // without a reference.
        Ogre::Wii::ResourceBackgroundQueue::getSingleton().unloadUnreferencedResources();
    }
    else if (ps == Sys::PS_UPDATE)
        UpdateQuit();
    else if (ps == Sys::PS_LEAVE)
        m_startNextGame = 0;
}

void MiniGameState::UpdateQuit()
{
    // Waits until the standings screen is gone and then decides once how the show goes on: to the
    // finale with a winner, to the menu after the last position, otherwise to the next teaser. An
    // arena decides nothing here unless its players want to leave.
    if (m_unloadComplete || !m_IntermediateResultGui.IsUnloaded() || m_isUnloading)
        return;
    m_isUnloading = 1;
    const GameMode mode = m_miniGameConfig.gameMode;
    // A return to the menu has already been decided elsewhere and must not be turned into a new
    // teaser.
    if (mode != GM_ARENA && !m_returnToMainmenu && !m_allGamesComplete && !m_startTeaser)
    {
        // The winner is tested before the number of games, so a show won in its last game still
        // gets its finale.
        if (m_showWinner > 0)
            m_allGamesComplete = 1;
        else if (m_currentMinigame >= Options::NUM_ORDER_SLOTS)
        {
            // Every position of the order has been played without a show winner: the show ends
            // on its standings, without a finale.
            OSReport("Game::MiniGameState: all %u games played without a show winner\n",
                     Options::NUM_ORDER_SLOTS);
            m_returnToMainmenu = 1;
        }
        else
            StartTeaser();
    }
    if (mode == GM_ARENA && m_returnToMainmenu)
        m_allGamesComplete = 1;
    // Also reached from the branch above when the order ran out. Marking the games as complete
    // keeps TransitionStartNextGame from beginning another round.
    if (m_returnToMainmenu)
    {
        m_allGamesComplete = 1;
        if (mode != GM_ARENA)
        {
            if (CharacterManager* characters = TheCore().GetCharacterManager())
                characters->ClearAllCharacter();
        }
    }
    // Set last, when the decision stands; TransitionQuitToComplete depends on it.
    m_unloadComplete = 1;
}

bool MiniGameState::TransitionStartNextGame()
{
    // A finished show cannot go on, even if the players asked for the next game. m_startNextGame
    // is cleared only when StateQuit is left, so this test can still read it.
    const bool take =
        m_IntermediateResultGui.IsUnloaded() && ModeratorUnloaded() && m_startNextGame && !m_allGamesComplete;
    if (take)
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "TransitionStartNextGame => %d", 1);
    return take;
}

bool MiniGameState::TransitionRepeatGame()
{
    // When both were asked for, the next game goes before the repetition.
    const bool take =
        m_repeatGame && m_IntermediateResultGui.IsUnloaded() && ModeratorUnloaded() && !m_startNextGame;
    if (take)
    {
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "TransitionRepeatGame => true");
        // This test prepares the new round in the call that answers true. With m_startTeaser set,
        // the initial state leads to the teaser, and since m_currentMinigame is untouched the same
        // game comes again.
        m_unloadComplete = 0;
        m_startTeaser = 1;
    }
    return take;
}

bool MiniGameState::TransitionQuitToComplete()
{
    // An arena leaves this way too when its players want to choose another game, because it has no
    // next position.
    return m_unloadComplete && CandidatesReady() && ModeratorUnloaded() &&
           (m_miniGameConfig.gameMode == GM_ARENA || m_returnToMainmenu);
}

bool MiniGameState::TransitionQuitToShowComplete()
{
    return m_IntermediateResultGui.IsUnloaded() && ModeratorUnloaded() && m_allGamesComplete;
}

// ---------------------------------------------------------------------------------------------
// Finale

void MiniGameState::StateShowComplete(Sys::ProcessState ps)
{
    Core& core = TheCore();
    if (ps == Sys::PS_ENTER)
    {
        m_finaleCameraStarted = 0;
        // The finale was set up in StateEndscreen, when the winner was found; only its loading
        // remains.
        m_showFinal.BeginLoad();
        m_cameraInPosition = 0;
        core.GetStudioState().SetStudioLighting(StudioState::SL_ATTRACTION);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        if (m_showFinal.IsLoaded())
        {
            m_showFinal.Update(core.GetUpdateTime());
            // The finale's camera can be followed only when its scene is loaded, and the move must
            // be started once, not in each frame.
            if (!m_finaleCameraStarted)
            {
                MoveCamera(m_showFinal.GetCamera(), 2.0f);
                m_finaleCameraStarted = 1;
            }
        }
        // The camera comes back only once it has reached the finale's own camera (a move back
        // started earlier would be taken for the move already under way): the finale's scene,
        // with the animation that camera follows, goes only after the camera has left it.
        if (m_showFinal.Complete() && m_finaleCameraStarted && !m_cameraInPosition && CameraStill())
        {
            MoveCamera(m_defaultCamera, 1.0f);
            // From now on this means that the way back has begun. The branch below waits for its
            // end before it unloads the finale, and the unload itself ends that branch.
            m_cameraInPosition = 1;
        }
        else if (m_showFinal.Complete() && m_cameraInPosition && m_showFinal.IsLoaded() && CameraStill())
            m_showFinal.BeginUnload();
    }
    else if (ps == Sys::PS_LEAVE)
    {
        core.GetStudioState().SetStudioLighting(StudioState::SL_STUDIO);
        // The characters appear in the finale, so they are let go only now.
        if (CharacterManager* characters = core.GetCharacterManager())
            characters->ClearAllCharacter();
    }
}

bool MiniGameState::TransitionShowCompleteDone()
{
    // The end also waits for the save game, so the show is not left while it is still writing.
    return CandidatesReady() && m_showFinal.IsUnloaded() && ModeratorUnloaded() &&
           TheCore().GetSaveGame().IsFinished();
}

void MiniGameState::StateComplete(Sys::ProcessState ps)
{
    // The final state, without a way out. The finale and an arena can arrive here without the
    // flag, so it is raised for them too.
    if (ps == Sys::PS_ENTER)
        m_returnToMainmenu = 1;
}

const MiniGameState::Definition& MiniGameState::GetStatemachineDefinition()
{
    typedef MiniGameState M;
    // Built at the first call and shared afterwards. A row does not name its state, only the
    // states it leads to, so the rows must stand in the order of the state numbers: a new state
    // needs its row at the same place.
    static const Definition definition = {
        "Game::MiniGameState",
        {
            {&M::StateInitMiniGameState,
             {{&M::TransitionInitToPresentation, S_PRESENTATION_LOADER},
              {&M::TransitionInitToTeaser, S_TEASER_LOADER},
              {&M::TransitionInitToPregame, S_PREGAME_INIT},
              {&M::TransitionInitToResult, S_RESULT}}},
            {&M::StatePresentationLoader, {{&M::TransitionPresentationLoaded, S_PRESENTATION}}},
            {&M::StatePresentation, {{&M::TransitionPresentationComplete, S_TEASER_LOADER}}},
            {&M::StateTeaserLoader, {{&M::TransitionTeaserLoaded, S_TEASER}}},
            {&M::StateTeaser, {{&M::TransitionTeaserComplete, S_CAMERA_TEASER_PREGAME}}},
            {&M::StateCameraTeaserPregame, {{&M::TransitionCameraStill, S_PREGAME_INIT}}},
            {&M::StatePregameInit, {{&M::TransitionAlways, S_PREGAME_LOADING_EXTVARS}}},
            {&M::StatePregameLoadingExtvars, {{&M::TransitionExtvarsLoaded, S_PREGAME_LOADING_MINIGAME}}},
            {&M::StatePregameLoadingMinigame, {{&M::TransitionMiniGameLoaded, S_PREGAME_READY}}},
            {&M::StatePregameReady,
             {{&M::TransitionStartIntro, S_INTRO_LOOP},
              {&M::TransitionReturnWithLoadedGame, S_RETURN_MAIN_MENU}}},
            {&M::StateIntroLoop, {{&M::TransitionIntroComplete, S_SET_GAME_CAMERA}}},
            {&M::StateSetGameCamera, {{&M::TransitionGameCameraReady, S_GAME_RUN}}},
            {&M::StateGameRun,
             {{&M::TransitionTestGameFinished, S_CAMERA_TO_MENU_POS},
              {&M::TransitionGameFinished, S_PREPARE_ENDSCREEN},
              {&M::TransitionReturnWithLoadedGame, S_RETURN_MAIN_MENU},
              {&M::TransitionPause, S_GAME_PAUSE},
              {&M::TransitionControllerError, S_GAME_CONTROLLER_ERROR}}},
            {&M::StateGamePause,
             {{&M::TransitionPauseOver, S_GAME_RUN},
              {&M::TransitionReturnWithLoadedGame, S_RETURN_MAIN_MENU}}},
            {&M::StateGameControllerError, {{&M::TransitionControllerBack, S_GAME_RUN}}},
            {&M::StateLoadPregame, {{&M::TransitionMiniGameUnloaded, S_PREGAME_INIT}}},
            {&M::StatePrepareEndscreen, {{&M::TransitionCameraStill, S_ENDSCREEN}}},
            {&M::StateEndscreen, {{&M::TransitionEndscreenDone, S_CAMERA_TO_MENU_POS}}},
            {&M::StateCameraToMenuPos,
             {{&M::TransitionToResult, S_RESULT}, {&M::TransitionToTestGame, S_LOAD_PREGAME}}},
            {&M::StateResult, {{&M::TransitionResultDone, S_QUIT}}},
            {&M::StateReturnMainMenu, {{&M::TransitionReturnDone, S_QUIT}}},
            {&M::StateQuit,
             {{&M::TransitionStartNextGame, S_INIT},
              {&M::TransitionRepeatGame, S_INIT},
              {&M::TransitionQuitToComplete, S_COMPLETE},
              {&M::TransitionQuitToShowComplete, S_SHOW_COMPLETE}}},
            {&M::StateShowComplete, {{&M::TransitionShowCompleteDone, S_COMPLETE}}},
            {&M::StateComplete, {}},
        }};
    return definition;
}
} // namespace Game
