/*
 * Gives test and start-up code its hold on the shared MovieState, and builds movie files in
 * memory. One group of functions copies recorded invokes, displays and events out of ring buffers
 * into plain vectors. Another stores answers and queues calls, either directly or from
 * input-script lines. Functions that touch the state hold its recursive mutex for their whole
 * body, so what they return is a snapshot. The file builder uses no shared state: SectionBytes
 * encodes the answers and raises, and MakeFile puts the frame record and header in front of them,
 * in the layout GFxLoader::CreateMovie reads back.
 */
#include "movie_state.h"

#include "kpad/kpad_control.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>

using namespace MovieStandIn;

// ---- control -----------------------------------------------------------------------------

MovieValue::MovieValue(const GFxValue& v) : type(v.GetType())
{
    // Both scalars are read whatever the type is, and operator== compares both whatever the type
    // is.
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
        // Only the pointer is handed over here, so keep this MovieValue alive and its string
        // unchanged while the result is in use.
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
    // The type takes part, so null and undefined differ although their other fields match. A NaN
    // number never equals itself.
    return type == other.type && number == other.number && boolean == other.boolean && string == other.string;
}

void MovieControlReset()
{
    // The call observer and its context stay set, as do the claimed script line kinds.
    MovieState& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.invokes.Clear();
    s.displays.Clear();
    s.events.Clear();
    s.answers.clear();
    s.pending.clear();
    s.scheduled.clear();
}

std::vector<MovieInvokeRecord> MovieControlGetInvokes()
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    const auto& ring = State().invokes;
    std::vector<MovieInvokeRecord> records(ring.Size());
    for (size_t i = 0; i < ring.Size(); ++i)
    {
        const StoredInvoke& stored = ring[i];
        MovieInvokeRecord& record = records[i];
        record.view = stored.view;
        record.movie = stored.movie;
        // One text buffer holds the path at its start and the string arguments at their own textAt
        // offsets. The stored lengths, not a terminator, say where each piece ends.
        record.path.assign(stored.text, stored.pathLength);
        for (uint8_t a = 0; a < stored.argCount; ++a)
        {
            const StoredValue& v = stored.args[a];
            MovieValue value;
            value.type = v.type;
            value.number = v.number;
            value.boolean = v.boolean;
            if (v.type == GFxValue::VT_String)
                value.string.assign(stored.text + v.textAt, v.textLength);
            record.args.push_back(value);
        }
    }
    return records;
}

std::vector<MovieDisplayRecord> MovieControlGetDisplays()
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    const auto& ring = State().displays;
    std::vector<MovieDisplayRecord> records;
    for (size_t i = 0; i < ring.Size(); ++i)
        records.push_back(MovieDisplayRecord{ring[i].view, ring[i].movie, ring[i].drawn});
    return records;
}

std::vector<MovieEventRecord> MovieControlGetEvents()
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    const auto& ring = State().events;
    std::vector<MovieEventRecord> records;
    for (size_t i = 0; i < ring.Size(); ++i)
        records.push_back(MovieEventRecord{ring[i].view, ring[i].movie, ring[i].event});
    return records;
}

void MovieControlSetCallObserver(MovieCallObserver observer, void* context)
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    // Both fields change under one lock, so code holding it never sees a new observer with an old
    // context.
    State().observer = observer;
    State().observerContext = context;
}

void MovieControlClearRecords()
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    // Unlike MovieControlReset, this leaves answers and queued calls alone, so a test can drop
    // earlier records halfway through.
    State().invokes.Clear();
    State().displays.Clear();
    State().events.Clear();
}

void MovieControlSetInvokeAnswer(const std::string& movie, const std::string& path, bool takesPlace,
                                 const MovieValue& result)
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    // The movie name is lowered but the path is not, so paths must match in case. A second answer
    // for the same pair replaces the first.
    State().answers[std::make_pair(Lower(movie), path)] = Answer{takesPlace, result};
}

std::vector<GFxMovieView*> MovieControlGetViews(const std::string& movie)
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    std::vector<GFxMovieView*> views;
    // Both names are lowered before comparing. The result holds raw pointers and the lock ends on
    // return, so a view destroyed afterwards leaves its pointer dangling.
    for (GFxMovieView* v : State().views)
        if (movie.empty() || Lower(MovieName(v)) == Lower(movie))
            views.push_back(v);
    return views;
}

