/*
 * Translates the quiz's state into calls on functions of the display's movie. The calls go through
 * Invoke, while m_stateFlags and m_numTimerLights remember what was sent, so that several setters
 * can skip a value already shown. SetTimer also raises the beep flags that the game reads before
 * Update clears them. Player slots count from 0 here and from 1 in the movie. Player answers are
 * coloured between BeginSetPlayerAnswer and EndSetPlayerAnswer, and simulated clicks need the
 * numeric input simulation switched on first.
 */
#include "Game_QuizGameGui.h"

#include "Game_CharacterCandidate.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"

#include "Base_GFx_MovieView.h"
#include "Sys_Debug.h"

#include <cmath>

namespace Game
{
namespace
{
unsigned int QuizSlot(unsigned int player)
{
    return player + 1;
}

const char* Text(const char* text)
{
    return text ? text : "";
}

// Used only in trace arguments; the attribute prevents an unused-function warning where the trace
// macro expands to nothing.
[[maybe_unused]] const char* TrueFalse(int value)
{
    return value ? "true" : "false";
}
} // namespace

QuizGameGui::QuizGameGui(void* owner)
    : MiniGameBaseGui(owner), m_maxScore(0xFFFFFFFFu), m_stateFlags(0ul), m_showMaxScore(0)
{
    for (unsigned int& lights : m_numTimerLights)
        lights = LIGHTS_NOT_SENT;
    m_numChoices[0] = m_numChoices[1] = 0;
}

QuizGameGui::~QuizGameGui() {}

// Does nothing without a movie view. Argument types are deduced from the call, so `visible != 0`
// goes out as a bool and a cast status as an unsigned int; keep the conversions at the callers.
template <typename... Args> void QuizGameGui::Invoke(const char* path, Args... args)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke(path, nullptr, args...);
}

// Gives the view an update of zero seconds, so that a caller need not wait for the next frame and
// no playing time passes.
void QuizGameGui::AdvanceMovie()
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Update(0.0f);
}

void QuizGameGui::EndLoadImpl()
{
    MiniGameBaseGui::EndLoadImpl();
    SetQuestionVisible(0);
    SetAnswersVisible(0);
    HidePlayerChoice();
    // Marks the numeric input as hidden and inactive, so the first request to show it is sent and
    // not skipped as unchanged.
    m_stateFlags = 0ul;
    AdvanceMovie();
}

void QuizGameGui::InitGui(const unsigned long gameID, const unsigned long numPlayers, const unsigned long gameMode)
{
    MiniGameBaseGui::InitGui(gameID, numPlayers, gameMode);
    for (unsigned int& lights : m_numTimerLights)
        lights = LIGHTS_NOT_SENT;
}

void QuizGameGui::Update(float dt)
{
    MiniGameBaseGui::Update(dt);
    // A beep request lasts until this point and must be read before it.
    m_stateFlags.ClearBit(SF_TIMER_BEEP);
    m_stateFlags.ClearBit(SF_TIMER_FINAL_BEEP);
}

void QuizGameGui::SetPlayerHasSelected(unsigned int playerId, int hasSelected)
{
    MiniGameBaseGui::SetPlayerHasSelected(playerId, hasSelected);
}

void QuizGameGui::SetTimer(unsigned int player, float phase)
{
    SYS_TRACE(Sys::Debug::CHANNEL_FLOW, "SetTimer(%d, %f)", player, static_cast<double>(phase));
    if (player >= MAX_PLAYERS)
        return;
    // A phase below 0 (or not a number) shows the first light.
    const float scaled = 5.0f * phase;
    // Maps the phase to a light count from 1 upwards: 0.5 gives 2.5, rounded down to 2, so 3
    // lights; 0.9 gives 4.5, so 5 lights and the final beep.
    const unsigned int lights = (scaled > 0.0f ? static_cast<unsigned int>(std::floor(scaled)) : 0u) + 1;
    // An unchanged count sends nothing and raises no beep, so calling this each frame beeps once
    // per new light. The count is kept per player, but the beep flags are shared.
    if (lights == m_numTimerLights[player])
        return;
    Invoke("_root.setTimer", QuizSlot(player), lights);
    m_numTimerLights[player] = lights;
    m_stateFlags.SetBit(lights == 5 ? SF_TIMER_FINAL_BEEP : SF_TIMER_BEEP);
}

