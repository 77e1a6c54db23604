/*
 * Plays remote input back from a text script, one state per video frame. Loading turns remote
 * lines into events stored per channel; reads and probes turn the OS time into a frame number and
 * ask the channel's timeline for the state at that frame. A read also compares each frame with the
 * one before it to find pressed and released buttons and changes in motion. Script, allocator,
 * work memory and claimed line kinds sit in one shared state, which a reset replaces as a whole.
 * KPADInit must come before KPADRead, while probing and loading work without it.
 */
#include "kpad/kpad.h"
#include "kpad/kpad_control.h"
#include "os/os_control.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

// The null entry ends the list, as IsReserved walks it without a count. The extern declaration in
// the header gives this const array external linkage.
const char* const KPAD_RESERVED_KEYWORDS[] = {"movie", "tap", "home", nullptr};

namespace
{
// Connection of a remote as the script sets it.
enum Connection
{
    // Only WPADProbe tells absent and busy apart; reads and KPADControlIsConnected treat both as
    // no remote.
    CONN_ABSENT,
    CONN_PRESENT,
    CONN_BUSY
};

// What one remote looks like at one frame.
struct RemoteState
{
    // The initial values are the state before the first event: no remote, held level, nothing
    // pressed.
    Connection connection = CONN_ABSENT;
    bool nunchuk = false;
    u32 hold = 0;
    bool pointerValid = false;
    KPADVec2 pos = {0.0f, 0.0f};
    KPADVec2 horizon = {1.0f, 0.0f};
    KPADVec3 acc = {0.0f, 0.0f, 0.0f};
    f32 dist = 0.0f;
    KPADVec2 stick = {0.0f, 0.0f};
    KPADVec3 nunchukAcc = {0.0f, 0.0f, 0.0f};
};

// One script line for a remote: the fields it names and their new values.
struct RemoteEvent
{
    // One bit per script field. The bits are needed because a value alone can't tell "buttons
    // none" (hold 0) from a line that doesn't mention buttons.
    enum : u32
    {
        SET_CONNECTION = 1 << 0,
        SET_NUNCHUK = 1 << 1,
        SET_BUTTONS = 1 << 2,
        SET_POINTER = 1 << 3,
        SET_HORIZON = 1 << 4,
        SET_ACC = 1 << 5,
        SET_DIST = 1 << 6,
        SET_STICK = 1 << 7,
        SET_NUNCHUK_ACC = 1 << 8,
    };
    s64 frame = 0;
    u32 set = 0;
    // Only the members whose bit is in set mean anything; the others hold defaults and must not be
    // applied.
    RemoteState values;
};

// A remote's timeline with the state of the last frame asked for, so that reads in rising
// frame order apply each event once, and the states of the last RECENT frames asked for: a read
// goes back up to 16 frames, which would otherwise replay the script from its start.
struct RemoteTimeline
{
    static constexpr size_t RECENT = 32;
    // Sorted by rising frame, which the loader enforces; StateAt stops at the first event that
    // lies ahead.
    std::vector<RemoteEvent> events;
    s64 cachedFrame = -1;
    // Index of the first event not yet applied to cached. It moves together with cachedFrame and
    // cached, so these three must be reset together.
    size_t nextEvent = 0;
    RemoteState cached;
    s64 lastReadFrame = -1; // -1: never read
    RemoteState recent[RECENT];
    // The frame whose state each slot of recent holds, -1 for an empty slot. Frames 32 apart share
    // a slot (5 and 37 both use slot 5), so a slot counts only if its number matches.
    s64 recentFrame[RECENT];

    // recentFrame has no initialiser of its own, so the slots have to be marked empty here.
    RemoteTimeline() { Rewind(); }

    // Drops what was worked out from the events but keeps the events and lastReadFrame: StateAt
    // calls this in the middle of a read, which must not lose its place. After the events are
    // replaced it has to be called, or old states would still be answered.
    void Rewind()
    {
        cachedFrame = -1;
        nextEvent = 0;
        cached = RemoteState();
        for (s64& frame : recentFrame)
            frame = -1;
    }

