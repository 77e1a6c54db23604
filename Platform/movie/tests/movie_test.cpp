/*
 * Tests the movie kit from loading a file to the calls that pass between game and movie, using
 * files built in memory. The fixture resets the global control state, then builds a loader over a
 * fake opener and a log that keeps its lines. A typical test loads a definition, makes a view,
 * acts on it, and compares what the control functions recorded or what a recording receiver got.
 * Raised calls are delivered during Advance, so a test attaches its receiver first, advances the
 * view and only then looks at the calls.
 */
#include "movie/movie.h"
#include "movie/movie_control.h"

#include "kpad/kpad_control.h"
#include "os/os_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

// Every allocation of this test program (movie_test_allocations.cpp).
extern std::atomic<unsigned long> g_allocations;

namespace
{
// A read-only file over bytes in memory.
class MemoryFile : public GFile
{
public:
    MemoryFile(std::string name, std::vector<u8> bytes) : m_name(std::move(name)), m_bytes(std::move(bytes))
    {
    }
    const char* GetFilePath() override { return m_name.c_str(); }
    bool IsValid() override { return true; }
    bool IsWritable() override { return false; }
    int Tell() override { return int(m_pos); }
    long long LTell() override { return (long long)m_pos; }
    int GetLength() override { return int(m_bytes.size()); }
    long long LGetLength() override { return (long long)m_bytes.size(); }
    int GetErrorCode() override { return 0; }
    int Write(const unsigned char*, int) override { return -1; }
    int Read(unsigned char* buffer, int n) override
    {
        // The count is cut to the bytes that are left, so a read at the end returns 0 and leaves
        // the position alone.
        const size_t count = std::min(size_t(n), m_bytes.size() - m_pos);
        std::memcpy(buffer, m_bytes.data() + m_pos, count);
        m_pos += count;
        return int(count);
    }
    // Skips and seeks leave the position unchanged, so a reader gets the bytes strictly from front
    // to back.
    int SkipBytes(int) override { return 0; }
    int BytesAvailable() override { return int(m_bytes.size() - m_pos); }
    bool Flush() override { return false; }
    int Seek(int, int) override { return 0; }
    long long LSeek(long long, int) override { return 0; }
    bool ChangeSize(int) override { return false; }
    int CopyFromStream(GFile*, int) override { return -1; }
    bool Close() override { return true; }

private:
    std::string m_name;
    std::vector<u8> m_bytes;
    size_t m_pos = 0;
};

// Serves files by exact name from a map. A successful open makes a new file with its own copy of
// the bytes and its own position, so the same name can be loaded repeatedly. A name that isn't in
// the map gives null, which plays the part of a missing file.
class MemoryOpener : public GFxFileOpenerBase
{
public:
    std::map<std::string, std::vector<u8>> files;
    GFile* OpenFile(const char* url, int, int) override
    {
        auto it = files.find(url);
        return it == files.end() ? nullptr : new MemoryFile(url, it->second);
    }
};

// Stores a message as its type number, a colon and the formatted text, so one prefix check such as
// "16:Movie 'bad.gfx': " covers both type and wording. Text beyond 511 characters is cut.
class RecordingLog : public GFxLog
{
public:
    void LogMessageVarg(LogMessageType type, const char* format, va_list args) override
    {
        char line[512];
        std::vsnprintf(line, sizeof(line), format, args);
        lines.push_back(std::to_string(int(type)) + ":" + line);
    }
    std::vector<std::string> lines;
};

struct Call
{
    std::string method;
    std::vector<MovieValue> args;
    // Lets a test check that the call arrived on the thread that advanced the movie.
    std::thread::id thread;
};

// Plays the game's side of the external interface: it notes the calls it receives and can then run
// a hook.
class RecordingInterface : public GFxExternalInterface
{
public:
    void Callback(GFxMovieView* view, const char* method, const GFxValue* args, unsigned count) override
    {
        Call c{method, {}, std::this_thread::get_id()};
        // The arguments are kept as MovieValue, the type in which the tests write their expected
        // lists.
        for (unsigned i = 0; i < count; ++i)
            c.args.push_back(MovieValue(args[i]));
        calls.push_back(c);
        lastView = view;
        // The hook runs last because it may release the view. Nothing here touches the view
        // afterwards, and lastView is then good only for comparing addresses.
        if (onCall)
            onCall(view);
    }
    std::vector<Call> calls;
    GFxMovieView* lastView = nullptr;
    std::function<void(GFxMovieView*)> onCall;
};

class MovieTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The control state is global to the process, so it is reset before the loader is built;
        // otherwise records, answers and pending calls of an earlier test would show up in this
        // one.
        OSControlReset();
        KPADControlReset();
        MovieControlReset();
        // A GPtr made from a reference takes over the count a new object starts with, while one
        // made from a pointer, as for the opener handed to the loader below, adds its own.
        m_opener = *new MemoryOpener();
        m_log = *new RecordingLog();
        m_loader.reset(new GFxLoader(GPtr<GFxFileOpenerBase>(m_opener.GetPtr()), *new GFxZlibSupport()));
        m_loader->SetLog(m_log);
    }
    void TearDown() override { MovieControlReset(); }

    // Puts the bytes under the name, replacing earlier ones, so a loop can reuse one name for many
    // files. A refused file gives an empty pointer, which the tests of bad files check for.
    GPtr<GFxMovieDef> Load(const std::string& name, const std::vector<u8>& bytes)
    {
        m_opener->files[name] = bytes;
        GFxMovieDef* def = m_loader->CreateMovie(name.c_str());
        return def ? GPtr<GFxMovieDef>(*def) : GPtr<GFxMovieDef>();
    }
    // Needs a definition that loaded; tests of refused files stop at Load.
    GPtr<GFxMovieView> Instance(const GPtr<GFxMovieDef>& def)
    {
        return GPtr<GFxMovieView>(*def->CreateInstance(true));
    }

    GPtr<MemoryOpener> m_opener;
    GPtr<RecordingLog> m_log;
    // Declared last and so destroyed first, while the fixture still holds the opener and the log.
    std::unique_ptr<GFxLoader> m_loader;
};

