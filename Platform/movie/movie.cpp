#include "movie/movie.h"
#include "movie/movie_control.h"

#include "kpad/kpad_control.h"
#include "os/os.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace
{
// Largest movie the stand-in reads (a bad header must not ask for gigabytes). The console's
// movies are far smaller.
constexpr uint32_t MAX_MOVIE_BYTES = 32u << 20;
constexpr uint32_t HEADER_BYTES = 8;
constexpr unsigned long BODY_ALIGN = 16;
constexpr float TWIPS_PER_PIXEL = 20.0f;

struct PendingCall
{
    std::string movie;
    std::string method;
    std::vector<MovieValue> args;
    s64 frame;
};

struct Answer
{
    bool takesPlace = true;
    MovieValue result;
};

// All of the stand-in's mutable state. Views are made on the loader thread and used on the
// main thread, so the lists are guarded; no callback runs under the mutex.
struct MovieState
{
    std::recursive_mutex mutex;
    GSysAlloc* allocator = nullptr;
    std::vector<GFxMovieView*> views;
    std::vector<MovieInvokeRecord> invokes;
    std::vector<MovieDisplayRecord> displays;
    std::vector<MovieEventRecord> events;
    std::map<std::pair<std::string, std::string>, Answer> answers;
    std::vector<PendingCall> pending;
};

MovieState& State()
{
    static MovieState state;
    return state;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The file name without folders, lower case: movies are named by it.
std::string MovieName(const GFxMovieView* view)
{
    const GFxMovieDef* def = view ? view->GetMovieDef() : nullptr;
    if (!def)
        return std::string();
    std::string url = def->GetFileURL();
    const size_t slash = url.find_last_of("/\\");
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

std::string ToUTF8(const std::wstring& text)
{
    std::string out;
    for (wchar_t wc : text)
    {
        uint32_t c = static_cast<uint32_t>(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80)
            out += char(c);
        else if (c < 0x800)
            out += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        else if (c < 0x10000)
            out += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
        else
            out += {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)), char(0x80 | ((c >> 6) & 0x3F)),
                    char(0x80 | (c & 0x3F))};
    }
    return out;
}

// Malformed sequences become U+FFFD.
std::wstring FromUTF8(const char* text, size_t length)
{
    std::wstring out;
    size_t i = 0;
    while (i < length)
    {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80             ? 0
                    : (b & 0xE0) == 0xC0 ? 1
                    : (b & 0xF0) == 0xE0 ? 2
                    : (b & 0xF8) == 0xF0 ? 3
                                         : -1;
        uint32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = extra >= 0 && i + size_t(extra) < length;
        for (int k = 1; ok && k <= extra; ++k)
        {
            const unsigned char n = static_cast<unsigned char>(text[i + size_t(k)]);
            ok = (n & 0xC0) == 0x80;
            c = (c << 6) | (n & 0x3F);
        }
        if (!ok)
        {
            out += wchar_t(0xFFFD);
            ++i;
            continue;
        }
        out += wchar_t(c);
        i += size_t(extra) + 1;
    }
    return out;
}

void* KitAlloc(size_t size, GSysAlloc** owner)
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    *owner = State().allocator;
    if (*owner)
        return (*owner)->Alloc(size, BODY_ALIGN);
    return std::malloc(size ? size : 1);
}

void KitFree(void* block, size_t size, GSysAlloc* owner)
{
    if (!block)
        return;
    if (owner)
        owner->Free(block, size, BODY_ALIGN);
    else
        std::free(block);
}

uint32_t ReadLE32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint16_t ReadLE16(const unsigned char* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

// Signed field of n bits from a most-significant-first bit stream.
int32_t ReadBits(const unsigned char* data, uint32_t& bit, uint32_t n)
{
    uint32_t v = 0;
    for (uint32_t k = 0; k < n; ++k, ++bit)
        v = (v << 1) | ((data[bit >> 3] >> (7 - (bit & 7))) & 1u);
    if (n > 0 && n < 32 && (v & (1u << (n - 1))))
        v |= ~0u << n;
    return static_cast<int32_t>(v);
}
} // namespace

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

