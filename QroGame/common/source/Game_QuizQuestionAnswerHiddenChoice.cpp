/*
 * Runs a two-answer question for the players and turns its outcome into crosses, eliminations and
 * a winner. Round init empties m_playerAnswers, the question update fills it through
 * SetPlayerAnswer from the remotes or the shared opponent, and entering the result reads it, so
 * the answers must stay untouched until then. The result works in a fixed order: crosses first,
 * then eliminations and the winner, then the sounds and animations. Loading and unloading cover
 * the quiz base and the controller together.
 */
#include "Game_QuizQuestionAnswerHiddenChoice.h"

#include "Game_AudioCommentsManager.h"
#include "Game_MiniGameServices.h"
#include "Game_QuizGameGui.h"

namespace Game
{
QuizQuestionAnswerHiddenChoice::QuizQuestionAnswerHiddenChoice(WeakPtr<MiniGameConfig> config,
                                                               unsigned int targetScore)
    : QuizGameQuestionAndAnswer(config, targetScore)
{
    // Fills every slot, whereas round init clears only the configured ones.
    for (unsigned int& answer : m_playerAnswers)
        answer = NO_ANSWER;
}

QuizQuestionAnswerHiddenChoice::~QuizQuestionAnswerHiddenChoice() {}

// Clearing the playing-this-turn mark makes the question update skip this slot, so with a remote
// each the first answer stands. An index of MAX_PLAYERS or more is ignored.
void QuizQuestionAnswerHiddenChoice::SetPlayerAnswer(unsigned int player, unsigned int answer)
{
    if (player >= MAX_PLAYERS)
        return;
    m_playerAnswers[player] = answer;
    GetPlayer(player)->SetPlayingThisTurn(0);
    SetPlayerDone(player, 1);
}

// A slot without an answer holds NO_ANSWER, which equals neither ANSWER_A nor ANSWER_B, so it
// cannot count as right.
bool QuizQuestionAnswerHiddenChoice::IsAnyPlayerCorrect()
{
    const unsigned int correct = GetCorrectAnswer();
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
    {
        if (m_playerAnswers[i] == correct)
            return true;
    }
    return false;
}

void QuizQuestionAnswerHiddenChoice::BeginLoadImpl()
{
    QuizGameQuestionAndAnswer::BeginLoadImpl();
    m_controller.BeginLoad();
    // Stays so until an elimination in OnShowResultEnter finds a leader.
    m_gameWinner = NO_PLAYER;
}

bool QuizQuestionAnswerHiddenChoice::IsLoadedImpl()
{
    return QuizGameQuestionAndAnswer::IsLoadedImpl() && m_controller.IsLoaded();
}

void QuizQuestionAnswerHiddenChoice::BeginUnloadImpl()
{
    // Unloads in the reverse order of loading.
    m_controller.BeginUnload();
    QuizGameQuestionAndAnswer::BeginUnloadImpl();
}

bool QuizQuestionAnswerHiddenChoice::IsUnloadedImpl()
{
    return QuizGameQuestionAndAnswer::IsUnloadedImpl() && m_controller.IsUnloaded();
}

void QuizQuestionAnswerHiddenChoice::Update(float dt)
{
    m_controller.Update(dt);
    QuizGameQuestionAndAnswer::Update(dt);
}

void QuizQuestionAnswerHiddenChoice::OnRoundInitLeave()
{
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        m_playerAnswers[i] = NO_ANSWER;
    QuizGameQuestionAndAnswer::OnRoundInitLeave();
}

void QuizQuestionAnswerHiddenChoice::OnShowQuestionEnter()
{
    QuizGameQuestionAndAnswer::OnShowQuestionEnter();
    m_controller.Reset();
    WeakPtr<QuizGameGui> gui = GetQuizGameGui();
    gui->SetAnswersVisible(1);
    // Buttons count from 1 and answers from 0: ANSWER_A is button 1, ANSWER_B button 2. Both go
    // back to normal because the previous result marked one of them as correct.
    gui->SetButtonStatus(ANSWER_A + 1, QuizGameGui::BS_NORMAL);
    gui->SetButtonStatus(ANSWER_B + 1, QuizGameGui::BS_NORMAL);
    // The opponent is set up with the right answer anew for each question and ended in
    // OnShowQuestionLeave.
    m_ai.Init(GetCorrectAnswer());
}

void QuizQuestionAnswerHiddenChoice::ReadAnswer(unsigned int player, unsigned int controllerIndex, float dt)
{
    if (GetPlayer(player)->IsCpuPlayer())
    {
        // The one opponent moves on once per computer player still to answer in this frame.
        m_ai.Update(dt);
        if (m_ai.HasAnswered())
            SetPlayerAnswer(player, m_ai.GetAnswer());
        return;
    }
    // Any other input records nothing, so the slot stays open and is read again at the next
    // update.
    switch (m_controller.GetPlayerInput(controllerIndex))
    {
    case HiddenChoiceController::PI_CHOICE_A:
        SetPlayerAnswer(player, ANSWER_A);
        break;
    case HiddenChoiceController::PI_CHOICE_B:
        SetPlayerAnswer(player, ANSWER_B);
        break;
    default:
        break;
    }
}

void QuizQuestionAnswerHiddenChoice::OnShowQuestionUpdate()
{
    QuizGameQuestionAndAnswer::OnShowQuestionUpdate();
    const float dt = MiniGameServices::Get().GetUpdateTime();
    m_controller.Update(dt);
    if (IsMultipleControls())
    {
        for (unsigned int i = 0; i < ConfiguredPlayers(); ++i)
        {
            WeakPtr<QuizGamePlayer> player = GetPlayer(i);
            if (!player->IsPlaying() || !player->IsPlayingThisTurn())
                continue;
            // The remote the options give player i: their own slot.
            ReadAnswer(i, static_cast<unsigned int>(player->GetControllerId() - 1), dt);
        }
        return;
    }
    // One shared remote: the current player answers on the first.
    ReadAnswer(static_cast<unsigned int>(GetCurrentPlayer()), 0, dt);
}

void QuizQuestionAnswerHiddenChoice::OnShowQuestionLeave()
{
    m_ai.Quit();
    QuizGameQuestionAndAnswer::OnShowQuestionLeave();
}

void QuizQuestionAnswerHiddenChoice::OnShowResultEnter()
{
    QuizGameQuestionAndAnswer::OnShowResultEnter();
    const unsigned int correct = GetCorrectAnswer();
    WeakPtr<QuizGameGui> gui = GetQuizGameGui();
    gui->SetButtonStatus(correct + 1, QuizGameGui::BS_CORRECT);

    const unsigned long configured = ConfiguredPlayers();
    Sys::Bitfield<unsigned long> playing(0ul);
    Sys::Bitfield<unsigned long> eliminated(0ul);
    bool crossGiven = false;
    for (unsigned int i = 0; i < configured; ++i)
    {
        WeakPtr<QuizGamePlayer> player = GetPlayer(i);
        if (!player->IsPlaying())
            continue;
        playing.SetBit(i);
        if (m_playerAnswers[i] != NO_ANSWER)
            gui->AddPlayerChoice(i, m_playerAnswers[i]);
        // A right answer also skips the elimination test below, so a player already at four
        // crosses stays in by answering correctly.
        if (m_playerAnswers[i] == correct)
            continue;
        // The count stops at MAX_CROSSES. In sudden death a wrong player at 4 gets no fifth cross,
        // but is still marked as eliminated.
        if (player->GetNumCrosses() < MAX_CROSSES)
        {
            player->AddCross();
            crossGiven = true;
        }
        if (player->GetNumCrosses() >= MAX_CROSSES)
            eliminated.SetBit(i);
    }

    if (eliminated != 0ul)
    {
        if (static_cast<unsigned long>(eliminated) == static_cast<unsigned long>(playing))
            m_isSuddenDeath = 1; // all would go out together: nobody leaves
        else
        {
            for (unsigned int i = 0; i < configured; ++i)
            {
                if (!eliminated.GetBit(i))
                    continue;
                // Must happen before the search for the winner, which leaves out slots that no
                // longer play.
                GetPlayer(i)->SetPlaying(0);
                m_sfxQuizpoint03.Play();
            }
            // The fewest crosses among those still in wins, unless shared.
            unsigned int fewest = 0xFFFFFFFFu;
            // A tie clears the winner, and a later lower count sets it again. Crosses 4, 2, 2, 1
            // with slot 0 just out give winner 1, then NO_PLAYER, then 3; with 4, 2, 2 it ends as
            // NO_PLAYER.
            unsigned long winner = NO_PLAYER;
            unsigned int stillPlaying = 0;
            for (unsigned int i = 0; i < configured; ++i)
            {
                WeakPtr<QuizGamePlayer> player = GetPlayer(i);
                if (!player->IsPlaying())
                    continue;
                ++stillPlaying;
                if (player->GetNumCrosses() < fewest)
                {
                    fewest = player->GetNumCrosses();
                    winner = i;
                }
                else if (player->GetNumCrosses() == fewest)
                    winner = NO_PLAYER;
            }
            m_gameWinner = winner;
            // At least one player is left here, since the case where all go out is handled above;
            // this therefore means exactly one.
            if (stillPlaying <= 1)
                ForceLastRound();
        }
    }

    MiniGameServices& services = MiniGameServices::Get();
    unsigned int numRight = 0;
    for (unsigned int i = 0; i < configured; ++i)
        numRight += m_playerAnswers[i] == correct ? 1 : 0;
    if (numRight > 0)
    {
        services.PlayApplause();
        // When every configured slot is right, only the applause plays; otherwise each right
        // player is celebrated separately.
        if (numRight < configured)
        {
            for (unsigned int i = 0; i < configured; ++i)
            {
                if (m_playerAnswers[i] != correct)
                    continue;
                GetPlayer(i)->AnimateHappy(1);
                services.SetSignal(AudioCommentsManager::S_GAME_RIGHT_ANSWER);
                PlayPlayerWin(i);
            }
        }
    }
    else
    {
        services.PlayMurmur();
        for (unsigned int i = 0; i < configured; ++i)
            GetPlayer(i)->AnimateSad(1);
        services.SetSignal(AudioCommentsManager::S_GAME_WRONG_ANSWER);
    }
    // One sound however many crosses were given, and none when the wrong players were all at the
    // limit already.
    if (crossGiven)
        m_sfxQuizpoint02.Play();
}

void QuizQuestionAnswerHiddenChoice::OnShowResultLeave()
{
    WeakPtr<QuizGameGui> gui = GetQuizGameGui();
    gui->HidePlayerChoice();
    gui->SetAnswersVisible(0);
    // Takes back the done mark set by SetPlayerAnswer; the answers themselves stay until the next
    // round init.
    for (unsigned long i = 0; i < ConfiguredPlayers(); ++i)
        SetPlayerDone(i, 0);
    QuizGameQuestionAndAnswer::OnShowResultLeave();
}
} // namespace Game
