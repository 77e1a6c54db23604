/*
 * Decides both the moment and the choice of the answer in Init, then lets Update do nothing but
 * run the clock until that moment. One byte, m_answer, holds the choice in its low seven bits and
 * the answered mark in the top bit, so 0x81 means choice 1, answered.
 */
#include "Game_HiddenChoiceAI.h"

#include "Game_QuizOpponentTuning.h"

#include "Sys_Debug.h"
#include "Sys_Utils.h"

namespace Game
{
HiddenChoiceAI::HiddenChoiceAI()
    : m_minTime(0.0f), m_maxTime(1.0f), m_correctAnswerChance(0.5f), m_currentTime(0.0f), m_targetAnswerTime(0.0f),
      m_answer(0), m_boundsReported(false)
{
}

void HiddenChoiceAI::SetMinAnswerTime(float t)
{
    m_minTime = t;
    // New bounds clear the mark, so the check in the next Init starts afresh.
    m_boundsReported = false;
}

void HiddenChoiceAI::SetMaxAnswerTime(float t)
{
    m_maxTime = t;
    m_boundsReported = false;
}

void HiddenChoiceAI::SetCorrectAnswerChance(float chance)
{
    m_correctAnswerChance = chance;
    QuizOpponentTuning::CheckChance("HiddenChoiceAI::SetCorrectAnswerChance", chance,
                                    {"Sys::Within(m_correctAnswerChance, 0.0f, 1.0f)", ""});
}

void HiddenChoiceAI::Init(unsigned int correctAnswer)
{
    // Equal times answer at that time; only the wrong order is a tuning error.
    QuizOpponentTuning::CheckBounds("HiddenChoiceAI::SetMinAnswerTime/SetMaxAnswerTime", m_minTime, m_maxTime,
                                    m_boundsReported, {"m_minTime < m_maxTime", ""});
    m_currentTime = 0.0f;
    // With times 2 and 6, a random 0.25 gives an answer after 3 seconds.
    m_targetAnswerTime = Sys::Lerp(m_minTime, m_maxTime, Sys::RandF());
    const float r = Sys::RandF();
    const unsigned int answer = r < m_correctAnswerChance ? correctAnswer : (correctAnswer == 0 ? 1u : 0u);
    // The mask leaves the top bit clear, so each new question starts unanswered.
    m_answer = static_cast<unsigned char>(answer & 0x7F);
}

void HiddenChoiceAI::Update(float dt)
{
    m_currentTime += dt;
    if (m_currentTime >= m_targetAnswerTime)
        m_answer |= ANSWERED_BIT;
}

unsigned int HiddenChoiceAI::GetAnswer() const
{
    SYS_ASSERT(HasAnswered(), "HiddenChoiceAI: no answer yet");
    return m_answer & 0x7F;
}
} // namespace Game