// ---- loader ------------------------------------------------------------------------------

GFxLoader::GFxLoader(const GPtr<GFxFileOpenerBase>& fileOpener, const GPtr<GFxZlibSupport>& zlib,
                     const GPtr<GFxJpegSupport>& jpeg)
    : m_fileOpener(fileOpener), m_zlib(zlib), m_jpeg(jpeg)
{
}

GFxLoader::~GFxLoader() {}

bool GFxLoader::Fail(const char* filename, const char* format, ...)
{
    char reason[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof(reason), format, args);
    va_end(args);
    if (m_log)
        m_log->LogError("Movie '%s': %s\n", filename ? filename : "", reason);
    else
        OSReport("Movie '%s': %s\n", filename ? filename : "", reason);
    return false;
}

GFxMovieDef* GFxLoader::CreateMovie(const char* filename, unsigned)
{
    if (!filename || !m_fileOpener)
        return Fail(filename, "no file opener"), nullptr;
    GFile* opened =
        m_fileOpener->OpenFileEx(filename, m_log, GFileConstants::Open_Read | GFileConstants::Open_Buffered,
                                 GFileConstants::Mode_ReadWrite);
    if (!opened)
        return Fail(filename, "cannot be opened"), nullptr;
    GPtr<GFile> file(*opened);
    if (!file->IsValid())
        return Fail(filename, "cannot be opened"), nullptr;

    const long long fileBytes = file->LGetLength();
    auto readAll = [&](unsigned char* into, long long count, long long at)
    {
        while (count > 0)
        {
            const int n = file->Read(into, int(std::min<long long>(count, 1 << 20)));
            if (n <= 0)
                return Fail(filename, "read error at byte offset %lld", at);
            into += n;
            count -= n;
            at += n;
        }
        return true;
    };

    unsigned char header[HEADER_BYTES];
    if (fileBytes < HEADER_BYTES)
        return Fail(filename, "header at byte offset 0: %lld bytes, %u needed", fileBytes, HEADER_BYTES),
               nullptr;
    if (!readAll(header, HEADER_BYTES, 0))
        return nullptr;
    const bool compressed = header[0] == 'C';
    const bool known = std::memcmp(header + 1, "WS", 2) == 0   ? (header[0] == 'F' || header[0] == 'C')
                       : std::memcmp(header + 1, "FX", 2) == 0 ? (header[0] == 'G' || header[0] == 'C')
                                                               : false;
    if (!known)
        return Fail(filename, "signature at byte offset 0 is not GFX, CFX, FWS or CWS"), nullptr;
    const uint32_t declared = ReadLE32(header + 4);
    if (declared < HEADER_BYTES + 1 || declared > MAX_MOVIE_BYTES)
        return Fail(filename, "file length %u at byte offset 4 out of range", declared), nullptr;

    GFxMovieDef* def = new GFxMovieDef();
    GPtr<GFxMovieDef> keep(*def); // released on failure
    def->m_url = filename;
    def->m_version = header[3];
    def->m_bodySize = declared - HEADER_BYTES;
    def->m_body = static_cast<unsigned char*>(KitAlloc(def->m_bodySize, &def->m_bodyAllocator));

    const long long rest = fileBytes - HEADER_BYTES;
    if (compressed)
    {
        if (!m_zlib)
            return Fail(filename, "compressed body needs zlib support"), nullptr;
        if (rest > MAX_MOVIE_BYTES)
            return Fail(filename, "compressed body at byte offset 8 too large"), nullptr;
        std::vector<unsigned char> packed(static_cast<size_t>(rest));
        if (!readAll(packed.data(), rest, HEADER_BYTES))
            return nullptr;
        if (!m_zlib->Inflate(packed.data(), packed.size(), def->m_body, def->m_bodySize))
            return Fail(filename, "compressed body at byte offset 8 does not inflate to %u bytes",
                        unsigned(def->m_bodySize)),
                   nullptr;
    }
    else
    {
        if (rest < static_cast<long long>(def->m_bodySize))
            return Fail(filename, "body at byte offset 8: %u bytes declared, %lld present",
                        unsigned(def->m_bodySize), rest),
                   nullptr;
        if (!readAll(def->m_body, def->m_bodySize, HEADER_BYTES))
            return nullptr;
    }

    // Frame record: stage rectangle (bit-packed), frame rate (8.8) and frame count.
    const unsigned char* body = def->m_body;
    const uint32_t bits = body[0] >> 3;
    const uint32_t rectBytes = (5 + 4 * bits + 7) / 8;
    if (rectBytes + 4 > def->m_bodySize)
        return Fail(filename, "frame record at byte offset 8 needs %u bytes, %u present", rectBytes + 4,
                    unsigned(def->m_bodySize)),
               nullptr;
    uint32_t bit = 5;
    const int32_t xMin = ReadBits(body, bit, bits);
    const int32_t xMax = ReadBits(body, bit, bits);
    const int32_t yMin = ReadBits(body, bit, bits);
    const int32_t yMax = ReadBits(body, bit, bits);
    if (xMax < xMin || yMax < yMin)
        return Fail(filename, "stage rectangle at byte offset 8 is empty"), nullptr;
    def->m_width = float(int64_t(xMax) - xMin) / TWIPS_PER_PIXEL;
    def->m_height = float(int64_t(yMax) - yMin) / TWIPS_PER_PIXEL;
    def->m_frameRate = ReadLE16(body + rectBytes) / 256.0f;
    def->m_frameCount = ReadLE16(body + rectBytes + 2);
    def->m_translator = m_translator;
    def->m_log = m_log;
    def->AddRef(); // the caller's reference
    return def;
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

// ---- control -----------------------------------------------------------------------------

MovieValue::MovieValue(const GFxValue& v) : type(v.GetType())
{
    number = v.GetNumber();
    boolean = v.GetBool();
    if (v.IsString())
        string = v.GetString();
}

GFxValue MovieValue::ToGFxValue() const
{
    GFxValue v;
    switch (type)
    {
    case GFxValue::VT_Number:
        v.SetNumber(number);
        break;
    case GFxValue::VT_Boolean:
        v.SetBoolean(boolean);
        break;
    case GFxValue::VT_String:
        v.SetString(string.c_str());
        break;
    case GFxValue::VT_Null:
        v.SetNull();
        break;
    default:
        break;
    }
    return v;
}

bool MovieValue::operator==(const MovieValue& other) const
{
    return type == other.type && number == other.number && boolean == other.boolean && string == other.string;
}

void MovieControlReset()
{
    MovieState& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.invokes.clear();
    s.displays.clear();
    s.events.clear();
    s.answers.clear();
    s.pending.clear();
}

std::vector<MovieInvokeRecord> MovieControlGetInvokes()
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    return State().invokes;
}

