#include "Contestant.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>

namespace QroContestant
{
namespace
{
// splitmix64: the same numbers from a seed on every host and library.
class ContestantRandom
{
public:
    explicit ContestantRandom(unsigned long long seed) : m_state(seed) {}
    uint64_t Next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A whole number in [low, high].
    long Between(long low, long high)
    {
        return low + static_cast<long>(Next() % static_cast<uint64_t>(high - low + 1));
    }
    // A number in [low, high] in hundredths.
    double Real(double low, double high)
    {
        return low + (high - low) * static_cast<double>(Next() % 10001) / 10000.0;
    }

private:
    uint64_t m_state;
};

// The lines of one remote, put in frame order (lines of one frame in the order given).
class ContestantLines
{
public:
    ContestantLines(const Spec& spec) : m_remote(std::to_string(spec.remote)) {}
    void Remote(long frame, const std::string& fields) { Add(frame, "remote " + m_remote + " " + fields); }
    void Add(long frame, const std::string& what) { m_lines.emplace(frame, what); }
    std::string Text() const
    {
        std::ostringstream text;
        for (const auto& line : m_lines)
            text << line.first << " " << line.second << "\n";
        return text.str();
    }

private:
    std::string m_remote;
    std::multimap<long, std::string> m_lines;
};

std::string ContestantNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The remote held still, pointing at the screen's centre from a couple of metres.
const char* const CONTESTANT_REST = "buttons none pointer 0 0 dist 1.8 horizon 1 0 accel 0 1 0";

// A round of taps on every button a screen may show (only the needed ones when `needed`).
void TapRound(ContestantLines& lines, ContestantRandom& random, const Spec& spec, long frame, bool neededOnly)
{
    for (const Tap& tap : Taps())
    {
        if (neededOnly && !tap.needed)
            continue;
        std::string line = std::string("tap ") + tap.movie + " " + tap.call;
        switch (tap.arguments)
        {
        case Tap::NONE:
            break;
        case Tap::START:
            line += " 1";
            break;
        case Tap::ANSWER:
            line += " " + std::to_string(random.Between(1, 4)) + " " + std::to_string(spec.remote - 1);
            break;
        case Tap::DIAL:
        {
            // Mostly a small value any dial takes, now and then a large one or the text form.
            const long value = random.Between(0, 9) == 0 ? random.Between(0, 9999) : random.Between(0, 99);
            line += random.Between(0, 3) == 0 ? " \"" + std::to_string(value) + "\""
                                              : " " + std::to_string(value);
            break;
        }
        }
        lines.Add(frame, line);
    }
}

// Frames a swing with B held waits, B down and the remote still, before it shakes.
constexpr long B_SETTLE_FRAMES = 70;

// One burst of the busy contestant from `frame`; returns the frame after it.
long BusyBurst(ContestantLines& lines, ContestantRandom& random, long frame)
{
    const long kind = random.Between(0, 99);
    if (kind < 30) // a click on the centre
    {
        const std::string x = ContestantNumber(random.Real(-0.05, 0.05));
        const std::string y = ContestantNumber(random.Real(-0.05, 0.05));
        const long held = random.Between(3, 8);
        lines.Remote(frame, "pointer " + x + " " + y + " buttons A");
        lines.Remote(frame + held, "buttons none pointer 0 0");
        return frame + held + 1;
    }
    if (kind < 40) // B
    {
        const long held = random.Between(3, 8);
        lines.Remote(frame, "buttons B");
        lines.Remote(frame + held, "buttons none");
        return frame + held + 1;
    }
    if (kind < 50) // A held a while
    {
        const long held = random.Between(30, 150);
        lines.Remote(frame, "buttons A");
        lines.Remote(frame + held, "buttons none");
        return frame + held + 1;
    }
    if (kind < 65) // a swing: the remote shaken hard, with A or B held or neither
    {
        const long steps = random.Between(4, 12);
        const long hold = random.Between(0, 2);
        long f = frame;
        if (hold)
            lines.Remote(f, hold == 1 ? "buttons A" : "buttons B");
        // B is held still a moment before the swing, as a player holds what he picked up until
        // the view has settled on it (a camera blend takes a second).
        if (hold == 2)
            f += B_SETTLE_FRAMES;
        for (long i = 0; i < steps; ++i)
        {
            const double sign = i % 2 ? -1.0 : 1.0;
            lines.Remote(f, "accel " + ContestantNumber(sign * random.Real(1.0, 3.4)) + " " +
                                ContestantNumber(sign * random.Real(0.5, 3.4)) + " " +
                                ContestantNumber(random.Real(-2.0, 2.0)));
            f += random.Between(1, 3);
        }
        lines.Remote(f, hold ? "accel 0 1 0 buttons none" : "accel 0 1 0");
        return f + 1;
    }
    if (kind < 80) // a tilt from side to side and back to level
    {
        const long steps = random.Between(6, 16);
        const double most = random.Real(0.3, 1.4) * (random.Between(0, 1) ? 1.0 : -1.0);
        long f = frame;
        for (long i = 0; i <= steps; ++i)
        {
            const double angle =
                most * std::sin(3.14159265358979 * static_cast<double>(i) / static_cast<double>(steps));
            lines.Remote(f, "horizon " + ContestantNumber(std::cos(angle)) + " " +
                                ContestantNumber(std::sin(angle)) + " accel " +
                                ContestantNumber(std::sin(angle)) + " " + ContestantNumber(std::cos(angle)) +
                                " 0");
            f += random.Between(2, 4);
        }
        lines.Remote(f, "horizon 1 0 accel 0 1 0");
        return f + 1;
    }
    // a moment's rest
    return frame + random.Between(10, 40);
}
} // namespace

const std::vector<Tap>& Taps()
{
    static const std::vector<Tap> taps = {
        {"GUI_Popups.gfx", "button1", Tap::NONE, true},
        {"GUI_Spielcharacter_waehlen.gfx", "WeiterSelected", Tap::NONE, true},
        {"GUI_Pregame.gfx", "start", Tap::START, true},
        {"GUI_Gesamtwertung.gfx", "proceedSelected", Tap::NONE, true},
        {"GUI_Fachwoerter.gfx", "AnswerSelected", Tap::ANSWER, false},
        {"GUI_Flaggen.gfx", "AnswerSelected", Tap::ANSWER, false},
        {"GUI_Eindruecke.gfx", "AnswerSelected", Tap::ANSWER, false},
        {"GUI_Tirmeland.gfx", "AnswerSelected", Tap::ANSWER, false},
        {"GUI_Wasistdas.gfx", "AnswerSelected", Tap::ANSWER, false},
        {"GUI_Buchstaben.gfx", "stellenreglerValue", Tap::DIAL, false},
        {"GUI_Buchstaben.gfx", "repeat", Tap::NONE, false},
        {"GUI_Kopfrechnen.gfx", "stellenreglerValue", Tap::DIAL, false},
        {"GUI_Schaetzen.gfx", "stellenreglerValue", Tap::DIAL, false},
        {"GUI_Woliegtwas.gfx", "ConfirmSelection", Tap::NONE, false},
        {"GUI_Curling.gfx", "OK", Tap::NONE, false},
    };
    return taps;
}

std::string Script(const Spec& spec)
{
    ContestantLines lines(spec);
    if (spec.lastFrame < spec.firstFrame || spec.remote < 1 || spec.remote > 4)
        return std::string();
    ContestantRandom random(spec.seed);
    lines.Remote(spec.firstFrame, std::string("connect ") + CONTESTANT_REST);
    if (spec.style == Style::Absent)
        return lines.Text();
    // Taps come every second or two, whatever the remote is doing; a burst that would run past
    // the last frame is not begun, so the remote ends at rest.
    const long longestBurst = 200;
    for (long frame = spec.firstFrame + 1; frame <= spec.lastFrame;)
    {
        TapRound(lines, random, spec, frame, spec.style == Style::Idle);
        frame += spec.style == Style::Idle ? random.Between(90, 150) : random.Between(40, 120);
    }
    if (spec.style == Style::Idle)
        return lines.Text();
    for (long frame = spec.firstFrame + 1; frame + longestBurst <= spec.lastFrame;)
        frame = BusyBurst(lines, random, frame) + random.Between(4, 30);
    return lines.Text();
}

bool ParseStyle(const std::string& name, Style& style)
{
    const std::map<std::string, Style> styles = {
        {"busy", Style::Busy}, {"idle", Style::Idle}, {"absent", Style::Absent}};
    const auto it = styles.find(name);
    if (it == styles.end())
        return false;
    style = it->second;
    return true;
}
} // namespace QroContestant
