/*
 * Ties the quiz flow to m_gameplay, which is set up when a try is entered, advanced by the frame's
 * update time and shut down when the try is left. The answer hooks pass their events to the common
 * hooks and keep in m_anyPlayerCorrect whether the question was solved, across the first answer
 * and the retry. The remaining methods decide who may buzz, who can confirm a retry and whether
 * the retry gets a popup.
 */
#include "Game_QuizGameQuestionThenAnswer.h"

#include "Game_MiniGameServices.h"
#include "Game_QuizGameGui.h"

namespace Game
{
QuizGameQuestionThenAnswer::QuizGameQuestionThenAnswer(WeakPtr<MiniGameConfig> config, unsigned int maxScore)
    : QuizGame(config, maxScore), m_gameplay(this), m_anyPlayerCorrect(0), m_questionVisible(0)
{
}

QuizGameQuestionThenAnswer::~QuizGameQuestionThenAnswer() {}

void QuizGameQuestionThenAnswer::OnShowAnswersEnter()
{
    OnShowAnswersCommonEnter();
    // Reset after the common hook, so an override of that hook still reads the previous question's
    // result from IsAnyPlayerCorrect.
    m_anyPlayerCorrect = 0;
}

void QuizGameQuestionThenAnswer::OnShowAnswersCorrect()
{
    OnShowAnswersCommonCorrect();
    m_anyPlayerCorrect = 1;
}

void QuizGameQuestionThenAnswer::OnShowAnswersRetryCorrect()
{
    OnShowAnswersCommonCorrect();
    m_anyPlayerCorrect = 1;
}

void QuizGameQuestionThenAnswer::OnShowAnswersRetryPopupEnter()
{
    const Sys::Bitfield<unsigned long> players = GetAllPlayingThisTurn();
    for (unsigned long i = 0; i < MAX_PLAYERS; ++i)
    {
        if (players.GetBit(i))
        {
            ShowCurrentPlayerPopup(i, MiniGameBaseGui::READY_ONE_LINE, MiniGameBaseGui::READY_SHOW_PLAYER, 0);
            break;
        }
    }
    WeakPtr<QuizGameGui> gui = GetQuizGameGui();
    if (gui.IsNull())
        return;
    // Read before hiding, or leaving the popup would bring back 0 instead of the earlier
    // visibility.
    m_questionVisible = gui->GetQuestionVisible();
    gui->SetQuestionVisible(0);
}

void QuizGameQuestionThenAnswer::OnShowAnswersRetryPopupLeave()
{
    HideCurrentPlayerPopup();
    WeakPtr<QuizGameGui> gui = GetQuizGameGui();
    if (!gui.IsNull())
        gui->SetQuestionVisible(m_questionVisible);
}

Sys::Bitfield<unsigned long> QuizGameQuestionThenAnswer::GetAvailablePlayers() const
{
    if (IsMultipleControls())
        return GetAllPlaying();
    // Indices of MAX_PLAYERS or more are skipped; current 0 and next 2 give bits 0 and 2, equal
    // ones a single bit.
    Sys::Bitfield<unsigned long> players(0);
    if (m_currentPlayer < MAX_PLAYERS)
        players.SetBit(m_currentPlayer);
    if (m_nextPlayer < MAX_PLAYERS)
        players.SetBit(m_nextPlayer);
    return players;
}

int QuizGameQuestionThenAnswer::CheckRetryPlayerConfirm()
{
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        if (m_players[i].IsPlaying() && m_players[i].IsPlayingThisTurn() && CheckPlayerConfirm(i, 0))
            return 1;
    }
    return 0;
}

int QuizGameQuestionThenAnswer::NeedsRetryPopup() const
{
    if (m_config.IsNull() || m_config->playerMode == PM_SINGLEPLAYER)
        return 0;
    return IsMultipleControls() ? 0 : 1;
}

void QuizGameQuestionThenAnswer::OnTryRunEnter()
{
    QuizGame::OnTryRunEnter();
    m_gameplay.Init();
}

void QuizGameQuestionThenAnswer::OnTryRunUpdate()
{
    QuizGame::OnTryRunUpdate();
    m_gameplay.Update(MiniGameServices::Get().GetUpdateTime());
}

void QuizGameQuestionThenAnswer::OnTryRunLeave()
{
    // Reverse of the enter order: the gameplay ends while the quiz base's try is still running.
    m_gameplay.Quit();
    QuizGame::OnTryRunLeave();
}
} // namespace Game