std::vector<MovieDisplayRecord> MovieControlGetDisplays()
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    return State().displays;
}

std::vector<MovieEventRecord> MovieControlGetEvents()
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    return State().events;
}

void MovieControlClearRecords()
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    State().invokes.clear();
    State().displays.clear();
    State().events.clear();
}

void MovieControlSetInvokeAnswer(const std::string& movie, const std::string& path, bool takesPlace,
                                 const MovieValue& result)
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    State().answers[std::make_pair(Lower(movie), path)] = Answer{takesPlace, result};
}

std::vector<GFxMovieView*> MovieControlGetViews(const std::string& movie)
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    std::vector<GFxMovieView*> views;
    for (GFxMovieView* v : State().views)
        if (movie.empty() || Lower(MovieName(v)) == Lower(movie))
            views.push_back(v);
    return views;
}

void MovieControlRaiseCall(const std::string& movie, const std::string& method,
                           const std::vector<MovieValue>& args, s64 frame)
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    State().pending.push_back(PendingCall{Lower(movie), method, args, frame});
}

size_t MovieControlGetPendingCalls()
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    return State().pending.size();
}

bool MovieControlRegisterScriptLines()
{
    return KPADControlRegisterLineKind(
        "movie",
        [](s64 frame, const std::vector<std::string>& words, std::string* error)
        {
            if (words.size() < 2)
            {
                *error = "a movie line needs '<movieName> <call> [args...]'";
                return false;
            }
            std::vector<MovieValue> args;
            for (size_t i = 2; i < words.size(); ++i)
            {
                const std::string& w = words[i];
                char* end = nullptr;
                const double number = std::strtod(w.c_str(), &end);
                if (w == "true" || w == "false")
                    args.push_back(MovieValue(w == "true"));
                else if (!w.empty() && end && *end == '\0')
                    args.push_back(MovieValue(number));
                else if (w.size() >= 2 && w.front() == '"' && w.back() == '"')
                    args.push_back(MovieValue(w.substr(1, w.size() - 2)));
                else
                    args.push_back(MovieValue(w));
            }
            MovieControlRaiseCall(words[0], words[1], args, frame);
            return true;
        });
}

