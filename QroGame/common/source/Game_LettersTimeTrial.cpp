/*
 * Plays timed turns on top of the Letters logic in m_logic: a countdown, then questions and
 * results in alternation. The base class runs the clocks, which get their lengths at the end of
 * loading, and calls the hooks here on each change of state. The first word of a turn is prepared
 * when the countdown starts and later ones at each result, so QuestionInit finds one ready.
 * Computer players go through the same hooks, but the number buttons are shown just for humans.
 */
#include "Game_LettersTimeTrial.h"

#include "Game_MiniGameServices.h"
#include "Game_QuizDial.h"
#include "Game_Player.h"

#include <cstdio>

namespace Game
{
Sys::TypedExternalVariable<float> LettersTimeTrial::ms_turnTime("Letters_Arena_TurnTime", "Time per turn", 60.0f,
                                                                   Sys::AnyFloat());
Sys::TypedExternalVariable<float> LettersTimeTrial::ms_initialCountdownTime(
    "Letters_Arena_InitialCountdownTime", "Time, in seconds, of initial countdown", 3.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> LettersTimeTrial::ms_showAnswerTime(
    "Letters_Arena_ShowAnswerTime", "How long, in seconds, to show the answer", 2.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> LettersTimeTrial::ms_afterAnswerWaitTime(
    "Letters_Arena_AfterAnswerWaitTime", "How long to wait after showing the answer until the timer resumes", 1.0f,
    Sys::AnyFloat());

// 0xFFFFFFFF stands for "no countdown number shown yet". m_turnTimer stays 0 until a run begins, a
// case OnShowQuestionUpdate allows for.
LettersTimeTrial::LettersTimeTrial(WeakPtr<MiniGameConfig> config)
    : QuizGameTimeTrial(config, NO_TARGET), m_lastCountdownValue(0xFFFFFFFFu), m_turnTimer(0.0f)
{
    m_logic.SetGame(this);
    SetWaitForComment(1);
    Content content;
    content.display = &m_logic;
    content.music = "mus_tra_04.fsb";
    SetContent(content);
}

LettersTimeTrial::~LettersTimeTrial() {}

bool LettersTimeTrial::IsComputer(unsigned int player) const
{
    return MiniGameServices::Get().GetPlayer(player).GetCpuPlayer() != 0;
}

// Loading

void LettersTimeTrial::BeginLoadImpl()
{
    m_logic.SetConfig(m_config);
    m_logic.SetPlayers(m_players);
    m_logic.SetScoreType(ST_SCORE);
    QuizGameTimeTrial::BeginLoadImpl();
}

void LettersTimeTrial::EndLoadImpl()
{
    QuizGameTimeTrial::EndLoadImpl();
    SetInitialCountdownTime(QuizDial::TunedSeconds(ms_initialCountdownTime));
    SetTurnTime(QuizDial::TunedSeconds(ms_turnTime));
    SetShowAnswerTime(QuizDial::TunedSeconds(ms_showAnswerTime));
    SetAfterAnswerWaitTime(QuizDial::TunedSeconds(ms_afterAnswerWaitTime));
    // The answer button starts disabled; OnShowQuestionStart enables it.
    m_logic.GetGui().SetNumericInputAnswerButtonEnabled(0);
}

// Play

void LettersTimeTrial::Update(float seconds)
{
    // Without a word to ask the game ends at once, with no winner.
    if (!m_logic.HasWords() && IsLoaded() && !IsFinished())
    {
        // The loaded and finished tests keep this from firing during loading or a second time
        // after the end.
        m_gameWinner = NO_PLAYER;
        ForceFinish();
    }
    QuizGameTimeTrial::Update(seconds);
    m_logic.Update(seconds);
}

void LettersTimeTrial::OnInit()
{
    QuizGameTimeTrial::OnInit();
    m_logic.Init();
}

void LettersTimeTrial::OnQuit()
{
    m_logic.Quit();
    QuizGameTimeTrial::OnQuit();
}

void LettersTimeTrial::OnTryRunEnter()
{
    QuizGameTimeTrial::OnTryRunEnter();
    // The length the question phase is measured against. It must match the turn time given to
    // SetTurnTime in EndLoadImpl, or the display and the clock drift apart.
    m_turnTimer = QuizDial::TunedSeconds(ms_turnTime);
    m_logic.SetCurrentPlayer(GetCurrentPlayer());
    // Has to come before the countdown prepares the first word, which is drawn at the current
    // level.
    m_logic.ResetDifficulty();
}

void LettersTimeTrial::OnInitialCountdownEnter()
{
    m_logic.GetGui().SetQuestion(Letters::QUESTION_TEXT);
    m_logic.GetGui().SetQuestionVisible(1);
    // Forces the first countdown update to write its text, even if the last countdown ended on the
    // same number.
    m_lastCountdownValue = 0xFFFFFFFFu;
    m_logic.QuestionPrepare();
}

void LettersTimeTrial::OnInitialCountdownUpdate()
{
    // Cuts off the fraction and adds one: a timer state of 2.4 gives 3 and 0.5 gives 1, so the
    // last second reads "1..." and not "0...".
    const unsigned int n = static_cast<unsigned int>(static_cast<int>(GetTimerState()) + 1);
    // The text goes to the gui only when the number changes, not on each update.
    if (n == m_lastCountdownValue)
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%d...", static_cast<int>(n));
    m_logic.GetGui().SetCategory(text);
    m_lastCountdownValue = n;
}

void LettersTimeTrial::OnInitialCountdownLeave()
{
    QuizGameGui& gui = m_logic.GetGui();
    gui.SetNumericInputValue(0);
    gui.SetNumericInputVisible(1);
    // The empty number field is already visible during the countdown, while its buttons wait for a
    // human player's question.
    gui.SetNumericInputButtonsVisible(0);
}

void LettersTimeTrial::OnShowQuestionEnter()
{
    m_logic.QuestionInit();
    m_logic.ShowAnswerInit();
    m_logic.ResetAnswer();
    if (!IsComputer(GetCurrentPlayer()))
    {
        m_logic.GetGui().SetNumericInputButtonsVisible(1);
        // The buttons appear now, but the answer button stays disabled until OnShowQuestionStart.
        m_logic.GetGui().SetNumericInputAnswerButtonEnabled(0);
    }
}

void LettersTimeTrial::OnShowQuestionStart()
{
    m_logic.GetGui().SetNumericInputAnswerButtonEnabled(1);
}

void LettersTimeTrial::OnShowQuestionUpdate()
{
    const float seconds = MiniGameServices::Get().GetUpdateTime();
    m_logic.QuestionUpdate(seconds);
    // Turns the turn clock into a phase: with a 60 second turn and a state of 45 it is 1 - 45/60 =
    // 0.25. A turn time of zero gives 1 and avoids the division.
    m_logic.GetGui().SetQuestionPhase(m_turnTimer > 0.0f ? 1.0f - GetTurnTimerState() / m_turnTimer : 1.0f);
    if (m_logic.ShowAnswerUpdate(seconds))
        SetAnswered();
}

void LettersTimeTrial::OnShowQuestionLeave()
{
    // Closes the answer before the question, the reverse of the order in which OnShowQuestionEnter
    // opened them.
    m_logic.ShowAnswerQuit();
    m_logic.QuestionQuit();
    if (!IsComputer(GetCurrentPlayer()))
    {
        m_logic.GetGui().SetNumericInputAnswerButtonEnabled(0);
        m_logic.GetGui().SetNumericInputButtonsVisible(0);
    }
}

void LettersTimeTrial::OnShowResultEnter()
{
    m_logic.ShowResultInit();
    // The next word is drawn at the level this answer left.
    m_logic.QuestionPrepare();
}

void LettersTimeTrial::OnShowResultUpdate()
{
    m_logic.ShowResultUpdate(MiniGameServices::Get().GetUpdateTime());
}

void LettersTimeTrial::OnShowResultLeave()
{
    m_logic.ShowResultQuit();
}

void LettersTimeTrial::OnTurnFinished()
{
    // Marks the player in the gui. The mark stays until OnTryQuitEnter clears it.
    SetPlayerDone(GetCurrentPlayer(), 1);
}

void LettersTimeTrial::OnTryQuitEnter()
{
    // Goes over all MAX_PLAYERS slots, whatever the number of players in this game. Passing 0
    // removes the marks without playing the jingle.
    for (unsigned int i = 0; i < MAX_PLAYERS; ++i)
        SetPlayerDone(i, 0);
    QuizGameTimeTrial::OnTryQuitEnter();
}

void LettersTimeTrial::OnTryRunLeave()
{
    m_logic.GetGui().SetQuestion(Letters::QUESTION_TEXT);
    m_logic.GetGui().SetQuestionVisible(0);
    m_logic.GetGui().SetNumericInputVisible(0);
    // Taken before the base class leaves the run, so that the winner is known to it.
    m_gameWinner = m_logic.GetWinner();
    QuizGameTimeTrial::OnTryRunLeave();
}
} // namespace Game
