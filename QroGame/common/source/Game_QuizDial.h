// What the knowledge games that take a value on the display's number dial share: reading the
// value the movie sends with "stellenreglerValue", and the leader among the quiz players.
//
// Threads: main thread only.
#pragma once

#include "Game_BaseGui.h"
#include "Game_QuizGamePlayer.h"

#include "Sys_Debug.h"

#include <climits>
#include <cstdlib>

namespace Game
{
namespace QuizDial
{
constexpr unsigned int NO_WINNER = 0xFFFFFFFFu;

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
