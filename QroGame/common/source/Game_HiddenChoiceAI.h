// The computer player of a two-way hidden choice: it answers at a random time within its window,
// right with a fixed chance. It never looks at the question.
//
// Threads: main thread only.
#pragma once

namespace Game
{
class HiddenChoiceAI
{
public:
    HiddenChoiceAI();

    void SetMinAnswerTime(float t);
    void SetMaxAnswerTime(float t);
    void SetCorrectAnswerChance(float chance);

    // Opens a question whose correct choice is 0 (A) or 1 (B): draws the answer time, then the
    // answer.
    void Init(unsigned int correctAnswer);
    void Update(float dt);
    bool HasAnswered() const { return (m_answer & ANSWERED_BIT) != 0; }
    // 0 (A) or 1 (B); asked before the opponent has answered, it reports and gives the answer it
    // will give.
    unsigned int GetAnswer() const;
    // Nothing to give back.
    void Quit() {}

    float GetMinAnswerTime() const { return m_minTime; }
    float GetMaxAnswerTime() const { return m_maxTime; }
    float GetCorrectAnswerChance() const { return m_correctAnswerChance; }
    float GetTargetAnswerTime() const { return m_targetAnswerTime; }

private:
    static constexpr unsigned char ANSWERED_BIT = 0x80;

    float m_minTime;
    float m_maxTime;
    float m_correctAnswerChance;
    float m_currentTime;
    float m_targetAnswerTime;
    unsigned char m_answer;
    bool m_boundsReported;
};
} // namespace Game
