/*
 * Steps one question through its phases: pre-round, question, answers, retry and result. Update
 * counts the timer down and then runs the state machine; the timed states set the timer on entry,
 * and state methods pass their events to the game's hooks through CallHooks. The game reports back
 * with SetAnswerCorrect or SetAnswerWrong, which run the matching hook at once and leave
 * m_lastInput standing until the end of the update. All timed phases share the one timer.
 */
#include "Game_GameplayQuestionThenAnswer.h"

#include "Game_AudioCommentsManager.h"
#include "Game_MiniGameServices.h"
#include "Game_QuizGameQuestionThenAnswer.h"

#include <cfloat>
#include <cmath>

namespace Game
{
namespace
{
MiniGameServices& QuestionThenAnswerServices()
{
    return MiniGameServices::Get();
}
} // namespace

// The timeouts start at 0, which would end a phase as soon as it is tested, so the game has to set
// them before it runs.
GameplayQuestionThenAnswer::GameplayQuestionThenAnswer(WeakPtr<QuizGameQuestionThenAnswer> game)
    : m_game(game), m_timer(0.0f), m_showQuestionTimeOut(0.0f), m_showAnswersTimeOut(0.0f), m_showResultTimeOut(0.0f),
      m_showAnswersRetryTimeOut(0.0f), m_flags((1ul << F_ANSWER_RETRY) | (1ul << F_QUESTION_WAITS_FOR_COMMENT)),
      m_lastInput(LI_NONE)
{
}

// Each row joins a state method to its transitions, and their order decides when several hold. A
// wrong first answer goes from S_SHOW_ANSWERS through S_SHOW_ANSWERS_DELEGATE_FAIL to the retry
// or, with retry disabled, straight to the result. A question without a buzz skips from
// S_SHOW_QUESTION to S_SHOW_RESULT. The table is static and built once, on first use.
const GameplayQuestionThenAnswer::Definition& GameplayQuestionThenAnswer::GetStatemachineDefinition()
{
    typedef GameplayQuestionThenAnswer G;
    static const Definition definition = {
        "Game::GameplayQuestionThenAnswer",
        {{&G::StateWaiting, {{&G::TransitionFirstTurn, S_PRE_ROUND}, {&G::TransitionOtherwise, S_SHOW_QUESTION}}},
         {&G::StateWaiting, {}},
         {&G::StatePreRound, {{&G::TransitionPreRoundFinished, S_SHOW_QUESTION}}},
         {&G::StateShowQuestion, {{&G::TransitionTimedOut, S_SHOW_RESULT}, {&G::TransitionBuzzed, S_SHOW_ANSWERS}}},
         // A judgement that came in the update in which the time ran out counts as what it is.
         {&G::StateShowAnswers,
          {{&G::TransitionAnswerCorrect, S_SHOW_RESULT},
           {&G::TransitionAnswerWrong, S_SHOW_ANSWERS_DELEGATE_FAIL},
           {&G::TransitionTimedOut, S_SHOW_ANSWERS_DELEGATE_FAIL}}},
         {&G::StateWaiting,
          {{&G::TransitionRetryDisabled, S_SHOW_RESULT},
           {&G::TransitionNeedsRetryPopup, S_SHOW_ANSWERS_RETRY_POPUP},
           {&G::TransitionOtherwise, S_SHOW_ANSWERS_RETRY}}},
         {&G::StateShowAnswersRetryPopup, {{&G::TransitionRetryPlayerConfirmed, S_SHOW_ANSWERS_RETRY}}},
         {&G::StateShowAnswersRetry,
          {{&G::TransitionTimedOut, S_SHOW_RESULT}, {&G::TransitionNobodyLeftToRetry, S_SHOW_RESULT}}},
         {&G::StateShowResult, {{&G::TransitionTimedOut, S_QUIT}}}}};
    return definition;
}

// Timeouts and flags are left as they are, so settings made once serve every later start.
void GameplayQuestionThenAnswer::Init()
{
    InitStatemachine(S_INIT);
    m_timer = 0.0f;
    m_lastInput = LI_NONE;
}

void GameplayQuestionThenAnswer::Quit()
{
    QuitStatemachine();
}

void GameplayQuestionThenAnswer::Update(float seconds)
{
    // The timer runs down before the states do, so a phase entered in this update keeps its full
    // time. With 0.01 left and a frame of 0.016 it is held at 0 instead of going negative, which
    // TransitionTimedOut relies on.
    if (m_timer > 0.0f)
    {
        m_timer -= seconds;
        if (m_timer < 0.0f)
            m_timer = 0.0f;
    }
    UpdateStatemachine();
    // Cleared only after the machine has run, so that a judgement made during this update can
    // still be seen by its transitions, but not by those of the next.
    m_lastInput = LI_NONE;
}

void GameplayQuestionThenAnswer::SetAnswerCorrect()
{
    // Stored before the event runs. When called from an update hook, the event re-enters the
    // current state method while its update is still in progress. Without a running state no hook
    // is called.
    m_lastInput = LI_ANSWER_CORRECT;
    if (GetCurrentState() != Sys::STATE_NONE)
        RunStatemachine(GetCurrentState(), UserEvent(0));
}

void GameplayQuestionThenAnswer::SetAnswerWrong()
{
    m_lastInput = LI_ANSWER_WRONG;
    if (GetCurrentState() != Sys::STATE_NONE)
        RunStatemachine(GetCurrentState(), UserEvent(1));
}

// Gives the share of time left, from 1 down to 0: with a result time of 2 and 0.5 left it is 0.25.
// Phases without a timer give 0.
float GameplayQuestionThenAnswer::GetTimerPhase() const
{
    float timeOut = 0.0f;
    switch (GetCurrentState())
    {
    case S_SHOW_QUESTION:
        timeOut = m_showQuestionTimeOut;
        break;
    case S_SHOW_ANSWERS:
        timeOut = m_showAnswersTimeOut;
        break;
    case S_SHOW_ANSWERS_RETRY:
        timeOut = m_showAnswersRetryTimeOut;
        break;
    case S_SHOW_RESULT:
        timeOut = m_showResultTimeOut;
        break;
    default:
        return 0.0f;
    }
    // A phase without time has nothing left of it.
    return timeOut > 0.0f ? m_timer / timeOut : 0.0f;
}

void GameplayQuestionThenAnswer::CallHooks(Sys::ProcessState ps, const Hooks& hooks)
{
    // The hooks are virtual, so calling through these member pointers reaches the override of the
    // actual game.
    QuizGameQuestionThenAnswer& game = *m_game;
    // User events are numbered upwards from PS_USER, 0 for correct and 1 for wrong, hence the
    // switch over a plain integer. Those two hooks may be null, and the event is then dropped;
    // enter, update and leave must be given.
    switch (static_cast<unsigned int>(ps))
    {
    case Sys::PS_ENTER:
        (game.*hooks.enter)();
        break;
    case Sys::PS_UPDATE:
        (game.*hooks.update)();
        break;
    case Sys::PS_LEAVE:
        (game.*hooks.leave)();
        break;
    case Sys::PS_USER:
        if (hooks.correct)
            (game.*hooks.correct)();
        break;
    case Sys::PS_USER + 1:
        if (hooks.wrong)
            (game.*hooks.wrong)();
        break;
    default:
        break;
    }
}

void GameplayQuestionThenAnswer::StatePreRound(Sys::ProcessState ps)
{
    typedef QuizGameQuestionThenAnswer Q;
    CallHooks(ps, {&Q::OnPreRoundEnter, &Q::OnPreRoundUpdate, &Q::OnPreRoundLeave, nullptr, nullptr});
}

void GameplayQuestionThenAnswer::StateShowQuestion(Sys::ProcessState ps)
{
    typedef QuizGameQuestionThenAnswer Q;
    // Set before the hook runs, so that the game already sees the full time on entry.
    if (ps == Sys::PS_ENTER)
        m_timer = m_showQuestionTimeOut;
    CallHooks(ps, {&Q::OnShowQuestionEnter, &Q::OnShowQuestionUpdate, &Q::OnShowQuestionLeave, nullptr, nullptr});
    if (ps == Sys::PS_UPDATE)
        QuestionThenAnswerServices().SetSignal(AudioCommentsManager::S_STATE_SHOW_QUESTION);
}

void GameplayQuestionThenAnswer::StateShowAnswers(Sys::ProcessState ps)
{
    typedef QuizGameQuestionThenAnswer Q;
    if (ps == Sys::PS_ENTER)
        m_timer = m_showAnswersTimeOut;
    CallHooks(ps, {&Q::OnShowAnswersEnter, &Q::OnShowAnswersUpdate, &Q::OnShowAnswersLeave, &Q::OnShowAnswersCorrect,
                   &Q::OnShowAnswersWrong});
    if (ps == Sys::PS_UPDATE)
        QuestionThenAnswerServices().SetSignal(AudioCommentsManager::S_STATE_SHOW_ANSWERS);
}

void GameplayQuestionThenAnswer::StateShowAnswersRetryPopup(Sys::ProcessState ps)
{
    typedef QuizGameQuestionThenAnswer Q;
    CallHooks(ps, {&Q::OnShowAnswersRetryPopupEnter, &Q::OnShowAnswersRetryPopupUpdate,
                   &Q::OnShowAnswersRetryPopupLeave, nullptr, nullptr});
}

void GameplayQuestionThenAnswer::StateShowAnswersRetry(Sys::ProcessState ps)
{
    typedef QuizGameQuestionThenAnswer Q;
    if (ps == Sys::PS_ENTER)
    {
        QuestionThenAnswerServices().SetSignal(AudioCommentsManager::S_GAME_WRONG_ANSWER_PLAYER);
        m_timer = m_showAnswersRetryTimeOut;
    }
    CallHooks(ps, {&Q::OnShowAnswersRetryEnter, &Q::OnShowAnswersRetryUpdate, &Q::OnShowAnswersRetryLeave,
                   &Q::OnShowAnswersRetryCorrect, &Q::OnShowAnswersRetryWrong});
}

void GameplayQuestionThenAnswer::StateShowResult(Sys::ProcessState ps)
{
    typedef QuizGameQuestionThenAnswer Q;
    if (ps == Sys::PS_ENTER)
        m_timer = m_showResultTimeOut;
    CallHooks(ps, {&Q::OnShowResultEnter, &Q::OnShowResultUpdate, &Q::OnShowResultLeave, nullptr, nullptr});
}

bool GameplayQuestionThenAnswer::TransitionPreRoundFinished()
{
    // The game must be finished first; after that a voice-over still playing holds the question
    // back, but only while the flag is set.
    if (!m_game->IsPreRoundFinished())
        return false;
    return !m_flags.GetBit(F_QUESTION_WAITS_FOR_COMMENT) ||
           !QuestionThenAnswerServices().IsVoiceOverPlaying();
}

bool GameplayQuestionThenAnswer::TransitionTimedOut()
{
    // The timer stops at 0: a phase ends at the first update after its time has run out.
    return std::fabs(m_timer) <= FLT_EPSILON;
}

bool GameplayQuestionThenAnswer::TransitionNeedsRetryPopup()
{
    return m_game->NeedsRetryPopup() != 0;
}

bool GameplayQuestionThenAnswer::TransitionRetryPlayerConfirmed()
{
    return m_game->CheckRetryPlayerConfirm() != 0;
}

bool GameplayQuestionThenAnswer::TransitionNobodyLeftToRetry()
{
    // Ends the retry before its time is up once each player has answered, and also when there was
    // nobody to take it.
    return static_cast<unsigned long>(m_game->GetAllPlayingThisTurn()) == 0;
}
} // namespace Game
