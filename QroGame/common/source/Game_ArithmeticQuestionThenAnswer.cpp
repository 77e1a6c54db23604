/*
 * Runs the buzzer duel by answering the base class's phase hooks with calls to the shared
 * arithmetic logic, the buzzer controller and the computer's buzz AI. While a question shows, the
 * first buzz names the current player; in the answer phase that player's dialled value, or the
 * time limit, ends the phase, and the result follows. The hooks report a buzz or a value to
 * m_gameplay, which keeps the phase timer. The current player is held both in the base and in the
 * logic, so the hooks that change or start a try set both.
 */
#include "Game_ArithmeticQuestionThenAnswer.h"

#include "Game_MiniGameServices.h"
#include "Game_QuizDial.h"
#include "Game_Player.h"

namespace Game
{
// EndLoadImpl copies these tunings into the AI and the gameplay, so a value changed during play
// counts from the next load.
Sys::TypedExternalVariable<float> ArithmeticQuestionThenAnswer::ms_cpuMinBuzzTime(
    "Arithmetic_Show_AI_MinBuzzTime", "Minimum Time, in seconds,  the AI requires to Buzz", 5.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> ArithmeticQuestionThenAnswer::ms_cpuMaxBuzzTime(
    "Arithmetic_Show_AI_MaxBuzzTime", "Maximum Time, in seconds,  the AI requires to Buzz", 11.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> ArithmeticQuestionThenAnswer::ms_cpuBuzzCurve(
    "Arithmetic_Show_AI_BuzzCurve", "Distribution of Buzz time. Higher means typically later. (0-1)", 0.75f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> ArithmeticQuestionThenAnswer::ms_showQuestionTime(
    "Arithmetic_Show_ShowQuestionTime", "How long, in seconds, to show the question (waiting for a player to buzz)",
    10.0f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> ArithmeticQuestionThenAnswer::ms_showAnswerTime(
    "Arithmetic_Show_ShowAnswerTime",
    "How long, in seconds, to show the answer widget (waiting for a player to select)", 10.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> ArithmeticQuestionThenAnswer::ms_showResultTime(
    "Arithmetic_Show_ShowResultTime", "How long, in seconds, to show the result", 2.0f,
    Sys::AnyFloat());

// The logic gets this while m_controller and m_ai, declared after it, are not yet built, so its
// constructor must not reach them through the game.
ArithmeticQuestionThenAnswer::ArithmeticQuestionThenAnswer(WeakPtr<MiniGameConfig> config)
    : QuizGameQuestionThenAnswer(config, TARGET_SCORE), m_logic(this)
{
    SetAnswerRetryEnabled(0);
    Content content;
    content.display = &m_logic;
    content.music = "mus_tra_07.fsb";
    SetContent(content);
}

ArithmeticQuestionThenAnswer::~ArithmeticQuestionThenAnswer() {}

bool ArithmeticQuestionThenAnswer::IsComputer(unsigned int player) const
{
    return MiniGameServices::Get().GetPlayer(player).GetCpuPlayer() != 0;
}

// Loading

void ArithmeticQuestionThenAnswer::BeginLoadImpl()
{
    // The base already has the logic as its display content, so the logic's settings are put in
    // place before the base load begins.
    m_logic.SetConfig(m_config);
    m_logic.SetPlayers(m_players);
    m_logic.SetScoreType(ST_POINTS);
    QuizGameQuestionThenAnswer::BeginLoadImpl();
    m_controller.BeginLoad();
}

bool ArithmeticQuestionThenAnswer::IsLoadedImpl()
{
    // Both parts must be ready; the controller is asked only once the base reports loaded.
    return QuizGameQuestionThenAnswer::IsLoadedImpl() && m_controller.IsLoaded();
}

void ArithmeticQuestionThenAnswer::EndLoadImpl()
{
    QuizGameQuestionThenAnswer::EndLoadImpl();
    m_ai.SetMinBuzzTime(QuizDial::TunedSeconds(ms_cpuMinBuzzTime));
    m_ai.SetMaxBuzzTime(QuizDial::TunedSeconds(ms_cpuMaxBuzzTime));
    // The curve is a shape between 0 and 1, not a time, so it bypasses TunedSeconds.
    m_ai.SetBuzzCurve(ms_cpuBuzzCurve.GetValue());
    m_gameplay.SetShowQuestionTimeOut(QuizDial::TunedSeconds(ms_showQuestionTime));
    m_gameplay.SetShowAnswersTimeOut(QuizDial::TunedSeconds(ms_showAnswerTime));
    m_gameplay.SetShowResultTimeOut(QuizDial::TunedSeconds(ms_showResultTime));
}

void ArithmeticQuestionThenAnswer::BeginUnloadImpl()
{
    // Unloading mirrors loading: the controller was started last and goes first.
    m_controller.BeginUnload();
    QuizGameQuestionThenAnswer::BeginUnloadImpl();
}

bool ArithmeticQuestionThenAnswer::IsUnloadedImpl()
{
    return QuizGameQuestionThenAnswer::IsUnloadedImpl() && m_controller.IsUnloaded();
}

// Play

void ArithmeticQuestionThenAnswer::Update(float seconds)
{
    // The controller comes first, so any hook the base runs during its update reads this frame's
    // input, not the last one's.
    m_controller.Update(seconds);
    QuizGameQuestionThenAnswer::Update(seconds);
    m_logic.Update(seconds);
}

void ArithmeticQuestionThenAnswer::OnInit()
{
    QuizGameQuestionThenAnswer::OnInit();
    m_logic.Init();
}

void ArithmeticQuestionThenAnswer::OnQuit()
{
    m_logic.Quit();
    QuizGameQuestionThenAnswer::OnQuit();
}

void ArithmeticQuestionThenAnswer::OnTryRunEnter()
{
    QuizGameQuestionThenAnswer::OnTryRunEnter();
    m_logic.SetCurrentPlayer(GetCurrentPlayer());
    // Clearing the text before the panel appears keeps an earlier expression from showing.
    m_logic.GetGui().SetQuestion("");
    m_logic.GetGui().SetQuestionVisible(1);
}

void ArithmeticQuestionThenAnswer::OnShowQuestionEnter()
{
    m_ai.InitBuzz();
    m_logic.QuestionInit();
    m_logic.ResetAnswer();
    // Dropping earlier presses keeps a buzz made before this question from winning it.
    m_controller.ResetBuzzer();
    // With several controls everyone takes part in the question; otherwise only the current player
    // is marked as playing.
    if (IsMultipleControls())
        SetPlayingThisTurn(GetAllPlaying());
    else
        SetSinglePlayingThisTurn(GetCurrentPlayer());
}

void ArithmeticQuestionThenAnswer::OnShowQuestionUpdate()
{
    const float seconds = MiniGameServices::Get().GetUpdateTime();
    m_ai.Update(seconds);
    m_logic.QuestionUpdate(seconds);
    // The gauge shows the reverse of the timer: a timer phase of 0.25 sets it to 0.75.
    m_logic.GetGui().SetQuestionPhase(1.0f - m_gameplay.GetTimerPhase());
    const unsigned long buzzer = QuizDial::FirstBuzzer(*this, m_ai, m_controller);
    // Nobody has buzzed yet. The test comes before the cast, so the marker is never used as a
    // player index.
    if (buzzer == NO_PLAYER)
        return;
    const unsigned int player = static_cast<unsigned int>(buzzer);
    m_gameplay.SetBuzzed();
    // The logic keeps its own copy of the current player. Changing only one of the two would let
    // the logic judge the answer for somebody else.
    SetCurrentPlayer(player);
    m_logic.SetCurrentPlayer(player);
    ShowPlayerCamera(player, CAMERA_BLEND_TIME);
}

void ArithmeticQuestionThenAnswer::OnShowQuestionLeave()
{
    // Reached after a buzz and after a time-out alike, so the AI's pending buzz ends here in both
    // cases.
    m_ai.QuitBuzz();
}

void ArithmeticQuestionThenAnswer::OnShowAnswersEnter()
{
    QuizGameQuestionThenAnswer::OnShowAnswersEnter();
    m_logic.ShowAnswerInit();
    QuizGameGui& gui = m_logic.GetGui();
    gui.SetNumericInputVisible(1);
    // A human dials with the buttons and without simulated input; for a computer both settings
    // stay as the logic left them.
    if (!IsComputer(GetCurrentPlayer()))
    {
        gui.SetNumericInputSimulationEnabled(0);
        gui.SetNumericInputButtonsVisible(1);
    }
    _GetCurrentPlayer()->SetTimerEnabled(1);
}

void ArithmeticQuestionThenAnswer::OnShowAnswersUpdate()
{
    QuizGameQuestionThenAnswer::OnShowAnswersUpdate();
    _GetCurrentPlayer()->SetTimerPhase(1.0f - m_gameplay.GetTimerPhase());
    // True means only that a value was entered, right or wrong. SetAnswerCorrect therefore just
    // ends the wait here; judging the value is the logic's work.
    if (m_logic.ShowAnswerUpdate(MiniGameServices::Get().GetUpdateTime()))
        m_gameplay.SetAnswerCorrect();
}

void ArithmeticQuestionThenAnswer::OnShowAnswersLeave()
{
    QuizGameQuestionThenAnswer::OnShowAnswersLeave();
    // The timer was switched on for the current player in OnShowAnswersEnter, so that player must
    // not change before this point.
    _GetCurrentPlayer()->SetTimerEnabled(0);
    m_logic.ShowAnswerQuit();
    m_logic.GetGui().SetNumericInputButtonsVisible(0);
}

void ArithmeticQuestionThenAnswer::OnShowResultEnter()
{
    m_logic.ShowResultInit();
    // Only the buttons go; the dial stays up so that its value can be seen until
    // OnShowResultLeave.
    m_logic.GetGui().SetNumericInputButtonsVisible(0);
}

void ArithmeticQuestionThenAnswer::OnShowResultLeave()
{
    m_logic.GetGui().SetNumericInputVisible(0);
    ShowGameCamera(CAMERA_BLEND_TIME);
}

void ArithmeticQuestionThenAnswer::OnTryRunLeave()
{
    // Stored before the base hook runs, so the base closes the try with this winner.
    m_gameWinner = m_logic.GetWinner();
    m_logic.GetGui().SetQuestionVisible(0);
    QuizGameQuestionThenAnswer::OnTryRunLeave();
}

void ArithmeticQuestionThenAnswer::OnTryQuitLeave()
{
    QuizGameQuestionThenAnswer::OnTryQuitLeave();
    // The logic's result is closed with the whole try rather than in OnShowResultLeave, so it
    // outlasts the result phase and OnTryRunLeave.
    m_logic.ShowResultQuit();
}
} // namespace Game