std::string MovieControlTranslate(GFxMovieView* view, const std::wstring& key)
{
    GFxMovieDef* def = view ? view->GetMovieDef() : nullptr;
    GFxTranslator::TranslateInfo info(key.c_str());
    if (def && def->GetTranslator() && def->GetTranslator()->Translate(&info) && info.IsTranslated())
        return ToUTF8(info.GetResult());
    return ToUTF8(key);
}

std::vector<u8> MovieControlMakeFile(const char* signature, unsigned version, unsigned width, unsigned height,
                                     unsigned frameRate, unsigned frameCount)
{
    // Stage rectangle 0..width, 0..height in twips, with enough bits for the larger one.
    const uint32_t xMax = width * 20u;
    const uint32_t yMax = height * 20u;
    uint32_t bits = 1;
    while ((std::max(xMax, yMax) >> (bits - 1)) != 0)
        ++bits;
    std::vector<u8> body((5 + 4 * bits + 7) / 8, 0);
    uint32_t bit = 0;
    auto put = [&](uint32_t value, uint32_t n)
    {
        for (uint32_t k = n; k-- > 0; ++bit)
            if ((value >> k) & 1u)
                body[bit >> 3] |= u8(0x80u >> (bit & 7));
    };
    put(bits, 5);
    put(0, bits);
    put(xMax, bits);
    put(0, bits);
    put(yMax, bits);
    const uint32_t rate = frameRate << 8;
    body.insert(body.end(), {u8(rate), u8(rate >> 8), u8(frameCount), u8(frameCount >> 8), 0, 0});

    const uint32_t declared = HEADER_BYTES + uint32_t(body.size());
    std::vector<u8> payload = body;
    if (signature[0] == 'C')
    {
        uLongf packedSize = compressBound(uLong(body.size()));
        payload.assign(packedSize, 0);
        compress2(payload.data(), &packedSize, body.data(), uLong(body.size()), Z_BEST_COMPRESSION);
        payload.resize(packedSize);
    }
    // Filled by index: the range insert trips a false bounds warning of the compiler.
    std::vector<u8> file(HEADER_BYTES + payload.size());
    const u8 header[HEADER_BYTES] = {u8(signature[0]),   u8(signature[1]),  u8(signature[2]),
                                     u8(version),        u8(declared),      u8(declared >> 8),
                                     u8(declared >> 16), u8(declared >> 24)};
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = i < HEADER_BYTES ? header[i] : payload[i - HEADER_BYTES];
    return file;
}
