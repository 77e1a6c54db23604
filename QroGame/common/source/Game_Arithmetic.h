// The mental-arithmetic minigame's content: it generates expressions of one-digit numbers joined
// by +, - and * (multiplication first), reads the value a player dials, judges and scores it,
// keeps the difficulty (the number of operators) and drives the heads-up display on
// "GUI_Kopfrechnen.gfx". It is shared by the two forms of the game, the buzzer duel
// (Game_ArithmeticQuestionThenAnswer) and the time trial of the party and the arena
// (Game_ArithmeticTimeTrial), which connect it to their play pattern's hooks; the file's
// registry entry (identifier 7) creates the form the show's game mode asks for.
//
// Threads: main thread only.
#pragma once

#include "Game_BaseGui.h"
#include "Game_MiniGameConfig.h"
#include "Game_NumericInputAI.h"
#include "Game_QuizDial.h"
#include "Game_QuizGame.h"
#include "Game_QuizGameGui.h"

#include "Sys_AsyncObject.h"
#include "Sys_ExternalVariable.h"
#include "Sys_MathOp.h"
#include "Sys_WeakPtr.h"

#include "os/os_types.h"

#include <functional>
#include <string>

namespace Game
{
class QuizGamePlayer;

// The points of a number in an expression: row = the operator in front of it (none for the
// first number), column = the number.
extern const unsigned int g_pointsForOps[Sys::MathOp::MAX_OPTYPE][10];

class Arithmetic : public Sys::AsyncObject
{
public:
    static constexpr unsigned int MIN_NUM_OPS = 2;
    static constexpr unsigned int MAX_NUM_OPS = 5;
    // The dial's two digits.
    static constexpr int MAX_VALUE = 99;
    static constexpr unsigned int DIAL_DIGITS = 2;
    static constexpr unsigned int NO_WINNER = 0xFFFFFFFFu;
    // A quick right answer takes less than this per operator, a slow one more than the next.
    static constexpr float QUICK_SECONDS_PER_OP = 2.0f;
    static constexpr float SLOW_SECONDS_PER_OP = 3.0f;

    struct Expression
    {
        std::string text;
        int value = 0;
        unsigned int points = 0;
    };
    // The next value of the generator that draws numbers and operators (non-negative).
    typedef std::function<int()> Random;

    explicit Arithmetic(WeakPtr<QuizGame> game);
    ~Arithmetic() override;

    // An expression of numOps operators whose value lies in 0..MAX_VALUE; any other is drawn
    // again, numbers and operators anew.
    static Expression Generate(unsigned int numOps, const Random& random);
    // The value of an expression written as the generator writes it.
    static int Evaluate(const std::string& text);
    // The difficulty after an answer that took questionTime seconds, within MIN..MAX_NUM_OPS.
    static unsigned int NextNumOps(unsigned int numOps, bool right, float questionTime);
    // The computer's chance (0..1) of the exact value for an expression worth `points`.
    static float ExactAnswerChance(unsigned int points);
    // A "stellenreglerValue" argument as a value: a number truncated, a string read as decimal,
    // anything else 0.
    static int ReadValue(const GFxValue& value);
    // A tuned time within 0..MAX_TUNED_SECONDS (a bad value reported by name).
    static float TunedSeconds(const Sys::TypedExternalVariable<float>& seconds);

    void SetConfig(WeakPtr<MiniGameConfig> config) { m_config = config; }
    void SetPlayers(QuizGamePlayer* players) { m_players = players; }
    void SetScoreType(QuizGame::ScoreType type) { m_scoreType = type; }
    void SetCurrentPlayer(unsigned int player) { m_currentPlayer = player; }
    QuizGameGui& GetGui() { return m_gui; }
    unsigned int GetWinner() const { return m_winner; }

    void Init();
    void ResetDifficulty() { m_numOps = MIN_NUM_OPS; }
    void ResetAnswer() { m_playerAnswer = -1; }
    void Update(float seconds);
    void Quit() {}

    void QuestionPrepare() {}
    void QuestionInit();
    void QuestionUpdate(float seconds) { m_questionTimer += seconds; }
    void QuestionQuit() {}
    void ShowAnswerInit();
    // True once a value is there.
    bool ShowAnswerUpdate(float seconds);
    void ShowAnswerQuit();
    void ShowResultInit();
    void ShowResultUpdate(float) {}
    void ShowResultQuit();
    void RecalculateWinner();

    u32 onValueEntered(void* params) const;

    // For the variants and tests.
    unsigned int GetNumOps() const { return m_numOps; }
    void SetNumOps(unsigned int numOps) { m_numOps = numOps; }
    int GetPlayerAnswer() const { return m_playerAnswer; }
    const std::string& GetQuestionText() const { return m_questionText; }
    unsigned int GetQuestionAnswer() const { return m_questionAnswer; }
    unsigned int GetQuestionPoints() const { return m_questionPoints; }
    float GetQuestionTimer() const { return m_questionTimer; }
    void SetQuestionTimer(float seconds) { m_questionTimer = seconds; }
    const NumericInputAI& GetAI() const { return m_ai; }
    // Replaces the console's generator for the expressions (tests); null: the console's.
    void SetRandom(const Random& random) { m_random = random; }

    static Sys::TypedExternalVariable<int> ms_cpuCrazyAnswerChance;
    static Sys::TypedExternalVariable<float> ms_cpuMinThinkTime;
    static Sys::TypedExternalVariable<float> ms_cpuMaxThinkTime;
    static Sys::TypedExternalVariable<float> ms_cpuAnswerTimePerDigit;
    static Sys::TypedExternalVariable<float> ms_cpuAnswerDeviation;
    static Sys::TypedExternalVariable<int> ms_cpuForceCorrectChance;
    static Sys::TypedExternalVariable<float> ms_cpuDifficultyDegradation;

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override {}
    bool IsLoadedImpl() override;
    bool IsUnloadedImpl() override;

private:
    static QuizDial::OpponentTuning Tuning();
    bool IsComputer() const;
    bool IsDuel() const;

    WeakPtr<MiniGameConfig> m_config;
    QuizGamePlayer* m_players;
    QuizGame::ScoreType m_scoreType;
    WeakPtr<QuizGame> m_game;
    QuizGameGui m_gui;
    NumericInputAI m_ai;
    unsigned int m_currentPlayer;
    int m_playerAnswer;
    unsigned int m_winner;
    unsigned int m_numOps;
    std::string m_questionText;
    unsigned int m_questionAnswer;
    unsigned int m_questionPoints;
    float m_questionTimer;
    int m_forceScoring;
    BaseGui::Delegate<Arithmetic> m_valueEnteredDelegate;
    Random m_random;
    bool m_subscribed;
};
} // namespace Game
