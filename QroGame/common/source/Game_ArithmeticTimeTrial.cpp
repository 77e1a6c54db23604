/*
 * Runs the time trial by mapping the base class's countdown, question and result hooks onto the
 * shared arithmetic logic and its display. Question and answer are one phase here: the expression
 * and the dial are active together, and each entered value ends the phase through SetAnswered. The
 * base keeps the turn clock and the pause before each question, while the logic keeps the
 * expression, the difficulty and the winner, which is read when the try ends.
 */
#include "Game_ArithmeticTimeTrial.h"

#include "Game_MiniGameServices.h"
#include "Game_QuizDial.h"
#include "Game_Player.h"

#include <cstdio>

namespace Game
{
// EndLoadImpl hands these tunings to the base; the turn time is also read at the start of each try
// for the gauge.
Sys::TypedExternalVariable<float> ArithmeticTimeTrial::ms_turnTime("Arithmetic_Arena_TurnTime", "Time per turn", 60.0f,
                                                                   Sys::AnyFloat());
Sys::TypedExternalVariable<float> ArithmeticTimeTrial::ms_initialCountdownTime(
    "Arithmetic_Arena_InitialCountdownTime", "Time, in seconds, of initial countdown", 3.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> ArithmeticTimeTrial::ms_showAnswerTime(
    "Arithmetic_Arena_ShowAnswerTime", "How long, in seconds, to show the answer", 2.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> ArithmeticTimeTrial::ms_afterAnswerWaitTime(
    "Arithmetic_Arena_AfterAnswerWaitTime", "How long to wait after showing the answer until the timer resumes", 1.0f,
    Sys::AnyFloat());

// NO_TARGET stands where the duel passes its winning score.
ArithmeticTimeTrial::ArithmeticTimeTrial(WeakPtr<MiniGameConfig> config)
    : QuizGameTimeTrial(config, NO_TARGET), m_logic(this), m_turnTimer(0.0f)
{
    Content content;
    content.display = &m_logic;
    content.music = "mus_tra_07.fsb";
    SetContent(content);
}

ArithmeticTimeTrial::~ArithmeticTimeTrial() {}

bool ArithmeticTimeTrial::IsComputer(unsigned int player) const
{
    return MiniGameServices::Get().GetPlayer(player).GetCpuPlayer() != 0;
}

// Loading

void ArithmeticTimeTrial::BeginLoadImpl()
{
    m_logic.SetConfig(m_config);
    m_logic.SetPlayers(m_players);
    // This score type differs from the duel's ST_POINTS: a right value earns the expression's own
    // points, not a fixed 1.
    m_logic.SetScoreType(ST_SCORE);
    QuizGameTimeTrial::BeginLoadImpl();
}

void ArithmeticTimeTrial::EndLoadImpl()
{
    QuizGameTimeTrial::EndLoadImpl();
    SetInitialCountdownTime(QuizDial::TunedSeconds(ms_initialCountdownTime));
    SetTurnTime(QuizDial::TunedSeconds(ms_turnTime));
    SetShowAnswerTime(QuizDial::TunedSeconds(ms_showAnswerTime));
    SetAfterAnswerWaitTime(QuizDial::TunedSeconds(ms_afterAnswerWaitTime));
    // The answer button stays locked until OnShowQuestionStart opens it.
    m_logic.GetGui().SetNumericInputAnswerButtonEnabled(0);
}

// Play

void ArithmeticTimeTrial::Update(float seconds)
{
    QuizGameTimeTrial::Update(seconds);
    m_logic.Update(seconds);
}

void ArithmeticTimeTrial::OnInit()
{
    QuizGameTimeTrial::OnInit();
    m_logic.Init();
}

void ArithmeticTimeTrial::OnQuit()
{
    m_logic.Quit();
    QuizGameTimeTrial::OnQuit();
}

void ArithmeticTimeTrial::OnTryRunEnter()
{
    QuizGameTimeTrial::OnTryRunEnter();
    // Holds the full length of the turn as the divisor for the gauge; it is not a running clock.
    m_turnTimer = QuizDial::TunedSeconds(ms_turnTime);
    m_logic.SetCurrentPlayer(GetCurrentPlayer());
    // Every turn starts at two operators, whatever level the previous player reached.
    m_logic.ResetDifficulty();
}

void ArithmeticTimeTrial::OnInitialCountdownEnter()
{
    QuizGameGui& gui = m_logic.GetGui();
    gui.SetQuestion("");
    gui.SetCategory("");
    gui.SetQuestionVisible(1);
}

void ArithmeticTimeTrial::OnInitialCountdownUpdate()
{
    char text[16];
    // Truncating and adding one shows the second in progress: 2.4 seconds left gives "3...", 0.4
    // gives "1...". The longest int needs 11 characters, so with the dots and the terminator 15 of
    // the 16 bytes are used.
    std::snprintf(text, sizeof text, "%d...", static_cast<int>(GetTimerState()) + 1);
    m_logic.GetGui().SetCategory(text);
}

void ArithmeticTimeTrial::OnInitialCountdownLeave()
{
    QuizGameGui& gui = m_logic.GetGui();
    // Zeroed before the dial appears, so no earlier value shows. The buttons wait for a human
    // player's first question.
    gui.SetNumericInputValue(0);
    gui.SetNumericInputVisible(1);
    gui.SetNumericInputButtonsVisible(0);
}

void ArithmeticTimeTrial::OnShowQuestionEnter()
{
    m_logic.QuestionInit();
    // Starting the answer together with the question lets the player dial during the pause, though
    // the answer button is still locked.
    m_logic.ShowAnswerInit();
    if (!IsComputer(GetCurrentPlayer()))
    {
        m_logic.GetGui().SetNumericInputButtonsVisible(1);
        m_logic.GetGui().SetNumericInputAnswerButtonEnabled(0);
    }
}

void ArithmeticTimeTrial::OnShowQuestionStart()
{
    m_logic.GetGui().SetNumericInputAnswerButtonEnabled(1);
}

void ArithmeticTimeTrial::OnShowQuestionUpdate()
{
    const float seconds = MiniGameServices::Get().GetUpdateTime();
    m_logic.QuestionUpdate(seconds);
    // The gauge is the reversed share of the turn clock: with a 60-second turn and a clock state
    // of 45 it is 0.25. A turn time of 0 gives a full gauge instead of a division by zero.
    m_logic.GetGui().SetQuestionPhase(m_turnTimer > 0.0f ? 1.0f - GetTurnTimerState() / m_turnTimer : 1.0f);
    // The answer button opens with the question: a value sent in the pause before it is no
    // answer, or a quick player would answer every question without the turn's clock running.
    if (GetTimerState() > 0.0f && !IsComputer(GetCurrentPlayer()))
        m_logic.ResetAnswer();
    // Any value ends the question, right or wrong; the logic scores it in the result phase.
    if (m_logic.ShowAnswerUpdate(seconds))
        SetAnswered();
}

void ArithmeticTimeTrial::OnShowQuestionLeave()
{
    m_logic.ShowAnswerQuit();
    if (!IsComputer(GetCurrentPlayer()))
    {
        m_logic.GetGui().SetNumericInputAnswerButtonEnabled(0);
        m_logic.GetGui().SetNumericInputButtonsVisible(0);
    }
}

void ArithmeticTimeTrial::OnShowResultEnter()
{
    m_logic.ShowResultInit();
    m_logic.GetGui().SetNumericInputButtonsVisible(0);
}

void ArithmeticTimeTrial::OnShowResultLeave()
{
    // Closed after each result, since many expressions follow one another within a turn.
    m_logic.ShowResultQuit();
}

void ArithmeticTimeTrial::OnTurnFinished()
{
    // The mark lasts until OnTryQuitEnter clears it for the next try.
    SetPlayerDone(GetCurrentPlayer(), 1);
}

void ArithmeticTimeTrial::OnTryQuitEnter()
{
    // Every slot is cleared, whether or not a player used it.
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
        SetPlayerDone(i, 0);
    QuizGameTimeTrial::OnTryQuitEnter();
}

void ArithmeticTimeTrial::OnTryRunLeave()
{
    m_logic.GetGui().SetQuestionVisible(0);
    m_logic.GetGui().SetNumericInputVisible(0);
    // The winner must be stored before the base hook, which ends the try.
    m_gameWinner = m_logic.GetWinner();
    QuizGameTimeTrial::OnTryRunLeave();
}
} // namespace Game
