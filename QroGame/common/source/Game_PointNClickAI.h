// The computer player of a buzzer question: it buzzes after a shaped random delay (later buzzes
// are likelier with the default curve), then picks one of four answers after a second delay,
// weighting the correct one and trusting hints that an answer is wrong only in part. The two
// phases are started separately by the minigame and never run together.
//
// Threads: main thread only.
#pragma once

#include "Sys_Bitfield.h"

namespace Game
{
class PointNClickAI
{
public:
    enum Flags
    {
        F_PROCESS_BUZZ = 0,
        F_PROCESS_SELECTION = 1,
        F_HAS_BUZZED = 2,
        F_HAS_SELECTED = 3
    };

    PointNClickAI();

    void SetMinBuzzTime(float t);
    void SetMaxBuzzTime(float t);
    // Strictly between 0 and 1; 0.5 is uniform, larger values make later buzzes likelier.
    void SetBuzzCurve(float curve);
    void SetMinSelectionTime(float t);
    void SetMaxSelectionTime(float t);
    void SetCorrectSelectionChance(float c);
    // The factor on the weight of an answer hinted as wrong.
    void SetWrongSelectionHintConsideration(float c);

    void InitBuzz();
    bool HasBuzzed() const { return m_flags.GetBit(F_HAS_BUZZED) != 0; }
    // The buzzed bit stays until the next InitBuzz.
    void QuitBuzz();

    // correctAnswer is 1 to 4; hint bit i marks answer i + 1 as already shown wrong.
    void InitSelection(unsigned int correctAnswer, Sys::Bitfield<unsigned long> wrongHints);
    bool HasSelected() const { return m_flags.GetBit(F_HAS_SELECTED) != 0; }
    // The pick 1 to 4 once selected, else 0.
    unsigned int GetSelection() const { return HasSelected() ? m_selection : 0u; }
    void QuitSelection();

    // Advances whichever phase runs, the buzz phase first.
    void Update(float dt);

    float GetTimer() const { return m_timer; }
    Sys::Bitfield<unsigned long> GetFlags() const { return m_flags; }

private:
    float m_minBuzzTime;
    float m_maxBuzzTime;
    float m_buzzCurve;
    float m_minSelectionTime;
    float m_maxSelectionTime;
    float m_correctSelectionChance;
    float m_wrongHintConsideration;
    float m_timer;
    Sys::Bitfield<unsigned long> m_flags;
    unsigned int m_selection;
    bool m_buzzBoundsReported;
    bool m_selectionBoundsReported;
};
} // namespace Game