TEST_F(MovieTest, AcceptsEachSignatureAndReadsTheFrameRecord)
{
    // The plain forms (FWS, GFX) and the compressed ones (CWS, CFX) must give the same version,
    // size, frame rate and frame count.
    for (const char* signature : {"FWS", "CWS", "GFX", "CFX"})
    {
        const auto def = Load(std::string("m_") + signature + ".gfx",
                              MovieControlMakeFile(signature, 9, 1280, 720, 30, 12));
        ASSERT_TRUE(def.GetPtr()) << signature;
        EXPECT_EQ(9u, def->GetVersion());
        EXPECT_FLOAT_EQ(1280.0f, def->GetWidth());
        EXPECT_FLOAT_EQ(720.0f, def->GetHeight());
        EXPECT_FLOAT_EQ(30.0f, def->GetFrameRate());
        EXPECT_EQ(12u, def->GetFrameCount());
    }
    EXPECT_TRUE(m_log->lines.empty());
}

// Each bad file must give no definition and exactly one log line that names the movie.
TEST_F(MovieTest, RefusesBadFilesWithAReasonInTheLog)
{
    auto plain = MovieControlMakeFile("FWS");
    auto packed = MovieControlMakeFile("CWS");
    struct Case
    {
        const char* what;
        std::vector<u8> bytes;
    };
    std::vector<Case> cases = {
        {"unknown signature", plain},
        {"mixed signature", plain},
        {"declared length below the header", plain},
        {"declared length absurd", plain},
        {"compressed body corrupt", packed},
        {"compressed body longer than declared", packed},
    };
    cases[0].bytes[0] = 'X';
    // The letters all occur in valid signatures, but not in this combination, so a check of single
    // letters would let it through.
    std::memcpy(cases[1].bytes.data(), "GWS", 3);
    // Bytes 4 to 7 hold the declared length, low byte first. A length of 7 is one less than the 8
    // header bytes.
    cases[2].bytes[4] = 7, cases[2].bytes[5] = cases[2].bytes[6] = cases[2].bytes[7] = 0;
    // With 0x7F as the high byte the length is at least 2,130,706,432 bytes, far above
    // MAX_MOVIE_BYTES.
    cases[3].bytes[7] = 0x7F;
    // Byte 12 lies past the 8 header bytes, so the damage hits the compressed stream and not the
    // header.
    cases[4].bytes[12] ^= 0x55;
    // Declares one byte less than the body unpacks to. This relies on a low byte other than 0,
    // which would wrap to 255 and declare a longer body instead.
    cases[5].bytes[4] -= 1;
    // Covers each shorter prefix of the plain file, from the empty file to one that lacks a single
    // byte.
    for (size_t size = 0; size < plain.size(); ++size)
        cases.push_back({"cut short", std::vector<u8>(plain.begin(), plain.begin() + long(size))});
    // Starts at 8 so that the header stays whole and the cut falls in the compressed body; the
    // first case has no body at all.
    for (size_t size = 8; size < packed.size(); ++size)
        cases.push_back(
            {"compressed cut short", std::vector<u8>(packed.begin(), packed.begin() + long(size))});
    for (const Case& c : cases)
    {
        // Cleared for each case, so the count of one below belongs to this load alone.
        m_log->lines.clear();
        EXPECT_FALSE(Load("bad.gfx", c.bytes).GetPtr()) << c.what << " (" << c.bytes.size() << " bytes)";
        ASSERT_EQ(1u, m_log->lines.size()) << c.what;
        EXPECT_EQ(0u, m_log->lines[0].find("16:Movie 'bad.gfx': ")) << m_log->lines[0];
    }
    m_log->lines.clear();
    // A file the opener can't find is reported in one line as well.
    EXPECT_FALSE(m_loader->CreateMovie("absent.gfx"));
    EXPECT_EQ(1u, m_log->lines.size());
}

