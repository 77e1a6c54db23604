#include "Game_QuizGameTimeTrial.h"

#include "Game_AudioCommentsManager.h"
#include "Game_MiniGameServices.h"

#include <cfloat>

namespace Game
{
namespace
{
constexpr float CAMERA_BLEND_TIME = 2.0f;

float FrameTime()
{
    return MiniGameServices::Get().GetUpdateTime();
}
} // namespace

QuizGameTimeTrial::QuizGameTimeTrial(WeakPtr<MiniGameConfig> config, unsigned int maxScore)
    : QuizGame(config, maxScore), m_miscTimer(0.0f), m_turnTimer(0.0f), m_hasAnswered(0), m_waitForComment(0),
      m_initialCountdownTime(3.0f), m_turnTime(60.0f), m_showAnswerTime(2.0f), m_afterAnswerWaitTime(1.0f)
{
}

QuizGameTimeTrial::~QuizGameTimeTrial() {}

void QuizGameTimeTrial::OnTryRunEnter()
{
    InitStatemachine(S_INIT);
}

void QuizGameTimeTrial::OnTryRunUpdate()
{
    UpdateStatemachine();
}

void QuizGameTimeTrial::OnTryRunLeave()
{
    QuitStatemachine();
    ShowGameCamera(CAMERA_BLEND_TIME);
}

void QuizGameTimeTrial::OnTryQuitEnter()
{
    QuizGame::OnTryQuitEnter();
    if (GetRemainingTrys() != 0 || GetRemainingTurns() != 1)
        return;
    // Every configured slot counts, in order; a shared best (or all zero) leaves no leader, and
    // the round added to decide it is sudden death.
    unsigned int best = 0;
    const unsigned long leader = FindLeader(best, false);
    if (leader == NO_PLAYER)
    {
        m_isSuddenDeath = 1;
        OverrideNumRounds(2);
    }
}

bool QuizGameTimeTrial::TransitionCommentSilent()
{
    return !MiniGameServices::Get().IsVoiceOverPlaying();
}

void QuizGameTimeTrial::StateInit(Sys::ProcessState ps)
{
    if (ps == Sys::PS_LEAVE)
        OnTurnStarted();
}

void QuizGameTimeTrial::StateInitialCountdown(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        m_miscTimer = m_initialCountdownTime;
        OnInitialCountdownEnter();
        ShowPlayerCamera(static_cast<unsigned int>(GetCurrentPlayer()), CAMERA_BLEND_TIME);
        break;
    case Sys::PS_UPDATE:
        m_miscTimer -= FrameTime();
        OnInitialCountdownUpdate();
        break;
    case Sys::PS_LEAVE:
        m_turnTimer = m_turnTime;
        // The first question opens at the first update: its pause is only this.
        m_miscTimer = FLT_EPSILON;
        OnInitialCountdownLeave();
        break;
    default:
        break;
    }
}

void QuizGameTimeTrial::RunQuestionClock(float dt)
{
    if (m_miscTimer > 0.0f)
    {
        m_miscTimer -= dt;
        // A pause landing on 0 opens the question too; the part of the frame beyond the pause is
        // charged to the turn clock, which so never shows more than the turn time.
        if (m_miscTimer <= 0.0f)
        {
            OnShowQuestionStart();
            m_turnTimer += m_miscTimer;
        }
        return;
    }
    m_turnTimer -= dt;
}

void QuizGameTimeTrial::StateShowQuestion(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        m_hasAnswered = 0;
        OnShowQuestionEnter();
        break;
    case Sys::PS_UPDATE:
        RunQuestionClock(FrameTime());
        OnShowQuestionUpdate();
        MiniGameServices::Get().SetSignal(AudioCommentsManager::S_STATE_SHOW_QUESTION);
        break;
    case Sys::PS_LEAVE:
        OnShowQuestionLeave();
        break;
    default:
        break;
    }
}

void QuizGameTimeTrial::StateShowAnswer(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        m_miscTimer = m_showAnswerTime;
        OnShowResultEnter();
        break;
    case Sys::PS_UPDATE:
        m_miscTimer -= FrameTime();
        OnShowResultUpdate();
        MiniGameServices::Get().SetSignal(AudioCommentsManager::S_STATE_SHOW_ANSWERS);
        break;
    case Sys::PS_LEAVE:
        m_miscTimer = m_afterAnswerWaitTime;
        OnShowResultLeave();
        break;
    default:
        break;
    }
}

void QuizGameTimeTrial::StateWaitForComment(Sys::ProcessState) {}

void QuizGameTimeTrial::StateQuit(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        OnTurnFinished();
}

const QuizGameTimeTrial::Definition& QuizGameTimeTrial::GetStatemachineDefinition()
{
    typedef QuizGameTimeTrial T;
    static const Definition definition = {
        "Game::QuizGameTimeTrial",
        {{&T::StateInit, {{&T::TransitionCommentSilent, S_INITIAL_COUNTDOWN}}},
         {&T::StateInitialCountdown, {{&T::TransitionTimerRunOut, S_SHOW_QUESTION}}},
         // The time test comes first: an answer in the update that ends the turn is not taken.
         {&T::StateShowQuestion, {{&T::TransitionTurnOver, S_QUIT}, {&T::TransitionAnswered, S_SHOW_ANSWER}}},
         {&T::StateShowAnswer,
          {{&T::TransitionResultShownWaitForComment, S_WAIT_FOR_COMMENT}, {&T::TransitionTimerRunOut, S_SHOW_QUESTION}}},
         {&T::StateWaitForComment, {{&T::TransitionCommentSilent, S_SHOW_QUESTION}}},
         {&T::StateQuit, {}}}};
    return definition;
}
} // namespace Game
