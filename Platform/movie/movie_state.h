// Internal to the movie kit stand-in: the one state object and helpers its files share.
#pragma once

#include "movie/movie.h"
#include "movie/movie_control.h"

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

MovieState& State();

std::string Lower(std::string text);
// The file name without folders: movies are named by it.
std::string MovieName(const GFxMovieView* view);
// Characters outside Unicode become U+FFFD.
std::string ToUTF8(const std::wstring& text);
// Malformed sequences become U+FFFD.
std::wstring FromUTF8(const char* text, size_t length);

// Kit memory: from the system object's allocator while one exists, else the host heap.
void* KitAlloc(size_t size, GSysAlloc** owner);
void KitFree(void* block, size_t size, GSysAlloc* owner);
} // namespace MovieStandIn
