/*
 * Exercises a GUI screen from loading to unloading against a controllable movie kit. A screen
 * queues a load job, the background queue runs it, and a later poll of the load state finishes the
 * work. From then on, calls raised by the movie travel through the screen's update to the sound
 * cues and to the delegates subscribed under the call's name. Most tests therefore start the
 * remotes, load, make the screen visible and only then raise calls. Unloading follows the same
 * polled pattern and ends by giving up the view and, after the last user, the shared movie
 * definition.
 */
#include "Game_BaseGui.h"

#include "Game_GuiTestSupport.h"

#include "Base_GFx_MovieDefManager.h"
#include "Base_GFx_MovieView.h"
#include "Base_GFx_TaskManager.h"
#include "OgreWiiEngineLock.h"
#include "Sys_DebugControl.h"

#include "movie/movie_control.h"

#include <string>
#include <thread>
#include <vector>

namespace
{
using Game::BaseGui;

const char* const POPUPS_MOVIE = "GUI_Popups.gfx";
const char* const POPUPS_GROUP = "Scaleform";

// The owner of some delegates: each answers as told and notes who ran.
struct Receiver
{
    u32 First(void* payload) const { return Note("first", payload, firstAnswer); }
    u32 Second(void* payload) const { return Note("second", payload, secondAnswer); }
    u32 Third(void* payload) const { return Note("third", payload, 0); }

    // Does the work for the three answering methods. The payload is read as GFxParameters, and
    // firstArg keeps its former value when a call carries no arguments, so check argCount before
    // relying on it.
    u32 Note(const char* who, void* payload, u32 answer) const
    {
        const Game::GFxParameters* p = static_cast<const Game::GFxParameters*>(payload);
        ran.push_back(who);
        argCount = p->argCount;
        if (p->argCount > 0)
            firstArg = MovieValue(p->args[0]);
        return answer;
    }

    u32 firstAnswer = 0;
    u32 secondAnswer = 0;
    // The delegates take const member functions, so whatever a call records has to be mutable.
    mutable std::vector<std::string> ran;
    mutable unsigned argCount = 0;
    mutable MovieValue firstArg;
};

class Screen : public BaseGui
{
public:
    // The screen passes itself as its own parent, which the first test checks through GetParent.
    explicit Screen(const char* movie = POPUPS_MOVIE) : BaseGui(this) { Init(movie, POPUPS_GROUP); }
    // Covers tests that end early on a failed ASSERT or never unload. It runs before the BaseGui
    // destructor, while the screen is still a complete Screen.
    ~Screen() override
    {
        if (GetLoadState() != LS_UNLOADED)
            Unload();
    }
};

class BaseGuiTest : public GameGuiTest::GuiFixture
{
protected:
    // Raises the call from the movie and advances the screen, which delivers it.
    void Raise(Screen& screen, const char* method, const std::vector<MovieValue>& args = {})
    {
        // The call is raised on POPUPS_MOVIE whatever screen is passed, so this helper only suits
        // screens built on the default movie.
        MovieControlRaiseCall(POPUPS_MOVIE, method, args);
        screen.Update(1.0f / 60.0f);
    }

