/*
 * Runs the phases of a question round as a state machine that is driven by the flow's try-run and
 * try-quit updates. The round start marks the players and starts the machine, each update counts
 * the shared timer down before the states and transitions run, and the round end stops it. The
 * phase states call the game's hooks, while CheckPlayers reads the playing-this-turn flags to
 * decide whether the question is over and whether another try follows. The try-over flag carries
 * that decision back to the flow.
 */
#include "Game_QuizGameQuestionAndAnswer.h"

#include "Game_AudioCommentsManager.h"
#include "Game_MiniGameServices.h"

namespace Game
{
namespace
{
MiniGameServices& QuestionAndAnswerServices()
{
    return MiniGameServices::Get();
}
} // namespace

// The timeout flag starts cleared, so the 15 seconds end no question until SetTimeoutEnabled is
// called.
QuizGameQuestionAndAnswer::Gameplay::Gameplay(WeakPtr<QuizGameQuestionAndAnswer> instance)
    : m_instance(instance), m_flags(0), m_timer(0.0f), m_questionTime(15.0f), m_resultWaitTime(2.0f)
{
}

const QuizGameQuestionAndAnswer::Gameplay::Definition& QuizGameQuestionAndAnswer::Gameplay::GetStatemachineDefinition()
{
    typedef Gameplay G;
    // The rows stand in the order of the State enum and must stay so, because the transitions name
    // their targets by its values. TransitionOtherwise holds in every case and therefore comes
    // last in its row. A further try re-enters at the question comment, so the pre-round runs once
    // per round.
    static const Definition definition = {
        "Game::QuizGameQuestionAndAnswer::Gameplay",
        {{&G::StateWaiting, {{&G::TransitionInTryRun, S_WAIT_FOR_PRE_ROUND_COMMENT}}},
         {&G::StateWaiting,
          {{&G::TransitionPreRoundCommentNotAwaited, S_PRE_ROUND}, {&G::TransitionCommentNotPlaying, S_PRE_ROUND}}},
         {&G::StatePreRound, {{&G::TransitionPreRoundFinished, S_WAIT_FOR_QUESTION_COMMENT}}},
         {&G::StateWaiting,
          {{&G::TransitionQuestionCommentNotAwaited, S_SHOW_QUESTION},
           {&G::TransitionCommentNotPlaying, S_SHOW_QUESTION}}},
         {&G::StateShowQuestion, {{&G::TransitionTurnDone, S_TURN_EVALUATION}, {&G::TransitionTimedOut, S_TURN_EVALUATION}}},
         {&G::StateWaiting,
          {{&G::TransitionLastShowQuestion, S_SHOW_RESULT_IN_TRY_RUN}, {&G::TransitionOtherwise, S_WAIT_FOR_NEXT_TRY}}},
         {&G::StateWaitForNextTry, {{&G::TransitionInTryRun, S_WAIT_FOR_QUESTION_COMMENT}}},
         {&G::StateShowResultInTryRun, {{&G::TransitionResultWaited, S_SHOW_RESULT_IN_TRY_QUIT}}},
         {&G::StateShowResultInTryQuit, {}}}};
    return definition;
}

// Clears just the two flags of the running try; the timeout and commentary settings share the same
// bit field and must survive from round to round.
void QuizGameQuestionAndAnswer::Gameplay::Init()
{
    m_flags.ClearBit(F_IN_TRY_RUN);
    m_flags.ClearBit(F_TRY_OVER);
    InitStatemachine(S_WAIT_FOR_TRY_RUN);
}

void QuizGameQuestionAndAnswer::Gameplay::Quit()
{
    QuitStatemachine();
}

void QuizGameQuestionAndAnswer::Gameplay::TryRunUpdate()
{
    // Set before Update so that TransitionInTryRun sees it in this same update.
    m_flags.SetBit(F_IN_TRY_RUN);
    Update();
}

void QuizGameQuestionAndAnswer::Gameplay::TryQuitUpdate()
{
    m_flags.ClearBit(F_IN_TRY_RUN);
    Update();
}

// The timer is reduced before the state machine runs, so a phase entered in this update starts
// with its full time. It stops at 0: 0.01 seconds left and a frame of 0.03 give 0, not -0.02.
void QuizGameQuestionAndAnswer::Gameplay::Update()
{
    m_timer -= QuestionAndAnswerServices().GetUpdateTime();
    if (m_timer < 0.0f)
        m_timer = 0.0f;
    UpdateStatemachine();
}

int QuizGameQuestionAndAnswer::Gameplay::IsLastShowQuestion()
{
    int isTryDone = 0;
    int isLastTry = 0;
    m_instance->CheckPlayers(isTryDone, isLastTry);
    return isLastTry;
}

void QuizGameQuestionAndAnswer::Gameplay::StatePreRound(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        m_instance->OnPreRoundEnter();
        break;
    case Sys::PS_UPDATE:
        m_instance->OnPreRoundUpdate();
        break;
    case Sys::PS_LEAVE:
        m_instance->OnPreRoundLeave();
        break;
    default:
        break;
    }
}

