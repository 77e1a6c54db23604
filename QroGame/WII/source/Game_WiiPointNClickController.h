// The console's buzzer controller: per player a shake detector on the axes 10i + 1 and 10i + 2
// of "PointNClick.vcc" and a buzz button 10i + 3. A shake counts at once; a buzz-button release
// counts only once one second has passed since the last ResetBuzzer, so a press meant for the
// previous question does not buzz into the next one.
//
// Threads: main thread only.
#pragma once

#include "Game_PointNClickControllerBase.h"

#include "Base_AxisImpact.h"
#include "Sys_ExternalVariable.h"
#include "Sys_WeakPtr.h"

class Button;

namespace Game
{
class WiiPointNClickController : public PointNClickControllerBase
{
public:
    // Seconds during which the buzz buttons are ignored after ResetBuzzer.
    static constexpr float BUZZ_BUTTON_DELAY = 1.0f;

    WiiPointNClickController();
    ~WiiPointNClickController() override;

    // Base update, then every player's shake detector and buzz button.
    void Update(float dt);
    // Clears the buzz bits and ignores the buzz buttons for one second.
    void ResetBuzzer();

    float GetBuzzDelayTimer() const { return m_buzzDelayTimer; }

protected:
    void EndLoadImpl() override;
    void EndUnloadImpl() override;

private:
    Base::AxisImpact m_buzzers[NUM_PLAYERS];
    WeakPtr<Button> m_buzzButtons[NUM_PLAYERS];
    float m_buzzDelayTimer;
    Sys::TypedExternalVariable<float> m_buzzerThreshold;
};
} // namespace Game
