/*
 * Runs a buzzer round on top of the Letters logic in m_logic: a word is asked, the first player to
 * buzz enters a number, and the result is shown. The base class steps through the states, and the
 * hooks here pass each step on to m_logic, its gui, the computer players' m_ai and the buzzers in
 * m_controller. m_gameplay holds the time limits and learns of a buzz or an answer from the update
 * hooks. QuestionInit needs a word prepared beforehand, so one is prepared at the end of loading
 * and again on entering each result.
 */
#include "Game_LettersQuestionThenAnswer.h"

#include "Game_MiniGameServices.h"
#include "Game_QuizDial.h"
#include "Game_Player.h"

namespace Game
{
// With the defaults the latest computer buzz, 11 seconds, lies beyond the 10 seconds a question is
// shown.
Sys::TypedExternalVariable<float> LettersQuestionThenAnswer::ms_cpuMinBuzzTime(
    "Letters_Show_AI_MinBuzzTime", "Minimum Time, in seconds,  the AI requires to Buzz", 5.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> LettersQuestionThenAnswer::ms_cpuMaxBuzzTime(
    "Letters_Show_AI_MaxBuzzTime", "Maximum Time, in seconds,  the AI requires to Buzz", 11.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> LettersQuestionThenAnswer::ms_cpuBuzzCurve(
    "Letters_Show_AI_BuzzCurve", "Distribution of Buzz time. Higher means typically later. (0-1)", 0.75f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> LettersQuestionThenAnswer::ms_showQuestionTime(
    "Letters_Show_ShowQuestionTime", "How long, in seconds, to show the question (waiting for a player to buzz)",
    10.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> LettersQuestionThenAnswer::ms_showAnswerTime(
    "Letters_Show_ShowAnswerTime",
    "How long, in seconds, to show the answer widget (waiting for a player to select)", 10.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> LettersQuestionThenAnswer::ms_showResultTime(
    "Letters_Show_ShowResultTime", "How long, in seconds, to show the result", 2.0f,
    Sys::AnyFloat());

LettersQuestionThenAnswer::LettersQuestionThenAnswer(WeakPtr<MiniGameConfig> config)
    : QuizGameQuestionThenAnswer(config, TARGET_SCORE)
{
    // content.display points at the member m_logic, so the pointer handed to SetContent is good
    // only while this object lives.
    m_logic.SetGame(this);
    SetAnswerRetryEnabled(0);
    Content content;
    content.display = &m_logic;
    content.music = "mus_tra_04.fsb";
    SetContent(content);
}

LettersQuestionThenAnswer::~LettersQuestionThenAnswer() {}

// Loading

void LettersQuestionThenAnswer::BeginLoadImpl()
{
    // m_logic gets its config, players and score type before the base load starts, because the
    // base already holds m_logic as its display.
    m_logic.SetConfig(m_config);
    m_logic.SetPlayers(m_players);
    m_logic.SetScoreType(ST_POINTS);
    QuizGameQuestionThenAnswer::BeginLoadImpl();
    m_controller.BeginLoad();
}

bool LettersQuestionThenAnswer::IsLoadedImpl()
{
    // The controller is not asked until the base reports that it is loaded.
    return QuizGameQuestionThenAnswer::IsLoadedImpl() && m_controller.IsLoaded();
}

void LettersQuestionThenAnswer::EndLoadImpl()
{
    QuizGameQuestionThenAnswer::EndLoadImpl();
    // Prepares the first word, as OnShowQuestionEnter calls QuestionInit without preparing one
    // itself.
    m_logic.QuestionPrepare();
    // The tuning variables are read here, once per load, so a value changed during play takes
    // effect at the next load.
    m_ai.SetMinBuzzTime(QuizDial::TunedSeconds(ms_cpuMinBuzzTime));
    m_ai.SetMaxBuzzTime(QuizDial::TunedSeconds(ms_cpuMaxBuzzTime));
    m_ai.SetBuzzCurve(ms_cpuBuzzCurve.GetValue());
    m_gameplay.SetShowQuestionTimeOut(QuizDial::TunedSeconds(ms_showQuestionTime));
    m_gameplay.SetShowAnswersTimeOut(QuizDial::TunedSeconds(ms_showAnswerTime));
    m_gameplay.SetShowResultTimeOut(QuizDial::TunedSeconds(ms_showResultTime));
}

void LettersQuestionThenAnswer::BeginUnloadImpl()
{
    m_controller.BeginUnload();
    QuizGameQuestionThenAnswer::BeginUnloadImpl();
}

bool LettersQuestionThenAnswer::IsUnloadedImpl()
{
    return QuizGameQuestionThenAnswer::IsUnloadedImpl() && m_controller.IsUnloaded();
}

// Play

void LettersQuestionThenAnswer::Update(float seconds)
{
    // Without a word to ask the game ends at once, with no winner.
    if (!m_logic.HasWords() && IsLoaded() && !IsFinished())
    {
        // IsLoaded() holds this back while loading is under way, and IsFinished() keeps
        // ForceFinish from being called again after the end.
        m_gameWinner = NO_PLAYER;
        ForceFinish();
    }
    // Updated ahead of the base class, so the buzzers are current when the question state looks
    // for the first buzz.
    m_controller.Update(seconds);
    QuizGameQuestionThenAnswer::Update(seconds);
    m_logic.Update(seconds);
}

void LettersQuestionThenAnswer::OnInit()
{
    QuizGameQuestionThenAnswer::OnInit();
    m_logic.Init();
}

void LettersQuestionThenAnswer::OnQuit()
{
    m_logic.Quit();
    QuizGameQuestionThenAnswer::OnQuit();
}

void LettersQuestionThenAnswer::OnTryRunEnter()
{
    QuizGameQuestionThenAnswer::OnTryRunEnter();
    m_logic.GetGui().SetQuestion(Letters::QUESTION_TEXT);
    m_logic.GetGui().SetQuestionVisible(1);
}

void LettersQuestionThenAnswer::OnShowQuestionEnter()
{
    m_ai.InitBuzz();
    m_logic.ResetAnswer();
    m_logic.QuestionInit();
    m_logic.SetCurrentPlayer(0);
    // Clears the buzzers before the question starts to poll them. With multiple controls all
    // playing players take part in the turn, otherwise just the current one.
    m_controller.ResetBuzzer();
    if (IsMultipleControls())
        SetPlayingThisTurn(GetAllPlaying());
    else
        SetSinglePlayingThisTurn(GetCurrentPlayer());
}

void LettersQuestionThenAnswer::OnShowQuestionUpdate()
{
    const float seconds = MiniGameServices::Get().GetUpdateTime();
    m_ai.Update(seconds);
    m_logic.QuestionUpdate(seconds);
    // The gui gets the complement of the timer phase: 0.25 from the timer is shown as 0.75.
    m_logic.GetGui().SetQuestionPhase(1.0f - m_gameplay.GetTimerPhase());
    const unsigned long buzzer = QuizDial::FirstBuzzer(*this, m_ai, m_controller);
    if (buzzer == NO_PLAYER)
        return;
    const unsigned int player = static_cast<unsigned int>(buzzer);
    // The base class and m_logic each keep a current player. Both must be set to the buzzer, since
    // the answer state uses _GetCurrentPlayer() for the timer and m_logic for the input.
    m_gameplay.SetBuzzed();
    SetCurrentPlayer(player);
    m_logic.SetCurrentPlayer(player);
    ShowPlayerCamera(player, CAMERA_BLEND_TIME);
}

void LettersQuestionThenAnswer::OnShowQuestionLeave()
{
    m_ai.QuitBuzz();
    m_logic.QuestionQuit();
}

void LettersQuestionThenAnswer::OnShowAnswersEnter()
{
    QuizGameQuestionThenAnswer::OnShowAnswersEnter();
    m_logic.ShowAnswerInit();
    m_logic.GetGui().SetNumericInputVisible(1);
    m_logic.GetGui().SetNumericInputButtonsVisible(1);
    // The timer belongs to the player who buzzed. The current player must not change before
    // OnShowAnswersLeave, which switches off the timer of whoever is current then.
    _GetCurrentPlayer()->SetTimerEnabled(1);
}

void LettersQuestionThenAnswer::OnShowAnswersUpdate()
{
    QuizGameQuestionThenAnswer::OnShowAnswersUpdate();
    _GetCurrentPlayer()->SetTimerPhase(1.0f - m_gameplay.GetTimerPhase());
    if (m_logic.ShowAnswerUpdate(MiniGameServices::Get().GetUpdateTime()))
        m_gameplay.SetAnswerCorrect();
}

void LettersQuestionThenAnswer::OnShowAnswersLeave()
{
    QuizGameQuestionThenAnswer::OnShowAnswersLeave();
    _GetCurrentPlayer()->SetTimerEnabled(0);
    m_logic.ShowAnswerQuit();
    // Hides the buttons but leaves the number itself on screen through the result;
    // OnShowResultLeave hides that.
    m_logic.GetGui().SetNumericInputButtonsVisible(0);
}

void LettersQuestionThenAnswer::OnShowResultEnter()
{
    // The next word is drawn at the level this answer was given at.
    m_logic.QuestionPrepare();
    // Comes after the draw, so a level change made here counts from the word after next: the next
    // one is already chosen.
    m_logic.ShowResultInit();
}

void LettersQuestionThenAnswer::OnShowResultUpdate()
{
    m_logic.ShowResultUpdate(MiniGameServices::Get().GetUpdateTime());
}

void LettersQuestionThenAnswer::OnShowResultLeave()
{
    m_logic.GetGui().SetNumericInputVisible(0);
    ShowGameCamera(CAMERA_BLEND_TIME);
}

void LettersQuestionThenAnswer::OnTryRunLeave()
{
    // Read before the base class leaves the run, so that m_gameWinner is set by then.
    m_gameWinner = m_logic.GetWinner();
    m_logic.GetGui().SetQuestionVisible(0);
    QuizGameQuestionThenAnswer::OnTryRunLeave();
}

void LettersQuestionThenAnswer::OnTryQuitLeave()
{
    QuizGameQuestionThenAnswer::OnTryQuitLeave();
    // Called once when the game is left, not after each result.
    m_logic.ShowResultQuit();
}
} // namespace Game