TEST_F(MovieTest, CompressedMovieNeedsZlibSupport)
{
    m_opener->files["packed.gfx"] = MovieControlMakeFile("CFX");
    // Shares the fixture's opener and log but gets no GFxZlibSupport, the one thing the fixture's
    // loader has in addition.
    GFxLoader bare{GPtr<GFxFileOpenerBase>(m_opener.GetPtr())};
    bare.SetLog(m_log);
    EXPECT_EQ(nullptr, bare.CreateMovie("packed.gfx"));
}

// A compressed movie's length is the file's word: 26 bytes cannot claim 32 MiB of memory, and a
// plain one is refused before its body is allocated.
TEST_F(MovieTest, ADeclaredLengthIsAllocatedOnlyWhenTheBytesCanFillIt)
{
    // Besides the bytes in use it keeps their peak: a large block taken and freed again within a
    // failed load leaves the first at 0 and shows only in the second.
    struct PeakAlloc : GSysAlloc
    {
        void GetInfo(Info*) const override {}
        void* Alloc(unsigned long size, unsigned long) override
        {
            used += size;
            peak = std::max(peak, used);
            return std::malloc(size);
        }
        bool Free(void* p, unsigned long size, unsigned long) override
        {
            return used -= size, std::free(p), true;
        }
        unsigned long used = 0;
        unsigned long peak = 0;
    } alloc;
    // Equal to MAX_MOVIE_BYTES, the largest movie read, so the refusal has to come from the
    // missing bytes and not from the size limit.
    const u32 claimed = 32u << 20;
    std::vector<u8> packed = MovieControlMakeFile("CWS");
    packed.resize(26);
    std::vector<u8> plain = MovieControlMakeFile("FWS");
    plain.resize(26);
    for (std::vector<u8>* bytes : {&packed, &plain})
    {
        // Writes the length low byte first: 32 << 20 is 0x02000000, stored as 00 00 00 02.
        for (int i = 0; i < 4; ++i)
            (*bytes)[4 + i] = static_cast<u8>(claimed >> (8 * i));
    }
    // Routes kit memory through the allocator while it lives. The allocator is declared earlier
    // and so outlives it.
    GFxSystem system(&alloc);
    for (const std::vector<u8>& bytes : {packed, plain})
    {
        m_log->lines.clear();
        EXPECT_FALSE(Load("claims.gfx", bytes).GetPtr());
        ASSERT_EQ(1u, m_log->lines.size());
        // Offset 8 is where the body starts, right after the header.
        EXPECT_NE(std::string::npos, m_log->lines[0].find("byte offset 8")) << m_log->lines[0];
        // One MiB leaves room for small working memory but is far below the 32 MiB the file
        // claims.
        EXPECT_LT(alloc.peak, 1u << 20);
        EXPECT_EQ(0u, alloc.used);
    }
}

TEST_F(MovieTest, MovieBodyLivesInTheSystemAllocator)
{
    struct CountingAlloc : GSysAlloc
    {
        void GetInfo(Info*) const override {}
        // The comma operator adds the size first and then returns malloc's block.
        void* Alloc(unsigned long size, unsigned long) override { return used += size, std::malloc(size); }
        bool Free(void* p, unsigned long size, unsigned long) override
        {
            return used -= size, std::free(p), true;
        }
        unsigned long used = 0;
    } alloc;
    {
        GFxSystem system(&alloc);
        auto def = Load("a.gfx", MovieControlMakeFile("FWS"));
        // Equality means that the movie's file bytes, and nothing else, are held from this
        // allocator.
        EXPECT_EQ(def->GetFileBytes(), alloc.used);
    }
    // Leaving the inner scope releases the definition before the system object, in reverse order
    // of declaration, so the body goes back to the allocator it came from.
    EXPECT_EQ(0u, alloc.used);
}

