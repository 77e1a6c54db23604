/*
 * Runs movie instances without drawing them: it keeps the movies' bookkeeping and passes calls
 * between the game and a movie's ActionScript side. Views, allocator, records, test answers and
 * waiting calls sit in the one MovieState that State() returns, guarded by a recursive mutex.
 * Invoke records a call, looks up its answer and may queue calls back; Advance and HandleEvent
 * later take due calls from that queue and hand them to the view's external interface. Observers
 * and receivers are called after this code's own locks are released, because they may re-enter the
 * view or drop it.
 */
#include "movie_state.h"

#include "kpad/kpad_control.h"
#include "os/os.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace MovieStandIn;

// ---- memory, log, renderer, fonts, translator ----------------------------------------------

void* GSysAlloc::Realloc(void*, unsigned long, unsigned long, unsigned long)
{
    return nullptr;
}

GFxSystem::GFxSystem(GSysAlloc* allocator)
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    // The stored pointer doubles as the mark that a system exists, so the destructor has to clear
    // it before another can be made.
    if (State().allocator)
        OSPanic(__FILE__, __LINE__, "GFxSystem: a second system object while the first exists");
    State().allocator = allocator;
}

GFxSystem::~GFxSystem()
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    State().allocator = nullptr;
}

// Both other log methods end here, so overriding this one redirects them too. The default sink
// ignores the type and adds no line break.
void GFxLog::LogMessageVarg(LogMessageType, const char* format, va_list args)
{
    std::vfprintf(stdout, format, args);
}

void GFxLog::LogMessageByType(LogMessageType type, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogMessageVarg(type, format, args);
    va_end(args);
}

void GFxLog::LogError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogMessageVarg(Log_Error, format, args);
    va_end(args);
}

GRendererWii* GRendererWii::CreateRenderer()
{
    return new GRendererWii();
}

bool GRendererWii::SetDependentVideoMode(const GXRenderModeObj* mode, void*, unsigned, unsigned)
{
    // Only the pointer is kept, so the mode object must outlive its use through GetVideoMode. Null
    // is stored too, but answers false.
    m_mode = mode;
    return mode != nullptr;
}

void GFxFontLib::AddFontsFrom(GFxMovieDef* movie, bool pin)
{
    if (!movie)
        return;
    // Unpinned sources count as well, and adding the same movie twice counts twice.
    ++m_numSources;
    if (pin)
        m_pinned.push_back(GPtr<GFxMovieDef>(movie));
}

// A null text becomes an empty result that still counts as translated, unlike never calling
// SetResult.
void GFxTranslator::TranslateInfo::SetResult(const char* utf8, size_t length)
{
    if (!utf8)
        utf8 = "";
    if (length == SIZE_MAX)
        length = std::strlen(utf8);
    m_result = FromUTF8(utf8, length);
    m_translated = true;
}

// Here the length counts wchar_t units, not bytes as in the UTF-8 overload.
void GFxTranslator::TranslateInfo::SetResult(const wchar_t* text, size_t length)
{
    if (!text)
        text = L"";
    m_result = length == SIZE_MAX ? std::wstring(text) : std::wstring(text, length);
    m_translated = true;
}

// ---- files -------------------------------------------------------------------------------

GFile* GFxFileOpenerBase::OpenFileEx(const char* url, GFxLog*, int flags, int mode)
{
    return OpenFile(url, flags, mode);
}

bool GFxZlibSupport::Inflate(const unsigned char* in, size_t inSize, unsigned char* out, size_t outSize) const
{
    z_stream z;
    // inflateInit reads the allocator hooks and the input fields; zeros select zlib's own
    // allocation and say that no input is there yet.
    std::memset(&z, 0, sizeof(z));
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = const_cast<unsigned char*>(in);
    z.avail_in = static_cast<uInt>(inSize);
    z.next_out = out;
    z.avail_out = static_cast<uInt>(outSize);
    // Z_FINISH fits because the whole input and output are given at once. With outSize 100, a
    // 90-byte stream ends properly but leaves total_out at 90, and a 120-byte stream fills the
    // buffer without reaching Z_STREAM_END; both give false.
    int result = inflate(&z, Z_FINISH);
    // A stream that still has output after the buffer is full is longer than declared.
    const bool exact = result == Z_STREAM_END && z.total_out == outSize;
    inflateEnd(&z);
    return exact;
}

