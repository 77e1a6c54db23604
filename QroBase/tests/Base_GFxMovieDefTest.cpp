/*
 * Drives the bridge between the movie kit and the resource system from both ends: movie
 * definitions are loaded as resources, turned into views, called from the game and made to call
 * back. The fixture starts the core before each test body, and its helpers reach movies and raw
 * files through the shared test group. MovieControl plays the movie's side: it records what a view
 * was asked to invoke, supplies answers and raises calls. Views come from a definition and go back
 * to it, normally before the definition is unloaded. The last test replaces the threadless queue
 * with one that has a loader thread, so definition and view are made there and used on the main
 * thread.
 */
#include "Base_GFxTestSupport.h"

#include "Base_GFx_File.h"
#include "Base_GFx_FileOpener.h"
#include "Base_GFx_Loader.h"
#include "Base_GFx_MovieDef.h"
#include "Base_GFx_MovieDefManager.h"
#include "Base_GFx_MovieView.h"
#include "Base_GFx_TaskManager.h"

#include "OgreWiiEngineLock.h"

#include "Sys_DebugControl.h"

#include "movie/movie_control.h"

#include "OgreResourceGroupManager.h"

#include <functional>
#include <thread>

namespace BaseGFxTest
{
namespace
{
using Base::GFx::MovieDefManager;
using Base::GFx::MovieDefPtr;
using Base::GFx::MovieView;

// Keeps each kit message as its type number, a blank and the formatted text, so a test can check
// the type by looking at the start of the line.
class RecordingLog : public GFxLog
{
public:
    void LogMessageVarg(LogMessageType type, const char* format, va_list args) override
    {
        char line[512];
        // The size limits the text to 511 characters and the terminator; a longer message is cut,
        // not written past the buffer.
        std::vsnprintf(line, sizeof(line), format, args);
        lines.push_back(std::to_string(int(type)) + " " + line);
    }
    std::vector<std::string> lines;
};

class GFxMovieDefTest : public CoreFixture
{
protected:
    // The base class creates the queue and the core, so it must run before InitCore, which uses
    // the core.
    void SetUp() override
    {
        CoreFixture::SetUp();
        InitCore();
    }
    void TearDown() override
    {
        // The manager goes away with the core, so the pointer is tested before the singleton is
        // used. Movies are removed here while the core still exists.
        if (!MovieDefManager::GetSingletonPtr().IsNull())
            MovieDefManager::GetSingleton().removeAll();
        CoreFixture::TearDown();
    }
    // Gives back a definition even for a missing or invalid file. Callers tell success by
    // getMovieDef, not by the pointer returned here.
    static MovieDefPtr Load(const char* name)
    {
        return MovieDefPtr(MovieDefManager::GetSingleton().load(name, GROUP));
    }
    static GPtr<GFile> Open(const char* name, int flags = GFileConstants::Open_Read, GFxLog* log = nullptr)
    {
        // Kit objects are born with one reference. Making a GPtr from a dereferenced pointer takes
        // that reference over, where a plain pointer would add a second one and leak the object.
        GPtr<Base::GFx::FileOpener> opener = *new Base::GFx::FileOpener(GROUP);
        GFile* file = opener->OpenFileEx(name, log, flags, GFileConstants::Mode_ReadWrite);
        // A refused or failed open gives null, which must not be dereferenced, so it becomes an
        // empty GPtr.
        return file ? GPtr<GFile>(*file) : GPtr<GFile>();
    }
};

// Two definitions must have different loaders, while the loader of a still shares the core's
// translator and font library. After unload both the kit's definition and the loader are gone.
TEST_F(GFxMovieDefTest, LoadsEachMovieWithItsOwnLoaderAndMakesViews)
{
    MovieDefPtr a = Load(MOVIE_A);
    MovieDefPtr packed = Load(MOVIE_PACKED);
    ASSERT_TRUE(a->isLoaded());
    ASSERT_NE(nullptr, a->getMovieDef());
    ASSERT_NE(nullptr, packed->getMovieDef());
    EXPECT_EQ(0u, a->getSize()) << "movies are not counted in the engine's budget";
    EXPECT_NE(a->getLoader(), packed->getLoader());
    EXPECT_EQ(GROUP, a->getLoader()->GetGroup());
    EXPECT_EQ(m_core->GetTranslator().GetPtr(), a->getLoader()->GetGFxLoader()->GetTranslator());
    EXPECT_EQ(m_core->GetFontLib().GetPtr(), a->getLoader()->GetGFxLoader()->GetFontLib());

    // Both views count as instances of the definition: 2 here, and 0 after both are handed back.
    // They must be gone before the unload below, which otherwise raises a report.
    MovieView* first = a->createInstance();
    MovieView* second = a->createInstance();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(2u, a->getNumInstances());
    a->destroyInstance(first);
    a->destroyInstance(second);
    EXPECT_EQ(0u, a->getNumInstances());
    EXPECT_TRUE(m_core->GetMovieViews().empty());
    a->unload();
    EXPECT_EQ(nullptr, a->getMovieDef());
    EXPECT_EQ(nullptr, a->getLoader());
}

// A failed load neither throws nor returns an empty pointer; it shows as a null kit definition,
// and createInstance then answers null instead of a view.
TEST_F(GFxMovieDefTest, MissingOrBadMovieGivesNoView)
{
    Sys::DebugControl::ScopedAssertionRecorder recorder;
    // Three ways to fail: no such file, twelve bytes of plain text, and a file of length zero. The
    // recorder spans all three, so the count of 1 below also proves that the first two raise no
    // report.
    for (const char* name : {"GUI_Missing.gfx", NOT_A_MOVIE, EMPTY_FILE})
    {
        MovieDefPtr def = Load(name);
        EXPECT_EQ(nullptr, def->getMovieDef()) << name;
        EXPECT_EQ(nullptr, def->createInstance()) << name;
    }
    // The empty file is reported when its file object is made.
    if (Sys::DebugControl::kReportsEnabled)
    {
        ASSERT_EQ(1u, recorder.Count());
        EXPECT_EQ("m_length", recorder.Reports()[0].expression);
    }
}

// The kit's memory comes from the console core's allocator member: every loaded movie, also
// one held outside and one pinned in the font library, must give it back before it goes.
TEST_F(GFxMovieDefTest, DestroyingTheCoreReleasesLoadedMoviesWhileItsAllocatorExists)
{
    // This handle outlives the core, so the resource object survives while its content must
    // already be released.
    MovieDefPtr kept = Load(MOVIE_A);
    Load(MOVIE_PACKED);
    MovieDefPtr fonts = Load(MOVIE_B);
    m_core->GetFontLib()->AddFontsFrom(fonts->getMovieDef(), true);
    // Without the test's handle, the font library is what still pins this movie when the core
    // goes.
    fonts.reset();
    ASSERT_GT(m_core->GetMemoryUsage(), 0u);

    // The kept definition is unloaded, not deleted: its object can still be asked, but it answers
    // with null for the kit's definition and for the loader.
    m_core.reset();
    EXPECT_FALSE(kept->isLoaded());
    EXPECT_EQ(nullptr, kept->getMovieDef());
    EXPECT_EQ(nullptr, kept->getLoader());
    EXPECT_TRUE(MovieDefManager::GetSingletonPtr().IsNull());
    kept.reset();

    // A new core works with the kit as before.
    m_core.reset(new Base::GFx::WiiCore());
    InitCore();
    MovieDefPtr again = Load(MOVIE_A);
    EXPECT_NE(nullptr, again->getMovieDef());
}

// Unloading under a living view is reported but still carried out, and the view can be handed back
// to the definition afterwards.
TEST_F(GFxMovieDefTest, UnloadingWithViewsOutIsReported)
{
    Sys::DebugControl::ScopedAssertionRecorder recorder;
    MovieDefPtr def = Load(MOVIE_B);
    MovieView* view = def->createInstance();
    def->unload();
    // Exactly one report is due where reports are compiled in, and none elsewhere.
    EXPECT_EQ(Sys::DebugControl::kReportsEnabled ? 1u : 0u, recorder.Count());
    // The first operand short-circuits when reports are off; reading element 0 of the empty list
    // would be out of range.
    EXPECT_TRUE(!Sys::DebugControl::kReportsEnabled ||
                recorder.Reports()[0].message ==
                    "MovieDef unloaded while there are still MovieView instances out there");
    def->destroyInstance(view);
}

TEST_F(GFxMovieDefTest, OpenerRefusesWritingAndReportsMissingFiles)
{
    GPtr<RecordingLog> log = *new RecordingLog();
    // The file exists, so an empty result comes from the flags and not from a failed lookup. The
    // failing combination is printed as its number.
    for (int flags : std::initializer_list<int>{
             GFileConstants::Open_Write, GFileConstants::Open_ReadWrite, GFileConstants::Open_Truncate | 1,
             GFileConstants::Open_Create | 1, GFileConstants::Open_CreateOnly, 0x10 | 1})
        EXPECT_FALSE(Open(DIGITS_FILE, flags, log).GetPtr()) << flags;
    EXPECT_TRUE(log->lines.empty()) << "refused before the resource system is asked";

    EXPECT_FALSE(Open("nowhere.gfx", GFileConstants::Open_Read, log).GetPtr());
    ASSERT_EQ(1u, log->lines.size());
    // find gives 0 only if the line begins with the type number 16; a 16 elsewhere in the text
    // would give another position.
    EXPECT_EQ(0u, log->lines[0].find("16 ")) << log->lines[0];
    EXPECT_NE(std::string::npos, log->lines[0].find("nowhere.gfx"));
    EXPECT_FALSE(Open("nowhere.gfx").GetPtr()) << "without a log, too";
}

// Walks a ten-byte file through refused writes, seeks, skips, a short read and closing. The
// position carries over from step to step, so the order of the steps matters.
TEST_F(GFxMovieDefTest, FileIsReadOnlyAndStaysWithinItsLength)
{
    GPtr<GFile> file = Open(DIGITS_FILE, GFileConstants::Open_Read | GFileConstants::Open_Buffered);
    ASSERT_TRUE(file.GetPtr());
    EXPECT_EQ(10, file->GetLength());
    EXPECT_FALSE(file->IsWritable());
    // The refusals answer with -1 or false, and the error code checked afterwards stays 0.
    EXPECT_EQ(-1, file->Write(reinterpret_cast<const unsigned char*>("x"), 1));
    EXPECT_FALSE(file->ChangeSize(3));
    EXPECT_EQ(-1, file->CopyFromStream(file, 1));
    EXPECT_FALSE(file->Flush());
    EXPECT_EQ(0, file->GetErrorCode());

    // Origin 0 counts from the start, 1 from the current position and 2 from the end.
    struct Seek
    {
        long long offset;
        int origin;
        long long expected;
    };
    // Length 10 is itself a valid position, but a target beyond it lands on the last byte: 11 from
    // the start gives 9, and so does 1 from the end. Negative targets stop at 0, and the unknown
    // origin 7 also leads to 0. The entry {3, 1, 7} relies on the position 4 left by the entry
    // before it.
    const Seek seeks[] = {{10, 0, 10},  {11, 0, 9}, {-5, 0, 0}, {4, 0, 4}, {3, 1, 7},
                          {-100, 1, 0}, {-1, 2, 9}, {0, 2, 10}, {1, 2, 9}, {5, 7, 0}};
    for (const Seek& s : seeks)
    {
        EXPECT_EQ(s.expected, file->LSeek(s.offset, s.origin)) << s.offset << " from " << s.origin;
        EXPECT_EQ(s.expected, file->LTell());
    }

    file->Seek(4);
    // SkipBytes returns the distance really moved: from 4, a skip of -10 stops at 0 and gives -4;
    // from 7, a skip of 20 stops at 10 and gives 3.
    EXPECT_EQ(-4, file->SkipBytes(-10));
    EXPECT_EQ(0, file->Tell());
    file->Seek(7);
    EXPECT_EQ(3, file->SkipBytes(20));
    EXPECT_EQ(0, file->BytesAvailable());
    file->Seek(6);
    unsigned char bytes[8] = {};
    // Only four bytes remain from position 6, so the read is short and returns 4 instead of the 8
    // asked for.
    EXPECT_EQ(4, file->Read(bytes, 8));
    EXPECT_EQ(0, std::memcmp("6789", bytes, 4));

    EXPECT_TRUE(file->IsValid());
    EXPECT_TRUE(file->Close());
    // A closed file is no longer valid and has an empty path, and a second Close reports false.
    EXPECT_FALSE(file->IsValid());
    EXPECT_STREQ("", file->GetFilePath());
    EXPECT_FALSE(file->Close());
}

TEST_F(GFxMovieDefTest, EveryInvokeFormPassesItsArgumentsExactly)
{
    MovieDefPtr def = Load(MOVIE_A);
    MovieView* view = def->createInstance();
    GFxValue result;
    struct Form
    {
        std::function<bool()> call;
        std::vector<MovieValue> args;
    };
    // A character pointer also converts to bool, so the rows using it would show text arriving as
    // true.
    const char* s = "s";
    // Each call is paired with the arguments the movie must receive. 4294967295 needs a double to
    // arrive exactly, since a float would round it to 4294967296. The fractions are sums of powers
    // of two, so comparing them with == is exact even after passing through float.
    const Form forms[] = {
        {[&] { return view->Invoke("f", &result); }, {}},
        {[&] { return view->Invoke("f", nullptr, 4294967295u); }, {4294967295.0}},
        {[&] { return view->Invoke("f", nullptr, 0.25); }, {0.25}},
        {[&] { return view->Invoke("f", nullptr, true); }, {true}},
        {[&] { return view->Invoke("f", nullptr, s); }, {"s"}},
        {[&] { return view->Invoke("f", nullptr, 1u, 2u); }, {1.0, 2.0}},
        {[&] { return view->Invoke("f", nullptr, 1u, 2.5); }, {1.0, 2.5}},
        {[&] { return view->Invoke("f", nullptr, 1u, false); }, {1.0, false}},
        {[&] { return view->Invoke("f", nullptr, 3u, s); }, {3.0, "s"}},
        {[&] { return view->Invoke("f", nullptr, false, true); }, {false, true}},
        {[&] { return view->Invoke("f", nullptr, 0.5f, -1.5f); }, {0.5, -1.5}},
        {[&] { return view->Invoke("f", nullptr, 0.125, 8.0); }, {0.125, 8.0}},
        {[&] { return view->Invoke("f", nullptr, 1u, 2u, 3u); }, {1.0, 2.0, 3.0}},
        {[&] { return view->Invoke("f", nullptr, "a", "b", "c"); }, {"a", "b", "c"}},
        {[&] { return view->Invoke("f", nullptr, 1u, 2u, 0.5, 0.75); }, {1.0, 2.0, 0.5, 0.75}},
    };
    for (const Form& form : forms)
    {
        // Records from the previous form are dropped, so the single invoke found below belongs to
        // this call.
        MovieControlClearRecords();
        EXPECT_TRUE(form.call());
        const auto invokes = MovieControlGetInvokes();
        ASSERT_EQ(1u, invokes.size());
        EXPECT_EQ("f", invokes[0].path);
        EXPECT_EQ(form.args, invokes[0].args);
    }
    // Answers are set per movie and path. The first gives true and hands 7 to the result; the
    // second makes Invoke itself return false.
    MovieControlSetInvokeAnswer(MOVIE_A, "_root.get", true, MovieValue(7.0));
    EXPECT_TRUE(view->Invoke("_root.get", &result));
    EXPECT_EQ(7.0, result.GetNumber());
    MovieControlSetInvokeAnswer(MOVIE_A, "_root.absent", false);
    EXPECT_FALSE(view->Invoke("_root.absent", nullptr, 1u));
    def->destroyInstance(view);
}

// A screen's receiver of ActionScript calls.
struct Receiver : GFxExternalInterface
{
    void Callback(GFxMovieView*, const char* method, const GFxValue* args, unsigned count) override
    {
        calls.push_back(method);
        argCount = count;
        // With no arguments there is no element 0 to read. A first argument, if present, is taken
        // as a number.
        first = count ? args[0].GetNumber() : 0.0;
        thread = std::this_thread::get_id();
    }
    std::vector<std::string> calls;
    unsigned argCount = 0;
    double first = 0.0;
    std::thread::id thread;
};

// The screen's load job: definition and view are made on the loader thread.
struct LoadJob : Ogre::Wii::ResourceBackgroundQueue::Listener
{
    void operationCompleted(Ogre::Wii::BackgroundProcessTicket) override {}
    // Runs on the loader thread. The definition must be loaded first, because the view is made
    // from it.
    void operationCompletedInThread(Ogre::Wii::BackgroundProcessTicket) override
    {
        def = MovieDefManager::GetSingleton().load(MOVIE_B, GROUP);
        view = def->createInstance();
        thread = std::this_thread::get_id();
    }
    // Written on the loader thread; the test reads these fields only after the ticket is complete.
    MovieDefPtr def;
    MovieView* view = nullptr;
    std::thread::id thread;
};

TEST_F(GFxMovieDefTest, CallRaisedFromAMovieLoadedOnTheLoaderThreadReachesItsReceiverOnTheMainThread)
{
    // Destroys the old queue first. Passing the new one straight to reset would construct it while
    // the old one still exists.
    m_queue.reset(); // a queue with its loader thread
    m_queue.reset(new Ogre::Wii::ResourceBackgroundQueue(nullptr, true));
    m_queue->initialise();
    LoadJob job;
    const auto ticket = m_queue->listenThread(job);
    // The wait yields through the engine lock instead of spinning, and nothing of the job is
    // touched until its ticket is done.
    while (!m_queue->isProcessComplete(ticket))
        Ogre::Wii::EngineLock::yield(100);
    m_queue->_endOfFrame();
    ASSERT_NE(nullptr, job.view);
    EXPECT_NE(std::this_thread::get_id(), job.thread);
    EXPECT_EQ((std::vector<MovieView*>{job.view}), m_core->GetMovieViews());

    GPtr<Receiver> receiver = *new Receiver();
    job.view->SetExternalInterface(receiver);
    // The raised call stays pending in the movie. The update while hidden does not deliver it; the
    // first update after SetVisible does, once, and on the thread that calls Update.
    MovieControlRaiseCall(MOVIE_B, "proceedSelected", {2.0});
    job.view->Update(0.1f);
    EXPECT_TRUE(receiver->calls.empty()) << "hidden screens hear nothing";
    job.view->SetVisible(1);
    job.view->Update(0.1f);
    ASSERT_EQ((std::vector<std::string>{"proceedSelected"}), receiver->calls);
    EXPECT_EQ(1u, receiver->argCount);
    EXPECT_EQ(2.0, receiver->first);
    EXPECT_EQ(std::this_thread::get_id(), receiver->thread);

    // The view goes back before its definition is released, and the queue is shut down while the
    // listening job is still in scope.
    job.def->destroyInstance(job.view);
    job.def.reset();
    m_queue->shutdown();
}
} // namespace
} // namespace BaseGFxTest