TEST_F(MovieTest, InvokeIsRecordedWithEveryArgument)
{
    // The folder is part of the name here on purpose: the record below must hold the file name
    // alone.
    auto view = Instance(Load("Data/GUI_Test.gfx", MovieControlMakeFile("GFX")));
    // Covers numbers, a boolean, a string and an undefined value. 4294967295 is the largest
    // unsigned 32-bit number, which a double holds exactly.
    const GFxValue args[] = {GFxValue(4294967295.0), GFxValue(true), GFxValue("text"), GFxValue(-0.5),
                             GFxValue()};
    // Starts as a number, so finding it undefined afterwards proves that Invoke wrote to it.
    GFxValue result(1.0);
    EXPECT_TRUE(view->Invoke("_root.five", &result, args, 5));
    EXPECT_TRUE(result.IsUndefined());
    EXPECT_TRUE(view->Invoke("_root.none", nullptr, nullptr, 0));
    // The format form must end up in the same record type as the array form: %u, %d and %f become
    // numbers, and %b turns the int 1 into true.
    EXPECT_TRUE(view->Invoke("_root.fmt", "%u %d %s %f %b", 7u, -3, "s", 2.5, 1));
    EXPECT_TRUE(view->Invoke("_root.nofmt", nullptr));

    const auto invokes = MovieControlGetInvokes();
    ASSERT_EQ(4u, invokes.size());
    EXPECT_EQ(view.GetPtr(), invokes[0].view);
    EXPECT_EQ("GUI_Test.gfx", invokes[0].movie);
    EXPECT_EQ("_root.five", invokes[0].path);
    EXPECT_EQ((std::vector<MovieValue>{4294967295.0, true, "text", -0.5, MovieValue()}), invokes[0].args);
    EXPECT_TRUE(invokes[1].args.empty());
    EXPECT_EQ((std::vector<MovieValue>{7.0, -3.0, "s", 2.5, true}), invokes[2].args);
    EXPECT_TRUE(invokes[3].args.empty());
}

TEST_F(MovieTest, InvokeAnswersComeFromTheTest)
{
    auto view = Instance(Load("GUI_Test.gfx", MovieControlMakeFile("FWS")));
    // The name differs in case from the loaded one, and the answer must be found all the same.
    MovieControlSetInvokeAnswer("gui_test.GFX", "_root.getX", true, MovieValue(42.0));
    MovieControlSetInvokeAnswer("GUI_Test.gfx", "_root.missing", false);
    GFxValue result;
    EXPECT_TRUE(view->Invoke("_root.getX", &result, nullptr, 0));
    EXPECT_EQ(42.0, result.GetNumber());
    EXPECT_FALSE(view->Invoke("_root.missing", &result, nullptr, 0));
}

TEST_F(MovieTest, ViewsKeepVariables)
{
    auto view = Instance(Load("v.gfx", MovieControlMakeFile("FWS")));
    GFxValue value;
    EXPECT_FALSE(view->GetVariable(&value, "_root.name"));
    std::string name = "Anna";
    EXPECT_TRUE(view->SetVariable("_root.name", GFxValue(name.c_str())));
    // Changing the source string after the call shows whether the view kept its own copy; a stored
    // pointer would not reliably read "Anna" below.
    name = "changed";
    EXPECT_TRUE(view->SetVariable("_root.score", GFxValue(3.0)));
    ASSERT_TRUE(view->GetVariable(&value, "_root.name"));
    EXPECT_STREQ("Anna", value.GetString());
    ASSERT_TRUE(view->GetVariable(&value, "_root.score"));
    EXPECT_EQ(3.0, value.GetNumber());
}

