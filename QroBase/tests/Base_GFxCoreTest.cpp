/*
 * Tests the movie core from start-up through drawing and mouse input, using a scripted controller
 * and recorded movie calls. A typical test initialises the core, creates views, enables a mouse,
 * clears the records, advances a frame and reads what arrived. Frames are counted from the start
 * of the script, so an additional NextFrame shifts the later steps. The views share one lazily
 * loaded movie definition, and the fixture destroys them before unloading it.
 */
#include "Base_GFxTestSupport.h"

#include "Base_GFx_MouseHandler.h"
#include "Base_GFx_MovieDef.h"
#include "Base_GFx_MovieDefManager.h"
#include "Base_GFx_MovieView.h"
#include "Base_GFx_TaskManager.h"

#include "OgreWiiTestRoot.h"

#include "VC_ConfigurationWriter.h"

#include "Sys_DebugControl.h"

#include "movie/movie_control.h"

#include "OgreRenderQueueInvocation.h"
#include "OgreResourceGroupManager.h"

#include <algorithm>
#include <cfloat>
#include <functional>
#include <set>

namespace BaseGFxTest
{
namespace
{
using Base::GFx::MouseHandler;
using Base::GFx::MovieDefPtr;
using Base::GFx::MovieView;

// The scene manager's render-queue listeners (a protected list) for the hook tests.
struct ListenersOf : Ogre::SceneManager
{
    // Naming the protected member through a derived class passes the access check, yet the
    // resulting pointer belongs to SceneManager itself. It can therefore be applied to a real
    // scene manager without a cast.
    static auto Member() { return &ListenersOf::mRenderQueueListeners; }
};

// Holds the movie definition and the views a test creates, so that tests need no clean-up of their
// own. A test that destroys a view itself must also remove it from m_views, or TearDown would
// destroy it again.
class GFxCoreTest : public CoreFixture
{
protected:
    // Order matters: views are destroyed through the definition that made them, so they go before
    // it is unloaded and released. The base fixture is taken down last. Tests that create no view
    // leave the definition null, hence the check.
    void TearDown() override
    {
        for (MovieView* view : m_views)
            m_def->destroyInstance(view);
        m_views.clear();
        if (m_def)
            m_def->unload();
        m_def.reset();
        CoreFixture::TearDown();
    }

    // The first call loads the movie and later calls reuse it, so all views of a test come from
    // one definition. Depth and visibility are set before the view is returned, and showing it can
    // already send mouse events, which is why tests clear the records afterwards.
    MovieView* NewView(unsigned char zOrder = MovieView::DEFAULT_Z_ORDER, bool visible = true)
    {
        if (!m_def)
            m_def = Base::GFx::MovieDefManager::GetSingleton().load(MOVIE_A, GROUP);
        MovieView* view = m_def->createInstance();
        view->SetZOrder(zOrder);
        view->SetVisible(visible ? 1 : 0);
        m_views.push_back(view);
        return view;
    }

    // Events of the view from one mouse (mice 1 to 3 have no controls in this "GFx.vcc").
    static std::vector<MovieEventRecord> EventsOf(const MovieView* view, unsigned mouse = 0)
    {
        // Events stay in the order they were recorded, which the tests rely on when they expect a
        // move before a button change. Filtering by mouse matters because disabled mice also send
        // moves to visible views.
        std::vector<MovieEventRecord> events;
        for (const MovieEventRecord& e : MovieControlGetEvents())
            if (e.view == view->GetMovieView() && e.event.MouseIndex == mouse)
                events.push_back(e);
        return events;
    }

    void Draw(const Ogre::String& invocation = Ogre::BLANKSTRING, Ogre::uint8 group = 100)
    {
        // The flag must stay false, because setting it would make Ogre skip the whole render queue
        // group, not just the movies.
        bool skip = false;
        m_core->renderQueueStarted(group, invocation, skip);
        EXPECT_FALSE(skip);
    }