void QuizGameGui::RestorePlayer(unsigned int player)
{
    SYS_TRACE(Sys::Debug::CHANNEL_FLOW, "RestorePlayer(%d)", player);
    Invoke("_root.restorePlayer", QuizSlot(player));
    // The restored display no longer matches the remembered count; without this reset the next
    // SetTimer with the same count would be skipped.
    if (player < MAX_PLAYERS)
        m_numTimerLights[player] = LIGHTS_NOT_SENT;
}

// Sends 0 lights, which SetTimer cannot do because its count starts at 1. The remembered count
// stays until RestorePlayer or InitGui resets it.
void QuizGameGui::DisableNametag(unsigned int player)
{
    Invoke("_root.setTimer", QuizSlot(player), 0u);
}

void QuizGameGui::SetCategory(const char* text)
{
    SYS_TRACE(Sys::Debug::CHANNEL_FLOW, "SetCategory(%s)", Text(text));
    // Read before hiding, since SetQuestionVisible(0) clears the flag. The text changes while
    // hidden, and a question that was hidden stays so.
    const int wasVisible = GetQuestionVisible();
    SetQuestionVisible(0);
    Invoke("_root.setCategory", Text(text));
    if (wasVisible)
        SetQuestionVisible(1);
}

void QuizGameGui::SetQuestion(const char* text)
{
    SYS_TRACE(Sys::Debug::CHANNEL_FLOW, "SetQuestion(%s)", Text(text));
    const int wasVisible = GetQuestionVisible();
    SetQuestionVisible(0);
    Invoke("_root.setQuestion", Text(text));
    if (wasVisible)
        SetQuestionVisible(1);
}

void QuizGameGui::SetQuestionVisible(int visible)
{
    SYS_TRACE(Sys::Debug::CHANNEL_FLOW, "SetQuestionVisible(%s)", TrueFalse(visible));
    m_stateFlags.SetBit(SF_QUESTION_VISIBLE, visible);
    Invoke("_root.setQuestionVisible", visible != 0);
}

void QuizGameGui::SetQuestionPhase(float phase)
{
    // Written so that a phase that is not a number becomes 0.
    const float clamped = phase > 1.0f ? 1.0f : (phase >= 0.0f ? phase : 0.0f);
    Invoke("_root.setQuestTime", static_cast<double>(clamped));
}

void QuizGameGui::SetAnswersVisible(int visible)
{
    Invoke("_root.setAnswersVisible", visible != 0);
}

// The button index goes out unchanged here, whereas AddPlayerChoice adds 1 to its button.
void QuizGameGui::SetAnswerText(unsigned int button, const char* text)
{
    Invoke("_root.setAnswerText", button, Text(text));
}

void QuizGameGui::SetButtonStatus(unsigned int button, ButtonStatus status)
{
    Invoke("_root.setButtonStatus", button, static_cast<unsigned int>(status));
}

void QuizGameGui::SetNumCrosses(unsigned int player, unsigned int n)
{
    // Caps the crosses at the maximum: with a maximum of 3, a count of 4 is sent as 3.
    const unsigned int shown = n > m_maxScore ? m_maxScore : n;
    SYS_TRACE(Sys::Debug::CHANNEL_FLOW, "_root.addCross(%d, %d)", QuizSlot(player), shown);
    Invoke("_root.addCross", QuizSlot(player), shown);
}

// Each of the two buttons counts its own marks: the first player to choose it gets mark 1, the
// next mark 2. Only HidePlayerChoice restarts the counts, so call it before a new round of
// choices. Without a character the colour is 0.
void QuizGameGui::AddPlayerChoice(unsigned int player, unsigned int button)
{
    SYS_ASSERT_TEXT(button < 2, "_buttonId < 2", "Choice button %u out of range", button);
    if (button >= 2)
        return;
    unsigned int colour = 0;
    if (player < MAX_PLAYERS)
        if (const CharacterCandidate* character = MiniGameServices::Get().GetPlayer(player).GetCharacter())
            colour = static_cast<unsigned int>(character->GetColor());
    const unsigned int mark = m_numChoices[button]++;
    SYS_TRACE(Sys::Debug::CHANNEL_FLOW, "_root.setPlayerChoice(%d, %d, %d);", button + 1, mark + 1, colour);
    Invoke("_root.setPlayerChoice", button + 1, mark + 1, colour);
}

