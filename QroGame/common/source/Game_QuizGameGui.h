// The heads-up display of every knowledge minigame: the minigame display plus question and
// category text, a question-time bar, four answer buttons with their status and the colours of
// the players who chose them, per-player answer timers of one to five lights, crosses,
// double-points markers, two choice buttons with the marks of the players who picked them and a
// five-digit number dial. Each operation is one or a few ActionScript calls on the movie's root;
// the movie numbers player slots 1 to 4.
//
// Threads: main thread only.
#pragma once

#include "Game_MiniGameBaseGui.h"
#include "Game_MiniGameConfig.h"

#include "Sys_Bitfield.h"
#include "Sys_WeakPtr.h"

namespace Game
{
class QuizGameGui : public MiniGameBaseGui
{
public:
    enum ButtonStatus
    {
        BS_NORMAL = 1,
        BS_ACTIVE = 2,
        BS_CORRECT = 3,
        BS_WRONG = 4
    };

    enum DoubleBonusMode
    {
        DBM_SHOW = 0,
        DBM_WON = 1,
        DBM_LOST = 2
    };

    enum NumericInputColor
    {
        NIC_NORMAL = 0,
        NIC_GREEN = 1,
        NIC_RED = 2
    };

    enum ClickType
    {
        CT_UP = 1,
        CT_DOWN = -1
    };

    enum StateFlags
    {
        SF_QUESTION_VISIBLE = 0,
        SF_NUMERIC_INPUT_SIMULATION_ENABLED = 1,
        SF_NUMERIC_INPUT_ANSWER_BUTTON_ENABLED = 2,
        SF_NUMERIC_INPUT_BUTTONS_HIDDEN_FOR_CPU = 3,
        SF_NUMERIC_INPUT_VISIBLE = 4,
        SF_NUMERIC_INPUT_BUTTONS_VISIBLE = 5,
        SF_SETTING_PLAYER_ANSWERS = 6,
        SF_TIMER_BEEP = 7,
        SF_TIMER_FINAL_BEEP = 8
    };

    static constexpr unsigned long MAX_NUMERIC_INPUT_FIELDS = 5;
    // Lights of a timer not sent since the last restore.
    static constexpr unsigned int LIGHTS_NOT_SENT = 0xFFFFFFFFu;

    explicit QuizGameGui(void* owner);
    ~QuizGameGui() override;

    void SetConfig(WeakPtr<MiniGameConfig> config) { m_config = config; }
    WeakPtr<MiniGameConfig> GetConfig() const { return m_config; }
    void SetMaxScore(unsigned int maxScore) { m_maxScore = maxScore; }
    unsigned int GetMaxScore() const { return m_maxScore; }
    void SetShowMaxScore(int show) { m_showMaxScore = show; }
    int GetShowMaxScore() const { return m_showMaxScore; }

    void InitGui(const unsigned long gameID, const unsigned long numPlayers, const unsigned long gameMode) override;
    // Advances the movie, then clears the two beep requests.
    void Update(float dt) override;
    void SetPlayerHasSelected(unsigned int playerId, int hasSelected) override;

    // Answer timer of a player: phase 0 (start) to 1 (end) shows 1 to 5 lights (6 at exactly
    // 1). Only a change of the number of lights is sent, and it asks for a beep (the last
    // beep at 5 lights).
    void SetTimer(unsigned int player, float phase);
    // So that a phase written as a double literal picks the line above, not the base's.
    void SetTimer(unsigned int player, double phase) { SetTimer(player, static_cast<float>(phase)); }
    using MiniGameBaseGui::SetTimer;
    void RestorePlayer(unsigned int player);
    void DisableNametag(unsigned int player);
    bool ShouldPlayTimerBeep() const { return m_stateFlags.GetBit(SF_TIMER_BEEP) != 0; }
    bool ShouldPlayFinalTimerBeep() const { return m_stateFlags.GetBit(SF_TIMER_FINAL_BEEP) != 0; }

    // A null text is sent as an empty one.
    void SetCategory(const char* text);
    void SetQuestion(const char* text);
    void SetQuestionVisible(int visible);
    int GetQuestionVisible() const { return m_stateFlags.GetBit(SF_QUESTION_VISIBLE); }
    // Clamped to 0..1.
    void SetQuestionPhase(float phase);

    void SetAnswersVisible(int visible);
    // Buttons 1..4.
    void SetAnswerText(unsigned int button, const char* text);
    void SetButtonStatus(unsigned int button, ButtonStatus status);

    // Capped at the maximum score.
    void SetNumCrosses(unsigned int player, unsigned int n);

    // Choice buttons 0 and 1: one more mark in the player's character colour.
    void AddPlayerChoice(unsigned int player, unsigned int button);
    void HidePlayerChoice();

    // Colours of the players' chosen answer buttons, set between Begin and End.
    void BeginSetPlayerAnswer();
    void SetAnswerButtonColor(unsigned int button, unsigned int player, unsigned int colour);
    void EndSetPlayerAnswer();

    void _ShowDoubleBonus(unsigned int player, DoubleBonusMode mode);

    // The number dial.
    void SetNumericInputVisible(int visible);
    void SetNumericInputButtonsVisible(int visible);
    void SetNumericInputColor(NumericInputColor colour);
    // Always five values reach the movie; the ones beyond n are 0.
    void SetNumericInputValues(const unsigned int* values, unsigned long n);
    // The five decimal digits of v modulo 100000, most significant first.
    void SetNumericInputValue(unsigned int v);
    void SetNumericInputSimulationEnabled(int on);
    void SimulateNumericInputClick(unsigned int digit, ClickType type);
    void SetNumericInputAnswerButtonEnabled(int on);
    // Prepares the dial for a computer player's turn.
    void SetNumericInputButtonFuckupBullshitHackEnabled();
    // Resets the dial at the start of a turn: simulated for a computer player, with buttons for
    // a human.
    void InitNumericInputButtonFuckupBullshitHack(int isCPU);
    int GetNumericInputButtonFuckupBullshitHackVisible() const { return m_stateFlags.GetBit(SF_NUMERIC_INPUT_VISIBLE); }

    Sys::Bitfield<unsigned long> GetStateFlags() const { return m_stateFlags; }

protected:
    void EndLoadImpl() override;

private:
    template <typename... Args> void Invoke(const char* path, Args... args);
    void AdvanceMovie();

    WeakPtr<MiniGameConfig> m_config;
    unsigned int m_maxScore;
    unsigned int m_numTimerLights[MAX_PLAYERS];
    unsigned int m_numChoices[2];
    Sys::Bitfield<unsigned long> m_stateFlags;
    int m_showMaxScore;
};
} // namespace Game
