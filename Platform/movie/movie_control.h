// Test and start-up control of the movie-kit stand-in: what the views recorded, answers to
// Invoke, ActionScript calls raised from a named movie, and movie files to load.
// Game code never includes this; the program's start-up calls MovieControlRegisterScriptLines.
#pragma once

#include "movie/movie.h"

#include "os/os_types.h"

#include <string>
#include <vector>

// A kit value with its own copy of a string.
struct MovieValue
{
    GFxValue::ValueType type = GFxValue::VT_Undefined;
    double number = 0.0;
    bool boolean = false;
    std::string string;

    MovieValue() {}
    MovieValue(double v) : type(GFxValue::VT_Number), number(v) {}
    MovieValue(bool v) : type(GFxValue::VT_Boolean), boolean(v) {}
    MovieValue(const char* v) : type(GFxValue::VT_String), string(v) {}
    MovieValue(const std::string& v) : type(GFxValue::VT_String), string(v) {}
    explicit MovieValue(const GFxValue& v);

    // Refers to this record's string.
    GFxValue ToGFxValue() const;
    bool operator==(const MovieValue& other) const;
};

struct MovieInvokeRecord
{
    const GFxMovieView* view = nullptr;
    std::string movie; // file name of the view's movie
    std::string path;
    std::vector<MovieValue> args;
};

struct MovieDisplayRecord
{
    const GFxMovieView* view = nullptr;
    std::string movie;
    bool drawn = false; // false for an invisible view: the kit draws nothing for it
};

struct MovieEventRecord
{
    const GFxMovieView* view = nullptr;
    std::string movie;
    GFxMouseEvent event; // Type, Button, x, y, MouseIndex of the event handed in
};

// Forgets every record, answer and pending call. Views and movies that still exist stay.
void MovieControlReset();

// The records of the newest calls, oldest first: the stand-in keeps the last 1024 of each
// kind, and of each Invoke the first 12 arguments and up to 448 bytes of path and strings.
std::vector<MovieInvokeRecord> MovieControlGetInvokes();
std::vector<MovieDisplayRecord> MovieControlGetDisplays();
std::vector<MovieEventRecord> MovieControlGetEvents();
void MovieControlClearRecords();

// Invoke of `path` on a view of `movie` answers `takesPlace` and sets the result to `result`.
void MovieControlSetInvokeAnswer(const std::string& movie, const std::string& path, bool takesPlace,
                                 const MovieValue& result = MovieValue());

// Views that exist, in creation order; with a movie name only the views of that movie.
std::vector<GFxMovieView*> MovieControlGetViews(const std::string& movie = std::string());

// Queues an ActionScript call `method(args)` from the movie named `movie` (its file name,
// without folders; case-insensitive). It reaches the external interface of the first
// visible view of that movie that has one, inside that view's next Advance once the frame of
// the remote script's clock (OS time / one NTSC field) has reached `frame`; -1 means now.
void MovieControlRaiseCall(const std::string& movie, const std::string& method,
                           const std::vector<MovieValue>& args, s64 frame = -1);
size_t MovieControlGetPendingCalls();

// Sees every call between the game and the movies as it happens, outside the stand-in's lock:
// each Invoke (toMovie true, every argument) and each ActionScript call handed to the game
// (toMovie false). Null: none.
typedef void (*MovieCallObserver)(bool toMovie, const std::string& movie, const std::string& path,
                                  const std::vector<MovieValue>& args, void* context);
void MovieControlSetCallObserver(MovieCallObserver observer, void* context);

// Claims the input-script line "<frame> movie <movieName> <call> <args...>": arguments
// "true"/"false" become booleans, numbers numbers, anything else (quotes removed) strings.
// The call waits for its movie to show. A line "<frame> tap <movieName> <call> <args...>" is
// a press on a button of a shown movie: it reaches the movie only if it shows within
// MOVIE_TAP_FRAMES frames from its own, and is dropped otherwise.
// Call after KPADControlReset and before the script is loaded. False when already claimed.
constexpr s64 MOVIE_TAP_FRAMES = 5;
bool MovieControlRegisterScriptLines();

// What a text field of the view showing `key` would display: the key run through the
// translator of the view's loader, as UTF-8.
std::string MovieControlTranslate(GFxMovieView* view, const std::wstring& key);

// The section of our own a movie file may carry (README.md): fixed answers to Invoke of a path,
// and calls the movie raises back whenever the game invokes a path. A test's
// MovieControlSetInvokeAnswer wins over an answer of the file.
struct MovieFileAnswer
{
    std::string path;
    bool takesPlace = true;
    MovieValue result;
};
struct MovieFileRaise
{
    std::string path;   // invoked by the game
    std::string method; // the call the movie raises back, with its arguments
    std::vector<MovieValue> args;
    // Instead of `args`, the arguments of the game's Invoke are passed back.
    bool passArguments = false;
};
struct MovieFileCalls
{
    std::vector<MovieFileAnswer> answers;
    std::vector<MovieFileRaise> raises;
};

// A movie file: the header (signature "FWS", "CWS", "GFX" or "CFX"; C* compresses the body
// with zlib), the stage of width x height pixels, the frame rate and count, and an end tag.
std::vector<u8> MovieControlMakeFile(const char* signature, unsigned version = 8, unsigned width = 1280,
                                     unsigned height = 720, unsigned frameRate = 30, unsigned frameCount = 1);
// The same on a 1280 x 720 stage, with the section holding `calls` after the end tag.
std::vector<u8> MovieControlMakeFile(const char* signature, const MovieFileCalls& calls);
