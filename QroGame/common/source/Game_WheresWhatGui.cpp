/*
 * Keeps the display state of the map screen and passes changes on to the movie as script calls
 * under _root. The flag bits, the pin table and the marker position hold the state, so without a
 * view a setter changes just the stored values. Pins and marker are moved by removing them and
 * setting them again. In the other direction, Query reads numbers from the movie for
 * GetHelperPosAndSize.
 */
#include "Game_WheresWhatGui.h"

#include "Base_GFx_MovieView.h"

#include "Sys_Debug.h"

namespace Game
{
WheresWhatGui::WheresWhatGui() : QuizGameGui(nullptr), m_flags(0ul), m_earthquakeX(0), m_earthquakeY(0)
{
    Init("GUI_Woliegtwas.gfx", "Scaleform");
}

WheresWhatGui::~WheresWhatGui() {}

void WheresWhatGui::SetHelperVisible(int visible)
{
    // Both sides are reduced to a truth value, so 1 and 5 both count as visible and a repeat makes
    // no movie call.
    if ((visible != 0) == (m_flags.GetBit(F_HELPER_VISIBLE) != 0))
        return;
    m_flags.SetBit(F_HELPER_VISIBLE, visible != 0);
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showMapBox", nullptr, visible != 0);
}

void WheresWhatGui::SetOkButtonEnabled(int enabled)
{
    if ((enabled != 0) == (m_flags.GetBit(F_OK_BUTTON_VISIBLE) != 0))
        return;
    m_flags.SetBit(F_OK_BUTTON_VISIBLE, enabled != 0);
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showOkButton", nullptr, enabled != 0);
}

// The index is not checked here; the callers have made sure that it is below 4. The movie counts
// pins from 1, so player 2 is sent as pin 3.
void WheresWhatGui::SendPin(unsigned int player, int enabled)
{
    Base::GFx::MovieView* view = GetMoveview();
    const PinState& pin = m_pinStates[player];
    if (!view)
        return;
    if (enabled)
        view->Invoke("_root.setPin", nullptr, player + 1, pin.color, static_cast<double>(pin.x),
                     static_cast<double>(pin.y));
    else
        view->Invoke("_root.killPin", nullptr, player + 1);
}

void WheresWhatGui::SetPinEnabled(unsigned int player, int enabled)
{
    if (player >= 4)
        return;
    PinState& pin = m_pinStates[player];
    if ((pin.enabled != 0) != (enabled != 0))
        SendPin(player, enabled);
    pin.enabled = enabled != 0;
}

void WheresWhatGui::SetPinPosition(unsigned int player, int x, int y)
{
    if (player >= 4)
        return;
    m_pinStates[player].x = x;
    m_pinStates[player].y = y;
    if (m_pinStates[player].enabled)
    {
        // SetPinEnabled would send nothing for a pin already on, so the pair of calls goes to
        // SendPin directly and the enabled mark stays set.
        SendPin(player, 0);
        SendPin(player, 1);
    }
}

void WheresWhatGui::SetPinColor(unsigned int player, unsigned int colour)
{
    if (player >= 4)
        return;
    m_pinStates[player].color = colour;
    if (m_pinStates[player].enabled)
    {
        SendPin(player, 0);
        SendPin(player, 1);
    }
}

void WheresWhatGui::AnimatePin(unsigned int player)
{
    SYS_ASSERT(player < 4 && m_pinStates[player].enabled, "m_pinStates[_player].enabled");
    if (player >= 4)
        return;
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.animPin", nullptr, player + 1);
}

void WheresWhatGui::SetEarthquakePosition(int x, int y)
{
    m_earthquakeX = x;
    m_earthquakeY = y;
    if (m_flags.GetBit(F_EARTHQUAKE_VISIBLE))
    {
        // Off must come before on: with the flag still set, the second call would return early and
        // the marker would keep its old place.
        SetEarthquakeEnabled(0);
        SetEarthquakeEnabled(1);
    }
}

void WheresWhatGui::SetEarthquakeEnabled(int enabled)
{
    if ((enabled != 0) == (m_flags.GetBit(F_EARTHQUAKE_VISIBLE) != 0))
        return;
    m_flags.SetBit(F_EARTHQUAKE_VISIBLE, enabled != 0);
    Base::GFx::MovieView* view = GetMoveview();
    if (!view)
        return;
    if (enabled)
        view->Invoke("_root.setEarthquake", nullptr, static_cast<double>(m_earthquakeX),
                     static_cast<double>(m_earthquakeY));
    else
        view->Invoke("_root.killEarthquake", nullptr);
}

void WheresWhatGui::ResetPins()
{
    for (unsigned int i = 0; i < 4; ++i)
    {
        // Marked on first so that SetPinEnabled sees a change and sends killPin even for a pin
        // that was off.
        m_pinStates[i].enabled = 1;
        SetPinEnabled(i, 0);
    }
}

double WheresWhatGui::Query(const char* path)
{
    Base::GFx::MovieView* view = GetMoveview();
    GFxValue result;
    if (!view || !view->Invoke(path, &result) || !result.IsNumber())
        return 0.0;
    // Kept where the conversion to an integer is defined (not a number becomes 0).
    const double value = result.GetNumber();
    return value > 0.0 ? (value < MAX_BOX_VALUE ? value : MAX_BOX_VALUE) : 0.0;
}

void WheresWhatGui::GetHelperPosAndSize(int& x, int& y, unsigned& width, unsigned& height)
{
    width = static_cast<unsigned>(Query("_root.getBoxWidth"));
    height = static_cast<unsigned>(Query("_root.getBoxHeight"));
    // The movie gives the centre: x 600 and width 401 make a left edge of 600 - 200 = 400. Halving
    // is followed by a cast to int, so the difference can go below zero instead of wrapping.
    x = static_cast<int>(Query("_root.getBoxX")) - static_cast<int>(width / 2);
    y = static_cast<int>(Query("_root.getBoxY")) - static_cast<int>(height / 2);
}
} // namespace Game