TEST_F(MovieTest, RaisedCallReachesTheFirstVisibleReceiverWhileItAdvances)
{
    auto def = Load("Data/Scaleform/GUI_Menu.gfx", MovieControlMakeFile("CWS"));
    // The hidden view is made and advanced first, so it would take the call if visibility did not
    // count.
    auto hidden = Instance(def);
    auto shown = Instance(def);
    GPtr<RecordingInterface> hiddenReceiver = *new RecordingInterface();
    GPtr<RecordingInterface> receiver = *new RecordingInterface();
    hidden->SetVisible(false);
    hidden->SetExternalInterface(hiddenReceiver);
    shown->SetExternalInterface(receiver);

    MovieControlRaiseCall("gui_menu.gfx", "StartScreenDuell", {1.0, "x", false});
    EXPECT_TRUE(receiver->calls.empty()) << "calls arrive only while the movie runs";
    hidden->Advance(0.016f);
    shown->Advance(0.016f);
    ASSERT_EQ(1u, receiver->calls.size());
    EXPECT_EQ("StartScreenDuell", receiver->calls[0].method);
    EXPECT_EQ((std::vector<MovieValue>{1.0, "x", false}), receiver->calls[0].args);
    EXPECT_EQ(std::this_thread::get_id(), receiver->calls[0].thread);
    EXPECT_EQ(shown.GetPtr(), receiver->lastView);
    EXPECT_TRUE(hiddenReceiver->calls.empty());
    // Delivery takes the call off the queue, so no other view can receive it later.
    EXPECT_EQ(0u, MovieControlGetPendingCalls());
}

TEST_F(MovieTest, ReceiverMayDropTheViewDuringTheCall)
{
    auto def = Load("m.gfx", MovieControlMakeFile("FWS"));
    // Held as a plain pointer because the receiver gives up the only reference; a GPtr here would
    // release the view a second time.
    GFxMovieView* view = def->CreateInstance(true);
    GPtr<RecordingInterface> receiver = *new RecordingInterface();
    // Destroys the view from inside its own Advance, which must not use it after the callback
    // returns.
    receiver->onCall = [](GFxMovieView* v) { v->Release(); };
    view->SetExternalInterface(receiver);
    // Two calls are queued so that Advance still has work left when the first one destroys the
    // view. The second must not be delivered.
    MovieControlRaiseCall("m.gfx", "Close", {});
    MovieControlRaiseCall("m.gfx", "Again", {});
    view->Advance(0.0f);
    EXPECT_EQ(1u, receiver->calls.size());
    EXPECT_TRUE(MovieControlGetViews("m.gfx").empty());
}

TEST_F(MovieTest, ScriptLineRaisesTheCallAtItsFrame)
{
    ASSERT_TRUE(MovieControlRegisterScriptLines());
    EXPECT_FALSE(MovieControlRegisterScriptLines());
    std::string error;
    ASSERT_TRUE(
        KPADControlLoadScriptText("3 movie GUI_Pregame.gfx confirm 2 true \"two\" word\n", "script", &error))
        << error;
    EXPECT_FALSE(KPADControlLoadScriptText("4 movie GUI_Pregame.gfx\n", "bad", &error));
    EXPECT_EQ("bad:1: a movie line needs '<movieName> <call> [args...]'", error);

    auto view = Instance(Load("GUI_Pregame.gfx", MovieControlMakeFile("FWS")));
    GPtr<RecordingInterface> receiver = *new RecordingInterface();
    view->SetExternalInterface(receiver);
    // Stops at frame 2, one before the script line is due; the single frame added below reaches
    // it.
    OSControlAdvanceTime(2 * KPAD_FRAME_TICKS);
    view->Advance(0.0f);
    EXPECT_TRUE(receiver->calls.empty());
    OSControlAdvanceTime(KPAD_FRAME_TICKS);
    view->Advance(0.0f);
    ASSERT_EQ(1u, receiver->calls.size());
    EXPECT_EQ("confirm", receiver->calls[0].method);
    // A script argument gets its type from how it is written: 2 is a number, true a boolean, and
    // both the quoted and the bare word are strings.
    EXPECT_EQ((std::vector<MovieValue>{2.0, true, "two", "word"}), receiver->calls[0].args);
}

