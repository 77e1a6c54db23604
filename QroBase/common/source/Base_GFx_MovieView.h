// The program's handle of one running movie: drawing depth, visibility, advance, input
// events and calls into the movie's ActionScript.
#pragma once

#include "movie/movie.h"

namespace Base
{
namespace GFx
{
class MovieView
{
public:
    // Depth of a new view; lower depths draw first.
    static constexpr unsigned char DEFAULT_Z_ORDER = 127;

    // Takes a reference to the kit movie, fits its viewport to the render window, hides it
    // and registers with the movie core. Loader or main thread.
    explicit MovieView(GFxMovieView* movieView);
    // Main thread. Unregisters, then releases the kit movie.
    ~MovieView();
    MovieView(const MovieView&) = delete;
    MovieView& operator=(const MovieView&) = delete;

    // The kit viewport of a movie shown in a window of windowWidth x windowHeight pixels
    // whose viewport 0 is viewportWidth pixels wide: the whole window, scaled by the movie
    // viewport's height over the window's; other fields copied.
    static GViewport FitViewport(const GViewport& movie, int windowWidth, int windowHeight,
                                 int viewportWidth);

    // Main thread from here on.
    void Update(float dt);
    void Render();
    // Non-zero shows. Only a change tells the movie core (the mice then update the movie's
    // buttons) before the kit movie changes.
    void SetVisible(int visible);
    int GetVisible() const;
    void SetZOrder(unsigned char zOrder) { m_zOrder = zOrder; }
    unsigned char GetZOrder() const { return m_zOrder; }
    void SetBackgroundAlpha(float alpha);
    void GetViewport(GViewport* viewport) const;
    void HandleEvent(const GFxEvent& event);
    // The kit keeps a reference.
    void SetExternalInterface(GFxExternalInterface* receiver);
    GFxMovieView* GetMovieView() const { return m_movieView; }

    // Calls the ActionScript function at `path` ("_root.showButton") synchronously; result
    // (may be null) receives its return value. True when the call took place. Strings must
    // stay valid during the call; unsigned values are passed as their unsigned value.
    bool Invoke(const char* path, GFxValue* result);
    bool Invoke(const char* path, GFxValue* result, unsigned int a);
    bool Invoke(const char* path, GFxValue* result, double a);
    bool Invoke(const char* path, GFxValue* result, bool a);
    bool Invoke(const char* path, GFxValue* result, const char* a);
    bool Invoke(const char* path, GFxValue* result, unsigned int a, unsigned int b);
    bool Invoke(const char* path, GFxValue* result, unsigned int a, double b);
    bool Invoke(const char* path, GFxValue* result, unsigned int a, bool b);
    bool Invoke(const char* path, GFxValue* result, unsigned int a, const char* b);
    bool Invoke(const char* path, GFxValue* result, bool a, bool b);
    bool Invoke(const char* path, GFxValue* result, float a, float b);
    bool Invoke(const char* path, GFxValue* result, double a, double b);
    bool Invoke(const char* path, GFxValue* result, unsigned int a, unsigned int b, unsigned int c);
    bool Invoke(const char* path, GFxValue* result, unsigned int a, unsigned int b, unsigned int c, unsigned int d);
    bool Invoke(const char* path, GFxValue* result, const char* a, const char* b, const char* c);
    bool Invoke(const char* path, GFxValue* result, const char* a, unsigned int b, unsigned int c);
    bool Invoke(const char* path, GFxValue* result, unsigned int a, unsigned int b, const char* c);
    bool Invoke(const char* path, GFxValue* result, unsigned int a, unsigned int b, double c, double d);
    bool Invoke(const char* path, GFxValue* result, unsigned int a, unsigned int b, unsigned int c, unsigned int d,
                unsigned int e);

private:
    static void _SetValue(GFxValue& value, unsigned int v) { value.SetNumber(static_cast<double>(v)); }
    static void _SetValue(GFxValue& value, double v) { value.SetNumber(v); }
    static void _SetValue(GFxValue& value, float v) { value.SetNumber(static_cast<double>(v)); }
    static void _SetValue(GFxValue& value, bool v) { value.SetBoolean(v); }
    static void _SetValue(GFxValue& value, const char* v) { value.SetString(v); }

    template <typename... Args> bool _Invoke(const char* path, GFxValue* result, Args... args)
    {
        GFxValue values[sizeof...(Args) > 0 ? sizeof...(Args) : 1];
        unsigned i = 0;
        (void)i;
        ((_SetValue(values[i++], args)), ...);
        return m_movieView->Invoke(path, result, sizeof...(Args) ? values : nullptr, sizeof...(Args));
    }

    GFxMovieView* m_movieView;
    unsigned char m_zOrder;
};
} // namespace GFx
} // namespace Base
