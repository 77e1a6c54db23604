/*
 * Runs one answer selection at a time: Init shuffles the answers onto the buttons, InitCommon arms
 * the timer and the players, and OnAnswerSelected hands a click of the movie to AnswerSelected,
 * which turns the button back into an answer number and stores it. The active set shrinks with
 * each stored answer, and Update ends the timer early once that set is empty. UpdateVisibility and
 * UpdatePointerRegistration act on what ShouldBeRegistered says, so a change to the running or
 * visible flag takes effect only when one of them is called after it.
 */
#include "Game_QuizShowAnswerWidget.h"

#include "Game_MiniGameServices.h"
#include "Game_Player.h"
#include "Game_QuizGame.h"
#include "Game_WiiPointNClickController.h"

#include "Sys_Debug.h"

#include "os/os.h"

#include <cmath>

namespace Game
{
QuizShowAnswerWidget::QuizShowAnswerWidget(WeakPtr<QuizGame> game)
    : m_game(game), m_timeout(5.0f), m_timer(-1.0f), m_allowedPlayers(0ul), m_activePlayers(0ul),
      m_oldPointerState(0ul), m_flags(1ul << F_RUNNING),
      m_delegateAnswerSelected("AnswerSelected", *this, &QuizShowAnswerWidget::OnAnswerSelected)
{
    for (unsigned int i = 0; i < NUM_PLAYERS; ++i)
        m_playerAnswers[i] = 0;
    for (unsigned int i = 0; i < NUM_ANSWERS; ++i)
        m_answerRealToDisplayMap[i] = m_answerDisplayToRealMap[i] = i;
}

QuizShowAnswerWidget::~QuizShowAnswerWidget()
{
    // With neither a subscription nor pointers held, the services are not touched. Clearing the
    // running flag first makes ShouldBeRegistered false, which sends UpdatePointerRegistration
    // into the branch that restores the saved pointers.
    if (m_flags.GetBit(F_SUBSCRIBED) || m_flags.GetBit(F_POINTERS_TAKEN))
    {
        m_flags.ClearBit(F_RUNNING);
        m_flags.ClearBit(F_VISIBLE);
        if (m_flags.GetBit(F_SUBSCRIBED))
        {
            if (QuizGameGui* gui = GetGui())
                gui->Unsubscribe(m_delegateAnswerSelected);
            m_flags.ClearBit(F_SUBSCRIBED);
        }
        UpdatePointerRegistration();
    }
}

QuizGameGui* QuizShowAnswerWidget::GetGui() const
{
    return m_game.IsNull() ? nullptr : m_game->GetQuizGameGui();
}

void QuizShowAnswerWidget::Init(Sys::Bitfield<unsigned long> players, const char* const* answers)
{
    for (unsigned int i = 0; i < NUM_ANSWERS; ++i)
        m_answerRealToDisplayMap[i] = i;
    // Each round swaps two entries, so the map stays a permutation whatever the random numbers
    // are; drawing the same index twice changes nothing.
    for (int n = 0; n < 16; ++n)
    {
        const unsigned int a = static_cast<unsigned int>(OSRand()) % NUM_ANSWERS;
        const unsigned int b = static_cast<unsigned int>(OSRand()) % NUM_ANSWERS;
        const unsigned int swap = m_answerRealToDisplayMap[a];
        m_answerRealToDisplayMap[a] = m_answerRealToDisplayMap[b];
        m_answerRealToDisplayMap[b] = swap;
    }
    // Builds the inverse map. With {2, 0, 3, 1} from answer to button it becomes {1, 3, 0, 2}:
    // answer 1 sits on button 3, and button 3 leads back to answer 1.
    for (unsigned int i = 0; i < NUM_ANSWERS; ++i)
        m_answerDisplayToRealMap[m_answerRealToDisplayMap[i]] = i;
    if (QuizGameGui* gui = GetGui())
        for (unsigned int i = 0; i < NUM_ANSWERS; ++i)
            gui->SetAnswerText(m_answerRealToDisplayMap[i] + 1, answers ? answers[i] : nullptr);
    InitCommon(players);
}

void QuizShowAnswerWidget::InitCommon(Sys::Bitfield<unsigned long> players)
{
    SetPlayers(players);
    m_timer = m_timeout;
    for (unsigned int i = 0; i < NUM_PLAYERS; ++i)
        m_playerAnswers[i] = 0;
    // SetPlayers ran before this flag was set, so for a fresh selection it is the UpdateVisibility
    // below that subscribes and takes the pointers.
    m_flags.SetBit(F_RUNNING);
    if (!m_controller.IsNull())
        m_controller->ResetAnswer();
    UpdateVisibility();
}

void QuizShowAnswerWidget::SetPlayers(Sys::Bitfield<unsigned long> players)
{
    m_allowedPlayers = players;
    m_activePlayers = players;
    UpdatePointerRegistration();
}

void QuizShowAnswerWidget::Quit()
{
    m_timer = -1.0f;
    m_activePlayers = 0ul;
    m_allowedPlayers = 0ul;
    // The flag must fall before UpdateVisibility, which then unsubscribes and restores the
    // pointers. The visible flag is left alone, so a later InitCommon can register again without
    // another SetVisible.
    m_flags.ClearBit(F_RUNNING);
    UpdateVisibility();
    m_flags.ClearBit(F_POINTERS_TAKEN);
}

void QuizShowAnswerWidget::Update(float seconds)
{
    m_timer -= seconds;
    if (static_cast<unsigned long>(m_activePlayers) == 0)
        m_timer = -1.0f;
}

void QuizShowAnswerWidget::SetVisible(int visible)
{
    m_flags.SetBit(F_VISIBLE, visible != 0);
    UpdateVisibility();
}

int QuizShowAnswerWidget::ShouldBeRegistered() const
{
    return m_flags.GetBit(F_RUNNING) && m_flags.GetBit(F_VISIBLE);
}

void QuizShowAnswerWidget::UpdateVisibility()
{
    QuizGameGui* gui = GetGui();
    const bool should = ShouldBeRegistered() != 0;
    if (should && !m_flags.GetBit(F_SUBSCRIBED))
    {
        if (gui)
            gui->Subscribe(m_delegateAnswerSelected);
        m_flags.SetBit(F_SUBSCRIBED);
    }
    else if (!should && m_flags.GetBit(F_SUBSCRIBED))
    {
        if (gui)
            gui->Unsubscribe(m_delegateAnswerSelected);
        m_flags.ClearBit(F_SUBSCRIBED);
    }
    if (gui)
        gui->SetAnswersVisible(m_flags.GetBit(F_VISIBLE));
    UpdatePointerRegistration();
}

void QuizShowAnswerWidget::UpdatePointerRegistration()
{
    MiniGameServices& services = MiniGameServices::Get();
    if (ShouldBeRegistered())
    {
        // The old pointer set is saved only on first entry. Later calls, such as the one after a
        // stored answer, would otherwise save the widget's own set and hand that back at the end.
        if (!m_flags.GetBit(F_POINTERS_TAKEN))
        {
            m_oldPointerState = services.GetActivePlayerPointers();
            m_flags.SetBit(F_POINTERS_TAKEN);
        }
        // Only human players who are still active get a pointer. With players 0, 1 and 3 active
        // and player 1 run by the CPU, the mask is 1 | 8 = 9.
        unsigned long pointers = 0;
        for (unsigned int i = 0; i < NUM_PLAYERS; ++i)
            if (m_activePlayers.GetBit(i) && !services.GetPlayer(i).GetCpuPlayer())
                pointers |= 1ul << i;
        services.SetActivePlayerPointers(pointers);
    }
    else if (m_flags.GetBit(F_POINTERS_TAKEN))
    {
        services.SetActivePlayerPointers(m_oldPointerState);
        m_flags.ClearBit(F_POINTERS_TAKEN);
    }
}

void QuizShowAnswerWidget::SetPlayerAnswered(unsigned int player, unsigned int answer)
{
    if (player >= NUM_PLAYERS)
        return;
    m_playerAnswers[player] = answer;
    m_activePlayers.ClearBit(player);
    UpdatePointerRegistration();
}

int QuizShowAnswerWidget::HasPlayerAnswered(unsigned int player) const
{
    return GetPlayerAnswer(player) != 0;
}

unsigned int QuizShowAnswerWidget::GetPlayerAnswer(unsigned int player) const
{
    return player < NUM_PLAYERS ? m_playerAnswers[player] : 0;
}

int QuizShowAnswerWidget::HavePlayersAnswered(Sys::Bitfield<unsigned long> players) const
{
    for (unsigned int i = 0; i < NUM_PLAYERS; ++i)
        if (players.GetBit(i) && !HasPlayerAnswered(i))
            return 0;
    return 1;
}

// Clears the stored answers but does not put the players back into the active set; SetPlayers or
// InitCommon does that.
void QuizShowAnswerWidget::ResetAnswers()
{
    for (unsigned int i = 0; i < NUM_PLAYERS; ++i)
        m_playerAnswers[i] = 0;
    if (!m_controller.IsNull())
        m_controller->ResetAnswer();
}

unsigned int QuizShowAnswerWidget::GetButtonOfAnswer(unsigned int answer) const
{
    return answer >= 1 && answer <= NUM_ANSWERS ? m_answerRealToDisplayMap[answer - 1] + 1 : 0;
}

unsigned int QuizShowAnswerWidget::GetAnswerOfButton(unsigned int button) const
{
    return button >= 1 && button <= NUM_ANSWERS ? m_answerDisplayToRealMap[button - 1] + 1 : 0;
}

void QuizShowAnswerWidget::SetButtonStatus(unsigned int answer, QuizGameGui::ButtonStatus status)
{
    const unsigned int button = GetButtonOfAnswer(answer);
    QuizGameGui* gui = GetGui();
    if (button && gui)
        gui->SetButtonStatus(button, status);
}

void QuizShowAnswerWidget::ShowPlayerAnswers()
{
    QuizGameGui* gui = GetGui();
    if (!gui)
        return;
    gui->BeginSetPlayerAnswer();
    // A player without an answer holds 0, for which GetButtonOfAnswer returns 0, so that player is
    // skipped. m_game is set here because GetGui returns null without it.
    for (unsigned int i = 0; i < NUM_PLAYERS; ++i)
        if (const unsigned int button = GetButtonOfAnswer(m_playerAnswers[i]))
            m_game->GetPlayer(i)->ShowAnswer(button);
    gui->EndSetPlayerAnswer();
}

u32 QuizShowAnswerWidget::OnAnswerSelected(void* params) const
{
    if (params)
        const_cast<QuizShowAnswerWidget*>(this)->AnswerSelected(*static_cast<const GFxParameters*>(params));
    return 0;
}

namespace
{
// A whole number argument, or -1.
long WholeNumber(const GFxValue& value)
{
    if (value.GetType() != GFxValue::VT_Number)
        return -1;
    const double number = value.GetNumber();
    // The negated range also rejects NaN, and it comes before the cast because converting a double
    // that does not fit a long is undefined. 2.5 passes the range but fails the floor test.
    if (!(number >= 0.0 && number < 1000.0) || std::floor(number) != number)
        return -1;
    return static_cast<long>(number);
}
} // namespace

void QuizShowAnswerWidget::AnswerSelected(const GFxParameters& params)
{
    // A call that breaks the movie's contract is reported and otherwise ignored.
    SYS_ASSERT_TEXT(params.argCount == 1 || params.argCount == 2, "params->argCount == 1 || params->argCount == 2",
                    "Argument count for AnswerSelected callback must be 1 or 2");
    if ((params.argCount != 1 && params.argCount != 2) || !params.args)
        return;
    const long button = WholeNumber(params.args[0]);
    SYS_ASSERT_TEXT(button >= 1 && button <= 4, "(answerId >= 1) && (answerId <= 4)",
                    "AnswerSelected must be between 1 and 4");
    if (button < 1 || button > static_cast<long>(NUM_ANSWERS))
        return;
    // Controller numbers count from 1 and the movie's index from 0, so index 2 becomes controller
    // 3. Without a second argument controller 1 is taken.
    unsigned long controllerNr = 1;
    if (params.argCount == 2)
    {
        const long index = WholeNumber(params.args[1]);
        if (index < 0)
            return;
        controllerNr = static_cast<unsigned long>(index) + 1;
    }
    if (m_game.IsNull())
        return;
    MiniGameServices& services = MiniGameServices::Get();
    const WeakPtr<MiniGameConfig> config = m_game->GetConfig();
    const bool anyController =
        !m_game->SupportParallelPlaying() || (!config.IsNull() && config->controlMode == CM_SINGLE_CONTROL);
    // One click stores at most one answer. If any controller will do and players 1 and 2 are
    // active, the first click goes to player 1, who leaves the active set, and the next to player
    // 2.
    for (unsigned int i = 0; i < NUM_PLAYERS; ++i)
    {
        if (!m_activePlayers.GetBit(i))
            continue;
        if (anyController || services.GetControllerNr(i) == controllerNr)
        {
            SetPlayerAnswered(i, GetAnswerOfButton(static_cast<unsigned int>(button)));
            return;
        }
    }
}
} // namespace Game