// A tap reaches a movie that shows within its frames and is dropped otherwise; a movie line
// waits.
TEST_F(MovieTest, ATapReachesOnlyAMovieThatShowsWithinItsFrames)
{
    ASSERT_TRUE(MovieControlRegisterScriptLines());
    std::string error;
    // The last line's tap starts at frame 6, so it is still open when the late movie shows, while
    // the tap from frame 0 is not.
    ASSERT_TRUE(
        KPADControlLoadScriptText("0 tap Shown.gfx press 1\n0 tap Late.gfx press 2\n0 movie Late.gfx wait\n"
                                  "6 tap Late.gfx press 3\n",
                                  "script", &error))
        << error;
    EXPECT_FALSE(KPADControlLoadScriptText("4 tap GUI_Pregame.gfx\n", "bad", &error));
    EXPECT_EQ("bad:1: a tap line needs '<movieName> <call> [args...]'", error);

    auto shown = Instance(Load("Shown.gfx", MovieControlMakeFile("FWS")));
    GPtr<RecordingInterface> shownReceiver = *new RecordingInterface();
    shown->SetExternalInterface(shownReceiver);
    // A tap from frame 0 may still arrive at frame MOVIE_TAP_FRAMES - 1, so this tests the very
    // edge of its span.
    OSControlAdvanceTime((MOVIE_TAP_FRAMES - 1) * KPAD_FRAME_TICKS); // the tap's last frame
    shown->Advance(0.0f);
    ASSERT_EQ(1u, shownReceiver->calls.size());
    EXPECT_EQ((std::vector<MovieValue>{1.0}), shownReceiver->calls[0].args);

    // The first tap of the late movie has passed by the frame it shows; the movie line and the
    // later tap reach it.
    OSControlAdvanceTime(2 * KPAD_FRAME_TICKS);
    // The clock now stands at frame MOVIE_TAP_FRAMES + 1. The tap from frame 6 has to be due by
    // then, so the test needs MOVIE_TAP_FRAMES to be 5 or more.
    auto late = Instance(Load("Late.gfx", MovieControlMakeFile("FWS")));
    GPtr<RecordingInterface> lateReceiver = *new RecordingInterface();
    late->SetExternalInterface(lateReceiver);
    late->Advance(0.0f);
    ASSERT_EQ(2u, lateReceiver->calls.size());
    // Due calls join the queue in frame order, so the waiting line from frame 0 comes before the
    // tap from frame 6.
    EXPECT_EQ("wait", lateReceiver->calls[0].method);
    EXPECT_EQ((std::vector<MovieValue>{3.0}), lateReceiver->calls[1].args);
    EXPECT_EQ(0u, MovieControlGetPendingCalls());
}

TEST_F(MovieTest, DisplayAndMouseEventsAreRecorded)
{
    auto view = Instance(Load("d.gfx", MovieControlMakeFile("FWS")));
    view->Display();
    // Displaying a hidden view still leaves a record, but one marked as not drawn.
    view->SetVisible(false);
    view->Display();
    EXPECT_EQ(GFxMovieView::HE_Handled,
              view->HandleEvent(GFxMouseEvent(GFxEvent::MouseDown, 1, 640.0f, 360.0f, 0.0f, 3)));
    // The key event is refused and leaves no record, which is why a single event is expected
    // below.
    EXPECT_EQ(GFxMovieView::HE_NotHandled, view->HandleEvent(GFxEvent(GFxEvent::KeyDown)));

    const auto displays = MovieControlGetDisplays();
    ASSERT_EQ(2u, displays.size());
    EXPECT_TRUE(displays[0].drawn);
    EXPECT_FALSE(displays[1].drawn);
    const auto events = MovieControlGetEvents();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(GFxEvent::MouseDown, events[0].event.Type);
    EXPECT_EQ(1u, events[0].event.Button);
    EXPECT_EQ(3u, events[0].event.MouseIndex);
    EXPECT_EQ(640.0f, events[0].event.x);
}

