// Text packs from readable sources: the shared part of the sample disc's packs and the
// program's built-in error-text packs.
//
// Pack layout, big-endian: entry count; per entry the CRC-32 of the identifier, the offset of
// the text from the start of the pack and its length; then the texts in ISO 8859-1, each
// followed by two zero bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TextPack
{
struct Entry
{
    std::string id;
    std::string text; // ISO 8859-1
};

std::string Trim(const std::string& s);
// UTF-8 to ISO 8859-1 with the escapes "\n" and "\\"; a character without a Latin-1 form or a
// malformed sequence throws std::runtime_error naming `where`.
std::string ToLatin1(const std::string& utf8, const std::string& where);
// One "<identifier> = <text>" line into an entry; throws naming `where` when malformed.
Entry ParseLine(const std::string& trimmedLine, const std::string& where);
// The pack of the entries in the order given.
std::vector<uint8_t> Build(const std::vector<Entry>& entries);
// The zlib CRC-32 of an identifier, the key of its entry.
uint32_t Key(const std::string& id);
} // namespace TextPack