    // Where mouse 0's pointer axes put it on a 1280 x 720 viewport.
    float PixelX()
    {
        // Reads the axis back from the controller instead of repeating the scripted number, so the
        // expected position follows whatever the controller made of it.
        const float value =
            float(m_core->GetVirtualController().GetAxisByID(1)->GetDeflection()) / float(VC_ONE);
        // Maps -1..1 to 0..1280: a deflection of 0.5 gives 0.75 * 1280 = 960.
        return (0.5f + 0.5f * value) * 1280.0f;
    }
    float PixelY()
    {
        const float value =
            float(m_core->GetVirtualController().GetAxisByID(2)->GetDeflection()) / float(VC_ONE);
        // The sign is reversed because the axis grows upwards and pixels grow downwards: 0.5 gives
        // 0.25 * 720 = 180, and -1 gives 720.
        return (0.5f - 0.5f * value) * 720.0f;
    }

    // Null until NewView is first called.
    MovieDefPtr m_def;
    // Plain pointers for clean-up and lookup; the views are created and destroyed through m_def.
    std::vector<MovieView*> m_views;
};

// The core can be called before Init: queries give empty results, and Update leaves the virtual
// controller idle even with a whole second to process.
TEST_F(GFxCoreTest, NothingRunsBeforeInit)
{
    EXPECT_EQ(0u, m_core->GetMemoryUsage());
    m_core->SetLogMask(1); // no log yet: ignored
    m_core->Update(1.0f);
    EXPECT_EQ(RUN_MODE_IDLE, m_core->GetVirtualController().GetRunMode());
    EXPECT_FALSE(m_core->GetRenderConfig().GetPtr());
    EXPECT_EQ(0, m_core->IsInitialized());
}

TEST_F(GFxCoreTest, InitCreatesTheKitObjectsAndTheResourceManager)
{
    InitCore();
    EXPECT_EQ(1, m_core->IsInitialized());
    ASSERT_TRUE(m_core->GetRenderConfig().GetPtr());
    // Compared for equality, so a further render flag switched on by Init would fail here too.
    EXPECT_EQ(unsigned(GFxRenderConfig::RF_EdgeAA), m_core->GetRenderConfig()->GetRenderFlags());
    EXPECT_TRUE(m_core->GetRenderConfig()->GetRenderer());
    EXPECT_TRUE(m_core->GetFontLib().GetPtr());
    EXPECT_TRUE(m_core->GetTranslator().GetPtr());
    EXPECT_TRUE(m_core->GetTaskManager()->IsEmpty());
    EXPECT_EQ(&Base::GFx::MovieDefManager::GetSingleton(),
              Ogre::ResourceGroupManager::getSingleton()._getResourceManager("Base_GFx_MovieDef"));
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_FALSE(m_core->GetMouseHandler(i).IsEnabled());

    // A loaded movie's body is kit memory on the second arena.
    NewView();
    // The usage equals the movie file's size exactly, so creating the view has added nothing to
    // this figure.
    EXPECT_EQ(m_def->getMovieDef()->GetFileBytes(), m_core->GetMemoryUsage());
}

TEST_F(GFxCoreTest, InitWithoutHardwareControllerIsReported)
{
    Sys::DebugControl::ScopedAssertionRecorder recorder;
    // Init returns 1 even when the controller is absent, so the report is the only sign of the
    // problem, and only in builds with reports enabled.
    EXPECT_EQ(1, m_core->Init("Input"));
    if (Sys::DebugControl::kReportsEnabled)
    {
        ASSERT_EQ(1u, recorder.Count());
        EXPECT_EQ("HardwareController must be set before Init()!", recorder.Reports()[0].message);
    }
}

// Views are drawn by ascending depth, so the highest value ends up on top. They are created in a
// different order, which keeps creation order from passing the test by accident.
TEST_F(GFxCoreTest, DrawsEveryViewOnceInDepthOrderInTheNormalPassOfGroup100)
{
    InitCore();
    m_core->SetSceneManager(OgreWiiTest::SceneManager());
    MovieView* top = NewView(200);
    MovieView* middle1 = NewView(127);
    MovieView* hidden = NewView(127, false);
    MovieView* bottom = NewView(3);

    // A shadow pass of the right group and a normal pass of the wrong group must both draw
    // nothing.
    Draw(Ogre::RenderQueueInvocation::RENDER_QUEUE_INVOCATION_SHADOWS);
    Draw(Ogre::BLANKSTRING, 99);
    EXPECT_TRUE(MovieControlGetDisplays().empty());

    Draw();
    const auto displays = MovieControlGetDisplays();
    // The hidden view gets a display call too, so there are four records, one of them marked as
    // not drawn.
    ASSERT_EQ(4u, displays.size());
    EXPECT_EQ(bottom->GetMovieView(), displays[0].view);
    // The two views at depth 127 are compared as a set, which leaves their order among themselves
    // open.
    EXPECT_EQ(std::set<const GFxMovieView*>({middle1->GetMovieView(), hidden->GetMovieView()}),
              std::set<const GFxMovieView*>({displays[1].view, displays[2].view}));
    EXPECT_EQ(top->GetMovieView(), displays[3].view);
    EXPECT_EQ(1, std::count_if(displays.begin(), displays.end(),
                               [](const MovieDisplayRecord& d) { return !d.drawn; }));

    auto& listeners = OgreWiiTest::SceneManager()->*ListenersOf::Member();
    EXPECT_EQ(1, std::count(listeners.begin(), listeners.end(), m_core.get()));
    // Setting the scene manager to null has to take the core off the listener list, or the scene
    // manager would keep a pointer to it.
    m_core->SetSceneManager(nullptr);
    EXPECT_EQ(0, std::count(listeners.begin(), listeners.end(), m_core.get()));
}

TEST_F(GFxCoreTest, ViewsRegisterInCreationOrderAndUnregisterOnce)
{
    InitCore();
    MovieView* a = NewView();
    MovieView* b = NewView();
    EXPECT_EQ((std::vector<MovieView*>{a, b}), m_core->GetMovieViews());
    EXPECT_EQ(127, a->GetZOrder());
    // This address was never registered and points to no view. The call has to return 0 without
    // reading through it.
    EXPECT_EQ(0, m_core->_UnregisterMovieView(reinterpret_cast<MovieView*>(0x10)));
    m_def->destroyInstance(a);
    // Removed by hand because the view is already gone and TearDown would otherwise destroy it a
    // second time.
    m_views.erase(m_views.begin());
    EXPECT_EQ((std::vector<MovieView*>{b}), m_core->GetMovieViews());
}

TEST_F(GFxCoreTest, NewViewIsHiddenAndSetUpForTheCore)
{
    InitCore();
    MovieView* view = NewView(127, false);
    GFxMovieView* movie = view->GetMovieView();
    EXPECT_FALSE(movie->GetVisible());
    EXPECT_EQ(0.0f, movie->GetBackgroundAlpha());
    EXPECT_EQ(GFxMovieView::SM_NoScale, movie->GetViewScaleMode());
    EXPECT_EQ(GFxMovieView::Align_Center, movie->GetViewAlignment());
    // One cursor for each of the core's four mouse handlers.
    EXPECT_EQ(4u, movie->GetMouseCursorCount());
    EXPECT_EQ(m_core->GetTaskManager().GetPtr(), movie->GetTaskManager());
}

TEST_F(GFxCoreTest, ViewportFitsTheWindow)
{
    GViewport movie;
    movie.Width = movie.BufferWidth = 1280;
    movie.Height = movie.BufferHeight = 720;
    movie.Left = 5;
    movie.Flags = 7;
    // The scale is the height ratio, 720 / 480 = 1.5, not the width ratio of 2. The aspect ratio
    // is the last argument over the window width, 600 / 640. The left offset of 5 is reset to 0,
    // while the flags are carried over.
    const GViewport fitted = MovieView::FitViewport(movie, 640, 480, 600);
    EXPECT_EQ(640, fitted.Width);
    EXPECT_EQ(640, fitted.BufferWidth);
    EXPECT_EQ(480, fitted.Height);
    EXPECT_EQ(480, fitted.BufferHeight);
    EXPECT_EQ(0, fitted.Left);
    EXPECT_FLOAT_EQ(1.5f, fitted.Scale);
    EXPECT_FLOAT_EQ(600.0f / 640.0f, fitted.AspectRatio);
    EXPECT_EQ(7u, fitted.Flags);
}

TEST_F(GFxCoreTest, ScriptedPointerReachesVisibleViewsInPixels)
{
    // A script line starts with the number of the frame it applies to. The pointer is repeated in
    // frame 2 so that only the button changes there.
    InitCore("1 remote 1 pointer 0.5 0\n"
             "2 remote 1 pointer 0.5 0 buttons B\n"
             "3 remote 1 pointer 1 -1 buttons none\n");
    MovieView* shown = NewView();
    MovieView* hidden = NewView(127, false);
    m_core->SetMouseEnabled(0, 1);
    // Clearing here drops what creating and enabling sent, so the counts below belong to single
    // frames.
    MovieControlClearRecords();

    NextFrame(); // frame 1: the pointer moves
    auto events = EventsOf(shown);
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(GFxEvent::MouseMove, events[0].event.Type);
    EXPECT_FLOAT_EQ(PixelX(), events[0].event.x);
    EXPECT_FLOAT_EQ(PixelY(), events[0].event.y);
    EXPECT_GT(PixelX(), 640.0f) << "right of the centre";
    EXPECT_EQ(0u, events[0].event.MouseIndex);

    MovieControlClearRecords();
    NextFrame(); // frame 2: button B down, pointer still
    events = EventsOf(shown);
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(GFxEvent::MouseDown, events[0].event.Type);
    // Button B has index 1; A is 0.
    EXPECT_EQ(1u, events[0].event.Button);

    MovieControlClearRecords();
    NextFrame(); // frame 3: moved to the edge, button up
    events = EventsOf(shown);
    // Both changes fall in one frame, and the move comes first, so the release happens at the new
    // position.
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(GFxEvent::MouseMove, events[0].event.Type);
    EXPECT_FLOAT_EQ(PixelX(), events[0].event.x);
    EXPECT_FLOAT_EQ(PixelY(), events[0].event.y);
    EXPECT_EQ(GFxEvent::MouseUp, events[1].event.Type);

    for (const MovieEventRecord& e : MovieControlGetEvents())
        EXPECT_NE(hidden->GetMovieView(), e.view) << "hidden views get no events";
}

TEST_F(GFxCoreTest, DisabledMouseKeepsSendingOneFiniteMoveOffTheMovie)
{
    InitCore("1 remote 1 pointer 0 0\n");
    MovieView* view = NewView();
    m_core->SetMouseEnabled(0, 1);
    NextFrame();
    m_core->SetMouseEnabled(0, 0);
    // Two frames show that the move is repeated, not sent once when the mouse is disabled.
    for (int frame = 0; frame < 2; ++frame)
    {
        MovieControlClearRecords();
        NextFrame();
        // Mice 1 to 3 were disabled by Init and send theirs too.
        std::set<unsigned> mice;
        for (const MovieEventRecord& e : MovieControlGetEvents())
        {
            mice.insert(e.event.MouseIndex);
            EXPECT_EQ(view->GetMovieView(), e.view);
            EXPECT_EQ(GFxEvent::MouseMove, e.event.Type);
            // The off-movie position must not go through the pixel mapping: multiplying FLT_MAX by
            // 1280 overflows a float to infinity, and this comparison would fail.
            EXPECT_EQ(FLT_MAX, e.event.x);
            EXPECT_EQ(FLT_MAX, e.event.y);
        }
        EXPECT_EQ(4u, MovieControlGetEvents().size());
        EXPECT_EQ(4u, mice.size());
    }
}

TEST_F(GFxCoreTest, ShowingAndHidingAViewUpdatesItsButtons)
{
    InitCore("1 remote 1 pointer -0.5 0.5 buttons A\n");
    MovieView* view = NewView(127, false);
    m_core->SetMouseEnabled(0, 1);
    // The frame runs while the view is hidden, so the mouse already has its position and button A
    // down before the view can receive them.
    NextFrame();
    MovieControlClearRecords();

    view->SetVisible(5);
    // Showing the view sends events at once, without waiting for a frame: three moves from the
    // disabled mice plus a move and a press from mouse 0. Any nonzero argument counts as visible.
    EXPECT_EQ(5u, MovieControlGetEvents().size()) << "the disabled mice 1 to 3 move off";
    auto events = EventsOf(view);
    // Mouse 0 moves to its pointer (in pixels) and presses A.
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(GFxEvent::MouseMove, events[0].event.Type);
    EXPECT_FLOAT_EQ(PixelX(), events[0].event.x);
    EXPECT_LT(PixelX(), 640.0f);
    EXPECT_EQ(GFxEvent::MouseDown, events[1].event.Type);
    EXPECT_EQ(0u, events[1].event.Button);
    EXPECT_TRUE(view->GetVisible());

    MovieControlClearRecords();
    view->SetVisible(7); // already visible: nothing
    EXPECT_TRUE(EventsOf(view).empty());

    // Hiding moves the mouse off and then releases the button, so the movie is not left with a
    // button held down.
    view->SetVisible(0);
    events = EventsOf(view);
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(FLT_MAX, events[0].event.x);
    EXPECT_EQ(GFxEvent::MouseUp, events[1].event.Type);
    EXPECT_FALSE(view->GetVisible());
}

// Follows a press across a disabled period: the mouse has to remember that B went down, or the
// release in frame 4 would never be queued.
TEST_F(GFxCoreTest, ButtonHeldWhileDisabledIsReleasedAfterEnabling)
{
    InitCore("1 remote 1 pointer 0 0 buttons B\n"
             "4 remote 1 pointer 0 0 buttons none\n");
    NewView();
    MouseHandler& mouse = m_core->GetMouseHandler(0);
    m_core->SetMouseEnabled(0, 1);
    NextFrame(); // frame 1: move and B down
    ASSERT_EQ(2u, mouse.GetNumQueuedEvents());
    m_core->SetMouseEnabled(0, 0);
    NextFrame();
    NextFrame();
    m_core->SetMouseEnabled(0, 1);
    NextFrame(); // frame 4: B released
    ASSERT_EQ(2u, mouse.GetNumQueuedEvents());
    // The pointer is at 0 0 in both script lines, so this move comes from the mouse returning to
    // the movie, not from the pointer changing.
    EXPECT_EQ(GFxEvent::MouseMove, mouse.GetQueuedEvent(0).Type);
    EXPECT_EQ(GFxEvent::MouseUp, mouse.GetQueuedEvent(1).Type);
    EXPECT_EQ(1u, mouse.GetQueuedEvent(1).Button);
    NextFrame(); // held still: nothing more
    EXPECT_EQ(0u, mouse.GetNumQueuedEvents());
}

TEST_F(GFxCoreTest, MouseWithoutItsControlsStaysInert)
{
    InitCore();
    // Initialised but given no configuration data, so it has no axes or buttons for the mouse to
    // bind.
    VirtualController empty;
    empty.Init();
    MouseHandler mouse;
    EXPECT_FALSE(mouse.Init(&empty, 0));
    mouse.SetEnabled(1);
    mouse.Update();
    EXPECT_EQ(1u, mouse.GetNumQueuedEvents()); // only the move of Init's disabling
    // Mouse numbers run from 0 to 3, so 7 is refused.
    EXPECT_FALSE(MouseHandler().Init(&m_core->GetVirtualController(), 7));
}

TEST_F(GFxCoreTest, ViewDestroyedByAMovieCallDuringInputIsSkipped)
{
    InitCore("1 remote 1 pointer 0.2 0.2\n");
    // Created first and therefore first in the core's list, so its event runs the call while the
    // second view is still waiting for its turn.
    MovieView* first = NewView();
    MovieView* second = NewView();
    m_core->SetMouseEnabled(0, 1);
    // The first view's screen closes the second when its movie calls "close".
    struct Closer : GFxExternalInterface
    {
        std::function<void()> close;
        void Callback(GFxMovieView*, const char*, const GFxValue*, unsigned) override { close(); }
    };
    // Assigning from a reference makes GPtr take over the object's initial reference, so the
    // object is freed with its last holder.
    GPtr<Closer> closer = *new Closer();
    closer->close = [&]
    {
        m_def->destroyInstance(second);
        // The destroyed view is the last one in the list, so this keeps TearDown from destroying
        // it again.
        m_views.pop_back();
    };
    first->SetExternalInterface(closer);
    // The call is prepared before the records are cleared and runs during the next frame.
    MovieControlRaiseCall(MOVIE_A, "close", {});
    MovieControlClearRecords();
    NextFrame(); // the first view's mouse event runs the call inside the core's walk
    EXPECT_EQ((std::vector<MovieView*>{first}), m_core->GetMovieViews());
    EXPECT_FALSE(MovieControlGetEvents().empty());
    for (const MovieEventRecord& e : MovieControlGetEvents())
        EXPECT_EQ(first->GetMovieView(), e.view);
}

// Mouse 3 binds axes 31 and 32 and buttons 33 and 34, just as mouse 0 reads axes 1 and 2. A
// controller with only these identifiers therefore suits mouse 3 and fails for mouse 2.
TEST_F(GFxCoreTest, MouseBindsTheIdentifiersOfItsNumber)
{
    ConfigurationWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Parse("axis 31 x deadzone 0 min -1 max 1 slots 14:1\n"
                             "axis 32 y deadzone 0 min -1 max 1 slots 14:2\n"
                             "button 33 a threshold 0.5 slots 4:6\n"
                             "button 34 b threshold 0.5 slots 4:7\n",
                             "mouse3", &error))
        << error;
    // Declared before the controller, so the bytes outlive it.
    std::vector<uint8_t> image = writer.Build();
    VirtualController controller;
    controller.Init();
    ASSERT_TRUE(controller.SetConfigurationData(image.data(), int(image.size())));
    MouseHandler other;
    EXPECT_FALSE(other.Init(&controller, 2));
    MouseHandler mouse;
    ASSERT_TRUE(mouse.Init(&controller, 3));

