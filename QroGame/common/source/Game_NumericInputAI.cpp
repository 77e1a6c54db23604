/*
 * Plays a number question as a state machine: Init draws an answer once and splits it into digits,
 * then each Update advances the states that think, wait, click and move on to the next digit.
 * Settings that shape the answer must therefore be in place before Init. Clicks go to the display
 * and to a copy of the dial kept here, which is what GetAnswer reads. With three digits and the
 * default pace, 427 takes nine clicks and ten waits, about 7.5 seconds after the thinking.
 */
#include "Game_NumericInputAI.h"

#include "Game_MiniGameServices.h"
#include "Game_QuizOpponentTuning.h"

#include "Sys_Debug.h"
#include "Sys_Utils.h"

namespace Game
{
NumericInputAI::NumericInputAI(WeakPtr<QuizGameGui> gui)
    : m_numDigits(MAX_DIGITS), m_maxValue(1000000), m_answerDeviation(0.1f), m_minTimeToThink(1.0f),
      m_maxTimeToThink(5.0f), m_completeStrangenessChance(0.1f), m_timePerDigit(0.75f), m_forceCorrectChance(0.0f),
      m_minDeviation(2.0f), m_gui(gui), m_flags(0ul), m_timer(0.0f), m_currentDigit(0), m_currentValue(),
      m_wantedValue(), m_clickType(QuizGameGui::CT_UP)
{
}

void NumericInputAI::SetNumDigits(unsigned int numDigits)
{
    SYS_ASSERT_TEXT(numDigits <= MAX_DIGITS, "_numDigits <= MAX_DIGITS", "NumericInputAI: too many digits");
    if (numDigits > MAX_DIGITS)
    {
        // More digits than the opponent holds would dial past its arrays.
        OSReport("NumericInputAI::SetNumDigits(%u): more than %u digits; dials %u\n", numDigits, MAX_DIGITS,
                 MAX_DIGITS);
        numDigits = MAX_DIGITS;
    }
    m_numDigits = numDigits;
    // Ten to the power of the digit count, so 3 digits give 1000. This replaces the limit of an
    // earlier SetMaxValue, so a tighter limit has to be set afterwards.
    m_maxValue = 1;
    for (unsigned int i = 0; i < numDigits; ++i)
        m_maxValue *= 10;
}

void NumericInputAI::SetMaxValue(unsigned int maxValue)
{
    m_maxValue = maxValue;
}

void NumericInputAI::SetTimeToThink(float min, float max)
{
    m_minTimeToThink = min;
    m_maxTimeToThink = max;
    bool reported = false;
    QuizOpponentTuning::CheckBounds("NumericInputAI::SetTimeToThink", min, max, reported,
                                    {"min <= max", "NumericInputAI: the shortest thinking time is after the longest"});
}

void NumericInputAI::SetCrazyAnswerChance(float chance)
{
    m_completeStrangenessChance = chance;
    QuizOpponentTuning::CheckChance("NumericInputAI::SetCrazyAnswerChance", chance,
                                    {"Sys::Within(_chance, 0.0f, 1.0f)", ""});
}

void NumericInputAI::SetAnswerTimePerDigit(float t)
{
    m_timePerDigit = t;
}

void NumericInputAI::SetAnswerDeviation(float deviation)
{
    m_answerDeviation = deviation;
}

void NumericInputAI::SetForceCorrectChance(float chance)
{
    m_forceCorrectChance = chance;
    QuizOpponentTuning::CheckChance("NumericInputAI::SetForceCorrectChance", chance,
                                    {"Sys::Within(_chance, 0.0f, 1.0f)", ""});
}

unsigned int NumericInputAI::ChooseAnswer(unsigned int correctValue)
{
    // One draw decides between the three kinds of answer. With chances of 0.2 for correct and 0.1
    // for random, a draw of 0.25 fails the first test, becomes 0.05 and gives a random answer.
    float r = Sys::RandF();
    if (r < m_forceCorrectChance)
        return correctValue;
    r -= m_forceCorrectChance;
    // The random answer may happen to be the correct one. A limit of 0 is caught because the
    // remainder would divide by zero.
    if (r < m_completeStrangenessChance)
        return m_maxValue != 0 ? static_cast<unsigned int>(OSRand()) % m_maxValue : 0u;

    const float c = static_cast<float>(correctValue);
    // The minimum keeps small values from losing their neighbours: at a deviation of 0.1, 200
    // draws from 180 to 220, while 5 would get only 0.5 either way and draws from 3 to 7 instead.
    const float d = Sys::Max(c * m_answerDeviation, m_minDeviation);
    const float lower = Sys::Max(0.0f, c - d);
    const float upper = Sys::Min(static_cast<float>(m_maxValue) - 1.0f, c + d);
    SYS_ASSERT_TEXT(lower != upper, "lowerBound != upperBound", "NumericInputAI: no near miss to draw");
    // A range that holds no other whole number would redraw for ever.
    if (static_cast<unsigned int>(lower) == correctValue && static_cast<unsigned int>(upper) == correctValue)
        return correctValue;
    unsigned int answer;
    do
    {
        // The cast drops the fraction; a draw that lands on the correct value is repeated.
        answer = static_cast<unsigned int>(Sys::Lerp(lower, upper, Sys::RandF()));
    } while (answer == correctValue);
    return answer;
}

void NumericInputAI::Init(unsigned int correctValue)
{
    unsigned int answer = ChooseAnswer(correctValue);
    m_flags.SetBit(F_INITIALISED);
    m_flags.SetBit(F_RUNNING);
    m_currentDigit = 0;
    for (unsigned int i = 0; i < MAX_DIGITS; ++i)
    {
        // Clears all six entries, not just those in use, so a position past the digit count
        // compares as already reached.
        m_currentValue[i] = 0;
        m_wantedValue[i] = 0;
    }
    for (unsigned int i = 0; i < m_numDigits; ++i)
    {
        // The least significant digit goes first: 427 becomes 7, 2, 4. Digits beyond the count are
        // dropped.
        m_wantedValue[i] = static_cast<signed char>(answer % 10);
        answer /= 10;
    }
    InitStatemachine(S_INIT);
}

bool NumericInputAI::Update(float /*dt*/)
{
    if (!m_flags.GetBit(F_RUNNING))
        return false;
    UpdateStatemachine();
    // The update that arrives in S_QUIT already returns false.
    if (GetCurrentState() == S_QUIT)
    {
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "NUMERIC INPUT AI FINISHED ITSELF!!!!");
        m_flags.ClearBit(F_RUNNING);
    }
    return m_flags.GetBit(F_RUNNING) != 0;
}