void QuizGameGui::HidePlayerChoice()
{
    Invoke("_root.hidePlayerChoice");
    m_numChoices[0] = m_numChoices[1] = 0;
}

void QuizGameGui::BeginSetPlayerAnswer()
{
    SYS_ASSERT(!m_stateFlags.GetBit(SF_SETTING_PLAYER_ANSWERS), "Player answers are being set already");
    Invoke("_root.resetButtonPlayerColour");
    m_stateFlags.SetBit(SF_SETTING_PLAYER_ANSWERS);
}

void QuizGameGui::SetAnswerButtonColor(unsigned int button, unsigned int player, unsigned int colour)
{
    SYS_ASSERT(m_stateFlags.GetBit(SF_SETTING_PLAYER_ANSWERS), "BeginSetPlayerAnswer first");
    // The movie function takes player, colour, button, which is not the order of this method's
    // parameters.
    Invoke("_root.setButtonPlayerColour", QuizSlot(player), colour, button);
}

void QuizGameGui::EndSetPlayerAnswer()
{
    SYS_ASSERT(m_stateFlags.GetBit(SF_SETTING_PLAYER_ANSWERS), "BeginSetPlayerAnswer first");
    m_stateFlags.ClearBit(SF_SETTING_PLAYER_ANSWERS);
}

void QuizGameGui::_ShowDoubleBonus(unsigned int player, DoubleBonusMode mode)
{
    Invoke("_root.showDoublePoints", QuizSlot(player), static_cast<unsigned int>(mode));
    AdvanceMovie();
}

void QuizGameGui::SetNumericInputVisible(int visible)
{
    // Both sides are reduced to true or false, so 1 and 2 count as the same request and a repeated
    // one is not sent.
    if ((visible != 0) == (m_stateFlags.GetBit(SF_NUMERIC_INPUT_VISIBLE) != 0))
        return;
    SYS_TRACE(Sys::Debug::CHANNEL_FLOW, "_root.showStellenregler(%s);", TrueFalse(visible));
    Invoke("_root.showStellenregler", visible != 0);
    m_stateFlags.SetBit(SF_NUMERIC_INPUT_VISIBLE, visible != 0);
}

void QuizGameGui::SetNumericInputButtonsVisible(int visible)
{
    if ((visible != 0) == (m_stateFlags.GetBit(SF_NUMERIC_INPUT_BUTTONS_VISIBLE) != 0))
        return;
    SYS_TRACE(Sys::Debug::CHANNEL_FLOW, "_root.showStellenreglerButtons(%s);", TrueFalse(visible));
    Invoke("_root.showStellenreglerButtons", visible != 0);
    AdvanceMovie();
    m_stateFlags.SetBit(SF_NUMERIC_INPUT_BUTTONS_VISIBLE, visible != 0);
}

// Both calls are always made, so choosing one colour switches the other off, and a value that is
// neither switches off both.
void QuizGameGui::SetNumericInputColor(NumericInputColor colour)
{
    Invoke("_root.showGreen", colour == NIC_GREEN);
    Invoke("_root.showRed", colour == NIC_RED);
}

// Five values are sent each time. Missing ones are 0, so 4, 7 becomes 4, 7, 0, 0, 0; a null
// pointer sends five zeros.
void QuizGameGui::SetNumericInputValues(const unsigned int* values, unsigned long n)
{
    SYS_ASSERT_TEXT(n <= MAX_NUMERIC_INPUT_FIELDS, "_numValues <= MAX_NUMERIC_INPUT_FIELDS", "Too many dial values: %lu", n);
    unsigned int sent[MAX_NUMERIC_INPUT_FIELDS] = {};
    for (unsigned long i = 0; values && i < n && i < MAX_NUMERIC_INPUT_FIELDS; ++i)
        sent[i] = values[i];
    Invoke("_root.setStellenreglerValues", sent[0], sent[1], sent[2], sent[3], sent[4]);
}

