// Checks of the values a knowledge minigame hands its computer opponents (usually from a tuning
// file). A bad value is reported once, in every configuration, naming the setter and the values
// (the debug configuration also raises its assertion, once); the opponent then goes on with the
// values as given.
//
// Threads: main thread only.
#pragma once

namespace Game
{
namespace QuizOpponentTuning
{
// What the debug configuration asserts for a bad value.
struct Assertion
{
    const char* condition;
    const char* message;
};

// A chance outside [0, 1]: one report per call with a bad value. Returns whether it was good.
bool CheckChance(const char* setter, float chance, const Assertion& assertion);

// The bounds one or two setters gave, when they are in the wrong order. `reported` remembers that
// this pair was reported; the owner clears it when a setter changes either bound, so the same
// pair is reported once however many questions it is used for. Returns whether they were good.
bool CheckBounds(const char* setters, float min, float max, bool& reported, const Assertion& assertion);
} // namespace QuizOpponentTuning
} // namespace Game
