/*
 * Passes the curling display's settings on to functions of the Flash movie and brings the press of
 * the OK button back to the game. Outgoing calls are dropped while there is no movie view.
 * Incoming ones arrive in Callback, which sets a flag that the game polls through
 * ButtonAimCompleteReleased.
 */
#include "Game_CurlingGui.h"

#include "Base_GFx_MovieView.h"

#include <cstring>

namespace Game
{
CurlingGui::CurlingGui(void* parent) : MiniGameBaseGui(parent), m_buttonAimCompleteReleased(0), m_buttonVisible(0)
{
    Init("GUI_Curling.gfx", "Scaleform");
}

CurlingGui::~CurlingGui() {}

void CurlingGui::ShowBar(bool show)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showBar", nullptr, show);
}

void CurlingGui::SetStrength(unsigned int strength)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setStrength", nullptr, strength);
}

void CurlingGui::SetRotation(unsigned int rotation)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setRotation", nullptr, rotation);
}

void CurlingGui::ShowLockedArrow(bool show)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showLockedArrow", nullptr, show);
}

void CurlingGui::ShowButton(bool show)
{
    // Stored even without a movie view, because Callback tests this flag to decide whether an OK
    // counts.
    m_buttonVisible = show ? 1 : 0;
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showButton", nullptr, show);
}

bool CurlingGui::ButtonAimCompleteReleased()
{
    if (m_buttonAimCompleteReleased != 1)
        return false;
    // Reading consumes the press, so one OK cannot confirm twice; several presses between two
    // polls count as one.
    m_buttonAimCompleteReleased = 0;
    return true;
}

void CurlingGui::Callback(const char* methodName, const GFxValue* args, unsigned int argCount)
{
    MiniGameBaseGui::Callback(methodName, args, argCount);
    // The OK button confirms only while it is shown: a late call of an earlier aim must not
    // confirm the next one.
    if (methodName && std::strcmp(methodName, "OK") == 0 && m_buttonVisible)
        m_buttonAimCompleteReleased = 1;
}
} // namespace Game
