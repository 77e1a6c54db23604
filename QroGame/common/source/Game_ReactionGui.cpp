/*
 * Passes the reaction wall's display state on to the movie: each show or set method invokes one
 * function under "_root" with a single argument. The view is fetched anew on every call, and
 * without one the call does nothing, so nothing set before the view exists is kept for later.
 * FormatTime is independent of the movie and makes the text for the time fields.
 */
#include "Game_ReactionGui.h"

#include "Base_GFx_MovieView.h"

#include <cstdio>

namespace Game
{
ReactionGui::ReactionGui(void* parent) : MiniGameBaseGui(parent)
{
    Init("GUI_Reaktion.gfx", "Scaleform");
}

ReactionGui::~ReactionGui() {}

void ReactionGui::ShowPlayerTime(bool on)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showPlayerTime", nullptr, on);
}

void ReactionGui::ShowTimeLeft(bool on)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showTimeLeft", nullptr, on);
}

void ReactionGui::ShowBestPlayer(bool on)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showBestPlayer", nullptr, on);
}

void ReactionGui::SetBestPlayerName(const char* text)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setBestPlayerName", nullptr, text);
}

void ReactionGui::SetBestPlayerTime(const char* text)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setBestPlayerTime", nullptr, text);
}

void ReactionGui::SetPlayerTime(const char* text)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setPlayerTime", nullptr, text);
}

void ReactionGui::SetTimeLeft(const char* text)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setTimeLeft", nullptr, text);
}

// Splits off whole minutes, then whole seconds, and cuts the rest down to hundredths without
// rounding: 75.5 gives 1 minute, 15 seconds and 50 hundredths, shown as "01:15:50".
std::string ReactionGui::FormatTime(float seconds, bool clampNegative)
{
    // Times beyond what the clock shows (or not numbers at all) are held at its ends.
    const float limit = 5999.99f;
    // Written as a negated comparison because any comparison with a NaN is false: a NaN lands here
    // and becomes -limit before the casts to int, which are undefined for it.
    if (!(seconds > -limit))
        seconds = -limit;
    else if (seconds > limit)
        seconds = limit;
    const int minutes = static_cast<int>(seconds / 60.0f);
    const float rest = seconds - 60.0f * static_cast<float>(minutes);
    int whole = static_cast<int>(rest);
    int hundredths = static_cast<int>(100.0f * (rest - static_cast<float>(whole)));
    // The casts cut towards zero, so a negative time has negative parts: -1.5 gives -1 second and
    // -50 hundredths, which become "00:00:00" here.
    if (clampNegative)
    {
        if (whole < 0)
            whole = 0;
        if (hundredths < 0)
            hundredths = 0;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%02i:%02i:%02i", minutes, whole, hundredths);
    return text;
}
} // namespace Game