    // Full deflection right and down reaches the viewport's far corner in pixels.
    InitCore();
    MovieView* view = NewView();
    controller.GetAxisByID(31)->SetDeflection(VC_ONE);
    controller.GetAxisByID(32)->SetDeflection(-VC_ONE);
    mouse.SetEnabled(1);
    // The core does not know this handler, so the test does by hand what a frame would do: Update
    // queues the events, then UpdateMovieView sends them to the view.
    mouse.Update();
    MovieControlClearRecords();
    mouse.UpdateMovieView(*view);
    // The core's own mouse 3 has the same number, but no core frame runs after the clearing, so
    // the single event comes from the local handler.
    const auto events = EventsOf(view, 3);
    ASSERT_EQ(1u, events.size());
    // x is (0.5 + 0.5) * 1280; y takes the reversed sign, (0.5 + 0.5) * 720.
    EXPECT_EQ(1280.0f, events[0].event.x);
    EXPECT_EQ(720.0f, events[0].event.y);
}

TEST_F(GFxCoreTest, SetMouseEnabledOutOfRangeIsReported)
{
    Sys::DebugControl::ScopedAssertionRecorder recorder;
    // 4 is the first number past the four mice. The core has not been initialised here, so the
    // range check does not depend on Init.
    m_core->SetMouseEnabled(4, 1);
    EXPECT_EQ(Sys::DebugControl::kReportsEnabled ? 1u : 0u, recorder.Count());
}
} // namespace
} // namespace BaseGFxTest
