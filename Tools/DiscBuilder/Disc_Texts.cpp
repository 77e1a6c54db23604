// The text pack "Ingame.text" of the sample disc, written from the readable source
// texts/Ingame.txt (format in its header) into "Data/Texts/german".
//
// Pack layout, big-endian: entry count; per entry the CRC-32 of the identifier, the offset of
// the text from the start of the pack and its length; then the texts in ISO 8859-1, each
// followed by two zero bytes.
#include "DiscBuilder.h"

#include <zlib.h>

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace
{
const char* const SOURCE = QRO_DISC_TEXTS_DIR "/Ingame.txt";

struct Entry
{
    std::string id;
    std::string text; // ISO 8859-1
};

std::string Trim(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t\r");
    const size_t last = s.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// UTF-8 to ISO 8859-1 with the escapes "\n" and "\\"; a character without a Latin-1 form or a
// malformed sequence is an error.
std::string ToLatin1(const std::string& utf8, const std::string& where)
{
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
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

std::vector<Entry> ReadSource(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::vector<Entry> entries;
    std::set<std::string> seen;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
    {
        const std::string where = path + ":" + std::to_string(number);
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == ';')
            continue;
        const size_t equals = trimmed.find('=');
        if (equals == std::string::npos)
            throw std::runtime_error(where + ": expected '<identifier> = <text>'");
        Entry e{Trim(trimmed.substr(0, equals)), ToLatin1(Trim(trimmed.substr(equals + 1)), where)};
        if (e.id.empty() || e.id.find_first_of(" \t#") != std::string::npos)
            throw std::runtime_error(where + ": bad identifier '" + e.id + "'");
        if (!seen.insert(e.id).second)
            throw std::runtime_error(where + ": identifier '" + e.id + "' given twice");
        entries.push_back(e);
    }
    return entries;
}

std::vector<uint8_t> BuildPack(const std::vector<Entry>& entries)
{
    using DiscBuilder::PutU32;
    std::vector<uint8_t> pack;
    PutU32(pack, static_cast<uint32_t>(entries.size()));
    uint32_t offset = static_cast<uint32_t>(4 + 12 * entries.size());
    for (const Entry& e : entries)
    {
        PutU32(pack, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(e.id.data()),
                                                 static_cast<uInt>(e.id.size()))));
        PutU32(pack, offset);
        PutU32(pack, static_cast<uint32_t>(e.text.size()));
        offset += static_cast<uint32_t>(e.text.size() + 2);
    }
    for (const Entry& e : entries)
    {
        pack.insert(pack.end(), e.text.begin(), e.text.end());
        pack.push_back(0);
        pack.push_back(0);
    }
    return pack;
}

void WriteTexts(const std::string& discRoot)
{
    DiscBuilder::WriteBytes(discRoot + "/Data/Texts/german/Ingame.text", BuildPack(ReadSource(SOURCE)));
}
} // namespace

QRO_DISC_WRITER("Texts", WriteTexts);
