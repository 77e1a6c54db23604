/*
 * Turns readable question sources into records and records into the bytes of a database.
 * ParseSource collects the fields of each block of lines, with TextPack splitting the lines and
 * converting their text. Build reserves the whole entry table first, then appends texts behind it
 * and fills in each entry as its texts' place becomes known. Both sides rest on one rule: an empty
 * string means an absent field.
 */
#include "QuestionDb.h"

#include "TextPack.h"

#include <limits>
#include <sstream>
#include <stdexcept>

namespace QuestionDb
{
const char* const FIELD_NAMES[NUM_FIELDS] = {"question", "audio",   "image",   "solution",
                                             "answer1",  "answer2", "answer3", "answer4"};

namespace
{
constexpr size_t HEADER_SIZE = 4;
constexpr size_t ENTRY_SIZE = 4 + 2 * NUM_FIELDS;

// Overwrites bytes that exist already, unlike the appending writers of the other tools: the table
// is filled in while texts grow behind it.
void PutU16(std::vector<uint8_t>& out, size_t at, uint16_t v)
{
    out[at] = uint8_t(v >> 8);
    out[at + 1] = uint8_t(v);
}

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    PutU16(out, at, uint16_t(v >> 16));
    PutU16(out, at + 2, uint16_t(v));
}
} // namespace

std::vector<uint8_t> Build(const std::vector<Record>& records)
{
    // Keeps the record count and the end of the table within 32 bits.
    if (records.size() > (std::numeric_limits<uint32_t>::max() - HEADER_SIZE) / ENTRY_SIZE)
        throw std::runtime_error("question database: too many records");
    std::vector<uint8_t> out(HEADER_SIZE + ENTRY_SIZE * records.size(), 0);
    PutU32(out, 0, static_cast<uint32_t>(records.size()));
    for (size_t r = 0; r < records.size(); ++r)
    {
        const size_t entry = HEADER_SIZE + ENTRY_SIZE * r;
        if (out.size() > std::numeric_limits<uint32_t>::max())
            throw std::runtime_error("question database: record " + std::to_string(r) + " beyond 4 GiB");
        // The end of the file so far is where this record's first text will go. With two records
        // the table ends at 44; if record 0 holds "Hi" and "3", its texts take 3 + 2 bytes and
        // record 1 starts at 49.
        PutU32(out, entry, static_cast<uint32_t>(out.size()));
        for (int f = 0; f < NUM_FIELDS; ++f)
        {
            const std::string& text = records[r].field[f];
            if (text.size() > std::numeric_limits<uint16_t>::max())
                throw std::runtime_error("question database: record " + std::to_string(r) + ": " +
                                         FIELD_NAMES[f] + " longer than 65535 bytes");
            // A zero byte ends each stored text, so one inside would contradict the stored length.
            if (text.find('\0') != std::string::npos)
                throw std::runtime_error("question database: record " + std::to_string(r) + ": " +
                                         FIELD_NAMES[f] + " holds a zero byte");
            PutU16(out, entry + 4 + 2 * f, static_cast<uint16_t>(text.size()));
            // An absent field leaves no terminator either; its zero length is the only trace.
            if (text.empty())
                continue;
            out.insert(out.end(), text.begin(), text.end());
            out.push_back(0);
        }
    }
    return out;
}

std::vector<Record> ParseSource(const std::string& text, const std::string& where)
{
    std::vector<Record> records;
    bool inRecord = false;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
    {
        const std::string at = where + ":" + std::to_string(number);
        const std::string trimmed = TextPack::Trim(line);
        if (trimmed.empty())
        {
            // Only notes the end of the block. The next record is added at its first field, so
            // several blank lines in a row make no empty records.
            inRecord = false;
            continue;
        }
        // A comment line does not end the record around it.
        if (trimmed[0] == ';')
            continue;
        const TextPack::Entry entry = TextPack::ParseLine(trimmed, at);
        int field = 0;
        while (field < NUM_FIELDS && entry.id != FIELD_NAMES[field])
            ++field;
        if (field == NUM_FIELDS)
            throw std::runtime_error(at + ": unknown field '" + entry.id + "'");
        if (entry.text.empty())
            throw std::runtime_error(at + ": " + entry.id +
                                     " is empty (leave the line out for an absent field)");
        if (!inRecord)
        {
            records.emplace_back();
            inRecord = true;
        }
        // Works as a test for duplicates because empty texts were refused above.
        if (!records.back().field[field].empty())
            throw std::runtime_error(at + ": " + entry.id + " given twice in one record");
        records.back().field[field] = entry.text;
    }
    return records;
}
} // namespace QuestionDb