TEST_F(MovieTest, TextFieldsGoThroughTheLoadersTranslator)
{
    struct Upper : GFxTranslator
    {
        bool Translate(TranslateInfo* info) override
        {
            std::wstring key = info->GetKey();
            if (key == L"#text#x#")
                info->SetResult("Gr\xC3\xBC\xC3\x9F"); // UTF-8
            // Returns true for other keys too, without setting a result; their text must then come
            // back unchanged.
            return true;
        }
    };
    GPtr<GFxTranslator> translator = *new Upper();
    m_loader->SetTranslator(translator);
    auto view = Instance(Load("t.gfx", MovieControlMakeFile("FWS")));
    EXPECT_EQ("Gr\xC3\xBC\xC3\x9F", MovieControlTranslate(view, L"#text#x#"));
    // No result is set for this key, so the text itself returns as UTF-8: U+20AC takes three
    // bytes, E2 82 AC.
    EXPECT_EQ("plain \xE2\x82\xAC", MovieControlTranslate(view, L"plain \u20AC"));
}
TEST_F(MovieTest, RecordingALongRunKeepsTheNewestRecordsAndAllocatesNothingPerCall)
{
    // A name too long for any short-string buffer.
    auto view = Instance(Load("Data/Scaleform/GUI_AVeryLongMovieName.gfx", MovieControlMakeFile("GFX")));
    GPtr<RecordingInterface> receiver = *new RecordingInterface();
    view->SetExternalInterface(receiver);
    const GFxMouseEvent move(GFxEvent::MouseMove, 0, 1.0f, 2.0f, 0.0f, 0);
    // One frame makes two invokes, one display and one mouse event. The strings are longer than
    // sixteen bytes, so keeping them in ordinary strings would normally allocate and show in the
    // count.
    auto frame = [&](int i)
    {
        const GFxValue args[] = {GFxValue(double(i)), GFxValue("a string argument longer than sixteen")};
        view->Invoke("_root.aPathLongerThanSixteenBytes", nullptr, args, 2);
        view->Invoke("_root.formatted", "%d %s %b", i, "another string argument of some length", 1);
        view->Advance(1.0f / 60.0f);
        view->Display();
        view->HandleEvent(move);
    };
    // Warms up outside the count. These frames make 200 invokes and 100 displays, too few to fill
    // rings of 1024, so the counted part also covers filling them and overwriting the oldest
    // records.
    for (int i = 0; i < 100; ++i)
        frame(i);
    const unsigned long before = g_allocations;
    constexpr int kFrames = 100000;
    for (int i = 100; i < kFrames; ++i)
        frame(i);
    EXPECT_EQ(before, g_allocations.load()) << "allocations while recording";

    // The newest records stay, oldest first, whole.
    const auto invokes = MovieControlGetInvokes();
    ASSERT_FALSE(invokes.empty());
    // A loose bound; the ring itself keeps RECORDS_KEPT, which is 1024.
    ASSERT_LE(invokes.size(), 2048u);
    const MovieInvokeRecord& last = invokes.back();
    EXPECT_EQ("_root.formatted", last.path);
    EXPECT_EQ("GUI_AVeryLongMovieName.gfx", last.movie);
    EXPECT_EQ((std::vector<MovieValue>{double(kFrames - 1), "another string argument of some length", true}),
              last.args);
    // Within a frame the array form is invoked before the format form, so the last two records are
    // a pair from the same frame.
    const MovieInvokeRecord& beforeLast = invokes[invokes.size() - 2];
    EXPECT_EQ("_root.aPathLongerThanSixteenBytes", beforeLast.path);
    EXPECT_EQ((std::vector<MovieValue>{double(kFrames - 1), "a string argument longer than sixteen"}),
              beforeLast.args);
    const double oldest = invokes.front().args.at(0).number;
    // Two invokes a frame mean that 1024 records span the last 512 frames, so the oldest comes
    // from frame 100000 - 512 = 99488.
    EXPECT_EQ(double(kFrames) - double(invokes.size() / 2), oldest);
    const auto displays = MovieControlGetDisplays();
    const auto events = MovieControlGetEvents();
    EXPECT_LE(displays.size(), 2048u);
    // A frame adds one record of each kind, so both rings hold the same number.
    EXPECT_EQ(displays.size(), events.size());
    EXPECT_EQ(GFxEvent::MouseMove, events.back().event.Type);

    // Clearing starts them afresh.
    MovieControlClearRecords();
    view->Display();
    EXPECT_EQ(1u, MovieControlGetDisplays().size());
    EXPECT_TRUE(MovieControlGetInvokes().empty());
}
} // namespace

namespace
{
// Describes a file section with two accepted answers and a refused one, plus two calls back: the
// first has fixed arguments, the second has an empty list and the flag that passes on the
// arguments of the Invoke.
MovieFileCalls BoxAndOpenCalls()
{
    MovieFileCalls calls;
    calls.answers = {{"_root.getBoxX", true, MovieValue(640.0)},
                     {"_root.getName", true, MovieValue("map")},
                     {"_root.refused", false, MovieValue(true)}};
    calls.raises = {{"_root.open", "QuizBoxVisible", {MovieValue(true), MovieValue(2.0)}},
                    {"_root.showQuizBox", "QuizBoxVisible", {}, true}};
    return calls;
}
} // namespace

