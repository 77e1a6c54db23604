/*
 * Samples the bound axes and buttons in Update, compares them with the remembered position and
 * held-button bits, and queues an event for each difference. Positions are kept as fractions of
 * the viewport and turned into pixels on delivery, so one queue can serve views of different
 * sizes. Init has to bind the controls before Update does anything. A view being shown or hidden
 * gets its events directly, past the queue.
 */
#include "Base_GFx_MouseHandler.h"

#include "Base_GFx_MovieView.h"

#include "Sys_Debug.h"
#include "Sys_Utils.h"

#include "VC_Axis.h"
#include "VC_VirtualController.h"

namespace Base
{
namespace GFx
{
namespace
{
// Axis values are 2.30 fixed point.
constexpr float AXIS_ONE = 1073741824.0f;
} // namespace

MouseHandler::MouseHandler()
    : m_buttonsPressed(0), m_mouseId(0), m_mouseX(OFF_POSITION), m_mouseY(OFF_POSITION), m_enabled(0)
{
}

bool MouseHandler::Init(WeakPtr<VirtualController> controller, unsigned int mouse)
{
    m_virtualController = controller;
    m_mouseId = mouse;
    // m_mouseId must already be set, because disabling queues a move that carries it.
    SetEnabled(0);
    // Mouse 2 gives base 20, so its axes are 21 and 22 and its buttons 23 and 24.
    const long base = ID_STRIDE * static_cast<long>(mouse);
    if (controller.IsNull())
        return false;
    m_pointerHorizontal = controller->GetAxisByID(base + ID_AXIS_HORIZONTAL);
    m_pointerVertical = controller->GetAxisByID(base + ID_AXIS_VERTICAL);
    m_buttons[0] = controller->GetButtonByID(base + ID_BUTTON_0);
    m_buttons[1] = controller->GetButtonByID(base + ID_BUTTON_1);
    m_mouseX = m_mouseY = OFF_POSITION;
    return IsBound();
}

bool MouseHandler::IsBound() const
{
    return !m_pointerHorizontal.IsNull() && !m_pointerVertical.IsNull() && !m_buttons[0].IsNull() &&
           !m_buttons[1].IsNull();
}

const GFxMouseEvent& MouseHandler::GetQueuedEvent(unsigned i) const
{
    // The index is not checked: it must be below GetNumQueuedEvents().
    return static_cast<const GFxMouseEvent*>(const_cast<MouseHandler*>(this)->m_events.GetBuffer())[i];
}

GFxMouseEvent MouseHandler::MakeEvent(GFxEvent::EventType type, unsigned button, float x, float y) const
{
    return GFxMouseEvent(type, button, x, y, 0.0f, m_mouseId);
}

void MouseHandler::PushEvent(GFxEvent::EventType type, unsigned button)
{
    m_events.Push(MakeEvent(type, button, m_mouseX, m_mouseY));
}

void MouseHandler::Update()
{
    // Returning before the clear keeps the off-position move that SetEnabled(0) queued.
    if (!m_enabled || !IsBound())
        return;
    m_events.Clear();
    // Maps the deflection to a fraction: 0 gives 0.5, +2^30 gives 1.0 and -2^30 gives 0.0.
    const float x = 0.5f + 0.5f * (static_cast<float>(m_pointerHorizontal->GetDeflection()) / AXIS_ONE);
    // The axis points up, the movie's y axis down.
    const float y = 0.5f - 0.5f * (static_cast<float>(m_pointerVertical->GetDeflection()) / AXIS_ONE);
    // The comparison is with the last reported position, so slow drift adds up until it exceeds
    // the tolerance and is then reported.
    if (!Sys::EqualsWithinEpsilon(x, m_mouseX) || !Sys::EqualsWithinEpsilon(y, m_mouseY))
    {
        m_mouseX = x;
        m_mouseY = y;
        PushEvent(GFxEvent::MouseMove, 0);
    }
    for (unsigned b = 0; b < NUM_BUTTONS; ++b)
        _UpdateButton(b, m_buttons[b]->GetTyped() || m_buttons[b]->GetPressed());
}

void MouseHandler::_UpdateButton(unsigned _id, bool down)
{
    SYS_ASSERT(_id < NUM_BUTTONS, "Invalid mouse button %u", _id);
    if (_id >= NUM_BUTTONS)
        return;
    const bool held = m_buttonsPressed.GetBit(_id) != 0;
    if (down && !held)
        PushEvent(GFxEvent::MouseDown, _id);
    else if (!down && held)
        PushEvent(GFxEvent::MouseUp, _id);
    // Remembering the state makes events mark changes: a button held for ten updates yields one
    // MouseDown, and its release one MouseUp.
    m_buttonsPressed.SetBit(_id, down ? 1 : 0);
}

GFxMouseEvent MouseHandler::ToPixels(GFxMouseEvent event, const GViewport& viewport)
{
    // The event is a copy, so the queued one keeps its fraction: x 0.5 becomes 320 in a viewport
    // 640 wide, and 400 in one 800 wide.
    if (event.x != OFF_POSITION)
        event.x *= static_cast<float>(viewport.Width);
    if (event.y != OFF_POSITION)
        event.y *= static_cast<float>(viewport.Height);
    return event;
}

void MouseHandler::UpdateMovieView(MovieView& view)
{
    GViewport viewport;
    const unsigned count = m_events.GetCount();
    for (unsigned i = 0; i < count; ++i)
    {
        view.GetViewport(&viewport);
        view.HandleEvent(ToPixels(GetQueuedEvent(i), viewport));
    }
}

void MouseHandler::SetEnabled(int enabled)
{
    m_enabled = enabled;
    // m_buttonsPressed is left alone, so a button let go while disabled yields its MouseUp in the
    // first update after enabling.
    m_mouseX = m_mouseY = OFF_POSITION;
    if (!enabled)
    {
        m_events.Clear();
        PushEvent(GFxEvent::MouseMove, 0);
    }
}

void MouseHandler::OnMovieViewVisibilityChanged(MovieView& view, int visible)
{
    GViewport viewport;
    view.GetViewport(&viewport);
    const float x = visible ? m_mouseX : OFF_POSITION;
    const float y = visible ? m_mouseY : OFF_POSITION;
    view.HandleEvent(ToPixels(MakeEvent(GFxEvent::MouseMove, 0, x, y), viewport));
    for (unsigned b = 0; b < NUM_BUTTONS; ++b)
    {
        if (m_buttonsPressed.GetBit(b))
            view.HandleEvent(
                ToPixels(MakeEvent(visible ? GFxEvent::MouseDown : GFxEvent::MouseUp, b, x, y), viewport));
    }
}
} // namespace GFx
} // namespace Base
