/*
 * Poses mental-arithmetic questions, takes the current player's or the computer's answer and
 * scores it. QuestionInit generates the expression, ShowAnswerInit opens the input,
 * ShowAnswerUpdate is polled until an answer is there, ShowAnswerQuit closes the input and
 * ShowResultInit scores it. These steps share the current player, the answer (negative while there
 * is none) and the number of operators, which each result adjusts for the next question. The dial
 * and the computer opponent are handled through QuizDial and the quiz screen.
 */
#include "Game_Arithmetic.h"

#include "Game_ArithmeticQuestionThenAnswer.h"
#include "Game_ArithmeticTimeTrial.h"
#include "Game_AudioCommentsManager.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"
#include "Game_QuizDial.h"
#include "Game_QuizGamePlayer.h"

#include "Sys_Debug.h"
#include "Sys_TunedValue.h"

#include "os/os.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Game
{
namespace ArithmeticDetail
{
// Only a duel gets the question-then-answer form; every other mode, and a null configuration, gets
// the time trial.
MiniGame* Create(WeakPtr<MiniGameConfig> config)
{
    if (!config.IsNull() && config->gameMode == GM_DUELL)
        return new ArithmeticQuestionThenAnswer(config);
    return new ArithmeticTimeTrial(config);
}

MiniGame::Descriptor g_descriptor(Options::MINIGAME_ARITHMETIC, &Create, "Data/Quiz", "Quiz");

} // namespace ArithmeticDetail

// The row is the operator in front of the number, so the rows must keep the order of OpType; the
// column is the number itself. Generated numbers run from 1 to 9, so column 0 only keeps the index
// direct.
const unsigned int g_pointsForOps[Sys::MathOp::MAX_OPTYPE][10] = {
    {1, 1, 2, 2, 3, 3, 4, 4, 5, 5},  // the first number
    {1, 1, 1, 1, 2, 2, 2, 3, 3, 3},  // after +
    {1, 1, 2, 2, 3, 3, 3, 4, 4, 4},  // after -
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, // after *
};

Sys::TypedExternalVariable<int> Arithmetic::ms_cpuCrazyAnswerChance(
    "Arithmetic_AI_CrazyAnswerChance", "The chance, in percent, of the AI giving a completely crazy answer", 10,
    Sys::AnyInt());
Sys::TypedExternalVariable<float> Arithmetic::ms_cpuMinThinkTime(
    "Arithmetic_AI_MinThinkTime", "The minimum time, in seconds, the AI needs to think", 2.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> Arithmetic::ms_cpuMaxThinkTime(
    "Arithmetic_AI_MaxThinkTime", "The maximum time, in seconds, the AI needs to think", 7.0f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<float> Arithmetic::ms_cpuAnswerTimePerDigit(
    "Arithmetic_AI_TimePerDigit", "The time, in seconds, the AI needs per click", 0.5f, Sys::AnyFloat());
Sys::TypedExternalVariable<float> Arithmetic::ms_cpuAnswerDeviation(
    "Arithmetic_AI_AnswerDeviation", "A scale of deviation applied to the answer of the AI", 0.1f,
    Sys::AnyFloat());
Sys::TypedExternalVariable<int> Arithmetic::ms_cpuForceCorrectChance(
    "Arithmetic_AI_ForceCorrectChance", "The chance, in percent, of the AI giving the correct answer", 20,
    Sys::AnyInt());
Sys::TypedExternalVariable<float> Arithmetic::ms_cpuDifficultyDegradation(
    "Arithmetic_AI_DifficultyDegradation",
    "How much the AI's correct answer chance decreases with increasing difficulty (0-infinity)", 0.1f,
    Sys::AnyFloat());

Arithmetic::Arithmetic(WeakPtr<QuizGame> game)
    : m_players(nullptr), m_scoreType(QuizGame::ST_SCORE), m_game(game), m_gui(nullptr), m_ai(&m_gui),
      m_currentPlayer(0), m_playerAnswer(-1), m_winner(NO_WINNER), m_numOps(MIN_NUM_OPS), m_questionAnswer(0),
      m_questionPoints(0), m_questionTimer(0.0f), m_forceScoring(0),
      m_valueEnteredDelegate("stellenreglerValue", *this, &Arithmetic::onValueEntered), m_subscribed(false)
{
    m_gui.Init("GUI_Kopfrechnen.gfx", "Scaleform");
    m_ai.SetNumDigits(DIAL_DIGITS);
}

Arithmetic::~Arithmetic()
{
    // The delegate is a member, so a subscription still open here would leave the screen pointing
    // at a destroyed object.
    if (m_subscribed)
        m_gui.Unsubscribe(m_valueEnteredDelegate);
}

// The generator

int Arithmetic::Evaluate(const std::string& text)
{
    // The text is broken down from the loosest operator to the tightest, so that products stay
    // whole: 2 + 3 * 4 is 14, not 20.
    Sys::MathOp op(text);
    op.Breakdown(Sys::MathOp::OPTYPE_PLUS);
    op.Breakdown(Sys::MathOp::OPTYPE_MINUS);
    op.Breakdown(Sys::MathOp::OPTYPE_MUL);
    return op.Calculate();
}

// Builds random expressions until one has a value from 0 to MAX_VALUE, then rates it. A rejected
// expression is thrown away whole: 2 - 9 gives -7, and the next try draws new numbers and
// operators.
Arithmetic::Expression Arithmetic::Generate(unsigned int numOps, const Random& random)
{
    SYS_ASSERT(numOps >= MIN_NUM_OPS, "m_numOps >= MIN_NUM_OPS");
    SYS_ASSERT(numOps <= MAX_NUM_OPS, "m_numOps <= MAX_NUM_OPS");
    // The expression's arrays hold MAX_NUM_OPS operators.
    numOps = numOps > MAX_NUM_OPS ? MAX_NUM_OPS : numOps;
    unsigned int numbers[MAX_NUM_OPS + 1];
    Sys::MathOp::OpType ops[MAX_NUM_OPS + 1];
    Expression expression;
    for (;;)
    {
        // The cast comes before the remainder, as a negative random value would otherwise give a
        // negative remainder. The result is 1 to 9, never 0.
        numbers[0] = static_cast<unsigned int>(random()) % 9 + 1;
        ops[0] = Sys::MathOp::OPTYPE_NONE;
        expression.text = std::to_string(numbers[0]);
        for (unsigned int i = 1; i <= numOps; ++i)
        {
            numbers[i] = static_cast<unsigned int>(random()) % 9 + 1;
            // The remainder plus 1 gives 1 to 3, which skips OPTYPE_NONE; that one is kept for the
            // first number.
            ops[i] = static_cast<Sys::MathOp::OpType>(static_cast<unsigned int>(random()) % 3 + 1);
            expression.text += ' ';
            expression.text += Sys::MathOp::GetOpTypeChar(ops[i]);
            expression.text += ' ';
            expression.text += std::to_string(numbers[i]);
        }
        expression.value = Evaluate(expression.text);
        if (expression.value >= 0 && expression.value <= MAX_VALUE)
            break;
    }
    SYS_ASSERT(ops[0] == Sys::MathOp::OPTYPE_NONE, "ops[0] == MathOp::OPTYPE_NONE");
    // One point for each operator, plus the table's points for each number. For 7 - 2 * 3 that is
    // 2 for the operators, 4 for the 7, 2 for the 2 after the minus and 4 for the 3 after the
    // times: 12.
    expression.points = numOps;
    for (unsigned int i = 0; i <= numOps; ++i)
    {
        SYS_ASSERT(ops[i] < Sys::MathOp::MAX_OPTYPE, "ops[i] < MathOp::MAX_OPTYPE");
        SYS_ASSERT(numbers[i] < 10, "numbers[i] < 10");
        expression.points += g_pointsForOps[ops[i]][numbers[i]];
    }
    return expression;
}

// Moves the difficulty by at most one operator. A wrong answer or a slow right one takes one away,
// a quick right one adds one, and a time between the limits, or exactly on one, changes nothing.
// Both limits grow with the number of operators, so longer expressions are allowed more time.
unsigned int Arithmetic::NextNumOps(unsigned int numOps, bool right, float questionTime)
{
    // Signed, so that a step below zero stays below the minimum instead of wrapping round to a
    // huge count.
    int next = static_cast<int>(numOps);
    if (!right)
        --next;
    else if (questionTime < QUICK_SECONDS_PER_OP * static_cast<float>(numOps))
        ++next;
    else if (questionTime > SLOW_SECONDS_PER_OP * static_cast<float>(numOps))
        --next;
    if (next < static_cast<int>(MIN_NUM_OPS))
        return MIN_NUM_OPS;
    return next > static_cast<int>(MAX_NUM_OPS) ? MAX_NUM_OPS : static_cast<unsigned int>(next);
}

QuizDial::OpponentTuning Arithmetic::Tuning()
{
    // The order must match the fields of OpponentTuning. The variables are read at each call: the
    // exact-answer chance follows a change at the next question, while the opponent's setup keeps
    // the values read in EndLoadImpl.
    return {ms_cpuCrazyAnswerChance, ms_cpuMinThinkTime,      ms_cpuMaxThinkTime,         ms_cpuAnswerTimePerDigit,
            ms_cpuAnswerDeviation,   ms_cpuForceCorrectChance, ms_cpuDifficultyDegradation};
}

float Arithmetic::ExactAnswerChance(unsigned int points)
{
    return QuizDial::ExactAnswerChance(Tuning(), static_cast<float>(points));
}

int Arithmetic::ReadValue(const GFxValue& value)
{
    return QuizDial::ReadValue(value);
}

float Arithmetic::TunedSeconds(const Sys::TypedExternalVariable<float>& seconds)
{
    return QuizDial::TunedSeconds(seconds);
}

// Loading

void Arithmetic::BeginLoadImpl()
{
    m_gui.SetConfig(m_config);
    m_gui.BeginLoad();
}

bool Arithmetic::IsLoadedImpl()
{
    return m_gui.IsLoaded();
}

void Arithmetic::EndLoadImpl()
{
    QuizDial::ConfigureOpponent(m_ai, Tuning(), IsDuel());
}

void Arithmetic::BeginUnloadImpl()
{
    m_gui.BeginUnload();
}

bool Arithmetic::IsUnloadedImpl()
{
    return m_gui.IsUnloaded();
}

// Play

bool Arithmetic::IsComputer() const
{
    // ShowAnswerInit, ShowAnswerUpdate and ShowAnswerQuit each ask this again, so the current
    // player must stay the same between them; otherwise the wrong kind of input would be closed.
    return MiniGameServices::Get().GetPlayer(m_currentPlayer).GetCpuPlayer() != 0;
}

bool Arithmetic::IsDuel() const
{
    return !m_config.IsNull() && m_config->gameMode == GM_DUELL;
}

void Arithmetic::Init()
{
    // Without a configuration there are no players to reset, but the difficulty and the winner
    // still start afresh.
    const unsigned int players = m_config.IsNull() ? 0 : m_config->numPlayers;
    for (unsigned int i = 0; i < players && i < MiniGame::MAX_PLAYERS && m_players; ++i)
        m_players[i].SetScore(0);
    m_numOps = MIN_NUM_OPS;
    m_winner = NO_WINNER;
}

void Arithmetic::Update(float seconds)
{
    m_gui.Update(seconds);
}

void Arithmetic::QuestionInit()
{
    // A random source set in m_random takes precedence, which makes the questions repeatable;
    // otherwise OSRand is used.
    const Expression expression = Generate(m_numOps, m_random ? m_random : Random(&OSRand));
    m_questionText = expression.text;
    // The cast loses nothing, as Generate only returns values from 0 up.
    m_questionAnswer = static_cast<unsigned int>(expression.value);
    m_questionPoints = expression.points;
    m_gui.SetCategory(m_questionText.c_str());
    // The time has to count from here, since ShowResultInit judges by it whether the answer was
    // quick or slow.
    m_questionTimer = 0.0f;
    m_forceScoring = 0;
}

void Arithmetic::ShowAnswerInit()
{
    if (IsComputer())
    {
        // The chance depends on this question's points, so it is set anew before the opponent
        // starts on each question.
        m_ai.SetForceCorrectChance(ExactAnswerChance(m_questionPoints));
        m_ai.Init(m_questionAnswer);
        m_gui.SetNumericInputSimulationEnabled(1);
    }
    else
    {
        // The flag keeps a repeated call without ShowAnswerQuit from subscribing the delegate
        // twice.
        if (!m_subscribed)
            m_gui.Subscribe(m_valueEnteredDelegate);
        m_subscribed = true;
        m_gui.SetNumericInputSimulationEnabled(0);
        // The pointers are a bit mask with one bit for each player: player 2 gives 4.
        MiniGameServices::Get().SetActivePlayerPointers(1ul << m_currentPlayer);
    }
    // An answer left from the question before would end the first ShowAnswerUpdate at once.
    m_playerAnswer = -1;
    // In a duel a missing answer counts as a lost question; elsewhere it passes without a penalty.
    m_forceScoring = IsDuel() ? 1 : 0;
}

bool Arithmetic::ShowAnswerUpdate(float seconds)
{
    // The opponent is updated on every call, and its answer is taken once its update returns
    // false.
    if (IsComputer() && !m_ai.Update(seconds) && m_playerAnswer < 0)
        m_playerAnswer = static_cast<int>(m_ai.GetAnswer());
    // Zero is a valid answer, so only a negative value means that the player is still thinking.
    if (m_playerAnswer < 0)
        return false;
    if (m_players)
        m_players[m_currentPlayer].AnimateBuzz();
    return true;
}

void Arithmetic::ShowAnswerQuit()
{
    if (IsComputer())
    {
        m_ai.Quit();
        // The dial takes an unsigned number, so a missing answer is shown as 0 rather than as -1
        // turned into a huge value.
        m_gui.SetNumericInputValue(static_cast<unsigned int>(m_playerAnswer < 0 ? 0 : m_playerAnswer));
        return;
    }
    if (m_subscribed)
        m_gui.Unsubscribe(m_valueEnteredDelegate);
    m_subscribed = false;
    MiniGameServices::Get().SetActivePlayerPointers(0);
}

u32 Arithmetic::onValueEntered(void* params) const
{
    int value = 0;
    // A call that cannot be read leaves the answer as it was; a value stored here is picked up by
    // the next ShowAnswerUpdate.
    if (QuizDial::ReadCall(params, value))
        const_cast<Arithmetic*>(this)->m_playerAnswer = value;
    return 0;
}

void Arithmetic::ShowResultInit()
{
    MiniGameServices& services = MiniGameServices::Get();
    QuizGamePlayer* player = m_players ? &m_players[m_currentPlayer] : nullptr;
    const bool entered = m_playerAnswer >= 0;
    // Whether an answer was entered is tested first, since -1 must not be compared as an unsigned
    // number.
    const bool right = entered && static_cast<unsigned int>(m_playerAnswer) == m_questionAnswer;
    char text[96];
    if (right)
    {
        // When the score is not kept in points, a right answer counts 1 however hard the question
        // was.
        const unsigned int points = m_scoreType == QuizGame::ST_SCORE ? m_questionPoints : 1;
        if (player)
        {
            player->AddScore(static_cast<int>(points));
            player->AnimateHappy(1);
        }
        if (m_scoreType == QuizGame::ST_SCORE)
            std::snprintf(text, sizeof text, "Richtig! (%u Punkte)", points);
        else
            std::snprintf(text, sizeof text, "Richtig!");
        m_gui.SetCategory(text);
        m_numOps = NextNumOps(m_numOps, true, m_questionTimer);
        m_gui.SetNumericInputColor(QuizGameGui::NIC_GREEN);
        services.SetSignal(AudioCommentsManager::S_GAME_RIGHT_ANSWER);
        RecalculateWinner();
        if (player)
            player->AnimateHappy(1);
        services.PlayApplause();
        if (!m_game.IsNull())
            m_game->PlayPlayerWin(m_currentPlayer);
        return;
    }
    // The solution is shown in either case, but "Falsch!" only after an answer was really entered.
    std::snprintf(text, sizeof text, "%s%s = %u", entered ? "Falsch! " : "", m_questionText.c_str(), m_questionAnswer);
    m_gui.SetCategory(text);
    m_numOps = NextNumOps(m_numOps, false, m_questionTimer);
    m_gui.SetNumericInputColor(QuizGameGui::NIC_RED);
    if (entered || m_forceScoring)
    {
        services.SetSignal(AudioCommentsManager::S_GAME_WRONG_ANSWER);
        if (player)
            player->AnimateSad(1);
        if (!m_game.IsNull())
            m_game->PlayPlayerLost(m_currentPlayer);
    }
    // In a duel the question goes to the opponents: everyone but the current player gets one
    // point.
    if (m_forceScoring && IsDuel() && m_players)
    {
        for (unsigned int i = 0; i < m_config->numPlayers && i < MiniGame::MAX_PLAYERS; ++i)
        {
            if (i != m_currentPlayer)
                m_players[i].AddScore(1);
        }
    }
    services.PlayMurmur();
}

void Arithmetic::ShowResultQuit()
{
    m_gui.SetNumericInputValue(0);
    m_gui.SetNumericInputColor(QuizGameGui::NIC_NORMAL);
}

void Arithmetic::RecalculateWinner()
{
    const unsigned int players = m_config.IsNull() ? 0 : m_config->numPlayers;
    // The count is capped at MAX_PLAYERS, the same bound the score loops keep.
    m_winner = QuizDial::UniqueLeader(m_players, players < MiniGame::MAX_PLAYERS ? players : MiniGame::MAX_PLAYERS);
}
} // namespace Game
