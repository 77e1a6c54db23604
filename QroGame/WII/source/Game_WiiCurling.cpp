// The curling game's console input: aiming with the pointer and the direction buttons, the
// swing power meter and the spin from the remote's tilt.
#include "Game_Curling.h"
#include "Game_CurlingPlayer.h"
#include "Game_CurlingSimulation.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"
#include "Game_WiiMiniGameController.h"

#include "VC_Axis.h"
#include "VC_Button.h"
#include "VC_VirtualController.h"

#include <cmath>

namespace Game
{
// The one swing meter of the game, shared by its players, who throw one after another.
WiiMiniGameController g_curlingController;

namespace
{
// The controller file's ids: button 1 measures the swing and locks the spin, buttons 3 to 6
// move the aim, axes 1 to 3 are the remote's acceleration (axis 1 also tilts the spin).
constexpr long CURLING_BUTTON_POWER = 1;
constexpr long CURLING_BUTTON_AIM_UP = 3;
constexpr long CURLING_BUTTON_AIM_DOWN = 4;
constexpr long CURLING_BUTTON_AIM_LEFT = 5;
constexpr long CURLING_BUTTON_AIM_RIGHT = 6;
constexpr long CURLING_AXIS_X = 1;
constexpr long CURLING_AXIS_Y = 2;
constexpr long CURLING_AXIS_Z = 3;
// Deflections are 2.30 fixed point.
constexpr float CURLING_FIXED_ONE = 1073741824.0f;
// A tilt beyond this turns the spin.
constexpr float CURLING_TILT_LIMIT = 0.1f;

// A missing controller or an id it has no button for counts as not held, so callers need no null
// check.
bool CurlingHeld(const VirtualController* controller, long id)
{
    const Button* button = controller ? controller->GetButtonByID(id) : nullptr;
    return button && button->GetPressed();
}

// A missing controller or axis reads as 0, which means no tilt and no acceleration. A raw
// deflection of 536870912 gives 0.5.
float CurlingAxis(const VirtualController* controller, long id)
{
    const Axis* axis = controller ? controller->GetAxisByID(id) : nullptr;
    return axis ? static_cast<float>(axis->GetDeflection()) / CURLING_FIXED_ONE : 0.0f;
}

float CurlingPointerAxis(const WeakPtr<Axis>& axis)
{
    return axis.IsNull() ? 0.0f : static_cast<float>(axis->GetDeflection()) / CURLING_FIXED_ONE;
}

// The extent and offset of a pointer axis that map it onto 0..1.
void CurlingPickingRange(const WeakPtr<Axis>& axis, float& extent, float& offset)
{
    // Without an axis the range falls back to -1..1.
    const float minimum = axis.IsNull() ? -1.0f : static_cast<float>(axis->GetMinValue()) / CURLING_FIXED_ONE;
    const float maximum = axis.IsNull() ? 1.0f : static_cast<float>(axis->GetMaxValue()) / CURLING_FIXED_ONE;
    // A value maps as (value + offset) / extent. The range -1..1 gives extent 2 and offset 1, so 0
    // lands on 0.5; 0.25..1 gives extent 0.75 and offset -0.25.
    if (minimum < 0.0f)
    {
        extent = maximum + std::fabs(minimum);
        offset = std::fabs(minimum);
    }
    else
    {
        extent = maximum - std::fabs(minimum);
        offset = -std::fabs(minimum);
    }
}
} // namespace

bool Curling::PointerLeftReleased() const
{
    return MiniGameServices::Get().IsButtonReleased(m_currentPlayer, MiniGameServices::BUTTON_LEFT);
}

// The screen size and offsets are in normalised deflection units, not pixels, and hold for the
// pointer of the player whose turn it is at the call.
void Curling::InitPicking()
{
    const Pointer& pointer = MiniGameServices::Get().GetPlayer(m_currentPlayer).GetPointer();
    CurlingPickingRange(pointer.GetPointerHorizontal(), m_screenWidth, m_pickingXOffset);
    CurlingPickingRange(pointer.GetPointerVertical(), m_screenHeight, m_pickingYOffset);
}

// Reset also zeroes the meter's parameters; HandleUserInput stores them again before it next asks
// for a power.
void Curling::ResetPower()
{
    m_power = 0.0f;
    g_curlingController.Reset();
}

// The power button splits the work: while it is up the tilt turns the spin and m_power keeps its
// last value, while it is down the meter runs and the spin stands still.
void Curling::HandleUserInput()
{
    // Repeated every frame because ResetPower wipes the parameters; the running power, fall speed
    // and timer are not touched by it.
    g_curlingController.Init(m_inputShakeThreshold, m_inputUpSpeed, m_inputDownAcceleration,
                             m_inputStartAccelerationLimit, m_inputDownTime, m_inputMinLimit, m_inputMaxLimit);
    const VirtualController* controller = MiniGameServices::Get().GetPlayer(m_currentPlayer).GetController();
    const bool held = CurlingHeld(controller, CURLING_BUTTON_POWER);
    const float x = CurlingAxis(controller, CURLING_AXIS_X);
    const float y = CurlingAxis(controller, CURLING_AXIS_Y);
    const float z = CurlingAxis(controller, CURLING_AXIS_Z);
    if (!held)
    {
        // One step a frame, whatever the frame's length.
        if (x < -CURLING_TILT_LIMIT)
            m_spin += m_wiiRotationSpeed;
        else if (x > CURLING_TILT_LIMIT)
            m_spin -= m_wiiRotationSpeed;
        m_spin = SnapSpin(m_spin);
    }
    else
    {
        // Each call can use up one frame's update time, so a second call in the same frame would
        // make the meter run too fast.
        m_power = g_curlingController.GetPower(x, y, z);
    }
}

// A pointer release places the aim directly, then the direction buttons shift it from there, so
// both can act in one frame.
void Curling::HandleUserInputAim()
{
    MiniGameServices& services = MiniGameServices::Get();
    Player& player = services.GetPlayer(m_currentPlayer);
    if (PointerLeftReleased())
    {
        m_cursorX = CurlingPointerAxis(player.GetPointer().GetPointerHorizontal());
        // Cursor y grows downwards, as the up button's subtraction below shows, hence the changed
        // sign.
        m_cursorY = -CurlingPointerAxis(player.GetPointer().GetPointerVertical());
        if (ShowAnimRock(m_cursorX, m_cursorY))
        {
            if (!m_gui.ButtonVisible())
                m_gui.ShowButton(true);
            m_sfxCurlingAim00.Play();
        }
    }
    CurlingPlayer* thrower = m_simulation->GetCurrentPlayer();
    // The buttons only move an aim rock that is already shown, and never for a computer player.
    if (thrower && thrower->AimRockVisible() && !IsCurrentPlayerCPU())
    {
        const float oldX = m_cursorX;
        const float oldY = m_cursorY;
        const VirtualController* controller = player.GetController();
        // The four tests are independent: opposite buttons cancel out and two neighbouring ones
        // move diagonally.
        if (CurlingHeld(controller, CURLING_BUTTON_AIM_UP))
            m_cursorY -= m_cursorSpeed;
        if (CurlingHeld(controller, CURLING_BUTTON_AIM_DOWN))
            m_cursorY += m_cursorSpeed;
        if (CurlingHeld(controller, CURLING_BUTTON_AIM_LEFT))
            m_cursorX -= m_cursorSpeed;
        if (CurlingHeld(controller, CURLING_BUTTON_AIM_RIGHT))
            m_cursorX += m_cursorSpeed;
        // A refused position takes back both coordinates, so a diagonal step that fails on one
        // axis does not slide along the other.
        if (!ShowAnimRock(m_cursorX, m_cursorY))
        {
            m_cursorX = oldX;
            m_cursorY = oldY;
        }
    }
    if (m_gui.ButtonAimCompleteReleased())
        m_isAimDone = 1;
}

// HandleUserInput has to run first, since the simulation is handed the power and spin it has just
// updated.
void Curling::HandleUserInputPowerAndSpin()
{
    HandleUserInput();
    m_simulation->SetPower(m_power);
    m_simulation->SetSpin(GetSpin());
    // The same button test as in HandleUserInput, so the locked arrow appears in the frame in
    // which the spin stops following the tilt.
    if (CurlingHeld(MiniGameServices::Get().GetPlayer(m_currentPlayer).GetController(), CURLING_BUTTON_POWER))
    {
        m_spinLocked = 1;
        m_gui.ShowLockedArrow(true);
    }
    else
    {
        m_spinLocked = 0;
        // In the frame of a pointer release the spin display and the arrow are left as they are.
        if (!PointerLeftReleased())
        {
            GuiShowSpin(m_simulation->GetSpin() / SPIN_SCALE);
            m_gui.ShowLockedArrow(false);
        }
    }
}
} // namespace Game
