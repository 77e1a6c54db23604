// Question databases (".qdb") from records: the sample disc's databases from their readable
// sources, and the fixed question sets of tests and benchmarks.
//
// File layout, big-endian: u32 record count; per record a 20-byte table entry (u32 offset of its
// first text from the start of the file, then eight u16 text lengths without the zero byte,
// 0 = absent); then the texts of each record's present fields in field order, each followed by
// one zero byte. Field order: question, audio, image, solution, answer1 .. answer4.
//
// Readable source, one file per database (UTF-8; the database stores ISO 8859-1):
//   ; a comment line
//   question = Wie viele Beine hat eine Spinne?
//   solution = 3
//   answer1 = Sechs
//   ...
// A record is a block of "<field> = <text>" lines; one or more blank lines end it. A field left
// out is absent; a field cannot be empty or given twice. "\n" stands for a line break and "\\"
// for a backslash.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace QuestionDb
{
constexpr int NUM_FIELDS = 8;
// The source's field names, in the file's field order.
extern const char* const FIELD_NAMES[NUM_FIELDS];

struct Record
{
    // The texts as stored; an empty text is an absent field.
    std::string field[NUM_FIELDS];
};

// Counts the offsets from the start of the file; a text longer than 65535 bytes, a zero byte
// inside a text or more records than the count can hold throw std::runtime_error.
std::vector<uint8_t> Build(const std::vector<Record>& records);
// The records of a readable source; a malformed line throws std::runtime_error naming
// `where` and the line.
std::vector<Record> ParseSource(const std::string& text, const std::string& where);
} // namespace QuestionDb
