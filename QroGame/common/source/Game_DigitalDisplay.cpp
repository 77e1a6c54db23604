/*
 * Shows a time on a clock built from scene entities by switching their visibility. The constructor
 * looks up the segments once and keeps the pointers, so the entities must outlive the display.
 * Update then cuts the time into three two-digit values and lights segments from the pattern
 * table.
 */
#include "Game_DigitalDisplay.h"

#include "Game_Core.h"

#include "OgreEntity.h"
#include "OgreSceneManager.h"

#include <cmath>
#include <cstdio>

namespace Game
{
const int DigitalDisplay::m_pattern[10][NUM_SEGMENTS] = {
    {1, 1, 1, 1, 1, 1, 0}, {0, 1, 1, 0, 0, 0, 0}, {1, 1, 0, 1, 1, 0, 1}, {1, 1, 1, 1, 0, 0, 1},
    {0, 1, 1, 0, 0, 1, 1}, {1, 0, 1, 1, 0, 1, 1}, {1, 0, 1, 1, 1, 1, 1}, {1, 1, 1, 0, 0, 0, 0},
    {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 0, 1, 1}};

DigitalDisplay::DigitalDisplay(Ogre::SceneManager* sceneManager)
{
    if (!sceneManager)
        sceneManager = Core::GetSingleton().GetSceneManager();
    for (int p = 0; p < NUM_DIGITS; ++p)
        for (int s = 0; s < NUM_SEGMENTS; ++s)
        {
            char name[16];
            // Position 0 with segment 0 gives "1_a", position 5 with segment 6 gives "6_g".
            std::snprintf(name, sizeof(name), "%i_%c", p + 1, 'a' + s);
            m_digit[p][s] = sceneManager->getEntity(name);
            m_digit[p][s]->setVisible(false);
        }
}

void DigitalDisplay::Update(float time)
{
    // Negative times (a countdown running out) would give negative remainders, no digit at all.
    if (!(time > 0.0f) || !std::isfinite(time))
        time = 0.0f;
    // Only the values modulo 100 are shown; fmod keeps huge times out of integer overflow.
    const int minutes = static_cast<int>(std::fmod(std::trunc(time / 60.0f), 100.0f));
    const int seconds = static_cast<int>(std::fmod(std::trunc(time), 60.0f));
    const float hundredthsTotal = 100.0f * time;
    // A huge finite time can become infinite when multiplied by 100; fmod would then yield NaN,
    // which has no valid int conversion, so 0 is shown.
    const int hundredths =
        std::isfinite(hundredthsTotal) ? static_cast<int>(std::fmod(std::trunc(hundredthsTotal), 100.0f)) : 0;
    const int values[3] = {minutes, seconds, hundredths};
    int digits[NUM_DIGITS];
    for (int k = 0; k < 3; ++k)
    {
        // 75.5 seconds gives the values 1, 15 and 50, hence the digits 0 1 1 5 5 0.
        digits[2 * k] = (values[k] / 10) % 10;
        digits[2 * k + 1] = values[k] % 10;
    }
    for (int p = 0; p < NUM_DIGITS; ++p)
        for (int s = 0; s < NUM_SEGMENTS; ++s)
            m_digit[p][s]->setVisible(m_pattern[digits[p]][s] != 0);
}
} // namespace Game
