/*
 * Plays one question per try as a state machine in which a player answers first and the others may
 * profit from his mistake. OnTryRunUpdate drives it: UpdateState does the frame's work, Transition
 * names the next state, and SetState runs Leave for the old state before Enter for the new one.
 * Scoring sits in the Leave handlers, so leaving a state has lasting effects. m_activePlayer,
 * m_hasBuzzed and the playing-this-turn mask carry the outcome from state to state. Shutdown
 * leaves the current state and returns the question, whether the try ends normally or is forced to
 * finish.
 */
#include "Game_Tml.h"

#include "Game_AudioCommentsManager.h"
#include "Game_Character.h"
#include "Game_CharacterManager.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"

#include "Base_CameraBehaviorNode.h"

#include "Sys_Debug.h"
#include "Sys_TunedValue.h"

#include "OgreEntity.h"
#include "OgreSceneManager.h"

#include <cfloat>

namespace Game
{
namespace TmlDetail
{
MiniGameServices& Services()
{
    return MiniGameServices::Get();
}

// The two camera-moving states use CAMERA_SECONDS both for the move and for m_timer, so the wait
// lasts as long as the move. Changing one use alone would let answering begin too early or too
// late.
constexpr float CAMERA_SECONDS = 1.0f;
constexpr float INTRO_CAMERA_SECONDS = 2.0f;
constexpr float ANIMATION_BLEND_SECONDS = 0.5f;
} // namespace TmlDetail


Sys::TypedExternalVariable<float> Tml::ms_cpuMinBuzzTime("Tml_AI_MinBuzzTime",
                                                         "Minimum Time, in seconds,  the AI requires to Buzz", 5.0f,
                                                         Sys::AnyFloat());
Sys::TypedExternalVariable<float> Tml::ms_cpuMaxBuzzTime("Tml_AI_MaxBuzzTime",
                                                         "Maximum Time, in seconds,  the AI requires to Buzz", 11.0f,
                                                         Sys::AnyFloat());
Sys::TypedExternalVariable<float> Tml::ms_cpuBuzzCurve(
    "Tml_AI_BuzzCurve", "Distribution of Buzz time. Higher means typically later. (0-1)", 0.75f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Tml::ms_cpuMinSelectionTime(
    "Tml_AI_MinSelectionTime", "Minimum Time, in seconds,  the AI requires to select an answer", 1.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Tml::ms_cpuMaxSelectionTime(
    "Tml_AI_MaxSelectionTime", "Maximum Time, in seconds,  the AI requires to select an answer", 3.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Tml::ms_cpuCorrectSelectionChance(
    "Tml_AI_CorrectSelectionChance", "The Chance that the AI will pick correctly (0-1)", 0.5f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Tml::ms_cpuWrongHintConsideration(
    "Tml_AI_WrongHintConsideration", "How much the AI will consider not picking what is probably wrong (0-1)", 0.5f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> Tml::ms_questionCountdownTime(
    "Tml_QuestionCountdownTime", "The amount of time the players has to buzz", 5.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Tml::ms_answerTime("Tml_Answertime",
                                                     "The amount of time a player has to select an answer", 5.0f,
                                                     Sys::AnyFloat());
Sys::TypedExternalVariable<float> Tml::ms_showResultTime("Tml_ShowResultTime",
                                                         "The time, in seconds, the result is shown", 2.0f, Sys::AnyFloat());

MiniGame::Descriptor Tml::ms_descriptor(Options::MINIGAME_TML, &Tml::Create, "Data/Tml", RESOURCE_GROUP);

// Bounds a tuned time to 0..MAX_TUNED_SECONDS, which keeps a bad tuning value from stalling a
// phase. A result of 0 is possible, so code that divides by such a time has to test it first.
float Tml::TunedSeconds(const Sys::TypedExternalVariable<float>& tunable)
{
    return Sys::TunedClamp(tunable, 0.0f, MAX_TUNED_SECONDS);
}

// The result time is read once, here, so a later change of the variable does not reach this game
// object. The content and the answer widget get addresses of members, which the game goes on
// owning.
Tml::Tml(WeakPtr<MiniGameConfig> config)
    : QuizGame(config, TARGET_SCORE), m_timer(0.0f), m_activePlayer(0), m_hasBuzzed(0), m_playerAnswers(),
      m_isPlayerCorrect(0), m_gui(this), m_showAnswer(this), m_readQuestion(this), m_questionStream(1),
      m_pUlvig(nullptr), m_pModerator(nullptr), m_ulvigCamera(nullptr), m_state(STATE_NONE),
      m_tryQuitWait(TunedSeconds(ms_showResultTime))
{
    m_gui.SetConfig(config);
    m_gui.Init(MOVIE, "Scaleform");
    m_gui.SetMaxScore(TARGET_SCORE);
    SetTryQuitWaitTime(m_tryQuitWait);
    m_showAnswer.SetPointNClickController(&m_controller);
    // A record whose solution names none of its four answers cannot be played.
    m_questionStream.SetRequiredFields(QuestionDatabase::FOUR_ANSWER_FIELDS, true);
    Content content;
    content.display = &m_gui;
    content.music = "mus_tra_08.fsb";
    content.databaseFile = DATABASE_FILE;
    content.database = &m_questionDatabase;
    content.stream = &m_questionStream;
    content.streamGroup = RESOURCE_GROUP;
    SetContent(content);
}

Tml::~Tml()
{
    // The camera behaviour is the one object this class deletes itself; the character pointers are
    // borrowed from the character manager.
    delete m_ulvigCamera;
}

MiniGame* Tml::Create(WeakPtr<MiniGameConfig> config)
{
    return new Tml(config);
}

bool Tml::IsSinglePlayer() const
{
    // A missing configuration counts as not single-player.
    return !m_config.IsNull() && m_config->playerMode == PM_SINGLEPLAYER;
}

bool Tml::IsComputer(unsigned int player)
{
    return GetPlayer(player)->IsCpuPlayer();
}

unsigned int Tml::GetSolution() const
{
    // Without a question the solution is 0, the same value that stands for "no answer". Callers
    // that compare the two must rule out 0 first, as LeaveShowAnswer does.
    return m_currentQuestion.IsNull() ? 0 : static_cast<unsigned int>(m_currentQuestion->GetSolutionAsInt());
}

void Tml::Update(float seconds)
{
    // The controller and the computer opponent are updated first, so that the game logic after
    // them works with this frame's buzzes and selections. The widgets follow and show what that
    // logic has set.
    m_controller.Update(seconds);
    m_ai.Update(seconds);
    QuizGame::Update(seconds);
    m_readQuestion.Update(seconds);
    m_showAnswer.Update(seconds);
    m_gui.Update(seconds);
}

// Loading

void Tml::BeginLoadImpl()
{
    QuizGame::BeginLoadImpl();
    m_loader.Reset();
    // Without a character manager both pointers stay null and the game runs without the two
    // figures; every later use tests for that.
    if (CharacterManager* characters = TmlDetail::Services().GetCharacterManager())
    {
        m_pUlvig = characters->LoadCharacter(CharacterManager::CHARACTER_ULVIG);
        // Starts the update of the animation list that IsLoadedImpl waits for and EndLoadImpl
        // completes.
        if (m_pUlvig)
            m_pUlvig->UpdateCurrentAnimationList({ANIMATION_IDLE, ANIMATION_TALK});
        m_pModerator = characters->GetCharacter(CharacterManager::CHARACTER_MODERATOR);
        // Only a moderator that is there is hidden, as only it is shown again.
        if (m_pModerator && m_pModerator->GetEntity())
            m_pModerator->GetEntity()->setVisible(false);
    }
    if (m_pUlvig)
        m_loader.AddObject(m_pUlvig);
    m_loader.AddObject(&m_controller);
    m_loader.BeginLoad();
}

void Tml::EndLoadImpl()
{
    CharacterManager* characters = TmlDetail::Services().GetCharacterManager();
    if (characters)
        characters->EndUpdateAllCandidates();
    QuizGame::EndLoadImpl();
    // The display stays hidden after loading until OnInit shows it.
    m_gui.SetQuestionVisible(0);
    m_gui.SetVisible(0);
    Ogre::SceneManager* scene = TmlDetail::Services().GetSceneManager();
    if (m_pUlvig)
    {
        // Completes the list update begun in BeginLoadImpl before the idle animation from that
        // list is started.
        m_pUlvig->EndUpdateCurrentAnimationList();
        m_pUlvig->CreateAndAttachToScene(scene->getSceneNode(SIDEKICK_NODE));
        if (m_pUlvig->GetEntity())
            m_pUlvig->GetEntity()->setVisible(true);
        m_pUlvig->SetCurrentAnimation(ANIMATION_IDLE, 0.0f, 1, 1, 0.3f, 0);
    }
    // Deleting first keeps a repeated load from leaking the previous behaviour; on the first load
    // the pointer is null and the delete does nothing.
    delete m_ulvigCamera;
    m_ulvigCamera = new Base::CameraBehaviorNode(scene->getSceneNode(SIDEKICK_CAMERA_NODE));
    m_ai.SetMinBuzzTime(TunedSeconds(ms_cpuMinBuzzTime));
    m_ai.SetMaxBuzzTime(TunedSeconds(ms_cpuMaxBuzzTime));
    m_ai.SetBuzzCurve(ms_cpuBuzzCurve);
    m_ai.SetMinSelectionTime(TunedSeconds(ms_cpuMinSelectionTime));
    m_ai.SetMaxSelectionTime(TunedSeconds(ms_cpuMaxSelectionTime));
    m_ai.SetCorrectSelectionChance(ms_cpuCorrectSelectionChance);
    m_ai.SetWrongSelectionHintConsideration(ms_cpuWrongHintConsideration);
}

bool Tml::IsLoadedImpl()
{
    // Besides the base game and the loader, the character updates must have finished, because
    // EndLoadImpl completes them and then uses the sidekick straight away.
    CharacterManager* characters = TmlDetail::Services().GetCharacterManager();
    return QuizGame::IsLoadedImpl() && m_loader.IsLoaded() && (!characters || characters->AllCandidateUpdatesComplete()) &&
           (!m_pUlvig || m_pUlvig->UpdateCurrentAnimationListComplete());
}

void Tml::BeginUnloadImpl()
{
    if (m_pUlvig)
    {
        if (m_pUlvig->GetEntity())
            m_pUlvig->GetEntity()->setVisible(false);
        if (CharacterManager* characters = TmlDetail::Services().GetCharacterManager())
            characters->ClearCharacter(m_pUlvig);
    }
    m_loader.BeginUnload();
    // The camera must let go of the behaviour here, since EndUnloadImpl deletes it.
    if (m_ulvigCamera)
    {
        if (Base::Camera* camera = TmlDetail::Services().GetCamera())
            camera->Stop(*m_ulvigCamera);
    }
    QuizGame::BeginUnloadImpl();
}

void Tml::EndUnloadImpl()
{
    m_loader.Reset();
    // Undoes the hiding done in BeginLoadImpl and must come before the pointer is cleared below.
    if (m_pModerator && m_pModerator->GetEntity())
        m_pModerator->GetEntity()->setVisible(true);
    m_pUlvig = nullptr;
    m_pModerator = nullptr;
    delete m_ulvigCamera;
    m_ulvigCamera = nullptr;
    QuizGame::EndUnloadImpl();
}

bool Tml::IsUnloadedImpl()
{
    return QuizGame::IsUnloadedImpl() && m_loader.IsUnloaded();
}

void Tml::OnInit()
{
    QuizGame::OnInit();
    m_gui.SetVisible(1);
}

// The try

void Tml::OnTryRunEnter()
{
    QuizGame::OnTryRunEnter();
    // With multiple controls everybody who plays may buzz. Otherwise only the current player takes
    // part: for player 2 the mask is 1 << 2 = 4.
    SetPlayingThisTurn(IsMultipleControls() ? GetAllPlaying()
                                            : Sys::Bitfield<unsigned long>(1ul << GetCurrentPlayer()));
    // Shutdown releases this question, so each try holds one at most.
    m_currentQuestion = m_questionStream.AcquireQuestion();
    m_state = STATE_NONE;
}

void Tml::OnTryRunUpdate()
{
    QuizGame::OnTryRunUpdate();
    // The first frame only enters the waiting state. Its transition is tested from the next frame
    // on, and no frame makes more than one transition.
    if (m_state == STATE_NONE)
    {
        Enter(StateWaitCommentDone);
        m_state = StateWaitCommentDone;
        return;
    }
    UpdateState(m_state);
    const int next = Transition(m_state);
    if (next != STATE_NONE)
        SetState(next);
}

void Tml::OnTryQuitEnter()
{
    QuizGame::OnTryQuitEnter();
    Shutdown();
}

void Tml::ForceFinish()
{
    Shutdown();
    QuizGame::ForceFinish();
}

// Leaving comes first because the Leave handlers still read the question and the widget's answers,
// which are given up below. Resetting m_state makes a second call harmless: ForceFinish and
// OnTryQuitEnter can both come here without a state being left, and scored, twice.
void Tml::Shutdown()
{
    if (m_state != STATE_NONE)
    {
        Leave(m_state);
        m_state = STATE_NONE;
    }
    m_readQuestion.Quit();
    m_showAnswer.Quit();
    m_questionStream.ReleaseQuestion(m_currentQuestion);
    m_currentQuestion = nullptr;
}

// The old state's Leave runs before the new state's Enter, and the handlers rely on it:
// Leave(StateWaitCommentDone) initialises the widgets that Enter(StateReadQuestion) shows. m_state
// still holds the old state while Enter runs. A state out of range is refused and leaves the
// machine as it was.
void Tml::SetState(int state)
{
    SYS_ASSERT(state >= StateWaitCommentDone && state <= StateQuit, "%s", "Invalid State set in Statemachine!");
    if (state < StateWaitCommentDone || state > StateQuit)
        return;
    if (m_state != STATE_NONE)
        Leave(m_state);
    Enter(state);
    m_state = state;
}

// Starts the move only if there are both a camera and a behaviour; otherwise the view stays as it
// is and the state machine goes on regardless.
void Tml::StartCamera(Base::Camera::Behavior* behavior, float seconds)
{
    Base::Camera* camera = TmlDetail::Services().GetCamera();
    if (camera && behavior)
        camera->Start(*behavior, seconds);
}

void Tml::SidekickAnimation(unsigned int animation)
{
    if (m_pUlvig)
        m_pUlvig->SetCurrentAnimation(animation, 0.0f, 1, 1, TmlDetail::ANIMATION_BLEND_SECONDS, 0);
}

// Works out who may answer after the active player. With multiple controls that is everybody
// playing but him; otherwise it is the next player alone, or nobody if the next player is out of
// range or is the active player himself. LeaveShowAnswer and LeaveAnswerRetry both call it and
// must get the same set, so m_activePlayer has to stay unchanged between them.
Sys::Bitfield<unsigned long> Tml::RetryPlayers() const
{
    if (IsMultipleControls())
    {
        Sys::Bitfield<unsigned long> players = GetAllPlaying();
        players.ClearBit(m_activePlayer);
        return players;
    }
    Sys::Bitfield<unsigned long> players(0ul);
    if (m_nextPlayer < MAX_PLAYERS && m_nextPlayer != m_activePlayer)
        players.SetBit(m_nextPlayer);
    return players;
}

// Looks for a buzz among the players of this turn and makes the first one found the active player.
// Slots are tested in ascending order, so if players 1 and 3 buzz in the same frame, player 1 gets
// the question.
void Tml::BuzzScan()
{
    // The first buzz of the question counts.
    if (m_hasBuzzed)
        return;
    MiniGameServices& services = TmlDetail::Services();
    const Sys::Bitfield<unsigned long> playing = GetAllPlayingThisTurn();
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
    {
        if (!playing.GetBit(i))
            continue;
        bool buzzed = false;
        if (IsComputer(i))
        {
            buzzed = m_ai.HasBuzzed();
            if (buzzed)
                m_ai.QuitBuzz();
        }
        else
        {
            // Controller numbers start at 1 and the buzzer slots at 0, hence the subtraction; a
            // number of 0 or less never buzzes. Without multiple controls the first controller
            // serves whoever is current.
            const long controller = IsMultipleControls() ? static_cast<long>(services.GetControllerNr(i)) : 1;
            buzzed = controller > 0 && m_controller.HasPlayerBuzzed(static_cast<unsigned int>(controller - 1));
        }
        if (!buzzed)
            continue;
        m_hasBuzzed = 1;
        m_activePlayer = i;
        GetPlayer(i)->ActionBuzz();
        m_sfxBuzzer00.Play();
        return;
    }
}

void Tml::Enter(int state)
{
    switch (state)
    {
    case StateReadQuestion:
    {
        m_readQuestion.SetVisible(1);
        m_readQuestion.Start();
        const bool hasAudio = !m_currentQuestion.IsNull() && m_currentQuestion->HasAudio();
        // The move towards the sidekick lasts as long as the recording, or 0 seconds if the
        // question has none.
        StartCamera(m_ulvigCamera, hasAudio ? m_currentQuestion->GetAudio()->GetLengthSeconds() : 0.0f);
        SidekickAnimation(ANIMATION_TALK);
        if (IsSinglePlayer())
            m_ai.InitBuzz();
        // The current player is the default for play without a buzz; BuzzScan overwrites it when
        // somebody buzzes.
        m_activePlayer = GetCurrentPlayer();
        ForEachPlayingThisTurn(&QuizGamePlayer::ActionPrepareToPlay);
        // Both the flag and the controller's buzzers are cleared, so a press made before the
        // reading does not take the question.
        m_hasBuzzed = 0;
        m_controller.ResetBuzzer();
        break;
    }
    case StateQuestionCountdown:
        m_timer = TunedSeconds(ms_questionCountdownTime);
        StartCamera(GetIntroCamera(), TmlDetail::INTRO_CAMERA_SECONDS);
        break;
    case StateMoveCameraToAnswer:
        m_timer = TmlDetail::CAMERA_SECONDS;
        StartCamera(GetPlayerCamera(m_activePlayer), TmlDetail::CAMERA_SECONDS);
        break;
    case StateShowAnswer:
        EnterShowAnswer();
        break;
    case StateMoveCameraToRetry:
    {
        // LeaveShowAnswer has already reduced the mask to the players who may retry. A single one
        // gets his own camera, several share the game camera.
        const Sys::Bitfield<unsigned long> retry = GetAllPlayingThisTurn();
        m_timer = TmlDetail::CAMERA_SECONDS;
        unsigned int count = 0;
        unsigned int only = 0;
        for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
        {
            if (retry.GetBit(i))
            {
                ++count;
                only = i;
            }
        }
        StartCamera(count == 1 ? GetPlayerCamera(only) : GetGameCamera(), TmlDetail::CAMERA_SECONDS);
        m_gui.SetActiveStates(retry);
        m_showAnswer.SetVisible(0);
        break;
    }
    // The popup addresses the first player in the mask, which outside multiple controls holds one
    // player at most.
    case StateAnswerRetryPopup:
    {
        const Sys::Bitfield<unsigned long> retry = GetAllPlayingThisTurn();
        for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
        {
            if (retry.GetBit(i))
            {
                ShowCurrentPlayerPopup(i, MiniGameBaseGui::READY_ONE_LINE, MiniGameBaseGui::READY_SHOW_PLAYER, 0);
                break;
            }
        }
        m_gui.SetQuestionVisible(0);
        break;
    }
    case StateAnswerRetry:
        EnterAnswerRetry();
        break;
    case StateShowResult:
        EnterShowResult();
        break;
    default:
        break;
    }
}

void Tml::UpdateState(int state)
{
    const float dt = TmlDetail::Services().GetUpdateTime();
    switch (state)
    {
    case StateReadQuestion:
        BuzzScan();
        break;
    case StateQuestionCountdown:
    {
        m_timer -= dt;
        // The length is read again each frame. With 5 seconds in total and 3 left the phase is 1 -
        // 3 / 5 = 0.4; a length of 0 gives the full phase instead of a division by zero.
        const float total = TunedSeconds(ms_questionCountdownTime);
        m_gui.SetQuestionPhase(total > 0.0f ? 1.0f - m_timer / total : 1.0f);
        BuzzScan();
        break;
    }
    case StateMoveCameraToAnswer:
    case StateMoveCameraToRetry:
    case StateShowResult:
        m_timer -= dt;
        break;
    case StateShowAnswer:
        UpdateShowAnswer();
        break;
    case StateAnswerRetry:
        UpdateAnswerRetry();
        break;
    default:
        break;
    }
}

void Tml::Leave(int state)
{
    switch (state)
    {
    case StateWaitCommentDone:
    {
        // The widgets are filled on leaving this state, just before the reading state shows and
        // starts them.
        const bool hasAudio = !m_currentQuestion.IsNull() && m_currentQuestion->HasAudio();
        // A question without a recording reads at once: nothing plays.
        m_readQuestion.Init(m_currentQuestion.IsNull() ? nullptr : m_currentQuestion->GetQuestionText(),
                            hasAudio ? m_currentQuestion->GetAudio() : WeakPtr<Base::Sound>());
        m_showAnswer.Init(Sys::Bitfield<unsigned long>(0ul),
                          m_currentQuestion.IsNull() ? nullptr : m_currentQuestion->GetAnswers());
        break;
    }
    case StateReadQuestion:
        m_readQuestion.Stop();
        SidekickAnimation(ANIMATION_IDLE);
        break;
    case StateShowAnswer:
        LeaveShowAnswer();
        break;
    case StateAnswerRetryPopup:
        HideCurrentPlayerPopup();
        m_gui.SetQuestionVisible(1);
        break;
    case StateAnswerRetry:
        LeaveAnswerRetry();
        break;
    case StateShowResult:
        ShowGameCamera(TmlDetail::CAMERA_SECONDS);
        break;
    // Transition offers no way out of this state, so this runs from Shutdown, which calls Leave
    // before m_showAnswer.Quit; the answers can therefore still be read here. Players who gave no
    // answer get neither animation.
    case StateQuit:
    {
        m_showAnswer.SetVisible(0);
        m_readQuestion.SetVisible(0);
        const unsigned int solution = GetSolution();
        for (unsigned int i = 0; i < ConfiguredPlayers() && i < MAX_PLAYERS; ++i)
        {
            if (!GetPlayer(i)->IsPlaying() || !m_showAnswer.HasPlayerAnswered(i))
                continue;
            if (m_showAnswer.GetPlayerAnswer(i) == solution)
                GetPlayer(i)->AnimateHappy(0.0f, 1);
            else
                GetPlayer(i)->AnimateSad(0.0f, 1);
        }
        break;
    }
    default:
        break;
    }
}

// Returns the state to go to, or STATE_NONE to stay. It runs after UpdateState in the same frame,
// so it sees timers and buzzes that are already up to date.
int Tml::Transition(int state)
{
    switch (state)
    {
    case StateWaitCommentDone:
        return TmlDetail::Services().IsVoiceOverPlaying() ? STATE_NONE : StateReadQuestion;
    case StateReadQuestion:
        // Reading that ends in the frame of a buzz goes through the countdown, which the buzz
        // leaves at its first update.
        if (m_readQuestion.IsFinished())
            return IsMultipleControls() ? StateQuestionCountdown : StateMoveCameraToAnswer;
        return m_hasBuzzed ? StateMoveCameraToAnswer : STATE_NONE;
    case StateQuestionCountdown:
        // The buzz is tested before the timer, so a buzz in the frame in which the countdown runs
        // out still counts.
        if (m_hasBuzzed)
            return StateMoveCameraToAnswer;
        return m_timer <= 0.0f ? StateShowResult : STATE_NONE;
    case StateMoveCameraToAnswer:
        return m_timer <= 0.0f ? StateShowAnswer : STATE_NONE;
    case StateShowAnswer:
        if (m_showAnswer.HasPlayerAnswered(m_activePlayer))
            return StateEvaluateAnswer;
        // Time has run out without an answer. A player who buzzed is judged and the others get
        // their retry; a player who came here without buzzing goes straight to the result.
        if (m_timer <= 0.0f)
            return m_hasBuzzed ? StateEvaluateAnswer : StateShowResult;
        return STATE_NONE;
    // The judging has already happened in LeaveShowAnswer, which sets m_isPlayerCorrect on the way
    // into this state.
    case StateEvaluateAnswer:
        return m_isPlayerCorrect ? StateShowResult : StateMoveCameraToRetry;
    case StateMoveCameraToRetry:
        // When players share a control, the next one first has to confirm in the popup, so the
        // camera timer is not waited for.
        if (!IsSinglePlayer() && !IsMultipleControls())
            return StateAnswerRetryPopup;
        return m_timer <= 0.0f ? StateAnswerRetry : STATE_NONE;
    case StateAnswerRetryPopup:
    {
        const Sys::Bitfield<unsigned long> retry = GetAllPlayingThisTurn();
        for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
        {
            if (retry.GetBit(i) && CheckPlayerConfirm(i, 0))
                return StateAnswerRetry;
        }
        return STATE_NONE;
    }
    case StateAnswerRetry:
        if (m_timer <= 0.0f || m_showAnswer.HavePlayersAnswered(GetAllPlayingThisTurn()))
            return StateShowResult;
        return STATE_NONE;
    case StateShowResult:
        return StateQuit;
    default:
        return STATE_NONE;
    }
}

// The first answer

void Tml::EnterShowAnswer()
{
    GetPlayer(m_activePlayer)->ActionBeginAnswerTime();
    const Sys::Bitfield<unsigned long> playing = GetAllPlaying();
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
    {
        if (playing.GetBit(i) && i != m_activePlayer)
            GetPlayer(i)->ActionChillOut();
    }
    // Only the active player may answer now; the others wait for the retry.
    m_showAnswer.SetPlayers(Sys::Bitfield<unsigned long>(1ul << m_activePlayer));
    m_showAnswer.SetVisible(1);
    m_controller.ResetAnswer();
    if (IsComputer(m_activePlayer))
    {
        // The computer stops buzzing before it starts selecting. Its hint set is empty because no
        // answer has been ruled out yet.
        m_ai.QuitBuzz();
        m_ai.InitSelection(GetSolution(), Sys::Bitfield<unsigned long>(0ul));
    }
    m_timer = TunedSeconds(ms_answerTime);
    ShowPlayerCamera(m_activePlayer, TmlDetail::CAMERA_SECONDS);
    m_sfxQuestion00.Play();
}

void Tml::UpdateShowAnswer()
{
    m_timer -= TmlDetail::Services().GetUpdateTime();
    const float total = TunedSeconds(ms_answerTime);
    GetPlayer(m_activePlayer)->SetTimerPhase(total > 0.0f ? 1.0f - m_timer / total : 1.0f);
    // The last test passes the computer's selection on once and not in every frame.
    if (IsComputer(m_activePlayer) && m_ai.HasSelected() && !m_showAnswer.HasPlayerAnswered(m_activePlayer))
        m_showAnswer.SetPlayerAnswered(m_activePlayer, m_ai.GetSelection());
}

// Judges the first answer, hands out points and decides who may answer next. It runs on every way
// out of StateShowAnswer, including Shutdown, and a missing answer counts as wrong.
void Tml::LeaveShowAnswer()
{
    MiniGameServices& services = TmlDetail::Services();
    const unsigned int answer = m_showAnswer.GetPlayerAnswer(m_activePlayer);
    const unsigned int solution = GetSolution();
    // Kept so that EnterAnswerRetry can tell the computer which answer is already known to be
    // wrong.
    m_playerAnswers[m_activePlayer] = answer;
    // The test for 0 matters when there is no question: solution and answer would then both be 0
    // and compare equal.
    m_isPlayerCorrect = answer != 0 && answer == solution ? 1 : 0;
    WeakPtr<QuizGamePlayer> player = GetPlayer(m_activePlayer);
    if (m_isPlayerCorrect)
    {
        player->ActionResolveCorrect(1);
        player->AddScore(1);
        m_showAnswer.SetButtonStatus(answer, QuizGameGui::BS_CORRECT);
        // The score is read after AddScore, so the point that reaches TARGET_SCORE gets the other
        // sound.
        if (player->GetScore() < TARGET_SCORE)
            m_sfxQuizpoint00.Play();
        else
            m_sfxQuizpoint01.Play();
        services.SetSignal(AudioCommentsManager::S_GAME_RIGHT_ANSWER);
        PlayPlayerWin(m_activePlayer);
    }
    else
    {
        services.SetSignal(AudioCommentsManager::S_GAME_WRONG_ANSWER_PLAYER);
        services.SetSignal(AudioCommentsManager::S_GAME_WRONG_ANSWER);
        player->ActionResolveWrong(1);
        PlayPlayerLost(m_activePlayer);
        // Each retry player is given a point in advance, which LeaveAnswerRetry then raises or
        // takes back. A right retry thus brings 1 + 1 = 2, a wrong one 1 - 1 = 0, and silence
        // keeps the 1.
        const Sys::Bitfield<unsigned long> retry = RetryPlayers();
        // In parallel play without a buzz nobody gains: nobody took the question.
        if (!IsMultipleControls() || m_hasBuzzed)
            ForEachPlayerInBitField(retry, &QuizGamePlayer::AddScore, 1);
        if (answer != 0)
            m_showAnswer.SetButtonStatus(answer, QuizGameGui::BS_WRONG);
    }
    if (IsComputer(m_activePlayer))
        m_ai.QuitSelection();
    // Sets the mask that the retry states read. After a right answer it stays as it is, since no
    // retry follows.
    SetPlayingThisTurn(m_isPlayerCorrect ? GetAllPlayingThisTurn() : RetryPlayers());
    ShowGameCamera(TmlDetail::CAMERA_SECONDS);
}

// The retry

void Tml::EnterAnswerRetry()
{
    m_controller.ResetAnswer();
    const Sys::Bitfield<unsigned long> players = GetAllPlayingThisTurn();
    m_showAnswer.SetPlayers(players);
    m_showAnswer.SetVisible(1);
    m_timer = TunedSeconds(ms_answerTime);
    ForEachPlayerInBitField(players, &QuizGamePlayer::ActionBeginAnswerTime);
    if (IsSinglePlayer())
    {
        m_ai.QuitBuzz();
        // If the first player gave no answer, wrong is 0 and the hint set stays empty. After a
        // wrong answer 3, bit 2 is set.
        Sys::Bitfield<unsigned long> hint(0ul);
        const unsigned int wrong = m_playerAnswers[m_activePlayer];
        // Answer n is bit n - 1 of the computer's hints.
        if (wrong >= 1 && wrong <= QuizShowAnswerWidget::NUM_ANSWERS)
            hint.SetBit(wrong - 1);
        m_ai.InitSelection(GetSolution(), hint);
    }
}

void Tml::UpdateAnswerRetry()
{
    m_timer -= TmlDetail::Services().GetUpdateTime();
    const float total = TunedSeconds(ms_answerTime);
    const float phase = total > 0.0f ? 1.0f - m_timer / total : 1.0f;
    const Sys::Bitfield<unsigned long> players = GetAllPlayingThisTurn();
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
    {
        if (!players.GetBit(i) || !GetPlayer(i)->IsPlaying())
            continue;
        // The selection is handed to the widget first, so the test below finishes the computer's
        // turn in the same frame.
        if (IsComputer(i) && m_ai.HasSelected() && !m_showAnswer.HasPlayerAnswered(i))
            m_showAnswer.SetPlayerAnswered(i, m_ai.GetSelection());
        if (m_showAnswer.HasPlayerAnswered(i))
        {
            GetPlayer(i)->ActionFinishAnswering();
            // With multiple controls and fewer than three configured players just one player can
            // be retrying, and he gets no done mark.
            if (!(IsMultipleControls() && ConfiguredPlayers() < 3))
                SetPlayerDone(i, 1);
            // Takes the player out of the mask, so this loop finishes him once and no longer moves
            // his timer.
            GetPlayer(i)->SetPlayingThisTurn(0);
        }
        else
            GetPlayer(i)->SetTimerPhase(phase);
    }
}

void Tml::LeaveAnswerRetry()
{
    // UpdateAnswerRetry has removed the players who answered from the turn, so the full set is
    // worked out again; the mask alone would miss them in the scoring.
    const Sys::Bitfield<unsigned long> retry = RetryPlayers();
    SetPlayingThisTurn(retry);
    const unsigned int solution = GetSolution();
    bool anyRight = false;
    bool anySilent = false;
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
    {
        if (!retry.GetBit(i))
            continue;
        WeakPtr<QuizGamePlayer> player = GetPlayer(i);
        if (!m_showAnswer.HasPlayerAnswered(i))
        {
            player->ActionFinishAnswering();
            anySilent = true;
        }
        else if (m_showAnswer.GetPlayerAnswer(i) == solution)
        {
            player->ActionResolveCorrect(1);
            player->AddScore(1);
            anyRight = true;
        }
        else
        {
            player->ActionResolveWrong(1);
            player->AddScore(-1);
        }
    }
    // If every retry player answered and all were wrong, the first player gets a point after all.
    // With A wrong first and then B and C wrong too, B and C end at 1 - 1 = 0 and A at 1. One
    // silent player is enough to prevent this.
    if (!anyRight && !anySilent)
    {
        GetPlayer(m_activePlayer)->AddScore(1);
        TmlDetail::Services().SetSignal(AudioCommentsManager::S_GAME_WRONG_ANSWER_GAMBLER);
    }
    if (IsSinglePlayer())
        m_ai.QuitSelection();
}

// The result

void Tml::EnterShowResult()
{
    MiniGameServices& services = TmlDetail::Services();
    if (IsSinglePlayer())
        m_ai.QuitBuzz();
    m_timer = m_tryQuitWait;
    // A buzz can have stopped the reading part-way, so it is brought to its end before the
    // solution appears.
    m_readQuestion.SkipToEnd();
    m_gui.SetActiveStates(Sys::Bitfield<unsigned long>(0ul));
    m_showAnswer.SetVisible(1);
    const unsigned int solution = GetSolution();
    bool anyRight = false;
    for (unsigned int i = 0; i < ConfiguredPlayers() && i < MAX_PLAYERS; ++i)
    {
        WeakPtr<QuizGamePlayer> player = GetPlayer(i);
        if (m_showAnswer.HasPlayerAnswered(i))
        {
            const unsigned int answer = m_showAnswer.GetPlayerAnswer(i);
            // Answers from both the first turn and the retry are looked at here, but only for
            // marking and sound; the points were given when those states were left.
            if (answer == solution)
                anyRight = true;
            else if (answer != 0)
                m_showAnswer.SetButtonStatus(answer, QuizGameGui::BS_WRONG);
        }
        player->SetTimerEnabled(0);
        SetPlayerDone(i, 0);
    }
    // Marked after the loop, so the solution's status is the last one set before the players'
    // choices are revealed.
    m_showAnswer.SetButtonStatus(solution, QuizGameGui::BS_CORRECT);
    m_showAnswer.ShowPlayerAnswers();
    // A right answer by anybody in this question is announced, as in the other buzzer games.
    if (anyRight)
    {
        services.PlayApplause();
        m_sfxRightanswer00.Play();
        services.SetSignal(AudioCommentsManager::S_GAME_RIGHT_ANSWER);
    }
    else
    {
        m_sfxWronganswer00.Play();
        services.SetSignal(AudioCommentsManager::S_GAME_WRONG_ANSWER);
    }
}
} // namespace Game
