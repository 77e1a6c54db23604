/*
 * Plays a computer opponent in a quiz in two phases, first the buzz and then the choice of an
 * answer. InitBuzz and InitSelection draw the outcome at once and load the shared timer; Update
 * only counts it down and raises the phase's done flag. Because both phases use that one timer,
 * QuitBuzz has to come before InitSelection, and QuitSelection before the next InitBuzz.
 */
#include "Game_PointNClickAI.h"

#include "Game_QuizOpponentTuning.h"

#include "Sys_Debug.h"
#include "os/os.h"
#include "Sys_Utils.h"

namespace Game
{
namespace
{
const char* const BOTH_PHASES = "PointNClickAI: Cannot buzz and select at the same time";
constexpr unsigned int NUM_ANSWERS = 4;
} // namespace

PointNClickAI::PointNClickAI()
    : m_minBuzzTime(5.0f), m_maxBuzzTime(10.0f), m_buzzCurve(0.75f), m_minSelectionTime(1.0f),
      m_maxSelectionTime(3.0f), m_correctSelectionChance(0.5f), m_wrongHintConsideration(0.5f), m_timer(0.0f),
      m_flags(0ul), m_selection(0), m_buzzBoundsReported(false), m_selectionBoundsReported(false)
{
}

// The pair of bounds is checked in InitBuzz, not here, so the two setters can be called in either
// order.
void PointNClickAI::SetMinBuzzTime(float t)
{
    m_minBuzzTime = t;
    m_buzzBoundsReported = false;
}

void PointNClickAI::SetMaxBuzzTime(float t)
{
    m_maxBuzzTime = t;
    m_buzzBoundsReported = false;
}

void PointNClickAI::SetBuzzCurve(float curve)
{
    m_buzzCurve = curve;
    // The curve is already stored, so a rejected one stays in use and InitBuzz has to clamp its
    // result. NaN fails both comparisons and is reported too.
    if (curve > 0.0f + FLT_EPSILON && curve < 1.0f - FLT_EPSILON)
        return;
    OSReport("PointNClickAI::SetBuzzCurve(%g): a curve outside 0 to 1; buzzes still come within the buzz times\n",
             static_cast<double>(curve));
    SYS_ASSERT_TEXT(false, "Sys::Within(_curve, 0.0f + FLT_EPSILON, 1.0f - FLT_EPSILON)", "PointNClickAI: bad buzz curve");
}

void PointNClickAI::SetMinSelectionTime(float t)
{
    m_minSelectionTime = t;
    m_selectionBoundsReported = false;
}

void PointNClickAI::SetMaxSelectionTime(float t)
{
    m_maxSelectionTime = t;
    m_selectionBoundsReported = false;
}

void PointNClickAI::SetCorrectSelectionChance(float c)
{
    m_correctSelectionChance = c;
    QuizOpponentTuning::CheckChance("PointNClickAI::SetCorrectSelectionChance", c,
                                    {"Sys::Within(_c, 0.0f, 1.0f)", ""});
}

void PointNClickAI::SetWrongSelectionHintConsideration(float c)
{
    m_wrongHintConsideration = c;
    QuizOpponentTuning::CheckChance("PointNClickAI::SetWrongSelectionHintConsideration", c,
                                    {"Sys::Within(_c, 0.0f, 1.0f)", ""});
}

void PointNClickAI::InitBuzz()
{
    QuizOpponentTuning::CheckBounds("PointNClickAI::SetMinBuzzTime/SetMaxBuzzTime", m_minBuzzTime, m_maxBuzzTime,
                                    m_buzzBoundsReported,
                                    {"m_minBuzzTime <= m_maxBuzzTime", "PointNClickAI: MinBuzzTime must be smaller than MaxBuzzTime"});
    SYS_ASSERT(!m_flags.GetBit(F_PROCESS_SELECTION), "%s", BOTH_PHASES);
    m_flags.ClearBit(F_PROCESS_SELECTION);
    m_flags.SetBit(F_PROCESS_BUZZ);
    m_flags.ClearBit(F_HAS_BUZZED);
    // A curve outside (0, 1) bends the unit interval out of itself (or to NaN): the buzz is kept
    // within the buzz times the minigame gave.
    float shaped = Sys::ShapeSegment(Sys::RandF(), m_buzzCurve);
    // Negated on purpose: NaN fails every comparison, so this form turns it into 0, where `shaped
    // < 0.0f` would let it reach the timer.
    if (!(shaped >= 0.0f))
        shaped = 0.0f;
    else if (shaped > 1.0f)
        shaped = 1.0f;
    m_timer = Sys::Lerp(m_minBuzzTime, m_maxBuzzTime, shaped);
}

// F_HAS_BUZZED stays set until the next InitBuzz clears it.
void PointNClickAI::QuitBuzz()
{
    m_flags.ClearBit(F_PROCESS_BUZZ);
}

void PointNClickAI::InitSelection(unsigned int correctAnswer, Sys::Bitfield<unsigned long> wrongHints)
{
    QuizOpponentTuning::CheckBounds("PointNClickAI::SetMinSelectionTime/SetMaxSelectionTime", m_minSelectionTime,
                                    m_maxSelectionTime, m_selectionBoundsReported,
                                    {"m_minSelectionTime <= m_maxSelectionTime",
                                     "PointNClickAI: MinSelectionTime must be smaller than MaxSelectionTime"});
    SYS_ASSERT(!m_flags.GetBit(F_PROCESS_BUZZ), "%s", BOTH_PHASES);
    m_flags.ClearBit(F_PROCESS_BUZZ);
    m_flags.SetBit(F_PROCESS_SELECTION);
    m_flags.ClearBit(F_HAS_SELECTED);

    float weights[NUM_ANSWERS];
    float sum = 0.0f;
    for (unsigned int i = 0; i < NUM_ANSWERS; ++i)
    {
        // Answers count from 1, the loop and the hint bits from 0. With a chance of 0.5 the
        // correct answer weighs 0.5 and the others 0.167 each; a hint against one of those at
        // consideration 0.5 halves it to 0.083.
        weights[i] = i + 1 == correctAnswer ? m_correctSelectionChance : (1.0f - m_correctSelectionChance) / 3.0f;
        if (wrongHints.GetBit(i))
            weights[i] *= m_wrongHintConsideration;
        sum += weights[i];
    }
    // Hints shrink the sum below 1, so the draw is scaled by it. With answer 2 correct at 0.5 and
    // no hints, x = 0.6 passes 0.167 and stops at 0.667, choosing 2. Answer 4 is preset and stays
    // when x exceeds the first three weights together.
    const float x = sum * Sys::RandF();
    m_selection = NUM_ANSWERS;
    float total = 0.0f;
    for (unsigned int i = 0; i + 1 < NUM_ANSWERS; ++i)
    {
        total += weights[i];
        if (x <= total)
        {
            m_selection = i + 1;
            break;
        }
    }
    m_timer = Sys::Lerp(m_minSelectionTime, m_maxSelectionTime, Sys::RandF());
}

void PointNClickAI::QuitSelection()
{
    m_flags.ClearBit(F_PROCESS_SELECTION);
}

void PointNClickAI::Update(float dt)
{
    if (m_flags.GetBit(F_PROCESS_BUZZ))
    {
        // Once the flag is up the timer rests. A buzz time of 0 still takes effect only at the
        // first Update.
        if (!m_flags.GetBit(F_HAS_BUZZED))
        {
            m_timer -= dt;
            if (m_timer <= 0.0f)
                m_flags.SetBit(F_HAS_BUZZED);
        }
    }
    else if (m_flags.GetBit(F_PROCESS_SELECTION) && !m_flags.GetBit(F_HAS_SELECTED))
    {
        m_timer -= dt;
        if (m_timer <= 0.0f)
            m_flags.SetBit(F_HAS_SELECTED);
    }
}
} // namespace Game