// ---- movies ------------------------------------------------------------------------------

GFxMovieDef::GFxMovieDef() {}

// Each view holds a reference to its definition, so the body and the section that InvokeRecorded
// reads cannot go away under a live view.
GFxMovieDef::~GFxMovieDef()
{
    KitFree(m_body, m_bodySize, m_bodyAllocator);
    delete m_section;
}

GFxMovieView* GFxMovieDef::CreateInstance(bool)
{
    return new GFxMovieView(this);
}

GFxMovieView::GFxMovieView(GFxMovieDef* def) : m_def(def)
{
    m_viewport.BufferWidth = m_viewport.Width = m_viewport.ScissorWidth = int(def->GetWidth());
    m_viewport.BufferHeight = m_viewport.Height = m_viewport.ScissorHeight = int(def->GetHeight());
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    State().views.push_back(this);
}

GFxMovieView::~GFxMovieView()
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    auto& views = State().views;
    // The list owns nothing, so a view has to take itself out or later searches would follow a
    // dead pointer.
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

void GFxMovieView::Advance(float deltaSeconds, unsigned)
{
    // Time is added before delivery, so a receiver that asks for GetAdvancedSeconds sees this step
    // included.
    m_advancedSeconds += deltaSeconds;
    DeliverDueCalls();
}

void GFxMovieView::DeliverDueCalls()
{
    {
        // The common case, every frame of every view: nothing raised, nothing to look up.
        std::lock_guard<std::recursive_mutex> lock(State().mutex);
        const MovieState& s = State();
        // Any pending call, even one for another movie, leads to the full search below. With
        // nothing pending and a first scheduled key of 120, frame 119 returns here and frame 120
        // goes on.
        if (s.pending.empty() && (s.scheduled.empty() || s.scheduled.begin()->first > KPADControlGetFrame()))
            return;
    }
    GPtr<GFxMovieView> keep(this); // a call may make the owner drop the view
    const std::string name = Lower(MovieName(this));
    for (;;)
    {
        // Each pass takes one call and checks everything anew, since the receiver may have hidden
        // the view, changed its interface or queued more calls.
        PendingCall call;
        GPtr<GFxExternalInterface> receiver;
        MovieCallObserver observer = nullptr;
        void* context = nullptr;
        {
            MovieState& s = State();
            std::lock_guard<std::recursive_mutex> lock(s.mutex);
            // Stop once the owner dropped the view during a call (only `keep` is left).
            if (!m_visible || !m_externalInterface || GetRefCount() == 1)
                return;
            // Only the first visible receiving view of the movie takes its calls.
            for (GFxMovieView* v : s.views)
            {
                if (v->m_visible && v->m_externalInterface && Lower(MovieName(v)) == name)
                {
                    // The search stops at this view at the latest, because the check above has
                    // already found it eligible.
                    if (v != this)
                        return;
                    break;
                }
            }
            const s64 now = KPADControlGetFrame();
            DropMissedTaps(s, now);
            // The first match in queue order wins, not the one with the earliest frame. A negative
            // frame is due at once; frame 300 waits until the current frame is 300 or later.
            auto it = std::find_if(s.pending.begin(), s.pending.end(),
                                   [&](const PendingCall& p)
                                   { return p.movie == name && (p.frame < 0 || p.frame <= now); });
            if (it == s.pending.end())
                return;
            // Copied and removed before delivery, so a receiver that advances this view again
            // cannot get the same call twice. The GPtr copy keeps the interface alive even if the
            // receiver replaces it on the view.
            call = *it;
            s.pending.erase(it);
            receiver = m_externalInterface;
            observer = s.observer;
            context = s.observerContext;
        }
        // False marks a call from the movie to the game; Invoke passes true for the other
        // direction.
        if (observer)
            observer(false, MovieName(this), call.method, call.args, context);
        // A GFxValue only points at its characters, so call has to live until Callback returns.
        std::vector<GFxValue> args;
        for (const MovieValue& v : call.args)
            args.push_back(v.ToGFxValue());
        // If the receiver invokes a path that raises calls back, those join the queue as due at
        // once and this same loop can deliver them.
        receiver->Callback(this, call.method.c_str(), args.empty() ? nullptr : args.data(),
                           unsigned(args.size()));
    }
}