void QuizGameQuestionAndAnswer::Gameplay::StateShowQuestion(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        m_flags.ClearBit(F_TRY_OVER);
        // Set before the hook, so a game that reads the timer there gets the full question time.
        m_timer = m_questionTime;
        m_instance->OnShowQuestionEnter();
        break;
    case Sys::PS_UPDATE:
        m_instance->OnShowQuestionUpdate();
        QuestionAndAnswerServices().SetSignal(AudioCommentsManager::S_STATE_SHOW_ANSWERS);
        QuestionAndAnswerServices().SetSignal(AudioCommentsManager::S_STATE_SHOW_QUESTION);
        break;
    case Sys::PS_LEAVE:
        m_instance->OnShowQuestionLeave();
        break;
    default:
        break;
    }
}

// The flag makes IsTryOver true while the machine waits here. It is cleared on leaving, or earlier
// by TryRunLeave, so the next try doesn't begin as already over.
void QuizGameQuestionAndAnswer::Gameplay::StateWaitForNextTry(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        m_flags.SetBit(F_TRY_OVER);
    else if (ps == Sys::PS_LEAVE)
        m_flags.ClearBit(F_TRY_OVER);
}

void QuizGameQuestionAndAnswer::Gameplay::StateShowResultInTryRun(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        m_flags.ClearBit(F_TRY_OVER);
        m_timer = m_resultWaitTime;
        m_instance->OnShowResultEnter();
        break;
    case Sys::PS_UPDATE:
        m_instance->OnShowResultUpdate();
        break;
    case Sys::PS_LEAVE:
        // Set on leaving, not on entering, so the try lasts until the result wait time has passed.
        // OnShowResultLeave isn't called here because the result stays up through the try quit.
        m_flags.SetBit(F_TRY_OVER);
        break;
    default:
        break;
    }
}

// This state has no transitions; its leave step runs when Quit stops the machine at the round end
// or on a forced finish.
void QuizGameQuestionAndAnswer::Gameplay::StateShowResultInTryQuit(Sys::ProcessState ps)
{
    if (ps == Sys::PS_UPDATE)
        m_instance->OnShowResultUpdate();
    else if (ps == Sys::PS_LEAVE)
        m_instance->OnShowResultLeave();
}

bool QuizGameQuestionAndAnswer::Gameplay::TransitionCommentNotPlaying()
{
    return !QuestionAndAnswerServices().IsVoiceOverPlaying();
}

bool QuizGameQuestionAndAnswer::Gameplay::TransitionPreRoundFinished()
{
    return m_instance->IsPreRoundFinished() != 0;
}

bool QuizGameQuestionAndAnswer::Gameplay::TransitionTurnDone()
{
    int isTryDone = 0;
    int isLastTry = 0;
    m_instance->CheckPlayers(isTryDone, isLastTry);
    return isTryDone != 0;
}

// A timeout clears no player's flag. In play by turns the evaluation that follows expects another
// try unless the game has cleared the flags by then, for example in OnShowQuestionLeave.
bool QuizGameQuestionAndAnswer::Gameplay::TransitionTimedOut()
{
    return m_flags.GetBit(F_TIMEOUT_ENABLED) && m_timer <= 0.0f;
}

QuizGameQuestionAndAnswer::QuizGameQuestionAndAnswer(WeakPtr<MiniGameConfig> config, unsigned int maxScore)
    : QuizGame(config, maxScore), m_gameplay(this)
{
}

QuizGameQuestionAndAnswer::~QuizGameQuestionAndAnswer() {}

// By turns with three players, once player 0 has answered the try is done but not the last, as
// players 1 and 2 still hold their flags. When player 2 has answered too, both results are 1.
void QuizGameQuestionAndAnswer::CheckPlayers(int& isTryDone, int& isLastTry)
{
    const bool playersLeft = static_cast<unsigned long>(GetAllPlayingThisTurn()) != 0;
    const bool parallel = SupportParallelPlaying() && !m_config.IsNull() &&
                          (m_config->controlMode == CM_MULTIPLE_CONTROLS || m_config->playerMode == PM_SINGLEPLAYER);
    if (parallel)
    {
        isTryDone = !playersLeft;
        isLastTry = 1;
        return;
    }
    // Before the flow has chosen a player nobody's turn can be done.
    const unsigned int current = GetCurrentPlayer();
    isTryDone = current < MAX_PLAYERS && !m_players[current].IsPlayingThisTurn();
    isLastTry = !playersLeft;
}

// The pattern stops first, so the leave step of the current phase still runs before the base class
// finishes the game.
void QuizGameQuestionAndAnswer::ForceFinish()
{
    m_gameplay.Quit();
    QuizGame::ForceFinish();
}

void QuizGameQuestionAndAnswer::OnRoundInitLeave()
{
    QuizGame::OnRoundInitLeave();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        // Players who are out of the game aren't given the flag, so no question waits for them.
        // The flags are set before the machine starts, since CheckPlayers would otherwise find
        // nobody left to answer.
        if (m_players[i].IsPlaying())
            m_players[i].SetPlayingThisTurn(1);
    }
    m_gameplay.Init();
}

void QuizGameQuestionAndAnswer::OnRoundQuitEnter()
{
    QuizGame::OnRoundQuitEnter();
    m_gameplay.Quit();
}

void QuizGameQuestionAndAnswer::OnTryRunUpdate()
{
    QuizGame::OnTryRunUpdate();
    m_gameplay.TryRunUpdate();
}

void QuizGameQuestionAndAnswer::OnTryQuitUpdate()
{
    QuizGame::OnTryQuitUpdate();
    m_gameplay.TryQuitUpdate();
}
} // namespace Game