namespace
{
unsigned int ReadDigits(const signed char* digits, unsigned int numDigits)
{
    unsigned int value = 0;
    // Walks down from the most significant digit: 7, 2, 4 builds up 4, 42, 427. Testing before the
    // decrement ends the loop after entry 0 although the index is unsigned.
    for (unsigned int i = numDigits; i-- > 0;)
        value = value * 10 + static_cast<unsigned int>(digits[i]);
    return value;
}
} // namespace

unsigned int NumericInputAI::GetAnswer() const
{
    return ReadDigits(m_currentValue, m_numDigits);
}

unsigned int NumericInputAI::GetWantedAnswer() const
{
    return ReadDigits(m_wantedValue, m_numDigits);
}

void NumericInputAI::Quit()
{
    // The digits are left alone, so GetAnswer still gives the dial as it stood.
    QuitStatemachine();
    m_flags.ClearBit(F_RUNNING);
}

void NumericInputAI::CountDown()
{
    m_timer -= MiniGameServices::Get().GetUpdateTime();
}

bool NumericInputAI::TransitionDigitReached()
{
    // The range test has to come first, as it guards both array reads.
    return m_currentDigit >= MAX_DIGITS || m_currentValue[m_currentDigit] == m_wantedValue[m_currentDigit];
}

void NumericInputAI::StateInit(Sys::ProcessState) {}

void NumericInputAI::StateThink(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        m_timer = Sys::Lerp(m_minTimeToThink, m_maxTimeToThink, Sys::RandF());
    else if (ps == Sys::PS_UPDATE)
        CountDown();
}

void NumericInputAI::StateDigitStart(Sys::ProcessState ps)
{
    // Looking at the wanted digit alone is enough because Init left the dial at 0. A 7 goes down
    // in three clicks (9, 8, 7); a 5 is equally far both ways and goes up.
    if (ps == Sys::PS_ENTER && m_currentDigit < MAX_DIGITS)
        m_clickType = m_wantedValue[m_currentDigit] > 5 ? QuizGameGui::CT_DOWN : QuizGameGui::CT_UP;
}

void NumericInputAI::StateDigitWait(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        m_timer = m_timePerDigit;
    else if (ps == Sys::PS_UPDATE)
        CountDown();
}

void NumericInputAI::StateDigitStep(Sys::ProcessState ps)
{
    // Acting on entry only makes each visit exactly one click; an unfinished digit goes back
    // through S_DIGIT_WAIT for the next.
    if (ps != Sys::PS_ENTER || m_currentDigit >= MAX_DIGITS)
        return;
    // Without a display the click is skipped but the digit below still moves, so the dialling ends
    // all the same.
    if (!m_gui.IsNull())
        m_gui->SimulateNumericInputClick(m_currentDigit, m_clickType);
    // Adding 10 keeps the sum from going negative, so a step down from 0 gives 9.
    m_currentValue[m_currentDigit] =
        static_cast<signed char>((m_currentValue[m_currentDigit] + static_cast<int>(m_clickType) + 10) % 10);
}

void NumericInputAI::StateDigitFinished(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // Only the end after the last digit waits for this timer; TransitionMoreDigits ignores it.
        m_timer = m_timePerDigit;
        ++m_currentDigit;
    }
    else if (ps == Sys::PS_UPDATE)
        CountDown();
}

void NumericInputAI::StateQuit(Sys::ProcessState) {}

const NumericInputAI::Definition& NumericInputAI::GetStatemachineDefinition()
{
    typedef NumericInputAI A;
    // The rows stand in the order of the States enumeration. TransitionDigitReached is listed
    // ahead of TransitionAlways, which holds every time and would otherwise hide it; a wanted 0
    // thus finishes without a click.
    static const Definition definition = {
        "Game::NumericInputAI",
        {{&A::StateInit, {{&A::TransitionAlways, S_THINK}}},
         {&A::StateThink, {{&A::TransitionTimerRunOut, S_DIGIT_START}}},
         {&A::StateDigitStart, {{&A::TransitionDigitReached, S_DIGIT_FINISHED}, {&A::TransitionAlways, S_DIGIT_WAIT}}},
         {&A::StateDigitWait, {{&A::TransitionTimerRunOut, S_DIGIT_STEP}}},
         {&A::StateDigitStep, {{&A::TransitionDigitReached, S_DIGIT_FINISHED}, {&A::TransitionAlways, S_DIGIT_WAIT}}},
         {&A::StateDigitFinished, {{&A::TransitionMoreDigits, S_DIGIT_START}, {&A::TransitionLastDigitDone, S_QUIT}}},
         {&A::StateQuit, {}}}};
    return definition;
}
} // namespace Game