void GFxMovieView::Display()
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    StoredDisplay& record = State().displays.Push();
    record.view = this;
    CopyMovieName(this, record.movie);
    // Hidden views are recorded too; this flag tells them apart.
    record.drawn = m_visible;
}

int GFxMovieView::HandleEvent(const GFxEvent& event)
{
    // Relies on the mouse types being contiguous, 1 to 4. Key events (5 and 6) are neither
    // recorded nor a reason to deliver calls.
    if (event.Type < GFxEvent::MouseMove || event.Type > GFxEvent::MouseWheel)
        return HE_NotHandled;
    {
        std::lock_guard<std::recursive_mutex> lock(State().mutex);
        StoredEvent& record = State().events.Push();
        record.view = this;
        CopyMovieName(this, record.movie);
        // The type alone justifies this cast, so whoever sends a mouse type must pass a real
        // GFxMouseEvent.
        record.event = static_cast<const GFxMouseEvent&>(event);
    }
    DeliverDueCalls();
    return HE_Handled;
}

namespace
{
// Appends `length` bytes of `text` to the record's text, cut to the room left.
uint16_t StoreText(StoredInvoke& record, const char* text, size_t length)
{
    // textUsed never passes RECORD_TEXT_BYTES, because n is capped by room; otherwise this
    // subtraction would wrap. With 10 bytes left, a 14-byte text stores 10 and returns 10. No zero
    // byte is added, so readers need the stored length.
    const size_t room = RECORD_TEXT_BYTES - record.textUsed;
    const size_t n = std::min(length, room);
    std::memcpy(record.text + record.textUsed, text, n);
    record.textUsed = static_cast<uint16_t>(record.textUsed + n);
    return static_cast<uint16_t>(n);
}
} // namespace

bool GFxMovieView::Invoke(const char* path, GFxValue* result, const GFxValue* args, unsigned numArgs)
{
    if (!path)
        path = "";
    MovieCallObserver observer = nullptr;
    void* context = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(State().mutex);
        observer = State().observer;
        context = State().observerContext;
    }
    // Answered first, so the observer hears of the call after it is recorded and any calls back
    // are queued.
    const bool answer = InvokeRecorded(path, result, args, numArgs);
    if (observer)
    {
        std::vector<MovieValue> values;
        for (unsigned i = 0; i < numArgs && args; ++i)
            values.emplace_back(args[i]);
        observer(true, MovieName(this), path, values, context);
    }
    return answer;
}

