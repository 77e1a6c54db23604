// The four-answer selection of a knowledge minigame: the answers go to the buttons in a shuffled
// order, the players allowed to answer get their pointers, and an "AnswerSelected" call of the
// movie records the answer of the first active player it can belong to. The game always sees
// answers 1..4 in its own order. While the widget runs and is visible it owns the display's
// callback subscription and the set of visible pointers; leaving that condition hands both
// back exactly once.
//
// Threads: main thread only.
#pragma once

#include "Game_BaseGui.h"
#include "Game_QuizGameGui.h"

#include "Sys_Bitfield.h"
#include "Sys_WeakPtr.h"

#include "os/os_types.h"

namespace Game
{
class QuizGame;
class WiiPointNClickController;

class QuizShowAnswerWidget
{
public:
    static constexpr unsigned int NUM_PLAYERS = 4;
    static constexpr unsigned int NUM_ANSWERS = 4;

    enum Flags
    {
        F_RUNNING = 0,
        F_VISIBLE = 1,
        F_SUBSCRIBED = 2,
        F_POINTERS_TAKEN = 3
    };

    explicit QuizShowAnswerWidget(WeakPtr<QuizGame> game);
    // Hands back the subscription and the pointers if it still holds them.
    ~QuizShowAnswerWidget();

    QuizShowAnswerWidget(const QuizShowAnswerWidget&) = delete;
    QuizShowAnswerWidget& operator=(const QuizShowAnswerWidget&) = delete;

    // Shuffles the buttons, sends the four answer texts in game order (a null array or text
    // is sent as an empty text), then InitCommon.
    void Init(Sys::Bitfield<unsigned long> players, const char* const* answers);
    // Starts a selection by `players` on the buttons as they are.
    void InitCommon(Sys::Bitfield<unsigned long> players);
    void SetPlayers(Sys::Bitfield<unsigned long> players);
    void Quit();
    void Update(float seconds);
    void SetVisible(int visible);
    int ShouldBeRegistered() const;

    // Answer 1..4 in game order; the player leaves the active set.
    void SetPlayerAnswered(unsigned int player, unsigned int answer);
    int HasPlayerAnswered(unsigned int player) const;
    unsigned int GetPlayerAnswer(unsigned int player) const;
    int HavePlayersAnswered(Sys::Bitfield<unsigned long> players) const;
    void ResetAnswers();

    void SetPointNClickController(WeakPtr<WiiPointNClickController> controller) { m_controller = controller; }
    WeakPtr<WiiPointNClickController> GetPointNClickController() const { return m_controller; }

    // The button showing `answer` (1..4, game order) gets the status.
    void SetButtonStatus(unsigned int answer, QuizGameGui::ButtonStatus status);
    // Colours every answered button with its players' colours.
    void ShowPlayerAnswers();

    // The movie callback: arguments (button) or (button, controller index); returns 0.
    u32 OnAnswerSelected(void* params) const;

    // Button 1..4 showing answer 1..4 (game order), and back; 0 outside 1..4.
    unsigned int GetButtonOfAnswer(unsigned int answer) const;
    unsigned int GetAnswerOfButton(unsigned int button) const;

    float GetTimer() const { return m_timer; }
    float GetTimeout() const { return m_timeout; }
    void SetTimeout(float timeout) { m_timeout = timeout; }
    Sys::Bitfield<unsigned long> GetAllowedPlayers() const { return m_allowedPlayers; }
    Sys::Bitfield<unsigned long> GetActivePlayers() const { return m_activePlayers; }
    Sys::Bitfield<unsigned long> GetFlags() const { return m_flags; }

private:
    void UpdateVisibility();
    void UpdatePointerRegistration();
    void AnswerSelected(const GFxParameters& params);
    QuizGameGui* GetGui() const;

    WeakPtr<QuizGame> m_game;
    float m_timeout;
    float m_timer;
    unsigned int m_playerAnswers[NUM_PLAYERS];
    Sys::Bitfield<unsigned long> m_allowedPlayers;
    Sys::Bitfield<unsigned long> m_activePlayers;
    Sys::Bitfield<unsigned long> m_oldPointerState;
    Sys::Bitfield<unsigned long> m_flags;
    BaseGui::Delegate<QuizShowAnswerWidget> m_delegateAnswerSelected;
    WeakPtr<WiiPointNClickController> m_controller;
    unsigned int m_answerRealToDisplayMap[NUM_ANSWERS];
    unsigned int m_answerDisplayToRealMap[NUM_ANSWERS];
};
} // namespace Game
