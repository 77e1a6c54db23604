// Internal to the movie kit stand-in: the one state object and helpers its files share.
#pragma once

#include "movie/movie.h"
#include "movie/movie_control.h"

#include <array>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace MovieStandIn
{
// Largest movie the stand-in reads (a bad header must not ask for gigabytes). The console's
// movies are far smaller.
constexpr uint32_t MAX_MOVIE_BYTES = 32u << 20;
constexpr uint32_t HEADER_BYTES = 8;
constexpr unsigned long BODY_ALIGN = 16;
constexpr float TWIPS_PER_PIXEL = 20.0f;

// What the records keep. Longer texts and more arguments are cut: the program's own are far
// shorter, and the records serve tests, which read them back soon after the calls.
constexpr size_t RECORD_NAME_BYTES = 64;  // movie file name, terminator included
constexpr size_t RECORD_TEXT_BYTES = 448; // an Invoke's path and string arguments together
constexpr size_t RECORD_MAX_ARGS = 12;
// Records kept of each kind: the newest ones, so a run of hours costs what a minute does.
constexpr size_t RECORDS_KEPT = 1024;

// The newest N items in a fixed array: pushing never allocates, and once full it overwrites
// the oldest.
template <typename T, size_t N> class Ring
{
public:
    // The slot of a new item, the oldest one's once the ring is full.
    T& Push()
    {
        T& slot = m_items[(m_first + m_count) % N];
        if (m_count < N)
            ++m_count;
        else
            m_first = (m_first + 1) % N;
        return slot;
    }
    size_t Size() const { return m_count; }
    // Oldest first.
    const T& operator[](size_t i) const { return m_items[(m_first + i) % N]; }
    void Clear() { m_first = m_count = 0; }

private:
    std::array<T, N> m_items{};
    size_t m_first = 0;
    size_t m_count = 0;
};

struct StoredValue
{
    GFxValue::ValueType type;
    double number;
    bool boolean;
    uint16_t textAt; // a string's bytes in the record's text
    uint16_t textLength;
};

struct StoredInvoke
{
    const GFxMovieView* view;
    char movie[RECORD_NAME_BYTES];
    uint16_t pathLength; // the path starts the text
    uint16_t textUsed;
    uint8_t argCount;
    StoredValue args[RECORD_MAX_ARGS];
    char text[RECORD_TEXT_BYTES];
};

struct StoredDisplay
{
    const GFxMovieView* view;
    char movie[RECORD_NAME_BYTES];
    bool drawn;
};

struct StoredEvent
{
    const GFxMovieView* view;
    char movie[RECORD_NAME_BYTES];
    GFxMouseEvent event;
};

struct PendingCall
{
    std::string movie;
    std::string method;
    std::vector<MovieValue> args;
    s64 frame;
    s64 lastFrame = -1; // a tap's last frame: dropped unless the movie shows by then; -1: waits
};

struct Answer
{
    bool takesPlace = true;
    MovieValue result;
};

// What a movie file's own section holds (README.md): fixed answers to Invoke by path, and the
// calls the movie raises back when the game invokes a path.
struct FileSection
{
    std::map<std::string, Answer> answers;
    struct Raise
    {
        std::string method;
        std::vector<MovieValue> args;
        bool passArguments = false; // the Invoke's own arguments instead of `args`
    };
    std::multimap<std::string, Raise> raises;
};

// Magic and version of the section, after the frame record's end tag.
constexpr char SECTION_MAGIC[4] = {'Q', 'R', 'M', 'V'};
constexpr uint8_t SECTION_VERSION = 1;
enum SectionEntry : uint8_t
{
    SECTION_ANSWER = 1,
    SECTION_RAISE = 2,
    SECTION_RAISE_PASSING_ARGUMENTS = 3
};

// All of the stand-in's mutable state. Views are made on the loader thread and used on the
// main thread, so the lists are guarded; no callback runs under the mutex.
struct MovieState
{
    std::recursive_mutex mutex;
    GSysAlloc* allocator = nullptr;
    std::vector<GFxMovieView*> views;
    Ring<StoredInvoke, RECORDS_KEPT> invokes;
    Ring<StoredDisplay, RECORDS_KEPT> displays;
    Ring<StoredEvent, RECORDS_KEPT> events;
    std::map<std::pair<std::string, std::string>, Answer> answers;
    std::vector<PendingCall> pending;
    // The input script's calls by frame, moved to `pending` once due: a long script's calls are
    // not scanned every frame.
    std::multimap<s64, PendingCall> scheduled;
    MovieCallObserver observer = nullptr;
    void* observerContext = nullptr;
};

MovieState& State();

// Moves the script's calls that are due into `pending`, then drops the taps whose last frame has
// passed; the caller holds the mutex.
void DropMissedTaps(MovieState& s, s64 now);

std::string Lower(std::string text);
// The file name without folders: movies are named by it.
std::string MovieName(const GFxMovieView* view);
// The same into a record's name, cut to fit; allocates nothing.
void CopyMovieName(const GFxMovieView* view, char (&out)[RECORD_NAME_BYTES]);
// Characters outside Unicode become U+FFFD.
std::string ToUTF8(const std::wstring& text);
// Malformed sequences become U+FFFD.
std::wstring FromUTF8(const char* text, size_t length);

// Kit memory: from the system object's allocator while one exists, else the host heap.
void* KitAlloc(size_t size, GSysAlloc** owner);
void KitFree(void* block, size_t size, GSysAlloc* owner);
} // namespace MovieStandIn
