/*
 * Forwards the minigolf display's commands to functions in the movie's root, each skipped while
 * there is no movie view. ShowBar only records a wish, which Update sends on; the ball and
 * strength calls go out at once.
 */
#include "Game_MiniGolfGui.h"

#include "Base_GFx_MovieView.h"

namespace Game
{
MiniGolfGui::MiniGolfGui(void* parent) : MiniGameBaseGui(parent), m_ranzIsVisible(0), m_show(0), m_timer(0.0f)
{
    Init("GUI_Putten.gfx", "Scaleform");
}

MiniGolfGui::~MiniGolfGui() {}

void MiniGolfGui::ShowBar(bool show)
{
    m_show = show ? 1 : 0;
}

void MiniGolfGui::Update(float seconds)
{
    MiniGameBaseGui::Update(seconds);
    if (m_timer > 0.0f)
    {
        m_timer -= seconds;
        if (m_timer < 0.0f)
            m_timer = 0.0f;
    }
    // A wish withdrawn during the lock-out sends nothing: with the bar shown, a hide and a new
    // show within the second leave both values equal.
    if (m_timer > 0.0f || m_show == m_ranzIsVisible)
        return;
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showBar", nullptr, m_show != 0);
    m_ranzIsVisible = m_show;
    m_timer = BAR_LOCK_TIME;
}

void MiniGolfGui::ShowBalls()
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.showBalls", nullptr);
}

void MiniGolfGui::HideBall(unsigned int left)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.hideBall", nullptr, left);
}

void MiniGolfGui::SetStrength(unsigned int value)
{
    if (Base::GFx::MovieView* view = GetMoveview())
        view->Invoke("_root.setStrength", nullptr, value);
}
} // namespace Game
