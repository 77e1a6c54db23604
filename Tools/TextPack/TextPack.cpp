/*
 * Splits "<identifier> = <text>" lines into entries and packs entries into one block of bytes.
 * ParseLine trims both halves and sends the text through ToLatin1, so an entry's text is already
 * in its stored form when Build measures it. Build neither sorts nor looks for duplicates; its
 * callers do that where they need it.
 */
#include "TextPack.h"

#include <zlib.h>

#include <stdexcept>

namespace TextPack
{
namespace
{
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}
} // namespace

std::string Trim(const std::string& s)
{
    // Stripping the carriage return lets files with Windows line ends be read in binary mode.
    const size_t first = s.find_first_not_of(" \t\r");
    const size_t last = s.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

std::string ToLatin1(const std::string& utf8, const std::string& where)
{
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // A backslash before another character, or at the very end, is no escape and is kept as it
        // is.
        if (c == '\\' && i + 1 < utf8.size() && (utf8[i + 1] == 'n' || utf8[i + 1] == '\\'))
        {
            out += utf8[++i] == 'n' ? '\n' : '\\';
        }
        else if (c < 0x80)
        {
            out += static_cast<char>(c);
        }
        else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size() && (utf8[i + 1] & 0xC0) == 0x80)
        {
            // Joins five bits of the first byte with six of the second and steps over the second:
            // 0xC3 0xBC gives 0xFC. Codes below 0x80 are overlong forms and are refused with those
            // above 0xFF.
            const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
            if (code < 0x80 || code > 0xFF)
                throw std::runtime_error(where + ": character U+" + std::to_string(code) +
                                         " has no Latin-1 form");
            out += static_cast<char>(code);
        }
        else
        {
            throw std::runtime_error(where + ": character without a Latin-1 form or malformed UTF-8");
        }
    }
    return out;
}

Entry ParseLine(const std::string& trimmed, const std::string& where)
{
    // Splits at the first equals sign, so the text itself can hold more of them.
    const size_t equals = trimmed.find('=');
    if (equals == std::string::npos)
        throw std::runtime_error(where + ": expected '<identifier> = <text>'");
    // Trimming comes before the escapes are resolved, so a "\n" written at the end of a text
    // survives. An empty text is accepted here.
    Entry e{Trim(trimmed.substr(0, equals)), ToLatin1(Trim(trimmed.substr(equals + 1)), where)};
    if (e.id.empty() || e.id.find_first_of(" \t#") != std::string::npos)
        throw std::runtime_error(where + ": bad identifier '" + e.id + "'");
    return e;
}

uint32_t Key(const std::string& id)
{
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(id.data()), static_cast<uInt>(id.size())));
}

std::vector<uint8_t> Build(const std::vector<Entry>& entries)
{
    std::vector<uint8_t> pack;
    PutU32(pack, static_cast<uint32_t>(entries.size()));
    // The first text starts right after the table: at 28 with two entries. If that text has 5
    // bytes, the next starts at 28 + 5 + 2 = 35.
    uint32_t offset = static_cast<uint32_t>(4 + 12 * entries.size());
    for (const Entry& e : entries)
    {
        PutU32(pack, Key(e.id));
        PutU32(pack, offset);
        PutU32(pack, static_cast<uint32_t>(e.text.size()));
        offset += static_cast<uint32_t>(e.text.size() + 2);
    }
    // Must go through the entries in the same order as the loop above, which has already written
    // their offsets.
    for (const Entry& e : entries)
    {
        pack.insert(pack.end(), e.text.begin(), e.text.end());
        pack.push_back(0);
        pack.push_back(0);
    }
    return pack;
}
} // namespace TextPack
