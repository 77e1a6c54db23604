/*
 * Holds the one shared state object and the helpers around it: case folding, movie names, UTF-8
 * conversion, kit memory and the hand-over of scheduled calls. The state is created on first use.
 * KitAlloc locks its mutex itself, while DropMissedTaps relies on a caller that already holds it.
 */
#include "movie_state.h"

#include <algorithm>

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace MovieStandIn
{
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

std::string MovieName(const GFxMovieView* view)
{
    const GFxMovieDef* def = view ? view->GetMovieDef() : nullptr;
    if (!def)
        return std::string();
    std::string url = def->GetFileURL();
    const size_t slash = url.find_last_of("/\\");
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

void CopyMovieName(const GFxMovieView* view, char (&out)[RECORD_NAME_BYTES])
{
    const GFxMovieDef* def = view ? view->GetMovieDef() : nullptr;
    const char* url = def ? def->GetFileURL() : "";
    const char* name = url;
    // The name moves past each separator, so it ends up after the last one: "Data/GUI_Test.gfx"
    // gives "GUI_Test.gfx".
    for (const char* c = url; *c; ++c)
        if (*c == '/' || *c == '\\')
            name = c + 1;
    std::snprintf(out, RECORD_NAME_BYTES, "%s", name);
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
        // A sequence that would run past the end counts as malformed, so no continuation byte is
        // read beyond the length.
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
            // Only one byte is skipped, so decoding resumes at the very next one: 0xC3 followed by
            // 'a' gives U+FFFD and then 'a'.
            ++i;
            continue;
        }
        out += wchar_t(c);
        i += size_t(extra) + 1;
    }
    return out;
}

// The owner goes back with the block because the state's allocator may differ by the time the
// block is freed. KitFree needs that owner and the same size.
void* KitAlloc(size_t size, GSysAlloc** owner)
{
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    *owner = State().allocator;
    if (*owner)
        return (*owner)->Alloc(size, BODY_ALIGN);
    // malloc(0) may return null, which would look like a failed allocation.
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
void DropMissedTaps(MovieState& s, s64 now)
{
    // upper_bound includes calls for the current frame. They move before the purge, so a tap that
    // came due and expired since the last pass goes at once. A tap with last frame 5 survives at
    // frame 5 and is dropped at 6.
    const auto due = s.scheduled.upper_bound(now);
    for (auto it = s.scheduled.begin(); it != due; ++it)
        s.pending.push_back(std::move(it->second));
    s.scheduled.erase(s.scheduled.begin(), due);
    s.pending.erase(std::remove_if(s.pending.begin(), s.pending.end(),
                                   [now](const PendingCall& p)
                                   { return p.lastFrame >= 0 && p.lastFrame < now; }),
                    s.pending.end());
}
} // namespace MovieStandIn