    // Gives the state after all events up to and including the frame. The reference points into
    // cached or a recent slot, which later calls overwrite, so a caller that needs the state
    // across another call must copy it.
    const RemoteState& StateAt(s64 frame)
    {
        // A hit leaves cachedFrame and nextEvent alone, so the next read further on continues from
        // where the timeline already stands.
        if (frame < cachedFrame && frame >= 0 && recentFrame[size_t(frame) % RECENT] == frame)
            return recent[size_t(frame) % RECENT];
        // Events can't be undone, so an older frame without a slot is rebuilt from the first
        // event. After a jump from frame 0 to 30, asking for 14 replays once, and 15 to 30 then go
        // forward from there.
        if (frame < cachedFrame)
            Rewind();
        // Events of the same frame are applied in script order, so the later line wins for a field
        // both name.
        while (nextEvent < events.size() && events[nextEvent].frame <= frame)
        {
            const RemoteEvent& e = events[nextEvent++];
            const RemoteState& v = e.values;
            if (e.set & RemoteEvent::SET_CONNECTION)
                cached.connection = v.connection;
            if (e.set & RemoteEvent::SET_NUNCHUK)
                cached.nunchuk = v.nunchuk;
            if (e.set & RemoteEvent::SET_BUTTONS)
                cached.hold = v.hold;
            if (e.set & RemoteEvent::SET_POINTER)
            {
                // A lost pointer keeps its last position; only a valid one brings a new position.
                cached.pointerValid = v.pointerValid;
                if (v.pointerValid)
                    cached.pos = v.pos;
            }
            if (e.set & RemoteEvent::SET_HORIZON)
                cached.horizon = v.horizon;
            if (e.set & RemoteEvent::SET_ACC)
                cached.acc = v.acc;
            if (e.set & RemoteEvent::SET_DIST)
                cached.dist = v.dist;
            if (e.set & RemoteEvent::SET_STICK)
                cached.stick = v.stick;
            if (e.set & RemoteEvent::SET_NUNCHUK_ACC)
                cached.nunchukAcc = v.nunchukAcc;
        }
        cachedFrame = frame;
        // A negative frame has no slot, since -1 marks the empty ones.
        if (frame >= 0)
        {
            recent[size_t(frame) % RECENT] = cached;
            recentFrame[size_t(frame) % RECENT] = frame;
        }
        return cached;
    }
};

struct KpadState
{
    bool initialised = false;
    WPADAlloc alloc = nullptr;
    WPADFree free = nullptr;
    void* workMemory = nullptr;
    RemoteTimeline remotes[WPAD_MAX_CONTROLLERS];
    std::map<std::string, KPADLineHandler> lineKinds;
};

// The state is built on the first call, so it doesn't depend on the order in which other files'
// globals are constructed.
KpadState& State()
{
    static KpadState state;
    return state;
}

f32 Length(const KPADVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

f32 Distance(const KPADVec3& a, const KPADVec3& b)
{
    return Length(KPADVec3{a.x - b.x, a.y - b.y, a.z - b.z});
}

// Builds one sample from two neighbouring frames. With A held before (0x0800) and A+B+Z now
// (0x2C00), trig is 0x2400 and release is 0. The earlier frame counts even if no remote was
// connected then.
void FillSample(KPADStatus& s, const RemoteState& now, const RemoteState& before)
{
    // Clears the extension part too, so a remote without a Nunchuk reports zeros there instead of
    // what the caller's buffer held.
    std::memset(&s, 0, sizeof s);
    s.hold = now.hold;
    s.trig = now.hold & ~before.hold;
    s.release = before.hold & ~now.hold;
    s.acc = now.acc;
    s.acc_value = Length(now.acc);
    s.acc_speed = Distance(now.acc, before.acc);
    s.pos = now.pos;
    s.horizon = now.horizon;
    s.dist = now.dist;
    // Signed: negative when the distance shrinks. dist_speed drops the sign.
    s.dist_vec = now.dist - before.dist;
    s.dist_speed = std::fabs(s.dist_vec);
    s.dpd_valid_fg = now.pointerValid ? 1 : 0;
    s.dev_type = static_cast<u8>(now.nunchuk ? WPAD_DEV_FREESTYLE : WPAD_DEV_CORE);
    s.wpad_err = static_cast<s8>(WPAD_ERR_NONE);
    if (now.nunchuk)
    {
        s.ex_status.fs.stick = now.stick;
        s.ex_status.fs.acc = now.nunchukAcc;
        s.ex_status.fs.acc_value = Length(now.nunchukAcc);
        s.ex_status.fs.acc_speed = Distance(now.nunchukAcc, before.nunchukAcc);
    }
}

// Reports a call made too early through OSFatal, naming the function in the message.
void RequireInit(const char* function)
{
    if (!State().initialised)
    {
        char msg[96];
        std::snprintf(msg, sizeof msg, "%s called before KPADInit\n", function);
        OSFatal(GXColor{255, 255, 255, 255}, GXColor{0, 0, 0, 255}, msg);
    }
}

bool ValidChannel(s32 chan)
{
    return chan >= 0 && chan < WPAD_MAX_CONTROLLERS;
}

// ---- the script parser ------------------------------------------------------------------

struct ButtonName
{
    const char* name;
    u32 bit;
};

// Names are matched exactly, upper and lower case included. No entry may have bit 0, because
// Buttons takes 0 to mean that no name matched.
const ButtonName BUTTON_NAMES[] = {
    {"A", KPAD_BUTTON_A},       {"B", KPAD_BUTTON_B},       {"1", KPAD_BUTTON_1},
    {"2", KPAD_BUTTON_2},       {"plus", KPAD_BUTTON_PLUS}, {"minus", KPAD_BUTTON_MINUS},
    {"home", KPAD_BUTTON_HOME}, {"left", KPAD_BUTTON_LEFT}, {"right", KPAD_BUTTON_RIGHT},
    {"up", KPAD_BUTTON_UP},     {"down", KPAD_BUTTON_DOWN}, {"Z", KPAD_BUTTON_Z},
    {"C", KPAD_BUTTON_C},
};

// Walks the words of one line. The parsing methods return false after writing the message, so a
// caller can pass the failure straight on. It keeps a reference to the words and the caller's
// error pointer, both of which must outlive it.
class LineParser
{
public:
    LineParser(const std::vector<std::string>& words, std::string* error) : m_words(words), m_error(error) {}

    bool AtEnd() const { return m_pos >= m_words.size(); }
    bool NextIs(const char* word) const { return !AtEnd() && m_words[m_pos] == word; }
    // Doesn't check for the end; call it only after AtEnd or NextIs has shown that a word is left.
    const std::string& Next() { return m_words[m_pos++]; }

    bool Word(const char* what, std::string* out)
    {
        if (AtEnd())
            return Fail(std::string("missing ") + what);
        *out = Next();
        return true;
    }

    // The whole word has to be a number: "1.5x" fails because parsing stops before the end. strtod
    // also accepts "nan" and "inf", which the finite test turns away. The limit of 1e30 lies below
    // the largest f32, so the cast can't overflow; 1e99 is a valid double but is refused.
    bool Number(const char* what, f32* out)
    {
        std::string w;
        if (!Word(what, &w))
            return false;
        errno = 0;
        char* end = nullptr;
        double d = std::strtod(w.c_str(), &end);
        if (end == w.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(d) || std::fabs(d) > 1.0e30)
            return Fail(std::string("bad number '") + w + "' for " + what);
        *out = static_cast<f32>(d);
        return true;
    }

    // Reads names joined by plus signs into one mask, "A+B" giving 0x0C00. The list is the full
    // set of held buttons, not an addition to the earlier one, so "none" releases everything.
    bool Buttons(u32* out)
    {
        std::string w;
        if (!Word("buttons", &w))
            return false;
        *out = 0;
        if (w == "none")
            return true;
        size_t start = 0;
        // The test includes the end of the word so that "A+" goes round once more with an empty
        // name and is refused instead of passing as "A".
        while (start <= w.size())
        {
            size_t plus = w.find('+', start);
            // "+" alone names the plus button as well as separating names
            std::string name = w.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
            u32 bit = 0;
            for (const ButtonName& b : BUTTON_NAMES)
                if (name == b.name)
                    bit = b.bit;
            if (bit == 0)
                return Fail("unknown button '" + name + "' (A B 1 2 plus minus home left right up down Z C)");
            *out |= bit;
            if (plus == std::string::npos)
                break;
            start = plus + 1;
        }
        return true;
    }

    bool Fail(const std::string& msg)
    {
        *m_error = msg;
        return false;
    }

private:
    const std::vector<std::string>& m_words;
    // Words 0 and 1 are the frame and the line kind, which the loader has already checked.
    size_t m_pos = 2;
    std::string* m_error;
};

// Reads the remote number and then any number of fields in any order; a field named twice keeps
// its last values. On failure the event may be half filled, so the caller must discard it.
bool ParseRemoteLine(const std::vector<std::string>& words, RemoteEvent& e, int* channel, std::string* error)
{
    LineParser p(words, error);
    std::string n;
    if (!p.Word("remote number", &n))
        return false;
    // Script numbers 1 to 4 become channels 0 to 3. Testing for a single character also keeps out
    // "01" and "12".
    if (n.size() != 1 || n[0] < '1' || n[0] > '4')
        return p.Fail("remote number '" + n + "' is not 1 to 4");
    *channel = n[0] - '1';
    if (p.AtEnd())
        return p.Fail("a remote line changes nothing");
    RemoteState& v = e.values;
    while (!p.AtEnd())
    {
        const std::string field = p.Next();
        std::string w;
        if (field == "connect" || field == "disconnect" || field == "busy")
        {
            e.set |= RemoteEvent::SET_CONNECTION;
            v.connection = field == "connect" ? CONN_PRESENT : field == "busy" ? CONN_BUSY : CONN_ABSENT;
        }
        else if (field == "nunchuk")
        {
            if (!p.Word("on or off", &w))
                return false;
            if (w != "on" && w != "off")
                return p.Fail("nunchuk takes on or off, not '" + w + "'");
            e.set |= RemoteEvent::SET_NUNCHUK;
            v.nunchuk = w == "on";
        }
        else if (field == "buttons")
        {
            e.set |= RemoteEvent::SET_BUTTONS;
            if (!p.Buttons(&v.hold))
                return false;
        }
        else if (field == "pointer")
        {
            e.set |= RemoteEvent::SET_POINTER;
            // Any word other than "off" is read as the x coordinate, so a misspelt "off" is
            // reported as a bad number.
            v.pointerValid = !p.NextIs("off");
            if (!v.pointerValid)
                p.Next();
            else if (!p.Number("pointer x", &v.pos.x) || !p.Number("pointer y", &v.pos.y))
                return false;
        }
        else if (field == "horizon")
        {
            e.set |= RemoteEvent::SET_HORIZON;
            if (!p.Number("horizon x", &v.horizon.x) || !p.Number("horizon y", &v.horizon.y))
                return false;
        }
        else if (field == "accel")
        {
            e.set |= RemoteEvent::SET_ACC;
            if (!p.Number("accel x", &v.acc.x) || !p.Number("accel y", &v.acc.y) ||
                !p.Number("accel z", &v.acc.z))
                return false;
        }
        else if (field == "dist")
        {
            e.set |= RemoteEvent::SET_DIST;
            if (!p.Number("dist", &v.dist))
                return false;
        }
        else if (field == "stick")
        {
            e.set |= RemoteEvent::SET_STICK;
            if (!p.Number("stick x", &v.stick.x) || !p.Number("stick y", &v.stick.y))
                return false;
        }
        else if (field == "naccel")
        {
            e.set |= RemoteEvent::SET_NUNCHUK_ACC;
            if (!p.Number("naccel x", &v.nunchukAcc.x) || !p.Number("naccel y", &v.nunchukAcc.y) ||
                !p.Number("naccel z", &v.nunchukAcc.z))
                return false;
        }
        else
            return p.Fail(
                "unknown remote field '" + field +
                "' (connect disconnect busy nunchuk buttons pointer horizon accel dist stick naccel)");
    }
    return true;
}

bool IsReserved(const std::string& keyword)
{
    for (const char* const* k = KPAD_RESERVED_KEYWORDS; *k; ++k)
        if (keyword == *k)
            return true;
    return false;
}

// Accepts digits only, so signs, fractions and spaces fail. Twelve digits at most keep the value
// far inside s64, which is why strtoll needs no overflow check.
bool ParseFrame(const std::string& word, s64* frame)
{
    if (word.empty() || word.size() > 12)
        return false;
    for (char c : word)
        if (c < '0' || c > '9')
            return false;
    *frame = std::strtoll(word.c_str(), nullptr, 10);
    return true;
}
} // namespace

// ---- console calls ------------------------------------------------------------------------

void WPADRegisterAllocator(WPADAlloc alloc, WPADFree free)
{
    State().alloc = alloc;
    State().free = free;
}

// May be called again: the block is taken only while there is none. Without a registered allocator
// the library simply starts with no work memory, and a later call after registering one takes it
// then.
void KPADInit()
{
    KpadState& state = State();
    if (state.alloc && !state.workMemory)
    {
        state.workMemory = state.alloc(KPAD_WORK_MEMORY_SIZE);
        if (!state.workMemory)
            OSFatal(GXColor{255, 255, 255, 255}, GXColor{0, 0, 0, 255},
                    "KPADInit: the remote library's work memory could not be allocated\n");
    }
    state.initialised = true;
}

// Returns the frames since the last read as samples. With the last read at frame 2 and the clock
// at 5, frames 3, 4 and 5 are returned. A bad channel, null buffer or zero length gives 0 and
// leaves the read position as it was.
s32 KPADRead(s32 chan, KPADStatus samplingBufs[], u32 length)
{
    RequireInit("KPADRead");
    if (!ValidChannel(chan) || samplingBufs == nullptr || length == 0)
        return 0;
    RemoteTimeline& remote = State().remotes[chan];
    const s64 now = KPADControlGetFrame();
    if (remote.StateAt(now).connection != CONN_PRESENT)
    {
        // Frames that pass without a remote are used up as well, so they aren't looked at again
        // after it reconnects.
        remote.lastReadFrame = now;
        return 0;
    }
    // one sample per frame since the previous read, the newest first
    s64 first = remote.lastReadFrame < 0 ? now : remote.lastReadFrame + 1;
    const u32 capacity = std::min(length, KPAD_MAX_READ_BUFS);
    // Keeps the newest frames when too many have passed: last read at 0, now 30 and room for 16
    // gives first = 15. Frames 1 to 14 are lost, since the read position moves to now regardless.
    if (now - first + 1 > static_cast<s64>(capacity))
        first = now - capacity + 1;
    remote.lastReadFrame = now;
    // True on a second read in the same frame, and when the clock has been set back.
    if (first > now)
        return 0;
    // Frame 0 has no predecessor, so it is compared with the default state and buttons held there
    // count as pressed.
    RemoteState before = first > 0 ? remote.StateAt(first - 1) : RemoteState();
    // only the frames since the remote was last connected count
    KPADStatus oldestFirst[KPAD_MAX_READ_BUFS];
    // Can't exceed capacity, which is at most KPAD_MAX_READ_BUFS, so oldestFirst has room for each
    // sample.
    s32 count = 0;
    for (s64 f = first; f <= now; ++f)
    {
        // Copied because the next StateAt call may overwrite the state it refers to.
        const RemoteState state = remote.StateAt(f);
        // A gap throws away the samples before it: present at 3, absent at 4 and present at 5
        // leaves only frame 5.
        if (state.connection != CONN_PRESENT)
            count = 0;
        else
            FillSample(oldestFirst[count++], state, before);
        before = state;
    }
    // Samples are built in rising order because each needs its predecessor, then turned round:
    // with three, buffer 0 gets oldestFirst[2].
    for (s32 i = 0; i < count; ++i)
        samplingBufs[i] = oldestFirst[count - 1 - i];
    return count;
}

// Leaves the read position alone, so probing never costs a sample. The type may be null; it isn't
// written for a busy remote or an invalid channel.
s32 WPADProbe(s32 chan, u32* type)
{
    if (!ValidChannel(chan))
        return WPAD_ERR_NO_CONTROLLER;
    const RemoteState& state = State().remotes[chan].StateAt(KPADControlGetFrame());
    switch (state.connection)
    {
    case CONN_BUSY:
        return WPAD_ERR_BUSY;
    case CONN_PRESENT:
        if (type)
            *type = state.nunchuk ? WPAD_DEV_FREESTYLE : WPAD_DEV_CORE;
        return WPAD_ERR_NONE;
    default:
        if (type)
            *type = WPAD_DEV_NOT_FOUND;
        return WPAD_ERR_NO_CONTROLLER;
    }
}

// ---- control ------------------------------------------------------------------------------

s64 KPADControlGetFrame()
{
    // Integer division, so the frame number stays the same until a full frame's ticks have passed.
    return OSGetTime() / KPAD_FRAME_TICKS;
}

void KPADControlReset()
{
    // The block must go back before the assignment below, which forgets both the pointer and the
    // free function.
    if (State().workMemory && State().free)
        State().free(State().workMemory);
    State() = KpadState();
}

WPADAlloc KPADControlGetAllocator()
{
    return State().alloc;
}

WPADFree KPADControlGetFree()
{
    return State().free;
}

const void* KPADControlGetWorkMemory()
{
    return State().workMemory;
}

bool KPADControlIsConnected(s32 chan)
{
    return ValidChannel(chan) &&
           State().remotes[chan].StateAt(KPADControlGetFrame()).connection == CONN_PRESENT;
}

// An empty keyword or empty handler is refused too. Reserved keywords can be claimed, and the
// handler then gets their lines.
bool KPADControlRegisterLineKind(const std::string& keyword, KPADLineHandler handler)
{
    if (keyword == "remote" || keyword.empty() || !handler || State().lineKinds.count(keyword))
        return false;
    State().lineKinds[keyword] = std::move(handler);
    return true;
}

void KPADControlUnregisterLineKind(const std::string& keyword)
{
    State().lineKinds.erase(keyword);
}

// Works in three steps: parse the text into local lists, run the handlers of claimed lines, then
// replace the timelines. A failure in the first two returns before any timeline is touched.
bool KPADControlLoadScriptText(const std::string& text, const std::string& name, std::string* error)
{
    // The script and what the stand-ins make of it are the host's, not the console's memory.
    const OSControlHostMemoryScope hostMemory;
    std::string scratch;
    if (!error)
        error = &scratch;
    std::vector<RemoteEvent> events[WPAD_MAX_CONTROLLERS];
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    s64 lastFrame = 0;
    struct ClaimedLine
    {
        int lineNumber;
        s64 frame;
        std::vector<std::string> words;
    };
    // Keeps the line number with the words because handlers run after the parsing loop, when the
    // counter already stands at the last line.
    std::vector<ClaimedLine> claimed;
    auto fail = [&](const std::string& msg)
    {
        *error = name + ":" + std::to_string(lineNumber) + ": " + msg;
        return false;
    };
    while (std::getline(in, line))
    {
        // Counted before blank and comment lines are skipped, so messages match the line numbers
        // of the text.
        ++lineNumber;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::vector<std::string> words;
        std::istringstream ws(line);
        for (std::string w; ws >> w;)
            words.push_back(w);
        if (words.empty())
            continue;
        s64 frame = 0;
        if (!ParseFrame(words[0], &frame))
            return fail("a line starts with its frame number, not '" + words[0] + "'");
        // One order holds for the whole script, across channels and line kinds. Equal frames are
        // allowed.
        if (frame < lastFrame)
            return fail("frame " + std::to_string(frame) + " comes before frame " +
                        std::to_string(lastFrame));
        lastFrame = frame;
        if (words.size() < 2)
            return fail("missing line kind after the frame");
        const std::string& kind = words[1];
        std::string msg;
        if (kind == "remote")
        {
            RemoteEvent e;
            e.frame = frame;
            int channel = 0;
            if (!ParseRemoteLine(words, e, &channel, &msg))
                return fail(msg);
            // the first line naming a remote connects it unless it says otherwise
            if (events[channel].empty() && !(e.set & RemoteEvent::SET_CONNECTION))
            {
                e.set |= RemoteEvent::SET_CONNECTION;
                e.values.connection = CONN_PRESENT;
            }
            events[channel].push_back(e);
        }
        else if (State().lineKinds.count(kind))
            claimed.push_back(ClaimedLine{lineNumber, frame, words});
        else if (!IsReserved(kind))
            return fail("unknown line kind '" + kind + "'");
    }
    // claimed lines go to their modules only once every line has parsed
    for (const ClaimedLine& l : claimed)
    {
        // fail reads this variable by reference, so it has to be set back to the claimed line for
        // the message.
        lineNumber = l.lineNumber;
        std::string msg;
        // Lines with fewer than two words were refused above, so the range is valid; it is empty
        // when nothing follows the keyword.
        std::vector<std::string> args(l.words.begin() + 2, l.words.end());
        if (!State().lineKinds[l.words[1]](l.frame, args, &msg))
            return fail(msg.empty() ? "'" + l.words[1] + "' line refused" : msg);
    }
    // Runs for channels the script doesn't name as well; their empty lists remove the remotes of
    // the previous script.
    for (int c = 0; c < WPAD_MAX_CONTROLLERS; ++c)
    {
        RemoteTimeline& remote = State().remotes[c];
        remote.events = std::move(events[c]);
        remote.Rewind();
        remote.lastReadFrame = -1;
    }
    return true;
}

bool KPADControlLoadScript(const char* path, std::string* error)
{
    const OSControlHostMemoryScope hostMemory;
    // Binary mode leaves line ends as they are; a carriage return counts as white space when the
    // line is split into words.
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        if (error)
            *error = std::string(path) + ": cannot open the input script";
        return false;
    }
    std::ostringstream text;
    // An empty file yields empty text, which loads as a script without remotes.
    text << in.rdbuf();
    return KPADControlLoadScriptText(text.str(), path, error);
}
