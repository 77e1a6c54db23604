// A six-digit seven-segment clock modelled in a scene: minutes, seconds and hundredths, every
// segment its own entity "<position 1-6>_<segment a-g>", shown or hidden per digit.
//
// Threads: main thread only.
#pragma once

namespace Ogre
{
class Entity;
class SceneManager;
} // namespace Ogre

namespace Game
{
class DigitalDisplay
{
public:
    static constexpr int NUM_DIGITS = 6;
    static constexpr int NUM_SEGMENTS = 7;

    // Finds the 42 segment entities in the scene manager (the game core's when null) and hides
    // them: the display is blank until the first Update. A missing entity fails with the
    // engine's item-not-found exception naming it.
    explicit DigitalDisplay(Ogre::SceneManager* sceneManager = nullptr);
    ~DigitalDisplay() {}
    DigitalDisplay(const DigitalDisplay&) = delete;
    DigitalDisplay& operator=(const DigitalDisplay&) = delete;

    // Shows the time in seconds as MM SS hh (minutes modulo 100). A negative time shows 00 00 00.
    void Update(float time);

    Ogre::Entity* GetSegment(int position, int segment) const { return m_digit[position][segment]; }
    // The lit segments a..g of a decimal digit.
    static const int m_pattern[10][NUM_SEGMENTS];

private:
    Ogre::Entity* m_digit[NUM_DIGITS][NUM_SEGMENTS];
};
} // namespace Game