TEST_F(MovieTest, TheFilesSectionAnswersAndCallsBackUntilATestAnswers)
{
    for (const char* signature : {"GFX", "CFX"})
    {
        // Starts each signature afresh, with no answers, calls or records left over from the round
        // before.
        MovieControlReset();
        const std::string name = std::string("answers_") + signature + ".gfx";
        auto def = Load(name, MovieControlMakeFile(signature, BoxAndOpenCalls()));
        ASSERT_TRUE(def.GetPtr()) << signature;
        EXPECT_FLOAT_EQ(1280.0f, def->GetWidth());
        GPtr<GFxMovieView> view = Instance(def);
        GPtr<RecordingInterface> receiver = *new RecordingInterface();
        view->SetExternalInterface(receiver);

        GFxValue result;
        EXPECT_TRUE(view->Invoke("_root.getBoxX", &result, nullptr, 0));
        EXPECT_EQ(MovieValue(640.0), MovieValue(result));
        EXPECT_TRUE(view->Invoke("_root.getName", &result, nullptr, 0));
        EXPECT_EQ(MovieValue("map"), MovieValue(result));
        EXPECT_FALSE(view->Invoke("_root.refused", &result, nullptr, 0));
        // The section has no answer for this path, so the invoke succeeds with an undefined
        // result. That also clears the string left by an earlier call.
        EXPECT_TRUE(view->Invoke("_root.getBoxY", &result, nullptr, 0));
        EXPECT_TRUE(result.IsUndefined());

        // A test's answer wins over the file's.
        MovieControlSetInvokeAnswer(name, "_root.getBoxX", true, MovieValue(0.0));
        EXPECT_TRUE(view->Invoke("_root.getBoxX", &result, nullptr, 0));
        EXPECT_EQ(MovieValue(0.0), MovieValue(result));

        // The call back reaches the game in the next advance, once per invoke.
        EXPECT_TRUE(view->Invoke("_root.open", &result, nullptr, 0));
        EXPECT_TRUE(receiver->calls.empty());
        view->Advance(0.016f);
        ASSERT_EQ(1u, receiver->calls.size());
        EXPECT_EQ("QuizBoxVisible", receiver->calls[0].method);
        EXPECT_EQ((std::vector<MovieValue>{MovieValue(true), MovieValue(2.0)}), receiver->calls[0].args);
        // A second advance without a new invoke shows that the call was taken off the queue when
        // it was delivered.
        view->Advance(0.016f);
        EXPECT_EQ(1u, receiver->calls.size());

        // A call back passing the invoke's own arguments.
        const GFxValue shown[] = {GFxValue(false)};
        EXPECT_TRUE(view->Invoke("_root.showQuizBox", &result, shown, 1));
        view->Advance(0.016f);
        ASSERT_EQ(2u, receiver->calls.size());
        EXPECT_EQ("QuizBoxVisible", receiver->calls[1].method);
        EXPECT_EQ((std::vector<MovieValue>{MovieValue(false)}), receiver->calls[1].args);
    }
}

TEST_F(MovieTest, AFilesSectionCutShortFailsTheLoadNamingItsOffset)
{
    const std::vector<u8> plain = MovieControlMakeFile("GFX");
    const std::vector<u8> full = MovieControlMakeFile("GFX", BoxAndOpenCalls());
    // The section follows the plain file's bytes and opens with a magic of 4 bytes; the loop needs
    // at least one more byte to cut.
    ASSERT_GT(full.size(), plain.size() + 4);
    // Cut inside the section after its magic, with the declared length made to match.
    for (size_t size = plain.size() + 4; size < full.size(); ++size)
    {
        std::vector<u8> cut(full.begin(), full.begin() + long(size));
        // The length must match the cut, or the load would fail for a short file before the
        // section is read. Two bytes are enough while the file stays below 65536 bytes.
        cut[4] = u8(size), cut[5] = u8(size >> 8), cut[6] = cut[7] = 0;
        m_log->lines.clear();
        EXPECT_FALSE(Load("cut.gfx", cut).GetPtr()) << size;
        ASSERT_EQ(1u, m_log->lines.size()) << size;
        EXPECT_NE(std::string::npos, m_log->lines[0].find("movie section at body byte offset"))
            << m_log->lines[0];
    }
    std::vector<u8> unknownKind = full;
    // The index steps over the 4 magic bytes, the version byte and two more. 9 is none of the
    // SectionEntry values, which run from 1 to 3.
    unknownKind[plain.size() + 4 + 1 + 2] = 9; // the first entry's kind
    EXPECT_FALSE(Load("kind.gfx", unknownKind).GetPtr());
}