void MovieControlRaiseCall(const std::string& movie, const std::string& method,
                           const std::vector<MovieValue>& args, s64 frame)
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    // Calls raised from code go to `pending`, while script lines go to `scheduled`, keyed by
    // frame. No last frame is given here, unlike for a tap.
    State().pending.push_back(PendingCall{Lower(movie), method, args, frame});
}

size_t MovieControlGetPendingCalls()
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    // Must run before the sizes are read, so that the taps it drops at the current frame are not
    // counted as waiting.
    DropMissedTaps(State(), KPADControlGetFrame());
    return State().pending.size() + State().scheduled.size();
}

namespace
{
// The arguments of a movie or tap line: "true"/"false" booleans, numbers, anything else
// (quotes removed) strings.
std::vector<MovieValue> ScriptLineArguments(const std::vector<std::string>& words)
{
    std::vector<MovieValue> args;
    // Words 0 and 1 are the movie and the call, so the arguments start at 2.
    for (size_t i = 2; i < words.size(); ++i)
    {
        const std::string& w = words[i];
        char* end = nullptr;
        // A word is a number only if strtod consumes all of it: 12 is a number, 12px and "12" in
        // quotes are strings. strtod also takes forms such as 0x10, inf and nan. An empty word
        // would pass the end test as 0, hence the check for empty below.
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
    return args;
}
} // namespace

bool MovieControlRegisterScriptLines()
{
    // Both results are stored before they are combined, so "tap" is still registered when "movie"
    // is already claimed.
    const bool movie = KPADControlRegisterLineKind(
        "movie",
        [](s64 frame, const std::vector<std::string>& words, std::string* error)
        {
            if (words.size() < 2)
            {
                *error = "a movie line needs '<movieName> <call> [args...]'";
                return false;
            }
            std::lock_guard<std::recursive_mutex> lock(State().mutex);
            State().scheduled.emplace(frame, PendingCall{Lower(words[0]), words[1], ScriptLineArguments(words), frame});
            return true;
        });
    const bool tap = KPADControlRegisterLineKind(
        "tap",
        [](s64 frame, const std::vector<std::string>& words, std::string* error)
        {
            if (words.size() < 2)
            {
                *error = "a tap line needs '<movieName> <call> [args...]'";
                return false;
            }
            std::lock_guard<std::recursive_mutex> lock(State().mutex);
            // The last frame is inclusive: a tap at frame 100 with MOVIE_TAP_FRAMES 5 may land on
            // frames 100 to 104.
            State().scheduled.emplace(frame, PendingCall{Lower(words[0]), words[1], ScriptLineArguments(words),
                                                         frame, frame + MOVIE_TAP_FRAMES - 1});
            return true;
        });
    return movie && tap;
}

std::string MovieControlTranslate(GFxMovieView* view, const std::wstring& key)
{
    GFxMovieDef* def = view ? view->GetMovieDef() : nullptr;
    GFxTranslator::TranslateInfo info(key.c_str());
    // Each step can fail on its own: no view, no definition, no translator, or a key left
    // untranslated. All of them fall through to the key itself.
    if (def && def->GetTranslator() && def->GetTranslator()->Translate(&info) && info.IsTranslated())
        return ToUTF8(info.GetResult());
    return ToUTF8(key);
}

namespace
{
void PutU16(std::vector<u8>& out, size_t value)
{
    // Low byte first, matching ReadLE16 in the loader.
    out.push_back(u8(value));
    out.push_back(u8(value >> 8));
}

void PutText(std::vector<u8>& out, const std::string& text)
{
    // Cut to what the 16-bit length can express, so the length written always equals the number of
    // bytes that follow.
    const size_t length = std::min<size_t>(text.size(), 0xFFFF);
    PutU16(out, length);
    out.insert(out.end(), text.begin(), text.begin() + long(length));
}

void PutValue(std::vector<u8>& out, const MovieValue& value)
{
    out.push_back(u8(value.type));
    switch (value.type)
    {
    case GFxValue::VT_Boolean:
        out.push_back(value.boolean ? 1 : 0);
        break;
    case GFxValue::VT_Number:
    {
        uint64_t bits;
        // The bit pattern is copied and then shifted out low byte first, so the file does not
        // depend on the host's byte order. 1.0 becomes six zero bytes, then F0 3F.
        std::memcpy(&bits, &value.number, sizeof bits);
        for (int i = 0; i < 8; ++i)
            out.push_back(u8(bits >> (8 * i)));
        break;
    }
    case GFxValue::VT_String:
        PutText(out, value.string);
        break;
    // Undefined and null are complete with their type byte.
    default:
        break;
    }
}

std::vector<u8> SectionBytes(const MovieFileCalls& calls)
{
    std::vector<u8> out(SECTION_MAGIC, SECTION_MAGIC + sizeof SECTION_MAGIC);
    out.push_back(SECTION_VERSION);
    // One count covers both lists, because the reader runs a single loop and tells entries apart
    // by their kind byte.
    PutU16(out, calls.answers.size() + calls.raises.size());
    for (const MovieFileAnswer& answer : calls.answers)
    {
        out.push_back(SECTION_ANSWER);
        PutText(out, answer.path);
        out.push_back(answer.takesPlace ? 1 : 0);
        PutValue(out, answer.result);
    }
    for (const MovieFileRaise& raise : calls.raises)
    {
        // This kind ends after the method name. Writing an argument count here would make the
        // reader take it for the next entry's kind.
        if (raise.passArguments)
        {
            out.push_back(SECTION_RAISE_PASSING_ARGUMENTS);
            PutText(out, raise.path);
            PutText(out, raise.method);
            continue;
        }
        out.push_back(SECTION_RAISE);
        PutText(out, raise.path);
        PutText(out, raise.method);
        out.push_back(u8(raise.args.size()));
        for (const MovieValue& arg : raise.args)
            PutValue(out, arg);
    }
    return out;
}

std::vector<u8> MakeFile(const char* signature, unsigned version, unsigned width, unsigned height,
                         unsigned frameRate, unsigned frameCount, const std::vector<u8>& section)
{
    // Stage rectangle 0..width, 0..height in twips, with enough bits for the larger one.
    const uint32_t xMax = width * 20u;
    const uint32_t yMax = height * 20u;
    uint32_t bits = 1;
    // Stops with one spare zero bit on top, because the fields are read back as signed. For 1280 x
    // 720 the larger edge is 25600, which needs 15 bits, so `bits` becomes 16.
    while ((std::max(xMax, yMax) >> (bits - 1)) != 0)
        ++bits;
    // Five bits of width plus four fields, rounded up to whole bytes: 69 bits take 9 bytes for a
    // 1280 x 720 stage.
    std::vector<u8> body((5 + 4 * bits + 7) / 8, 0);
    uint32_t bit = 0;
    auto put = [&](uint32_t value, uint32_t n)
    {
        // Writes the highest bit first. The body starts zeroed, so a 0 bit only moves the position
        // on.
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
    // Rate and count go low byte first, the rate as 8.8 fixed point: 30 is 0x1E00, stored as 00
    // 1E. The last two zeros are the end tag, which the loader requires before a section.
    body.insert(body.end(), {u8(rate), u8(rate >> 8), u8(frameCount), u8(frameCount >> 8), 0, 0});
    body.insert(body.end(), section.begin(), section.end());

    // Taken before compression: the loader uses this length to size the inflated body, even in a
    // compressed file.
    const uint32_t declared = HEADER_BYTES + uint32_t(body.size());
    std::vector<u8> payload = body;
    if (signature[0] == 'C')
    {
        // compressBound gives the worst case. compress2 then overwrites packedSize with the real
        // size, and the resize drops the unused tail.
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
} // namespace

std::vector<u8> MovieControlMakeFile(const char* signature, unsigned version, unsigned width, unsigned height,
                                     unsigned frameRate, unsigned frameCount)
{
    return MakeFile(signature, version, width, height, frameRate, frameCount, std::vector<u8>());
}

std::vector<u8> MovieControlMakeFile(const char* signature, const MovieFileCalls& calls)
{
    // Version, stage, rate and count repeat the header's defaults for the other overload, so keep
    // the two in step.
    return MakeFile(signature, 8, 1280, 720, 30, 1, SectionBytes(calls));
}