void QuizGameGui::SetNumericInputValue(unsigned int v)
{
    SYS_TRACE(Sys::Debug::CHANNEL_FLOW, "SetNumericInputValue(%d)", v);
    unsigned int digits[MAX_NUMERIC_INPUT_FIELDS];
    // Keeps the last five digits and fills them in from the right: 1234 becomes 0, 1, 2, 3, 4 and
    // 123456 becomes 2, 3, 4, 5, 6.
    unsigned int rest = v % 100000u;
    for (unsigned long i = MAX_NUMERIC_INPUT_FIELDS; i-- > 0;)
    {
        digits[i] = rest % 10u;
        rest /= 10u;
    }
    SetNumericInputValues(digits, MAX_NUMERIC_INPUT_FIELDS);
}

// Only a change of state sends a call: initKITurn when switching on, initStellenregler when
// switching off.
void QuizGameGui::SetNumericInputSimulationEnabled(int on)
{
    const bool was = m_stateFlags.GetBit(SF_NUMERIC_INPUT_SIMULATION_ENABLED) != 0;
    if (!was && on)
        Invoke("_root.initKITurn");
    else if (was && !on)
        Invoke("_root.initStellenregler");
    m_stateFlags.SetBit(SF_NUMERIC_INPUT_SIMULATION_ENABLED, on != 0);
}

void QuizGameGui::SimulateNumericInputClick(unsigned int digit, ClickType type)
{
    SYS_ASSERT(m_stateFlags.GetBit(SF_NUMERIC_INPUT_SIMULATION_ENABLED), "Numeric input simulation is off");
    SYS_TRACE(Sys::Debug::CHANNEL_FLOW, "kIButtonPress %d %d", digit, static_cast<int>(type));
    SYS_TRACE(Sys::Debug::CHANNEL_FLOW, "NUMERIC INPUT BUTTON TRIGG0R3D");
    Invoke("_root.kIButtonPress", digit, type == CT_UP ? "up" : "down");
}

void QuizGameGui::SetNumericInputAnswerButtonEnabled(int on)
{
    if ((on != 0) == (m_stateFlags.GetBit(SF_NUMERIC_INPUT_ANSWER_BUTTON_ENABLED) != 0))
        return;
    Invoke("_root.setButtonActive", on != 0);
    m_stateFlags.SetBit(SF_NUMERIC_INPUT_ANSWER_BUTTON_ENABLED, on != 0);
}

// Takes the buttons away for a CPU turn. A running simulation is ended first by setting the dials
// up anew, and the movie is advanced before the buttons are hidden. The flag set here tells
// InitNumericInputButtonFuckupBullshitHack that the next human needs a fresh setup.
void QuizGameGui::SetNumericInputButtonFuckupBullshitHackEnabled()
{
    if (m_stateFlags.GetBit(SF_NUMERIC_INPUT_SIMULATION_ENABLED))
    {
        SYS_TRACE(Sys::Debug::CHANNEL_FLOW, "FUCK YOU: _root.initStellenregler();");
        Invoke("_root.initStellenregler");
        AdvanceMovie();
        m_stateFlags.ClearBit(SF_NUMERIC_INPUT_SIMULATION_ENABLED);
    }
    SYS_TRACE(Sys::Debug::CHANNEL_FLOW, "FUCK YOU: _root.hideStellenreglerButtons();");
    Invoke("_root.hideStellenreglerButtons");
    m_stateFlags.SetBit(SF_NUMERIC_INPUT_BUTTONS_HIDDEN_FOR_CPU);
    SetNumericInputButtonsVisible(0);
}

void QuizGameGui::InitNumericInputButtonFuckupBullshitHack(int isCPU)
{
    if (m_stateFlags.GetBit(SF_NUMERIC_INPUT_BUTTONS_HIDDEN_FOR_CPU) && !isCPU)
    {
        Invoke("_root.initStellenregler");
        m_stateFlags.ClearBit(SF_NUMERIC_INPUT_BUTTONS_HIDDEN_FOR_CPU);
        // Cleared so that SetNumericInputSimulationEnabled(0) below sees no change and does not
        // send initStellenregler a second time.
        m_stateFlags.ClearBit(SF_NUMERIC_INPUT_SIMULATION_ENABLED);
    }
    SetNumericInputSimulationEnabled(isCPU);
    if (!isCPU)
        SetNumericInputButtonsVisible(1);
}
} // namespace Game
