/*
 * Passes the milking display's values to the Flash movie by calling its root functions by name.
 * Each such call first asks for the movie view and does nothing while there is none, so a value
 * set too early is lost and must be set again. Amounts and times are turned into text by static
 * functions that need no movie, and the setters hand over the finished strings.
 */
#include "Game_CowMilkingGui.h"

#include "Base_GFx_MovieView.h"

#include "Sys_TunedValue.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace Game
{
CowMilkingGui::CowMilkingGui(void* parent) : MiniGameBaseGui(parent)
{
    Init("GUI_Melken.gfx", "Scaleform");
}

CowMilkingGui::~CowMilkingGui() {}

// The bars are reset on hiding as well as on showing, so the next turn doesn't start with old
// positions.
void CowMilkingGui::Show(bool show)
{
    ResetDugBar();
    ShowDugBar(show);
    ShowTimeLeft(show);
    ShowBestPlayer(show);
    ShowPlayerMilkAmount(show);
}

void CowMilkingGui::ShowDugBar(bool show)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showMelker", nullptr, show);
}

void CowMilkingGui::ShowTimeLeft(bool show)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showTimeLeft", nullptr, show);
}

void CowMilkingGui::ShowBestPlayer(bool show)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showBestPlayer", nullptr, show);
}

void CowMilkingGui::ShowPlayerMilkAmount(bool show)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showPlayerMilkAmount", nullptr, show);
}

void CowMilkingGui::ResetDugBar()
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.resetMelker", nullptr);
}

void CowMilkingGui::SetBestPlayerName(const char* name)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setBestPlayerName", nullptr, name);
}

// Splits by truncation: 12.5 gives 12 millilitres, 50 in microseconds, which really holds
// hundredths, and 12.5 as the return value.
float CowMilkingGui::GetMilkAmount(float milk, int& milliliters, int& microseconds)
{
    // A turn gives a few ten thousand at most, unless a tuning file scales the amounts beyond
    // what an int holds.
    milliliters = Sys::TunedToInt(milk, INT_MIN, INT_MAX, "CowMilking_CowMilkAmount");
    // Beside a saturated count (or none, for NaN) the remainder is no fraction: no hundredths.
    const float fraction = milk - static_cast<float>(milliliters);
    microseconds = std::fabs(fraction) < 1.0f ? static_cast<int>(100.0f * fraction) : 0;
    return static_cast<float>(milliliters) + static_cast<float>(microseconds) / 100.0f;
}

// The hundredths are worked out but not shown, so 12.5 reads "12 ml".
std::string CowMilkingGui::AmountText(float amount, bool empty)
{
    if (empty)
        return "---";
    int whole = 0;
    int hundredths = 0;
    GetMilkAmount(amount, whole, hundredths);
    char text[32];
    std::snprintf(text, sizeof text, "%i ml", whole);
    return text;
}

// For 83.5 seconds: one minute, 23.5 seconds after it, of which 23 are whole, and 50 hundredths,
// giving "01:23:50".
std::string CowMilkingGui::TimeText(float timeLeft)
{
    unsigned int minutes = 0;
    unsigned int seconds = 0;
    unsigned int hundredths = 0;
    // Converting a negative float to unsigned is undefined in C++, so zero, negative and NaN times
    // skip the arithmetic and keep the zeros.
    if (timeLeft > 0.0f)
    {
        minutes = static_cast<unsigned int>(timeLeft / 60.0f);
        const float afterMinutes = timeLeft - 60.0f * static_cast<float>(minutes);
        seconds = static_cast<unsigned int>(afterMinutes);
        hundredths = static_cast<unsigned int>(100.0f * (timeLeft - (60.0f * static_cast<float>(minutes) +
                                                                     static_cast<float>(seconds))));
    }
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", minutes, seconds, hundredths);
    return text;
}

void CowMilkingGui::SetBestPlayerMilkAmount(float amount, bool empty)
{
    // The temporary string lives until the end of this statement, long enough for the pointer to
    // hold during the call.
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setBestPlayerMilkAmount", nullptr, AmountText(amount, empty).c_str());
}

void CowMilkingGui::SetPlayerMilkAmount(float amount, bool empty)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setPlayerMilkAmount", nullptr, AmountText(amount, empty).c_str());
}

void CowMilkingGui::SetTimeLeft(float timeLeft)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setTimeLeft", nullptr, TimeText(timeLeft).c_str());
}

// The movie numbers the left bar 1 and the right bar 2, while the cow's Dug01, also 1, is the
// right side. Casting one enum to the other would swap the sides.
void CowMilkingGui::SetDugBarPosition(DugID melkerID, unsigned int position)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.melkerBarPosition", nullptr, static_cast<unsigned int>(melkerID), position);
}

void CowMilkingGui::PlayerMilking(DugID melkerID, bool milking)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.playerGreiftZitze", nullptr, static_cast<unsigned int>(melkerID), milking);
}
} // namespace Game
