/*
 * Plays a buzzer quiz by filling in the hooks that the question-then-answer state machine calls
 * phase by phase. A try acquires a question and puts its picture on the flag's material; a buzz
 * leaves one player answering, and a wrong or missing answer passes the turn to the others. The
 * widget m_showAnswer holds the answers given, and later hooks read them back through GetAnswer to
 * judge, animate and hand out markers. The flag pointers are set in EndLoadImpl and cleared in
 * BeginUnloadImpl.
 */
#include "Game_Flags.h"

#include "Game_AudioCommentsManager.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"

#include "Sys_TunedValue.h"

#include "OgreAnimationState.h"
#include "OgreEntity.h"
#include "OgreMaterialManager.h"
#include "OgrePass.h"
#include "OgreResourceGroupManager.h"
#include "OgreSceneManager.h"
#include "OgreTechnique.h"
#include "OgreTextureUnitState.h"

#include <cfloat>

namespace Game
{
namespace FlagsDetail
{
MiniGameServices& Services()
{
    return MiniGameServices::Get();
}

} // namespace FlagsDetail

// The buzz time, the answer time and the target score are read through TunedValues, which bounds
// them whatever is entered here.
Sys::TypedExternalVariable<float> Flags::m_buzzTime(
    "Flags_BuzzTime", "The Time that the game allows for descrambling the image in one turn", 15.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> Flags::m_timeToAnswer("Flags_TimeToAnswer",
                                                        "The time given to the player to select an answer", 5.0f,
                                                        Sys::AnyFloat());
Sys::TypedExternalVariable<int> Flags::m_maxScore("Flags_MaxScore",
                                                  "Maximum score before the end of game or Sudden Death", 7,
                                                  Sys::AnyInt());
// The AI values are handed to m_ai in EndLoadImpl, so a change to them takes effect with the next
// load.
Sys::TypedExternalVariable<float> Flags::ms_cpuMinBuzzTime(
    "Flags_AI_MinBuzzTime", "Minimum Time, in seconds,  the AI requires to Buzz", 5.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Flags::ms_cpuMaxBuzzTime(
    "Flags_AI_MaxBuzzTime", "Maximum Time, in seconds,  the AI requires to Buzz", 11.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> Flags::ms_cpuBuzzCurve(
    "Flags_AI_BuzzCurve", "Distribution of Buzz time. Higher means typically later. (0-1)", 0.75f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> Flags::ms_cpuMinSelectionTime(
    "Flags_AI_MinSelectionTime", "Minimum Time, in seconds,  the AI requires to select an answer", 1.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> Flags::ms_cpuMaxSelectionTime(
    "Flags_AI_MaxSelectionTime", "Maximum Time, in seconds,  the AI requires to select an answer", 3.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> Flags::ms_cpuCorrectSelectionChance(
    "Flags_AI_CorrectSelectionChance", "The Chance that the AI will pick correctly (0-1)", 0.5f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> Flags::ms_cpuWrongHintConsideration(
    "Flags_AI_WrongHintConsideration", "How much the AI will consider not picking what is probably wrong (0-1)", 0.5f,
    Sys::AnyFloat());

MiniGame::Descriptor Flags::ms_descriptor(Options::MINIGAME_FLAGS, &Flags::Create, "Data/Flaggen", RESOURCE_GROUP);

// The base constructor needs the target score before the members of this class exist. TunedValues
// can be called here because it is static and reads only static variables.
Flags::Flags(WeakPtr<MiniGameConfig> config)
    : QuizGameQuestionThenAnswer(config, TunedValues().maxScore), m_pFlagEntity(nullptr), m_pFlagNode(nullptr),
      m_pFlagAnimation(nullptr), m_flagWasVisible(0), m_wrongHint(0ul), m_hasBuzzed(0), m_wrongHandled(0),
      m_questionStream(1), m_gui(this), m_showAnswer(this)
{
    m_gui.SetConfig(config);
    SetAnswerRetryEnabled(1);
    // A record is played only with its flag and a solution naming one of its four answers.
    m_questionStream.SetRequiredFields(QuestionDatabase::FieldBit(QDBF_IMAGE) |
                                           QuestionDatabase::FieldBit(QDBF_SOLUTION) |
                                           QuestionDatabase::FieldBit(QDBF_ANSWER1) |
                                           QuestionDatabase::FieldBit(QDBF_ANSWER2) |
                                           QuestionDatabase::FieldBit(QDBF_ANSWER3) |
                                           QuestionDatabase::FieldBit(QDBF_ANSWER4),
                                       true);
    // The pointers put into the content name members of this object. They are destroyed before the
    // base destructor runs, so they must not be used from there.
    Content content;
    content.display = &m_gui;
    content.music = "mus_tra_06.fsb";
    content.databaseFile = DATABASE_FILE;
    content.database = &m_questionDatabase;
    content.stream = &m_questionStream;
    content.streamGroup = RESOURCE_GROUP;
    SetContent(content);
}

Flags::~Flags() {}

// Nothing here keeps the new game, so whoever calls this takes over the object.
MiniGame* Flags::Create(WeakPtr<MiniGameConfig> config)
{
    return new Flags(config);
}

// The lower bound of 0.1 seconds also keeps the phase divisions in the update hooks away from
// zero. The score is clamped before the cast, so a negative value becomes 1 and not a huge
// unsigned number; 20000 becomes 9999.
Flags::Tuned Flags::TunedValues()
{
    return Tuned{Sys::TunedClamp(m_buzzTime, 0.1f, MAX_TUNED_SECONDS),
                 Sys::TunedClamp(m_timeToAnswer, 0.1f, MAX_TUNED_SECONDS),
                 static_cast<unsigned int>(Sys::TunedClamp(m_maxScore, 1, MAX_TUNED_SCORE))};
}

unsigned int Flags::GetNumRemainingPlayers() const
{
    unsigned int playing = 0;
    for (const QuizGamePlayer& player : m_players)
        playing += player.IsPlaying() ? 1 : 0;
    return playing;
}

bool Flags::IsComputer(unsigned int player) const
{
    return FlagsDetail::Services().GetPlayer(player).GetCpuPlayer() != 0;
}

// Returns 0 while there is no question. Callers skip players whose GetAnswer is 0 before they
// compare, so "no answer" never counts as right against a missing question.
unsigned int Flags::Solution() const
{
    return m_currentQuestion.IsNull() ? 0u : static_cast<unsigned int>(m_currentQuestion->GetSolutionAsInt());
}

// The range is checked before the widget is asked, so an index that names no player gives 0 as
// well.
unsigned int Flags::GetAnswer(unsigned int player) const
{
    return player < MAX_PLAYERS && m_showAnswer.HasPlayerAnswered(player) ? m_showAnswer.GetPlayerAnswer(player) : 0u;
}

void Flags::Update(float seconds)
{
    // The controller and the AI go first, so that the hooks run by the base update see the input
    // of this frame and not of the last.
    m_controller.Update(seconds);
    m_ai.Update(seconds);
    QuizGameQuestionThenAnswer::Update(seconds);
    m_gui.Update(seconds);
    // The flag waves from the end of loading to the begin of unloading, seen or not.
    if (m_pFlagAnimation)
        m_pFlagAnimation->addTime(seconds);
}

// Loading

void Flags::BeginLoadImpl()
{
    // Starts the loads of the base content, the flag scene and the controller. IsLoadedImpl waits
    // for all three, which is why EndLoadImpl may look up objects in the scene.
    QuizGameQuestionThenAnswer::BeginLoadImpl();
    m_flagSceneLoader.SetResource("MaxScene", SCENE_FILE, RESOURCE_GROUP);
    m_flagSceneLoader.BeginLoad();
    m_controller.BeginLoad();
}

bool Flags::IsLoadedImpl()
{
    return QuizGameQuestionThenAnswer::IsLoadedImpl() && m_flagSceneLoader.IsLoaded() && m_controller.IsLoaded();
}

void Flags::EndLoadImpl()
{
    m_gameWinner = NO_PLAYER;
    QuizGameQuestionThenAnswer::EndLoadImpl();
    Ogre::SceneManager* scene = FlagsDetail::Services().GetSceneManager();
    // The engine's lookups throw naming what the scene lacks.
    m_pFlagEntity = scene->getEntity(FLAG_NAME);
    // The flag stays hidden until OnShowQuestionEnter.
    m_pFlagEntity->setVisible(false);
    m_pFlagAnimation = m_pFlagEntity->getAnimationState(FLAG_ANIMATION);
    // An animation state moves its entity only while enabled; Update then just adds time to it.
    m_pFlagAnimation->setEnabled(true);
    m_pFlagNode = scene->getSceneNode(FLAG_NAME);
    // Read when loading ends, so the difficulty's tuning file applied before the load counts.
    const Tuned tuned = TunedValues();
    // The retry gets the same time as the first answer.
    m_gameplay.SetShowQuestionTimeOut(tuned.buzzTime);
    m_gameplay.SetShowAnswersTimeOut(tuned.timeToAnswer);
    m_gameplay.SetShowAnswersRetryTimeOut(tuned.timeToAnswer);
    m_gameplay.SetShowResultTimeOut(RESULT_TIME);
    m_ai.SetMinBuzzTime(ms_cpuMinBuzzTime);
    m_ai.SetMaxBuzzTime(ms_cpuMaxBuzzTime);
    m_ai.SetBuzzCurve(ms_cpuBuzzCurve);
    m_ai.SetMinSelectionTime(ms_cpuMinSelectionTime);
    m_ai.SetMaxSelectionTime(ms_cpuMaxSelectionTime);
    m_ai.SetCorrectSelectionChance(ms_cpuCorrectSelectionChance);
    m_ai.SetWrongSelectionHintConsideration(ms_cpuWrongHintConsideration);
    m_showAnswer.SetPointNClickController(&m_controller);
}

void Flags::BeginUnloadImpl()
{
    // The flag objects belong to the scene, so the pointers are dropped before the scene starts to
    // unload. Update and the visibility hooks test them for null and then do nothing to the flag.
    m_pFlagEntity = nullptr;
    m_pFlagAnimation = nullptr;
    m_pFlagNode = nullptr;
    m_flagSceneLoader.BeginUnload();
    m_controller.BeginUnload();
    for (QuizGamePlayer& player : m_players)
        player.Quit();
    QuizGameQuestionThenAnswer::BeginUnloadImpl();
}

bool Flags::IsUnloadedImpl()
{
    return QuizGameQuestionThenAnswer::IsUnloadedImpl() && m_flagSceneLoader.IsUnloaded() && m_controller.IsUnloaded();
}

void Flags::EndUnloadImpl()
{
    QuizGameQuestionThenAnswer::EndUnloadImpl();
}

// The game run

void Flags::OnInit()
{
    QuizGameQuestionThenAnswer::OnInit();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        m_players[i].SetGui(&m_gui);
    m_gui.SetVisible(1);
}

void Flags::OnGameRunLeave()
{
    if (!m_pFlagEntity)
        return;
    // Keeps the flag's state for OnGameRunEnter, so a run left in the middle of a question comes
    // back with the flag showing, and one left in another phase comes back without it.
    m_flagWasVisible = m_pFlagEntity->getVisible() ? 1 : 0;
    m_pFlagEntity->setVisible(false);
}

void Flags::OnGameRunEnter()
{
    // m_flagWasVisible starts at 0, so an enter with no leave before it keeps the flag hidden.
    if (m_pFlagEntity)
        m_pFlagEntity->setVisible(m_flagWasVisible != 0);
}

// A question

void Flags::OnRoundInitLeave()
{
    QuizGameQuestionThenAnswer::OnRoundInitLeave();
}

void Flags::OnTryRunEnter()
{
    QuizGameQuestionThenAnswer::OnTryRunEnter();
    // The wrong hint and the handled mark belong to one question and start afresh with each try.
    m_wrongHint = Sys::Bitfield<unsigned long>(0ul);
    m_wrongHandled = 0;
    if (!m_questionStream.HasQuestions())
    {
        // Nothing can be asked: the game ends without a winner instead of waiting for ever.
        m_gameWinner = NO_PLAYER;
        ForceFinish();
        return;
    }
    // Held until OnTryRunLeave, which gives it back to the stream.
    m_currentQuestion = m_questionStream.AcquireQuestion();
    // The cloth changes before the flag shows, so the next flag is never seen in a result.
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(
        FLAG_MATERIAL, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    if (material && !m_currentQuestion.IsNull() && m_currentQuestion->GetImage())
    {
        // Before the material is compiled it has no best technique; its first is the one it shows.
        Ogre::Technique* technique = material->getBestTechnique(0) ? material->getBestTechnique(0)
                                     : material->getNumTechniques() > 0 ? material->getTechnique(0)
                                                                        : nullptr;
        // Technique, pass and texture unit are fetched by index, so the counts are checked first.
        // The texture is replaced by name in the shared material, which changes it for whatever
        // uses that material.
        if (technique && technique->getNumPasses() > 0 && technique->getPass(0)->getNumTextureUnitStates() > 0)
            technique->getPass(0)->getTextureUnitState(0)->setTextureName(m_currentQuestion->GetImage()->getName(),
                                                                          Ogre::TEX_TYPE_2D);
    }
    // The widget gets the answers but no players yet; OnShowAnswersCommonEnter names those. It
    // stays hidden so that the choices are not seen before somebody buzzes.
    m_showAnswer.Init(Sys::Bitfield<unsigned long>(0ul),
                      m_currentQuestion.IsNull() ? nullptr : m_currentQuestion->GetAnswers());
    m_showAnswer.SetVisible(0);
    m_gui.SetQuestionVisible(0);
}

void Flags::OnShowQuestionEnter()
{
    QuizGameQuestionThenAnswer::OnShowQuestionEnter();
    MiniGameServices& services = FlagsDetail::Services();
    m_gui.SetCategory(services.GetText("txt_fla_question"));
    m_gui.SetQuestionVisible(1);
    // Clears the buzzer so that a press from before this question does not count for it.
    m_controller.ResetBuzzer();
    m_sfxQuestion00.Play();
    services.SetActivePlayerPointers(0);
    m_ai.InitBuzz();
    if (m_pFlagEntity)
        m_pFlagEntity->setVisible(true);
    m_hasBuzzed = 0;
}

void Flags::Buzz(unsigned int player)
{
    // The caller must pass an index below MAX_PLAYERS, as m_players is indexed unchecked. The
    // preliminary point is applied in OnShowAnswersCorrect or discarded in WrongOrTimedOut.
    SetCurrentPlayer(player);
    SetSinglePlayingThisTurn(player);
    m_players[player].SetPreliminaryScore(1);
    m_gameplay.SetBuzzed();
    m_sfxBuzzer00.Play();
    m_hasBuzzed = 1;
}

void Flags::OnShowQuestionUpdate()
{
    QuizGameQuestionThenAnswer::OnShowQuestionUpdate();
    // Turns the timer into the elapsed share of the phase: with a buzz time of 15 and a timer
    // state of 3 this is 1 - 3 / 15 = 0.8.
    m_gui.SetQuestionPhase(1.0f - m_gameplay.GetTimerState() / TunedValues().buzzTime);
    // Only the first buzz of a question counts; later ones must not replace the current player.
    if (m_hasBuzzed)
        return;
    MiniGameServices& services = FlagsDetail::Services();
    if (!m_config.IsNull() && m_config->playerMode == PM_SINGLEPLAYER)
    {
        // Players are asked in index order, so of two who buzz in the same frame the lower index
        // gets the turn. The computer players share the one m_ai, so its buzz goes to the first of
        // them still playing.
        for (unsigned int i = 0; i < ConfiguredPlayers(); ++i)
        {
            if (!m_players[i].IsPlaying())
                continue;
            bool buzzed;
            if (IsComputer(i))
                buzzed = m_ai.HasBuzzed();
            else
            {
                // Controller numbers count from 1 while the buzzer is asked by an index from 0:
                // number 2 is index 1. The test for at least 1 comes before the subtraction, since
                // 0 - 1 would wrap round to a huge unsigned index.
                const unsigned long number =
                    services.GetControlMode() == CM_SINGLE_CONTROL ? 1ul : services.GetControllerNr(i);
                buzzed = number >= 1 && m_controller.HasPlayerBuzzed(static_cast<unsigned int>(number - 1));
            }
            if (buzzed)
            {
                Buzz(i);
                return;
            }
        }
        return;
    }
    if (IsReallyParallel())
    {
        // Here the player's index is also the controller's index, and again the lower index wins a
        // tie.
        for (unsigned int i = 0; i < ConfiguredPlayers(); ++i)
        {
            if (m_players[i].IsPlaying() && m_controller.HasPlayerBuzzed(i))
            {
                Buzz(i);
                return;
            }
        }
        return;
    }
    // One shared remote: its buzz is the current player's.
    if (m_controller.HasPlayerBuzzed(0) && GetCurrentPlayer() < MAX_PLAYERS)
        Buzz(GetCurrentPlayer());
}

void Flags::OnShowQuestionLeave()
{
    m_gui.SetQuestionVisible(0);
    m_ai.QuitBuzz();
    QuizGameQuestionThenAnswer::OnShowQuestionLeave();
    // Without a buzz no one is judged, and the available players lose their double-points markers
    // with the question.
    if (!m_hasBuzzed)
        ForEachPlayerInBitField(GetAvailablePlayers(), &QuizGamePlayer::SetDoubleBonus, 0);
    if (m_pFlagEntity)
        m_pFlagEntity->setVisible(false);
}

void Flags::OnShowAnswersEnter()
{
    // Cleared before the base call, so that an AI selection started during this phase begins
    // without a hint.
    m_wrongHint = Sys::Bitfield<unsigned long>(0ul);
    QuizGameQuestionThenAnswer::OnShowAnswersEnter();
    m_showAnswer.ResetAnswers();
}

void Flags::OnShowAnswersCommonEnter()
{
    QuizGameQuestionThenAnswer::OnShowAnswersCommonEnter();
    m_gui.SetQuestionVisible(1);
    m_showAnswer.SetVisible(1);
    // In the first answer phase the hint is empty; in the retry it carries the choice that was
    // already wrong, as recorded by WrongOrTimedOut.
    m_ai.InitSelection(Solution(), m_wrongHint);
    const Sys::Bitfield<unsigned long> playing = GetAllPlayingThisTurn();
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
    {
        if (playing.GetBit(i))
            m_players[i].SetTimerEnabled(1);
    }
    // The widget shows the pointer of every human who answers now: the buzzing player, or in
    // the retry each of the others.
    m_showAnswer.SetPlayers(playing);
}

void Flags::OnShowAnswersCommonUpdate()
{
    QuizGameQuestionThenAnswer::OnShowAnswersCommonUpdate();
    const float seconds = FlagsDetail::Services().GetUpdateTime();
    m_showAnswer.Update(seconds);
    const float phase = 1.0f - m_gameplay.GetTimerState() / TunedValues().timeToAnswer;
    const unsigned int solution = Solution();
    // Those who answer now; a wrong first answer hands the turn to others, who start next frame.
    const Sys::Bitfield<unsigned long> playing = GetAllPlayingThisTurn();
    // Example: player 0 buzzed and is judged wrong in this loop. WrongOrTimedOut then marks
    // players 1 to 3 as playing at once, but the mask taken before holds only bit 0, so they are
    // skipped until the next frame.
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
    {
        if (!playing.GetBit(i) || !m_players[i].IsPlayingThisTurn())
            continue;
        // An AI choice is entered into the same widget as a human one, so both are judged by the
        // code below. The last test keeps an answer from being set twice.
        if (IsComputer(i) && m_ai.HasSelected() && !m_showAnswer.HasPlayerAnswered(i))
            m_showAnswer.SetPlayerAnswered(i, m_ai.GetSelection());
        if (!m_showAnswer.HasPlayerAnswered(i))
        {
            m_players[i].SetTimerPhase(phase);
            continue;
        }
        m_players[i].SetTimerEnabled(0);
        // In the retry these cleared marks are what ends the phase early, once nobody is left
        // playing.
        m_players[i].SetPlayingThisTurn(0);
        // Both calls run the matching hook before they return, so the players' state may have
        // changed when the loop goes on.
        if (m_showAnswer.GetPlayerAnswer(i) == solution)
            m_gameplay.SetAnswerCorrect();
        else
            m_gameplay.SetAnswerWrong();
    }
}

void Flags::OnShowAnswersCorrect()
{
    QuizGameQuestionThenAnswer::OnShowAnswersCorrect();
    const unsigned int current = GetCurrentPlayer();
    if (current >= MAX_PLAYERS)
        return;
    // The score must be applied before it is shown and compared. With the default target of 7, a
    // score of 6 plays the first sound and 7 the second.
    m_players[current].ApplyPreliminaryScore();
    m_gui.SetPoints(current, m_players[current].GetScore());
    if (m_players[current].GetScore() < TunedValues().maxScore)
        m_sfxQuizpoint00.Play();
    else
        m_sfxQuizpoint01.Play();
    // A right buzz uses up the chance of the others: their markers are cleared, while the current
    // player is left out of the mask.
    Sys::Bitfield<unsigned long> others = GetAvailablePlayers();
    others.ClearBit(current);
    ForEachPlayerInBitField(others, &QuizGamePlayer::SetDoubleBonus, 0);
}

void Flags::OnShowAnswersWrong()
{
    QuizGameQuestionThenAnswer::OnShowAnswersWrong();
    WrongOrTimedOut();
}

void Flags::WrongOrTimedOut()
{
    const unsigned int current = GetCurrentPlayer();
    // Reached from the wrong-answer hook and from OnShowAnswersLeave, but carried out once per
    // question; OnTryRunEnter clears the mark. The range test protects the indexing of m_players.
    if (m_wrongHandled || current >= MAX_PLAYERS)
        return;
    m_wrongHandled = 1;
    m_players[current].DiscardPreliminaryScore();
    m_players[current].SetDoubleBonus(0);
    FlagsDetail::Services().SetSignal(AudioCommentsManager::S_GAME_WRONG_ANSWER_GAMBLER);
    const unsigned int answer = GetAnswer(current);
    // Answers count from 1 and bits from 0, so a wrong answer 3 sets bit 2. After a timeout the
    // answer is 0 and no bit is set.
    if (answer >= 1 && answer <= QuizShowAnswerWidget::NUM_ANSWERS)
        m_wrongHint.SetBit(answer - 1);
    // Everybody available except the player who failed: with players 0 to 3 available and player 1
    // current, the mask goes from 15 to 13. It decides whose pointers show and who plays the
    // retry.
    Sys::Bitfield<unsigned long> others = GetAvailablePlayers();
    others.ClearBit(current);
    FlagsDetail::Services().SetActivePlayerPointers(static_cast<unsigned long>(others));
    SetPlayingThisTurn(others);
    ForEachPlayerInBitField(others, &QuizGamePlayer::ConvertDoubleBonusToScore, 1u);
}

void Flags::OnShowAnswersLeave()
{
    const unsigned int current = GetCurrentPlayer();
    if (current < MAX_PLAYERS)
    {
        // Needed for a timeout, where no answer has cleared this mark in the update hook.
        m_players[current].SetPlayingThisTurn(0);
        // A timeout sends no wrong-answer event, so its handling is caught up here, before the
        // retry phase asks who is playing.
        if (!m_showAnswer.HasPlayerAnswered(current))
            WrongOrTimedOut();
    }
    const unsigned int solution = Solution();
    for (unsigned int i = 0; i < ConfiguredPlayers(); ++i)
    {
        const unsigned int answer = GetAnswer(i);
        if (answer == 0)
            continue;
        if (answer == solution)
            PlayPlayerWin(i);
        else
            PlayPlayerLost(i);
    }
    QuizGameQuestionThenAnswer::OnShowAnswersLeave();
}

void Flags::OnShowAnswersCommonLeave()
{
    for (unsigned int i = 0; i < ConfiguredPlayers(); ++i)
        m_players[i].SetTimerEnabled(0);
    // An empty mask takes the players out of the widget again; the answers already given are still
    // read afterwards for the reactions and the result.
    m_showAnswer.SetPlayers(Sys::Bitfield<unsigned long>(0ul));
    m_ai.QuitSelection();
    QuizGameQuestionThenAnswer::OnShowAnswersCommonLeave();
}

void Flags::OnShowAnswersRetryEnter()
{
    QuizGameQuestionThenAnswer::OnShowAnswersRetryEnter();
    // This resets the controller's answer but not the widget's, since the first player's choice is
    // still needed for the result.
    m_controller.ResetAnswer();
}

void Flags::OnShowAnswersRetryLeave()
{
    FlagsDetail::Services().SetActivePlayerPointers(0);
    const unsigned int solution = Solution();
    const unsigned int current = GetCurrentPlayer();
    // Example with solution 2: player 0 buzzed and chose 3, player 1 chose 2, player 2 chose 4,
    // player 3 nothing. Only player 1 gets a marker; player 1 plays the win reaction and player 2
    // the loss.
    for (unsigned int i = 0; i < ConfiguredPlayers(); ++i)
    {
        const unsigned int answer = GetAnswer(i);
        m_players[i].SetDoubleBonus(answer != 0 && answer == solution ? 1 : 0);
        // The buzzing player already reacted in OnShowAnswersLeave and must not do so twice.
        if (i == current || answer == 0)
            continue;
        if (answer == solution)
            PlayPlayerWin(i);
        else
            PlayPlayerLost(i);
    }
    QuizGameQuestionThenAnswer::OnShowAnswersRetryLeave();
}

void Flags::OnShowResultEnter()
{
    QuizGameQuestionThenAnswer::OnShowResultEnter();
    MiniGameServices& services = FlagsDetail::Services();
    // With more than two players on shared input, the one whose turn it was is marked done;
    // OnRoundQuitEnter takes the marks back.
    if (!IsReallyParallel() && ConfiguredPlayers() > 2)
        SetPlayerDone(GetCurrentPlayer(), 1);
    m_gui.SetCategory(m_currentQuestion.IsNull() ? nullptr : m_currentQuestion->GetSolution());
    m_gui.SetQuestionVisible(1);
    const unsigned int solution = Solution();
    for (unsigned int i = 0; i < ConfiguredPlayers(); ++i)
    {
        const unsigned int answer = GetAnswer(i);
        if (answer == 0)
            continue;
        if (answer == solution)
            m_players[i].AnimateHappy(0);
        else
        {
            m_showAnswer.SetButtonStatus(answer, QuizGameGui::BS_WRONG);
            m_players[i].AnimateSad(0);
        }
    }
    // The right answer is marked even if nobody chose it. It cannot overwrite a wrong mark,
    // because those go only to answers that differ from the solution.
    m_showAnswer.SetButtonStatus(solution, QuizGameGui::BS_CORRECT);
    m_showAnswer.ShowPlayerAnswers();
    if (IsAnyPlayerCorrect())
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

void Flags::OnTryRunLeave()
{
    m_showAnswer.SetVisible(0);
    // The widget was given the question's answers in OnTryRunEnter, so it quits before the
    // question is released.
    m_showAnswer.Quit();
    m_questionStream.ReleaseQuestion(m_currentQuestion);
    // From here Solution returns 0 until the next question is acquired.
    m_currentQuestion = nullptr;
    m_gui.SetQuestionVisible(0);
    QuizGameQuestionThenAnswer::OnTryRunLeave();
}

void Flags::OnTryQuitLeave()
{
    m_gui.SetQuestionVisible(0);
    QuizGameQuestionThenAnswer::OnTryQuitLeave();
}

void Flags::OnRoundQuitEnter()
{
    QuizGameQuestionThenAnswer::OnRoundQuitEnter();
    for (unsigned int i = 0; i < ConfiguredPlayers(); ++i)
        SetPlayerDone(i, 0);
}
} // namespace Game