    Ogre::ResourcePtr Definition()
    {
        return Base::GFx::MovieDefManager::GetSingleton().getResourceByName(POPUPS_MOVIE, POPUPS_GROUP);
    }
};

TEST_F(BaseGuiTest, LoadsOnTheLoaderJobAndInstallsTheReceiverOnlyAtTheEndOfLoading)
{
    StartRemotes();
    Screen screen;
    EXPECT_EQ(&screen, screen.GetParent());
    screen.BeginLoad();
    EXPECT_EQ(nullptr, screen.GetMoveview());
    screen.Update(0.5f); // before the job ran: nothing to advance
    EXPECT_EQ(0, screen.GetVisible());

    // Runs the queued job here on the test's own thread, so the state between the job and the end
    // of loading can be examined.
    m_queue->_serveQueuedRequests();
    Base::GFx::MovieView* view = screen.GetMoveview();
    ASSERT_NE(nullptr, view);
    // The job made an invisible view with a clear background and no receiver yet: whatever
    // the movie calls now reaches nobody.
    EXPECT_FALSE(view->GetMovieView()->GetVisible());
    EXPECT_EQ(0.0f, view->GetMovieView()->GetBackgroundAlpha());
    EXPECT_EQ(nullptr, view->GetMovieView()->GetExternalInterface());

    // This poll does more than ask: the receiver is missing just before it and present just after.
    // The checks above must therefore stay ahead of it.
    EXPECT_TRUE(screen.IsLoaded());
    EXPECT_NE(nullptr, view->GetMovieView()->GetExternalInterface());
    screen.SetVisible(1);
    EXPECT_EQ(1, screen.GetVisible());
    EndFrame(); // the job's main-thread notification
}

// A screen that notes the thread of its load job.
class ThreadScreen : public Screen
{
public:
    void operationCompletedInThread(Ticket ticket) override
    {
        // Noted before the base class handles the completion, so the id is already stored when the
        // screen can report itself loaded.
        jobThread = std::this_thread::get_id();
        Screen::operationCompletedInThread(ticket);
    }
    std::thread::id jobThread;
};

TEST_F(BaseGuiTest, WithTheLoaderThreadTheJobRunsThereAndCallsArriveOnTheMainThread)
{
    StartRemotes();
    // Destroys the old queue before the new one is built. A single reset with the new queue would
    // construct it while the old one still existed.
    m_queue.reset();
    m_queue.reset(new Ogre::Wii::ResourceBackgroundQueue(nullptr, true));
    m_queue->initialise(); // the main thread holds the engine lock from here on
    ThreadScreen screen;
    screen.BeginLoad();
    for (int i = 0; i < 2000 && !screen.IsLoaded(); ++i)
    {
        // The main thread holds the engine lock, so it has to yield for the loader thread to get
        // on. The limit of 2000 passes turns a load that never finishes into a failed assertion
        // instead of a hang.
        Ogre::Wii::EngineLock::yield(Ogre::Wii::EngineLock::FRAME_PAUSE_MICROSECONDS);
        EndFrame();
    }
    ASSERT_TRUE(screen.IsLoaded());
    EXPECT_NE(std::this_thread::get_id(), screen.jobThread);
    EndFrame();

    std::thread::id callThread;
    struct Owner
    {
        u32 Note(void*) const
        {
            *thread = std::this_thread::get_id();
            return 1;
        }
        std::thread::id* thread;
    } owner{&callThread};
    // The name is also a sound cue, so one raised call shows both the delivering thread and the
    // cue being played.
    BaseGui::Delegate<Owner> delegate("PlaySfxButtonpress00", owner, &Owner::Note);
    screen.Subscribe(delegate);
    screen.SetVisible(1);
    Raise(screen, "PlaySfxButtonpress00");
    EXPECT_EQ(std::this_thread::get_id(), callThread);
    EXPECT_EQ(std::vector<BaseGui::SoundCue>{BaseGui::SFX_BUTTONPRESS_00}, m_services.cues);
    screen.Unsubscribe(delegate);
    // Unloaded by hand while the threaded queue still runs. Left to the destructor, this would
    // happen only after the queue had been replaced below.
    screen.Unload();
    m_queue->shutdown();
    m_queue.reset();
    m_queue.reset(new Ogre::Wii::ResourceBackgroundQueue(nullptr, false));
}

TEST_F(BaseGuiTest, CallsArePublishedInSubscriptionOrderUntilTheFirstNonZeroAnswer)
{
    struct Case
    {
        u32 first, second;
        std::vector<std::string> ran;
    };
    // In the second row First answers 0 and passes the call on, then Second answers 1 and ends it,
    // so Third never runs. In the last row Second would also answer 1 but is not asked.
    const Case cases[] = {
        {0, 0, {"first", "second", "third"}},
        {0, 1, {"first", "second"}},
        {1, 1, {"first"}},
    };
    StartRemotes();
    Screen screen;
    ASSERT_TRUE(LoadAsync(screen));
    screen.SetVisible(1);
    Receiver receiver;
    BaseGui::Delegate<Receiver> first("ping", receiver, &Receiver::First);
    // Sits between two "ping" delegates on purpose. If names were ignored, "third" would turn up
    // right after "first" in the recorded order.
    BaseGui::Delegate<Receiver> other("pong", receiver, &Receiver::Third);
    BaseGui::Delegate<Receiver> second("ping", receiver, &Receiver::Second);
    BaseGui::Delegate<Receiver> third("ping", receiver, &Receiver::Third);
    screen.Subscribe(first);
    screen.Subscribe(other);
    screen.Subscribe(second);
    screen.Subscribe(third);
    for (const Case& c : cases)
    {
        // The answers are read when a call arrives, so the same subscriptions serve every row.
        receiver.firstAnswer = c.first;
        receiver.secondAnswer = c.second;
        receiver.ran.clear();
        Raise(screen, "ping", {MovieValue(7.0)});
        EXPECT_EQ(c.ran, receiver.ran) << c.first << c.second;
        EXPECT_EQ(1u, receiver.argCount);
        EXPECT_EQ(MovieValue(7.0), receiver.firstArg);
    }
    // Names match exactly.
    receiver.ran.clear();
    Raise(screen, "Ping");
    EXPECT_TRUE(receiver.ran.empty());
    screen.Unsubscribe(first);
    screen.Unsubscribe(other);
    screen.Unsubscribe(second);
    screen.Unsubscribe(third);
}

TEST_F(BaseGuiTest, SoundCuesPlayOnceAndTheCallStillReachesTheSubscribers)
{
    StartRemotes();
    Screen screen;
    ASSERT_TRUE(LoadAsync(screen));
    screen.SetVisible(1);
    Receiver receiver;
    for (int cue = 0; cue < BaseGui::NUM_SOUND_CUES; ++cue)
    {
        // Lives for one pass only, hence the Unsubscribe at the end of the loop body. First
        // answers 0 here, the default.
        BaseGui::Delegate<Receiver> delegate(BaseGui::SOUND_CUE_NAMES[cue], receiver, &Receiver::First);
        screen.Subscribe(delegate);
        m_services.cues.clear();
        receiver.ran.clear();
        Raise(screen, BaseGui::SOUND_CUE_NAMES[cue]);
        // Comparing with a one-element list catches a cue played twice as well as a wrong one. The
        // cue's value is its index in SOUND_CUE_NAMES.
        EXPECT_EQ(std::vector<BaseGui::SoundCue>{BaseGui::SoundCue(cue)}, m_services.cues);
        EXPECT_EQ(std::vector<std::string>{"first"}, receiver.ran) << BaseGui::SOUND_CUE_NAMES[cue];
        screen.Unsubscribe(delegate);
    }
    // The loop above takes its names from the table itself and would pass with any spelling, so
    // the literal names and their order are pinned here.
    const std::vector<std::string> names(BaseGui::SOUND_CUE_NAMES,
                                         BaseGui::SOUND_CUE_NAMES + BaseGui::NUM_SOUND_CUES);
    EXPECT_EQ(
        (std::vector<std::string>{"PlaySfxButtonpress00", "PlaySfxButtonrollover00", "sfx_arrows_00",
                                  "sfx_arrows_01", "sfx_resultscreenpoints_00", "sfx_resultscreenpoints_01"}),
        names);

    // Other names play nothing; a call nobody answers has no further effect.
    m_services.cues.clear();
    // A near miss: the arrow cues end at sfx_arrows_01.
    Raise(screen, "sfx_arrows_02");
    EXPECT_TRUE(m_services.cues.empty());
}

TEST_F(BaseGuiTest, EveryCallIsTracedWhileVerbose)
{
    if (!Sys::DebugControl::kReportsEnabled)
        GTEST_SKIP() << "traces exist in the debug configuration only";
    StartRemotes();
    Screen screen;
    ASSERT_TRUE(LoadAsync(screen));
    screen.SetVisible(1);
    // Opened after loading, so only output from the raised call onwards is searched.
    Sys::DebugControl::ScopedOutputCapture output;
    Raise(screen, "button1");
    bool traced = false;
    for (const std::string& text : output.Texts())
        traced = traced || text.find("BaseGui-Callback 'button1'") != std::string::npos;
    EXPECT_TRUE(traced);
}

TEST_F(BaseGuiTest, TwoScreensOnOneFileShareOneDefinitionUntilTheSecondUnloads)
{
    StartRemotes();
    Screen a, b;
    ASSERT_TRUE(LoadAsync(a));
    ASSERT_TRUE(LoadAsync(b));
    ASSERT_NE(nullptr, a.GetMoveview());
    ASSERT_NE(nullptr, b.GetMoveview());
    EXPECT_NE(a.GetMoveview(), b.GetMoveview());
    // Each screen has its own view, but both views play the same definition object.
    EXPECT_EQ(a.GetMoveview()->GetMovieView()->GetMovieDef(), b.GetMoveview()->GetMovieView()->GetMovieDef());

    ASSERT_TRUE(UnloadAsync(a));
    EXPECT_EQ(nullptr, a.GetMoveview());
    ASSERT_TRUE(Definition());
    EXPECT_TRUE(Definition()->isLoaded());
    // Drops earlier records so that the single invoke counted below can only be the one made on b.
    MovieControlClearRecords();
    b.SetVisible(1);
    b.Update(0.25f);
    EXPECT_TRUE(b.GetMoveview()->Invoke("_root.still", nullptr));
    ASSERT_EQ(1u, MovieControlGetInvokes().size());
    // The exact comparison works because 0.25 has an exact float representation. It also shows
    // that nothing had advanced b's view before.
    EXPECT_EQ(0.25f, b.GetMoveview()->GetMovieView()->GetAdvancedSeconds());

    ASSERT_TRUE(UnloadAsync(b));
    EndFrame(); // the unreferenced sweep queued by the last unload
    // The definition stays registered and can still be found by name; only its loaded state goes.
    ASSERT_TRUE(Definition());
    EXPECT_FALSE(Definition()->isLoaded());
}

namespace
{
struct CountingTask : public GFxTask
{
    // Keeps a reference to the caller's counter, which must outlive the task.
    explicit CountingTask(int& runs) : m_runs(runs) {}
    void Execute() override { ++m_runs; }
    int& m_runs;
};
} // namespace

TEST_F(BaseGuiTest, UnloadingWaitsForTheMovieKitsQueuedTasks)
{
    StartRemotes();
    Screen screen;
    ASSERT_TRUE(LoadAsync(screen));
    int runs = 0;
    CountingTask* task = new CountingTask(runs);
    m_core->GetTaskManager()->AddTask(task);
    // Gives up the test's own reference; the task manager's keeps the task alive until it has run.
    task->Release();
    screen.BeginUnload();
    EXPECT_FALSE(screen.IsUnloaded());
    EXPECT_NE(nullptr, screen.GetMoveview());
    // Runs the queued task. Until then the unload is held back and the view stays in place, as the
    // two checks above show.
    EndFrame();
    EXPECT_EQ(1, runs);
    EXPECT_TRUE(screen.IsUnloaded());
    EXPECT_EQ(nullptr, screen.GetMoveview());
}

TEST_F(BaseGuiTest, AScreenWhoseMovieIsMissingLoadsWithoutAViewAndDoesNothing)
{
    StartRemotes();
    Screen screen("GUI_Missing.gfx");
    // A missing movie does not fail the load: the screen still reaches the loaded state, and the
    // lack of a view is the only sign.
    ASSERT_TRUE(LoadAsync(screen));
    EXPECT_EQ(nullptr, screen.GetMoveview());
    screen.SetVisible(1);
    // With no view to show, the request to become visible leaves the answer at 0.
    EXPECT_EQ(0, screen.GetVisible());
    screen.Update(1.0f);
    EXPECT_TRUE(UnloadAsync(screen));
    EXPECT_TRUE(MovieControlGetViews().empty());
}
} // namespace
