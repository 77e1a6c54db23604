/*
 * Wraps one kit movie instance, holding a reference to it for the wrapper's whole life.
 * Construction fits the movie to the render window and ends by registering with the core;
 * destruction undoes this in reverse. Most methods pass straight through to the kit, while a
 * visibility change is first announced to the core. The Invoke overloads fix the accepted argument
 * types and share one template that converts the arguments to kit values in order.
 */
#include "Base_GFx_MovieView.h"

#include "Base_GFx_Core.h"

#include "OgreRenderWindow.h"
#include "OgreRoot.h"
#include "OgreViewport.h"

namespace Base
{
namespace GFx
{
namespace
{
// The kit catches up at most this many frames per advance.
constexpr unsigned FRAME_CATCH_UP_COUNT = 2;
} // namespace

// For a movie 480 high in a 1280 x 960 window whose viewport 0 is 960 wide, Scale is 480 / 960 =
// 0.5 and AspectRatio is 960 / 1280 = 0.75. The movie's own width plays no part.
GViewport MovieView::FitViewport(const GViewport& movie, int windowWidth, int windowHeight, int viewportWidth)
{
    GViewport fitted = movie;
    fitted.BufferWidth = fitted.Width = windowWidth;
    fitted.BufferHeight = fitted.Height = windowHeight;
    fitted.Left = fitted.Top = 0;
    // A window height of zero would divide by zero, so the scale falls back to 1; the aspect ratio
    // below does the same for a zero width.
    fitted.Scale = windowHeight ? static_cast<float>(movie.Height) / static_cast<float>(windowHeight) : 1.0f;
    fitted.AspectRatio =
        windowWidth ? static_cast<float>(viewportWidth) / static_cast<float>(windowWidth) : 1.0f;
    return fitted;
}

MovieView::MovieView(GFxMovieView* movieView) : m_movieView(movieView), m_zOrder(DEFAULT_Z_ORDER)
{
    m_movieView->AddRef();
    GViewport viewport;
    m_movieView->GetViewport(&viewport);
    // Without a render window (headless tools) the movie keeps its own viewport.
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    Ogre::RenderWindow* window = root ? root->getAutoCreatedWindow() : nullptr;
    if (window)
    {
        // A window that has no viewport yet counts as filled by one, which makes the aspect ratio
        // 1.
        const int viewportWidth = window->getNumViewports() > 0 ? window->getViewport(0)->getActualWidth()
                                                                : static_cast<int>(window->getWidth());
        viewport = FitViewport(viewport, static_cast<int>(window->getWidth()),
                               static_cast<int>(window->getHeight()), viewportWidth);
    }
    m_movieView->SetVisible(false);
    // With the kit's own scaling off, the size on screen follows from the viewport's Scale and
    // AspectRatio set above.
    m_movieView->SetViewScaleMode(GFxMovieView::SM_NoScale);
    m_movieView->SetViewAlignment(GFxMovieView::Align_Center);
    m_movieView->SetViewport(viewport);
    Core& core = Core::GetSingleton();
    m_movieView->SetMouseCursorCount(core.GetMouseCount());
    // Comes last: once registered, the view can be reached through the core, so its viewport,
    // hidden state and cursor count must already be in place.
    core._RegisterMovieView(this);
}

MovieView::~MovieView()
{
    // Unregistering first means the core no longer lists the view when its kit movie may be freed.
    Core::GetSingleton()._UnregisterMovieView(this);
    m_movieView->Release();
}

void MovieView::Update(float dt)
{
    m_movieView->Advance(dt, FRAME_CATCH_UP_COUNT);
}

void MovieView::Render()
{
    m_movieView->Display();
}

void MovieView::SetVisible(int visible)
{
    const bool show = visible != 0;
    // Both sides are bool, so any non-zero argument counts as the same shown state and a repeated
    // call sends the mice nothing.
    if (show == m_movieView->GetVisible())
        return;
    // During this call GetVisible still reports the old state; the new one travels as the
    // argument.
    Core::GetSingleton()._OnMovieViewVisibilityChanged(*this, show ? 1 : 0);
    m_movieView->SetVisible(show);
}

int MovieView::GetVisible() const
{
    return m_movieView->GetVisible() ? 1 : 0;
}

void MovieView::SetBackgroundAlpha(float alpha)
{
    m_movieView->SetBackgroundAlpha(alpha);
}

void MovieView::GetViewport(GViewport* viewport) const
{
    m_movieView->GetViewport(viewport);
}

void MovieView::HandleEvent(const GFxEvent& event)
{
    m_movieView->HandleEvent(event);
}

void MovieView::SetExternalInterface(GFxExternalInterface* receiver)
{
    m_movieView->SetExternalInterface(receiver);
}

bool MovieView::Invoke(const char* path, GFxValue* result)
{
    // With no arguments the kit receives a null array and a count of zero; the template's
    // one-element array merely avoids a zero length.
    return _Invoke(path, result);
}
// A plain int argument is ambiguous between the unsigned, double and bool overloads, so callers
// write 3u or cast.
bool MovieView::Invoke(const char* path, GFxValue* result, unsigned int a)
{
    return _Invoke(path, result, a);
}
bool MovieView::Invoke(const char* path, GFxValue* result, double a)
{
    return _Invoke(path, result, a);
}
bool MovieView::Invoke(const char* path, GFxValue* result, bool a)
{
    return _Invoke(path, result, a);
}
// Without this overload a string pointer would convert to bool and the script would receive true
// instead of the text.
bool MovieView::Invoke(const char* path, GFxValue* result, const char* a)
{
    return _Invoke(path, result, a);
}
bool MovieView::Invoke(const char* path, GFxValue* result, unsigned int a, unsigned int b)
{
    return _Invoke(path, result, a, b);
}
bool MovieView::Invoke(const char* path, GFxValue* result, unsigned int a, double b)
{
    return _Invoke(path, result, a, b);
}
bool MovieView::Invoke(const char* path, GFxValue* result, unsigned int a, bool b)
{
    return _Invoke(path, result, a, b);
}
bool MovieView::Invoke(const char* path, GFxValue* result, unsigned int a, const char* b)
{
    return _Invoke(path, result, a, b);
}
bool MovieView::Invoke(const char* path, GFxValue* result, bool a, bool b)
{
    return _Invoke(path, result, a, b);
}
// Both floats are widened to double, so the script sees the same kind of number as from the double
// pair. Mixing one float with one double is ambiguous.
bool MovieView::Invoke(const char* path, GFxValue* result, float a, float b)
{
    return _Invoke(path, result, a, b);
}
bool MovieView::Invoke(const char* path, GFxValue* result, double a, double b)
{
    return _Invoke(path, result, a, b);
}
bool MovieView::Invoke(const char* path, GFxValue* result, unsigned int a, unsigned int b, unsigned int c)
{
    return _Invoke(path, result, a, b, c);
}
bool MovieView::Invoke(const char* path, GFxValue* result, unsigned int a, unsigned int b, unsigned int c,
                       unsigned int d)
{
    return _Invoke(path, result, a, b, c, d);
}
bool MovieView::Invoke(const char* path, GFxValue* result, const char* a, const char* b, const char* c)
{
    return _Invoke(path, result, a, b, c);
}
bool MovieView::Invoke(const char* path, GFxValue* result, const char* a, unsigned int b, unsigned int c)
{
    return _Invoke(path, result, a, b, c);
}
bool MovieView::Invoke(const char* path, GFxValue* result, unsigned int a, unsigned int b, const char* c)
{
    return _Invoke(path, result, a, b, c);
}
bool MovieView::Invoke(const char* path, GFxValue* result, unsigned int a, unsigned int b, double c, double d)
{
    return _Invoke(path, result, a, b, c, d);
}
bool MovieView::Invoke(const char* path, GFxValue* result, unsigned int a, unsigned int b, unsigned int c,
                       unsigned int d, unsigned int e)
{
    return _Invoke(path, result, a, b, c, d, e);
}
} // namespace GFx
} // namespace Base