bool GFxMovieView::InvokeRecorded(const char* path, GFxValue* result, const GFxValue* args, unsigned numArgs)
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    MovieState& s = State();
    StoredInvoke& record = s.invokes.Push();
    record.view = this;
    CopyMovieName(this, record.movie);
    // StoreText appends at textUsed, so it must be zero before the path goes in. Path and string
    // arguments share one buffer, and a long path leaves less room for the arguments.
    record.textUsed = 0;
    record.pathLength = StoreText(record, path, std::strlen(path));
    record.argCount = 0;
    // Arguments beyond RECORD_MAX_ARGS are left out of the record only; the observer and the calls
    // back still get them.
    for (unsigned i = 0; i < numArgs && args && i < RECORD_MAX_ARGS; ++i)
    {
        StoredValue& value = record.args[record.argCount++];
        value.type = args[i].GetType();
        value.number = args[i].GetNumber();
        value.boolean = args[i].GetBool();
        value.textAt = record.textUsed;
        value.textLength = 0;
        if (args[i].IsString())
        {
            const char* text = args[i].GetString();
            value.textLength = StoreText(record, text, std::strlen(text));
        }
    }
    // A test's answer wins over the file's own; without either the call takes place and
    // answers undefined.
    const Answer* found = nullptr;
    if (!s.answers.empty())
    {
        // Test answers are keyed by lower-case movie name and exact path. The file's section below
        // needs the path alone, as it belongs to this movie's definition.
        auto answer = s.answers.find(std::make_pair(Lower(record.movie), std::string(path)));
        if (answer != s.answers.end())
            found = &answer->second;
    }
    const MovieStandIn::FileSection* section = m_def ? m_def->m_section : nullptr;
    if (!found && section)
    {
        auto answer = section->answers.find(path);
        if (answer != section->answers.end())
            found = &answer->second;
    }
    if (result)
        *result = found ? found->result.ToGFxValue() : GFxValue();
    // An answer can refuse the call: Invoke then returns false and nothing is raised back.
    const bool takesPlace = !found || found->takesPlace;
    // The movie's calls back reach the game in its next Advance, as a raised call does.
    if (takesPlace && section)
    {
        // One path may raise several calls; each becomes its own queue entry.
        const auto range = section->raises.equal_range(path);
        for (auto it = range.first; it != range.second; ++it)
        {
            std::vector<MovieValue> values = it->second.args;
            if (it->second.passArguments)
            {
                values.clear();
                // Copied into MovieValue because the queue outlives the caller's arguments.
                for (unsigned i = 0; i < numArgs && args; ++i)
                    values.emplace_back(args[i]);
            }
            // Frame -1 makes the call due at the next delivery, whatever the frame counter says.
            s.pending.push_back(PendingCall{Lower(record.movie), it->second.method, values, -1});
        }
    }
    return takesPlace;
}

bool GFxMovieView::Invoke(const char* path, const char* format, ...)
{
    // The arguments stay where the caller has them: strings are not copied.
    constexpr unsigned kMaxArgs = 32;
    GFxValue values[kMaxArgs];
    unsigned count = 0;
    va_list list;
    va_start(list, format);
    for (const char* f = format; f && *f; ++f)
    {
        // Anything outside a % pair is skipped, as is a lone % at the end: "%d, %b" with 7 and 1
        // passes the number 7 and true.
        if (*f != '%' || !f[1])
            continue;
        if (count == kMaxArgs)
            OSPanic(__FILE__, __LINE__, "GFxMovieView::Invoke: more than %u arguments", kMaxArgs);
        GFxValue& value = values[count++];
        switch (*++f)
        {
        case 'd':
            value.SetNumber(double(va_arg(list, int)));
            break;
        case 'u':
            // Read as unsigned so that 4000000000 stays positive; a double holds each 32-bit
            // integer exactly.
            value.SetNumber(double(va_arg(list, unsigned)));
            break;
        case 'f':
            value.SetNumber(va_arg(list, double));
            break;
        case 's':
            value.SetString(va_arg(list, const char*));
            break;
        case 'b':
            // A bool is promoted to int when passed through the ellipsis, so it must be read back
            // as int.
            value.SetBoolean(va_arg(list, int) != 0);
            break;
        default:
            OSPanic(__FILE__, __LINE__, "GFxMovieView::Invoke: format '%%%c' not supported", *f);
        }
    }
    va_end(list);
    return Invoke(path, nullptr, count ? values : nullptr, count);
}

bool GFxMovieView::SetVariable(const char* path, const GFxValue& value)
{
    if (!path || !*path)
        return false;
    Variable& v = m_variables[path];
    // The text is copied first because the value stored next points into that copy. Map entries do
    // not move, so the pointer holds while other variables are added.
    v.text = value.IsString() ? value.GetString() : "";
    v.value = value.IsString() ? GFxValue(v.text.c_str()) : value;
    return true;
}

bool GFxMovieView::GetVariable(GFxValue* value, const char* path) const
{
    // find creates no entry for an unknown path. On false the caller's value is untouched, and a
    // null value just asks whether the variable exists.
    const auto it = path ? m_variables.find(path) : m_variables.end();
    if (it == m_variables.end())
        return false;
    if (value)
        *value = it->second.value;
    return true;
}
