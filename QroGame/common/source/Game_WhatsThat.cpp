/*
 * Runs a picture quiz: an image clears up while players race to buzz, the one who buzzes answers
 * first, and outside a duel the others may then get a retry. The hooks extend those of
 * QuizGameQuestionThenAnswer and share one question, acquired in OnTryRunEnter and released in
 * OnTryRunLeave. A buzz parks its value as a preliminary score, which a right answer applies and a
 * wrong or missing one discards in favour of the other players. Answers are numbered from 1, so 0
 * stands for "no answer" or "no question" throughout. Time limits and computer player settings are
 * read from the tunables when loading ends, while the picture and answer timer phases read theirs
 * again on every update.
 */
#include "Game_WhatsThat.h"

#include "Game_AudioCommentsManager.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"

#include "Sys_TunedValue.h"

#include <cfloat>
#include <climits>

namespace Game
{
namespace WhatsThatDetail
{
MiniGameServices& Services()
{
    return MiniGameServices::Get();
}

Sys::Range<int> AnyInt()
{
    return Sys::Range<int>(1, 0);
}
} // namespace WhatsThatDetail

// Read through TunedValues, which clamps it, because it divides the remaining time in
// OnShowQuestionUpdate.
Sys::TypedExternalVariable<float> WhatsThat::m_descramblingImageTime(
    "WhatsThat_DescramblingImageTime", "The Time that the game allows for descrambling the image in one turn", 15.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> WhatsThat::m_timeToAnswer("WhatsThat_TimeToAnswer",
                                                            "The time given to the player to select an answer", 5.0f,
                                                            Sys::AnyFloat());
Sys::TypedExternalVariable<int> WhatsThat::m_maxScore("WhatsThat_MaxScore",
                                                      "Maximum score before the end of game or Sudden Death", 300,
                                                      WhatsThatDetail::AnyInt());
// Value of a buzz with no time left; BuzzValue rises from here to the maximum the more time
// remains.
Sys::TypedExternalVariable<int> WhatsThat::m_minScorePerTurn(
    "WhatsThat_MinScorePerTurn", "Minimum Score you can attain by answering at all", 25, WhatsThatDetail::AnyInt());
Sys::TypedExternalVariable<int> WhatsThat::m_maxScorePerTurn(
    "WhatsThat_MaxScorePerTurn", "Maximum Score you can attain when buzzing early", 100, WhatsThatDetail::AnyInt());
// The default buzz range of 5 to 11 seconds lies inside the default 15 seconds of the picture
// phase, so raising it past the picture time needs that time raised too.
Sys::TypedExternalVariable<float> WhatsThat::ms_cpuMinBuzzTime(
    "WhatsThat_AI_MinBuzzTime", "Minimum Time, in seconds,  the AI requires to Buzz", 5.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> WhatsThat::ms_cpuMaxBuzzTime(
    "WhatsThat_AI_MaxBuzzTime", "Maximum Time, in seconds,  the AI requires to Buzz", 11.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> WhatsThat::ms_cpuBuzzCurve(
    "WhatsThat_AI_BuzzCurve", "Distribution of Buzz time. Higher means typically later. (0-1)", 0.75f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> WhatsThat::ms_cpuMinSelectionTime(
    "WhatsThat_AI_MinSelectionTime", "Minimum Time, in seconds,  the AI requires to select an answer", 1.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> WhatsThat::ms_cpuMaxSelectionTime(
    "WhatsThat_AI_MaxSelectionTime", "Maximum Time, in seconds,  the AI requires to select an answer", 3.0f,
    Sys::AnyFloat());
// The retry pair replaces the first-answer pair in OnShowAnswersRetryEnter, and OnShowAnswersEnter
// puts the first-answer pair back for the next question.
Sys::TypedExternalVariable<float> WhatsThat::ms_cpuMinSelectionTimeRetry(
    "WhatsThat_AI_MinSelectionTimeRetry", "Minimum Time, in seconds,  the AI requires to select an answer", 1.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> WhatsThat::ms_cpuMaxSelectionTimeRetry(
    "WhatsThat_AI_MaxSelectionTimeRetry", "Maximum Time, in seconds,  the AI requires to select an answer", 3.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> WhatsThat::ms_cpuCorrectSelectionChance(
    "WhatsThat_AI_CorrectSelectionChance", "The Chance that the AI will pick correctly (0-1)", 0.5f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> WhatsThat::ms_cpuWrongHintConsideration(
    "WhatsThat_AI_WrongHintConsideration", "How much the AI will consider not picking what is probably wrong (0-1)",
    0.5f, Sys::AnyFloat());

// Ties the minigame's option id to its factory function, data path and resource group.
MiniGame::Descriptor WhatsThat::ms_descriptor(Options::MINIGAME_WHATSTHAT, &WhatsThat::Create, "Data/WhatsThat",
                                              RESOURCE_GROUP);

namespace WhatsThatDetail
{
// Picks the winning score handed to the base class constructor. It works from the parameter and
// not through IsDuel, because the object is not yet built when this runs. A missing config counts
// as no duel and gets the tuned maximum.
unsigned int Target(WeakPtr<MiniGameConfig> config)
{
    if (!config.IsNull() && config->gameMode == GM_DUELL)
        return WhatsThat::DUEL_TARGET;
    return WhatsThat::TunedValues().maxScore;
}
} // namespace WhatsThatDetail

WhatsThat::WhatsThat(WeakPtr<MiniGameConfig> config)
    : QuizGameQuestionThenAnswer(config, WhatsThatDetail::Target(config)), m_resultAnswersShown(0), m_aiHint(0ul),
      m_hasBuzzed(0), m_questionStream(1), m_gui(this), m_showAnswer(this)
{
    m_gui.SetConfig(config);
    m_gui.SetShowMaxScore(1);
    m_gui.SetMaxScore(TunedValues().maxScore);
    // A record is played only with its picture and a solution naming one of its four answers.
    m_questionStream.SetRequiredFields(QuestionDatabase::FieldBit(QDBF_IMAGE) |
                                           QuestionDatabase::FieldBit(QDBF_SOLUTION) |
                                           QuestionDatabase::FieldBit(QDBF_ANSWER1) |
                                           QuestionDatabase::FieldBit(QDBF_ANSWER2) |
                                           QuestionDatabase::FieldBit(QDBF_ANSWER3) |
                                           QuestionDatabase::FieldBit(QDBF_ANSWER4),
                                       true);
    // The content holds addresses of this object's own members, so they have to stay in place for
    // as long as the base class uses them. It is handed over last, when the display and the
    // stream's required fields are already set.
    Content content;
    content.display = &m_gui;
    content.music = "mus_tra_07.fsb";
    content.databaseFile = DATABASE_FILE;
    content.database = &m_questionDatabase;
    content.stream = &m_questionStream;
    content.streamGroup = RESOURCE_GROUP;
    SetContent(content);
}

WhatsThat::~WhatsThat() {}

MiniGame* WhatsThat::Create(WeakPtr<MiniGameConfig> config)
{
    return new WhatsThat(config);
}

WhatsThat::Tuned WhatsThat::TunedValues()
{
    return Tuned{Sys::TunedClamp(m_descramblingImageTime, 0.1f, MAX_TUNED_SECONDS),
                 Sys::TunedClamp(m_timeToAnswer, 0.1f, MAX_TUNED_SECONDS),
                 static_cast<unsigned int>(Sys::TunedClamp(m_maxScore, 1, MAX_TUNED_SCORE))};
}

// Interpolates linearly from min, with no time left, to max, with all of it left. With the
// defaults, a buzz with 12 of 15 seconds remaining is worth 25 + 0.8 * 75 = 85. The total must not
// be zero; the caller passes the timeout that EndLoadImpl set from the clamped tunable.
unsigned int WhatsThat::BuzzValue(float remaining, float total, int min, int max)
{
    // The subtraction is done in 64 bits because two extreme tunables, such as a large maximum and
    // a negative minimum, would overflow an int.
    const long long difference = static_cast<long long>(max) - static_cast<long long>(min);
    const float value = static_cast<float>(min) + (remaining / total) * static_cast<float>(difference);
    return Sys::TunedToInt(value, 0u, UINT_MAX, "WhatsThat_MinScorePerTurn, WhatsThat_MaxScorePerTurn");
}

// A duel counts single points, one per question won, where the other modes add up buzz values.
WhatsThat::ScoreType WhatsThat::GetScoreType() const
{
    return IsDuel() ? ST_POINTS : ST_SCORE;
}

unsigned int WhatsThat::GetNumRemainingPlayers() const
{
    unsigned int playing = 0;
    for (const QuizGamePlayer& player : m_players)
        playing += player.IsPlaying() ? 1 : 0;
    return playing;
}

bool WhatsThat::IsComputer(unsigned int player) const
{
    return WhatsThatDetail::Services().GetPlayer(player).GetCpuPlayer() != 0;
}

// Without a config both this and IsSinglePlayer answer false, so the game falls back to the party
// rules.
bool WhatsThat::IsDuel() const
{
    return !m_config.IsNull() && m_config->gameMode == GM_DUELL;
}

bool WhatsThat::IsSinglePlayer() const
{
    return !m_config.IsNull() && m_config->playerMode == PM_SINGLEPLAYER;
}

// Returns 0 when there is no question. GetAnswer also returns 0 for a player without an answer, so
// callers test for 0 before they compare the two, or a missing answer would match a missing
// question.
unsigned int WhatsThat::Solution() const
{
    return m_currentQuestion.IsNull() ? 0u : static_cast<unsigned int>(m_currentQuestion->GetSolutionAsInt());
}

// Covers both an index outside the player array and a player who has not answered, so the result
// can be compared without further checks.
unsigned int WhatsThat::GetAnswer(unsigned int player) const
{
    return player < MAX_PLAYERS && m_showAnswer.HasPlayerAnswered(player) ? m_showAnswer.GetPlayerAnswer(player) : 0u;
}

// The controller and the computer player go first, so whatever the base class update does with
// buzzes and selections sees this frame's input, and the display comes last to follow the new
// state.
void WhatsThat::Update(float seconds)
{
    m_controller.Update(seconds);
    m_ai.Update(seconds);
    QuizGameQuestionThenAnswer::Update(seconds);
    m_gui.Update(seconds);
}

// Loading

void WhatsThat::BeginLoadImpl()
{
    QuizGameQuestionThenAnswer::BeginLoadImpl();
    m_controller.BeginLoad();
}

bool WhatsThat::IsLoadedImpl()
{
    // The controller is asked only once the base class reports that it is loaded.
    return QuizGameQuestionThenAnswer::IsLoadedImpl() && m_controller.IsLoaded();
}

void WhatsThat::EndLoadImpl()
{
    m_gameWinner = NO_PLAYER;
    QuizGameQuestionThenAnswer::EndLoadImpl();
    // A duel has no retry: the opponent is paid directly in WrongOrTimedOut when an answer fails.
    SetAnswerRetryEnabled(IsDuel() ? 0 : 1);
    // Read when loading ends, so the difficulty's tuning file applied before the load counts.
    const Tuned tuned = TunedValues();
    m_gameplay.SetShowQuestionTimeOut(tuned.descramblingImageTime);
    m_gameplay.SetShowAnswersTimeOut(tuned.timeToAnswer);
    // The retry runs on the same answer time as the first attempt, so one tunable governs both
    // phases.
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

void WhatsThat::BeginUnloadImpl()
{
    m_controller.BeginUnload();
    for (QuizGamePlayer& player : m_players)
        player.Quit();
    QuizGameQuestionThenAnswer::BeginUnloadImpl();
}

bool WhatsThat::IsUnloadedImpl()
{
    return QuizGameQuestionThenAnswer::IsUnloadedImpl() && m_controller.IsUnloaded();
}

void WhatsThat::EndUnloadImpl()
{
    QuizGameQuestionThenAnswer::EndUnloadImpl();
}

void WhatsThat::OnInit()
{
    QuizGameQuestionThenAnswer::OnInit();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        m_players[i].SetGui(&m_gui);
    m_gui.SetVisible(1);
}

// A question

void WhatsThat::OnRoundInitLeave()
{
    QuizGameQuestionThenAnswer::OnRoundInitLeave();
    // Clears the answers left from the previous round before the new one begins.
    m_showAnswer.ResetAnswers();
}

// Takes the next question and prepares the answer widget and picture while the question stays
// hidden until OnShowQuestionEnter. The question may be null even here, so the widget gets a null
// answer list and the picture is left alone in that case.
void WhatsThat::OnTryRunEnter()
{
    QuizGameQuestionThenAnswer::OnTryRunEnter();
    if (!m_questionStream.HasQuestions())
    {
        // Nothing can be asked: the game ends without a winner instead of waiting for ever.
        m_gameWinner = NO_PLAYER;
        ForceFinish();
        return;
    }
    m_currentQuestion = m_questionStream.AcquireQuestion();
    m_showAnswer.Init(Sys::Bitfield<unsigned long>(0ul),
                      m_currentQuestion.IsNull() ? nullptr : m_currentQuestion->GetAnswers());
    if (!m_currentQuestion.IsNull())
        m_gui.SetImage(m_currentQuestion->GetImage());
    m_gui.SetQuestionVisible(0);
    m_gameWinner = NO_PLAYER;
}

void WhatsThat::OnShowQuestionEnter()
{
    QuizGameQuestionThenAnswer::OnShowQuestionEnter();
    m_gui.SetCategory("Was ist das?");
    m_gui.SetQuestionVisible(1);
    m_gui.SetPhase(0.0f);
    m_gui.SetImageVisible(1);
    m_sfxQuestion00.Play();
    // Drops presses made before the picture appeared, so they do not count as a buzz on this
    // question.
    m_controller.ResetBuzzer();
    if (IsSinglePlayer())
        m_ai.InitBuzz();
    WhatsThatDetail::Services().SetActivePlayerPointers(0);
    // Opens the question for exactly one buzz; OnShowQuestionUpdate sets the flag, and
    // OnShowQuestionLeave uses it to tell a buzz from a timeout.
    m_hasBuzzed = 0;
}

// Clears the picture a little further, then looks for the first buzz. The phase goes on moving
// after a buzz, but no second one is accepted.
void WhatsThat::OnShowQuestionUpdate()
{
    QuizGameQuestionThenAnswer::OnShowQuestionUpdate();
    const float total = m_gameplay.GetShowQuestionTimeOut();
    const float remaining = m_gameplay.GetTimerState();
    const float phase = 1.0f - remaining / TunedValues().descramblingImageTime;
    // The clock keeps the timeout set at load, while the divisor is the tunable as it stands now.
    // If that is lowered from 15 to 5 with 15 seconds on the clock, the phase would be 1 - 3 = -2,
    // so it is held between 0 and 1.
    m_gui.SetPhase(phase < 0.0f ? 0.0f : phase > 1.0f ? 1.0f : phase);
    if (m_hasBuzzed)
        return;
    MiniGameServices& services = WhatsThatDetail::Services();
    const bool parallel = IsMultipleControls();
    unsigned int buzzer = NO_PLAYER;
    // The search stops at the first hit, so when two players buzz in the same frame the lower
    // index wins.
    for (unsigned int i = 0; i < ConfiguredPlayers() && buzzer == NO_PLAYER; ++i)
    {
        if (!m_players[i].IsPlaying())
            continue;
        if (IsComputer(i))
        {
            if (m_ai.HasBuzzed())
            {
                m_ai.QuitBuzz();
                buzzer = i;
            }
            continue;
        }
        // Players who share one remote buzz on it; each remote is its own player's otherwise.
        const unsigned long number = parallel ? services.GetControllerNr(i) : 1ul;
        // Controller numbers start at 1 and buzzer indices at 0, so controller 1 is index 0. A
        // number of 0 is skipped, as subtracting 1 would wrap to a huge index.
        if (number >= 1 && m_controller.HasPlayerBuzzed(static_cast<unsigned int>(number - 1)))
            buzzer = i;
    }
    if (buzzer == NO_PLAYER)
        return;
    // Without parallel play the buzz is the current player's.
    if (parallel)
        SetCurrentPlayer(buzzer);
    const unsigned int current = GetCurrentPlayer();
    if (current >= MAX_PLAYERS)
        return;
    // In a duel every question is worth one point, however early the buzz.
    const unsigned int value = IsDuel() ? 1u : BuzzValue(remaining, total, m_minScorePerTurn, m_maxScorePerTurn);
    // The value is only parked here: OnShowAnswersCorrect applies it, and WrongOrTimedOut discards
    // it and passes the amount on.
    m_players[current].SetPreliminaryScore(value);
    m_gameplay.SetBuzzed();
    m_sfxBuzzer00.Play();
    m_hasBuzzed = 1;
}

void WhatsThat::OnShowQuestionLeave()
{
    m_gui.SetQuestionVisible(0);
    m_gui.SetImageVisible(0);
    if (IsSinglePlayer())
        m_ai.QuitBuzz();
    m_showAnswer.ResetAnswers();
    m_aiHint = Sys::Bitfield<unsigned long>(0ul);
    // When the picture runs out without a buzz, the bonuses earned in the previous retry lapse.
    if (!m_hasBuzzed)
        ForEachPlayerInBitField(GetAvailablePlayers(), &QuizGamePlayer::SetDoubleBonus, 0);
    QuizGameQuestionThenAnswer::OnShowQuestionLeave();
}

// Gives the turn to the current player alone. The selection times are set before the base class
// enter, because that enter starts the computer's selection and a retry on an earlier question may
// have left its own times behind.
void WhatsThat::OnShowAnswersEnter()
{
    SetSinglePlayingThisTurn(GetCurrentPlayer());
    m_showAnswer.ResetAnswers();
    m_ai.SetMinSelectionTime(ms_cpuMinSelectionTime);
    m_ai.SetMaxSelectionTime(ms_cpuMaxSelectionTime);
    QuizGameQuestionThenAnswer::OnShowAnswersEnter();
}

// Shared by the first attempt and the retry. The players of this turn are the single buzzer in the
// first case and those WrongOrTimedOut handed the turn to in the second; each gets a running
// timer, and a computer player among them starts choosing.
void WhatsThat::OnShowAnswersCommonEnter()
{
    QuizGameQuestionThenAnswer::OnShowAnswersCommonEnter();
    const Sys::Bitfield<unsigned long> playing = GetAllPlayingThisTurn();
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
    {
        if (!playing.GetBit(i))
            continue;
        m_players[i].SetTimerEnabled(1);
        if (IsComputer(i))
            m_ai.InitSelection(Solution(), m_aiHint);
    }
    m_showAnswer.SetPlayers(playing);
    m_showAnswer.SetVisible(1);
}

// Takes in new answers and judges each one once. A player without an answer only has the timer
// moved on: with 1 of 5 seconds left the phase is 0.8.
void WhatsThat::OnShowAnswersCommonUpdate()
{
    QuizGameQuestionThenAnswer::OnShowAnswersCommonUpdate();
    // The widget is updated before the loop so that an answer given in this frame is judged in
    // this frame.
    m_showAnswer.Update(WhatsThatDetail::Services().GetUpdateTime());
    const float phase = 1.0f - m_gameplay.GetTimerState() / TunedValues().timeToAnswer;
    const unsigned int solution = Solution();
    // False only for fewer than three players with separate controls: two such players are not
    // marked as done, while three are, and so are players who share a remote.
    const bool markDone = !(IsMultipleControls() && ConfiguredPlayers() < 3);
    // Those who answer now; a wrong first answer hands the turn to others, who start next frame.
    const Sys::Bitfield<unsigned long> playing = GetAllPlayingThisTurn();
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
    {
        if (!playing.GetBit(i) || !m_players[i].IsPlayingThisTurn())
            continue;
        if (IsComputer(i) && m_ai.HasSelected() && !m_showAnswer.HasPlayerAnswered(i))
            m_showAnswer.SetPlayerAnswered(i, m_ai.GetSelection());
        if (!m_showAnswer.HasPlayerAnswered(i))
        {
            m_players[i].SetTimerPhase(phase);
            continue;
        }
        m_players[i].SetTimerEnabled(0);
        if (markDone)
            SetPlayerDone(i, 1);
        // Taking the player out of the turn keeps the same answer from being judged again on the
        // next update. It comes before the verdict is reported, since a wrong one hands the turn
        // to others.
        m_players[i].SetPlayingThisTurn(0);
        if (m_showAnswer.GetPlayerAnswer(i) == solution)
            m_gameplay.SetAnswerCorrect();
        else
            m_gameplay.SetAnswerWrong();
    }
}

// Pays out the parked buzz value. It is applied before the score is compared, so the sound
// reflects the new total.
void WhatsThat::OnShowAnswersCorrect()
{
    QuizGameQuestionThenAnswer::OnShowAnswersCorrect();
    const unsigned int current = GetCurrentPlayer();
    if (current >= MAX_PLAYERS)
        return;
    m_players[current].ApplyPreliminaryScore();
    PlayPlayerWin(current);
    // The comparison is with the party target in every mode, as the sounds were chosen.
    if (m_players[current].GetScore() < TunedValues().maxScore)
        m_sfxQuizpoint00.Play();
    else
        m_sfxQuizpoint01.Play();
    // Another player's right answer ends the bonuses the others carried; the winner's own is left
    // as it is.
    Sys::Bitfield<unsigned long> others = GetAvailablePlayers();
    others.ClearBit(current);
    ForEachPlayerInBitField(others, &QuizGamePlayer::SetDoubleBonus, 0);
}

void WhatsThat::OnShowAnswersWrong()
{
    QuizGameQuestionThenAnswer::OnShowAnswersWrong();
    WrongOrTimedOut();
}

// Settles a failed first attempt, whether answered wrongly or not at all. The current player loses
// the parked value and any bonus, and the others get the turn. In a duel the opponent scores one
// point; otherwise the forfeited value goes to the others' bonus conversion, so a failed buzz
// worth 85 passes on 85.
void WhatsThat::WrongOrTimedOut()
{
    const unsigned int current = GetCurrentPlayer();
    if (current >= MAX_PLAYERS)
        return;
    // Must be read before the discard below, as the amount is still needed for the other players.
    const unsigned int value = m_players[current].GetPreliminaryScore();
    m_players[current].DiscardPreliminaryScore();
    m_players[current].SetDoubleBonus(0);
    MiniGameServices& services = WhatsThatDetail::Services();
    services.SetSignal(AudioCommentsManager::S_GAME_WRONG_ANSWER_GAMBLER);
    Sys::Bitfield<unsigned long> others = GetAvailablePlayers();
    others.ClearBit(current);
    services.SetActivePlayerPointers(static_cast<unsigned long>(others));
    SetPlayingThisTurn(others);
    if (IsDuel())
        ForEachPlayerInBitField(others, &QuizGamePlayer::AddScore, 1);
    else
        ForEachPlayerInBitField(others, &QuizGamePlayer::ConvertDoubleBonusToScore, value);
    PlayPlayerLost(current);
}

// Catches the timeout: a player who answered was already settled by the right or wrong hook, so
// only a missing answer is settled here and no attempt is counted twice.
void WhatsThat::OnShowAnswersLeave()
{
    const unsigned int current = GetCurrentPlayer();
    if (current < MAX_PLAYERS)
    {
        m_players[current].SetPlayingThisTurn(0);
        if (!m_showAnswer.HasPlayerAnswered(current))
            WrongOrTimedOut();
    }
    QuizGameQuestionThenAnswer::OnShowAnswersLeave();
}

void WhatsThat::OnShowAnswersRetryEnter()
{
    // The retry's own times apply to the selection the enter starts.
    m_ai.SetMinSelectionTime(ms_cpuMinSelectionTimeRetry);
    m_ai.SetMaxSelectionTime(ms_cpuMaxSelectionTimeRetry);
    QuizGameQuestionThenAnswer::OnShowAnswersEnter();
    m_controller.ResetAnswer();
}

// Rewards the retry with a bonus instead of points. Each player's flag is rewritten from the
// answer: a right one sets it, a wrong or missing one clears it. The bonus is carried into the
// next question, where it is converted if someone else fails, and lost if someone else is right or
// nobody buzzes.
void WhatsThat::OnShowAnswersRetryLeave()
{
    const unsigned int solution = Solution();
    const unsigned int current = GetCurrentPlayer();
    for (unsigned int i = 0; i < ConfiguredPlayers(); ++i)
    {
        const unsigned int answer = GetAnswer(i);
        m_players[i].SetDoubleBonus(answer != 0 && answer == solution ? 1 : 0);
        // The current player already had the losing reaction in WrongOrTimedOut, and a player who
        // gave no answer gets none.
        if (i == current || answer == 0)
            continue;
        if (answer == solution)
            PlayPlayerWin(i);
        else
            PlayPlayerLost(i);
    }
    QuizGameQuestionThenAnswer::OnShowAnswersRetryLeave();
}

void WhatsThat::OnShowAnswersCommonLeave()
{
    m_showAnswer.SetVisible(0);
    for (unsigned int i = 0; i < ConfiguredPlayers(); ++i)
        m_players[i].SetTimerEnabled(0);
    if (IsSinglePlayer())
        m_ai.QuitSelection();
    QuizGameQuestionThenAnswer::OnShowAnswersCommonLeave();
}

// Shows the fully cleared picture, with the solution's text in the place where the question stood,
// and clears the done marks from the answer phases.
void WhatsThat::OnShowResultEnter()
{
    QuizGameQuestionThenAnswer::OnShowResultEnter();
    m_resultAnswersShown = 0;
    m_gui.SetPhase(1.0f);
    m_gui.SetImageVisible(1);
    m_gui.SetCategory(m_currentQuestion.IsNull() ? nullptr : m_currentQuestion->GetSolution());
    m_gui.SetQuestionVisible(1);
    for (unsigned int i = 0; i < ConfiguredPlayers(); ++i)
        SetPlayerDone(i, 0);
    MiniGameServices& services = WhatsThatDetail::Services();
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

// Splits the result into two parts by the time left: first the picture, then, once
// RESULT_ANSWERS_TIME or less remains, the answers. The flag makes the switch happen once per
// question.
void WhatsThat::OnShowResultUpdate()
{
    QuizGameQuestionThenAnswer::OnShowResultUpdate();
    if (m_resultAnswersShown || m_gameplay.GetTimerState() > RESULT_ANSWERS_TIME)
        return;
    m_resultAnswersShown = 1;
    m_showAnswer.SetVisible(1);
    m_showAnswer.ShowPlayerAnswers();
    m_gui.SetImageVisible(0);
    const unsigned int solution = Solution();
    for (unsigned int i = 0; i < ConfiguredPlayers(); ++i)
    {
        // Wrong choices are marked only where a player made them; answers nobody chose keep their
        // look, and the solution is marked whether or not anyone found it.
        const unsigned int answer = GetAnswer(i);
        if (answer != 0 && answer != solution)
            m_showAnswer.SetButtonStatus(answer, QuizGameGui::BS_WRONG);
    }
    m_showAnswer.SetButtonStatus(solution, QuizGameGui::BS_CORRECT);
}

void WhatsThat::OnTryRunLeave()
{
    // The widget was given the question's answer list, so it lets go before the question returns
    // to the stream.
    m_showAnswer.Quit();
    m_gui.SetQuestionVisible(0);
    m_questionStream.ReleaseQuestion(m_currentQuestion);
    m_currentQuestion = nullptr;
    QuizGameQuestionThenAnswer::OnTryRunLeave();
}

// Hides the question's display and puts the answer buttons back to normal, so the right and wrong
// marks of this result do not show up on the next question.
void WhatsThat::OnTryQuitLeave()
{
    m_gui.SetImageVisible(0);
    m_showAnswer.SetVisible(0);
    m_gui.SetQuestionVisible(0);
    for (unsigned int answer = 1; answer <= QuizShowAnswerWidget::NUM_ANSWERS; ++answer)
        m_showAnswer.SetButtonStatus(answer, QuizGameGui::BS_NORMAL);
    QuizGameQuestionThenAnswer::OnTryQuitLeave();
}
} // namespace Game
