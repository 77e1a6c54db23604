/*
 * Turns lists of buttons, axes, drivers and repeaters into one big-endian binary image, and can
 * fill those lists from a line-based text. Parse appends a record for each valid line; Build only
 * reads the lists, so records from text and records added by hand end up in the image alike. Build
 * writes six header words, then for each kind its records, their names and their slots. Neither
 * step checks that the axis or button id named by a driver or repeater exists.
 */
#include "VC_ConfigurationWriter.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace
{
// Shifting puts the most significant byte first on any host: 4096 becomes 00 00 10 00. Negative
// values arrive cast to uint32_t and keep their two's complement bits.
void Put(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// Names have a fixed width: shorter ones are padded with zeros and longer ones cut. With size 4,
// "up" becomes u p 0 0, while "jump" fills the field and leaves no terminating zero.
void PutName(std::vector<uint8_t>& out, const std::string& name, int32_t size)
{
    for (int32_t i = 0; i < size; ++i)
        out.push_back(i < int32_t(name.size()) ? uint8_t(name[size_t(i)]) : 0);
}

void PutSlots(std::vector<uint8_t>& out, const std::vector<Slot>& slots)
{
    for (const Slot& s : slots)
    {
        Put(out, s.deviceID);
        Put(out, s.objectID);
    }
}
} // namespace

// Records hold slot counts but no offsets, so names and slots must follow in the same order as the
// records. One button with one slot and a name size of 16 gives 24 header bytes, 32 for the
// record, 16 for the name and 8 for the slot: 80 in all.
std::vector<uint8_t> ConfigurationWriter::Build() const
{
    std::vector<uint8_t> out;
    Put(out, uint32_t(buttons.size()));
    Put(out, uint32_t(axes.size()));
    Put(out, uint32_t(dsps.size()));
    Put(out, uint32_t(brps.size()));
    Put(out, uint32_t(nameSize));
    Put(out, recognizer ? 1 : 0);

    for (const ButtonRecord& b : buttons)
    {
        Put(out, uint32_t(b.id));
        Put(out, uint32_t(b.threshold));
        Put(out, 0); // push value
        Put(out, 0); // push value of the previous frame
        Put(out, uint32_t(b.slots.size()));
        // Three zero words stand in for the links and complete a record of eight words.
        for (int link = 0; link < 3; ++link)
            Put(out, 0);
    }
    for (const ButtonRecord& b : buttons)
        PutName(out, b.name, nameSize);
    for (const ButtonRecord& b : buttons)
        PutSlots(out, b.slots);

    for (const AxisRecord& a : axes)
    {
        Put(out, uint32_t(a.id));
        Put(out, uint32_t(a.deadZone));
        Put(out, uint32_t(a.min));
        Put(out, uint32_t(a.max));
        Put(out, 0); // deflection
        Put(out, uint32_t(a.attenuation));
        Put(out, a.flags);
        Put(out, uint32_t(a.slots.size()));
        // With the links, an axis record is eleven words, or 44 bytes.
        for (int link = 0; link < 3; ++link)
            Put(out, 0);
    }
    for (const AxisRecord& a : axes)
        PutName(out, a.name, nameSize);
    for (const AxisRecord& a : axes)
        PutSlots(out, a.slots);

    for (const DspRecord& d : dsps)
    {
        Put(out, 0); // axis link
        Put(out, uint32_t(d.axisID));
        Put(out, 0); // running value
        Put(out, uint32_t(d.speed));
        Put(out, uint32_t(d.speedFadeBack));
        Put(out, uint32_t(d.addMode));
        Put(out, uint32_t(d.slots.size()));
        for (int link = 0; link < 3; ++link)
            Put(out, 0);
    }
    for (const DspRecord& d : dsps)
        PutName(out, d.name, nameSize);
    // Driver slots take three words because of the direction, so PutSlots, which writes two,
    // cannot be used here.
    for (const DspRecord& d : dsps)
        for (const DspSlot& s : d.slots)
        {
            Put(out, s.deviceID);
            Put(out, s.objectID);
            Put(out, s.direction);
        }

    for (const BrpRecord& r : brps)
    {
        Put(out, 0); // button link
        Put(out, uint32_t(r.buttonID));
        Put(out, uint32_t(r.repeatInterval));
        Put(out, 0); // running time
        Put(out, uint32_t(r.slots.size()));
        for (int link = 0; link < 3; ++link)
            Put(out, 0);
    }
    for (const BrpRecord& r : brps)
        PutName(out, r.name, nameSize);
    for (const BrpRecord& r : brps)
        PutSlots(out, r.slots);

    // This block must be present exactly when the sixth header word is 1, or the header would
    // misstate the image's length.
    if (recognizer)
        for (int field = 0; field < 12; ++field)
            Put(out, 0);
    return out;
}

// ---- the description -------------------------------------------------------------------------

namespace
{
// A cursor over the words of one line. A reader that fails stores a message and returns false, so
// Parse can chain readers with || and the message kept is that of the first failure.
class DescriptionLine
{
public:
    DescriptionLine(std::vector<std::string> words, std::string* error)
        : m_words(std::move(words)), m_error(error)
    {
    }

    bool AtEnd() const { return m_pos >= m_words.size(); }
    // Neither Peek nor Next tests for the end of the line, so AtEnd must be false before either is
    // called.
    const std::string& Peek() const { return m_words[m_pos]; }
    const std::string& Next() { return m_words[m_pos++]; }

    bool Fail(const std::string& msg)
    {
        *m_error = msg;
        return false;
    }

    bool Word(const char* what, std::string* out)
    {
        if (AtEnd())
            return Fail(std::string("missing ") + what);
        *out = Next();
        return true;
    }

    bool Integer(const char* what, int64_t min, int64_t max, int64_t* out)
    {
        std::string w;
        if (!Word(what, &w))
            return false;
        // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
        // reject a good number.
        errno = 0;
        char* end = nullptr;
        // Base 0 takes the base from the prefix: 16, 0x10 and 020 all give sixteen. The test on
        // *end refuses trailing characters, as in "12x".
        const long long v = std::strtoll(w.c_str(), &end, 0);
        if (end == w.c_str() || *end != '\0' || errno == ERANGE || v < min || v > max)
            return Fail(std::string("bad ") + what + " '" + w + "'");
        *out = v;
        return true;
    }

    bool Int32(const char* what, int32_t* out)
    {
        int64_t v = 0;
        if (!Integer(what, INT32_MIN, INT32_MAX, &v))
            return false;
        *out = int32_t(v);
        return true;
    }

    // A decimal times scale, rounded, or raw hexadecimal.
    bool Scaled(const char* what, double scale, int32_t* out)
    {
        std::string w;
        if (!Word(what, &w))
            return false;
        char* end = nullptr;
        // Hexadecimal is the stored bit pattern and is not scaled: 0xC0000000 becomes -1073741824,
        // which is -1.0 in 2.30 fixed point.
        if (w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X'))
        {
            errno = 0;
            const unsigned long long v = std::strtoull(w.c_str(), &end, 16);
            if (*end != '\0' || errno == ERANGE || v > 0xFFFFFFFFull)
                return Fail(std::string("bad ") + what + " '" + w + "'");
            *out = int32_t(uint32_t(v));
            return true;
        }
        // The range is tested on the rounded double, before the cast, because converting an
        // out-of-range double to int32_t is undefined. At full scale -2.0 just fits, while 2.0
        // gives 2147483648, one too many, and is refused.
        const double d = std::strtod(w.c_str(), &end);
        const double scaled = std::round(d * scale);
        if (end == w.c_str() || *end != '\0' || !std::isfinite(d) || scaled < INT32_MIN || scaled > INT32_MAX)
            return Fail(std::string("bad ") + what + " '" + w + "'");
        *out = int32_t(scaled);
        return true;
    }

    // "slots" then <dev>:<obj>[:<direction>] up to the end of the line.
    bool Slots(bool withDirection, std::vector<DspSlot>* out)
    {
        // The word is required even when no slot follows it; an empty list is valid.
        if (AtEnd() || Next() != "slots")
            return Fail("missing slots");
        while (!AtEnd())
        {
            const std::string w = Next();
            std::istringstream parts(w);
            std::string dev, obj, dir;
            std::getline(parts, dev, ':');
            std::getline(parts, obj, ':');
            std::getline(parts, dir, ':');
            char* end1 = nullptr;
            char* end2 = nullptr;
            const unsigned long d = std::strtoul(dev.c_str(), &end1, 10);
            const unsigned long o = std::strtoul(obj.c_str(), &end2, 10);
            // A direction must be present exactly when withDirection is set. After three parts the
            // stream must be at its end, which refuses a fourth part as in "1:4:+:9".
            if (dev.empty() || obj.empty() || *end1 || *end2 || d > 0xFFFFFFFFul || o > 0xFFFFFFFFul ||
                dir.empty() == withDirection || !parts.eof())
                return Fail("bad slot '" + w +
                            (withDirection ? "' (device:object:+|-|fade)" : "' (device:object)"));
            DspSlot s;
            s.deviceID = uint32_t(d);
            s.objectID = uint32_t(o);
            if (withDirection)
            {
                if (dir == "+")
                    s.direction = 0;
                else if (dir == "-")
                    s.direction = 1;
                else if (dir == "fade")
                    s.direction = 2;
                else
                    return Fail("bad slot direction '" + dir + "' (+, - or fade)");
            }
            // Slots read before a bad one stay in the list; Parse drops the whole record in that
            // case.
            out->push_back(s);
        }
        return true;
    }

    // Reads through Slots and then keeps just the Slot part of each entry. Unlike Slots, which
    // appends, this replaces the contents of out.
    bool PlainSlots(std::vector<Slot>* out)
    {
        std::vector<DspSlot> slots;
        if (!Slots(false, &slots))
            return false;
        out->assign(slots.begin(), slots.end());
        return true;
    }

private:
    std::vector<std::string> m_words;
    // Starts at 1 because word 0 is the record kind, which Parse has already looked at.
    size_t m_pos = 1;
    // Not owned: it points to Parse's msg, which outlives the cursor.
    std::string* m_error;
};

// Factors for Scaled: a threshold of 0.1 is stored as 107374182, an interval of 0.5 s as 2048.
constexpr double FULL_SCALE = double(VC_ONE);
constexpr double TIME_SCALE = double(VC_TIME_UNITS_PER_SECOND);
} // namespace

// Stops at the first bad line and reports it as source:line: message. Records from earlier lines
// stay in the lists, and so do those present before the call. On success *error is left as it was.
bool ConfigurationWriter::Parse(const std::string& text, const std::string& source, std::string* error)
{
    // Lets fail write its message without a null test when the caller wants none.
    std::string scratch;
    if (!error)
        error = &scratch;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    std::string msg;
    // Captures by reference, so it reports the msg and lineNumber current at the call. It returns
    // false for the caller to pass on.
    auto fail = [&]()
    {
        *error = source + ":" + std::to_string(lineNumber) + ": " + msg;
        return false;
    };
    while (std::getline(in, line))
    {
        // Counted before blank and comment lines are skipped, so the number matches the text.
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
        const std::string kind = words[0];
        DescriptionLine p(words, &msg);
        if (kind == "names")
        {
            int64_t n = 0;
            if (!p.Integer("name size", 4, 4096, &n))
                return fail();
            // The comma operator sets msg before fail reads it and returns fail's false. A
            // multiple of 4 keeps the words after the names on 4-byte offsets.
            if (n % 4 != 0)
                return msg = "name size " + std::to_string(n) + " is not a multiple of 4", fail();
            // One size serves all names in the image, wherever the line stands; the last such line
            // wins.
            nameSize = int32_t(n);
        }
        else if (kind == "recognizer")
            recognizer = true;
        else if (kind == "button")
        {
            // Filled locally and appended only once the whole line has been read, so a bad line
            // adds no partial record.
            ButtonRecord b;
            std::string key;
            if (!p.Int32("button id", &b.id) || !p.Word("button name", &b.name) || !p.Word("threshold", &key))
                return fail();
            if (key != "threshold")
                return msg = "expected threshold, not '" + key + "'", fail();
            if (!p.Scaled("threshold", FULL_SCALE, &b.threshold) || !p.PlainSlots(&b.slots))
                return fail();
            buttons.push_back(b);
        }
        else if (kind == "axis")
        {
            AxisRecord a;
            if (!p.Int32("axis id", &a.id) || !p.Word("axis name", &a.name))
                return fail();
            // Settings may come in any order, and one left out keeps the record's default. Peek
            // leaves "slots" unread because PlainSlots expects to consume it.
            while (!p.AtEnd() && p.Peek() != "slots")
            {
                const std::string key = p.Next();
                // Stays true for digital and reset, which take no value and set the bits of
                // AXIS_FLAG_DIGITAL and AXIS_FLAG_RESET_ON_RELEASE.
                bool ok = true;
                if (key == "deadzone")
                    ok = p.Scaled("deadzone", FULL_SCALE, &a.deadZone);
                else if (key == "min")
                    ok = p.Scaled("min", FULL_SCALE, &a.min);
                else if (key == "max")
                    ok = p.Scaled("max", FULL_SCALE, &a.max);
                else if (key == "attenuation")
                    ok = p.Int32("attenuation", &a.attenuation);
                else if (key == "digital")
                    a.flags |= 2u;
                else if (key == "reset")
                    a.flags |= 1u;
                else
                    return msg = "unknown axis setting '" + key + "'", fail();
                if (!ok)
                    return fail();
            }
            if (!p.PlainSlots(&a.slots))
                return fail();
            axes.push_back(a);
        }
        else if (kind == "dsp")
        {
            DspRecord d;
            if (!p.Word("driver name", &d.name))
                return fail();
            while (!p.AtEnd() && p.Peek() != "slots")
            {
                const std::string key = p.Next();
                bool ok = true;
                if (key == "axis")
                    ok = p.Int32("axis id", &d.axisID);
                else if (key == "speed")
                    ok = p.Scaled("speed", TIME_SCALE, &d.speed);
                else if (key == "fadeback")
                    ok = p.Scaled("fadeback", TIME_SCALE, &d.speedFadeBack);
                else if (key == "add")
                    d.addMode = 1;
                else
                    return msg = "unknown driver setting '" + key + "'", fail();
                if (!ok)
                    return fail();
            }
            // Each driver slot needs its direction, so 1:4:+ is accepted here and 1:4 is not.
            if (!p.Slots(true, &d.slots))
                return fail();
            dsps.push_back(d);
        }
        else if (kind == "brp")
        {
            BrpRecord r;
            std::string key;
            if (!p.Word("repeater name", &r.name) || !p.Word("button", &key))
                return fail();
            if (key != "button")
                return msg = "expected button, not '" + key + "'", fail();
            // The id is not looked up, so the repeater may come before its button in the text.
            if (!p.Int32("button id", &r.buttonID) || !p.Word("interval", &key))
                return fail();
            if (key != "interval")
                return msg = "expected interval, not '" + key + "'", fail();
            if (!p.Scaled("interval", TIME_SCALE, &r.repeatInterval) || !p.PlainSlots(&r.slots))
                return fail();
            brps.push_back(r);
        }
        else
            return msg = "unknown record kind '" + kind + "' (names button axis dsp brp recognizer)", fail();
    }
    return true;
}
