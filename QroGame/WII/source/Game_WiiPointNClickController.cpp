/*
 * Adds two ways to buzz to the base controller, a shake and a button release, both ending in
 * SetBuzzed. EndLoadImpl ties each player's detector and button to the loaded controls, Update
 * polls them, and EndUnloadImpl lets them go again. ResetBuzzer restarts the delay that holds back
 * the buttons but not the shakes.
 */
#include "Game_WiiPointNClickController.h"

#include "VC_Button.h"
#include "VC_VirtualController.h"

#include <limits>

namespace Game
{
WiiPointNClickController::WiiPointNClickController()
    : m_buzzDelayTimer(0.0f),
      m_buzzerThreshold("WiiPointNClickController_BuzzerThreshold",
                        "How hard the controller must be buzzed before the game recognizes it", 1.0f,
                        Sys::Range<float>(std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()))
{
}

WiiPointNClickController::~WiiPointNClickController() {}

void WiiPointNClickController::Update(float dt)
{
    PointNClickControllerBase::Update(dt);
    m_buzzDelayTimer -= dt;
    for (unsigned int i = 0; i < NUM_PLAYERS; ++i)
    {
        // The detector is advanced outside the button condition, so it keeps receiving its time
        // steps while the delay runs.
        const bool impact = m_buzzers[i].Update(dt) != 0;
        const WeakPtr<Button>& button = m_buzzButtons[i];
        const bool pressed = !button.IsNull() && m_buzzDelayTimer <= 0.0f && button->GetReleased();
        if (impact || pressed)
            SetBuzzed(i);
    }
}

void WiiPointNClickController::ResetBuzzer()
{
    PointNClickControllerBase::ResetBuzzer();
    m_buzzDelayTimer = BUZZ_BUTTON_DELAY;
}

void WiiPointNClickController::EndLoadImpl()
{
    PointNClickControllerBase::EndLoadImpl();
    VirtualController* controller = GetVirtualController();
    for (unsigned int i = 0; i < NUM_PLAYERS; ++i)
    {
        // Each player owns a block of ten IDs: player 2 gets axes 21 and 22 and button 23.
        const long base = 10 * static_cast<long>(i);
        m_buzzers[i].SetImpactThreshold(m_buzzerThreshold.GetValue());
        m_buzzers[i].SetAxes(controller ? controller->GetAxisByID(base + 1) : nullptr,
                             controller ? controller->GetAxisByID(base + 2) : nullptr);
        m_buzzButtons[i] = controller ? controller->GetButtonByID(base + 3) : nullptr;
    }
}

void WiiPointNClickController::EndUnloadImpl()
{
    // The controls belonged to the configuration just released.
    for (unsigned int i = 0; i < NUM_PLAYERS; ++i)
    {
        m_buzzers[i].SetAxes(nullptr, nullptr);
        m_buzzButtons[i] = nullptr;
    }
    // Runs last, once no detector or button here refers to the controls any more.
    PointNClickControllerBase::EndUnloadImpl();
}
} // namespace Game
