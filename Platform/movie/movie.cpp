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
    if (State().allocator)
        OSPanic(__FILE__, __LINE__, "GFxSystem: a second system object while the first exists");
    State().allocator = allocator;
}

GFxSystem::~GFxSystem()
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    State().allocator = nullptr;
}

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
    m_mode = mode;
    return mode != nullptr;
}

void GFxFontLib::AddFontsFrom(GFxMovieDef* movie, bool pin)
{
    if (!movie)
        return;
    ++m_numSources;
    if (pin)
        m_pinned.push_back(GPtr<GFxMovieDef>(movie));
}

void GFxTranslator::TranslateInfo::SetResult(const char* utf8, size_t length)
{
    if (!utf8)
        utf8 = "";
    if (length == SIZE_MAX)
        length = std::strlen(utf8);
    m_result = FromUTF8(utf8, length);
    m_translated = true;
}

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
    std::memset(&z, 0, sizeof(z));
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = const_cast<unsigned char*>(in);
    z.avail_in = static_cast<uInt>(inSize);
    z.next_out = out;
    z.avail_out = static_cast<uInt>(outSize);
    int result = inflate(&z, Z_FINISH);
    // A stream that still has output after the buffer is full is longer than declared.
    const bool exact = result == Z_STREAM_END && z.total_out == outSize;
    inflateEnd(&z);
    return exact;
}

// ---- movies ------------------------------------------------------------------------------

GFxMovieDef::~GFxMovieDef()
{
    KitFree(m_body, m_bodySize, m_bodyAllocator);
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
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

void GFxMovieView::Advance(float deltaSeconds, unsigned)
{
    m_advancedSeconds += deltaSeconds;
    DeliverDueCalls();
}

void GFxMovieView::DeliverDueCalls()
{
    GPtr<GFxMovieView> keep(this); // a call may make the owner drop the view
    const std::string name = Lower(MovieName(this));
    for (;;)
    {
        PendingCall call;
        GPtr<GFxExternalInterface> receiver;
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
                    if (v != this)
                        return;
                    break;
                }
            }
            const s64 now = KPADControlGetFrame();
            auto it = std::find_if(s.pending.begin(), s.pending.end(),
                                   [&](const PendingCall& p)
                                   { return p.movie == name && (p.frame < 0 || p.frame <= now); });
            if (it == s.pending.end())
                return;
            call = *it;
            s.pending.erase(it);
            receiver = m_externalInterface;
        }
        std::vector<GFxValue> args;
        for (const MovieValue& v : call.args)
            args.push_back(v.ToGFxValue());
        receiver->Callback(this, call.method.c_str(), args.empty() ? nullptr : args.data(),
                           unsigned(args.size()));
    }
}

void GFxMovieView::Display()
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    State().displays.push_back(MovieDisplayRecord{this, MovieName(this), m_visible});
}

int GFxMovieView::HandleEvent(const GFxEvent& event)
{
    if (event.Type < GFxEvent::MouseMove || event.Type > GFxEvent::MouseWheel)
        return HE_NotHandled;
    {
        std::lock_guard<std::recursive_mutex> lock(State().mutex);
        State().events.push_back(
            MovieEventRecord{this, MovieName(this), static_cast<const GFxMouseEvent&>(event)});
    }
    DeliverDueCalls();
    return HE_Handled;
}

bool GFxMovieView::Invoke(const char* path, GFxValue* result, const GFxValue* args, unsigned numArgs)
{
    MovieInvokeRecord record;
    record.view = this;
    record.movie = MovieName(this);
    record.path = path ? path : "";
    for (unsigned i = 0; i < numArgs && args; ++i)
        record.args.push_back(MovieValue(args[i]));
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    MovieState& s = State();
    const auto answer = s.answers.find(std::make_pair(Lower(record.movie), record.path));
    s.invokes.push_back(std::move(record));
    if (result)
        *result = answer == s.answers.end() ? GFxValue() : answer->second.result.ToGFxValue();
    return answer == s.answers.end() || answer->second.takesPlace;
}

bool GFxMovieView::Invoke(const char* path, const char* format, ...)
{
    std::vector<MovieValue> values;
    va_list list;
    va_start(list, format);
    for (const char* f = format; f && *f; ++f)
    {
        if (*f != '%' || !f[1])
            continue;
        switch (*++f)
        {
        case 'd':
            values.push_back(MovieValue(double(va_arg(list, int))));
            break;
        case 'u':
            values.push_back(MovieValue(double(va_arg(list, unsigned))));
            break;
        case 'f':
            values.push_back(MovieValue(va_arg(list, double)));
            break;
        case 's':
            values.push_back(MovieValue(va_arg(list, const char*)));
            break;
        case 'b':
            values.push_back(MovieValue(va_arg(list, int) != 0));
            break;
        default:
            OSPanic(__FILE__, __LINE__, "GFxMovieView::Invoke: format '%%%c' not supported", *f);
        }
    }
    va_end(list);
    std::vector<GFxValue> args;
    for (const MovieValue& v : values)
        args.push_back(v.ToGFxValue());
    return Invoke(path, nullptr, args.empty() ? nullptr : args.data(), unsigned(args.size()));
}

bool GFxMovieView::SetVariable(const char* path, const GFxValue& value)
{
    if (!path || !*path)
        return false;
    Variable& v = m_variables[path];
    v.text = value.IsString() ? value.GetString() : "";
    v.value = value.IsString() ? GFxValue(v.text.c_str()) : value;
    return true;
}

bool GFxMovieView::GetVariable(GFxValue* value, const char* path) const
{
    const auto it = path ? m_variables.find(path) : m_variables.end();
    if (it == m_variables.end())
        return false;
    if (value)
        *value = it->second.value;
    return true;
}
