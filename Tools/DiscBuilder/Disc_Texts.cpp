// The text pack "Ingame.text" of the sample disc, written from the readable source
// texts/Ingame.txt (format in its header) into "Data/Texts/german".
//
// Pack layout, big-endian: entry count; per entry the CRC-32 of the identifier, the offset of
// the text from the start of the pack and its length; then the texts in ISO 8859-1, each
// followed by two zero bytes.
#include "DiscBuilder.h"

#include "TextPack.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace
{
const char* const SOURCE = QRO_DISC_TEXTS_DIR "/Ingame.txt";

std::vector<TextPack::Entry> ReadSource(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::vector<TextPack::Entry> entries;
    std::set<std::string> seen;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
    {
        const std::string where = path + ":" + std::to_string(number);
        const std::string trimmed = TextPack::Trim(line);
        if (trimmed.empty() || trimmed[0] == ';')
            continue;
        TextPack::Entry e = TextPack::ParseLine(trimmed, where);
        if (!seen.insert(e.id).second)
            throw std::runtime_error(where + ": identifier '" + e.id + "' given twice");
        entries.push_back(e);
    }
    return entries;
}

void WriteTexts(const std::string& discRoot)
{
    DiscBuilder::WriteBytes(discRoot + "/Data/Texts/german/Ingame.text", TextPack::Build(ReadSource(SOURCE)));
}
} // namespace

QRO_DISC_WRITER("Texts", WriteTexts);
