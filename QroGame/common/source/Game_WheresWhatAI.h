// The computer player of the where-is-what game: it sets its pin at a random distance from the
// place, in one of three rings by chance (inner circle, middle ring, outer ring) or anywhere
// beyond the outer ring, waits, sets the pin, waits again and confirms. Main thread only.
#pragma once

#include "Sys_Bitfield.h"

namespace Game
{
class WheresWhatAI
{
public:
    enum Flag
    {
        F_RUNNING = 0,
        F_PIN_PLACED = 1,
        F_SELECTED = 2
    };

    // Draws that may miss the map before the pin falls back to the place itself, so that no
    // tuned radius can keep the computer drawing for ever.
    static constexpr int MAX_DRAWS = 256;
    // The tuned times before the pin and before the confirmation are bounded to 0..this (and
    // reported by name), so that no value (not a number, infinite) keeps a turn open for ever.
    static constexpr float MAX_TUNED_SECONDS = 60.0f;

    struct Point
    {
        float x;
        float y;
    };

    WheresWhatAI();

    // Starts a turn for the place (km, on the map), reading the chances and radii.
    void Init(Point place);
    void Update(float dt);
    void Quit() { m_flags.ClearBit(F_RUNNING); }
    int HasPlacedPin() const { return m_flags.GetBit(F_PIN_PLACED); }
    int HasSelected() const { return m_flags.GetBit(F_SELECTED); }
    Point GetPinPosition() const { return m_result; }
    Sys::Bitfield<unsigned long> GetFlags() const { return m_flags; }

    // The ring of a draw r in [0, 1]: the first k whose chances up to k add up to r or more;
    // 3 (beyond the outer ring) when none does.
    static unsigned int ChooseCircle(float r, const float* chances);

private:
    Point DrawPin(Point place, unsigned int circle) const;

    Sys::Bitfield<unsigned long> m_flags;
    Point m_result;
    float m_timer;
    float m_circleChances[3];
    float m_circleRadii[3];
};
} // namespace Game
