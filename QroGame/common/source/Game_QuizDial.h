// What the knowledge games that take a value on the display's number dial share: reading the
// value the movie sends with "stellenreglerValue", the leader among the quiz players, the
// number opponent's tuning, and the first buzz of a buzzer duel.
//
// Threads: main thread only.
#pragma once

#include "Game_BaseGui.h"
#include "Game_MiniGameServices.h"
#include "Game_NumericInputAI.h"
#include "Game_Player.h"
#include "Game_PointNClickAI.h"
#include "Game_PointNClickControllerBase.h"
#include "Game_QuizGame.h"
#include "Game_QuizGamePlayer.h"

#include "Sys_Debug.h"
#include "Sys_ExternalVariable.h"
#include "Sys_TunedValue.h"

#include <cfloat>
#include <climits>
#include <cstdlib>

namespace Game
{
namespace QuizDial
{
constexpr unsigned int NO_WINNER = 0xFFFFFFFFu;
// The tuned times are kept within 0..this many seconds.
constexpr float MAX_TUNED_SECONDS = 600.0f;

// A tuned time within 0..MAX_TUNED_SECONDS (a bad value reported by name).
inline float TunedSeconds(const Sys::TypedExternalVariable<float>& seconds)
{
    return Sys::TunedClamp(seconds, 0.0f, MAX_TUNED_SECONDS);
}

// The number opponent's tunables of one game.
struct OpponentTuning
{
    const Sys::TypedExternalVariable<int>& crazyAnswerChance; // percent
    const Sys::TypedExternalVariable<float>& minThinkTime;
    const Sys::TypedExternalVariable<float>& maxThinkTime;
    const Sys::TypedExternalVariable<float>& answerTimePerDigit;
    const Sys::TypedExternalVariable<float>& answerDeviation;
    const Sys::TypedExternalVariable<int>& forceCorrectChance; // percent
    const Sys::TypedExternalVariable<float>& difficultyDegradation;
};

// The opponent set up from the tunables; in the duel it does not think before it dials.
inline void ConfigureOpponent(NumericInputAI& ai, const OpponentTuning& tuning, bool duel)
{
    if (duel)
        ai.SetTimeToThink(0.0f, 0.0f);
    else
        ai.SetTimeToThink(TunedSeconds(tuning.minThinkTime), TunedSeconds(tuning.maxThinkTime));
    ai.SetCrazyAnswerChance(static_cast<float>(tuning.crazyAnswerChance.GetValue()) / 100.0f);
    ai.SetAnswerTimePerDigit(TunedSeconds(tuning.answerTimePerDigit));
    ai.SetAnswerDeviation(tuning.answerDeviation.GetValue());
    ai.SetForceCorrectChance(static_cast<float>(tuning.forceCorrectChance.GetValue()) / 100.0f);
}

// The exact-answer chance (0..1) for a question whose difficulty counts `weight`: the tuned
// percentage less the degradation for each unit, never below 0 (not a number counts as 0).
inline float ExactAnswerChance(const OpponentTuning& tuning, float weight)
{
    const float percent = static_cast<float>(tuning.forceCorrectChance.GetValue()) -
                          weight * tuning.difficultyDegradation.GetValue();
    return percent > 0.0f ? percent / 100.0f : 0.0f;
}

// The first slot, in slot order, of those playing this turn that has buzzed: a computer through
// its buzzer opponent, a human through the controller. NO_PLAYER when nobody has.
inline unsigned long FirstBuzzer(QuizGame& game, const PointNClickAI& ai, const PointNClickControllerBase& controller)
{
    // Humans sharing one remote take turns on remote 1: its buzz is that of the player whose turn
    // it is, the only one playing this turn.
    const bool ownRemotes = game.IsMultipleControls();
    const Sys::Bitfield<unsigned long> playing = game.GetAllPlayingThisTurn();
    for (unsigned int i = 0; i < MiniGame::MAX_PLAYERS; ++i)
    {
        if (!playing.GetBit(i))
            continue;
        const bool computer = MiniGameServices::Get().GetPlayer(i).GetCpuPlayer() != 0;
        if (computer ? ai.HasBuzzed() : controller.HasPlayerBuzzed(ownRemotes ? i : 0) != 0)
            return i;
    }
    return MiniGame::NO_PLAYER;
}

// A number truncated (not a number is 0, the rest saturates), a string read as a decimal
// integer, anything else 0.
inline int ReadValue(const GFxValue& value)
{
    if (value.IsNumber())
    {
        const double number = value.GetNumber();
        if (!(number == number))
            return 0;
        if (number >= static_cast<double>(INT_MAX))
            return INT_MAX;
        if (number <= static_cast<double>(INT_MIN))
            return INT_MIN;
        return static_cast<int>(number);
    }
    if (value.IsString())
    {
        const long long number = std::strtoll(value.GetString(), nullptr, 10);
        return number > INT_MAX ? INT_MAX : (number < INT_MIN ? INT_MIN : static_cast<int>(number));
    }
    SYS_ASSERT(false, "Invalid Value type received from GUI");
    return 0;
}

// The value of a "stellenreglerValue" call with exactly one argument; false for any other call.
inline bool ReadCall(void* params, int& value)
{
    const GFxParameters* parameters = static_cast<const GFxParameters*>(params);
    if (!parameters || parameters->argCount != 1 || !parameters->args)
        return false;
    value = ReadValue(parameters->args[0]);
    return true;
}

// The slot with the unique highest score above 0 among the first `count` players, or NO_WINNER.
inline unsigned int UniqueLeader(const QuizGamePlayer* players, unsigned int count)
{
    unsigned int winner = NO_WINNER;
    unsigned int best = 0;
    for (unsigned int i = 0; i < count && players; ++i)
    {
        const unsigned int score = players[i].GetScore();
        if (score > best)
        {
            best = score;
            winner = i;
        }
        else if (score == best)
            winner = NO_WINNER;
    }
    return winner;
}
} // namespace QuizDial
} // namespace Game
