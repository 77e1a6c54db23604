/*
 * Runs the impressions quiz as a set of phase hooks on the question-then-answer base. A round
 * takes one picture from m_database, shows it while m_timer runs down, then hides it; each try
 * takes one question about it and passes through the question, answer, retry and result phases.
 * Buzzes come from m_controller or m_ai, answers are gathered in m_showAnswer, and verdicts go to
 * m_gameplay. The players of the turn, kept by the base, decide who is judged, and m_aiHint
 * carries wrong answers from the first attempt into the retry. The hooks share m_currentItem and
 * m_currentQuestion, which are null outside their round and try.
 */
#include "Game_Impressions.h"

#include "Game_AudioCommentsManager.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"

#include "Sys_TunedValue.h"

#include <cfloat>

namespace Game
{
namespace ImpressionsDetail
{
MiniGameServices& Services()
{
    return MiniGameServices::Get();
}

// Pointers initialised with literals are set before any constructor of a static object runs, so
// the tunables below can read them at start-up.
const char* const BUZZ_DESCRIPTION = "Minimum Time, in seconds,  the AI requires to Buzz";
const char* const SELECTION_MIN_DESCRIPTION = "Minimum Time, in seconds,  the AI requires to select an answer";
const char* const SELECTION_MAX_DESCRIPTION = "Maximum Time, in seconds,  the AI requires to select an answer";
const char* const ANSWER_TIME_DESCRIPTION = "The time given to the player to select an answer";
} // namespace ImpressionsDetail


// Length of the question phase, in which players may buzz. The constructor reads it once, so a
// changed value reaches the next game created and not a running one.
Sys::TypedExternalVariable<float> Impressions::ms_buzzTime(
    "Impressions_BuzzTime", "The Time that the game allows for descrambling the image in one turn", 5.0f, Sys::AnyFloat());
// How long the picture is shown. It is read when the phase starts and again in each of its frames
// for the progress display.
Sys::TypedExternalVariable<float> Impressions::ms_impressionTime(
    "Impressions_ImpressionTime", ImpressionsDetail::ANSWER_TIME_DESCRIPTION, 30.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Impressions::ms_timeToAnswer(
    "Impressions_TimeToAnswer", ImpressionsDetail::ANSWER_TIME_DESCRIPTION, 5.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Impressions::ms_timeToAnswerRetry(
    "Impressions_TimeToAnswerRetry", ImpressionsDetail::ANSWER_TIME_DESCRIPTION, 5.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Impressions::ms_cpuMinBuzzTime(
    "Impressions_AI_MinBuzzTime", ImpressionsDetail::BUZZ_DESCRIPTION, 5.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Impressions::ms_cpuMaxBuzzTime(
    "Impressions_AI_MaxBuzzTime", "Maximum Time, in seconds,  the AI requires to Buzz", 11.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Impressions::ms_cpuBuzzCurve(
    "Impressions_AI_BuzzCurve", "Distribution of Buzz time. Higher means typically later. (0-1)", 0.75f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> Impressions::ms_cpuMinSelectionTime(
    "Impressions_AI_MinSelectionTime", ImpressionsDetail::SELECTION_MIN_DESCRIPTION, 1.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Impressions::ms_cpuMaxSelectionTime(
    "Impressions_AI_MaxSelectionTime", ImpressionsDetail::SELECTION_MAX_DESCRIPTION, 3.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Impressions::ms_cpuMinSelectionTimeRetry(
    "Impressions_AI_MinSelectionTimeRetry", ImpressionsDetail::SELECTION_MIN_DESCRIPTION, 1.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Impressions::ms_cpuMaxSelectionTimeRetry(
    "Impressions_AI_MaxSelectionTimeRetry", ImpressionsDetail::SELECTION_MAX_DESCRIPTION, 3.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Impressions::ms_cpuCorrectSelectionChance(
    "Impressions_AI_CorrectSelectionChance", "The Chance that the AI will pick correctly (0-1)", 0.5f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Impressions::ms_cpuWrongHintConsideration(
    "Impressions_AI_WrongHintConsideration",
    "How much the AI will consider not picking what is probably wrong (0-1)", 0.5f, Sys::AnyFloat());

MiniGame::Descriptor Impressions::ms_descriptor(Options::MINIGAME_IMPRESSIONS, &Impressions::Create,
                                                "Data/Eindruecke", RESOURCE_GROUP);

// A tuned 900 comes back as 600 and a tuned -3 as 0. A result of 0 is allowed, so code that
// divides by a tuned time has to test for it first.
float Impressions::TunedSeconds(const Sys::TypedExternalVariable<float>& tunable)
{
    // A phase whose time is not a number would never end.
    return Sys::TunedClamp(tunable, 0.0f, MAX_TUNED_SECONDS);
}

// Only settings are made here; the database and the controller are loaded later through
// BeginLoadImpl. The picture starts hidden, without a texture from any item.
Impressions::Impressions(WeakPtr<MiniGameConfig> config)
    : QuizGameQuestionThenAnswer(config, TARGET_SCORE), m_timer(0.0f), m_aiHint(0ul), m_wasPictureVisible(0),
      m_hasBuzzed(0), m_gui(this), m_showAnswer(this), m_picture(ImpressionsDetail::Services().GetSceneManager())
{
    m_gameplay.SetShowQuestionTimeOut(TunedSeconds(ms_buzzTime));
    m_gameplay.SetShowAnswersTimeOut(TunedSeconds(ms_timeToAnswer));
    m_gameplay.SetShowAnswersRetryTimeOut(TunedSeconds(ms_timeToAnswerRetry));
    m_gameplay.SetShowResultTimeOut(RESULT_SECONDS);
    m_gui.SetConfig(config);
    m_gui.Init(MOVIE, "Scaleform");
    m_gui.SetMaxScore(TARGET_SCORE);
    Content content;
    content.display = &m_gui;
    content.music = "mus_tra_07.fsb";
    SetContent(content);
    // The constants are places on the movie's stage. The conversion overwrites the four variables
    // with screen values, which is why they are copied into locals first, and the surface then
    // lies where the movie leaves room for it.
    int x = PICTURE_X;
    int y = PICTURE_Y;
    unsigned width = PICTURE_WIDTH;
    unsigned height = PICTURE_HEIGHT;
    ImpressionsDetail::Services().ConvertScaleformToScreen(x, y, width, height);
    m_picture.setTransform(x, y, width, height);
    m_picture.setRenderQueueGroup(PICTURE_RENDER_QUEUE_GROUP);
    m_picture.setVisible(false);
}

Impressions::~Impressions() {}

MiniGame* Impressions::Create(WeakPtr<MiniGameConfig> config)
{
    return new Impressions(config);
}

// Without a configuration the game does not count as single player, so the computer's buzzing is
// not started.
bool Impressions::IsSinglePlayer() const
{
    return !m_config.IsNull() && m_config->playerMode == PM_SINGLEPLAYER;
}

// An answer number from 1 to 4, as the database admits no other, or 0 while no question is held.
unsigned int Impressions::GetSolution() const
{
    return m_currentQuestion.IsNull() ? 0 : m_currentQuestion->GetCorrectAnswer();
}

// Controller and computer player advance before the base, so that the phase hooks find this
// frame's buzzes and selections. The answer widget and the display come last and show what the
// hooks have just changed.
void Impressions::Update(float seconds)
{
    m_controller.Update(seconds);
    m_ai.Update(seconds);
    QuizGameQuestionThenAnswer::Update(seconds);
    m_showAnswer.Update(seconds);
    m_gui.Update(seconds);
}

// Loading

void Impressions::BeginLoadImpl()
{
    // The group is emptied before its members are added, because the same two objects are added
    // again on each load.
    QuizGameQuestionThenAnswer::BeginLoadImpl();
    m_loader.Reset();
    m_loader.AddObject(&m_database);
    m_loader.AddObject(&m_controller);
    m_loader.BeginLoad();
}

void Impressions::EndLoadImpl()
{
    QuizGameQuestionThenAnswer::EndLoadImpl();
    m_gui.SetQuestionVisible(0);
    m_gui.SetVisible(0);
    // Buzz times, curve and chances are set once per load. The selection times are set again for
    // each question, since the retry replaces them.
    m_ai.SetMinBuzzTime(TunedSeconds(ms_cpuMinBuzzTime));
    m_ai.SetMaxBuzzTime(TunedSeconds(ms_cpuMaxBuzzTime));
    m_ai.SetBuzzCurve(ms_cpuBuzzCurve);
    m_ai.SetMinSelectionTime(TunedSeconds(ms_cpuMinSelectionTime));
    m_ai.SetMaxSelectionTime(TunedSeconds(ms_cpuMaxSelectionTime));
    m_ai.SetCorrectSelectionChance(ms_cpuCorrectSelectionChance);
    m_ai.SetWrongSelectionHintConsideration(ms_cpuWrongHintConsideration);
    // The widget reads its answers from this controller. Both are members, and the controller is
    // declared first, so it is destroyed after the widget.
    m_showAnswer.SetPointNClickController(&m_controller);
}

bool Impressions::IsLoadedImpl()
{
    return QuizGameQuestionThenAnswer::IsLoadedImpl() && m_loader.IsLoaded();
}

// The surface gives up its texture before the database starts unloading, as its reference would
// otherwise keep the image in use.
void Impressions::BeginUnloadImpl()
{
    m_picture.setVisible(false);
    m_picture.setTexture(Ogre::TexturePtr());
    m_loader.BeginUnload();
    QuizGameQuestionThenAnswer::BeginUnloadImpl();
}

bool Impressions::IsUnloadedImpl()
{
    return QuizGameQuestionThenAnswer::IsUnloadedImpl() && m_loader.IsUnloaded();
}

// EndLoadImpl left the display hidden, so it appears only once the game really starts.
void Impressions::OnInit()
{
    QuizGameQuestionThenAnswer::OnInit();
    m_gui.SetVisible(1);
}

void Impressions::ForceFinish()
{
    QuizGameQuestionThenAnswer::ForceFinish();
    // The game's end must not leave the picture drawn over what the host shows next.
    m_picture.setVisible(false);
    // Clearing the note as well keeps a later OnPauseLeave from bringing the picture back when the
    // game is ended during a pause.
    m_wasPictureVisible = 0;
}

void Impressions::OnPauseEnter()
{
    QuizGameQuestionThenAnswer::OnPauseEnter();
    // The state has to be noted before the picture is hidden, or OnPauseLeave would always restore
    // it as hidden.
    m_wasPictureVisible = m_picture.getVisible() ? 1 : 0;
    m_picture.setVisible(false);
}

void Impressions::OnPauseLeave()
{
    m_picture.setVisible(m_wasPictureVisible != 0);
    QuizGameQuestionThenAnswer::OnPauseLeave();
}

// A round: one picture

void Impressions::OnRoundInitLeave()
{
    QuizGameQuestionThenAnswer::OnRoundInitLeave();
    // The item stays with the database; m_currentItem only refers to it until OnRoundQuitEnter
    // releases it.
    m_currentItem = m_database.AcquireItem();
    if (m_currentItem.IsNull())
    {
        // Nothing to ask: the game ends after this round, without a winner.
        m_gameWinner = NO_PLAYER;
        ForceLastRound();
    }
}

// Starts the viewing phase. IsPreRoundFinished watches m_timer, so a tuned time of 0 ends the
// phase at its first check.
void Impressions::OnPreRoundEnter()
{
    m_timer = TunedSeconds(ms_impressionTime);
    m_picture.setTexture(m_currentItem->GetImage());
    m_picture.setVisible(true);
    m_gui.SetQuestion("#text#txt_ein_question#");
    m_gui.SetQuestionVisible(1);
}

void Impressions::OnPreRoundUpdate()
{
    m_timer -= ImpressionsDetail::Services().GetUpdateTime();
    const float total = TunedSeconds(ms_impressionTime);
    // With 30 seconds in all and 18 left, the phase is 1 - 18 / 30 = 0.4. A total of 0 shows as
    // complete instead of dividing by zero.
    m_gui.SetQuestionPhase(total > 0.0f ? 1.0f - m_timer / total : 1.0f);
}

void Impressions::OnPreRoundLeave()
{
    m_picture.setVisible(false);
}

// Releasing the item starts its unload, which frees its slot for a later picture; the surface lets
// go of the texture too. The done marks that OnShowResultEnter may have set are cleared for the
// next round.
void Impressions::OnRoundQuitEnter()
{
    QuizGameQuestionThenAnswer::OnRoundQuitEnter();
    m_database.ReleaseItem(m_currentItem);
    m_currentItem = nullptr;
    m_picture.setTexture(Ogre::TexturePtr());
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        SetPlayerDone(i, 0);
}

// A try: one question

void Impressions::OnTryRunEnter()
{
    // Without an item the base's step still runs, but no question is drawn and the widget is left
    // alone.
    QuizGameQuestionThenAnswer::OnTryRunEnter();
    if (m_currentItem.IsNull())
        return;
    m_currentQuestion = m_currentItem->AcquireQuestion();
    // The widget begins with no players and stays hidden; OnShowAnswersCommonEnter supplies the
    // players of the turn and shows it.
    m_showAnswer.Init(Sys::Bitfield<unsigned long>(0ul),
                      m_currentQuestion.IsNull() ? nullptr : m_currentQuestion->GetAnswers());
    m_showAnswer.SetVisible(0);
}

void Impressions::OnTryRunUpdate()
{
    // Skipping the base keeps the question phases from running with nothing to ask; IsTryOver ends
    // such a try.
    if (m_currentItem.IsNull())
        return;
    QuizGameQuestionThenAnswer::OnTryRunUpdate();
}

void Impressions::OnTryRunLeave()
{
    m_gui.SetQuestionVisible(0);
    // The widget was given the question's own answers, so it is shut down before the question is
    // released and may unload.
    m_showAnswer.Quit();
    if (!m_currentItem.IsNull())
        m_currentItem->ReleaseQuestion(m_currentQuestion);
    m_currentQuestion = nullptr;
    QuizGameQuestionThenAnswer::OnTryRunLeave();
}

// Opens the question to everybody still playing. Old buzzes are wiped and m_hasBuzzed is cleared,
// so that a press made before this question cannot win the turn.
void Impressions::OnShowQuestionEnter()
{
    QuizGameQuestionThenAnswer::OnShowQuestionEnter();
    m_showAnswer.ResetAnswers();
    if (IsSinglePlayer())
        m_ai.InitBuzz();
    m_gui.SetQuestion(m_currentQuestion.IsNull() ? nullptr : m_currentQuestion->GetQuestion());
    m_gui.SetQuestionVisible(1);
    if (!m_currentQuestion.IsNull())
        m_currentQuestion->GetAudio()->Play();
    SetPlayingThisTurn(GetAllPlaying());
    m_controller.ResetBuzzer();
    ImpressionsDetail::Services().SetActivePlayerPointers(0);
    m_hasBuzzed = 0;
}

// Finds who may answer, then lets the base run last so that it sees a buzz in the same frame. Once
// m_hasBuzzed is set the search stops for the rest of the question.
void Impressions::OnShowQuestionUpdate()
{
    if (!IsMultipleControls())
    {
        // One shared remote: the player whose turn it is answers without buzzing.
        m_gameplay.SetBuzzed();
        SetSinglePlayingThisTurn(GetCurrentPlayer());
    }
    else if (!m_hasBuzzed)
    {
        MiniGameServices& services = ImpressionsDetail::Services();
        const Sys::Bitfield<unsigned long> playing = GetAllPlayingThisTurn();
        // The loop ends at the first buzz it finds, so when players 1 and 3 buzz in the same
        // frame, player 1 gets the turn.
        for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
        {
            if (!playing.GetBit(i))
                continue;
            bool buzzed = false;
            if (GetPlayer(i)->IsCpuPlayer())
            {
                buzzed = m_ai.HasBuzzed();
                if (buzzed)
                    m_ai.QuitBuzz();
            }
            else
            {
                // Controller numbers count from 1 while HasPlayerBuzzed counts from 0: number 3 is
                // asked as 2. Numbers of 0 or less mean no remote, and testing before the
                // subtraction keeps 0 from wrapping to a huge index.
                const long controller = static_cast<long>(services.GetControllerNr(i));
                buzzed = controller > 0 && m_controller.HasPlayerBuzzed(static_cast<unsigned int>(controller - 1));
            }
            if (!buzzed)
                continue;
            m_gameplay.SetBuzzed();
            GetPlayer(i)->ActionBuzz();
            SetSinglePlayingThisTurn(i);
            SetCurrentPlayer(i);
            m_sfxBuzzer00.Play();
            m_hasBuzzed = 1;
            break;
        }
    }
    // With a limit of 5 seconds and the timer at 2, the phase is 1 - 2 / 5 = 0.6. A limit of 0
    // counts as complete.
    const float total = m_gameplay.GetShowQuestionTimeOut();
    m_gui.SetQuestionPhase(total > 0.0f ? 1.0f - m_gameplay.GetTimerState() / total : 1.0f);
    QuizGameQuestionThenAnswer::OnShowQuestionUpdate();
}

void Impressions::OnShowQuestionLeave()
{
    if (IsSinglePlayer())
        m_ai.QuitBuzz();
    // When nobody buzzed, all available players lose their double-points marker. The shared remote
    // is left out because m_hasBuzzed stays 0 there although a player does answer.
    if (IsMultipleControls() && !m_hasBuzzed)
        ForEachPlayerInBitField(GetAvailablePlayers(), &QuizGamePlayer::SetDoubleBonus, 0);
    QuizGameQuestionThenAnswer::OnShowQuestionLeave();
}

// Answers

void Impressions::OnShowAnswersEnter()
{
    // Hints belong to one question: they are emptied here and not at the retry, which has to know
    // the first wrong answer. The selection times are put back because an earlier retry may have
    // left its own.
    m_aiHint = 0ul;
    m_ai.SetMinSelectionTime(TunedSeconds(ms_cpuMinSelectionTime));
    m_ai.SetMaxSelectionTime(TunedSeconds(ms_cpuMaxSelectionTime));
    QuizGameQuestionThenAnswer::OnShowAnswersEnter();
    // The point is only provisional. OnShowAnswersCorrect books it, and a wrong or missing answer
    // discards it.
    _GetCurrentPlayer()->SetPreliminaryScore(1);
}

// Prepares whoever plays this turn, be it the one who buzzed or the others at a retry. For the
// first answer the computer gets an empty hint, at the retry one with the wrong answer marked.
void Impressions::OnShowAnswersCommonEnter()
{
    QuizGameQuestionThenAnswer::OnShowAnswersCommonEnter();
    const Sys::Bitfield<unsigned long> players = GetAllPlayingThisTurn();
    m_showAnswer.SetPlayers(players);
    m_showAnswer.SetVisible(1);
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
    {
        if (!players.GetBit(i))
            continue;
        GetPlayer(i)->SetTimerEnabled(1);
        if (GetPlayer(i)->IsCpuPlayer())
            m_ai.InitSelection(GetSolution(), m_aiHint);
    }
}

// Judges each player of the turn once, in the frame in which the answer is there. Until then only
// the player's timer display moves.
void Impressions::OnShowAnswersCommonUpdate()
{
    QuizGameQuestionThenAnswer::OnShowAnswersCommonUpdate();
    MiniGameServices& services = ImpressionsDetail::Services();
    const float phase = 1.0f - m_gameplay.GetTimerPhase();
    // Judging an answer may hand the turn to the others: the players of this frame are fixed.
    const Sys::Bitfield<unsigned long> players = GetAllPlayingThisTurn();
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
    {
        if (!players.GetBit(i))
            continue;
        WeakPtr<QuizGamePlayer> player = GetPlayer(i);
        // The computer's selection is entered into the widget like a press on the remote, so the
        // code below judges both alike. The last test keeps it from being entered twice.
        if (player->IsCpuPlayer() && m_ai.HasSelected() && !m_showAnswer.HasPlayerAnswered(i))
            m_showAnswer.SetPlayerAnswered(i, m_ai.GetSelection());
        if (!m_showAnswer.HasPlayerAnswered(i))
        {
            player->SetTimerPhase(phase);
            continue;
        }
        player->SetTimerEnabled(0);
        if (m_showAnswer.GetPlayerAnswer(i) == GetSolution())
        {
            player->AnimateHappy(0);
            m_gameplay.SetAnswerCorrect();
            services.SetSignal(AudioCommentsManager::S_GAME_RIGHT_ANSWER);
        }
        else
        {
            player->AnimateSad(0);
            m_gameplay.SetAnswerWrong();
            services.SetSignal(AudioCommentsManager::S_GAME_WRONG_ANSWER);
        }
        // Leaving the turn is what prevents a second verdict: the next frame's set no longer holds
        // this player.
        player->SetPlayingThisTurn(0);
    }
}

// The score is booked before it is compared: a player with 4 points who gains one has 5, no longer
// below the target, and gets the other sound. The other players' markers lapse, as they had no
// chance to retry.
void Impressions::OnShowAnswersCorrect()
{
    QuizGameQuestionThenAnswer::OnShowAnswersCorrect();
    const unsigned int current = GetCurrentPlayer();
    WeakPtr<QuizGamePlayer> player = GetPlayer(current);
    player->ApplyPreliminaryScore();
    if (player->GetScore() < TARGET_SCORE)
        m_sfxQuizpoint00.Play();
    else
        m_sfxQuizpoint01.Play();
    Sys::Bitfield<unsigned long> others = GetAvailablePlayers();
    others.ClearBit(current);
    ForEachPlayerInBitField(others, &QuizGamePlayer::SetDoubleBonus, 0);
}

void Impressions::OnShowAnswersWrong()
{
    QuizGameQuestionThenAnswer::OnShowAnswersWrong();
    // Answer n is bit n - 1 of the computer's hints.
    const unsigned int answer = m_showAnswer.GetPlayerAnswer(GetCurrentPlayer());
    // Answer 3 sets bit 2, giving a hint of 4. The lower bound matters because 0, meaning no
    // answer, would wrap to a huge bit number.
    if (answer >= 1 && answer <= QuizShowAnswerWidget::NUM_ANSWERS)
        m_aiHint.SetBit(answer - 1);
    OnShowAnswersWrongOrTimedOut();
}

void Impressions::OnShowAnswersLeave()
{
    QuizGameQuestionThenAnswer::OnShowAnswersLeave();
    const unsigned int current = GetCurrentPlayer();
    // Only a missing answer is handled here. A wrong one has gone through OnShowAnswersWrong, and
    // a second pass would treat the others' markers again.
    if (!m_showAnswer.HasPlayerAnswered(current))
        OnShowAnswersWrongOrTimedOut();
    if (m_showAnswer.GetPlayerAnswer(current) == GetSolution())
        PlayPlayerWin(current);
    else
        PlayPlayerLost(current);
}

// The order counts. The first two steps act on the turn's players as they were; after
// SetPlayingThisTurn they would strip the others of the markers that the loop turns into points.
// If player 1 of four available players fails, others holds players 0, 2 and 3, a value of 13.
void Impressions::OnShowAnswersWrongOrTimedOut()
{
    ForEachPlayingThisTurn(&QuizGamePlayer::DiscardPreliminaryScore);
    ForEachPlayerInBitField(GetAllPlayingThisTurn(), &QuizGamePlayer::SetDoubleBonus, 0);
    Sys::Bitfield<unsigned long> others = GetAvailablePlayers();
    others.ClearBit(GetCurrentPlayer());
    ImpressionsDetail::Services().SetActivePlayerPointers(static_cast<unsigned long>(others));
    SetPlayingThisTurn(others);
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
    {
        if (others.GetBit(i) && GetPlayer(i)->GetDoubleBonus())
            GetPlayer(i)->ConvertDoubleBonusToScore(1);
    }
}

// The retry has its own selection times, and answers from the first attempt are cleared from the
// controller so that they do not count again. Both happen before the base enters the phase.
void Impressions::OnShowAnswersRetryEnter()
{
    m_ai.SetMinSelectionTime(TunedSeconds(ms_cpuMinSelectionTimeRetry));
    m_ai.SetMaxSelectionTime(TunedSeconds(ms_cpuMaxSelectionTimeRetry));
    m_controller.ResetAnswer();
    QuizGameQuestionThenAnswer::OnShowAnswersRetryEnter();
}

void Impressions::OnShowAnswersRetryLeave()
{
    QuizGameQuestionThenAnswer::OnShowAnswersRetryLeave();
    const unsigned int current = GetCurrentPlayer();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        // The current player's reaction was played in OnShowAnswersLeave, and a player who gave no
        // answer in the retry gets none here.
        if (i == current || !m_showAnswer.HasPlayerAnswered(static_cast<unsigned int>(i)))
            continue;
        if (m_showAnswer.GetPlayerAnswer(static_cast<unsigned int>(i)) == GetSolution())
            PlayPlayerWin(i);
        else
            PlayPlayerLost(i);
    }
}

void Impressions::OnShowAnswersCommonLeave()
{
    m_showAnswer.SetVisible(0);
    // Players who ran out of time still have their timer on, since OnShowAnswersCommonUpdate turns
    // it off only for those who answered. Hence it is turned off for all playing.
    ForEachPlayerInBitField(GetAllPlaying(), &QuizGamePlayer::SetTimerEnabled, 0);
    if (IsSinglePlayer())
        m_ai.QuitSelection();
    QuizGameQuestionThenAnswer::OnShowAnswersCommonLeave();
}

// The result

void Impressions::OnShowResultEnter()
{
    // Settles the question for everyone. If the solution is 2, the current player chose 3, another
    // retried with 2 and a third gave nothing, then button 3 is marked wrong, the second player
    // earns a marker, the third loses any marker, and button 2 is marked correct.
    QuizGameQuestionThenAnswer::OnShowResultEnter();
    MiniGameServices& services = ImpressionsDetail::Services();
    m_showAnswer.SetVisible(1);
    const unsigned int current = GetCurrentPlayer();
    // With more than two players on a shared remote, the one who has answered is marked done for
    // this round; OnRoundQuitEnter takes the mark back.
    if (!IsMultipleControls() && ConfiguredPlayers() > 2)
        SetPlayerDone(current, 1);
    Sys::Bitfield<unsigned long> others = GetAvailablePlayers();
    others.ClearBit(current);
    const unsigned int solution = GetSolution();
    for (unsigned int i = 0; i < ConfiguredPlayers() && i < MAX_PLAYERS; ++i)
    {
        WeakPtr<QuizGamePlayer> player = GetPlayer(i);
        if (!player->IsPlaying())
            continue;
        const unsigned int answer = m_showAnswer.GetPlayerAnswer(i);
        if (answer == solution)
        {
            PlayPlayerWin(i);
            // Only the current player scores directly. A right retry earns the marker instead of a
            // point.
            if (i == current)
                player->ApplyPreliminaryScore();
            else if (others.GetBit(i))
                player->SetDoubleBonus(1);
        }
        else if (i == current || others.GetBit(i))
        {
            // Answer 0 means none was given, so there is no button to mark.
            if (answer != 0)
                m_showAnswer.SetButtonStatus(answer, QuizGameGui::BS_WRONG);
            player->DiscardPreliminaryScore();
            player->SetDoubleBonus(0);
            if (i != current)
                services.SetSignal(AudioCommentsManager::S_GAME_WRONG_ANSWER_GAMBLER);
        }
    }
    m_showAnswer.SetButtonStatus(solution, QuizGameGui::BS_CORRECT);
    m_showAnswer.ShowPlayerAnswers();
    if (IsAnyPlayerCorrect())
    {
        services.PlayApplause();
        m_sfxRightanswer00.Play();
    }
    else
        m_sfxWronganswer00.Play();
}

void Impressions::OnShowResultLeave()
{
    m_gui.SetQuestionVisible(0);
    m_showAnswer.SetVisible(0);
    QuizGameQuestionThenAnswer::OnShowResultLeave();
}
} // namespace Game
