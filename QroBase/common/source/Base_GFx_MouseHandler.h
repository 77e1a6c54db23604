// Turns two pointer axes and two buttons of the movie core's UI virtual controller into the
// kit's mouse events for one mouse. Main thread only.
#pragma once

#include "Sys_Bitfield.h"
#include "Sys_GrowOnlyUnitHeap.h"
#include "Sys_WeakPtr.h"

#include "movie/movie.h"

class Axis;
class Button;
class VirtualController;

namespace Base
{
namespace GFx
{
class MovieView;

class MouseHandler
{
public:
    static constexpr unsigned NUM_BUTTONS = 2;
    // Identifiers in the UI configuration for mouse i: 10i + these.
    static constexpr long ID_STRIDE = 10;
    static constexpr long ID_AXIS_HORIZONTAL = 1;
    static constexpr long ID_AXIS_VERTICAL = 2;
    static constexpr long ID_BUTTON_0 = 3;
    static constexpr long ID_BUTTON_1 = 4;
    // Position meaning "off the movie"; delivered unscaled so that it stays finite.
    static constexpr float OFF_POSITION = 3.402823466e+38f;

    MouseHandler();

    // Disables the handler and binds the mouse's axes and buttons; true when all four were
    // found. A handler missing any of them stays inert: it reads nothing and queues no event.
    bool Init(WeakPtr<VirtualController> controller, unsigned int mouse);

    // Only while enabled: replaces the queue with this frame's events (a move, then button
    // 0 and 1 changes; at most three).
    void Update();
    // Hands the queued events to the view, coordinates in its viewport's pixels. The queue
    // stays: the core delivers it to every visible view.
    void UpdateMovieView(MovieView& view);
    // Either way the position becomes the off position; disabling also queues one move
    // there, which every visible view receives each frame until the handler is enabled.
    void SetEnabled(int enabled);
    int IsEnabled() const { return m_enabled; }
    // Sends the view a move and its held buttons directly: to the pointer's position with
    // buttons down when it is shown, to the off position with buttons up when it is hidden.
    void OnMovieViewVisibilityChanged(MovieView& view, int visible);

    float GetMouseX() const { return m_mouseX; }
    float GetMouseY() const { return m_mouseY; }
    unsigned GetNumQueuedEvents() const { return m_events.GetCount(); }
    const GFxMouseEvent& GetQueuedEvent(unsigned i) const;

private:
    void PushEvent(GFxEvent::EventType type, unsigned button);
    void _UpdateButton(unsigned _id, bool down);
    bool IsBound() const;
    GFxMouseEvent MakeEvent(GFxEvent::EventType type, unsigned button, float x, float y) const;
    static GFxMouseEvent ToPixels(GFxMouseEvent event, const GViewport& viewport);

    WeakPtr<VirtualController> m_virtualController;
    WeakPtr<Axis> m_pointerHorizontal;
    WeakPtr<Axis> m_pointerVertical;
    WeakPtr<Button> m_buttons[NUM_BUTTONS];
    Sys::Bitfield<unsigned long> m_buttonsPressed;
    unsigned int m_mouseId;
    float m_mouseX;
    float m_mouseY;
    // The most one update queues: a move and two button changes.
    Sys::GrowOnlyUnitHeap<GFxMouseEvent, Sys::GrowOnlyUnitHeapStaticAllocator<GFxMouseEvent, 3>> m_events;
    int m_enabled;
};
} // namespace GFx
} // namespace Base
