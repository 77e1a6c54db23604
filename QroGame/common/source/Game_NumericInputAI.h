// The computer player of a number question: it thinks for a while, then dials its answer on the
// display's number dial digit by digit, least significant first, clicking at a fixed pace. Every
// digit starts from 0 and takes the short way round (1 to 5 up, 6 to 9 down through 0). The
// answer is the exact one, a random one or, most often, a near miss that is never exact.
//
// Threads: main thread only.
#pragma once

#include "Game_QuizGameGui.h"

#include "Sys_Bitfield.h"
#include "Sys_StatemachineOwner.h"
#include "Sys_WeakPtr.h"

namespace Game
{
class NumericInputAI : public Sys::StatemachineOwner<NumericInputAI>
{
    friend class Sys::StatemachineOwner<NumericInputAI>;

public:
    static constexpr unsigned int MAX_DIGITS = 6;

    enum States
    {
        S_INIT = 0,
        S_THINK = 1,
        S_DIGIT_START = 2,
        S_DIGIT_WAIT = 3,
        S_DIGIT_STEP = 4,
        S_DIGIT_FINISHED = 5,
        S_QUIT = 6
    };

    enum Flags
    {
        F_INITIALISED = 0,
        F_RUNNING = 1
    };

    explicit NumericInputAI(WeakPtr<QuizGameGui> gui);

    // At most MAX_DIGITS; also makes the largest value 10^digits - 1.
    void SetNumDigits(unsigned int numDigits);
    // One above the largest value.
    void SetMaxValue(unsigned int maxValue);
    void SetTimeToThink(float min, float max);
    // The chance of a completely random answer.
    void SetCrazyAnswerChance(float chance);
    // Each click waits this long, and so does the end after the last digit.
    void SetAnswerTimePerDigit(float t);
    // The relative width of a near miss.
    void SetAnswerDeviation(float deviation);
    void SetForceCorrectChance(float chance);

    // Chooses the answer to the correct value and starts dialling from a blank dial.
    void Init(unsigned int correctValue);
    // True while still dialling. The states count the core's frame time.
    bool Update(float dt);
    // The dial as clicked so far.
    unsigned int GetAnswer() const;
    // The answer it is dialling towards.
    unsigned int GetWantedAnswer() const;
    void Quit();

    Sys::Bitfield<unsigned long> GetFlags() const { return m_flags; }

private:
    void StateInit(Sys::ProcessState ps);
    void StateThink(Sys::ProcessState ps);
    void StateDigitStart(Sys::ProcessState ps);
    void StateDigitWait(Sys::ProcessState ps);
    void StateDigitStep(Sys::ProcessState ps);
    void StateDigitFinished(Sys::ProcessState ps);
    void StateQuit(Sys::ProcessState ps);

    bool TransitionAlways() { return true; }
    bool TransitionTimerRunOut() { return m_timer <= 0.0f; }
    bool TransitionDigitReached();
    bool TransitionMoreDigits() { return m_currentDigit < m_numDigits; }
    bool TransitionLastDigitDone() { return m_currentDigit >= m_numDigits && m_timer <= 0.0f; }

    static const Definition& GetStatemachineDefinition();
    // A switch every few frames of every computer player would flood the traces.
    bool IsStatemachineTraceEnabled() const { return false; }

    unsigned int ChooseAnswer(unsigned int correctValue);
    void CountDown();

    unsigned int m_numDigits;
    unsigned int m_maxValue;
    float m_answerDeviation;
    float m_minTimeToThink;
    float m_maxTimeToThink;
    float m_completeStrangenessChance;
    float m_timePerDigit;
    float m_forceCorrectChance;
    float m_minDeviation;
    WeakPtr<QuizGameGui> m_gui;
    Sys::Bitfield<unsigned long> m_flags;
    float m_timer;
    unsigned int m_currentDigit;
    signed char m_currentValue[MAX_DIGITS];
    signed char m_wantedValue[MAX_DIGITS];
    QuizGameGui::ClickType m_clickType;
};
} // namespace Game
